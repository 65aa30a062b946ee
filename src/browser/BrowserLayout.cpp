// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "BrowserLayout.h"

namespace {
std::optional<float> unlessNegative(float length)
{
    if (length < 0)
        return std::nullopt;
    return length;
}
} // namespace

// For an inner size of 6000 by 4000, both widths are 5900 and the view height is 4000 − 1215 − 100
// = 2685. A height under 1315 leaves the view height out.
BrowserLayout BrowserLayout::forInnerSize(float width, float height)
{
    BrowserLayout layout;
    layout.addressWidth = unlessNegative(width - Margin);
    layout.viewWidth = unlessNegative(width - Margin);
    layout.viewHeight = unlessNegative(height - (AddressStripTop + AddressStripHeight) - Margin);
    return layout;
}
