// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "Roster.h"

#include <QSet>
#include <QTest>

namespace {
int occurrences(const std::string& text, const std::string& name)
{
    int count = 0;
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1))
        ++count;
    return count;
}
} // namespace

// The demo league's generated players, which find in page is tried on.
class tst_Roster : public QObject
{
    Q_OBJECT

private slots:
    void namesAreDistinctAndNoneHoldsAnother()
    {
        const std::vector<std::string>& names = league::Roster::names();
        QCOMPARE(names.size(), size_t(300));
        QSet<QString> seen;
        for (const std::string& name : names) {
            QCOMPARE(name.size(), size_t(7));
            seen.insert(QString::fromStdString(name).toLower());
        }
        // Equal length and distinct even ignoring case: no name lies inside another.
        QCOMPARE(seen.size(), 300);
    }

    void timesEachPlayerIsNamed_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("onStandings");
        QTest::newRow("first") << 0 << 2;
        QTest::newRow("tenth") << 9 << 3;
        QTest::newRow("twelfth") << 11 << 3;
        QTest::newRow("last") << 299 << 2;
    }

    void timesEachPlayerIsNamed()
    {
        QFETCH(int, index);
        QFETCH(int, onStandings);
        const std::string& name = league::Roster::names().at(size_t(index));
        QCOMPARE(occurrences(league::Roster::standingsTable(), name), onStandings);
        QCOMPARE(occurrences(league::Roster::hallOfFameTable(), name), 1);
    }
};

QTEST_GUILESS_MAIN(tst_Roster)
#include "tst_roster.moc"
