// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "ProgramDesktop.h"
#include "Roster.h"

#include "base/AppSettings.h"
#include "base/AppState.h"
#include "base/Forms.h"
#include "base/PageAddresses.h"
#include "browser/frmBrowser.h"
#include "shell/frmMain.h"
#include "tourney/TourneyPanel.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

using namespace Desktop;

namespace {
// The height of the page's first line of text (its heading), in pixels of a grab of the view.
int headingHeight(QWebEngineView* view)
{
    const QImage shot = view->grab().toImage();
    const auto inkOnRow = [&shot](int y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.pixelColor(x, y).lightness() < 100)
                return true;
        }
        return false;
    };
    int top = 0;
    while (top < shot.height() && !inkOnRow(top))
        ++top;
    int bottom = top;
    while (bottom < shot.height() && inkOnRow(bottom))
        ++bottom;
    return bottom - top;
}

// The height of the first line of text on the page a window shows, read off the screen: below
// the menu bar, the page starts at the first row that is all white.
int headingHeightOnScreen(const QString& windowId)
{
    const QString info = run(QStringLiteral("xwininfo"), { "-id", windowId });
    const auto value = [&info](const char* key) {
        const QRegularExpression re(QLatin1String(key) + QStringLiteral(":\\s*(-?\\d+)"));
        return re.match(info).captured(1).toInt();
    };
    const QRect client(value("Absolute upper-left X"), value("Absolute upper-left Y"),
        value("Width"), value("Height"));
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const auto row = [&](int y, auto test) {
        for (int x = client.left() + 4; x < client.left() + client.width() / 2; ++x) {
            if (!test(shot.pixelColor(x, y)))
                return false;
        }
        return true;
    };
    const auto white = [](const QColor& c) {
        return c.lightness() == 255;
    };
    const auto noInk = [](const QColor& c) {
        return c.lightness() >= 100;
    };
    int y = client.top();
    while (y < client.bottom() && !row(y, white))
        ++y;
    while (y < client.bottom() && row(y, noInk))
        ++y;
    const int top = y;
    while (y < client.bottom() && !row(y, noInk))
        ++y;
    return y - top;
}

// Keeps hiding whatever modal window a command opens, which ends the command.
struct ModalCloser
{
    QTimer timer;
    ModalCloser()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, &timer, [] {
            // Once the window manager has given it the focus, which it then hands back.
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->isActiveWindow())
                modal->hide();
        });
        timer.start();
    }
};

// Notes that a widget has been drawn.
struct PaintWatch : QObject
{
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override
    {
        painted = painted || event->type() == QEvent::Paint;
        return false;
    }
};

// Saves what the screen shows of a window, for a person to look at.
void keepShot(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("RUNGSMITH_SHOTS");
    if (folder.isEmpty())
        return;
    QGuiApplication::primaryScreen()
        ->grabWindow(0, window->frameGeometry().x(), window->frameGeometry().y(),
            window->frameGeometry().width(), window->frameGeometry().height())
        .save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}
} // namespace

// Find, zoom and the back and forward keys in the main window on a real X server with a window
// manager, typed as a user types; the menu keys keep working beside them.
class tst_PageKeysDesktop : public ProgramDesktopTest
{
    Q_OBJECT

    // The main window shown and signed in, on a page of the league, with the page focused.
    QWebEngineView* showOn(const QString& address)
    {
        m_main = showMainWindow<frmMain>();
        if (!QTest::qWaitForWindowActive(m_main))
            return nullptr;
        AppState::LadderName = QStringLiteral("alice");
        AppState::LadderPass = QStringLiteral("wonderland");
        AppState::LadderCode = QStringLiteral("demo");
        m_main->setSignedInMenus(true);
        auto* view = m_main->findChild<QWebEngineView*>(QStringLiteral("browser"));
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        m_main->browser()->Navigate(address);
        if (!loaded.wait(20000))
            return nullptr;
        view->setFocus();
        return view;
    }
    QWidget* findBar() const { return m_main->findChild<QWidget*>(QStringLiteral("findBar")); }
    QLineEdit* findBox() const { return m_main->findChild<QLineEdit*>(QStringLiteral("findText")); }
    QString findCount() const
    {
        return m_main->findChild<QLabel*>(QStringLiteral("findCount"))->text();
    }

private slots:
    void initTestCase() { QVERIFY(startLeague()); }

