// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "LeagueStore.h"

#include "DatabaseLock.h"
#include "Roster.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <utility>

namespace league {

namespace {
// 2 added players.name_key, the folded name that uniqueness and look-ups use.
constexpr int kSchemaVersion = 2;
// PBKDF2 rounds for every new hash. checkPassword also uses it for its decoy work and refuses
// stored counts above ten times this value.
constexpr int kIterations = 5000;
// Length in bytes of every derived key, the size of one SHA-256 digest.
constexpr int kHashBytes = 32;
// Length of each new salt and of the decoy salt in checkPassword.
constexpr int kSaltBytes = 16;

// Run in this order inside the transaction that open creates, so each table exists before a later
// one references it. Sessions are keyed by ladder_id alone, so a ladder holds at most one
// signed-in player at a time.
const char* const kSchema[] = {
    "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE ladders (id INTEGER PRIMARY KEY, code TEXT NOT NULL UNIQUE, name TEXT NOT NULL, "
    "game TEXT NOT NULL)",
    // No salt and no hash: a seeded player nobody can sign in as.
    "CREATE TABLE players (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE, "
    "salt BLOB, hash BLOB, iterations INTEGER, email TEXT NOT NULL DEFAULT '', "
    "joined TEXT NOT NULL, name_key TEXT)",
    "CREATE UNIQUE INDEX players_key ON players (name_key)",
    "CREATE TABLE entries (ladder_id INTEGER NOT NULL REFERENCES ladders(id), "
    "player_id INTEGER NOT NULL REFERENCES players(id), rank INTEGER NOT NULL, "
    "PRIMARY KEY (ladder_id, player_id))",
    "CREATE INDEX entries_rank ON entries (ladder_id, rank)",
    "CREATE TABLE results (id INTEGER PRIMARY KEY, ladder_id INTEGER NOT NULL REFERENCES "
    "ladders(id), winner_id INTEGER NOT NULL REFERENCES players(id), loser_id INTEGER NOT NULL "
    "REFERENCES players(id), winner_rank INTEGER NOT NULL, loser_rank INTEGER NOT NULL, "
    "played TEXT NOT NULL)",
    "CREATE INDEX results_winner ON results (ladder_id, winner_id, played)",
    "CREATE INDEX results_loser ON results (ladder_id, loser_id, played)",
    "CREATE INDEX results_played ON results (ladder_id, played)",
    "CREATE TABLE challenges (id INTEGER PRIMARY KEY, ladder_id INTEGER NOT NULL REFERENCES "
    "ladders(id), challenger_id INTEGER NOT NULL REFERENCES players(id), defender_id INTEGER NOT "
    "NULL REFERENCES players(id), issued TEXT NOT NULL, status TEXT NOT NULL DEFAULT 'open')",
    "CREATE TABLE tourneys (id INTEGER PRIMARY KEY, ladder_id INTEGER NOT NULL REFERENCES "
    "ladders(id), name TEXT NOT NULL, type TEXT NOT NULL, status TEXT NOT NULL, starts TEXT NOT "
    "NULL, rounds INTEGER NOT NULL, prizes TEXT NOT NULL)",
    "CREATE TABLE registrations (tourney_id INTEGER NOT NULL REFERENCES tourneys(id), player_id "
    "INTEGER NOT NULL REFERENCES players(id), registered TEXT NOT NULL, checked_in INTEGER NOT "
    "NULL DEFAULT 0, PRIMARY KEY (tourney_id, player_id))",
    "CREATE TABLE pairings (id INTEGER PRIMARY KEY, tourney_id INTEGER NOT NULL REFERENCES "
    "tourneys(id), round INTEGER NOT NULL, table_no INTEGER NOT NULL, one_id INTEGER NOT NULL "
    "REFERENCES players(id), two_id INTEGER REFERENCES players(id), winner_id INTEGER "
    "REFERENCES players(id))",
    "CREATE TABLE sessions (ladder_id INTEGER PRIMARY KEY REFERENCES ladders(id), player_id "
    "INTEGER NOT NULL REFERENCES players(id), signed_in TEXT NOT NULL)",
};

// Atomic, so every LeagueDb built on any thread gets its own Qt connection name. It is incremented
// before use, so the first name ends in 1.
std::atomic<quint64> connectionCount { 0 };

// Qt binds a null QString as NULL; the columns that hold text want it empty.
QString text(const QString& value)
{
    // Bound for email on insert and for the player filter in games and openChallenges, whose SQL
    // test "? = ''" holds only for empty text, never for NULL.
    return value.isNull() ? QString(QLatin1String("")) : value;
}

QString key(const QString& name)
{
    // Every look-up by name in this file goes through this, so "Bob" and "BOB", or a composed and
    // a decomposed accented letter, find the same player.
    return LeagueStore::nameKey(name);
}

QString stamp(const QDateTime& when)
{
    // Always UTC in one ISO 8601 form, so the SQL comparisons and ORDER BY on played, issued and
    // starts order these strings by time.
    return when.toUTC().toString(Qt::ISODate);
}

QDateTime fromStamp(const QVariant& value)
{
    // Text that is not an ISO date, such as the empty value of a missing row, gives an invalid
    // QDateTime.
    QDateTime when = QDateTime::fromString(value.toString(), Qt::ISODate);
    when.setTimeSpec(Qt::UTC);
    return when;
}

QSqlQuery runOn(
    const QSqlDatabase& db, const QString& sql, std::initializer_list<QVariant> values = {})
{
    // Forward-only, because every caller reads the rows once, in order.
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // On a failed prepare the unexecuted query is returned. It is inactive and carries the error,
    // so both the callers' isActive checks and LeagueDb::run see the failure.
    if (!query.prepare(sql)) {
        qWarning("league: cannot prepare: %s", qPrintable(query.lastError().text()));
        return query;
    }
    // Values bind positionally, in list order, to the ? marks.
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        qWarning("league: query failed: %s", qPrintable(query.lastError().text()));
    return query;
}

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    // The same password, salt and count always give the same kHashBytes, so a check only needs to
    // derive again and compare.
    return QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, password.toUtf8(), salt, iterations, kHashBytes);
}

// A length mismatch returns at once. Otherwise the XOR of every byte pair is ORed in without
// stopping at the first difference, so the time taken depends only on the length.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

QByteArray newSalt()
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // A fresh salt from the system generator for each password, so two players with one password
    // store different hashes.
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return salt;
}

// A fixed sequence, so every fresh league holds the same players, games and tourneys.
class Sequence
{
public:
    // Adds a fixed constant to the 64-bit state (wrapping), mixes the result with xor-shifts and
    // multiplies, and returns its top 32 bits. The same starting state always yields the same
    // stream.
    quint32 next()
    {
        m_state += 0x9E3779B97F4A7C15ULL;
        quint64 z = m_state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return static_cast<quint32>((z ^ (z >> 31)) >> 32);
    }
    // For n of zero or less it returns 0 without drawing, so the stream does not advance.
    // Otherwise the result is in 0 to n-1.
    int below(int n) { return n > 0 ? static_cast<int>(next() % static_cast<quint32>(n)) : 0; }
    // chance(72) is true for 72 of the 100 values below(100) can give, 0 to 71.
    bool chance(int percent) { return below(100) < percent; }

private:
    // Every seeded value follows from this start, so changing it changes the whole seeded league.
    quint64 m_state = 20260101;
};

