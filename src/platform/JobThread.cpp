/*
 * One worker sleeps on a condition variable until Post queues a job or the destructor asks it to
 * stop; the mutex guards both queue and flag.
 */
#include "platform/JobThread.h"

namespace QLMPlatform
{

CJobThread::CJobThread()
{
    m_Thread = std::thread([this] { Loop(); });
}

CJobThread::~CJobThread()
{
    {
        // Set under the mutex, or the worker could miss the wake-up between its test and its
        // sleep, and join would hang.
        std::lock_guard lock(m_Mutex);
        m_bStopping = true;
    }
    m_Wake.notify_all();
    m_Thread.join();
}

void CJobThread::Post(std::function<void()> job)
{
    {
        std::lock_guard lock(m_Mutex);
        m_Jobs.push_back(std::move(job));
    }
    m_Wake.notify_one();
}

void CJobThread::Loop()
{
    for (;;)
    {
        std::function<void()> job;
        {
            std::unique_lock lock(m_Mutex);
            m_Wake.wait(lock, [this] { return m_bStopping || !m_Jobs.empty(); });
            if (m_bStopping)
                return;
            job = std::move(m_Jobs.front());
            m_Jobs.pop_front();
        }
        // Unlocked, so posting never waits for a running job.
        job();
    }
}

} // namespace QLMPlatform
