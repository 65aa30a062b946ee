// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "PromptDialog.h"

// Asks for the opponent to report a loss to.
class frmReport : public PromptDialog
{
    Q_OBJECT

public:
    frmReport();

    QGroupBox* frameReport = nullptr;
    QLineEdit* txtRptOpp = nullptr;
    QPushButton* cmdRptReport = nullptr;

public slots:
    void cmdRptReport_Click();
};
