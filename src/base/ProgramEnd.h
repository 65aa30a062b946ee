// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <functional>

// The ends of the program that skip the windows' own closing steps (the login dialog's Cancel, a
// signal to end) still ask about work they would cut off, and remove what would stay behind.
namespace ProgramEnd {
// Asks, when something runs that an exit would cut off, whether to end it, and runs then once
// the user agreed. False when nothing needed asking; then is not run.
using Hold = std::function<bool(const std::function<void()>& then)>;
void setHold(Hold hold);
bool hold(const std::function<void()>& then);

// What removes a window's files that would stay behind; given back by the same number.
int addCleaner(const std::function<void()>& cleaner);
void removeCleaner(int number);
// Runs every cleaner still there, newest first, each once.
void cleanUp();

// Ends the program at once, after cleaning up.
[[noreturn]] void now(int status);
// Signals that ask the program to end (SIGTERM, SIGINT, SIGHUP) clean up and run the last step,
// then quit the main event loop, so every window's own end runs too, or end at once inside a
// dialog's wait. Either way the program ends by the signal, as a shell expects.
void cleanUpOnSignals();
// What a signal's end does after cleaning up, whatever window or question is open.
void setLastStep(std::function<void()> step);
// The signal that ended the main event loop; 0 when none did.
int endingSignal();
// Ends the program by the signal, its default action, after cleaning up.
[[noreturn]] void endBySignal(int signal);
} // namespace ProgramEnd
