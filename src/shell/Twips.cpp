// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "Twips.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Twips {

int toPixels(double twips)
{
    if (std::isnan(twips))
        return 0;
    // Clamped first: a stored length of any size must not overflow the conversion.
    return static_cast<int>(std::lround(std::clamp(twips / PerPixel, -MaxPixels, MaxPixels)));
}

float fromPixels(int pixels)
{
    return static_cast<float>(pixels) * PerPixel;
}

float parse(const QString& text, float fallback)
{
    bool ok = false;
    const float value = text.trimmed().toFloat(&ok);
    return ok && std::isfinite(value) ? value : fallback;
}

QString format(float twips)
{
    // The shortest decimal that reads back as the same number, never with an exponent.
    char text[64];
    const auto result
        = std::to_chars(std::begin(text), std::end(text), twips, std::chars_format::fixed);
    return QString::fromLatin1(text, result.ec == std::errc() ? result.ptr - text : 0);
}

QRect WindowRect::toPixels() const
{
    return QRect(Twips::toPixels(left), Twips::toPixels(top), Twips::toPixels(width),
        Twips::toPixels(height));
}

WindowRect WindowRect::savedFrom(const QRect& pixels, int slack) const
{
    const auto keep = [slack](float loaded, int now) {
        return std::abs(Twips::toPixels(loaded) - now) <= slack ? loaded : fromPixels(now);
    };
    return WindowRect { keep(left, pixels.x()), keep(top, pixels.y()), keep(width, pixels.width()),
        keep(height, pixels.height()) };
}

QRect rescue(QRect rect, const QList<QRect>& availableScreens, const QRect& primary)
{
    // Larger than every screen: brought down to what the primary one can show.
    int widest = 0;
    int tallest = 0;
    for (const QRect& screen : availableScreens) {
        widest = std::max(widest, screen.width());
        tallest = std::max(tallest, screen.height());
    }
    if (!availableScreens.isEmpty() && rect.width() > widest)
        rect.setWidth(primary.width());
    if (!availableScreens.isEmpty() && rect.height() > tallest)
        rect.setHeight(primary.height());
    // A sliver on screen is as lost as none: there must be enough to grab and drag back.
    constexpr int reachable = 32;
    for (const QRect& screen : availableScreens) {
        const QRect shown = screen.intersected(rect);
        if (shown.width() >= std::min(reachable, rect.width())
            && shown.height() >= std::min(reachable, rect.height()) && !shown.isEmpty())
            return rect;
    }
    // Keep the default offset from the corner where it fits, else sit in the corner.
    const int offset = Twips::toPixels(1000);
    QPoint topLeft = primary.topLeft() + QPoint(offset, offset);
    if (topLeft.x() + rect.width() > primary.right())
        topLeft.setX(primary.left());
    if (topLeft.y() + rect.height() > primary.bottom())
        topLeft.setY(primary.top());
    return QRect(topLeft, rect.size());
}
} // namespace Twips
