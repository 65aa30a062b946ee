// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "base/PageOrigin.h"

#include <QUrl>

#include <cstdio>
#include <cstdlib>

namespace {
// Prints the reason and both strings percent-encoded, so control characters and non-ASCII text
// stay readable in the log, then aborts so the fuzzer keeps the input as a crash.
[[noreturn]] void fail(const char* what, const QString& address, const QString& shown)
{
    std::fprintf(stderr, "%s: address \"%s\", shown \"%s\"\n", what,
        address.toUtf8().toPercentEncoding().constData(),
        shown.toUtf8().toPercentEncoding().constData());
    std::abort();
}

// True when the text holds no control character (newline, carriage return and tab are all
// Other_Control) and no Unicode line or paragraph separator; empty text counts as one line.
bool oneLine(const QString& text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}
} // namespace

// A page's address reaches a dialog or window title only as its host and port: a page without a
// title of its own, whose title is its address, never shows its query.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Invalid UTF-8 becomes replacement characters, so every input gives some address to test.
    const QString address = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QUrl url(address);
    const QString site = PageOrigin::hostAndPort(url);
    // Any path, query, fragment or user-info delimiter in the host-and-port text means more of the
    // address leaked into it.
    for (const QChar c : { QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#'), QLatin1Char('@') })
        if (site.contains(c))
            fail("host and port with more of the address", address, site);
    if (!oneLine(site) || site.size() > 300)
        fail("host and port not one short line", address, site);
    const QString dialog = PageOrigin::dialogTitle(url);
    if (!dialog.endsWith(QLatin1String(" says")))
        fail("dialog title", address, dialog);

    // The decoded query is what a title could show, so it is compared in that form.
    const QString query = url.query(QUrl::FullyDecoded);
    // The four titles a page could carry: with and without scheme, the display form and the raw
    // input; each must give one bounded line.
    for (const QString& title :
        { url.toString(), url.toString(QUrl::RemoveScheme), url.toDisplayString(), address }) {
        const QString shown = PageOrigin::windowTitle(title, url);
        if (!oneLine(shown) || shown.size() > 300)
            fail("window title not one bounded line", address, shown);
        // Only the plain toString title is checked for the query; queries under 8 characters could
        // match other text by chance, and a query that is part of the host text may show
        // legitimately.
        if (title == url.toString() && query.size() >= 8 && !site.contains(query)
            && shown.contains(query))
            fail("window title shows the query", address, shown);
    }
    return 0;
}
