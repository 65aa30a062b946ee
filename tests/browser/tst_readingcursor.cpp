// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "LoadedView.h"
#include "PageScript.h"

#include "base/ScreenReader.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {
// A ladder's page as the league writes them: headings, a line of links, a table with its
// column names, a form, a list, and a heading no one sees.
const QString LadderPage = QStringLiteral(R"(<!DOCTYPE html><html><head><title>Ladder</title>
<style>:focus { outline: none }</style></head><body>
<h1 id="title">Demo Ladder</h1>
<p id="lead">Chess, <strong>3</strong> players</p>
<nav id="links" aria-label="League"><a id="standings" href="#s">Standings</a> <a id="rules" href="#r">Rules</a></nav>
<h2 id="top">Top three</h2>
<table id="table"><thead><tr id="head"><th>Rank</th><th>Player</th><th>Won</th></tr></thead>
<tbody><tr id="r1"><td>1</td><td><a id="morvane" href="#m">Morvane</a></td><td>7</td></tr>
<tr id="r2"><td>2</td><td>Torvane</td><td>5</td></tr>
<tr id="r3"><td>3</td><td>Elspeth</td><td>2</td></tr></tbody></table>
<h3 id="find">Find a player</h3>
<label id="label">Name <input id="name"></label>
<select id="pick"><option>one</option><option>two</option></select>
<ul><li id="first">First item</li><li id="second">Second item</li></ul>
<div hidden><h2 id="unseen">Unseen</h2></div>
<script>
  window.keysSeen = '';
  document.addEventListener('keydown', (e) => { window.keysSeen += e.key + ' '; });
  // Keys that come before a new page's first frames are made can be dropped by the engine.
  requestAnimationFrame(() => requestAnimationFrame(() => { window.painted = true; }));
</script>
</body></html>)");

// Where the page's focus is, as the page sees it: its id, name and role.
const QString FocusScript = QStringLiteral(R"((function() {
    var e = document.activeElement;
    return [e.id || e.tagName, e.getAttribute('aria-label') || '',
            e.getAttribute('role') || ''].join('|');
})())");

struct Key
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// "Shift+H", "Alt+Shift+Right", "Down" and the like.
QList<Key> keysOf(const QString& text)
{
    QList<Key> keys;
    const QStringList names = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& name : names) {
        const QKeySequence sequence(name);
        keys << Key { sequence[0].key(), sequence[0].keyboardModifiers() };
    }
    return keys;
}
} // namespace

// The reading cursor's keys on a page: where each puts the focus and what it names there, and
// that the page keeps its keys and its own state whenever the cursor is not for it.
class tst_ReadingCursor : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<LoadedView> m_loaded;

    QWebEngineView* engine() const
    {
        return m_loaded->view->widget()->findChild<QWebEngineView*>();
    }
    QWidget* pageWidget() const { return engine()->focusProxy(); }

    QString evaluate(const QString& script) const
    {
        return pageScriptResult(engine()->page(), script);
    }

    void press(const QString& keys)
    {
        for (const Key& key : keysOf(keys)) {
            const QString text = key.key >= Qt::Key_A && key.key <= Qt::Key_Z
                ? QString(QChar(key.key)).toLower()
                : QString();
            QKeyEvent down(QEvent::KeyPress, key.key, key.modifiers,
                key.modifiers & Qt::ShiftModifier ? text.toUpper() : text);
            QKeyEvent up(QEvent::KeyRelease, key.key, key.modifiers,
                key.modifiers & Qt::ShiftModifier ? text.toUpper() : text);
            QCoreApplication::sendEvent(pageWidget(), &down);
            QCoreApplication::sendEvent(pageWidget(), &up);
        }
    }

    // The focus once it has come to rest where expected, else where it is.
    QString focusAfter(const QString& keys, const QString& expected)
    {
        press(keys);
        QString now;
        (void)QTest::qWaitFor([&] { return (now = evaluate(FocusScript)) == expected; }, 15000);
        return now;
    }

