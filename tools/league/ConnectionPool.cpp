// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "ConnectionPool.h"

#include <chrono>
#include <system_error>
#include <thread>

namespace league {

namespace {
// A worker that has waited this long with nothing queued ends, so threads started for a burst of
// connections do not stay around.
constexpr std::chrono::seconds kIdleLife(5);
} // namespace

// A cap of zero is raised to one, so enqueue can always try to start a worker.
ConnectionPool::ConnectionPool(std::size_t maxThreads, std::function<void()> afterTask)
    : m_maxThreads(maxThreads == 0 ? 1 : maxThreads)
    , m_afterTask(std::move(afterTask))
{ }

ConnectionPool::~ConnectionPool()
{
    finish();
}

void ConnectionPool::enqueue(std::function<void()> fn)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_jobs.push_back(std::move(fn));
    // A thread starts only when queued jobs outnumber the workers waiting for one and the cap
    // allows it. For example, with two jobs queued, one worker idle and three of four threads
    // running, a fourth thread starts.
    if (m_jobs.size() > m_idle && m_threads < m_maxThreads) {
        try {
            // Started from the accepting thread, so it inherits that thread's blocked signals.
            std::thread([this] { work(); }).detach();
            ++m_threads;
        } catch (const std::system_error&) {
            // If a thread cannot be started but a worker exists, the job stays queued for that
            // worker.
            if (m_threads == 0) {
                // No thread to be had: serve it here rather than never.
                std::function<void()> job = std::move(m_jobs.back());
                m_jobs.pop_back();
                lock.unlock();
                job();
                return;
            }
        }
    }
    lock.unlock();
    m_wake.notify_one();
}

void ConnectionPool::shutdown()
{
    finish();
}

void ConnectionPool::finish()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_shutdown = true;
    m_wake.notify_all();
    // Workers take queued jobs before they check m_shutdown, so this returns only after the queue
    // is drained and every worker has ended.
    m_ended.wait(lock, [this] { return m_threads == 0; });
}

void ConnectionPool::work()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        if (!m_jobs.empty()) {
            std::function<void()> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            job();
            if (m_afterTask)
                m_afterTask();
            lock.lock();
            continue;
        }
        if (m_shutdown)
            break;
        // While a worker waits it counts as idle, so enqueue hands it the next job instead of
        // starting another thread.
        ++m_idle;
        const bool woken
            = m_wake.wait_for(lock, kIdleLife, [this] { return m_shutdown || !m_jobs.empty(); });
        --m_idle;
        // The wait timed out with the queue empty and no shutdown, so this worker ends.
        if (!woken)
            break;
    }
    --m_threads;
    m_ended.notify_all();
}

} // namespace league
