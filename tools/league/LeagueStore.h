// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <initializer_list>
#include <memory>
#include <optional>

class QSqlError;

namespace league {

class DatabaseLock;
class LeagueDb;
class Transaction;

struct Ladder
{
    qint64 id = 0;
    QString code;
    QString name;
    QString game;
    int players = 0;
};

struct Game
{
    QDateTime played;
    QString winner;
    QString loser;
    int winnerRank = 0; // ranks before the game
    int loserRank = 0;
};

// One player's line on a ladder, from its results.
struct Standing
{
    int rank = 0;
    QString name;
    int wins = 0;
    int losses = 0;
    int streak = 0; // wins in a row, or minus losses in a row
    int rating = 1500;
    QString lastBeat;
    QString lastLostTo;
    int games() const { return wins + losses; }
};

struct Challenge
{
    QString challenger;
    QString defender;
    int challengerRank = 0;
    int defenderRank = 0;
    QDateTime issued;
};

struct Tourney
{
    qint64 number = 0;
    QString ladderCode;
    QString name;
    QString type; // "Single", "Double" or "Swiss"
    QString status; // "upcoming", "running" or "finished"
    QDateTime starts;
    int rounds = 0;
    QStringList prizes;
    int registered = 0;
    int checkedIn = 0;
};

struct Entrant
{
    QString name;
    int rank = 0; // on the tourney's ladder, 0 when no longer on it
    bool checkedIn = false;
    QDateTime registered;
    int wins = 0;
    int losses = 0;
};

struct Pairing
{
    int round = 0;
    int table = 0;
    QString one;
    QString two; // empty: a bye
    QString winner; // empty: not played yet
};

// What a loss report changed on the ladder.
struct Report
{
    enum class Outcome
    {
        Recorded,
        UnknownOpponent,
        AgainstSelf,
        NotOnLadder,
        Failed
    };
    Outcome outcome = Outcome::Failed;
    int winnerFrom = 0;
    int winnerTo = 0;
    int loserFrom = 0;
    int loserTo = 0;
    int movedDown = 0; // players between the two who moved down one
    bool closedChallenge = false;
};

// The league's state, kept in one SQLite file; created and seeded on first open.
class LeagueStore
{
public:
    static constexpr int kDefaultBusyWaitMs = 5000;

    explicit LeagueStore(QString path);
    ~LeagueStore();
    LeagueStore(const LeagueStore&) = delete;
    LeagueStore& operator=(const LeagueStore&) = delete;

    // Takes the file for this store alone, then creates, seeds or upgrades it. With fresh, a
    // league's file is started over; a file that is not a league's is never removed.
    bool open(bool fresh, QString* error = nullptr);
    const QString& path() const { return m_path; }

    // How long a request waits for another writer before the league answers that it is busy.
    void setBusyWaitMs(int ms) { m_busyWaitMs = ms; }
    int busyWaitMs() const { return m_busyWaitMs; }

    // The one folding of names: uniqueness, look-ups and grouping all compare this.
    static QString nameKey(const QString& name);

private:
    bool upgradeNames(LeagueDb& db);

    QString m_path;
    std::atomic<int> m_busyWaitMs { kDefaultBusyWaitMs };
    std::unique_ptr<DatabaseLock> m_lock;
};

// One request's connection to the store: Qt's connections belong to the thread that made them,
// and the server answers on many. Readers run side by side; writers queue in SQLite itself.
class LeagueDb
{
public:
    explicit LeagueDb(LeagueStore& store);
    ~LeagueDb();
    LeagueDb(const LeagueDb&) = delete;
    LeagueDb& operator=(const LeagueDb&) = delete;

    bool isOpen() const { return m_db.isOpen(); }
    // A statement found the database locked past the busy wait; nothing it wanted was done.
    bool wasBusy() const { return m_busy; }
    // A statement failed for any reason.
    bool hadError() const { return m_error; }

    std::optional<Ladder> ladder(const QString& code);
    QList<Ladder> ladders();
    // The exact name as stored, matched ignoring case.
    std::optional<QString> playerName(const QString& name);
    bool checkPassword(const QString& name, const QString& password);
    int rank(const QString& ladderCode, const QString& name);

    void recordSignIn(const QString& ladderCode, const QString& name);
    std::optional<QString> signedIn(const QString& ladderCode);

    QList<Standing> standings(const QString& ladderCode);
    QList<Game> games(
        const QString& ladderCode, const QString& player, int limit, const QDateTime& since = {});
    QList<Challenge> openChallenges(const QString& ladderCode, const QString& player = {});
    QStringList search(const QString& text, int limit);
    QDateTime joined(const QString& name);
    QString email(const QString& name);
    QList<Ladder> laddersOf(const QString& name);

    // The loser reports; the winner, if ranked below, takes the loser's rank.
    Report reportLoss(const QString& ladderCode, const QString& loser, const QString& winner);
    // Empty on success, else why not.
    QString challenge(
        const QString& ladderCode, const QString& challenger, const QString& defender);
    QString signUp(const QString& ladderCode, const QString& name, const QString& password,
        const QString& email);
    QString updateAccount(const QString& name, const QString& email, const QString& newPassword);
    QString withdraw(const QString& ladderCode, const QString& name);

    std::optional<Tourney> tourney(qint64 number);
    QList<Tourney> tourneys(const QString& ladderCode);
    QList<Entrant> entrants(qint64 number);
    QList<Pairing> pairings(qint64 number);
    QString registerFor(qint64 number, const QString& name);
    QString checkIn(qint64 number, const QString& name);
    QString reportMatch(qint64 number, const QString& loser, const QString& winner);

    // A name the league accepts: empty when fine, else why not.
    static QString nameProblem(const QString& name);
    static constexpr int kMaxNameLength = 24;
    static constexpr int kMinPasswordLength = 6;

private:
    friend class LeagueStore;
    friend class Transaction;

    QSqlQuery run(const QString& sql, std::initializer_list<QVariant> values = {});
    QVariant playerId(const QString& name);
    QVariant single(const QString& sql, std::initializer_list<QVariant> values);
    void noteError(const QSqlError& error);

    QSqlDatabase m_db;
    QString m_connection;
    bool m_busy = false;
    bool m_error = false;
};

} // namespace league
