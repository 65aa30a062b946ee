// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "base/MenuRow.h"

#include <vector>

class TourneyPanel;

// The Tournaments menu: its rows, and the command each runs once the sign-in guard let it pass.
namespace TourneyCommands {
// Tourney Menu shows panel once a tourney is chosen.
std::vector<MenuRow> menuRows(TourneyPanel& panel);

void calendar_Click(const MenuContext& context);
// Asks for a tourney's number and type; waits while the dialog is up.
void menu_Click(const MenuContext& context, TourneyPanel& panel);
} // namespace TourneyCommands
