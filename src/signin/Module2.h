// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QString>

class QObject;

// Fetches one address over HTTP and returns the whole body, or an empty text when nothing was
// read. It waits in a local event loop, so the windows stay responsive meanwhile. The loop also
// ends when owner is destroyed; the caller must then not touch owner again.
QString FetchUrl(const QString& address, const QObject* owner = nullptr);

namespace Module2 {
constexpr int DefaultSilenceTimeoutMs = 30000;
constexpr qint64 ChunkSize = 2048;
// A reply that sends nothing for this long is ended, keeping what arrived.
void setSilenceTimeoutMs(int ms);
} // namespace Module2
