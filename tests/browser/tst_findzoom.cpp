// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "LeagueFixture.h"
#include "Roster.h"

#include "base/AppSettings.h"
#include "base/BrowserView.h"
#include "base/Forms.h"
#include "base/PageAddresses.h"
#include "base/PageZoom.h"
#include "browser/frmBrowser.h"

#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace {
// A window holding one real view, its zoom kept under a key, as the program's windows do.
struct ViewWindow
{
    QWidget window;
    std::unique_ptr<BrowserView> view;
    int loads = 0;

    explicit ViewWindow(const QString& zoomKey = QStringLiteral("Main"))
    {
        window.setWindowTitle(QStringLiteral("Page window"));
        window.resize(640, 480);
        view = BrowserView::create(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view->widget());
        PageZoom::attach(&window, *view, zoomKey);
        view->DownloadComplete = [this] {
            ++loads;
        };
        window.show();
        window.activateWindow();
    }
    ~ViewWindow() { view.reset(); }

    QWebEngineView* engine() const { return view->widget()->findChild<QWebEngineView*>(); }
    QWidget* bar() const { return view->widget()->findChild<QWidget*>(QStringLiteral("findBar")); }
    QLineEdit* box() const { return bar()->findChild<QLineEdit*>(QStringLiteral("findText")); }
    QString count() const { return bar()->findChild<QLabel*>(QStringLiteral("findCount"))->text(); }

    bool go(const QString& address)
    {
        const int before = loads;
        view->Navigate(address);
        return QTest::qWaitFor([&] { return loads > before && !view->Busy(); }, 20000);
    }
    // The keys reach the page, as after a click into it.
    void focusPage()
    {
        engine()->setFocus();
        QTRY_VERIFY(engine()->focusProxy()->hasFocus());
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    // How many pixels of the page show the find highlight's yellow.
    int highlighted() const
    {
        const QImage shot = engine()->grab().toImage();
        int yellow = 0;
        for (int y = 0; y < shot.height(); y += 2) {
            for (int x = 0; x < shot.width(); x += 2) {
                const QColor c = shot.pixelColor(x, y);
                yellow += c.red() > 200 && c.green() > 150 && c.blue() < 100;
            }
        }
        return yellow;
    }
};

// Rank 10 of the standings: named in its own row and in both neighbours' rows.
QString threeTimesName()
{
    return QString::fromStdString(league::Roster::names().at(9));
}
} // namespace

// Find in page, zoom and back/forward on the real view, against the demo league.
class tst_FindZoom : public QObject
{
    Q_OBJECT

    LeagueFixture m_league;
    QTemporaryDir m_settings;

private slots:
    void initTestCase()
    {
        QVERIFY(m_league.start());
        AppSettings::setFilePath(m_settings.filePath(QStringLiteral("rungsmith.conf")));
    }

    void init() { QSettings(AppSettings::filePath(), QSettings::IniFormat).clear(); }

