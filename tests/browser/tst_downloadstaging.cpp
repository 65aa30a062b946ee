// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "web/DownloadStaging.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr qint64 Day = 24 * 60 * 60;

// Sets the modification time of path, a link itself rather than what it names.
bool age(const QString& path, qint64 secs)
{
    const timespec when[2] = { { time(nullptr) - secs, 0 }, { time(nullptr) - secs, 0 } };
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), when, AT_SYMLINK_NOFOLLOW)
        == 0;
}

// A lock as QLockFile writes it, naming a process and a host.
bool writeLock(const QString& path, qint64 pid, const QString& host)
{
    QFile lock(path);
    if (!lock.open(QIODevice::WriteOnly))
        return false;
    lock.write(QByteArray::number(pid) + "\nrungsmith\n" + host.toUtf8() + '\n');
    return true;
}

// The number of a process that has ended.
qint64 endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}
} // namespace

// The private folder for downloads: which folders of earlier runs its start-up removes, never
// a live one and never through a link, and a cache it cannot write.
class tst_DownloadStaging : public QObject
{
    Q_OBJECT

    QTemporaryDir m_cache;
    QTemporaryDir m_outside;

private slots:
    void leftOversAreRemovedOnlyWhenProvablyLeft_data()
    {
        QTest::addColumn<QString>("lock");
        QTest::addColumn<qint64>("ageSecs");
        QTest::addColumn<QString>("inside");
        QTest::addColumn<bool>("removed");
        // lock: none; held by this run; naming a process that ended, here or on another host.
        // inside: a file of the folder's age; "fresh", one changed now; "open", one held open.
        QTest::newRow("held by a live run") << "held" << 2 * Day << "" << false;
        QTest::newRow("its holder ended") << "ended" << qint64(0) << "" << true;
        QTest::newRow("holder on another host") << "elsewhere" << 2 * Day << "" << false;
        QTest::newRow("no lock, just made") << "none" << qint64(60) << "" << false;
        QTest::newRow("no lock, under a day") << "none" << Day - 600 << "" << false;
        QTest::newRow("no lock, over a day") << "none" << Day + 600 << "" << true;
        // The folder's own time stays while a file in it grows.
        QTest::newRow("no lock, old folder, a file growing")
            << "none" << 2 * Day << "fresh" << false;
        QTest::newRow("no lock, old, a file held open") << "none" << 2 * Day << "open" << false;
    }

