#pragma once

#include <map>
#include <string>

namespace QLMFramework
{

class CFont;

// The game's named fonts, fetched by buttons, panels and windows for the whole run. The registry
// owns the fonts; Clear must delete them before the program ends, as the registry itself only lets
// go of its map.
class CFontRegistry
{
public:
    CFontRegistry() = default;
    CFontRegistry(const CFontRegistry&) = delete;
    CFontRegistry& operator=(const CFontRegistry&) = delete;

    // Replaces (and deletes) a font already registered under the name. A file that cannot be read
    // still registers a font, an empty one.
    void AddFont(const std::string& name, const std::string& filename);
    // Null when no font has the name.
    CFont* GetFont(const std::string& name) const;
    void Clear();

private:
    std::map<std::string, CFont*> m_Fonts;
};

CFontRegistry& GetFontRegistry();

} // namespace QLMFramework
