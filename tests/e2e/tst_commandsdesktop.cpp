// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include <httplib.h>

#include "LeagueStore.h"
#include "Placed.h"
#include "ProgramDesktop.h"

#include "base/AppSettings.h"
#include "base/AppState.h"
#include "base/Forms.h"
#include "shell/frmMain.h"
#include "tourney/TourneyPanel.h"
#include "tourney/frmTourney.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

using namespace Desktop;

namespace {
// Where a window's client area lies on the screen; the window manager's frame is outside it.
QRect clientOnScreen(const QString& id)
{
    const QString info = run(QStringLiteral("xwininfo"), { "-id", id });
    const auto value = [&info](const char* key) {
        const QRegularExpression re(QLatin1String(key) + QStringLiteral(":\\s*(-?\\d+)"));
        return re.match(info).captured(1).toInt();
    };
    return QRect(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"),
        value("Height"));
}

QImage screen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

bool isDark(const QColor& c)
{
    return c.lightness() < 60;
}
} // namespace

// The ladder and tourney commands on a real X server with a window manager, against the demo
// league, driven by real key presses and mouse clicks.
class tst_CommandsDesktop : public ProgramDesktopTest
{
    Q_OBJECT

    // "RANK NAME" of the demo ladder at these ranks, as the league holds them.
    QStringList rankLines(std::initializer_list<int> ranks)
    {
        league::LeagueStore store(QString::fromStdString(m_league.league.databasePath()));
        league::LeagueDb db(store);
        const QList<league::Standing> table = db.standings(QStringLiteral("demo"));
        QStringList lines;
        for (int rank : ranks) {
            if (rank >= 1 && rank <= table.size())
                lines
                    << QStringLiteral("%1 %2").arg(table[rank - 1].rank).arg(table[rank - 1].name);
        }
        return lines;
    }

    bool requested(const QString& line, int times = 1) const
    {
        return m_league.requests().count(line) >= times;
    }

    // Starts the real program, signs in as alice by keys and waits for the title page to be
    // asked for; the main window's id, empty when any step failed.
    QString startSignedIn(QProcess& program)
    {
        if (!startProgram(program))
            return {};
        const QString main = signIn();
        const bool titled = !main.isEmpty()
            && QTest::qWaitFor(
                [this] {
                    return requested(QStringLiteral("MainSite GET /demo/fr_title.php?l=demo"));
                },
                30000);
        if (!titled)
            return {};
        xdotool({ "windowactivate", "--sync", main }, true);
        return main;
    }

    // F5, the opponent typed, Enter; whether the league received the report as sent.
    bool reportLoss(const QString& typed, const QString& sent)
    {
        keys({ "F5" });
        if (focusedWindowNamed(QStringLiteral("^Enter Opponent$")).isEmpty())
            return false;
        type(typed);
        keys({ "Return" });
        return QTest::qWaitFor(
            [&] {
                return requested(QStringLiteral("CgiSite GET /cgi-bin/ladder/sql/report.cgi?"
                                                "template=base&name=alice&pass=wonderland&chal=")
                    + sent + QStringLiteral("&ladd=demo"));
            },
            20000);
    }

    // The main window active and signed in, over the league's main page.
    bool showSignedInOverAPage()
    {
        m_main = showMainWindow<frmMain>();
        if (!QTest::qWaitForWindowActive(m_main))
            return false;
        AppState::LadderName = QStringLiteral("alice");
        AppState::LadderCode = QStringLiteral("demo");
        auto* view = m_main->findChild<QWebEngineView*>(QStringLiteral("browser"));
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        m_main->menuEntry(QStringLiteral("main2"))->trigger();
        return loaded.wait(20000);
    }

private slots:
    void initTestCase() { QVERIFY(startLeague()); }

    void init() { beginTest(); }

    void cleanup() { closeMain(); }