    void init() { beginTest(QStringLiteral("Zoom")); }

    void cleanup() { closeMain(); }

    void findByKeyboard()
    {
        QVERIFY(showOn(StandingsUrl(QStringLiteral("demo"), QStringLiteral("Top Fifty"))));
        keys({ "ctrl+f" });
        QTRY_VERIFY(findBox() && findBox()->hasFocus());
        // Rank 12 of the standings is named in its row and in both neighbours' rows.
        type(QString::fromStdString(league::Roster::names().at(11)));
        QTRY_COMPARE_WITH_TIMEOUT(findCount(), QStringLiteral("1 of 3"), 10000);
        keys({ "Return" });
        QTRY_COMPARE_WITH_TIMEOUT(findCount(), QStringLiteral("2 of 3"), 10000);
        keys({ "shift+Return" });
        QTRY_COMPARE_WITH_TIMEOUT(findCount(), QStringLiteral("1 of 3"), 10000);
        keepShot(m_main, QStringLiteral("findbar-main"));

        // The tourney panel keeps its place at the top; the bar stays clear of it.
        // Shown as the tourney dialog shows it.
        AppState::TourneyNumber = QStringLiteral("17");
        PaintWatch drawn;
        m_main->frametourney->installEventFilter(&drawn);
        m_main->frametourney->show();
        QVERIFY(m_main->frametourney->isVisible());
        const QRect panel(
            m_main->frametourney->mapToGlobal(QPoint()), m_main->frametourney->size());
        const QRect bar(findBar()->mapToGlobal(QPoint()), findBar()->size());
        QVERIFY(findBar()->isVisible());
        QVERIFY(!panel.intersects(bar));
        // The panel is drawn on the next turns of the event loop.
        QTRY_VERIFY_WITH_TIMEOUT(drawn.painted, 10000);
        keepShot(m_main, QStringLiteral("findbar-main-tourney"));
        keys({ "ctrl+f", "Escape" });
        QTRY_VERIFY(!findBar()->isVisible());
    }

    void zoomIsDrawnLargerAfterARestart()
    {
        const QString title = TitlePageUrl(QStringLiteral("demo"));
        QWebEngineView* view = showOn(title);
        QVERIFY(view);
        int plain = 0;
        QTRY_VERIFY_WITH_TIMEOUT((plain = headingHeight(view)) > 5, 10000);
        keys({ "ctrl+equal", "ctrl+equal" });
        QTRY_COMPARE(m_main->windowTitle(), QStringLiteral("125 %"));
        // Ctrl++ is typed with Shift on most keyboards.
        keys({ "ctrl+plus" });
        QTRY_COMPARE(m_main->windowTitle(), QStringLiteral("150 %"));
        keys({ "ctrl+minus" });
        QTRY_COMPARE(m_main->windowTitle(), QStringLiteral("125 %"));
        QTRY_COMPARE_WITH_TIMEOUT(m_main->windowTitle(), frmMain::caption(), 5000);
        closeEverything(m_main.data());

        view = showOn(title);
        QVERIFY(view);
        int zoomed = 0;
        QTRY_VERIFY_WITH_TIMEOUT((zoomed = headingHeight(view)) >= plain * 1.15, 10000);
        QVERIFY2(
            zoomed <= plain * 1.35, qPrintable(QStringLiteral("%1 %2").arg(plain).arg(zoomed)));
        keys({ "ctrl+0" });
        QTRY_COMPARE_WITH_TIMEOUT(headingHeight(view), plain, 10000);
    }

