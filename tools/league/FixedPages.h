// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "Html.h"
#include "LeaguePages.h"
#include "LeagueTypes.h"

namespace league {

// The pages that stand alone, around no ladder: not found, refused, busy, down; and the one
// stylesheet every page carries.
class FixedPages
{
public:
    static Html styleSheet();
    // path: the address's path, decoded.
    static LeaguePages::Answer notFound(Role role, const QString& path);
    static LeaguePages::Answer refusal(int status);
    static LeaguePages::Answer busy();
    static LeaguePages::Answer down();
};

} // namespace league
