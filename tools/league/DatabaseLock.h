// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QString>

namespace league {

// One league per database file: an flock on "<database>.lock", which names the holding process.
class DatabaseLock
{
public:
    explicit DatabaseLock(QString databasePath);
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    // False when another league holds the file; why then says which process.
    bool acquire(QString* why);
    bool isHeld() const { return m_fd >= 0; }
    QString lockPath() const { return m_lockPath; }

private:
    QString m_databasePath;
    QString m_lockPath;
    int m_fd = -1;
};

} // namespace league
