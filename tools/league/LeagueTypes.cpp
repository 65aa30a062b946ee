// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "LeagueTypes.h"

#include "RequestTarget.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace league {

namespace {
// Every mode, in the order loginModeFromName tries them; a mode left out of this list can never be
// parsed from its name.
constexpr std::array<LoginMode, 13> kLoginModes = {
    LoginMode::Normal,
    LoginMode::Slow,
    LoginMode::Drip,
    LoginMode::Silent,
    LoginMode::Reset,
    LoginMode::NoBodyTag,
    LoginMode::LowerCaseBody,
    LoginMode::NoCloseAfterKey,
    LoginMode::Http500Correct,
    LoginMode::Huge,
    LoginMode::HugeTail,
    LoginMode::InvalidUtf8,
    LoginMode::Utf8AcrossChunk,
};

// ASCII-only folding: bytes pass through unsigned char before tolower. Lengths are compared first
// so std::equal never reads past the end of b.
bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(),
            [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}
} // namespace

const char* roleName(Role role)
{
    switch (role) {
    case Role::Main:
        return "MainSite";
    case Role::Cgi:
        return "CgiSite";
    case Role::Tourney:
        return "TourneySite";
    case Role::Search:
        return "SearchSite";
    case Role::Maker:
        return "MakerSite";
    case Role::MakerHelp:
        return "MakerHelpSite";
    }
    // Reached only for a value outside the listed roles, which yields an empty name.
    return "";
}

const char* loginModeName(LoginMode mode)
{
    switch (mode) {
    case LoginMode::Normal:
        return "Normal";
    case LoginMode::Slow:
        return "Slow";
    case LoginMode::Drip:
        return "Drip";
    case LoginMode::Silent:
        return "Silent";
    case LoginMode::Reset:
        return "Reset";
    case LoginMode::NoBodyTag:
        return "NoBodyTag";
    case LoginMode::LowerCaseBody:
        return "LowerCaseBody";
    case LoginMode::NoCloseAfterKey:
        return "NoCloseAfterKey";
    case LoginMode::Http500Correct:
        return "Http500Correct";
    case LoginMode::Huge:
        return "Huge";
    case LoginMode::HugeTail:
        return "HugeTail";
    case LoginMode::InvalidUtf8:
        return "InvalidUtf8";
    case LoginMode::Utf8AcrossChunk:
        return "Utf8AcrossChunk";
    }
    return "";
}

// Linear, case-insensitive scan of the names loginModeName gives, so "slow" yields Slow; any other
// text yields nullopt.
std::optional<LoginMode> loginModeFromName(std::string_view name)
{
    for (LoginMode mode : kLoginModes) {
        if (sameIgnoringCase(name, loginModeName(mode)))
            return mode;
    }
    return std::nullopt;
}

bool isPasswordKey(std::string_view key)
{
    // pass, pass2, newpass, pass_again and any field named like them.
    static constexpr std::string_view kPass = "pass";
    // Only key bytes are lowered, and kPass is already lower case, so "pass" anywhere in the key
    // matches in any case: "NewPass", "pass_again" and also "passport".
    return std::search(key.begin(), key.end(), kPass.begin(), kPass.end(),
               [](unsigned char x, unsigned char y) { return std::tolower(x) == y; })
        != key.end();
}

// Builds "role method target", with the value of each password-like query key replaced by ***;
// e.g. "/login?user=a&pass=x" logs as "/login?user=a&pass=***".
std::string logLine(const Request& request)
{
    std::string line = std::string(roleName(request.role)) + ' ' + request.method + ' ';
    const std::string& target = request.target;
    const size_t question = target.find('?');
    if (question == std::string::npos)
        return line + target;
    line.append(target, 0, question + 1);
    size_t start = question + 1;
    while (true) {
        // find gives npos after the last '&'; clamping to the size ends the final item at the
        // target's end, and empty items from "&&" are kept.
        const size_t amp = std::min(target.find('&', start), target.size());
        const std::string_view item(target.data() + start, amp - start);
        const size_t equals = item.find('=');
        // The key is percent-decoded before the check, so an encoded name such as "p%61ss" is
        // still masked. Items without '=' are copied whole.
        if (equals != std::string_view::npos
            && isPasswordKey(RequestTarget::percentDecode(item.substr(0, equals))))
            line.append(item.substr(0, equals + 1)).append("***");
        else
            line.append(item);
        if (amp == target.size())
            break;
        line += '&';
        start = amp + 1;
    }
    return line;
}

} // namespace league
