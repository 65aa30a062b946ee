// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "Placed.h"
#include "SignedInMain.h"

#include "signin/frmLogin.h"
#include "signin/frmLogoff.h"
#include "tourney/TourneyPanel.h"
#include "tourney/frmTourney.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

// The Tournaments menu, the tourney dialog and the tourney panel, with the view as a stand-in.
class tst_Tourney : public QObject, SignedInMain
{
    Q_OBJECT

    TourneyPanel* panel() const { return m_main->frametourney; }

    // Tourney Menu, typing a number and a type as a user would, then Enter; returns what the
    // dialog opened with.
    QString goToTourney(const QString& number, const QString& type)
    {
        // The handler is registered before the menu is triggered, since the dialog appears as a
        // result of the trigger. It reads the fields before typing anything, so the return value
        // is the state the dialog opened with, as "number|type". For example, a fresh dialog gives
        // "|Single".
        QString opened;
        whenShown<frmTourney>([&](frmTourney* d) {
            opened = d->txtTourney->text() + QLatin1Char('|') + d->Combo1->currentText();
            QTest::keyClicks(d->txtTourney, number);
            // Selecting all and pressing Backspace first empties the editable combo's text. The
            // typed type then replaces what the dialog opened with instead of being appended to
            // it.
            d->Combo1->lineEdit()->selectAll();
            QTest::keyClick(d->Combo1->lineEdit(), Qt::Key_Backspace);
            QTest::keyClicks(d->Combo1->lineEdit(), type);
            // Return in the combo's line edit submits the dialog the way a user would.
            // pageButtonsOpenTheirPage then expects the number and type to be found in AppState.
            QTest::keyClick(d->Combo1->lineEdit(), Qt::Key_Return);
        });
        m_main->menuEntry(QStringLiteral("menu"))->trigger();
        return opened;
    }

    // The panel's state as the user sees it: hidden or not, and where it would show.
    QString state() const
    {
        // The position starts as "?" and is only named when the top and both arrows agree. If they
        // disagree, the "?" stays in the result and fails any table comparison.
        const TourneyPanel* p = panel();
        QString position = QStringLiteral("?");
        const bool upOn = p->cmdUp->isEnabled();
        const bool downOn = p->cmdDown->isEnabled();
        // "open" needs OpenTop with Up enabled and Down disabled. "collapsed" needs CollapsedTop
        // with the reverse.
        if (p->top() == TourneyPanel::OpenTop && upOn && !downOn)
            position = QStringLiteral("open");
        else if (p->top() == TourneyPanel::CollapsedTop && !upOn && downOn)
            position = QStringLiteral("collapsed");
        // Placed in the main window by the panel's own scale.
        const QRect expected = placed(
            const_cast<TourneyPanel*>(p), 0, p->top(), TourneyPanel::Width, TourneyPanel::Height);
        // A correct top with the wrong rectangle still reads, for example, "open (misplaced)".
        // This catches a panel that has moved or been resized.
        if (p->geometry() != expected)
            position += QStringLiteral(" (misplaced)");
        // isVisibleTo the main window is used so the answer does not depend on whether the main
        // window itself is shown. A hidden panel reads like "hidden collapsed".
        return (p->isVisibleTo(m_main) ? QString() : QStringLiteral("hidden ")) + position;
    }

    // One step a user takes: "go <type>", "up", "down", "close" or a page button's name.
    void step(const QString& what)
    {
        // Every "go" step uses tourney number 17. mid(3) keeps the text after "go ", which may be
        // empty (as in "go ") or a type outside the combo's list. Any word other than the four
        // keywords is taken as a button's objectName.
        if (what.startsWith(QLatin1String("go ")))
            goToTourney(QStringLiteral("17"), what.mid(3));
        else if (what == QLatin1String("up"))
            panel()->cmdUp->click();
        else if (what == QLatin1String("down"))
            panel()->cmdDown->click();
        else if (what == QLatin1String("close"))
            panel()->cmdTClose->click();
        else
            panel()->findChild<QPushButton*>(what)->click();
    }

private slots:
    void initTestCase() { installStandIns(); }
    // init signs in before each test function and each data row, and cleanup runs closeAll after
    // it. This way the rows of a data-driven test do not inherit each other's dialog or panel.
    void init() { signIn(); }
    void cleanup() { closeAll(); }

