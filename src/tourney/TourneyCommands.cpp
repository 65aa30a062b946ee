// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "TourneyCommands.h"

#include "frmTourney.h"
#include "ladder/PageAddresses.h"
#include "shell/AppState.h"
#include "shell/BrowserView.h"
#include "shell/Forms.h"

#include <QLineEdit>

void TourneyCommands::calendar(BrowserView& browser)
{
    browser.Navigate(TourneyCalendarUrl(AppState::LadderCode));
}

void TourneyCommands::menu()
{
    frmTourney* dialog = Forms::get<frmTourney>();
    // The type is kept: it shows the one chosen last, or "Single" on a fresh dialog.
    dialog->txtTourney->clear();
    dialog->showModal();
}
