// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "PageOrigin.h"

#include <QUrl>
#include <QUrlQuery>

namespace {
// Enough for any real title; a page cannot fill the task bar with it.
constexpr int MaxTitleLength = 300;
// No host name is longer; a longer one is cut so it cannot fill a title.
constexpr int MaxHostLength = 253;

int defaultPort(const QString& scheme)
{
    if (scheme == QLatin1String("http") || scheme == QLatin1String("ws"))
        return 80;
    if (scheme == QLatin1String("https") || scheme == QLatin1String("wss"))
        return 443;
    if (scheme == QLatin1String("ftp"))
        return 21;
    return -1;
}
} // namespace

QString PageOrigin::hostAndPort(const QUrl& address)
{
    // The encoded form: a host in another script shows as its plain-letter name, with no
    // direction marks that could turn the text around.
    QString host = address.host(QUrl::EncodeUnicode).left(MaxHostLength);
    if (host.isEmpty())
        return {};
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    const int port = address.port(defaultPort(address.scheme()));
    return port < 0 ? host : host + QLatin1Char(':') + QString::number(port);
}

QString PageOrigin::dialogTitle(const QUrl& address)
{
    const QString site = hostAndPort(address);
    return site.isEmpty() ? QStringLiteral("This page says") : site + QStringLiteral(" says");
}

QString PageOrigin::windowTitle(const QString& title, const QUrl& address)
{
    // Control characters, a NUL among them, would cut or break the title where it is shown.
    QString plain = title;
    for (QChar& c : plain) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    const QString line = plain.simplified().left(MaxTitleLength);
    const auto shows = [&line](const QString& part) {
        return !part.isEmpty() && line.contains(part);
    };
    const QUrl asAddress = QUrl::fromUserInput(line);
    const bool showsAddress = shows(address.query(QUrl::FullyDecoded))
        || shows(address.query(QUrl::FullyEncoded)) || shows(address.password())
        || (asAddress.isValid() && !address.host().isEmpty() && asAddress.host() == address.host()
            && asAddress.path() == address.path());
    return showsAddress ? hostAndPort(address) : line;
}

bool PageOrigin::carriesPassword(const QUrl& address)
{
    return QUrlQuery(address).hasQueryItem(QStringLiteral("pass"));
}
