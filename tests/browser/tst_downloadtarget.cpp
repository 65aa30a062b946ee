// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "browser/DownloadTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

// Checks how a download gets its saved name and path: cleaning a suggested name, picking a free
// name in the folder, reserving it at once with a partial file, and moving the finished file into
// place.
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
        // A taken name gets " (n)" before its extension, counting up from 1 until a free name is
        // found, as the next row shows with 2.
        QTest::newRow("taken") << QStringList { "a.txt" } << "a.txt"
                               << "a (1).txt";
        QTest::newRow("taken twice") << QStringList { "a.txt", "a (1).txt" } << "a.txt"
                                     << "a (2).txt";
        // Without an extension, the counter goes at the end of the name.
        QTest::newRow("no suffix") << QStringList { "notes" } << "notes"
                                   << "notes (1)";
        // Only the last part of the suggested path is kept, so the file stays in the folder.
        QTest::newRow("folders in the name are dropped") << QStringList() << "../../x/a.txt"
                                                         << "a.txt";
        // An empty name, like ".." in the next row, gives "download".
        QTest::newRow("no name") << QStringList() << ""
                                 << "download";
        QTest::newRow("parent folder as name") << QStringList() << ".."
                                               << "download";
        // The link names a file that does not exist, yet the name still counts as taken.
        QTest::newRow("dangling link is taken") << QStringList { "->a.txt" } << "a.txt"
                                                << "a (1).txt";
        // Another download's reservation, or one a killed run left.
        QTest::newRow("a partial file takes the name") << QStringList { "a.txt.part" } << "a.txt"
                                                       << "a (1).txt";
        // The copy's name was built by chained replacements, which read a %1 in the name.
        QTest::newRow("percent markers in a taken name")
            << QStringList { "a%1 %2.txt" } << "a%1 %2.txt"
            << "a%1 %2 (1).txt";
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
        // A "->" prefix marks a name to create as a link to dir/gone, which is never made.
        for (const QString& name : present) {
            if (name.startsWith(QLatin1String("->"))) {
                QVERIFY(QFile::link(
                    dir.filePath(QStringLiteral("gone")), folder + QLatin1Char('/') + name.mid(2)));
                continue;
            }
            // Any other name becomes an empty file; opening it for writing creates it.
            QFile file(folder + QLatin1Char('/') + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // pathFor returns the absolute path of the free name inside the folder.
        QCOMPARE(
            DownloadTarget::pathFor(folder, suggested), QDir(folder).absoluteFilePath(expected));
    }

    void hostileNamesAreMadeSafe_data()
    {
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<QString>("saved");
        // longBase is 300 one-byte letters; longWide is 150 é, each two UTF-8 bytes, also 300
        // bytes.
        const QString longBase(300, QLatin1Char('a'));
        const QString longWide(150, QChar(0x00e9));
        QTest::newRow("plain") << "report.pdf"
                               << "report.pdf";
        // Leading dots are stripped, so the saved file is not hidden; the next row strips three.
        QTest::newRow("hidden file") << ".bashrc"
                                     << "bashrc";
        QTest::newRow("several leading dots") << "...profile"
                                              << "profile";
        QTest::newRow("dots only") << "..."
                                   << "download";
        // Backslashes also count as folder separators, so only "run.desktop" remains.
        QTest::newRow("backslash folders") << "..\\..\\run.desktop"
                                           << "run.desktop";
        QTest::newRow("newline") << "a\nb.txt"
                                 << "ab.txt";
        // The explicit length of 7 keeps the NUL inside the string; without it, the text would end
        // after "a".
        QTest::newRow("nul") << QString::fromUtf16(u"a\0b.txt", 7) << "ab.txt";
        QTest::newRow("delete and c1 controls") << QString::fromUtf16(u"a\x7f\x85.txt") << "a.txt";
        // The right-to-left override, which changes how the rest of the name is shown, is dropped.
        QTest::newRow("right-to-left override")
            << QString::fromUtf16(u"invoice\u202Etxt.exe") << "invoicetxt.exe";
        QTest::newRow("isolates and marks")
            << QString::fromUtf16(u"\u2066a\u2069\u200Fb\u061C.txt") << "ab.txt";
        QTest::newRow("zero-width space, byte order mark and soft hyphen")
            << QString::fromUtf16(u"\uFEFFin\u200Bvoice\u00AD.pdf") << "invoice.pdf";
        // Default-ignorable, though not format characters.
        QTest::newRow("combining grapheme joiner and variation selector")
            << QString::fromUtf16(u"in\u034Fvoice\uFE0F.pdf") << "invoice.pdf";
        QTest::newRow("hangul fillers and tags")
            << QString::fromUtf16(u"a\u3164b\U000E0041.txt") << "ab.txt";
        QTest::newRow("spaces around") << "  a.txt  "
                                       << "a.txt";
        // 300 + 4 bytes are cut to 196 a's plus ".tar", 200 bytes in all, with the extension kept.
        QTest::newRow("300 bytes keep the extension")
            << longBase + ".tar" << QString(196, QLatin1Char('a')) + ".tar";
        // 98 é are 196 bytes, and ".txt" adds 4 for 200 again; the cut stops at a whole letter and
        // never splits a two-byte é.
        QTest::newRow("two-byte letters are not cut in half")
            << longWide + ".txt" << QString(98, QChar(0x00e9)) + ".txt";
        // The part after the dot is the 300 a's. It is cut like ordinary name text, to "a." plus
        // 198 a's, 200 bytes in all.
        QTest::newRow("a very long extension is cut as name")
            << "a." + longBase << "a." + QString(198, QLatin1Char('a'));
        QTest::newRow("empty") << ""
                               << "download";
        QTest::newRow("controls only") << "\n\t\r"
                                       << "download";
    }

    void hostileNamesAreMadeSafe()
    {
        QFETCH(QString, suggested);
        QFETCH(QString, saved);
        const QString name = DownloadTarget::safeName(suggested);
        QCOMPARE(name, saved);
        // For every row, the result's UTF-8 length stays within MaxNameBytes.
        QVERIFY(name.toUtf8().size() <= DownloadTarget::MaxNameBytes);
    }

    void theFreeNameIsReservedAtOnce()
    {
        QTemporaryDir dir;
        // Asked twice before anything is written, the two answers still differ.
        const QString first = DownloadTarget::pathFor(dir.path(), QStringLiteral("a.txt"));
        // The second call asks for "a (1).txt" itself. The third, asking for "a.txt" again, finds
        // both names reserved and gets "a (2).txt".
        const QString second = DownloadTarget::pathFor(dir.path(), QStringLiteral("a (1).txt"));
        const QString third = DownloadTarget::pathFor(dir.path(), QStringLiteral("a.txt"));
        QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("a.txt"));
        QCOMPARE(QFileInfo(third).fileName(), QStringLiteral("a (2).txt"));
        // Only partial files hold them: an empty file under a download's name would look whole.
        for (const QString& path : { first, second, third }) {
            QVERIFY(!QFileInfo::exists(path));
            // Each reservation is a partial file beside the path; the path itself stays free.
            QVERIFY(QFileInfo(DownloadTarget::partName(path)).isFile());
        }
        // release deletes the partial file that held the name.
        DownloadTarget::release(first);
        QVERIFY(!QFileInfo::exists(DownloadTarget::partName(first)));
    }

    void aFolderThatTakesNoFileSaysWhy_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("reason");
        // The parent "file" is a plain file made below, so the folder cannot be created.
        QTest::newRow("cannot be made") << "file/Downloads"
                                        << "cannot be made";
        // A folder where not even the superuser can make a file.
        QTest::newRow("takes no new file") << "/proc"
                                           << "a.txt cannot be saved in /proc";
    }

    void aFolderThatTakesNoFileSaysWhy()
    {
        QFETCH(QString, folder);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Absolute rows such as /proc are used as given; other rows are placed under the temporary
        // folder.
        const QString path = folder.startsWith(QLatin1Char('/')) ? folder : dir.filePath(folder);
        QString error;
        // On failure, pathFor returns an empty string and writes the reason into error.
        QCOMPARE(DownloadTarget::pathFor(path, QStringLiteral("a.txt"), &error), QString());
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    // A finished file goes over its reserved name; across file systems a copy that fails, here on
    // a full disk, leaves neither the copy nor the name.
    void finishedFileIsMovedIntoPlace_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("saved");
        QTest::newRow("same file system") << "same" << 4096 << "big.bin";
        // "small" and "stop" get an 8 MB tmpfs mounted on the folder, so the file must be copied
        // across file systems.
        QTest::newRow("another file system") << "small" << 4096 << "big.bin";
        // 3 MiB plus 5 bytes is copied in several steps, each reported to the callback.
        QTest::newRow("another file system, in steps")
            << "small" << 3 * 1024 * 1024 + 5 << "big.bin";
        // 9 MiB cannot fit in the 8 MB file system, so the copy fails partway.
        QTest::newRow("another file system, full") << "small" << 9 * 1024 * 1024 << "";
        // The callback refuses at its second call, so the copy stops there.
        QTest::newRow("another file system, stopped") << "stop" << 3 * 1024 * 1024 << "";
        // The folder is removed after the name is reserved, so there is nowhere to move the file.
        QTest::newRow("folder gone") << "gone" << 4096 << "";
        // The name stays free while the download runs; a file put there meanwhile is kept.
        QTest::newRow("a file took the name meanwhile") << "taken" << 4096 << "big (1).bin";
    }
    void finishedFileIsMovedIntoPlace()
    {
        QFETCH(QString, target);
        QFETCH(int, size);
        QFETCH(QString, saved);
        QTemporaryDir dir;
        const QString from = dir.filePath(QStringLiteral("7"));
        QFile held(from);
        QVERIFY(held.open(QIODevice::WriteOnly));
        held.write(QByteArray(size, 'x'));
        held.close();
        const QString folder = dir.filePath(target);
        QVERIFY(QDir().mkpath(folder));
        // Only these two rows use a separate file system.
        const bool other = target == QLatin1String("small") || target == QLatin1String("stop");
        // Mounting needs root; without it, the row is skipped rather than failed.
        if (other
            && QProcess::execute(QStringLiteral("mount"),
                   { QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                       QStringLiteral("size=8m"), QStringLiteral("tmpfs"), folder })
                != 0)
            QSKIP("Another, small file system needs mount, which needs root here.");
        // The lazy unmount detaches the file system even if something still holds it, once all
        // checks are done.
        const auto unmount = qScopeGuard([&] {
            if (other)
                QProcess::execute(QStringLiteral("umount"), { QStringLiteral("-l"), folder });
        });
        // The name is reserved before the "gone" and "taken" rows change the folder.
        const QString to = DownloadTarget::pathFor(folder, QStringLiteral("big.bin"));
        QVERIFY(!to.isEmpty());
        if (target == QLatin1String("gone"))
            QVERIFY(QDir(folder).removeRecursively());
        if (target == QLatin1String("taken")) {
            // Another file is written straight at the reserved name; the reservation holds only
            // the partial file, so nothing blocks this.
            QFile someone(to);
            QVERIFY(someone.open(QIODevice::WriteOnly));
            someone.write("theirs");
        }
        QList<qint64> steps;
        QString error;
        // The callback gets the bytes copied so far, and returning false stops the copy; for
        // "stop", it returns false on its second call.
        const QString result = DownloadTarget::moveInto(from, to, &error, [&](qint64 copied) {
            steps << copied;
            return target != QLatin1String("stop") || steps.size() < 2;
        });
        QCOMPARE(QFileInfo(result).fileName(), saved);
        // error is set exactly when nothing was saved.
        QCOMPARE(error.isEmpty(), !saved.isEmpty());
        // The source is removed only after a successful move; a failed move leaves it in place.
        QCOMPARE(QFileInfo::exists(from), saved.isEmpty());
        // Neither a partial copy nor the reservation stays.
        QVERIFY(!QFileInfo::exists(DownloadTarget::partName(to)));
        if (saved.isEmpty()) {
            QVERIFY(!QFileInfo::exists(to));
            // The folder holds no file at all, neither a copy nor a reservation.
            QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
        } else {
            // The saved file has the same size as the source.
            QCOMPARE(QFileInfo(result).size(), size);
        }
        // The file placed at the name meanwhile still holds its own bytes, and the download went
        // to "big (1).bin" instead.
        if (target == QLatin1String("taken")) {
            QFile someone(to);
            QVERIFY(someone.open(QIODevice::ReadOnly));
            QCOMPARE(someone.readAll(), QByteArray("theirs"));
        }
        // Copied across in steps, each told.
        if (target == QLatin1String("small") && !saved.isEmpty() && size > 2 * 1024 * 1024)
            QVERIFY2(steps.size() >= 3 && steps.last() == size,
                qPrintable(QString::number(steps.size())));
        // Exactly two calls come: the second returned false, and no third call followed.
        if (target == QLatin1String("stop"))
            QCOMPARE(steps.size(), 2);
    }

    void missingFolderIsMade()
    {
        QTemporaryDir dir;
        // Both levels of this folder are missing.
        const QString folder = dir.filePath(QStringLiteral("new/Downloads"));
        // pathFor creates the whole folder chain and returns folder + "/a.txt".
        QCOMPARE(DownloadTarget::pathFor(folder, QStringLiteral("a.txt")),
            folder + QStringLiteral("/a.txt"));
        QVERIFY(QFileInfo(folder).isDir());
    }
};

QTEST_GUILESS_MAIN(tst_DownloadTarget)
#include "tst_downloadtarget.moc"
