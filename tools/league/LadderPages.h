// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "PageWriter.h"

namespace league {

// The ladder's own pages: title, how to play, rules, Hall of Fame, standings, and the two
// commands that change it, Report Loss and Formal Challange.
class LadderPages : public PageWriter
{
public:
    using PageWriter::PageWriter;

    Answer write(Page which);

private:
    Answer title();
    Answer howToPlay();
    Answer rules();
    Answer hallOfFame();
    Answer reportLoss();
    Answer challenge();
    Answer standings();
};

} // namespace league
