// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "base/AppSettings.h"

#include <QSettings>
#include <QStringList>

// The main window's stored rectangle, in twips, as the program's settings file holds it.
namespace StoredGeometry {

inline const char* const Keys[] = { "MainLeft", "MainTop", "MainWidth", "MainHeight" };

// Writes the first values.size() keys, in the order of Keys, over whatever settings there were.
inline void store(const QStringList& values)
{
    QSettings s(AppSettings::filePath(), QSettings::IniFormat);
    s.clear();
    for (int i = 0; i < values.size(); ++i)
        s.setValue(QStringLiteral("Settings/") + QLatin1String(Keys[i]), values.at(i));
}

// All four keys, in the order of Keys; a missing one is empty.
inline QStringList stored()
{
    QSettings s(AppSettings::filePath(), QSettings::IniFormat);
    QStringList values;
    for (const char* key : Keys)
        values << s.value(QStringLiteral("Settings/") + QLatin1String(key)).toString();
    return values;
}
} // namespace StoredGeometry
