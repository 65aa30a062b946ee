// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "base/ZoomLevels.h"

#include <QTest>
#include <algorithm>
#include <functional>

// Checks the zoom percentages: stepping between fixed levels, resetting, reading stored text, and
// the caption.
class tst_ZoomLevels : public QObject
{
    Q_OBJECT

private slots:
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
        // A step of 0 gives 100 from any start.
        QTest::newRow("reset") << 250 << 0 << 100;
        // From 130, which lies between the steps 125 and 150, +1 goes to the next step above and
        // -1 to the next step below.
        QTest::newRow("in from between steps") << 130 << 1 << 150;
        QTest::newRow("out from between steps") << 130 << -1 << 125;
        // Starts outside the steps land on the nearest end: 10 stepped in gives 25, and 900
        // stepped out gives 500.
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

    // The steps as a user meets them: ascending within the stored bounds, 100 % among them, each
    // reached from its neighbour by one step, and each stored and read back unchanged.
    void stepsHoldTogether()
    {
        const std::vector<int>& steps = ZoomLevels::steps();
        // At least three steps are needed, so there is a bottom, a top and one between.
        QVERIFY(steps.size() > 2);
        // Passing less_equal makes equal neighbours count as out of order, so the check demands
        // that each step lie strictly above the one before.
        QVERIFY(std::is_sorted(steps.begin(), steps.end(), std::less_equal<int>()));
        QVERIFY(std::find(steps.begin(), steps.end(), ZoomLevels::Default) != steps.end());
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const int step = steps[i];
            // value_or(-1) turns a refused parse into -1, which no step equals.
            QCOMPARE(ZoomLevels::parse(QString::number(step)).value_or(-1), step);
            if (i + 1 < steps.size())
                QCOMPARE(ZoomLevels::stepped(step, 1), steps[i + 1]);
            if (i > 0)
                QCOMPARE(ZoomLevels::stepped(step, -1), steps[i - 1]);
        }
        // Together with the loop, one below the first step and one above the last both fail to
        // parse, so the accepted range is exactly first step to last step.
        QVERIFY(!ZoomLevels::parse(QString::number(steps.front() - 1)));
        QVERIFY(!ZoomLevels::parse(QString::number(steps.back() + 1)));
    }

    void parse_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        // -1: ignored, the view keeps its default.
        QTest::newRow("a step") << "125" << 125;
        QTest::newRow("the smallest") << "25" << 25;
        QTest::newRow("the largest") << "500" << 500;
        QTest::newRow("between steps") << "130" << 130;
        // A fraction is rounded, so 66.7 reads as 67, while the whole value 130 between steps is
        // kept as it is.
        QTest::newRow("a fraction") << "66.7" << 67;
        QTest::newRow("spaces around") << " 150 " << 150;
        QTest::newRow("below the range") << "24" << -1;
        QTest::newRow("above the range") << "501" << -1;
        // 1.25 falls below the floor of 25, so a factor is refused rather than scaled to 125.
        QTest::newRow("a factor, not a percent") << "1.25" << -1;
        QTest::newRow("negative") << "-100" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("a word") << "large" << -1;
        // The percent sign is not stripped, so text that carries it is refused.
        QTest::newRow("with a percent sign") << "125%" << -1;
        QTest::newRow("infinite") << "inf" << -1;
        QTest::newRow("not a number") << "nan" << -1;
        // 1e308 is finite but far above 500.
        QTest::newRow("huge") << "1e308" << -1;
    }

    void parse()
    {
        QFETCH(QString, stored);
        QFETCH(int, expected);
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
