// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "DemoLeague.h"
#include "LeagueStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <random>
#include <thread>
#include <unistd.h>
#include <vector>

using league::LeagueDb;
using league::LeagueStore;

namespace {
// A plain connection of the test's own, beside whatever the league holds.
class Raw
{
public:
    // Each Raw registers a QSQLITE connection under its own name, "raw-1", "raw-2" and so on from
    // the shared counter, because Qt keys connections by name and two live Raws need separate
    // ones.
    explicit Raw(const QString& path)
        : m_name(QStringLiteral("raw-%1").arg(++s_count))
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(path);
        m_db.open();
    }
    // The handle is reset to an empty QSqlDatabase before removeDatabase, so that no copy of the
    // named connection is still held while it is removed.
    ~Raw()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool exec(const QString& sql)
    {
        QSqlQuery query(m_db);
        return query.exec(sql);
    }
    // Returns every column of every row as variants. A statement that fails to execute gives an
    // empty list, the same as a query with no rows.
    QList<QVariantList> rows(const QString& sql)
    {
        QList<QVariantList> all;
        QSqlQuery query(m_db);
        if (!query.exec(sql))
            return all;
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < query.record().count(); ++i)
                row << query.value(i);
            all << row;
        }
        return all;
    }
    // Gives the first column of the first row, or a null QVariant when there are no rows. For
    // example, MAX(id) on an empty results table returns one NULL, and toLongLong turns that into
    // 0.
    QVariant value(const QString& sql)
    {
        const QList<QVariantList> all = rows(sql);
        return all.isEmpty() ? QVariant() : all.first().value(0);
    }

private:
    // Shared by all Raw objects and raised on each construction, so connection names never repeat
    // within a run.
    static inline int s_count = 0;
    QString m_name;
    QSqlDatabase m_db;
};

// Lists the demo ladder's player ids with their ranks, top first, so a row's position matches rank
// minus one whenever the ranks are whole.
const QString kDemoEntries = QStringLiteral(
    "SELECT e.player_id, e.rank FROM entries e JOIN ladders l ON l.id = e.ladder_id WHERE "
    "l.code = 'demo' ORDER BY e.rank");

// Player ids from the top of the demo ladder down; the temporary Raw connection is gone by the
// time the caller uses the list.
QList<qint64> ladderOrder(const QString& path)
{
    QList<qint64> order;
    for (const QVariantList& row : Raw(path).rows(kDemoEntries))
        order << row.value(0).toLongLong();
    return order;
}

// Ranks run 1..N, each once.
bool ranksAreWhole(const QString& path)
{
    // Walks the ranks against a counter from 1. Ranks 1, 2, 4 fail at the third row and 1, 1 at
    // the second, while an empty ladder passes.
    int expected = 1;
    for (const QVariantList& row : Raw(path).rows(kDemoEntries)) {
        if (row.value(1).toInt() != expected++)
            return false;
    }
    return true;
}

// Selects what each worker thread writes in concurrentWritesKeepTheLadder.
enum class Load
{
    Reports,
    ReportsAndWithdrawals,
    SameChallenge,
    SameNameSignUps
};
} // namespace

// Registers Load with Qt's metatype system, which addColumn and QFETCH need for a custom type.
Q_DECLARE_METATYPE(Load)

class TestLeagueStore : public QObject
{
    Q_OBJECT

private slots:
    void concurrentWritesKeepTheLadder_data();
    void concurrentWritesKeepTheLadder();
    void secondLeagueRefused_data();
    void secondLeagueRefused();
    void freshRemovesOnlyALeaguesFile_data();
    void freshRemovesOnlyALeaguesFile();
    void namesFoldOneWay_data();
    void namesFoldOneWay();
    void upgradeKeepsNamesAndRecords();
};

void TestLeagueStore::concurrentWritesKeepTheLadder_data()
{
    QTest::addColumn<Load>("load");
    QTest::newRow("reports") << Load::Reports;
    QTest::newRow("reports and withdrawals") << Load::ReportsAndWithdrawals;
    QTest::newRow("the same challenge") << Load::SameChallenge;
    QTest::newRow("one name, several spellings") << Load::SameNameSignUps;
}

