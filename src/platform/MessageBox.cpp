/*
 * Shows a message through the core if Acquire gives one, otherwise through SDL, and writes it to
 * stderr when SDL fails.
 */
#include "platform/Core.h"

#include <SDL.h>

namespace QLMPlatform
{

void ShowMessageBox(const std::string& text, const std::string& caption)
{
    if (CCore* core = CCore::Acquire())
    {
        core->System_MessageBox(text, caption);
        core->Release();
        return;
    }
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, caption.c_str(), text.c_str(), nullptr) != 0)
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

} // namespace QLMPlatform