    void dialogMatchesItsDesign()
    {
        // The dialog is built directly rather than through the menu, so its design is checked
        // before any typing.
        frmTourney d;
        QCOMPARE(d.objectName(), QStringLiteral("frmTourney"));
        QCOMPARE(d.windowTitle(), QStringLiteral("Enter Tourney #"));
        const QSize size = placed(&d, 0, 0, 2640, 1110).size();
        // Minimum and maximum both equal the placed size of 2640 by 1110, so the dialog has a
        // single fixed size.
        QCOMPARE(d.minimumSize(), size);
        QCOMPARE(d.maximumSize(), size);
        QVERIFY(!(d.windowFlags() & Qt::WindowMinMaxButtonsHint));
        const QColor dark = d.palette().color(QPalette::ButtonText);
        // The window background must be the button text colour. autoFillBackground is needed for
        // the Window colour to be painted at all.
        QCOMPARE(d.palette().color(QPalette::Window), dark);
        QVERIFY(d.autoFillBackground());

        // Frame5 is placed with a y of -255, which is above the dialog's own origin.
        QCOMPARE(d.Frame5->geometry(), placed(&d, 405, -255, 1905, 1305));
        QCOMPARE(d.Frame5->title(), QString());
        QCOMPARE(d.Frame5->palette().color(QPalette::Window), dark);
        const struct
        {
            QWidget* control;
            QRect twips;
        } layout[] = {
            { d.txtTourney, { 60, 360, 1695, 285 } },
            { d.Command6, { 60, 1035, 1725, 255 } },
            { d.Label1, { 15, 735, 540, 195 } },
            { d.Combo1, { 555, 690, 1200, 315 } },
        };
        for (const auto& c : layout) {
            // Each control must be a child of Frame5, and its twips are placed relative to Frame5
            // rather than to the dialog.
            QCOMPARE(c.control->parentWidget(), d.Frame5);
            QCOMPARE(c.control->geometry(),
                placed(d.Frame5, c.twips.x(), c.twips.y(), c.twips.width(), c.twips.height()));
        }
        QCOMPARE(d.txtTourney->text(), QString());
        QCOMPARE(d.Command6->text(), QStringLiteral("Go To Tourney"));
        // Command6 being the default button goes with enterInTheNumberBoxGoesToTourney, which
        // submits the dialog with Return from the number box.
        QVERIFY(d.Command6->isDefault());
        QCOMPARE(d.Label1->text(), QStringLiteral("Type : "));
        // Only the horizontal alignment bits are compared, so vertical alignment is not checked.
        QCOMPARE(d.Label1->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(d.Label1->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(d.Label1->palette().color(QPalette::Window), QColor(Qt::black));
        // The combo is editable, so types outside the list can be typed in. The panel table relies
        // on this for a lower-case type, "Knockout" and an empty type.
        QVERIFY(d.Combo1->isEditable());
        QCOMPARE(d.Combo1->currentText(), QStringLiteral("Single"));
        QStringList items;
        for (int i = 0; i < d.Combo1->count(); ++i)
            items << d.Combo1->itemText(i);
        QCOMPARE(items, (QStringList { "Single", "Double", "Swiss" }));
        // The tab order does not follow the screen order. Combo1 sits at y 690, above Command6 at
        // y 1035, yet it is reached last, and Label1 is skipped.
        QCOMPARE(tabOrder(&d), (QStringList { "txtTourney", "Command6", "Combo1" }));
    }

    void panelMatchesItsDesign()
    {
        TourneyPanel* p = panel();
        QCOMPARE(p->objectName(), QStringLiteral("frametourney"));
        QCOMPARE(p->parentWidget(), m_main->centralWidget());
        // After sign-in the panel exists but is hidden, at its open position with Up enabled.
        QCOMPARE(state(), QStringLiteral("hidden open"));
        // Above the view: later among its siblings.
        QWidget* view = m_main->findChild<QWidget*>(QStringLiteral("browser"));
        const auto siblings = m_main->centralWidget()->children();
        // A later index among the central widget's children means the panel is stacked above the
        // view.
        QVERIFY(siblings.indexOf(p) > siblings.indexOf(view));
        // The Window and WindowText colours must be equal, so the panel's background is painted in
        // its own text colour.
        QCOMPARE(p->palette().color(QPalette::Window), p->palette().color(QPalette::WindowText));
        QVERIFY(p->autoFillBackground());

        const struct
        {
            const char* name;
            const char* caption;
            QRect twips;
            bool enabled;
        } controls[] = {
            { "cmdTRegister", "Register", { 120, 240, 1215, 255 }, true },
            { "cmdTPairings", "Pairings", { 120, 480, 1215, 255 }, true },
            { "cmdTStandings", "Standings", { 1320, 240, 1215, 255 }, true },
            { "cmdTCheckin", "Team/Checkin", { 1320, 480, 1215, 255 }, true },
            { "cmdTPrizes", "Prizes", { 2520, 240, 1215, 255 }, true },
            { "cmdTRules", "Rules", { 2520, 480, 1215, 255 }, true },
            { "cmdTReport", "Report", { 3720, 240, 1215, 255 }, true },
            { "cmdTClose", "Close Menu", { 3720, 480, 1215, 255 }, true },
            { "cmdUp", "/\\", { 0, 840, 495, 255 }, true },
            { "cmdDown", "\\/", { 4560, 840, 495, 255 }, false },
        };
        // order collects the names in table order. The tab order must therefore run exactly from
        // cmdTRegister through cmdDown.
        QStringList order;
        for (const auto& c : controls) {
            auto* button = p->findChild<QPushButton*>(QLatin1String(c.name));
            QVERIFY2(button, c.name);
            QCOMPARE(button->text(), QLatin1String(c.caption));
            QCOMPARE(button->geometry(),
                placed(p, c.twips.x(), c.twips.y(), c.twips.width(), c.twips.height()));
            // cmdDown starts disabled because a fresh panel is at its open position.
            QCOMPARE(button->isEnabled(), c.enabled);
            order << QLatin1String(c.name);
        }
        QCOMPARE(tabOrder(p), order);

        QCOMPARE(p->Label1->text(),
            QStringLiteral("Tourney   ||   M   ||   E  ||  N  ||  U  ||   Tourney"));
        QCOMPARE(p->Label1->geometry(), placed(p, 105, 840, 4815, 255));
        QCOMPARE(p->Label1->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        // The label text uses the panel's HighlightedText colour and has no fill of its own, so
        // the panel's background shows behind it.
        QCOMPARE(p->Label1->palette().color(QPalette::WindowText),
            p->palette().color(QPalette::HighlightedText));
        QVERIFY(!p->Label1->autoFillBackground());
        // The arrows lie over the ends of the label.
        QVERIFY(siblings.size() > 0);
        const auto inPanel = p->children();
        // The arrow buttons come after Label1 among the panel's children, so they paint over the
        // label where they overlap it. Label1 spans x 105 to 4920 at y 840, while cmdUp covers 0
        // to 495 and cmdDown covers 4560 to 5055.
        QVERIFY(inPanel.indexOf(p->cmdUp) > inPanel.indexOf(p->Label1));
        QVERIFY(inPanel.indexOf(p->cmdDown) > inPanel.indexOf(p->Label1));
        QCOMPARE(p->Line2->geometry(), placed(p, 0, 840, 5040, 15));
        QCOMPARE(p->Line1->geometry(), placed(p, 15, 1065, 5040, 15));
    }

    void panelStateTable_data()
    {
        // Each row replays the before steps, then applies one event. It states the panel's state
        // afterwards and whether exactly one navigation was logged.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("navigates");
        // "open" is reached by one Go To Tourney, and "collapsed" by Go To Tourney followed by up.
        const QStringList open { "go Swiss" };
        const QStringList collapsed { "go Swiss", "up" };
        QTest::newRow("hidden, first Go To Tourney") << QStringList() << "go Swiss"
                                                     << "open" << false;
        // Close Menu hides the panel but keeps its collapsed position. The next Go To Tourney
        // therefore shows it collapsed, not open.
        QTest::newRow("hidden after collapsed, Go To Tourney")
            << QStringList { "go Swiss", "up", "close" } << "go Double"
            << "collapsed" << false;
        // From open, a page button both navigates and collapses the panel. From collapsed, it
        // navigates and the panel stays collapsed.
        QTest::newRow("open, page") << open << "cmdTRegister"
                                    << "collapsed" << true;
        QTest::newRow("open, up") << open << "up"
                                  << "collapsed" << false;
        QTest::newRow("collapsed, down") << collapsed << "down"
                                         << "open" << false;
        QTest::newRow("collapsed, page") << collapsed << "cmdTRules"
                                         << "collapsed" << true;
        QTest::newRow("open, Close Menu") << open << "close"
                                          << "hidden open" << false;
        QTest::newRow("collapsed, Close Menu") << collapsed << "close"
                                               << "hidden collapsed" << false;
        QTest::newRow("open, Go To Tourney") << open << "go Single"
                                             << "open" << false;
        QTest::newRow("collapsed, Go To Tourney") << collapsed << "go Single"
                                                  << "collapsed" << false;
        // In these three rows the type is not spelled exactly as a list item. They expect no
        // navigation and no change of position.
        QTest::newRow("open, page, lower-case type") << QStringList { "go swiss" } << "cmdTPrizes"
                                                     << "open" << false;
        QTest::newRow("collapsed, page, unknown type")
            << QStringList { "go Knockout", "up" } << "cmdTPrizes"
            << "collapsed" << false;
        QTest::newRow("open, page, empty type") << QStringList { "go " } << "cmdTReport"
                                                << "open" << false;
    }

    void panelStateTable()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, event);
        QFETCH(QString, after);
        QFETCH(bool, navigates);
        for (const QString& s : before)
            step(s);
        // The log is cleared after the setup steps, so only a navigation caused by the event
        // itself is counted.
        m_log.clear();
        step(event);
        QCOMPARE(state(), after);
        QCOMPARE(m_log.size(), navigates ? 1 : 0);
        // No row may produce a message, including the rows with a lower-case, unknown or empty
        // type.
        QVERIFY(m_messages.isEmpty());
    }

    void pageButtonsOpenTheirPage_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("address");
        // address is the exact text the view is asked to navigate to. The number goes into tcount,
        // or into the path for Rules.
        const QString site = QStringLiteral("http://tourney.test");
        QTest::newRow("Register") << "cmdTRegister"
                                  << "Swiss"
                                  << "17" << site + "/registerpage.php?tcount=17";
        QTest::newRow("Register, Single") << "cmdTRegister"
                                          << "Single"
                                          << "17" << site + "/registerpage.php?tcount=17";
        QTest::newRow("Register, Double") << "cmdTRegister"
                                          << "Double"
                                          << "17" << site + "/registerpage.php?tcount=17";
        QTest::newRow("Standings") << "cmdTStandings"
                                   << "Swiss"
                                   << "17" << site + "/standings.php?tcount=17";
        QTest::newRow("Prizes") << "cmdTPrizes"
                                << "Swiss"
                                << "17" << site + "/prizes.php?tcount=17";
        QTest::newRow("Report") << "cmdTReport"
                                << "Swiss"
                                << "17" << site + "/cgi-bin/tourney/reportmatchpage.cgi?tcount=17";
        QTest::newRow("Pairings") << "cmdTPairings"
                                  << "Swiss"
                                  << "17"
                                  << site + "/cgi-bin/tourney/viewpairingspick.cgi?tcount=17";
        QTest::newRow("Team/Checkin") << "cmdTCheckin"
                                      << "Swiss"
                                      << "17" << site + "/players.php?tcount=17";
        QTest::newRow("Rules") << "cmdTRules"
                               << "Swiss"
                               << "17" << site + "/tourney/17/rules.php";
        // An empty number is not refused. It yields an empty tcount, or a double slash in the
        // Rules path.
        QTest::newRow("Register, no number") << "cmdTRegister"
                                             << "Single"
                                             << "" << site + "/registerpage.php?tcount=";
        QTest::newRow("Rules, no number") << "cmdTRules"
                                          << "Single"
                                          << "" << site + "/tourney//rules.php";
        // In the Rules path the number is percent-encoded. "1 /../7" becomes "1%20%2F..%2F7", with
        // the space as %20 and each slash as %2F.
        QTest::newRow("Rules, a number with a path in it")
            << "cmdTRules"
            << "Double"
            << "1 /../7" << site + "/tourney/1%20%2F..%2F7/rules.php";
    }

