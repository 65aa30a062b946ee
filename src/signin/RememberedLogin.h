// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "PasswordStore.h"

#include <QString>
#include <memory>

class StagedFiles;

// The remembered sign-in as the login dialog stores and loads it. The password lives in the
// desktop's secret store; only when none answers does it fall back to its owner-only file.
namespace RememberedLogin {
struct Values
{
    bool save = false; // the flag file says exactly "true"
    QString name;
    QString pass;
    QString ladder;
};

// Creates the folder and makes sure all four files exist, each step on its own.
void prepareFiles();
// The flag, name and ladder code; the password is looked up apart, since that may wait on the
// store.
Values load();
QString loadPassword();
// Remembers the three values when save is set; otherwise only records that nothing is remembered.
// All or nothing: false when the files could not be written, and then they and the secret store
// keep what they held.
bool store(bool save, const QString& name, const QString& pass, const QString& ladder);

// A store whose files are in place and whose password is on its way to the secret store.
class PendingStore
{
public:
    explicit PendingStore(bool kept);
    PendingStore(std::unique_ptr<StagedFiles> spare, PasswordStore::PendingWrite write);
    // Unfinished, it waits for nothing: where the store has not yet answered, the password is
    // kept in its file, so it is never lost.
    ~PendingStore();
    PendingStore(const PendingStore&) = delete;
    PendingStore& operator=(const PendingStore&) = delete;
    // What store() returns; waits for the secret store's answer, and where it takes nothing puts
    // the password in its file instead.
    bool finish();

private:
    bool m_kept = false;
    bool m_finished = false;
    std::unique_ptr<StagedFiles> m_spare;
    std::optional<PasswordStore::PendingWrite> m_write;
};
// As store(), with the secret store's answer waited for by finish().
std::unique_ptr<PendingStore> startStore(
    bool save, const QString& name, const QString& pass, const QString& ladder);
} // namespace RememberedLogin
