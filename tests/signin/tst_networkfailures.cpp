// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "DialogAnswerer.h"
#include "LeagueFixture.h"
#include "NetworkParts.h"
#include "RawHttpServer.h"
#include "TlsLeagues.h"

#include "base/AuthDialog.h"
#include "base/MsgBox.h"
#include "base/NetworkProxy.h"
#include "signin/Module2.h"
#include "signin/frmLogin.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using Then = RawHttpServer::Then;

namespace {
// The status line expected after a successful sign-in.
const QString Correct = QStringLiteral("Password Correct... Initializing...");
// A page whose key reads as correct, used where only the transport should decide the outcome.
const QByteArray CorrectBody = "<HTML><BODY><center><br><h1>Logged in</h1></center></BODY></HTML>";

// Builds a whole HTTP/1.1 response. Content-Length comes from the body's byte count, so the client
// knows where the reply ends.
QByteArray http(const QByteArray& status, const QByteArray& body)
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/html\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Where a row's sign-in goes and through what.
enum class Place
{
    // A free loopback port that nothing listens on, so the connection is refused.
    Refused,
    // The .invalid top-level domain is reserved and never resolves.
    Invalid,
    // A loopback server that reads the request and never answers.
    Silent,
    Raw, // the row's own answer from a loopback server
    // A 302 whose Location points back at the same server, so the redirects never end.
    RedirectLoop,
    WifiPage, // a redirect to another host that answers its own page
    // An https league whose certificate is not trusted.
    SelfSigned,
    // An https league with a certificate that is trusted.
    Trusted,
    Drip, // headers, then a byte now and then, for good
    HttpsToHttp, // an https league that sends the sign-in on to plain http
    HttpToHttps, // a plain league that sends it on to https on the same host
    OldTls, // a league that speaks only TLS 1.0
};
} // namespace
Q_DECLARE_METATYPE(Place)

// Each way the network can fail the sign-in, through the real login dialog against real parts on
// loopback ports: the status line says what happened, and only a league's own reply is judged.
class tst_NetworkFailures : public QObject
{
    Q_OBJECT

    LeagueFixture m_league;
    // Started once for the whole case and shared by every row.
    TlsLeagues m_tls;
    // A squid proxy started with a name and password, used by the squid rows.
    NetworkParts::Squid m_squid;

    // Replaces only MainSite in the current sites, so the sign-in goes to this row's server.
    static void useMainSite(const QString& base)
    {
        Sites sites = Sites::current();
        sites.MainSite = base;
        Sites::setCurrent(sites);
    }

    // Builds the proxy from an environment that holds only the given variable, so nothing from the
    // real environment reaches the test. An empty variable name means no proxy.
    static void useProxy(const QString& variable, const QString& value)
    {
        QProcessEnvironment environment;
        if (!variable.isEmpty())
            environment.insert(variable, value);
        NetworkProxy::setCurrent(NetworkProxy::fromEnvironment(environment));
    }

private slots:
    void initTestCase()
    {
        QByteArray error;
        // Later rows depend on the TLS leagues, so a start failure is reported with its error
        // text.
        QVERIFY2(m_tls.start(&error), error.constData());
        QVERIFY(m_league.start());
        QVERIFY(m_squid.start(QStringLiteral("rungs"), QStringLiteral("s3cret"), false));
    }

    void init()
    {
        // Rows shorten the timeouts and change the proxy. Resetting them here keeps one row's
        // settings out of the next.
        Module2::setSilenceTimeoutMs(Module2::DefaultSilenceTimeoutMs);
        Module2::setTotalTimeoutMs(Module2::DefaultTotalTimeoutMs);
        NetworkProxy::forgetGiven();
        useProxy({}, {});
    }

