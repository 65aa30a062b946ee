// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "base/PageAddresses.h"
#include "base/Sites.h"

#include <QUrl>

#include <cstdio>
#include <cstdlib>

namespace {
[[noreturn]] void fail(const char* what, const QString& stored, const QString& address)
{
    std::fprintf(stderr, "%s: stored \"%s\", address %s\n", what,
        stored.toUtf8().toPercentEncoding().constData(), address.toUtf8().constData());
    std::abort();
}
} // namespace

// A stored base is taken only when it is an absolute http(s) address, and every page address
// built on it keeps its host, port and scheme.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString stored = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString base = Sites::normalisedBase(stored);
    if (base.isEmpty())
        return 0;
    const QUrl baseUrl(base, QUrl::StrictMode);
    if (!baseUrl.isValid() || baseUrl.isRelative() || baseUrl.host().isEmpty()
        || (baseUrl.scheme() != QLatin1String("http")
            && baseUrl.scheme() != QLatin1String("https")))
        fail("accepted a base that is no absolute http(s) address", stored, base);

    Sites::setCurrent(Sites { base, base, base, base, base, base });
    const QString value = QStringLiteral("v");
    for (const QString& address : { TitlePageUrl(value), LoginUrl(value, value, value),
             TourneyRulesUrl(value), FindPlayerUrl(value, value), MakerHomeUrl() }) {
        const QUrl url(address, QUrl::StrictMode);
        if (!url.isValid() || url.scheme() != baseUrl.scheme() || url.host() != baseUrl.host()
            || url.port() != baseUrl.port() || !url.userInfo().isEmpty())
            fail("joining a path moved the host", stored, address);
    }
    return 0;
}
