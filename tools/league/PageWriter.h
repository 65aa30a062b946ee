// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "Html.h"
#include "LeaguePages.h"
#include "LeagueStore.h"
#include "PageCatalog.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace league {

class RequestTarget;

// What every page of one request shares: its values, its ladder, the links between the sites
// and the frame around the page. The page families build on it.
class PageWriter
{
public:
    PageWriter(LeagueDb& db, const LeaguePages::SiteOf& sites, const PageCatalog::Match& match,
        const RequestTarget& target, bool posted);

protected:
    using Answer = LeaguePages::Answer;
    using Page = PageCatalog::Page;

    // Longer than any name, so a longer value is never looked up.
    static constexpr qsizetype kMaxLookupChars = qsizetype(4) * LeagueDb::kMaxNameLength;

    QString value(const char* key) const;
    bool valueIsText(const char* key) const;
    QString pathValue(const char* name) const;
    QString site(Role role) const;
    QString code() const;

    QString titleUrl() const;
    QString standingsUrl(const QString& range = QStringLiteral("Top Fifty")) const;
    QString findUrl(const QString& name = {}) const;
    QString dailyUrl(const QString& name = {}) const;
    QString hallUrl() const;
    QString calendarUrl() const;
    QString mainPage(const char* p) const;
    QString tourneyUrl(const char* path, qint64 number) const;

    static Html link(const QString& url, const Html& content);
    Html playerLink(const QString& name) const { return link(findUrl(name), shown(name)); }

    Answer page(const Html& heading, const Html& body, int status = 200) const;
    Answer message(const Html& heading, const Html& text) const
    {
        return page(heading, para(text));
    }
    Answer noLadder(const QString& given) const;
    Answer refused() const;
    // The ladder named by key; false when there is none.
    bool useLadder(const char* key);
    // The account named by "name" and "pass"; false when they do not match.
    bool signedIn();

    // Names link to the players' pages unless the page holds enough links already.
    Html gamesTable(
        const QList<Game>& games, const QString& player, bool withDay, bool linked = true) const;
    Html challengesTable(const QList<Challenge>& challenges, bool linked = true) const;

    // A name or value as shown: escaped, and cut with an ellipsis when long.
    static Html shown(const QString& text);
    static Html cell(const Html& content, bool number = false);
    static Html cell(int number);
    static Html headRow(const QStringList& heads, const QList<int>& numeric = {});
    static Html table(const Html& head, const Html& rows);
    static Html para(const Html& content, const char* cls = nullptr);
    static Html when(const QDateTime& time);
    static Html day(const QDateTime& time);
    static QString encoded(const QString& value);
    static Html hidden(const char* name, const QString& value);
    static Html field(const char* name, const Html& label, const char* type,
        const QString& value = {}, const char* autocomplete = nullptr);
    static Html form(
        const QString& action, const Html& fields, const Html& button, const char* method = "post");

    LeagueDb& m_db;
    const LeaguePages::SiteOf& m_sites;
    const PageCatalog::Match& m_match;
    const RequestTarget& m_target;
    bool m_posted;
    std::optional<Ladder> m_ladder;
    QString m_name;
};

} // namespace league
