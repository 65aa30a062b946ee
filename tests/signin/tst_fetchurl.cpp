// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "LeagueFixture.h"
#include "RawHttpServer.h"

#include "SignInScript.h"
#include "base/PageAddresses.h"
#include "signin/LoginReply.h"
#include "signin/Module2.h"

#include <QCryptographicHash>
#include <QTest>
#include <QTimer>

using league::LoginMode;
using LoginReply::Verdict;
using Then = RawHttpServer::Then;
using Kind = CheckFailure::Kind;
Q_DECLARE_METATYPE(league::LoginMode)
Q_DECLARE_METATYPE(CheckFailure::Kind)
Q_DECLARE_METATYPE(LoginReply::Verdict)
Q_DECLARE_METATYPE(RawHttpServer::Then)

namespace {
// The sign-in address on the league the fixture runs, for alice with password wonderland on the
// demo ladder.
QString signIn()
{
    return LoginUrl(QStringLiteral("demo"), QStringLiteral("alice"), QStringLiteral("wonderland"));
}

// The page the raw servers below send as their body. It reads as a correct sign-in when nothing
// cuts it short.
const QByteArray CorrectBody = "<HTML><BODY><center><br><h1>Logged in</h1></center></BODY></HTML>";

// Joins a header block, given without its final line end, to a body, with the blank line that ends
// HTTP headers between them.
QByteArray http(const QByteArray& head, const QByteArray& body)
{
    return head + "\r\n\r\n" + body;
}

// Keeps only the verdict of the key, dropping the page and the failure.
Verdict verdictOf(const QString& address)
{
    return LoginReply::verdictOfKey(Module2::FetchLoginReply(address).key);
}

// The verdict of the key, and why there is no league reply to judge, if so.
QPair<Verdict, Kind> checkOf(const QString& address)
{
    const Module2::LoginCheck check = Module2::FetchLoginReply(address);
    return { LoginReply::verdictOfKey(check.key), check.failure.kind };
}
} // namespace

class tst_FetchUrl : public QObject
{
    Q_OBJECT

    LeagueFixture m_league;

private slots:
    void initTestCase() { QVERIFY(m_league.start()); }

    // A test may change the league's mode, its huge size or the silence timeout, which is set
    // through a static call. All three are put back before every test so none leaks into the next.
    void init()
    {
        m_league.league.setLoginMode(LoginMode::Normal);
        m_league.league.setHugeBytes(league::DemoLeague::kDefaultHugeBytes);
        Module2::setSilenceTimeoutMs(Module2::DefaultSilenceTimeoutMs);
    }

    void streamsBodiesByteForByte_data()
    {
        QTest::addColumn<LoginMode>("mode");
        QTest::addColumn<QByteArray>("expected");
        // Both rows compare the streamed bytes with the body the league itself builds for that
        // mode.
        QTest::newRow("64 MB") << LoginMode::Huge
                               << QByteArray::fromStdString(league::DemoLeague::hugeBody());
        QTest::newRow("a character across a chunk boundary")
            << LoginMode::Utf8AcrossChunk
            << QByteArray::fromStdString(league::DemoLeague::utf8AcrossChunkBody());
    }

    void streamsBodiesByteForByte()
    {
        QFETCH(LoginMode, mode);
        QFETCH(QByteArray, expected);
        m_league.league.setLoginMode(mode);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        qint64 size = 0;
        qint64 largest = 0;
        // The callback returns true to keep reading. The size, the largest chunk and a SHA-256 are
        // gathered as chunks arrive, so the stream itself is never kept.
        QVERIFY(Module2::FetchStream(signIn(), nullptr, [&](QByteArrayView chunk) {
            largest = std::max<qint64>(largest, chunk.size());
            hash.addData(chunk);
            size += chunk.size();
            return true;
        }));
        QCOMPARE(size, expected.size());
        // No chunk handed over may exceed ChunkSize.
        QVERIFY(largest <= Module2::ChunkSize);
        QCOMPARE(hash.result(), QCryptographicHash::hash(expected, QCryptographicHash::Sha256));
    }

    void pageTextIsBoundedAndWhole()
    {
        m_league.league.setLoginMode(LoginMode::Utf8AcrossChunk);
        const QString whole = FetchUrl(signIn());
        QCOMPARE(whole, QString::fromUtf8(league::DemoLeague::utf8AcrossChunkBody()));
        // Cut inside "é": the text ends before it rather than with a replacement character.
        const QString cut = FetchUrl(signIn(), nullptr, league::SignInScript::kSplitCharOffset + 1);
        QCOMPARE(cut, whole.left(league::SignInScript::kSplitCharOffset));
        // The key comes last, so the whole reply is read and the page is cut at its bound.
        m_league.league.setLoginMode(LoginMode::HugeTail);
        const Module2::LoginCheck check = Module2::FetchLoginReply(signIn());
        // The page kept is exactly PageLimitBytes long in UTF-8, yet the key after the filler
        // still gives Correct.
        QCOMPARE(check.page.toUtf8().size(), Module2::PageLimitBytes);
        QCOMPARE(LoginReply::verdictOfKey(check.key), Verdict::Correct);
    }

