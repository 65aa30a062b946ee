// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "Drive.h"
#include "FakeBrowserView.h"

#include "base/AppState.h"
#include "base/Forms.h"
#include "shell/frmMain.h"
#include "signin/CredentialFiles.h"
#include "signin/PasswordStore.h"
#include "signin/frmLogin.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

using namespace CredentialFiles;

// The login dialog's remembered sign-in, with no secret store answering.
class tst_RememberedLogin : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;

    // Reads a whole credential file, or returns the marker "(missing)" when it cannot be opened,
    // so an absent file never compares equal to an existing empty one.
    static QByteArray contents(const QString& file)
    {
        QFile f(path(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    // Truncate lets shorter content replace longer content. A failed open makes QVERIFY return
    // only from this helper, so the calling test fails but keeps running.
    static void write(const QString& file, const QByteArray& bytes)
    {
        QFile f(path(file));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // A fresh start of the dialog, as the next run of the program would see it.
    static frmLogin* start()
    {
        // Unloading the dialog is what stores its boxes to the files, so typing into one dialog
        // and then calling start() saves them for the next one.
        if (frmLogin* old = Forms::existing<frmLogin>())
            Forms::unload(old);
        // Pending deferred deletions are delivered here, so the old dialog is gone before
        // Forms::get builds a new one that reads the files again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return Forms::get<frmLogin>();
    }
    // Only fills the controls and clicks nothing; the values reach the files when the dialog is
    // next unloaded.
    static void type(
        frmLogin* d, const QString& name, const QString& pass, const QString& ladder, bool save)
    {
        d->txtName->setText(name);
        d->txtPass->setText(pass);
        d->txtLadder->setText(ladder);
        d->chkSave->setChecked(save);
    }
    // Turns the dialog into a comparable list, with the check box given as the word "ticked" or
    // "unticked".
    static QStringList boxes(frmLogin* d)
    {
        return { d->txtName->text(), d->txtPass->text(), d->txtLadder->text(),
            d->chkSave->isChecked() ? QStringLiteral("ticked") : QStringLiteral("unticked") };
    }

private slots:
    // Each test function gets a new, empty XDG_DATA_HOME, so every test starts with no remembered
    // sign-in.
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", m_home->path().toUtf8());
    }

    // Drops any store backend, so later tests run with no store answering. It also unloads a
    // dialog left over from the test, so the next start() begins from nothing.
    void cleanup()
    {
        PasswordStore::setBackend({});
        if (frmLogin* d = Forms::existing<frmLogin>())
            Forms::unload(d);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void firstStartCreatesTheFolderAndFourFiles()
    {
        frmLogin* d = start();
        // The mask 0x7077 keeps Qt's owner, group and other bits and drops the current-user bits,
        // which only mirror the owner bits. The folder must therefore be exactly owner read, write
        // and execute.
        QCOMPARE(QFileInfo(folder()).permissions() & 0x7077,
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (const QString& file : { SaveCheck, LoadName, LoadPass, LoadLadder }) {
            QCOMPARE(contents(file), QByteArray());
            QCOMPARE(
                QFileInfo(path(file)).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
        }
        // Freshly created empty files load as empty boxes and an unticked box.
        QCOMPARE(boxes(d), (QStringList { "", "", "", "unticked" }));
    }

    void savedValuesComeBackOnEveryLaterStart()
    {
        type(start(), QStringLiteral("alice"), QStringLiteral("p&ss wrd"), QStringLiteral("demo"),
            true);
        // Several store and load cycles are run because a value lost on a second or third store
        // would not show after a single round trip.
        for (int run = 0; run < 3; ++run) {
            // Closing the dialog stores; each start appends empty texts to all four files.
            frmLogin* d = start();
            QCOMPARE(boxes(d), (QStringList { "alice", "p&ss wrd", "demo", "ticked" }));
        }
        // The tick is stored as the literal text "true".
        QCOMPARE(contents(SaveCheck), QByteArray("true"));
        // No secret store answers here, so the password stays in its owner-only file.
        QCOMPARE(contents(LoadPass), QByteArray("p&ss wrd"));
    }

    void untickingForgetsButLeavesTheFiles()
    {
        type(start(), QStringLiteral("alice"), QStringLiteral("wonderland"), QStringLiteral("demo"),
            true);
        // Bob's values are typed with the box unticked, and the next start() unloads them. This
        // stores only the "false" flag and leaves Alice's name and password in their files.
        type(start(), QStringLiteral("bob"), QStringLiteral("other"), QStringLiteral("x"), false);
        frmLogin* d = start();
        QCOMPARE(contents(SaveCheck), QByteArray("false"));
        // With the flag false, nothing is loaded into the boxes, even though Alice's values are
        // still in the files.
        QCOMPARE(boxes(d), (QStringList { "", "", "", "unticked" }));
        QCOMPARE(contents(LoadName), QByteArray("alice"));
        QCOMPARE(contents(LoadPass), QByteArray("wonderland"));
    }

    void onlyExactlyTrueTicks_data()
    {
        QTest::addColumn<QByteArray>("flag");
        QTest::addColumn<bool>("ticked");
        // Only the exact bytes "true", optionally followed by a CR LF line end, tick the box;
        // other case, a trailing space or an empty file do not.
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("true with a line end") << QByteArray("true\r\n") << true;
        QTest::newRow("True") << QByteArray("True") << false;
        QTest::newRow("TRUE") << QByteArray("TRUE") << false;
        QTest::newRow("trailing space") << QByteArray("true ") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }

    void onlyExactlyTrueTicks()
    {
        QFETCH(QByteArray, flag);
        QFETCH(bool, ticked);
        // The first start creates the four files, so the writes below overwrite existing files.
        start();
        write(SaveCheck, flag);
        write(LoadName, "alice");
        // Unloading this dialog stores its unticked state into SaveCheck and overwrites the flag
        // written above.
        Forms::unload(Forms::existing<frmLogin>());
        write(SaveCheck, flag); // the unload stored the unticked state
        // The old dialog is deleted first, so get<frmLogin>() builds a new dialog that loads from
        // the files.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frmLogin* d = Forms::get<frmLogin>();
        QCOMPARE(d->chkSave->isChecked(), ticked);
        // The name is loaded only when the flag ticks the box.
        QCOMPARE(d->txtName->text(), ticked ? QStringLiteral("alice") : QString());
    }

    void reloadAfterLoginAsRefillsOrEmpties_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("remembered")
            << true << QStringList { "alice", "wonderland", "demo", "ticked" };
        QTest::newRow("not remembered") << false << QStringList { "", "", "", "unticked" };
    }

    void reloadAfterLoginAsRefillsOrEmpties()
    {
        QFETCH(bool, save);
        QFETCH(QStringList, expected);
        frmLogin* d = start();
        type(
            d, QStringLiteral("alice"), QStringLiteral("wonderland"), QStringLiteral("demo"), save);
        // Only the store step runs and the dialog stays loaded, so the edit below exists only in
        // the box and never in the files.
        d->Form_QueryUnload(); // the store step, as OK would run it
        d->txtName->setText(QStringLiteral("unsaved edit"));
        // Timer1 reloads the boxes from the files. With the box ticked, the unsaved edit gives way
        // to "alice"; with it unticked, every box empties.
        d->Timer1->start();
        // QTRY_VERIFY keeps the event loop running until the single-shot timer has fired.
        QTRY_VERIFY(!d->Timer1->isActive());
        QCOMPARE(boxes(d), expected);
    }

    void unwritableFolderIsSilent()
    {
        // A file where the folder should be: nothing can be created or written there.
        QVERIFY(QDir().mkpath(QFileInfo(folder()).path()));
        // Creating a file at the folder's path makes every later create or write inside the folder
        // fail.
        QFile blocker(folder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The direct save reports failure rather than writing.
        QVERIFY(!SaveTextToFile(path(SaveCheck), QStringLiteral("true"), true));
        // Storing a ticked sign-in must fail without stopping the program. The next start then
        // finds nothing remembered.
        type(start(), QStringLiteral("alice"), QStringLiteral("wonderland"), QStringLiteral("demo"),
            true);
        QCOMPARE(boxes(start()), (QStringList { "", "", "", "unticked" }));
    }

    // The password is remembered wherever the last save put it: an older one left in the store
    // while it did not answer must not come back.
    void lastSavedPasswordWinsWhereverItLives()
    {
        QString stored;
        bool answering = true;
        // Fake store: saving keeps the password only while answering is true and reports whether
        // it took it. Loading gives nullopt while not answering. The remaining three slots are
        // left empty.
        PasswordStore::setBackend({ [&](const QString& pass) {
                                       if (answering)
                                           stored = pass;
                                       return answering;
                                   },
            [&]() -> std::optional<QString> {
                if (!answering)
                    return std::nullopt;
                return stored;
            },
            {}, {}, {} });
        frmLogin* d = start();
        type(
            d, QStringLiteral("alice"), QStringLiteral("old secret"), QStringLiteral("demo"), true);
        // This start() unloads the typed dialog. The store answers, so the password goes there and
        // the password file is left empty.
        d = start();
        QCOMPARE(stored, QStringLiteral("old secret"));
        QCOMPARE(contents(LoadPass), QByteArray());
        // This run ends while no store answers; the next one starts with it answering.
        answering = false;
        // An empty password is typed while the store is silent, so it can be kept only in the
        // file.
        type(d, QStringLiteral("alice"), QString(), QStringLiteral("demo"), true);
        Forms::unload(d);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The silent store kept its older value, "old secret".
        QCOMPARE(stored, QStringLiteral("old secret"));
        answering = true;
        d = Forms::get<frmLogin>();
        // The empty password saved last comes back, not the store's stale "old secret".
        QCOMPARE(boxes(d), (QStringList { "alice", "", "demo", "ticked" }));
        // And back the other way: a password saved to the store wins over the file's old one.
        type(d, QStringLiteral("alice"), QStringLiteral("new"), QStringLiteral("demo"), true);
        QCOMPARE(boxes(start()), (QStringList { "alice", "new", "demo", "ticked" }));
        QCOMPARE(contents(LoadPass), QByteArray());
    }

    void everyWriteLeavesTheFilesPrivate()
    {
        start();
        // In Qt flags, 0x7755 opens the folder to group and others for reading and listing, and
        // 0x6644 makes the password file readable by them.
        QVERIFY(QFile::setPermissions(folder(), QFileDevice::Permissions(0x7755)));
        QVERIFY(QFile::setPermissions(path(LoadPass), QFileDevice::Permissions(0x6644)));
        type(start(), QStringLiteral("alice"), QStringLiteral("wonderland"), QStringLiteral("demo"),
            true);
        // This start() unloads the typed dialog, which is the write under test.
        start();
        QCOMPARE(contents(LoadPass), QByteArray("wonderland"));
        struct stat info
        {
        };
        // POSIX stat is used so the mode bits, including setuid, setgid and sticky, are compared
        // exactly: 0700 for the folder and 0600 for each file.
        QCOMPARE(::stat(QFile::encodeName(folder()).constData(), &info), 0);
        QCOMPARE(info.st_mode & 07777, mode_t(0700));
        for (const QString& file : { SaveCheck, LoadName, LoadPass, LoadLadder }) {
            QCOMPARE(::stat(QFile::encodeName(path(file)).constData(), &info), 0);
            QCOMPARE(info.st_mode & 07777, mode_t(0600));
        }
    }

    // Only regular files are read or written: a FIFO would block the program before any window.
    void aFifoCountsAsAbsent()
    {
        QVERIFY(QDir().mkpath(folder()));
        write(SaveCheck, "true");
        write(LoadLadder, "demo");
        // A FIFO takes the place of the name file; opening it to read would block with no writer.
        QCOMPARE(::mkfifo(QFile::encodeName(path(LoadName)).constData(), 0600), 0);
        // The save helper refuses the FIFO and returns false instead of writing to it.
        QVERIFY(!SaveTextToFile(path(LoadName), QStringLiteral("x"), true));
        // The name box stays empty, while the regular files still load. The password is empty
        // because its file was never written.
        QCOMPARE(boxes(start()), (QStringList { "", "", "demo", "ticked" }));
    }

    void anOversizedFileIsReadOnlyInPart()
    {
        QVERIFY(QDir().mkpath(folder()));
        write(SaveCheck, "true");
        // The file holds 8 MiB of one-byte characters, so the loaded text's length in characters
        // equals the number of bytes read.
        write(LoadName, QByteArray(8 * 1024 * 1024, 'a'));
        // Reading stops at MaxValueBytes bytes instead of loading the whole file.
        QCOMPARE(start()->txtName->text().size(), MaxValueBytes);
    }

    // Login As loads the dialog afresh, which may wait on the store; File, Exit during that wait
    // must neither crash nor wipe the remembered sign-in with the still empty boxes.
    void exitWhileLoginAsWaitsOnTheStore()
    {
        QStringList log;
        FakeBrowserView::install(&log);
        // Remembers Alice with the box ticked; cleanup() then unloads the dialog, which stores it,
        // and removes the store backend.
        type(start(), QStringLiteral("alice"), QStringLiteral("wonderland"), QStringLiteral("demo"),
            true);
        cleanup();
        // A QPointer is used because File, Exit may destroy the main window; main.data() is then
        // null when everything is closed.
        QPointer<frmMain> main = Forms::instance<frmMain>();
        AppState::LadderName = QStringLiteral("alice");
        main->show();
        bool closed = false;
        // Saving always succeeds. Loading runs a nested event loop for 300 ms; 20 ms into it,
        // File, Exit is triggered, so the exit happens while the dialog is still waiting on the
        // store and its boxes are empty.
        PasswordStore::setBackend({ [](const QString&) { return true; },
            [&]() -> std::optional<QString> {
                QEventLoop wait;
                QTimer::singleShot(20, main, [&] {
                    main->menuEntry(QStringLiteral("mnuFileExit"))->trigger();
                    closed = true;
                });
                QTimer::singleShot(300, &wait, &QEventLoop::quit);
                wait.exec();
                return QStringLiteral("wonderland");
            },
            {}, {}, {} });
        // This returns only after the nested loop ends, so closed being true shows that the exit
        // ran during the wait.
        main->menuEntry(QStringLiteral("login"))->trigger();
        QVERIFY(closed);
        // The files still hold the remembered sign-in rather than the empty boxes.
        QCOMPARE(contents(LoadName), QByteArray("alice"));
        QCOMPARE(contents(SaveCheck), QByteArray("true"));
        closeEverything(main.data());
        AppState::reset();
        // Removes the fake browser factory installed at the start of this test.
        BrowserView::setFactory(nullptr);
    }
};

QTEST_MAIN(tst_RememberedLogin)
#include "tst_rememberedlogin.moc"
