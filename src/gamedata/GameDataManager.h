#pragma once

#include "gamedata/Enums.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace QLMFramework
{

class CPlayScreen;

using CodeNameTable = std::map<std::int32_t, std::string>;

// The one process-wide holder of the game's data: the six code tables with their lookups, the
// lists read at start-up, the per-user folder and the running game. The tables are filled by the
// constructor and never change; the lists and the folder are filled by start-up.
class GameDataManager
{
public:
    GameDataManager();
    GameDataManager(const GameDataManager&) = delete;
    GameDataManager& operator=(const GameDataManager&) = delete;

    // The code's name, or the empty text for a code the table does not name.
    std::string GetHumanStateName(std::int32_t code) const;
    std::string GetObjectKindName(std::int32_t code) const;
    std::string GetWantEatName(std::int32_t code) const;
    std::string GetToolName(std::int32_t code) const;
    std::string GetFamilyRoleName(std::int32_t code) const;
    std::string GetHintName(std::int32_t code) const;

    // The code of a name, compared whole and case-sensitively; an unknown name gives the table's
    // default: NONE_STATE, NONE, WANT_EAT_NONE, NO_TOOL, KINDER (there is no "no role") and
    // HINT_NONE.
    EHumanState GetHumanStateByName(const std::string& name) const;
    EObjectKind GetObjectKindByName(const std::string& name) const;
    EWantEat GetWantEatByName(const std::string& name) const;
    ETool GetToolByName(const std::string& name) const;
    EFamilyRole GetFamilyRoleByName(const std::string& name) const;
    EHint GetHintByName(const std::string& name) const;

    // Joined to the per-user folder.
    std::string m_sProfileFileName = "users.xml";
    std::vector<std::string> m_ManNames;
    std::vector<std::string> m_WomanNames;

    const CodeNameTable HumanStateNames;
    const CodeNameTable ObjectKindNames;
    const CodeNameTable WantEatNames;
    const CodeNameTable ToolNames;
    const CodeNameTable FamilyRoleNames;
    const CodeNameTable HintNames;

    // The running game, not owned; it registers and unregisters itself. Null while none runs.
    CPlayScreen* m_pGameController = nullptr;
    // Ends with a path separator; empty for the working directory. Set by the application.
    std::string m_sUserFolder;

    // Body colours (ARGB) of the looks.
    std::vector<std::uint32_t> m_ManBodyColors;
    std::vector<std::uint32_t> m_WomanBodyColors;
};

// The one manager of the process; valid from its first use until the process exits.
GameDataManager& GetGameDataManager();

} // namespace QLMFramework
