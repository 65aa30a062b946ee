// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "Module2.h"

#include "LoginReply.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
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
} // namespace

void Module2::setSilenceTimeoutMs(int ms)
{
    silenceTimeoutMs = ms;
}

bool Module2::FetchStream(const QString& address, const QObject* owner, const Sink& sink)
{
    const QPointer<const QObject> ownerAlive = owner;
    QNetworkAccessManager network;
    QNetworkRequest request { QUrl(address) };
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
        reply->abort();
        delete reply.data();
    }
    return true;
}

Module2::LoginCheck Module2::FetchLoginReply(const QString& address, const QObject* owner)
{
    Prefix page { {}, PageLimitBytes };
    LoginReply::Scanner scanner;
    // Once the key is settled nothing later can change it, so the rest is not fetched.
    const bool ownerAlive = FetchStream(address, owner, [&](QByteArrayView chunk) {
        page.add(chunk);
        scanner.feed(chunk);
        return !scanner.settled();
    });
    if (!ownerAlive)
        return {};
    return LoginCheck { page.text(), scanner.key() };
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
