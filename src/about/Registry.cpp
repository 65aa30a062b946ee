// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "Registry.h"

#include "base/AppSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
// Key::open compares paths exactly, so these must match the callers' strings character for
// character.
const QString SystemInfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString SharedToolsKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString SystemInfoSetting = QStringLiteral("SystemInfo/Path");

// An empty value in the user's file still counts as found, since presence is tested, and hides the
// system-wide files.
std::optional<QString> systemInfoSetting()
{
    auto user = AppSettings::open();
    if (user->contains(SystemInfoSetting))
        return user->value(SystemInfoSetting).toString();
    // The system-wide files are the same file in the system's configuration folders.
    const QStringList files = QStandardPaths::locateAll(
        QStandardPaths::GenericConfigLocation, QStringLiteral("rungsmith/rungsmith.conf"));
    // Absolute paths are compared so the user's file, spelt another way in the located list, is
    // not read a second time.
    const QString userFile = QFileInfo(user->fileName()).absoluteFilePath();
    for (const QString& file : files) {
        if (QFileInfo(file).absoluteFilePath() == userFile)
            continue;
        QSettings system(file, QSettings::IniFormat);
        if (system.contains(SystemInfoSetting))
            return system.value(SystemInfoSetting).toString();
    }
    return std::nullopt;
}

std::optional<QString> folderOfSystemInfoProgram()
{
    // Empty entries are dropped: an empty $PATH entry would stand for the current folder.
    const QStringList folders
        = qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // Programs form the outer loop, so hardinfo in any folder wins over kinfocenter in an earlier
    // one.
    for (const QString& program : Registry::SystemInfoPrograms) {
        for (const QString& folder : folders) {
            // A relative folder would find a program by the current folder, wherever that is.
            if (QDir::isAbsolutePath(folder)
                && QFileInfo(folder + QLatin1Char('/') + program).isFile())
                return folder;
        }
    }
    return std::nullopt;
}

// Local 8-bit text plus one zero byte; "/usr/bin" gives 9 bytes.
Registry::Value text(const QString& value)
{
    return { Registry::Type::String, value.toLocal8Bit() + '\0' };
}
} // namespace

// Only a read of one of the two known keys under LocalMachine opens; any other root, path or
// access gives nothing.
std::optional<Registry::Key> Registry::Key::open(Root root, const QString& path, Access access)
{
    if (root != Root::LocalMachine || access != Access::Read)
        return std::nullopt;
    if (path != SystemInfoKey && path != SharedToolsKey)
        return std::nullopt;
    return Key(path);
}

std::optional<Registry::Value> Registry::Key::query(const QString& valueName, int bufferSize) const
{
    std::optional<QString> found;
    // A value name asked of the wrong key leaves found empty, so the query fails.
    if (m_path == SystemInfoKey && valueName == QLatin1String("PATH"))
        found = systemInfoSetting();
    else if (m_path == SharedToolsKey && valueName == QLatin1String("MSINFO"))
        found = folderOfSystemInfoProgram();
    if (!found)
        return std::nullopt;
    Value value = text(*found);
    // The size counts the zero byte, so a buffer of 1024 holds at most 1023 bytes of text.
    if (value.data.size() > bufferSize)
        return std::nullopt;
    return value;
}