// Two stores on one file, as two leagues would be, writing from eight threads at once.
void TestLeagueStore::concurrentWritesKeepTheLadder()
{
    QFETCH(Load, load);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("league.sqlite"));
    LeagueStore first(path);
    QVERIFY(first.open(false));
    LeagueStore second(path);

    // Baselines are taken before any thread runs: the ladder order, the highest result id so that
    // only new results are read afterwards, and the challenge count.
    const QList<qint64> before = ladderOrder(path);
    const qint64 lastResult
        = Raw(path).value(QStringLiteral("SELECT MAX(id) FROM results")).toLongLong();
    const int challenges
        = Raw(path).value(QStringLiteral("SELECT COUNT(*) FROM challenges")).toInt();
    // Players are drawn from the top 24 of the standings. The block ends the LeagueDb before the
    // threads start.
    QStringList names;
    {
        LeagueDb db(first);
        for (const league::Standing& s : db.standings(QStringLiteral("demo")).mid(0, 24))
            names << s.name;
    }
    // Four spellings of one name: composed lower case, all capitals, e followed by a combining
    // diaeresis, and all lower case. They are meant to fold to a single player.
    const QStringList spellings { QStringLiteral("Zo\u00EB Quinn"),
        QStringLiteral("ZO\u00CB QUINN"), QStringLiteral("Zoe\u0308 Quinn"),
        QStringLiteral("zo\u00EB quinn") };

    // 8 threads of 30 iterations each give 240 write attempts.
    constexpr int kThreads = 8;
    constexpr int kEach = 30;
    std::atomic<int> recorded { 0 };
    std::atomic<int> withdrawn { 0 };
    std::atomic<int> failed { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // The seed t + 1 makes every thread's picks repeat from run to run while differing
            // between threads.
            std::mt19937 random(static_cast<unsigned>(t + 1));
            // Odd threads write through the second store and even threads through the first, so
            // writes from two stores interleave on one file.
            LeagueStore& store = t % 2 ? second : first;
            for (int i = 0; i < kEach; ++i) {
                LeagueDb db(store);
                // Loser and winner are drawn independently and can be the same player.
                const QString loser = names[static_cast<int>(random() % names.size())];
                const QString winner = names[static_cast<int>(random() % names.size())];
                switch (load) {
                case Load::ReportsAndWithdrawals:
                    // Thread t withdraws once, at iteration t, so eight withdrawals of random
                    // players are tried. Only an answer mentioning "saved" counts as a failure;
                    // other refusals, such as a name already withdrawn, are not counted.
                    if (i == t) {
                        const QString problem = db.withdraw(QStringLiteral("demo"), loser);
                        if (problem.isEmpty())
                            ++withdrawn;
                        else if (problem.contains(QLatin1String("saved")))
                            ++failed;
                        break;
                    }
                    // Every other iteration of this load reports a loss, as the Reports load does.
                    [[fallthrough]];
                case Load::Reports: {
                    // A player against themselves is skipped and counted nowhere.
                    if (loser == winner)
                        break;
                    const league::Report report
                        = db.reportLoss(QStringLiteral("demo"), loser, winner);
                    // Outcomes other than Recorded and Failed raise neither counter.
                    if (report.outcome == league::Report::Outcome::Recorded)
                        ++recorded;
                    else if (report.outcome == league::Report::Outcome::Failed)
                        ++failed;
                    break;
                }
                // All 240 calls make the same challenge between the same two players. The check
                // after the join requires exactly one new challenge row.
                case Load::SameChallenge:
                    if (db.challenge(QStringLiteral("demo"), QStringLiteral("Dalberk"),
                              QStringLiteral("alice"))
                            .contains(QLatin1String("saved")))
                        ++failed;
                    break;
                // Each thread signs up twice, at i 0 and 1, using spelling t % 4, so 16 attempts
                // target one folded name.
                case Load::SameNameSignUps:
                    if (i < 2
                        && db.signUp(QStringLiteral("demo"), spellings[t % spellings.size()],
                                 QStringLiteral("s3cret-Pass"), {})
                               .contains(QLatin1String("saved")))
                        ++failed;
                    break;
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    // No write of any load may fail, whatever else it answered.
    QCOMPARE(failed.load(), 0);
    QVERIFY(ranksAreWhole(path));
    Raw raw(path);
    // Only results saved during this run, read in id order, which is the order they were saved.
    const QList<QVariantList> results = raw.rows(QStringLiteral(
        "SELECT winner_id, loser_id, winner_rank, loser_rank FROM results WHERE id > %1 "
        "ORDER BY id")
                                                     .arg(lastResult));
    // Each acknowledged report is one row.
    QCOMPARE(results.size(), recorded.load());
    const QList<qint64> after = ladderOrder(path);
    switch (load) {
    // Starting from the baseline order, each result's two ranks must match the players' positions
    // in the replay at that moment. A winner ranked below the loser then takes the loser's place
    // and everyone from there down moves one lower. Example: in [A, B, C, D], C beating A has
    // ranks 3 and 1, and the order becomes [C, A, B, D]. A winner already above the loser leaves
    // the order alone.
    case Load::Reports: {
        // Replayed in the order they were saved, every report names the ranks of its moment.
        QList<qint64> order = before;
        for (const QVariantList& row : results) {
            const qint64 winner = row[0].toLongLong();
            const qint64 loser = row[1].toLongLong();
            QCOMPARE(row[2].toInt(), order.indexOf(winner) + 1);
            QCOMPARE(row[3].toInt(), order.indexOf(loser) + 1);
            if (row[2].toInt() > row[3].toInt()) {
                order.removeOne(winner);
                order.insert(row[3].toInt() - 1, winner);
            }
        }
        QCOMPARE(after, order);
        // More than 120 of the 240 attempts must have been recorded.
        QVERIFY(recorded > kThreads * kEach / 2);
        break;
    }
    case Load::ReportsAndWithdrawals:
        // Each successful withdrawal removes exactly one entry from the ladder.
        QCOMPARE(after.size(), before.size() - withdrawn);
        QVERIFY(withdrawn > 0);
        break;
    case Load::SameChallenge:
        // However many threads asked, the challenge was stored once.
        QCOMPARE(
            raw.value(QStringLiteral("SELECT COUNT(*) FROM challenges")).toInt(), challenges + 1);
        break;
    case Load::SameNameSignUps:
        // Counts the players stored under the fold of the first spelling; there must be exactly
        // one, and the ladder grows by that single player.
        QCOMPARE(raw.value(QStringLiteral("SELECT COUNT(*) FROM players WHERE name_key = '%1'")
                               .arg(LeagueStore::nameKey(spellings.first())))
                     .toInt(),
            1);
        QCOMPARE(after.size(), before.size() + 1);
        break;
    }
}

namespace {
// Who holds the database file when a second league tries to start on it.
enum class Holder
{
    SameProcess,
    OtherProcess,
    Stopped,
    StaleLockFile
};
} // namespace

// Registers Holder so that addColumn and QFETCH accept it.
Q_DECLARE_METATYPE(Holder)

void TestLeagueStore::secondLeagueRefused_data()
{
    QTest::addColumn<Holder>("holder");
    QTest::addColumn<bool>("starts");
    // A running league, in this process or in another, makes the second start fail. A stopped one,
    // or a lock file naming a process that is gone, does not.
    QTest::newRow("a league in this process") << Holder::SameProcess << false;
    QTest::newRow("a league in another process") << Holder::OtherProcess << false;
    QTest::newRow("a league that stopped") << Holder::Stopped << true;
    QTest::newRow("a lock file whose process is gone") << Holder::StaleLockFile << true;
}

void TestLeagueStore::secondLeagueRefused()
{
    QFETCH(Holder, holder);
    QFETCH(bool, starts);

    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("league.sqlite")).toStdString();
    league::DemoLeague first;
    first.setDatabase(path);
    QVERIFY(first.start());
    if (holder == Holder::Stopped) {
        first.stop();
    } else if (holder == Holder::StaleLockFile) {
        first.stop();
        QFile lock(QString::fromStdString(path) + QStringLiteral(".lock"));
        QVERIFY(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lock.write("999999\n");
    }
    // A refusal must name the holding process as "process <pid>", and the holder here is always
    // this test process.
    const QString pid = QStringLiteral("process %1").arg(getpid());
    // The league binary is run with --db on the same file. It must exit with code 1 and name this
    // process on stderr, and the test ends there without starting a second league in this process.
    if (holder == Holder::OtherProcess) {
        QProcess second;
        second.start(QStringLiteral(RUNGSMITH_LEAGUE_BINARY),
            { QStringLiteral("--db"), QString::fromStdString(path) });
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(second.exitCode(), 1);
        const QString error = QString::fromLocal8Bit(second.readAllStandardError());
        QVERIFY2(error.contains(pid), qPrintable(error));
        return;
    }
    league::DemoLeague second;
    second.setDatabase(path);
    // Whether start succeeds must match the row's expectation; a refusal's lastError must name
    // this process.
    QCOMPARE(second.start(), starts);
    if (!starts)
        QVERIFY2(
            QString::fromStdString(second.lastError()).contains(pid), second.lastError().c_str());
    // Whoever holds the file still serves.
    QVERIFY((starts ? second : first).isRunning());
}

namespace {
// What already sits at the database path before a store is opened with true.
enum class Existing
{
    Nothing,
    Text,
    OtherDatabase,
    League
};
} // namespace

// Registers Existing so that addColumn and QFETCH accept it.
Q_DECLARE_METATYPE(Existing)

void TestLeagueStore::freshRemovesOnlyALeaguesFile_data()
{
    QTest::addColumn<Existing>("existing");
    QTest::addColumn<bool>("starts");
    // A file that is not the league's own, whether plain text or another SQLite database, makes
    // the open fail.
    QTest::newRow("no file yet") << Existing::Nothing << true;
    QTest::newRow("a text file") << Existing::Text << false;
    QTest::newRow("another program's database") << Existing::OtherDatabase << false;
    QTest::newRow("the league's database") << Existing::League << true;
}

void TestLeagueStore::freshRemovesOnlyALeaguesFile()
{
    QFETCH(Existing, existing);
    QFETCH(bool, starts);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("league.sqlite"));
    if (existing == Existing::Text) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("my notes, not a league\n");
    } else if (existing == Existing::OtherDatabase) {
        Raw raw(path);
        QVERIFY(raw.exec(QStringLiteral("CREATE TABLE notes (text TEXT)")));
        QVERIFY(raw.exec(QStringLiteral("INSERT INTO notes VALUES ('keep me')")));
    } else if (existing == Existing::League) {
        LeagueStore store(path);
        QVERIFY(store.open(false));
        LeagueDb db(store);
        QCOMPARE(
            db.reportLoss(QStringLiteral("demo"), QStringLiteral("alice"), QStringLiteral("bob"))
                .outcome,
            league::Report::Outcome::Recorded);
    }
    // The file's bytes are captured before the open; there are none when no file exists.
    QByteArray bytes;
    if (QFile file(path); file.open(QIODevice::ReadOnly))
        bytes = file.readAll();

    LeagueStore store(path);
    QString error;
    QCOMPARE(store.open(true, &error), starts);
    // On refusal the error must say the file is not the demo league's database, and the file must
    // still hold exactly the bytes it had before.
    if (!starts) {
        QVERIFY2(
            error.contains(QLatin1String("not the demo league's database")), qPrintable(error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
        return;
    }
    LeagueDb db(store);
    // Both started rows must leave alice at rank 14, whether the file was new or was the league's
    // own.
    QCOMPARE(db.rank(QStringLiteral("demo"), QStringLiteral("alice")), 14);
}

void TestLeagueStore::namesFoldOneWay_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("same");

    // Each row says whether the two spellings are one name to the league.
    QTest::newRow("letters beyond ASCII")
        << QStringLiteral("\u00C4rgo") << QStringLiteral("\u00E4rgo") << true;
    // The Kelvin sign U+212A must be treated as the letter K.
    QTest::newRow("Kelvin sign and K")
        << QStringLiteral("Kelberk") << QStringLiteral("\u212Aelberk") << true;
    QTest::newRow("composed and decomposed")
        << QStringLiteral("\u00C4rgo") << QStringLiteral("A\u0308RGO") << true;
    // ß must match "SS", and the fi ligature must match "FI".
    QTest::newRow("sharp s") << QStringLiteral("Stra\u00DFe") << QStringLiteral("STRASSE") << true;
    QTest::newRow("ligature") << QStringLiteral("\uFB01nn") << QStringLiteral("FINN") << true;
    // The final sigma ς and the ordinary σ count as the same letter.
    QTest::newRow("Greek final sigma") << QStringLiteral("\u039F\u03B4\u03CC\u03C2")
                                       << QStringLiteral("\u03BF\u03B4\u03CC\u03C3") << true;
    // Æ is one letter and does not match the two letters AE.
    QTest::newRow("AE is not \u00C6")
        << QStringLiteral("\u00C6rgo") << QStringLiteral("Aergo") << false;
    // The dotless ı and the s with cedilla are separate letters, so the name does not match plain
    // Isik.
    QTest::newRow("dotless i is its own letter")
        << QStringLiteral("I\u015F\u0131k") << QStringLiteral("Isik") << false;
}

// Uniqueness, look-ups and the standings all see a name one way: two players never share a record.
void TestLeagueStore::namesFoldOneWay()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, same);

    QTemporaryDir folder;
    LeagueStore store(folder.filePath(QStringLiteral("league.sqlite")));
    QVERIFY(store.open(false));
    LeagueDb db(store);
    const QString demo = QStringLiteral("demo");
    const QString password = QStringLiteral("s3cret-Pass");
    // The first spelling is signed up only if no player has it yet, since the demo league may
    // already hold a player under that name.
    if (!db.playerName(first))
        QCOMPARE(db.signUp(demo, first, password, {}), QString());
    // The second spelling is tried with a different password.
    const QString secondAnswer = db.signUp(demo, second, QStringLiteral("other-Pass"), {});
    const int players = db.standings(demo).size();
    // When the spellings are the same name, the second sign-up is refused as taken, and look-ups
    // by either spelling reach the one player: the first spelling, at the same rank.
    if (same) {
        QCOMPARE(
            secondAnswer, QStringLiteral("That name is taken. If it is yours, give its password."));
        QCOMPARE(db.playerName(second), std::optional<QString>(first));
        QCOMPARE(db.rank(demo, second), db.rank(demo, first));
        return;
    }
    // When they differ, both sign-ups are accepted and each name keeps its own spelling. A loss of
    // first to second must show 0-1 for first and 1-0 for second, on two separate rows, and adds
    // no row to the standings.
    QCOMPARE(secondAnswer, QString());
    QCOMPARE(db.playerName(second), std::optional<QString>(second));
    QCOMPARE(db.playerName(first), std::optional<QString>(first));
    QCOMPARE(db.reportLoss(demo, first, second).outcome, league::Report::Outcome::Recorded);
    int found = 0;
    for (const league::Standing& s : db.standings(demo)) {
        if (s.name == first) {
            QCOMPARE(s.wins, 0);
            QCOMPARE(s.losses, 1);
            ++found;
        } else if (s.name == second) {
            QCOMPARE(s.wins, 1);
            QCOMPARE(s.losses, 0);
            ++found;
        }
    }
    QCOMPARE(found, 2);
    QCOMPARE(db.standings(demo).size(), players);
}

