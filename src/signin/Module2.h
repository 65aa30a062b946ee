// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "CheckFailure.h"

#include <QByteArrayView>
#include <QString>
#include <QUrl>
#include <functional>

class QObject;

namespace Module2 {
constexpr int DefaultSilenceTimeoutMs = 30000;
// Chunks are read into one reused buffer; the reply itself buffers no more than ReadBufferBytes.
constexpr qint64 ChunkSize = qint64(64) * 1024;
constexpr qint64 ReadBufferBytes = qint64(1024) * 1024;
// The most of a reply FetchUrl returns as text.
constexpr qint64 PageLimitBytes = qint64(64) * 1024;
// No reply is read past this, however long it keeps coming.
constexpr qint64 StreamLimitBytes = qint64(1) << 30;
// A reply that sends nothing for this long is ended, keeping what arrived.
void setSilenceTimeoutMs(int ms);
// However it trickles, no fetch lasts longer than this, time spent asking the user aside.
constexpr int DefaultTotalTimeoutMs = 60000;
void setTotalTimeoutMs(int ms);
// Ends every fetch under way as cancelled, as the user asked.
void cancelFetches();

// Takes each chunk of a body as it arrives; false when it needs no more.
using Sink = std::function<bool(QByteArrayView chunk)>;

// How a fetch ended: the network's failure, if any, the HTTP status and the address that
// answered after redirects.
struct Outcome
{
    CheckFailure::Failure failure;
    int status = 0;
    QUrl answeredFrom;
};

// Streams one address's body into sink, waiting in a local event loop so the windows stay
// responsive. The wait also ends when owner is destroyed; the caller must then not touch owner
// again. False when owner went away.
bool FetchStream(
    const QString& address, const QObject* owner, const Sink& sink, Outcome* outcome = nullptr);
// At most this many redirects are followed.
constexpr int MaxRedirects = 10;

// The sign-in reply: its first PageLimitBytes as text, and the key read from all of it.
struct LoginCheck
{
    QString page;
    QString key;
    // Set when there is no league reply to judge: the fetch failed or was stopped, the status is
    // no success, or the reply came from another host.
    CheckFailure::Failure failure;
};
LoginCheck FetchLoginReply(const QString& address, const QObject* owner = nullptr);
} // namespace Module2

// The body of one address as text, cut at limitBytes; empty when nothing was read or owner went.
QString FetchUrl(const QString& address, const QObject* owner = nullptr,
    qint64 limitBytes = Module2::PageLimitBytes);
