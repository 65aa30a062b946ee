// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "Sites.h"

#include "base/AppSettings.h"

#include <QSettings>
#include <QUrl>

namespace {
// Starts as the defaults on first use, so current() gives usable bases even before loadCurrent
// runs.
Sites& currentSites()
{
    static Sites sites = Sites::defaults();
    return sites;
}
} // namespace

Sites Sites::defaults()
{
    return Sites {
        QStringLiteral("http://www.rungsmith-league.example"),
        QStringLiteral("http://cgi.rungsmith-league.example"),
        QStringLiteral("http://tourney.rungsmith-league.example"),
        QStringLiteral("http://search.rungsmith-league.example:81"),
        QStringLiteral("http://www.rungsmith-maker.example"),
        QStringLiteral("http://help.rungsmith-maker.example"),
    };
}

QString Sites::normalisedBase(const QString& value)
{
    QString text = value.trimmed();
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty() || !url.path().isEmpty() || url.hasQuery() || url.hasFragment()
        || !url.userInfo().isEmpty())
        return {};
    return text;
}

Sites Sites::fromSettings(QSettings& settings)
{
    Sites sites = defaults();
    // Each settings key is paired with the member it overrides, so one loop handles all six.
    const struct
    {
        const char* key;
        QString Sites::*field;
    } keys[] = {
        { "MainSite", &Sites::MainSite },
        { "CgiSite", &Sites::CgiSite },
        { "TourneySite", &Sites::TourneySite },
        { "SearchSite", &Sites::SearchSite },
        { "MakerSite", &Sites::MakerSite },
        { "MakerHelpSite", &Sites::MakerHelpSite },
    };
    settings.beginGroup(QStringLiteral("Sites"));
    for (const auto& k : keys) {
        // A missing key reads as empty text and so, like an unusable one, leaves the default in
        // place.
        const QString base = normalisedBase(settings.value(QLatin1String(k.key)).toString());
        if (!base.isEmpty())
            sites.*(k.field) = base;
    }
    settings.endGroup();
    return sites;
}

const Sites& Sites::current()
{
    return currentSites();
}

void Sites::setCurrent(const Sites& sites)
{
    currentSites() = sites;
}

void Sites::loadCurrent()
{
    // The sites read from the settings replace the current ones as a whole.
    auto settings = AppSettings::open();
    setCurrent(fromSettings(*settings));
}
