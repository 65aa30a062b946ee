// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QSettings>
#include <QString>
#include <memory>

// The per-user settings store: one INI file under the user's configuration folder.
class AppSettings
{
public:
    static QString filePath();
    // Points the store elsewhere; an empty path goes back to the default.
    static void setFilePath(const QString& path);
    static std::unique_ptr<QSettings> open();

    static QString GetSetting(
        const QString& section, const QString& key, const QString& defaultValue);
    static void SaveSetting(const QString& section, const QString& key, const QString& value);
};
