// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "Module2.h"

#include "LoginReply.h"
#include "base/NetworkProxy.h"
#include "base/PageOrigin.h"
#include "base/SystemTrust.h"

#include <QAuthenticator>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace {
int silenceTimeoutMs = Module2::DefaultSilenceTimeoutMs;
int totalTimeoutMs = Module2::DefaultTotalTimeoutMs;
// The local loops of the fetches under way, innermost last, each with its cancel flag.
QList<std::pair<QEventLoop*, bool*>> running;

// Appends to a bounded prefix; the text ends before a character cut by the bound.
struct Prefix
{
    QByteArray bytes;
    qint64 limit;

    void add(QByteArrayView chunk)
    {
        const qint64 room = limit - bytes.size();
        if (room > 0)
            bytes.append(chunk.first(std::min<qint64>(room, chunk.size())));
    }
    QString text() const
    {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        return decoder.decode(bytes);
    }
};
// A proxy's name and password are asked for once per fetch; a refused answer ends the fetch,
// and the next one asks again.
constexpr int MaxProxyAsks = 1;

// What the fetch itself stopped, before the network could say.
enum class Stop
{
    None,
    Cancelled,
    TooSlow,
    ProxySetting,
    // Refused as a browser refuses it, whoever signed it.
    Certificate,
};

// A page the proxy wrote itself, such as squid's when it cannot reach the league.
bool fromProxyItself(const QNetworkReply& reply)
{
    return reply.hasRawHeader("X-Squid-Error")
        || reply.rawHeader("Server").toLower().startsWith("tinyproxy");
}

CheckFailure::Kind kindOf(const QNetworkReply& reply, bool certificate, bool proxied)
{
    using Kind = CheckFailure::Kind;
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The proxy's own page: a password it refused, or a league it could not reach.
    if (proxied && status >= 400 && fromProxyItself(reply))
        return status == 401 || status == 407 ? Kind::ProxyPassword : Kind::Proxy;
    switch (reply.error()) {
    case QNetworkReply::NoError:
        return Kind::None;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::RemoteHostClosedError:
        // Through a proxy the connection is the proxy's; it tells the league's failures by a
        // status of its own.
        if (proxied && status == 0)
            return Kind::Proxy;
        return reply.error() == QNetworkReply::ConnectionRefusedError ? Kind::Refused
            : reply.error() == QNetworkReply::HostNotFoundError       ? Kind::HostNotFound
                                                                      : Kind::Broken;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return Kind::Timeout;
    case QNetworkReply::SslHandshakeFailedError: {
        if (certificate)
            return Kind::Certificate;
        const QString why = reply.errorString().toLower();
        for (const char* old :
            { "protocol version", "unsupported protocol", "no protocols", "version too low" }) {
            if (why.contains(QLatin1String(old)))
                return Kind::OldTls;
        }
        return Kind::Broken;
    }
    case QNetworkReply::TooManyRedirectsError:
        return Kind::TooManyRedirects;
    case QNetworkReply::InsecureRedirectError:
        return Kind::InsecureRedirect;
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return Kind::ProxyPassword;
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::UnknownProxyError:
        return Kind::Proxy;
    default:
        return proxied && status == 0 ? Kind::Proxy : Kind::Broken;
    }
}
} // namespace

void Module2::setSilenceTimeoutMs(int ms)
{
    silenceTimeoutMs = ms;
}

void Module2::setTotalTimeoutMs(int ms)
{
    totalTimeoutMs = ms;
}

void Module2::cancelFetches()
{
    for (const auto& [loop, cancelled] : std::as_const(running)) {
        *cancelled = true;
        loop->quit();
    }
}

