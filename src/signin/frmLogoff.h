// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "base/FormDialog.h"

class QPushButton;

// Asks before forgetting the signed-in player.
class frmLogoff : public FormDialog
{
    Q_OBJECT

public:
    frmLogoff();

    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

signals:
    // Yes was pressed: the player is forgotten.
    void signedOff();

public slots:
    void Command1_Click();
    void Command2_Click();
};
