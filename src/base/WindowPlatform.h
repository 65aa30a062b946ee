// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QString>

// What the windowing platform, by its Qt name, lets a program know about its top-level windows.
namespace WindowPlatform {
// Whether a window's position on the screen can be read and set. A Wayland client can do
// neither: Qt reports whatever it was last asked for, or 0,0.
bool reportsPosition(const QString& platformName);
// Whether a window manager may frame a window some time after it is shown, as on X11. On
// Wayland a frame is either drawn by the program, known from the start, or by the compositor,
// never told to the program.
bool framesAfterShowing(const QString& platformName);
} // namespace WindowPlatform
