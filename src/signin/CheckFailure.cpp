// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "CheckFailure.h"

#include "LoginReply.h"

namespace CheckFailure {

// The detail is placed into the text untouched; Kind::None breaks out to the empty string at the
// end.
QString text(const Failure& failure)
{
    switch (failure.kind) {
    case Kind::None:
        break;
    case Kind::Refused:
        return QStringLiteral("Ladder refused the connection.");
    case Kind::HostNotFound:
        return QStringLiteral("Ladder server not found.");
    case Kind::Timeout:
        return QStringLiteral("No answer from Ladder. Try Again Later.");
    case Kind::Certificate:
        return QStringLiteral("Untrusted certificate: %1").arg(failure.detail);
    case Kind::TooManyRedirects:
        return QStringLiteral("Too many redirects from Ladder.");
    case Kind::ProxyPassword:
        return QStringLiteral("Proxy wants a name and password.");
    case Kind::Proxy:
        return QStringLiteral("Proxy did not reach Ladder.");
    case Kind::ProxySetting:
        return QStringLiteral("Proxy setting %1 is unusable.").arg(failure.detail);
    case Kind::TooSlow:
        return QStringLiteral("Ladder is too slow. Try Again Later.");
    case Kind::InsecureRedirect:
        return QStringLiteral("Ladder redirected to plain http.");
    case Kind::OldTls:
        return QStringLiteral("Ladder's encryption is outdated.");
    case Kind::Cancelled:
        // A cancelled check shows LoginReply's idle text rather than a failure message.
        return LoginReply::IdleText;
    case Kind::HttpStatus:
        return QStringLiteral("Ladder answered HTTP %1.").arg(failure.detail);
    case Kind::OtherHost:
        return QStringLiteral("Reply from %1, not Ladder.").arg(failure.detail);
    case Kind::Broken:
        return QStringLiteral("Connection to Ladder broke off.");
    }
    return {};
}

QString fitted(const Failure& failure, const std::function<int(const QString&)>& width, int room)
{
    if (width(text(failure)) <= room)
        return text(failure);
    // The detail of a host comes from the network: cut in its middle, never past the line.
    Failure shown = failure;
    // Each try keeps one character fewer around the ellipsis. With a detail of one character or
    // none, the loop never runs and the full text comes back.
    for (qsizetype kept = failure.detail.size() - 1; kept > 0; --kept) {
        // The head takes the larger half. For "abcdef", kept 5 gives "abc…ef" and kept 4 gives
        // "ab…ef".
        shown.detail
            = failure.detail.left(kept - kept / 2) + QChar(0x2026) + failure.detail.right(kept / 2);
        if (width(text(shown)) <= room)
            break;
    }
    // If even the one-character try ("a…") is still too wide, the loop ends there and that text is
    // returned, wider than room.
    return text(shown);
}
} // namespace CheckFailure
