// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "LeagueTypes.h"

#include <cstddef>
#include <string>

namespace league {

// What login.php sends back, each answer shaped around the first "r>" after "<BODY".
class SignInScript
{
public:
    enum class Verdict
    {
        Correct,
        DatabaseDown,
        WrongPassword
    };

    // The page for a judged sign-in; name is shown on success.
    static std::string answer(Verdict verdict, const std::string& name);

    // The exact body of a mode that ignores the credentials; empty for Normal, Slow and Drip.
    static std::string fixedAnswer(LoginMode mode, std::size_t hugeBytes);

    // A correct answer padded to bytes, never shorter than the bare answer; with keyLast, the
    // padding comes before everything the sign-in check reads.
    static std::size_t hugeSize(std::size_t bytes, bool keyLast = false);
    static std::string hugeSlice(
        std::size_t bytes, std::size_t offset, std::size_t length, bool keyLast = false);

    // Bytes 2047 and 2048 are the two bytes of "é".
    static constexpr std::size_t kSplitCharOffset = 2047;
};

} // namespace league
