// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "TourneyPages.h"

#include <algorithm>

namespace league {

namespace {
// The three pages whose POST changes the database; tourney() calls answerForm() only for these.
bool takesForm(PageCatalog::Page which)
{
    using Page = PageCatalog::Page;
    return which == Page::TourneyRegister || which == Page::TourneyCheckin
        || which == Page::TourneyReport;
}
} // namespace

LeaguePages::Answer TourneyPages::write(Page which)
{
    // Every page except the calendar is about a single tourney and goes through tourney().
    return which == Page::TourneyCalendar ? calendar() : tourney(which);
}

LeaguePages::Answer TourneyPages::calendar()
{
    // Lists the tourneys of the ladder named by "path"; each row links to that tourney's register,
    // pairings and standings pages by its number.
    if (!useLadder("path"))
        return noLadder(value("path"));
    Html rows;
    for (const Tourney& t : m_db.tourneys(m_ladder->code)) {
        rows += Html::literal("<tr>") + cell(static_cast<int>(t.number))
            + cell(link(tourneyUrl("/registerpage.php?tcount=", t.number), Html::text(t.name)))
            + cell(Html::text(t.type)) + cell(day(t.starts)) + cell(Html::text(t.status))
            + cell(t.registered)
            + cell(link(tourneyUrl("/cgi-bin/tourney/viewpairingspick.cgi?tcount=", t.number),
                       Html::literal("Pairings"))
                + Html::literal(" &#183; ")
                + link(tourneyUrl("/standings.php?tcount=", t.number), Html::literal("Standings")))
            + Html::literal("</tr>\n");
    }
    // An empty row string means the ladder has no tourney, which is shown as a sentence instead of
    // an empty table.
    return page(Html::literal("Tourneys of the ") + Html::text(m_ladder->name),
        (rows.isEmpty() ? para(Html::literal("No tourney is planned."))
                        : table(headRow({ QStringLiteral("No."), QStringLiteral("Tourney"),
                                            QStringLiteral("Type"), QStringLiteral("Starts"),
                                            QStringLiteral("Status"), QStringLiteral("Players"),
                                            QStringLiteral("Pages") },
                                    { 0, 5 }),
                            rows))
            + para(Html::literal("In Rungsmith, Tournaments, Tourney Menu opens a tourney's pages "
                                 "by its number.")));
}

LeaguePages::Answer TourneyPages::tourney(Page which)
{
    // The Rules page takes the number from the path segment "n"; the other pages take it from the
    // "tcount" value.
    const QString given = which == Page::TourneyRules ? pathValue("n") : value("tcount");
    bool isNumber = false;
    // The value is parsed after trimming: " 7 " gives 7, while "7a" or "" fails and never reaches
    // the database. A valid number with no tourney also ends up in the branch below.
    const qint64 number = given.trimmed().toLongLong(&isNumber);
    const std::optional<Tourney> t = isNumber ? m_db.tourney(number) : std::nullopt;
    if (!t) {
        // An empty value gets its own wording; any other bad value is shown back through shown().
        return page(Html::literal("No such tourney"),
            para(given.isEmpty()
                    ? Html::literal("This page needs a tourney number.")
                    : Html::literal("There is no tourney number \u201c%1\u201d.").arg(shown(given)))
                + para(link(calendarUrl(), Html::literal("The tourney calendar"))
                    + Html::literal(" lists them all.")));
    }
    // The ladder is taken from the tourney, not from the request, and may be null; in that case
    // the summary prints the ladder code instead of a name.
    m_ladder = m_db.ladder(t->ladderCode);
    const Html heading
        = Html::text(t->name) + Html::literal(" (number %1)").arg(Html::number(t->number));
    // The literal starts with "%1 elimination", so Swiss yields "Swiss system, no elimination" and
    // a type such as "Double" yields "Double elimination". Any status other than "upcoming" reads
    // as "started".
    Html body = para(
        Html::literal("%1 elimination &#183; %2 &#183; %3 %4 &#183; %5 registered, %6 checked in")
            .arg(t->type == QLatin1String("Swiss") ? Html::literal("Swiss system, no")
                                                   : Html::text(t->type),
                Html::text(m_ladder ? m_ladder->name : t->ladderCode),
                t->status == QLatin1String("upcoming") ? Html::literal("starts")
                                                       : Html::literal("started"),
                day(t->starts), Html::number(t->registered), Html::number(t->checkedIn)),
        "lead");
    // Each form page answers its own POST first.
    if (m_posted && takesForm(which)) {
        // A failed sign-in replaces the whole page with refused(). Otherwise the outcome paragraph
        // goes above the section, and because the section is drawn after the change, it already
        // reflects it.
        const std::optional<Html> outcome = answerForm(which, *t);
        if (!outcome)
            return refused();
        body += *outcome;
    }
    body += section(which, *t);
    return page(heading, body);
}

std::optional<Html> TourneyPages::answerForm(Page which, const Tourney& t)
{
    // Nothing is written unless signedIn() holds; the change is then made for m_name.
    if (!signedIn())
        return std::nullopt;
    // Each database call returns an empty string on success, or else the text to show; " Nothing
    // changed." is appended to that text.
    QString problem;
    // The last branch serves the Report page. A winner that is not plain text, or is too long,
    // gets the same message as a winner with no open game and reaches no query. A known winner is
    // passed in the database's spelling; an unknown one is passed as typed, for reportMatch() to
    // judge.
    if (which == Page::TourneyRegister)
        problem = m_db.registerFor(t.number, m_name);
    else if (which == Page::TourneyCheckin)
        problem = m_db.checkIn(t.number, m_name);
    else if (!valueIsText("winner") || value("winner").size() > kMaxLookupChars)
        problem = QStringLiteral("You have no open game against that player in this tourney.");
    else
        problem = m_db.reportMatch(
            t.number, m_name, m_db.playerName(value("winner")).value_or(value("winner")));
    if (!problem.isEmpty())
        return para(Html::text(problem) + Html::literal(" Nothing changed."), "bad");
    return para(which == Page::TourneyRegister ? Html::literal("You are registered.")
            : which == Page::TourneyCheckin    ? Html::literal("You are checked in.")
                                               : Html::literal("The result is recorded."),
        "good");
}

Html TourneyPages::section(Page which, const Tourney& t)
{
    // Builds a sign-in form on the Tourney site that posts to one of this tourney's pages and
    // carries the number in "tcount", so tourney() finds the same tourney again; extra adds fields
    // before the button.
    const auto tourneyForm = [&](const char* path, const Html& extra, const Html& button) {
        return form(site(Role::Tourney) + QLatin1String(path),
            hidden("tcount", QString::number(t.number))
                + field("name", Html::literal("Ladder name"), "text", {}, "username")
                + field("pass", Html::literal("Password"), "password", {}, "current-password")
                + extra,
            button);
    };
    // Built once and reused for every round's table.
    const Html pairingsHead = headRow({ QStringLiteral("Table"), QStringLiteral("Player"),
                                          QStringLiteral("Player"), QStringLiteral("Winner") },
        { 0 });
    // Fetched once for every page; only Check-in and Standings read it.
    const QList<Entrant> entrants = m_db.entrants(t.number);
    Html body;
    switch (which) {
    case Page::TourneyRegister:
        // The registration form appears only before the start; the link to the registered players
        // is shown either way.
        if (t.status == QLatin1String("upcoming"))
            body += Html::literal("<h2>Register</h2>\n")
                + para(Html::literal("Players of the ladder can register until the start."))
                + tourneyForm("/registerpage.php", {}, Html::literal("Register"));
        else
            body += para(Html::literal("Registration is closed: the tourney has started."));
        body += para(
            link(tourneyUrl("/players.php?tcount=", t.number), Html::literal("Who is registered")));
        break;
    case Page::TourneyCheckin: {
        Html rows;
        for (const Entrant& e : entrants)
            rows += Html::literal("<tr>") + cell(playerLink(e.name)) + cell(e.rank)
                + cell(e.checkedIn ? Html::literal("yes") : Html::literal("not yet"))
                + cell(day(e.registered)) + Html::literal("</tr>\n");
        body += Html::literal("<h2>Players</h2>\n")
            + (rows.isEmpty()
                    ? para(Html::literal("Nobody has registered yet."))
                    : table(
                        headRow({ QStringLiteral("Player"), QStringLiteral("Ladder rank"),
                                    QStringLiteral("Checked in"), QStringLiteral("Registered") },
                            { 1 }),
                        rows));
        // Check-in also closes at the start, while the player list stays.
        if (t.status == QLatin1String("upcoming"))
            body += Html::literal("<h2>Check in</h2>\n")
                + tourneyForm("/players.php", {}, Html::literal("Check in"));
        break;
    }
    case Page::TourneyPairings: {
        const QList<Pairing> pairs = m_db.pairings(t.number);
        if (pairs.isEmpty()) {
            body += para(Html::literal("The pairings are drawn when the tourney starts."));
            break;
        }
        // Assumes the pairings arrive grouped by round. Because round starts at 0, a first pairing
        // of round 1 opens a heading, and each change of round first closes the previous round's
        // table. For rounds 1, 1, 2 the output is the Round 1 heading, a two-row table, the Round
        // 2 heading, then its one-row table after the loop.
        int round = 0;
        Html rows;
        for (const Pairing& p : pairs) {
            if (p.round != round) {
                if (!rows.isEmpty())
                    body += table(pairingsHead, rows);
                rows = Html();
                round = p.round;
                body += Html::literal("<h2>Round %1</h2>\n").arg(Html::number(round));
            }
            // An empty second player is a bye; an empty winner means the game is still to play.
            rows += Html::literal("<tr>") + cell(p.table) + cell(playerLink(p.one))
                + cell(p.two.isEmpty() ? Html::literal("(bye)") : playerLink(p.two))
                + cell(p.winner.isEmpty() ? Html::literal("to play") : shown(p.winner))
                + Html::literal("</tr>\n");
        }
        // Emits the last round, which no later change of round flushes.
        body += table(pairingsHead, rows);
        break;
    }
    case Page::TourneyStandings: {
        QList<Entrant> sorted = entrants;
        // Most wins first, with fewer losses breaking a tie; stable_sort keeps the entrants' order
        // among full ties. Records of 3–1, 2–0 and 3–2 sort as 3–1, 3–2, 2–0.
        std::stable_sort(sorted.begin(), sorted.end(), [](const Entrant& a, const Entrant& b) {
            return a.wins != b.wins ? a.wins > b.wins : a.losses < b.losses;
        });
        Html rows;
        // Places are positions after sorting, so tied players still get different places; the
        // Points column repeats the wins.
        for (int i = 0; i < sorted.size(); ++i)
            rows += Html::literal("<tr>") + cell(i + 1) + cell(playerLink(sorted[i].name))
                + cell(sorted[i].wins) + cell(sorted[i].losses) + cell(sorted[i].wins)
                + Html::literal("</tr>\n");
        body += rows.isEmpty()
            ? para(Html::literal("Nobody has registered yet."))
            : table(
                headRow({ QStringLiteral("Place"), QStringLiteral("Player"), QStringLiteral("Won"),
                            QStringLiteral("Lost"), QStringLiteral("Points") },
                    { 0, 2, 3, 4 }),
                rows);
        break;
    }
    case Page::TourneyPrizes: {
        Html items;
        // Prizes keep the order of t.prizes, which the ordered list numbers; no prizes gives the
        // heading over an empty list.
        for (const QString& prize : t.prizes)
            items += Html::literal("<li>") + Html::text(prize) + Html::literal("</li>\n");
        body += Html::literal("<h2>Prizes</h2>\n<ol>\n") + items + Html::literal("</ol>\n")
            + para(Html::literal("Prizes go to the final places of the tourney standings."));
        break;
    }
    case Page::TourneyReport:
        // Reporting is open only while the status is "running"; the extra field supplies the
        // "winner" that answerForm() reads.
        if (t.status == QLatin1String("running"))
            body += Html::literal("<h2>Report a game you lost</h2>\n")
                + tourneyForm("/cgi-bin/tourney/reportmatchpage.cgi",
                    field("winner", Html::literal("Who beat you"), "text"),
                    Html::literal("Report"));
        else
            body += para(Html::literal("Games are reported while the tourney runs."));
        break;
    case Page::TourneyRules: {
        Html format;
        // Any type other than "Swiss" or "Double" is described as single elimination; only Swiss
        // shows a round count.
        if (t.type == QLatin1String("Swiss"))
            format = Html::literal("Swiss system over %1 rounds: nobody is knocked out; each round "
                                   "pairs players with the same score. A win is one point.")
                         .arg(Html::number(t.rounds));
        else if (t.type == QLatin1String("Double"))
            format = Html::literal("Double elimination: a player is out after a second loss; the "
                                   "losers' bracket meets the winners' bracket in the final.");
        else
            format = Html::literal("Single elimination: the loser of each game is out; the last "
                                   "player left wins.");
        body += Html::literal("<ol>\n<li>%1</li>\n<li>Check in before the start; players not "
                              "checked in are dropped from the draw.</li>\n<li>The loser of each "
                              "game reports it on the Report page, naming the winner.</li>\n"
                              "<li>A game not played within a day of its round is scored for the "
                              "player who showed up.</li>\n</ol>\n")
                    .arg(format);
        break;
    }
    // The calendar never reaches this switch; any other page gets an empty section.
    default:
        break;
    }
    return body;
}

} // namespace league
