// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "base/MenuRow.h"

#include <vector>

// The Main, Account and Ladder menus: their rows, and the command each runs once the sign-in
// guard let it pass.
namespace LadderCommands {
std::vector<MenuRow> menuRows();

void main2_Click(const MenuContext& context);
void how_Click(const MenuContext& context);
void rules_Click(const MenuContext& context);
void signup_Click(const MenuContext& context);
void edit_Click(const MenuContext& context);
void withdraw_Click(const MenuContext& context);
void hof_Click(const MenuContext& context);

// Each prepares its prompt's input and waits while the prompt is up.
void report_Click(const MenuContext& context);
void find_Click(const MenuContext& context);
void results_Click(const MenuContext& context);
void standings_Click(const MenuContext& context);
void challange_Click(const MenuContext& context);
} // namespace LadderCommands
