// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "PageCatalog.h"

#include "RequestTarget.h"

#include <algorithm>

namespace league {

namespace {
// Splits a route path after its first character; every route in the table starts with "/". For
// example, "/tourney/{n}/rules.php" gives "tourney", "{n}" and "rules.php", and "/" gives one
// empty segment. That single empty segment is also what RequestTarget makes of the target "/",
// which lets MakerHome match.
std::vector<std::string> patternSegments(const std::string& path)
{
    std::vector<std::string> segments;
    size_t start = 1;
    while (true) {
        const size_t slash = path.find('/', start);
        if (slash == std::string::npos) {
            segments.push_back(path.substr(start));
            return segments;
        }
        segments.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
}

// Needs at least one character between the braces, so "{}" counts as a literal segment.
bool isPlaceholder(const std::string& segment)
{
    return segment.size() > 2 && segment.front() == '{' && segment.back() == '}';
}

} // namespace

// The table is built once, on the first call. Its order matters because find returns the first
// route that fits. The four page.php rows share one path and differ only in pageValue.
const std::vector<PageCatalog::Route>& PageCatalog::routes()
{
    using P = Page;
    static const std::vector<Route> table = {
        { P::SignIn, Role::Main, "/php/templates/base/eng/login.php", "Ladder Login", {}, false },
        { P::Title, Role::Main, "/{code}/fr_title.php", "Ladder Title", {}, false },
        { P::HowToPlay, Role::Main, "/php/page.php", "How To Play", "start", false },
        { P::Rules, Role::Main, "/php/page.php", "Rules", "rules", false },
        { P::SignUp, Role::Main, "/php/page.php", "Sign Up", "signup", true },
        { P::Withdraw, Role::Main, "/php/page.php", "Withdraw", "withdraw", true },
        { P::HallOfFame, Role::Main, "/{code}/hall.php", "Hall of Fame", {}, false },
        { P::EditAccount, Role::Cgi, "/cgi-bin/ladder/sql/user_show.cgi", "Edit Account", {}, true },
        { P::ReportLoss, Role::Cgi, "/cgi-bin/ladder/sql/report.cgi", "Report Loss", {}, false },
        { P::Challenge, Role::Cgi, "/cgi-bin/ladder/chal/chalfind.cgi", "Formal Challange", {}, false },
        { P::TourneyCalendar, Role::Tourney, "/cgi-bin/tourney/gencalendar.cgi", "Tourney Calendar", {}, false },
        { P::TourneyRegister, Role::Tourney, "/registerpage.php", "Tourney Register", {}, true },
        { P::TourneyCheckin, Role::Tourney, "/players.php", "Tourney Team/Checkin", {}, true },
        { P::TourneyPairings, Role::Tourney, "/cgi-bin/tourney/viewpairingspick.cgi", "Tourney Pairings", {}, false },
        { P::TourneyPrizes, Role::Tourney, "/prizes.php", "Tourney Prizes", {}, false },
        { P::TourneyReport, Role::Tourney, "/cgi-bin/tourney/reportmatchpage.cgi", "Tourney Report", {}, true },
        { P::TourneyRules, Role::Tourney, "/tourney/{n}/rules.php", "Tourney Rules", {}, false },
        { P::TourneyStandings, Role::Tourney, "/standings.php", "Tourney Standings", {}, false },
        { P::FindPlayer, Role::Search, "/perl/find.cgi", "Find Player", {}, false },
        { P::DailyResults, Role::Search, "/perl/smatch.cgi", "Daily Results", {}, false },
        { P::Standings, Role::Search, "/perl/leader.cgi", "Standings", {}, false },
        { P::MakerHome, Role::Maker, "/", "Rungsmith Maker", {}, false },
        { P::Help, Role::MakerHelp, "/ZorvikRungsmith/help.html", "Rungsmith Help", {}, false },
        { P::Upgrade, Role::MakerHelp, "/ZorvikRungsmith/upgrade.html", "Rungsmith Upgrade", {}, false },
    };
    return table;
}

// A target whose path does not begin with "/" never matches. Only routes of the given role are
// tried, and each must have exactly as many segments as the target. Literal segments are compared
// while still encoded, and placeholder segments are decoded into named values.
std::optional<PageCatalog::Match> PageCatalog::find(Role role, const RequestTarget& target)
{
    if (!target.isAbsolutePath())
        return std::nullopt;
    const std::vector<std::string>& segments = target.rawSegments();
    for (const Route& route : routes()) {
        if (route.role != role)
            continue;
        const std::vector<std::string> pattern = patternSegments(route.path);
        // Because the counts must be equal, a placeholder takes exactly one segment.
        // "/a/b/fr_title.php" does not match "/{code}/fr_title.php", while an encoded "%2F" inside
        // a code stays in its segment and becomes "/" only in the decoded value.
        if (pattern.size() != segments.size())
            continue;
        // The route pointer refers into the static table, so it stays valid for the life of the
        // program.
        Match match { &route, {} };
        bool fits = true;
        // The loop stops at the first segment that does not fit. Any values collected before that
        // point are discarded along with the match.
        for (size_t i = 0; fits && i < pattern.size(); ++i) {
            if (isPlaceholder(pattern[i])) {
                // An empty ladder code or tourney number is a broken address, not a value.
                fits = !segments[i].empty();
                // The value's name is the placeholder without its braces, so "{code}" becomes
                // "code". percentDecode leaves "+" as a plus in the value.
                match.pathValues.emplace_back(pattern[i].substr(1, pattern[i].size() - 2),
                    RequestTarget::percentDecode(segments[i]));
            } else {
                // A literal segment must match byte for byte, so a path spelled with any percent
                // escape never fits a literal segment.
                fits = pattern[i] == segments[i];
            }
        }
        if (!fits)
            continue;
        // These routes also need the first "p" query value, form-decoded, to equal pageValue
        // exactly, letter case included. "/php/page.php?p=rules" gives Rules, and "/php/page.php"
        // with no "p" matches none of the four routes.
        if (!route.pageValue.empty()) {
            const std::string* selector = target.value("p");
            if (!selector || *selector != route.pageValue)
                continue;
        }
        return match;
    }
    return std::nullopt;
}

// Replaces each of &, <, >, " and ' with its entity and copies every other byte unchanged,
// including the bytes of multi-byte UTF-8. The reserve is only a lower bound, since each
// replacement grows the string.
std::string PageCatalog::htmlEscape(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace league
