// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "PageAddresses.h"

#include "Sites.h"

#include <QUrl>
#include <initializer_list>

namespace {
// A value as it must travel: unreserved characters as they are, all else percent-encoded.
struct Value
{
    const QString& text;
};

struct Piece
{
    Piece(const char* fixed)
        : m_text(QLatin1String(fixed))
    { }
    Piece(Value value)
        : m_text(QString::fromLatin1(QUrl::toPercentEncoding(value.text)))
    { }
    QString m_text;
};

QString join(const QString& base, std::initializer_list<Piece> pieces)
{
    QString address = base;
    for (const Piece& piece : pieces)
        address += piece.m_text;
    return address;
}

const Sites& site()
{
    return Sites::current();
}
} // namespace

QString LoginUrl(const QString& ladderCode, const QString& ladderName, const QString& ladderPass)
{
    return join(site().MainSite,
        { "/php/templates/base/eng/login.php?p=login&refer=l&refer_p=login&l=",
            Value { ladderCode }, "&user2=", Value { ladderName },
            "&pass2=", Value { ladderPass } });
}

QString TitlePageUrl(const QString& ladderCode)
{
    return join(
        site().MainSite, { "/", Value { ladderCode }, "/fr_title.php?l=", Value { ladderCode } });
}

QString StartPageUrl(const QString& ladderCode)
{
    return join(site().MainSite, { "/php/page.php?p=start&l=", Value { ladderCode } });
}

QString RulesUrl(const QString& ladderCode)
{
    return join(site().MainSite, { "/php/page.php?p=rules&l=", Value { ladderCode } });
}

QString SignupUrl(const QString& ladderCode)
{
    return join(site().MainSite, { "/php/page.php?p=signup&l=", Value { ladderCode } });
}

QString EditAccountUrl(
    const QString& ladderCode, const QString& ladderName, const QString& ladderPass)
{
    return join(site().CgiSite,
        { "/cgi-bin/ladder/sql/user_show.cgi?ladd=", Value { ladderCode },
            "&name=", Value { ladderName }, "&pass=", Value { ladderPass } });
}

QString WithdrawUrl(const QString& ladderCode, const QString& ladderName, const QString& ladderPass)
{
    return join(site().MainSite,
        { "/php/page.php?p=withdraw&t=base&lng=eng&l=", Value { ladderCode },
            "&name=", Value { ladderName }, "&pass=", Value { ladderPass } });
}

QString ReportLossUrl(const QString& ladderName, const QString& ladderPass, const QString& opponent,
    const QString& ladderCode)
{
    return join(site().CgiSite,
        { "/cgi-bin/ladder/sql/report.cgi?template=base&name=", Value { ladderName }, "&pass=",
            Value { ladderPass }, "&chal=", Value { opponent }, "&ladd=", Value { ladderCode } });
}

QString FindPlayerUrl(const QString& ladderCode, const QString& playerName)
{
    return join(site().SearchSite,
        { "/perl/find.cgi?path=", Value { ladderCode }, "&name=", Value { playerName } });
}

QString DailyResultsUrl(const QString& playerName, const QString& ladderCode)
{
    return join(site().SearchSite,
        { "/perl/smatch.cgi?name=", Value { playerName }, "&ladd=", Value { ladderCode } });
}

QString StandingsUrl(const QString& ladderCode, const QString& range)
{
    return join(site().SearchSite,
        { "/perl/leader.cgi?ladd=", Value { ladderCode }, "&range=", Value { range } });
}

QString HallOfFameUrl(const QString& ladderCode)
{
    return join(
        site().MainSite, { "/", Value { ladderCode }, "/hall.php?l=", Value { ladderCode } });
}

QString ChallengeUrl(const QString& ladderCode, const QString& opponent, const QString& ladderName,
    const QString& ladderPass)
{
    return join(site().CgiSite,
        { "/cgi-bin/ladder/chal/chalfind.cgi?ladd=", Value { ladderCode }, "&chal=",
            Value { opponent }, "&name=", Value { ladderName }, "&pass=", Value { ladderPass } });
}

QString TourneyCalendarUrl(const QString& ladderCode)
{
    return join(
        site().TourneySite, { "/cgi-bin/tourney/gencalendar.cgi?path=", Value { ladderCode } });
}

QString TourneyRegisterUrl(const QString& tourneyNumber)
{
    return join(site().TourneySite, { "/registerpage.php?tcount=", Value { tourneyNumber } });
}

QString TourneyCheckinUrl(const QString& tourneyNumber)
{
    return join(site().TourneySite, { "/players.php?tcount=", Value { tourneyNumber } });
}

QString TourneyPairingsUrl(const QString& tourneyNumber)
{
    return join(site().TourneySite,
        { "/cgi-bin/tourney/viewpairingspick.cgi?tcount=", Value { tourneyNumber } });
}

QString TourneyPrizesUrl(const QString& tourneyNumber)
{
    return join(site().TourneySite, { "/prizes.php?tcount=", Value { tourneyNumber } });
}

QString TourneyReportUrl(const QString& tourneyNumber)
{
    return join(site().TourneySite,
        { "/cgi-bin/tourney/reportmatchpage.cgi?tcount=", Value { tourneyNumber } });
}

QString TourneyRulesUrl(const QString& tourneyNumber)
{
    return join(site().TourneySite, { "/tourney/", Value { tourneyNumber }, "/rules.php" });
}

QString TourneyStandingsUrl(const QString& tourneyNumber)
{
    return join(site().TourneySite, { "/standings.php?tcount=", Value { tourneyNumber } });
}

QString HelpPageUrl()
{
    return join(site().MakerHelpSite, { "/ZorvikRungsmith/help.html" });
}

QString UpgradePageUrl()
{
    return join(site().MakerHelpSite, { "/ZorvikRungsmith/upgrade.html" });
}

QString MakerHomeUrl()
{
    return join(site().MakerSite, { "/" });
}
