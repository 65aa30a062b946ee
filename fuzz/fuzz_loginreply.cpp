// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "signin/LoginReply.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

// A reply fed to the scanner in pieces of any size gives the key the whole decoded text gives.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    // The first bytes choose the piece sizes; the rest is the reply.
    std::vector<size_t> pieces;
    for (int i = input.ConsumeIntegralInRange(1, 4); i > 0; --i)
        pieces.push_back(input.ConsumeIntegralInRange<size_t>(1, 300));
    const std::string reply = input.ConsumeRemainingBytesAsString();

    LoginReply::Scanner scanner;
    for (size_t at = 0, i = 0; at < reply.size(); ++i) {
        const size_t n = std::min(pieces[i % pieces.size()], reply.size() - at);
        scanner.feed(QByteArrayView(reply.data() + at, qsizetype(n)));
        at += n;
    }
    const QString expected
        = LoginReply::key(QString::fromUtf8(reply.data(), qsizetype(reply.size())));
    const QString key = scanner.key();
    if (key != expected || key.isNull() != expected.isNull()) {
        std::fprintf(stderr, "scanner key \"%s\" (null %d), whole text \"%s\" (null %d)\n",
            key.toUtf8().toPercentEncoding().constData(), key.isNull(),
            expected.toUtf8().toPercentEncoding().constData(), expected.isNull());
        std::abort();
    }
    // Nine characters, or ten when a carriage return comes before the line feed.
    if (key.size() > LoginReply::keyLength(key))
        std::abort();
    return 0;
}