    // The program itself: two zoom keys, then a restart, and the title page is drawn larger.
    void programKeepsItsZoomAcrossARestart()
    {
        int heights[2] = {};
        for (int run = 0; run < 2; ++run) {
            m_league.league.clearRequests();
            // Its destructor kills the program should a check fail.
            QProcess program;
            QVERIFY(startProgram(program));
            const QString main = signIn();
            QVERIFY(!main.isEmpty());
            QTRY_VERIFY_WITH_TIMEOUT(m_league.requests().contains(
                                         QStringLiteral("MainSite GET /demo/fr_title.php?l=demo")),
                30000);
            // Read until two reads in a row agree, to be sure the page had settled.
            int previous = -1;
            QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    const int now = headingHeightOnScreen(main);
                    const bool settled = now > 5 && now == previous;
                    previous = now;
                    return settled;
                }(),
                20000);
            heights[run] = previous;
            if (run == 0) {
                xdotool({ "windowactivate", "--sync", main }, true);
                keys({ "ctrl+equal", "ctrl+equal" });
                QVERIFY(!windowNamed(QStringLiteral("^125 %$")).isEmpty());
                QVERIFY(!windowNamed(MainTitle).isEmpty());
                QCOMPARE(QSettings(settingsFile(), QSettings::IniFormat)
                             .value(QStringLiteral("Zoom/Main"))
                             .toString(),
                    QStringLiteral("125"));
            }
            QVERIFY(exitByMenu(program, main));
            QCOMPARE(program.state(), QProcess::NotRunning);
        }
        QVERIFY2(heights[1] >= heights[0] * 1.15 && heights[1] <= heights[0] * 1.35,
            qPrintable(QStringLiteral("%1 then %2").arg(heights[0]).arg(heights[1])));
    }

    void backToTheTitlePage()
    {
        QWebEngineView* view = showOn(HelpPageUrl());
        QVERIFY(view);
        const QString title = TitlePageUrl(QStringLiteral("demo"));
        const QString hall = HallOfFameUrl(QStringLiteral("demo"));
        keys({ "F3" });
        QTRY_COMPARE_WITH_TIMEOUT(m_main->browser()->LocationURL(), title, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_main->browser()->Busy(), 20000);
        keys({ "F9" });
        QTRY_COMPARE_WITH_TIMEOUT(m_main->browser()->LocationURL(), hall, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_main->browser()->Busy(), 20000);
        keys({ "alt+Left" });
        QTRY_COMPARE_WITH_TIMEOUT(m_main->browser()->LocationURL(), title, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_main->browser()->Busy(), 20000);
        keys({ "alt+Right" });
        QTRY_COMPARE_WITH_TIMEOUT(m_main->browser()->LocationURL(), hall, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_main->browser()->Busy(), 20000);

        // The mouse's side buttons, over the page.
        const QPoint centre = view->mapToGlobal(view->rect().center());
        xdotool(
            { "mousemove", "--sync", QString::number(centre.x()), QString::number(centre.y()) });
        xdotool({ "click", "8" });
        QTRY_COMPARE_WITH_TIMEOUT(m_main->browser()->LocationURL(), title, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_main->browser()->Busy(), 20000);
        xdotool({ "click", "9" });
        QTRY_COMPARE_WITH_TIMEOUT(m_main->browser()->LocationURL(), hall, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_main->browser()->Busy(), 20000);

        m_league.league.clearRequests();
        keys({ "ctrl+r" });
        QTRY_VERIFY_WITH_TIMEOUT(
            m_league.requests().contains(QStringLiteral("MainSite GET /demo/hall.php?l=demo")),
            20000);
    }

    void menuKeysStillWork_data()
    {
        QTest::addColumn<bool>("findBarOpen");
        QTest::newRow("page focused") << false;
        QTest::newRow("find bar open") << true;
    }

    void menuKeysStillWork()
    {
        QFETCH(bool, findBarOpen);
        QWebEngineView* view
            = showOn(StandingsUrl(QStringLiteral("demo"), QStringLiteral("Top Fifty")));
        QVERIFY(view);
        ModalCloser closer;
        int checked = 0;
        QList<QAction*> shortcuts;
        const auto topLevel = m_main->menuBar()->actions();
        for (const QAction* top : topLevel) {
            if (top->menu()) {
                const auto entries = top->menu()->actions();
                for (QAction* entry : entries) {
                    if (!entry->shortcut().isEmpty())
                        shortcuts.append(entry);
                }
            }
        }
        for (QAction* action : std::as_const(shortcuts)) {
            const QString name = action->objectName();
            // Login As and Log Off take turns; both are offered here, as before start-up ends.
            m_main->menuEntry(QStringLiteral("login"))->setEnabled(true);
            m_main->menuEntry(QStringLiteral("logoff"))->setEnabled(true);
            QTRY_VERIFY(!QApplication::activeModalWidget());
            QTRY_VERIFY2(m_main->isActiveWindow(), qPrintable(name));
            if (findBarOpen) {
                // A page reached by the last key closed the bar; Ctrl+F opens it again.
                if (!findBox()->hasFocus())
                    keys({ "ctrl+f" });
                QTRY_VERIFY(findBox()->hasFocus());
            } else {
                view->setFocus();
                QTRY_VERIFY(view->focusProxy()->hasFocus());
            }
            QSignalSpy triggered(action, &QAction::triggered);
            // As xdotool names them: "ctrl+h", "ctrl+F1", "F5".
            QStringList parts = action->shortcut().toString().split(QLatin1Char('+'));
            if (parts.last().size() == 1)
                parts.last() = parts.last().toLower();
            const QString key = parts.join(QLatin1Char('+'))
                                    .replace(QStringLiteral("Ctrl+"), QStringLiteral("ctrl+"));
            keys({ key });
            QVERIFY2(QTest::qWaitFor([&] { return triggered.size() == 1; }, 10000),
                qPrintable(name + QLatin1Char(' ') + key));
            ++checked;
        }
        QCOMPARE(checked, 18);
    }

    void browserWindowFindBar()
    {
        frmBrowser::Open(HallOfFameUrl(QStringLiteral("demo")));
        QPointer<frmBrowser> window = Forms::existing<frmBrowser>();
        QVERIFY(window);
        QVERIFY(waitForKeyboard(window));
        QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("Hall of Fame"), 20000);
        keys({ "ctrl+f" });
        auto* box = window->findChild<QLineEdit*>(QStringLiteral("findText"));
        QTRY_VERIFY(box->hasFocus());
        type(QString::fromStdString(league::Roster::names().at(11)));
        auto* count = window->findChild<QLabel*>(QStringLiteral("findCount"));
        QTRY_COMPARE_WITH_TIMEOUT(count->text(), QStringLiteral("1 of 1"), 10000);
        // The bar lies inside the view's area, above the window's bottom margin.
        QWidget* bar = window->findChild<QWidget*>(QStringLiteral("findBar"));
        QWidget* area = window->brwWebBrowser()->widget();
        QCOMPARE(bar->mapTo(window, QPoint(0, bar->height())).y(),
            area->mapTo(window, QPoint(0, area->height())).y());
        keepShot(window, QStringLiteral("findbar-browser"));
        type(QStringLiteral("zz"));
        QTRY_COMPARE_WITH_TIMEOUT(count->text(), QStringLiteral("No matches"), 10000);
        keepShot(window, QStringLiteral("findbar-browser-nomatch"));
        keys({ "Escape" });
        QTRY_VERIFY(!bar->isVisible());
        window->close();
    }
};

QTEST_MAIN(tst_PageKeysDesktop)
#include "tst_pagekeysdesktop.moc"
