// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "RawHttpServer.h"
#include "SelfSignedServer.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
QString xdotool(const QStringList& args, bool mayFind = false)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    // A search that finds nothing exits with 1.
    if (!p.waitForFinished(30000) || (p.exitCode() != 0 && !mayFind))
        qWarning() << "xdotool" << args << "failed:" << p.readAllStandardError();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

void keys(const QStringList& sequence)
{
    xdotool(QStringList { "key", "--delay", "30" } + sequence);
}

QString visibleWindow(const QString& pattern)
{
    return xdotool({ "search", "--onlyvisible", "--name", pattern }, true)
        .section(QLatin1Char('\n'), 0, 0);
}

// The id of the visible window whose title matches, waiting for it to appear.
QString windowNamed(const QString& pattern)
{
    for (int i = 0; i < 400; ++i) {
        const QString id = visibleWindow(pattern);
        if (!id.isEmpty())
            return id;
        QTest::qWait(50);
    }
    return {};
}

// Makes the window the active one and waits until it is, so one press of a key reaches it.
bool activate(const QString& window)
{
    xdotool({ "windowactivate", "--sync", window }, true);
    return QTest::qWaitFor([&] { return xdotool({ "getactivewindow" }, true) == window; }, 20000);
}

const QString LoginTitle = QStringLiteral("^Zorvik Rungsmith v3.2 Login$");
const QString MainTitle = QStringLiteral("^Zorvik Rungsmith v3.2 - Zorvik");
// Well inside the fetch's own 30 s silence limit: the program did not wait for the league.
constexpr int AtOnceMs = 15000;
// An ordinary end, which unloads every window, may take a while on a busy machine.
constexpr int EndMs = 120000;
} // namespace

// The real program against a league that misbehaves, on a real X server with a window manager.
class tst_FaultsDesktop : public QObject
{
    Q_OBJECT

    QProcess m_program;

    static QString settingsFile()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QStringLiteral("/rungsmith/rungsmith.conf");
    }

    static void useMainSite(const QString& base)
    {
        QSettings(settingsFile(), QSettings::IniFormat)
            .setValue(QStringLiteral("Sites/MainSite"), base);
    }

    // Starts the program and signs in by typing; returns the login dialog's window.
    QString signIn()
    {
        m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_program.start(QStringLiteral(RUNGSMITH_BINARY), {});
        if (!m_program.waitForStarted())
            return {};
        const QString login = windowNamed(LoginTitle);
        if (login.isEmpty())
            return {};
        xdotool({ "windowactivate", "--sync", login });
        for (const char* text : { "alice", "wonderland", "demo" }) {
            xdotool({ "type", "--delay", "30", QLatin1String(text) });
            keys({ "Tab" });
        }
        // Tab has moved on to OK.
        keys({ "Return" });
        return login;
    }

