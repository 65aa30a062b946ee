// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "Drive.h"
#include "FakeBrowserView.h"

#include "base/AppSettings.h"
#include "base/MsgBox.h"
#include "base/PageAddresses.h"
#include "base/Sites.h"
#include "browser/DownloadTarget.h"
#include "browser/DownloadsList.h"
#include "browser/frmBrowser.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>

// The browser window's handlers, driven through a stand-in view.
class tst_frmBrowser : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Every call the fake view receives is recorded as text, such as "Navigate <address>",
    // "GoBack" or "CancelDownload <id>"; it is cleared for each test and often partway through
    // one, so a check sees only the calls of interest.
    QStringList m_log;

    // Open shows the single browser window, or brings an existing one forward, and existing()
    // returns that window.
    frmBrowser* open(const QString& start)
    {
        frmBrowser::Open(start);
        return Forms::existing<frmBrowser>();
    }
    // The fake view created most recently; after cleanup() this is the view of the window opened
    // next.
    static FakeBrowserView* view() { return FakeBrowserView::latest; }
    // The window's question of that name, once it shows.
    static QMessageBox* question(QWidget* window, const char* name)
    {
        // Polls for up to qWaitFor's default five seconds for a visible message box with that
        // object name among the window's children. If several are found, the last visible one
        // wins. Returns null when none shows, so callers either QVERIFY the result or, where no
        // question is expected, verify that it is null.
        QMessageBox* found = nullptr;
        (void)QTest::qWaitFor([&] {
            const auto boxes = window->findChildren<QMessageBox*>(QLatin1String(name));
            for (QMessageBox* box : boxes) {
                if (box->isVisible())
                    found = box;
            }
            return found != nullptr;
        });
        return found;
    }
    void setSetting(const QString& key, const QString& value)
    {
        // Written straight to the file the window reads; callers set it before open() so the new
        // window sees the value.
        QSettings(AppSettings::filePath(), QSettings::IniFormat).setValue(key, value);
    }

