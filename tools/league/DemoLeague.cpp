// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "DemoLeague.h"

#include "ConnectionPool.h"
#include "LeaguePages.h"
#include "LeagueStore.h"
#include "PageCatalog.h"
#include "RequestTarget.h"

#include <QDir>
#include <QTemporaryDir>

#include <httplib.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <malloc.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <thread>

namespace league {

namespace {
const char* const kHost = "127.0.0.1";
const char* const kHtml = "text/html; charset=UTF-8";
const char* const kAnyPath = "[\\s\\S]*";
// Drip mode sends the sign-in body this many bytes per piece.
constexpr std::size_t kDripPiece = 16;
// Each Huge slice is at most this size, so the huge body is produced piece by piece and never held
// whole.
constexpr std::size_t kProviderPiece = std::size_t(64) * 1024;
// A body over this limit is refused by the server itself, and the error handler gives that refusal
// its page.
constexpr std::size_t kMaxFormBytes = std::size_t(256) * 1024;
// A sign-in to this ladder code answers DatabaseDown without opening the store.
const char* const kDownLadder = "down";
// Loopback clients send a request at once; one that pauses this long within it is let go.
constexpr time_t kReadTimeoutSeconds = 2;
constexpr time_t kWriteTimeoutSeconds = 5;
constexpr std::size_t kKeepAliveRequests = 100;
constexpr int kBacklog = 512;

// Each header counts its name, its value and four bytes more. For example, "Host: a" plus its line
// end counts 4 + 1 + 4 = 9.
std::size_t headerBytes(const httplib::Request& request)
{
    std::size_t bytes = 0;
    for (const auto& [name, value] : request.headers)
        bytes += name.size() + value.size() + 4;
    return bytes;
}

// The local port of a connected TCP socket, or 0 for anything else.
int acceptedPort(int fd)
{
    int listening = 0;
    socklen_t size = sizeof(listening);
    // A failed getsockopt (not a socket) or a listening socket gives 0, so only accepted
    // connections are matched.
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || listening)
        return 0;
    sockaddr_in local {};
    socklen_t length = sizeof(local);
    // Only IPv4 sockets can match, since every site binds 127.0.0.1.
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0
        || local.sin_family != AF_INET)
        return 0;
    return ntohs(local.sin_port);
}

// An absent key gives an empty string, so the sign-in is then judged with an empty name, password
// or ladder.
std::string valueOrEmpty(const RequestTarget& target, const char* key)
{
    const std::string* value = target.value(key);
    return value ? *value : std::string();
}
} // namespace

// There is one Listener per role. The socket-options callback fills socket during bind, and ended
// is set once the listen loop returns.
struct DemoLeague::Listener
{
    Role role = Role::Main;
    int port = 0;
    std::unique_ptr<httplib::Server> server;
    int socket = -1; // the listening socket, once bound
    std::thread thread;
    std::atomic<bool> ended { false };
};

DemoLeague::DemoLeague() = default;

DemoLeague::~DemoLeague()
{
    stop();
}

// The store is opened once and kept until stop. On failure m_store stays null and m_lastError says
// why.
bool DemoLeague::openStore()
{
    if (m_store)
        return true;
    if (m_databasePath.empty()) {
        m_temporaryFolder = std::make_unique<QTemporaryDir>();
        if (!m_temporaryFolder->isValid()) {
            m_lastError = "cannot make a temporary folder for the database";
            return false;
        }
        m_databasePath = m_temporaryFolder->filePath(QStringLiteral("league.sqlite")).toStdString();
    }
    auto store = std::make_unique<LeagueStore>(QString::fromStdString(m_databasePath));
    store->setBusyWaitMs(m_busyWaitMs);
    QString error;
    if (!store->open(m_freshDatabase, &error)) {
        m_lastError = error.toStdString();
        return false;
    }
    // Started over once; a restart keeps what this run saved.
    m_freshDatabase = false;
    m_store = std::move(store);
    // Pages get site() instead of fixed ports, so their links follow the ports of the current run.
    m_pages = std::make_unique<LeaguePages>(*m_store, [this](Role role) { return site(role); });
    return true;
}

