/*
 * Looks up texts in one replaceable table and logs the keys that GetText could not find.
 */
#include "framework/util/StringManager.h"

#include "kit/StringTable.h"
#include "platform/Core.h"

namespace QLMFramework
{

StringManager::StringManager() = default;

// Defined here, where CStringTable is a complete type, as unique_ptr needs to delete it.
StringManager::~StringManager() = default;

bool StringManager::LoadTable(const std::string& path)
{
    m_pStringTable.reset();
    m_pStringTable = std::make_unique<CStringTable>(path);
    // A key missing from the new table is logged again, even if the old table lacked it too.
    m_MissingLogged.clear();
    return !m_pStringTable->IsEmpty();
}

const char* StringManager::GetString(const std::string& key) const
{
    return m_pStringTable ? m_pStringTable->GetString(key) : nullptr;
}

const char* StringManager::GetText(const std::string& key) const
{
    if (const char* text = GetString(key))
        return text;
    // Screens ask every frame, so the log hears of a key once.
    if (m_MissingLogged.insert(key).second)
    {
        if (QLMPlatform::CCore* core = QLMPlatform::CCore::Acquire())
        {
            core->System_Log("String table has no text for the key '%s'.", key.c_str());
            core->Release();
        }
    }
    return "";
}

} // namespace QLMFramework
