// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "Contrast.h"

#include <algorithm>
#include <cmath>

namespace Contrast {
namespace {
// Turns an sRGB channel from 0 to 1 into linear light: a straight line at the dark end, a power
// curve above it, so 0.5 gives about 0.214.
double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}
} // namespace

// Relative luminance, from 0 for black to 1 for white, with green weighted most and blue least.
double luminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF())
        + 0.0722 * linear(rgb.blueF());
}

double ratio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 keeps black from dividing by zero: white against black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor darker(const QColor& a, const QColor& b)
{
    // On equal luminance a is returned; lighter() does the same.
    return luminance(b) < luminance(a) ? b : a;
}

QColor lighter(const QColor& a, const QColor& b)
{
    return luminance(b) > luminance(a) ? b : a;
}

QColor DarkSurface::text(const QPalette& palette, QPalette::ColorRole role) const
{
    const QColor designed = palette.color(role);
    // The design's colour is kept only when it is lighter than the surface and still reaches the
    // readable ratio.
    if (luminance(designed) > luminance(background) && ratio(designed, background) >= Readable)
        return designed;
    // The lightest the palette offers for text, or white where even that is too dark.
    const QColor light
        = lighter(palette.color(QPalette::WindowText), palette.color(QPalette::Window));
    // White against the darkest possible surface reaches 21, and any dark surface gives it a ratio
    // well above 4.5.
    return ratio(light, background) >= Readable ? light : QColor(Qt::white);
}

DarkSurface panelSurface(const QPalette& palette)
{
    return { darker(palette.color(QPalette::WindowText), palette.color(QPalette::Window)) };
}

DarkSurface dialogSurface(const QPalette& palette)
{
    return { darker(palette.color(QPalette::ButtonText), palette.color(QPalette::Button)) };
}
} // namespace Contrast