    void pageButtonsOpenTheirPage()
    {
        QFETCH(QString, button);
        QFETCH(QString, type);
        QFETCH(QString, number);
        QFETCH(QString, address);
        // Each row opens a new dialog, which starts with an empty number and Single whatever type
        // the row goes on to type.
        QCOMPARE(goToTourney(number, type), QStringLiteral("|Single"));
        QCOMPARE(AppState::TourneyNumber, number);
        QCOMPARE(AppState::TourneyType, type);
        QVERIFY(m_log.isEmpty());
        step(button);
        QCOMPARE(m_log, QStringList { "Navigate " + address });
    }

    void menuReopensWithAnEmptyNumberAndTheLastType()
    {
        goToTourney(QStringLiteral("17"), QStringLiteral("Swiss"));
        QPointer<frmTourney> first = Forms::existing<frmTourney>();
        // After Return the dialog is hidden but kept.
        QVERIFY(first && !first->isVisible());
        // Reopening reuses the same object. The number is cleared while the type is still the last
        // one entered, Swiss.
        QCOMPARE(
            goToTourney(QStringLiteral("18"), QStringLiteral("Double")), QStringLiteral("|Swiss"));
        QCOMPARE(Forms::existing<frmTourney>(), first.data());
        QCOMPARE(AppState::TourneyNumber, QStringLiteral("18"));
    }

