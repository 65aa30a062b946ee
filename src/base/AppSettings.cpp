// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "AppSettings.h"

#include <QStandardPaths>

namespace {
// A function-local static exists on first use, whatever the order of static initialisation; empty
// means the default path.
QString& overridePath()
{
    static QString path;
    return path;
}
} // namespace

QString AppSettings::filePath()
{
    if (!overridePath().isEmpty())
        return overridePath();
    // On Linux this is usually ~/.config/rungsmith/rungsmith.conf.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/rungsmith/rungsmith.conf");
}

void AppSettings::setFilePath(const QString& path)
{
    overridePath() = path;
}

std::unique_ptr<QSettings> AppSettings::open()
{
    // Each call opens the current path afresh, so setFilePath applies from the next open;
    // QSettings writes out pending changes when destroyed.
    return std::make_unique<QSettings>(filePath(), QSettings::IniFormat);
}

QString AppSettings::GetSetting(
    const QString& section, const QString& key, const QString& defaultValue)
{
    auto settings = open();
    // Section and key join as "section/key", the INI group and the key within it.
    return settings->value(section + QLatin1Char('/') + key, defaultValue).toString();
}

void AppSettings::SaveSetting(const QString& section, const QString& key, const QString& value)
{
    auto settings = open();
    settings->setValue(section + QLatin1Char('/') + key, value);
}
