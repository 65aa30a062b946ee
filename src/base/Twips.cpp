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

WindowRect WindowRect::savedFrom(const QRect& pixels, int slack, bool positionKnown) const
{
    const auto keep = [slack](float loaded, int now) {
        return std::abs(Twips::toPixels(loaded) - now) <= slack ? loaded : fromPixels(now);
    };
    return WindowRect { positionKnown ? keep(left, pixels.x()) : left,
        positionKnown ? keep(top, pixels.y()) : top, keep(width, pixels.width()),
        keep(height, pixels.height()) };
}

QRect rescue(
    QRect rect, const QList<QRect>& availableScreens, const QRect& primary, bool positionKnown)
{
    // Where the platform keeps positions to itself, only the size can be made to fit.
    if (!positionKnown) {
        rect.setSize(rect.size().boundedTo(primary.size()));
        return rect;
    }
    // The screen that shows most of it, as long as enough shows to grab it and drag it back.
    constexpr int reachable = 32;
    const QRect* home = nullptr;
    qint64 most = 0;
    for (const QRect& screen : availableScreens) {
        const QRect shown = screen.intersected(rect);
        const qint64 area = qint64(shown.width()) * shown.height();
        if (shown.width() >= std::min(reachable, rect.width())
            && shown.height() >= std::min(reachable, rect.height()) && area > most) {
            home = &screen;
            most = area;
        }
    }
    const QRect screen = home ? *home : primary;
    rect.setSize(rect.size().boundedTo(screen.size()));
    if (!home) {
        // Lost: the default offset from the primary's corner where it fits, else the corner.
        const int offset = Twips::toPixels(1000);
        QPoint topLeft = primary.topLeft() + QPoint(offset, offset);
        if (topLeft.x() + rect.width() > primary.right())
            topLeft.setX(primary.left());
        if (topLeft.y() + rect.height() > primary.bottom())
            topLeft.setY(primary.top());
        rect.moveTopLeft(topLeft);
    }
    // The whole window on that one screen: moved left or up, and right or down, as far as needed.
    rect.moveLeft(
        std::max(screen.left(), std::min(rect.left(), screen.right() + 1 - rect.width())));
    rect.moveTop(std::max(screen.top(), std::min(rect.top(), screen.bottom() + 1 - rect.height())));
    return rect;
}
} // namespace Twips
