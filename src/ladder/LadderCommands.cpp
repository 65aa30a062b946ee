// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "LadderCommands.h"

#include "base/AppState.h"
#include "base/BrowserView.h"
#include "base/Forms.h"
#include "base/PageAddresses.h"
#include "frmChallange.h"
#include "frmDaily.h"
#include "frmFind.h"
#include "frmReport.h"
#include "frmStandings.h"

#include <QComboBox>
#include <QLineEdit>

using namespace AppState;

// Twelve rows: three under Main, three under Account and six under Ladder, with each menu's rows
// kept together. Every row pairs a menu key and caption with an item key, caption, shortcut and
// the handler below that it runs.
std::vector<MenuRow> LadderCommands::menuRows()
{
    return {
        { "main", "&Main", "main2", "&Main Page...", Qt::Key_F3, true, &main2_Click },
        { "main", "&Main", "how", "&How To Play...", Qt::CTRL | Qt::Key_H, true, &how_Click },
        { "main", "&Main", "rules", "&Rules...", Qt::Key_F4, true, &rules_Click },
        { "account", "&Account", "signup", "&Sign Up...", Qt::CTRL | Qt::Key_S, true,
            &signup_Click },
        { "account", "&Account", "edit", "&Edit Account...", Qt::CTRL | Qt::Key_E, true,
            &edit_Click },
        { "account", "&Account", "withdraw", "&Withdraw...", Qt::CTRL | Qt::Key_W, true,
            &withdraw_Click },
        { "ladder", "&Ladder", "report", "&Report Loss...", Qt::Key_F5, true, &report_Click },
        { "ladder", "&Ladder", "find", "&Find Player...", Qt::Key_F6, true, &find_Click },
        { "ladder", "&Ladder", "results", "&Daily Results...", Qt::Key_F7, true, &results_Click },
        { "ladder", "&Ladder", "standings", "&Standings...", Qt::Key_F8, true, &standings_Click },
        { "ladder", "&Ladder", "hof", "&Hall of Fame...", Qt::Key_F9, true, &hof_Click },
        { "ladder", "&Ladder", "challange", "Formal &Challange...", Qt::CTRL | Qt::Key_C, true,
            &challange_Click },
    };
}

// Each page command reads the ladder code from AppState when it is clicked, not when the menu was
// built, so the page opened is the current ladder's.
void LadderCommands::main2_Click(const MenuContext& context)
{
    context.view().Navigate(TitlePageUrl(LadderCode));
}

void LadderCommands::how_Click(const MenuContext& context)
{
    context.view().Navigate(StartPageUrl(LadderCode));
}

void LadderCommands::rules_Click(const MenuContext& context)
{
    context.view().Navigate(RulesUrl(LadderCode));
}

void LadderCommands::signup_Click(const MenuContext& context)
{
    context.view().Navigate(SignupUrl(LadderCode));
}

// The stored name and password go into the address as well. Like the code, they are read at click
// time, so the page gets whatever they hold then.
void LadderCommands::edit_Click(const MenuContext& context)
{
    context.view().Navigate(EditAccountUrl(LadderCode, LadderName, LadderPass));
}

void LadderCommands::withdraw_Click(const MenuContext& context)
{
    context.view().Navigate(WithdrawUrl(LadderCode, LadderName, LadderPass));
}

void LadderCommands::hof_Click(const MenuContext& context)
{
    context.view().Navigate(HallOfFameUrl(LadderCode));
}

void LadderCommands::report_Click(const MenuContext& context)
{
    // The opponent box is emptied before each showing, so a report never starts from the last name
    // typed. showModal then focuses the box and returns only once the prompt is hidden or closed.
    frmReport* prompt = Forms::get<frmReport>();
    prompt->txtRptOpp->clear();
    prompt->showModal(context.view(), context.window);
}

void LadderCommands::find_Click(const MenuContext& context)
{
    // Cleared for the same reason as the report prompt's box.
    frmFind* prompt = Forms::get<frmFind>();
    prompt->txtFindName->clear();
    prompt->showModal(context.view(), context.window);
}

void LadderCommands::results_Click(const MenuContext& context)
{
    // Cleared likewise, so the daily results prompt always opens empty.
    frmDaily* prompt = Forms::get<frmDaily>();
    prompt->txtDailyName->clear();
    prompt->showModal(context.view(), context.window);
}

void LadderCommands::standings_Click(const MenuContext& context)
{
    frmStandings* prompt = Forms::get<frmStandings>();
    // Replaces the constructor's "Choose" with the first entry's text, so pressing the button at
    // once asks for Top Fifty. The prompt sends the box's text, not a chosen index.
    prompt->cbo_standings->setEditText(QStringLiteral("Top Fifty"));
    prompt->showModal(context.view(), context.window);
}

void LadderCommands::challange_Click(const MenuContext& context)
{
    // Not cleared: the prompt shows the opponent challenged last, unless it was closed since.
    Forms::get<frmChallange>()->showModal(context.view(), context.window);
}
