// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "shell/ZoomLevels.h"

#include <QTest>

class tst_ZoomLevels : public QObject
{
    Q_OBJECT

private slots:
    // Each row starts at `from` and takes one `step`: 1 zooms in, -1 zooms out and 0 resets to
    // 100. A value between steps goes to the next step in that direction, so 130 gives 150 in and
    // 125 out. A value outside 25 to 500 comes back to the nearer end, so 10 in gives 25 and 900
    // out gives 500.
    void stepped_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("expected");
        QTest::newRow("in from the default") << 100 << 1 << 110;
        QTest::newRow("out from the default") << 100 << -1 << 90;
        QTest::newRow("in past a third") << 33 << 1 << 50;
        QTest::newRow("out to a third") << 50 << -1 << 33;
        QTest::newRow("in at the top stays") << 500 << 1 << 500;
        QTest::newRow("out at the bottom stays") << 25 << -1 << 25;
        QTest::newRow("in to the top") << 400 << 1 << 500;
        QTest::newRow("out to the bottom") << 33 << -1 << 25;
        QTest::newRow("reset") << 250 << 0 << 100;
        QTest::newRow("in from between steps") << 130 << 1 << 150;
        QTest::newRow("out from between steps") << 130 << -1 << 125;
        QTest::newRow("in from below the range") << 10 << 1 << 25;
        QTest::newRow("out from above the range") << 900 << -1 << 500;
    }

    void stepped()
    {
        QFETCH(int, from);
        QFETCH(int, step);
        QFETCH(int, expected);
        QCOMPARE(ZoomLevels::stepped(from, step), expected);
    }

    // Walks the whole list both ways, one step at a time. Each walk must land on every entry of
    // steps() in order, with none skipped or repeated.
    void everyStepIsReachedInTurn()
    {
        const std::vector<int> expected
            = { 25, 33, 50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300, 400, 500 };
        QCOMPARE(ZoomLevels::steps(), expected);
        std::vector<int> up { 25 };
        // The 40-entry cap ends the loop if stepping ever stalls or jumps past the end, so the
        // compare below fails instead of the test hanging.
        while (up.back() != 500 && up.size() < 40)
            up.push_back(ZoomLevels::stepped(up.back(), 1));
        QCOMPARE(up, expected);
        std::vector<int> down { 500 };
        while (down.back() != 25 && down.size() < 40)
            down.push_back(ZoomLevels::stepped(down.back(), -1));
        // The downward walk is reversed so it can be compared with the ascending list.
        QCOMPARE(std::vector<int>(down.rbegin(), down.rend()), expected);
    }

    void parse_data()
    {
        // A stored value is taken only as a percent from 25 to 500. A fraction is rounded (66.7
        // gives 67) and surrounding spaces are trimmed. A factor such as 1.25, a sign, a word, a
        // percent sign, infinity, not-a-number and 1e308 are all refused.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        // -1: ignored, the view keeps its default.
        QTest::newRow("a step") << "125" << 125;
        QTest::newRow("the smallest") << "25" << 25;
        QTest::newRow("the largest") << "500" << 500;
        QTest::newRow("between steps") << "130" << 130;
        QTest::newRow("a fraction") << "66.7" << 67;
        QTest::newRow("spaces around") << " 150 " << 150;
        QTest::newRow("below the range") << "24" << -1;
        QTest::newRow("above the range") << "501" << -1;
        QTest::newRow("a factor, not a percent") << "1.25" << -1;
        QTest::newRow("negative") << "-100" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("a word") << "large" << -1;
        QTest::newRow("with a percent sign") << "125%" << -1;
        QTest::newRow("infinite") << "inf" << -1;
        QTest::newRow("not a number") << "nan" << -1;
        QTest::newRow("huge") << "1e308" << -1;
    }

    void parse()
    {
        QFETCH(QString, stored);
        QFETCH(int, expected);
        // value_or(-1) turns a refused value into the -1 the rows use.
        QCOMPARE(ZoomLevels::parse(stored).value_or(-1), expected);
    }

    void caption()
    {
        // The caption puts a space between the number and the percent sign.
        QCOMPARE(ZoomLevels::caption(125), QStringLiteral("125 %"));
        QCOMPARE(ZoomLevels::caption(33), QStringLiteral("33 %"));
    }
};

QTEST_GUILESS_MAIN(tst_ZoomLevels)
#include "tst_zoomlevels.moc"
