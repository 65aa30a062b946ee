// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "Roster.h"

#include <iterator>

namespace league {

namespace {
// Three letters each, then four letters each: 20 x 15 names.
const char* const Firsts[] = { "Bra", "Cor", "Dal", "Eri", "Fen", "Gar", "Hal", "Ira", "Jor", "Kel",
    "Lun", "Mor", "Nal", "Osk", "Pel", "Qui", "Ros", "Syl", "Tor", "Ulf" };
const char* const Seconds[] = { "vane", "dric", "mond", "wick", "tane", "berk", "lith", "gorn",
    "sade", "fyre", "mund", "rash", "holt", "pike", "wynn" };

std::string cell(const std::string& text)
{
    return "<td>" + text + "</td>";
}
} // namespace

const std::vector<std::string>& Roster::names()
{
    static const std::vector<std::string> all = [] {
        constexpr size_t firsts = std::size(Firsts);
        constexpr size_t count = firsts * std::size(Seconds);
        std::vector<std::string> list;
        list.reserve(count);
        // A stride prime to the count visits every name once, in a mixed order.
        for (size_t i = 0; i < count; ++i) {
            const size_t n = (i * 7 + 11) % count;
            list.push_back(std::string(Firsts[n % firsts]) + Seconds[n / firsts]);
        }
        return list;
    }();
    return all;
}

std::string Roster::standingsTable()
{
    const std::vector<std::string>& all = names();
    std::string rows = "<tr><th>Rank</th><th>Player</th><th>Won</th><th>Lost</th>"
                       "<th>Last beat</th><th>Last lost to</th></tr>\n";
    for (size_t i = 0; i < all.size(); ++i) {
        const size_t won = all.size() - i + 3;
        const size_t lost = i / 3 + 2;
        rows += "<tr>" + cell(std::to_string(i + 1)) + cell(all[i]) + cell(std::to_string(won))
            + cell(std::to_string(lost)) + cell(i + 1 < all.size() ? all[i + 1] : "-")
            + cell(i > 0 ? all[i - 1] : "-") + "</tr>\n";
    }
    return "<table class=\"standings\">\n" + rows + "</table>\n";
}

std::string Roster::hallOfFameTable()
{
    const std::vector<std::string>& all = names();
    std::string rows = "<tr><th>Player</th><th>Titles</th><th>Career wins</th></tr>\n";
    for (size_t i = 0; i < all.size(); ++i) {
        // The hall lists the same players from the other end of the ladder.
        const size_t rank = all.size() - 1 - i;
        rows += "<tr>" + cell(all[rank]) + cell(std::to_string(i % 7))
            + cell(std::to_string(40 + 3 * i)) + "</tr>\n";
    }
    return "<table class=\"hall\">\n" + rows + "</table>\n";
}

} // namespace league
