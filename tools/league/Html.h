// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QList>
#include <QString>

#include <cstddef>
#include <initializer_list>
#include <string>

namespace league {

// A piece of a page whose text was escaped when it was made: text comes in only through text(),
// markup only from a string literal in the source through literal().
class Html
{
public:
    Html() = default;

    // Plain text: every markup character escaped, control characters and bytes that were not
    // UTF-8 shown as U+FFFD.
    static Html text(const QString& plain);
    static Html number(qint64 value);
    // Markup as written in the source (UTF-8).
    template <std::size_t N> static Html literal(const char (&markup)[N])
    {
        return Html(QString::fromUtf8(markup, N - 1));
    }

    // %1 to %9 filled with the pieces in one pass, so a piece's own "%2" stays text.
    Html arg(std::initializer_list<Html> pieces) const;
    template <typename... Pieces> Html arg(const Html& first, const Pieces&... rest) const
    {
        return arg({ first, rest... });
    }

    Html& operator+=(const Html& other)
    {
        m_markup += other.m_markup;
        return *this;
    }
    friend Html operator+(Html a, const Html& b)
    {
        a += b;
        return a;
    }
    bool operator==(const Html& other) const { return m_markup == other.m_markup; }

    static Html join(const QList<Html>& pieces, const Html& separator);
    bool isEmpty() const { return m_markup.isEmpty(); }
    const QString& markup() const { return m_markup; }
    std::string toUtf8() const { return m_markup.toStdString(); }

private:
    explicit Html(QString markup)
        : m_markup(std::move(markup))
    { }

    QString m_markup;
};

} // namespace league