// Builds the seed league inside an open transaction.
class Seeder
{
public:
    Seeder(const QSqlDatabase& db)
        : m_db(db)
        , m_now(QDateTime::currentDateTimeUtc())
    {
        // Drops seconds and milliseconds, so every seeded stamp falls on a whole minute.
        m_now.setTime(QTime(m_now.time().hour(), m_now.time().minute()));
    }

    bool seed()
    {
        // Each call below draws from the same m_random stream in turn, so reordering or adding
        // calls changes every value drawn after them.
        const qint64 demo = ladder(QStringLiteral("demo"), QStringLiteral("Demo Ladder"),
            QStringLiteral("Skirmish, one on one"));
        const qint64 chess = ladder(
            QStringLiteral("chess"), QStringLiteral("Chess Ladder"), QStringLiteral("Chess"));
        const qint64 alice = player(QStringLiteral("alice"), QStringLiteral("wonderland"),
            QStringLiteral("alice@example.org"), 300);
        const qint64 bob = player(QStringLiteral("bob"), QStringLiteral("p&ss=w0rd"),
            QStringLiteral("bob@example.org"), 280);
        QList<qint64> roster;
        // Roster players get no password and no email, and a join date 20 to 359 days back.
        for (const std::string& name : Roster::names())
            roster << player(QString::fromStdString(name), {}, {}, 20 + m_random.below(340));

        // The roster in its own order, with alice and bob a little way down.
        QList<qint64> demoOrder = roster;
        // Inserted at index 13 the first account ranks 14. The second, inserted next at index 16,
        // ranks 17. The challenge indexes below reach rank 150, so the roster needs at least 148
        // names.
        demoOrder.insert(13, alice);
        demoOrder.insert(16, bob);
        entries(demo, demoOrder);
        // With minDays 6, each of the 700 games is between six days and one hour and about 39 days
        // old, older than any game of the round below.
        olderGames(demo, demoOrder, 700, 6);
        // The latest round: each player beat the one below and lost to the one above.
        for (int i = 0; i + 1 < demoOrder.size(); ++i)
            game(demo, demoOrder[i], demoOrder[i + 1], i + 1, i + 2,
                m_now.addSecs(-60 * qint64(m_random.below(6 * 24 * 60))));

        // Each i picks roster slot (37i + 5) mod size. The 118 picks are distinct only when the
        // roster has at least 118 names and its size is not a multiple of 37. A repeat would break
        // the entries primary key and make seed fail.
        QList<qint64> chessOrder;
        for (int i = 0; i < 118; ++i)
            chessOrder << roster[(i * 37 + 5) % roster.size()];
        // A Fisher-Yates shuffle driven by m_random, so the shuffled order is the same on every
        // fresh league.
        for (int i = chessOrder.size() - 1; i > 0; --i)
            chessOrder.swapItemsAt(i, m_random.below(i + 1));
        // The two accounts rank 3 and 6, for 120 chess entries in all.
        chessOrder.insert(2, alice);
        chessOrder.insert(5, bob);
        entries(chess, chessOrder);
        // With minDays 0, chess games can be as recent as one hour.
        olderGames(chess, chessOrder, 320, 0);

        // Rank 17 challenges rank 14, three places up and issued one hour back, within the five
        // places challenge() allows.
        challenge(demo, bob, alice, 1);
        // The player at rank r challenges the one at rank r - 2 (index r - 3), issued 1 to 72
        // hours back.
        for (int rank : { 5, 23, 40, 61, 88, 120, 150 })
            challenge(demo, demoOrder[rank - 1], demoOrder[rank - 3], 1 + m_random.below(72));
        // On chess, rank r challenges the player one place above.
        for (int rank : { 9, 30, 44 })
            challenge(chess, chessOrder[rank - 1], chessOrder[rank - 2], 1 + m_random.below(72));

        QList<qint64> swiss { alice, bob };
        // Odd ranks from 1 upward until 16 players. Rank 17 is skipped as already in, so the picks
        // are ranks 1 to 15 and 19 to 29.
        for (int rank = 1; swiss.size() < 16; rank += 2) {
            if (demoOrder[rank - 1] != alice && demoOrder[rank - 1] != bob)
                swiss << demoOrder[rank - 1];
        }
        // The explicit number becomes the row id, so the tourney keeps number 17 on every fresh
        // league. Prizes are split on '|' when read back.
        const qint64 winter = tourney(17, demo, QStringLiteral("Winter Swiss"),
            QStringLiteral("Swiss"), QStringLiteral("running"), m_now.addDays(-2), 4,
            QStringLiteral("500 ladder points and the Winter shield|250 ladder points|100 ladder "
                           "points"));
        // Registered 5 to 9 days back (-9 plus 0 to 4), and all checked in.
        for (qint64 id : swiss)
            registration(winter, id, m_now.addDays(-9 + m_random.below(5)), true);
        // 16 players make 8 tables a round: three rounds are drawn and only tables 1 to 5 of round
        // 3 have a winner.
        swissRounds(winter, swiss, 3, 5);

        // Upcoming, so registerFor and checkIn accept it. It starts in nine days.
        const qint64 spring = tourney(18, demo, QStringLiteral("Spring Knockout"),
            QStringLiteral("Single"), QStringLiteral("upcoming"), m_now.addDays(9), 4,
            QStringLiteral("The Spring cup and 300 ladder points|150 ladder points"));
        registration(spring, bob, m_now.addDays(-1), true);
        // Ranks 21, 28, ... 84 of the demo ladder, none of them rank 17. Only the first three are
        // checked in.
        for (int i = 0; i < 10; ++i)
            registration(spring, demoOrder[20 + 7 * i], m_now.addDays(-m_random.below(5)), i < 3);

        const qint64 rapid = tourney(19, chess, QStringLiteral("Rapid Cup"),
            QStringLiteral("Double"), QStringLiteral("upcoming"), m_now.addDays(16), 6,
            QStringLiteral("A chess clock and 200 ladder points|100 ladder points"));
        // Indexes 1, 4, ... 16, that is ranks 2, 5, 8, 11, 14 and 17, none of them the two
        // accounts. None is checked in.
        for (int i = 0; i < 6; ++i)
            registration(rapid, chessOrder[3 * i + 1], m_now.addDays(-m_random.below(4)), false);
        return m_ok;
    }

private:
    qint64 insert(const QString& sql, std::initializer_list<QVariant> values)
    {
        // Once any statement fails, every later insert is skipped and returns 0, so seed returns
        // false and open's transaction rolls everything back.
        if (!m_ok)
            return 0;
        QSqlQuery query = runOn(m_db, sql, values);
        if (!query.isActive())
            m_ok = false;
        // A failed insert has no last id, and its invalid value converts to 0.
        return query.lastInsertId().toLongLong();
    }

    qint64 ladder(const QString& code, const QString& name, const QString& game)
    {
        return insert(QStringLiteral("INSERT INTO ladders (code, name, game) VALUES (?, ?, ?)"),
            { code, name, game });
    }

    qint64 player(const QString& name, const QString& password, const QString& email, int daysAgo)
    {
        // Typed null values bind as NULL of the right type. A player without a password keeps NULL
        // salt, hash and iterations, which checkPassword treats as an account nobody can sign in
        // to.
        QVariant salt(QMetaType::fromType<QByteArray>());
        QVariant hash(QMetaType::fromType<QByteArray>());
        QVariant iterations(QMetaType::fromType<int>());
        if (!password.isEmpty()) {
            const QByteArray s = newSalt();
            salt = s;
            hash = derive(password, s, kIterations);
            iterations = kIterations;
        }
        return insert(QStringLiteral("INSERT INTO players (name, name_key, salt, hash, iterations, "
                                     "email, joined) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            { name, LeagueStore::nameKey(name), salt, hash, iterations, text(email),
                stamp(m_now.addDays(-daysAgo)) });
    }

