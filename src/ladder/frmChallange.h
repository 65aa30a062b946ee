// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "PromptDialog.h"

// Asks for the opponent to challenge formally.
class frmChallange : public PromptDialog
{
    Q_OBJECT

public:
    frmChallange();

    QGroupBox* Frame4 = nullptr;
    QLineEdit* txtChallange = nullptr;
    QPushButton* cmdChalChal = nullptr;

public slots:
    void cmdChalChal_Click();
};
