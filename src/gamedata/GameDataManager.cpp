/*
 * Builds the six tables between codes and names and reads them both ways: from code to name by a
 * map search, from name to code by a scan. The public lookups differ only in the table and the
 * fallback they pass to the shared helpers. The manager itself is made on the first call of its
 * accessor.
 */
#include "gamedata/GameDataManager.h"

namespace QLMFramework
{

namespace
{

CodeNameTable MakeTable(std::span<const SCodeName> names)
{
    CodeNameTable table;
    // emplace does not overwrite, so a code listed twice keeps its first name.
    for (const SCodeName& entry : names)
        table.emplace(entry.code, entry.name);
    return table;
}

std::string NameOf(const CodeNameTable& table, std::int32_t code)
{
    const auto it = table.find(code);
    return it == table.end() ? std::string() : it->second;
}

std::int32_t CodeOf(const CodeNameTable& table, const std::string& name, std::int32_t fallback)
{
    // The map runs in ascending order of code, so a name shared by two codes gives the lower one.
    for (const auto& [code, entry] : table)
    {
        if (entry == name)
            return code;
    }
    return fallback;
}

} // namespace

GameDataManager::GameDataManager()
    : HumanStateNames(MakeTable(HumanStateCodeNames())), ObjectKindNames(MakeTable(ObjectKindCodeNames())),
      WantEatNames(MakeTable(WantEatCodeNames())), ToolNames(MakeTable(ToolCodeNames())),
      FamilyRoleNames(MakeTable(FamilyRoleCodeNames())), HintNames(MakeTable(HintCodeNames()))
{
}

std::string GameDataManager::GetHumanStateName(std::int32_t code) const
{
    return NameOf(HumanStateNames, code);
}

std::string GameDataManager::GetObjectKindName(std::int32_t code) const
{
    return NameOf(ObjectKindNames, code);
}

std::string GameDataManager::GetWantEatName(std::int32_t code) const
{
    return NameOf(WantEatNames, code);
}

std::string GameDataManager::GetToolName(std::int32_t code) const
{
    return NameOf(ToolNames, code);
}

std::string GameDataManager::GetFamilyRoleName(std::int32_t code) const
{
    return NameOf(FamilyRoleNames, code);
}

std::string GameDataManager::GetHintName(std::int32_t code) const
{
    return NameOf(HintNames, code);
}

EHumanState GameDataManager::GetHumanStateByName(const std::string& name) const
{
    return static_cast<EHumanState>(CodeOf(HumanStateNames, name, NONE_STATE));
}

EObjectKind GameDataManager::GetObjectKindByName(const std::string& name) const
{
    return static_cast<EObjectKind>(CodeOf(ObjectKindNames, name, NONE));
}

EWantEat GameDataManager::GetWantEatByName(const std::string& name) const
{
    return static_cast<EWantEat>(CodeOf(WantEatNames, name, WANT_EAT_NONE));
}

ETool GameDataManager::GetToolByName(const std::string& name) const
{
    return static_cast<ETool>(CodeOf(ToolNames, name, NO_TOOL));
}

EFamilyRole GameDataManager::GetFamilyRoleByName(const std::string& name) const
{
    // A code without a name is saved as the empty text, which comes back from here as KINDER and
    // not as the code it was.
    return static_cast<EFamilyRole>(CodeOf(FamilyRoleNames, name, KINDER));
}

EHint GameDataManager::GetHintByName(const std::string& name) const
{
    return static_cast<EHint>(CodeOf(HintNames, name, HINT_NONE));
}

GameDataManager& GetGameDataManager()
{
    // The language guarantees that this is constructed once even if threads race to the first
    // call; later access to the manager gets no such protection.
    static GameDataManager manager;
    return manager;
}

} // namespace QLMFramework
