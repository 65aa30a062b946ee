// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "base/Twips.h"

#include <QTest>
#include <algorithm>

// Checks the conversion between stored twips and screen pixels: reading and writing the stored
// text, clamping huge values, saving a window's pixel rectangle back as twips, and moving a window
// back onto a screen. The rows bear out 15 twips to a pixel, rounded: 1000 twips give 67 px and
// 6500 give 433.
class tst_Twips : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("expected");
        QTest::newRow("whole") << "6500" << 6500.f;
        QTest::newRow("fraction") << "1234.5" << 1234.5f;
        QTest::newRow("negative") << "-3000" << -3000.f;
        // 777 is the fallback handed to parse, a value no valid row uses, so each row expecting it
        // is text that must be refused. That covers empty text, a word, a number followed by
        // letters ("12px" is not read as 12), and infinity.
        QTest::newRow("empty") << "" << 777.f;
        QTest::newRow("word") << "wide" << 777.f;
        QTest::newRow("trailing junk") << "12px" << 777.f;
        QTest::newRow("infinite") << "inf" << 777.f;
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(float, expected);
        QCOMPARE(Twips::parse(text, 777.f), expected);
    }

    void formatReadsBackExactly_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("written");
        QTest::newRow("whole") << "6500"
                               << "6500";
        // 0.1 has no exact float value, yet format must write the short text back rather than the
        // float's full expansion.
        QTest::newRow("a hand-edited tenth") << "0.1"
                                             << "0.1";
        QTest::newRow("a pixel's worth") << "1005"
                                         << "1005";
        QTest::newRow("fraction") << "1234.5"
                                  << "1234.5";
        // Format writes plain digits at both extremes, here and in the tiny row below, and never
        // uses an exponent form.
        QTest::newRow("huge, never an exponent") << "32000000000"
                                                 << "32000000000";
        QTest::newRow("tiny, never an exponent") << "0.000001"
                                                 << "0.000001";
        QTest::newRow("negative") << "-3000.25"
                                  << "-3000.25";
    }

    void formatReadsBackExactly()
    {
        QFETCH(QString, stored);
        QFETCH(QString, written);
        // The two parse calls use different fallbacks, 0 and then 1. If parse refused what format
        // wrote, the read-back would give 1, and the comparison would fail instead of matching by
        // chance.
        const float value = Twips::parse(stored, 0);
        QCOMPARE(Twips::format(value), written);
        QCOMPARE(Twips::parse(Twips::format(value), 1), value);
    }

    void huge_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("pixels");
        // 32000000000 twips is about 2133333333 px at 15 a pixel; it clamps to MaxPixels, and the
        // negative row clamps to its negation.
        QTest::newRow("32000000000") << "32000000000" << int(Twips::MaxPixels);
        QTest::newRow("-32000000000") << "-32000000000" << -int(Twips::MaxPixels);
        QTest::newRow("largest float") << "3.4e38" << int(Twips::MaxPixels);
        // One million twips is 66666.7 px, which rounds to 66667 and is not clamped, so MaxPixels
        // lies above it.
        QTest::newRow("one million") << "1000000" << 66667;
    }

    // Converting must clamp, never overflow; the rescue then fits the window on the screen.
    void huge()
    {
        QFETCH(QString, stored);
        QFETCH(int, pixels);
        const float twips = Twips::parse(stored, 0);
        QCOMPARE(Twips::toPixels(twips), pixels);
        Twips::WindowRect r;
        // All four sides get the same value, so the rect is both oversized and far from the
        // 1280x1024 screen.
        r.left = r.top = r.width = r.height = twips;
        const QRect primary(0, 0, 1280, 1024);
        const QRect rescued = Twips::rescue(r.toPixels(), { primary }, primary);
        // Besides lying within the primary screen, a rescued rect with no positive width or height
        // is accepted, since the negative rows set a negative size.
        QVERIFY2(primary.contains(rescued) || rescued.width() <= 0 || rescued.height() <= 0,
            qPrintable(QStringLiteral("%1,%2 %3x%4")
                           .arg(rescued.x())
                           .arg(rescued.y())
                           .arg(rescued.width())
                           .arg(rescued.height())));
    }

    // The default rect is 1000 twips from the top left and 6500 wide and tall, as the first
    // savedFrom row shows. 1000/15 = 66.7 rounds to 67, and 6500/15 = 433.3 rounds to 433.
    void defaultsInPixels() { QCOMPARE(Twips::WindowRect().toPixels(), QRect(67, 67, 433, 433)); }

    void savedFrom_data()
    {
        QTest::addColumn<QRect>("pixels");
        QTest::addColumn<int>("slack");
        QTest::addColumn<bool>("positionKnown");
        QTest::addColumn<QStringList>("expected");
        // Unchanged pixels keep the loaded twips: converting 433 px back would give 6495, not the
        // 6500 that was loaded.
        QTest::newRow("unchanged keeps the loaded twips") << QRect(
            67, 67, 433, 433) << 0 << true << QStringList { "1000", "1000", "6500", "6500" };
        // Changed sides are multiplied by 15, so 100 px gives 1500 and 800 gives 12000; the
        // unchanged top and height keep their twips.
        QTest::newRow("moved and resized") << QRect(100, 67, 800, 433) << 0 << true
                                           << QStringList { "1500", "1000", "12000", "6500" };
        // With no slack, a width of 432 px, one less than 433, is saved as 432 × 15 = 6480.
        QTest::newRow("one pixel off without slack") << QRect(
            67, 67, 432, 433) << 0 << true << QStringList { "1000", "1000", "6480", "6500" };
        // With slack 1, the left of 68, width of 432 and height of 434 each differ by one pixel
        // from 67, 433 and 433, so all keep their loaded twips.
        QTest::newRow("one pixel off within slack") << QRect(
            68, 67, 432, 434) << 1 << true << QStringList { "1000", "1000", "6500", "6500" };
        // A width of 431 px is two off, beyond slack 1, so it is saved as 431 × 15 = 6465.
        QTest::newRow("two pixels off beyond slack") << QRect(
            67, 67, 431, 433) << 1 << true << QStringList { "1000", "1000", "6465", "6500" };
        // Wayland reports 0,0 for every window: the stored position must survive the session.
        QTest::newRow("position unknown keeps the stored position") << QRect(
            0, 0, 800, 433) << 0 << false << QStringList { "1000", "1000", "12000", "6500" };
        // When the size matches too, all four loaded values stay, and the reported 0,0 never
        // replaces 1000,1000.
        QTest::newRow("position unknown, size unchanged") << QRect(
            0, 0, 433, 433) << 0 << false << QStringList { "1000", "1000", "6500", "6500" };
    }

    void savedFrom()
    {
        QFETCH(QRect, pixels);
        QFETCH(int, slack);
        QFETCH(bool, positionKnown);
        QFETCH(QStringList, expected);
        // savedFrom runs on a default rect, so every row compares against the loaded 1000, 1000,
        // 6500 and 6500.
        const Twips::WindowRect r = Twips::WindowRect().savedFrom(pixels, slack, positionKnown);
        QCOMPARE((QStringList { Twips::format(r.left), Twips::format(r.top), Twips::format(r.width),
                     Twips::format(r.height) }),
            expected);
    }

    void rescue_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<bool>("positionKnown");
        QTest::addColumn<QRect>("expected");
        // Two screens side by side; the primary is the left one.
        QTest::newRow("on the primary")
            << QRect(100, 100, 400, 300) << true << QRect(100, 100, 400, 300);
        QTest::newRow("on the second")
            << QRect(1500, 100, 400, 300) << true << QRect(1500, 100, 400, 300);
        // The rect spans x 1100 to 1500, which is 180 px on the primary and 220 on the second. It
        // moves wholly onto the second, with its left at 1280.
        QTest::newRow("across both, onto the one showing more")
            << QRect(1100, 100, 400, 300) << true << QRect(1280, 100, 400, 300);
        // No screen holds it, so it goes to 67,67 on the primary, the default position in pixels,
        // and keeps its size.
        QTest::newRow("far right") << QRect(5000, 100, 400, 300) << true << QRect(67, 67, 400, 300);
        QTest::newRow("above") << QRect(100, -2000, 400, 300) << true << QRect(67, 67, 400, 300);
        // Only 5 of its 400 px lie on a screen, and it is placed just like the far-right row.
        QTest::newRow("a sliver left")
            << QRect(-395, 100, 400, 300) << true << QRect(67, 67, 400, 300);
        // Placed at 67,67, a window 1280 wide would reach past the primary's right edge, so it
        // goes to 0,0 instead.
        QTest::newRow("too big for the offset")
            << QRect(9000, 0, 1280, 1000) << true << QRect(0, 0, 1280, 1000);
        // The width is cut to the screen's 1280, and the position 0,0 is kept.
        QTest::newRow("wider than every screen")
            << QRect(0, 0, 66667, 300) << true << QRect(0, 0, 1280, 300);
        // It gets the default left of 67, but it is taller than 1024, so its top is 0 and its
        // height is cut to 1024.
        QTest::newRow("taller than every screen, off screen")
            << QRect(5000, 5000, 400, 9999) << true << QRect(67, 0, 400, 1024);
        // Where the platform cannot tell where a window is, nothing is moved for a position.
        QTest::newRow("position unknown, off screen, kept")
            << QRect(5000, 5000, 400, 300) << false << QRect(5000, 5000, 400, 300);
        // Without a known position, the width or height is still cut to 1280 or 1024, but the left
        // and top stay as given; the next row shows the same for height.
        QTest::newRow("position unknown, too wide, shrunk in place")
            << QRect(67, 67, 66667, 300) << false << QRect(67, 67, 1280, 300);
        QTest::newRow("position unknown, too tall, shrunk in place")
            << QRect(200, 100, 600, 5000) << false << QRect(200, 100, 600, 1024);
    }

    void rescue()
    {
        QFETCH(QRect, rect);
        QFETCH(bool, positionKnown);
        QFETCH(QRect, expected);
        const QRect primary(0, 0, 1280, 1024);
        // Two screens of 1280x1024 sit side by side, and the primary is also in the list.
        QCOMPARE(
            Twips::rescue(rect, { primary, QRect(1280, 0, 1280, 1024) }, primary, positionKnown),
            expected);
    }

    void rescueKeepsTheWholeWindowOnOneScreen_data()
    {
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QRect>("expected");
        const QList<QRect> one { QRect(0, 0, 1280, 1024) };
        const QList<QRect> two { QRect(0, 0, 1280, 1024), QRect(1280, 0, 800, 600) };
        // The stored MainWidth=1000000 at MainLeft=1000 came up 67 px beyond the right edge.
        QTest::newRow("too wide at a non-zero left")
            << one << QRect(67, 67, 66667, 433) << QRect(0, 67, 1280, 433);
        // The height is cut to 1024 and the top moved to 0, while the left of 67 stays because 433
        // px fits from there.
        QTest::newRow("too tall at a non-zero top")
            << one << QRect(67, 67, 433, 66667) << QRect(67, 0, 433, 1024);
        QTest::newRow("too wide and too tall")
            << one << QRect(67, 67, 66667, 66667) << QRect(0, 0, 1280, 1024);
        // 1000 + 285 = 1285 overshoots the right edge by 5, so the window shifts left to 995
        // without being resized.
        QTest::newRow("fits, a few pixels off the right edge")
            << one << QRect(1000, 100, 285, 300) << QRect(995, 100, 285, 300);
        // 800 + 230 = 1030 is 6 past 1024, so the top becomes 794.
        QTest::newRow("fits, a few pixels off the bottom edge")
            << one << QRect(100, 800, 300, 230) << QRect(100, 794, 300, 230);
        // Here 395 of 400 px show, so the window is only pushed right to 0, unlike the 5 px sliver
        // in the rescue rows, which goes to 67,67.
        QTest::newRow("a few pixels off the left edge")
            << one << QRect(-5, 100, 400, 300) << QRect(0, 100, 400, 300);
        // The only screen starts at y 30, so a top of 10 is lifted to 30.
        QTest::newRow("under a panel at the top")
            << QList<QRect> { QRect(0, 30, 1280, 994) } << QRect(100, 10, 400, 300)
            << QRect(100, 30, 400, 300);
        // Its left of 1300 is past 1280, so it lies only on the 800x600 second screen. It is
        // shrunk to that screen's full size at its corner, 1280,0.
        QTest::newRow("too big for the smaller screen it is on")
            << two << QRect(1300, 50, 1000, 700) << QRect(1280, 0, 800, 600);
        // The width is cut to the second screen's 800 and the left moved to 1280; the top of 100
        // is kept.
        QTest::newRow("too wide, on the second screen")
            << two << QRect(1300, 100, 5000, 300) << QRect(1280, 100, 800, 300);
    }

    void rescueKeepsTheWholeWindowOnOneScreen()
    {
        QFETCH(QList<QRect>, screens);
        QFETCH(QRect, rect);
        QFETCH(QRect, expected);
        // The first screen in each row serves as the primary.
        const QRect rescued = Twips::rescue(rect, screens, screens.first());
        QCOMPARE(rescued, expected);
        // Beyond the exact rect, some single screen must contain the whole rescued window.
        QVERIFY(std::any_of(screens.cbegin(), screens.cend(),
            [&rescued](const QRect& screen) { return screen.contains(rescued); }));
    }
};

QTEST_GUILESS_MAIN(tst_Twips)
#include "tst_twips.moc"