bool DemoLeague::start(const std::map<Role, int>& ports)
{
    if (isRunning())
        return false;
    m_lastError.clear();
    if (!openStore())
        return false;
    {
        std::lock_guard<std::mutex> lock(m_stopMutex);
        // A previous stop left m_stopping set; clearing it lets pause() wait again.
        m_stopping = false;
    }
    // Every site is bound before any serves, so no page reads a port that is still being set.
    for (Role role : allRoles()) {
        auto listener = std::make_unique<Listener>();
        listener->role = role;
        if (m_tlsCertFile.empty()) {
            listener->server = std::make_unique<httplib::Server>();
        } else {
            auto secure
                = std::make_unique<httplib::SSLServer>(m_tlsCertFile.c_str(), m_tlsKeyFile.c_str());
            if (!secure->is_valid()) {
                m_lastError = "cannot read the TLS certificate and key";
                // The sites already bound are started and then stopped, so their sockets are
                // closed.
                startLoops();
                stop();
                return false;
            }
            listener->server = std::move(secure);
        }
        httplib::Server& server = *listener->server;
        configure(*listener);
        const auto wanted = ports.find(role);
        // A role that is missing from ports, or has port 0 or below, lets the system choose a
        // port.
        const int wantedPort = wanted == ports.end() ? 0 : wanted->second;
        if (wantedPort > 0)
            listener->port = server.bind_to_port(kHost, wantedPort) ? wantedPort : -1;
        else
            listener->port = server.bind_to_any_port(kHost);
        const int bound = listener->port;
        // The library listens with a backlog of 5; a crowd connecting at once needs more.
        if (bound > 0 && listener->socket >= 0)
            ::listen(listener->socket, kBacklog);
        m_listeners.push_back(std::move(listener));
        if (bound <= 0) {
            // Only the failed listener is dropped; the ones already bound stay so stop() can close
            // them.
            m_listeners.pop_back();
            m_lastError = "cannot listen on every requested port of 127.0.0.1";
            // Only a running server closes its socket when stopped.
            startLoops();
            stop();
            return false;
        }
    }
    // Ports are published only after every site is bound, which is what site() and the pages rely
    // on.
    for (const auto& listener : m_listeners)
        m_ports[static_cast<std::size_t>(listener->role)] = listener->port;
    if (!startLoops()) {
        stop();
        return false;
    }
    return true;
}

bool DemoLeague::startLoops()
{
    bool all = true;
    for (const auto& listener : m_listeners) {
        Listener* raw = listener.get();
        // The thread uses a raw pointer. stop() joins every thread before it clears m_listeners,
        // so the Listener outlives its loop.
        listener->thread = std::thread([raw] {
            // Workers inherit this mask: a client hanging up costs EPIPE, not the process.
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            raw->server->listen_after_bind();
            raw->ended = true;
        });
        // The socket already listens; this only ensures stop() will find the loop running.
        while (!raw->server->is_running() && !raw->ended)
            std::this_thread::yield();
        // If any loop ended at once, start fails and stops every site.
        all = all && !raw->ended;
    }
    return all;
}

