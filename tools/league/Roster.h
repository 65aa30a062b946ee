// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <string>
#include <vector>

namespace league {

// The demo league's generated players: a few hundred handles, so the standings and the hall of
// fame are long enough to search and to zoom.
class Roster
{
public:
    // Every name has seven letters and none holds another, so a name found is that player.
    static const std::vector<std::string>& names();
};

} // namespace league
