// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QString>
#include <optional>

// Starts the program: the main window's start-up, the event loop, and the orderly end.
namespace Application {
int run(int argc, char** argv);
// Silences the web engine's start-up report; QT_LOGGING_RULES can still turn it on.
void quietLogging();
// --help and --version: the text to print and the exit status, or nothing to start the program.
std::optional<int> answerCommandLine(int argc, char** argv);
// Where the settings file and the saved sign-in are, one line each.
QString whereThingsAreKept();
}
