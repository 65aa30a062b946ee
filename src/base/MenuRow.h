// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QKeySequence>
#include <functional>

class BrowserView;
class QWidget;

// What a menu command works with, handed over by the main window when the command runs.
struct MenuContext
{
    // The window the command's dialogs are centred on.
    QWidget* window = nullptr;
    // The main window's view, made on first use.
    std::function<BrowserView&()> view;
};

// One row of the menu bar; a row with no entry name is a command on the bar itself.
struct MenuRow
{
    const char* menu;
    const char* menuCaption;
    const char* name;
    const char* caption;
    QKeySequence shortcut;
    // Run only once the sign-in guard let it pass.
    bool guarded;
    std::function<void(const MenuContext&)> handler;
};
