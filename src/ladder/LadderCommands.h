// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

class BrowserView;

// The commands of the Main, Account and Ladder menus, run once the sign-in guard let them pass.
namespace LadderCommands {
void how(BrowserView& browser);
void rules(BrowserView& browser);
void signup(BrowserView& browser);
void edit(BrowserView& browser);
void withdraw(BrowserView& browser);
void hof(BrowserView& browser);

// Each prepares its prompt's input and waits while the prompt is up.
void report();
void find();
void results();
void standings();
void challange();
} // namespace LadderCommands
