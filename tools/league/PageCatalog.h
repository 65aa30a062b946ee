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

// Every page each site serves, found by its address.
class PageCatalog
{
public:
    enum class Page
    {
        SignIn,
        Title,
        HowToPlay,
        Rules,
        SignUp,
        Withdraw,
        HallOfFame,
        EditAccount,
        ReportLoss,
        Challenge,
        TourneyCalendar,
        TourneyRegister,
        TourneyCheckin,
        TourneyPairings,
        TourneyPrizes,
        TourneyReport,
        TourneyRules,
        TourneyStandings,
        FindPlayer,
        DailyResults,
        Standings,
        MakerHome,
        Help,
        Upgrade
    };

    struct Route
    {
        Page page = Page::Title;
        Role role = Role::Main;
        // "/"-separated; a segment written "{name}" holds one value.
        std::string path;
        std::string title;
        // page.php tells its pages apart by "p"; empty when the route needs no such value.
        std::string pageValue;
        // Forms on the page send their answers back with POST.
        bool takesForm = false;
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
    static std::string htmlEscape(std::string_view text);
};

} // namespace league
