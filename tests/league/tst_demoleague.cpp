// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include <httplib.h>

#include "DemoLeague.h"
#include "LeagueStore.h"
#include "RequestTarget.h"
#include "SignInScript.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using league::DemoLeague;
using league::LoginMode;
using league::Role;

// Role and LoginMode are used as QTest data columns, which need them registered as metatypes.
Q_DECLARE_METATYPE(league::Role)
Q_DECLARE_METATYPE(league::LoginMode)

namespace {
// The sign-in script's query prefix. Rows append l, user2 and pass2 directly after its trailing &.
const QByteArray kSignIn = "/php/templates/base/eng/login.php?p=login&refer=l&refer_p=login&";

// What get() and OwnLeague::send() return. A request with no result gives the default: status 0
// and an empty body.
struct Reply
{
    int status = 0; // 0: no complete reply arrived
    QByteArray body;
};

// The client's key: after the first "r>" past "<BODY" (or the top) up to "</", else empty.
QString verdict(const QByteArray& text)
{
    const qsizetype body = text.indexOf("<BODY");
    // The search starts at <BODY if it is found and at the start otherwise. The tag match is
    // case-sensitive, so a lower-case body tag is not recognised.
    const qsizetype r = text.indexOf("r>", body < 0 ? 0 : body);
    // No r> after the starting point reads as stalled, a verdict apart from wrong.
    if (r < 0)
        return QStringLiteral("stalled");
    const qsizetype end = text.indexOf("</", r + 2);
    // With no </ after the key, the piece is empty, which can match neither key; the
    // no-close-after-key row expects wrong.
    const QByteArray piece = end < 0 ? QByteArray() : text.mid(r + 2, end - r - 2);
    // The key is the piece's first nine bytes after two newlines are appended. For example, a
    // piece starting <br><h1>Logged gives <br><h1>L, which reads as correct. A piece of fewer than
    // eight bytes can never fill nine bytes, so it reads as wrong.
    const QByteArray key = (piece + "\n\n").left(9);
    if (key == "<br><h1>L")
        return QStringLiteral("correct");
    if (key == "\n<b>Warni")
        return QStringLiteral("down");
    return QStringLiteral("wrong");
}

QString title(const QByteArray& html)
{
    // Without a dot-matches-all option, . stops at line ends. The greedy capture reads up to the
    // last </title> on the same line, and a title split across lines gives an empty match.
    static const QRegularExpression pattern(
        QStringLiteral("<title>(.*)</title>"), QRegularExpression::CaseInsensitiveOption);
    return pattern.match(QString::fromUtf8(html)).captured(1);
}

// The league writes its pages as XHTML-like markup, so an XML reader finds every fault.
bool wellFormed(const QByteArray& html)
{
    QXmlStreamReader reader(html);
    // Reads until the end or the first error; atEnd() turns true once the reader has an error.
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        qWarning("line %lld: %s", reader.lineNumber(), qPrintable(reader.errorString()));
    return !reader.hasError();
}

// Uses the role's numeric value as its index in allRoles and takes the next role, wrapping from
// the last to the first. Each page row therefore gets a partner site that must answer 404.
Role otherRole(Role role)
{
    return league::allRoles()[(static_cast<size_t>(role) + 1) % league::allRoles().size()];
}
} // namespace

// All tests share one league started in initTestCase. cleanup restores its login mode, delay, huge
// size and request record after every row, so rows do not see one another's settings.
class TestDemoLeague : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void routes_data();
    void routes();
    void signIn_data();
    void signIn();
    void hugeBodyHasExactLength_data();
    void hugeBodyHasExactLength();
    void utf8AcrossChunkSplitsTheCharacter();
    void recordKeepsRawTarget_data();
    void recordKeepsRawTarget();
    void logLineHidesPasswords_data();
    void logLineHidesPasswords();
    void startRefusesBusyPort();

    void reportLoss_data();
    void reportLoss();
    void signUp_data();
    void signUp();
    void accountPagesRefuseWrongPassword_data();
    void accountPagesRefuseWrongPassword();
    void noPasswordInTheClear();
    void databaseSurvivesRestart();
    void formsReadAsBrowsersSend_data();
    void formsReadAsBrowsersSend();
    void busyIsNotNotFound_data();
    void busyIsNotNotFound();
    void oversizedHeadersRefusedUnrecorded_data();
    void oversizedHeadersRefusedUnrecorded();
    void requestRecordIsBounded();

private:
    Reply get(Role role, const QByteArray& target) const;

    // Shared by every test except those that change the database; each of those starts an
    // OwnLeague of its own.
    DemoLeague m_league;
};

Reply TestDemoLeague::get(Role role, const QByteArray& target) const
{
    // A new client for each call, aimed at the role's port on loopback.
    httplib::Client client("127.0.0.1", m_league.port(role));
    // With URL encoding off, the target goes out byte for byte, keeping %2F, + and & exactly as
    // the row wrote them.
    client.set_url_encode(false);
    // The 30-second read timeout leaves room for the slow and drip sign-in modes.
    client.set_read_timeout(30);
    const httplib::Result result = client.Get(target.toStdString());
    // No result, as when the connection is reset, is reported as status 0 with no body.
    if (!result)
        return {};
    return { result->status, QByteArray::fromStdString(result->body) };
}

void TestDemoLeague::initTestCase()
{
    // If the start fails, the whole run fails; otherwise each role must have been given a port.
    QVERIFY(m_league.start());
    for (Role role : league::allRoles())
        QVERIFY(m_league.port(role) > 0);
}

void TestDemoLeague::cleanup()
{
    // Resets every setting a test may change and clears the recorded requests, so the next row
    // starts from the defaults with an empty record.
    m_league.setLoginMode(LoginMode::Normal);
    m_league.setDelayMs(DemoLeague::kDefaultDelayMs);
    m_league.setHugeBytes(DemoLeague::kDefaultHugeBytes);
    m_league.clearRequests();
}

