// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "Drive.h"
#include "FakeBrowserView.h"
#include "LeagueFixture.h"

#include "base/AppSettings.h"
#include "base/AppState.h"
#include "base/MsgBox.h"
#include "shell/frmMain.h"
#include "signin/CredentialFiles.h"
#include "signin/PasswordStore.h"
#include "signin/RememberedLadders.h"
#include "signin/RememberedLogin.h"
#include "signin/frmLogin.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace CredentialFiles;

// Save Info on a disk that takes nothing, a small tmpfs filled to the last page or mounted
// read-only: the remembered sign-in, the keyring, the remembered ladders and the window's place
// stay as they were and agree, each failure is said once, and the sign-in goes on.
class tst_FullDisk : public QObject
{
    Q_OBJECT

    LeagueFixture m_league;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_mount;
    QStringList m_log;
    QStringList m_told;
    QMap<QString, QString> m_store;

    static bool run(const QStringList& args, QString* why)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(args.first(), args.mid(1));
        const bool ok = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit
            && p.exitCode() == 0;
        if (!ok && why)
            *why = args.join(QLatin1Char(' ')) + QStringLiteral(": ")
                + QString::fromLocal8Bit(p.readAll()).trimmed();
        return ok;
    }

    // Writes until the tmpfs has no page left.
    void fill()
    {
        QFile filler(m_mount + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray page(4096, 'x');
        while (filler.write(page) == page.size() && filler.flush()) { }
        filler.close();
        QFile probe(m_mount + QStringLiteral("/probe"));
        QVERIFY(probe.open(QIODevice::WriteOnly));
        QVERIFY(probe.write("x") != 1 || !probe.flush());
        probe.close();
        probe.remove();
    }

    static QByteArray contents(const QString& file)
    {
        QFile f(path(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("mounting a tmpfs needs root");
        QVERIFY(m_league.start());
        FakeBrowserView::install(&m_log);
        MsgBox::setHandler([this](const QString& text) { m_told << text; });
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_mount = m_dir->path();
        QString why;
        if (!run({ "mount", "-t", "tmpfs", "-o", "size=256k,mode=0700", "tmpfs", m_mount }, &why))
            QSKIP(qPrintable(QStringLiteral("no tmpfs can be mounted here: ") + why));
        qputenv("XDG_DATA_HOME", (m_mount + QStringLiteral("/data")).toUtf8());
        AppSettings::setFilePath(m_mount + QStringLiteral("/config/rungsmith.conf"));
        AppState::reset();
        m_log.clear();
        m_told.clear();
        m_store.clear();
        PasswordStore::setBackend({ [this](const QString& pass) {
                                       m_store.insert(QStringLiteral("loadpass"), pass);
                                       return true;
                                   },
            [this]() -> std::optional<QString> {
                if (!m_store.contains(QStringLiteral("loadpass")))
                    return std::nullopt;
                return m_store.value(QStringLiteral("loadpass"));
            },
            [this](const QString& key, const QString& pass) {
                m_store.insert(key, pass);
                return true;
            },
            [this](const QString& key) -> std::optional<QString> {
                if (!m_store.contains(key))
                    return std::nullopt;
                return m_store.value(key);
            },
            [this](const QString& key) {
                m_store.remove(key);
                return true;
            } });
    }

    void cleanup()
    {
        closeEverything(Forms::existing<frmMain>());
        PasswordStore::setBackend({});
        AppState::reset();
        if (!m_mount.isEmpty())
            run({ "umount", "-l", m_mount }, nullptr);
        m_mount.clear();
    }

    void aDiskThatTakesNothingKeepsEverythingAsItWas_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("full") << false;
        QTest::newRow("read-only") << true;
    }

    void aDiskThatTakesNothingKeepsEverythingAsItWas()
    {
        QFETCH(bool, readOnly);
        const QString alice = QStringLiteral("alice");
        const QString demo = QStringLiteral("demo");
        QVERIFY(RememberedLogin::store(true, alice, QStringLiteral("wonderland"), demo));
        QVERIFY(RememberedLadders::remember(alice, QStringLiteral("wonderland"), demo));
        const QMap<QString, QString> storeBefore = m_store;
        if (readOnly) {
            QString why;
            QVERIFY2(run({ "mount", "-o", "remount,ro", m_mount }, &why), qPrintable(why));
        } else {
            fill();
        }

        // A wrong password first, then the right one, both with Save Info ticked.
        QStringList toldAtWrongVerdict;
        whenShown<frmLogin>([&toldAtWrongVerdict, this](frmLogin* d) {
            d->txtName->setText(QStringLiteral("bob"));
            d->txtPass->setText(QStringLiteral("wrong"));
            d->txtLadder->setText(QStringLiteral("chess"));
            d->chkSave->setChecked(true);
            d->cmdOK->click();
            // On a failure below the dialog is closed, so the test goes on to say so.
            auto close = qScopeGuard([d] { d->close(); });
            QTRY_COMPARE(m_told.size(), 1);
            close.dismiss();
            toldAtWrongVerdict = m_told;
            d->txtPass->setText(QStringLiteral("p&ss=w0rd"));
            d->cmdOK->click();
        });
        QPointer<frmMain> main = Forms::get<frmMain>();
        // The sign-in went on: the title page was asked for.
        QTRY_VERIFY_WITH_TIMEOUT(!m_log.isEmpty(), 20000);
        QCOMPARE(AppState::LadderName, QStringLiteral("bob"));
        QCOMPARE(toldAtWrongVerdict, QStringList { frmLogin::filesNotKept() });
        // Each told once, the ladder's after the hand-over.
        QTRY_COMPARE(m_told, (QStringList { frmLogin::filesNotKept(), frmLogin::ladderNotKept() }));

        // The files, the keyring and the list still agree on alice.
        QCOMPARE(contents(SaveCheck), QByteArray("true"));
        QCOMPARE(contents(LoadName), QByteArray("alice"));
        QCOMPARE(contents(LoadLadder), QByteArray("demo"));
        QCOMPARE(contents(LoadPass), QByteArray());
        QCOMPARE(contents(PasswordInStore), QByteArray("true"));
        QCOMPARE(m_store, storeBefore);
        QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
            (QStringList { "loadladder.txt", "loadname.txt", "loadpass.txt", "passwordinstore.txt",
                "savecheck.txt" }));
        const QList<RememberedLadders::Entry> list = RememberedLadders::load();
        QCOMPARE(list.size(), 1);
        QCOMPARE(RememberedLadders::caption(list.first()), QStringLiteral("alice on demo"));

        // The window's place cannot be written either, and says so as the window closes.
        main->close();
        QCOMPARE(m_told.last(), frmMain::placeNotKept());
        QCOMPARE(m_told.size(), 3);
        // Closed is not unloaded: the window goes with the rest.
        closeEverything(main.data());
    }
};

QTEST_MAIN(tst_FullDisk)
#include "tst_fulldisk.moc"
