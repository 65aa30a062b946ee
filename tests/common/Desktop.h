// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "base/Sites.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QProcess>
#include <QSettings>
#include <QStringList>
#include <QTest>

// Acting on the private X server as a user would: keys and clicks through xdotool.
namespace Desktop {

// Runs a helper program; returns what it printed.
inline QString run(const QString& program, const QStringList& args, bool mayFail = false)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || (p.exitCode() != 0 && !mayFail))
        qWarning() << program << args << "failed:" << p.readAllStandardError();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A search that finds nothing exits with 1, so it may fail quietly.
inline QString xdotool(const QStringList& args, bool mayFind = false)
{
    return run(QStringLiteral("xdotool"), args, mayFind);
}

inline void keys(const QStringList& sequence)
{
    xdotool(QStringList { "key", "--delay", "30" } + sequence);
}

inline void type(const QString& text)
{
    xdotool({ "type", "--delay", "30", text });
}

inline QString visibleWindow(const QString& pattern)
{
    return xdotool({ "search", "--onlyvisible", "--name", pattern }, true)
        .section(QLatin1Char('\n'), 0, 0);
}

// The id of the visible window whose title matches, waiting for it to appear; a busy machine
// may take its time to start a program and show its window.
inline QString windowNamed(const QString& pattern)
{
    for (QDeadlineTimer deadline(60000); !deadline.hasExpired();) {
        const QString id = visibleWindow(pattern);
        if (!id.isEmpty())
            return id;
        QTest::qWait(50);
    }
    return {};
}

// Waits until the window manager says the window is the active one, so one press of a key
// reaches it; false when it never becomes active.
inline bool becomesActive(const QString& window)
{
    return QTest::qWaitFor([&] { return xdotool({ "getactivewindow" }, true) == window; }, 20000);
}

// The id of the visible window whose title matches, once the window manager has given it the
// keyboard: keys sent between its showing and then reach the window it came from.
inline QString focusedWindowNamed(const QString& pattern)
{
    const QString id = windowNamed(pattern);
    return !id.isEmpty() && becomesActive(id) ? id : QString();
}

// Makes the window the active one and waits until the window manager says it is.
inline bool activate(const QString& window)
{
    xdotool({ "windowactivate", "--sync", window }, true);
    return becomesActive(window);
}

// Points a settings file's league sites at the current ones, for the real program to read.
inline void writeSites(const QString& settingsFile)
{
    QSettings settings(settingsFile, QSettings::IniFormat);
    const Sites& s = Sites::current();
    settings.setValue(QStringLiteral("Sites/MainSite"), s.MainSite);
    settings.setValue(QStringLiteral("Sites/CgiSite"), s.CgiSite);
    settings.setValue(QStringLiteral("Sites/TourneySite"), s.TourneySite);
    settings.setValue(QStringLiteral("Sites/SearchSite"), s.SearchSite);
    settings.setValue(QStringLiteral("Sites/MakerSite"), s.MakerSite);
    settings.setValue(QStringLiteral("Sites/MakerHelpSite"), s.MakerHelpSite);
}
} // namespace Desktop