void TestDemoLeague::routes_data()
{
    QTest::addColumn<Role>("role");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<QByteArray>("hidden");

    // Each page answers on its own site and is unknown to the next one.
    const auto page
        = [](const char* name, Role role, const QByteArray& target, const char* title,
              const QByteArray& shown = {}, const QByteArray& hidden = {}, int status = 200) {
              // Two rows per page: the page on its own site, and the same target on otherRole's
              // site, which must answer 404 with a Not Found title and still not contain hidden.
              QTest::newRow(name) << role << target << status << QString::fromUtf8(title) << shown
                                  << hidden;
              QTest::addRow("%s on %s", name, league::roleName(otherRole(role)))
                  << otherRole(role) << target << 404 << QStringLiteral("Not Found") << QByteArray()
                  << hidden;
          };
    // The sign-in reply must not echo the password back.
    page("sign-in", Role::Main, kSignIn + "l=demo&user2=alice&pass2=wonderland", "Ladder Login", {},
        "wonderland");
    page("title page", Role::Main, "/demo/fr_title.php?l=demo", "Ladder Title",
        "<h1>Demo Ladder</h1>");
    page("title page, chess", Role::Main, "/chess/fr_title.php?l=chess", "Ladder Title",
        "<h1>Chess Ladder</h1>");
    page("how to play", Role::Main, "/php/page.php?p=start&l=demo", "How To Play",
        "How to play on the Demo Ladder");
    page("rules", Role::Main, "/php/page.php?p=rules&l=demo", "Rules", "takes the loser's rank");
    page("sign up", Role::Main, "/php/page.php?p=signup&l=demo", "Sign Up",
        "<label for=\"f-name\">Ladder name</label>");
    // The withdraw page carries the password in its query and must not show it.
    page("withdraw", Role::Main,
        "/php/page.php?p=withdraw&t=base&lng=eng&l=demo&name=alice&pass=wonderland", "Withdraw",
        "You are alice, rank 14.", "wonderland");
    page("hall of fame", Role::Main, "/demo/hall.php", "Hall of Fame",
        "Hall of Fame of the Demo Ladder");
    page("edit account", Role::Cgi,
        "/cgi-bin/ladder/sql/user_show.cgi?ladd=demo&name=bob&pass=p%26ss%3Dw0rd", "Edit Account",
        "bob@example.org", "w0rd");
    // An empty pass is refused like a wrong one, with the same heading.
    page("report loss, no password", Role::Cgi,
        "/cgi-bin/ladder/sql/report.cgi?template=base&name=alice&pass=&chal=bob&ladd=demo",
        "Report Loss", "<h1>Wrong name or password</h1>");
    // The challenge name arrives as encoded markup: shown proves that it is escaped, and hidden
    // that it never appears raw.
    page("formal challenge, markup", Role::Cgi,
        "/cgi-bin/ladder/chal/chalfind.cgi?ladd=demo&chal=%3Cb%3E%26&name=alice&pass=wonderland",
        "Formal Challange",
        "\xE2\x80\x9C"
        "&lt;b&gt;&amp;\xE2\x80\x9D",
        "<b>&");
    page("tourney calendar", Role::Tourney, "/cgi-bin/tourney/gencalendar.cgi?path=demo",
        "Tourney Calendar", "Winter Swiss");
    page("tourney register", Role::Tourney, "/registerpage.php?tcount=18", "Tourney Register",
        "Spring Knockout");
    page("tourney checkin", Role::Tourney, "/players.php?tcount=18", "Tourney Team/Checkin",
        "<th scope=\"col\">Checked in</th>");
    page("tourney pairings", Role::Tourney, "/cgi-bin/tourney/viewpairingspick.cgi?tcount=17",
        "Tourney Pairings", "<h2>Round 3</h2>");
    page("tourney prizes", Role::Tourney, "/prizes.php?tcount=17", "Tourney Prizes",
        "the Winter shield");
    page("tourney report", Role::Tourney, "/cgi-bin/tourney/reportmatchpage.cgi?tcount=17",
        "Tourney Report", "Who beat you");
    page("tourney rules", Role::Tourney, "/tourney/18/rules.php", "Tourney Rules",
        "Single elimination");
    page("tourney standings", Role::Tourney, "/standings.php?tcount=17", "Tourney Standings",
        "<th scope=\"col\" class=\"n\">Points</th>");
    // A tourney number that is not a plain number is quoted back, with %20 read as a space, and
    // the page still answers 200.
    page("unknown tourney", Role::Tourney, "/standings.php?tcount=7%20x", "Tourney Standings",
        "no tourney number \xE2\x80\x9C"
        "7 x\xE2\x80\x9D");
    // Percent-encoded UTF-8 and an encoded plus are decoded before the name is quoted back, so the
    // page shows the letter itself and a literal +.
    page("find player", Role::Search, "/perl/find.cgi?path=demo&name=J%C3%BCrgen%20K%2B",
        "Find Player",
        "\xE2\x80\x9C"
        "J\xC3\xBCrgen K+\xE2\x80\x9D");
    page("find player, found", Role::Search, "/perl/find.cgi?path=demo&name=BOB", "Find Player",
        "Rank <strong>17</strong> of 302");
    page("daily results", Role::Search, "/perl/smatch.cgi?name=alice&ladd=demo", "Daily Results",
        "<h1>Daily results of alice</h1>");
    // The double encoded space in the range still finds the list, which is shown with single
    // spaces.
    page("standings", Role::Search, "/perl/leader.cgi?ladd=demo&range=Most%20Games%20%20Played",
        "Standings", "Demo Ladder: Most Games Played");
    // Here + reads as a space and %2B as a plus, so the unknown list is quoted back as 1 50+.
    page("standings, unknown list", Role::Search, "/perl/leader.cgi?ladd=demo&range=1+50%2B",
        "Standings",
        "no list called \xE2\x80\x9C"
        "1 50+\xE2\x80\x9D");
    // An unknown ladder answers 404 but still with a full Standings page, unlike an unknown route.
    page("unknown ladder", Role::Search, "/perl/leader.cgi?ladd=a%2Fb&range=Top%20Fifty",
        "Standings",
        "no ladder with the code \xE2\x80\x9C"
        "a/b\xE2\x80\x9D",
        {}, 404);
    page("maker home", Role::Maker, "/", "Rungsmith Maker", "Demo league, MakerSite.");
    page("help", Role::MakerHelp, "/ZorvikRungsmith/help.html", "Rungsmith Help");
    page("upgrade", Role::MakerHelp, "/ZorvikRungsmith/upgrade.html", "Rungsmith Upgrade");

    // These rows have no partner row: an unknown p value and malformed paths are 404 on the site
    // itself.
    QTest::newRow("unknown page") << Role::Main << QByteArray("/php/page.php?p=bogus&l=demo") << 404
                                  << QStringLiteral("Not Found") << QByteArray() << QByteArray();
    // An empty ladder code gives a path that starts with two slashes, which matches no page.
    QTest::newRow("empty ladder code")
        << Role::Main << QByteArray("//fr_title.php?l=") << 404 << QStringLiteral("Not Found")
        << QByteArray() << QByteArray();
    // A literal slash between a and b makes two path segments, and that path matches no page.
    QTest::newRow("slash split as two segments")
        << Role::Main << QByteArray("/a/b/fr_title.php?l=a%2Fb") << 404
        << QStringLiteral("Not Found") << QByteArray() << QByteArray();
}

void TestDemoLeague::routes()
{
    QFETCH(Role, role);
    QFETCH(QByteArray, target);
    QFETCH(int, status);
    QFETCH(QString, title);
    QFETCH(QByteArray, shown);
    QFETCH(QByteArray, hidden);

    const Reply reply = get(role, target);
    QCOMPARE(reply.status, status);
    // The title must contain the expected text, not equal it, so a title with more words around it
    // still passes.
    QVERIFY2(::title(reply.body).contains(title), reply.body.constData());
    if (!shown.isEmpty())
        QVERIFY2(reply.body.contains(shown), reply.body.constData());
    if (!hidden.isEmpty())
        QVERIFY2(!reply.body.contains(hidden), reply.body.constData());
    // Every page but the sign-in script's is well-formed, with one heading.
    if (!target.startsWith(kSignIn)) {
        QVERIFY2(wellFormed(reply.body), reply.body.constData());
        QCOMPARE(reply.body.count("<h1>"), 1);
    }
}