private slots:
    void initTestCase()
    {
        // From here on, every view the browser window creates is a fake that writes into m_log.
        FakeBrowserView::install(&m_log);
        Sites::setCurrent(Sites::defaults());
    }

    void init()
    {
        // A separate settings file for each test function and data row, so a home or search page
        // set in one row never reaches another.
        AppSettings::setFilePath(
            m_dir.filePath(QStringLiteral("%1-%2.conf")
                               .arg(QTest::currentTestFunction(), QTest::currentDataTag())));
        m_log.clear();
    }

    void cleanup()
    {
        // Every window is destroyed and its pending deleteLater is run, so the next open() builds
        // a fresh window and view() returns its new fake.
        Forms::destroyAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void openingShowsTheStartAddressAndFollowsTheLoad()
    {
        const QString start = QStringLiteral("http://a.example/");
        frmBrowser* w = open(start);
        QVERIFY(w->isVisible());
        // Opening with an address navigates exactly once, to that address as given.
        QCOMPARE(m_log, QStringList { "Navigate " + start });
        QCOMPARE(w->cboAddress->currentText(), start);
        QCOMPARE(items(w->cboAddress), QStringList { start });
        // The title stays empty until a load reports one.
        QCOMPARE(w->windowTitle(), QString());
        // The watch timer ticks every 5 ms and was started by the opening navigation.
        QCOMPARE(w->timTimer->interval(), 5);
        QVERIFY(w->timTimer->isActive());

        // A busy view makes the next tick put "Working..." in the title.
        view()->busy = true;
        QTRY_COMPARE(w->windowTitle(), QStringLiteral("Working..."));
        // commit() reports a reached address and title, and the title shows it at once.
        view()->commit(start, QStringLiteral("Page A"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Page A"));
        // Still loading: the indicator takes the title back.
        QTRY_COMPARE(w->windowTitle(), QStringLiteral("Working..."));
        // finish() ends the load; the title shows the page again, and the timer stops on a later
        // tick without changing the title.
        view()->finish();
        QCOMPARE(w->windowTitle(), QStringLiteral("Page A"));
        QTRY_VERIFY(!w->timTimer->isActive());
        QCOMPARE(w->windowTitle(), QStringLiteral("Page A"));
    }

    void addressListKeepsEachAddressOnceNewestFirst_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("reached");
        QTest::addColumn<QStringList>("expected");
        const QString a = QStringLiteral("http://a.example/");
        const QString b = QStringLiteral("http://b.example/");
        // Reaching a, then b, then a again: b goes on top of a, then the revisit moves a back to
        // the top, giving a, b with no duplicate.
        QTest::newRow("a revisit moves to the top")
            << a << QStringList { a, b, a } << QStringList { a, b };
        // Addresses that differ only in letter case are kept as separate entries, newest first.
        QTest::newRow("letter case makes a new entry")
            << a << QStringList { a, "http://a.example/Page", "http://a.example/page" }
            << QStringList { "http://a.example/page", "http://a.example/Page", a };
        // The start text "a.example" is listed as typed, and the address the view reached goes
        // above it.
        QTest::newRow("the start address as typed stays beside the reached one")
            << "a.example" << QStringList { a } << QStringList { a, "a.example" };
        // With an empty start nothing is navigated, and the list holds only what the view reports.
        QTest::newRow("no start address opens no page")
            << QString() << QStringList { b } << QStringList { b };
    }

    void addressListKeepsEachAddressOnceNewestFirst()
    {
        QFETCH(QString, start);
        QFETCH(QStringList, reached);
        QFETCH(QStringList, expected);
        frmBrowser* w = open(start);
        for (const QString& address : reached)
            view()->commit(address, QStringLiteral("title"));
        // The newest entry is the current one and shows the last reached address.
        QCOMPARE(items(w->cboAddress), expected);
        QCOMPARE(w->cboAddress->currentIndex(), 0);
        QCOMPARE(w->cboAddress->currentText(), reached.last());
        // Rebuilding the list never navigates.
        QCOMPARE(m_log, start.isEmpty() ? QStringList() : QStringList { "Navigate " + start });
    }

    void choosingAnOlderEntryNavigatesOnce()
    {
        const QString a = QStringLiteral("http://a.example/");
        const QString b = QStringLiteral("http://b.example/");
        frmBrowser* w = open(a);
        view()->commit(a, QStringLiteral("A"));
        view()->commit(b, QStringLiteral("B"));
        // The log is cleared and the timer stopped, so afterwards both show only the effect of the
        // key.
        m_log.clear();
        w->timTimer->stop();
        w->cboAddress->setFocus();
        // The list reads b, a with b current; Down selects a, which navigates once and restarts
        // the watch.
        QTest::keyClick(w->cboAddress, Qt::Key_Down);
        QCOMPARE(m_log, QStringList { "Navigate " + a });
        QVERIFY(w->timTimer->isActive());
        // Reaching a reorders the list to a, b without another navigation.
        view()->commit(a, QStringLiteral("A"));
        QCOMPARE(items(w->cboAddress), (QStringList { a, b }));
        QCOMPARE(m_log, QStringList { "Navigate " + a });
    }

    void enterNavigatesToTheTextAsTyped_data()
    {
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("typed");
        // The text is navigated exactly as typed, leading and trailing spaces and the missing
        // scheme included.
        QTest::newRow("spaces and no scheme are kept") << "http://a.example/"
                                                       << "  www.example.org/a b  ";
        // Text equal to a listed address still navigates only once.
        QTest::newRow("a listed address navigates once") << "http://a.example/"
                                                         << "http://a.example/";
        // A prefix of a listed address is not completed to that address.
        QTest::newRow("a listed address is not completed") << "http://a.example/abc"
                                                           << "http://a.example/a";
        // A listed address that matches only when letter case is ignored does not replace the
        // typed text.
        QTest::newRow("a listed address in other letter case is not picked")
            << "http://a.example/Page"
            << "http://a.example/page";
    }

    void enterNavigatesToTheTextAsTyped()
    {
        QFETCH(QString, listed);
        QFETCH(QString, typed);
        frmBrowser* w = open(listed);
        view()->commit(listed, QStringLiteral("listed"));
        m_log.clear();
        // The timer is stopped so its running afterwards shows that Enter started the watch.
        w->timTimer->stop();
        QLineEdit* edit = w->cboAddress->lineEdit();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        edit->setFocus();
        // The box is emptied so the typed text is all it holds.
        edit->clear();
        // Typed as the keyboard does it: to the box, which has the focus.
        QTest::keyClicks(w->cboAddress, typed);
        QTest::keyClick(w->cboAddress, Qt::Key_Return);
        QCOMPARE(m_log, QStringList { "Navigate " + typed });
        QVERIFY(w->timTimer->isActive());
        // Enter adds nothing: the list grows when the view reports the address it reached.
        QCOMPARE(items(w->cboAddress), QStringList { listed });
    }

    void toolbarButtons_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QStringList>("log");
        // Each row gives the action's key, an optional setting as a key and value pair, the calls
        // expected in the log, and whether the watch timer runs afterwards.
        QTest::addColumn<bool>("watching");
        QTest::newRow("Back") << "Back" << QStringList() << QStringList { "GoBack" } << true;
        QTest::newRow("Forward") << "Forward" << QStringList() << QStringList { "GoForward" }
                                 << true;
        QTest::newRow("Refresh") << "Refresh" << QStringList() << QStringList { "Refresh" } << true;
        QTest::newRow("Home by default")
            << "Home" << QStringList() << QStringList { "Navigate " + MakerHomeUrl() } << true;
        QTest::newRow("Home from the settings")
            << "Home" << QStringList { "Browser/HomePage", "http://home.example/" }
            << QStringList { "Navigate http://home.example/" } << true;
        QTest::newRow("Search from the settings")
            << "Search" << QStringList { "Browser/SearchPage", "http://find.example/?q=" }
            << QStringList { "Navigate http://find.example/?q=" } << true;
        // Stop is the only action that leaves the watch timer off.
        QTest::newRow("Stop") << "Stop" << QStringList() << QStringList { "Stop" } << false;
    }

    void toolbarButtons()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, settings);
        QFETCH(QStringList, log);
        QFETCH(bool, watching);
        // The setting is written before open() so the new window reads it.
        if (!settings.isEmpty())
            setSetting(settings.at(0), settings.at(1));
        // No start address, so nothing is in the log before the action is triggered.
        frmBrowser* w = open(QString());
        view()->commit(QStringLiteral("http://a.example/"), QStringLiteral("Page A"));
        // The view is busy, but nothing is watching yet, so the title keeps the page's name.
        view()->busy = true;
        QTRY_COMPARE(w->windowTitle(), QStringLiteral("Page A"));
        // The action is found by its data key and triggered, as a click on its button would.
        w->button(key)->trigger();
        QCOMPARE(m_log, log);
        QCOMPARE(w->timTimer->isActive(), watching);
        // Stop leaves the title as it is; every other action starts the watch, and the busy view
        // then turns the title to "Working...".
        if (!watching)
            QCOMPARE(w->windowTitle(), QStringLiteral("Page A"));
        else
            QTRY_COMPARE(w->windowTitle(), QStringLiteral("Working..."));
    }

    void toolbarHasSixButtonsWithIconsAndTips()
    {
        frmBrowser* w = open(QString());
        QStringList keys;
        // The actions' data strings give the toolbar's order, and each one must have an icon and a
        // tooltip.
        const auto actions = w->tbToolBar->actions();
        for (QAction* a : actions) {
            keys << a->data().toString();
            QVERIFY(!a->icon().isNull());
            QVERIFY(!a->toolTip().isEmpty());
        }
        QCOMPARE(keys, (QStringList { "Back", "Forward", "Stop", "Refresh", "Home", "Search" }));
        // With no search page set, Search is off and says how to set one.
        QAction* search = w->button(QStringLiteral("Search"));
        QVERIFY(!search->isEnabled());
        QVERIFY(search->toolTip().contains(QLatin1String("SearchPage")));
        QVERIFY(search->toolTip().contains(QLatin1String("[Browser]")));
        QVERIFY(search->toolTip().contains(AppSettings::filePath()));
    }

    void layoutFollowsTheWindowAndKeepsLastSizesWhenTooSmall()
    {
        frmBrowser* w = open(QString());
        // The starting layout: the address box is 436 - 7 = 429 wide, and the view at 3,81 is 429
        // by 339 - 81 - 7 = 251.
        QCOMPARE(w->size(), QSize(436, 339));
        QCOMPARE(w->tbToolBar->geometry(), QRect(0, 0, 436, 36));
        QCOMPARE(w->picAddress->geometry(), QRect(0, 36, 436, 45));
        QCOMPARE(w->lblAddress->geometry(), QRect(3, 4, 205, 17));
        QCOMPARE(w->cboAddress->pos(), QPoint(3, 22));
        QCOMPARE(w->cboAddress->width(), 429);
        QWidget* browser = view()->widget();
        QCOMPARE(browser->geometry(), QRect(3, 81, 429, 251));

        // window size -> address box width, view size (pixels); a negative size is skipped
        const struct
        {
            QSize window;
            int addressWidth;
            QSize view;
        } steps[] = {
            { { 600, 400 }, 593, { 593, 312 } },
            { { 6, 400 }, 593, { 593, 312 } },
            { { 600, 87 }, 593, { 593, 312 } },
            { { 7, 88 }, 0, { 0, 0 } },
            { { 300, 200 }, 293, { 293, 112 } },
        };
        for (const auto& step : steps) {
            w->resize(step.window);
            QCOMPARE(w->size(), step.window);
            QCOMPARE(w->cboAddress->width(), step.addressWidth);
            QCOMPARE(browser->size(), step.view);
            // The view stays at 3,81 in every step.
            QCOMPARE(browser->pos(), QPoint(3, 81));
            QCOMPARE(w->picAddress->width(), step.window.width());
        }
    }

    void openingAgainOnlyBringsItToTheFront()
    {
        const QString a = QStringLiteral("http://a.example/");
        frmBrowser* w = open(a);
        // A top-level window with no parent, and not modal.
        QVERIFY(!w->parentWidget());
        QVERIFY(!w->isModal());
        view()->commit(a, QStringLiteral("A"));
        w->showMinimized();
        // Opening again with another address returns the same window, navigates nowhere, and
        // restores it from minimized.
        QCOMPARE(open(QStringLiteral("http://b.example/")), w);
        QCOMPARE(m_log, QStringList { "Navigate " + a });
        QVERIFY(!w->isMinimized());

        // Closed, it is unloaded; the next opening starts afresh.
        QPointer<frmBrowser> closed = w;
        // Closing unloads the window: Forms forgets it at once, and the object is gone after the
        // deferred delete runs.
        w->close();
        QVERIFY(!Forms::existing<frmBrowser>());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!closed);
        const QString b = QStringLiteral("http://b.example/");
        // The new window's list holds only its own start address, with nothing left over from the
        // closed one.
        frmBrowser* again = open(b);
        QCOMPARE(items(again->cboAddress), QStringList { b });
        QCOMPARE(m_log, (QStringList { "Navigate " + a, "Navigate " + b }));
    }

    void webBrowserEntryOpensOneWindowOnTheMakerHomePage()
    {
        QPointer<frmMain> main = Forms::instance<frmMain>();
        // Triggered twice, the menu entry still leaves one window and one navigation, to
        // MakerHomeUrl().
        main->menuEntry(QStringLiteral("mnuViewWebBrowser"))->trigger();
        main->menuEntry(QStringLiteral("mnuViewWebBrowser"))->trigger();
        frmBrowser* w = Forms::existing<frmBrowser>();
        QVERIFY(w && w->isVisible());
        QCOMPARE(m_log, QStringList { "Navigate " + MakerHomeUrl() });
        QCOMPARE(w->cboAddress->currentText(), MakerHomeUrl());
        // Closing the main window unloads the browser window with the other windows.
        QPointer<frmBrowser> browser = w;
        // Closing the main window must also delete the browser window.
        closeEverything(main.data());
        QVERIFY(!browser);
    }

    void downloadsGoToTheDownloadFolderWithProgressInTheTitle()
    {
        frmBrowser* w = open(QString());
        const QString folder = DownloadTarget::folder();
        // The folder is removed so the test can check that nothing is created before the answer.
        QDir(folder).removeRecursively();
        const QString site = QStringLiteral("127.0.0.1:8080");
        // The offered name "../report.pdf" is shown as "report.pdf" in the question.
        view()->offer(7, QStringLiteral("../report.pdf"), site);
        QMessageBox* ask = question(w, "DownloadQuestion");
        QVERIFY(ask);
        QCOMPARE(ask->text(),
            QStringLiteral("127.0.0.1:8080 offers \u201creport.pdf\u201d. Save it in your download "
                           "folder?"));
        // Enter answers: Save is the default.
        QVERIFY(ask->defaultButton() == ask->button(QMessageBox::Save));
        QVERIFY(ask->escapeButton() == ask->button(QMessageBox::Cancel));
        // Nothing is in the download folder before the answer; another file meanwhile is refused
        // unasked.
        QVERIFY(!QFileInfo::exists(folder));
        // A second offer while the question is open is cancelled in the view without being asked.
        view()->offer(8, QStringLiteral("other.pdf"), site);
        QCOMPARE(m_log, QStringList { "CancelDownload 8" });
        // Choosing Save cancels nothing, so the log still holds only download 8.
        ask->defaultButton()->click();
        QCOMPARE(m_log, QStringList { "CancelDownload 8" });
        // The name is taken at once, so a second file of that name gets a copy's name; only its
        // partial file is there, nothing that looks like the whole file.
        const QString path = folder + QStringLiteral("/report.pdf");
        // A partial file is created under the chosen name as soon as Save is clicked.
        QVERIFY(QFileInfo(DownloadTarget::partName(path)).isFile());
        QVERIFY(!QFileInfo::exists(path));
        // The same name offered again is given "report (1).pdf", and its partial file is reserved
        // at once too.
        view()->offer(9, QStringLiteral("report.pdf"), site);
        ask = question(w, "DownloadQuestion");
        QVERIFY(ask);
        ask->button(QMessageBox::Save)->click();
        const QString copy = folder + QStringLiteral("/report (1).pdf");
        QVERIFY(QFileInfo(DownloadTarget::partName(copy)).isFile());

        // The view's file, in its private folder.
        const QString staged = m_dir.filePath(QStringLiteral("7"));
        QFile held(staged);
        QVERIFY(held.open(QIODevice::WriteOnly));
        held.write("the whole report");
        held.close();
        using State = BrowserView::Download::State;
        const struct
        {
            BrowserView::Download download;
            const char* title;
            const char* listed;
        } steps[] = {
            { { staged, 50, 200, State::Running, 7, {} }, "Downloading report.pdf: 25%",
                "0 KB received" },
            { { staged, 3072, -1, State::Running, 7, {} }, "Downloading report.pdf: 3 KB",
                "3 KB received" },
            { { staged, 200, 200, State::Finished, 7, {} }, "Saved report.pdf", "" },
            { { staged, 10, 200, State::Failed, 9, "Network error" },
                "Download failed: report (1).pdf", "Failed: Network error" },
        };
        for (const auto& step : steps) {
            view()->DownloadProgress(step.download);
            // Only when RUNGSMITH_SHOTS names a folder is the list saved as an image, for a person
            // to look at.
            const QString shots = qEnvironmentVariable("RUNGSMITH_SHOTS");
            if (!shots.isEmpty() && step.download.state == State::Finished) {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                w->downloads()->grab().save(shots + QStringLiteral("/downloadmoving.png"));
            }
            // The whole file is moved into place off the interface thread.
            QTRY_COMPARE(w->windowTitle(), QLatin1String(step.title));
            QVERIFY(w->downloads()->isVisible());
            // Each download has its own row, named "download-<id>".
            auto* row = w->downloads()->findChild<QWidget*>(
                QStringLiteral("download-%1").arg(step.download.id));
            QVERIFY(row);
            const QString listed = row->findChild<QLabel*>(QStringLiteral("lblState"))->text();
            if (*step.listed)
                QCOMPARE(listed, QLatin1String(step.listed));
            else
                QCOMPARE(listed, QStringLiteral("Saved in %1").arg(folder));
        }
        // Saved, the view's file is moved over the reserved name.
        QFile saved(path);
        // The finished download's content now sits under the reserved name, and the staged file
        // has been moved away.
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("the whole report"));
        QVERIFY(!QFileInfo::exists(staged));
        // A failed download leaves neither its name nor the view's part behind.
        QVERIFY(!QFileInfo::exists(copy));
        // The failed download is also cancelled in the view.
        QCOMPARE(m_log.last(), QStringLiteral("CancelDownload 9"));
        // The folder holds only the saved file, with no hidden or partial files left.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList { "report.pdf" });
    }

    // A download of unknown size that failed showed a full bar reading 100%.
    void endedDownloadOfUnknownSizeShowsNoFullBar_data()
    {
        // Each row gives the bytes received, the total (-1 when unknown), the ended state, and the
        // bar value and text visibility expected.
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("textShown");
        using State = BrowserView::Download::State;
        // An unknown size that failed or was cancelled shows an empty bar with no text; saved, it
        // shows 100%; failed at 50 of 200, it shows 25%.
        QTest::newRow("failed, size unknown")
            << qint64(3072) << qint64(-1) << int(State::Failed) << 0 << false;
        QTest::newRow("cancelled, size unknown")
            << qint64(3072) << qint64(-1) << int(State::Cancelled) << 0 << false;
        QTest::newRow("saved, size unknown")
            << qint64(3072) << qint64(-1) << int(State::Finished) << 100 << true;
        QTest::newRow("failed at a quarter")
            << qint64(50) << qint64(200) << int(State::Failed) << 25 << true;
    }
    void endedDownloadOfUnknownSizeShowsNoFullBar()
    {
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(int, state);
        QFETCH(int, shown);
        QFETCH(bool, textShown);
        // The list is tested alone, with no parent window.
        DownloadsList list(nullptr);
        BrowserView::Download download;
        download.id = 1;
        download.path = QStringLiteral("/tmp/standings.pdf");
        download.received = received;
        // First reported with only the bytes received, then reported again with the total and the
        // ended state.
        list.report(download);
        download.total = total;
        download.state = BrowserView::Download::State(state);
        list.report(download);
        auto* bar = list.findChild<QProgressBar*>(QStringLiteral("barProgress"));
        QVERIFY(bar);
        QCOMPARE(bar->value(), shown);
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(bar->isTextVisible(), textShown);
    }

    void downloadTheUserRefusedOrCannotBeSaved()
    {
        frmBrowser* w = open(QString());
        const QString folder = DownloadTarget::folder();
        QDir(folder).removeRecursively();
        view()->offer(1, QStringLiteral("a.txt"));
        QMessageBox* ask = question(w, "DownloadQuestion");
        QVERIFY(ask);
        // Cancel cancels the download in the view and creates no folder.
        ask->button(QMessageBox::Cancel)->click();
        QCOMPARE(m_log, QStringList { "CancelDownload 1" });
        QVERIFY(!QFileInfo::exists(folder));
        // A download folder that takes no file says why, in the list.
        QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        view()->offer(2, QStringLiteral("a.txt"));
        ask = question(w, "DownloadQuestion");
        QVERIFY(ask);
        ask->button(QMessageBox::Save)->click();
        // The blocking file is removed right after the attempt, so later tests can create the
        // folder.
        QFile::remove(folder);
        QCOMPARE(m_log, (QStringList { "CancelDownload 1", "CancelDownload 2" }));
        auto* state = w->downloads()->findChild<QLabel*>(QStringLiteral("lblState"));
        QVERIFY(state);
        // The list gives the reason for the failure; the text is printed if the check fails.
        QVERIFY2(state->text().startsWith(QLatin1String("Failed: "))
                && state->text().contains(QLatin1String("cannot be made")),
            qPrintable(state->text()));
    }

    // A page moving ten times a second rewrote the address box under the user's fingers, and the
    // typed address was never requested.
    void pageMovesLeaveTheTypedAddress()
    {
        frmBrowser* w = open(QString());
        QLineEdit* edit = w->cboAddress->lineEdit();
        const QString loop = QStringLiteral("http://127.0.0.1:8080/loop?");
        // A reached address is written into the edit while the user is not typing.
        view()->commit(loop + QStringLiteral("0"), QStringLiteral("Loop"));
        QCOMPARE(edit->text(), loop + QStringLiteral("0"));
        // Everything is selected, so the first key replaces the page's address.
        edit->selectAll();
        const QString typed = QStringLiteral("example.org/ladder");
        for (int i = 0; i < typed.size(); ++i) {
            QTest::keyClick(edit, typed.at(i).toLatin1());
            // The page reports a new address after every key, but the edit keeps the typed text
            // and the cursor at its end.
            view()->commit(loop + QString::number(i + 1), QStringLiteral("Loop"));
            QCOMPARE(edit->text(), typed.left(i + 1));
            QCOMPARE(edit->cursorPosition(), i + 1);
        }
        // The page's addresses are still listed.
        QCOMPARE(w->cboAddress->itemText(0), loop + QString::number(typed.size()));
        m_log.clear();
        // Enter navigates to the typed text, not to the page's latest address.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(m_log, QStringList { "Navigate " + typed });
        // Gone where the user asked, the box follows the pages again.
        view()->commit(QStringLiteral("http://example.org/ladder"), QStringLiteral("Ladder"));
        QCOMPARE(edit->text(), QStringLiteral("http://example.org/ladder"));
    }

    // A page offering file after file held its window: each refusal brought the next question.
    // The user refuses the page's further downloads; a new page may ask again.
    void refusedPageOffersNoMore()
    {
        frmBrowser* w = open(QString());
        const QString site = QStringLiteral("127.0.0.1:8080");
        view()->offer(1, QStringLiteral("a.txt"), site, 4);
        QMessageBox* ask = question(w, "DownloadQuestion");
        QVERIFY(ask);
        // Not modal: the window's close box and menus keep working while it is open.
        QCOMPARE(ask->windowModality(), Qt::NonModal);
        QAbstractButton* refuse = nullptr;
        const auto buttons = ask->buttons();
        // The button is found by its text, including the & of its mnemonic.
        for (QAbstractButton* b : buttons) {
            if (b->text() == QLatin1String("&Refuse further downloads from this page"))
                refuse = b;
        }
        QVERIFY(refuse);
        // For a person to look at: the question as it shows.
        const QString shots = qEnvironmentVariable("RUNGSMITH_SHOTS");
        if (!shots.isEmpty())
            ask->grab().save(shots + QStringLiteral("/downloadquestion.png"));
        refuse->click();
        // Offers 2 to 49 carry the same last argument, 4, as the refused one and are cancelled
        // without a question: the refusal plus 48 offers makes 49 log entries.
        for (quint32 id = 2; id < 50; ++id)
            view()->offer(id, QStringLiteral("a.txt"), site, 4);
        QVERIFY(!question(w, "DownloadQuestion"));
        QCOMPARE(m_log.size(), 49);
        QCOMPARE(m_log.last(), QStringLiteral("CancelDownload 49"));
        // An offer carrying 5 asks again.
        view()->offer(50, QStringLiteral("b.txt"), site, 5);
        ask = question(w, "DownloadQuestion");
        QVERIFY(ask);
        ask->button(QMessageBox::Cancel)->click();
        // Plain Cancel refuses this file only.
        view()->offer(51, QStringLiteral("c.txt"), site, 5);
        QVERIFY(question(w, "DownloadQuestion"));
    }

    // The questions were boxes on the window's stack, which File, Exit deleted from inside their
    // own wait; each close while a question is open now ends cleanly, and leaves no file.
    void closingWhileAQuestionIsOpen_data()
    {
        QTest::addColumn<QString>("asking");
        QTest::addColumn<QString>("closer");
        // Four rows: each kind of question, closed either through the browser window or through
        // the main window.
        for (const char* asking : { "save", "cancel" }) {
            for (const char* closer : { "window", "exit" })
                QTest::addRow("%s question, %s", asking, closer) << asking << closer;
        }
    }
    void closingWhileAQuestionIsOpen()
    {
        QFETCH(QString, asking);
        QFETCH(QString, closer);
        const QString folder = DownloadTarget::folder();
        // The folder is removed so the final check sees only files this test created.
        QDir(folder).removeRecursively();
        QPointer<frmMain> main = Forms::instance<frmMain>();
        main->show();
        main->menuEntry(QStringLiteral("mnuViewWebBrowser"))->trigger();
        QPointer<frmBrowser> w = Forms::existing<frmBrowser>();
        QVERIFY(w);
        // The log is cleared, dropping the opening navigation.
        m_log.clear();
        view()->offer(1, QStringLiteral("big.bin"));
        QPointer<QMessageBox> ask = question(w, "DownloadQuestion");
        QVERIFY(ask);
        if (asking == QLatin1String("cancel")) {
            // Save, followed by a running progress report, leaves a partial file.
            ask->button(QMessageBox::Save)->click();
            view()->DownloadProgress({ m_dir.filePath(QStringLiteral("1")), 4096, 5000000,
                BrowserView::Download::State::Running, 1, {} });
            QVERIFY(
                QFileInfo::exists(DownloadTarget::partName(folder + QStringLiteral("/big.bin"))));
            // Closing with a download running keeps the window open and asks whether to cancel the
            // downloads.
            w->close();
            QVERIFY(w->isVisible());
            ask = question(w, "CancelDownloadsQuestion");
            QVERIFY(ask);
        }
        if (closer == QLatin1String("window"))
            w->close();
        else
            main->close();
        if (asking == QLatin1String("cancel")) {
            // Asked once; an exit makes it the exit's question.
            const auto boxes = w->findChildren<QMessageBox*>();
            QCOMPARE(std::count_if(
                         boxes.begin(), boxes.end(), [](QMessageBox* b) { return b->isVisible(); }),
                1);
            ask = question(w, "CancelDownloadsQuestion");
            QVERIFY(ask);
            // The question's text mentions exit only when the main window was the one closed.
            QCOMPARE(ask->text().contains(QLatin1String("exit")), closer == QLatin1String("exit"));
            QVERIFY(w->isVisible());
            const auto buttons = ask->buttons();
            for (QAbstractButton* b : buttons) {
                // Button text is compared after removing the & of its mnemonic.
                if (b->text().remove(QLatin1Char('&')) == QLatin1String("Cancel downloads"))
                    b->click();
            }
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Both the window and the question are deleted after the deferred deletes run.
        QVERIFY(!w);
        QVERIFY(!ask);
        // The main window stays visible only when the browser window alone was closed.
        QCOMPARE(main->isVisible(), closer == QLatin1String("window"));
        // In every row download 1 is cancelled exactly once, and the folder is left with no file,
        // partial or whole.
        QCOMPARE(m_log.filter(QStringLiteral("CancelDownload 1")).size(), 1);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
        // Closes whatever is left, so later tests start without windows.
        closeEverything(main.data());
    }

    // A long name pushed the row's Cancel and Open folder out of sight; it is shortened, whole in
    // its tooltip, and copies of a name with %1 in it keep it.
    void longNamesAreShortenedInTheList()
    {
        // 190 letters, then " %1.bin", where %1 must stay in the text as written.
        const QString name = QString(190, QLatin1Char('n')) + QStringLiteral(" %1.bin");
        DownloadsList list(nullptr);
        // Shown and waited on until exposed, so the row is laid out at real widths.
        list.show();
        BrowserView::Download download;
        download.id = 1;
        download.path = QStringLiteral("/tmp/") + name;
        download.total = 100;
        list.report(download);
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        auto* label = list.findChild<QLabel*>(QStringLiteral("lblName"));
        auto* cancel = list.findChild<QPushButton*>(QStringLiteral("cmdCancel"));
        auto* folder = list.findChild<QPushButton*>(QStringLiteral("cmdOpenFolder"));
        QCOMPARE(label->toolTip(), name);
        // Polled, because the name is shortened once the layout has given the label its width.
        QTRY_VERIFY(label->text() != name);
        // The shortened text carries an ellipsis, U+2026.
        QVERIFY(label->text().contains(QChar(0x2026)));
        auto* scroll = list.findChild<QScrollArea*>();
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        // The right edge of each button must fall within the viewport, so both can be reached
        // without scrolling.
        for (const QWidget* button :
            { static_cast<QWidget*>(cancel), static_cast<QWidget*>(folder) })
            QVERIFY(button->mapTo(scroll->viewport(), QPoint(button->width(), 0)).x()
                <= scroll->viewport()->width());
    }

    void addressBoxNavigatedWhenTheFocusLeft()
    {
        const QString a = QStringLiteral("http://a.example/");
        frmBrowser* w = open(a);
        view()->commit(a, QStringLiteral("A"));
        view()->commit(QStringLiteral("http://b.example/"), QStringLiteral("B"));
        m_log.clear();
        // A second widget in the window to take the focus from the address box.
        QLineEdit other(w);
        other.show();
        w->activateWindow();
        w->cboAddress->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // A listed address, typed over another text, then the focus moves away.
        w->cboAddress->setEditText(QStringLiteral("http://a.ex"));
        QTest::keyClicks(w->cboAddress->lineEdit(), QStringLiteral("ample/"));
        // The focus leaving the box must not navigate.
        other.setFocus();
        QTRY_VERIFY(other.hasFocus());
        // The wheel over the closed box does not walk through the list either.
        QWheelEvent wheel(QPointF(5, 5), w->cboAddress->mapToGlobal(QPointF(5, 5)), QPoint(),
            QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w->cboAddress, &wheel);
        QCOMPARE(m_log, QStringList());
        // Enter still navigates.
        w->cboAddress->setFocus();
        // With the focus back, Enter navigates once, to the text the box holds.
        QTest::keyClick(w->cboAddress->lineEdit(), Qt::Key_Return);
        QCOMPARE(m_log, QStringList { "Navigate " + a });
    }
};

QTEST_MAIN(tst_frmBrowser)
#include "tst_frmbrowser.moc"
