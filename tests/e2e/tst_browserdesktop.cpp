// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "Desktop.h"
#include "Drive.h"
#include "LeagueFixture.h"
#include "ProgramDesktop.h"
#include "RawHttpServer.h"
#include "UserFolders.h"

#include "about/frmAbout.h"
#include "base/AppSettings.h"
#include "base/MsgBox.h"
#include "base/PageAddresses.h"
#include "browser/frmBrowser.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <csignal>

using namespace Desktop;

namespace {
// Every title the browser window shows, as it is set.
class TitleLog : public QObject
{
public:
    QStringList titles;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowTitleChange) {
            if (auto* w = qobject_cast<frmBrowser*>(watched))
                titles << w->windowTitle();
        }
        return false;
    }
};
} // namespace

// The browser window and the About box on a real X server with a window manager, reached from
// the main window by the keyboard, against the demo league.
class tst_BrowserDesktop : public QObject
{
    Q_OBJECT

    LeagueFixture m_league;
    QTemporaryDir m_dir;
    QPointer<frmMain> m_main;
    QStringList m_messages;

    void showMain()
    {
        m_main = showMainWindow<frmMain>();
        QVERIFY(QTest::qWaitForWindowActive(m_main));
    }

    // Opens a menu by its access key and picks an entry by its own.
    void menu(const char* menuName, const QString& menuKey, const QString& entryKey)
    {
        auto* menu = m_main->findChild<QMenu*>(QLatin1String(menuName));
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main));
        // Pressed once: a key that does not take is a fault.
        keys({ menuKey });
        QVERIFY(QTest::qWaitFor([&] { return menu->isVisible(); }, 20000));
        keys({ entryKey });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_league.start());
        AppSettings::setFilePath(m_dir.filePath(QStringLiteral("rungsmith.conf")));
        MsgBox::setHandler([this](const QString& text) { m_messages << text; });
    }

    void init()
    {
        m_messages.clear();
        showMain();
    }

    void cleanup()
    {
        closeEverything(m_main.data());
        QVERIFY(m_messages.isEmpty());
    }

    void browserWindowByKeyboard()
    {
        TitleLog log;
        qApp->installEventFilter(&log);
        m_league.league.clearRequests();
        menu("mnuView", "alt+v", "w");
        QTRY_VERIFY_WITH_TIMEOUT(Forms::existing<frmBrowser>(), 20000);
        QPointer<frmBrowser> browser = Forms::existing<frmBrowser>();
        const QString home = MakerHomeUrl();
        QTRY_VERIFY_WITH_TIMEOUT(
            m_league.requests().contains(QStringLiteral("MakerSite GET /")), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(browser->windowTitle(), QStringLiteral("Rungsmith Maker"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!browser->timTimer->isActive(), 20000);
        const int working = log.titles.indexOf(QStringLiteral("Working..."));
        QVERIFY2(working >= 0, qPrintable(log.titles.join(QLatin1String(" | "))));
        QCOMPARE(log.titles.last(), QStringLiteral("Rungsmith Maker"));
        QCOMPARE(browser->cboAddress->currentText(), home);
        QCOMPARE(items(browser->cboAddress), QStringList { home });

        // Alt+A, another address of the league, Enter.
        const QString help = HelpPageUrl();
        const auto typeAddress = [&](const QString& address) {
            browser->activateWindow();
            QVERIFY(waitForKeyboard(browser));
            keys({ "alt+a" });
            QTRY_VERIFY(browser->cboAddress->hasFocus());
            keys({ "ctrl+a" });
            xdotool({ "type", "--delay", "20", address });
            QTRY_COMPARE(browser->cboAddress->currentText(), address);
            keys({ "Return" });
        };
        typeAddress(help);
        QTRY_VERIFY_WITH_TIMEOUT(m_league.requests().contains(QStringLiteral(
                                     "MakerHelpSite GET /ZorvikRungsmith/help.html")),
            20000);
        QTRY_COMPARE_WITH_TIMEOUT(items(browser->cboAddress), (QStringList { help, home }), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(browser->windowTitle(), QStringLiteral("Rungsmith Help"), 20000);

        // The first address again: moved to the top, not added.
        m_league.league.clearRequests();
        typeAddress(home);
        QTRY_VERIFY_WITH_TIMEOUT(
            m_league.requests().contains(QStringLiteral("MakerSite GET /")), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(items(browser->cboAddress), (QStringList { home, help }), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(browser->windowTitle(), QStringLiteral("Rungsmith Maker"), 20000);
        qApp->removeEventFilter(&log);
    }

    // Stop, Home and Search have no key of their own: the toolbar is reached by Shift+Tab from
    // the address box, and the downloads list is opened and left by keys alone.
    void browserByKeyboardAlone()
    {
        frmBrowser::Open(HelpPageUrl());
        QTRY_VERIFY_WITH_TIMEOUT(Forms::existing<frmBrowser>(), 20000);
        QPointer<frmBrowser> browser = Forms::existing<frmBrowser>();
        QTRY_COMPARE_WITH_TIMEOUT(browser->windowTitle(), QStringLiteral("Rungsmith Help"), 20000);
        browser->activateWindow();
        QVERIFY(waitForKeyboard(browser));
        keys({ "alt+a" });
        QTRY_VERIFY(browser->cboAddress->hasFocus());
        QStringList reached;
        for (int i = 0; i < 5; ++i) {
            QWidget* before = QApplication::focusWidget();
            keys({ "shift+Tab" });
            QTRY_VERIFY(QApplication::focusWidget() != before);
            auto* button = qobject_cast<QToolButton*>(QApplication::focusWidget());
            reached << (button && button->defaultAction() ? button->defaultAction()->text()
                                                          : QStringLiteral("?"));
        }
        QCOMPARE(reached,
            (QStringList { QStringLiteral("Home"), QStringLiteral("Refresh"),
                QStringLiteral("Stop"), QStringLiteral("Forward"), QStringLiteral("Back") }));

        // Home by Space, from the button with the focus.
        m_league.league.clearRequests();
        keys({ "alt+a", "shift+Tab" });
        QTRY_VERIFY(QApplication::focusWidget()
            == browser->tbToolBar->widgetForAction(
                browser->tbToolBar->findChild<QAction*>(QStringLiteral("Home"))));
        keys({ "space" });
        QTRY_VERIFY_WITH_TIMEOUT(
            m_league.requests().contains(QStringLiteral("MakerSite GET /")), 20000);

        // The downloads list by Ctrl+J, and back by Esc.
        keys({ "ctrl+j" });
        const auto list = [&browser] {
            return browser->findChild<QWidget*>(QStringLiteral("DownloadsList"));
        };
        QTRY_VERIFY(list());
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), list(), 20000);
        keys({ "Escape" });
        QTRY_VERIFY(!list()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), browser.data(), 20000);
    }

    void aboutClosesByKeyboard_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("Esc") << "Escape";
        QTest::newRow("Enter") << "Return";
    }

    void aboutClosesByKeyboard()
    {
        QFETCH(QString, key);
        bool shown = false;
        bool strayed = false;
        whenShown<frmAbout>([&](frmAbout* about) {
            shown = about->parentWidget() == m_main;
            // The key must reach the box: on a busy machine the window manager may still be
            // handing it the focus.
            (void)waitForKeyboard(about);
            keys({ key });
            // A key that went astray fails the check below instead of leaving the box up.
            QTimer::singleShot(20000, about, [&strayed, about] {
                strayed = true;
                about->cmdOK->click();
            });
        });
        menu("mnuHelp", "alt+h", "a");
        QTRY_VERIFY_WITH_TIMEOUT(shown, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!Forms::existing<frmAbout>(), 30000);
        QVERIFY(!strayed);
    }

    void systemInfoStartsHardinfo()
    {
        QString window;
        bool aboutStayedOpen = false;
        bool done = false;
        whenShown<frmAbout>([&](frmAbout* about) {
            (void)waitForKeyboard(about);
            keys({ "alt+s" });
            window = windowNamed(QStringLiteral("^System Information$"));
            aboutStayedOpen = about->isVisible();
            if (!window.isEmpty()) {
                const int pid = xdotool({ "getwindowpid", window }).toInt();
                if (pid > 0)
                    ::kill(pid, SIGTERM);
            }
            about->cmdOK->click();
            done = true;
        });
        menu("mnuHelp", "alt+h", "a");
        QTRY_VERIFY_WITH_TIMEOUT(done, 60000);
        QTRY_VERIFY(!Forms::existing<frmAbout>());
        QVERIFY(!window.isEmpty());
        QVERIFY(aboutStayedOpen);
    }

    // File, Exit while a download question was open ended the program with a double free, and
    // with a download running it went on unseen until the process ended, leaving an empty file.
    // Login As then Cancel left the program without the question, and it, SIGTERM and kill -9
    // left the page's bytes in the private folder for good. Each way out now asks as File, Exit
    // does, or cleans up, and a start after kill -9 removes what the killed run left.
    void exitDuringADownloadQuestion_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("ending");
        QTest::newRow("the question whether to save it") << false << "exit";
        QTest::newRow("the question whether to cancel it") << true << "exit";
        QTest::newRow("Login As, then Cancel") << true << "login";
        // A window-modal question made Qt drop the close request of its window.
        QTest::newRow("the browser window's close box during the question") << false << "close";
        QTest::newRow("SIGTERM") << true << "term";
        QTest::newRow("kill -9, then the next start") << true << "kill";
    }
    void exitDuringADownloadQuestion()
    {
        QFETCH(bool, saved);
        QFETCH(QString, ending);
        // Only the program's windows, none of this process's own.
        closeEverything(m_main.data());
        // The browser window opens on the maker's page, here a large file that arrives in part.
        RawHttpServer maker;
        maker.answer = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                       "Content-Disposition: attachment; filename=big.bin\r\n"
                       "Content-Length: 10000000\r\nConnection: close\r\n\r\n"
            + Payload.repeated(2000);
        maker.then = RawHttpServer::Then::Hold;
        QVERIFY(maker.listen());
        writeSites(settingsFile());
        QSettings(settingsFile(), QSettings::IniFormat)
            .setValue(QStringLiteral("Sites/MakerSite"), maker.base());
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        QDir(folder).removeRecursively();
        QProcess program;
        const auto stop = qScopeGuard([&] {
            program.kill();
            program.waitForFinished();
        });
        QVERIFY(startProgram(program));
        const QString main = signIn();
        QVERIFY(!main.isEmpty());
        const QString save = QStringLiteral("^Download$");
        QVERIFY(activate(main));
        keys({ "alt+v", "w" });
        const QString ask = windowNamed(save);
        QVERIFY(!ask.isEmpty());
        const QString cancel = QStringLiteral("^Running downloads$");
        if (saved) {
            QVERIFY(activate(ask));
            // Enter saves.
            keys({ "Return" });
            QTRY_VERIFY_WITH_TIMEOUT(
                QFileInfo::exists(folder + QStringLiteral("/big.bin.part")), 30000);
            // Under its own name only once whole.
            QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/big.bin")));
            QTRY_VERIFY_WITH_TIMEOUT(!filesHolding(Payload).isEmpty(), 30000);
        }
        if (ending == QLatin1String("exit") || ending == QLatin1String("login")) {
            QVERIFY(activate(main));
            if (ending == QLatin1String("exit")) {
                const int before = shownWindows(program);
                keys({ "alt+f" });
                QVERIFY(QTest::qWaitFor([&] { return shownWindows(program) > before; }, 20000));
                keys({ "x" });
            } else {
                // Log Off, Yes, then Login As, then Esc, the dialog's Cancel.
                keys({ "F2" });
                const QString sure = windowNamed(QStringLiteral("^Are You Sure\\?$"));
                QVERIFY(!sure.isEmpty());
                QVERIFY(activate(sure));
                keys({ "Tab", "space" });
                QTRY_VERIFY_WITH_TIMEOUT(
                    visibleWindow(QStringLiteral("^Are You Sure")).isEmpty(), 20000);
                QVERIFY(activate(main));
                keys({ "F1" });
                const QString login = windowNamed(LoginTitle);
                QVERIFY(!login.isEmpty());
                QVERIFY(activate(login));
                keys({ "Escape" });
            }
            if (saved) {
                // The download's question, before anything ends.
                const QString running = windowNamed(cancel);
                QVERIFY(!running.isEmpty());
                QCOMPARE(program.state(), QProcess::Running);
                QVERIFY(activate(running));
                keys({ "alt+c" });
            }
        } else if (ending == QLatin1String("close")) {
            const QStringList shown = xdotool(
                { "search", "--onlyvisible", "--pid", QString::number(program.processId()) }, true)
                                          .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QString browser;
            for (const QString& id : shown) {
                if (id != main && id != ask)
                    browser = id;
            }
            QVERIFY2(!browser.isEmpty(), qPrintable(shown.join(QLatin1Char(' '))));
            QVERIFY(activate(browser));
            keys({ "alt+F4" });
            // The window and its question are gone; the program runs on.
            QTRY_COMPARE_WITH_TIMEOUT(shownWindows(program), 1, 30000);
            QCOMPARE(program.state(), QProcess::Running);
            QVERIFY(exitByMenu(program, main));
        } else if (ending == QLatin1String("term")) {
            program.terminate();
        } else {
            program.kill();
            QVERIFY(program.waitForFinished(60000));
            // Left by the killed run: the page's bytes, and a partial file only.
            QVERIFY(!filesHolding(Payload).isEmpty());
            QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/big.bin")));
            QVERIFY(startProgram(program));
            QVERIFY(!signIn().isEmpty());
            QTRY_COMPARE_WITH_TIMEOUT(filesHolding(Payload), QStringList(), 30000);
            program.terminate();
        }
        QVERIFY(program.state() == QProcess::NotRunning || program.waitForFinished(120000));
        // A program ended by SIGTERM ends by that signal, as a shell expects.
        const bool terminated = ending == QLatin1String("term") || ending == QLatin1String("kill");
        QCOMPARE(program.exitStatus(), terminated ? QProcess::CrashExit : QProcess::NormalExit);
        QCOMPARE(program.exitCode(), terminated ? SIGTERM : 0);
        QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        // A browser's partial file, which no one takes for the whole.
        if (ending == QLatin1String("kill"))
            left.removeAll(QStringLiteral("big.bin.part"));
        QCOMPARE(left, QStringList());
        QCOMPARE(filesHolding(Payload), QStringList());
        // The program's private folder for downloads went with it; this process keeps its own.
        QDirIterator staging(qEnvironmentVariable("XDG_CACHE_HOME"),
            { QStringLiteral("downloads-*") }, QDir::Dirs | QDir::Files | QDir::Hidden,
            QDirIterator::Subdirectories);
        while (staging.hasNext()) {
            const QString path = staging.next();
            QVERIFY2(path.contains(QLatin1String("/tst_browserdesktop/")), qPrintable(path));
        }
    }

    // A page's confirm loop blocked every window: now the main window's menu still answers, the
    // loop's own window closes by its close box, its dialog with it, and the page the menu asked
    // for meanwhile arrives once it has.
    void confirmLoopLockedEveryWindow()
    {
        RawHttpServer server;
        server.answer = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n"
                        "<script>while (true) confirm('stay?')</script>";
        QVERIFY(server.listen());
        QSignalSpy help(m_main->menuEntry(QStringLiteral("mnuHelpHelp")), &QAction::triggered);
        QPointer<frmBrowser> browser;
        QString title;
        bool asked = false;
        // The test's own code waits inside the dialog's wait, so the steps come from a timer.
        QTimer steps;
        steps.setInterval(100);
        connect(&steps, &QTimer::timeout, this, [&] {
            frmBrowser* shown = Forms::existing<frmBrowser>();
            auto* dialog
                = shown ? shown->findChild<QDialog*>(QStringLiteral("ScriptDialog")) : nullptr;
            if (asked || !dialog || !dialog->isVisible())
                return;
            asked = true;
            browser = shown;
            title = dialog->windowTitle();
            m_league.league.clearRequests();
            xdotool({ "windowactivate", "--sync", QString::number(m_main->winId()) }, true);
            keys({ "ctrl+F1" });
            // The close box, at the right end of the window's title bar.
            const QRect frame = browser->frameGeometry();
            xdotool({ "mousemove", "--sync", QString::number(frame.right() - 10),
                QString::number(frame.top() + 10) });
            xdotool({ "click", "1" });
        });
        steps.start();
        frmBrowser::Open(server.base() + QStringLiteral("/loop?pass=wonderland"));
        QTRY_VERIFY_WITH_TIMEOUT(asked && !Forms::existing<frmBrowser>(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!browser, 20000);
        steps.stop();
        QTRY_VERIFY_WITH_TIMEOUT(m_league.requests().contains(QStringLiteral(
                                     "MakerHelpSite GET /ZorvikRungsmith/help.html")),
            30000);
        QTRY_COMPARE_WITH_TIMEOUT(
            m_main->browser()->LocationName(), QStringLiteral("Rungsmith Help"), 30000);
        QCOMPARE(title, QStringLiteral("127.0.0.1:%1 says").arg(QUrl(server.base()).port()));
        QCOMPARE(help.size(), 1);
    }
};

QTEST_MAIN(tst_BrowserDesktop)
#include "tst_browserdesktop.moc"
