// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "frmStandings.h"

#include "base/AppState.h"
#include "base/PageAddresses.h"

#include <QComboBox>
#include <QPushButton>

frmStandings::frmStandings()
    : PromptDialog("frmStandings", Input::ComboBox)
{
    Frame3 = frame();
    cbo_standings = comboBox();
    cmdStandStand = button();
    // The list in its own order, unsorted; the box shows its design text until the command sets it.
    cbo_standings->addItems(
        { QStringLiteral("Top Fifty"), QStringLiteral("Most Wins"), QStringLiteral("Most Losses"),
            QStringLiteral("Most Games Played"), QStringLiteral("Hot Players"),
            QStringLiteral("Cold Players"), QStringLiteral("Skill Rating") });
    cbo_standings->setEditText(QStringLiteral("Choose"));
    connect(cmdStandStand, &QPushButton::clicked, this, &frmStandings::cmdStandStand_Click);
}

void frmStandings::cmdStandStand_Click()
{
    go(StandingsUrl(AppState::LadderCode, cbo_standings->currentText()));
}
