// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "SearchPages.h"

#include <algorithm>

namespace league {

// Dispatches the two search pages; any other page gets an empty Answer, so only FindPlayer and
// DailyResults should be routed here.
LeaguePages::Answer SearchPages::write(Page which)
{
    switch (which) {
    case Page::FindPlayer:
        return findPlayer();
    case Page::DailyResults:
        return dailyResults();
    default:
        return {};
    }
}

// Dereferences m_ladder, so it needs a successful useLadder() first; both callers return early
// otherwise. The rank comes from a linear scan of the whole standings table for an exact name
// match, and "of %2" is that table's length.
Html SearchPages::playerCard(const QString& name)
{
    const QList<Standing> table = m_db.standings(m_ladder->code);
    const auto it = std::find_if(
        table.begin(), table.end(), [&](const Standing& s) { return s.name == name; });
    Html body;
    if (it != table.end()) {
        body += para(
            Html::literal("Rank <strong>%1</strong> of %2 on the %3: %4 won, %5 lost, "
                          "skill rating %6.")
                .arg(Html::number(it->rank), Html::number(table.size()), Html::text(m_ladder->name),
                    Html::number(it->wins), Html::number(it->losses), Html::number(it->rating)));
    } else {
        body += para(Html::literal("Not on the %1.").arg(Html::text(m_ladder->name)));
    }
    QList<Html> others;
    // Every other ladder the player belongs to; the current one is skipped by code because the
    // rank line above already covers it.
    for (const Ladder& l : m_db.laddersOf(name)) {
        if (l.code != m_ladder->code)
            others
                << Html::literal("%1 (rank %2)").arg(Html::text(l.name), Html::number(l.players));
    }
    if (!others.isEmpty())
        body += para(Html::literal("Also on: ") + Html::join(others, Html::literal(", "))
            + Html::literal("."));
    body += para(Html::literal("Member since %1.").arg(day(m_db.joined(name))), "lead");
    return body;
}

LeaguePages::Answer SearchPages::findPlayer()
{
    // The ladder code arrives in "path"; the search form below sends it back as a hidden field, so
    // repeated searches stay on this ladder.
    if (!useLadder("path"))
        return noLadder(value("path"));
    const QString name = value("name");
    const Html search = form(site(Role::Search) + QStringLiteral("/perl/find.cgi"),
        hidden("path", m_ladder->code) + field("name", Html::literal("Player name"), "search"),
        Html::literal("Find"), "get");
    // A blank or all-space name shows only the form, with no lookup.
    if (name.trimmed().isEmpty())
        return page(Html::literal("Find a player"), search);
    // Input that is not plain text or is longer than kMaxLookupChars is turned away before any
    // database query, with the same wording as an unknown name.
    if (!valueIsText("name") || name.size() > kMaxLookupChars)
        return page(Html::literal("No such player"),
            para(Html::literal("No player has a name like that.")) + search);
    // From here on *exact, the name as the database holds it, is used instead of what was typed.
    if (const std::optional<QString> exact = m_db.playerName(name.trimmed())) {
        Html body = playerCard(*exact);
        body += Html::literal("<h2>Recent games</h2>\n");
        const QList<Game> games = m_db.games(m_ladder->code, *exact, 10);
        body += games.isEmpty() ? para(Html::literal("No games on this ladder yet."))
                                : gamesTable(games, *exact, true);
        const QList<Challenge> open = m_db.openChallenges(m_ladder->code, *exact);
        if (!open.isEmpty())
            body += Html::literal("<h2>Open challenges</h2>\n") + challengesTable(open);
        body += para(link(dailyUrl(*exact), Html::literal("Daily results of ") + shown(*exact)));
        return page(shown(*exact), body);
    }
    // With no exact match, up to 30 names from m_db.search() are offered as player links; the
    // typed name is shown back only through shown().
    const QStringList like = m_db.search(name.trimmed(), 30);
    if (like.isEmpty())
        return page(Html::literal("No such player"),
            para(Html::literal("No player is called \u201c%1\u201d, and no name contains it.")
                     .arg(shown(name)))
                + search);
    Html items;
    for (const QString& n : like)
        items += Html::literal("<li>") + playerLink(n) + Html::literal("</li>\n");
    return page(Html::literal("Players like \u201c%1\u201d").arg(shown(name)),
        para(Html::literal("No player is called exactly that. These names contain it:"))
            + Html::literal("<ul>\n") + items + Html::literal("</ul>\n") + search);
}

LeaguePages::Answer SearchPages::dailyResults()
{
    // Unlike Find Player, this page takes its ladder code from "ladd".
    if (!useLadder("ladd"))
        return noLadder(value("ladd"));
    const QString name = value("name");
    // Midnight UTC at the start of the current UTC day, the lower bound for today's games.
    const QDateTime today(QDateTime::currentDateTimeUtc().date(), QTime(0, 0), Qt::UTC);
    if (name.trimmed().isEmpty()) {
        // Without a name, the page lists up to 200 of the ladder's games since that midnight, for
        // all players.
        const QList<Game> games = m_db.games(m_ladder->code, {}, 200, today);
        return page(Html::literal("Results of ") + day(today),
            games.isEmpty() ? para(Html::literal("No games have been reported today yet."))
                            : gamesTable(games, {}, false));
    }
    // Invalid or oversized input folds into nullopt, so it gets the same "No such player" page as
    // an unknown name.
    const std::optional<QString> exact = valueIsText("name") && name.size() <= kMaxLookupChars
        ? m_db.playerName(name.trimmed())
        : std::nullopt;
    // The retry form goes to smatch.cgi and carries the ladder in "ladd", the parameter this
    // method reads.
    if (!exact)
        return page(Html::literal("No such player"),
            para(Html::literal("No player is called \u201c%1\u201d.").arg(shown(name)))
                + form(site(Role::Search) + QStringLiteral("/perl/smatch.cgi"),
                    field("name", Html::literal("Player name"), "search")
                        + hidden("ladd", m_ladder->code),
                    Html::literal("Show results"), "get"));
    Html body = playerCard(*exact);
    // addDays(-6) from today's midnight gives a seven-day window that includes today: on the 10th
    // it starts at 00:00 UTC on the 4th. At most 100 games are fetched.
    const QList<Game> week = m_db.games(m_ladder->code, *exact, 100, today.addDays(-6));
    body += Html::literal("<h2>The last seven days</h2>\n");
    if (week.isEmpty()) {
        // When the window is empty, a second query with a limit of 1 fetches the latest game so
        // that its date can be shown.
        const QList<Game> last = m_db.games(m_ladder->code, *exact, 1);
        body += para(last.isEmpty() ? Html::literal("No games yet.")
                                    : Html::literal("No games this week; the last was on %1.")
                                          .arg(day(last.first().played)));
    } else {
        body += gamesTable(week, *exact, true);
    }
    return page(Html::literal("Daily results of ") + shown(*exact), body);
}

} // namespace league
