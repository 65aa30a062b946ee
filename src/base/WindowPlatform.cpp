// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "WindowPlatform.h"

namespace {
// "wayland", and the variants a user may ask for, such as "wayland-egl".
bool isWayland(const QString& platformName)
{
    return platformName == QLatin1String("wayland")
        || platformName.startsWith(QLatin1String("wayland-"));
}
} // namespace

namespace WindowPlatform {
bool reportsPosition(const QString& platformName)
{
    return !isWayland(platformName);
}

bool framesAfterShowing(const QString& platformName)
{
    return !isWayland(platformName);
}
} // namespace WindowPlatform