void DemoLeague::configure(Listener& listener)
{
    httplib::Server& server = *listener.server;
    const Role role = listener.role;
    server.set_tcp_nodelay(true);
    // The library's default SO_REUSEPORT would let a stale league share a busy port.
    server.set_socket_options([&listener](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        listener.socket = sock;
    });
    // Idle and slow clients each get a thread of their own and are let go soon.
    server.new_task_queue = [this] {
        return new ConnectionPool(kMaxConnections, [this] {
            // A refused giant request leaves its memory in the allocator; give it back.
            if (m_trimWanted.exchange(false))
                malloc_trim(0);
        });
    };
    // An idle kept-alive connection is closed after one second, and each connection serves at most
    // kKeepAliveRequests requests.
    server.set_keep_alive_timeout(1);
    server.set_keep_alive_max_count(kKeepAliveRequests);
    server.set_read_timeout(kReadTimeoutSeconds);
    server.set_write_timeout(kWriteTimeoutSeconds);
    server.set_payload_max_length(kMaxFormBytes);
    // The server's own refusals (too long, malformed) get a page that says why.
    const httplib::Server::HandlerWithResponse refusal
        = [](const httplib::Request&, httplib::Response& response) {
              // A body that is already set, such as the 431 page from pre-routing, is kept as it
              // is.
              if (!response.body.empty())
                  return httplib::Server::HandlerResponse::Unhandled;
              response.set_content(LeaguePages::refusal(response.status).body, kHtml);
              return httplib::Server::HandlerResponse::Handled;
          };
    server.set_error_handler(refusal);
    server.set_pre_routing_handler(
        [this, role](const httplib::Request& request, httplib::Response& response) {
            // This check runs before record(), so an oversized request is never recorded.
            // m_trimWanted makes the worker trim memory once the connection ends.
            if (request.headers.size() > kMaxHeaders || headerBytes(request) > kMaxHeaderBytes) {
                m_trimWanted = true;
                response.status = 431;
                response.set_content(LeaguePages::refusal(431).body, kHtml);
                return httplib::Server::HandlerResponse::Handled;
            }
            // Compressed, Drip and Silent would lose their pacing and the exact bytes.
            const_cast<httplib::Request&>(request).headers.erase("Accept-Encoding");
            record(role, request);
            return httplib::Server::HandlerResponse::Unhandled;
        });
    const auto handler
        = [this, role](const httplib::Request& request, httplib::Response& response) {
              serve(role, request, response);
          };
    // kAnyPath matches every path, newlines included, so serve() decides every route for these
    // methods and renders its own not-found page.
    server.Get(kAnyPath, handler);
    server.Post(kAnyPath, handler);
    server.Put(kAnyPath, handler);
    server.Patch(kAnyPath, handler);
    server.Delete(kAnyPath, handler);
    server.Options(kAnyPath, handler);
}

// Stopping runs in this order: wake any pause() so Slow, Drip and Silent answers end; stop the
// loops; cut open connections so blocked workers return; join; then release the pages before the
// store they use.
void DemoLeague::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_stopMutex);
        m_stopping = true;
    }
    m_stopRequested.notify_all();
    for (auto& listener : m_listeners)
        listener->server->stop();
    dropConnections();
    for (auto& listener : m_listeners) {
        if (listener->thread.joinable())
            listener->thread.join();
    }
    m_listeners.clear();
    // Zero ports make site() return empty until the next start.
    for (auto& port : m_ports)
        port = 0;
    // The database is free for another league once this one stops.
    m_pages.reset();
    m_store.reset();
}

void DemoLeague::dropConnections() const
{
    std::vector<int> ports;
    for (const auto& listener : m_listeners) {
        if (listener->port > 0)
            ports.push_back(listener->port);
    }
    if (ports.empty())
        return;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // The process's open descriptors are scanned, and each accepted socket on one of the league's
    // ports is shut down.
    for (const QString& entry : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        const int fd = entry.toInt(&isNumber);
        if (!isNumber)
            continue;
        const int port = acceptedPort(fd);
        // The worker still owns the descriptor; shutdown only ends its reads and writes.
        if (port > 0 && std::find(ports.begin(), ports.end(), port) != ports.end())
            ::shutdown(fd, SHUT_RDWR);
    }
}

std::string DemoLeague::temporaryFolder() const
{
    return m_temporaryFolder ? m_temporaryFolder->path().toStdString() : std::string();
}

int DemoLeague::port(Role role) const
{
    // Returns 0 for a role whose site is not running.
    return m_ports[static_cast<std::size_t>(role)];
}

std::string DemoLeague::site(Role role) const
{
    const int number = port(role);
    const char* scheme = m_tlsCertFile.empty() ? "http://" : "https://";
    return number > 0 ? std::string(scheme) + kHost + ':' + std::to_string(number) : std::string();
}