    void entries(qint64 ladderId, const QList<qint64>& order)
    {
        // Rank is position plus one, so ranks run 1 to n with no gaps.
        for (int i = 0; i < order.size(); ++i)
            insert(
                QStringLiteral("INSERT INTO entries (ladder_id, player_id, rank) VALUES (?, ?, ?)"),
                { ladderId, order[i], i + 1 });
    }

    void game(qint64 ladderId, qint64 winner, qint64 loser, int winnerRank, int loserRank,
        const QDateTime& when)
    {
        insert(QStringLiteral("INSERT INTO results (ladder_id, winner_id, loser_id, winner_rank, "
                              "loser_rank, played) VALUES (?, ?, ?, ?, ?, ?)"),
            { ladderId, winner, loser, winnerRank, loserRank, stamp(when) });
    }

    // Games between near neighbours, all at least a week old.
    void olderGames(qint64 ladderId, const QList<qint64>& order, int count, int minDays)
    {
        const int size = static_cast<int>(order.size());
        for (int i = 0; i < count; ++i) {
            // Upper index is 0 to size - 2. Lower is one to five places below it, clamped to the
            // last index.
            const int upper = m_random.below(size - 1);
            const int lower = std::min(size - 1, upper + 1 + m_random.below(5));
            // About 28 in 100 games are upsets, where the lower player wins. The ranks stored are
            // list positions and do not change.
            const bool upset = !m_random.chance(72);
            const int winner = upset ? lower : upper;
            const int loser = upset ? upper : lower;
            // Age in minutes: minDays whole days plus one hour plus up to just under 33 days.
            const qint64 minutes = qint64(minDays) * 24 * 60 + 60 + m_random.below(33 * 24 * 60);
            game(ladderId, order[winner], order[loser], winner + 1, loser + 1,
                m_now.addSecs(-60 * minutes));
        }
    }

    void challenge(qint64 ladderId, qint64 challenger, qint64 defender, int hoursAgo)
    {
        insert(QStringLiteral("INSERT INTO challenges (ladder_id, challenger_id, defender_id, "
                              "issued) VALUES (?, ?, ?, ?)"),
            { ladderId, challenger, defender, stamp(m_now.addSecs(-3600 * qint64(hoursAgo))) });
    }

