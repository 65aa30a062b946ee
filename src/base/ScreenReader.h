// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QCoreApplication>
#include <QVariant>

// Whether a screen reader listens as the web engine starts: the engine builds the tree of a
// page's headings, text and links only then, since the tree costs memory and time.
namespace ScreenReader {
// What the desktop says as the engine starts.
struct Signals
{
    bool screenReaderEnabled = false; // the accessibility bus's ScreenReaderEnabled
    bool busEnabled = false; // the accessibility bus's IsEnabled
    bool qtActive = false; // Qt's own accessibility is on
    bool alwaysOn = false; // QT_LINUX_ACCESSIBILITY_ALWAYS_ON is set
};

bool pagesNeedAccessibility(const Signals& heard);

// Asks the session's accessibility bus, each call waiting at most timeoutMs; a missing bus
// answers at once.
Signals listen(int timeoutMs = 250);

// Has Qt join the accessibility bus whatever it says as the program starts, so a screen reader
// started later reads the windows at once: Qt asks whether one listens only then. Called
// before the application is made; Qt sends events only to the tools that listen for them.
void joinBusAlways();

// Keeps listening() up to date with the bus from now on; called once the application is made.
void watch();

inline constexpr char ListeningProperty[] = "screenReaderListens";
// Whether a screen reader or another assistive tool listens now; the web module asks too.
inline bool listening()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && app->property(ListeningProperty).toBool();
}

} // namespace ScreenReader