void TestDemoLeague::signIn_data()
{
    QTest::addColumn<LoginMode>("mode");
    QTest::addColumn<QByteArray>("credentials");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("verdict");

    const QByteArray alice = "l=demo&user2=alice&pass2=wonderland";
    const QString correct = QStringLiteral("correct");
    const QString wrong = QStringLiteral("wrong");
    const QString down = QStringLiteral("down");
    QTest::newRow("alice") << LoginMode::Normal << alice << 200 << correct;
    QTest::newRow("bob, encoded password")
        << LoginMode::Normal << QByteArray("l=demo&user2=bob&pass2=p%26ss%3Dw0rd") << 200
        << correct;
    // The unencoded & ends pass2 early, leaving just p as the password, so the sign-in is wrong.
    QTest::newRow("bob, raw password splits")
        << LoginMode::Normal << QByteArray("l=demo&user2=bob&pass2=p&ss=w0rd") << 200 << wrong;
    QTest::newRow("wrong password")
        << LoginMode::Normal << QByteArray("l=demo&user2=alice&pass2=Wonderland") << 200 << wrong;
    QTest::newRow("unknown name") << LoginMode::Normal
                                  << QByteArray("l=demo&user2=carol&pass2=wonderland") << 200
                                  << wrong;
    QTest::newRow("other ladder") << LoginMode::Normal
                                  << QByteArray("l=other&user2=alice&pass2=wonderland") << 200
                                  << wrong;
    QTest::newRow("alice on chess")
        << LoginMode::Normal << QByteArray("l=chess&user2=alice&pass2=wonderland") << 200
        << correct;
    QTest::newRow("bob on chess") << LoginMode::Normal
                                  << QByteArray("l=chess&user2=bob&pass2=p%26ss%3Dw0rd") << 200
                                  << correct;
    // Names are matched case-sensitively at sign-in.
    QTest::newRow("name in another case")
        << LoginMode::Normal << QByteArray("l=demo&user2=Alice&pass2=wonderland") << 200 << wrong;
    // A seeded player with no password cannot sign in with an empty one.
    QTest::newRow("seeded player without a password")
        << LoginMode::Normal << QByteArray("l=demo&user2=Corvane&pass2=") << 200 << wrong;
    // The ladder code down makes the script answer as if its database were down.
    QTest::newRow("database down")
        << LoginMode::Normal << QByteArray("l=down&user2=alice&pass2=wonderland") << 200 << down;
    QTest::newRow("slow") << LoginMode::Slow << alice << 200 << correct;
    QTest::newRow("drip") << LoginMode::Drip << alice << 200 << correct;
    QTest::newRow("drip, database down")
        << LoginMode::Drip << QByteArray("l=down&user2=bob&pass2=x") << 200 << down;
    QTest::newRow("silent") << LoginMode::Silent << alice << 200 << correct;
    // Reset gives no reply, so get() returns status 0 and the test stops before reading a verdict.
    QTest::newRow("reset") << LoginMode::Reset << alice << 0 << wrong;
    QTest::newRow("no body tag") << LoginMode::NoBodyTag << alice << 200 << correct;
    // verdict() does not see the lower-case body tag, so this mode reads as wrong.
    QTest::newRow("lower-case body") << LoginMode::LowerCaseBody << alice << 200 << wrong;
    QTest::newRow("no close after key") << LoginMode::NoCloseAfterKey << alice << 200 << wrong;
    // A 500 status still carries the correct body; the status and the verdict are judged
    // separately.
    QTest::newRow("http 500") << LoginMode::Http500Correct << alice << 500 << correct;
    QTest::newRow("huge") << LoginMode::Huge << alice << 200 << correct;
    QTest::newRow("invalid utf-8") << LoginMode::InvalidUtf8 << alice << 200 << correct;
    QTest::newRow("utf-8 across chunk") << LoginMode::Utf8AcrossChunk << alice << 200 << correct;
}

void TestDemoLeague::signIn()
{
    QFETCH(LoginMode, mode);
    QFETCH(QByteArray, credentials);
    QFETCH(int, status);
    QFETCH(QString, verdict);

    // 100,000 bytes keeps the Huge mode quick here; the default size is checked in
    // hugeBodyHasExactLength.
    constexpr size_t hugeBytes = 100000;
    m_league.setLoginMode(mode);
    // Replaces the default delay, which cleanup restores, with 20 ms for this row.
    m_league.setDelayMs(20);
    m_league.setHugeBytes(hugeBytes);
    const Reply reply = get(Role::Main, kSignIn + credentials);
    QCOMPARE(reply.status, status);
    // A reset leaves no body to judge.
    if (status == 0)
        return;
    QCOMPARE(::verdict(reply.body), verdict);
    // Whatever the delivery, the bytes must arrive whole and in order.
    std::string expected = league::SignInScript::fixedAnswer(mode, hugeBytes);
    // Modes with a fixed answer are compared against it. For the others, the expected body is
    // rebuilt from the verdict and the user2 value, as the script would answer.
    if (expected.empty()) {
        // Parsed with the league's own RequestTarget, so user2 is decoded the same way the league
        // decodes it.
        const league::RequestTarget target((kSignIn + credentials).toStdString());
        using Verdict = league::SignInScript::Verdict;
        const Verdict judged = verdict == QLatin1String("correct") ? Verdict::Correct
            : verdict == QLatin1String("down")                     ? Verdict::DatabaseDown
                                                                   : Verdict::WrongPassword;
        expected = league::SignInScript::answer(judged, *target.value("user2"));
    }
    QVERIFY(reply.body == QByteArray::fromStdString(expected));
}

void TestDemoLeague::hugeBodyHasExactLength_data()
{
    QTest::addColumn<qlonglong>("bytes");
    // -1 leaves the league's own huge size, which the test expects to be 64 MiB.
    QTest::newRow("default") << qlonglong(-1);
    QTest::newRow("4 KiB") << qlonglong(4096);
}

void TestDemoLeague::hugeBodyHasExactLength()
{
    QFETCH(qlonglong, bytes);

    if (bytes >= 0)
        m_league.setHugeBytes(static_cast<size_t>(bytes));
    // The default row expects 64 * 1024 * 1024 = 67,108,864 bytes, and the other row 4,096.
    const size_t expected = bytes >= 0 ? static_cast<size_t>(bytes) : size_t(64) * 1024 * 1024;
    m_league.setLoginMode(LoginMode::Huge);
    const Reply reply = get(Role::Main, kSignIn + "l=demo&user2=alice&pass2=wonderland");
    QCOMPARE(reply.status, 200);
    QCOMPARE(size_t(reply.body.size()), expected);
    // The length is checked first, so a wrong size is reported as a size before the bytes are
    // compared with hugeBody.
    QVERIFY(reply.body == QByteArray::fromStdString(DemoLeague::hugeBody(expected)));
}

