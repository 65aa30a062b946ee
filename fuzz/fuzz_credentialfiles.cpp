// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "signin/CredentialFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

// Any bytes in a remembered-credentials file give one bounded line, and reading ends.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fuzz-credentialfiles-XXXXXX"));
    static const QString path = dir.filePath(QStringLiteral("loadname.txt"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(bytes) != bytes.size())
            std::abort();
    }
    const QString value = CredentialFiles::readValue(path);

    // What the first line of the first MaxValueBytes holds, less a carriage return before its end.
    QByteArray line = bytes.left(CredentialFiles::MaxValueBytes);
    if (const qsizetype end = line.indexOf('\n'); end >= 0)
        line.truncate(end);
    if (line.endsWith('\r'))
        line.chop(1);
    const QString expected = QString::fromUtf8(line);
    if (value != expected || value.size() > CredentialFiles::MaxValueBytes
        || value.contains(QLatin1Char('\n'))) {
        std::fprintf(stderr, "read %lld characters, expected %lld\n", (long long)value.size(),
            (long long)expected.size());
        std::abort();
    }
    return 0;
}
