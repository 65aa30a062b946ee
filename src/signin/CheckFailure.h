// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QString>
#include <functional>

// Why the sign-in check got no reply of the league's to read, and what the status line says.
namespace CheckFailure {
enum class Kind
{
    None,
    Refused,
    HostNotFound,
    Timeout,
    Certificate, // names the host
    TooManyRedirects,
    ProxyPassword,
    Proxy, // the proxy itself failed: refused, gone, or its own error page
    ProxySetting, // a proxy variable that cannot be used; names the variable
    TooSlow, // the reply did not end within the total bound
    InsecureRedirect, // an https address sent on to plain http
    OldTls, // the league speaks only a protocol version too old to trust
    Cancelled, // the user stopped the check
    HttpStatus, // names the status
    OtherHost, // a page from another host, such as a Wi-Fi login page; names that host
    Broken,
};

struct Failure
{
    Kind kind = Kind::None;
    // The host of a certificate or another host's page, or the HTTP status.
    QString detail;
};

// The status line's text, with the detail as given.
QString text(const Failure& failure);
// The same, with the detail shortened in its middle until the text is no wider than fits,
// as measured by width.
QString fitted(const Failure& failure, const std::function<int(const QString&)>& width, int room);
} // namespace CheckFailure