std::vector<Request> DemoLeague::requests() const
{
    std::lock_guard<std::mutex> lock(m_requestMutex);
    // The record is copied under the lock, so callers get a snapshot that server threads cannot
    // change.
    return { m_requests.begin(), m_requests.end() };
}

void DemoLeague::clearRequests()
{
    std::lock_guard<std::mutex> lock(m_requestMutex);
    m_requests.clear();
    m_recordedBytes = 0;
    // Resetting m_arrived makes waitForRequests count from this call.
    m_arrived = 0;
}

bool DemoLeague::waitForRequests(std::size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_requestMutex);
    // Returns false when the timeout passes before count requests have arrived.
    return m_requestArrived.wait_for(
        lock, std::chrono::milliseconds(timeoutMs), [this, count] { return m_arrived >= count; });
}

void DemoLeague::setRequestObserver(std::function<void(const Request&)> observer)
{
    std::lock_guard<std::mutex> lock(m_requestMutex);
    m_observer = std::move(observer);
}

std::string DemoLeague::hugeBody(std::size_t bytes)
{
    return SignInScript::fixedAnswer(LoginMode::Huge, bytes);
}

std::string DemoLeague::utf8AcrossChunkBody()
{
    return SignInScript::fixedAnswer(LoginMode::Utf8AcrossChunk, 0);
}

void DemoLeague::record(Role role, const httplib::Request& request)
{
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        // Only the method and target are kept; a POST body is not recorded.
        m_requests.push_back(Request { role, request.method, request.target });
        m_recordedBytes += request.method.size() + request.target.size();
        ++m_arrived;
        // The observer runs while m_requestMutex is held, so it must not call requests(),
        // clearRequests() or any other member that takes that lock.
        if (m_observer)
            m_observer(m_requests.back());
        // The oldest entries are dropped until at most 1024 are left within 2 MiB, but the newest
        // one always stays. A single 3 MiB target is therefore kept alone.
        while (m_requests.size() > kRecordedRequests
            || (m_requests.size() > 1 && m_recordedBytes > kRecordedBytes)) {
            m_recordedBytes -= m_requests.front().method.size() + m_requests.front().target.size();
            m_requests.pop_front();
        }
    }
    // Waiters are notified after the lock is released, so they can take it at once.
    m_requestArrived.notify_all();
}

void DemoLeague::serve(Role role, const httplib::Request& request, httplib::Response& response)
{
    const bool posted = request.method == "POST";
    // A form's answers come in the body; they are read as if they followed the query.
    std::string raw = request.target;
    // For example, target "/x?l=a" with body "user2=b" becomes "/x?l=a&user2=b", and target "/x"
    // becomes "/x?user2=b".
    if (posted
        && request.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0)
            == 0
        && !request.body.empty())
        raw += (raw.find('?') == std::string::npos ? "?" : "&") + request.body;
    const RequestTarget target(raw);
    // HEAD is routed like GET. Any other method, or a target no route matches, gets the not-found
    // page.
    if (request.method == "GET" || request.method == "HEAD" || posted) {
        if (const auto match = PageCatalog::find(role, target)) {
            // The sign-in page is answered only for GET or HEAD; a POST to it falls through to
            // not-found. Other pages accept POST only when their route takesForm.
            if (match->route->page == PageCatalog::Page::SignIn) {
                if (!posted) {
                    answerSignIn(target, response);
                    return;
                }
            } else if (!posted || match->route->takesForm) {
                LeaguePages::Answer answer = m_pages->answer(*match, target, posted);
                response.status = answer.status;
                response.set_content(answer.body, kHtml);
                return;
            }
        }
    }
    LeaguePages::Answer answer = m_pages->notFound(role, target);
    response.status = answer.status;
    response.set_content(answer.body, kHtml);
}

