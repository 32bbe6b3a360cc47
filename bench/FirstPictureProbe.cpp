// Preloaded into the real game by the start-up benchmark: the first picture the game presents
// writes one byte to the descriptor named in VELMORIN_FIRST_PICTURE_FD, so the benchmark can time
// the start up to that picture without the game knowing it is watched.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

namespace
{

using SwapWindow = void (*)(void*);

bool g_bPresented = false;

} // namespace

extern "C" void SDL_GL_SwapWindow(void* window)
{
    static const auto real = reinterpret_cast<SwapWindow>(::dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    real(window);
    if (g_bPresented)
        return;
    g_bPresented = true;
    if (const char* fd = std::getenv("VELMORIN_FIRST_PICTURE_FD"))
    {
        const char presented = 1;
        [[maybe_unused]] const ssize_t written = ::write(std::atoi(fd), &presented, 1);
    }
}
