// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace league {

// The server's task queue: a thread for each connection up to a cap, so idle and slow clients
// never hold up a normal request; threads left idle end after a while.
class ConnectionPool : public httplib::TaskQueue
{
public:
    // afterTask runs on the worker once each connection is done.
    explicit ConnectionPool(std::size_t maxThreads, std::function<void()> afterTask = {});
    ~ConnectionPool() override;
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    void enqueue(std::function<void()> fn) override;
    // Runs what is queued, then returns once every thread has ended.
    void shutdown() override;

private:
    void work();
    void finish();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_ended;
    std::deque<std::function<void()>> m_jobs;
    const std::size_t m_maxThreads;
    std::function<void()> m_afterTask;
    std::size_t m_threads = 0;
    std::size_t m_idle = 0;
    bool m_shutdown = false;
};

} // namespace league