bool Module2::FetchStream(
    const QString& address, const QObject* owner, const Sink& sink, Outcome* outcome)
{
    const QPointer<const QObject> ownerAlive = owner;
    const QUrl start(address);
    // A proxy the user set that cannot be used is never gone around.
    if (const QString unusable = NetworkProxy::unusableFor(NetworkProxy::current(), start);
        !unusable.isEmpty()) {
        if (outcome)
            *outcome = Outcome { { CheckFailure::Kind::ProxySetting, unusable }, 0, start };
        return true;
    }
    // Certificates are read only for an address that needs them.
    const auto secure = [](const QUrl& url) {
        return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    };
    if (secure(start))
        SystemTrust::apply();
    QNetworkAccessManager network;
    network.setProxyFactory(NetworkProxy::newFactory());
    QEventLoop loop;
    Stop stop = Stop::None;
    bool cancelled = false;
    QString unusable;
    // However slowly the reply trickles in, the fetch ends in time.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        stop = Stop::TooSlow;
        loop.quit();
    });
    int proxyAsks = 0;
    bool proxyUnanswered = false;
    QObject::connect(&network, &QNetworkAccessManager::proxyAuthenticationRequired, &network,
        [&](const QNetworkProxy& proxy, QAuthenticator* authenticator) {
            // The name and password the proxy had were refused, or it had none.
            const QString name = NetworkProxy::nameOf(proxy);
            const NetworkProxy::Login known = NetworkProxy::login(name);
            NetworkProxy::Login given;
            proxyUnanswered = true;
            if (!NetworkProxy::asker() || ++proxyAsks > MaxProxyAsks)
                return;
            // The user's time to answer is not the league's.
            const int left = deadline.remainingTime();
            deadline.stop();
            const bool answered = NetworkProxy::asker()(
                name, authenticator->realm(), !known.user.isEmpty(), &given);
            if (left >= 0 && stop == Stop::None && !cancelled)
                deadline.start(left);
            if (!answered)
                return;
            proxyUnanswered = false;
            NetworkProxy::remember(name, given);
            authenticator->setUser(given.user);
            authenticator->setPassword(given.password);
        });
    QNetworkRequest request { start };
    request.setMaximumRedirectsAllowed(MaxRedirects);
    request.setAttribute(
        QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(silenceTimeoutMs);
    // The check names no agent; the library puts its own in place of an empty one, so send a
    // blank.
    request.setRawHeader("User-Agent", " ");

    QPointer<QNetworkReply> reply = network.get(request);
    // Otherwise the reply keeps the whole body in memory until it is read.
    reply->setReadBufferSize(ReadBufferBytes);
    const std::unique_ptr<char[]> chunk(new char[ChunkSize]);
    qint64 total = 0;
    bool wanted = true;
    const auto readChunks = [&] {
        qint64 n = 0;
        while (
            wanted && reply && reply->isOpen() && (n = reply->read(chunk.get(), ChunkSize)) > 0) {
            total += n;
            wanted = sink(QByteArrayView(chunk.get(), n)) && total < StreamLimitBytes;
        }
        if (!wanted)
            loop.quit();
    };
    bool certificate = false;
    QObject::connect(
        reply, &QNetworkReply::sslErrors, &loop, [&certificate] { certificate = true; });
    // Before the request, with the password in its address, is sent.
    QObject::connect(reply, &QNetworkReply::encrypted, &loop, [&] {
        if (SystemTrust::refusals(
                reply->sslConfiguration().peerCertificateChain(), reply->url().host())
                .isEmpty())
            return;
        stop = Stop::Certificate;
        reply->abort();
        loop.quit();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, readChunks);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Followed as the library's policy allows: never from https to plain http.
    QObject::connect(reply, &QNetworkReply::redirected, &loop, [&](const QUrl& next) {
        unusable = NetworkProxy::unusableFor(NetworkProxy::current(), next);
        if (!unusable.isEmpty()) {
            stop = Stop::ProxySetting;
            loop.quit();
        } else if (secure(next)) {
            SystemTrust::apply();
        }
    });
    if (owner)
        QObject::connect(owner, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) {
        running.append({ &loop, &cancelled });
        deadline.start(totalTimeoutMs);
        loop.exec();
        running.removeOne(std::pair<QEventLoop*, bool*> { &loop, &cancelled });
    }
    deadline.stop();
    if (owner && !ownerAlive) {
        delete reply.data();
        return false;
    }
    if (cancelled)
        stop = Stop::Cancelled;
    if (reply) {
        if (stop == Stop::None)
            readChunks();
        if (outcome) {
            outcome->status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            outcome->answeredFrom = reply->url();
            const bool proxied
                = NetworkProxy::proxyFor(NetworkProxy::current(), reply->url()).type()
                != QNetworkProxy::NoProxy;
            using Kind = CheckFailure::Kind;
            switch (stop) {
            case Stop::Cancelled:
                outcome->failure.kind = Kind::Cancelled;
                break;
            case Stop::TooSlow:
                outcome->failure.kind = Kind::TooSlow;
                break;
            case Stop::ProxySetting:
                outcome->failure = { Kind::ProxySetting, unusable };
                break;
            case Stop::Certificate:
                outcome->failure.kind = Kind::Certificate;
                break;
            case Stop::None:
                // A body the sink stopped is no failure of the network.
                if (wanted || (proxied && fromProxyItself(*reply)))
                    outcome->failure.kind = kindOf(*reply, certificate, proxied);
                // However the proxy then ends the connection, it ended for want of a password.
                if (proxyUnanswered && outcome->failure.kind == Kind::Proxy)
                    outcome->failure.kind = Kind::ProxyPassword;
                // A proxy that refuses an answer without asking again is asked afresh next
                // time, not given the same answer.
                if (!proxyUnanswered && outcome->failure.kind == Kind::ProxyPassword)
                    NetworkProxy::remember(NetworkProxy::nameOf(NetworkProxy::proxyFor(
                                               NetworkProxy::current(), reply->url())),
                        {});
                break;
            }
            if (outcome->failure.kind == Kind::Certificate)
                outcome->failure.detail = PageOrigin::hostAndPort(reply->url());
        }
        reply->abort();
        delete reply.data();
    }
    return true;
}

Module2::LoginCheck Module2::FetchLoginReply(const QString& address, const QObject* owner)
{
    Prefix page { {}, PageLimitBytes };
    LoginReply::Scanner scanner;
    Outcome outcome;
    // Once the key is settled nothing later can change it, so the rest is not fetched.
    const bool ownerAlive = FetchStream(
        address, owner,
        [&](QByteArrayView chunk) {
            page.add(chunk);
            scanner.feed(chunk);
            return !scanner.settled();
        },
        &outcome);
    if (!ownerAlive)
        return {};
    LoginCheck check { page.text(), scanner.key(), {} };
    using CheckFailure::Kind;
    const Kind failed = outcome.failure.kind;
    // Ended by the user, the bound, the proxy or a refused redirect: whatever arrived is not
    // the league's whole answer.
    const bool stopped = failed == Kind::Cancelled || failed == Kind::TooSlow
        || failed == Kind::TooManyRedirects || failed == Kind::InsecureRedirect
        || failed == Kind::ProxySetting || failed == Kind::Proxy;
    const Kind network = scanner.settled() && !stopped ? Kind::None : failed;
    const bool success = outcome.status >= 200 && outcome.status < 300;
    // Only the league's own host gives a verdict; a redirect elsewhere, such as to a Wi-Fi
    // login page, ends with that host named, whatever its page says.
    const bool otherHost
        = outcome.answeredFrom.host().compare(QUrl(address).host(), Qt::CaseInsensitive) != 0;
    // The network's own failures first: a redirect loop also ends on a redirect's status. Only
    // a connection that broke off after an error status is told by that status.
    const bool networkFirst = network != Kind::None && network != Kind::Broken;
    if (!networkFirst && outcome.status > 0 && otherHost)
        check.failure = { Kind::OtherHost, PageOrigin::hostAndPort(outcome.answeredFrom) };
    else if (!networkFirst && outcome.status > 0 && !success)
        check.failure = { Kind::HttpStatus, QString::number(outcome.status) };
    else if (network != Kind::None)
        check.failure = outcome.failure;
    return check;
}

QString FetchUrl(const QString& address, const QObject* owner, qint64 limitBytes)
{
    Prefix page { {}, limitBytes };
    const bool ownerAlive = Module2::FetchStream(address, owner, [&](QByteArrayView chunk) {
        page.add(chunk);
        return page.bytes.size() < limitBytes;
    });
    return ownerAlive ? page.text() : QString();
}
