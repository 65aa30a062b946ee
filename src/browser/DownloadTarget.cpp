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
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Enough for any real folder; a bound, so a folder full of copies cannot hold the window.
constexpr int MaxCopies = 999;
// A longer "extension" is part of the name, cut like the rest.
constexpr int MaxSuffixBytes = 32;

// Unicode's Default_Ignorable_Code_Point: characters a name shows as nothing at all, whatever
// their general category.
bool isDefaultIgnorable(char32_t c)
{
    struct Range
    {
        char32_t first;
        char32_t last;
    };
    static constexpr Range ignorable[] = { { 0x00AD, 0x00AD }, { 0x034F, 0x034F },
        { 0x061C, 0x061C }, { 0x115F, 0x1160 }, { 0x17B4, 0x17B5 }, { 0x180B, 0x180F },
        { 0x200B, 0x200F }, { 0x202A, 0x202E }, { 0x2060, 0x206F }, { 0x3164, 0x3164 },
        { 0xFE00, 0xFE0F }, { 0xFEFF, 0xFEFF }, { 0xFFA0, 0xFFA0 }, { 0xFFF0, 0xFFF8 },
        { 0x1BCA0, 0x1BCA3 }, { 0x1D173, 0x1D17A }, { 0xE0000, 0xE0FFF } };
    for (const Range& range : ignorable) {
        if (c >= range.first && c <= range.last)
            return true;
    }
    return false;
}

// The name itself for copy 0, then "name (1).ext" and so on.
QString copyName(const QString& name, int copy)
{
    if (copy == 0)
        return name;
    const QFileInfo file(name);
    const QString suffix = file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix();
    return QStringLiteral("%1 (%2)%3").arg(file.completeBaseName(), QString::number(copy), suffix);
}

// Whether anything, even a dangling link, has the path.
bool taken(const QByteArray& path)
{
    struct stat info = {};
    return ::lstat(path.constData(), &info) == 0 || errno != ENOENT;
}

// Puts the whole file under the name, never over a file already there; false with errno set.
bool renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a new link cannot replace a file either.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return true;
    }
    if (errno == EEXIST)
        return false;
    if (taken(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.constData(), to.constData()) == 0;
}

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
        if (kind == QChar::Other_Control || kind == QChar::Other_Format || isDefaultIgnorable(c))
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
    for (int copy = 0; copy <= MaxCopies; ++copy) {
        QString path = dir.absoluteFilePath(copyName(name, copy));
        // Only the partial file is made, here and now, so the name is ours alone; a link of
        // either name, even a dangling one, counts as taken.
        if (taken(QFile::encodeName(path)))
            continue;
        const int fd = ::open(QFile::encodeName(partName(path)).constData(),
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

QString DownloadTarget::partName(const QString& path)
{
    return path + QStringLiteral(".part");
}

void DownloadTarget::release(const QString& path)
{
    if (!path.isEmpty())
        QFile::remove(partName(path));
}

QString DownloadTarget::moveInto(
    const QString& from, const QString& to, QString* error, const CopyProgress& progress)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray part = QFile::encodeName(partName(to));
    const auto fail = [error, &to, &part](int code) {
        ::unlink(part.constData());
        if (error)
            *error
                = QStringLiteral("%1 cannot be saved: %2.")
                      .arg(QFileInfo(to).fileName(), QString::fromLocal8Bit(std::strerror(code)));
        return QString();
    };
    // Over the partial file at once; a link put in its place is replaced, never followed.
    if (::rename(source.constData(), part.constData()) != 0) {
        if (errno != EXDEV)
            return fail(errno);
        // Another file system: copied in steps, and a partial copy never stays.
        const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
        if (in < 0)
            return fail(errno);
        const int out = ::open(part.constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
        if (out < 0) {
            const int code = errno;
            ::close(in);
            return fail(code);
        }
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        int code = 0;
        qint64 copied = 0;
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
            copied += got;
            if (!code && progress && !progress(copied))
                code = ECANCELED;
            if (code)
                break;
        }
        ::close(in);
        if (::close(out) != 0 && !code)
            code = errno;
        if (code)
            return fail(code);
        ::unlink(source.constData());
    }
    // The whole file takes its name, or the next free one.
    const QFileInfo target(to);
    const QDir dir = target.absoluteDir();
    for (int copy = 0; copy <= MaxCopies; ++copy) {
        QString path = dir.absoluteFilePath(copyName(target.fileName(), copy));
        const QByteArray name = QFile::encodeName(path);
        // Another download's reservation is left alone.
        if (copy > 0 && taken(QFile::encodeName(partName(path))))
            continue;
        if (renameNoReplace(part, name))
            return path;
        if (errno != EEXIST)
            return fail(errno);
    }
    return fail(EEXIST);
}

QString DownloadTarget::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}