void TestDemoLeague::utf8AcrossChunkSplitsTheCharacter()
{
    const std::string body = DemoLeague::utf8AcrossChunkBody();
    // The two-byte sequence sits at offsets 2047 and 2048, across a 2048-byte boundary, so a
    // reader that cuts at 2048 bytes splits it.
    QCOMPARE(body.substr(2047, 2), std::string("\xC3\xA9"));
    // Splitting the sequence must not change the verdict.
    QCOMPARE(verdict(QByteArray::fromStdString(body)), QStringLiteral("correct"));
}

void TestDemoLeague::recordKeepsRawTarget_data()
{
    QTest::addColumn<Role>("role");
    QTest::addColumn<QByteArray>("target");

    // Encoded slashes, +, and %20 must be recorded as sent, not decoded.
    QTest::newRow("encoded slash") << Role::Main << QByteArray("/a%2Fb/fr_title.php?l=a%2Fb");
    QTest::newRow("plus and spaces")
        << Role::Search << QByteArray("/perl/find.cgi?path=demo&name=a+b%20c%2B");
    QTest::newRow("sign-in") << Role::Main << kSignIn + "l=demo&user2=bob&pass2=p%26ss%3Dw0rd";
    // A request that finds no page is recorded too, with its encoding intact.
    QTest::newRow("not found") << Role::Cgi << QByteArray("/nowhere%2Fat%20all?x=%41");
}

void TestDemoLeague::recordKeepsRawTarget()
{
    QFETCH(Role, role);
    QFETCH(QByteArray, target);

    get(role, target);
    // Waits until the record holds one request, giving up after 5,000 ms.
    QVERIFY(m_league.waitForRequests(1, 5000));
    const std::vector<league::Request> requests = m_league.requests();
    QCOMPARE(requests.size(), size_t(1));
    QCOMPARE(requests.front().role, role);
    QCOMPARE(requests.front().method, std::string("GET"));
    // Compared byte for byte with what get() sent, since URL encoding was off.
    QCOMPARE(QByteArray::fromStdString(requests.front().target), target);
}

void TestDemoLeague::logLineHidesPasswords_data()
{
    QTest::addColumn<Role>("role");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("pass")
        << Role::Cgi
        << QByteArray("/cgi-bin/ladder/sql/user_show.cgi?ladd=demo&name=bob&pass=p%26ss%3Dw0rd")
        << QByteArray("CgiSite GET /cgi-bin/ladder/sql/user_show.cgi?ladd=demo&name=bob&pass=***");
    // The key may come first in the query; only its value is replaced.
    QTest::newRow("pass2 first") << Role::Main << QByteArray("/login.php?pass2=secret&l=demo")
                                 << QByteArray("MainSite GET /login.php?pass2=***&l=demo");
    // The key is still recognised when one of its letters is percent-encoded, yet the line keeps
    // it as sent.
    QTest::newRow("encoded key") << Role::Main << QByteArray("/x?pa%73s=secret")
                                 << QByteArray("MainSite GET /x?pa%73s=***");
    // Any key containing pass, in either case, has its value replaced. A bare pass with no = has
    // no value and stays as it is.
    QTest::newRow("every key holding pass")
        << Role::Cgi << QByteArray("/x?newpass=a&newpass_again=b&pass_again=c&Passwort=d&pass")
        << QByteArray(
               "CgiSite GET /x?newpass=***&newpass_again=***&pass_again=***&Passwort=***&pass");
    // pass as a value and past as a key are left alone.
    QTest::newRow("other keys") << Role::Main << QByteArray("/x?name=pass&past=y")
                                << QByteArray("MainSite GET /x?name=pass&past=y");
    // Without a ? there is no query, so pass= in the path is not touched.
    QTest::newRow("no query") << Role::MakerHelp << QByteArray("/pass=x")
                              << QByteArray("MakerHelpSite GET /pass=x");
}

void TestDemoLeague::logLineHidesPasswords()
{
    QFETCH(Role, role);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, line);

    // logLine is checked on its own, without a server; the line begins with the role's site name
    // and the method.
    QCOMPARE(
        QByteArray::fromStdString(league::logLine({ role, "GET", target.toStdString() })), line);
}

void TestDemoLeague::startRefusesBusyPort()
{
    DemoLeague second;
    // Asking for the Cgi site on the port the shared league's Main site already holds must fail
    // the whole start.
    QVERIFY(!second.start({ { Role::Cgi, m_league.port(Role::Main) } }));
    // A failed start leaves the second league not running.
    QVERIFY(!second.isRunning());
    // The shared league still answers on that port, and its record files the request under Main,
    // so the second league never took the port.
    QCOMPARE(get(Role::Main, "/php/page.php?p=rules&l=demo").status, 200);
    QCOMPARE(m_league.requests().front().role, Role::Main);
}

namespace {
// A league of its own on a fresh database, for the tests that change it.
struct OwnLeague
{
    // Removed with its files when the OwnLeague goes out of scope.
    QTemporaryDir folder;
    // Declared after folder so it is destroyed first, before the folder and its database file are
    // removed.
    DemoLeague league;

    bool start(bool fresh = false)
    {
        // The database path must be set before start. Because of the short-circuit, an invalid
        // folder means start() is never called.
        league.setDatabase(folder.filePath(QStringLiteral("league.sqlite")).toStdString(), fresh);
        return folder.isValid() && league.start();
    }
    Reply send(Role role, const QByteArray& target, const QByteArray& form = {}) const
    {
        httplib::Client client("127.0.0.1", league.port(role));
        client.set_url_encode(false);
        client.set_read_timeout(30);
        // A null form sends a GET. Any non-null form, even an empty one, is POSTed as a urlencoded
        // body.
        const httplib::Result result = form.isNull()
            ? client.Get(target.toStdString())
            : client.Post(
                target.toStdString(), form.toStdString(), "application/x-www-form-urlencoded");
        if (!result)
            return {};
        return { result->status, QByteArray::fromStdString(result->body) };
    }
    // "rank name" of the ladder's first count players.
    QStringList top(const QString& ladder = QStringLiteral("demo"), int count = 20)
    {
        // Opens its own store on the league's file, so it reads what the running league has
        // written.
        league::LeagueStore store(QString::fromStdString(league.databasePath()));
        league::LeagueDb db(store);
        QStringList lines;
        // mid(0, count) simply returns fewer lines when the ladder is shorter than count. Each
        // line reads as the rank, a space and the name.
        for (const league::Standing& s : db.standings(ladder).mid(0, count))
            lines << QStringLiteral("%1 %2").arg(s.rank).arg(s.name);
        return lines;
    }
    static int countRows(const QString& path, const char* table)
    {
        // Each table gets its own connection name.
        const QString name = QStringLiteral("count-%1").arg(QLatin1String(table));
        // Stays -1 when the file does not open or the query fails, so a missing table never looks
        // like zero rows.
        int rows = -1;
        {
            // The connection and query live in an inner block so they are gone before
            // removeDatabase, which would otherwise warn that the connection is still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            if (db.open()) {
                QSqlQuery query(db);
                if (query.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))
                    && query.next())
                    rows = query.value(0).toInt();
            }
        }
        QSqlDatabase::removeDatabase(name);
        return rows;
    }
};

