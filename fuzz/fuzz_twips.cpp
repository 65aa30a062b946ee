// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "base/Twips.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// Any stored text: the value read back writes and reads again as the same number, and turning
// it into pixels or rescuing the window never overflows.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString stored = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const float fallback = 1000;
    const float value = Twips::parse(stored, fallback);
    if (!std::isfinite(value))
        std::abort();
    const QString written = Twips::format(value);
    const float again = Twips::parse(written, fallback - 1);
    if (again != value || std::signbit(again) != std::signbit(value)) {
        std::fprintf(stderr, "\"%s\" reads as %a, is written \"%s\", reads back as %a\n",
            stored.toUtf8().toPercentEncoding().constData(), double(value),
            written.toUtf8().constData(), double(again));
        std::abort();
    }
    if (Twips::format(again) != written)
        std::abort();

    const int pixels = Twips::toPixels(value);
    if (std::abs(pixels) > Twips::MaxPixels)
        std::abort();
    Twips::WindowRect r;
    r.left = r.top = r.width = r.height = value;
    const QRect primary(0, 0, 1280, 1024);
    const QRect rescued
        = Twips::rescue(r.toPixels(), { primary, QRect(1280, 0, 1280, 1024) }, primary);
    r.savedFrom(rescued);
    return 0;
}
