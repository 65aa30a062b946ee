// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "DownloadTarget.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// Enough for any real folder; a bound, so a folder full of copies cannot hold the window.
constexpr int MaxCopies = 999;
} // namespace

QString DownloadTarget::pathFor(const QString& folder, const QString& suggestedName)
{
    // The name comes from the page: only its last part is used, so it cannot leave the folder.
    QString name = QFileInfo(suggestedName).fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("download");
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        return {};
    const QFileInfo file(name);
    const QString base = file.completeBaseName();
    const QString suffix = file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix();
    for (int copy = 0; copy <= MaxCopies; ++copy) {
        const QString candidate
            = copy == 0 ? name : QStringLiteral("%1 (%2)%3").arg(base).arg(copy).arg(suffix);
        const QString path = dir.absoluteFilePath(candidate);
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return path;
    }
    return {};
}

QString DownloadTarget::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}
