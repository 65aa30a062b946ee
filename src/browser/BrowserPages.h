// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QString>

// Where the browser window's Home and Search buttons go. There are no desktop-wide browser
// settings to ask, so the program's own settings hold them.
namespace BrowserPages {
inline const QString Section = QStringLiteral("Browser");

// "HomePage" in the settings, else the maker's home page.
QString HomePage();
// "SearchPage" in the settings; empty when none is set.
QString SearchPage();
} // namespace BrowserPages
