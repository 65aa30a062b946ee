// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "DownloadStaging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString Pattern = QStringLiteral("downloads-");
// Beside the folder, whose files are the downloads' own.
const QString LockSuffix = QStringLiteral(".held");
// Deeper than the program ever makes; a tree deeper still is left as it is.
constexpr int MaxDepth = 32;

// A folder's entries as the system gives them, without "." and "..".
template <typename Each> bool forEachEntry(DIR* dir, Each each)
{
    bool ok = true;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        ok = each(entry->d_name) && ok;
    }
    return ok;
}

// Opens name in the folder parent as a folder, never through a link.
DIR* openFolder(int parent, const char* name)
{
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    DIR* dir = ::fdopendir(fd);
    if (!dir)
        ::close(fd);
    return dir;
}

// The newest modification time of name in parent and of all it holds, links themselves
// included, in seconds since the epoch.
qint64 newestChange(int parent, const char* name, int depth)
{
    struct stat st
    {
    };
    if (::fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return 0;
    qint64 newest = st.st_mtim.tv_sec;
    if (!S_ISDIR(st.st_mode) || depth > MaxDepth)
        return newest;
    DIR* dir = openFolder(parent, name);
    if (!dir)
        return newest;
    forEachEntry(dir, [&](const char* entry) {
        newest = std::max(newest, newestChange(::dirfd(dir), entry, depth + 1));
        return true;
    });
    ::closedir(dir);
    return newest;
}

// Removes name from parent with all it holds. Every step is relative to a folder already open
// and opens nothing through a link: a link found, or put in a folder's place meanwhile, is
// itself removed, and what it names is never touched.
bool removeTree(int parent, const char* name, int depth)
{
    DIR* dir = depth > MaxDepth ? nullptr : openFolder(parent, name);
    if (!dir) {
        if (errno == ENOTDIR || errno == ELOOP)
            return ::unlinkat(parent, name, 0) == 0;
        return false;
    }
    const bool emptied = forEachEntry(
        dir, [&](const char* entry) { return removeTree(::dirfd(dir), entry, depth + 1); });
    ::closedir(dir);
    return ::unlinkat(parent, name, AT_REMOVEDIR) == 0 && emptied;
}

// Whether a process of this user holds open anything inside folder, or works in it: read from
// each process's open files and working folder under /proc. Other users' processes cannot be
// read, and cannot enter the folder either.
bool heldOpen(const QString& folder)
{
    const QByteArray inside = QFile::encodeName(folder) + '/';
    const auto within = [&](const QByteArray& link) {
        QByteArray target(4096, '\0');
        const ssize_t size = ::readlink(link.constData(), target.data(), target.size());
        if (size <= 0)
            return false;
        target.truncate(size);
        return target.startsWith(inside) || target + '/' == inside;
    };
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return true;
    bool held = false;
    forEachEntry(proc, [&](const char* pid) {
        if (held || pid[0] < '0' || pid[0] > '9')
            return true;
        const QByteArray base = QByteArray("/proc/") + pid;
        held = within(base + "/cwd");
        DIR* fds = ::opendir((base + "/fd").constData());
        if (!fds)
            return true;
        forEachEntry(fds, [&](const char* fd) {
            held = held || within(base + "/fd/" + fd);
            return true;
        });
        ::closedir(fds);
        return true;
    });
    ::closedir(proc);
    return held;
}
} // namespace

DownloadStaging::DownloadStaging(const QString& cache, QObject* parent)
    : QObject(parent)
    , m_cache(cache)
{
    QDir().mkpath(cache);
    removeLeftOvers(cache, QDateTime::currentDateTimeUtc());
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &DownloadStaging::sweep);
    make();
}

DownloadStaging::~DownloadStaging()
{
    remove();
}

void DownloadStaging::remove()
{
    m_removed = true;
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    m_dir.reset();
    m_lock.reset();
}

void DownloadStaging::discard(const QString& name)
{
    if (name.isEmpty())
        return;
    m_discarded.insert(name);
    sweep();
}

void DownloadStaging::sweep()
{
    if (m_discarded.isEmpty() || !m_dir)
        return;
    static const QString Partial = QStringLiteral(".download");
    const QDir folder(m_dir->path());
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        const QString name = entry.endsWith(Partial) ? entry.chopped(Partial.size()) : entry;
        if (m_discarded.contains(name))
            QFile::remove(folder.filePath(entry));
    }
}

QString DownloadStaging::path()
{
    if (m_removed)
        return {};
    if (m_dir && QFileInfo(m_dir->path()).isDir())
        return m_dir->path();
    return make() ? m_dir->path() : QString();
}

bool DownloadStaging::make()
{
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    m_dir.reset();
    m_lock.reset();
    m_error = QStringLiteral("%1 cannot be written").arg(QDir::toNativeSeparators(m_cache));
    if (!QDir().mkpath(m_cache))
        return false;
    m_dir.emplace(QDir(m_cache).filePath(Pattern + QStringLiteral("XXXXXX")));
    if (!m_dir->isValid()) {
        m_dir.reset();
        return false;
    }
    // Held while this run lives: the next start knows a folder whose holder is gone. Without
    // it a later start could not tell this folder from a left-over, so it is not used.
    m_lock.emplace(m_dir->path() + LockSuffix);
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        m_dir.reset();
        return false;
    }
    m_error.clear();
    m_watcher.addPath(m_dir->path());
    return true;
}

QStringList DownloadStaging::removeLeftOvers(const QString& cache, const QDateTime& now)
{
    QStringList removed;
    const int cacheFd
        = ::open(QFile::encodeName(cache).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (cacheFd < 0)
        return removed;
    QStringList folders;
    QStringList locks;
    if (DIR* dir = ::fdopendir(::dup(cacheFd))) {
        forEachEntry(dir, [&](const char* entry) {
            const QString name = QFile::decodeName(entry);
            if (!name.startsWith(Pattern))
                return true;
            struct stat st
            {
            };
            if (::fstatat(cacheFd, entry, &st, AT_SYMLINK_NOFOLLOW) != 0)
                return true;
            if (S_ISDIR(st.st_mode))
                folders << name;
            else if (S_ISREG(st.st_mode) && name.endsWith(LockSuffix))
                locks << name;
            return true;
        });
        ::closedir(dir);
    }
    const QDir base(cache);
    for (const QString& name : std::as_const(folders)) {
        const QByteArray entry = QFile::encodeName(name);
        const QString lockName = name + LockSuffix;
        if (locks.removeOne(lockName)) {
            // QLockFile's own test, with no age limit: taken only when the process named in it
            // is gone from this host and nothing holds its lock.
            QLockFile lock(base.filePath(lockName));
            lock.setStaleLockTime(0);
            if (!lock.tryLock(0))
                continue;
            if (removeTree(cacheFd, entry.constData(), 0))
                removed << name;
            continue;
        }
        if (newestChange(cacheFd, entry.constData(), 0) > now.toSecsSinceEpoch() - UnlockedAgeSecs
            || heldOpen(base.filePath(name)))
            continue;
        if (removeTree(cacheFd, entry.constData(), 0))
            removed << name;
    }
    // A lock whose folder went without it.
    for (const QString& lockName : std::as_const(locks)) {
        QLockFile lock(base.filePath(lockName));
        lock.setStaleLockTime(0);
        if (lock.tryLock(0))
            lock.unlock();
    }
    ::close(cacheFd);
    return removed;
}
