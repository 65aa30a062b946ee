// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "base/FormDialog.h"

class QLabel;

// What the three boxes of the login dialog want.
class frmLoginHelp : public FormDialog
{
    Q_OBJECT

public:
    frmLoginHelp();
    static QString text();

    QLabel* Label1 = nullptr;

    // Esc closes it as its title bar's button does: it has nothing to cancel.
    void reject() override { done(Rejected); }
};
