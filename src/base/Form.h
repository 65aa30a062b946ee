// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

class QWidget;

// What every window of the program offers the window registry.
class Form
{
public:
    virtual ~Form() = default;
    virtual QWidget* widget() = 0;

    // Runs once when the window is loaded: on first use, and again after an unload.
    virtual void Form_Load() { }
    // Runs when the window is about to be unloaded, by its close box or by the main window's
    // closing.
    virtual void Form_QueryUnload() { }
};
