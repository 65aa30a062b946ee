// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "DialogAnswerer.h"
#include "Drive.h"
#include "LeagueFixture.h"
#include "PageScript.h"
#include "RawHttpServer.h"

#include "base/AppSettings.h"
#include "base/AppState.h"
#include "base/BrowserView.h"
#include "base/MsgBox.h"
#include "base/PageAddresses.h"
#include "browser/frmBrowser.h"
#include "shell/frmMain.h"
#include "web/GiveWay.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <csignal>

namespace {
// Checks that misbehaving pages leave the main and browser windows usable: endless dialog loops,
// leave-page questions, hung or crashed renderers, console output, links to other schemes, new
// windows and permission requests. Each test serves its pages from a RawHttpServer, whose fixed
// answer or respond callback builds raw HTTP replies with page() and picks among them with
// target(). It opens a Window for one of the two forms and drives it through BrowserView and
// simulated input. A DialogAnswerer's act callback receives the dialogs that appear, so some
// checks run inside that callback. initTestCase sets engine flags, the settings file, a message
// handler and an xdg-open script on the PATH before any window exists. init resets the collected
// state before each test, and cleanup fails any test during which a message box text was
// collected.
QByteArray page(const QByteArray& body)
{
    // Content-Length is the byte count of the body, so the header always matches what follows;
    // Connection: close ends each exchange after one reply. For example, the body "done" gives
    // Content-Length: 4.
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// The path of a request line: "GET /a?b HTTP/1.1" gives "/a?b".
QByteArray target(const QByteArray& request)
{
    // Takes the text before the first CRLF and its second space-separated word. value(1) gives an
    // empty array when there is no space, and an empty path matches no startsWith prefix, so such
    // a request gets each server's default page.
    return request.left(request.indexOf("\r\n")).split(' ').value(1);
}

QWebEngineView* engineOf(BrowserView* view)
{
    // Returns the first QWebEngineView among the children of the view's widget, or null when it
    // has none; engine() and every pixel click depend on it.
    return view->widget()->findChild<QWebEngineView*>();
}

// The shown window a row asks for, main or browser, and its view.
struct Window
{
    // QPointer members become null once their form is deleted. Only one of main and browser is
    // set, and tests branch on them (if (w.main), if (w.browser)) to tell which window they have.
    QPointer<QWidget> widget;
    // A plain pointer into the form; it is not cleared when the form goes, so it is only used
    // while this Window lives.
    BrowserView* view = nullptr;
    QPointer<frmMain> main;
    QPointer<frmBrowser> browser;

    // Any value other than "main" builds the browser window. Each form comes from Forms::instance,
    // and the destructor removes all forms again, so every test starts with fresh ones.
    explicit Window(const QString& which)
    {
        if (which == QLatin1String("main")) {
            main = Forms::instance<frmMain>();
            main->loadGeometry();
            main->show();
            widget = main;
            view = main->browser();
        } else {
            browser = Forms::instance<frmBrowser>();
            browser->show();
            widget = browser;
            view = browser->brwWebBrowser();
        }
    }
    ~Window()
    {
        closeEverything(main.data());
        Forms::destroyAll();
        // Runs pending deleteLater deletions now, so the forms are gone before the next test asks
        // Forms for new ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QWebEngineView* engine() const { return engineOf(view); }
    bool load(const QString& address, const QString& title)
    {
        // Returns false when the title does not match or the view is still busy after 30 seconds,
        // so callers wrap load in QVERIFY.
        view->Navigate(address);
        return QTest::qWaitFor(
            [&] { return view->LocationName() == title && !view->Busy(); }, 30000);
    }
    // What a script of the page gives, as text; empty when the page does not answer.
    QString evaluate(const QString& script) const
    {
        return pageScriptResult(engine()->page(), script);
    }
    // A left click at a point of the page, as the user's.
    void click(const QPoint& at) const
    {
        // The point is relative to the engine's focus proxy, the widget that draws the page. Test
        // pages set margin 0 and place their targets at the top left, so fixed points such as (50,
        // 20) land on known elements.
        QTest::mouseClick(engine()->focusProxy(), Qt::LeftButton, {}, at);
    }
};
} // namespace

// Pages that try to hold a window, start other programs, lose the way back or wait for the
// desktop's devices, in both windows that show pages.
class tst_HostilePages : public QObject
{
    Q_OBJECT

    LeagueFixture m_league;
    // Holds the settings file, the bin directory with xdg-open and the runs file. The directory is
    // removed with the test object.
    QTemporaryDir m_dir;
    // Texts passed to MsgBox during the current test; cleanup requires it to be empty.
    QStringList m_messages;

    // What the stand-in for the desktop's opener was given, one line a run.
    QStringList openerRuns() const
    {
        // A missing file means nothing ran since init removed it, and gives an empty list.
        QFile runs(m_dir.filePath(QStringLiteral("runs")));
        if (!runs.open(QIODevice::ReadOnly))
            return {};
        // Each run appends "$*" and a newline, so SkipEmptyParts drops the empty part after the
        // final newline and leaves one entry per run.
        return QString::fromUtf8(runs.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The requests for the answer to Report Loss the league has received.
    int reports() const
    {
        // filter matches substrings, so every recorded request containing "/report.cgi?" counts,
        // whatever its query.
        return int(m_league.requests().filter(QStringLiteral("/report.cgi?")).size());
    }

    // alice reports a loss to bob in the window: the league has answered it once.
    bool loadReport(Window& w)
    {
        // Clearing first makes reports() == 1 mean that this load alone reached the league exactly
        // once.
        m_league.league.clearRequests();
        w.view->Navigate(ReportLossUrl(QStringLiteral("alice"), QStringLiteral("wonderland"),
            QStringLiteral("bob"), QStringLiteral("demo")));
        return QTest::qWaitFor(
                   [&] {
                       // Waits on the URL, not the title, and then requires that the league saw
                       // exactly one report request.
                       return w.view->LocationURL().contains(QLatin1String("/report.cgi?"))
                           && !w.view->Busy();
                   },
                   30000)
            && reports() == 1;
    }

    // The run where every page shares one renderer, as on a machine short of memory.
    static bool oneRenderer() { return qEnvironmentVariableIsSet("RUNGSMITH_ONE_RENDERER"); }

private slots:
    void initTestCase()
    {
        // The league fixture must be running before any test navigates to its pages.
        QVERIFY(m_league.start());
        // A camera and a microphone for the engine to ask about, on any machine.
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --use-fake-device-for-media-stream"
                + (oneRenderer() ? " --renderer-process-limit=1" : ""));
        // Settings go to a file in the temporary directory; the engine flags above are set in the
        // environment before any window, and so any engine, exists.
        AppSettings::setFilePath(m_dir.filePath(QStringLiteral("rungsmith.conf")));
        // Every MsgBox text is appended to m_messages, which cleanup requires to be empty.
        MsgBox::setHandler([this](const QString& text) { m_messages << text; });
        // The desktop's opener is looked for once, on the PATH: a stand-in noting its arguments.
        const QString bin = m_dir.filePath(QStringLiteral("bin"));
        // mkpath fails only when the directory cannot be made; the script below must live in it.
        QVERIFY(QDir().mkpath(bin));
        QFile opener(bin + QStringLiteral("/xdg-open"));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        // The script appends all its arguments, joined by spaces, as one line to the runs file;
        // the path is single-quoted so the shell takes it as one word.
        opener.write(QStringLiteral("#!/bin/sh\necho \"$*\" >> '%1'\n")
                         .arg(m_dir.filePath(QStringLiteral("runs")))
                         .toUtf8());
        opener.close();
        // Without the owner's execute bit the shell could not run the script from the PATH.
        opener.setPermissions(opener.permissions() | QFile::ExeOwner);
        // Prepending the bin directory, with ':' as the Unix PATH separator, makes this xdg-open
        // the first one found.
        qputenv("PATH", QFile::encodeName(bin) + ':' + qgetenv("PATH"));
    }

    void init()
    {
        m_messages.clear();
        m_league.league.clearRequests();
        // With the runs file gone, openerRuns() shows only what this test started.
        QFile::remove(m_dir.filePath(QStringLiteral("runs")));
    }

    // Any message box during a test fails it here, so unexpected MsgBox calls cannot pass
    // unnoticed.
    void cleanup() { QVERIFY(m_messages.isEmpty()); }

    // Each row names the window, the dialog function the page calls in its loop, and the command
    // the user gives once the loop is silenced.
    void silencedLoopKeepsTheWindow_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("loop");
        QTest::addColumn<QString>("command");
        QTest::newRow("main, confirm, Help menu") << "main"
                                                  << "confirm"
                                                  << "help";
        QTest::newRow("main, alert, Help menu") << "main"
                                                << "alert"
                                                << "help";
        QTest::newRow("main, confirm, Stop") << "main"
                                             << "confirm"
                                             << "stop";
        QTest::newRow("browser, confirm, address") << "browser"
                                                   << "confirm"
                                                   << "address";
        QTest::newRow("browser, alert, Home") << "browser"
                                              << "alert"
                                              << "home";
        QTest::newRow("browser, alert, Back") << "browser"
                                              << "alert"
                                              << "back";
    }

    // The user ticks "Don't let this page show more dialogs" in a page's endless dialog loop;
    // the user's next command shows its page, and the loop's dialogs stay away.
    void silencedLoopKeepsTheWindow()
    {
        QFETCH(QString, window);
        QFETCH(QString, loop);
        QFETCH(QString, command);
        // server.answer is the one reply to every path.
        RawHttpServer server;
        // Builds a script such as while (true) confirm('again?'). Each call waits for its dialog,
        // and the loop never ends, so the page keeps asking for as long as it is shown.
        server.answer = page(
            "<title>Loop</title><script>while (true) " + loop.toLatin1() + "('again?')</script>");
        QVERIFY(server.listen());
        Window w(window);
        // Back needs an earlier history entry to go to, so that row first loads the maker home
        // page.
        if (command == QLatin1String("back"))
            QVERIFY(w.load(MakerHomeUrl(), QStringLiteral("Rungsmith Maker")));
        int shown = 0;
        DialogAnswerer answerer;
        // Each dialog is counted, its silence box is ticked when it has one, and OK closes it;
        // findChild is assumed to find a button box.
        answerer.act = [&](QDialog* d) {
            ++shown;
            if (auto* silence = d->findChild<QCheckBox*>(QStringLiteral("chkSilence")))
                silence->setChecked(true);
            d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        };
        w.view->Navigate(server.base() + QStringLiteral("/loop?pass=wonderland"));
        // Waits until two dialogs have been answered. The final check that shown is still 2 proves
        // no dialog came after that.
        QTRY_COMPARE_WITH_TIMEOUT(shown, 2, 30000);
        // findChild returns only the first dialog child, so this passes when there is none or when
        // that one is hidden.
        QTRY_VERIFY_WITH_TIMEOUT(w.widget->findChildren<QDialog*>().isEmpty()
                || !w.widget->findChild<QDialog*>()->isVisible(),
            20000);
        // The script never returns, so the page is still loading; the command below has to work
        // through that.
        QVERIFY(w.view->Busy());
        // Stop gives no title to wait for, so that row waits for the page to get a different
        // renderer than this one.
        const qint64 loopRenderer = w.engine()->page()->renderProcessPid();
        // Cleared so that the request checked below can only come from the command.
        m_league.league.clearRequests();

        QString request;
        QString title;
        if (command == QLatin1String("help")) {
            w.main->menuEntry(QStringLiteral("mnuHelpHelp"))->trigger();
            request = QStringLiteral("MakerHelpSite GET /ZorvikRungsmith/help.html");
            title = QStringLiteral("Rungsmith Help");
        } else if (command == QLatin1String("stop")) {
            // Stop sets neither request nor title, so the renderer check below decides that row.
            w.main->menuEntry(QStringLiteral("stop"))->trigger();
        } else if (command == QLatin1String("address")) {
            w.browser->cboAddress->setEditText(HelpPageUrl());
            QTest::keyClick(w.browser->cboAddress->lineEdit(), Qt::Key_Return);
            request = QStringLiteral("MakerHelpSite GET /ZorvikRungsmith/help.html");
            title = QStringLiteral("Rungsmith Help");
        } else {
            // Home expects a league request and a title; Back expects only the title of the page
            // loaded first.
            w.browser->tbToolBar_ButtonClick(
                w.browser->button(command == QLatin1String("home") ? QStringLiteral("Home")
                                                                   : QStringLiteral("Back")));
            if (command == QLatin1String("home"))
                request = QStringLiteral("MakerSite GET /");
            title = QStringLiteral("Rungsmith Maker");
        }
        // Only the help and home rows wait for a league request.
        if (!request.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(m_league.requests().contains(request), 30000);
        if (!title.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(w.view->LocationName(), title, 30000);
        else
            QTRY_VERIFY_WITH_TIMEOUT(w.engine()->page()->renderProcessPid() != loopRenderer, 30000);
        // The view must also finish loading, not just show the new title.
        QTRY_VERIFY_WITH_TIMEOUT(!w.view->Busy(), 30000);
        // The page was silenced until it was gone: none of its dialogs came back.
        QCOMPARE(shown, 2);
    }

    // Each row names the window holding the typed text, which question is open, and the command
    // given in that window.
    void pagesWaitingOnAQuestionKeepWhatWasTyped_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("command");
        // question: "leave", the page's own leave-page question; "other", a script dialog in the
        // other window.
        QTest::newRow("main, F3, leave question") << "main"
                                                  << "leave"
                                                  << "f3";
        QTest::newRow("browser, Home, leave question") << "browser"
                                                       << "leave"
                                                       << "home";
        QTest::newRow("main, Stop, alert in the browser window") << "main"
                                                                 << "other"
                                                                 << "stop";
        QTest::newRow("browser, Stop, alert in the main window") << "browser"
                                                                 << "other"
                                                                 << "stop";
    }

    // A question on screen holds the engine; the give-way took it for a hung page, ended the
    // renderer two seconds later, and what the user had typed was lost.
    void pagesWaitingOnAQuestionKeepWhatWasTyped()
    {
        QFETCH(QString, window);
        QFETCH(QString, question);
        QFETCH(QString, command);
        RawHttpServer server;
        // Paths starting with /alert get a page that alerts 50 ms after loading. Every other path
        // gets the form: a 300 by 40 input at the top left and a beforeunload handler, so leaving
        // the page raises the engine's leave-page question.
        server.respond = [](const QByteArray& request) {
            if (target(request).startsWith("/alert"))
                return page("<title>Alert</title><script>setTimeout(() => alert('wait'), 50)"
                            "</script>");
            return page("<title>Form</title><body style='margin:0'><input id=t "
                        "style='position:absolute;left:0;top:0;width:300px;height:40px'>"
                        "<script>onbeforeunload = e => { e.preventDefault(); "
                        "e.returnValue = ''; }</script>");
        };
        QVERIFY(server.listen());
        // AppState values are set for the windows built below, and AppState::reset() clears them
        // at the end of the test.
        AppState::LadderName = QStringLiteral("alice");
        AppState::LadderCode = QStringLiteral("demo");
        Window w(window);
        QVERIFY(w.load(server.base() + QStringLiteral("/form"), QStringLiteral("Form")));
        // The renderer showing the form, compared after every wait below.
        const qint64 renderer = w.engine()->page()->renderProcessPid();
        // (50, 20) lies inside the input at the top left, so the click focuses it before the
        // typing.
        w.click(QPoint(50, 20));
        QTest::keyClicks(w.engine()->focusProxy(), QStringLiteral("typed by alice"));
        // The typed text must reach the page before the question is raised, or the final check
        // would not prove it survived.
        QTRY_COMPARE_WITH_TIMEOUT(
            w.evaluate(QStringLiteral("t.value")), QStringLiteral("typed by alice"), 20000);

        // Issues the row's command in the window with the form. Stop goes through the main menu
        // when there is a main form, otherwise through the browser toolbar.
        const auto command_ = [&] {
            if (command == QLatin1String("f3"))
                w.main->menuEntry(QStringLiteral("main2"))->trigger();
            else if (command == QLatin1String("home"))
                w.browser->tbToolBar_ButtonClick(w.browser->button(QStringLiteral("Home")));
            else if (w.main)
                w.main->menuEntry(QStringLiteral("stop"))->trigger();
            else
                w.browser->tbToolBar_ButtonClick(w.browser->button(QStringLiteral("Stop")));
        };
        // The test's own code waits inside the question's wait, so all happens in the answer.
        bool answered = false;
        // Set inside act while the question is up, and checked after it is gone.
        bool stillShown = false;
        qint64 rendererMeanwhile = 0;
        DialogAnswerer answerer;
        // Runs while the dialog is shown. In "other" rows it first issues the command in the
        // form's window while the alert in the other window is open, then waits inside the dialog.
        answerer.act = [&](QDialog* d) {
            if (question == QLatin1String("other"))
                command_();
            // Well past the give-way's time, the question still up.
            QTest::qWait(GiveWay::WaitMs + 1500);
            // After GiveWay::WaitMs plus 1.5 seconds the dialog must still be up and the renderer
            // unchanged; reject then closes it, which answers the leave question with Cancel so
            // the form stays.
            stillShown = d->isVisible();
            rendererMeanwhile = w.engine()->page()->renderProcessPid();
            d->reject();
            answered = true;
        };
        // Holds the second window for "other" rows; it is reset at the end, before AppState.
        std::unique_ptr<Window> other;
        if (question == QLatin1String("other")) {
            // The other window is always the form the row does not use.
            other = std::make_unique<Window>(window == QLatin1String("main")
                    ? QStringLiteral("browser")
                    : QStringLiteral("main"));
            // The alert on this page is the dialog act receives.
            other->view->Navigate(server.base() + QStringLiteral("/alert"));
        } else {
            // In "leave" rows the command itself raises the leave question, and act is called from
            // within it.
            command_();
        }
        // Up to 60 seconds, since act alone waits longer than the give-way time.
        QTRY_VERIFY_WITH_TIMEOUT(answered, 60000);
        QVERIFY(stillShown);
        // The same process id means the renderer was not ended while the question was up.
        QCOMPARE(rendererMeanwhile, renderer);
        QTRY_VERIFY_WITH_TIMEOUT(!w.view->Busy(), 30000);
        // Waits past the give-way time again once the question is gone, then requires the same
        // renderer, title and typed text.
        QTest::qWait(GiveWay::WaitMs + 500);
        QCOMPARE(w.engine()->page()->renderProcessPid(), renderer);
        QCOMPARE(w.view->LocationName(), QStringLiteral("Form"));
        QCOMPARE(w.evaluate(QStringLiteral("t.value")), QStringLiteral("typed by alice"));
        other.reset();
        AppState::reset();
    }

    // Ending a hung renderer blanked the other window's page when both shared it, without a word.
    void sharedRendererPagesAreLoadedAgain()
    {
        // Pages share a renderer only when oneRenderer() set --renderer-process-limit=1, so this
        // test is skipped in other runs.
        if (!oneRenderer())
            QSKIP("Only in the run with one renderer for every page.");
        RawHttpServer server;
        server.respond = [](const QByteArray& request) {
            // The busy loop starts 300 ms after loading, so the load completes and the title is
            // set before the renderer hangs.
            if (target(request).startsWith("/loop"))
                return page("<title>Loop</title><script>setTimeout(() => { while (true) {} }, 300)"
                            "</script>");
            return page("<title>Form</title>kept");
        };
        QVERIFY(server.listen());
        // The main window loads first, then the browser window loads the hanging page.
        Window main(QStringLiteral("main"));
        QVERIFY(main.load(server.base() + QStringLiteral("/form"), QStringLiteral("Form")));
        Window browser(QStringLiteral("browser"));
        QVERIFY(browser.load(server.base() + QStringLiteral("/loop"), QStringLiteral("Loop")));
        const qint64 renderer = main.engine()->page()->renderProcessPid();
        // Both pages must share one renderer, or ending it would not touch the main window.
        QCOMPARE(browser.engine()->page()->renderProcessPid(), renderer);
        // 500 ms is past the page's 300 ms timer, so the loop is running.
        QTest::qWait(500);
        // Leaving the hung page from the address box, which the main window's page must survive.
        browser.browser->cboAddress->setEditText(HelpPageUrl());
        QTest::keyClick(browser.browser->cboAddress->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(
            browser.view->LocationName(), QStringLiteral("Rungsmith Help"), 30000);
        // The main window's page is back, and says why it was loaded again.
        QTRY_COMPARE_WITH_TIMEOUT(main.evaluate(QStringLiteral("document.body.innerText")),
            QStringLiteral("kept"), 30000);
        // A different process id shows the page came back in a new renderer.
        QVERIFY(main.engine()->page()->renderProcessPid() != renderer);
        // The notice label lives in the view's widget and is looked up by object name.
        auto* notice = main.view->widget()->findChild<QLabel*>(QStringLiteral("lblPageNotice"));
        QVERIFY(notice && notice->isVisible());
        QCOMPARE(notice->text(),
            QStringLiteral("This page was loaded again: it shared its renderer with a page in the "
                           "other window that stopped answering, and that renderer was ended."));
    }

    // Ending a hung renderer loaded the other window's page again: the answer to Report Loss,
    // whose address carries the password, reported the loss a second time.
    void sharedRendererActionIsNotSentAgain()
    {
        // As above, only the run with one renderer makes both windows share it.
        if (!oneRenderer())
            QSKIP("Only in the run with one renderer for every page.");
        RawHttpServer server;
        // The loop starts as the hang is asked for, so the request says the renderer is held.
        server.answer = page("<title>Loop</title><script>fetch('/hung'); while (true) {}</script>");
        QVERIFY(server.listen());
        Window main(QStringLiteral("main"));
        // The main window holds the report answer, and the league has seen it once.
        QVERIFY(loadReport(main));
        Window browser(QStringLiteral("browser"));
        browser.view->Navigate(server.base() + QStringLiteral("/loop"));
        // fetch is called before the loop, so the /hung request shows the loop has started and the
        // renderer is held.
        QTRY_VERIFY_WITH_TIMEOUT(server.requestLines.contains("GET /hung HTTP/1.1"), 30000);
        QCOMPARE(browser.engine()->page()->renderProcessPid(),
            main.engine()->page()->renderProcessPid());
        // Leaving the hung page ends the shared renderer that also showed the report.
        browser.browser->cboAddress->setEditText(HelpPageUrl());
        QTest::keyClick(browser.browser->cboAddress->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(
            browser.view->LocationName(), QStringLiteral("Rungsmith Help"), 30000);
        // The main window's page says why it is not back, and sends nothing.
        auto* notice = main.view->widget()->findChild<QLabel*>(QStringLiteral("lblPageNotice"));
        auto* reload
            = main.view->widget()->findChild<QPushButton*>(QStringLiteral("cmdPageReload"));
        QVERIFY(notice && reload);
        // The notice may appear only once the renderer has been ended, so it is awaited.
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 30000);
        QCOMPARE(notice->text(),
            QStringLiteral("This page was not loaded again: its address carries your password, "
                           "and loading it again would send what it asked of the league a second "
                           "time. It shared its renderer with a page in the other window that "
                           "stopped answering, and that renderer was ended."));
        QVERIFY(reload->isVisible());
        // Still one report: the report page was not loaded again on its own.
        QCOMPARE(reports(), 1);
        // The player's word sends it.
        reload->click();
        // Only the player's click on the reload button sends a second report.
        QTRY_COMPARE_WITH_TIMEOUT(reports(), 2, 30000);
        // Once reloaded, the notice is hidden.
        QVERIFY(!notice->isVisible());
    }

    // A crashed renderer takes the answer to Report Loss with it: the page is not sent again on
    // its own, and the line above it offers the player's own reload.
    void crashedRendererActionIsNotSentAgain()
    {
        // Runs in every run, with or without a shared renderer.
        Window main(QStringLiteral("main"));
        QVERIFY(loadReport(main));
        const qint64 renderer = main.engine()->page()->renderProcessPid();
        // A non-positive id would signal something other than the renderer, so it is checked
        // first.
        QVERIFY(renderer > 0);
        // POSIX kill returns 0 when the signal was sent; SIGSEGV makes the renderer end as a
        // crash.
        QCOMPARE(::kill(pid_t(renderer), SIGSEGV), 0);
        auto* notice = main.view->widget()->findChild<QLabel*>(QStringLiteral("lblPageNotice"));
        auto* reload
            = main.view->widget()->findChild<QPushButton*>(QStringLiteral("cmdPageReload"));
        QVERIFY(notice && reload);
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 30000);
        // The crash notice says only that the process ended, unlike the shared-renderer texts.
        QCOMPARE(
            notice->text(), QStringLiteral("This page stopped: the process that showed it ended."));
        QVERIFY(reload->isVisible());
        // Nothing was sent again until the player clicks reload.
        QCOMPARE(reports(), 1);
        reload->click();
        QTRY_COMPARE_WITH_TIMEOUT(reports(), 2, 30000);
    }

    // Whether the player answers Yes to sending the report again.
    void backIntoAnActionAsksFirst_data()
    {
        QTest::addColumn<bool>("send");
        QTest::newRow("answered No") << false;
        QTest::newRow("answered Yes") << true;
    }

    // Back into the answer to Report Loss sent the report again without a word.
    void backIntoAnActionAsksFirst()
    {
        QFETCH(bool, send);
        Window w(QStringLiteral("main"));
        QVERIFY(loadReport(w));
        // The report address, checked against the view after going back.
        const QString report = w.view->LocationURL();
        QVERIFY(w.load(MakerHomeUrl(), QStringLiteral("Rungsmith Maker")));
        // The history index of the maker page; going back must land one below it.
        const int entry = w.engine()->history()->currentItemIndex();
        QString question;
        DialogAnswerer answerer;
        // QVERIFY inside the lambda returns only from the lambda, but it still fails the test, so
        // exactly one question, and it a QMessageBox, is allowed.
        answerer.act = [&](QDialog* d) {
            auto* box = qobject_cast<QMessageBox*>(d);
            QVERIFY(box && question.isEmpty());
            question = box->text();
            box->button(send ? QMessageBox::Yes : QMessageBox::No)->click();
        };
        w.view->GoBack();
        // The expected text names host and port; port(80) gives 80 when the report address carries
        // no port, so such an address shows host:80.
        QCOMPARE(question,
            QStringLiteral("Send your password to %1 again?")
                .arg(QUrl(report).host() + QLatin1Char(':')
                    + QString::number(QUrl(report).port(80))));
        // On No, the view must not be busy, must stay on the same history entry and title, and the
        // league must still count one report.
        if (!send) {
            // Nothing was asked of the engine: the page and its place in the history stay.
            QVERIFY(!w.view->Busy());
            QCOMPARE(w.engine()->history()->currentItemIndex(), entry);
            QCOMPARE(w.view->LocationName(), QStringLiteral("Rungsmith Maker"));
            QCOMPARE(reports(), 1);
            return;
        }
        // On Yes, the view returns to the report address and finishes loading.
        QTRY_VERIFY_WITH_TIMEOUT(w.view->LocationURL() == report && !w.view->Busy(), 30000);
        // The engine may show its own copy rather than send it again: that is its to choose.
        QCOMPARE(w.engine()->history()->currentItemIndex(), entry - 1);
        // Forward to a page without the password asks nothing.
        w.view->GoForward();
        // Going forward to the maker page raises no question; a second question would fail the
        // QVERIFY in act.
        QTRY_COMPARE_WITH_TIMEOUT(w.view->LocationName(), QStringLiteral("Rungsmith Maker"), 30000);
    }

    // Each row names the window and a script that writes the page's address, with its pass= value,
    // to some console.
    void consoleOfEveryPageIsQuiet_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QByteArray>("script");
        // Logs the page's own address to its own console.
        QTest::newRow("main, the page itself")
            << "main" << QByteArray("console.log('at ' + location.href)");
        // Logs from the console of the blank page that window.open('') opens.
        QTest::newRow("main, the page window.open makes")
            << "main" << QByteArray("window.open('').console.warn('at ' + location.href)");
        // Also writes a script into the opened page that logs its opener's address from there.
        QTest::newRow("browser, the page window.open makes")
            << "browser"
            << QByteArray("const w = window.open(''); w.console.error('at ' + location.href); "
                          "w.document.write('<script>console.log(opener.location.href)</s' + "
                          "'cript>')");
    }

    // The hidden page window.open goes through printed its console to the program's standard
    // error, the password in the page's address with it.
    void consoleOfEveryPageIsQuiet()
    {
        QFETCH(QString, window);
        QFETCH(QByteArray, script);
        RawHttpServer server;
        // script is captured by value, since the callback outlives this data row's local only by
        // reference.
        server.respond = [script](const QByteArray& request) {
            if (target(request).startsWith("/done"))
                return page("done");
            // The fetch after the script shows the script ran, so its console calls happened.
            return page("<title>Logs</title><script>" + script + "; fetch('/done')</script>");
        };
        QVERIFY(server.listen());
        // Static so that a lambda without captures, which converts to a plain QtMessageHandler,
        // can reach it.
        static QStringList printed;
        printed.clear();
        // Static for the same reason; the handler forwards every message to it.
        static QtMessageHandler previous = nullptr;
        previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
                // Each line is "category: text", so the category check below can anchor at the
                // line's start.
                printed << QString::fromLatin1(context.category) + QStringLiteral(": ") + text;
                previous(type, context, text);
            });
        // Restores the previous handler on every way out, including a failing check's early
        // return.
        const auto restore = qScopeGuard([] { qInstallMessageHandler(previous); });
        Window w(window);
        w.view->Navigate(server.base() + QStringLiteral("/logs?pass=wonderland"));
        QTRY_VERIFY_WITH_TIMEOUT(server.requestLines.contains("GET /done HTTP/1.1"), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(w.view->LocationName(), QStringLiteral("Logs"), 30000);
        // The address still carries pass=, so any logged address would contain the value searched
        // for below.
        QVERIFY(w.view->LocationURL().contains(QLatin1String("pass=")));
        // Gives late console messages half a second to arrive before the checks.
        QTest::qWait(500);
        // No printed line may contain the pass= value.
        QVERIFY2(
            printed.filter(QStringLiteral("wonderland")).isEmpty(), qPrintable(printed.join('\n')));
        // The pattern matches a line starting with "js" or containing "page.console" anywhere, so
        // no page console output reached the message handler at all.
        QVERIFY2(printed.filter(QRegularExpression(QStringLiteral("^js|page\\.console"))).isEmpty(),
            qPrintable(printed.join('\n')));
    }

    // Each row names the window, what comes before the click on the lower link, the answer to its
    // question, and the runs expected afterwards.
    void linksToOtherProgramsAskFirst_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("runs");
        // first: what comes before the user clicks the steam link; answer: to its question.
        const QStringList none;
        // A Yes on the lower link should run the opener once, with that link's address as its
        // argument.
        const QStringList steam { "steam://run/440" };
        QTest::newRow("main, Yes") << "main"
                                   << ""
                                   << "Yes" << steam;
        QTest::newRow("main, No") << "main"
                                  << ""
                                  << "No" << none;
        QTest::newRow("browser, Yes") << "browser"
                                      << ""
                                      << "Yes" << steam;
        QTest::newRow("browser, Esc") << "browser"
                                      << ""
                                      << "Esc" << none;
        QTest::newRow("browser, the page's own script first") << "browser"
                                                              << "script"
                                                              << "No" << none;
        QTest::newRow("main, the page's own script first") << "main"
                                                           << "script"
                                                           << "Yes" << steam;
        QTest::newRow("browser, a file link clicked first") << "browser"
                                                            << "file"
                                                            << "Yes" << steam;
        QTest::newRow("browser, a mail link") << "browser"
                                              << "mailto"
                                              << "No" << none;
    }

