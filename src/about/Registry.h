// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// A small registry of our own for the About box: Linux keeps no registry, so each key the box
// reads is answered from where this system keeps its like.
//
// "SOFTWARE\Microsoft\Shared Tools\MSINFO", value "PATH": the program's settings, key
// "SystemInfo/Path", from the user's file and then the system-wide ones ($XDG_CONFIG_DIRS).
// "SOFTWARE\Microsoft\Shared Tools Location", value "MSINFO": the first folder of $PATH that
// holds one of the SystemInfoPrograms, tried in their order.
namespace Registry {
enum class Root
{
    LocalMachine
};
// The machine-wide keys are read-only to the program, as they are to an ordinary user.
enum class Access
{
    Read,
    ReadWrite
};
enum class Type
{
    String = 1,
    Number = 4
};

struct Value
{
    Type type;
    // The stored bytes; a text ends with one zero byte.
    QByteArray data;
};

// Linux's system information programs, in the order they are looked for.
inline const QStringList SystemInfoPrograms
    = { QStringLiteral("hardinfo"), QStringLiteral("kinfocenter") };

class Key
{
public:
    // The key if it exists and may be opened for that access.
    static std::optional<Key> open(Root root, const QString& path, Access access);
    // The value, if it is there and fits into a buffer of the given size.
    std::optional<Value> query(const QString& valueName, int bufferSize) const;

private:
    explicit Key(const QString& path)
        : m_path(path)
    { }
    QString m_path;
};
} // namespace Registry
