// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "shell/Forms.h"
#include "signin/CredentialFiles.h"
#include "signin/frmLogin.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace CredentialFiles;

// The login dialog's remembered sign-in, with no secret store answering.
class tst_RememberedLogin : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;

    static QByteArray contents(const QString& file)
    {
        QFile f(path(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    static void write(const QString& file, const QByteArray& bytes)
    {
        QFile f(path(file));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // A fresh start of the dialog, as the next run of the program would see it.
    static frmLogin* start()
    {
        if (frmLogin* old = Forms::existing<frmLogin>())
            Forms::unload(old);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return Forms::get<frmLogin>();
    }
    static void type(
        frmLogin* d, const QString& name, const QString& pass, const QString& ladder, bool save)
    {
        d->txtName->setText(name);
        d->txtPass->setText(pass);
        d->txtLadder->setText(ladder);
        d->chkSave->setChecked(save);
    }
    static QStringList boxes(frmLogin* d)
    {
        return { d->txtName->text(), d->txtPass->text(), d->txtLadder->text(),
            d->chkSave->isChecked() ? QStringLiteral("ticked") : QStringLiteral("unticked") };
    }

private slots:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", m_home->path().toUtf8());
    }

    void cleanup()
    {
        if (frmLogin* d = Forms::existing<frmLogin>())
            Forms::unload(d);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void firstStartCreatesTheFolderAndFourFiles()
    {
        frmLogin* d = start();
        QCOMPARE(QFileInfo(folder()).permissions() & 0x7077,
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (const QString& file : { SaveCheck, LoadName, LoadPass, LoadLadder }) {
            QCOMPARE(contents(file), QByteArray());
            QCOMPARE(
                QFileInfo(path(file)).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
        }
        QCOMPARE(boxes(d), (QStringList { "", "", "", "unticked" }));
    }

    void savedValuesComeBackOnEveryLaterStart()
    {
        type(start(), QStringLiteral("alice"), QStringLiteral("p&ss wrd"), QStringLiteral("demo"),
            true);
        for (int run = 0; run < 3; ++run) {
            // Closing the dialog stores; each start appends empty texts to all four files.
            frmLogin* d = start();
            QCOMPARE(boxes(d), (QStringList { "alice", "p&ss wrd", "demo", "ticked" }));
        }
        QCOMPARE(contents(SaveCheck), QByteArray("true"));
        // No secret store answers here, so the password stays in its owner-only file.
        QCOMPARE(contents(LoadPass), QByteArray("p&ss wrd"));
    }

    void untickingForgetsButLeavesTheFiles()
    {
        type(start(), QStringLiteral("alice"), QStringLiteral("wonderland"), QStringLiteral("demo"),
            true);
        type(start(), QStringLiteral("bob"), QStringLiteral("other"), QStringLiteral("x"), false);
        frmLogin* d = start();
        QCOMPARE(contents(SaveCheck), QByteArray("false"));
        QCOMPARE(boxes(d), (QStringList { "", "", "", "unticked" }));
        QCOMPARE(contents(LoadName), QByteArray("alice"));
        QCOMPARE(contents(LoadPass), QByteArray("wonderland"));
    }

    void onlyExactlyTrueTicks_data()
    {
        QTest::addColumn<QByteArray>("flag");
        QTest::addColumn<bool>("ticked");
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
        start();
        write(SaveCheck, flag);
        write(LoadName, "alice");
        Forms::unload(Forms::existing<frmLogin>());
        write(SaveCheck, flag); // the unload stored the unticked state
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frmLogin* d = Forms::get<frmLogin>();
        QCOMPARE(d->chkSave->isChecked(), ticked);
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
        d->Form_QueryUnload(); // the store step, as OK would run it
        d->txtName->setText(QStringLiteral("unsaved edit"));
        d->Timer1->start();
        QTRY_VERIFY(!d->Timer1->isActive());
        QCOMPARE(boxes(d), expected);
    }

    void unwritableFolderIsSilent()
    {
        // A file where the folder should be: nothing can be created or written there.
        QVERIFY(QDir().mkpath(QFileInfo(folder()).path()));
        QFile blocker(folder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!SaveTextToFile(path(SaveCheck), QStringLiteral("true"), true));
        type(start(), QStringLiteral("alice"), QStringLiteral("wonderland"), QStringLiteral("demo"),
            true);
        QCOMPARE(boxes(start()), (QStringList { "", "", "", "unticked" }));
    }
};

QTEST_MAIN(tst_RememberedLogin)
#include "tst_rememberedlogin.moc"
