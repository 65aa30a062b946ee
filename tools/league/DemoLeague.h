// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include "LeagueTypes.h"
#include "SignInScript.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace httplib {
class Request;
class Response;
class Server;
} // namespace httplib

class QTemporaryDir;

namespace league {

class LeaguePages;
class LeagueStore;
class RequestTarget;

// The six league and maker sites on 127.0.0.1, each serving only its own pages.
class DemoLeague
{
public:
    static constexpr std::size_t kDefaultHugeBytes = 64 * 1024 * 1024;
    static constexpr int kDefaultDelayMs = 1000;
    // The request record keeps the latest requests only, at most this many and this many bytes.
    static constexpr std::size_t kRecordedRequests = 1024;
    static constexpr std::size_t kRecordedBytes = std::size_t(2) * 1024 * 1024;
    // A request with more headers, or more header bytes in all, is refused unread and unrecorded.
    static constexpr std::size_t kMaxHeaders = 300;
    static constexpr std::size_t kMaxHeaderBytes = std::size_t(64) * 1024;
    // Connections served at once on each site; more wait their turn.
    static constexpr std::size_t kMaxConnections = 512;

    DemoLeague();
    ~DemoLeague();
    DemoLeague(const DemoLeague&) = delete;
    DemoLeague& operator=(const DemoLeague&) = delete;

    // Serves HTTPS with this certificate chain and key (PEM files) from the next start on.
    void setTls(const std::string& certFile, const std::string& keyFile)
    {
        m_tlsCertFile = certFile;
        m_tlsKeyFile = keyFile;
    }

    // The league's SQLite file, created and seeded when new; with fresh, a league's file is
    // started over at the next start. Without one, the first start makes a fresh file in a
    // temporary folder. While running, no other league can use the file.
    void setDatabase(const std::string& path, bool fresh = false)
    {
        m_databasePath = path;
        m_freshDatabase = fresh;
    }
    std::string databasePath() const { return m_databasePath; }
    // Why the last start failed, when it did.
    std::string lastError() const { return m_lastError; }
    // How long a request waits for another writer before the busy page; from the next start on.
    void setBusyWaitMs(int ms) { m_busyWaitMs = ms; }

    // Port 0 or absent lets the system choose. Returns once every site accepts connections.
    bool start(const std::map<Role, int>& ports = {});
    void stop();
    bool isRunning() const { return !m_listeners.empty(); }
    // The temporary folder of a league started without a database, empty otherwise.
    std::string temporaryFolder() const;

    int port(Role role) const;
    // "http://127.0.0.1:PORT" ("https://" with TLS), or empty when not running.
    std::string site(Role role) const;

    // The latest requests, oldest first.
    std::vector<Request> requests() const;
    void clearRequests();
    // Waits until count requests arrived since the last clearRequests().
    bool waitForRequests(std::size_t count, int timeoutMs) const;
    // Called on a server thread for each request as it arrives, in arrival order.
    void setRequestObserver(std::function<void(const Request&)> observer);

    void setLoginMode(LoginMode mode) { m_loginMode = mode; }
    LoginMode loginMode() const { return m_loginMode; }
    // Slow: wait before answering; Drip: pause between pieces; Silent: the silence mid-body.
    void setDelayMs(int ms) { m_delayMs = ms; }
    int delayMs() const { return m_delayMs; }
    void setHugeBytes(std::size_t bytes) { m_hugeBytes = bytes; }
    std::size_t hugeBytes() const { return m_hugeBytes; }

    // The exact bodies the Huge and Utf8AcrossChunk modes send.
    static std::string hugeBody(std::size_t bytes = kDefaultHugeBytes);
    static std::string utf8AcrossChunkBody();

private:
    struct Listener;

    void record(Role role, const httplib::Request& request);
    // Closes every connection still open to the league's ports, so stop() waits for no client.
    void dropConnections() const;
    void configure(Listener& listener);
    // Starts the bound sites' loops; false when one ended at once.
    bool startLoops();
    void serve(Role role, const httplib::Request& request, httplib::Response& response);
    void answerSignIn(const RequestTarget& target, httplib::Response& response);
    SignInScript::Verdict judge(
        const std::string& ladder, const std::string& name, const std::string& password);
    bool openStore();
    // Waits unless the league stops first; false when it stopped.
    bool pause(int ms) const;

    std::vector<std::unique_ptr<Listener>> m_listeners;
    // Written before any site serves, read by the pages of every site.
    std::array<std::atomic<int>, allRoles().size()> m_ports {};

    mutable std::mutex m_requestMutex;
    mutable std::condition_variable m_requestArrived;
    std::deque<Request> m_requests;
    std::size_t m_recordedBytes = 0;
    std::size_t m_arrived = 0;
    std::atomic<bool> m_trimWanted { false };
    std::function<void(const Request&)> m_observer;

    mutable std::mutex m_stopMutex;
    mutable std::condition_variable m_stopRequested;
    bool m_stopping = false;

    std::string m_databasePath;
    bool m_freshDatabase = false;
    std::atomic<int> m_busyWaitMs { 5000 };
    std::string m_lastError;
    std::unique_ptr<QTemporaryDir> m_temporaryFolder;
    std::unique_ptr<LeagueStore> m_store;
    std::unique_ptr<LeaguePages> m_pages;

    std::string m_tlsCertFile;
    std::string m_tlsKeyFile;
    std::atomic<LoginMode> m_loginMode { LoginMode::Normal };
    std::atomic<int> m_delayMs { kDefaultDelayMs };
    std::atomic<std::size_t> m_hugeBytes { kDefaultHugeBytes };
};

} // namespace league
