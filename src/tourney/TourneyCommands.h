// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

class BrowserView;

// The commands of the Tournaments menu, run once the sign-in guard let them pass.
namespace TourneyCommands {
void calendar(BrowserView& browser);
// Asks for a tourney's number and type; waits while the dialog is up.
void menu();
} // namespace TourneyCommands
