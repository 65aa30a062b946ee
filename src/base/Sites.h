// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QString>

class QSettings;

// The base sites every page address starts with: scheme, host and port, no trailing slash.
struct Sites
{
    QString MainSite;
    QString CgiSite;
    QString TourneySite;
    QString SearchSite;
    QString MakerSite;
    QString MakerHelpSite;

    static Sites defaults();
    // The "Sites" group overrides each default; a value that is no absolute http(s) address is
    // ignored.
    static Sites fromSettings(QSettings& settings);

    // The sites in force for this run, read once at start-up.
    static const Sites& current();
    static void setCurrent(const Sites& sites);
    static void loadCurrent();

    // A base as the settings give it, or an empty text when it is not usable.
    static QString normalisedBase(const QString& value);
};
