// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "LadderPages.h"

#include <algorithm>

namespace league {

// Sends each Page value to its builder and builds a whole page from the ladder database. A builder
// first finds its ladder, from the path code or a form field. If it can't, it returns noLadder; on
// success it reads m_ladder, which every later step shares. The loss report and the challenge also
// call signedIn() before reading m_name or changing anything. Each builder queries m_db and
// assembles Html from para, cell, link and table. The result goes through page(), which takes a
// title, a body and an optional status.
LeaguePages::Answer LadderPages::write(Page which)
{
    switch (which) {
    case Page::Title:
        return title();
    case Page::HowToPlay:
        return howToPlay();
    case Page::Rules:
        return rules();
    case Page::HallOfFame:
        return hallOfFame();
    case Page::ReportLoss:
        return reportLoss();
    case Page::Challenge:
        return challenge();
    case Page::Standings:
        return standings();
    default:
        // Any Page value not listed gets a default-constructed Answer.
        return {};
    }
}

LeaguePages::Answer LadderPages::title()
{
    // The title page tries the code in the path first; only if that finds no ladder does it try
    // the "l" field. If both fail, the not-found page names the path value.
    const QString given = pathValue("code");
    m_ladder = m_db.ladder(given);
    if (!m_ladder && !useLadder("l"))
        return noLadder(given);
    const QList<Standing> table = m_db.standings(m_ladder->code);
    Html body = para(Html::literal("%1 &#183; %2 players")
                         .arg(Html::text(m_ladder->game), Html::number(table.size())),
        "lead");
    // The signed-in player for this ladder is matched to a standings row by exact name. When
    // nobody is signed in, or the name is not in the standings, the "Nobody is signed in" text is
    // shown.
    const std::optional<QString> player = m_db.signedIn(m_ladder->code);
    body += Html::literal("<h2>Your place</h2>\n");
    const auto mine = player ? std::find_if(table.begin(), table.end(),
                          [&](const Standing& s) { return s.name == *player; })
                             : table.end();
    if (mine != table.end()) {
        body += para(
            Html::literal("Signed in as <strong>%1</strong>: rank <strong>%2</strong> of "
                          "%3, %4 won, %5 lost. %6")
                .arg(shown(mine->name), Html::number(mine->rank), Html::number(table.size()),
                    Html::number(mine->wins), Html::number(mine->losses),
                    link(dailyUrl(mine->name), Html::literal("Your recent games"))));
    } else {
        body += para(Html::literal("Nobody is signed in to this ladder. Sign in from Rungsmith "
                                   "with Login As to see your rank here."));
    }

    Html top;
    // Shows at most ten rows: a ladder of 4 players gives 4. The signed-in player's row gets class
    // "you", which the stylesheet makes bold.
    for (int i = 0; i < std::min<int>(10, table.size()); ++i) {
        const Standing& s = table[i];
        top += (player && s.name == *player ? Html::literal("<tr class=\"you\">")
                                            : Html::literal("<tr>"))
            + cell(s.rank) + cell(playerLink(s.name)) + cell(s.wins) + cell(s.losses)
            + Html::literal("</tr>\n");
    }
    // The second headRow list gives the indices of the numeric columns: Rank, Won and Lost.
    Html left = Html::literal("<h2>Top ten</h2>\n")
        + PageWriter::table(headRow({ QStringLiteral("Rank"), QStringLiteral("Player"),
                                        QStringLiteral("Won"), QStringLiteral("Lost") },
                                { 0, 2, 3 }),
            top)
        + para(link(standingsUrl(), Html::literal("All standings")));
    left += Html::literal("<h2>Latest results</h2>\n")
        + gamesTable(m_db.games(m_ladder->code, {}, 8), {}, true, false)
        + para(link(dailyUrl(), Html::literal("Today's results")));
    const QList<Challenge> open = m_db.openChallenges(m_ladder->code);
    // Lists only the first eight open challenges, in the order openChallenges returned them.
    Html right = Html::literal("<h2>Open challenges</h2>\n")
        + (open.isEmpty() ? para(Html::literal("No challenge is open."))
                          : challengesTable(open.mid(0, 8), false));
    right += Html::literal("<h2>Next tourney</h2>\n");
    Html next;
    // Finished tourneys are skipped. "running" ones link to their pairings, and every other status
    // is shown as coming up, with a register link.
    for (const Tourney& t : m_db.tourneys(m_ladder->code)) {
        if (t.status == QLatin1String("finished"))
            continue;
        const bool running = t.status == QLatin1String("running");
        next += para(Html::literal("%1 <strong>%2</strong> (%3, number %4): %5, %6 players "
                                   "registered.")
                         .arg(running ? Html::literal("Running now:") : Html::literal("Coming up:"),
                             Html::text(t.name), Html::text(t.type), Html::number(t.number),
                             (running ? Html::literal("started ") : Html::literal("starts "))
                                 + day(t.starts),
                             Html::number(t.registered))
            + Html::literal(" ")
            + link(tourneyUrl(running ? "/cgi-bin/tourney/viewpairingspick.cgi?tcount="
                                      : "/registerpage.php?tcount=",
                       t.number),
                running ? Html::literal("Pairings") : Html::literal("Register")));
    }
    // The fallback message appears only when every tourney is finished or there are none.
    right += next.isEmpty() ? para(Html::literal("No tourney is planned.")) : next;
    right += para(link(calendarUrl(), Html::literal("Tourney calendar")));
    // Left and right sections sit inside div.columns, so they are side by side only on screens
    // 900px or wider.
    body += Html::literal("<div class=\"columns\"><section>") + left
        + Html::literal("</section><section>") + right + Html::literal("</section></div>\n");
    return page(Html::text(m_ladder->name), body);
}

LeaguePages::Answer LadderPages::howToPlay()
{
    // How to play, like the rules page, reads the ladder only from the "l" field, and the
    // not-found page echoes that field's value.
    if (!useLadder("l"))
        return noLadder(value("l"));
    const Html name = Html::text(m_ladder->name);
    return page(Html::literal("How to play on the ") + name,
        para(Html::literal("The %1 is a ranking of players who play %2. Everyone has a rank; "
                           "you climb by beating players above you.")
                 .arg(name, Html::text(m_ladder->game)))
            + Html::literal("<ol>\n<li>%1 to join: you start at the bottom of the ladder.</li>\n"
                            "<li>Sign in from Rungsmith with your ladder name, password and the "
                            "ladder code <strong>%2</strong>.</li>\n"
                            "<li>Challenge a player up to five ranks above you (Ladder, Formal "
                            "Challange), or simply play anyone on the ladder.</li>\n"
                            "<li>After the game the loser reports it (Ladder, Report Loss) and "
                            "names the winner. The ladder moves at once.</li>\n"
                            "<li>Check the standings, your daily results and the tourney "
                            "calendar for what comes next.</li>\n</ol>\n")
                  .arg(link(mainPage("signup"), Html::literal("Sign up")),
                      Html::text(m_ladder->code))
            + para(link(mainPage("rules"), Html::literal("The rules in full"))));
}

LeaguePages::Answer LadderPages::rules()
{
    if (!useLadder("l"))
        return noLadder(value("l"));
    // Everything but the ladder name is fixed text, so rule changes are made in this literal.
    return page(Html::literal("Rules of the ") + Html::text(m_ladder->name),
        Html::literal(
            "<ol>\n<li><strong>Reports.</strong> The loser reports every game, naming the "
            "winner. A report cannot name yourself or a player who is not on this ladder.</li>\n"
            "<li><strong>Moving up.</strong> When the winner was ranked below the loser, the "
            "winner takes the loser's rank, and the loser and everyone between them move down "
            "one. When the winner was already above, no rank changes; the game still counts in "
            "both records.</li>\n"
            "<li><strong>Challenges.</strong> You may challenge a player ranked at most five "
            "places above you. A challenge is closed when either of you reports a game between "
            "you.</li>\n"
            "<li><strong>Withdrawing.</strong> A player who withdraws leaves the ladder; everyone "
            "below moves up one. The games already played stay in the records.</li>\n"
            "<li><strong>Fair play.</strong> One account per person. Report honestly and "
            "promptly; the league's staff may remove false reports.</li>\n</ol>\n"));
}

LeaguePages::Answer LadderPages::hallOfFame()
{
    // Same lookup order as title(): path code, then "l". The not-found page always quotes the path
    // code, even when "l" was the last one tried.
    m_ladder = m_db.ladder(pathValue("code"));
    if (!m_ladder && !useLadder("l"))
        return noLadder(pathValue("code"));
    QList<Standing> table = m_db.standings(m_ladder->code);
    // Sorts by wins, most first, then by fewer losses. Players equal in both keep the order
    // standings() gave, since the sort is stable.
    std::stable_sort(table.begin(), table.end(), [](const Standing& a, const Standing& b) {
        return a.wins != b.wins ? a.wins > b.wins : a.losses < b.losses;
    });
    Html rows;
    for (int i = 0; i < table.size(); ++i) {
        const Standing& s = table[i];
        // A player with no games gets 0% instead of dividing by zero; 2 wins in 3 games gives
        // 66.7, rounded to 67.
        const int percent = s.games() ? qRound(100.0 * s.wins / s.games()) : 0;
        // The first cell is the place in this sort (i + 1), and the last is the current ladder
        // rank, so the two can differ.
        rows += Html::literal("<tr>") + cell(i + 1) + cell(playerLink(s.name)) + cell(s.wins)
            + cell(s.losses) + cell(Html::number(percent) + Html::literal("%"), true) + cell(s.rank)
            + Html::literal("</tr>\n");
    }
    return page(Html::literal("Hall of Fame of the ") + Html::text(m_ladder->name),
        para(Html::literal("Every player by career wins on this ladder."), "lead")
            + PageWriter::table(headRow({ QStringLiteral("#"), QStringLiteral("Player"),
                                            QStringLiteral("Won"), QStringLiteral("Lost"),
                                            QStringLiteral("Won %"), QStringLiteral("Rank now") },
                                    { 0, 2, 3, 4, 5 }),
                rows));
}

LeaguePages::Answer LadderPages::reportLoss()
{
    // Loss reports and challenges read the ladder from "ladd", not "l". Without a sign-in,
    // refused() answers before any opponent is read.
    if (!useLadder("ladd"))
        return noLadder(value("ladd"));
    if (!signedIn())
        return refused();
    const QString opponent = value("chal");
    const Html back = para(link(standingsUrl(), Html::literal("Standings"))
        + Html::literal(" &#183; ") + link(titleUrl(), Html::literal("Ladder")));
    // A blank or all-space opponent is rejected before the database is asked, so nothing can be
    // recorded.
    if (opponent.trimmed().isEmpty())
        return page(Html::literal("Who beat you?"),
            para(Html::literal("The report names no opponent, so nothing was recorded. Report "
                               "again and type the winner's ladder name."))
                + back);
    // A value that is not text, or longer than kMaxLookupChars, gets the same "No such player"
    // page as an unknown name, without a lookup.
    if (!valueIsText("chal") || opponent.size() > kMaxLookupChars)
        return page(Html::literal("No such player"),
            para(Html::literal("No player has a name like that, so nothing was recorded.")) + back);
    const Report report = m_db.reportLoss(m_ladder->code, m_name, opponent);
    // Each outcome but Recorded returns its own page with the back links. Only Failed uses status
    // 500.
    switch (report.outcome) {
    case Report::Outcome::UnknownOpponent:
        return page(Html::literal("No such player"),
            para(Html::literal("There is no player called \u201c%1\u201d on the %2, so nothing was "
                               "recorded.")
                     .arg(shown(opponent), Html::text(m_ladder->name)))
                + back);
    case Report::Outcome::AgainstSelf:
        return page(Html::literal("Not against yourself"),
            para(Html::literal("You named yourself as the winner. A loss is reported against the "
                               "player who beat you; nothing was recorded."))
                + back);
    case Report::Outcome::NotOnLadder:
        return page(Html::literal("Not on this ladder"),
            para(Html::literal("%1 is not on the %2, so nothing was recorded.")
                     .arg(shown(m_name), Html::text(m_ladder->name)))
                + back);
    case Report::Outcome::Failed:
        return page(Html::literal("Not recorded"),
            para(Html::literal("The league could not save the report; nothing changed. Try "
                               "again."))
                + back,
            500);
    case Report::Outcome::Recorded:
        break;
    }
    // The winner is shown as m_db.playerName gives it, and the typed text is used only when that
    // returns nothing.
    const QString winner = m_db.playerName(opponent).value_or(opponent);
    Html body = para(Html::literal("%1 beat %2. The loss is in both records.")
                         .arg(playerLink(winner), playerLink(m_name)),
        "good");
    // The winner's rank changed only if they were below the loser; otherwise the else branch
    // reports that no rank moved.
    if (report.winnerTo != report.winnerFrom) {
        // The wording follows movedDown: nothing for 0, singular for 1, and the count for more,
        // e.g. "the 2 players between you".
        const Html between = report.movedDown == 0 ? Html()
            : report.movedDown == 1
            ? Html::literal(", and the player between you moves down one")
            : Html::literal(", and the %1 players between you move down one")
                  .arg(Html::number(report.movedDown));
        body += para(
            Html::literal("%1 moves up from rank %2 to rank %3. %4 moves down to rank %5%6.")
                .arg(shown(winner), Html::number(report.winnerFrom), Html::number(report.winnerTo),
                    shown(m_name), Html::number(report.loserTo), between));
    } else {
        body += para(Html::literal("%1 was already ranked above you (rank %2), so no rank changes; "
                                   "you stay at rank %3.")
                         .arg(shown(winner), Html::number(report.winnerFrom),
                             Html::number(report.loserFrom)));
    }
    if (report.closedChallenge)
        body += para(Html::literal("The open challenge between you is closed."));
    // The part of the ladder that moved.
    const QList<Standing> table = m_db.standings(m_ladder->code);
    // The window starts one rank above the higher of the two new ranks. With winnerFrom 7,
    // winnerTo 4 and loserTo 5: first is max(1, 4-1) = 3.
    const int first = std::max(1, std::min(report.winnerTo, report.loserTo) - 1);
    // Continuing that case: last is max(7, 5) + 1 = 8, so ranks 3 to 8 are listed. When the winner
    // was already above, the window spans both players plus one on each side.
    const int last = std::max(report.winnerFrom, report.loserTo) + 1;
    Html rows;
    for (const Standing& s : table) {
        if (s.rank < first || s.rank > last)
            continue;
        // Rows are marked from the winner's new rank down to the lowest rank that moved, and only
        // if the winner moved. In the case above, ranks 4 to 7 are marked.
        const bool moved = s.rank >= report.winnerTo
            && s.rank <= std::max(report.winnerFrom, report.loserTo)
            && report.winnerTo != report.winnerFrom;
        rows += (moved ? Html::literal("<tr class=\"you\">") : Html::literal("<tr>")) + cell(s.rank)
            + cell(playerLink(s.name)) + cell(s.wins) + cell(s.losses) + Html::literal("</tr>\n");
    }
    body += Html::literal("<h2>The ladder now</h2>\n")
        + PageWriter::table(headRow({ QStringLiteral("Rank"), QStringLiteral("Player"),
                                        QStringLiteral("Won"), QStringLiteral("Lost") },
                                { 0, 2, 3 }),
            rows)
        + back;
    return page(Html::literal("Loss recorded"), body);
}

LeaguePages::Answer LadderPages::challenge()
{
    if (!useLadder("ladd"))
        return noLadder(value("ladd"));
    if (!signedIn())
        return refused();
    const QString opponent = value("chal");
    QString problem;
    // An empty problem means the challenge was made. The two local checks fill it without calling
    // the database; otherwise m_db.challenge returns the reason, or empty on success.
    if (opponent.trimmed().isEmpty())
        problem = QStringLiteral("The challenge names no opponent.");
    else if (!valueIsText("chal") || opponent.size() > kMaxLookupChars)
        problem = QStringLiteral("There is no player of that name on this ladder.");
    else
        problem = m_db.challenge(m_ladder->code, m_name, opponent);
    Html body;
    if (problem.isEmpty()) {
        // The defender's rank is read after the challenge was opened, so it is the current rank.
        const QString defender = m_db.playerName(opponent).value_or(opponent);
        body = para(
            Html::literal("Your challenge to %1 (rank %2) is open. Play the game, then the "
                          "loser reports it.")
                .arg(playerLink(defender), Html::number(m_db.rank(m_ladder->code, defender))),
            "good");
    } else {
        // The problem is escaped as text. The typed name is echoed only when it is not blank.
        body = para(Html::text(problem) + Html::literal(" No challenge was made.")
                + (opponent.trimmed().isEmpty()
                        ? Html()
                        : Html::literal(" (You named \u201c%1\u201d.)").arg(shown(opponent))),
            "bad");
    }
    // The player's open challenges are listed whether or not this challenge succeeded.
    const QList<Challenge> mine = m_db.openChallenges(m_ladder->code, m_name);
    body += Html::literal("<h2>Your open challenges</h2>\n")
        + (mine.isEmpty() ? para(Html::literal("None.")) : challengesTable(mine));
    return page(
        problem.isEmpty() ? Html::literal("Challenge sent") : Html::literal("No challenge"), body);
}

LeaguePages::Answer LadderPages::standings()
{
    if (!useLadder("ladd"))
        return noLadder(value("ladd"));
    // Each list has a title, an extra column heading, a sort key, and a flag that drops rows whose
    // key is zero or below.
    struct List
    {
        const char* name;
        const char* column;
        int (*key)(const Standing&);
        bool onlyPositive;
    };
    // Top Fifty has no key, so it keeps the standings order. Cold Players negates the streak, so a
    // streak of -3 has key 3 and only losing streaks survive the positive filter.
    static const List lists[] = {
        { "Top Fifty", nullptr, nullptr, false },
        { "Most Wins", "Won", [](const Standing& s) { return s.wins; }, false },
        { "Most Losses", "Lost", [](const Standing& s) { return s.losses; }, false },
        { "Most Games Played", "Games", [](const Standing& s) { return s.games(); }, false },
        { "Hot Players", "Wins in a row", [](const Standing& s) { return s.streak; }, true },
        { "Cold Players", "Losses in a row", [](const Standing& s) { return -s.streak; }, true },
        { "Skill Rating", "Rating", [](const Standing& s) { return s.rating; }, false },
    };
    // simplified() trims and collapses spaces, and the match ignores case, so "  most   WINS "
    // picks Most Wins.
    const QString asked = value("range").simplified();
    const List* chosen = nullptr;
    for (const List& l : lists) {
        if (asked.compare(QLatin1String(l.name), Qt::CaseInsensitive) == 0)
            chosen = &l;
    }
    Html body;
    // A range that matches no list falls back to the Top Fifty, with a notice quoting the raw
    // value as escaped text.
    if (!chosen) {
        chosen = &lists[0];
        body += para(Html::literal("There is no list called \u201c%1\u201d; here is the Top Fifty.")
                         .arg(shown(value("range"))));
    }
    QList<Standing> table = m_db.standings(m_ladder->code);
    if (chosen->key) {
        const auto key = chosen->key;
        // Rows are dropped only for lists with onlyPositive set. The stable sort is descending by
        // key, so ties keep their standings order.
        table.erase(std::remove_if(table.begin(), table.end(),
                        [&](const Standing& s) { return chosen->onlyPositive && key(s) <= 0; }),
            table.end());
        std::stable_sort(table.begin(), table.end(),
            [key](const Standing& a, const Standing& b) { return key(a) > key(b); });
    }
    // Most Wins and Most Losses sort by a column the table shows already.
    const bool extraColumn
        = chosen->key && chosen->key != lists[1].key && chosen->key != lists[2].key;
    Html rows;
    // Shows at most fifty rows. An empty last-beat or last-lost-to name is shown as "-".
    for (int i = 0; i < std::min<int>(50, table.size()); ++i) {
        const Standing& s = table[i];
        rows += Html::literal("<tr>") + cell(s.rank) + cell(playerLink(s.name)) + cell(s.wins)
            + cell(s.losses) + (extraColumn ? cell(chosen->key(s)) : Html())
            + cell(s.lastBeat.isEmpty() ? Html::literal("-") : shown(s.lastBeat))
            + cell(s.lastLostTo.isEmpty() ? Html::literal("-") : shown(s.lastLostTo))
            + Html::literal("</tr>\n");
    }
    // The headings must follow the cell order above: the extra column, when present, goes at index
    // 4 and is right-aligned as a number.
    QStringList heads { QStringLiteral("Rank"), QStringLiteral("Player"), QStringLiteral("Won"),
        QStringLiteral("Lost") };
    QList<int> numeric { 0, 2, 3 };
    if (extraColumn) {
        heads << QLatin1String(chosen->column);
        numeric << 4;
    }
    heads << QStringLiteral("Last beat") << QStringLiteral("Last lost to");
    QList<Html> others;
    // Every list is named once in the bar: the chosen one in bold, each other one as a link to its
    // own standings.
    for (const List& l : lists) {
        const Html name = Html::text(QLatin1String(l.name));
        others << (&l == chosen ? Html::literal("<strong>%1</strong>").arg(name)
                                : link(standingsUrl(QLatin1String(l.name)), name));
    }
    body += para(Html::join(others, Html::literal(" &#183; ")), "lead");
    // A list can be empty, e.g. Hot Players when no one has won twice in a row, and then a message
    // replaces the table.
    body += rows.isEmpty() ? para(Html::literal("Nobody is on this list just now."))
                           : PageWriter::table(headRow(heads, numeric), rows);
    return page(Html::literal("%1: %2").arg(
                    Html::text(m_ladder->name), Html::text(QLatin1String(chosen->name))),
        body);
}

} // namespace league
