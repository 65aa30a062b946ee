// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "PageWriter.h"

#include "FixedPages.h"
#include "RequestTarget.h"

#include <QLocale>
#include <QUrl>

namespace league {

namespace {
// shown() keeps at most this many UTF-16 units of a text before it adds the ellipsis.
constexpr int kShownChars = 60;
// A query value longer than 64 KiB fails valueIsText, whatever its encoding.
constexpr std::size_t kMaxValueBytes = std::size_t(64) * 1024;
} // namespace

// Only references are kept to the database, the site lookup, the match and the target, so all four
// must outlive the writer. The ladder and the name start empty until useLadder and signedIn fill
// them.
PageWriter::PageWriter(LeagueDb& db, const LeaguePages::SiteOf& sites,
    const PageCatalog::Match& match, const RequestTarget& target, bool posted)
    : m_db(db)
    , m_sites(sites)
    , m_match(match)
    , m_target(target)
    , m_posted(posted)
{ }

// Takes the first value under the key and converts its bytes with fromBytes. An absent key gives a
// null QString, which reads as empty.
QString PageWriter::value(const char* key) const
{
    const std::string* raw = m_target.value(key);
    return raw ? LeaguePages::fromBytes(*raw) : QString();
}

// An absent key counts as text. A present value must pass the size limit before the UTF-8 check is
// run.
bool PageWriter::valueIsText(const char* key) const
{
    const std::string* raw = m_target.value(key);
    return !raw || (raw->size() <= kMaxValueBytes && LeaguePages::isUtf8(*raw));
}

// Returns the decoded value of the named placeholder, such as "code" for the Title route, or an
// empty QString when the route has no such placeholder.
QString PageWriter::pathValue(const char* name) const
{
    for (const auto& [key, raw] : m_match.pathValues) {
        if (key == name)
            return LeaguePages::fromBytes(raw);
    }
    return {};
}

QString PageWriter::site(Role role) const
{
    return QString::fromStdString(m_sites(role));
}

// Until useLadder finds a ladder, every link and footer is built with the code "demo".
QString PageWriter::code() const
{
    return m_ladder ? m_ladder->code : QStringLiteral("demo");
}

// The code appears twice, in the path and in the query, and is percent-encoded both times. The
// code "a b" gives ".../a%20b/fr_title.php?l=a%20b".
QString PageWriter::titleUrl() const
{
    return site(Role::Main) + QLatin1Char('/') + encoded(code())
        + QStringLiteral("/fr_title.php?l=") + encoded(code());
}

// The default range "Top Fifty" is sent as "Top%20Fifty".
QString PageWriter::standingsUrl(const QString& range) const
{
    return site(Role::Search) + QStringLiteral("/perl/leader.cgi?ladd=") + encoded(code())
        + QStringLiteral("&range=") + encoded(range);
}

QString PageWriter::findUrl(const QString& name) const
{
    return site(Role::Search) + QStringLiteral("/perl/find.cgi?path=") + encoded(code())
        + QStringLiteral("&name=") + encoded(name);
}

QString PageWriter::dailyUrl(const QString& name) const
{
    return site(Role::Search) + QStringLiteral("/perl/smatch.cgi?name=") + encoded(name)
        + QStringLiteral("&ladd=") + encoded(code());
}

QString PageWriter::hallUrl() const
{
    return site(Role::Main) + QLatin1Char('/') + encoded(code()) + QStringLiteral("/hall.php?l=")
        + encoded(code());
}

QString PageWriter::calendarUrl() const
{
    return site(Role::Tourney) + QStringLiteral("/cgi-bin/tourney/gencalendar.cgi?path=")
        + encoded(code());
}

QString PageWriter::mainPage(const char* p) const
{
    return site(Role::Main) + QStringLiteral("/php/page.php?p=") + QLatin1String(p)
        + QStringLiteral("&l=") + encoded(code());
}

// The number is appended directly after path with no separator, so path must end where the number
// belongs.
QString PageWriter::tourneyUrl(const char* path, qint64 number) const
{
    return site(Role::Tourney) + QLatin1String(path) + QString::number(number);
}

// The address is escaped as text before it goes into the quoted href. The content is already Html
// and is inserted unchanged.
Html PageWriter::link(const QString& url, const Html& content)
{
    return Html::literal("<a href=\"%1\">%2</a>").arg(Html::text(url), content);
}

// The route's role chooses the navigation. The Maker and MakerHelp sites get three maker links,
// and every other site gets seven ladder links built with the current code(). The template's
// placeholders are filled by number, not position: %5 is the heading and %6 the body.
LeaguePages::Answer PageWriter::page(const Html& heading, const Html& body, int status) const
{
    // The match must carry a route, as every match returned by PageCatalog::find does.
    const PageCatalog::Route& route = *m_match.route;
    const bool makerSite = route.role == Role::Maker || route.role == Role::MakerHelp;
    Html nav;
    if (makerSite) {
        nav = link(site(Role::Maker) + QLatin1Char('/'), Html::literal("Home"))
            + link(site(Role::MakerHelp) + QStringLiteral("/ZorvikRungsmith/help.html"),
                Html::literal("Help"))
            + link(site(Role::MakerHelp) + QStringLiteral("/ZorvikRungsmith/upgrade.html"),
                Html::literal("Upgrade"));
    } else {
        nav = link(titleUrl(), Html::literal("Ladder"))
            + link(standingsUrl(), Html::literal("Standings"))
            + link(findUrl(), Html::literal("Find player"))
            + link(hallUrl(), Html::literal("Hall of Fame"))
            + link(calendarUrl(), Html::literal("Tourneys"))
            + link(mainPage("start"), Html::literal("How to play"))
            + link(mainPage("rules"), Html::literal("Rules"));
    }
    // Ladder sites add the ladder code to the footer; the maker sites leave it out.
    const Html footer
        = Html::literal("Demo league, %1.").arg(Html::text(QLatin1String(roleName(route.role))))
        + (makerSite ? Html()
                     : Html::literal(" Ladder code %1; times are UTC.").arg(Html::text(code())));
    const Html html
        = Html::literal("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"/>"
                        "<meta name=\"viewport\" content=\"width=device-width\"/>"
                        "<title>%1</title><style>%2</style></head>\n<body>\n"
                        "<header><h1>%5</h1></header>\n<nav aria-label=\"%3\">%4</nav>\n"
                        "<main>\n%6</main>\n"
                        "<footer><p>%7</p></footer>\n</body></html>\n")
              .arg(Html::text(QString::fromStdString(route.title)), FixedPages::styleSheet(),
                  makerSite ? Html::literal("Rungsmith") : Html::literal("League"), nav, heading,
                  body, footer);
    return { status, html.toUtf8() };
}

// Lists a link to the title page of every ladder in the database. An empty given code asks for a
// code; otherwise the given code is quoted after being cut by shown(). The answer has status 404.
LeaguePages::Answer PageWriter::noLadder(const QString& given) const
{
    QList<Html> links;
    for (const Ladder& l : m_db.ladders())
        links << link(site(Role::Main) + QLatin1Char('/') + encoded(l.code)
                + QStringLiteral("/fr_title.php?l=") + encoded(l.code),
            Html::text(l.name));
    return page(Html::literal("No such ladder"),
        para(given.isEmpty() ? Html::literal("This page needs a ladder code.")
                             : Html::literal("There is no ladder with the code \u201c%1\u201d.")
                                   .arg(shown(given)))
            + para(Html::literal("The ladders of this league: ")
                + Html::join(links, Html::literal(", ")) + Html::literal(".")),
        404);
}

// The refusal answers with the default status 200; only the body reports the failure.
LeaguePages::Answer PageWriter::refused() const
{
    return page(Html::literal("Wrong name or password"),
        para(Html::literal("The league did not accept that ladder name and password, so nothing "
                           "was shown or changed."),
            "bad")
            + para(Html::literal("Sign in again from Rungsmith (Login As) and try once more.")));
}

// Each call replaces m_ladder, so a failed lookup also drops a ladder found earlier and sends
// code() back to "demo".
bool PageWriter::useLadder(const char* key)
{
    m_ladder = m_db.ladder(value(key));
    return m_ladder.has_value();
}

// Both "name" and "pass" come from the query. m_name is set only on success and then holds the
// name as the database returns it.
bool PageWriter::signedIn()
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

// With no player, the rows show winner and loser. With a player, the winner is compared to the
// player ignoring case, and every game the player did not win reads "Lost to". Without withDay,
// only the UTC hour and minute are shown.
Html PageWriter::gamesTable(
    const QList<Game>& games, const QString& player, bool withDay, bool linked) const
{
    const auto nameOf = [this, linked](const QString& name) {
        return linked ? playerLink(name) : shown(name);
    };
    Html rows;
    for (const Game& g : games) {
        Html what;
        if (player.isEmpty())
            what = cell(nameOf(g.winner)) + cell(nameOf(g.loser));
        else if (g.winner.compare(player, Qt::CaseInsensitive) == 0)
            what
                = cell(Html::literal("<span class=\"good\">Won</span> against ") + nameOf(g.loser));
        else
            what = cell(Html::literal("<span class=\"bad\">Lost</span> to ") + nameOf(g.winner));
        rows += Html::literal("<tr>")
            + cell(withDay ? when(g.played)
                           : Html::text(g.played.toUTC().toString(QStringLiteral("HH:mm"))))
            + what + Html::literal("</tr>\n");
    }
    const Html head = player.isEmpty()
        ? headRow({ QStringLiteral("When"), QStringLiteral("Winner"), QStringLiteral("Loser") })
        : headRow({ QStringLiteral("When"), QStringLiteral("Result") });
    return table(head, rows);
}

// Columns 1 and 3 hold ranks, so headRow marks them numeric to match the class that cell(int)
// gives their cells.
Html PageWriter::challengesTable(const QList<Challenge>& challenges, bool linked) const
{
    const auto nameOf = [this, linked](const QString& name) {
        return linked ? playerLink(name) : shown(name);
    };
    Html rows;
    for (const Challenge& c : challenges)
        rows += Html::literal("<tr>") + cell(nameOf(c.challenger)) + cell(c.challengerRank)
            + cell(nameOf(c.defender)) + cell(c.defenderRank) + cell(when(c.issued))
            + Html::literal("</tr>\n");
    return table(
        headRow({ QStringLiteral("Challenger"), QStringLiteral("Rank"), QStringLiteral("Defender"),
                    QStringLiteral("Rank"), QStringLiteral("Since") },
            { 1, 3 }),
        rows);
}

// A 70-character name becomes its first 60 characters plus "…", which is 61 characters in all.
Html PageWriter::shown(const QString& text)
{
    return Html::text(text.size() > kShownChars ? text.left(kShownChars) + QChar(0x2026) : text);
}

Html PageWriter::cell(const Html& content, bool number)
{
    return (number ? Html::literal("<td class=\"n\">") : Html::literal("<td>")) + content
        + Html::literal("</td>");
}

Html PageWriter::cell(int number)
{
    return cell(Html::number(number), true);
}

// numeric lists the zero-based indices of the columns whose heading gets the class "n".
Html PageWriter::headRow(const QStringList& heads, const QList<int>& numeric)
{
    Html row = Html::literal("<tr>");
    for (int i = 0; i < heads.size(); ++i)
        row += (numeric.contains(i) ? Html::literal("<th scope=\"col\" class=\"n\">")
                                    : Html::literal("<th scope=\"col\">"))
            + Html::text(heads[i]) + Html::literal("</th>");
    return row + Html::literal("</tr>\n");
}

Html PageWriter::table(const Html& head, const Html& rows)
{
    return Html::literal("<div class=\"scroll\"><table><thead>") + head
        + Html::literal("</thead><tbody>\n") + rows + Html::literal("</tbody></table></div>\n");
}

// A null class gives a plain <p>; any other class is escaped into the attribute.
Html PageWriter::para(const Html& content, const char* cls)
{
    return (cls ? Html::literal("<p class=\"%1\">").arg(Html::text(QLatin1String(cls)))
                : Html::literal("<p>"))
        + content + Html::literal("</p>\n");
}

// The C locale keeps month names in English whatever the system locale, and the time is always
// converted to UTC first.
Html PageWriter::when(const QDateTime& time)
{
    return Html::text(QLocale::c().toString(time.toUTC(), QStringLiteral("d MMM, HH:mm")));
}

Html PageWriter::day(const QDateTime& time)
{
    return Html::text(QLocale::c().toString(time.toUTC(), QStringLiteral("ddd d MMM yyyy")));
}

// Encodes every character except letters, digits and "-._~", so a "/", "&" or "=" inside a code or
// name cannot change the structure of the link.
QString PageWriter::encoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

Html PageWriter::hidden(const char* name, const QString& value)
{
    return Html::literal("<input type=\"hidden\" name=\"%1\" value=\"%2\"/>")
        .arg(Html::text(QLatin1String(name)), Html::text(value));
}

// The id "f-" plus the name ties the label to its input. The value and autocomplete attributes are
// written only when they are given.
Html PageWriter::field(const char* name, const Html& label, const char* type, const QString& value,
    const char* autocomplete)
{
    const Html id = Html::text(QStringLiteral("f-") + QLatin1String(name));
    return Html::literal(
        "<label for=\"%1\">%2</label><input id=\"%1\" name=\"%3\" type=\"%4\"%5%6/>\n")
        .arg(id, label, Html::text(QLatin1String(name)), Html::text(QLatin1String(type)),
            value.isEmpty() ? Html() : Html::literal(" value=\"%1\"").arg(Html::text(value)),
            autocomplete
                ? Html::literal(" autocomplete=\"%1\"").arg(Html::text(QLatin1String(autocomplete)))
                : Html());
}

// The method defaults to "post". The action is escaped because it goes into a quoted attribute.
Html PageWriter::form(
    const QString& action, const Html& fields, const Html& button, const char* method)
{
    return Html::literal(
        "<form method=\"%1\" action=\"%2\">\n%3<button type=\"submit\">%4</button></form>\n")
        .arg(Html::text(QLatin1String(method)), Html::text(action), fields, button);
}

} // namespace league