    void statusLine_data()
    {
        QTest::addColumn<Place>("place");
        QTest::addColumn<QByteArray>("answer");
        // "" no proxy, "open", "auth" (name and password wanted), "auth-in-address".
        QTest::addColumn<QString>("proxy");
        // Each OK press: the answer given to the proxy's dialog ("-" when none may show,
        // "cancel", or "name:password"), and the status line after it.
        QTest::addColumn<QStringList>("dialogAnswers");
        // The status line after each press. %PORT and %OTHER are replaced by the ports of this
        // row's servers.
        QTest::addColumn<QStringList>("texts");

        const auto row
            = [](const char* name, Place place, const QByteArray& answer, const QString& proxy,
                  const QStringList& answers, const QStringList& texts) {
                  QTest::newRow(name) << place << answer << proxy << answers << texts;
              };
        // A single press during which no dialog may show.
        const QStringList none { "-" };
        row("refused", Place::Refused, {}, {}, none, { "Ladder refused the connection." });
        row(".invalid host", Place::Invalid, {}, {}, none, { "Ladder server not found." });
        row("a listener that never answers", Place::Silent, {}, {}, none,
            { "No answer from Ladder. Try Again Later." });
        // A body with a <br> that could look like a key, to show that a non-200 status is reported
        // by its code and the page is not judged.
        row("503 with a <br> page", Place::Raw,
            http("503 Service Unavailable", "<HTML><BODY><center><br>Busy</center></BODY>"), {},
            none, { "Ladder answered HTTP 503." });
        row("404 with a <br> page", Place::Raw,
            http("404 Not Found", "<HTML><BODY><center><br>Not here</center></BODY>"), {}, none,
            { "Ladder answered HTTP 404." });
        // Even a correct-looking page does not sign in when the status is 500.
        row("500 with a correct page", Place::Raw, http("500 Internal Server Error", CorrectBody),
            {}, none, { "Ladder answered HTTP 500." });
        row("a redirect loop", Place::RedirectLoop, {}, {}, none,
            { "Too many redirects from Ladder." });
        row("a Wi-Fi login page on another host", Place::WifiPage,
            http("200 OK", "<HTML><BODY><center><br><h1>Welcome to the hotel</h1></center></BODY>"),
            {}, none, { "Reply from 127.0.0.2:%OTHER, not Ladder." });
        row("self-signed https", Place::SelfSigned, {}, {}, none,
            { "Untrusted certificate: 127.0.0.1:%PORT" });
        row("database down with CRLF", Place::Raw,
            http("200 OK",
                "<HTML>\r\n<BODY><center>\r\n<b>Warning</b>: mysql_connect()</center>\r\n"),
            {}, none, { "Ladder mySQL down. Try Again Later." });
        // The same CR rule the reply reader keeps: a lone CR is not the database-down key.
        row("database down with a lone CR is no key", Place::Raw,
            http("200 OK", "<HTML><BODY><center>\r<b>Warning</b>: mysql</center>"), {}, none,
            { "Password InCorrect" });
        row("a correct key after CRLF is not correct", Place::Raw,
            http("200 OK", "<HTML><BODY><center>\r\n<br><h1>Logged in</h1></center>"), {}, none,
            { "Password InCorrect" });
        // An empty 200 gives no key, so the status stays at the checking text.
        row("empty 200 keeps checking", Place::Raw, http("200 OK", ""), {}, none,
            { "Checking Ladder Name and Password" });
        row("good reply over trusted https", Place::Trusted, {}, {}, none, { Correct });
        row("good reply through a proxy", Place::Raw, http("200 OK", CorrectBody),
            QStringLiteral("open"), none, { Correct });
        // The proxy comes only from ALL_PROXY (see the "all" branch below), with no
        // scheme-specific variable.
        row("proxy from all_proxy alone", Place::Raw, http("200 OK", CorrectBody),
            QStringLiteral("all"), none, { Correct });
        row("good reply over trusted https through a proxy", Place::Trusted, {},
            QStringLiteral("open"), none, { Correct });
        // Three presses: Cancel leaves the proxy prompt on the status line, the right password
        // signs in, and the third press signs in without asking again.
        row("407: Cancel, then the right password, then nothing asked", Place::Raw,
            http("200 OK", CorrectBody), QStringLiteral("auth"), { "cancel", "rungs:s3cret", "-" },
            { "Proxy wants a name and password.", Correct, Correct });
        row("407: the name and password in the proxy's address", Place::Raw,
            http("200 OK", CorrectBody), QStringLiteral("auth-in-address"), none, { Correct });
        // The wrong password gets a single dialog on the first press; the next OK asks once more.
        row("407: a refused password is asked for once, and again at the next OK", Place::Raw,
            http("200 OK", CorrectBody), QStringLiteral("auth"), { "rungs:wrong", "rungs:s3cret" },
            { "Proxy wants a name and password.", Correct });

        // No Content-Length, so the body never ends. The shortened total bound, not silence, must
        // end the check.
        row("a league that drips ends within the total bound", Place::Drip,
            "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<HTML>", {}, none,
            { "Ladder is too slow. Try Again Later." });
        row("https sent on to plain http is refused, nothing sent", Place::HttpsToHttp, {}, {},
            none, { "Ladder redirected to plain http." });
        row("http sent on to https on the same host still signs in", Place::HttpToHttps, {}, {},
            none, { Correct });
        row("a Wi-Fi login page without r> on another host", Place::WifiPage,
            http("200 OK", "<html><body>Welcome to the hotel</body></html>"), {}, none,
            { "Reply from 127.0.0.2:%OTHER, not Ladder." });
        row("a correct page on another host is no verdict", Place::WifiPage,
            http("200 OK", CorrectBody), {}, none, { "Reply from 127.0.0.2:%OTHER, not Ladder." });
        row("a league that speaks only TLS 1.0", Place::OldTls, {}, {}, none,
            { "Ladder's encryption is outdated." });

        // One status for every way a proxy can fail before reaching the league.
        const QStringList proxyFailed { "Proxy did not reach Ladder." };
        row("squid: a refused password is asked for once, and again at the next OK", Place::Raw,
            http("200 OK", CorrectBody), QStringLiteral("squid-ask"),
            { "rungs:wrong", "rungs:s3cret" }, { "Proxy wants a name and password.", Correct });
        row("a dead http_proxy port", Place::Raw, http("200 OK", CorrectBody),
            QStringLiteral("dead-http"), none, proxyFailed);
        row("a dead SOCKS5 port", Place::Raw, http("200 OK", CorrectBody),
            QStringLiteral("dead-socks"), none, proxyFailed);
        // Squid answers itself when the league port refuses, and that answer must not be judged as
        // the league's.
        row("squid's own 503 for a league that is down", Place::Refused, {},
            QStringLiteral("squid"), none, proxyFailed);
        row("good reply through squid", Place::Raw, http("200 OK", CorrectBody),
            QStringLiteral("squid"), none, { Correct });
        row("good reply through SOCKS5", Place::Raw, http("200 OK", CorrectBody),
            QStringLiteral("socks"), none, { Correct });
        row("good reply through SOCKS5 with a password", Place::Raw, http("200 OK", CorrectBody),
            QStringLiteral("socks-auth"), none, { Correct });

        // Never gone around: the league hears nothing.
        row("https_proxy=https://", Place::Trusted, {}, QStringLiteral("https-scheme"), none,
            { "Proxy setting https_proxy is unusable." });
        // These rows check that a proxy setting that cannot be used stops the sign-in instead of
        // connecting directly.
        row("all_proxy=socks4://", Place::Raw, http("200 OK", CorrectBody),
            QStringLiteral("socks4"), none, { "Proxy setting all_proxy is unusable." });
        row("an unencoded # in the proxy's password", Place::Raw, http("200 OK", CorrectBody),
            QStringLiteral("hash-password"), none, { "Proxy setting http_proxy is unusable." });
        row("an unencoded @ in the proxy's password", Place::Raw, http("200 OK", CorrectBody),
            QStringLiteral("at-password"), none, { "Proxy setting http_proxy is unusable." });
    }

