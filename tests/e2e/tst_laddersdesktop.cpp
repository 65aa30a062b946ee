// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "ProgramDesktop.h"

#include "signin/RememberedLadders.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace Desktop;

namespace {
const QString LoginRequest
    = QStringLiteral("MainSite GET /php/templates/base/eng/"
                     "login.php?p=login&refer=l&refer_p=login&l=%1&user2=alice&pass2=wonderland");
const QString TitleRequest = QStringLiteral("MainSite GET /%1/fr_title.php?l=%1");

// Every file under the player's folders that holds the text.
QStringList filesHolding(const QByteArray& secret)
{
    QStringList found;
    for (const auto location : { QStandardPaths::HomeLocation, QStandardPaths::GenericDataLocation,
             QStandardPaths::GenericConfigLocation, QStandardPaths::GenericCacheLocation }) {
        QDirIterator it(QStandardPaths::writableLocation(location), QDir::Files | QDir::Hidden,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly) && f.read(qint64(16) << 20).contains(secret))
                found << f.fileName();
        }
    }
    return found;
}

// The whole screen as a PNG in the folder RUNGSMITH_SHOTS names, for a person to look at.
void shoot(const char* name)
{
    const QString folder = qEnvironmentVariable("RUNGSMITH_SHOTS");
    if (!folder.isEmpty())
        run(QStringLiteral("import"),
            { QStringLiteral("-window"), QStringLiteral("root"),
                folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png") });
}
} // namespace

// Two ladders of the demo league in the real program, with a real secret store answering.
class tst_LaddersDesktop : public ProgramDesktopTest
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(startLeague()); }

    void signInSwitchAndRestart()
    {
        // An earlier run signed in to the chess ladder with "Save Info".
        RememberedLadders::remember(
            QStringLiteral("alice"), QStringLiteral("wonderland"), QStringLiteral("chess"));
        QVERIFY(RememberedLadders::load().value(0).passwordKept);

        QProcess program;
        QVERIFY(startProgram(program));
        QString login = windowNamed(LoginTitle);
        QVERIFY(!login.isEmpty());
        signInByKeyboard(login, true);
        QTRY_VERIFY_WITH_TIMEOUT(m_league.requests().contains(TitleRequest.arg("demo")), 30000);
        const QString main = windowNamed(MainTitle);
        QVERIFY(!main.isEmpty());

        // File, Switch Ladder: the ladder just used is first and checked; the other comes next.
        m_league.league.clearRequests();
        xdotool({ "windowactivate", "--sync", main });
        keys({ "alt+f" });
        QTest::qWait(500);
        keys({ "s" });
        QTest::qWait(500);
        shoot("switch-ladder-menu");
        keys({ "Down", "Return" });
        QTRY_VERIFY_WITH_TIMEOUT(m_league.requests().contains(LoginRequest.arg("chess")), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(m_league.requests().contains(TitleRequest.arg("chess")), 30000);
        // No typing, one sign-in request, and the caption is the program's as ever.
        QCOMPARE(m_league.requests().filter(QStringLiteral("login.php")).size(), 1);
        QCOMPARE(visibleWindow(MainTitle), main);
        QVERIFY(visibleWindow(QStringLiteral("wonderland")).isEmpty());

        exitByMenu(program, main);
        QCOMPARE(program.state(), QProcess::NotRunning);
        QCOMPARE(filesHolding("wonderland"), QStringList());

        // The next start offers both; the second is the ladder left, its password from the store.
        m_league.league.clearRequests();
        QVERIFY(startProgram(program));
        login = windowNamed(LoginTitle);
        QVERIFY(!login.isEmpty());
        xdotool({ "windowactivate", "--sync", login });
        keys({ "ctrl+a", "BackSpace", "alt+Down" });
        QTest::qWait(500);
        shoot("login-remembered-ladders");
        keys({ "Down", "Down", "Return" });
        QTest::qWait(300);
        keys({ "Return" });
        QTRY_VERIFY_WITH_TIMEOUT(m_league.requests().contains(LoginRequest.arg("demo")), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(m_league.requests().contains(TitleRequest.arg("demo")), 30000);
        QCOMPARE(RememberedLadders::load().size(), 2);
        exitByMenu(program, windowNamed(MainTitle));
        QCOMPARE(program.state(), QProcess::NotRunning);
    }
};

QTEST_MAIN(tst_LaddersDesktop)
#include "tst_laddersdesktop.moc"
