// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QLockFile>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

// The program's private folder for the files of downloads, from the engine's first bytes until
// the window moves a saved file into place: only the program may enter it, a lock beside it
// says which run holds it, and it goes with the profile at exit.
class DownloadStaging : public QObject
{
public:
    // cache: where the runs keep their private folders; what earlier runs left there goes first.
    DownloadStaging(const QString& cache, QObject* parent);
    ~DownloadStaging() override;

    // The private folder, made again if it has gone; empty when it cannot be, error() saying why.
    QString path();
    // Why path() gave nothing: "<folder> cannot be written".
    QString error() const { return m_error; }
    // The folder and its lock go; nothing is fetched after.
    void remove();
    // The file named so, and the engine's own file beside it while it writes, go now and
    // whenever either appears later: a transfer the engine was already putting in place
    // finishes after it was cancelled, and says nothing of it.
    void discard(const QString& name);

    // Removes the private folders in cache that no run can be using, never following a link:
    // one whose lock's holder is gone from this host, and one without a lock (another run is
    // only making it, or could not lock it) once nothing inside has changed for a day and no
    // process of this user holds anything inside open. Gives the names removed.
    static QStringList removeLeftOvers(const QString& cache, const QDateTime& now);
    static constexpr qint64 UnlockedAgeSecs = qint64(24) * 60 * 60;

private:
    bool make();
    void sweep();

    QString m_cache;
    std::optional<QTemporaryDir> m_dir;
    std::optional<QLockFile> m_lock;
    QString m_error;
    bool m_removed = false;
    QFileSystemWatcher m_watcher;
    QSet<QString> m_discarded;
};
