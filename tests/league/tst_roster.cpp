// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include <httplib.h>

#include "DemoLeague.h"
#include "Roster.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {
// How often the text a reader sees names the player: the markup and its links left out.
int shownTimes(const std::string& html, const std::string& name)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    const QString text = QString::fromStdString(html).remove(tags).toLower();
    return static_cast<int>(text.count(QString::fromStdString(name).toLower()));
}
} // namespace

// The demo league's generated players, which find in page is tried on.
class tst_Roster : public QObject
{
    Q_OBJECT

    league::DemoLeague m_league;

    std::string page(league::Role role, const char* target) const
    {
        httplib::Client client("127.0.0.1", m_league.port(role));
        client.set_read_timeout(30);
        const httplib::Result result = client.Get(target);
        return result ? result->body : std::string();
    }

private slots:
    void initTestCase() { QVERIFY(m_league.start()); }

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

    // A fresh league's Top Fifty names each player in their row and in the rows of the
    // neighbours they last beat and last lost to; the hall names everyone once.
    void timesEachPlayerIsNamed_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("onStandings");
        QTest::newRow("first") << 0 << 2;
        QTest::newRow("tenth") << 9 << 3;
        QTest::newRow("twelfth") << 11 << 3;
        QTest::newRow("above alice") << 12 << 3;
        QTest::newRow("last, not in the top fifty") << 299 << 0;
    }

    void timesEachPlayerIsNamed()
    {
        QFETCH(int, index);
        QFETCH(int, onStandings);
        const std::string& name = league::Roster::names().at(size_t(index));
        const std::string standings
            = page(league::Role::Search, "/perl/leader.cgi?ladd=demo&range=Top%20Fifty");
        const std::string hall = page(league::Role::Main, "/demo/hall.php?l=demo");
        QCOMPARE(shownTimes(standings, name), onStandings);
        QCOMPARE(shownTimes(hall, name), 1);
    }
};

QTEST_GUILESS_MAIN(tst_Roster)
#include "tst_roster.moc"
