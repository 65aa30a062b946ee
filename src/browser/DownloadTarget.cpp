// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "DownloadTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Enough for any real folder; a bound, so a folder full of copies cannot hold the window.
constexpr int MaxCopies = 999;
// A longer "extension" is part of the name, cut like the rest.
constexpr int MaxSuffixBytes = 32;

// The longest start of the text whose UTF-8 form fits in the bytes, never cutting a character.
QString fitBytes(const QString& text, int bytes)
{
    QString fitted;
    int used = 0;
    for (const char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        used += one.toUtf8().size();
        if (used > bytes)
            break;
        fitted += one;
    }
    return fitted;
}
} // namespace

QString DownloadTarget::safeName(const QString& suggestedName)
{
    // Both kinds of slash part folders in some name; only the last part is kept.
    const QString last = suggestedName.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
    QString name;
    for (const char32_t c : last.toUcs4()) {
        // Invisible format characters too: direction marks and overrides, zero-width spaces,
        // byte order marks and soft hyphens hide what the name really is.
        const QChar::Category kind = QChar::category(c);
        if (kind == QChar::Other_Control || kind == QChar::Other_Format)
            continue;
        name += QString::fromUcs4(&c, 1);
    }
    name = name.trimmed();
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    if (name.toUtf8().size() > MaxNameBytes) {
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        QString suffix = dot > 0 ? name.mid(dot) : QString();
        if (suffix.toUtf8().size() > MaxSuffixBytes)
            suffix.clear();
        const QString base = suffix.isEmpty() ? name : name.left(dot);
        name = fitBytes(base, MaxNameBytes - int(suffix.toUtf8().size())).trimmed() + suffix;
    }
    name = name.trimmed();
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        return QStringLiteral("download");
    return name;
}

QString DownloadTarget::pathFor(const QString& folder, const QString& suggestedName, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return QString();
    };
    if (folder.isEmpty())
        return fail(QStringLiteral("No download folder is set."));
    const QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("The folder %1 cannot be made.").arg(folder));
    const QString name = safeName(suggestedName);
    const QFileInfo file(name);
    const QString base = file.completeBaseName();
    const QString suffix = file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix();
    for (int copy = 0; copy <= MaxCopies; ++copy) {
        const QString candidate = copy == 0
            ? name
            : QStringLiteral("%1 (%2)%3").arg(base, QString::number(copy), suffix);
        QString path = dir.absoluteFilePath(candidate);
        // Made here and now, so the name is ours alone; a link of that name, even a dangling
        // one, counts as taken.
        const int fd = ::open(QFile::encodeName(path).constData(),
            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            return fail(QStringLiteral("%1 cannot be saved in %2: %3.")
                            .arg(name, folder, QString::fromLocal8Bit(std::strerror(errno))));
    }
    return fail(QStringLiteral("There is no free name for %1 in %2.").arg(name, folder));
}

bool DownloadTarget::moveInto(const QString& from, const QString& to, QString* error)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    const auto fail = [error, &to](int code) {
        if (error)
            *error
                = QStringLiteral("%1 cannot be saved: %2.")
                      .arg(QFileInfo(to).fileName(), QString::fromLocal8Bit(std::strerror(code)));
        return false;
    };
    // Over the reserved name at once; a link put in its place is replaced, never followed.
    if (::rename(source.constData(), target.constData()) == 0)
        return true;
    if (errno != EXDEV)
        return fail(errno);
    // Another file system: copied, and a partial copy never stays.
    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fail(errno);
    const int out = ::open(target.constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (out < 0) {
        const int code = errno;
        ::close(in);
        return fail(code);
    }
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    int code = 0;
    for (;;) {
        const ssize_t got = ::read(in, chunk.data(), size_t(chunk.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            code = got < 0 ? errno : 0;
            break;
        }
        for (ssize_t done = 0; done < got && !code;) {
            const ssize_t put = ::write(out, chunk.constData() + done, size_t(got - done));
            if (put < 0 && errno != EINTR)
                code = errno;
            done += put > 0 ? put : 0;
        }
        if (code)
            break;
    }
    ::close(in);
    if (::close(out) != 0 && !code)
        code = errno;
    if (code) {
        ::unlink(target.constData());
        return fail(code);
    }
    ::unlink(source.constData());
    return true;
}

QString DownloadTarget::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}
