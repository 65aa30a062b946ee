// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "LeagueTypes.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace league {

class RequestTarget;

// Every page each site serves, and the small HTML pages that show what a request carried.
class PageCatalog
{
public:
    struct Route
    {
        Role role = Role::Main;
        // "/"-separated; a segment written "{name}" holds one value.
        std::string path;
        std::string title;
        // Query keys the page expects, shown in this order.
        std::vector<std::string> keys;
        // page.php tells its pages apart by "p"; empty when the route needs no such value.
        std::string pageValue;
        bool signIn = false;
        // A list of the league's players shown under the values.
        enum class Players
        {
            None,
            Standings,
            HallOfFame
        };
        Players players = Players::None;
    };

    struct Match
    {
        const Route* route = nullptr;
        // Decoded values of the "{name}" segments, named.
        std::vector<std::pair<std::string, std::string>> pathValues;
    };

    static const std::vector<Route>& routes();
    // The page a role serves at this target, if any.
    static std::optional<Match> find(Role role, const RequestTarget& target);
    static std::string render(const Match& match, const RequestTarget& target);
    static std::string notFound(Role role, const RequestTarget& target);
    static std::string htmlEscape(std::string_view text);
};

} // namespace league