private slots:
    void initTestCase() { QVERIFY(QDir().mkpath(QFileInfo(settingsFile()).path())); }

    void cleanup()
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished();
        }
    }

    // Cancel while the league holds its answer back stops the check and keeps the dialog; Cancel
    // once the check has stopped ends the program.
    void cancelWhileTheAnswerNeverComes_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("Esc") << "Escape";
        QTest::newRow("the Cancel button's access key") << "alt+a";
    }

    void cancelWhileTheAnswerNeverComes()
    {
        QFETCH(QString, key);
        RawHttpServer league;
        league.then = RawHttpServer::Then::Hold;
        QVERIFY(league.listen());
        useMainSite(league.base());
        const QString login = signIn();
        QVERIFY(!login.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(league.requestLines.size(), 1, 30000);
        xdotool({ "windowactivate", "--sync", login }, true);
        keys({ key });
        QVERIFY(!m_program.waitForFinished(2000));
        QCOMPARE(visibleWindow(LoginTitle), login);
        keys({ key });
        QVERIFY(m_program.waitForFinished(AtOnceMs));
        QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_program.exitCode(), 0);
    }

    // The close box abandons the check; start-up goes on and the program ends normally later.
    void closeBoxWhileTheAnswerNeverComes()
    {
        RawHttpServer league;
        league.then = RawHttpServer::Then::Hold;
        QVERIFY(league.listen());
        useMainSite(league.base());
        const QString login = signIn();
        QVERIFY(!login.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(league.requestLines.size(), 1, 30000);
        xdotool({ "windowactivate", "--sync", login }, true);
        keys({ "alt+F4" });
        const QString main = windowNamed(MainTitle);
        QVERIFY(!main.isEmpty());
        QVERIFY(visibleWindow(LoginTitle).isEmpty());
        QCOMPARE(m_program.state(), QProcess::Running);
        // Pressed once, on the active main window.
        QVERIFY(activate(main));
        keys({ "alt+F4" });
        m_program.waitForFinished(EndMs);
        QCOMPARE(m_program.state(), QProcess::NotRunning);
        QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_program.exitCode(), 0);
    }

    // A redirect to another host gives no verdict, even a correct one: the dialog stays, and no
    // title page is asked for.
    void redirectToAnotherHostIsNoVerdict()
    {
        RawHttpServer other;
        const QByteArray correct
            = "<HTML><BODY><center><br><h1>Logged in</h1></center></BODY></HTML>";
        other.answer = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
            + QByteArray::number(correct.size()) + "\r\n\r\n" + correct;
        QVERIFY(other.listen(QHostAddress(QStringLiteral("127.0.0.2"))));
        RawHttpServer main;
        main.answer = "HTTP/1.1 302 Found\r\nContent-Length: 0\r\nLocation: "
            + other.base().toUtf8() + "/elsewhere.php\r\n\r\n";
        QVERIFY(main.listen());
        useMainSite(main.base());
        const QString login = signIn();
        QVERIFY(!login.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(other.requestLines.size(), 1, 30000);
        QCOMPARE(other.requestLines.first(), QByteArray("GET /elsewhere.php HTTP/1.1"));
        // Past the two-second hand-over, had the reply counted.
        QTest::qWait(3000);
        QCOMPARE(main.requestLines,
            QList<QByteArray>({ "GET /php/templates/base/eng/"
                                "login.php?p=login&refer=l&refer_p=login&l=demo&user2=alice&"
                                "pass2=wonderland HTTP/1.1" }));
        QCOMPARE(visibleWindow(LoginTitle), login);
        QVERIFY(visibleWindow(MainTitle).isEmpty());
    }

    // A certificate nobody signed is refused before any request is sent; the check stays open.
    void selfSignedHttpsIsRefused()
    {
        QVERIFY2(QSslSocket::supportsSsl(), "no TLS backend");
        QTemporaryDir dir;
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
            { "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                "-keyout", dir.filePath("key.pem"), "-out", dir.filePath("cert.pem"), "-days", "2",
                "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1" });
        QVERIFY2(openssl.waitForFinished(30000) && openssl.exitCode() == 0,
            openssl.readAllStandardError().constData());
        SelfSignedServer league;
        QFile cert(dir.filePath("cert.pem"));
        QFile key(dir.filePath("key.pem"));
        QVERIFY(cert.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly));
        league.certificate = QSslCertificate(&cert);
        league.key = QSslKey(&key, QSsl::Ec);
        QVERIFY(!league.certificate.isNull() && !league.key.isNull());
        QVERIFY(league.listen(QHostAddress::LocalHost));
        useMainSite(QStringLiteral("https://127.0.0.1:%1").arg(league.serverPort()));

        const QString login = signIn();
        QVERIFY(!login.isEmpty());
        // The program reached the server and gave up on it.
        QTRY_VERIFY_WITH_TIMEOUT(
            league.connections > 0 && league.closed == league.connections, 30000);
        QVERIFY(league.received.isEmpty());
        QVERIFY(!league.encrypted);
        // No verdict: the dialog stays up and the main window never shows.
        QVERIFY(!visibleWindow(LoginTitle).isEmpty());
        QVERIFY(visibleWindow(MainTitle).isEmpty());
        QCOMPARE(m_program.state(), QProcess::Running);
        xdotool({ "windowactivate", "--sync", login }, true);
        keys({ "Escape" });
        QVERIFY(m_program.waitForFinished(AtOnceMs));
        QCOMPARE(m_program.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_FaultsDesktop)
#include "tst_faultsdesktop.moc"
