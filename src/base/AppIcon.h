// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QIcon>

namespace AppIcon {
// The installed theme's "rungsmith" icon, or the built-in one when no theme has it.
QIcon themed();
}
