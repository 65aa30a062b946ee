// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QColor>
#include <QPalette>

// Colours that keep text readable on light and dark palettes alike, by the WCAG 2 measures.
namespace Contrast {
// The least contrast ratio of a text against what lies behind it (WCAG AA).
constexpr double Readable = 4.5;

double luminance(const QColor& colour);
// From 1 (the same colour) to 21 (black and white), whichever of the two is lighter.
double ratio(const QColor& a, const QColor& b);
QColor darker(const QColor& a, const QColor& b);
QColor lighter(const QColor& a, const QColor& b);

// The design's dark surfaces with light text, drawn in the system's text colours: on a light
// palette exactly those colours; on a dark one, where they are light, the palette's own dark
// colour instead, so the surface stays dark and its text light.
struct DarkSurface
{
    QColor background;
    // The colour for a text or line the design draws in the role given.
    QColor text(const QPalette& palette, QPalette::ColorRole role) const;
};
// Behind the tourney panel: the darker of WindowText and Window.
DarkSurface panelSurface(const QPalette& palette);
// Behind the tourney dialog and the About box: the darker of ButtonText and Button.
DarkSurface dialogSurface(const QPalette& palette);
} // namespace Contrast
