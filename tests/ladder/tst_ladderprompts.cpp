// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "Placed.h"
#include "SignedInMain.h"

#include "ladder/frmChallange.h"
#include "ladder/frmDaily.h"
#include "ladder/frmFind.h"
#include "ladder/frmReport.h"
#include "ladder/frmStandings.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <limits>

namespace {
// The prompts by their window name.
QWidget* makePrompt(const QString& window)
{
    // Any window name other than the four checked builds the challenge prompt, so an unknown name
    // yields frmChallange rather than null. The caller owns the new widget.
    if (window == QLatin1String("frmReport"))
        return new frmReport;
    if (window == QLatin1String("frmFind"))
        return new frmFind;
    if (window == QLatin1String("frmDaily"))
        return new frmDaily;
    if (window == QLatin1String("frmStandings"))
        return new frmStandings;
    return new frmChallange;
}

// Maps each menu entry name to the object name of its prompt's input control. The standings entry
// names a combo box and the others name line edits; editorOf handles both kinds.
const char* const InputOf[][2]
    = { { "report", "txtRptOpp" }, { "find", "txtFindName" }, { "results", "txtDailyName" },
          { "standings", "cbo_standings" }, { "challange", "txtChallange" } };
// Maps each menu entry name to the object name of the prompt window it raises. Its rows follow
// InputOf's order, but lookUp searches by entry and does not rely on that order.
const char* const WindowOf[][2] = { { "report", "frmReport" }, { "find", "frmFind" },
    { "results", "frmDaily" }, { "standings", "frmStandings" }, { "challange", "frmChallange" } };

// Scans the rows for the entry in the first column. An entry in neither table gives a null
// QString.
QString lookUp(const char* const (&table)[5][2], const QString& entry)
{
    for (const auto& row : table) {
        if (entry == QLatin1String(row[0]))
            return QLatin1String(row[1]);
    }
    return {};
}

// Tries a combo box of that name first and returns its line edit, so an editable combo is typed
// into like a plain input. Otherwise it returns the line edit of that name, or null if there is
// none.
QLineEdit* editorOf(QWidget* prompt, const QString& input)
{
    if (auto* combo = prompt->findChild<QComboBox*>(input))
        return combo->lineEdit();
    return prompt->findChild<QLineEdit*>(input);
}
} // namespace

// The Main, Account and Ladder commands and their prompts, with the view as a stand-in.
class tst_LadderPrompts : public QObject, SignedInMain
{
    Q_OBJECT

    // Opens the entry's prompt; act runs while it is up and must dismiss it. Returns what the
    // input showed when the prompt came up.
    QString openPrompt(const QString& entry, std::function<void(QWidget*, QLineEdit*)> act)
    {
        const QString input = lookUp(InputOf, entry);
        // Keeps "(not shown)" if the hook never runs, so a caller that compares the result can
        // tell that case from an empty input.
        QString shown = QStringLiteral("(not shown)");
        // The hook is registered before the entry is triggered, because the prompt comes up during
        // trigger() and act must run while it is up.
        whenModal(lookUp(WindowOf, entry), [&](QWidget* prompt) {
            QLineEdit* editor = editorOf(prompt, input);
            // Read before act types anything, so the returned text is what the prompt opened with.
            shown = editor->text();
            act(prompt, editor);
        });
        m_main->menuEntry(entry)->trigger();
        return shown;
    }
    static void typeAndEnter(QLineEdit* editor, const QString& text)
    {
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }

private slots:
    // Runs once, before any test signs in.
    void initTestCase() { installStandIns(); }
    // Every test starts signed in with a password that holds & and =. That is why the expected
    // addresses carry it percent-encoded as p%26ss%3Dw0rd.
    void init() { signIn(QStringLiteral("p&ss=w0rd")); }
    // Runs after every row, so windows left by one row do not carry into the next.
    void cleanup() { closeAll(); }

