// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "Drive.h"
#include "FakeBrowserView.h"
#include "LeagueFixture.h"

#include "base/AppSettings.h"
#include "base/AppState.h"
#include "base/MsgBox.h"
#include "base/PageAddresses.h"
#include "shell/frmMain.h"
#include "signin/CredentialFiles.h"
#include "signin/frmLogin.h"
#include "signin/frmLogoff.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using league::LoginMode;
// Registering LoginMode as a metatype lets it be used in QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(league::LoginMode)

// Start-up, sign-in and log off through the real dialogs and main window, against the demo league.
class tst_SignIn : public QObject
{
    Q_OBJECT

    LeagueFixture m_league;
    // A new data home for each test, so remembered sign-ins never carry over between tests.
    std::unique_ptr<QTemporaryDir> m_home;
    // Every page navigation from the fake browser view, one line each.
    QStringList m_log;
    // Text of every message box, collected instead of shown.
    QStringList m_messages;
    // Becomes null once the main window is destroyed, so cleanup can run after tests that close it
    // themselves.
    QPointer<frmMain> m_main;

    // The program's start-up; drive acts on the login dialog while it is up.
    frmMain* startUp(std::function<void(frmLogin*)> drive)
    {
        // The handler is registered before the main window is created and shown, so it is in place
        // when the login dialog comes up during start-up.
        whenShown<frmLogin>(drive);
        m_main = Forms::get<frmMain>();
        m_main->show();
        return m_main;
    }
    // Takes UTF-8 text. The box stays unticked unless save is given, so most tests leave nothing
    // remembered.
    static void type(
        frmLogin* d, const char* name, const char* pass, const char* ladder, bool save = false)
    {
        d->txtName->setText(QString::fromUtf8(name));
        d->txtPass->setText(QString::fromUtf8(pass));
        d->txtLadder->setText(QString::fromUtf8(ladder));
        d->chkSave->setChecked(save);
    }
    QStringList menus() const
    {
        // Reports whether the login and logoff menu entries are enabled, as two words.
        return { m_main->menuEntry(QStringLiteral("login"))->isEnabled() ? "login on" : "login off",
            m_main->menuEntry(QStringLiteral("logoff"))->isEnabled() ? "logoff on" : "logoff off" };
    }
    int signInRequests() const
    {
        // Each sign-in check is one request whose text contains "/login.php?".
        return m_league.requests().filter(QStringLiteral("/login.php?")).size();
    }

private slots:
    void initTestCase()
    {
        // One demo league serves every test; init resets its mode and request log.
        QVERIFY(m_league.start());
        FakeBrowserView::install(&m_log);
        // The probe's text is appended to each navigation line, as the expected "(login hidden,
        // main hidden)" lines show. It records whether each window was visible when the page was
        // asked for.
        FakeBrowserView::probe = [] {
            const frmLogin* login = Forms::existing<frmLogin>();
            const frmMain* main = Forms::existing<frmMain>();
            return QStringLiteral("(login %1, main %2)")
                .arg(login && login->isVisible() ? "shown" : "hidden",
                    main && main->isVisible() ? "shown" : "hidden");
        };
        MsgBox::setHandler([this](const QString& text) { m_messages << text; });
    }

    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", m_home->path().toUtf8());
        AppSettings::setFilePath(m_home->filePath(QStringLiteral("rungsmith.conf")));
        // Settings go to a file in the temporary home, and shared sign-in state is cleared, before
        // every test.
        AppState::reset();
        m_league.league.setLoginMode(LoginMode::Normal);
        m_league.league.clearRequests();
        m_log.clear();
        m_messages.clear();
    }

    void cleanup() { closeEverything(m_main.data()); }

    void verdicts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pass");
        QTest::addColumn<QString>("ladder");
        QTest::addColumn<LoginMode>("mode");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("log");
        // Only a correct verdict navigates, once, to the ladder's title page, and by then both
        // windows are hidden.
        const QString title
            = "Navigate " + TitlePageUrl(QStringLiteral("demo")) + " (login hidden, main hidden)";
        QTest::newRow("correct") << "alice"
                                 << "wonderland"
                                 << "demo" << LoginMode::Normal
                                 << "Password Correct... Initializing..." << QStringList { title };
        QTest::newRow("correct, with & and = in the password")
            << "bob"
            << "p&ss=w0rd"
            << "demo" << LoginMode::Normal << "Password Correct... Initializing..."
            << QStringList { title };
        QTest::newRow("wrong password")
            << "alice"
            << "nope"
            << "demo" << LoginMode::Normal << "Password InCorrect" << QStringList();
        QTest::newRow("database down") << "alice"
                                       << "wonderland"
                                       << "down" << LoginMode::Normal
                                       << "Ladder mySQL down. Try Again Later." << QStringList();
        // A reply in which the key "r>" has no following "</" counts as an incorrect password.
        QTest::newRow("r> with no </ after it")
            << "alice"
            << "wonderland"
            << "demo" << LoginMode::NoCloseAfterKey << "Password InCorrect" << QStringList();
        // Empty boxes still send one check and get the incorrect verdict.
        QTest::newRow("empty boxes")
            << ""
            << ""
            << "" << LoginMode::Normal << "Password InCorrect" << QStringList();
    }

    void verdicts()
    {
        QFETCH(QString, name);
        QFETCH(QString, pass);
        QFETCH(QString, ladder);
        QFETCH(LoginMode, mode);
        QFETCH(QString, status);
        QFETCH(QStringList, log);
        m_league.league.setLoginMode(mode);
        QString shown;
        startUp([&](frmLogin* d) {
            d->txtName->setText(name);
            d->txtPass->setText(pass);
            d->txtLadder->setText(ladder);
            d->cmdOK->click();
            // The label is read straight after the click, so the verdict is already shown when
            // click() returns.
            shown = d->lblLogin->text();
            // After a correct verdict, Timer2 is armed and finishes the sign-in itself. In every
            // other case, the test closes the dialog.
            if (!d->Timer2->isActive())
                d->close();
        });
        QCOMPARE(shown, status);
        QCOMPARE(m_log, log);
        QCOMPARE(signInRequests(), 1);
        // The typed values are kept in AppState whatever the verdict.
        QCOMPARE((QStringList { AppState::LadderName, AppState::LadderPass, AppState::LadderCode }),
            (QStringList { name, pass, ladder }));
        // Whatever the verdict, a typed name counts as signed in.
        QCOMPARE(menus(),
            name.isEmpty() ? (QStringList { "login on", "logoff off" })
                           : (QStringList { "login off", "logoff on" }));
        // After a correct sign-in, the hidden dialog stays loaded with its label set back to the
        // prompt.
        if (!log.isEmpty())
            QCOMPARE(Forms::existing<frmLogin>()->lblLogin->text(),
                QStringLiteral("Please Login. Press help for assistance."));
    }

    // A league that was never reached gives no verdict: the status line says what happened.
    void refusedCheckSaysSo()
    {
        // A league is started only to get a real address and is then stopped, so connecting to
        // that address is refused.
        league::DemoLeague gone;
        QVERIFY(gone.start());
        Sites sites = Sites::current();
        sites.MainSite = QString::fromStdString(gone.site(league::Role::Main));
        gone.stop();
        const Sites kept = Sites::current();
        // The current sites are swapped for the test and restored after start-up.
        Sites::setCurrent(sites);
        QString shown;
        startUp([&](frmLogin* d) {
            type(d, "alice", "wonderland", "demo");
            d->cmdOK->click();
            shown = d->lblLogin->text();
            d->close();
        });
        Sites::setCurrent(kept);
        QCOMPARE(shown, QStringLiteral("Ladder refused the connection."));
        // No login page is recorded, but the typed name is still kept.
        QCOMPARE(AppState::LoginPage, QString());
        QCOMPARE(AppState::LadderName, QStringLiteral("alice"));
    }

    void secondOkAndCloseDuringSlowCheckAreSafe()
    {
        // Each check waits 3000 ms. The second OK at 100 ms and the close at 200 ms land while the
        // first check is still waiting inside its click.
        m_league.league.setLoginMode(LoginMode::Slow);
        m_league.league.setDelayMs(3000);
        startUp([](frmLogin* d) {
            type(d, "alice", "wonderland", "demo");
            // The timers use d as their context, so they are dropped if the dialog is destroyed
            // before they fire.
            QPointer<frmLogin> dialog(d);
            QTimer::singleShot(100, d, [dialog] { dialog->cmdOK->click(); });
            QTimer::singleShot(200, d, [dialog] { dialog->close(); });
            d->cmdOK->click();
        });
        // The second OK sends no request, and the close leaves no dialog and no navigation. The
        // menus still count the sign-in.
        QCOMPARE(signInRequests(), 1);
        QVERIFY(!Forms::existing<frmLogin>());
        QCOMPARE(m_log, QStringList());
        QCOMPARE(menus(), (QStringList { "login off", "logoff on" }));
    }

    void joinSetsOnlyTheLadderCode()
    {
        startUp([](frmLogin* d) {
            // With no ladder code, Join shows a message and keeps the dialog up; with "demo", it
            // opens the sign-up page.
            type(d, "alice", "wonderland", "");
            d->cmdJoin->click();
            QVERIFY(d->isVisible());
            d->txtLadder->setText(QStringLiteral("demo"));
            d->cmdJoin->click();
        });
        QCOMPARE(
            m_messages, QStringList { "Please Enter Ladder Code. Press Help for Assistance." });
        QCOMPARE(m_log,
            QStringList {
                "Navigate " + SignupUrl(QStringLiteral("demo")) + " (login hidden, main hidden)" });
        // Join stores only the ladder code, so the menus stay signed out, and Hall of Fame asks
        // for a login.
        QCOMPARE((QStringList { AppState::LadderName, AppState::LadderPass, AppState::LadderCode }),
            (QStringList { "", "", "demo" }));
        QCOMPARE(menus(), (QStringList { "login on", "logoff off" }));
        m_main->menuEntry(QStringLiteral("hof"))->trigger();
        QCOMPARE(m_messages.last(), QStringLiteral("Please Login"));
    }

    void logOffThenLoginAs_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("remembered") << true << QStringList { "alice", "wonderland", "demo" };
        QTest::newRow("not remembered") << false << QStringList { "", "", "" };
    }

    void logOffThenLoginAs()
    {
        QFETCH(bool, save);
        QFETCH(QStringList, boxes);
        startUp([save](frmLogin* d) {
            type(d, "alice", "wonderland", "demo", save);
            d->cmdOK->click();
        });
        // The number of pages after sign-in, to show that main2 adds none once logged off.
        const int pages = m_log.size();

        // Command2 is the choice that logs off; AppState is emptied and the menus are reset.
        whenShown<frmLogoff>([](frmLogoff* d) { d->Command2->click(); });
        m_main->menuEntry(QStringLiteral("logoff"))->trigger();
        QCOMPARE((QStringList { AppState::LadderName, AppState::LadderPass, AppState::LadderCode }),
            (QStringList { "", "", "" }));
        QCOMPARE(menus(), (QStringList { "login on", "logoff off" }));
        m_main->menuEntry(QStringLiteral("main2"))->trigger();
        QCOMPARE(m_messages, QStringList { "Please Login" });
        QCOMPARE(m_log.size(), pages);

        QStringList seen;
        whenShown<frmLogin>([&seen](frmLogin* d) {
            // Timer1's reload must finish before the boxes are read; they then show the saved
            // values, or nothing when nothing was saved.
            QTRY_VERIFY(!d->Timer1->isActive());
            seen = QStringList { d->txtName->text(), d->txtPass->text(), d->txtLadder->text() };
            d->close();
        });
        m_main->menuEntry(QStringLiteral("login"))->trigger();
        QCOMPARE(seen, boxes);
        // Closing the dialog leaves the entries as Login As set them.
        QCOMPARE(menus(), (QStringList { "login off", "logoff on" }));
        QCOMPARE(AppState::LadderName, QString());
    }

    void logOffDeclinedChangesNothing()
    {
        startUp([](frmLogin* d) {
            type(d, "alice", "wonderland", "demo");
            d->cmdOK->click();
        });
        whenShown<frmLogoff>([](frmLogoff* d) {
            // Command1 has the focus, so Return declines the log off; Escape does not close the
            // dialog.
            QCOMPARE(d->focusWidget(), d->Command1);
            QTest::keyClick(d, Qt::Key_Escape); // does nothing
            QVERIFY(d->isVisible());
            QTest::keyClick(d->Command1, Qt::Key_Return);
        });
        m_main->menuEntry(QStringLiteral("logoff"))->trigger();
        QCOMPARE(AppState::LadderName, QStringLiteral("alice"));
        QCOMPARE(menus(), (QStringList { "login off", "logoff on" }));
    }

    // Timer2 ends a correct sign-in two seconds after the verdict, once: the title page is asked
    // for at its tick, not before, and the tick never comes early.
    void correctVerdictArmsTheTwoSecondTimer()
    {
        QStringList atVerdict;
        QElapsedTimer sinceVerdict;
        startUp([&](frmLogin* d) {
            // Timer1 fires once after 10 ms and Timer2 once after 2000 ms; neither runs before OK.
            QCOMPARE(d->Timer1->interval(), 10);
            QCOMPARE(d->Timer2->interval(), 2000);
            QVERIFY(d->Timer1->isSingleShot() && d->Timer2->isSingleShot());
            QVERIFY(!d->Timer1->isActive() && !d->Timer2->isActive());
            type(d, "alice", "wonderland", "demo");
            d->cmdOK->click();
            sinceVerdict.start();
            // At the verdict, Timer2 is armed and no page has been asked for yet.
            atVerdict << d->lblLogin->text() << (d->Timer2->isActive() ? "armed" : "idle")
                      << QString::number(m_log.size());
        });
        const qint64 waited = sinceVerdict.elapsed();
        QCOMPARE(atVerdict, (QStringList { "Password Correct... Initializing...", "armed", "0" }));
        QCOMPARE(m_log.size(), 1);
        // The one navigation came from Timer2's tick, at least 2000 ms after the verdict.
        QVERIFY2(waited >= 2000, qPrintable(QStringLiteral("ticked after %1 ms").arg(waited)));
    }

    // Closing the main window unloads the hidden login dialog, whose unload stores its boxes.
    void closingTheMainWindowStoresTheHiddenDialog()
    {
        startUp([](frmLogin* d) {
            type(d, "alice", "wonderland", "demo", true);
            d->cmdOK->click();
        });
        frmLogin* hidden = Forms::existing<frmLogin>();
        QVERIFY(hidden && !hidden->isVisible());
        // The change exists only in the hidden dialog's box until it is unloaded.
        hidden->txtName->setText(QStringLiteral("carol"));
        m_main->close();
        QFile name(CredentialFiles::path(CredentialFiles::LoadName));
        QVERIFY(name.open(QIODevice::ReadOnly));
        // The name file holds the edited "carol", so the unload stored the box as it was, not the
        // name that signed in.
        QCOMPARE(name.readAll(), QByteArray("carol"));
    }

    // The remembered sign-in is what was typed, right or wrong.
    void aRememberedWrongPasswordComesBack()
    {
        startUp([](frmLogin* d) {
            type(d, "alice", "not it", "demo", true);
            d->cmdOK->click();
            QCOMPARE(d->lblLogin->text(), QStringLiteral("Password InCorrect"));
            d->close();
        });
        // Closing everything and starting up again behaves like the next run of the program, which
        // fills the boxes from the files.
        closeEverything(m_main.data());
        QStringList boxes;
        startUp([&](frmLogin* d) {
            boxes << d->txtName->text() << d->txtPass->text() << d->txtLadder->text();
            d->close();
        });
        QCOMPARE(boxes, (QStringList { "alice", "not it", "demo" }));
    }
};

QTEST_MAIN(tst_SignIn)
#include "tst_signin.moc"
