// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "LoadFailure.h"

#include <QUrl>
#include <QWebEngineLoadingInfo>

namespace LoadFailure {

// Why a page could not be shown, from the engine's error domain and number.
QString reason(const QWebEngineLoadingInfo& loading)
{
    switch (loading.errorDomain()) {
    case QWebEngineLoadingInfo::CertificateErrorDomain:
        return QStringLiteral("its certificate is not trusted");
    case QWebEngineLoadingInfo::DnsErrorDomain:
        return QStringLiteral("the host was not found");
    case QWebEngineLoadingInfo::HttpStatusCodeDomain:
        return QStringLiteral("it answered HTTP %1").arg(loading.errorCode());
    default:
        break;
    }
    // A page of the computer's own, dropped on the view or typed: no connection was involved.
    if (loading.url().isLocalFile()) {
        switch (loading.errorCode()) {
        case -6: // file not found
            return QStringLiteral("the file was not found");
        case -10: // access denied
            return QStringLiteral("the file may not be read");
        default:
            return QStringLiteral("the file could not be read");
        }
    }
    switch (loading.errorCode()) {
    case -102: // connection refused
        return QStringLiteral("the connection was refused");
    case -105: // name not resolved
    case -137: // name resolution failed
        return QStringLiteral("the host was not found");
    case -7: // timed out
    case -118: // connection timed out
        return QStringLiteral("no answer in time");
    case -310: // too many redirects
        return QStringLiteral("too many redirects");
    case -127: // proxy authentication requested
    case -115: // proxy authentication unsupported
        return QStringLiteral("the proxy wants a name and password");
    case -312: // unsafe port
        return QStringLiteral("pages are never fetched from that port");
    case -111: // tunnel connection failed
    case -130: // proxy connection failed
        return QStringLiteral("the proxy did not reach it");
    default:
        return QStringLiteral("the connection broke off");
    }
}

} // namespace LoadFailure
