// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "ZoomLevels.h"

#include <QtMath>
#include <algorithm>

namespace ZoomLevels {

const std::vector<int>& steps()
{
    static const std::vector<int> table
        = { 25, 33, 50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300, 400, 500 };
    return table;
}

// upper_bound finds the first step strictly above, so 100 up gives 110 and 105 up gives 110.
// lower_bound's predecessor is the step strictly below, so 100 down gives 90 and 105 down gives
// 100. 500 up and 25 down stay where they are.
int stepped(int percent, int step)
{
    const std::vector<int>& s = steps();
    if (step == 0)
        return Default;
    if (step > 0) {
        const auto above = std::upper_bound(s.begin(), s.end(), percent);
        return above == s.end() ? s.back() : *above;
    }
    const auto atOrAbove = std::lower_bound(s.begin(), s.end(), percent);
    return atOrAbove == s.begin() ? s.front() : *std::prev(atOrAbove);
}

// A level outside 25 to 500 is refused, not clamped. "250.4" gives 250, while "600" or "abc" gives
// nullopt.
std::optional<int> parse(const QString& stored)
{
    bool ok = false;
    const double value = stored.trimmed().toDouble(&ok);
    if (!ok || !qIsFinite(value) || value < steps().front() || value > steps().back())
        return std::nullopt;
    return qRound(value);
}

QString caption(int percent)
{
    return QStringLiteral("%1 %").arg(percent);
}

} // namespace ZoomLevels
