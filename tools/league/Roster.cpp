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

} // namespace league
