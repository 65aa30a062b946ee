// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "Drive.h"
#include "FakeBrowserView.h"
#include "RawHttpServer.h"

#include "base/AppSettings.h"
#include "base/AppState.h"
#include "base/Sites.h"
#include "shell/frmMain.h"
#include "signin/CredentialFiles.h"
#include "signin/LadderMenu.h"
#include "signin/PasswordStore.h"
#include "signin/RememberedLadders.h"
#include "signin/frmLogin.h"

#include <QAction>
#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
// A secret store that takes every call and never answers it, as a locked or hung one does.
class SilentStore : public QDBusVirtualObject
{
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        held.append(message);
        return true;
    }
    QList<QDBusMessage> held;
};
} // namespace

// File, Switch Ladder with the real secret store client and a store that never answers.
class tst_SilentKeyring : public QObject
{
    Q_OBJECT

    QProcess m_bus;
    SilentStore m_store;
    QTemporaryDir m_home;
    QStringList m_log;
    QPointer<frmMain> m_main;

private slots:
    void initTestCase()
    {
        m_bus.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"),
                QStringLiteral("--print-address=1") });
        QVERIFY(m_bus.waitForReadyRead(10000));
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.readLine().trimmed());
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.isConnected());
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.secrets")));
        QVERIFY(bus.registerVirtualObject(QStringLiteral("/"), &m_store, QDBusConnection::SubPath));
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        AppSettings::setFilePath(m_home.filePath(QStringLiteral("rungsmith.conf")));
        FakeBrowserView::install(&m_log);
    }

    void cleanupTestCase()
    {
        closeEverything(m_main.data());
        m_bus.kill();
        m_bus.waitForFinished();
    }

    // The wait for the password is bounded and lets the windows run; the dialog then asks for
    // the password the store did not give.
    void aSwitchWaitsOnlyABoundedTime()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        RememberedLadders::save({ { QStringLiteral("alice"), QStringLiteral("chess"), now, true },
            { QStringLiteral("alice"), QStringLiteral("demo"), now.addSecs(-60), true } });
        AppState::LadderName = QStringLiteral("alice");
        AppState::LadderPass = QStringLiteral("wonderland");
        AppState::LadderCode = QStringLiteral("demo");
        m_main = Forms::instance<frmMain>();
        m_main->show();

        int ticks = 0;
        int ticksBeforeDialog = -1;
        QElapsedTimer waited;
        qint64 waitedMs = -1;
        QTimer ticker;
        ticker.setInterval(20);
        connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
        QString pass = QStringLiteral("(not shown)");
        QString focus;
        whenShown<frmLogin>([&](frmLogin* d) {
            ticksBeforeDialog = ticks;
            waitedMs = waited.elapsed();
            pass = d->txtPass->text();
            focus = d->focusWidget() ? d->focusWidget()->objectName() : QString();
            d->cmdCancel->click();
        });
        auto* menu = m_main->findChild<LadderMenu*>();
        emit menu->aboutToShow();
        const auto actions = menu->actions();
        for (QAction* a : actions) {
            if (a->text() == QLatin1String("alice on chess")) {
                ticker.start();
                waited.start();
                a->trigger();
            }
        }
        // Well inside the bus's own 25-second time-out, which an unbounded wait would sit out.
        QTRY_VERIFY_WITH_TIMEOUT(ticksBeforeDialog >= 0, 12000);
        // The store was asked and never answered, and the windows went on meanwhile.
        QVERIFY(!m_store.held.isEmpty());
        QVERIFY(ticksBeforeDialog > 0);
        // It gave up at its bound: it waited for the store, and far less than the bus's
        // time-out or this test's. The margin is for a busy machine, not a claim on speed.
        QVERIFY2(waitedMs >= PasswordStore::TimeoutMs && waitedMs < 5000,
            qPrintable(QStringLiteral("waited %1 ms").arg(waitedMs)));
        QCOMPARE(pass, QString());
        QCOMPARE(focus, QStringLiteral("txtPass"));
        QCOMPARE((QStringList { AppState::LadderName, AppState::LadderPass, AppState::LadderCode }),
            (QStringList { "alice", "wonderland", "demo" }));
        QCOMPARE(m_log, QStringList());
    }

    // With Save Info ticked the verdict is shown while the store has not answered; once its
    // bound has passed, the password the store never took is kept in its file.
    void theVerdictIsShownWhileTheStoreIsSilent()
    {
        const QByteArray body
            = "<HTML><BODY><center><br><h1>Logged in</h1></center></BODY></HTML>";
        RawHttpServer league;
        league.answer = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
            + "\r\nConnection: close\r\n\r\n" + body;
        QVERIFY(league.listen());
        Sites sites = Sites::current();
        sites.MainSite = league.base();
        Sites::setCurrent(sites);

        frmLogin* d = Forms::get<frmLogin>();
        d->show();
        d->txtName->setText(QStringLiteral("alice"));
        d->txtPass->setText(QStringLiteral("wonderland"));
        d->txtLadder->setText(QStringLiteral("demo"));
        d->chkSave->setChecked(true);
        d->cmdOK->click();
        d->Timer2->stop();
        QCOMPARE(d->lblLogin->text(), QStringLiteral("Password Correct... Initializing..."));
        QCOMPARE(league.requestLines.size(), 1);
        const auto file = [](const QString& name) {
            return CredentialFiles::readValue(CredentialFiles::path(name));
        };
        // Shown before the store's answer was given up on.
        QCOMPARE(file(CredentialFiles::PasswordInStore), QStringLiteral("true"));
        QCOMPARE(file(CredentialFiles::LoadPass), QString());
        QTRY_COMPARE_WITH_TIMEOUT(file(CredentialFiles::PasswordInStore), QStringLiteral("false"),
            PasswordStore::TimeoutMs + 10000);
        QCOMPARE(file(CredentialFiles::LoadPass), QStringLiteral("wonderland"));
        QCOMPARE(file(CredentialFiles::LoadName), QStringLiteral("alice"));
        d->hide();
    }
};

QTEST_MAIN(tst_SilentKeyring)
#include "tst_silentkeyring.moc"
