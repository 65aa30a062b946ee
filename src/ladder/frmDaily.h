// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "PromptDialog.h"

// Asks for the player whose daily results to show. The button's name is the window's own.
class frmDaily : public PromptDialog
{
    Q_OBJECT

public:
    frmDaily();

    QLineEdit* txtDailyName = nullptr;
    QPushButton* txtDailyDaily = nullptr;

public slots:
    void txtDailyDaily_Click();
};
