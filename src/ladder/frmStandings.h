// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "PromptDialog.h"

// Asks which standings list to show; any typed text is sent as it is.
class frmStandings : public PromptDialog
{
    Q_OBJECT

public:
    frmStandings();

    QGroupBox* Frame3 = nullptr;
    QComboBox* cbo_standings = nullptr;
    QPushButton* cmdStandStand = nullptr;

public slots:
    void cmdStandStand_Click();
};
