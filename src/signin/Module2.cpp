// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "Module2.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

namespace {
int silenceTimeoutMs = Module2::DefaultSilenceTimeoutMs;
} // namespace

void Module2::setSilenceTimeoutMs(int ms)
{
    silenceTimeoutMs = ms;
}

QString FetchUrl(const QString& address, const QObject* owner)
{
    QNetworkAccessManager network;
    QNetworkRequest request { QUrl(address) };
    request.setAttribute(
        QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(silenceTimeoutMs);

    QByteArray body;
    QEventLoop loop;
    QPointer<QNetworkReply> reply = network.get(request);
    const auto readChunks = [&body, &reply] {
        char chunk[Module2::ChunkSize];
        qint64 n = 0;
        while (reply && (n = reply->read(chunk, sizeof chunk)) > 0)
            body.append(chunk, n);
    };
    // Growing a large body step by step would copy it over and over.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&body, &reply] {
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (length > body.capacity())
            body.reserve(length);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, readChunks);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (owner)
        QObject::connect(owner, &QObject::destroyed, &loop, &QEventLoop::quit);
    const QPointer<const QObject> ownerAlive = owner;
    if (!reply->isFinished())
        loop.exec();
    if (reply) {
        readChunks();
        reply->abort();
        delete reply.data();
    }
    if (owner && !ownerAlive)
        return {};
    // Decoded once, so a chunk boundary never splits a character.
    return QString::fromUtf8(body);
}