    void leagueVerdicts_data()
    {
        QTest::addColumn<LoginMode>("mode");
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<Kind>("failure");
        // Each row names the verdict read from the key and the failure kind, if any. The HTTP 500
        // row still finds a Correct key in its page but reports HttpStatus, so a caller can tell
        // it is no league answer. A reset before the key reads nothing, gives Stalled and reports
        // Broken.
        QTest::newRow("normal") << LoginMode::Normal << Verdict::Correct << Kind::None;
        QTest::newRow("HTTP 500 is no league verdict, whatever its page says")
            << LoginMode::Http500Correct << Verdict::Correct << Kind::HttpStatus;
        QTest::newRow("a reply that drips") << LoginMode::Drip << Verdict::Correct << Kind::None;
        QTest::newRow("no <BODY") << LoginMode::NoBodyTag << Verdict::Correct << Kind::None;
        QTest::newRow("invalid UTF-8") << LoginMode::InvalidUtf8 << Verdict::Correct << Kind::None;
        QTest::newRow("no </ after the key")
            << LoginMode::NoCloseAfterKey << Verdict::Incorrect << Kind::None;
        QTest::newRow("reset before the key")
            << LoginMode::Reset << Verdict::Stalled << Kind::Broken;
    }

    void leagueVerdicts()
    {
        QFETCH(LoginMode, mode);
        QFETCH(Verdict, verdict);
        QFETCH(Kind, failure);
        m_league.league.setLoginMode(mode);
        m_league.league.setDelayMs(5);
        QCOMPARE(checkOf(signIn()), qMakePair(verdict, failure));
    }

    void markersAfterHugeFiller()
    {
        m_league.league.setLoginMode(LoginMode::HugeTail);
        // 200 MB of filler come before the markers, so the key is found only after that much has
        // gone by.
        m_league.league.setHugeBytes(200 * 1024 * 1024);
        QCOMPARE(verdictOf(signIn()), Verdict::Correct);
    }

