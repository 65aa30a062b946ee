// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

// Starts the program: the main window's start-up, the event loop, and the orderly end.
namespace Application {
int run(int argc, char** argv);
// Silences the web engine's start-up report; QT_LOGGING_RULES can still turn it on.
void quietLogging();
}