    void closeBoxStoresNothing()
    {
        goToTourney(QStringLiteral("17"), QStringLiteral("Swiss"));
        step(QStringLiteral("up"));
        whenShown<frmTourney>([](frmTourney* d) {
            QTest::keyClicks(d->txtTourney, QStringLiteral("99"));
            d->Combo1->setEditText(QStringLiteral("Double"));
            // Closing with the window's close, instead of submitting, must leave AppState and the
            // collapsed panel as they were.
            d->close();
        });
        m_main->menuEntry(QStringLiteral("menu"))->trigger();
        QCOMPARE(AppState::TourneyNumber, QStringLiteral("17"));
        QCOMPARE(AppState::TourneyType, QStringLiteral("Swiss"));
        QCOMPARE(state(), QStringLiteral("collapsed"));
        // Deferred deletes are flushed so the check shows the closed dialog was scheduled for
        // deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Forms::existing<frmTourney>());
        QCOMPARE(
            goToTourney(QStringLiteral("5"), QStringLiteral("Single")), QStringLiteral("|Single"));
    }

    void enterInTheNumberBoxGoesToTourney()
    {
        // Only a number is typed, then Return in the number box, so the combo's untouched Single
        // is what gets stored.
        whenShown<frmTourney>([](frmTourney* d) {
            QTest::keyClicks(d->txtTourney, QStringLiteral("4"));
            QTest::keyClick(d->txtTourney, Qt::Key_Return);
        });
        m_main->menuEntry(QStringLiteral("menu"))->trigger();
        QCOMPARE(AppState::TourneyNumber, QStringLiteral("4"));
        QCOMPARE(AppState::TourneyType, QStringLiteral("Single"));
        QCOMPARE(state(), QStringLiteral("open"));
    }

