// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "LoginReply.h"

#include <algorithm>
#include <cstring>

namespace LoginReply {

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
    const QString piece = reply.mid(r + 2, qMin<qsizetype>(close - r - 2, KeyLength));
    return (piece + QLatin1String("\n\n")).left(KeyLength);
}

Verdict verdict(const QString& reply)
{
    return verdictOfKey(key(reply));
}

Verdict verdictOfKey(const QString& k)
{
    if (k.isNull())
        return Verdict::Stalled;
    if (k == txtIfWrong)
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
    const qint64 start = std::max<qint64>(from - m_windowAt, 0);
    if (start >= m_window.size())
        return -1;
    const char* base = m_window.constData();
    const void* at = ::memmem(base + start, m_window.size() - start, needle.data(), needle.size());
    return at ? m_windowAt + (static_cast<const char*>(at) - base) : -1;
}

void Scanner::feed(QByteArrayView bytes)
{
    if (bytes.isEmpty() || settled())
        return;
    // Keep the tail of the last chunk in front of the new one, in the one reused buffer.
    const qsizetype keep = std::min<qsizetype>(m_window.size(), Carry);
    m_windowAt += m_window.size() - keep;
    std::memmove(m_window.data(), m_window.constData() + m_window.size() - keep, keep);
    m_window.resize(keep + bytes.size());
    std::memcpy(m_window.data() + keep, bytes.data(), bytes.size());
    const qint64 end = m_windowAt + m_window.size();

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
        const qint64 from = std::max(pieceStart + m_piece.size(), m_windowAt);
        if (pieceEnd > from)
            m_piece.append(m_window.constData() + (from - m_windowAt), pieceEnd - from);
    }
    // Once the body tag is found, a later one changes nothing: stop looking at old bytes.
    if (settled())
        m_window = QByteArray();
}

QString Scanner::key() const
{
    if (m_rAt < 0)
        return {};
    if (m_closeAt < 0)
        return QStringLiteral("");
    // Decoded behind the '>' it follows, exactly as it sits in the whole text.
    const QString piece = QString::fromUtf8(QByteArray(">") + m_piece).mid(1).left(KeyLength);
    return (piece + QLatin1String("\n\n")).left(KeyLength);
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
