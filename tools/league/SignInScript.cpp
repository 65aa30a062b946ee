// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "SignInScript.h"

#include "PageCatalog.h"

#include <algorithm>

namespace league {

namespace {
// One accepted sign-in; judge() needs all three fields to match exactly, so a listed name and
// password still fail on an unlisted ladder.
struct Account
{
    const char* ladder;
    const char* name;
    const char* password;
};

// Each name is listed on two ladders with the same password, so its sign-in succeeds on either of
// them and on no other.
constexpr Account kAccounts[] = {
    { "demo", "alice", "wonderland" },
    { "demo", "bob", "p&ss=w0rd" },
    { "chess", "alice", "wonderland" },
    { "chess", "bob", "p&ss=w0rd" },
};

// Ladder name for which judge() reports DatabaseDown, whatever the name and password.
constexpr const char* kDownLadder = "down";

const std::string kHead = "<HTML><HEAD><TITLE>Ladder Login</TITLE></HEAD>\n"
                          "<BODY bgcolor=\"#000000\" text=\"#FFFFFF\">";
const std::string kTail = "</center></BODY></HTML>\n";
const std::string kWelcome = "Welcome back to the ladder. ";

// Huge puts the "Logged in" heading before the padding and HugeTail puts it after; in both, the
// padding sits inside an HTML comment so it is not displayed.
const std::string kHugeOpening = kHead + "<center><br><h1>Logged in</h1>\n<!--\n";
const std::string kHugeClosing = "\n-->\n" + kTail;
const std::string kTailOpening = kHead + "<!--\n";
const std::string kTailClosing = "\n-->\n<center><br><h1>Logged in</h1>\n" + kTail;
// Repeated to fill the padding. It is 64 bytes long, so padding position p uses pattern byte p %
// 64.
const std::string kHugePattern
    = "The quick brown fox jumps over the lazy dog 0123456789 padding.\n";

std::string correctFixed()
{
    return kHead + "<center><br><h1>Logged in</h1>\n<p>" + kWelcome + "</p>\n" + kTail;
}

// Repeats the welcome text until the page is at least kSplitCharOffset bytes long, then cuts it to
// exactly that length, so the two-byte sequence appended next starts at that index whatever
// kHead's length is.
std::string utf8AcrossChunk()
{
    std::string text = kHead + "<center><br><h1>Logged in</h1>\n<p>";
    while (text.size() < SignInScript::kSplitCharOffset)
        text += kWelcome;
    text.resize(SignInScript::kSplitCharOffset);
    return text + "\xC3\xA9</p>\n" + kTail;
}
} // namespace

SignInScript::Verdict SignInScript::judge(
    const std::string& ladder, const std::string& name, const std::string& password)
{
    // Checked before the account table, so even correct credentials get DatabaseDown on this
    // ladder.
    if (ladder == kDownLadder)
        return Verdict::DatabaseDown;
    for (const Account& account : kAccounts) {
        if (ladder == account.ladder && name == account.name && password == account.password)
            return Verdict::Correct;
    }
    return Verdict::WrongPassword;
}

std::string SignInScript::answer(Verdict verdict, const std::string& name)
{
    switch (verdict) {
    case Verdict::Correct:
        // The name is echoed into the page, so it is HTML-escaped first.
        return kHead + "<center><br><h1>Logged in as " + PageCatalog::htmlEscape(name)
            + "</h1>\n<p>" + kWelcome + "</p>\n" + kTail;
    case Verdict::DatabaseDown:
        return kHead
            + "<center>\n<b>Warning</b>: mysql_connect(): Can't connect to local MySQL server "
              "through "
              "socket '/var/run/mysqld/mysqld.sock' (2) in <b>/home/ladder/php/templates/base/eng/"
              "login.php</b> on line <b>14</b><br />\n"
            + kTail;
    // Falls through to the return after the switch, which also covers any value outside the enum.
    case Verdict::WrongPassword:
        break;
    }
    return kHead + "<center>Wrong ladder name or password</center>\n</BODY></HTML>\n";
}

std::string SignInScript::fixedAnswer(LoginMode mode, std::size_t hugeBytes)
{
    switch (mode) {
    // An empty string tells the caller to judge the posted credentials instead of sending a fixed
    // body.
    case LoginMode::Normal:
    case LoginMode::Slow:
    case LoginMode::Drip:
        return {};
    case LoginMode::Silent:
    // These three modes share the correct body; this function supplies only the bytes, not how
    // they are delivered.
    case LoginMode::Reset:
    case LoginMode::Http500Correct:
        return correctFixed();
    case LoginMode::NoBodyTag:
        return "<HTML><HEAD><TITLE>Ladder Login</TITLE></HEAD>\n<center><br><h1>Logged in</h1>\n<p>"
            + kWelcome + "</p>\n</center></HTML>\n";
    case LoginMode::LowerCaseBody:
        // No upper-case "<BODY", so the client searches from the top and stops at "<header>".
        return "<html><head><title>Ladder Login</title></head>\n<body bgcolor=\"#000000\">"
               "<header>Ladder login</header>\n<center><br><h1>Logged "
               "in</h1>\n</center></body></html>\n";
    case LoginMode::NoCloseAfterKey:
        return kHead + "<center><br><h1>Logged in\n<p>" + kWelcome + "\n";
    case LoginMode::Huge:
        return hugeSlice(hugeBytes, 0, hugeSize(hugeBytes));
    case LoginMode::HugeTail:
        return hugeSlice(hugeBytes, 0, hugeSize(hugeBytes, true), true);
    case LoginMode::InvalidUtf8:
        // A lone 0xFF 0xFE, a stray continuation byte, an encoded surrogate and a cut-off sequence.
        return "<HTML><HEAD><TITLE>Ladder Login \xFF\xFE</TITLE></HEAD>\n"
               "<BODY bgcolor=\"#000000\" text=\"#FFFFFF\"><center><br><h1>Logged in</h1>\n"
               "<p>Caf\xA9 \xED\xA0\x80</p>\n"
            + kTail + "\xE2\x82";
    case LoginMode::Utf8AcrossChunk:
        return utf8AcrossChunk();
    }
    return {};
}

std::size_t SignInScript::hugeSize(std::size_t bytes, bool keyLast)
{
    // The bare opening plus closing is the floor: hugeSize(0) returns their combined length, with
    // no padding between them.
    return std::max(bytes,
        keyLast ? kTailOpening.size() + kTailClosing.size()
                : kHugeOpening.size() + kHugeClosing.size());
}

// Produces any byte range of the padded body without building the whole body. The body has three
// regions: the opening at [0, opening.size()), pattern padding up to paddingEnd, then the closing
// up to total. An offset at or past total gives an empty string.
std::string SignInScript::hugeSlice(
    std::size_t bytes, std::size_t offset, std::size_t length, bool keyLast)
{
    const std::string& opening = keyLast ? kTailOpening : kHugeOpening;
    const std::string& closing = keyLast ? kTailClosing : kHugeClosing;
    const std::size_t total = hugeSize(bytes, keyLast);
    const std::size_t paddingEnd = total - closing.size();
    // Capping length at total before the addition keeps a huge length, such as SIZE_MAX, from
    // wrapping the sum.
    const std::size_t end = std::min(total, offset + std::min(length, total));
    std::string slice;
    slice.reserve(end > offset ? end - offset : 0);
    for (std::size_t at = offset; at < end;) {
        if (at < opening.size()) {
            const std::size_t n = std::min(end, opening.size()) - at;
            slice.append(opening, at, n);
            at += n;
        } else if (at < paddingEnd) {
            // The pattern restarts at opening.size(). For example, at = opening.size() + 70 gives
            // inPattern 6, and n copies at most the 58 bytes left in that repetition, or fewer if
            // end or paddingEnd comes first.
            const std::size_t inPattern = (at - opening.size()) % kHugePattern.size();
            const std::size_t n
                = std::min({ end, paddingEnd, at + kHugePattern.size() - inPattern }) - at;
            slice.append(kHugePattern, inPattern, n);
            at += n;
        } else {
            // end never exceeds total, so the rest of the slice lies inside the closing region.
            const std::size_t n = end - at;
            slice.append(closing, at - paddingEnd, n);
            at += n;
        }
    }
    return slice;
}

} // namespace league