    void findCountsStepsAndWraps()
    {
        ViewWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QVERIFY(w.go(StandingsUrl(QStringLiteral("demo"), QStringLiteral("Top Fifty"))));
        w.focusPage();
        QVERIFY(!w.bar()->isVisible());
        // Page height taken before the bar opens, so the later check can see the bar take its room
        // from the page.
        const int pageHeight = w.engine()->height();
        w.key(Qt::Key_F, Qt::ControlModifier);
        QVERIFY(w.bar()->isVisible());
        QVERIFY(w.box()->hasFocus());
        // The page gives up the bar's height; the two share the view's area without overlap.
        QTRY_VERIFY(w.engine()->height() < pageHeight);
        // QRect::bottom() is top plus height minus one, so adding one gives the first row below
        // the page; equality means the bar starts right there, with no gap and no overlap.
        QCOMPARE(w.engine()->geometry().bottom() + 1, w.bar()->geometry().top());
        // The bar ends on the view widget's own last row, so together the page and the bar fill
        // the view down to its edge.
        QCOMPARE(w.bar()->geometry().bottom(), w.view->widget()->rect().bottom());

        // Typed in another case, as the user searches: matches ignore case.
        QTest::keyClicks(w.box(), threeTimesName().toLower());
        // Find results arrive from the engine asynchronously, so every count is polled for up to
        // ten seconds; the name is found three times and the first match becomes current.
        QTRY_COMPARE_WITH_TIMEOUT(w.count(), QStringLiteral("1 of 3"), 10000);
        w.key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(w.count(), QStringLiteral("2 of 3"), 10000);
        w.key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(w.count(), QStringLiteral("3 of 3"), 10000);
        // From the last match, Return wraps to the first: 3 of 3 becomes 1 of 3.
        w.key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(w.count(), QStringLiteral("1 of 3"), 10000);
        // Shift+Return steps backward and wraps too: from the first match to the last, 1 of 3
        // becomes 3 of 3.
        w.key(Qt::Key_Return, Qt::ShiftModifier);
        QTRY_COMPARE_WITH_TIMEOUT(w.count(), QStringLiteral("3 of 3"), 10000);
        // The bar's buttons step like the keys: findPrevious goes from 3 to 2, then findNext goes
        // from 2 back to 3.
        w.bar()->findChild<QToolButton*>(QStringLiteral("findPrevious"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(w.count(), QStringLiteral("2 of 3"), 10000);
        w.bar()->findChild<QToolButton*>(QStringLiteral("findNext"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(w.count(), QStringLiteral("3 of 3"), 10000);

        // Ctrl+F again selects the text, ready to be typed over.
        w.focusPage();
        // The page has the focus again while the bar is still open, so this Ctrl+F finds the box
        // already holding the earlier search text.
        w.key(Qt::Key_F, Qt::ControlModifier);
        QVERIFY(w.box()->hasFocus());
        QCOMPARE(w.box()->selectedText(), threeTimesName().toLower());
    }

    void noMatchIsShown()
    {
        ViewWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QVERIFY(w.go(HallOfFameUrl(QStringLiteral("demo"))));
        w.focusPage();
        // The box's usual background, taken before any search, is the reference for both the match
        // and the no-match states.
        const QColor normal = w.box()->palette().color(QPalette::Base);
        w.key(Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(w.box(), threeTimesName());
        // The hall names each player once.
        QTRY_COMPARE_WITH_TIMEOUT(w.count(), QStringLiteral("1 of 1"), 10000);
        QCOMPARE(w.box()->palette().color(QPalette::Base), normal);
        // The two letters are appended to the name, which gives text found nowhere on the page.
        QTest::keyClicks(w.box(), QStringLiteral("qz"));
        QTRY_COMPARE_WITH_TIMEOUT(w.count(), QStringLiteral("No matches"), 10000);
        QVERIFY(w.box()->palette().color(QPalette::Base) != normal);
        // Back to a match, back to the usual colour.
        w.key(Qt::Key_Backspace);
        w.key(Qt::Key_Backspace);
        QTRY_COMPARE_WITH_TIMEOUT(w.count(), QStringLiteral("1 of 1"), 10000);
        QCOMPARE(w.box()->palette().color(QPalette::Base), normal);
    }

    void escapeClosesAndClearsTheHighlights()
    {
        ViewWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QVERIFY(w.go(StandingsUrl(QStringLiteral("demo"), QStringLiteral("Top Fifty"))));
        w.focusPage();
        // The page shows none of the counted yellow before a search, so any later nonzero count
        // comes from the find highlight.
        QCOMPARE(w.highlighted(), 0);
        w.key(Qt::Key_F, Qt::ControlModifier);
        // Many names on the first screen hold an "r".
        QTest::keyClicks(w.box(), QStringLiteral("r"));
        // The image is checked only after the count reads "N of M", which means the engine has
        // reported matches.
        QTRY_VERIFY_WITH_TIMEOUT(w.count().contains(QLatin1String(" of ")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(w.highlighted() > 0, 10000);
        w.key(Qt::Key_Escape);
        QVERIFY(!w.bar()->isVisible());
        // Escape hands the focus back to the page's input widget as well as hiding the bar.
        QVERIFY(w.engine()->focusProxy()->hasFocus());
        // Polled, because the highlights go away only when the page repaints.
        QTRY_COMPARE_WITH_TIMEOUT(w.highlighted(), 0, 10000);
        // Opened again on its text, the page shows the matches again.
        w.key(Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(w.highlighted() > 0, 10000);
    }

    void anotherPageClosesTheBarAndAReloadSearchesAgain()
    {
        ViewWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        const QString standings = StandingsUrl(QStringLiteral("demo"), QStringLiteral("Top Fifty"));
        QVERIFY(w.go(standings));
        w.focusPage();
        w.key(Qt::Key_F, Qt::ControlModifier);
        QVERIFY(w.bar()->isVisible());
        QTest::keyClicks(w.box(), threeTimesName());
        QTRY_COMPARE_WITH_TIMEOUT(w.count(), QStringLiteral("1 of 3"), 10000);
        // Moved to the second match first, so the reload's return to "1 of 3" shows that the
        // search really ran again.
        w.key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(w.count(), QStringLiteral("2 of 3"), 10000);
        // The same page loaded again keeps the bar and finds its matches afresh.
        QVERIFY(w.go(standings));
        QVERIFY(w.bar()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(w.count(), QStringLiteral("1 of 3"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(w.highlighted() > 0, 10000);
        // A place in the same page keeps it.
        const QString place = standings + QStringLiteral("#top");
        // Navigate is called directly and the wait is on the address ending in "#top", not on
        // go()'s load counter.
        w.view->Navigate(place);
        QTRY_VERIFY_WITH_TIMEOUT(w.view->LocationURL().endsWith(QLatin1String("#top")), 20000);
        QVERIFY(w.bar()->isVisible());
        // A different page, reached through go(), hides the bar.
        QVERIFY(w.go(TitlePageUrl(QStringLiteral("demo"))));
        QVERIFY(!w.bar()->isVisible());
    }

    void zoomStepsWithTheirBounds()
    {
        ViewWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QVERIFY(w.go(TitlePageUrl(QStringLiteral("demo"))));
        w.focusPage();
        // Starts at 100 because init() cleared any saved level.
        QCOMPARE(w.view->zoomPercent(), 100);
        // Ctrl+= and Ctrl++ both zoom in: one step from 100 gives 110, and the next gives 125.
        w.key(Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(w.view->zoomPercent(), 110);
        QCOMPARE(w.window.windowTitle(), QStringLiteral("110 %"));
        w.key(Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(w.view->zoomPercent(), 125);
        QCOMPARE(w.window.windowTitle(), QStringLiteral("125 %"));
        // The engine's factor is the percent divided by 100, exact for 125 and the other levels
        // checked.
        QCOMPARE(w.engine()->zoomFactor(), 1.25);
        // The title returns to what it was once the level has been shown for a moment.
        QTRY_COMPARE_WITH_TIMEOUT(w.window.windowTitle(), QStringLiteral("Page window"), 5000);
        // Twenty steps are more than enough to reach the top, and the level stops at 500 instead
        // of going past it.
        for (int i = 0; i < 20; ++i)
            w.key(Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(w.view->zoomPercent(), 500);
        QCOMPARE(w.window.windowTitle(), QStringLiteral("500 %"));
        // Twenty steps down likewise stop at 25, which is a factor of 0.25.
        for (int i = 0; i < 20; ++i)
            w.key(Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(w.view->zoomPercent(), 25);
        QCOMPARE(w.engine()->zoomFactor(), 0.25);
        // Ctrl+0 goes straight back to 100 from any level.
        w.key(Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(w.view->zoomPercent(), 100);

        // Ctrl with the wheel on the page: a notch in, then a notch out.
        QWidget* page = w.engine()->focusProxy();
        const QPoint centre = page->rect().center();
        const auto wheel = [&](int angle) {
            QWheelEvent event(centre, page->mapToGlobal(centre), QPoint(), QPoint(0, angle),
                Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(page, &event);
        };
        // A positive vertical angle of 120, one standard notch, zooms in one step: 100 becomes
        // 110.
        wheel(120);
        QCOMPARE(w.view->zoomPercent(), 110);
        // A fine wheel's small parts add up to one notch.
        wheel(-60);
        QCOMPARE(w.view->zoomPercent(), 110);
        wheel(-60);
        QCOMPARE(w.view->zoomPercent(), 100);

        // The level holds for every page of the view.
        w.key(Qt::Key_Equal, Qt::ControlModifier);
        QVERIFY(w.go(HallOfFameUrl(QStringLiteral("demo"))));
        QCOMPARE(w.engine()->zoomFactor(), 1.1);
    }

    void zoomIsRememberedPerWindow()
    {
        {
            // Built in its own block, so the window is destroyed before the stored settings are
            // read below.
            ViewWindow main(QStringLiteral("Main"));
            QVERIFY(QTest::qWaitForWindowActive(&main.window));
            main.focusPage();
            // Two steps up from 100: first 110, then 125.
            main.key(Qt::Key_Equal, Qt::ControlModifier);
            main.key(Qt::Key_Equal, Qt::ControlModifier);
            QCOMPARE(main.view->zoomPercent(), 125);
        }
        // The settings file is read directly, bypassing the program, to see what was actually
        // written.
        QSettings stored(AppSettings::filePath(), QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("Zoom/Main")).toString(), QStringLiteral("125"));
        // Only the new group is written.
        QCOMPARE(stored.childGroups(), QStringList { "Zoom" });
        {
            // A new view reads the saved level; the other window keeps its own.
            ViewWindow main(QStringLiteral("Main"));
            // Checked without waiting: the saved level is applied while the window is being built.
            QCOMPARE(main.view->zoomPercent(), 125);
            QCOMPARE(main.engine()->zoomFactor(), 1.25);
            // The Browser key has nothing stored, so its window starts at the default 100 even
            // though Main is at 125.
            ViewWindow browser(QStringLiteral("Browser"));
            QCOMPARE(browser.view->zoomPercent(), 100);
        }
        // Each value is written in turn and a new Main window must fall back to 100: text that
        // isn't a number, 20 below the lowest level, 600 above the highest, and an empty value.
        for (const char* unusable : { "huge", "20", "600", "" }) {
            stored.setValue(QStringLiteral("Zoom/Main"), QLatin1String(unusable));
            // sync() puts the value in the file before the new window reads it.
            stored.sync();
            ViewWindow main(QStringLiteral("Main"));
            QCOMPARE(main.view->zoomPercent(), 100);
        }
    }

    void backAndForwardByKeysAndButtons()
    {
        ViewWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        const QString title = TitlePageUrl(QStringLiteral("demo"));
        const QString hall = HallOfFameUrl(QStringLiteral("demo"));
        // Two loads put the title page behind the hall page in the view's history.
        QVERIFY(w.go(title));
        QVERIFY(w.go(hall));
        w.focusPage();
        // Alt+Left goes back and Alt+Right goes forward, each polled until the address changes.
        w.key(Qt::Key_Left, Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(w.view->LocationURL(), title, 20000);
        w.key(Qt::Key_Right, Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(w.view->LocationURL(), hall, 20000);
        QWidget* page = w.engine()->focusProxy();
        // The mouse's back and forward buttons, clicked on the page's input widget, move through
        // the history the same way.
        QTest::mouseClick(page, Qt::BackButton);
        QTRY_COMPARE_WITH_TIMEOUT(w.view->LocationURL(), title, 20000);
        QTest::mouseClick(page, Qt::ForwardButton);
        QTRY_COMPARE_WITH_TIMEOUT(w.view->LocationURL(), hall, 20000);
        // The fixture's request record is emptied, and the forward load is left to finish, so only
        // the reload's request can match below.
        m_league.league.clearRequests();
        QTRY_VERIFY_WITH_TIMEOUT(!w.view->Busy(), 20000);
        // Ctrl+R must fetch the hall page from the fixture again; the check is on the fixture's
        // request record, not on the view.
        w.key(Qt::Key_R, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(
            m_league.requests().contains(QStringLiteral("MainSite GET /demo/hall.php?l=demo")),
            20000);
    }

    // The browser window's keys press its toolbar buttons, so the busy title follows them.
    void browserWindowKeysGoThroughItsToolbar()
    {
        const QString title = TitlePageUrl(QStringLiteral("demo"));
        const QString hall = HallOfFameUrl(QStringLiteral("demo"));
        // Open shows the program's browser window, and Forms::existing returns that single
        // instance.
        frmBrowser::Open(title);
        QPointer<frmBrowser> window = Forms::existing<frmBrowser>();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        BrowserView* view = window->brwWebBrowser();
        QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("Ladder Title"), 20000);
        view->Navigate(hall);
        QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("Hall of Fame"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!view->Busy(), 20000);
        // Once loading has ended the watch timer is stopped, so finding it running right after a
        // key shows that the key started it.
        QVERIFY(!window->timTimer->isActive());
        view->widget()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier);
        // Checked without waiting: the key acts at once through the toolbar's Back, which starts
        // the timer.
        QVERIFY(window->timTimer->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(view->LocationURL(), title, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("Ladder Title"), 20000);
        // The mouse's forward button on the page's input widget goes through the toolbar's Forward
        // in the same way.
        QTest::mouseClick(
            view->widget()->findChild<QWebEngineView*>()->focusProxy(), Qt::ForwardButton);
        QVERIFY(window->timTimer->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("Hall of Fame"), 20000);

        // Zoom keeps its own level for this window.
        view->widget()->setFocus();
        // init() cleared the settings, so one step down from 100 gives 90.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(window->windowTitle(), QStringLiteral("90 %"));
        QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("Hall of Fame"), 5000);
        // The level is already in the file while the window is still open, under the window's own
        // Browser key.
        QCOMPARE(QSettings(AppSettings::filePath(), QSettings::IniFormat)
                     .value(QStringLiteral("Zoom/Browser"))
                     .toString(),
            QStringLiteral("90"));
        // The window is closed and every form destroyed, so no browser window carries over into
        // later tests.
        window->close();
        Forms::destroyAll();
    }
};

QTEST_MAIN(tst_FindZoom)
#include "tst_findzoom.moc"