    // The web view must neither paint over the panel nor take its clicks.
    void panelIsSeenAndClickedOverALoadedPage()
    {
        QVERIFY(showSignedInOverAPage());
        QPointer<frmMain> main = m_main;

        whenShown<frmTourney>([](frmTourney* d) {
            QTest::keyClicks(d->txtTourney, QStringLiteral("17"));
            QTest::keyClick(d->txtTourney, Qt::Key_Return);
        });
        main->menuEntry(QStringLiteral("menu"))->trigger();
        TourneyPanel* panel = main->frametourney;
        QVERIFY(panel->isVisible());

        // Left of the first button lies the panel's own background; right of the panel, the page.
        const QPoint background = panel->mapToGlobal(placed(panel, 45, 480, 15, 15).topLeft());
        const QPoint page(panel->mapToGlobal(QPoint(panel->width() + 20, 0)).x(), background.y());
        QVERIFY(main->frameGeometry().contains(page));
        QTRY_VERIFY_WITH_TIMEOUT(isDark(screen().pixelColor(background)), 20000);
        QVERIFY(!isDark(screen().pixelColor(page)));

        const QPoint registerCentre
            = panel->cmdTRegister->mapToGlobal(panel->cmdTRegister->rect().center());
        xdotool({ "mousemove", "--sync", QString::number(registerCentre.x()),
            QString::number(registerCentre.y()) });
        xdotool({ "click", "1" });
        QTRY_VERIFY_WITH_TIMEOUT(
            requested(QStringLiteral("TourneySite GET /registerpage.php?tcount=17")), 20000);
        QCOMPARE(panel->top(), TourneyPanel::CollapsedTop);
        // Collapsed, the up arrow now covers the corner the background showed in.
        QTRY_VERIFY_WITH_TIMEOUT(!isDark(screen().pixelColor(
                                     panel->mapToGlobal(placed(panel, 45, 855, 15, 15).topLeft()))),
            20000);
    }

    // From the page, Tab reaches the panel's buttons, and Space presses the one with the focus.
    void panelByKeyboard()
    {
        QVERIFY(showSignedInOverAPage());
        QPointer<frmMain> main = m_main;
        // The dialog answered by keys, and the keyboard back in the main window by itself.
        whenShown<frmTourney>([](frmTourney* d) {
            (void)waitForKeyboard(d);
            type(QStringLiteral("17"));
            keys({ "Return" });
        });
        main->menuEntry(QStringLiteral("menu"))->trigger();
        TourneyPanel* panel = main->frametourney;
        QVERIFY(panel->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), main.data(), 20000);