    // Each row is a reply no honest league sends; none may crash, hang or allocate what it
    // announces.
    void hostileReplies_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<Then>("then");
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<Kind>("failure");
        // The header block that every row but the last starts from: a 200 with an HTML type and no
        // length yet.
        const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Type: text/html";
        QTest::newRow("Content-Length far too large")
            << http(ok + "\r\nContent-Length: 200000000000", CorrectBody) << Then::Close
            << Verdict::Correct << Kind::None;
        QTest::newRow("Content-Length too small cuts the close off")
            << http(ok + "\r\nContent-Length: 20", CorrectBody) << Then::Close << Verdict::Incorrect
            << Kind::None;
        QTest::newRow("negative Content-Length") << http(ok + "\r\nContent-Length: -5", CorrectBody)
                                                 << Then::Close << Verdict::Correct << Kind::None;
        QTest::newRow("a body that never ends")
            << http(ok, CorrectBody) << Then::Endless << Verdict::Correct << Kind::None;
        QTest::newRow("chunked") << http(ok + "\r\nTransfer-Encoding: chunked",
            QByteArray::number(CorrectBody.size(), 16) + "\r\n" + CorrectBody + "\r\n0\r\n\r\n")
                                 << Then::Close << Verdict::Correct << Kind::None;
        QTest::newRow("reset in the middle of the body, before the close")
            << http(ok + "\r\nContent-Length: 1000", CorrectBody.left(30)) << Then::Reset
            << Verdict::Incorrect << Kind::Broken;
        QTest::newRow("only r>") << http(ok + "\r\nContent-Length: 2", "r>") << Then::Close
                                 << Verdict::Incorrect << Kind::None;
        // An empty 200 holds no key at all, so the verdict is Stalled with no failure.
        QTest::newRow("empty 200") << http(ok + "\r\nContent-Length: 0", "") << Then::Close
                                   << Verdict::Stalled << Kind::None;
        QTest::newRow("garbage instead of HTTP")
            << QByteArray("\x00\xff r> </", 8) << Then::Close << Verdict::Stalled << Kind::Broken;
    }

    void hostileReplies()
    {
        QFETCH(QByteArray, answer);
        QFETCH(Then, then);
        QFETCH(Verdict, verdict);
        QFETCH(Kind, failure);
        RawHttpServer server;
        server.answer = answer;
        server.then = then;
        QVERIFY(server.listen());
        // A set silence timeout bounds every row, so a server that stops sending cannot hold a row
        // forever.
        Module2::setSilenceTimeoutMs(5000);
        QCOMPARE(
            checkOf(server.base() + QStringLiteral("/login.php")), qMakePair(verdict, failure));
    }

    void redirects_data()
    {
        QTest::addColumn<bool>("loop");
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<Kind>("failure");
        // The first row redirects back to the same server. The second redirects to another host
        // whose correct page must not count as the league's verdict.
        QTest::newRow("a loop gives up with nothing read")
            << true << Verdict::Stalled << Kind::TooManyRedirects;
        QTest::newRow("another host's verdict does not count")
            << false << Verdict::Correct << Kind::OtherHost;
    }

    void redirects()
    {
        QFETCH(bool, loop);
        QFETCH(Verdict, verdict);
        QFETCH(Kind, failure);
        RawHttpServer other;
        other.answer
            = http("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(CorrectBody.size()),
                CorrectBody);
        QVERIFY(other.listen(QHostAddress(QStringLiteral("127.0.0.2"))));
        RawHttpServer first;
        QVERIFY(first.listen());
        const QString target = loop ? first.base() : other.base();
        // The first server answers every request with a 302, pointing at itself for a loop or at
        // the other server.
        first.answer = "HTTP/1.1 302 Found\r\nContent-Length: 0\r\nLocation: " + target.toUtf8()
            + "/login.php\r\n\r\n";
        QCOMPARE(checkOf(first.base() + QStringLiteral("/login.php")), qMakePair(verdict, failure));
        // A loop is followed a few times only, not the library's fifty; a request may go twice
        // when the server closes the connection it came on.
        if (loop)
            QVERIFY2(first.requestLines.size() <= 2 * (Module2::MaxRedirects + 1),
                qPrintable(QString::number(first.requestLines.size())));
    }

    void namesNoAgent()
    {
        RawHttpServer server;
        server.answer = http("HTTP/1.1 200 OK\r\nContent-Length: 0", "");
        QVERIFY(server.listen());
        Module2::FetchLoginReply(server.base() + QStringLiteral("/login.php"));
        // The request is lowercased so header names match in any case. The request must not hold
        // the name the test rejects, and a User-Agent header, if one is sent, must have an empty
        // value.
        const QByteArray request = server.lastRequest.toLower();
        QVERIFY2(!request.contains("mozilla"), request.constData());
        const qsizetype agent = request.indexOf("user-agent:");
        if (agent >= 0)
            QCOMPARE(request.mid(agent, request.indexOf("\r\n", agent) - agent).trimmed(),
                QByteArray("user-agent:"));
    }

    void stopsOnceTheKeyIsSettled()
    {
        m_league.league.setLoginMode(LoginMode::Huge);
        // 256 MB are on offer, but the callback returns false once the scanner has settled the
        // key. That must stop the stream well under 16 MB.
        m_league.league.setHugeBytes(256 * 1024 * 1024);
        qint64 read = 0;
        LoginReply::Scanner scanner;
        Module2::FetchStream(signIn(), nullptr, [&](QByteArrayView chunk) {
            read += chunk.size();
            scanner.feed(chunk);
            return !scanner.settled();
        });
        QCOMPARE(LoginReply::verdictOfKey(scanner.key()), Verdict::Correct);
        QVERIFY2(read < 16 * 1024 * 1024, qPrintable(QString::number(read)));
    }

    void refusedIsEmpty()
    {
        // A league started and then stopped gives an address where nothing listens, so the
        // connection is refused.
        league::DemoLeague stopped;
        QVERIFY(stopped.start());
        const QString address
            = QString::fromStdString(stopped.site(league::Role::Main)) + QStringLiteral("/");
        stopped.stop();
        // FetchUrl gives an empty string, and the check reports Stalled with Refused.
        QCOMPARE(FetchUrl(address), QString());
        QCOMPARE(checkOf(address), qMakePair(Verdict::Stalled, Kind::Refused));
    }

    void cutShortKeepsWhatArrived()
    {
        const QString whole = FetchUrl(signIn());
        // The league goes silent for a minute while the silence timeout is one second. FetchUrl
        // must return what arrived: a non-empty proper prefix of the whole page.
        m_league.league.setLoginMode(LoginMode::Silent);
        m_league.league.setDelayMs(60000);
        Module2::setSilenceTimeoutMs(1000);
        const QString part = FetchUrl(signIn());
        QVERIFY(!part.isEmpty());
        QVERIFY(part.size() < whole.size());
        QVERIFY(whole.startsWith(part));
    }

    void endsWhenTheOwnerGoes()
    {
        m_league.league.setLoginMode(LoginMode::Slow);
        m_league.league.setDelayMs(60000);
        auto* owner = new QObject;
        // The owner is deleted 50 ms in, while the slow league still has a minute to go. The check
        // must then end with a null page and a null key, not merely empty ones.
        QTimer::singleShot(50, owner, [owner] { owner->deleteLater(); });
        const Module2::LoginCheck check = Module2::FetchLoginReply(signIn(), owner);
        QVERIFY(check.page.isNull());
        QVERIFY(check.key.isNull());
    }
};

QTEST_GUILESS_MAIN(tst_FetchUrl)
#include "tst_fetchurl.moc"
