// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "TourneyCommands.h"

#include "base/AppState.h"
#include "base/BrowserView.h"
#include "base/Forms.h"
#include "base/PageAddresses.h"
#include "frmTourney.h"

#include <QLineEdit>

std::vector<MenuRow> TourneyCommands::menuRows(TourneyPanel& panel)
{
    return {
        { "tournaments", "&Tournaments", "calendar", "Tourney &Calendar...", Qt::Key_F11, true,
            &calendar_Click },
        { "tournaments", "&Tournaments", "menu", "Tourney &Menu...", Qt::Key_F12, true,
            [&panel](const MenuContext& context) {
                menu_Click(context, panel);
            } },
    };
}

void TourneyCommands::calendar_Click(const MenuContext& context)
{
    context.view().Navigate(TourneyCalendarUrl(AppState::LadderCode));
}

void TourneyCommands::menu_Click(const MenuContext& context, TourneyPanel& panel)
{
    frmTourney* dialog = Forms::get<frmTourney>();
    // The type is kept: it shows the one chosen last, or "Single" on a fresh dialog.
    dialog->txtTourney->clear();
    dialog->showModal(panel, context.window);
}
