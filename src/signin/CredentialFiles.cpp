// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "CredentialFiles.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CredentialFiles {

QString folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/rungsmith/data");
}

QString path(const QString& fileName)
{
    return folder() + QLatin1Char('/') + fileName;
}

namespace {
// Opens a regular file only: a FIFO or device in its place opens without blocking and is refused.
int openRegular(const QString& path, int flags)
{
    const int fd
        = ::open(QFile::encodeName(path).constData(), flags | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}
} // namespace

bool createFolder()
{
    if (!QDir().mkpath(folder()))
        return false;
    // Whatever mode it was found with, the folder of the remembered sign-in is the owner's alone.
    return QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool SaveTextToFile(const QString& FileFullPath, const QString& sText, bool Overwrite)
{
    const int fd = openRegular(FileFullPath, O_WRONLY | O_CREAT | (Overwrite ? O_TRUNC : O_APPEND));
    if (fd < 0)
        return false;
    QFile file;
    if (!file.open(fd, QIODevice::WriteOnly, QFile::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    // A file found readable by others is closed to them before anything is written.
    if (::fchmod(fd, 0600) != 0)
        return false;
    const QByteArray bytes = sText.toUtf8();
    return file.write(bytes) == bytes.size() && file.flush();
}

QString readValue(const QString& FileFullPath)
{
    const int fd = openRegular(FileFullPath, O_RDONLY);
    if (fd < 0)
        return {};
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    const QByteArray bytes = file.read(MaxValueBytes);
    qsizetype end = bytes.indexOf('\n');
    if (end < 0)
        end = bytes.size();
    if (end > 0 && bytes.at(end - 1) == '\r')
        --end;
    return QString::fromUtf8(bytes.left(end));
}
} // namespace CredentialFiles
