/*
 * Maps names to fonts it owns; a pointer from GetFont is valid only until AddFont replaces that
 * name or Clear runs.
 */
#include "kit/FontRegistry.h"

#include "kit/Font.h"

namespace QLMFramework
{

void CFontRegistry::AddFont(const std::string& name, const std::string& filename)
{
    // A new name gets a null slot, which delete ignores.
    CFont*& slot = m_Fonts[name];
    delete slot;
    slot = new CFont(filename, false);
}

CFont* CFontRegistry::GetFont(const std::string& name) const
{
    const auto it = m_Fonts.find(name);
    return it == m_Fonts.end() ? nullptr : it->second;
}

void CFontRegistry::Clear()
{
    for (auto& [name, font] : m_Fonts)
        delete font;
    m_Fonts.clear();
}

CFontRegistry& GetFontRegistry()
{
    static CFontRegistry registry;
    return registry;
}

} // namespace QLMFramework
