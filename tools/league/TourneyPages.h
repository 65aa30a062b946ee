// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "PageWriter.h"

namespace league {

// The tourney calendar and the seven pages of one tourney, three of which take a form.
class TourneyPages : public PageWriter
{
public:
    using PageWriter::PageWriter;

    Answer write(Page which);

private:
    Answer calendar();
    Answer tourney(Page which);
    // A form's outcome, or a refusal when the form's name and password do not match.
    std::optional<Html> answerForm(Page which, const Tourney& t);
    Html section(Page which, const Tourney& t);
};

} // namespace league
