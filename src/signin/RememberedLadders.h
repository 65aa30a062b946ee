// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class QSettings;

// The ladders a player signed in to with "Save Info", for the login dialog to offer and File,
// Switch Ladder to change to. Names and codes live in the settings store, newest first; each
// password in the secret store under its own key, never in a file.
namespace RememberedLadders {
constexpr int MaxEntries = 20;
// A longer name or code is taken for damage.
constexpr int MaxTextLength = 256;
inline const QString Group = QStringLiteral("Ladders");

struct Entry
{
    QString name;
    QString code;
    QDateTime lastUsed;
    // The secret store took this ladder's password at its last sign-in.
    bool passwordKept = false;

    // The same ladder: name and code compared exactly, so one name on two codes is two ladders.
    bool sameLadder(const QString& otherName, const QString& otherCode) const
    {
        return name == otherName && code == otherCode;
    }
};

// "name on code", as the login dialog and the menu show it.
QString caption(const Entry& entry);
// The secret store's key for a ladder's password; no two ladders share one.
QString passwordKey(const QString& name, const QString& code);

// The list after a sign-in to this ladder: the entry moved or added first, the oldest beyond
// MaxEntries dropped.
QList<Entry> used(QList<Entry> list, const Entry& entry);
QList<Entry> without(QList<Entry> list, const QString& name, const QString& code);

// Reads at most MaxEntries slots, whatever the file says; an entry with a missing, overlong or
// unreadable value, or a ladder met before, is skipped. Newest first.
QList<Entry> read(QSettings& settings);
// Replaces the whole group.
void write(QSettings& settings, const QList<Entry>& list);

// The same through the program's settings store; save is false when the file was not written.
QList<Entry> load();
bool save(const QList<Entry>& list);
std::optional<Entry> find(const QString& name, const QString& code);

// A sign-in with "Save Info" ticked: the password goes to the secret store, the ladder to the
// front of the list. False when the list could not be written; then no item of the secret store
// is left that the list does not name. Other copies of the program may remember and forget at
// the same time: each changes only its own entry.
bool remember(const QString& name, const QString& pass, const QString& code,
    const QDateTime& now = QDateTime::currentDateTimeUtc());
// The ladder's password from the secret store; nothing when none is kept or no store answers.
std::optional<QString> password(const Entry& entry);
// Takes the ladder off the list and its password out of the secret store; false, and the password
// kept, when the list could not be written.
bool forget(const QString& name, const QString& code);
// How long remembering or forgetting waits for another copy of the program to finish its own.
constexpr int LockWaitMs = 10000;
} // namespace RememberedLadders
