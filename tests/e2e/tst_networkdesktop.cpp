// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "NetworkParts.h"
#include "ProgramDesktop.h"
#include "SelfSignedServer.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTest>

using namespace Desktop;

namespace {
// The titles of every named window on the private X server.
QStringList allTitles()
{
    QStringList titles;
    const QString ids = xdotool({ "search", "--name", "." }, true);
    for (const QString& id : ids.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        titles << xdotool({ "getwindowname", id }, true);
    return titles;
}
} // namespace

// The real program on networks players have: a proxy that wants a password, and league pages
// that fail to load while their address carries the password.
class tst_NetworkDesktop : public ProgramDesktopTest
{
    Q_OBJECT

    bool requested(const QString& line) const { return m_league.requests().contains(line); }

private slots:
    void initTestCase() { QVERIFY(startLeague()); }
    void init() { beginTest(); }
    void cleanup() { closeMain(); }

    // The name and password in http_proxy take the sign-in and the title page through the
    // proxy, and nothing asks for them again.
    void signInAndPagesThroughAProxyWithItsPassword()
    {
        NetworkParts::Proxy proxy;
        QVERIFY(proxy.start(QStringLiteral("rungs"), QStringLiteral("s3cret"), true));
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(
            QStringLiteral("http_proxy"), QStringLiteral("http://rungs:s3cret@") + proxy.address());
        program.setProcessEnvironment(environment);
        QVERIFY(startProgram(program));
        const QString main = signIn();
        QVERIFY(!main.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(
            requested(QStringLiteral("MainSite GET /demo/fr_title.php?l=demo")), 30000);
        // Both went through the proxy, which notes each request it passes on.
        QTRY_VERIFY_WITH_TIMEOUT(proxy.log().contains("/demo/fr_title.php?l=demo"), 20000);
        QVERIFY(proxy.log().contains("/php/templates/base/eng/login.php"));
        QVERIFY(visibleWindow(QStringLiteral("^Sign in to")).isEmpty());
        exitByMenu(program, main);
    }

    // Edit Account against a league whose certificate nobody signed: the page is refused, and
    // nothing on screen or in a title shows the password its address carries.
    void editAccountOverAnUntrustedCertificate()
    {
        QByteArray error;
        NetworkParts::Certificates certificates;
        QVERIFY2(certificates.make(&error), error.constData());
        SelfSignedServer cgi;
        QFile cert(certificates.selfSignedCert());
        QFile key(certificates.selfSignedKey());
        QVERIFY(cert.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly));
        cgi.certificate = QSslCertificate(&cert);
        cgi.key = QSslKey(&key, QSsl::Ec);
        QVERIFY(cgi.listen(QHostAddress::LocalHost));
        const QString site = QStringLiteral("127.0.0.1:%1").arg(cgi.serverPort());
        QSettings(settingsFile(), QSettings::IniFormat)
            .setValue(QStringLiteral("Sites/CgiSite"), QStringLiteral("https://") + site);

        QProcess program;
        QVERIFY(startProgram(program));
        const QString main = signIn();
        QVERIFY(!main.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(
            requested(QStringLiteral("MainSite GET /demo/fr_title.php?l=demo")), 30000);
        xdotool({ "windowactivate", "--sync", main }, true);
        keys({ "ctrl+e" });
        QTRY_VERIFY_WITH_TIMEOUT(cgi.connections > 0 && cgi.closed == cgi.connections, 30000);
        QVERIFY(cgi.received.isEmpty());
        for (const QString& title : allTitles())
            QVERIFY2(!title.contains(QLatin1String("wonderland")) && !title.contains("pass="),
                qPrintable(title.left(40)));
        exitByMenu(program, main);
        Desktop::writeSites(settingsFile());
    }
};

QTEST_MAIN(tst_NetworkDesktop)
#include "tst_networkdesktop.moc"