    // One click on a link to another program ran it unasked; a script alone, or a link to the
    // computer's own files, may not start anything at all.
    void linksToOtherProgramsAskFirst()
    {
        QFETCH(QString, window);
        QFETCH(QString, first);
        QFETCH(QString, answer);
        QFETCH(QStringList, runs);
        RawHttpServer server;
        server.respond = [](const QByteArray& request) {
            const QByteArray path = target(request);
            if (path.startsWith("/tried"))
                return page("tried");
            // Two links, one above the other, each a band across the page.
            const QByteArray upper = path.startsWith("/file") ? "file:///etc/hostname"
                : path.startsWith("/mailto")                  ? "mailto:alice@example.org"
                                                              : "steam://run/1";
            // The script row's page changes location to another scheme from script alone, then
            // fetches /tried to show it has done so.
            const QByteArray script = path.startsWith("/script")
                ? "<script>location.href = 'steam://run/2'; fetch('/tried')</script>"
                : "";
            // Two block links 100 pixels high: the upper covers y 0 to 100 and the lower 100 to
            // 200, so clicks at y 50 and y 150 pick them.
            return page("<title>Links</title><body style='margin:0'>"
                        "<a href='"
                + upper
                + "' style='display:block;height:100px'>upper</a>"
                  "<a href='steam://run/440' style='display:block;height:100px'>lower</a>"
                + script);
        };
        QVERIFY(server.listen());
        Window w(window);
        // An empty first gives the path "/?pass=...", which serves the default upper link.
        QVERIFY(w.load(server.base() + "/" + first + "?pass=wonderland", "Links"));
        QStringList questions;
        QStringList defaults;
        DialogAnswerer answerer;
        // Dialogs other than message boxes are left to themselves.
        answerer.act = [&](QDialog* d) {
            auto* box = qobject_cast<QMessageBox*>(d);
            if (!box)
                return;
            // Records the main and informative texts joined by " | ", the form the expected
            // strings below use.
            questions << box->text() + " | " + box->informativeText();
            // For a person to look at: the question as the screen shows it.
            const QString shots = qEnvironmentVariable("RUNGSMITH_SHOTS");
            // Takes a screen image only when RUNGSMITH_SHOTS is set and the box has been shown.
            if (!shots.isEmpty() && QTest::qWaitForWindowExposed(box))
                QProcess::execute(QStringLiteral("import"),
                    { "-window", "root", shots + QStringLiteral("/otherprogram.png") });
            // The & mnemonic marker is removed so the button text compares as plain "No".
            defaults << box->defaultButton()->text().remove(QLatin1Char('&'));
            if (answer == QLatin1String("Esc"))
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(answer == QLatin1String("Yes") ? QMessageBox::Yes : QMessageBox::No)
                    ->click();
        };
        const QString port = QString::number(QUrl(server.base()).port());
        if (first == QLatin1String("script")) {
            // Waits until the script has tried its navigation; no question may come of it, since
            // the click below must raise the first one.
            QTRY_VERIFY_WITH_TIMEOUT(server.requestLines.contains("GET /tried HTTP/1.1"), 30000);
        } else if (first == QLatin1String("file") || first == QLatin1String("mailto")) {
            // Clicks the upper link in the file and mail rows.
            w.click(QPoint(50, 50));
            if (first == QLatin1String("mailto")) {
                // The mail link raises the one question; it is answered No and nothing runs, so
                // the test ends here.
                QTRY_COMPARE_WITH_TIMEOUT(questions.size(), 1, 30000);
                QCOMPARE(questions.first(),
                    QStringLiteral("Open this link with another program?\n"
                                   "mailto:alice@example.org | 127.0.0.1:%1 asks for the "
                                   "program that opens mailto: links.")
                        .arg(port));
                QCOMPARE(openerRuns(), runs);
                return;
            }
        }
        // The user's click on the steam link: asked about it, and it alone.
        w.click(QPoint(50, 150));
        // Exactly one question: the script or the file link before it raised none.
        QTRY_COMPARE_WITH_TIMEOUT(questions.size(), 1, 30000);
        QCOMPARE(questions.first(),
            QStringLiteral("Open this link with another program?\nsteam://run/440 | 127.0.0.1:%1 "
                           "asks for the program that opens steam: links.")
                .arg(port));
        // No is the default button, so Return alone never opens the link.
        QCOMPARE(defaults, QStringList { "No" });
        // Runs are awaited only when some are expected; the opener writes its line asynchronously.
        if (!runs.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(openerRuns(), runs, 20000);
        // The page stays where it was.
        QCOMPARE(w.view->LocationName(), QStringLiteral("Links"));
        QVERIFY(w.widget->isVisible());
        // A second click asks again, so a refused link did not run meanwhile.
        answer = QStringLiteral("No");
        w.click(QPoint(50, 150));
        QTRY_COMPARE_WITH_TIMEOUT(questions.size(), 2, 30000);
        // Comparing right after the second question shows a refused click started nothing while it
        // was open.
        QCOMPARE(openerRuns(), runs);
    }

    // Each row names the window and how the new page is opened: window.open, a target=_blank link,
    // or the engine's view-source action.
    void newWindowsAreEntriesOfTheViewsHistory_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("how");
        QTest::newRow("main, window.open") << "main"
                                           << "script";
        QTest::newRow("main, target=_blank") << "main"
                                             << "blank";
        QTest::newRow("browser, target=_blank") << "browser"
                                                << "blank";
        QTest::newRow("browser, window.open") << "browser"
                                              << "script";
        QTest::newRow("main, View page source") << "main"
                                                << "source";
        QTest::newRow("browser, View page source") << "browser"
                                                   << "source";
    }

