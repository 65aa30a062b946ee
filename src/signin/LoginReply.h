// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Reads the league's verdict out of its sign-in page: the nine characters that follow the first
// "r>" after the body tag, ten when they start with a carriage return and line feed.
namespace LoginReply {
// The reference keys of a database-down page and of a correct sign-in.
inline const QString txtIfWrong = QStringLiteral("\n<b>Warni");
inline const QString txtLoginCorrect = QStringLiteral("<br><h1>L");
constexpr int KeyLength = 9;

enum class Verdict
{
    Stalled, // no "r>" to read from: the check shows nothing more
    DatabaseDown,
    Correct,
    Incorrect,
};

// How many characters of the piece after "r>" make its key.
qsizetype keyLength(QStringView piece);
// The reply key, or a null text when the reply has no "r>" at all.
QString key(const QString& reply);
Verdict verdict(const QString& reply);
// The verdict of a key already cut from a reply.
Verdict verdictOfKey(const QString& key);
// The status line for a verdict; the stalled check keeps the line it had.
QString statusText(Verdict verdict);

// Reads the key out of a reply as its bytes arrive, keeping only a few of them. Every marker is
// plain ASCII, which never occurs inside a multi-byte UTF-8 character, so the bytes give exactly
// the key that the decoded text would.
class Scanner
{
public:
    void feed(QByteArrayView bytes);
    // True once nothing that may still arrive can change the key.
    bool settled() const { return m_bodyAt >= 0 && m_closeAt >= 0; }
    // The key of what was fed so far, read as if the reply ended here.
    QString key() const;

    // Bytes of the piece after "r>" kept for the key: a key character takes at most four.
    static constexpr qsizetype PieceBytes = 64;

private:
    // The first match of needle at or after the absolute offset from, in the carry and bytes.
    qint64 find(QByteArrayView needle, qint64 from) const;

    // The newest chunk, read where it lies, and the last bytes of those before it.
    QByteArrayView m_chunk;
    qint64 m_chunkAt = 0; // absolute offset of the chunk's first byte
    char m_tail[4] = {};
    qsizetype m_tailSize = 0;
    qint64 m_tailAt = 0;
    qint64 m_bodyAt = -1;
    qint64 m_bodySearchFrom = 0;
    qint64 m_rAt = -1;
    qint64 m_rSearchFrom = 0;
    qint64 m_closeAt = -1;
    qint64 m_closeSearchFrom = 0;
    QByteArray m_piece;
};

inline const QString IdleText = QStringLiteral("Please Login. Press help for assistance.");
inline const QString CheckingText = QStringLiteral("Checking Ladder Name and Password");
} // namespace LoginReply
