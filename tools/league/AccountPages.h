// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "PageWriter.h"

namespace league {

// A player's account: Sign Up, Edit Account and Withdraw.
class AccountPages : public PageWriter
{
public:
    using PageWriter::PageWriter;

    Answer write(Page which);

private:
    Answer signUp();
    Answer withdraw();
    Answer editAccount();
};

} // namespace league
