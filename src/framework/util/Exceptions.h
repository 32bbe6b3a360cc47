#pragma once

#include <algorithm>
#include <cstddef>

namespace QLM_Exception
{

// The program's own error types. Only d2dArray throws them; the XML loader catches them and fails
// the load.
class Exception
{
public:
    // A longer message is cut to what fits the buffer.
    explicit Exception(const char* message)
    {
        std::size_t n = 0;
        if (message)
        {
            for (; n < kMaxLength && message[n] != '\0'; ++n)
                m_szMessage[n] = message[n];
        }
        std::fill(m_szMessage + n, m_szMessage + kBufferSize, '\0');
    }
    Exception(const Exception&) = default;
    Exception& operator=(const Exception&) = default;
    // Virtual so deleting through the base is safe.
    virtual ~Exception() = default;

    virtual const char* GetMessage() const { return m_szMessage; }

    static constexpr std::size_t kBufferSize = 80;
    static constexpr std::size_t kMaxLength = kBufferSize - 1;

private:
    char m_szMessage[kBufferSize];
};

class Out_of_range : public Exception
{
public:
    using Exception::Exception;
};

} // namespace QLM_Exception
