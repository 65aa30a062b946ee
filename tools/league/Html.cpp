// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "Html.h"

namespace league {

// Makes escaped page pieces. text() escapes the five markup characters and replaces control
// characters with U+FFFD. number() formats an integer, and join() puts a separator between pieces.
// arg() fills %1 to %9 in one left-to-right scan and never rescans what it inserts. Because of
// that, a piece that holds "%2" keeps it as text.
Html Html::text(const QString& plain)
{
    QString out;
    // Reserves the input size; escaping only adds characters, so the string may still grow, e.g.
    // each '&' becomes five.
    out.reserve(plain.size());
    for (const QChar c : plain) {
        const char16_t u = c.unicode();
        // Checks are per UTF-16 unit: tab and newline stay, other C0 controls, DEL, U+FFFE and
        // U+FFFF become U+FFFD, and surrogate pairs pass through as they are.
        if (u == '&')
            out += QLatin1String("&amp;");
        else if (u == '<')
            out += QLatin1String("&lt;");
        else if (u == '>')
            out += QLatin1String("&gt;");
        else if (u == '"')
            out += QLatin1String("&quot;");
        else if (u == '\'')
            out += QLatin1String("&#39;");
        else if ((u < 0x20 && u != '\t' && u != '\n') || u == 0x7F || u == 0xFFFE || u == 0xFFFF)
            out += QChar(0xFFFD);
        else
            out += c;
    }
    return Html(out);
}

Html Html::number(qint64 value)
{
    return Html(QString::number(value));
}

Html Html::arg(std::initializer_list<Html> pieces) const
{
    const std::size_t count = pieces.size();
    QString out;
    out.reserve(m_markup.size());
    for (qsizetype i = 0; i < m_markup.size(); ++i) {
        const QChar c = m_markup[i];
        if (c == QLatin1Char('%') && i + 1 < m_markup.size()) {
            // digitValue() reads one digit and gives -1 for any non-digit, so "%10" is %1 followed
            // by "0". "%0" and numbers past the piece count are copied as written: with two
            // pieces, "%3" stays "%3".
            const int n = m_markup[i + 1].digitValue();
            if (n >= 1 && static_cast<std::size_t>(n) <= count) {
                out += (pieces.begin() + (n - 1))->m_markup;
                // Skips the digit so it is not copied; the piece's own markup is appended, not
                // scanned again.
                ++i;
                continue;
            }
        }
        out += c;
    }
    return Html(out);
}

Html Html::join(const QList<Html>& pieces, const Html& separator)
{
    Html out;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        // The separator goes only between pieces: an empty list gives an empty Html, and one piece
        // gives that piece alone.
        if (i > 0)
            out += separator;
        out += pieces[i];
    }
    return out;
}

} // namespace league
