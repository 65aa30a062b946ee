// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QString>

// Every league and maker page the program opens. Each value is percent-encoded, so a
// password with "&" or a ladder code with "/" stays one value; fixed text is kept as written.
QString LoginUrl(const QString& ladderCode, const QString& ladderName, const QString& ladderPass);
QString TitlePageUrl(const QString& ladderCode);
QString StartPageUrl(const QString& ladderCode);
QString RulesUrl(const QString& ladderCode);
QString SignupUrl(const QString& ladderCode);
QString EditAccountUrl(
    const QString& ladderCode, const QString& ladderName, const QString& ladderPass);
QString WithdrawUrl(
    const QString& ladderCode, const QString& ladderName, const QString& ladderPass);
QString ReportLossUrl(const QString& ladderName, const QString& ladderPass, const QString& opponent,
    const QString& ladderCode);
QString FindPlayerUrl(const QString& ladderCode, const QString& playerName);
QString DailyResultsUrl(const QString& playerName, const QString& ladderCode);
QString StandingsUrl(const QString& ladderCode, const QString& range);
QString HallOfFameUrl(const QString& ladderCode);
QString ChallengeUrl(const QString& ladderCode, const QString& opponent, const QString& ladderName,
    const QString& ladderPass);
QString TourneyCalendarUrl(const QString& ladderCode);
QString TourneyRegisterUrl(const QString& tourneyNumber);
QString TourneyCheckinUrl(const QString& tourneyNumber);
QString TourneyPairingsUrl(const QString& tourneyNumber);
QString TourneyPrizesUrl(const QString& tourneyNumber);
QString TourneyReportUrl(const QString& tourneyNumber);
QString TourneyRulesUrl(const QString& tourneyNumber);
QString TourneyStandingsUrl(const QString& tourneyNumber);
QString HelpPageUrl();
QString UpgradePageUrl();
QString MakerHomeUrl();
