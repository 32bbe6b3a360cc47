#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace QLMPlatform
{

// A thread of its own that runs the jobs handed to it one at a time, in the order they came, so the
// caller's thread never waits for them.
class CJobThread
{
public:
    CJobThread();
    // Lets the running job finish, drops the ones not started and joins the thread.
    ~CJobThread();
    CJobThread(const CJobThread&) = delete;
    CJobThread& operator=(const CJobThread&) = delete;

    void Post(std::function<void()> job);

private:
    void Loop();

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<std::function<void()>> m_Jobs;
    bool m_bStopping = false;
    std::thread m_Thread;
};

} // namespace QLMPlatform
