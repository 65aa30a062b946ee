// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QString>

// Reads the league's verdict out of its sign-in page: the nine characters that follow the first
// "r>" after the body tag.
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

// The reply key, or a null text when the reply has no "r>" at all.
QString key(const QString& reply);
Verdict verdict(const QString& reply);
// The verdict of a key already cut from a reply.
Verdict verdictOfKey(const QString& key);
// The status line for a verdict; the stalled check keeps the line it had.
QString statusText(Verdict verdict);

inline const QString IdleText = QStringLiteral("Please Login. Press help for assistance.");
inline const QString CheckingText = QStringLiteral("Checking Ladder Name and Password");
} // namespace LoginReply
