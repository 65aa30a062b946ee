// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "base/Sites.h"

// Sites no request ever reaches, for tests whose view or fetch is a stand-in.
inline const Sites TestSites { QStringLiteral("http://main.test"),
    QStringLiteral("http://cgi.test"), QStringLiteral("http://tourney.test"),
    QStringLiteral("http://search.test:81"), QStringLiteral("http://maker.test"),
    QStringLiteral("http://help.test") };
