// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "PromptDialog.h"

// Asks for the player to look up.
class frmFind : public PromptDialog
{
    Q_OBJECT

public:
    frmFind();

    QGroupBox* frameFind = nullptr;
    QLineEdit* txtFindName = nullptr;
    QPushButton* cmdFindFind = nullptr;

public slots:
    void cmdFindFind_Click();
};
