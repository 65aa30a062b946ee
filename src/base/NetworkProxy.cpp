// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "NetworkProxy.h"

#include <QHash>
#include <QHostAddress>
#include <QNetworkProxyFactory>
#include <QRegularExpression>
#include <QUrl>
#include <optional>

namespace NetworkProxy {
namespace {
// A longer variable is no proxy address or host list that anyone writes.
constexpr qsizetype MaxVariableLength = 4096;

struct Variable
{
    QString name; // as it is spelt in the environment
    QString value;
};

Variable variable(const QProcessEnvironment& environment, const QString& name)
{
    Variable v { name, environment.value(name).trimmed() };
    if (v.value.isEmpty())
        v = Variable { name.toUpper(), environment.value(name.toUpper()).trimmed() };
    // Too long for any proxy address or host list: told as unusable, never read.
    if (v.value.size() > MaxVariableLength)
        v.value = QStringLiteral("\n");
    return v;
}

// "host:port", "http://user:password@host:port/" or "socks5://host:port"; NoProxy when empty,
// nothing when the address is not one Qt can use.
std::optional<QNetworkProxy> parseProxy(const QString& value)
{
    if (value.isEmpty())
        return QNetworkProxy(QNetworkProxy::NoProxy);
    const QUrl url(value.contains(QLatin1String("://")) ? value : QLatin1String("http://") + value,
        QUrl::StrictMode);
    // A "#", "?" or a second "@" in a password that was not encoded leaves a part the address
    // cannot have: read otherwise, the proxy would be another one than the user meant.
    if (url.hasFragment() || url.hasQuery()
        || url.userInfo(QUrl::FullyEncoded).contains(QLatin1Char('@'))
        || (!url.path().isEmpty() && url.path() != QLatin1String("/")))
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    QNetworkProxy::ProxyType type = QNetworkProxy::NoProxy;
    int defaultPort = 0;
    if (scheme == QLatin1String("http")) {
        type = QNetworkProxy::HttpProxy;
        defaultPort = 80;
    } else if (scheme.startsWith(QLatin1String("socks5")) || scheme == QLatin1String("socks")) {
        type = QNetworkProxy::Socks5Proxy;
        defaultPort = 1080;
    }
    if (!url.isValid() || url.host().isEmpty() || type == QNetworkProxy::NoProxy)
        return std::nullopt;
    return QNetworkProxy(type, url.host(), quint16(url.port(defaultPort)),
        url.userName(QUrl::FullyDecoded), url.password(QUrl::FullyDecoded));
}

// One no_proxy entry: "*", a host or domain (with or without a leading "." or "*."), an IP
// address or subnet, each with an optional ":port".
struct Entry
{
    QString host;
    int port = -1;
    bool subnet = false;
};

std::optional<Entry> parseEntry(const QString& text)
{
    static const QRegularExpression allowed(QStringLiteral("^[a-z0-9.\\-_:*/\\[\\]]+$"));
    if (!allowed.match(text).hasMatch())
        return std::nullopt;
    Entry entry;
    entry.host = text;
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    // A port follows the host's only colon, or the bracket that closes an IPv6 address.
    const bool bracketed = text.startsWith(QLatin1Char('['));
    if (bracketed ? colon > 0 && text.at(colon - 1) == QLatin1Char(']')
                  : colon > 0 && text.count(QLatin1Char(':')) == 1) {
        bool ok = false;
        entry.port = text.mid(colon + 1).toInt(&ok);
        if (!ok || entry.port <= 0 || entry.port > 65535)
            return std::nullopt;
        entry.host = text.left(colon);
    }
    if (entry.host.startsWith(QLatin1String("*.")))
        entry.host.remove(0, 2);
    else if (entry.host.startsWith(QLatin1Char('.')))
        entry.host.remove(0, 1);
    entry.host.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    entry.subnet = entry.host.contains(QLatin1Char('/'));
    if (entry.subnet && QHostAddress::parseSubnet(entry.host).first.isNull())
        return std::nullopt;
    if (entry.host.isEmpty()
        || (entry.host.contains(QLatin1Char('*')) && entry.host != QLatin1String("*")))
        return std::nullopt;
    return entry;
}

bool bypasses(const QStringList& bypass, const QUrl& address)
{
    const QString host = address.host().toLower();
    const int port = address.port(address.scheme() == QLatin1String("https") ? 443 : 80);
    const QHostAddress ip(host);
    for (const QString& text : bypass) {
        const std::optional<Entry> entry = parseEntry(text);
        if (!entry)
            continue;
        if (entry->host == QLatin1String("*"))
            return true;
        if (entry->port > 0 && entry->port != port)
            continue;
        if (entry->subnet) {
            if (!ip.isNull() && ip.isInSubnet(QHostAddress::parseSubnet(entry->host)))
                return true;
        } else if (host == entry->host || host.endsWith(QLatin1Char('.') + entry->host)) {
            return true;
        }
    }
    return false;
}

Rules& rulesInForce()
{
    static Rules rules = fromEnvironment(QProcessEnvironment::systemEnvironment());
    return rules;
}

QHash<QString, Login>& given()
{
    static QHash<QString, Login> logins;
    return logins;
}

Asker& theAsker()
{
    static Asker a;
    return a;
}

QString engineProxy(const QNetworkProxy& proxy)
{
    const QString scheme = proxy.type() == QNetworkProxy::Socks5Proxy ? QStringLiteral("socks5")
                                                                      : QStringLiteral("http");
    QUrl url;
    url.setScheme(scheme);
    url.setHost(proxy.hostName());
    url.setPort(proxy.port());
    return url.toString(QUrl::FullyEncoded);
}

class Factory : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override
    {
        // A proxy that cannot be used leads nowhere: port 0 refuses at once, on this machine.
        if (!unusableFor(current(), query.url()).isEmpty())
            return { QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 0) };
        return { proxyFor(current(), query.url()) };
    }
};
} // namespace

