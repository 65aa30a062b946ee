// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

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
} // namespace ScreenReader
