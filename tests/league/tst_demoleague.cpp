// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include <httplib.h>

#include "DemoLeague.h"
#include "RequestTarget.h"
#include "SignInScript.h"

#include <QRegularExpression>
#include <QtTest>

using league::DemoLeague;
using league::LoginMode;
using league::Role;

Q_DECLARE_METATYPE(league::Role)
Q_DECLARE_METATYPE(league::LoginMode)

namespace {
const QByteArray kSignIn = "/php/templates/base/eng/login.php?p=login&refer=l&refer_p=login&";

struct Reply
{
    int status = 0; // 0: no complete reply arrived
    QByteArray body;
};

// The client's key: after the first "r>" past "<BODY" (or the top) up to "</", else empty.
QString verdict(const QByteArray& text)
{
    const qsizetype body = text.indexOf("<BODY");
    const qsizetype r = text.indexOf("r>", body < 0 ? 0 : body);
    if (r < 0)
        return QStringLiteral("stalled");
    const qsizetype end = text.indexOf("</", r + 2);
    const QByteArray piece = end < 0 ? QByteArray() : text.mid(r + 2, end - r - 2);
    const QByteArray key = (piece + "\n\n").left(9);
    if (key == "<br><h1>L")
        return QStringLiteral("correct");
    if (key == "\n<b>Warni")
        return QStringLiteral("down");
    return QStringLiteral("wrong");
}

QString title(const QByteArray& html)
{
    static const QRegularExpression pattern(
        QStringLiteral("<title>(.*)</title>"), QRegularExpression::CaseInsensitiveOption);
    return pattern.match(QString::fromUtf8(html)).captured(1);
}

Role otherRole(Role role)
{
    return league::allRoles()[(static_cast<size_t>(role) + 1) % league::allRoles().size()];
}
} // namespace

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

private:
    Reply get(Role role, const QByteArray& target) const;

    DemoLeague m_league;
};

Reply TestDemoLeague::get(Role role, const QByteArray& target) const
{
    httplib::Client client("127.0.0.1", m_league.port(role));
    client.set_url_encode(false);
    client.set_read_timeout(30);
    const httplib::Result result = client.Get(target.toStdString());
    if (!result)
        return {};
    return { result->status, QByteArray::fromStdString(result->body) };
}

void TestDemoLeague::initTestCase()
{
    QVERIFY(m_league.start());
    for (Role role : league::allRoles())
        QVERIFY(m_league.port(role) > 0);
}

