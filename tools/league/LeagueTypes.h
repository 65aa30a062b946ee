// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace league {

enum class Role
{
    Main,
    Cgi,
    Tourney,
    Search,
    Maker,
    MakerHelp
};

constexpr std::array<Role, 6> allRoles()
{
    return { Role::Main, Role::Cgi, Role::Tourney, Role::Search, Role::Maker, Role::MakerHelp };
}

// The settings key of the base site: "MainSite", "CgiSite", ...
const char* roleName(Role role);

struct Request
{
    Role role = Role::Main;
    std::string method;
    std::string target; // exactly as received, still percent-encoded
};

// How the sign-in script answers; Normal judges the credentials.
enum class LoginMode
{
    Normal,
    Slow,
    Drip,
    Silent,
    Reset,
    NoBodyTag,
    LowerCaseBody,
    NoCloseAfterKey,
    Http500Correct,
    Huge,
    HugeTail,
    InvalidUtf8,
    Utf8AcrossChunk
};

const char* loginModeName(LoginMode mode);
// Accepts the enumerator's name in any letter case.
std::optional<LoginMode> loginModeFromName(std::string_view name);

// Every key that holds "pass" in any letter case carries a password; nothing may show its value.
bool isPasswordKey(std::string_view key);

// "ROLE METHOD TARGET" with every password value in the query replaced by "***".
std::string logLine(const Request& request);

} // namespace league