    void statusLine()
    {
        QFETCH(Place, place);
        QFETCH(QByteArray, answer);
        QFETCH(QString, proxy);
        QFETCH(QStringList, dialogAnswers);
        QFETCH(QStringList, texts);

        // Declared outside the switch so the servers stay alive through every press of the row.
        RawHttpServer raw;
        RawHttpServer other;
        NetworkParts::OpenSslServer oldTls;
        QString base;
        switch (place) {
        case Place::Refused: {
            // Nothing listens on a free port, so the connection is refused.
            base = QStringLiteral("http://127.0.0.1:%1").arg(NetworkParts::freePort());
            break;
        }
        case Place::Invalid:
            base = QStringLiteral("http://league.invalid");
            break;
        case Place::Silent:
            // Accepts, reads the request and never answers.
            raw.respond = [](const QByteArray&) {
                return QByteArray();
            };
            raw.then = Then::Hold;
            QVERIFY(raw.listen());
            base = raw.base();
            // A short silence bound so that the row ends quickly.
            Module2::setSilenceTimeoutMs(1500);
            break;
        case Place::Raw:
            raw.answer = answer;
            QVERIFY(raw.listen());
            base = raw.base();
            break;
        case Place::RedirectLoop:
            // Listens first, because the Location must name this server's own port.
            QVERIFY(raw.listen());
            raw.answer = "HTTP/1.1 302 Found\r\nContent-Length: 0\r\nLocation: "
                + raw.base().toUtf8() + "/again.php\r\n\r\n";
            base = raw.base();
            break;
        case Place::WifiPage:
            other.answer = answer;
            QVERIFY(other.listen(QHostAddress(QStringLiteral("127.0.0.2"))));
            raw.answer = "HTTP/1.1 302 Found\r\nContent-Length: 0\r\nLocation: "
                + other.base().toUtf8() + "/portal\r\n\r\n";
            QVERIFY(raw.listen());
            base = raw.base();
            break;
        case Place::SelfSigned:
            base = QString::fromStdString(m_tls.selfSigned.site(league::Role::Main));
            break;
        case Place::Trusted:
            base = QString::fromStdString(m_tls.trusted.site(league::Role::Main));
            break;
        case Place::Drip:
            raw.answer = answer;
            // Sends the headers, then one byte now and then, so silence alone never ends the
            // check.
            raw.then = Then::Drip;
            QVERIFY(raw.listen());
            base = raw.base();
            Module2::setSilenceTimeoutMs(1500);
            // A total bound just above the silence bound, so the total bound is what cuts the drip
            // off.
            Module2::setTotalTimeoutMs(2500);
            break;
        case Place::HttpsToHttp:
            other.answer = http("200 OK", CorrectBody);
            QVERIFY(other.listen());
            // The redirect keeps the request path. In "GET /path HTTP/1.1" the second
            // space-separated word is the path.
            raw.respond = [&other](const QByteArray& request) {
                const QByteArray path = request.split(' ').value(1);
                return "HTTP/1.1 302 Found\r\nContent-Length: 0\r\nLocation: "
                    + other.base().toUtf8() + path + "\r\n\r\n";
            };
            // This server speaks https with the signed certificate, and it sends the client on to
            // the plain http server.
            QVERIFY(raw.listenTls(m_tls.certificates.signedCert(), m_tls.certificates.signedKey()));
            base = raw.base();
            break;
        case Place::HttpToHttps: {
            const QByteArray secure
                = QByteArray::fromStdString(m_tls.trusted.site(league::Role::Main));
            // Captures the https address by value, since the block it comes from ends before the
            // server answers.
            raw.respond = [secure](const QByteArray& request) {
                const QByteArray path = request.split(' ').value(1);
                return "HTTP/1.1 301 Moved Permanently\r\nContent-Length: 0\r\nLocation: " + secure
                    + path + "\r\n\r\n";
            };
            QVERIFY(raw.listen());
            base = raw.base();
            break;
        }
        case Place::OldTls:
            // Only TLS 1.0 is offered, and security level 0 lets OpenSSL use that protocol.
            QVERIFY(oldTls.start(m_tls.certificates.signedCert(), m_tls.certificates.signedKey(),
                { "-tls1", "-cipher", "DEFAULT@SECLEVEL=0" }));
            base = oldTls.base();
            break;
        }
        useMainSite(base);

        NetworkParts::Proxy tinyproxy;
        NetworkParts::Socks socks;
        // The proxy variable follows the league's scheme, so an https league reads https_proxy.
        const QString scheme
            = base.startsWith(QLatin1String("https")) ? "https_proxy" : "http_proxy";
        // A port with nothing behind it, for proxies that must fail or settings that must never be
        // used.
        const QString dead = QStringLiteral("127.0.0.1:%1").arg(NetworkParts::freePort());
        QStringList told;
        // Collects the texts the program would show in message boxes, so the test can count them.
        MsgBox::setHandler([&told](const QString& text) { told << text; });
        if (proxy == QLatin1String("squid")) {
            useProxy(scheme, QStringLiteral("http://rungs:s3cret@") + m_squid.address());
        } else if (proxy == QLatin1String("squid-ask")) {
            useProxy(scheme, QStringLiteral("http://") + m_squid.address());
        } else if (proxy == QLatin1String("dead-http")) {
            useProxy(scheme, QStringLiteral("http://") + dead);
        } else if (proxy == QLatin1String("dead-socks")) {
            useProxy(QStringLiteral("all_proxy"), QStringLiteral("socks5://") + dead);
        } else if (proxy == QLatin1String("socks")) {
            QVERIFY(socks.start());
            useProxy(QStringLiteral("all_proxy"), QStringLiteral("socks5://") + socks.address());
        } else if (proxy == QLatin1String("socks-auth")) {
            QVERIFY(socks.start(QStringLiteral("rungs"), QStringLiteral("s3cret")));
            useProxy(QStringLiteral("all_proxy"),
                QStringLiteral("socks5://rungs:s3cret@") + socks.address());
        } else if (proxy == QLatin1String("https-scheme")) {
            useProxy(QStringLiteral("https_proxy"), QStringLiteral("https://") + dead);
        } else if (proxy == QLatin1String("socks4")) {
            useProxy(QStringLiteral("all_proxy"), QStringLiteral("socks4://") + dead);
        } else if (proxy == QLatin1String("hash-password")) {
            // An unencoded # in the password makes the address unusable as a proxy setting.
            useProxy(scheme, QStringLiteral("http://rungs:s3#cret@") + dead);
        } else if (proxy == QLatin1String("at-password")) {
            useProxy(scheme, QStringLiteral("http://rungs:s3@cret@") + dead);
        } else if (!proxy.isEmpty()) {
            // Both "auth" and "auth-in-address" need a tinyproxy that wants this name and
            // password.
            const bool auth = proxy.startsWith(QLatin1String("auth"));
            QVERIFY(auth ? tinyproxy.start(QStringLiteral("rungs"), QStringLiteral("s3cret"))
                         : tinyproxy.start());
            if (proxy == QLatin1String("all"))
                useProxy(QStringLiteral("ALL_PROXY"), tinyproxy.address());
            else if (proxy == QLatin1String("auth-in-address"))
                useProxy(scheme, QStringLiteral("http://rungs:s3cret@") + tinyproxy.address());
            else
                useProxy(scheme, QStringLiteral("http://") + tinyproxy.address());
        }

        // Answers each proxy dialog as the row says, noting what it was asked.
        QStringList asked;
        // The answers still left for this press. The answerer takes them in order.
        QStringList given;
        DialogAnswerer answerer;
        answerer.act = [&](QDialog* dialog) {
            // Dialogs other than the proxy's sign-in are left alone.
            auto* auth = dynamic_cast<AuthDialog*>(dialog);
            if (!auth)
                return;
            asked << dialog->windowTitle();
            // Once the row's answers run out, any further dialog is cancelled. It is still
            // counted, so the size check below catches an extra dialog.
            const QString answer = given.isEmpty() ? QStringLiteral("cancel") : given.takeFirst();
            if (answer == QLatin1String("cancel")) {
                dialog->reject();
                return;
            }
            // A "name:password" answer is split at the first colon into the two fields.
            dialog->findChild<QLineEdit*>(QStringLiteral("txtUser"))
                ->setText(answer.section(QLatin1Char(':'), 0, 0));
            dialog->findChild<QLineEdit*>(QStringLiteral("txtPassword"))
                ->setText(answer.section(QLatin1Char(':'), 1));
            dialog->accept();
        };

        frmLogin login;
        login.show();
        login.txtName->setText(QStringLiteral("alice"));
        login.txtPass->setText(QStringLiteral("wonderland"));
        login.txtLadder->setText(QStringLiteral("demo"));
        // The text after the last colon of the base, used only in place of %PORT.
        const QString port = base.section(QLatin1Char(':'), -1);
        for (int press = 0; press < texts.size(); ++press) {
            const QStringList answers = dialogAnswers.at(press) == QLatin1String("-")
                ? QStringList()
                : dialogAnswers.at(press).split(QLatin1Char('|'));
            given = answers;
            asked.clear();
            QElapsedTimer took;
            took.start();
            // The status line is compared right after the click, so the row relies on the click
            // returning only once the check has ended.
            login.cmdOK->click();
            // Stopped after each press so it does not run on into the comparison or the next
            // press.
            login.Timer2->stop();
            QString expected = texts.at(press);
            expected.replace(QLatin1String("%PORT"), port)
                .replace(QLatin1String("%OTHER"), other.base().section(QLatin1Char(':'), -1));
            QCOMPARE(login.lblLogin->text(), expected);
            qInfo(
                "press %d: \"%s\" after %lld ms", press + 1, qPrintable(expected), took.elapsed());
            // Exactly as many dialogs as this press's answers, each titled with the proxy's
            // address.
            QCOMPARE(asked.size(), answers.size());
            const QString proxyName
                = proxy == QLatin1String("squid-ask") ? m_squid.address() : tinyproxy.address();
            for (const QString& title : asked)
                QCOMPARE(title, QStringLiteral("Sign in to the proxy ") + proxyName);
        }
        // The league heard the proxy, which names itself on the way.
        const bool heard = texts.last() == Correct;
        // Only Raw rows through tinyproxy are checked for a Via header, since the raw server
        // records the request it got.
        if (heard && place == Place::Raw && (proxy == "open" || proxy.startsWith("auth")))
            QVERIFY2(raw.lastRequest.toLower().contains("\r\nvia: "), raw.lastRequest.constData());
        // A proxy that cannot be used is never gone around, nor a password sent in the clear.
        if (texts.last().contains(QLatin1String("unusable")) && place == Place::Raw)
            QVERIFY(raw.requestLines.isEmpty());
        if (place == Place::HttpsToHttp)
            QVERIFY(other.requestLines.isEmpty());
        // Pages cannot give a SOCKS proxy a password: the player is told once, at the sign-in.
        if (proxy == QLatin1String("socks-auth")) {
            // Told exactly once, naming the proxy's address and never showing the password.
            QCOMPARE(told.size(), 1);
            QVERIFY2(told.first().contains(socks.address()), qPrintable(told.first()));
            QVERIFY(!told.first().contains(QLatin1String("s3cret")));
        } else {
            QVERIFY2(told.isEmpty(), qPrintable(told.join(QLatin1Char('\n'))));
        }
        // The handler captures the local list by reference, so it is removed before that list goes
        // out of scope.
        MsgBox::setHandler(nullptr);
    }