void TestDemoLeague::cleanup()
{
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
    const auto page = [](const char* name, Role role, const QByteArray& target, const char* title,
                          const QByteArray& shown = {}, const QByteArray& hidden = {}) {
        QTest::newRow(name) << role << target << 200 << QString::fromUtf8(title) << shown << hidden;
        QTest::addRow("%s on %s", name, league::roleName(otherRole(role)))
            << otherRole(role) << target << 404 << QStringLiteral("Not Found") << QByteArray()
            << hidden;
    };
    page("sign-in", Role::Main, kSignIn + "l=demo&user2=alice&pass2=wonderland", "Ladder Login", {},
        "wonderland");
    page("title page", Role::Main, "/a%2Fb/fr_title.php?l=a%2Fb", "Ladder Title",
        "<th>code</th><td>a/b</td>");
    page("how to play", Role::Main, "/php/page.php?p=start&l=demo", "How To Play");
    page("rules", Role::Main, "/php/page.php?p=rules&l=demo", "Rules");
    page("sign up", Role::Main, "/php/page.php?p=signup&l=demo", "Sign Up");
    page("withdraw", Role::Main,
        "/php/page.php?p=withdraw&t=base&lng=eng&l=demo&name=alice&pass=wonderland", "Withdraw",
        "<th>pass</th><td>(given)</td>", "wonderland");
    page("hall of fame", Role::Main, "/demo/hall.php", "Hall of Fame",
        "<th>l</th><td>(missing)</td>");
    page("edit account", Role::Cgi,
        "/cgi-bin/ladder/sql/user_show.cgi?ladd=demo&name=bob&pass=p%26ss%3Dw0rd", "Edit Account",
        "<th>name</th><td>bob</td>", "w0rd");
    page("report loss", Role::Cgi,
        "/cgi-bin/ladder/sql/report.cgi?template=base&name=alice&pass=&chal=bob&ladd=demo",
        "Report Loss", "<th>pass</th><td>(empty)</td>");
    page("formal challenge", Role::Cgi,
        "/cgi-bin/ladder/chal/chalfind.cgi?ladd=demo&chal=%3Cb%3E%26&name=alice&pass=x",
        "Formal Challange", "<th>chal</th><td>&lt;b&gt;&amp;</td>");
    page("tourney calendar", Role::Tourney, "/cgi-bin/tourney/gencalendar.cgi?path=demo",
        "Tourney Calendar");
    page("tourney register", Role::Tourney, "/registerpage.php?tcount=7", "Tourney Register");
    page("tourney checkin", Role::Tourney, "/players.php?tcount=7", "Tourney Team/Checkin");
    page("tourney pairings", Role::Tourney, "/cgi-bin/tourney/viewpairingspick.cgi?tcount=7",
        "Tourney Pairings");
    page("tourney prizes", Role::Tourney, "/prizes.php?tcount=7", "Tourney Prizes");
    page("tourney report", Role::Tourney, "/cgi-bin/tourney/reportmatchpage.cgi?tcount=7",
        "Tourney Report");
    page("tourney rules", Role::Tourney, "/tourney/12/rules.php", "Tourney Rules",
        "<th>n</th><td>12</td>");
    page("tourney standings", Role::Tourney, "/standings.php?tcount=7", "Tourney Standings");
    page("find player", Role::Search, "/perl/find.cgi?path=demo&name=J%C3%BCrgen%20K%2B",
        "Find Player", "<td>J\xC3\xBCrgen K+</td>");
    page("daily results", Role::Search, "/perl/smatch.cgi?name=alice&ladd=demo", "Daily Results");
    page("standings", Role::Search, "/perl/leader.cgi?ladd=demo&range=1+50", "Standings",
        "<td>1+50</td>");
    page("maker home", Role::Maker, "/", "Rungsmith Maker");
    page("help", Role::MakerHelp, "/ZorvikRungsmith/help.html", "Rungsmith Help");
    page("upgrade", Role::MakerHelp, "/ZorvikRungsmith/upgrade.html", "Rungsmith Upgrade");

    QTest::newRow("unknown page") << Role::Main << QByteArray("/php/page.php?p=bogus&l=demo") << 404
                                  << QStringLiteral("Not Found") << QByteArray() << QByteArray();
    QTest::newRow("empty ladder code")
        << Role::Main << QByteArray("//fr_title.php?l=") << 404 << QStringLiteral("Not Found")
        << QByteArray() << QByteArray();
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
    QVERIFY2(::title(reply.body).contains(title), reply.body.constData());
    if (!shown.isEmpty())
        QVERIFY2(reply.body.contains(shown), reply.body.constData());
    if (!hidden.isEmpty())
        QVERIFY2(!reply.body.contains(hidden), reply.body.constData());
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
    QTest::newRow("database down")
        << LoginMode::Normal << QByteArray("l=down&user2=alice&pass2=wonderland") << 200 << down;
    QTest::newRow("slow") << LoginMode::Slow << alice << 200 << correct;
    QTest::newRow("drip") << LoginMode::Drip << alice << 200 << correct;
    QTest::newRow("drip, database down")
        << LoginMode::Drip << QByteArray("l=down&user2=bob&pass2=x") << 200 << down;
    QTest::newRow("silent") << LoginMode::Silent << alice << 200 << correct;
    QTest::newRow("reset") << LoginMode::Reset << alice << 0 << wrong;
    QTest::newRow("no body tag") << LoginMode::NoBodyTag << alice << 200 << correct;
    QTest::newRow("lower-case body") << LoginMode::LowerCaseBody << alice << 200 << wrong;
    QTest::newRow("no close after key") << LoginMode::NoCloseAfterKey << alice << 200 << wrong;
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

    constexpr size_t hugeBytes = 100000;
    m_league.setLoginMode(mode);
    m_league.setDelayMs(20);
    m_league.setHugeBytes(hugeBytes);
    const Reply reply = get(Role::Main, kSignIn + credentials);
    QCOMPARE(reply.status, status);
    if (status == 0)
        return;
    QCOMPARE(::verdict(reply.body), verdict);
    // Whatever the delivery, the bytes must arrive whole and in order.
    std::string expected = league::SignInScript::fixedAnswer(mode, hugeBytes);
    if (expected.empty()) {
        const league::RequestTarget target((kSignIn + credentials).toStdString());
        expected = league::SignInScript::answer(league::SignInScript::judge(*target.value("l"),
                                                    *target.value("user2"), *target.value("pass2")),
            *target.value("user2"));
    }
    QVERIFY(reply.body == QByteArray::fromStdString(expected));
}

