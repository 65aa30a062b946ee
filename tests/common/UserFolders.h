// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>

// What a download test serves, so its bytes can be looked for anywhere.
inline const QByteArray Payload = "RUNGSMITH-DOWNLOAD-PAYLOAD-";

// The files under HOME and the XDG folders whose path or content holds the text, outside the
// folder left out.
inline QStringList filesHolding(const QByteArray& text, const QString& leftOut = QString())
{
    QStringList found;
    for (const char* variable : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
             "XDG_STATE_HOME", "XDG_RUNTIME_DIR" }) {
        QDirIterator it(qEnvironmentVariable(variable), QDir::Files | QDir::Hidden | QDir::System,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!leftOut.isEmpty() && path.startsWith(leftOut + QLatin1Char('/')))
                continue;
            QFile file(path);
            if (path.contains(QString::fromLatin1(text))
                || (file.open(QIODevice::ReadOnly) && file.read(64 << 20).contains(text)))
                found << path;
        }
    }
    found.removeDuplicates();
    return found;
}
