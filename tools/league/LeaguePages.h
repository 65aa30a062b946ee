// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "LeagueTypes.h"
#include "PageCatalog.h"

#include <QString>

#include <functional>
#include <string>

namespace league {

class LeagueStore;
class RequestTarget;

// The league's pages: each request's page goes to the family that writes it (ladder, account,
// search, tourney, maker), on a connection to the store of its own.
class LeaguePages
{
public:
    struct Answer
    {
        int status = 200;
        std::string body; // UTF-8 HTML
    };

    // The base address ("http://127.0.0.1:PORT") of each site, for the links between pages.
    using SiteOf = std::function<std::string(Role)>;

    LeaguePages(LeagueStore& store, SiteOf sites)
        : m_store(store)
        , m_sites(std::move(sites))
    { }

    Answer answer(const PageCatalog::Match& match, const RequestTarget& target, bool posted);
    Answer notFound(Role role, const RequestTarget& target);
    // The page for a request the server refused before any page saw it (too long, malformed).
    static Answer refusal(int status);
    // The 503 page for a database that stayed locked past the busy wait.
    static Answer busy();

    // A value's bytes as text, cut at 64 kB; bytes that are not UTF-8 become U+FFFD.
    static QString fromBytes(const std::string& bytes);
    static bool isUtf8(const std::string& bytes);

private:
    LeagueStore& m_store;
    SiteOf m_sites;
};

} // namespace league
