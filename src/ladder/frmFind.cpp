// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "frmFind.h"

#include "base/AppState.h"
#include "base/PageAddresses.h"

#include <QLineEdit>
#include <QPushButton>

// The base builds the frame, box and button from the frmFind design; these fields alias them.
frmFind::frmFind()
    : PromptDialog("frmFind", Input::TextBox)
{
    frameFind = frame();
    txtFindName = textBox();
    cmdFindFind = button();
    connect(cmdFindFind, &QPushButton::clicked, this, &frmFind::cmdFindFind_Click);
}

// The typed name is sent untrimmed, and go hides the prompt before navigating.
void frmFind::cmdFindFind_Click()
{
    go(FindPlayerUrl(AppState::LadderCode, txtFindName->text()));
}