    void leftOversAreRemovedOnlyWhenProvablyLeft()
    {
        QFETCH(QString, lock);
        QFETCH(qint64, ageSecs);
        QFETCH(QString, inside);
        QFETCH(bool, removed);
        const QString name = QStringLiteral("downloads-row");
        const QString folder = m_cache.filePath(name);
        const QString lockPath = folder + QStringLiteral(".held");
        QVERIFY(QDir().mkpath(folder));
        const auto clean = qScopeGuard([&] {
            QDir(folder).removeRecursively();
            QFile::remove(lockPath);
        });
        QFile file(folder + QStringLiteral("/1.download"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("part");
        if (inside != QLatin1String("open"))
            file.close();
        QVERIFY(age(file.fileName(), inside == QLatin1String("fresh") ? 0 : ageSecs));
        QVERIFY(age(folder, ageSecs));
        std::unique_ptr<QLockFile> held;
        if (lock == QLatin1String("held")) {
            held = std::make_unique<QLockFile>(lockPath);
            QVERIFY(held->tryLock(0));
        } else if (lock == QLatin1String("ended")) {
            const qint64 pid = endedProcess();
            QVERIFY(pid > 0);
            QVERIFY(writeLock(lockPath, pid, QSysInfo::machineHostName()));
        } else if (lock == QLatin1String("elsewhere")) {
            QVERIFY(writeLock(lockPath, endedProcess(), QStringLiteral("another-host.invalid")));
        }

        const QStringList gone
            = DownloadStaging::removeLeftOvers(m_cache.path(), QDateTime::currentDateTimeUtc());
        QCOMPARE(gone, removed ? QStringList { name } : QStringList());
        QCOMPARE(QFileInfo::exists(folder), !removed);
        // A removed folder's lock goes with it; a kept one's stays.
        QCOMPARE(QFileInfo::exists(lockPath), !removed && lock != QLatin1String("none"));
    }

    void removalNeverFollowsALink_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("a folder inside is a link") << "downloads-old/sub";
        QTest::newRow("a file inside is a link") << "downloads-old/1";
        QTest::newRow("the folder itself is a link") << "downloads-link";
    }

    // A link in a left-over folder, or one named as a folder, is removed as a link: what it
    // names, outside the cache, keeps every file.
    void removalNeverFollowsALink()
    {
        QFETCH(QString, link);
        const QString old = m_cache.filePath(QStringLiteral("downloads-old"));
        QVERIFY(QDir().mkpath(old));
        const auto clean = qScopeGuard([&] {
            QDir(old).removeRecursively();
            QFile::remove(m_cache.filePath(link));
        });
        QFile keep(m_outside.filePath(QStringLiteral("keep")));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.close();
        const QString target = link.endsWith(QLatin1Char('1')) ? keep.fileName() : m_outside.path();
        QVERIFY(QFile::link(target, m_cache.filePath(link)));
        QVERIFY(age(m_cache.filePath(link), 2 * Day));
        QVERIFY(age(old, 2 * Day));

        DownloadStaging::removeLeftOvers(m_cache.path(), QDateTime::currentDateTimeUtc());
        QVERIFY(!QFileInfo::exists(old));
        QVERIFY(QFileInfo::exists(keep.fileName()));
        QVERIFY(QFileInfo(m_outside.path()).isDir());
        // A link named as a folder is not a folder of the program's: it is left.
        QCOMPARE(
            QFileInfo(m_cache.filePath(link)).isSymLink(), link == QLatin1String("downloads-link"));
    }

    // The folder and its lock are the run's while it lives; the next start removes neither.
    void aRunsOwnFolderIsKept()
    {
        DownloadStaging staging(m_cache.path(), nullptr);
        const QString path = staging.path();
        QVERIFY(!path.isEmpty());
        QVERIFY(age(path, 2 * Day));
        QCOMPARE(DownloadStaging::removeLeftOvers(m_cache.path(), QDateTime::currentDateTimeUtc()),
            QStringList());
        QVERIFY(QFileInfo(path).isDir());
        staging.remove();
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".held")));
        QVERIFY(staging.path().isEmpty());
    }

    // A refused transfer the engine was already putting in place arrives after it was cancelled:
    // it goes as it lands, written or renamed there, and so does its partial file; other
    // downloads' files stay.
    void aDiscardedFileGoesWheneverItLands()
    {
        DownloadStaging staging(m_cache.path(), nullptr);
        const QDir folder(staging.path());
        const auto write = [&](const QString& name) {
            QFile f(folder.filePath(name));
            return f.open(QIODevice::WriteOnly) && f.write("storm") == 5;
        };
        QVERIFY(write(QStringLiteral("7")));
        QVERIFY(write(QStringLiteral("8.download")));
        staging.discard(QStringLiteral("7"));
        QVERIFY(!folder.exists(QStringLiteral("7")));
        staging.discard(QStringLiteral("9"));
        QVERIFY(write(QStringLiteral("9.download")));
        QTRY_VERIFY(!folder.exists(QStringLiteral("9.download")));
        QVERIFY(write(QStringLiteral("elsewhere")));
        QVERIFY(QFile::rename(
            folder.filePath(QStringLiteral("elsewhere")), folder.filePath(QStringLiteral("9"))));
        QTRY_VERIFY(!folder.exists(QStringLiteral("9")));
        QCOMPARE(folder.entryList(QDir::Files), QStringList { QStringLiteral("8.download") });
        staging.remove();
    }

    void unwritableCacheIsNamed_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::newRow("read-only") << "read-only";
        QTest::newRow("a file in the folder's place") << "file";
    }

    // A cache folder the program cannot write, read-only, left owned by root after a run under
    // sudo, or not a folder at all, gives no folder and says which folder cannot be written.
    void unwritableCacheIsNamed()
    {
        QFETCH(QString, cause);
        const QString cache = m_cache.filePath(QStringLiteral("unwritable"));
        const auto writable = [&] {
            QFile::remove(cache);
            return QDir().mkpath(cache)
                && QFile::setPermissions(
                    cache, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        };
        const auto restore = qScopeGuard([&] {
            writable();
            QDir(cache).removeRecursively();
        });
        if (cause == QLatin1String("read-only")) {
            if (::geteuid() == 0)
                QSKIP("root writes any folder.");
            QVERIFY(QDir().mkpath(cache));
            QVERIFY(QFile::setPermissions(cache, QFile::ReadOwner | QFile::ExeOwner));
        } else {
            QFile file(cache);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        DownloadStaging staging(cache, nullptr);
        QCOMPARE(staging.path(), QString());
        QCOMPARE(staging.error(), cache + QStringLiteral(" cannot be written"));
        // Once it can be written, the next download has its folder.
        QVERIFY(writable());
        QVERIFY(QFileInfo(staging.path()).isDir());
    }
};

QTEST_GUILESS_MAIN(tst_DownloadStaging)
#include "tst_downloadstaging.moc"
