// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QIcon>

namespace AppIcon {
// The icon built into the program: nothing is looked up to show it.
QIcon builtIn();
// Every window gets the built-in icon now, and the installed theme's "rungsmith" icon, where a
// theme has one, once the first window has been drawn: reading the icon theme takes longer than
// the rest of the login dialog's start.
void useThemedOnceShown();
}
