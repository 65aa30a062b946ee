// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "browser/DownloadTarget.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_DownloadTarget : public QObject
{
    Q_OBJECT

private slots:
    void freeNameInTheFolder_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << QStringList() << "a.txt"
                              << "a.txt";
        QTest::newRow("taken") << QStringList { "a.txt" } << "a.txt"
                               << "a (1).txt";
        QTest::newRow("taken twice") << QStringList { "a.txt", "a (1).txt" } << "a.txt"
                                     << "a (2).txt";
        QTest::newRow("no suffix") << QStringList { "notes" } << "notes"
                                   << "notes (1)";
        QTest::newRow("folders in the name are dropped") << QStringList() << "../../x/a.txt"
                                                         << "a.txt";
        QTest::newRow("no name") << QStringList() << ""
                                 << "download";
        QTest::newRow("parent folder as name") << QStringList() << ".."
                                               << "download";
        QTest::newRow("dangling link is taken") << QStringList { "->a.txt" } << "a.txt"
                                                << "a (1).txt";
    }

    void freeNameInTheFolder()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, suggested);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        // A folder that does not exist yet is made.
        const QString folder = dir.filePath(QStringLiteral("Downloads"));
        QVERIFY(QDir().mkpath(folder));
        for (const QString& name : present) {
            if (name.startsWith(QLatin1String("->"))) {
                QVERIFY(QFile::link(
                    dir.filePath(QStringLiteral("gone")), folder + QLatin1Char('/') + name.mid(2)));
                continue;
            }
            QFile file(folder + QLatin1Char('/') + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(
            DownloadTarget::pathFor(folder, suggested), QDir(folder).absoluteFilePath(expected));
    }

    void missingFolderIsMade()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("new/Downloads"));
        QCOMPARE(DownloadTarget::pathFor(folder, QStringLiteral("a.txt")),
            folder + QStringLiteral("/a.txt"));
        QVERIFY(QFileInfo(folder).isDir());
    }
};

QTEST_GUILESS_MAIN(tst_DownloadTarget)
#include "tst_downloadtarget.moc"
