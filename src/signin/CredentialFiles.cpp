// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "CredentialFiles.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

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

bool createFolder()
{
    QDir dir(folder());
    if (dir.exists())
        return true;
    if (!QDir().mkpath(folder()))
        return false;
    return QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool SaveTextToFile(const QString& FileFullPath, const QString& sText, bool Overwrite)
{
    QFile file(FileFullPath);
    const QIODevice::OpenMode mode
        = QIODevice::WriteOnly | (Overwrite ? QIODevice::Truncate : QIODevice::Append);
    if (!file.open(mode, QFile::ReadOwner | QFile::WriteOwner))
        return false;
    const QByteArray bytes = sText.toUtf8();
    return file.write(bytes) == bytes.size() && file.flush();
}

QString readValue(const QString& FileFullPath)
{
    QFile file(FileFullPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    qsizetype end = bytes.indexOf('\n');
    if (end < 0)
        end = bytes.size();
    if (end > 0 && bytes.at(end - 1) == '\r')
        --end;
    return QString::fromUtf8(bytes.left(end));
}
} // namespace CredentialFiles
