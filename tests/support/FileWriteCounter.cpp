/*
 * Keeps a tally of inotify events per file name: the constructor opens a non-blocking watch on the
 * folder, and each Count call first drains the waiting events into m_Landed, then answers from it.
 */
#include "support/FileWriteCounter.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace QLMTest
{

CFileWriteCounter::CFileWriteCounter(const std::string& folder)
    : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    EXPECT_GE(m_fd, 0) << std::strerror(errno);
    EXPECT_GE(::inotify_add_watch(m_fd, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO), 0)
        << folder << ": " << std::strerror(errno);
}

CFileWriteCounter::~CFileWriteCounter()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int CFileWriteCounter::Count(const std::string& name) const
{
    alignas(inotify_event) char buffer[4096];
    ssize_t size = 0;
    // The events wait in the system until read; none left reads as an error (EAGAIN).
    while (m_fd >= 0 && (size = ::read(m_fd, buffer, sizeof(buffer))) > 0)
    {
        for (std::size_t at = 0; at < static_cast<std::size_t>(size);)
        {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0)
                ++m_Landed[event->name];
            // The name's length varies and len includes its padding, so the next event begins len
            // bytes past the fixed-size header.
            at += sizeof(inotify_event) + event->len;
        }
    }
    const auto found = m_Landed.find(name);
    return found == m_Landed.end() ? 0 : found->second;
}

} // namespace QLMTest