        auto* view = main->findChild<QWebEngineView*>(QStringLiteral("browser"));
        view->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(
            view->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == view);
        const auto inPanel = [panel] {
            return panel->isAncestorOf(QApplication::focusWidget());
        };
        // Through the page's own links first: the title page has a few dozen.
        for (int press = 0; press < 80 && !inPanel(); ++press) {
            keys({ "Tab" });
            (void)QTest::qWaitFor(inPanel, 200);
        }
        QCOMPARE(QApplication::focusWidget(), panel->cmdTRegister);
        keys({ "Tab" });
        QTRY_COMPARE(QApplication::focusWidget(), panel->cmdTPairings);
        keys({ "space" });
        QTRY_VERIFY2_WITH_TIMEOUT(
            requested(
                QStringLiteral("TourneySite GET /cgi-bin/tourney/viewpairingspick.cgi?tcount=17")),
            qPrintable(m_league.requests().join(QLatin1Char('\n'))), 20000);
    }

    void commandsByKeyboard()
    {
        // Its destructor kills the program should a check fail.
        QProcess program;
        const QString main = startSignedIn(program);
        QVERIFY(!main.isEmpty());

        // A prompt's Enter sends what was typed as one value, space and ampersand included.
        QVERIFY(reportLoss(QStringLiteral("bob &co"), QStringLiteral("bob%20%26co")));

        const QString standings
            = QStringLiteral("SearchSite GET /perl/leader.cgi?ladd=demo&range=");
        keys({ "F8" });
        QVERIFY(!focusedWindowNamed(QStringLiteral("^Choose Type$")).isEmpty());
        keys({ "Return" });
        QTRY_VERIFY_WITH_TIMEOUT(requested(standings + QStringLiteral("Top%20Fifty")), 20000);
        keys({ "F8" });
        QVERIFY(!focusedWindowNamed(QStringLiteral("^Choose Type$")).isEmpty());
        type(QStringLiteral("Most Games Played"));
        keys({ "Return" });
        QTRY_VERIFY_WITH_TIMEOUT(
            requested(standings + QStringLiteral("Most%20Games%20Played")), 20000);

        // Ctrl+C on the page, with no text field focused, is the challenge; the second time the
        // prompt still holds the opponent typed the first time.
        const QRect client = clientOnScreen(main);
        const QString challenge = QStringLiteral(
            "CgiSite GET "
            "/cgi-bin/ladder/chal/chalfind.cgi?ladd=demo&chal=carol%20%26dan&name=alice&pass="
            "wonderland");
        for (int time = 1; time <= 2; ++time) {
            xdotool({ "mousemove", "--sync", QString::number(client.center().x()),
                QString::number(client.bottom() - 20) });
            xdotool({ "click", "1" });
            keys({ "ctrl+c" });
            QVERIFY(!focusedWindowNamed(QStringLiteral("^Enter Opponent$")).isEmpty());
            if (time == 1)
                type(QStringLiteral("carol &dan"));
            keys({ "Return" });
            QTRY_VERIFY_WITH_TIMEOUT(requested(challenge, time), 20000);
        }

        // Tab goes from the number to Go To Tourney, then to the type box.
        keys({ "F12" });
        QVERIFY(!focusedWindowNamed(QStringLiteral("^Enter Tourney #$")).isEmpty());
        type(QStringLiteral("17"));
        keys({ "Tab", "Tab" });
        type(QStringLiteral("Swiss"));
        keys({ "Return" });
        QTRY_VERIFY_WITH_TIMEOUT(
            visibleWindow(QStringLiteral("^Enter Tourney #$")).isEmpty(), 20000);

        // The panel lies at the client area's top left, under the menu bar: its dark background
        // starts at the first dark row; Register is the first light thing on a row below that.
        QPoint registerButton;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QImage shot = screen();
                const int x = client.left() + 3;
                int top = client.top();
                while (top < client.top() + 80 && !isDark(shot.pixelColor(x, top)))
                    ++top;
                for (int y = top; y < top + 60; ++y) {
                    for (int bx = x; bx < x + 40; ++bx) {
                        if (!isDark(shot.pixelColor(bx, y))) {
                            registerButton = QPoint(bx + 20, y + 6);
                            return isDark(shot.pixelColor(x, top + 2));
                        }
                    }
                }
                return false;
            }(),
            20000);
        xdotool({ "mousemove", "--sync", QString::number(registerButton.x()),
            QString::number(registerButton.y()) });
        xdotool({ "click", "1" });
        QTRY_VERIFY_WITH_TIMEOUT(
            requested(QStringLiteral("TourneySite GET /registerpage.php?tcount=17")), 20000);
        // Collapsed: the top left corner is now the up arrow, no longer the panel's background.
        QTRY_VERIFY_WITH_TIMEOUT(
            !isDark(screen().pixelColor(client.left() + 3, registerButton.y() - 8)), 20000);
    }

    // The league keeps what the program reports: alice's loss to bob, who was ranked below her,
    // puts bob in her place on the standings the program is shown next.
    void reportLossMovesTheStandings()
    {
        QCOMPARE(rankLines({ 14, 15, 16, 17 }),
            QStringList({ "14 alice", "15 Dalberk", "16 Kelberk", "17 bob" }));
        QProcess program;
        const QString main = startSignedIn(program);
        QVERIFY(!main.isEmpty());

        QVERIFY(reportLoss(QStringLiteral("bob"), QStringLiteral("bob")));
        // Received is not yet written: the ranks are read from the league's store until its
        // commit shows, and the report was sent once.
        QTRY_COMPARE_WITH_TIMEOUT(rankLines({ 14, 15, 16, 17 }),
            QStringList({ "14 bob", "15 alice", "16 Dalberk", "17 Kelberk" }), 20000);
        QCOMPARE(m_league.requests().filter(QStringLiteral("/report.cgi?")).size(), 1);

        const QString standings = QStringLiteral("/perl/leader.cgi?ladd=demo&range=Top%20Fifty");
        keys({ "F8" });
        QVERIFY(!focusedWindowNamed(QStringLiteral("^Choose Type$")).isEmpty());
        keys({ "Return" });
        QTRY_VERIFY_WITH_TIMEOUT(requested(QStringLiteral("SearchSite GET ") + standings), 20000);
        // The same page again, as the program was served it.
        httplib::Client client("127.0.0.1", m_league.league.port(league::Role::Search));
        client.set_read_timeout(30);
        const httplib::Result page = client.Get(standings.toStdString());
        QVERIFY(page);
        const QString html = QString::fromStdString(page->body);
        const QRegularExpression row(
            QStringLiteral("<tr><td class=\"n\">(\\d+)</td><td><a href=\"[^\"]*\">([^<]*)</a>"));
        QStringList shown;
        for (auto it = row.globalMatch(html); it.hasNext();) {
            const auto match = it.next();
            if (match.captured(1).toInt() >= 14 && match.captured(1).toInt() <= 17)
                shown << match.captured(1) + QLatin1Char(' ') + match.captured(2);
        }
        QCOMPARE(shown, QStringList({ "14 bob", "15 alice", "16 Dalberk", "17 Kelberk" }));
    }
};

QTEST_MAIN(tst_CommandsDesktop)
#include "tst_commandsdesktop.moc"