    // Cancel while the league has not answered stops the check; the dialog stays, and so does
    // the program, which Cancel would otherwise end.
    void cancelStopsTheCheck()
    {
        RawHttpServer silent;
        // A server that takes the request and never answers, so the check is still running when
        // Cancel comes.
        silent.respond = [](const QByteArray&) {
            return QByteArray();
        };
        silent.then = Then::Hold;
        QVERIFY(silent.listen());
        useMainSite(silent.base());
        frmLogin login;
        login.show();
        login.txtName->setText(QStringLiteral("alice"));
        login.txtLadder->setText(QStringLiteral("demo"));
        // Fires half a second into the check, while the OK click is still waiting, and presses
        // Cancel from there.
        QTimer::singleShot(500, &login, [&login] {
            QCOMPARE(login.lblLogin->text(), QStringLiteral("Checking Ladder Name and Password"));
            login.cmdCancel->click();
        });
        login.cmdOK->click();
        // Cancel puts the first prompt back, and both the dialog and its timer stay as they were.
        QCOMPARE(
            login.lblLogin->text(), QStringLiteral("Please Login. Press help for assistance."));
        QVERIFY(login.isVisible());
        QVERIFY(!login.Timer2->isActive());
    }

    // The text of a host that does not fit the status line is cut in its middle, never past it.
    void longHostsAreCut()
    {
        frmLogin login;
        // A host far too wide for the label, with a recognisable start and a port at its end.
        const QString host = QStringLiteral("captive-portal.") + QString(200, QLatin1Char('x'))
            + QStringLiteral(".example.net:8080");
        const QFontMetrics metrics = login.lblLogin->fontMetrics();
        // The width function and the limit come from the real label, so the cut is measured in the
        // font it will be shown in.
        const QString text = CheckFailure::fitted(
            { CheckFailure::Kind::OtherHost, host },
            [&metrics](const QString& t) { return metrics.horizontalAdvance(t); },
            login.lblLogin->contentsRect().width());
        QVERIFY2(metrics.horizontalAdvance(text) <= login.lblLogin->contentsRect().width(),
            qPrintable(text));
        // The start and the end both survive, with an ellipsis (U+2026) in place of the middle.
        QVERIFY2(text.startsWith(QLatin1String("Reply from capt")), qPrintable(text));
        QVERIFY2(text.endsWith(QLatin1String(":8080, not Ladder.")), qPrintable(text));
        QVERIFY(text.contains(QChar(0x2026)));
    }
};

// This entry point creates an application object, which the widgets built in these tests need.
QTEST_MAIN(tst_NetworkFailures)
#include "tst_networkfailures.moc"
