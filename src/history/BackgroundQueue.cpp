/*
 * Jobs pass from post() through a locked queue to run() on the worker thread; one condition
 * variable signals new work, the end and idleness.
 */
#include "history/BackgroundQueue.h"

namespace vorendel::history {

// The thread is the last member, so run() finds the mutex and the queue already built.
BackgroundQueue::BackgroundQueue() : m_thread([this] { run(); }) {}

BackgroundQueue::~BackgroundQueue()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void BackgroundQueue::post(std::function<void()> job)
{
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_changed.notify_all();
}

void BackgroundQueue::waitUntilIdle()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_jobs.empty() && !m_running; });
}

void BackgroundQueue::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_jobs.empty() || m_stopping; });
        if (m_jobs.empty())
            return;
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_running = true;
        // Unlocked during the job, so post() need not wait for it.
        lock.unlock();
        job();
        lock.lock();
        m_running = false;
        m_changed.notify_all();
    }
}

}  // namespace vorendel::history
