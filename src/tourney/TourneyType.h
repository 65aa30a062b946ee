// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QString>

namespace TourneyType {
// The tourney panel's page buttons act only for these exact words.
inline bool isKnown(const QString& type)
{
    return type == QLatin1String("Single") || type == QLatin1String("Double")
        || type == QLatin1String("Swiss");
}
} // namespace TourneyType
