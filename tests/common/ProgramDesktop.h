// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "Desktop.h"
#include "Drive.h"
#include "LeagueFixture.h"

#include "base/AppSettings.h"
#include "base/AppState.h"
#include "shell/frmMain.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

// The real program on the private X server, against the demo league, signed in as a user would.
namespace Desktop {

inline const QString LoginTitle = QStringLiteral("^Zorvik Rungsmith v3.2 Login$");
inline const QString MainTitle = QStringLiteral("^Zorvik Rungsmith v3.2 - Zorvik - 127.0.0.1$");

// The settings file that both the test and the real program it starts read.
inline QString settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/rungsmith/rungsmith.conf");
}

// Starts the real program; its errors go to the test's own unless the test reads them.
inline bool startProgram(
    QProcess& program, QProcess::ProcessChannelMode errors = QProcess::ForwardedErrorChannel)
{
    program.setProcessChannelMode(errors);
    program.start(QStringLiteral(RUNGSMITH_BINARY), {});
    return program.waitForStarted();
}

// Types alice's sign-in into the login dialog and presses OK, as a user would; with saveInfo,
// ticks Save Info on the way (after the code come OK, Cancel, Join, Help, then Save Info).
inline void signInByKeyboard(const QString& login, bool saveInfo = false)
{
    xdotool({ "windowactivate", "--sync", login });
    type(QStringLiteral("alice"));
    keys({ "Tab" });
    type(QStringLiteral("wonderland"));
    keys({ "Tab" });
    type(QStringLiteral("demo"));
    if (saveInfo)
        keys({ "Tab", "Tab", "Tab", "Tab", "Tab", "space" });
    keys({ "Return" });
}

// Signs the started program in through its login dialog; the id of the main window that
// follows, empty when either window never shows.
inline QString signIn()
{
    const QString login = windowNamed(LoginTitle);
    if (login.isEmpty()) {
        qWarning("the login dialog never showed");
        return {};
    }
    signInByKeyboard(login);
    return windowNamed(MainTitle);
}

// How many windows of the program are shown, its open menus among them.
inline int shownWindows(const QProcess& program)
{
    return xdotool(
        { "search", "--onlyvisible", "--pid", QString::number(program.processId()) }, true)
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
        .size();
}

// File, Exit by its access keys, each pressed once: the window is active before the first, and
// the menu shown before the second. False when the program has not ended.
inline bool exitByMenu(QProcess& program, const QString& main)
{
    if (!activate(main))
        return false;
    keys({ "Escape" });
    const int before = shownWindows(program);
    keys({ "alt+f" });
    // The menu is a window of its own; Exit's key goes to it once it is shown.
    if (!QTest::qWaitFor([&] { return shownWindows(program) > before; }, 20000))
        return false;
    keys({ "x" });
    return program.waitForFinished(60000);
}
} // namespace Desktop

// What the desktop tests of the program share: the demo league, the settings file pointed at
// it, and the main window a test shows in this process.
class ProgramDesktopTest : public QObject
{
protected:
    LeagueFixture m_league;
    QPointer<frmMain> m_main;

    // Before the first test.
    bool startLeague()
    {
        if (!m_league.start() || !QDir().mkpath(QFileInfo(Desktop::settingsFile()).path()))
            return false;
        AppSettings::setFilePath(Desktop::settingsFile());
        Desktop::writeSites(Desktop::settingsFile());
        return true;
    }

    // Before each test: no request heard yet, and a group of settings an earlier test left.
    void beginTest(const QString& settingsGroup = {})
    {
        m_league.league.clearRequests();
        if (!settingsGroup.isEmpty())
            QSettings(Desktop::settingsFile(), QSettings::IniFormat).remove(settingsGroup);
    }

    // After each test: the main window closed and the sign-in forgotten.
    void closeMain()
    {
        closeEverything(m_main.data());
        AppState::reset();
    }
};
