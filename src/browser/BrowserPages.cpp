// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "BrowserPages.h"

#include "base/AppSettings.h"
#include "base/PageAddresses.h"

// A key that is absent and a key stored empty both fall back to the maker's home page.
QString BrowserPages::HomePage()
{
    const QString page = AppSettings::GetSetting(Section, QStringLiteral("HomePage"), QString());
    return page.isEmpty() ? MakerHomeUrl() : page;
}

// There is no fallback here, so the caller has to handle an empty page.
QString BrowserPages::SearchPage()
{
    return AppSettings::GetSetting(Section, QStringLiteral("SearchPage"), QString());
}