private slots:
    void init()
    {
        qApp->setProperty(ScreenReader::ListeningProperty, true);
        m_loaded = std::make_unique<LoadedView>();
        m_loaded->holder.resize(800, 600);
        m_loaded->view->widget()->resize(800, 600);
        QSignalSpy loaded(engine(), &QWebEngineView::loadFinished);
        engine()->setHtml(LadderPage, QUrl(QStringLiteral("http://ladder.test/")));
        QVERIFY(loaded.wait(30000));
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(QStringLiteral("String(window.painted)")),
            QStringLiteral("true"), 15000);
        QVERIFY(pageWidget());
        pageWidget()->setFocus();
    }

    void cleanup()
    {
        m_loaded.reset();
        qApp->setProperty(ScreenReader::ListeningProperty, false);
    }

    void keysMoveTheFocus_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("focus");
        const QString title = QStringLiteral("title|Demo Ladder, heading level 1|listitem");
        const QString top = QStringLiteral("top|Top three, heading level 2|listitem");
        const QString find = QStringLiteral("find|Find a player, heading level 3|listitem");
        const QString table = QStringLiteral("head|Top three, table, 4 rows, 3 columns|");
        const QString links = QStringLiteral("links|Standings Rules|listitem");
        QTest::newRow("first heading, with its level") << "H" << title;
        QTest::newRow("next heading") << "H H" << top;
        QTest::newRow("heading back") << "H H H Shift+H" << top;
        QTest::newRow("a hidden heading is passed by") << "H H H H" << find;
        QTest::newRow("the last heading stays at the end") << "H H H H H" << find;
        QTest::newRow("a table at its first row: named by the heading before it, with its size")
            << "T" << table;
        QTest::newRow("no table before the first") << "T Shift+T" << table;
        QTest::newRow("a row, read with the column names") << "T Down"
                                                           << "r1|Rank 1, Player Morvane, Won 7|";
        QTest::newRow("the header row: the column names") << "T Down Up"
                                                          << "head|Rank, Player, Won|";
        QTest::newRow("lines in reading order: a heading first") << "Down" << title;
        QTest::newRow("lines: a paragraph") << "Down Down"
                                            << "lead|Chess, 3 players|listitem";
        QTest::newRow("lines: a line of links") << "Down Down Down" << links;
        QTest::newRow("lines back") << "H H Up" << links;
        QTest::newRow("lines: a label without its field") << "H H H Down"
                                                          << "label|Name|listitem";
        QTest::newRow("lines: list items") << "H H H Down Down"
                                           << "first|First item|";
        QTest::newRow("links") << "K K"
                               << "rules||";
        QTest::newRow("a link inside the table") << "T K"
                                                 << "morvane||";
        QTest::newRow("link back") << "T K Shift+K"
                                   << "rules||";
        QTest::newRow("by cell: a row's first cell") << "T Down Alt+Shift+Right"
                                                     << "r1-0|Rank 1|";
        QTest::newRow("by cell: right says the column's name")
            << "T Down Alt+Shift+Right Alt+Shift+Right"
            << "r1-1|Player Morvane|";
        QTest::newRow("by cell: down keeps the column")
            << "T Down Alt+Shift+Right Alt+Shift+Right Alt+Shift+Down"
            << "r2-1|Player Torvane|";
    }

    void keysMoveTheFocus()
    {
        QFETCH(QString, keys);
        QFETCH(QString, focus);
        // Cells have no ids of their own: each is named by its row and column.
        evaluate(QStringLiteral("document.querySelectorAll('tr').forEach(function(r) {"
                                "  Array.from(r.cells).forEach(function(c, i) {"
                                "    if (!c.id) c.id = r.id + '-' + i; }); })"));
        QCOMPARE(focusAfter(keys, focus), focus);
        // The page saw none of the cursor's keys.
        QCOMPARE(evaluate(QStringLiteral("window.keysSeen")), QString());
    }

    // What the cursor set on a line, a row or a heading goes as it leaves it; the page's own
    // outline rule never hides where it is.
    void leavesThePageAsItWas()
    {
        const QString row = QStringLiteral("r1|Rank 1, Player Morvane, Won 7|");
        QCOMPARE(focusAfter(QStringLiteral("T Down"), row), row);
        QCOMPARE(evaluate(QStringLiteral("getComputedStyle(document.activeElement).outlineStyle")),
            QStringLiteral("auto"));
        const QString heading = QStringLiteral("find|Find a player, heading level 3|listitem");
        QCOMPARE(focusAfter(QStringLiteral("H"), heading), heading);
        const QString marks = QStringLiteral(
            "['table', 'head', 'r1', 'top', 'title'].map(function(id) {"
            "  var e = document.getElementById(id);"
            "  return id + ':' + ['tabindex', 'aria-label', 'role', 'style']"
            "    .filter(function(a) { return e.getAttribute(a); }).join(); }).join(' ')");
        QCOMPARE(evaluate(marks), QStringLiteral("table: head: r1: top: title:"));
    }

    // The page's scripts cannot see the cursor, nor call it.
    void hiddenFromThePage()
    {
        const QString title = QStringLiteral("title|Demo Ladder, heading level 1|listitem");
        QCOMPARE(focusAfter(QStringLiteral("H"), title), title);
        QCOMPARE(evaluate(QStringLiteral("typeof window.rungsmithCursor + ' ' + "
                                         "Object.keys(window).filter(function(k) {"
                                         "  return /cursor|rungsmith/i.test(k); }).length")),
            QStringLiteral("undefined 0"));
    }

    // Text typed into a field keeps every letter, and a list box keeps its arrows.
    void fieldsKeepTheirKeys()
    {
        evaluate(QStringLiteral("document.getElementById('name').focus()"));
        QVERIFY(QTest::qWaitFor(
            [&] { return pageWidget()->inputMethodQuery(Qt::ImEnabled).toBool(); }, 5000));
        press(QStringLiteral("H T K"));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return evaluate(QStringLiteral("document.getElementById('name').value"))
                    == QLatin1String("htk");
            },
            5000));
        QCOMPARE(evaluate(FocusScript), QStringLiteral("name||"));

        evaluate(QStringLiteral("document.getElementById('pick').focus()"));
        press(QStringLiteral("Down"));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return evaluate(QStringLiteral("document.getElementById('pick').value"))
                    == QLatin1String("two");
            },
            5000));
        QCOMPARE(evaluate(FocusScript), QStringLiteral("pick||"));
    }

    // With no screen reader listening, the keys are the page's and nothing is set on it.
    void withoutScreenReaderNothingChanges()
    {
        qApp->setProperty(ScreenReader::ListeningProperty, false);
        press(QStringLiteral("H T Down"));
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(QStringLiteral("window.keysSeen")), QStringLiteral("h t ArrowDown "), 5000);
        QCOMPARE(evaluate(FocusScript), QStringLiteral("BODY||"));
        // Turned on while the page is shown, the cursor works on it at once.
        qApp->setProperty(ScreenReader::ListeningProperty, true);
        const QString title = QStringLiteral("title|Demo Ladder, heading level 1|listitem");
        QCOMPARE(focusAfter(QStringLiteral("H"), title), title);
    }
};

QTEST_MAIN(tst_ReadingCursor)
#include "tst_readingcursor.moc"
