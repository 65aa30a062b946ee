// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "frmLogoff.h"

#include "base/AppState.h"

#include <QPushButton>

frmLogoff::frmLogoff()
    : FormDialog(QStringLiteral("frmLogoff"), QStringLiteral("Are You Sure?"), 2745, 510)
{
    Command1 = new QPushButton(QStringLiteral("No"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("Yes"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    // Each button is 1020 wide with 240 left at both ends of the dialog's 2745: 240 + 1020 + 225 +
    // 1020 + 240 = 2745.
    place(Command1, 240, 105, 1020, 315);
    place(Command2, 1485, 105, 1020, 315);
    // No has the focus; Enter presses whichever button has it.
    Command1->setFocus();
    connect(Command1, &QPushButton::clicked, this, &frmLogoff::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmLogoff::Command2_Click);
}

void frmLogoff::Command1_Click()
{
    // No only hides: the sign-in values stay and no signal goes out.
    hide();
}

void frmLogoff::Command2_Click()
{
    hide();
    // Cleared after hiding and before signedOff, so whatever answers the signal finds the player
    // already forgotten.
    AppState::LadderName.clear();
    AppState::LadderPass.clear();
    AppState::LadderCode.clear();
    emit signedOff();
}