SignInScript::Verdict DemoLeague::judge(
    const std::string& ladder, const std::string& name, const std::string& password)
{
    if (ladder == kDownLadder)
        return SignInScript::Verdict::DatabaseDown;
    LeagueDb db(*m_store);
    if (!db.isOpen())
        return SignInScript::Verdict::DatabaseDown;
    const QString code = QString::fromStdString(ladder);
    const QString player = QString::fromStdString(name);
    // The hash runs first and always, so an unknown name costs as long as a wrong password.
    const bool passwordFits = db.checkPassword(player, QString::fromStdString(password));
    // The name exactly as the player chose it, as the league has always asked.
    const bool fits = passwordFits && db.playerName(player) == player && db.rank(code, player) > 0;
    if (fits)
        db.recordSignIn(code, player);
    // If the database reported busy during any of the steps above, the verdict is DatabaseDown
    // even when the checks passed.
    if (db.wasBusy())
        return SignInScript::Verdict::DatabaseDown;
    return fits ? SignInScript::Verdict::Correct : SignInScript::Verdict::WrongPassword;
}

void DemoLeague::answerSignIn(const RequestTarget& target, httplib::Response& response)
{
    // The atomics are read once, so a mode or delay change during this request cannot mix two
    // modes.
    const LoginMode mode = m_loginMode;
    const int delay = m_delayMs;
    response.status = mode == LoginMode::Http500Correct ? 500 : 200;
    if (mode == LoginMode::Normal || mode == LoginMode::Slow || mode == LoginMode::Drip) {
        // The name, password and ladder come from the keys user2, pass2 and l, whether from the
        // query or a posted form.
        const std::string name = valueOrEmpty(target, "user2");
        std::string body = SignInScript::answer(
            judge(valueOrEmpty(target, "l"), name, valueOrEmpty(target, "pass2")), name);
        if (mode == LoginMode::Slow)
            pause(delay);
        if (mode != LoginMode::Drip) {
            response.set_content(body, kHtml);
            return;
        }
        // The provider is called again with offset moved past what was written, and it pauses
        // before every piece after the first. A 40-byte body goes out as 16, 16 and 8 bytes with
        // two pauses; a stop ends it early.
        response.set_chunked_content_provider(kHtml,
            [this, body = std::move(body), delay](std::size_t offset, httplib::DataSink& sink) {
                if (offset > 0 && !pause(delay))
                    return false;
                const std::size_t n = std::min(kDripPiece, body.size() - offset);
                if (!sink.write(body.data() + offset, n))
                    return false;
                if (offset + n == body.size())
                    sink.done();
                return true;
            });
        return;
    }
    if (mode == LoginMode::Huge || mode == LoginMode::HugeTail) {
        const std::size_t bytes = m_hugeBytes;
        const bool keyLast = mode == LoginMode::HugeTail;
        // The length is known up front from hugeSize, and each call builds only the slice asked
        // for.
        response.set_content_provider(SignInScript::hugeSize(bytes, keyLast), kHtml,
            [bytes, keyLast](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                const std::string slice = SignInScript::hugeSlice(
                    bytes, offset, std::min(length, kProviderPiece), keyLast);
                return sink.write(slice.data(), slice.size());
            });
        return;
    }
    // The remaining modes send a fixed body, and only Silent and Reset split it.
    const std::string body = SignInScript::fixedAnswer(mode, 0);
    if (mode != LoginMode::Silent && mode != LoginMode::Reset) {
        response.set_content(body, kHtml);
        return;
    }
    // For a 101-byte body, half is 50. The first call writes 50 bytes, and the second call, at
    // offset 50, writes the remaining 51.
    const std::size_t half = body.size() / 2;
    response.set_content_provider(body.size(), kHtml,
        [this, body, half, delay, mode](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            if (offset == 0)
                return sink.write(body.data(), half);
            // Reset promised the whole length and now walks away; Silent resumes after its pause.
            if (mode == LoginMode::Reset || !pause(delay))
                return false;
            return sink.write(body.data() + offset, body.size() - offset);
        });
}

bool DemoLeague::pause(int ms) const
{
    // A negative delay waits zero milliseconds. The result is true only when the whole wait passed
    // without a stop.
    std::unique_lock<std::mutex> lock(m_stopMutex);
    return !m_stopRequested.wait_for(
        lock, std::chrono::milliseconds(std::max(ms, 0)), [this] { return m_stopping; });
}

} // namespace league