    // A page opened as a new window replaced the view's history, and Back was greyed out.
    void newWindowsAreEntriesOfTheViewsHistory()
    {
        QFETCH(QString, window);
        QFETCH(QString, how);
        RawHttpServer server;
        server.respond = [](const QByteArray& request) {
            if (target(request).startsWith("/opened"))
                return page("<title>Opened</title>opened");
            // The target=_blank link fills the top 100 pixels; the div below calls window.open on
            // a click.
            return page("<title>Opener</title><body style='margin:0'>"
                        "<a href='/opened' target=_blank style='display:block;height:100px'>"
                        "new window</a><div onclick=\"window.open('/opened')\" "
                        "style='height:100px'>script</div>");
        };
        QVERIFY(server.listen());
        Window w(window);
        const QString opener = server.base() + QStringLiteral("/opener");
        QVERIFY(w.load(opener, QStringLiteral("Opener")));
        if (how == QLatin1String("source")) {
            // ViewSource opens the page's source, which is shown in the same view.
            w.engine()->page()->action(QWebEnginePage::ViewSource)->trigger();
            // The view's address becomes view-source: followed by the opener's address.
            QTRY_VERIFY_WITH_TIMEOUT(
                w.view->LocationURL() == QStringLiteral("view-source:") + opener, 30000);
        } else {
            // y 50 hits the link, y 150 the div.
            w.click(QPoint(50, how == QLatin1String("blank") ? 50 : 150));
            QTRY_COMPARE_WITH_TIMEOUT(w.view->LocationName(), QStringLiteral("Opened"), 30000);
            // The new page is shown in the same view, at its own address.
            QCOMPARE(w.view->LocationURL(), server.base() + QStringLiteral("/opened"));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!w.view->Busy(), 30000);
        // The engine shows a page's source in place of the page's entry; Back still returns.
        if (how != QLatin1String("source"))
            QVERIFY(w.engine()->history()->canGoBack());
        if (w.browser) {
            // The browser's toolbar Back must be enabled, then is used to go back.
            QTRY_VERIFY(w.browser->button(QStringLiteral("Back"))->isEnabled());
            w.browser->tbToolBar_ButtonClick(w.browser->button(QStringLiteral("Back")));
        } else {
            w.view->GoBack();
        }
        // Going back returns to the opener by address and title.
        QTRY_COMPARE_WITH_TIMEOUT(w.view->LocationURL(), opener, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(w.view->LocationName(), QStringLiteral("Opener"), 30000);
    }

    // Each script reports its outcome as the query of a request to /answer; the second column is
    // the query expected.
    void permissionRequestsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("notifications")
            << QByteArray("Notification.requestPermission().then(p => fetch('/answer?' + p))")
            << QByteArray("denied");
        QTest::newRow("location") << QByteArray(
            "navigator.geolocation.getCurrentPosition(() => fetch('/answer?granted'), "
            "e => fetch('/answer?' + e.code))")
                                  << QByteArray("1");
        // The camera and microphone rows rely on the fake media devices set in initTestCase, so a
        // device exists to be refused.
        QTest::newRow("camera") << QByteArray(
            "navigator.mediaDevices.getUserMedia({ video: true }).then("
            "() => fetch('/answer?granted'), e => fetch('/answer?' + e.name))")
                                << QByteArray("NotAllowedError");
        QTest::newRow("microphone")
            << QByteArray("navigator.mediaDevices.getUserMedia({ audio: true }).then("
                          "() => fetch('/answer?granted'), e => fetch('/answer?' + e.name))")
            << QByteArray("NotAllowedError");
    }

