// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "PageWriter.h"

namespace league {

// The program maker's home, help and upgrade pages.
class MakerPages : public PageWriter
{
public:
    using PageWriter::PageWriter;

    Answer write(Page which) const;
};

} // namespace league