// Picks 1-based ranks from top. A rank past the end gives an empty string through value(), so a
// short ladder fails the comparison rather than reading out of range.
QStringList ranks(const QStringList& top, std::initializer_list<int> at)
{
    QStringList picked;
    for (int rank : at)
        picked << top.value(rank - 1);
    return picked;
}

// The report script's prefix; rows append name, pass, chal and ladd.
const QByteArray kReport = "/cgi-bin/ladder/sql/report.cgi?template=base&";
} // namespace

void TestDemoLeague::reportLoss_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<QStringList>("ranks14to17");
    QTest::addColumn<int>("newResults");

    // Ranks 14 to 17 of the seeded demo ladder, the window every row checks.
    const QStringList seeded { "14 alice", "15 Dalberk", "16 Kelberk", "17 bob" };
    // Rank 17 beats rank 14: the winner takes 14, the loser drops to 15, and the players at 15 and
    // 16 each move down one, to 16 and 17.
    QTest::newRow("winner below takes the loser's rank")
        << QByteArray("name=alice&pass=wonderland&chal=bob&ladd=demo")
        << QByteArray(
               "bob moves up from rank 17 to rank 14. alice moves down to rank 15, and the 2 "
               "players between you move down one.")
        << QStringList { "14 bob", "15 alice", "16 Dalberk", "17 Kelberk" } << 1;
    // A reporter ranked below the winner adds one result but changes no rank; the opponent's name
    // matches in any case here.
    QTest::newRow("winner above: no rank changes")
        << QByteArray("name=bob&pass=p%26ss%3Dw0rd&chal=ALICE&ladd=demo")
        << QByteArray("alice was already ranked above you (rank 14), so no rank changes") << seeded
        << 1;
    QTest::newRow("unknown opponent")
        << QByteArray("name=alice&pass=wonderland&chal=carol&ladd=demo")
        << QByteArray("There is no player called \xE2\x80\x9C"
                      "carol\xE2\x80\x9D")
        << seeded << 0;
    QTest::newRow("against self") << QByteArray("name=alice&pass=wonderland&chal=alice&ladd=demo")
                                  << QByteArray("You named yourself") << seeded << 0;
    QTest::newRow("no opponent") << QByteArray("name=alice&pass=wonderland&chal=&ladd=demo")
                                 << QByteArray("names no opponent") << seeded << 0;
    QTest::newRow("wrong password") << QByteArray("name=alice&pass=Wonderland&chal=bob&ladd=demo")
                                    << QByteArray("<h1>Wrong name or password</h1>") << seeded << 0;
    QTest::newRow("unknown ladder") << QByteArray("name=alice&pass=wonderland&chal=bob&ladd=x")
                                    << QByteArray("no ladder with the code") << seeded << 0;
    // The SQL text is treated as a name: it is quoted back with its apostrophe escaped, and the
    // player count stays 302.
    QTest::newRow("sql in the name") << QByteArray(
        "name=alice&pass=wonderland&chal=bob%27%3B%20DROP%20TABLE%20players%3B%20--&ladd=demo")
                                     << QByteArray("\xE2\x80\x9C"
                                                   "bob&#39;; DROP TABLE players; --\xE2\x80\x9D")
                                     << seeded << 0;
    // A clause that would match every row finds no player, because the name is compared as a
    // value.
    QTest::newRow("sql that matches everything")
        << QByteArray("name=alice&pass=wonderland&chal=x%27%20OR%20%271%27%3D%271&ladd=demo")
        << QByteArray("no player called") << seeded << 0;
    QTest::newRow("markup") << QByteArray(
        "name=alice&pass=wonderland&chal=%3Cscript%3Ealert(1)%3C/script%3E&ladd=demo")
                            << QByteArray("&lt;script&gt;alert(1)&lt;/script&gt;") << seeded << 0;
    // A 10,240-byte name makes the address longer than the league reads, while the 4,000-byte name
    // in the next row is read and merely matches no player.
    QTest::newRow("10 kB name") << QByteArray(
        "name=alice&pass=wonderland&chal=" + QByteArray(10240, 'b') + "&ladd=demo")
                                << QByteArray("The address is longer than the league reads")
                                << seeded << 0;
    QTest::newRow("long name") << QByteArray(
        "name=alice&pass=wonderland&chal=" + QByteArray(4000, 'b') + "&ladd=demo")
                               << QByteArray("No player has a name like that") << seeded << 0;
    // A name that is not valid UTF-8 is answered as no such player.
    QTest::newRow("not UTF-8") << QByteArray("name=alice&pass=wonderland&chal=b%FFo%C3b&ladd=demo")
                               << QByteArray("No player has a name like that") << seeded << 0;
    // A password that is not valid UTF-8 is refused as a wrong password.
    QTest::newRow("password not UTF-8")
        << QByteArray("name=alice&pass=wonder%FFland&chal=bob&ladd=demo")
        << QByteArray("Wrong name or password") << seeded << 0;
}

void TestDemoLeague::reportLoss()
{
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, shown);
    QFETCH(QStringList, ranks14to17);
    QFETCH(int, newResults);

    // A fresh database for each row, since winning rows change the ranks.
    OwnLeague own;
    QVERIFY(own.start());
    // Results are counted before the report, so newResults is checked as a difference.
    const int results
        = OwnLeague::countRows(QString::fromStdString(own.league.databasePath()), "results");
    const Reply reply = own.send(Role::Cgi, kReport + query);
    QVERIFY2(reply.body.contains(shown), reply.body.constData());
    QVERIFY2(wellFormed(reply.body), reply.body.constData());
    QCOMPARE(ranks(own.top(), { 14, 15, 16, 17 }), ranks14to17);
    QCOMPARE(OwnLeague::countRows(QString::fromStdString(own.league.databasePath()), "results"),
        results + newResults);
    // Players stay at 302 in every row, so no report adds or drops a player.
    QCOMPARE(
        OwnLeague::countRows(QString::fromStdString(own.league.databasePath()), "players"), 302);
    // The ranks stay one to the ladder's size, each once.
    const QStringList all = own.top(QStringLiteral("demo"), 1000);
    QCOMPARE(all.size(), 302);
    // For example, line index 13 must begin with 14 and a space.
    for (int i = 0; i < all.size(); ++i)
        QVERIFY(all[i].startsWith(QString::number(i + 1) + QLatin1Char(' ')));
    // The standings page shows the same order.
    const Reply standings = own.send(Role::Search, "/perl/leader.cgi?ladd=demo&range=Top%20Fifty");
    const QString page = QString::fromUtf8(standings.body);
    // The names now at ranks 14 and 15, taken after the first space.
    const QString first = ranks14to17.first().section(QLatin1Char(' '), 1);
    const QString second = ranks14to17.at(1).section(QLatin1Char(' '), 1);
    // On the Top Fifty page, the name now at 14 must come before the one at 15.
    QVERIFY(page.indexOf(QStringLiteral(">%1</a>").arg(first))
        < page.indexOf(QStringLiteral(">%1</a>").arg(second)));
}