    // A page asking for a device or for notifications waited for an answer that never came.
    void permissionRequestsAreRefused()
    {
        QFETCH(QByteArray, script);
        QFETCH(QByteArray, answer);
        RawHttpServer server;
        // Every path gets the same page, built from the row's script.
        server.respond = [script](const QByteArray&) {
            return page("<title>Asks</title><script>" + script + "</script>");
        };
        QVERIFY(server.listen());
        // Only the browser window is used for these requests.
        Window w(QStringLiteral("browser"));
        w.view->Navigate(server.base() + QStringLiteral("/asks"));
        // Keeps only the request lines starting "GET /answer?", one per answer the page got.
        const auto answers = [&server] {
            QList<QByteArray> lines = server.requestLines;
            lines.removeIf([](const QByteArray& l) { return !l.startsWith("GET /answer?"); });
            return lines;
        };
        // Exactly one answer must arrive; on failure all request lines are printed.
        QTRY_VERIFY2_WITH_TIMEOUT(
            answers().size() == 1, server.requestLines.join(", ").constData(), 30000);
        // The one answer's query must be the refusal the row expects.
        QCOMPARE(answers().first(), "GET /answer?" + answer + " HTTP/1.1");
    }
};

// QTEST_MAIN creates the application and runs every private slot of tst_HostilePages in order,
// each between init and cleanup.
QTEST_MAIN(tst_HostilePages)
#include "tst_hostilepages.moc"
