// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "DatabaseLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace league {

DatabaseLock::DatabaseLock(QString databasePath)
    : m_databasePath(std::move(databasePath))
    , m_lockPath(m_databasePath + QLatin1String(".lock"))
{ }

DatabaseLock::~DatabaseLock()
{
    if (m_fd < 0)
        return;
    // The file stays: removing it would let a waiting league lock a name nobody else sees.
    [[maybe_unused]] const int ignored = ftruncate(m_fd, 0);
    ::close(m_fd);
}

bool DatabaseLock::acquire(QString* why)
{
    if (m_fd >= 0)
        return true;
    const QByteArray path = QFile::encodeName(m_lockPath);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (why)
            *why = QStringLiteral("cannot make the lock file %1").arg(m_lockPath);
        return false;
    }
    // flock, not fcntl: a second league in the same process is refused as well.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        char holder[32] = {};
        const ssize_t n = pread(fd, holder, sizeof(holder) - 1, 0);
        ::close(fd);
        const QString pid = QString::fromLatin1(holder, n > 0 ? n : 0).trimmed();
        if (why)
            *why = QStringLiteral("%1 is in use by another league (process %2); stop it first")
                       .arg(m_databasePath, pid.isEmpty() ? QStringLiteral("unknown") : pid);
        return false;
    }
    const std::string pid = std::to_string(getpid()) + '\n';
    if (ftruncate(fd, 0) != 0
        || pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        ::close(fd);
        if (why)
            *why = QStringLiteral("cannot write the lock file %1").arg(m_lockPath);
        return false;
    }
    m_fd = fd;
    return true;
}

} // namespace league
