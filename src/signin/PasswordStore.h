// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

// The remembered password in the desktop's secret store. Every call is bounded, so a store that
// hangs or prompts never holds the login dialog up.
namespace PasswordStore {
constexpr int TimeoutMs = 1500;

// True once the store holds the password; false when no store answers.
bool write(const QString& password);

struct JobRun;
// A write sent to the store whose answer is waited for apart, so other work goes on meanwhile.
class PendingWrite
{
public:
    explicit PendingWrite(bool answer);
    explicit PendingWrite(std::shared_ptr<JobRun> run);
    // True once the store holds the password; waits at most what is left of TimeoutMs.
    bool wait();
    // The store has answered: wait() returns at once.
    bool answered() const;

private:
    std::shared_ptr<JobRun> m_run;
    bool m_answer = false;
};
PendingWrite startWrite(const QString& password);
// The stored password; nothing when it is absent or no store answers, which look the same.
std::optional<QString> read();

// The same, for the password kept under its own key, such as one remembered ladder's.
bool writeFor(const QString& key, const QString& password);
std::optional<QString> readFor(const QString& key);
// True once the store holds nothing under the key.
bool removeFor(const QString& key);

// The service name the password is filed under; tests use their own.
void setService(const QString& service);

// Stands in for the desktop's store; tests use it for a store that is slow or absent. Empty
// functions restore the real store.
struct Backend
{
    std::function<bool(const QString&)> write;
    std::function<std::optional<QString>()> read;
    std::function<bool(const QString& key, const QString&)> writeFor;
    std::function<std::optional<QString>(const QString& key)> readFor;
    std::function<bool(const QString& key)> removeFor;
};
void setBackend(Backend backend);
} // namespace PasswordStore
