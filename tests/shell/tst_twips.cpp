// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "shell/Twips.h"

#include <QTest>

// Twips are stored as strings in settings and converted to pixels at 15 twips a pixel, rounded.
class tst_Twips : public QObject
{
    Q_OBJECT

private slots:
    // The fallback, here 777, comes back for anything that is not a whole finite number, including
    // trailing junk and inf; a leading minus is accepted.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("expected");
        QTest::newRow("whole") << "6500" << 6500.f;
        QTest::newRow("fraction") << "1234.5" << 1234.5f;
        QTest::newRow("negative") << "-3000" << -3000.f;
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
        // 0.1 has no exact float, so format must print the shortest text that parses back, not
        // 0.100000001.
        QTest::newRow("a hand-edited tenth") << "0.1"
                                             << "0.1";
        QTest::newRow("a pixel's worth") << "1005"
                                         << "1005";
        QTest::newRow("fraction") << "1234.5"
                                  << "1234.5";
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
        const float value = Twips::parse(stored, 0);
        QCOMPARE(Twips::format(value), written);
        // A fallback of 1, not 0, so a parse that fails cannot pass by returning the value it was
        // expected to read.
        QCOMPARE(Twips::parse(Twips::format(value), 1), value);
    }

    void huge_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("pixels");
        // Converted values past MaxPixels clamp to it, in both signs.
        QTest::newRow("32000000000") << "32000000000" << int(Twips::MaxPixels);
        QTest::newRow("-32000000000") << "-32000000000" << -int(Twips::MaxPixels);
        QTest::newRow("largest float") << "3.4e38" << int(Twips::MaxPixels);
        // 1000000 / 15 is 66666.67, which rounds to 66667, inside the clamp.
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
        // All four sides get the same extreme value, so both the position and the size are huge at
        // once.
        r.left = r.top = r.width = r.height = twips;
        const QRect primary(0, 0, 1280, 1024);
        const QRect rescued = Twips::rescue(r.toPixels(), { primary }, primary);
        // Either the rescued rectangle lies whole on the screen, or it is empty.
        QVERIFY2(primary.contains(rescued) || rescued.width() <= 0 || rescued.height() <= 0,
            qPrintable(QStringLiteral("%1,%2 %3x%4")
                           .arg(rescued.x())
                           .arg(rescued.y())
                           .arg(rescued.width())
                           .arg(rescued.height())));
    }

    // Defaults of 1000 and 6500 twips give 67 and 433 pixels.
    void defaultsInPixels() { QCOMPARE(Twips::WindowRect().toPixels(), QRect(67, 67, 433, 433)); }

    // A side whose pixel value is within the slack of the loaded twips' pixels keeps those twips;
    // any other side is converted back, so 432 becomes 6480 and 431 becomes 6465.
    void savedFrom_data()
    {
        QTest::addColumn<QRect>("pixels");
        QTest::addColumn<int>("slack");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("unchanged keeps the loaded twips")
            << QRect(67, 67, 433, 433) << 0 << QStringList { "1000", "1000", "6500", "6500" };
        QTest::newRow("moved and resized")
            << QRect(100, 67, 800, 433) << 0 << QStringList { "1500", "1000", "12000", "6500" };
        QTest::newRow("one pixel off without slack")
            << QRect(67, 67, 432, 433) << 0 << QStringList { "1000", "1000", "6480", "6500" };
        QTest::newRow("one pixel off within slack")
            << QRect(68, 67, 432, 434) << 1 << QStringList { "1000", "1000", "6500", "6500" };
        QTest::newRow("two pixels off beyond slack")
            << QRect(67, 67, 431, 433) << 1 << QStringList { "1000", "1000", "6465", "6500" };
    }

    void savedFrom()
    {
        QFETCH(QRect, pixels);
        QFETCH(int, slack);
        QFETCH(QStringList, expected);
        // It starts from the default rectangle, so the rows read as offsets from 67, 67, 433, 433.
        const Twips::WindowRect r = Twips::WindowRect().savedFrom(pixels, slack);
        QCOMPARE((QStringList { Twips::format(r.left), Twips::format(r.top), Twips::format(r.width),
                     Twips::format(r.height) }),
            expected);
    }

    void rescue_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QRect>("expected");
        // Two screens side by side; the primary is the left one.
        QTest::newRow("on the primary") << QRect(100, 100, 400, 300) << QRect(100, 100, 400, 300);
        QTest::newRow("on the second") << QRect(1500, 100, 400, 300) << QRect(1500, 100, 400, 300);
        QTest::newRow("across both") << QRect(1100, 100, 400, 300) << QRect(1100, 100, 400, 300);
        // Mostly off every screen: moved to 67,67 on the primary, with its size kept.
        QTest::newRow("far right") << QRect(5000, 100, 400, 300) << QRect(67, 67, 400, 300);
        QTest::newRow("above") << QRect(100, -2000, 400, 300) << QRect(67, 67, 400, 300);
        QTest::newRow("a sliver left") << QRect(-395, 100, 400, 300) << QRect(67, 67, 400, 300);
        // At 67,67 it would run past 1280 by 1024, so it goes to the primary's corner instead.
        QTest::newRow("too big for the offset")
            << QRect(9000, 0, 1280, 1000) << QRect(0, 0, 1280, 1000);
        // Shrunk to the primary's width; its on-screen position is kept.
        QTest::newRow("wider than every screen")
            << QRect(0, 0, 66667, 300) << QRect(0, 0, 1280, 300);
        // Shrunk to 1024 high and put at the top; the left falls back to 67.
        QTest::newRow("taller than every screen, off screen")
            << QRect(5000, 5000, 400, 9999) << QRect(67, 0, 400, 1024);
    }

    void rescue()
    {
        QFETCH(QRect, rect);
        QFETCH(QRect, expected);
        const QRect primary(0, 0, 1280, 1024);
        QCOMPARE(Twips::rescue(rect, { primary, QRect(1280, 0, 1280, 1024) }, primary), expected);
    }
};

// The conversions need only QRect and strings, so no GUI application is created.
QTEST_GUILESS_MAIN(tst_Twips)
#include "tst_twips.moc"
