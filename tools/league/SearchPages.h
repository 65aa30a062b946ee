// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "PageWriter.h"

namespace league {

// Looking players up: Find Player and Daily Results.
class SearchPages : public PageWriter
{
public:
    using PageWriter::PageWriter;

    Answer write(Page which);

private:
    Answer findPlayer();
    Answer dailyResults();
    // Rank, record and rating on this ladder, the other ladders, and when the player joined.
    Html playerCard(const QString& name);
};

} // namespace league
