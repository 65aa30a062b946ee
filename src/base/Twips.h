// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QList>
#include <QRect>
#include <QString>

// Lengths are kept in twips: 1/1440 inch, 15 to a device-independent pixel.
namespace Twips {
constexpr int PerPixel = 15;
// No window is anywhere near this many pixels from the origin or across.
constexpr double MaxPixels = 1 << 20;

int toPixels(double twips);
float fromPixels(int pixels);

// A stored value as text; anything that is no number gives the fallback.
float parse(const QString& text, float fallback);
// How a length is written back to the settings store.
QString format(float twips);

// The main window's outer rectangle in twips, as kept in the settings store.
struct WindowRect
{
    float left = 1000;
    float top = 1000;
    float width = 6500;
    float height = 6500;

    QRect toPixels() const;
    // The rectangle to save for the given pixels; a side that did not move keeps the twips it was
    // loaded with, so rounding to whole pixels never drifts a stored value between runs. A side
    // within slack pixels of where it was loaded counts as not moved. Where the platform cannot
    // tell a window's position, the position is kept as it was loaded.
    WindowRect savedFrom(const QRect& pixels, int slack = 0, bool positionKnown = true) const;
};

// The rectangle brought wholly onto the available area of one screen: the one showing most of
// it, or the primary when none shows enough to grab; shrunk to fit, then moved as little as will
// do. Where the platform cannot tell positions, only the size is fitted, to the primary.
QRect rescue(QRect rect, const QList<QRect>& availableScreens, const QRect& primary,
    bool positionKnown = true);
} // namespace Twips