    // One row per prompt. The size and positions are always passed through placed() before they
    // are compared, never compared raw. An empty frame means the controls sit directly on the
    // window.
    void promptsMatchTheirDesign_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("buttonCaption");
        // The standings box is wider than the design, so its longest entry shows whole.
        QTest::addColumn<int>("inputWidth");
        QTest::newRow("frmReport") << "frmReport"
                                   << "Enter Opponent" << QSize(2580, 840) << 450 << "frameReport"
                                   << "txtRptOpp"
                                   << "cmdRptReport"
                                   << "Report Loss" << 1695;
        QTest::newRow("frmFind") << "frmFind"
                                 << "Enter Name" << QSize(2310, 840) << 270 << "frameFind"
                                 << "txtFindName"
                                 << "cmdFindFind"
                                 << "Find Player" << 1695;
        // The daily prompt has no frame, so its row passes an empty frame name and the test
        // expects no group box at all.
        QTest::newRow("frmDaily") << "frmDaily"
                                  << "Enter Name" << QSize(2175, 825) << 240 << ""
                                  << "txtDailyName"
                                  << "txtDailyDaily"
                                  << "Daily Results" << 1695;
        // Only the standings row uses a combo box, so its input is taller in the test (315 against
        // 285) and wider (1815 against 1695).
        QTest::newRow("frmStandings") << "frmStandings"
                                      << "Choose Type" << QSize(2265, 825) << 255 << "Frame3"
                                      << "cbo_standings"
                                      << "cmdStandStand"
                                      << "Check Standings" << 1815;
        QTest::newRow("frmChallange") << "frmChallange"
                                      << "Enter Opponent" << QSize(2580, 840) << 420 << "Frame4"
                                      << "txtChallange"
                                      << "cmdChalChal"
                                      << "Challange" << 1695;
    }

    void promptsMatchTheirDesign()
    {
        QFETCH(QString, window);
        QFETCH(QString, caption);
        QFETCH(QSize, client);
        QFETCH(int, left);
        QFETCH(QString, frame);
        QFETCH(QString, input);
        QFETCH(QString, button);
        QFETCH(QString, buttonCaption);
        QFETCH(int, inputWidth);
        // Built directly rather than through the menu, so it is never shown. unique_ptr deletes it
        // at the end of the row.
        std::unique_ptr<QWidget> prompt(makePrompt(window));
        QCOMPARE(prompt->objectName(), window);
        QCOMPARE(prompt->windowTitle(), caption);
        // placed() at the origin gives the design client area in pixels. Equal minimum and maximum
        // sizes pin the window to exactly that size.
        const QSize size = placed(prompt.get(), 0, 0, client.width(), client.height()).size();
        QCOMPARE(prompt->minimumSize(), size);
        QCOMPARE(prompt->maximumSize(), size);
        QVERIFY(!(prompt->windowFlags() & Qt::WindowMinMaxButtonsHint));

        auto* in = prompt->findChild<QWidget*>(input);
        auto* cmd = prompt->findChild<QPushButton*>(button);
        QVERIFY(in && cmd);
        // A combo input is recognised by the cbo prefix of its object name, which only the
        // standings entry has.
        const bool combo = input.startsWith(QLatin1String("cbo"));
        // The prompts set no limit: input longer than the box's default of 32,767 is kept whole.
        auto* box = combo ? qobject_cast<QComboBox*>(in)->lineEdit() : qobject_cast<QLineEdit*>(in);
        QVERIFY(box);
        // A combo box opens with text of its own, so only line edits are checked for starting
        // empty.
        if (combo)
            QVERIFY(qobject_cast<QComboBox*>(in)->isEditable());
        else
            QCOMPARE(box->text(), QString());
        // A maxLength of int's maximum shows that no limit was set on the box.
        QCOMPARE(box->maxLength(), std::numeric_limits<int>::max());
        // 40,000 exceeds the default by 7,233 characters, so a box that truncated would fail the
        // comparison below.
        const QString longInput(40000, QLatin1Char('x'));
        box->setText(longInput);
        QCOMPARE(box->text(), longInput);
        box->clear();
        // Within a pixel: the controls sit inside a frame, whose own edge was rounded.
        const auto near = [&prompt](QWidget* control, const QRect& design) {
            // Maps the control's origin into prompt coordinates, so a control nested in a frame is
            // compared against a rectangle relative to the window.
            const QRect at(control->mapTo(prompt.get(), QPoint()), control->size());
            // A Manhattan length of at most 2 at both corners allows a pixel of drift: an offset
            // of (1,1) or (2,0) passes, (2,1) fails.
            return (at.topLeft() - design.topLeft()).manhattanLength() <= 2
                && (at.bottomRight() - design.bottomRight()).manhattanLength() <= 2;
        };
        // The input's design top is 120 and its left comes from the row; its height is 315 for a
        // combo and 285 otherwise.
        QVERIFY(near(in, placed(prompt.get(), left, 120, inputWidth, combo ? 315 : 285)));
        QCOMPARE(cmd->text(), buttonCaption);
        // The default button is the one Return presses, which promptsOpenTheirPage exercises by
        // pressing Return in the input.
        QVERIFY(cmd->isDefault());
        // Every prompt's button shares one design rectangle apart from its left edge: top 480,
        // 1695 wide and 255 high.
        QVERIFY(near(cmd, placed(prompt.get(), left, 480, 1695, 255)));
        // A single push button, so the one found by name is the only one in the prompt.
        QCOMPARE(prompt->findChildren<QPushButton*>().size(), 1);

        const auto frames = prompt->findChildren<QGroupBox*>();
        if (frame.isEmpty()) {
            QVERIFY(frames.isEmpty());
        } else {
            // When there is a frame, it is the only group box, it has no title, and both controls
            // must be its direct children.
            QCOMPARE(frames.size(), 1);
            QCOMPARE(frames.first()->objectName(), frame);
            QCOMPARE(frames.first()->title(), QString());
            QCOMPARE(in->parentWidget(), frames.first());
            QCOMPARE(cmd->parentWidget(), frames.first());
        }
        // The focus chain, given as object names, must be exactly the input followed by the
        // button.
        QCOMPARE(tabOrder(prompt.get()), (QStringList { input, button }));
    }

    void standingsListIsInItsOwnOrder()
    {
        // Built on the stack without a menu trigger, so this checks the list as the design fills
        // it.
        frmStandings prompt;
        QStringList items;
        for (int i = 0; i < prompt.cbo_standings->count(); ++i)
            items << prompt.cbo_standings->itemText(i);
        // Compared as an ordered list, so a sorted or reordered combo would fail.
        QCOMPARE(items,
            (QStringList { "Top Fifty", "Most Wins", "Most Losses", "Most Games Played",
                "Hot Players", "Cold Players", "Skill Rating" }));
        // "Choose" is not one of the seven items, so it is the edit text before any choice.
        // Opening through the menu shows Top Fifty instead, as promptsOpenTheirPage and
        // promptsReopen expect.
        QCOMPARE(prompt.cbo_standings->currentText(), QStringLiteral("Choose"));
    }

    void directCommandsOpenTheirPage_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("address");
        // These entries navigate at once, with no prompt. Each expected address holds the ladder
        // code as a%2Fb, with its slash encoded so it stays one query value.
        QTest::newRow("how") << "how"
                             << "http://main.test/php/page.php?p=start&l=a%2Fb";
        QTest::newRow("rules") << "rules"
                               << "http://main.test/php/page.php?p=rules&l=a%2Fb";
        QTest::newRow("signup") << "signup"
                                << "http://main.test/php/page.php?p=signup&l=a%2Fb";
        // The account edit goes to a different host from the others and names the ladder parameter
        // ladd rather than l.
        QTest::newRow("edit") << "edit"
                              << "http://cgi.test/cgi-bin/ladder/sql/"
                                 "user_show.cgi?ladd=a%2Fb&name=alice&pass=p%26ss%3Dw0rd";
        QTest::newRow("withdraw") << "withdraw"
                                  << "http://main.test/php/"
                                     "page.php?p=withdraw&t=base&lng=eng&l=a%2Fb&name=alice&"
                                     "pass=p%26ss%3Dw0rd";
        // The hall of fame carries the encoded ladder code in the path as well as in the query.
        QTest::newRow("hof") << "hof"
                             << "http://main.test/a%2Fb/hall.php?l=a%2Fb";
    }

    void directCommandsOpenTheirPage()
    {
        QFETCH(QString, entry);
        QFETCH(QString, address);
        // By the time trigger() returns, the single navigation is already in m_log.
        m_main->menuEntry(entry)->trigger();
        QCOMPARE(m_log, QStringList { "Navigate " + address });
        // A direct command loads no prompt form.
        QVERIFY(Forms::loaded().isEmpty());
    }

    void promptsOpenTheirPage_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("address");
        QTest::newRow("report") << "report"
                                << "bob &co"
                                << "http://cgi.test/cgi-bin/ladder/sql/"
                                   "report.cgi?template=base&name=alice&pass=p%26ss%3Dw0rd&chal="
                                   "bob%20%26co&ladd=a%2Fb";
        // An empty opponent still navigates, with chal left empty; it is not refused.
        QTest::newRow("report, nobody") << "report"
                                        << ""
                                        << "http://cgi.test/cgi-bin/ladder/sql/"
                                           "report.cgi?template=base&name=alice&pass=p%26ss%"
                                           "3Dw0rd&chal=&ladd=a%2Fb";
        // The leading space is kept and sent as %20, so the input is not trimmed.
        QTest::newRow("find") << "find"
                              << " Ann Lee"
                              << "http://search.test:81/perl/find.cgi?path=a%2Fb&name=%20Ann%20Lee";
        // The = inside the value is sent as %3D, so it cannot start a new parameter.
        QTest::newRow("results") << "results"
                                 << "x=y"
                                 << "http://search.test:81/perl/smatch.cgi?name=x%3Dy&ladd=a%2Fb";
        // A null typed value means nothing is typed, so the combo's opening text Top Fifty is
        // sent.
        QTest::newRow("standings as opened")
            << "standings" << QString()
            << "http://search.test:81/perl/leader.cgi?ladd=a%2Fb&range=Top%20Fifty";
        QTest::newRow("standings, from the list")
            << "standings"
            << "Most Games Played"
            << "http://search.test:81/perl/leader.cgi?ladd=a%2Fb&range=Most%20Games%20Played";
        // Typed text is sent as typed, lower case included, and is not matched to a list item.
        QTest::newRow("standings, typed, any case")
            << "standings"
            << "most wins"
            << "http://search.test:81/perl/leader.cgi?ladd=a%2Fb&range=most%20wins";
        QTest::newRow("challange") << "challange"
                                   << "bob &co"
                                   << "http://cgi.test/cgi-bin/ladder/chal/"
                                      "chalfind.cgi?ladd=a%2Fb&chal=bob%20%26co&name=alice&pass="
                                      "p%26ss%3Dw0rd";
    }

    // Typing replaces what the prompt opened with; Enter in the input presses the button.
    void promptsOpenTheirPage()
    {
        QFETCH(QString, entry);
        QFETCH(QString, typed);
        QFETCH(QString, address);
        bool ownerless = false;
        // Read while the prompt is up: with no parent widget, the prompt is a top-level window of
        // its own.
        openPrompt(entry, [&](QWidget* prompt, QLineEdit* editor) {
            ownerless = !prompt->parentWidget();
            if (!typed.isNull())
                QTest::keyClicks(editor, typed);
            QTest::keyClick(editor, Qt::Key_Return);
        });
        QCOMPARE(m_log, QStringList { "Navigate " + address });
        QVERIFY(ownerless);
        // Hidden, not unloaded: it keeps what was typed.
        const QString window = lookUp(WindowOf, entry);
        // After Return exactly one form stays loaded, and it is the prompt just used.
        QCOMPARE(Forms::loaded().size(), 1);
        QWidget* prompt = Forms::loaded().first()->widget();
        QCOMPARE(prompt->objectName(), window);
        QVERIFY(!prompt->isVisible());
        // A null typed value expects the opening text Top Fifty. An empty one expects an empty
        // input, as in the report row with no opponent.
        QCOMPARE(editorOf(prompt, lookUp(InputOf, entry))->text(),
            typed.isNull() ? QStringLiteral("Top Fifty") : typed);
        // Only the standings prompt has a combo box. Typing and pressing Return must not add the
        // typed text as an eighth item.
        if (auto* combo = prompt->findChild<QComboBox*>())
            QCOMPARE(combo->count(), 7);
    }

    void promptsReopen_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("closeBox");
        QTest::addColumn<QString>("reopensWith");
        QTest::newRow("report") << "report" << false << "";
        QTest::newRow("find") << "find" << false << "";
        QTest::newRow("results") << "results" << false << "";
        QTest::newRow("standings") << "standings" << false << "Top Fifty";
        // Only the challenge prompt reopens with the name typed before; the others reopen with
        // their opening text. Closed by its close box, the challenge prompt comes back empty.
        QTest::newRow("challange keeps the opponent") << "challange" << false << "Bob Two";
        QTest::newRow("report, closed") << "report" << true << "";
        QTest::newRow("standings, closed") << "standings" << true << "Top Fifty";
        QTest::newRow("challange, closed") << "challange" << true << "";
    }

    // A prompt dismissed by its button is the same window next time; one closed by its close box
    // opens nothing and comes back from its design.
    void promptsReopen()
    {
        QFETCH(QString, entry);
        QFETCH(bool, closeBox);
        QFETCH(QString, reopensWith);
        // QPointer turns null when the widget is deleted, which is how the test tells an unloaded
        // prompt from a hidden one.
        QPointer<QWidget> first;
        openPrompt(entry, [&](QWidget* prompt, QLineEdit* editor) {
            first = prompt;
            // Selecting all first makes the typed name replace any opening text, such as Top Fifty
            // in the standings combo.
            editor->selectAll();
            QTest::keyClicks(editor, QStringLiteral("Bob Two"));
            // close() acts as the close box, so no navigation may follow.
            if (closeBox)
                prompt->close();
            else
                QTest::keyClick(editor, Qt::Key_Return);
        });
        // With the close box there is no navigation and no loaded form; with Return there is one
        // of each.
        QCOMPARE(m_log.size(), closeBox ? 0 : 1);
        QCOMPARE(Forms::loaded().size(), closeBox ? 0 : 1);
        // A prompt scheduled for deletion goes away only when deferred deletes run. Flushing them
        // here lets first become null in that case before it is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(first.isNull(), closeBox);

        QPointer<QWidget> second;
        // The second opening only records what the input shows, then closes the prompt.
        const QString shown = openPrompt(entry, [&](QWidget* prompt, QLineEdit*) {
            second = prompt;
            prompt->close();
        });
        QCOMPARE(shown, reopensWith);
        // After a button dismissal, the same widget object comes back. After the close box, first
        // is null and there is nothing to compare.
        if (!closeBox)
            QCOMPARE(second, first);
    }

    void signedOutCommandsOpenNothing_data()
    {
        QTest::addColumn<QString>("entry");
        // Every menu entry, both the direct commands and those that open a prompt.
        for (const char* e : { "how", "rules", "signup", "edit", "withdraw", "report", "find",
                 "results", "standings", "hof", "challange" })
            QTest::newRow(e) << QString::fromLatin1(e);
    }

    void signedOutCommandsOpenNothing()
    {
        QFETCH(QString, entry);
        // Clearing the ladder name signs the user out for this row; every command must then answer
        // with a message alone.
        AppState::LadderName.clear();
        m_main->menuEntry(entry)->trigger();
        QCOMPARE(m_messages, QStringList { "Please Login" });
        QCOMPARE(m_log, QStringList());
        // Beyond the loaded forms, no top-level widget named frm… may exist, so a prompt that was
        // built but never loaded also fails. The main window's own name starts with frm, so it is
        // exempt.
        QCOMPARE(Forms::loaded(), QList<Form*>());
        const auto windows = QApplication::topLevelWidgets();
        for (const QWidget* w : windows)
            QVERIFY2(!w->objectName().startsWith(QLatin1String("frm")) || w == m_main,
                qPrintable(w->objectName()));
    }

    void promptsAreCentredOnTheMainWindow()
    {
        // The main window's own placing after it was shown runs first.
        QCoreApplication::processEvents();
        // Set after the pending events are processed, so the main window's own placing cannot move
        // it again before the prompt opens.
        m_main->setGeometry(300, 200, 700, 500);
        QPoint off;
        openPrompt(QStringLiteral("find"), [&](QWidget* prompt, QLineEdit*) {
            // Frame geometries include the title bars, so the two centres are those of the whole
            // windows. They are measured while the prompt is up, because it is closed right after.
            off = prompt->frameGeometry().center() - m_main->frameGeometry().center();
            prompt->close();
        });
        // Within a pixel or two of rounding either way.
        QVERIFY2(qAbs(off.x()) <= 2 && qAbs(off.y()) <= 2,
            qPrintable(QStringLiteral("off by %1,%2").arg(off.x()).arg(off.y())));
    }
};

QTEST_MAIN(tst_LadderPrompts)
#include "tst_ladderprompts.moc"
