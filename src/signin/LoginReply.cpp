// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "LoginReply.h"

#include <algorithm>
#include <cstring>

namespace LoginReply {

qsizetype keyLength(QStringView piece)
{
    // A database-down page written with CRLF line ends keeps its carriage return in the key.
    return piece.startsWith(QLatin1String("\r\n")) ? KeyLength + 1 : KeyLength;
}

QString key(const QString& reply)
{
    const qsizetype body = reply.indexOf(QLatin1String("<BODY"));
    const qsizetype r = reply.indexOf(QLatin1String("r>"), body < 0 ? 0 : body + 1);
    if (r < 0)
        return {};
    const qsizetype close = reply.indexOf(QLatin1String("</"), r);
    // With nothing to close the piece there is no key, and no reference can match.
    if (close < 0)
        return QStringLiteral("");
    const qsizetype length = keyLength(QStringView(reply).mid(r + 2));
    const QString piece = reply.mid(r + 2, qMin<qsizetype>(close - r - 2, length));
    return (piece + QLatin1String("\n\n")).left(length);
}

Verdict verdict(const QString& reply)
{
    return verdictOfKey(key(reply));
}

Verdict verdictOfKey(const QString& k)
{
    if (k.isNull())
        return Verdict::Stalled;
    if (k == txtIfWrong || (k.size() == KeyLength + 1 && k.mid(1) == txtIfWrong))
        return Verdict::DatabaseDown;
    if (k == txtLoginCorrect)
        return Verdict::Correct;
    return Verdict::Incorrect;
}

namespace {
// A marker split by a chunk boundary is found when as many bytes as the longest marker, less one,
// are carried over.
constexpr qsizetype Carry = 4;
} // namespace

qint64 Scanner::find(QByteArrayView needle, qint64 from) const
{
    // A match that starts in the carried tail runs into the chunk: look for one in the seam of
    // the tail and the chunk's first bytes, copied into a few bytes on the stack.
    if (from < m_chunkAt && m_tailSize > 0) {
        char seam[2 * Carry];
        const qsizetype head = std::min<qsizetype>(m_chunk.size(), needle.size() - 1);
        std::memcpy(seam, m_tail, m_tailSize);
        std::memcpy(seam + m_tailSize, m_chunk.data(), head);
        const QByteArrayView joined(seam, m_tailSize + head);
        for (qint64 at = std::max(from, m_tailAt); at < m_chunkAt; ++at) {
            if (joined.sliced(at - m_tailAt).startsWith(needle))
                return at;
        }
    }
    // Every marker holds one of '<' or '>', bytes that are rare in a page's text, while letters
    // such as 'r' are everywhere: look for that byte with memchr, then check the rest.
    const qsizetype anchor = needle.indexOf('<') >= 0 ? needle.indexOf('<') : needle.indexOf('>');
    const char* base = m_chunk.data();
    const char* end = base + m_chunk.size();
    const qint64 start = std::max<qint64>(from - m_chunkAt, 0);
    for (const char* at = base + start + anchor; at < end;) {
        at = static_cast<const char*>(std::memchr(at, needle.at(anchor), end - at));
        if (!at)
            return -1;
        const char* match = at - anchor;
        if (match + needle.size() <= end && std::memcmp(match, needle.data(), needle.size()) == 0)
            return m_chunkAt + (match - base);
        ++at;
    }
    return -1;
}

void Scanner::feed(QByteArrayView bytes)
{
    if (bytes.isEmpty() || settled())
        return;
    m_chunk = bytes;
    const qint64 end = m_chunkAt + m_chunk.size();

    if (m_bodyAt < 0) {
        const qint64 body = find("<BODY", m_bodySearchFrom);
        if (body >= 0) {
            m_bodyAt = body;
            // An "r>" seen before the body tag no longer counts.
            if (m_rAt >= 0 && m_rAt < body) {
                m_rAt = -1;
                m_closeAt = -1;
                m_piece.clear();
            }
            m_rSearchFrom = std::max(m_rSearchFrom, body + 1);
        } else {
            m_bodySearchFrom = std::max<qint64>(end - Carry, 0);
        }
    }
    if (m_rAt < 0) {
        const qint64 r = find("r>", m_rSearchFrom);
        if (r >= 0) {
            m_rAt = r;
            m_closeSearchFrom = r + 2;
        } else {
            m_rSearchFrom = std::max<qint64>(end - 1, m_rSearchFrom);
        }
    }
    if (m_rAt >= 0 && m_closeAt < 0) {
        const qint64 close = find("</", m_closeSearchFrom);
        const qint64 pieceStart = m_rAt + 2;
        if (close >= 0) {
            m_closeAt = close;
            // The "<" of a close split by the last boundary was taken into the piece.
            if (m_piece.size() > close - pieceStart)
                m_piece.truncate(close - pieceStart);
        } else
            m_closeSearchFrom = std::max<qint64>(end - 1, m_closeSearchFrom);
        // Collect the piece up to the close, at most PieceBytes of it.
        const qint64 pieceEnd = std::min(close >= 0 ? close : end, pieceStart + PieceBytes);
        for (qint64 at = pieceStart + m_piece.size(); at < pieceEnd; ++at)
            m_piece.append(at < m_chunkAt ? m_tail[at - m_tailAt] : m_chunk.at(at - m_chunkAt));
    }
    // Carry the chunk's last bytes, so a marker split by the boundary is found next time.
    const qsizetype fromChunk = std::min<qsizetype>(m_chunk.size(), Carry);
    const qsizetype fromTail = std::min<qsizetype>(m_tailSize, Carry - fromChunk);
    char kept[Carry];
    std::memcpy(kept, m_tail + m_tailSize - fromTail, fromTail);
    std::memcpy(kept + fromTail, m_chunk.data() + m_chunk.size() - fromChunk, fromChunk);
    m_tailSize = fromTail + fromChunk;
    std::memcpy(m_tail, kept, m_tailSize);
    m_tailAt = end - m_tailSize;
    m_chunkAt = end;
    m_chunk = {};
}

QString Scanner::key() const
{
    if (m_rAt < 0)
        return {};
    if (m_closeAt < 0)
        return QStringLiteral("");
    // Decoded behind the '>' it follows, exactly as it sits in the whole text.
    const QString whole = QString::fromUtf8(QByteArray(">") + m_piece).mid(1);
    const qsizetype length = keyLength(whole);
    return (whole.left(length) + QLatin1String("\n\n")).left(length);
}

QString statusText(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Stalled:
        return CheckingText;
    case Verdict::DatabaseDown:
        return QStringLiteral("Ladder mySQL down. Try Again Later.");
    case Verdict::Correct:
        return QStringLiteral("Password Correct... Initializing...");
    case Verdict::Incorrect:
        return QStringLiteral("Password InCorrect");
    }
    return CheckingText;
}
} // namespace LoginReply
