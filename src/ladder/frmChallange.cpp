// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "frmChallange.h"

#include "base/AppState.h"
#include "base/PageAddresses.h"

#include <QLineEdit>
#include <QPushButton>

// The base builds the frame, box and button from the frmChallange design; these fields only alias
// them.
frmChallange::frmChallange()
    : PromptDialog("frmChallange", Input::TextBox)
{
    Frame4 = frame();
    txtChallange = textBox();
    cmdChalChal = button();
    connect(cmdChalChal, &QPushButton::clicked, this, &frmChallange::cmdChalChal_Click);
}

// Sends the typed opponent unchanged, together with the stored name and password.
void frmChallange::cmdChalChal_Click()
{
    go(ChallengeUrl(
        AppState::LadderCode, txtChallange->text(), AppState::LadderName, AppState::LadderPass));
}