// A file from before the folded names keeps every name and record, the pair the old folding let
// in included.
void TestLeagueStore::upgradeKeepsNamesAndRecords()
{
    // Turns a new league file into the earlier schema and checks what opening it upgrades.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("league.sqlite"));
    {
        LeagueStore store(path);
        QVERIFY(store.open(false));
    }
    QStringList names;
    {
        Raw raw(path);
        // Dropping the players_key index and the name_key column and setting the schema to 1 gives
        // the shape the file had before names were folded.
        QVERIFY(raw.exec(QStringLiteral("DROP INDEX players_key")));
        QVERIFY(raw.exec(QStringLiteral("ALTER TABLE players DROP COLUMN name_key")));
        QVERIFY(raw.exec(QStringLiteral("UPDATE meta SET value = '1' WHERE key = 'schema'")));
        // Ärgo and ärgo fold to one name, and with the index gone both rows can be inserted.
        for (const char* name : { "\u00C4rgo", "\u00E4rgo" })
            QVERIFY(raw.exec(QStringLiteral("INSERT INTO players (name, joined) VALUES ('%1', "
                                            "'2026-01-01T00:00:00Z')")
                                 .arg(QString::fromUtf8(name))));
        for (const QVariantList& row :
            raw.rows(QStringLiteral("SELECT name FROM players ORDER BY id")))
            names << row.value(0).toString();
    }
    LeagueStore store(path);
    QString error;
    // Opening must upgrade the file without error and raise the schema value to 2.
    QVERIFY2(store.open(false, &error), qPrintable(error));
    Raw raw(path);
    QCOMPARE(raw.value(QStringLiteral("SELECT value FROM meta WHERE key = 'schema'")).toInt(), 2);
    QStringList after;
    for (const QVariantList& row : raw.rows(QStringLiteral("SELECT name FROM players ORDER BY id")))
        after << row.value(0).toString();
    // Every name, both of the pair included, survives the upgrade unchanged and in id order.
    QCOMPARE(after, names);
    LeagueDb db(store);
    QVERIFY(db.checkPassword(QStringLiteral("alice"), QStringLiteral("wonderland")));
    // ÄRGO must find the stored Ärgo.
    QCOMPARE(db.playerName(QStringLiteral("\u00C4RGO")),
        std::optional<QString>(QStringLiteral("\u00C4rgo")));
    // KELBERK, typed in capitals, must still find its player at rank 16.
    QCOMPARE(db.rank(QStringLiteral("demo"), QStringLiteral("KELBERK")), 16);
    // No new name can take the pair's fold again.
    QVERIFY(!db.signUp(QStringLiteral("demo"), QStringLiteral("A\u0308RGO"),
                   QStringLiteral("s3cret-Pass"), {})
                 .isEmpty());
}

QTEST_GUILESS_MAIN(TestLeagueStore)

#include "tst_leaguestore.moc"
