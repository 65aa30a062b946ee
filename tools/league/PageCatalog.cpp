// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "PageCatalog.h"

#include "RequestTarget.h"
#include "Roster.h"

#include <algorithm>

namespace league {

namespace {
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

bool isPlaceholder(const std::string& segment)
{
    return segment.size() > 2 && segment.front() == '{' && segment.back() == '}';
}

std::string shownValue(const std::string& key, const std::string& value)
{
    if (isPasswordKey(key))
        return value.empty() ? "(empty)" : "(given)";
    return PageCatalog::htmlEscape(value);
}

std::string row(const std::string& key, const std::string& shown)
{
    return "<tr><th>" + PageCatalog::htmlEscape(key) + "</th><td>" + shown + "</td></tr>\n";
}

std::string page(const std::string& title, const std::string& body)
{
    const std::string escaped = PageCatalog::htmlEscape(title);
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + escaped
        + "</title></head>\n<body>\n<h1>" + escaped + "</h1>\n" + body + "</body></html>\n";
}
} // namespace

const std::vector<PageCatalog::Route>& PageCatalog::routes()
{
    static const std::vector<Route> table = {
        { Role::Main, "/php/templates/base/eng/login.php", "Ladder Login",
            { "p", "refer", "refer_p", "l", "user2", "pass2" }, {}, true },
        { Role::Main, "/{code}/fr_title.php", "Ladder Title", { "l" }, {}, false },
        { Role::Main, "/php/page.php", "How To Play", { "p", "l" }, "start", false },
        { Role::Main, "/php/page.php", "Rules", { "p", "l" }, "rules", false },
        { Role::Main, "/php/page.php", "Sign Up", { "p", "l" }, "signup", false },
        { Role::Main, "/php/page.php", "Withdraw", { "p", "t", "lng", "l", "name", "pass" },
            "withdraw", false },
        { Role::Main, "/{code}/hall.php", "Hall of Fame", { "l" }, {}, false,
            Route::Players::HallOfFame },
        { Role::Cgi, "/cgi-bin/ladder/sql/user_show.cgi", "Edit Account",
            { "ladd", "name", "pass" }, {}, false },
        { Role::Cgi, "/cgi-bin/ladder/sql/report.cgi", "Report Loss",
            { "template", "name", "pass", "chal", "ladd" }, {}, false },
        { Role::Cgi, "/cgi-bin/ladder/chal/chalfind.cgi", "Formal Challange",
            { "ladd", "chal", "name", "pass" }, {}, false },
        { Role::Tourney, "/cgi-bin/tourney/gencalendar.cgi", "Tourney Calendar", { "path" }, {},
            false },
        { Role::Tourney, "/registerpage.php", "Tourney Register", { "tcount" }, {}, false },
        { Role::Tourney, "/players.php", "Tourney Team/Checkin", { "tcount" }, {}, false },
        { Role::Tourney, "/cgi-bin/tourney/viewpairingspick.cgi", "Tourney Pairings", { "tcount" },
            {}, false },
        { Role::Tourney, "/prizes.php", "Tourney Prizes", { "tcount" }, {}, false },
        { Role::Tourney, "/cgi-bin/tourney/reportmatchpage.cgi", "Tourney Report", { "tcount" }, {},
            false },
        { Role::Tourney, "/tourney/{n}/rules.php", "Tourney Rules", {}, {}, false },
        { Role::Tourney, "/standings.php", "Tourney Standings", { "tcount" }, {}, false },
        { Role::Search, "/perl/find.cgi", "Find Player", { "path", "name" }, {}, false },
        { Role::Search, "/perl/smatch.cgi", "Daily Results", { "name", "ladd" }, {}, false },
        { Role::Search, "/perl/leader.cgi", "Standings", { "ladd", "range" }, {}, false,
            Route::Players::Standings },
        { Role::Maker, "/", "Rungsmith Maker", {}, {}, false },
        { Role::MakerHelp, "/ZorvikRungsmith/help.html", "Rungsmith Help", {}, {}, false },
        { Role::MakerHelp, "/ZorvikRungsmith/upgrade.html", "Rungsmith Upgrade", {}, {}, false },
    };
    return table;
}

std::optional<PageCatalog::Match> PageCatalog::find(Role role, const RequestTarget& target)
{
    if (!target.isAbsolutePath())
        return std::nullopt;
    const std::vector<std::string>& segments = target.rawSegments();
    for (const Route& route : routes()) {
        if (route.role != role)
            continue;
        const std::vector<std::string> pattern = patternSegments(route.path);
        if (pattern.size() != segments.size())
            continue;
        Match match { &route, {} };
        bool fits = true;
        for (size_t i = 0; fits && i < pattern.size(); ++i) {
            if (isPlaceholder(pattern[i])) {
                // An empty ladder code or tourney number is a broken address, not a value.
                fits = !segments[i].empty();
                match.pathValues.emplace_back(pattern[i].substr(1, pattern[i].size() - 2),
                    RequestTarget::percentDecode(segments[i]));
            } else {
                fits = pattern[i] == segments[i];
            }
        }
        if (!fits)
            continue;
        if (!route.pageValue.empty()) {
            const std::string* selector = target.value("p");
            if (!selector || *selector != route.pageValue)
                continue;
        }
        return match;
    }
    return std::nullopt;
}

std::string PageCatalog::render(const Match& match, const RequestTarget& target)
{
    const Route& route = *match.route;
    std::string rows;
    for (const auto& [name, value] : match.pathValues)
        rows += row(name, htmlEscape(value));
    const auto& query = target.query();
    std::vector<bool> shown(query.size(), false);
    for (const std::string& key : route.keys) {
        const auto it = std::find_if(
            query.begin(), query.end(), [&](const auto& item) { return item.first == key; });
        if (it == query.end()) {
            rows += row(key, "(missing)");
        } else {
            shown[static_cast<size_t>(it - query.begin())] = true;
            rows += row(key, shownValue(key, it->second));
        }
    }
    std::string extras;
    for (size_t i = 0; i < query.size(); ++i) {
        if (!shown[i])
            extras += row(query[i].first, shownValue(query[i].first, query[i].second));
    }
    std::string body = "<p>Demo league, " + std::string(roleName(route.role)) + ".</p>\n";
    body += "<table class=\"values\">\n" + rows + "</table>\n";
    if (!extras.empty())
        body += "<p>Other values:</p>\n<table class=\"other\">\n" + extras + "</table>\n";
    if (route.players == Route::Players::Standings)
        body += Roster::standingsTable();
    else if (route.players == Route::Players::HallOfFame)
        body += Roster::hallOfFameTable();
    return page(route.title, body);
}

std::string PageCatalog::notFound(Role role, const RequestTarget& target)
{
    return page("Not Found",
        "<p>The demo league's " + std::string(roleName(role)) + " has no page at <code>"
            + htmlEscape(RequestTarget::percentDecode(target.rawPath())) + "</code>.</p>\n");
}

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