void TestDemoLeague::signUp_data()
{
    QTest::addColumn<QByteArray>("form");
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<int>("newPlayers");

    // Builds a sign-up form with the same password twice by default; the email is left empty in
    // every row.
    const auto form = [](const QByteArray& name, const QByteArray& pass = "s3cret-Pass",
                          const QByteArray& again = "s3cret-Pass") {
        return "p=signup&l=demo&name=" + name + "&pass=" + pass + "&pass_again=" + again
            + "&email=";
    };
    QTest::newRow("plain") << form("carol") << QByteArray("<h1>Welcome, carol</h1>") << 1;
    // The apostrophe is stored, and shown as &#39;.
    QTest::newRow("apostrophe, shown escaped")
        << form("O%27Brien") << QByteArray("<h1>Welcome, O&#39;Brien</h1>") << 1;
    QTest::newRow("letters beyond ASCII")
        << form("Zo%C3%AB%20Quinn") << QByteArray("Welcome, Zo\xC3\xAB Quinn") << 1;
    QTest::newRow("markup") << form("%3Cb%3Ex%3C/b%3E") << QByteArray("A name holds only letters")
                            << 0;
    QTest::newRow("sql") << form("x%27)%3BDROP%20TABLE%20players")
                         << QByteArray("A name holds only letters") << 0;
    // 10,240 bytes make the form longer than the league reads, while the 4,000-byte name in the
    // next row is read and fails the length rule.
    QTest::newRow("10 kB name") << form(QByteArray(10240, 'c'))
                                << QByteArray("The form is longer than the league reads") << 0;
    QTest::newRow("long name") << form(QByteArray(4000, 'c')) << QByteArray("A name has 2 to 24")
                               << 0;
    QTest::newRow("not UTF-8") << form("ca%FFrol") << QByteArray("not text (UTF-8)") << 0;
    // The existing name in upper case is still refused as taken.
    QTest::newRow("name taken") << form("ALICE") << QByteArray("That name is taken") << 0;
    QTest::newRow("passwords differ") << form("carol", "s3cret-Pass", "other-Pass")
                                      << QByteArray("The two passwords differ") << 0;
    QTest::newRow("short password")
        << form("carol", "abc", "abc") << QByteArray("at least 6 characters") << 0;
    // A control byte in the name is refused like markup.
    QTest::newRow("control character")
        << form("car%01ol") << QByteArray("A name holds only letters") << 0;
}

void TestDemoLeague::signUp()
{
    QFETCH(QByteArray, form);
    QFETCH(QByteArray, shown);
    QFETCH(int, newPlayers);

    OwnLeague own;
    QVERIFY(own.start());
    const QString path = QString::fromStdString(own.league.databasePath());
    // Posted as a form to the main site's page script.
    const Reply reply = own.send(Role::Main, "/php/page.php", form);
    QVERIFY2(reply.body.contains(shown), reply.body.constData());
    QVERIFY2(wellFormed(reply.body), reply.body.constData());
    // The players table and the standings both grow by exactly newPlayers.
    QCOMPARE(OwnLeague::countRows(path, "players"), 302 + newPlayers);
    QCOMPARE(own.top(QStringLiteral("demo"), 1000).size(), 302 + newPlayers);
    if (newPlayers) {
        // The new player signs in from the program at the bottom of the ladder.
        const league::RequestTarget sent(("/?" + form).toStdString());
        // The new player takes rank 303, below the 302 seeded players.
        QCOMPARE(own.top(QStringLiteral("demo"), 1000).last(),
            QStringLiteral("303 ") + QString::fromStdString(*sent.value("name")));
    }
}

void TestDemoLeague::accountPagesRefuseWrongPassword_data()
{
    QTest::addColumn<Role>("role");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("form");

    // The unencoded & cuts pass short at p, which is wrong.
    QTest::newRow("edit account")
        << Role::Cgi
        << QByteArray("/cgi-bin/ladder/sql/user_show.cgi?ladd=demo&name=bob&pass=p&ss=w0rd")
        << QByteArray();
    QTest::newRow("withdraw")
        << Role::Main
        << QByteArray("/php/page.php?p=withdraw&t=base&lng=eng&l=demo&name=alice&pass=x")
        << QByteArray();
    QTest::newRow("challenge")
        << Role::Cgi
        << QByteArray("/cgi-bin/ladder/chal/chalfind.cgi?ladd=demo&chal=Dalberk&name=bob&pass=")
        << QByteArray();
    // The password is one letter short, on the confirmed withdraw step.
    QTest::newRow("withdraw, confirmed")
        << Role::Main << QByteArray("/php/page.php")
        << QByteArray("p=withdraw&l=demo&name=alice&confirm=yes&pass=wonderlan");
    // An empty current password must not allow setting a new one.
    QTest::newRow("new password")
        << Role::Cgi << QByteArray("/cgi-bin/ladder/sql/user_show.cgi")
        << QByteArray("ladd=demo&name=alice&pass=&newpass=abcdefg&newpass_again=abcdefg");
    // A trailing encoded space makes the password wrong, so passwords are not trimmed.
    QTest::newRow("tourney register") << Role::Tourney << QByteArray("/registerpage.php")
                                      << QByteArray("tcount=18&name=alice&pass=wonderland%20");
    // An unknown name gets the same message as a wrong password.
    QTest::newRow("unknown player")
        << Role::Cgi
        << QByteArray(
               "/cgi-bin/ladder/sql/report.cgi?template=base&name=nobody&pass=x&chal=bob&ladd=demo")
        << QByteArray();
}

void TestDemoLeague::accountPagesRefuseWrongPassword()
{
    QFETCH(Role, role);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, form);

    OwnLeague own;
    QVERIFY(own.start());
    const QString path = QString::fromStdString(own.league.databasePath());
    // The standings and the challenge and registration counts are taken beforehand, so the refusal
    // is checked to change none of them.
    const QStringList before = own.top(QStringLiteral("demo"), 1000);
    const int challenges = OwnLeague::countRows(path, "challenges");
    const int registrations = OwnLeague::countRows(path, "registrations");
    const Reply reply = own.send(role, target, form);
    QVERIFY2(reply.body.contains("<h1>Wrong name or password</h1>"), reply.body.constData());
    QCOMPARE(own.top(QStringLiteral("demo"), 1000), before);
    QCOMPARE(OwnLeague::countRows(path, "challenges"), challenges);
    QCOMPARE(OwnLeague::countRows(path, "registrations"), registrations);
    // alice's password still works.
    QVERIFY(own.send(Role::Main, kSignIn + "l=demo&user2=alice&pass2=wonderland")
                .body.contains("Logged in as alice"));
}

