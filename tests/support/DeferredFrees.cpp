#include "support/StateDigest.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>

// The program's allocations, with the choice to give freed blocks back to the heap only thousands of
// frees later. A plain heap hands the block just freed to the next allocation of its size; code that
// tells objects apart by their address then plays differently from a run whose blocks come back
// late. The sanitizers keep their own allocator, which already gives blocks back late.
#if defined(__SANITIZE_ADDRESS__)
#define VELMORIN_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORIN_SANITIZED_HEAP 1
#endif
#endif

#ifndef VELMORIN_SANITIZED_HEAP

namespace
{

constexpr std::size_t kHeldBack = 8192;
std::atomic<bool> g_bDeferring{false};
std::mutex g_Mutex;
void* g_Held[kHeldBack];
std::size_t g_nNext = 0;

void* Allocate(std::size_t size)
{
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

void Free(void* block) noexcept
{
    if (block && g_bDeferring.load(std::memory_order_relaxed))
    {
        std::lock_guard lock(g_Mutex);
        std::swap(block, g_Held[g_nNext]);
        g_nNext = (g_nNext + 1) % kHeldBack;
    }
    std::free(block);
}

} // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}

void* operator new[](std::size_t size)
{
    return Allocate(size);
}

void operator delete(void* block) noexcept
{
    Free(block);
}

void operator delete[](void* block) noexcept
{
    Free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    Free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    Free(block);
}

namespace QLMTest
{

void DeferFrees()
{
    g_bDeferring = true;
}

} // namespace QLMTest

#else

namespace QLMTest
{

void DeferFrees() {}

} // namespace QLMTest

#endif
