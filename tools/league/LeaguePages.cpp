// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "LeaguePages.h"

#include "AccountPages.h"
#include "FixedPages.h"
#include "LadderPages.h"
#include "LeagueStore.h"
#include "MakerPages.h"
#include "RequestTarget.h"
#include "SearchPages.h"
#include "TourneyPages.h"

#include <QStringDecoder>

#include <algorithm>

namespace league {

namespace {
using Page = PageCatalog::Page;

// Longer input is cut at this many bytes before decoding, so a cut inside a multi-byte sequence
// leaves a replacement character at the end of the text.
constexpr std::size_t kMaxValueBytes = std::size_t(64) * 1024;

// Which family writes the page.
LeaguePages::Answer route(LeagueDb& db, const LeaguePages::SiteOf& sites,
    const PageCatalog::Match& match, const RequestTarget& target, bool posted)
{
    // Each family object is built for this one request on the caller's LeagueDb, so all of its
    // queries share one connection and that connection's busy and error flags.
    const Page which = match.route->page;
    switch (which) {
    // Sign In is written by no family here: it yields a default Answer, status 200 with an empty
    // body.
    case Page::SignIn:
        return {};
    case Page::Title:
    case Page::HowToPlay:
    case Page::Rules:
    case Page::HallOfFame:
    case Page::ReportLoss:
    case Page::Challenge:
    case Page::Standings:
        return LadderPages(db, sites, match, target, posted).write(which);
    case Page::SignUp:
    case Page::Withdraw:
    case Page::EditAccount:
        return AccountPages(db, sites, match, target, posted).write(which);
    case Page::FindPlayer:
    case Page::DailyResults:
        return SearchPages(db, sites, match, target, posted).write(which);
    case Page::TourneyCalendar:
    case Page::TourneyRegister:
    case Page::TourneyCheckin:
    case Page::TourneyPairings:
    case Page::TourneyPrizes:
    case Page::TourneyReport:
    case Page::TourneyRules:
    case Page::TourneyStandings:
        return TourneyPages(db, sites, match, target, posted).write(which);
    case Page::MakerHome:
    case Page::Help:
    case Page::Upgrade:
        return MakerPages(db, sites, match, target, posted).write(which);
    }
    // Reached only for a Page value that none of the cases above lists.
    return {};
}
} // namespace

LeaguePages::Answer LeaguePages::answer(
    const PageCatalog::Match& match, const RequestTarget& target, bool posted)
{
    // A new connection for each call; when it cannot be opened, no page is routed at all.
    LeagueDb db(m_store);
    if (!db.isOpen())
        return FixedPages::down();
    Answer answer = route(db, m_sites, match, target, posted);
    // Locked past the busy wait is not "not found": nothing was read or changed for sure.
    if (db.wasBusy())
        return FixedPages::busy();
    // An error that still left a page still turns any status below 500 into 500, keeping the body
    // the family wrote.
    if (db.hadError() && answer.status < 500)
        answer.status = 500;
    return answer;
}

LeaguePages::Answer LeaguePages::busy()
{
    return FixedPages::busy();
}

LeaguePages::Answer LeaguePages::notFound(Role role, const RequestTarget& target)
{
    // The raw path is percent-decoded and then passed through fromBytes, so the not-found page
    // shows at most 64 kB of it as text.
    return FixedPages::notFound(role, fromBytes(RequestTarget::percentDecode(target.rawPath())));
}

LeaguePages::Answer LeaguePages::refusal(int status)
{
    return FixedPages::refusal(status);
}

QString LeaguePages::fromBytes(const std::string& bytes)
{
    const std::size_t size = std::min(bytes.size(), kMaxValueBytes);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(size));
}

bool LeaguePages::isUtf8(const std::string& bytes)
{
    // Stateless: each call judges the given bytes alone. The decoded text is thrown away and only
    // the error flag decides, so empty input counts as UTF-8.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString text
        = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return !decoder.hasError();
}

} // namespace league
