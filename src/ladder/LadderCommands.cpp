// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "LadderCommands.h"

#include "PageAddresses.h"
#include "frmChallange.h"
#include "frmDaily.h"
#include "frmFind.h"
#include "frmReport.h"
#include "frmStandings.h"
#include "shell/AppState.h"
#include "shell/BrowserView.h"
#include "shell/Forms.h"

#include <QComboBox>
#include <QLineEdit>

using namespace AppState;

void LadderCommands::how(BrowserView& browser)
{
    browser.Navigate(StartPageUrl(LadderCode));
}

void LadderCommands::rules(BrowserView& browser)
{
    browser.Navigate(RulesUrl(LadderCode));
}

void LadderCommands::signup(BrowserView& browser)
{
    browser.Navigate(SignupUrl(LadderCode));
}

void LadderCommands::edit(BrowserView& browser)
{
    browser.Navigate(EditAccountUrl(LadderCode, LadderName, LadderPass));
}

void LadderCommands::withdraw(BrowserView& browser)
{
    browser.Navigate(WithdrawUrl(LadderCode, LadderName, LadderPass));
}

void LadderCommands::hof(BrowserView& browser)
{
    browser.Navigate(HallOfFameUrl(LadderCode));
}

void LadderCommands::report()
{
    frmReport* prompt = Forms::get<frmReport>();
    prompt->txtRptOpp->clear();
    prompt->showModal();
}

void LadderCommands::find()
{
    frmFind* prompt = Forms::get<frmFind>();
    prompt->txtFindName->clear();
    prompt->showModal();
}

void LadderCommands::results()
{
    frmDaily* prompt = Forms::get<frmDaily>();
    prompt->txtDailyName->clear();
    prompt->showModal();
}

void LadderCommands::standings()
{
    frmStandings* prompt = Forms::get<frmStandings>();
    prompt->cbo_standings->setEditText(QStringLiteral("Top Fifty"));
    prompt->showModal();
}

void LadderCommands::challange()
{
    // Not cleared: the prompt shows the opponent challenged last, unless it was closed since.
    Forms::get<frmChallange>()->showModal();
}
