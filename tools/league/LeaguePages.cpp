// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "LeaguePages.h"

#include "LeagueStore.h"
#include "RequestTarget.h"

#include <QLocale>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>

namespace league {

namespace {
using Page = PageCatalog::Page;

constexpr int kShownChars = 60;
constexpr int kMaxValueBytes = 64 * 1024;
// Longer than any name, so a longer value is never looked up.
constexpr qsizetype kMaxLookupChars = qsizetype(4) * LeagueDb::kMaxNameLength;

const char* const kStyle = R"(
:root { color-scheme: light dark; --bg: #ffffff; --fg: #1c1e21; --muted: #555b63;
  --link: #0a58a8; --line: #d3d7dc; --head: #e9edf2; --good: #17692c; --bad: #a31f1f; }
@media (prefers-color-scheme: dark) {
  :root { --bg: #17191c; --fg: #e7e7e7; --muted: #a9aeb5; --link: #8ac2ff; --line: #3b4047;
    --head: #252a30; --good: #84d695; --bad: #ffa0a0; } }
body { margin: 0; padding: 0 12px 16px; background: var(--bg); color: var(--fg);
  font: 15px/1.45 "DejaVu Sans", sans-serif; }
a { color: var(--link); }
a:focus, input:focus, button:focus { outline: 2px solid var(--link); outline-offset: 1px; }
nav { display: flex; flex-wrap: wrap; gap: 2px 14px; padding: 2px 0 6px; font-size: .9em;
  border-bottom: 1px solid var(--line); }
h1 { font-size: 1.45em; margin: .5em 0 .3em; }
h2 { font-size: 1.1em; margin: 1.2em 0 .4em; }
.scroll { overflow-x: auto; }
table { border-collapse: collapse; max-width: 100%; }
th, td { padding: 3px 8px; border-bottom: 1px solid var(--line); text-align: left;
  vertical-align: top; }
th { background: var(--head); }
td.n, th.n { text-align: right; }
tr.you td { font-weight: bold; }
form { display: grid; gap: 4px; max-width: 22em; margin: .6em 0; }
label { font-weight: bold; margin-top: 4px; }
input, button { font: inherit; padding: 4px 6px; }
.good { color: var(--good); } .bad { color: var(--bad); }
.lead { color: var(--muted); margin-top: 0; }
footer { margin-top: 2em; color: var(--muted); font-size: .85em; }
@media (max-width: 520px) { body { padding: 0 6px 12px; font-size: 14px; }
  th, td { padding: 3px 4px; } nav { gap: 2px 10px; } }
@media (min-width: 900px) { .columns { display: grid; grid-template-columns: 1fr 1fr;
  gap: 0 32px; } }
)";

QString shown(const QString& text)
{
    const QString cut = text.size() > kShownChars ? text.left(kShownChars) + QChar(0x2026) : text;
    return LeaguePages::escaped(cut);
}

QString cell(const QString& html, bool number = false)
{
    return number ? QStringLiteral("<td class=\"n\">") + html + QStringLiteral("</td>")
                  : QStringLiteral("<td>") + html + QStringLiteral("</td>");
}

QString cell(int number)
{
    return cell(QString::number(number), true);
}

QString headRow(const QStringList& heads, const QList<int>& numeric = {})
{
    QString row = QStringLiteral("<tr>");
    for (int i = 0; i < heads.size(); ++i)
        row += (numeric.contains(i) ? QStringLiteral("<th scope=\"col\" class=\"n\">")
                                    : QStringLiteral("<th scope=\"col\">"))
            + heads[i] + QStringLiteral("</th>");
    return row + QStringLiteral("</tr>\n");
}

QString table(const QString& caption, const QString& head, const QString& rows)
{
    return QStringLiteral("<div class=\"scroll\"><table>")
        + (caption.isEmpty() ? QString()
                             : QStringLiteral("<caption>") + caption + QStringLiteral("</caption>"))
        + QStringLiteral("<thead>") + head + QStringLiteral("</thead><tbody>\n") + rows
        + QStringLiteral("</tbody></table></div>\n");
}

QString para(const QString& html, const char* cls = nullptr)
{
    return (cls ? QStringLiteral("<p class=\"%1\">").arg(QLatin1String(cls))
                : QStringLiteral("<p>"))
        + html + QStringLiteral("</p>\n");
}

QString when(const QDateTime& time)
{
    return QLocale::c().toString(time.toUTC(), QStringLiteral("d MMM, HH:mm"));
}

QString day(const QDateTime& time)
{
    return QLocale::c().toString(time.toUTC(), QStringLiteral("ddd d MMM yyyy"));
}

QString encoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString hidden(const char* name, const QString& value)
{
    return QStringLiteral("<input type=\"hidden\" name=\"%1\" value=\"%2\"/>")
        .arg(QLatin1String(name), LeaguePages::escaped(value));
}

QString field(const char* name, const QString& label, const char* type, const QString& value = {},
    const char* autocomplete = nullptr)
{
    const QString id = QStringLiteral("f-") + QLatin1String(name);
    return QStringLiteral(
        "<label for=\"%1\">%2</label><input id=\"%1\" name=\"%3\" type=\"%4\"%5%6/>\n")
        .arg(id, label, QLatin1String(name), QLatin1String(type),
            value.isEmpty() ? QString()
                            : QStringLiteral(" value=\"%1\"").arg(LeaguePages::escaped(value)),
            autocomplete ? QStringLiteral(" autocomplete=\"%1\"").arg(QLatin1String(autocomplete))
                         : QString());
}

QString form(const QString& action, const QString& fields, const QString& button,
    const char* method = "post")
{
    return QStringLiteral(
        "<form method=\"%1\" action=\"%2\">\n%3<button type=\"submit\">%4</button></form>\n")
        .arg(QLatin1String(method), LeaguePages::escaped(action), fields, button);
}

// One request's page: its values, its ladder and the links to every other site.
class Writer
{
public:
    Writer(LeagueDb& db, const LeaguePages::SiteOf& sites, const PageCatalog::Match& match,
        const RequestTarget& target, bool posted)
        : m_db(db)
        , m_sites(sites)
        , m_match(match)
        , m_target(target)
        , m_posted(posted)
    { }

    LeaguePages::Answer write();

private:
    QString value(const char* key) const
    {
        const std::string* raw = m_target.value(key);
        return raw ? LeaguePages::fromBytes(*raw) : QString();
    }
    bool has(const char* key) const { return m_target.value(key) != nullptr; }
    bool valueIsText(const char* key) const
    {
        const std::string* raw = m_target.value(key);
        return !raw || (raw->size() <= std::size_t(kMaxValueBytes) && LeaguePages::isUtf8(*raw));
    }
    QString pathValue(const char* name) const
    {
        for (const auto& [key, raw] : m_match.pathValues) {
            if (key == name)
                return LeaguePages::fromBytes(raw);
        }
        return {};
    }
    QString site(Role role) const { return QString::fromStdString(m_sites(role)); }
    QString code() const { return m_ladder ? m_ladder->code : QStringLiteral("demo"); }

    QString titleUrl() const
    {
        return site(Role::Main) + QLatin1Char('/') + encoded(code())
            + QStringLiteral("/fr_title.php?l=") + encoded(code());
    }
    QString standingsUrl(const QString& range = QStringLiteral("Top Fifty")) const
    {
        return site(Role::Search) + QStringLiteral("/perl/leader.cgi?ladd=") + encoded(code())
            + QStringLiteral("&range=") + encoded(range);
    }
    QString findUrl(const QString& name = {}) const
    {
        return site(Role::Search) + QStringLiteral("/perl/find.cgi?path=") + encoded(code())
            + QStringLiteral("&name=") + encoded(name);
    }
    QString dailyUrl(const QString& name = {}) const
    {
        return site(Role::Search) + QStringLiteral("/perl/smatch.cgi?name=") + encoded(name)
            + QStringLiteral("&ladd=") + encoded(code());
    }
    QString hallUrl() const
    {
        return site(Role::Main) + QLatin1Char('/') + encoded(code())
            + QStringLiteral("/hall.php?l=") + encoded(code());
    }
    QString calendarUrl() const
    {
        return site(Role::Tourney) + QStringLiteral("/cgi-bin/tourney/gencalendar.cgi?path=")
            + encoded(code());
    }
    QString mainPage(const char* p) const
    {
        return site(Role::Main) + QStringLiteral("/php/page.php?p=") + QLatin1String(p)
            + QStringLiteral("&l=") + encoded(code());
    }
    QString tourneyUrl(const char* path, qint64 number) const
    {
        return site(Role::Tourney) + QLatin1String(path) + QString::number(number);
    }
    QString link(const QString& url, const QString& html) const
    {
        return QStringLiteral("<a href=\"%1\">%2</a>").arg(LeaguePages::escaped(url), html);
    }
    QString playerLink(const QString& name) const { return link(findUrl(name), shown(name)); }

    LeaguePages::Answer page(const QString& heading, const QString& body, int status = 200) const;
    LeaguePages::Answer message(const QString& heading, const QString& text) const
    {
        return page(heading, para(text));
    }
    LeaguePages::Answer noLadder(const QString& given) const;
    LeaguePages::Answer refused() const;
    // The ladder named by key; false when there is none.
    bool useLadder(const char* key);
    // The account named by "name" and "pass"; false when they do not match.
    bool signedIn();

    LeaguePages::Answer title();
    LeaguePages::Answer howToPlay();
    LeaguePages::Answer rules();
    LeaguePages::Answer signUp();
    LeaguePages::Answer withdraw();
    LeaguePages::Answer hallOfFame();
    LeaguePages::Answer editAccount();
    LeaguePages::Answer reportLoss();
    LeaguePages::Answer challenge();
    LeaguePages::Answer findPlayer();
    LeaguePages::Answer dailyResults();
    LeaguePages::Answer standings();
    LeaguePages::Answer calendar();
    LeaguePages::Answer tourneyPage(Page page);
    LeaguePages::Answer maker(Page page) const;

    // Names link to the players' pages unless the page holds enough links already.
    QString gamesTable(
        const QList<Game>& games, const QString& player, bool withDay, bool linked = true) const;
    QString challengesTable(const QList<Challenge>& challenges, bool linked = true) const;
    QString playerCard(const QString& name);

    LeagueDb& m_db;
    const LeaguePages::SiteOf& m_sites;
    const PageCatalog::Match& m_match;
    const RequestTarget& m_target;
    bool m_posted;
    std::optional<Ladder> m_ladder;
    QString m_name;
};

LeaguePages::Answer Writer::page(const QString& heading, const QString& body, int status) const
{
    const PageCatalog::Route& route = *m_match.route;
    const bool makerSite = route.role == Role::Maker || route.role == Role::MakerHelp;
    QString nav;
    if (makerSite) {
        nav = link(site(Role::Maker) + QLatin1Char('/'), QStringLiteral("Home"))
            + link(site(Role::MakerHelp) + QStringLiteral("/ZorvikRungsmith/help.html"),
                QStringLiteral("Help"))
            + link(site(Role::MakerHelp) + QStringLiteral("/ZorvikRungsmith/upgrade.html"),
                QStringLiteral("Upgrade"));
    } else {
        nav = link(titleUrl(), QStringLiteral("Ladder"))
            + link(standingsUrl(), QStringLiteral("Standings"))
            + link(findUrl(), QStringLiteral("Find player"))
            + link(hallUrl(), QStringLiteral("Hall of Fame"))
            + link(calendarUrl(), QStringLiteral("Tourneys"))
            + link(mainPage("start"), QStringLiteral("How to play"))
            + link(mainPage("rules"), QStringLiteral("Rules"));
    }
    const QString footer
        = QStringLiteral("Demo league, %1.").arg(QLatin1String(roleName(route.role)))
        + (makerSite ? QString()
                     : QStringLiteral(" Ladder code %1; times are UTC.")
                           .arg(LeaguePages::escaped(code())));
    const QString html
        = QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"/>"
                         "<meta name=\"viewport\" content=\"width=device-width\"/>"
                         "<title>%1</title><style>%2</style></head>\n<body>\n"
                         "<header><h1>%5</h1></header>\n<nav aria-label=\"%3\">%4</nav>\n"
                         "<main>\n%6</main>\n"
                         "<footer><p>%7</p></footer>\n</body></html>\n")
              .arg(LeaguePages::escaped(QString::fromStdString(route.title)), QLatin1String(kStyle),
                  makerSite ? QStringLiteral("Rungsmith") : QStringLiteral("League"), nav, heading,
                  body, footer);
    return { status, html.toStdString() };
}

LeaguePages::Answer Writer::noLadder(const QString& given) const
{
    return page(QStringLiteral("No such ladder"),
        para(given.isEmpty() ? QStringLiteral("This page needs a ladder code.")
                             : QStringLiteral("There is no ladder with the code \u201c%1\u201d.")
                                   .arg(shown(given)))
            + para(QStringLiteral("The ladders of this league: ") +
                [this] {
                    QStringList links;
                    for (const Ladder& l : m_db.ladders())
                        links << link(site(Role::Main) + QLatin1Char('/') + encoded(l.code)
                                + QStringLiteral("/fr_title.php?l=") + encoded(l.code),
                            LeaguePages::escaped(l.name));
                    return links.join(QStringLiteral(", "));
                }()
                + QLatin1Char('.')),
        404);
}

LeaguePages::Answer Writer::refused() const
{
    return page(QStringLiteral("Wrong name or password"),
        para(QStringLiteral("The league did not accept that ladder name and password, so nothing "
                            "was shown or changed."),
            "bad")
            + para(QStringLiteral("Sign in again from Rungsmith (Login As) and try once more.")));
}

bool Writer::useLadder(const char* key)
{
    m_ladder = m_db.ladder(value(key));
    return m_ladder.has_value();
}

bool Writer::signedIn()
{
    const QString name = value("name");
    const bool isText = valueIsText("pass");
    // The hash runs whether or not the name exists, so the answer's time tells nothing.
    const bool fits = m_db.checkPassword(name, isText ? value("pass") : QString()) && isText;
    const std::optional<QString> stored = fits ? m_db.playerName(name) : std::nullopt;
    if (!stored)
        return false;
    m_name = *stored;
    return true;
}

LeaguePages::Answer Writer::write()
{
    const Page which = m_match.route->page;
    switch (which) {
    case Page::SignIn:
        return {};
    case Page::Title:
        return title();
    case Page::HowToPlay:
        return howToPlay();
    case Page::Rules:
        return rules();
    case Page::SignUp:
        return signUp();
    case Page::Withdraw:
        return withdraw();
    case Page::HallOfFame:
        return hallOfFame();
    case Page::EditAccount:
        return editAccount();
    case Page::ReportLoss:
        return reportLoss();
    case Page::Challenge:
        return challenge();
    case Page::FindPlayer:
        return findPlayer();
    case Page::DailyResults:
        return dailyResults();
    case Page::Standings:
        return standings();
    case Page::TourneyCalendar:
        return calendar();
    case Page::TourneyRegister:
    case Page::TourneyCheckin:
    case Page::TourneyPairings:
    case Page::TourneyPrizes:
    case Page::TourneyReport:
    case Page::TourneyRules:
    case Page::TourneyStandings:
        return tourneyPage(which);
    case Page::MakerHome:
    case Page::Help:
    case Page::Upgrade:
        return maker(which);
    }
    return {};
}

QString Writer::gamesTable(
    const QList<Game>& games, const QString& player, bool withDay, bool linked) const
{
    const auto playerLink = [this, linked](const QString& name) {
        return linked ? this->playerLink(name) : shown(name);
    };
    QString rows;
    for (const Game& g : games) {
        QString what;
        if (player.isEmpty())
            what = cell(playerLink(g.winner)) + cell(playerLink(g.loser));
        else if (g.winner.compare(player, Qt::CaseInsensitive) == 0)
            what = cell(
                QStringLiteral("<span class=\"good\">Won</span> against ") + playerLink(g.loser));
        else
            what = cell(
                QStringLiteral("<span class=\"bad\">Lost</span> to ") + playerLink(g.winner));
        rows += QStringLiteral("<tr>")
            + cell(withDay ? when(g.played) : g.played.toUTC().toString(QStringLiteral("HH:mm")))
            + what + QStringLiteral("</tr>\n");
    }
    const QString head = player.isEmpty()
        ? headRow({ QStringLiteral("When"), QStringLiteral("Winner"), QStringLiteral("Loser") })
        : headRow({ QStringLiteral("When"), QStringLiteral("Result") });
    return table({}, head, rows);
}

QString Writer::challengesTable(const QList<Challenge>& challenges, bool linked) const
{
    const auto playerLink = [this, linked](const QString& name) {
        return linked ? this->playerLink(name) : shown(name);
    };
    QString rows;
    for (const Challenge& c : challenges)
        rows += QStringLiteral("<tr>") + cell(playerLink(c.challenger)) + cell(c.challengerRank)
            + cell(playerLink(c.defender)) + cell(c.defenderRank) + cell(when(c.issued))
            + QStringLiteral("</tr>\n");
    return table({},
        headRow({ QStringLiteral("Challenger"), QStringLiteral("Rank"), QStringLiteral("Defender"),
                    QStringLiteral("Rank"), QStringLiteral("Since") },
            { 1, 3 }),
        rows);
}

LeaguePages::Answer Writer::title()
{
    const QString given = pathValue("code");
    m_ladder = m_db.ladder(given);
    if (!m_ladder && !useLadder("l"))
        return noLadder(given);
    const QList<Standing> table = m_db.standings(m_ladder->code);
    QString body = para(QStringLiteral("%1 &#183; %2 players")
                            .arg(LeaguePages::escaped(m_ladder->game))
                            .arg(table.size()),
        "lead");
    const std::optional<QString> player = m_db.signedIn(m_ladder->code);
    body += QStringLiteral("<h2>Your place</h2>\n");
    const auto mine = player ? std::find_if(table.begin(), table.end(),
                          [&](const Standing& s) { return s.name == *player; })
                             : table.end();
    if (mine != table.end()) {
        body += para(QStringLiteral("Signed in as <strong>%1</strong>: rank <strong>%2</strong> of "
                                    "%3, %4 won, %5 lost. %6")
                         .arg(shown(mine->name))
                         .arg(mine->rank)
                         .arg(table.size())
                         .arg(mine->wins)
                         .arg(mine->losses)
                         .arg(link(dailyUrl(mine->name), QStringLiteral("Your recent games"))));
    } else {
        body += para(QStringLiteral("Nobody is signed in to this ladder. Sign in from Rungsmith "
                                    "with Login As to see your rank here."));
    }

    QString top;
    for (int i = 0; i < std::min<int>(10, table.size()); ++i) {
        const Standing& s = table[i];
        top += QStringLiteral("<tr%1>").arg(
                   player && s.name == *player ? QStringLiteral(" class=\"you\"") : QString())
            + cell(s.rank) + cell(playerLink(s.name)) + cell(s.wins) + cell(s.losses)
            + QStringLiteral("</tr>\n");
    }
    QString left = QStringLiteral("<h2>Top ten</h2>\n")
        + ::league::table({},
            headRow({ QStringLiteral("Rank"), QStringLiteral("Player"), QStringLiteral("Won"),
                        QStringLiteral("Lost") },
                { 0, 2, 3 }),
            top)
        + para(link(standingsUrl(), QStringLiteral("All standings")));
    left += QStringLiteral("<h2>Latest results</h2>\n")
        + gamesTable(m_db.games(m_ladder->code, {}, 8), {}, true, false)
        + para(link(dailyUrl(), QStringLiteral("Today's results")));
    const QList<Challenge> open = m_db.openChallenges(m_ladder->code);
    QString right = QStringLiteral("<h2>Open challenges</h2>\n")
        + (open.isEmpty() ? para(QStringLiteral("No challenge is open."))
                          : challengesTable(open.mid(0, 8), false));
    right += QStringLiteral("<h2>Next tourney</h2>\n");
    QString next;
    for (const Tourney& t : m_db.tourneys(m_ladder->code)) {
        if (t.status == QLatin1String("finished"))
            continue;
        next += para(QStringLiteral("%1 <strong>%2</strong> (%3, number %4): %5, %6 players "
                                    "registered.")
                         .arg(t.status == QLatin1String("running") ? QStringLiteral("Running now:")
                                                                   : QStringLiteral("Coming up:"))
                         .arg(LeaguePages::escaped(t.name), LeaguePages::escaped(t.type))
                         .arg(t.number)
                         .arg(t.status == QLatin1String("running")
                                 ? QStringLiteral("started ") + day(t.starts)
                                 : QStringLiteral("starts ") + day(t.starts))
                         .arg(t.registered)
            + QLatin1Char(' ')
            + link(tourneyUrl(t.status == QLatin1String("running")
                           ? "/cgi-bin/tourney/viewpairingspick.cgi?tcount="
                           : "/registerpage.php?tcount=",
                       t.number),
                t.status == QLatin1String("running") ? QStringLiteral("Pairings")
                                                     : QStringLiteral("Register")));
    }
    right += next.isEmpty() ? para(QStringLiteral("No tourney is planned.")) : next;
    right += para(link(calendarUrl(), QStringLiteral("Tourney calendar")));
    body += QStringLiteral("<div class=\"columns\"><section>") + left
        + QStringLiteral("</section><section>") + right + QStringLiteral("</section></div>\n");
    return page(LeaguePages::escaped(m_ladder->name), body);
}

LeaguePages::Answer Writer::howToPlay()
{
    if (!useLadder("l"))
        return noLadder(value("l"));
    const QString name = LeaguePages::escaped(m_ladder->name);
    return page(QStringLiteral("How to play on the ") + name,
        para(QStringLiteral("The %1 is a ranking of players who play %2. Everyone has a rank; "
                            "you climb by beating players above you.")
                 .arg(name, LeaguePages::escaped(m_ladder->game)))
            + QStringLiteral("<ol>\n<li>%1 to join: you start at the bottom of the ladder.</li>\n"
                             "<li>Sign in from Rungsmith with your ladder name, password and the "
                             "ladder code <strong>%2</strong>.</li>\n"
                             "<li>Challenge a player up to five ranks above you (Ladder, Formal "
                             "Challange), or simply play anyone on the ladder.</li>\n"
                             "<li>After the game the loser reports it (Ladder, Report Loss) and "
                             "names the winner. The ladder moves at once.</li>\n"
                             "<li>Check the standings, your daily results and the tourney "
                             "calendar for what comes next.</li>\n</ol>\n")
                  .arg(link(mainPage("signup"), QStringLiteral("Sign up")),
                      LeaguePages::escaped(m_ladder->code))
            + para(link(mainPage("rules"), QStringLiteral("The rules in full"))));
}

LeaguePages::Answer Writer::rules()
{
    if (!useLadder("l"))
        return noLadder(value("l"));
    return page(QStringLiteral("Rules of the ") + LeaguePages::escaped(m_ladder->name),
        QStringLiteral(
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

LeaguePages::Answer Writer::signUp()
{
    if (!useLadder("l"))
        return noLadder(value("l"));
    QString outcome;
    QString name = value("name");
    QString email = value("email");
    if (m_posted) {
        if (!valueIsText("name") || !valueIsText("pass") || !valueIsText("email"))
            outcome = QStringLiteral(
                "The form held bytes that are not text (UTF-8); nothing was saved.");
        else if (value("pass") != value("pass_again"))
            outcome = QStringLiteral("The two passwords differ; nothing was saved.");
        else if (email.size() > 120)
            outcome = QStringLiteral("An e-mail address has at most 120 characters.");
        else
            outcome = m_db.signUp(m_ladder->code, name, value("pass"), email);
        if (outcome.isEmpty()) {
            const QString stored = m_db.playerName(name).value_or(name);
            return page(QStringLiteral("Welcome, ") + shown(stored),
                para(QStringLiteral("You are on the %1 at rank %2. Sign in from Rungsmith with "
                                    "the ladder code <strong>%3</strong>.")
                         .arg(LeaguePages::escaped(m_ladder->name))
                         .arg(m_db.rank(m_ladder->code, stored))
                         .arg(LeaguePages::escaped(m_ladder->code)),
                    "good")
                    + para(link(mainPage("start"), QStringLiteral("How to play"))));
        }
    }
    QString body;
    if (!outcome.isEmpty())
        body += para(LeaguePages::escaped(outcome), "bad");
    body += para(QStringLiteral("Join the %1. Names have 2 to %2 letters, digits, spaces or - _ . "
                                "'; passwords at least %3 characters.")
                     .arg(LeaguePages::escaped(m_ladder->name))
                     .arg(LeagueDb::kMaxNameLength)
                     .arg(LeagueDb::kMinPasswordLength));
    body += form(site(Role::Main) + QStringLiteral("/php/page.php"),
        hidden("p", QStringLiteral("signup")) + hidden("l", m_ladder->code)
            + field("name", QStringLiteral("Ladder name"), "text",
                LeagueDb::nameProblem(name).isEmpty() ? name : QString(), "username")
            + field("pass", QStringLiteral("Password"), "password", {}, "new-password")
            + field("pass_again", QStringLiteral("Password again"), "password", {}, "new-password")
            + field("email", QStringLiteral("E-mail (optional)"), "email",
                email.size() <= 120 ? email : QString(), "email"),
        QStringLiteral("Sign up"));
    return page(QStringLiteral("Sign up for the ") + LeaguePages::escaped(m_ladder->name), body);
}

LeaguePages::Answer Writer::withdraw()
{
    if (!useLadder("l"))
        return noLadder(value("l"));
    if (!signedIn())
        return refused();
    const int rank = m_db.rank(m_ladder->code, m_name);
    if (rank == 0)
        return message(QStringLiteral("Not on this ladder"),
            QStringLiteral("%1 is not on the %2.")
                .arg(shown(m_name), LeaguePages::escaped(m_ladder->name)));
    if (m_posted && value("confirm") == QLatin1String("yes")) {
        const QString problem = m_db.withdraw(m_ladder->code, m_name);
        if (!problem.isEmpty())
            return message(QStringLiteral("Not withdrawn"), LeaguePages::escaped(problem));
        return page(QStringLiteral("Withdrawn"),
            para(QStringLiteral("%1 has left the %2. The players below rank %3 moved up one. "
                                "Your games stay in the records.")
                     .arg(shown(m_name), LeaguePages::escaped(m_ladder->name))
                     .arg(rank),
                "good"));
    }
    return page(QStringLiteral("Withdraw from the ") + LeaguePages::escaped(m_ladder->name),
        para(QStringLiteral("You are %1, rank %2. Withdrawing takes you off the ladder; your open "
                            "challenges are cancelled and everyone below you moves up one.")
                 .arg(shown(m_name))
                 .arg(rank))
            + form(site(Role::Main) + QStringLiteral("/php/page.php"),
                hidden("p", QStringLiteral("withdraw")) + hidden("l", m_ladder->code)
                    + hidden("name", m_name) + hidden("confirm", QStringLiteral("yes"))
                    + field("pass", QStringLiteral("Your password, to confirm"), "password", {},
                        "current-password"),
                QStringLiteral("Withdraw from the ladder")));
}

LeaguePages::Answer Writer::hallOfFame()
{
    m_ladder = m_db.ladder(pathValue("code"));
    if (!m_ladder && !useLadder("l"))
        return noLadder(pathValue("code"));
    QList<Standing> table = m_db.standings(m_ladder->code);
    std::stable_sort(table.begin(), table.end(), [](const Standing& a, const Standing& b) {
        return a.wins != b.wins ? a.wins > b.wins : a.losses < b.losses;
    });
    QString rows;
    for (int i = 0; i < table.size(); ++i) {
        const Standing& s = table[i];
        const int percent = s.games() ? qRound(100.0 * s.wins / s.games()) : 0;
        rows += QStringLiteral("<tr>") + cell(i + 1) + cell(playerLink(s.name)) + cell(s.wins)
            + cell(s.losses) + cell(QString::number(percent) + QLatin1Char('%'), true)
            + cell(s.rank) + QStringLiteral("</tr>\n");
    }
    return page(QStringLiteral("Hall of Fame of the ") + LeaguePages::escaped(m_ladder->name),
        para(QStringLiteral("Every player by career wins on this ladder."), "lead")
            + ::league::table({},
                headRow({ QStringLiteral("#"), QStringLiteral("Player"), QStringLiteral("Won"),
                            QStringLiteral("Lost"), QStringLiteral("Won %"),
                            QStringLiteral("Rank now") },
                    { 0, 2, 3, 4, 5 }),
                rows));
}

LeaguePages::Answer Writer::editAccount()
{
    if (!useLadder("ladd"))
        return noLadder(value("ladd"));
    if (!signedIn())
        return refused();
    QString body;
    if (m_posted) {
        QString problem;
        if (!valueIsText("email") || !valueIsText("newpass"))
            problem = QStringLiteral(
                "The form held bytes that are not text (UTF-8); nothing was saved.");
        else if (value("newpass") != value("newpass_again"))
            problem = QStringLiteral("The two new passwords differ; nothing was saved.");
        else if (value("email").size() > 120)
            problem = QStringLiteral("An e-mail address has at most 120 characters.");
        else
            problem = m_db.updateAccount(m_name, value("email"), value("newpass"));
        body += problem.isEmpty() ? para(QStringLiteral("Your account is saved."), "good")
                                  : para(LeaguePages::escaped(problem), "bad");
    }
    QString ladders;
    for (const Ladder& l : m_db.laddersOf(m_name))
        ladders += QStringLiteral("<tr>") + cell(LeaguePages::escaped(l.name))
            + cell(LeaguePages::escaped(l.code)) + cell(l.players) + QStringLiteral("</tr>\n");
    body += QStringLiteral("<h2>Your ladders</h2>\n")
        + table({},
            headRow({ QStringLiteral("Ladder"), QStringLiteral("Code"), QStringLiteral("Rank") },
                { 2 }),
            ladders)
        + para(QStringLiteral("Member since %1.").arg(day(m_db.joined(m_name))));
    body += QStringLiteral("<h2>Change your details</h2>\n")
        + form(site(Role::Cgi) + QStringLiteral("/cgi-bin/ladder/sql/user_show.cgi"),
            hidden("ladd", m_ladder->code) + hidden("name", m_name)
                + field("email", QStringLiteral("E-mail"), "email", m_db.email(m_name), "email")
                + field("newpass", QStringLiteral("New password (leave empty to keep)"), "password",
                    {}, "new-password")
                + field("newpass_again", QStringLiteral("New password again"), "password", {},
                    "new-password")
                + field(
                    "pass", QStringLiteral("Current password"), "password", {}, "current-password"),
            QStringLiteral("Save"));
    return page(QStringLiteral("Account of ") + shown(m_name), body);
}

LeaguePages::Answer Writer::reportLoss()
{
    if (!useLadder("ladd"))
        return noLadder(value("ladd"));
    if (!signedIn())
        return refused();
    const QString opponent = value("chal");
    const QString back = para(link(standingsUrl(), QStringLiteral("Standings"))
        + QStringLiteral(" &#183; ") + link(titleUrl(), QStringLiteral("Ladder")));
    if (opponent.trimmed().isEmpty())
        return page(QStringLiteral("Who beat you?"),
            para(QStringLiteral("The report names no opponent, so nothing was recorded. Report "
                                "again and type the winner's ladder name."))
                + back);
    if (!valueIsText("chal") || opponent.size() > kMaxLookupChars)
        return page(QStringLiteral("No such player"),
            para(QStringLiteral("No player has a name like that, so nothing was recorded."))
                + back);
    const Report report = m_db.reportLoss(m_ladder->code, m_name, opponent);
    switch (report.outcome) {
    case Report::Outcome::UnknownOpponent:
        return page(QStringLiteral("No such player"),
            para(
                QStringLiteral("There is no player called \u201c%1\u201d on the %2, so nothing was "
                               "recorded.")
                    .arg(shown(opponent), LeaguePages::escaped(m_ladder->name)))
                + back);
    case Report::Outcome::AgainstSelf:
        return page(QStringLiteral("Not against yourself"),
            para(QStringLiteral("You named yourself as the winner. A loss is reported against the "
                                "player who beat you; nothing was recorded."))
                + back);
    case Report::Outcome::NotOnLadder:
        return page(QStringLiteral("Not on this ladder"),
            para(QStringLiteral("%1 is not on the %2, so nothing was recorded.")
                     .arg(shown(m_name), LeaguePages::escaped(m_ladder->name)))
                + back);
    case Report::Outcome::Failed:
        return page(QStringLiteral("Not recorded"),
            para(QStringLiteral("The league could not save the report; nothing changed. Try "
                                "again."))
                + back,
            500);
    case Report::Outcome::Recorded:
        break;
    }
    const QString winner = m_db.playerName(opponent).value_or(opponent);
    QString body = para(QStringLiteral("%1 beat %2. The loss is in both records.")
                            .arg(playerLink(winner), playerLink(m_name)),
        "good");
    if (report.winnerTo != report.winnerFrom) {
        body += para(
            QStringLiteral("%1 moves up from rank %2 to rank %3. %4 moves down to rank %5%6.")
                .arg(shown(winner))
                .arg(report.winnerFrom)
                .arg(report.winnerTo)
                .arg(shown(m_name))
                .arg(report.loserTo)
                .arg(report.movedDown == 0 ? QString()
                        : report.movedDown == 1
                        ? QStringLiteral(", and the player between you moves down one")
                        : QStringLiteral(", and the %1 players between you move down one")
                              .arg(report.movedDown)));
    } else {
        body
            += para(QStringLiteral("%1 was already ranked above you (rank %2), so no rank changes; "
                                   "you stay at rank %3.")
                        .arg(shown(winner))
                        .arg(report.winnerFrom)
                        .arg(report.loserFrom));
    }
    if (report.closedChallenge)
        body += para(QStringLiteral("The open challenge between you is closed."));
    // The part of the ladder that moved.
    const QList<Standing> table = m_db.standings(m_ladder->code);
    const int first = std::max(1, std::min(report.winnerTo, report.loserTo) - 1);
    const int last = std::max(report.winnerFrom, report.loserTo) + 1;
    QString rows;
    for (const Standing& s : table) {
        if (s.rank < first || s.rank > last)
            continue;
        const bool moved = s.rank >= report.winnerTo
            && s.rank <= std::max(report.winnerFrom, report.loserTo)
            && report.winnerTo != report.winnerFrom;
        rows += QStringLiteral("<tr%1>").arg(moved ? QStringLiteral(" class=\"you\"") : QString())
            + cell(s.rank) + cell(playerLink(s.name)) + cell(s.wins) + cell(s.losses)
            + QStringLiteral("</tr>\n");
    }
    body += QStringLiteral("<h2>The ladder now</h2>\n")
        + ::league::table({},
            headRow({ QStringLiteral("Rank"), QStringLiteral("Player"), QStringLiteral("Won"),
                        QStringLiteral("Lost") },
                { 0, 2, 3 }),
            rows)
        + back;
    return page(QStringLiteral("Loss recorded"), body);
}

LeaguePages::Answer Writer::challenge()
{
    if (!useLadder("ladd"))
        return noLadder(value("ladd"));
    if (!signedIn())
        return refused();
    const QString opponent = value("chal");
    QString problem;
    if (opponent.trimmed().isEmpty())
        problem = QStringLiteral("The challenge names no opponent.");
    else if (!valueIsText("chal") || opponent.size() > kMaxLookupChars)
        problem = QStringLiteral("There is no player of that name on this ladder.");
    else
        problem = m_db.challenge(m_ladder->code, m_name, opponent);
    QString body;
    if (problem.isEmpty()) {
        const QString defender = m_db.playerName(opponent).value_or(opponent);
        body
            = para(QStringLiteral("Your challenge to %1 (rank %2) is open. Play the game, then the "
                                  "loser reports it.")
                       .arg(playerLink(defender))
                       .arg(m_db.rank(m_ladder->code, defender)),
                "good");
    } else {
        body = para(LeaguePages::escaped(problem) + QStringLiteral(" No challenge was made.")
                + (opponent.trimmed().isEmpty()
                        ? QString()
                        : QStringLiteral(" (You named \u201c%1\u201d.)").arg(shown(opponent))),
            "bad");
    }
    const QList<Challenge> mine = m_db.openChallenges(m_ladder->code, m_name);
    body += QStringLiteral("<h2>Your open challenges</h2>\n")
        + (mine.isEmpty() ? para(QStringLiteral("None.")) : challengesTable(mine));
    return page(
        problem.isEmpty() ? QStringLiteral("Challenge sent") : QStringLiteral("No challenge"),
        body);
}

QString Writer::playerCard(const QString& name)
{
    const QList<Standing> table = m_db.standings(m_ladder->code);
    const auto it = std::find_if(
        table.begin(), table.end(), [&](const Standing& s) { return s.name == name; });
    QString body;
    if (it != table.end()) {
        body += para(QStringLiteral("Rank <strong>%1</strong> of %2 on the %3: %4 won, %5 lost, "
                                    "skill rating %6.")
                         .arg(it->rank)
                         .arg(table.size())
                         .arg(LeaguePages::escaped(m_ladder->name))
                         .arg(it->wins)
                         .arg(it->losses)
                         .arg(it->rating));
    } else {
        body += para(QStringLiteral("Not on the %1.").arg(LeaguePages::escaped(m_ladder->name)));
    }
    QStringList others;
    for (const Ladder& l : m_db.laddersOf(name)) {
        if (l.code != m_ladder->code)
            others
                << QStringLiteral("%1 (rank %2)").arg(LeaguePages::escaped(l.name)).arg(l.players);
    }
    if (!others.isEmpty())
        body += para(
            QStringLiteral("Also on: ") + others.join(QStringLiteral(", ")) + QLatin1Char('.'));
    body += para(QStringLiteral("Member since %1.").arg(day(m_db.joined(name))), "lead");
    return body;
}

LeaguePages::Answer Writer::findPlayer()
{
    if (!useLadder("path"))
        return noLadder(value("path"));
    const QString name = value("name");
    const QString search = form(site(Role::Search) + QStringLiteral("/perl/find.cgi"),
        hidden("path", m_ladder->code) + field("name", QStringLiteral("Player name"), "search"),
        QStringLiteral("Find"), "get");
    if (name.trimmed().isEmpty())
        return page(QStringLiteral("Find a player"), search);
    if (!valueIsText("name") || name.size() > kMaxLookupChars)
        return page(QStringLiteral("No such player"),
            para(QStringLiteral("No player has a name like that.")) + search);
    if (const std::optional<QString> exact = m_db.playerName(name.trimmed())) {
        QString body = playerCard(*exact);
        body += QStringLiteral("<h2>Recent games</h2>\n");
        const QList<Game> games = m_db.games(m_ladder->code, *exact, 10);
        body += games.isEmpty() ? para(QStringLiteral("No games on this ladder yet."))
                                : gamesTable(games, *exact, true);
        const QList<Challenge> open = m_db.openChallenges(m_ladder->code, *exact);
        if (!open.isEmpty())
            body += QStringLiteral("<h2>Open challenges</h2>\n") + challengesTable(open);
        body += para(link(dailyUrl(*exact), QStringLiteral("Daily results of ") + shown(*exact)));
        return page(shown(*exact), body);
    }
    const QStringList like = m_db.search(name.trimmed(), 30);
    if (like.isEmpty())
        return page(QStringLiteral("No such player"),
            para(QStringLiteral("No player is called \u201c%1\u201d, and no name contains it.")
                     .arg(shown(name)))
                + search);
    QString items;
    for (const QString& n : like)
        items += QStringLiteral("<li>") + playerLink(n) + QStringLiteral("</li>\n");
    return page(QStringLiteral("Players like \u201c%1\u201d").arg(shown(name)),
        para(QStringLiteral("No player is called exactly that. These names contain it:"))
            + QStringLiteral("<ul>\n") + items + QStringLiteral("</ul>\n") + search);
}

LeaguePages::Answer Writer::dailyResults()
{
    if (!useLadder("ladd"))
        return noLadder(value("ladd"));
    const QString name = value("name");
    const QDateTime today(QDateTime::currentDateTimeUtc().date(), QTime(0, 0), Qt::UTC);
    if (name.trimmed().isEmpty()) {
        const QList<Game> games = m_db.games(m_ladder->code, {}, 200, today);
        return page(QStringLiteral("Results of ") + day(today),
            games.isEmpty() ? para(QStringLiteral("No games have been reported today yet."))
                            : gamesTable(games, {}, false));
    }
    const std::optional<QString> exact = valueIsText("name") && name.size() <= kMaxLookupChars
        ? m_db.playerName(name.trimmed())
        : std::nullopt;
    if (!exact)
        return page(QStringLiteral("No such player"),
            para(QStringLiteral("No player is called \u201c%1\u201d.").arg(shown(name)))
                + form(site(Role::Search) + QStringLiteral("/perl/smatch.cgi"),
                    field("name", QStringLiteral("Player name"), "search")
                        + hidden("ladd", m_ladder->code),
                    QStringLiteral("Show results"), "get"));
    QString body = playerCard(*exact);
    const QList<Game> week = m_db.games(m_ladder->code, *exact, 100, today.addDays(-6));
    body += QStringLiteral("<h2>The last seven days</h2>\n");
    if (week.isEmpty()) {
        const QList<Game> last = m_db.games(m_ladder->code, *exact, 1);
        body += para(last.isEmpty() ? QStringLiteral("No games yet.")
                                    : QStringLiteral("No games this week; the last was on %1.")
                                          .arg(day(last.first().played)));
    } else {
        body += gamesTable(week, *exact, true);
    }
    return page(QStringLiteral("Daily results of ") + shown(*exact), body);
}

LeaguePages::Answer Writer::standings()
{
    if (!useLadder("ladd"))
        return noLadder(value("ladd"));
    struct List
    {
        const char* name;
        const char* column;
        int (*key)(const Standing&);
        bool onlyPositive;
    };
    static const List lists[] = {
        { "Top Fifty", nullptr, nullptr, false },
        { "Most Wins", "Won", [](const Standing& s) { return s.wins; }, false },
        { "Most Losses", "Lost", [](const Standing& s) { return s.losses; }, false },
        { "Most Games Played", "Games", [](const Standing& s) { return s.games(); }, false },
        { "Hot Players", "Wins in a row", [](const Standing& s) { return s.streak; }, true },
        { "Cold Players", "Losses in a row", [](const Standing& s) { return -s.streak; }, true },
        { "Skill Rating", "Rating", [](const Standing& s) { return s.rating; }, false },
    };
    const QString asked = value("range").simplified();
    const List* chosen = nullptr;
    for (const List& l : lists) {
        if (asked.compare(QLatin1String(l.name), Qt::CaseInsensitive) == 0)
            chosen = &l;
    }
    QString body;
    if (!chosen) {
        chosen = &lists[0];
        body
            += para(QStringLiteral("There is no list called \u201c%1\u201d; here is the Top Fifty.")
                        .arg(shown(value("range"))));
    }
    QList<Standing> table = m_db.standings(m_ladder->code);
    if (chosen->key) {
        const auto key = chosen->key;
        table.erase(std::remove_if(table.begin(), table.end(),
                        [&](const Standing& s) { return chosen->onlyPositive && key(s) <= 0; }),
            table.end());
        std::stable_sort(table.begin(), table.end(),
            [key](const Standing& a, const Standing& b) { return key(a) > key(b); });
    }
    QString rows;
    for (int i = 0; i < std::min<int>(50, table.size()); ++i) {
        const Standing& s = table[i];
        rows += QStringLiteral("<tr>") + cell(s.rank) + cell(playerLink(s.name)) + cell(s.wins)
            + cell(s.losses)
            + (chosen->key && chosen->key != lists[1].key && chosen->key != lists[2].key
                    ? cell(chosen->key(s))
                    : QString())
            + cell(s.lastBeat.isEmpty() ? QStringLiteral("-") : shown(s.lastBeat))
            + cell(s.lastLostTo.isEmpty() ? QStringLiteral("-") : shown(s.lastLostTo))
            + QStringLiteral("</tr>\n");
    }
    QStringList heads { QStringLiteral("Rank"), QStringLiteral("Player"), QStringLiteral("Won"),
        QStringLiteral("Lost") };
    QList<int> numeric { 0, 2, 3 };
    if (chosen->key && chosen->key != lists[1].key && chosen->key != lists[2].key) {
        heads << QLatin1String(chosen->column);
        numeric << 4;
    }
    heads << QStringLiteral("Last beat") << QStringLiteral("Last lost to");
    QStringList others;
    for (const List& l : lists)
        others << (&l == chosen ? QStringLiteral("<strong>%1</strong>").arg(QLatin1String(l.name))
                                : link(standingsUrl(QLatin1String(l.name)), QLatin1String(l.name)));
    body += para(others.join(QStringLiteral(" &#183; ")), "lead");
    body += rows.isEmpty() ? para(QStringLiteral("Nobody is on this list just now."))
                           : ::league::table({}, headRow(heads, numeric), rows);
    return page(QStringLiteral("%1: %2").arg(
                    LeaguePages::escaped(m_ladder->name), QLatin1String(chosen->name)),
        body);
}

LeaguePages::Answer Writer::calendar()
{
    if (!useLadder("path"))
        return noLadder(value("path"));
    QString rows;
    for (const Tourney& t : m_db.tourneys(m_ladder->code)) {
        rows += QStringLiteral("<tr>") + cell(static_cast<int>(t.number))
            + cell(link(
                tourneyUrl("/registerpage.php?tcount=", t.number), LeaguePages::escaped(t.name)))
            + cell(LeaguePages::escaped(t.type)) + cell(day(t.starts))
            + cell(LeaguePages::escaped(t.status)) + cell(t.registered)
            + cell(link(tourneyUrl("/cgi-bin/tourney/viewpairingspick.cgi?tcount=", t.number),
                       QStringLiteral("Pairings"))
                + QStringLiteral(" &#183; ")
                + link(tourneyUrl("/standings.php?tcount=", t.number), QStringLiteral("Standings")))
            + QStringLiteral("</tr>\n");
    }
    return page(QStringLiteral("Tourneys of the ") + LeaguePages::escaped(m_ladder->name),
        (rows.isEmpty() ? para(QStringLiteral("No tourney is planned."))
                        : table({},
                            headRow({ QStringLiteral("No."), QStringLiteral("Tourney"),
                                        QStringLiteral("Type"), QStringLiteral("Starts"),
                                        QStringLiteral("Status"), QStringLiteral("Players"),
                                        QStringLiteral("Pages") },
                                { 0, 5 }),
                            rows))
            + para(QStringLiteral("In Rungsmith, Tournaments, Tourney Menu opens a tourney's pages "
                                  "by its number.")));
}

LeaguePages::Answer Writer::tourneyPage(Page which)
{
    const QString given = which == Page::TourneyRules ? pathValue("n") : value("tcount");
    bool isNumber = false;
    const qint64 number = given.trimmed().toLongLong(&isNumber);
    const std::optional<Tourney> t = isNumber ? m_db.tourney(number) : std::nullopt;
    if (!t) {
        return page(QStringLiteral("No such tourney"),
            para(given.isEmpty() ? QStringLiteral("This page needs a tourney number.")
                                 : QStringLiteral("There is no tourney number \u201c%1\u201d.")
                                       .arg(shown(given)))
                + para(link(calendarUrl(), QStringLiteral("The tourney calendar"))
                    + QStringLiteral(" lists them all.")));
    }
    m_ladder = m_db.ladder(t->ladderCode);
    const QString heading
        = LeaguePages::escaped(t->name) + QStringLiteral(" (number %1)").arg(t->number);
    QString body = para(
        QStringLiteral("%1 elimination &#183; %2 &#183; %3 %4 &#183; %5 registered, %6 checked in")
            .arg(LeaguePages::escaped(t->type) == QLatin1String("Swiss")
                    ? QStringLiteral("Swiss system, no")
                    : LeaguePages::escaped(t->type))
            .arg(LeaguePages::escaped(m_ladder ? m_ladder->name : t->ladderCode))
            .arg(t->status == QLatin1String("upcoming") ? QStringLiteral("starts")
                                                        : QStringLiteral("started"))
            .arg(day(t->starts))
            .arg(t->registered)
            .arg(t->checkedIn),
        "lead");
    const auto tourneyForm = [&](const char* path, const QString& extra, const QString& button) {
        return form(site(Role::Tourney) + QLatin1String(path),
            hidden("tcount", QString::number(t->number))
                + field("name", QStringLiteral("Ladder name"), "text", {}, "username")
                + field("pass", QStringLiteral("Password"), "password", {}, "current-password")
                + extra,
            button);
    };
    // Each form page answers its own POST first.
    QString outcome;
    if (m_posted
        && (which == Page::TourneyRegister || which == Page::TourneyCheckin
            || which == Page::TourneyReport)) {
        if (!signedIn())
            return refused();
        QString problem;
        if (which == Page::TourneyRegister)
            problem = m_db.registerFor(t->number, m_name);
        else if (which == Page::TourneyCheckin)
            problem = m_db.checkIn(t->number, m_name);
        else if (!valueIsText("winner") || value("winner").size() > kMaxLookupChars)
            problem = QStringLiteral("You have no open game against that player in this tourney.");
        else
            problem = m_db.reportMatch(
                t->number, m_name, m_db.playerName(value("winner")).value_or(value("winner")));
        outcome = problem.isEmpty()
            ? para(which == Page::TourneyRegister   ? QStringLiteral("You are registered.")
                    : which == Page::TourneyCheckin ? QStringLiteral("You are checked in.")
                                                    : QStringLiteral("The result is recorded."),
                "good")
            : para(LeaguePages::escaped(problem) + QStringLiteral(" Nothing changed."), "bad");
    }
    body += outcome;
    const QList<Entrant> entrants = m_db.entrants(t->number);
    switch (which) {
    case Page::TourneyRegister:
        if (t->status == QLatin1String("upcoming"))
            body += QStringLiteral("<h2>Register</h2>\n")
                + para(QStringLiteral("Players of the ladder can register until the start."))
                + tourneyForm("/registerpage.php", {}, QStringLiteral("Register"));
        else
            body += para(QStringLiteral("Registration is closed: the tourney has started."));
        body += para(link(
            tourneyUrl("/players.php?tcount=", t->number), QStringLiteral("Who is registered")));
        break;
    case Page::TourneyCheckin: {
        QString rows;
        for (const Entrant& e : entrants)
            rows += QStringLiteral("<tr>") + cell(playerLink(e.name)) + cell(e.rank)
                + cell(e.checkedIn ? QStringLiteral("yes") : QStringLiteral("not yet"))
                + cell(day(e.registered)) + QStringLiteral("</tr>\n");
        body += QStringLiteral("<h2>Players</h2>\n")
            + (rows.isEmpty()
                    ? para(QStringLiteral("Nobody has registered yet."))
                    : table({},
                        headRow({ QStringLiteral("Player"), QStringLiteral("Ladder rank"),
                                    QStringLiteral("Checked in"), QStringLiteral("Registered") },
                            { 1 }),
                        rows));
        if (t->status == QLatin1String("upcoming"))
            body += QStringLiteral("<h2>Check in</h2>\n")
                + tourneyForm("/players.php", {}, QStringLiteral("Check in"));
        break;
    }
    case Page::TourneyPairings: {
        const QList<Pairing> pairs = m_db.pairings(t->number);
        if (pairs.isEmpty()) {
            body += para(QStringLiteral("The pairings are drawn when the tourney starts."));
            break;
        }
        int round = 0;
        QString rows;
        for (const Pairing& p : pairs) {
            if (p.round != round) {
                if (!rows.isEmpty())
                    body += table({},
                        headRow({ QStringLiteral("Table"), QStringLiteral("Player"),
                                    QStringLiteral("Player"), QStringLiteral("Winner") },
                            { 0 }),
                        rows);
                rows.clear();
                round = p.round;
                body += QStringLiteral("<h2>Round %1</h2>\n").arg(round);
            }
            rows += QStringLiteral("<tr>") + cell(p.table) + cell(playerLink(p.one))
                + cell(p.two.isEmpty() ? QStringLiteral("(bye)") : playerLink(p.two))
                + cell(p.winner.isEmpty() ? QStringLiteral("to play") : shown(p.winner))
                + QStringLiteral("</tr>\n");
        }
        body += table({},
            headRow({ QStringLiteral("Table"), QStringLiteral("Player"), QStringLiteral("Player"),
                        QStringLiteral("Winner") },
                { 0 }),
            rows);
        break;
    }
    case Page::TourneyStandings: {
        QList<Entrant> sorted = entrants;
        std::stable_sort(sorted.begin(), sorted.end(), [](const Entrant& a, const Entrant& b) {
            return a.wins != b.wins ? a.wins > b.wins : a.losses < b.losses;
        });
        QString rows;
        for (int i = 0; i < sorted.size(); ++i)
            rows += QStringLiteral("<tr>") + cell(i + 1) + cell(playerLink(sorted[i].name))
                + cell(sorted[i].wins) + cell(sorted[i].losses) + cell(sorted[i].wins)
                + QStringLiteral("</tr>\n");
        body += rows.isEmpty()
            ? para(QStringLiteral("Nobody has registered yet."))
            : table({},
                headRow({ QStringLiteral("Place"), QStringLiteral("Player"), QStringLiteral("Won"),
                            QStringLiteral("Lost"), QStringLiteral("Points") },
                    { 0, 2, 3, 4 }),
                rows);
        break;
    }
    case Page::TourneyPrizes: {
        QString items;
        for (const QString& prize : t->prizes)
            items
                += QStringLiteral("<li>") + LeaguePages::escaped(prize) + QStringLiteral("</li>\n");
        body += QStringLiteral("<h2>Prizes</h2>\n<ol>\n") + items + QStringLiteral("</ol>\n")
            + para(QStringLiteral("Prizes go to the final places of the tourney standings."));
        break;
    }
    case Page::TourneyReport:
        if (t->status == QLatin1String("running"))
            body += QStringLiteral("<h2>Report a game you lost</h2>\n")
                + tourneyForm("/cgi-bin/tourney/reportmatchpage.cgi",
                    field("winner", QStringLiteral("Who beat you"), "text"),
                    QStringLiteral("Report"));
        else
            body += para(QStringLiteral("Games are reported while the tourney runs."));
        break;
    case Page::TourneyRules: {
        QString format;
        if (t->type == QLatin1String("Swiss"))
            format
                = QStringLiteral("Swiss system over %1 rounds: nobody is knocked out; each round "
                                 "pairs players with the same score. A win is one point.")
                      .arg(t->rounds);
        else if (t->type == QLatin1String("Double"))
            format = QStringLiteral("Double elimination: a player is out after a second loss; the "
                                    "losers' bracket meets the winners' bracket in the final.");
        else
            format = QStringLiteral("Single elimination: the loser of each game is out; the last "
                                    "player left wins.");
        body += QStringLiteral("<ol>\n<li>%1</li>\n<li>Check in before the start; players not "
                               "checked in are dropped from the draw.</li>\n<li>The loser of each "
                               "game reports it on the Report page, naming the winner.</li>\n"
                               "<li>A game not played within a day of its round is scored for the "
                               "player who showed up.</li>\n</ol>\n")
                    .arg(format);
        break;
    }
    default:
        break;
    }
    return page(heading, body);
}

LeaguePages::Answer Writer::maker(Page which) const
{
    switch (which) {
    case Page::MakerHome:
        return page(QStringLiteral("Zorvik Rungsmith"),
            para(QStringLiteral("Rungsmith is the desktop client for your gaming league's ladder: "
                                "sign in once, then report games, find players, follow the "
                                "standings and run your tourneys from one window."))
                + QStringLiteral("<h2>What is new in 3.2</h2>\n<ul>\n<li>The tourney menu keeps "
                                 "its place over every page.</li>\n<li>Find in page and zoom in "
                                 "the main window and the web browser.</li>\n<li>Remembered "
                                 "sign-ins are kept in your desktop's keyring.</li>\n</ul>\n")
                + para(link(site(Role::MakerHelp) + QStringLiteral("/ZorvikRungsmith/help.html"),
                           QStringLiteral("Help"))
                    + QStringLiteral(" &#183; ")
                    + link(site(Role::MakerHelp) + QStringLiteral("/ZorvikRungsmith/upgrade.html"),
                        QStringLiteral("Upgrade"))));
    case Page::Help:
        return page(QStringLiteral("Rungsmith help"),
            QStringLiteral("<h2>Signing in</h2>\n")
                + para(QStringLiteral(
                    "File, Login As asks for your ladder name, password and ladder code. The title "
                    "page of your ladder opens once the league accepts them."))
                + QStringLiteral("<h2>The ladder menus</h2>\n")
                + QStringLiteral(
                    "<dl>\n<dt>Report Loss (F5)</dt><dd>Name the player who beat you; the league "
                    "moves the ranks.</dd>\n"
                    "<dt>Find Player (F6)</dt><dd>A player's rank, record and recent games.</dd>\n"
                    "<dt>Daily Results (F7)</dt><dd>A player's games of the last days.</dd>\n"
                    "<dt>Standings (F8)</dt><dd>The Top Fifty and the other lists.</dd>\n"
                    "<dt>Hall of Fame (F9)</dt><dd>Career records of every player.</dd>\n</dl>\n")
                + QStringLiteral("<h2>Tourneys</h2>\n")
                + para(QStringLiteral("Tournaments, Tourney Menu takes a tourney number and type, "
                                      "and shows the tourney panel with its seven pages.")));
    case Page::Upgrade:
        return page(QStringLiteral("Upgrade Rungsmith"),
            para(QStringLiteral("You have Rungsmith 3.2, the latest version. Nothing to do."),
                "good")
                + para(QStringLiteral("New versions come through your system's package manager.")));
    default:
        return {};
    }
}
} // namespace

LeaguePages::Answer LeaguePages::answer(
    const PageCatalog::Match& match, const RequestTarget& target, bool posted)
{
    LeagueDb db(m_store);
    if (!db.isOpen())
        return { 503,
            "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"/><title>League "
            "down</title></head><body><h1>The league's database is down</h1><p>Try again "
            "later.</p></body></html>\n" };
    Answer answer = Writer(db, m_sites, match, target, posted).write();
    // Locked past the busy wait is not "not found": nothing was read or changed for sure.
    if (db.wasBusy())
        return busy();
    if (db.hadError() && answer.status < 500)
        answer.status = 500;
    return answer;
}

LeaguePages::Answer LeaguePages::busy()
{
    const QString html
        = QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"/>"
                         "<title>League busy</title><style>%1</style></head>\n<body>\n<main>\n"
                         "<h1>The league is busy</h1>\n<p>The league is busy. Try again.</p>\n"
                         "<p>Nothing was changed.</p>\n</main>\n</body></html>\n")
              .arg(QLatin1String(kStyle));
    return { 503, html.toStdString() };
}

LeaguePages::Answer LeaguePages::notFound(Role role, const RequestTarget& target)
{
    const QString html
        = QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"/>"
                         "<title>Not Found</title><style>%1</style></head>\n<body>\n<main>\n"
                         "<h1>Not Found</h1>\n<p>The demo league's %2 has no page at "
                         "<code>%3</code>.</p>\n</main>\n</body></html>\n")
              .arg(QLatin1String(kStyle), QLatin1String(roleName(role)),
                  escaped(fromBytes(RequestTarget::percentDecode(target.rawPath())).left(200)));
    return { 404, html.toStdString() };
}

LeaguePages::Answer LeaguePages::refusal(int status)
{
    const QString why = status == 431
        ? QStringLiteral("The request has more headers than the league reads (%1, or 64 kB in "
                         "all), so nothing was looked up or changed.")
              .arg(300)
        : status == 414
        ? QStringLiteral("The address is longer than the league reads (8 kB), so nothing was "
                         "looked up or changed. Names are at most %1 characters.")
              .arg(LeagueDb::kMaxNameLength)
        : status == 413 ? QStringLiteral("The form is longer than the league reads (8 kB), so "
                                         "nothing was saved. Names are at most %1 characters.")
                              .arg(LeagueDb::kMaxNameLength)
                        : QStringLiteral("The league could not read this request (HTTP %1), so "
                                         "nothing was done.")
                              .arg(status);
    const QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"/>"
        "<title>Request refused</title><style>%1</style></head>\n<body>\n<main>\n"
        "<h1>Request refused: too long or malformed</h1>\n<p>%2</p>\n</main>\n</body></html>\n")
                             .arg(QLatin1String(kStyle), why);
    return { status, html.toStdString() };
}

QString LeaguePages::escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '&')
            out += QLatin1String("&amp;");
        else if (u == '<')
            out += QLatin1String("&lt;");
        else if (u == '>')
            out += QLatin1String("&gt;");
        else if (u == '"')
            out += QLatin1String("&quot;");
        else if (u == '\'')
            out += QLatin1String("&#39;");
        else if ((u < 0x20 && u != '\t' && u != '\n') || u == 0x7F || u == 0xFFFE || u == 0xFFFF)
            out += QChar(0xFFFD);
        else
            out += c;
    }
    return out;
}

QString LeaguePages::fromBytes(const std::string& bytes)
{
    const std::size_t size = std::min(bytes.size(), std::size_t(kMaxValueBytes));
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(size));
}

bool LeaguePages::isUtf8(const std::string& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString text
        = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return !decoder.hasError();
}

const char* LeaguePages::styleSheet()
{
    return kStyle;
}

} // namespace league