    void calendarOpensTheCalendarOnly()
    {
        // The calendar entry navigates at once without opening the dialog or showing the panel.
        // The slash in its path argument is sent as %2F.
        m_main->menuEntry(QStringLiteral("calendar"))->trigger();
        QCOMPARE(m_log,
            QStringList {
                "Navigate http://tourney.test/cgi-bin/tourney/gencalendar.cgi?path=a%2Fb" });
        QCOMPARE(state(), QStringLiteral("hidden open"));
    }

    void signedOutTheMenuOpensNoDialog()
    {
        // With an empty LadderName the menu counts as signed out. It shows one "Please Login"
        // message, creates no dialog, and the panel stays hidden.
        AppState::LadderName.clear();
        m_main->menuEntry(QStringLiteral("menu"))->trigger();
        QCOMPARE(m_messages, QStringList { "Please Login" });
        QVERIFY(!Forms::existing<frmTourney>());
        QCOMPARE(state(), QStringLiteral("hidden open"));
    }

    void logOffLeavesThePanelWorking()
    {
        // Log off reaches the main window as the program does, loaded after its sign-in.
        whenShown<frmLogin>([](frmLogin* d) { d->hide(); });
        Forms::get<frmMain>();
        goToTourney(QStringLiteral("17"), QStringLiteral("Swiss"));
        whenShown<frmLogoff>([](frmLogoff* d) { d->Command2->click(); });
        m_main->menuEntry(QStringLiteral("logoff"))->trigger();
        // Logging off neither hides the panel nor clears the tourney number. A page button still
        // navigates with tcount=17 afterwards.
        QVERIFY(!AppState::signedIn());
        QCOMPARE(state(), QStringLiteral("open"));
        step(QStringLiteral("cmdTPairings"));
        QCOMPARE(m_log,
            QStringList {
                "Navigate http://tourney.test/cgi-bin/tourney/viewpairingspick.cgi?tcount=17" });
    }

    void resizingNeverMovesThePanel()
    {
        goToTourney(QStringLiteral("17"), QStringLiteral("Swiss"));
        // The panel must keep the rectangle it got when opened through plain resizes, maximize and
        // restore.
        const QRect open = panel()->geometry();
        for (const QSize size : { QSize(200, 150), QSize(1000, 700) }) {
            m_main->resize(size);
            // QTRY waits for the central widget to take the new width, so the comparison runs
            // after the resize has been applied.
            QTRY_COMPARE(m_main->centralWidget()->width(), size.width());
            QCOMPARE(panel()->geometry(), open);
        }
        m_main->showMaximized();
        QTRY_VERIFY(m_main->isMaximized());
        QCOMPARE(panel()->geometry(), open);
        m_main->showNormal();
        QCOMPARE(panel()->geometry(), open);
    }
};

QTEST_MAIN(tst_Tourney)
#include "tst_tourney.moc"
