// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "LoginReply.h"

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
