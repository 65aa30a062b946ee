// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <optional>

// The browser window's resize layout in twips. A size that would be negative is left out: its
// control keeps the size it had.
struct BrowserLayout
{
    static constexpr int AddressStripTop = 540;
    static constexpr int AddressStripHeight = 675;
    static constexpr int Margin = 100;

    std::optional<float> addressWidth;
    std::optional<float> viewWidth;
    std::optional<float> viewHeight;

    static BrowserLayout forInnerSize(float width, float height);
};
