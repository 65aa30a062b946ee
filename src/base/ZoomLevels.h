// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QString>
#include <optional>
#include <vector>

// The page zoom of a view, in whole percent: the browsers' usual steps and the stored level.
namespace ZoomLevels {
constexpr int Default = 100;
inline const QString Section = QStringLiteral("Zoom");

// 25 to 500, smallest first.
const std::vector<int>& steps();
// The next step above (step > 0) or below (step < 0) the level, the last one at either end;
// step 0 is the default level.
int stepped(int percent, int step);
// A stored level: a number from the smallest step to the largest, rounded to a whole percent.
std::optional<int> parse(const QString& stored);
// As the title shows it: "125 %".
QString caption(int percent);
} // namespace ZoomLevels
