// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "frmDaily.h"

#include "base/AppState.h"
#include "base/PageAddresses.h"

#include <QLineEdit>
#include <QPushButton>

// Its design has no frame, so no frame alias is taken.
frmDaily::frmDaily()
    : PromptDialog("frmDaily", Input::TextBox)
{
    txtDailyName = textBox();
    txtDailyDaily = button();
    connect(txtDailyDaily, &QPushButton::clicked, this, &frmDaily::txtDailyDaily_Click);
}

// Unlike the other prompts, the typed name comes before the ladder code.
void frmDaily::txtDailyDaily_Click()
{
    go(DailyResultsUrl(txtDailyName->text(), AppState::LadderCode));
}