void TestDemoLeague::noPasswordInTheClear()
{
    OwnLeague own;
    QVERIFY(own.start());
    std::vector<std::string> lines;
    // Collects every request's log line while the four requests that carry passwords run.
    own.league.setRequestObserver(
        [&lines](const league::Request& r) { lines.push_back(league::logLine(r)); });
    QVERIFY(own.send(Role::Main, kSignIn + "l=demo&user2=alice&pass2=wonderland")
                .body.contains("Logged in"));
    QVERIFY(own.send(Role::Main, "/php/page.php",
                   "p=signup&l=demo&name=carol&pass=Tr0ub4dor%263&pass_again=Tr0ub4dor%263&email=")
                .body.contains("Welcome, carol"));
    QVERIFY(own.send(Role::Cgi, "/cgi-bin/ladder/sql/user_show.cgi",
                   "ladd=demo&name=bob&pass=p%26ss%3Dw0rd&email=b%40example.org&newpass=c0rrect-"
                   "h0rse&newpass_again=c0rrect-h0rse")
                .body.contains("Your account is saved."));
    QVERIFY(own.send(Role::Cgi, kReport + "name=carol&pass=Tr0ub4dor%263&chal=bob&ladd=demo")
                .body.contains("Loss recorded"));
    // The observer is cleared and the league stopped before the file is read.
    own.league.setRequestObserver({});
    own.league.stop();

    QFile file(QString::fromStdString(own.league.databasePath()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file does hold the new player's name, so the search below reads real content.
    QVERIFY(bytes.contains("carol"));
    std::string log;
    for (const std::string& line : lines)
        log += line + '\n';
    // Each password is checked, raw and for the one with & also percent-encoded, against both the
    // database bytes and the collected log.
    for (const QByteArray& secret :
        { QByteArray("wonderland"), QByteArray("p&ss=w0rd"), QByteArray("Tr0ub4dor&3"),
            QByteArray("Tr0ub4dor%263"), QByteArray("c0rrect-h0rse") }) {
        QVERIFY2(!bytes.contains(secret), secret.constData());
        QVERIFY2(!QByteArray::fromStdString(log).contains(secret), log.c_str());
    }
}

void TestDemoLeague::databaseSurvivesRestart()
{
    OwnLeague own;
    QVERIFY(own.start());
    // A winning report changes ranks 14 and 15 in this database.
    QVERIFY(own.send(Role::Cgi, kReport + "name=alice&pass=wonderland&chal=bob&ladd=demo")
                .body.contains("Loss recorded"));
    own.league.stop();

    DemoLeague again;
    // A second league on the same file, without fresh, keeps the changed ranks; own.top() reads
    // that same file.
    again.setDatabase(own.league.databasePath());
    QVERIFY(again.start());
    QCOMPARE(ranks(own.top(), { 14, 15 }), (QStringList { "14 bob", "15 alice" }));
    again.stop();

    DemoLeague fresh;
    // With fresh set, the file is reseeded, and ranks 14 and 15 are back as seeded.
    fresh.setDatabase(own.league.databasePath(), true);
    QVERIFY(fresh.start());
    QCOMPARE(ranks(own.top(), { 14, 15 }), (QStringList { "14 alice", "15 Dalberk" }));
}

void TestDemoLeague::formsReadAsBrowsersSend_data()
{
    QTest::addColumn<Role>("role");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("form");
    QTest::addColumn<QByteArray>("shown");

    // Exactly what Chromium sends: a space as "+", a plus as "%2B", "@" as "%40".
    QTest::newRow("sign-in, spaced name and password")
        << Role::Main << kSignIn + "l=demo&user2=Mary+Ann&pass2=two+words+here" << QByteArray()
        << QByteArray("Logged in as Mary Ann");
    QTest::newRow("find player, query")
        << Role::Search << QByteArray("/perl/find.cgi?path=demo&name=Mary+Ann") << QByteArray()
        << QByteArray("<h1>Mary Ann</h1>");
    // An encoded plus stays a plus, so the name does not match the player whose name has a space.
    QTest::newRow("an encoded plus stays a plus")
        << Role::Search << QByteArray("/perl/find.cgi?path=demo&name=Mary%2BAnn") << QByteArray()
        << QByteArray("No player is called \xE2\x80\x9C"
                      "Mary+Ann\xE2\x80\x9D");
    // The new player at the bottom of the ladder reports a loss to a higher-ranked player, so no
    // rank changes.
    QTest::newRow("report loss, query")
        << Role::Cgi << kReport + "name=Mary+Ann&pass=two+words+here&chal=bob&ladd=demo"
        << QByteArray() << QByteArray("bob was already ranked above you");
    // The + in the email arrives as %2B and must come back as a literal plus in the form field.
    QTest::newRow("account form, plus in the address")
        << Role::Cgi << QByteArray("/cgi-bin/ladder/sql/user_show.cgi")
        << QByteArray("ladd=demo&name=Mary+Ann&email=mary%2Bann%40example.org&newpass=&newpass_"
                      "again=&pass=two+words+here")
        << QByteArray("value=\"mary+ann@example.org\"");
}

void TestDemoLeague::formsReadAsBrowsersSend()
{
    QFETCH(Role, role);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, form);
    QFETCH(QByteArray, shown);

    OwnLeague own;
    QVERIFY(own.start());
    // Every row needs the player whose name and password contain spaces, so it is signed up first
    // in the row's own league.
    const Reply welcome = own.send(Role::Main, "/php/page.php",
        "p=signup&l=demo&name=Mary+Ann&pass=two+words+here&pass_again=two+words+here&email=");
    QVERIFY2(welcome.body.contains("<h1>Welcome, Mary Ann</h1>"), welcome.body.constData());
    const Reply reply = own.send(role, target, form);
    QCOMPARE(reply.status, 200);
    QVERIFY2(reply.body.contains(shown), reply.body.constData());
}

namespace {
// Another program's hold on the league's file.
class Hold
{
public:
    enum Kind
    {
        Writing, // a write transaction: readers go on in the log
        Exclusive // the whole file: nobody reads
    };
    Hold(const QString& path, Kind kind)
        : m_name(QStringLiteral("hold"))
    {
        // A fixed connection name, so two Holds alive at once would share it.
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(path);
        m_held = m_db.open();
        QSqlQuery query(m_db);
        // Exclusive locking mode keeps the lock after the write, so even readers are shut out.
        if (kind == Exclusive)
            m_held = m_held && query.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
        // The update leaves the value as it was but makes the transaction write. m_held stays true
        // only if every step succeeded.
        m_held = m_held && query.exec(QStringLiteral("BEGIN EXCLUSIVE"))
            && query.exec(QStringLiteral("UPDATE meta SET value = value WHERE key = 'schema'"));
    }
    // Rolls back so the write is discarded, then drops the handle before removeDatabase so Qt does
    // not warn that the connection is still in use.
    ~Hold()
    {
        m_db.rollback();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool isHeld() const { return m_held; }

private:
    QString m_name;
    QSqlDatabase m_db;
    bool m_held = false;
};
} // namespace

// Hold::Kind is a QTest data column, so it is registered as a metatype.
Q_DECLARE_METATYPE(Hold::Kind)

void TestDemoLeague::busyIsNotNotFound_data()
{
    QTest::addColumn<Hold::Kind>("hold");
    QTest::addColumn<Role>("role");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("form");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("shown");

    const QByteArray busy = "<p>The league is busy. Try again.</p>";
    const QByteArray report = kReport + "name=alice&pass=wonderland&chal=bob&ladd=demo";
    const QByteArray signUp
        = "p=signup&l=demo&name=carol&pass=s3cret-Pass&pass_again=s3cret-Pass&email=";
    QTest::newRow("report while another writes")
        << Hold::Writing << Role::Cgi << report << QByteArray() << 503 << busy;
    QTest::newRow("sign-up while another writes")
        << Hold::Writing << Role::Main << QByteArray("/php/page.php") << signUp << 503 << busy;
    // Top+Fifty: the + reads as a space in the query.
    QTest::newRow("standings while another writes: readers go on")
        << Hold::Writing << Role::Search << QByteArray("/perl/leader.cgi?ladd=demo&range=Top+Fifty")
        << QByteArray() << 200 << QByteArray("Demo Ladder: Top Fifty");
    QTest::newRow("standings while the file is locked")
        << Hold::Exclusive << Role::Search
        << QByteArray("/perl/leader.cgi?ladd=demo&range=Top+Fifty") << QByteArray() << 503 << busy;
    QTest::newRow("report while the file is locked")
        << Hold::Exclusive << Role::Cgi << report << QByteArray() << 503 << busy;
    // When the file is locked, sign-in answers 200 with the Warning marker that verdict() reads as
    // down.
    QTest::newRow("sign-in while the file is locked")
        << Hold::Exclusive << Role::Main << kSignIn + "l=demo&user2=alice&pass2=wonderland"
        << QByteArray() << 200 << QByteArray("<b>Warning</b>");
}

// A file locked past the busy wait says so and changes nothing; it never says "not found".
void TestDemoLeague::busyIsNotNotFound()
{
    QFETCH(Hold::Kind, hold);
    QFETCH(Role, role);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, form);
    QFETCH(int, status);
    QFETCH(QByteArray, shown);

    OwnLeague own;
    // A 100 ms busy wait, set before start, so a held lock ends the request quickly.
    own.league.setBusyWaitMs(100);
    QVERIFY(own.start());
    const QString path = QString::fromStdString(own.league.databasePath());
    const QStringList before = own.top(QStringLiteral("demo"), 1000);
    const int results = OwnLeague::countRows(path, "results");
    Reply reply;
    {
        // The hold lives only for the one request; leaving the block releases it before the checks
        // that read the file.
        Hold held(path, hold);
        QVERIFY(held.isHeld());
        reply = own.send(role, target, form);
    }
    QCOMPARE(reply.status, status);
    QVERIFY2(reply.body.contains(shown), reply.body.constData());
    // The standings and results are unchanged in every row, including the row where readers go on.
    QCOMPARE(own.top(QStringLiteral("demo"), 1000), before);
    QCOMPARE(OwnLeague::countRows(path, "results"), results);
    // Once the file is free, the same request goes through.
    if (status == 503)
        QCOMPARE(own.send(role, target, form).status, 200);
}

void TestDemoLeague::oversizedHeadersRefusedUnrecorded_data()
{
    QTest::addColumn<int>("headers");
    QTest::addColumn<int>("bytesEach");
    QTest::addColumn<int>("status");

    // About a dozen short headers, as a browser sends.
    QTest::newRow("a browser's few") << 12 << 40 << 200;
    QTest::newRow("just under the count") << 290 << 20 << 200;
    // With the same 20-byte values, 400 headers exceed the count while 290 do not.
    QTest::newRow("too many") << 400 << 20 << 431;
    QTest::newRow("thousands") << 12000 << 20 << 431;
    // Only 10 headers, but 10 × 7,000 = 70,000 bytes of values in all.
    QTest::newRow("too many bytes in all") << 10 << 7000 << 431;
}

void TestDemoLeague::oversizedHeadersRefusedUnrecorded()
{
    QFETCH(int, headers);
    QFETCH(int, bytesEach);
    QFETCH(int, status);

    httplib::Client client("127.0.0.1", m_league.port(Role::Main));
    client.set_read_timeout(30);
    // Each header name carries its index, so none repeat.
    httplib::Headers sent;
    for (int i = 0; i < headers; ++i)
        sent.emplace(
            "X-Filler-" + std::to_string(i), std::string(static_cast<size_t>(bytesEach), 'v'));
    const httplib::Result result = client.Get("/php/page.php?p=rules&l=demo", sent);
    QVERIFY(result);
    QCOMPARE(result->status, status);
    // An accepted request is recorded exactly once.
    if (status == 200) {
        QVERIFY(m_league.waitForRequests(1, 5000));
        QCOMPARE(m_league.requests().size(), size_t(1));
        return;
    }
    // The refusal's body gives the reason.
    QVERIFY(result->body.find("more headers than the league reads") != std::string::npos);
    // The next request is the first the record holds.
    QCOMPARE(get(Role::Main, "/php/page.php?p=start&l=demo").status, 200);
    QVERIFY(m_league.waitForRequests(1, 5000));
    // The record holds one entry, so the refused request never entered it.
    QCOMPARE(m_league.requests().size(), size_t(1));
    QCOMPARE(m_league.requests().front().target, std::string("/php/page.php?p=start&l=demo"));
}

// The record keeps the latest requests only, however many arrive.
void TestDemoLeague::requestRecordIsBounded()
{
    // 100 more than the record keeps, so the oldest 100 must fall out.
    const size_t sent = DemoLeague::kRecordedRequests + 100;
    httplib::Client client("127.0.0.1", m_league.port(Role::Maker));
    // One connection is reused for every request, instead of a new one each time.
    client.set_keep_alive(true);
    for (size_t i = 0; i < sent; ++i)
        QVERIFY(client.Get("/?n=" + std::to_string(i)));
    QVERIFY(m_league.waitForRequests(sent, 30000));
    const std::vector<league::Request> kept = m_league.requests();
    QCOMPARE(kept.size(), size_t(DemoLeague::kRecordedRequests));
    // The newest kept is the last one sent, sent - 1. The oldest kept is sent - kRecordedRequests
    // = 100, so requests 0 to 99 were dropped.
    QCOMPARE(kept.back().target, "/?n=" + std::to_string(sent - 1));
    QCOMPARE(kept.front().target, "/?n=" + std::to_string(sent - DemoLeague::kRecordedRequests));
}

// A main without a GUI, since these tests use no widgets.
QTEST_GUILESS_MAIN(TestDemoLeague)

#include "tst_demoleague.moc"