Rules fromEnvironment(const QProcessEnvironment& environment)
{
    Rules rules;
    const Variable all = variable(environment, QStringLiteral("all_proxy"));
    const auto pick = [&](const QString& name, QNetworkProxy* proxy, QString* unusable) {
        const Variable own = variable(environment, name);
        const Variable& used = own.value.isEmpty() ? all : own;
        const std::optional<QNetworkProxy> parsed = parseProxy(used.value);
        *proxy = parsed.value_or(QNetworkProxy(QNetworkProxy::NoProxy));
        if (!parsed)
            *unusable = used.name;
    };
    pick(QStringLiteral("http_proxy"), &rules.http, &rules.httpUnusable);
    pick(QStringLiteral("https_proxy"), &rules.https, &rules.httpsUnusable);
    for (const QString& part : variable(environment, QStringLiteral("no_proxy"))
                                   .value.toLower()
                                   .split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString entry = part.trimmed();
        if (parseEntry(entry))
            rules.bypass << entry;
    }
    return rules;
}

const Rules& current()
{
    return rulesInForce();
}

void setCurrent(const Rules& rules)
{
    rulesInForce() = rules;
}

QNetworkProxy proxyFor(const Rules& rules, const QUrl& address)
{
    const QString scheme = address.scheme().toLower();
    QNetworkProxy proxy = scheme == QLatin1String("https") ? rules.https
        : scheme == QLatin1String("http")                  ? rules.http
                                                           : QNetworkProxy(QNetworkProxy::NoProxy);
    if (proxy.type() == QNetworkProxy::NoProxy || bypasses(rules.bypass, address))
        return QNetworkProxy(QNetworkProxy::NoProxy);
    const auto known = given().constFind(nameOf(proxy));
    if (known != given().constEnd()) {
        proxy.setUser(known->user);
        proxy.setPassword(known->password);
    }
    return proxy;
}

QString unusableFor(const Rules& rules, const QUrl& address)
{
    const QString scheme = address.scheme().toLower();
    QString unusable = scheme == QLatin1String("https") ? rules.httpsUnusable
        : scheme == QLatin1String("http")               ? rules.httpUnusable
                                                        : QString();
    if (unusable.isEmpty() || bypasses(rules.bypass, address))
        return {};
    return unusable;
}

bool pagesCannotUse(const QNetworkProxy& proxy)
{
    return proxy.type() == QNetworkProxy::Socks5Proxy && !login(nameOf(proxy)).user.isEmpty();
}

QByteArray engineSwitches(const Rules& rules)
{
    QStringList servers;
    if (rules.http.type() != QNetworkProxy::NoProxy)
        servers << QStringLiteral("http=") + engineProxy(rules.http);
    if (rules.https.type() != QNetworkProxy::NoProxy)
        servers << QStringLiteral("https=") + engineProxy(rules.https);
    if (servers.isEmpty() || rules.bypass.contains(QStringLiteral("*")))
        return "--no-proxy-server";
    // The engine leaves its own machine out of every proxy unless told; the sign-in does not.
    QStringList bypass { QStringLiteral("<-loopback>") };
    for (const QString& text : rules.bypass) {
        const std::optional<Entry> entry = parseEntry(text);
        if (!entry)
            continue;
        const QString port
            = entry->port > 0 ? QLatin1Char(':') + QString::number(entry->port) : QString();
        const QString host = entry->host.contains(QLatin1Char(':')) && !entry->subnet
            ? QLatin1Char('[') + entry->host + QLatin1Char(']')
            : entry->host;
        bypass << host + port;
        if (!entry->subnet && QHostAddress(entry->host).isNull())
            bypass << QStringLiteral("*.") + host + port;
    }
    return "--proxy-server=" + servers.join(QLatin1Char(';')).toUtf8()
        + " --proxy-bypass-list=" + bypass.join(QLatin1Char(';')).toUtf8();
}

QNetworkProxyFactory* newFactory()
{
    return new Factory;
}

QString nameOf(const QNetworkProxy& proxy)
{
    const QString host = proxy.hostName().contains(QLatin1Char(':'))
        ? QLatin1Char('[') + proxy.hostName() + QLatin1Char(']')
        : proxy.hostName();
    return host.left(253) + QLatin1Char(':') + QString::number(proxy.port());
}

Login login(const QString& proxy)
{
    const auto known = given().constFind(proxy);
    if (known != given().constEnd())
        return *known;
    for (const QNetworkProxy& p : { current().http, current().https }) {
        if (p.type() != QNetworkProxy::NoProxy && nameOf(p) == proxy)
            return Login { p.user(), p.password() };
    }
    return {};
}

void remember(const QString& proxy, const Login& login)
{
    given().insert(proxy, login);
}

void forgetGiven()
{
    given().clear();
}

void setAsker(Asker asker)
{
    theAsker() = std::move(asker);
}

const Asker& asker()
{
    return theAsker();
}
} // namespace NetworkProxy
