// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include <httplib.h>

#include "DemoLeague.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using league::Role;

namespace {
// Clients that connect and then say nothing, or send a request's headers a line at a time and
// never finish them.
class Crowd
{
public:
    ~Crowd()
    {
        stop();
        for (int fd : m_idle)
            ::close(fd);
        for (int fd : m_drippers)
            ::close(fd);
    }

    bool join(int port, int idle, int drippers)
    {
        for (int i = 0; i < idle + drippers; ++i) {
            const int fd = connectTo(port);
            if (fd < 0)
                return false;
            if (i < idle) {
                m_idle.push_back(fd);
                continue;
            }
            static const char start[] = "GET /php/page.php?p=rules&l=demo HTTP/1.1\r\nHost: x\r\n";
            if (::send(fd, start, sizeof(start) - 1, MSG_NOSIGNAL) < 0)
                return false;
            m_drippers.push_back(fd);
        }
        return true;
    }

    // A header line on every dripping connection five times a second, well inside the read timeout.
    void startDripping()
    {
        m_thread = std::thread([this] {
            std::unique_lock<std::mutex> lock(m_mutex);
            for (int n = 0; !m_stopping; ++n) {
                const std::string line = "X-Drip-" + std::to_string(n) + ": still here\r\n";
                for (int fd : m_drippers) {
                    if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL) < 0)
                        ++m_broken;
                }
                m_wake.wait_for(
                    lock, std::chrono::milliseconds(500), [this] { return m_stopping; });
            }
        });
    }

    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    // Dripping connections that lost a line: the league let go of them.
    int broken() const { return m_broken; }
    // Dripping connections the league has closed (end of stream or reset), waiting for each.
    int closedByLeague() const
    {
        int closed = 0;
        for (int fd : m_drippers) {
            char byte = 0;
            if (::recv(fd, &byte, 1, 0) <= 0)
                ++closed;
        }
        return closed;
    }
    int drippers() const { return static_cast<int>(m_drippers.size()); }

private:
    static int connectTo(int port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
            return fd;
        if (fd >= 0)
            ::close(fd);
        return -1;
    }

    std::vector<int> m_idle;
    std::vector<int> m_drippers;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::atomic<int> m_broken { 0 };
};

// A normal page of each site.
const std::map<Role, std::string> kPages {
    { Role::Main, "/php/page.php?p=rules&l=demo" },
    { Role::Cgi,
        "/cgi-bin/ladder/sql/"
        "report.cgi?template=base&name=alice&pass=wonderland&chal=bob&ladd=demo" },
    { Role::Tourney, "/prizes.php?tcount=17" },
    { Role::Search, "/perl/leader.cgi?ladd=demo&range=Top+Fifty" },
    { Role::Maker, "/" },
    { Role::MakerHelp, "/ZorvikRungsmith/help.html" },
};
} // namespace

class TestLeagueLoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void slowClientsStarveNoSite_data();
    void slowClientsStarveNoSite();
    void signalEndsTheLeague_data();
    void signalEndsTheLeague();

private:
    league::DemoLeague m_league;
};

void TestLeagueLoad::initTestCase()
{
    QVERIFY(m_league.start());
}

void TestLeagueLoad::slowClientsStarveNoSite_data()
{
    QTest::addColumn<int>("idleOnCgi");
    QTest::addColumn<int>("drippersEach");

    QTest::newRow("300 idle connections") << 300 << 0;
    QTest::newRow("header drippers on every site") << 0 << 16;
    QTest::newRow("idle and dripping together") << 300 << 16;
}

// While slow clients hold their connections, every site still answers a normal request.
void TestLeagueLoad::slowClientsStarveNoSite()
{
    QFETCH(int, idleOnCgi);
    QFETCH(int, drippersEach);

    Crowd crowd;
    for (Role role : league::allRoles())
        QVERIFY(crowd.join(m_league.port(role), role == Role::Cgi ? idleOnCgi : 0, drippersEach));
    crowd.startDripping();
    for (Role role : league::allRoles()) {
        httplib::Client client("127.0.0.1", m_league.port(role));
        client.set_url_encode(false);
        // Only so a starved site fails the test instead of hanging it.
        client.set_read_timeout(120);
        const httplib::Result result = client.Get(kPages.at(role));
        QVERIFY2(result, league::roleName(role));
        QCOMPARE(result->status, 200);
    }
    // ...and the slow ones were still there all along.
    QCOMPARE(crowd.broken(), 0);
    crowd.stop();
}

void TestLeagueLoad::signalEndsTheLeague_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

// The league ends on a signal while slow clients hold connections, and removes its temporary
// database.
void TestLeagueLoad::signalEndsTheLeague()
{
    QFETCH(int, signal);

    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temporary.path());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(RUNGSMITH_LEAGUE_BINARY), {});
    std::map<QString, int> ports;
    static const QRegularExpression site(
        QStringLiteral("^(\\w+Site) http://127\\.0\\.0\\.1:(\\d+)$"));
    QString line;
    while (line != QLatin1String("ready")) {
        if (!process.canReadLine())
            QVERIFY(process.waitForReadyRead(60000));
        if (!process.canReadLine())
            continue;
        line = QString::fromUtf8(process.readLine()).trimmed();
        const QRegularExpressionMatch match = site.match(line);
        if (match.hasMatch())
            ports[match.captured(1)] = match.captured(2).toInt();
    }
    QCOMPARE(ports.size(), size_t(6));
    QCOMPARE(QDir(temporary.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 1);

    Crowd crowd;
    for (const auto& [name, port] : ports)
        QVERIFY(crowd.join(port, 20, 8));
    crowd.startDripping();
    // One round of lines has gone out, so each dripper is mid-request.
    QVERIFY(httplib::Client("127.0.0.1", ports.at(QStringLiteral("MainSite")))
                .Get("/php/page.php?p=rules&l=demo"));
    QCOMPARE(crowd.broken(), 0);
    ::kill(static_cast<pid_t>(process.processId()), signal);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    crowd.stop();
    // It ended while they were connected: it closed every one of them.
    QCOMPARE(crowd.closedByLeague(), crowd.drippers());
    QCOMPARE(
        QDir(temporary.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

QTEST_GUILESS_MAIN(TestLeagueLoad)

#include "tst_leagueload.moc"
