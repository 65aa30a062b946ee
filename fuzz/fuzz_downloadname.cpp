// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "browser/DownloadTarget.h"

#include <QList>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace {
// Prints both names percent-encoded, so control and invisible characters show as bytes, then
// aborts so the fuzzer keeps the input.
[[noreturn]] void fail(const char* what, const QString& suggested, const QString& saved)
{
    std::fprintf(stderr, "%s: suggested \"%s\", saved \"%s\"\n", what,
        suggested.toUtf8().toPercentEncoding().constData(),
        saved.toUtf8().toPercentEncoding().constData());
    std::abort();
}

} // namespace

// Whatever name a page suggests, the saved name is one plain, visible file name in the folder.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Invalid UTF-8 becomes replacement characters here, so safeName is always handed valid text.
    const QString suggested
        = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString saved = DownloadTarget::safeName(suggested);
    if (saved.isEmpty())
        fail("empty name", suggested, saved);
    if (saved.toUtf8().size() > DownloadTarget::MaxNameBytes)
        fail("name longer than the bound", suggested, saved);
    if (saved.startsWith(QLatin1Char('.')))
        fail("hidden or folder name", suggested, saved);
    if (saved.contains(QLatin1Char('/')) || saved.contains(QLatin1Char('\\')))
        fail("name with a folder in it", suggested, saved);
    if (saved != saved.trimmed())
        fail("name with white space at an end", suggested, saved);
    // toUcs4 checks characters outside the basic plane whole rather than as surrogate halves.
    for (const char32_t c : saved.toUcs4()) {
        const QChar::Category kind = QChar::category(c);
        if (kind == QChar::Other_Control || kind == QChar::Other_Format)
            fail("control or invisible format character kept", suggested, saved);
    }
    // Running safeName on its own result must change nothing.
    if (DownloadTarget::safeName(saved) != saved)
        fail("a saved name is not kept as it is", suggested, saved);
    return 0;
}
