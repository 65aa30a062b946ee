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
#include <QUrl>
#include <memory>

namespace {
int silenceTimeoutMs = Module2::DefaultSilenceTimeoutMs;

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
// Asks for a proxy's name and password at most this often in one fetch.
constexpr int MaxProxyAsks = 3;

CheckFailure::Kind kindOf(QNetworkReply::NetworkError error, bool certificate)
{
    using Kind = CheckFailure::Kind;
    switch (error) {
    case QNetworkReply::NoError:
        return Kind::None;
    case QNetworkReply::ConnectionRefusedError:
        return Kind::Refused;
    case QNetworkReply::HostNotFoundError:
        return Kind::HostNotFound;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return Kind::Timeout;
    case QNetworkReply::SslHandshakeFailedError:
        return certificate ? Kind::Certificate : Kind::Broken;
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return Kind::TooManyRedirects;
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return Kind::ProxyPassword;
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::UnknownProxyError:
        return Kind::Proxy;
    default:
        return Kind::Broken;
    }
}
} // namespace

void Module2::setSilenceTimeoutMs(int ms)
{
    silenceTimeoutMs = ms;
}

bool Module2::FetchStream(
    const QString& address, const QObject* owner, const Sink& sink, Outcome* outcome)
{
    const QPointer<const QObject> ownerAlive = owner;
    SystemTrust::apply();
    QNetworkAccessManager network;
    network.setProxyFactory(NetworkProxy::newFactory());
    int proxyAsks = 0;
    QObject::connect(&network, &QNetworkAccessManager::proxyAuthenticationRequired, &network,
        [&proxyAsks](const QNetworkProxy& proxy, QAuthenticator* authenticator) {
            // The name and password the proxy had were refused, or it had none.
            const QString name = NetworkProxy::nameOf(proxy);
            const NetworkProxy::Login known = NetworkProxy::login(name);
            NetworkProxy::Login given;
            if (!NetworkProxy::asker() || ++proxyAsks > MaxProxyAsks
                || !NetworkProxy::asker()(
                    name, authenticator->realm(), proxyAsks > 1 || !known.user.isEmpty(), &given))
                return;
            NetworkProxy::remember(name, given);
            authenticator->setUser(given.user);
            authenticator->setPassword(given.password);
        });
    QNetworkRequest request { QUrl(address) };
    request.setMaximumRedirectsAllowed(MaxRedirects);
    request.setAttribute(
        QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(silenceTimeoutMs);
    // The check names no agent; the library puts its own in place of an empty one, so send a
    // blank.
    request.setRawHeader("User-Agent", " ");

    QEventLoop loop;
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
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, readChunks);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (owner)
        QObject::connect(owner, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    if (owner && !ownerAlive) {
        delete reply.data();
        return false;
    }
    if (reply) {
        readChunks();
        if (outcome) {
            outcome->status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            outcome->answeredFrom = reply->url();
            // A body the sink stopped is no failure of the network.
            if (wanted)
                outcome->failure.kind = kindOf(reply->error(), certificate);
            if (outcome->failure.kind == CheckFailure::Kind::Certificate)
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
    const Kind network = scanner.settled() ? Kind::None : outcome.failure.kind;
    const bool success = outcome.status >= 200 && outcome.status < 300;
    // The network's own failures first: a redirect loop also ends on a redirect's status. Only
    // a connection that broke off after an error status is told by that status.
    const bool networkFirst = network != Kind::None && network != Kind::Broken;
    if (outcome.status > 0 && !success && !networkFirst) {
        check.failure = { Kind::HttpStatus, QString::number(outcome.status) };
    } else if (network != Kind::None) {
        check.failure = outcome.failure;
    } else if (LoginReply::verdictOfKey(check.key) == LoginReply::Verdict::Incorrect
        && outcome.answeredFrom.host().compare(QUrl(address).host(), Qt::CaseInsensitive) != 0) {
        check.failure = { Kind::OtherHost, PageOrigin::hostAndPort(outcome.answeredFrom) };
    }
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
