// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "DialogAnswerer.h"
#include "LeagueFixture.h"
#include "NetworkParts.h"
#include "RawHttpServer.h"
#include "TlsLeagues.h"

#include "base/AuthDialog.h"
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
const QString Correct = QStringLiteral("Password Correct... Initializing...");
const QByteArray CorrectBody = "<HTML><BODY><center><br><h1>Logged in</h1></center></BODY></HTML>";

QByteArray http(const QByteArray& status, const QByteArray& body)
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/html\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Where a row's sign-in goes and through what.
enum class Place
{
    Refused,
    Invalid,
    Silent,
    Raw, // the row's own answer from a loopback server
    RedirectLoop,
    WifiPage, // a redirect to another host that answers its own page
    SelfSigned,
    Trusted,
};
} // namespace
Q_DECLARE_METATYPE(Place)

// Each way the network can fail the sign-in, through the real login dialog against real parts on
// loopback ports: the status line says what happened, and only a league's own reply is judged.
class tst_NetworkFailures : public QObject
{
    Q_OBJECT

    LeagueFixture m_league;
    TlsLeagues m_tls;

    static void useMainSite(const QString& base)
    {
        Sites sites = Sites::current();
        sites.MainSite = base;
        Sites::setCurrent(sites);
    }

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
        QVERIFY2(m_tls.start(&error), error.constData());
        QVERIFY(m_league.start());
    }

    void init()
    {
        Module2::setSilenceTimeoutMs(Module2::DefaultSilenceTimeoutMs);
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
        QTest::addColumn<QStringList>("texts");

        const auto row
            = [](const char* name, Place place, const QByteArray& answer, const QString& proxy,
                  const QStringList& answers, const QStringList& texts) {
                  QTest::newRow(name) << place << answer << proxy << answers << texts;
              };
        const QStringList none { "-" };
        row("refused", Place::Refused, {}, {}, none, { "Ladder refused the connection." });
        row(".invalid host", Place::Invalid, {}, {}, none, { "Ladder server not found." });
        row("a listener that never answers", Place::Silent, {}, {}, none,
            { "No answer from Ladder. Try Again Later." });
        row("503 with a <br> page", Place::Raw,
            http("503 Service Unavailable", "<HTML><BODY><center><br>Busy</center></BODY>"), {},
            none, { "Ladder answered HTTP 503." });
        row("404 with a <br> page", Place::Raw,
            http("404 Not Found", "<HTML><BODY><center><br>Not here</center></BODY>"), {}, none,
            { "Ladder answered HTTP 404." });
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
        row("database down with a lone CR is no key", Place::Raw,
            http("200 OK", "<HTML><BODY><center>\r<b>Warning</b>: mysql</center>"), {}, none,
            { "Password InCorrect" });
        row("a correct key after CRLF is not correct", Place::Raw,
            http("200 OK", "<HTML><BODY><center>\r\n<br><h1>Logged in</h1></center>"), {}, none,
            { "Password InCorrect" });
        row("empty 200 keeps checking", Place::Raw, http("200 OK", ""), {}, none,
            { "Checking Ladder Name and Password" });
        row("good reply over trusted https", Place::Trusted, {}, {}, none, { Correct });
        row("good reply through a proxy", Place::Raw, http("200 OK", CorrectBody),
            QStringLiteral("open"), none, { Correct });
        row("proxy from all_proxy alone", Place::Raw, http("200 OK", CorrectBody),
            QStringLiteral("all"), none, { Correct });
        row("good reply over trusted https through a proxy", Place::Trusted, {},
            QStringLiteral("open"), none, { Correct });
        row("407: Cancel, then the right password, then nothing asked", Place::Raw,
            http("200 OK", CorrectBody), QStringLiteral("auth"), { "cancel", "rungs:s3cret", "-" },
            { "Proxy wants a name and password.", Correct, Correct });
        row("407: the name and password in the proxy's address", Place::Raw,
            http("200 OK", CorrectBody), QStringLiteral("auth-in-address"), none, { Correct });
    }

    void statusLine()
    {
        QFETCH(Place, place);
        QFETCH(QByteArray, answer);
        QFETCH(QString, proxy);
        QFETCH(QStringList, dialogAnswers);
        QFETCH(QStringList, texts);

        RawHttpServer raw;
        RawHttpServer other;
        QString base;
        switch (place) {
        case Place::Refused: {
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
            Module2::setSilenceTimeoutMs(1500);
            break;
        case Place::Raw:
            raw.answer = answer;
            QVERIFY(raw.listen());
            base = raw.base();
            break;
        case Place::RedirectLoop:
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
        }
        useMainSite(base);

        NetworkParts::Proxy tinyproxy;
        if (!proxy.isEmpty()) {
            const bool auth = proxy.startsWith(QLatin1String("auth"));
            QVERIFY(auth ? tinyproxy.start(QStringLiteral("rungs"), QStringLiteral("s3cret"))
                         : tinyproxy.start());
            const QString scheme
                = base.startsWith(QLatin1String("https")) ? "https_proxy" : "http_proxy";
            if (proxy == QLatin1String("all"))
                useProxy(QStringLiteral("ALL_PROXY"), tinyproxy.address());
            else if (proxy == QLatin1String("auth-in-address"))
                useProxy(scheme, QStringLiteral("http://rungs:s3cret@") + tinyproxy.address());
            else
                useProxy(scheme, QStringLiteral("http://") + tinyproxy.address());
        }

        // Answers each proxy dialog as the row says, noting what it was asked.
        QStringList asked;
        QStringList given;
        DialogAnswerer answerer;
        answerer.act = [&](QDialog* dialog) {
            auto* auth = dynamic_cast<AuthDialog*>(dialog);
            if (!auth)
                return;
            asked << dialog->windowTitle();
            const QString answer = given.isEmpty() ? QStringLiteral("cancel") : given.takeFirst();
            if (answer == QLatin1String("cancel")) {
                dialog->reject();
                return;
            }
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
        const QString port = base.section(QLatin1Char(':'), -1);
        for (int press = 0; press < texts.size(); ++press) {
            const QStringList answers = dialogAnswers.at(press) == QLatin1String("-")
                ? QStringList()
                : dialogAnswers.at(press).split(QLatin1Char('|'));
            given = answers;
            asked.clear();
            QElapsedTimer took;
            took.start();
            login.cmdOK->click();
            login.Timer2->stop();
            QString expected = texts.at(press);
            expected.replace(QLatin1String("%PORT"), port)
                .replace(QLatin1String("%OTHER"), other.base().section(QLatin1Char(':'), -1));
            QCOMPARE(login.lblLogin->text(), expected);
            qInfo(
                "press %d: \"%s\" after %lld ms", press + 1, qPrintable(expected), took.elapsed());
            QCOMPARE(asked.size(), answers.size());
            for (const QString& title : asked)
                QCOMPARE(title, QStringLiteral("Sign in to the proxy ") + tinyproxy.address());
        }
        // The league heard the proxy, which names itself on the way.
        if (!proxy.isEmpty() && place == Place::Raw)
            QVERIFY2(raw.lastRequest.toLower().contains("\r\nvia: "), raw.lastRequest.constData());
    }

    // The text of a host that does not fit the status line is cut in its middle, never past it.
    void longHostsAreCut()
    {
        frmLogin login;
        const QString host = QStringLiteral("captive-portal.") + QString(200, QLatin1Char('x'))
            + QStringLiteral(".example.net:8080");
        const QFontMetrics metrics = login.lblLogin->fontMetrics();
        const QString text = CheckFailure::fitted(
            { CheckFailure::Kind::OtherHost, host },
            [&metrics](const QString& t) { return metrics.horizontalAdvance(t); },
            login.lblLogin->contentsRect().width());
        QVERIFY2(metrics.horizontalAdvance(text) <= login.lblLogin->contentsRect().width(),
            qPrintable(text));
        QVERIFY2(text.startsWith(QLatin1String("Reply from capt")), qPrintable(text));
        QVERIFY2(text.endsWith(QLatin1String(":8080, not Ladder.")), qPrintable(text));
        QVERIFY(text.contains(QChar(0x2026)));
    }
};

QTEST_MAIN(tst_NetworkFailures)
#include "tst_networkfailures.moc"
