// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "ProgramDesktop.h"

#include <QScopeGuard>
#include <QSettings>
#include <QTest>
#include <csignal>

using namespace Desktop;

// A signal to end the real program, idle or with a prompt or question open: it writes the main
// window's place and ends by that signal, as a shell expects of it.
class tst_SignalsDesktop : public ProgramDesktopTest
{
    Q_OBJECT

private slots:
    // Sign-in below needs the league fixture answering.
    void initTestCase() { QVERIFY(startLeague()); }

    // An empty key leaves the program idle; otherwise the key opens a window whose title must
    // match the pattern in open.
    void endsByTheSignalWithThePlaceWritten_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("open");
        QTest::newRow("SIGTERM, nothing open") << int(SIGTERM) << QString() << QString();
        QTest::newRow("SIGINT, Report Loss's prompt open") << int(SIGINT) << "F5"
                                                           << "^Enter Opponent$";
        QTest::newRow("SIGHUP, Log Off's question open") << int(SIGHUP) << "F2"
                                                         << "^Are You Sure\\?$";
        QTest::newRow("SIGTERM, Standings' prompt open") << int(SIGTERM) << "F8"
                                                         << "^Choose Type$";
    }

    void endsByTheSignalWithThePlaceWritten()
    {
        QFETCH(int, signal);
        QFETCH(QString, key);
        QFETCH(QString, open);
        beginTest(QStringLiteral("Settings"));
        QProcess program;
        // Runs on every way out, a failed check included, so the program never outlives the row.
        const auto stop = qScopeGuard([&] {
            program.kill();
            program.waitForFinished();
        });
        QVERIFY(startProgram(program));
        const QString main = signIn();
        QVERIFY(!main.isEmpty());
        if (!key.isEmpty()) {
            QVERIFY(activate(main));
            keys({ key });
            // The signal must arrive while the prompt or question is really showing.
            QVERIFY(!windowNamed(open).isEmpty());
        }
        ::kill(pid_t(program.processId()), signal);
        QVERIFY(program.waitForFinished(60000));
        // A process ended by a signal is reported as a crash whose exit code is the signal number,
        // so the program must end by the signal itself, not by exiting normally.
        QCOMPARE(program.exitStatus(), QProcess::CrashExit);
        QCOMPARE(program.exitCode(), signal);
        QSettings settings(settingsFile(), QSettings::IniFormat);
        // All four keys of the window's place must be written before the program ends.
        for (const char* place : { "MainLeft", "MainTop", "MainWidth", "MainHeight" })
            QVERIFY2(settings.contains(QStringLiteral("Settings/") + QLatin1String(place)), place);
    }
};

QTEST_MAIN(tst_SignalsDesktop)
#include "tst_signalsdesktop.moc"
