// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "frmReport.h"

#include "base/AppState.h"
#include "base/PageAddresses.h"

#include <QLineEdit>
#include <QPushButton>

// The base builds the frame, box and button from the frmReport design; these fields alias them.
frmReport::frmReport()
    : PromptDialog("frmReport", Input::TextBox)
{
    frameReport = frame();
    txtRptOpp = textBox();
    cmdRptReport = button();
    connect(cmdRptReport, &QPushButton::clicked, this, &frmReport::cmdRptReport_Click);
}

// Order: the stored name and password, then the typed opponent, then the ladder code.
void frmReport::cmdRptReport_Click()
{
    go(ReportLossUrl(
        AppState::LadderName, AppState::LadderPass, txtRptOpp->text(), AppState::LadderCode));
}
