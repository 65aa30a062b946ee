// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "TextFit.h"

#include "FixedWindows.h"
#include "WindowTables.h"

#include <QTest>
#include <memory>

// Every fixed text of every fixed-size window is fully visible in the font the desktop gives.
class tst_TextFit : public QObject
{
    Q_OBJECT

    QStringList m_log;

private slots:
    void initTestCase() { WindowTables::setUp(&m_log); }

    // The fixed windows as built; the browser window and the windows it opens once shown and
    // laid out.
    void everyTextFits_data()
    {
        QTest::addColumn<WindowTables::Factory>("factory");
        QTest::addColumn<bool>("shown");
        WindowTables::addRows(FixedWindows::all(), false);
        WindowTables::addRows(FixedWindows::browser(), true);
    }
    void everyTextFits()
    {
        QFETCH(WindowTables::Factory, factory);
        QFETCH(bool, shown);
        const std::unique_ptr<QWidget> form = WindowTables::make(factory, shown);
        const QStringList problems = TextFit::misfits(form.get());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(tst_TextFit)
#include "tst_textfit.moc"
