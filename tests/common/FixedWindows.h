// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "about/frmAbout.h"
#include "ladder/frmChallange.h"
#include "ladder/frmDaily.h"
#include "ladder/frmFind.h"
#include "ladder/frmReport.h"
#include "ladder/frmStandings.h"
#include "signin/frmLogin.h"
#include "signin/frmLoginHelp.h"
#include "signin/frmLogoff.h"
#include "tourney/TourneyPanel.h"
#include "tourney/frmTourney.h"

#include <QList>
#include <QPair>
#include <QWidget>
#include <functional>

namespace FixedWindows {
using Factory = std::function<QWidget*()>;

// Every fixed-size window of the program, as a user first sees it; the tourney panel in a holder.
inline const QList<QPair<const char*, Factory>>& all()
{
    static const QList<QPair<const char*, Factory>> windows = {
        { "frmLogin",
            [] {
                return new frmLogin;
            } },
        { "frmLoginHelp",
            [] {
                return new frmLoginHelp;
            } },
        { "frmLogoff",
            [] {
                return new frmLogoff;
            } },
        { "frmReport",
            [] {
                return new frmReport;
            } },
        { "frmFind",
            [] {
                return new frmFind;
            } },
        { "frmDaily",
            [] {
                return new frmDaily;
            } },
        { "frmStandings",
            [] {
                return new frmStandings;
            } },
        { "frmChallange",
            [] {
                return new frmChallange;
            } },
        { "frmTourney",
            [] {
                return new frmTourney;
            } },
        { "frmAbout",
            [] {
                return new frmAbout;
            } },
        { "TourneyPanel",
            [] {
                auto* holder = new QWidget;
                new TourneyPanel(holder);
                return holder;
            } },
    };
    return windows;
}
} // namespace FixedWindows