void TestDemoLeague::hugeBodyHasExactLength_data()
{
    QTest::addColumn<qlonglong>("bytes");
    QTest::newRow("default") << qlonglong(-1);
    QTest::newRow("4 KiB") << qlonglong(4096);
}

void TestDemoLeague::hugeBodyHasExactLength()
{
    QFETCH(qlonglong, bytes);

    if (bytes >= 0)
        m_league.setHugeBytes(static_cast<size_t>(bytes));
    const size_t expected = bytes >= 0 ? static_cast<size_t>(bytes) : size_t(64) * 1024 * 1024;
    m_league.setLoginMode(LoginMode::Huge);
    const Reply reply = get(Role::Main, kSignIn + "l=demo&user2=alice&pass2=wonderland");
    QCOMPARE(reply.status, 200);
    QCOMPARE(size_t(reply.body.size()), expected);
    QVERIFY(reply.body == QByteArray::fromStdString(DemoLeague::hugeBody(expected)));
}

void TestDemoLeague::utf8AcrossChunkSplitsTheCharacter()
{
    const std::string body = DemoLeague::utf8AcrossChunkBody();
    QCOMPARE(body.substr(2047, 2), std::string("\xC3\xA9"));
    QCOMPARE(verdict(QByteArray::fromStdString(body)), QStringLiteral("correct"));
}

void TestDemoLeague::recordKeepsRawTarget_data()
{
    QTest::addColumn<Role>("role");
    QTest::addColumn<QByteArray>("target");

    QTest::newRow("encoded slash") << Role::Main << QByteArray("/a%2Fb/fr_title.php?l=a%2Fb");
    QTest::newRow("plus and spaces")
        << Role::Search << QByteArray("/perl/find.cgi?path=demo&name=a+b%20c%2B");
    QTest::newRow("sign-in") << Role::Main << kSignIn + "l=demo&user2=bob&pass2=p%26ss%3Dw0rd";
    QTest::newRow("not found") << Role::Cgi << QByteArray("/nowhere%2Fat%20all?x=%41");
}

void TestDemoLeague::recordKeepsRawTarget()
{
    QFETCH(Role, role);
    QFETCH(QByteArray, target);

    get(role, target);
    QVERIFY(m_league.waitForRequests(1, 5000));
    const std::vector<league::Request> requests = m_league.requests();
    QCOMPARE(requests.size(), size_t(1));
    QCOMPARE(requests.front().role, role);
    QCOMPARE(requests.front().method, std::string("GET"));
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
    QTest::newRow("pass2 first") << Role::Main << QByteArray("/login.php?pass2=secret&l=demo")
                                 << QByteArray("MainSite GET /login.php?pass2=***&l=demo");
    QTest::newRow("encoded key") << Role::Main << QByteArray("/x?pa%73s=secret")
                                 << QByteArray("MainSite GET /x?pa%73s=***");
    QTest::newRow("similar keys") << Role::Main << QByteArray("/x?compass=n&passage=y&pass3=z&pass")
                                  << QByteArray("MainSite GET /x?compass=n&passage=y&pass3=z&pass");
    QTest::newRow("no query") << Role::MakerHelp << QByteArray("/pass=x")
                              << QByteArray("MakerHelpSite GET /pass=x");
}

void TestDemoLeague::logLineHidesPasswords()
{
    QFETCH(Role, role);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, line);

    QCOMPARE(
        QByteArray::fromStdString(league::logLine({ role, "GET", target.toStdString() })), line);
}

void TestDemoLeague::startRefusesBusyPort()
{
    DemoLeague second;
    QVERIFY(!second.start({ { Role::Cgi, m_league.port(Role::Main) } }));
    QVERIFY(!second.isRunning());
    QCOMPARE(get(Role::Main, "/php/page.php?p=rules&l=demo").status, 200);
    QCOMPARE(m_league.requests().front().role, Role::Main);
}

QTEST_GUILESS_MAIN(TestDemoLeague)

#include "tst_demoleague.moc"