    qint64 tourney(qint64 number, qint64 ladderId, const QString& name, const QString& type,
        const QString& status, const QDateTime& starts, int rounds, const QString& prizes)
    {
        return insert(QStringLiteral("INSERT INTO tourneys (id, ladder_id, name, type, status, "
                                     "starts, rounds, prizes) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            { number, ladderId, name, type, status, stamp(starts), rounds, prizes });
    }

    void registration(qint64 tourneyId, qint64 playerId, const QDateTime& when, bool checkedIn)
    {
        insert(QStringLiteral("INSERT INTO registrations (tourney_id, player_id, registered, "
                              "checked_in) VALUES (?, ?, ?, ?)"),
            { tourneyId, playerId, stamp(when), checkedIn ? 1 : 0 });
    }

    // Rounds drawn by points, then by seed; the last drawn round only partly played.
    void swissRounds(qint64 tourneyId, QList<qint64> players, int drawn, int playedInLast)
    {
        QHash<qint64, int> points;
        for (int round = 1; round <= drawn; ++round) {
            // Sorts by points, most first. The sort is stable, so ties keep the order of the
            // previous round, and round 1 keeps the list's own order.
            std::stable_sort(players.begin(), players.end(),
                [&points](qint64 a, qint64 b) { return points.value(a) > points.value(b); });
            // Tables pair neighbours 1-2, 3-4 and so on. With an odd count the last player gets no
            // pairing row.
            for (int table = 1; qsizetype(2) * table <= players.size(); ++table) {
                const qint64 one = players[2 * table - 2];
                const qint64 two = players[2 * table - 1];
                // A typed null, so an unplayed table stores winner_id as NULL.
                QVariant winner(QMetaType::fromType<qint64>());
                // Every table of an earlier round is decided; in the last round only tables up to
                // playedInLast are. The first seat wins with chance 60, and only decided games add
                // points.
                if (round < drawn || table <= playedInLast) {
                    const qint64 won = m_random.chance(60) ? one : two;
                    points[won] += 1;
                    winner = won;
                }
                insert(QStringLiteral("INSERT INTO pairings (tourney_id, round, table_no, one_id, "
                                      "two_id, winner_id) VALUES (?, ?, ?, ?, ?, ?)"),
                    { tourneyId, round, table, one, two, winner });
            }
        }
    }

    QSqlDatabase m_db;
    QDateTime m_now;
    Sequence m_random;
    bool m_ok = true;
};

Game gameFrom(const QSqlQuery& query)
{
    // Column order matches the SELECT in games: played, winner, loser, winner rank, loser rank.
    return Game { fromStamp(query.value(0)), query.value(1).toString(), query.value(2).toString(),
        query.value(3).toInt(), query.value(4).toInt() };
}
} // namespace

// A write transaction that holds SQLite's write lock from its first statement, so what it
// reads to decide cannot change before it commits; rolls back unless committed.
class Transaction
{
public:
    explicit Transaction(LeagueDb& db)
        : m_db(db)
    {
        // BEGIN IMMEDIATE takes the write lock now, waiting up to the connection's busy_timeout.
        // On failure m_open stays false, so no ROLLBACK is sent, and run has already marked the
        // LeagueDb busy or in error.
        m_open = m_db.run(QStringLiteral("BEGIN IMMEDIATE")).isActive();
    }
    ~Transaction()
    {
        // Any return in a caller before commit rolls the whole transaction back here.
        if (m_open)
            m_db.run(QStringLiteral("ROLLBACK"));
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool isOpen() const { return m_open; }
    bool commit()
    {
        if (!m_open)
            return false;
        // A failed COMMIT leaves m_open true, so the destructor still rolls back.
        m_open = !m_db.run(QStringLiteral("COMMIT")).isActive();
        return !m_open;
    }

private:
    LeagueDb& m_db;
    bool m_open = false;
};

LeagueStore::LeagueStore(QString path)
    : m_path(std::move(path))
{ }

LeagueStore::~LeagueStore() = default;

QString LeagueStore::nameKey(const QString& name)
{
    QString folded;
    // Works one code point at a time on the composed name, so each character is upper-cased and
    // folded on its own.
    for (const char32_t c : name.normalized(QString::NormalizationForm_C).toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        const QString upper = one.toUpper();
        // Qt folds a character to one character; full folding also expands, as full upper
        // casing does: "\u00DF" to "ss", "\uFB01" to "fi".
        folded += (upper.size() > one.size() ? upper : one).toCaseFolded();
    }
    // Folding can leave a string that is no longer composed.
    return folded.normalized(QString::NormalizationForm_C);
}

bool LeagueStore::open(bool fresh, QString* error)
{
    // Stores the reason when the caller gave somewhere to put it, and returns false so each
    // failure is a single return.
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // The lock is kept for the store's life, so a later open on the same store does not take it
    // again.
    if (!m_lock) {
        auto lock = std::make_unique<DatabaseLock>(m_path);
        QString why;
        if (!lock->acquire(&why))
            return fail(why);
        m_lock = std::move(lock);
    }
    if (fresh) {
        if (QFileInfo(m_path).size() > 0) {
            // The probe is a scoped connection that closes at the end of this block, before any
            // file is removed. A file with bytes but no schema row in meta is refused.
            LeagueDb probe(*this);
            if (!probe.isOpen() || !probe.m_db.tables().contains(QStringLiteral("meta"))
                || !probe.single(QStringLiteral("SELECT value FROM meta WHERE key = 'schema'"), {})
                        .isValid())
                return fail(QStringLiteral("%1 is not the demo league's database, so it is not "
                                           "removed; name another file")
                                .arg(m_path));
        }
        // The database and the journal, write-ahead log and shared-memory files SQLite keeps
        // beside it all go, so nothing stale is replayed into the new file.
        for (const char* suffix : { "", "-journal", "-wal", "-shm" }) {
            const QString file = m_path + QLatin1String(suffix);
            if (QFile::exists(file) && !QFile::remove(file))
                return fail(QStringLiteral("cannot remove %1").arg(file));
        }
    }
    LeagueDb db(*this);
    if (!db.isOpen())
        return fail(QStringLiteral("cannot open the database %1").arg(m_path));
    const QStringList tables = db.m_db.tables();
    // Empty means no tables and a zero-length file. A file with bytes but no tables counts as
    // foreign.
    const bool empty = tables.isEmpty() && QFileInfo(m_path).size() == 0;
    if (!empty && !tables.contains(QStringLiteral("meta")))
        return fail(QStringLiteral("%1 is not the demo league's database; start over with --fresh")
                        .arg(m_path));
    // Readers go on while one request writes, and a writer never waits for readers.
    if (db.single(QStringLiteral("PRAGMA journal_mode = WAL"), {}).toString()
        != QLatin1String("wal"))
        return fail(QStringLiteral("cannot keep a write-ahead log for %1").arg(m_path));
    // A missing or non-numeric schema value reads as 0 and ends in the "another league's data"
    // failure.
    if (!empty) {
        const int version
            = db.single(QStringLiteral("SELECT value FROM meta WHERE key = 'schema'"), {}).toInt();
        if (version == kSchemaVersion)
            return true;
        // Version 1 is upgraded in place. Success returns true through the ||.
        if (version == 1)
            return upgradeNames(db) || fail(QStringLiteral("cannot upgrade %1").arg(m_path));
        return fail(
            QStringLiteral("%1 holds another league's data; start over with --fresh").arg(m_path));
    }
    // Schema, version row and seed share one transaction, so any failure rolls all of them back.
    Transaction transaction(db);
    if (!transaction.isOpen())
        return fail(QStringLiteral("cannot write %1").arg(m_path));
    for (const char* statement : kSchema) {
        if (!db.run(QString::fromLatin1(statement)).isActive())
            return fail(QStringLiteral("cannot create the tables in %1").arg(m_path));
    }
    db.run(
        QStringLiteral("INSERT INTO meta (key, value) VALUES ('schema', ?)"), { kSchemaVersion });
    // The Seeder runs on this same connection, so its inserts belong to this transaction.
    if (!Seeder(db.m_db).seed() || !transaction.commit())
        return fail(QStringLiteral("cannot seed %1").arg(m_path));
    return true;
}

bool LeagueStore::upgradeNames(LeagueDb& db)
{
    // The added column, the keys, the index and the new version commit together or not at all.
    Transaction transaction(db);
    if (!transaction.isOpen()
        || !db.run(QStringLiteral("ALTER TABLE players ADD COLUMN name_key TEXT")).isActive())
        return false;
    QList<std::pair<qint64, QString>> players;
    QSqlQuery query = db.run(QStringLiteral("SELECT id, name FROM players ORDER BY id"));
    while (query.next())
        players.append({ query.value(0).toLongLong(), query.value(1).toString() });
    // The read statement is released before the updates run on the same connection.
    query.finish();
    QSet<QString> taken;
    for (const auto& [id, name] : players) {
        // Players come in id order, so the earliest record keeps the plain key. For example "Bob"
        // with id 3 and "BOB" with id 9 get "bob" and "bob#9".
        QString key = nameKey(name);
        // Two records the old folding let in stay two: the later one keeps its record under a
        // key no name can fold to.
        if (taken.contains(key))
            key += QStringLiteral("#%1").arg(id);
        taken.insert(key);
        if (!db.run(QStringLiteral("UPDATE players SET name_key = ? WHERE id = ?"), { key, id })
                 .isActive())
            return false;
    }
    // The unique index is created only after every row has its key; any duplicate left over would
    // make it fail.
    return db.run(QStringLiteral("CREATE UNIQUE INDEX players_key ON players (name_key)"))
               .isActive()
        && db.run(QStringLiteral("UPDATE meta SET value = ? WHERE key = 'schema'"),
                 { kSchemaVersion })
               .isActive()
        && transaction.commit();
}

LeagueDb::LeagueDb(LeagueStore& store)
    : m_connection(QStringLiteral("rungsmith-league-%1").arg(++connectionCount))
{
    // Each LeagueDb registers its own named QSQLITE connection, which the destructor removes.
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(store.path());
    if (m_db.open()) {
        run(QStringLiteral("PRAGMA foreign_keys = ON"));
        run(QStringLiteral("PRAGMA busy_timeout = %1").arg(store.busyWaitMs()));
        // With a write-ahead log, NORMAL keeps every commit through a crash of the league (only
        // a power cut can lose the last ones) and spares a disk flush on every report.
        run(QStringLiteral("PRAGMA synchronous = NORMAL"));
    }
}

// Errors are noted on this object and stay noted for its life. LeaguePages::answer reads them
// after the page is written.
QSqlQuery LeagueDb::run(const QString& sql, std::initializer_list<QVariant> values)
{
    QSqlQuery query = runOn(m_db, sql, values);
    if (query.lastError().isValid())
        noteError(query.lastError());
    return query;
}

QVariant LeagueDb::single(const QString& sql, std::initializer_list<QVariant> values)
{
    QSqlQuery query = run(sql, values);
    // First column of the first row. No row, or a failed query, gives an invalid QVariant. A COUNT
    // always returns a row, so an invalid count means the query failed.
    return query.next() ? query.value(0) : QVariant();
}

void LeagueDb::noteError(const QSqlError& error)
{
    m_error = true;
    // SQLITE_BUSY and SQLITE_LOCKED, with or without an extended code.
    const int code = error.nativeErrorCode().toInt() & 0xFF;
    if (code == 5 || code == 6)
        m_busy = true;
}

LeagueDb::~LeagueDb()
{
    m_db.close();
    // The handle is released before removeDatabase, so Qt finds no user of the connection left.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

std::optional<Ladder> LeagueDb::ladder(const QString& code)
{
    QSqlQuery query = run(
        QStringLiteral("SELECT l.id, l.code, l.name, l.game, (SELECT COUNT(*) FROM entries e WHERE "
                       "e.ladder_id = l.id) FROM ladders l WHERE l.code = ?"),
        { code });
    // An unknown code and a failed query both give nullopt. Callers check m_busy to tell them
    // apart.
    if (!query.next())
        return std::nullopt;
    // The last field is the ladder's size, counted from its entries.
    return Ladder { query.value(0).toLongLong(), query.value(1).toString(),
        query.value(2).toString(), query.value(3).toString(), query.value(4).toInt() };
}

QList<Ladder> LeagueDb::ladders()
{
    QList<Ladder> all;
    QSqlQuery query = run(
        QStringLiteral("SELECT l.id, l.code, l.name, l.game, (SELECT COUNT(*) FROM entries e WHERE "
                       "e.ladder_id = l.id) FROM ladders l ORDER BY l.id"));
    while (query.next())
        all << Ladder { query.value(0).toLongLong(), query.value(1).toString(),
            query.value(2).toString(), query.value(3).toString(), query.value(4).toInt() };
    return all;
}

std::optional<QString> LeagueDb::playerName(const QString& name)
{
    const QVariant found
        = single(QStringLiteral("SELECT name FROM players WHERE name_key = ?"), { key(name) });
    // Returns the name as stored, for example "bob" when "BOB" was asked for.
    return found.isValid() ? std::optional<QString>(found.toString()) : std::nullopt;
}

bool LeagueDb::checkPassword(const QString& name, const QString& password)
{
    QSqlQuery query
        = run(QStringLiteral("SELECT salt, hash, iterations FROM players WHERE name_key = ?"),
            { key(name) });
    // A player without a stored hash counts as not found.
    const bool found = query.next() && !query.value(1).isNull();
    const int iterations = found ? query.value(2).toInt() : 0;
    // A stored count outside 1 to 50000 is refused as well, so no record can make a check
    // arbitrarily slow.
    if (!found || iterations <= 0 || iterations > 10 * kIterations) {
        // The same work as a real check, so the time of the answer tells no name apart.
        static const QByteArray decoySalt(kSaltBytes, '\x5A');
        [[maybe_unused]] const QByteArray decoy = derive(password, decoySalt, kIterations);
        return false;
    }
    return sameBytes(
        derive(password, query.value(0).toByteArray(), iterations), query.value(1).toByteArray());
}

int LeagueDb::rank(const QString& ladderCode, const QString& name)
{
    // 0 when the player is not on the ladder, the ladder is unknown or the query failed, since an
    // invalid value reads as 0.
    return single(
        QStringLiteral("SELECT e.rank FROM entries e JOIN ladders l ON l.id = e.ladder_id JOIN "
                       "players p ON p.id = e.player_id WHERE l.code = ? AND p.name_key = ?"),
        { ladderCode, key(name) })
        .toInt();
}

void LeagueDb::recordSignIn(const QString& ladderCode, const QString& name)
{
    // The same player again changes nothing worth a write.
    if (signedIn(ladderCode) == name)
        return;
    // The comparison above is exact, so a name typed in another case writes again. INSERT OR
    // REPLACE on the ladder_id key replaces the ladder's previous player. An unknown ladder or
    // player selects no row, and nothing is written.
    run(QStringLiteral(
            "INSERT OR REPLACE INTO sessions (ladder_id, player_id, signed_in) SELECT "
            "l.id, p.id, ? FROM ladders l, players p WHERE l.code = ? AND p.name_key = ?"),
        { stamp(QDateTime::currentDateTimeUtc()), ladderCode, key(name) });
}

std::optional<QString> LeagueDb::signedIn(const QString& ladderCode)
{
    // The entries join means a session whose player has left the ladder yields nullopt.
    const QVariant name = single(
        QStringLiteral("SELECT p.name FROM sessions s JOIN ladders l ON l.id = s.ladder_id JOIN "
                       "players p ON p.id = s.player_id JOIN entries e ON e.ladder_id = l.id AND "
                       "e.player_id = p.id WHERE l.code = ?"),
        { ladderCode });
    return name.isValid() ? std::optional<QString>(name.toString()) : std::nullopt;
}

QList<Standing> LeagueDb::standings(const QString& ladderCode)
{
    QList<Standing> table;
    QHash<qint64, int> at;
    // First pass: one row per entry in rank order, with the newest win and loss by played then id.
    // A player with no such game gets empty text.
    QSqlQuery query = run(
        QStringLiteral(
            "SELECT e.rank, p.name, p.id, "
            "(SELECT q.name FROM results r JOIN players q ON q.id = r.loser_id WHERE r.ladder_id "
            "= l.id AND r.winner_id = p.id ORDER BY r.played DESC, r.id DESC LIMIT 1), "
            "(SELECT q.name FROM results r JOIN players q ON q.id = r.winner_id WHERE r.ladder_id "
            "= l.id AND r.loser_id = p.id ORDER BY r.played DESC, r.id DESC LIMIT 1) "
            "FROM entries e JOIN ladders l ON l.id = e.ladder_id JOIN players p ON p.id = "
            "e.player_id WHERE l.code = ? ORDER BY e.rank"),
        { ladderCode });
    while (query.next()) {
        Standing s;
        s.rank = query.value(0).toInt();
        s.name = query.value(1).toString();
        s.lastBeat = query.value(3).toString();
        s.lastLostTo = query.value(4).toString();
        // Maps player id to row, so the replay finds each player's row.
        at.insert(query.value(2).toLongLong(), static_cast<int>(table.size()));
        table << s;
    }
    // Records, streaks and an Elo rating, replayed from the first game on.
    QHash<qint64, double> rating;
    QSqlQuery games
        = run(QStringLiteral("SELECT r.winner_id, r.loser_id FROM results r JOIN ladders l ON "
                             "l.id = r.ladder_id WHERE l.code = ? ORDER BY r.played, r.id"),
            { ladderCode });
    while (games.next()) {
        const qint64 winner = games.value(0).toLongLong();
        const qint64 loser = games.value(1).toLongLong();
        // Every rating starts at 1500 with a step of 24. For two players at 1500 the expected
        // score is 0.5, so the winner goes to 1512 and the loser to 1488.
        const double rw = rating.value(winner, 1500.0);
        const double rl = rating.value(loser, 1500.0);
        const double expected = 1.0 / (1.0 + std::pow(10.0, (rl - rw) / 400.0));
        rating[winner] = rw + 24.0 * (1.0 - expected);
        rating[loser] = rl - 24.0 * (1.0 - expected);
        // Games of players no longer on the ladder still move their opponents' ratings, but have
        // no row of their own to count in.
        if (const auto it = at.constFind(winner); it != at.constEnd()) {
            Standing& s = table[*it];
            ++s.wins;
            // A positive streak counts wins in a row and a negative one losses. A loss after wins
            // restarts at -1.
            s.streak = s.streak > 0 ? s.streak + 1 : 1;
        }
        if (const auto it = at.constFind(loser); it != at.constEnd()) {
            Standing& s = table[*it];
            ++s.losses;
            s.streak = s.streak < 0 ? s.streak - 1 : -1;
        }
    }
    // Rounded to a whole number. A player with no games shows 1500.
    for (auto it = at.constBegin(); it != at.constEnd(); ++it)
        table[it.value()].rating = qRound(rating.value(it.key(), 1500.0));
    return table;
}

QList<Game> LeagueDb::games(
    const QString& ladderCode, const QString& player, int limit, const QDateTime& since)
{
    QList<Game> list;
    // An empty player matches every game. An invalid since binds '' so "played >= ''" holds for
    // every stamp. SQLite reads a negative LIMIT as no limit.
    QSqlQuery query
        = run(QStringLiteral(
                  "SELECT r.played, w.name, o.name, r.winner_rank, r.loser_rank FROM results r "
                  "JOIN ladders l ON l.id = r.ladder_id JOIN players w ON w.id = r.winner_id "
                  "JOIN players o ON o.id = r.loser_id WHERE l.code = ? AND (? = '' OR w.name_key "
                  "= ? OR o.name_key = ?) AND r.played >= ? ORDER BY r.played DESC, r.id DESC "
                  "LIMIT ?"),
            { ladderCode, text(player), key(player), key(player),
                since.isValid() ? stamp(since) : text({}), limit });
    while (query.next())
        list << gameFrom(query);
    return list;
}

QList<Challenge> LeagueDb::openChallenges(const QString& ladderCode, const QString& player)
{
    QList<Challenge> list;
    // The inner joins on entries drop challenges where either side has left the ladder. The ranks
    // shown are current ranks, not those at issue.
    QSqlQuery query = run(
        QStringLiteral(
            "SELECT c.name, d.name, ce.rank, de.rank, ch.issued FROM challenges ch JOIN ladders l "
            "ON l.id = ch.ladder_id JOIN players c ON c.id = ch.challenger_id JOIN players d ON "
            "d.id = ch.defender_id JOIN entries ce ON ce.ladder_id = l.id AND ce.player_id = c.id "
            "JOIN entries de ON de.ladder_id = l.id AND de.player_id = d.id WHERE l.code = ? AND "
            "ch.status = 'open' AND (? = '' OR c.name_key = ? OR d.name_key = ?) ORDER BY "
            "ch.issued DESC"),
        { ladderCode, text(player), key(player), key(player) });
    while (query.next())
        list << Challenge { query.value(0).toString(), query.value(1).toString(),
            query.value(2).toInt(), query.value(3).toInt(), fromStamp(query.value(4)) };
    return list;
}

QStringList LeagueDb::search(const QString& text, int limit)
{
    QString pattern;
    for (const QChar c : key(text)) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    QStringList names;
    // Wrapped in % to match anywhere in the key. Empty text becomes "%%" and lists every name up
    // to the limit, sorted by stored name.
    QSqlQuery query = run(
        QStringLiteral(
            "SELECT name FROM players WHERE name_key LIKE ? ESCAPE '\\' ORDER BY name LIMIT ?"),
        { QLatin1Char('%') + pattern + QLatin1Char('%'), limit });
    while (query.next())
        names << query.value(0).toString();
    return names;
}

QDateTime LeagueDb::joined(const QString& name)
{
    // An unknown name gives an invalid QDateTime. email below gives empty text for one.
    return fromStamp(
        single(QStringLiteral("SELECT joined FROM players WHERE name_key = ?"), { key(name) }));
}

QString LeagueDb::email(const QString& name)
{
    return single(QStringLiteral("SELECT email FROM players WHERE name_key = ?"), { key(name) })
        .toString();
}

QList<Ladder> LeagueDb::laddersOf(const QString& name)
{
    QList<Ladder> list;
    QSqlQuery query
        = run(QStringLiteral("SELECT l.id, l.code, l.name, l.game, e.rank FROM entries e "
                             "JOIN ladders l ON l.id = e.ladder_id JOIN players p ON "
                             "p.id = e.player_id WHERE p.name_key = ? ORDER BY l.id"),
            { key(name) });
    // players holds the player's rank here.
    while (query.next())
        list << Ladder { query.value(0).toLongLong(), query.value(1).toString(),
            query.value(2).toString(), query.value(3).toString(), query.value(4).toInt() };
    return list;
}

QVariant LeagueDb::playerId(const QString& name)
{
    // An invalid QVariant when no player has that name.
    return single(QStringLiteral("SELECT id FROM players WHERE name_key = ?"), { key(name) });
}

Report LeagueDb::reportLoss(const QString& ladderCode, const QString& loser, const QString& winner)
{
    Report report;
    // Every rank below is read under the write lock, so no other report can make it stale.
    Transaction transaction(*this);
    if (!transaction.isOpen())
        return report;
    const std::optional<Ladder> on = ladder(ladderCode);
    const int loserRank = rank(ladderCode, loser);
    // Ranks of 0 mean not on the ladder, unless the look-up itself was busy, which is reported as
    // a failure instead.
    if (!on || loserRank == 0) {
        report.outcome = m_busy ? Report::Outcome::Failed : Report::Outcome::NotOnLadder;
        return report;
    }
    const int winnerRank = rank(ladderCode, winner);
    if (winnerRank == 0) {
        report.outcome = m_busy ? Report::Outcome::Failed : Report::Outcome::UnknownOpponent;
        return report;
    }
    // Two different players never share a rank, so equal ranks mean the same player on both sides.
    if (winnerRank == loserRank) {
        report.outcome = Report::Outcome::AgainstSelf;
        return report;
    }
    const QVariant loserId = playerId(loser);
    const QVariant winnerId = playerId(winner);
    bool ok
        = run(QStringLiteral("INSERT INTO results (ladder_id, winner_id, loser_id, winner_rank, "
                             "loser_rank, played) VALUES (?, ?, ?, ?, ?, ?)"),
            { on->id, winnerId, loserId, winnerRank, loserRank,
                stamp(QDateTime::currentDateTimeUtc()) })
              .isActive();
    report.winnerFrom = report.winnerTo = winnerRank;
    report.loserFrom = report.loserTo = loserRank;
    // Only a win from below moves anyone. For example, with loser rank 3 and winner rank 7, ranks
    // 3 to 6 become 4 to 7, the winner takes 3, and movedDown is 3. A win from above stores the
    // result alone.
    if (ok && winnerRank > loserRank) {
        // Everyone from the loser down to just above the winner moves down one.
        ok = run(QStringLiteral(
                     "UPDATE entries SET rank = rank + 1 WHERE ladder_id = ? AND rank >= ? "
                     "AND rank < ?"),
                 { on->id, loserRank, winnerRank })
                 .isActive()
            && run(
                QStringLiteral("UPDATE entries SET rank = ? WHERE ladder_id = ? AND player_id = ?"),
                { loserRank, on->id, winnerId })
                   .isActive();
        report.winnerTo = loserRank;
        report.loserTo = loserRank + 1;
        report.movedDown = winnerRank - loserRank - 1;
    }
    // Closes an open challenge between the two in either direction, since a reported game settles
    // it whoever issued it.
    QSqlQuery closed = run(
        QStringLiteral("UPDATE challenges SET status = 'played' WHERE ladder_id = ? AND status = "
                       "'open' AND ((challenger_id = ? AND defender_id = ?) OR (challenger_id = ? "
                       "AND defender_id = ?))"),
        { on->id, winnerId, loserId, loserId, winnerId });
    ok = ok && closed.isActive();
    report.closedChallenge = closed.numRowsAffected() > 0;
    // The statement is released before COMMIT runs on the same connection.
    closed.finish();
    // Any failed step, or a failed commit, reports Failed, and the destructor rolls back.
    report.outcome
        = ok && transaction.commit() ? Report::Outcome::Recorded : Report::Outcome::Failed;
    return report;
}

QString LeagueDb::challenge(
    const QString& ladderCode, const QString& challenger, const QString& defender)
{
    // An empty string means saved; any other text is the message to show.
    QString notSaved = QStringLiteral("The challenge could not be saved.");
    Transaction transaction(*this);
    if (!transaction.isOpen())
        return notSaved;
    const std::optional<Ladder> on = ladder(ladderCode);
    const int from = rank(ladderCode, challenger);
    if (m_busy)
        return notSaved;
    if (!on || from == 0)
        return QStringLiteral("You are not on this ladder.");
    const int to = rank(ladderCode, defender);
    if (m_busy)
        return notSaved;
    if (to == 0)
        return QStringLiteral("There is no player of that name on this ladder.");
    if (to == from)
        return QStringLiteral("You cannot challenge yourself.");
    // A lower number is a higher place. For example, rank 12 may challenge ranks 7 to 11, while
    // rank 6 is refused as more than five places up.
    if (to > from)
        return QStringLiteral("You can only challenge players ranked above you.");
    if (from - to > 5)
        return QStringLiteral("You can challenge at most five places above your own rank.");
    // Only the same pair in the same direction counts as already open; a challenge the other way
    // does not block this one.
    const QVariant open = single(
        QStringLiteral(
            "SELECT COUNT(*) FROM challenges ch JOIN players c ON c.id = "
            "ch.challenger_id JOIN players d ON d.id = ch.defender_id WHERE "
            "ch.ladder_id = ? AND ch.status = 'open' AND c.name_key = ? AND d.name_key = ?"),
        { on->id, key(challenger), key(defender) });
    if (!open.isValid())
        return notSaved;
    if (open.toInt() > 0)
        return QStringLiteral("Your challenge to that player is already open.");
    const bool ok
        = run(QStringLiteral("INSERT INTO challenges (ladder_id, challenger_id, defender_id, "
                             "issued) SELECT ?, c.id, d.id, ? FROM players c, players d "
                             "WHERE c.name_key = ? AND d.name_key = ?"),
            { on->id, stamp(QDateTime::currentDateTimeUtc()), key(challenger), key(defender) })
              .isActive();
    return ok && transaction.commit() ? QString() : notSaved;
}

QString LeagueDb::nameProblem(const QString& name)
{
    // Length counts UTF-16 units, as QString does.
    if (name.size() < 2 || name.size() > kMaxNameLength)
        return QStringLiteral("A name has 2 to %1 characters.").arg(kMaxNameLength);
    if (name.front().isSpace() || name.back().isSpace())
        return QStringLiteral("A name cannot start or end with a space.");
    for (const QChar c : name) {
        if (!c.isLetterOrNumber() && !QStringLiteral(" -_.'").contains(c))
            return QStringLiteral("A name holds only letters, digits, spaces and - _ . '");
    }
    return {};
}

QString LeagueDb::signUp(
    const QString& ladderCode, const QString& typed, const QString& password, const QString& email)
{
    // Kept composed, so a name typed on a system that sends it decomposed reads the same.
    const QString name = typed.normalized(QString::NormalizationForm_C);
    QString notSaved = QStringLiteral("The account could not be saved.");
    if (QString problem = nameProblem(name); !problem.isEmpty())
        return problem;
    // The hash is made before the write lock is taken: it is the slow part.
    const QByteArray salt = newSalt();
    const QByteArray hash = derive(password, salt, kIterations);
    Transaction transaction(*this);
    if (!transaction.isOpen())
        return notSaved;
    const std::optional<Ladder> on = ladder(ladderCode);
    if (!on)
        return m_busy ? notSaved : QStringLiteral("There is no such ladder.");
    // The typed password must match the existing account, whose email and password are left as
    // they are.
    if (const std::optional<QString> existing = playerName(name)) {
        // A player of another ladder joins this one with the same account.
        if (!checkPassword(*existing, password))
            return QStringLiteral("That name is taken. If it is yours, give its password.");
        if (rank(ladderCode, *existing) > 0)
            return QStringLiteral("You are already on this ladder.");
    } else if (m_busy) {
        return notSaved;
    } else {
        if (password.size() < LeagueDb::kMinPasswordLength)
            return QStringLiteral("A password has at least %1 characters.")
                .arg(LeagueDb::kMinPasswordLength);
        if (!run(QStringLiteral(
                     "INSERT INTO players (name, name_key, salt, hash, iterations, email, "
                     "joined) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                { name, key(name), salt, hash, kIterations, text(email),
                    stamp(QDateTime::currentDateTimeUtc()) })
                 .isActive())
            return notSaved;
    }
    // Joins at the bottom: rank is the ladder's current count plus one.
    const bool ok
        = run(QStringLiteral("INSERT INTO entries (ladder_id, player_id, rank) SELECT ?, id, "
                             "(SELECT COUNT(*) + 1 FROM entries WHERE ladder_id = ?) FROM "
                             "players WHERE name_key = ?"),
            { on->id, on->id, key(name) })
              .isActive();
    return ok && transaction.commit() ? QString() : notSaved;
}

QString LeagueDb::updateAccount(
    const QString& name, const QString& email, const QString& newPassword)
{
    QString notSaved = QStringLiteral("The account could not be saved.");
    // An empty new password keeps the old one. Any other must meet the minimum length.
    if (!newPassword.isEmpty() && newPassword.size() < LeagueDb::kMinPasswordLength)
        return QStringLiteral("A password has at least %1 characters.")
            .arg(LeagueDb::kMinPasswordLength);
    const QByteArray salt = newSalt();
    const QByteArray hash
        = newPassword.isEmpty() ? QByteArray() : derive(newPassword, salt, kIterations);
    Transaction transaction(*this);
    // The email is always replaced, so empty text clears it.
    bool ok = transaction.isOpen()
        && run(QStringLiteral("UPDATE players SET email = ? WHERE name_key = ?"),
            { text(email), key(name) })
               .isActive();
    if (ok && !newPassword.isEmpty())
        ok = run(QStringLiteral("UPDATE players SET salt = ?, hash = ?, iterations = ? WHERE "
                                "name_key = ?"),
            { salt, hash, kIterations, key(name) })
                 .isActive();
    return ok && transaction.commit() ? QString() : notSaved;
}

QString LeagueDb::withdraw(const QString& ladderCode, const QString& name)
{
    QString notSaved = QStringLiteral("The withdrawal could not be saved.");
    Transaction transaction(*this);
    if (!transaction.isOpen())
        return notSaved;
    const std::optional<Ladder> on = ladder(ladderCode);
    // Every rank read here is read under the write lock, as in reportLoss.
    const int from = rank(ladderCode, name);
    if (m_busy)
        return notSaved;
    if (!on || from == 0)
        return QStringLiteral("You are not on this ladder.");
    const QVariant id = playerId(name);
    // Removes the entry and closes the gap: withdrawing rank 4 of 10 moves ranks 5 to 10 up to 4
    // to 9. Open challenges become 'withdrawn', the session ends, and past results are kept.
    const bool ok = run(QStringLiteral("DELETE FROM entries WHERE ladder_id = ? AND player_id = ?"),
                        { on->id, id })
                        .isActive()
        && run(
            QStringLiteral("UPDATE entries SET rank = rank - 1 WHERE ladder_id = ? AND rank > ?"),
            { on->id, from })
               .isActive()
        && run(QStringLiteral("UPDATE challenges SET status = 'withdrawn' WHERE ladder_id = ? AND "
                              "status = 'open' AND (challenger_id = ? OR defender_id = ?)"),
            { on->id, id, id })
               .isActive()
        && run(QStringLiteral("DELETE FROM sessions WHERE ladder_id = ? AND player_id = ?"),
            { on->id, id })
               .isActive();
    return ok && transaction.commit() ? QString() : notSaved;
}

std::optional<Tourney> LeagueDb::tourney(qint64 number)
{
    QSqlQuery query = run(
        QStringLiteral("SELECT t.id, l.code, t.name, t.type, t.status, t.starts, t.rounds, "
                       "t.prizes, (SELECT COUNT(*) FROM registrations r WHERE r.tourney_id = "
                       "t.id), (SELECT COUNT(*) FROM registrations r WHERE r.tourney_id = t.id "
                       "AND r.checked_in) FROM tourneys t JOIN ladders l ON l.id = t.ladder_id "
                       "WHERE t.id = ?"),
        { number });
    if (!query.next())
        return std::nullopt;
    // Prizes split on '|' with empty parts dropped. The last two fields count the registered and
    // the checked-in entrants.
    return Tourney { query.value(0).toLongLong(), query.value(1).toString(),
        query.value(2).toString(), query.value(3).toString(), query.value(4).toString(),
        fromStamp(query.value(5)), query.value(6).toInt(),
        query.value(7).toString().split(QLatin1Char('|'), Qt::SkipEmptyParts),
        query.value(8).toInt(), query.value(9).toInt() };
}

QList<Tourney> LeagueDb::tourneys(const QString& ladderCode)
{
    QList<Tourney> list;
    // Ids are read in full first, then each is loaded through tourney(), so one query is done
    // before the next begins. starts is ISO text, so the order is by time.
    QSqlQuery query = run(
        QStringLiteral("SELECT t.id FROM tourneys t JOIN ladders l ON l.id = t.ladder_id WHERE "
                       "l.code = ? ORDER BY t.starts"),
        { ladderCode });
    QList<qint64> numbers;
    while (query.next())
        numbers << query.value(0).toLongLong();
    for (qint64 number : numbers) {
        if (const auto t = tourney(number))
            list << *t;
    }
    return list;
}

QList<Entrant> LeagueDb::entrants(qint64 number)
{
    QList<Entrant> list;
    // LEFT JOIN, so an entrant no longer on the ladder shows rank 0. Wins count the pairings they
    // won; losses count decided pairings that include them and were won by the other player.
    QSqlQuery query = run(
        QStringLiteral(
            "SELECT p.name, COALESCE(e.rank, 0), r.checked_in, r.registered, "
            "(SELECT COUNT(*) FROM pairings g WHERE g.tourney_id = t.id AND g.winner_id = p.id), "
            "(SELECT COUNT(*) FROM pairings g WHERE g.tourney_id = t.id AND g.winner_id IS NOT "
            "NULL AND g.winner_id <> p.id AND (g.one_id = p.id OR g.two_id = p.id)) "
            "FROM registrations r JOIN tourneys t ON t.id = r.tourney_id JOIN players p ON p.id = "
            "r.player_id LEFT JOIN entries e ON e.ladder_id = t.ladder_id AND e.player_id = p.id "
            "WHERE t.id = ? ORDER BY r.registered, p.name"),
        { number });
    while (query.next())
        list << Entrant { query.value(0).toString(), query.value(1).toInt(),
            query.value(2).toBool(), fromStamp(query.value(3)), query.value(4).toInt(),
            query.value(5).toInt() };
    return list;
}

QList<Pairing> LeagueDb::pairings(qint64 number)
{
    QList<Pairing> list;
    // LEFT JOINs, so a pairing without a second player or a winner yields empty names.
    QSqlQuery query
        = run(QStringLiteral(
                  "SELECT g.round, g.table_no, a.name, COALESCE(b.name, ''), "
                  "COALESCE(w.name, '') FROM pairings g JOIN players a ON a.id = g.one_id LEFT "
                  "JOIN players b ON b.id = g.two_id LEFT JOIN players w ON w.id = g.winner_id "
                  "WHERE g.tourney_id = ? ORDER BY g.round, g.table_no"),
            { number });
    while (query.next())
        list << Pairing { query.value(0).toInt(), query.value(1).toInt(), query.value(2).toString(),
            query.value(3).toString(), query.value(4).toString() };
    return list;
}

QString LeagueDb::registerFor(qint64 number, const QString& name)
{
    QString notSaved = QStringLiteral("The registration could not be saved.");
    Transaction transaction(*this);
    if (!transaction.isOpen())
        return notSaved;
    const std::optional<Tourney> t = tourney(number);
    if (m_busy)
        return notSaved;
    if (!t)
        return QStringLiteral("There is no such tourney.");
    // Only an upcoming tourney takes registrations, and only from players on its ladder.
    if (t->status != QLatin1String("upcoming"))
        return QStringLiteral("Registration for this tourney is closed.");
    if (rank(t->ladderCode, name) == 0)
        return m_busy
            ? notSaved
            : QStringLiteral("Only players of the %1 ladder can register.").arg(t->ladderCode);
    // INSERT OR IGNORE, so registering twice succeeds and keeps the first registration time.
    const bool ok
        = run(QStringLiteral("INSERT OR IGNORE INTO registrations (tourney_id, player_id, "
                             "registered) SELECT ?, id, ? FROM players WHERE name_key = ?"),
            { number, stamp(QDateTime::currentDateTimeUtc()), key(name) })
              .isActive();
    return ok && transaction.commit() ? QString() : notSaved;
}

QString LeagueDb::checkIn(qint64 number, const QString& name)
{
    QString notSaved = QStringLiteral("The check-in could not be saved.");
    Transaction transaction(*this);
    if (!transaction.isOpen())
        return notSaved;
    const std::optional<Tourney> t = tourney(number);
    if (m_busy)
        return notSaved;
    if (!t)
        return QStringLiteral("There is no such tourney.");
    if (t->status != QLatin1String("upcoming"))
        return QStringLiteral("Check-in for this tourney is over.");
    // Setting checked_in again still counts as one affected row, so a second check-in succeeds. A
    // player who is not registered, or whose name is unknown, affects none.
    QSqlQuery query
        = run(QStringLiteral("UPDATE registrations SET checked_in = 1 WHERE tourney_id = ? "
                             "AND player_id = (SELECT id FROM players WHERE name_key = ?)"),
            { number, key(name) });
    if (!query.isActive())
        return notSaved;
    if (query.numRowsAffected() != 1)
        return QStringLiteral("Register first, then check in.");
    query.finish();
    return transaction.commit() ? QString() : notSaved;
}

QString LeagueDb::reportMatch(qint64 number, const QString& loser, const QString& winner)
{
    QString notSaved = QStringLiteral("The result could not be saved.");
    Transaction transaction(*this);
    if (!transaction.isOpen())
        return notSaved;
    const std::optional<Tourney> t = tourney(number);
    if (m_busy)
        return notSaved;
    if (!t)
        return QStringLiteral("There is no such tourney.");
    // Only a running tourney takes results.
    if (t->status != QLatin1String("running"))
        return QStringLiteral("This tourney has no games to report now.");
    // Matches the pair in either seat order, and only on a pairing with no winner yet. Unknown
    // names select NULL ids and match nothing.
    QSqlQuery query
        = run(QStringLiteral(
                  "UPDATE pairings SET winner_id = (SELECT id FROM players WHERE name_key = ?) "
                  "WHERE tourney_id = ? AND winner_id IS NULL AND "
                  "((one_id = (SELECT id FROM players WHERE name_key = ?) AND two_id = (SELECT "
                  "id FROM players WHERE name_key = ?)) OR (two_id = (SELECT id FROM players "
                  "WHERE name_key = ?) AND one_id = (SELECT id FROM players WHERE name_key = ?)))"),
            { key(winner), number, key(loser), key(winner), key(loser), key(winner) });
    if (!query.isActive())
        return notSaved;
    // Anything other than exactly one row returns before commit, so the destructor rolls back
    // whatever the update changed.
    if (query.numRowsAffected() != 1)
        return QStringLiteral("You have no open game against that player in this tourney.");
    query.finish();
    return transaction.commit() ? QString() : notSaved;
}

} // namespace league
