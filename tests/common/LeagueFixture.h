// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "DemoLeague.h"
#include "base/Sites.h"

#include <QString>
#include <QStringList>

// The demo league on 127.0.0.1, with the program's base sites pointed at it.
struct LeagueFixture
{
    league::DemoLeague league;

    bool start()
    {
        if (!league.start())
            return false;
        const auto site = [this](league::Role role) {
            return QString::fromStdString(league.site(role));
        };
        Sites::setCurrent(Sites { site(league::Role::Main), site(league::Role::Cgi),
            site(league::Role::Tourney), site(league::Role::Search), site(league::Role::Maker),
            site(league::Role::MakerHelp) });
        return true;
    }

    // Each request as "ROLE METHOD TARGET".
    QStringList requests() const
    {
        QStringList lines;
        for (const league::Request& r : league.requests())
            lines << QStringLiteral("%1 %2 %3")
                         .arg(QLatin1String(league::roleName(r.role)),
                             QString::fromStdString(r.method), QString::fromStdString(r.target));
        return lines;
    }
};
