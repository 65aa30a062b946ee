// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "base/FirstDrawn.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace {
class Counted : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};
} // namespace

// The steps share the one first window of the process, so they run in this order.
class tst_FirstDrawn : public QObject
{
    Q_OBJECT

private slots:
    void workWaitsUntilTheFirstWindowIsDrawn()
    {
        QStringList ran;
        int paintsSeen = -1;
        FirstDrawn::then([&] {
            ran << QStringLiteral("first");
            paintsSeen = m_window.paints;
        });
        FirstDrawn::then([&] { ran << QStringLiteral("second"); });
        // Hidden windows and turns of the loop are not enough.
        QWidget hidden;
        QCoreApplication::processEvents();
        QTest::qWait(50);
        QVERIFY(ran.isEmpty());

        m_window.resize(200, 100);
        m_window.show();
        QTRY_COMPARE(ran, QStringList({ QStringLiteral("first"), QStringLiteral("second") }));
        QVERIFY2(paintsSeen > 0, "the work ran before the window was drawn");
    }

    void laterWorkRunsOnTheNextTurn()
    {
        bool ran = false;
        FirstDrawn::then([&] { ran = true; });
        // Never inside the caller, which may still be building what the work touches.
        QVERIFY(!ran);
        QTRY_VERIFY(ran);
    }

private:
    Counted m_window;
};

QTEST_MAIN(tst_FirstDrawn)
#include "tst_firstdrawn.moc"
