/*
 * Holds one player's campaign state and carries it to and from an XML element. ResetProgress,
 * which both constructors call, creates the keys of the permission, tool and mini-game maps; the
 * setters and the loading change only keys that exist, so a file cannot add any. A building kind
 * or tool without a key counts as allowed or owned. Loading writes over the values already there
 * and checks names, the save file and the owed lead before taking them. Kinds and tools are stored
 * by name, so the data manager must translate both ways.
 */
#include "gamedata/PlayerProfile.h"

#include "framework/util/Conversions.h"
#include "gamedata/DataReading.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/RecordXml.h"

#include <tinyxml.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>

namespace QLMFramework
{

namespace
{

const char* const kStartingIsland = "data\\Map\\island_1.xml";
const char* const kLeadElement = "lead";
// Far beyond the offsets the campaign's leads use; a larger one in a file is no lead of the game's.
constexpr float kMaxLeadOffset = 1000.0f;

// The kinds that start out forbidden. Only these get an entry in the permission map, so a new kind
// that has to be unlocked first must be added here; otherwise IsBuildPermitted answers true for it
// from the start.
const std::array<std::int32_t, 20> kPermissionKinds = {
    HUT_1,
    HUT_SHAMAN_BASIS_2,
    HUT_DEPOT_EAT,
    HUT_DEPOT_EAT_BASIS_1,
    HUT_DEPOT_WOOD,
    HUT_DEPOT_WOOD_BASIS_1,
    CAMP_BASIS_1,
    WELL_BASIS_1,
    WATER_TOWER_BASIS_1,
    BRIDGE_BASIS_1,
    STABLE_BASIS_1,
    TOTEM_1_BASIS_1,
    TOTEM_2_BASIS_1,
    TOTEM_3_BASIS_1,
    GARTEN_BASIS_1,
    KINDER_GARTEN_BASIS_1,
    OVEN_BASIS_1,
    MILL_BASIS_1,
    SWING,
    SHIPYARD_BASIS_1,
};

// The mini-games that have a progress record; for other identifiers GetLevelProgress returns null.
const std::array<std::int32_t, 8> kMiniGames = {
    MAGIC_PLACE_REPLACE, MAGIC_PLACE_SPROUT, MAGIC_PLACE_PUZZLE, MAGIC_PLACE_ANIMALS,
    MAGIC_PLACE_COMPARE, MAGIC_PLACE_GOMOKU, MAGIC_PLACE_TAILS,  MAGIC_PLACE_BRICK,
};

struct SPendingHint
{
    std::int32_t miniGame;
    EHint hint;
};

// Each game named here must also be in kMiniGames. ResetProgress reaches the records with
// operator[], which would otherwise create one outside that list.
const std::array<SPendingHint, 7> kPendingHints = {{
    {MAGIC_PLACE_REPLACE, HINT_MATCH3_MOTION},
    {MAGIC_PLACE_REPLACE, HINT_MATCH3_HINT_STONE_DESTROY},
    {MAGIC_PLACE_REPLACE, HINT_MATCH3_HINT_STONE_DESTROY_AFTER_KEY},
    {MAGIC_PLACE_REPLACE, HINT_MATCH3_CHAIN},
    {MAGIC_PLACE_REPLACE, HINT_LEVELS_COMPLETE_MATCH3},
    {MAGIC_PLACE_SPROUT, HINT_LEVELS_COMPLETE_SPROUT},
    {MAGIC_PLACE_BRICK, HINT_LEVELS_COMPLETE_BRICKS},
}};

// Tools are numbered 0 to 6.
const std::int32_t kToolCount = 7;

// Far past the campaign's tasks: a number past the last task is a finished campaign.
const std::int32_t kMaxTask = 999;
// The first totem to build; one past the last stands for all three built.
const std::int32_t kFirstTotem = 1;
const std::int32_t kLastTotem = 4;

// The name as the players list can show it, on one line: a line break drew over the next entry.
std::string OneLineName(std::string name)
{
    // The cast is needed because a char can be negative, and std::iscntrl is undefined for
    // negative values other than EOF. One space replaces one character, so the length stays the
    // same: a name "A", line break, "B" becomes "A B".
    std::replace_if(
        name.begin(), name.end(), [](char c) { return std::iscntrl(static_cast<unsigned char>(c)) != 0; },
        ' ');
    return name;
}

// The element children of a list, walked from its first child; a list whose first child is a
// comment or a text is not read at all.
template <class TVisit> void ForEachListEntry(const TiXmlElement& parent, const char* name, TVisit visit)
{
    const TiXmlElement* list = parent.FirstChildElement(name);
    const TiXmlNode* first = list ? list->FirstChild() : nullptr;
    // Comments and texts after the first entry do no harm, since the step to the next sibling
    // visits elements only.
    for (const TiXmlElement* entry = first ? first->ToElement() : nullptr; entry;
         entry = entry->NextSiblingElement())
        visit(*entry);
}

// The name lookup is passed as a member pointer so that permissions and tools share this code. The
// names it returns become tag names, and loading turns them back into codes. The map is ordered by
// code, so equal flags give equal output.
void AppendFlagList(TiXmlElement& element, const char* name, const std::map<std::int32_t, bool>& flags,
                    std::string (GameDataManager::*nameOf)(std::int32_t) const)
{
    const GameDataManager& manager = GetGameDataManager();
    TiXmlElement list(name);
    for (const auto& [code, flag] : flags)
        AppendTextChild(list, (manager.*nameOf)(code).c_str(), BoolToString(flag));
    element.InsertEndChild(list);
}

} // namespace

SPlayerProfile::SPlayerProfile()
{
    ResetProgress();
}

SPlayerProfile::SPlayerProfile(const std::string& name, const std::string& saveFile) : m_sName(name)
{
    // A refused name leaves the member at its initial value.
    if (IsOwnSaveFileName(saveFile))
        m_sSaveFile = saveFile;
    else
        LogDataProblem("ERROR: Not a save file of the game, the reserve is used: " + CutForLog(saveFile));
    ResetProgress();
}

std::string SPlayerProfile::SlotSaveFileName(int slot)
{
    return IntToString(slot) + ".xml";
}

bool SPlayerProfile::IsOwnSaveFileName(const std::string& fileName)
{
    // Whole names are compared: "1.xml" is the file of slot 1, while the same name with a folder
    // in front is refused. GetSaveFile puts the name directly behind the user folder, so this
    // check keeps the path from leading elsewhere.
    if (fileName == kReserveSaveFile)
        return true;
    // Slots count from 1, so there is no "0.xml" among them.
    for (int slot = 1; slot <= kSaveSlotCount; ++slot)
    {
        if (fileName == SlotSaveFileName(slot))
            return true;
    }
    return false;
}

// Starts the campaign over. The name, save file, saved-game and active marks, options, cargo and
// look are not touched.
void SPlayerProfile::ResetProgress()
{
    m_nTask = 0;
    m_nTotem = 1;
    use_hint = true;
    win = false;
    m_nExperience = 0;
    m_bShowTask = false;
    // On the first call operator[] creates the entries that later lookups depend on; on later
    // calls it only sets them back.
    for (const std::int32_t kind : kPermissionKinds)
        m_BuildPermissions[kind] = false;
    for (const std::int32_t miniGame : kMiniGames)
        m_LevelProgress[miniGame].Reset();
    // Reset leaves the pending hints in place and AddHint skips those present, so a second reset
    // brings back the hints already removed without doubling the others.
    for (const SPendingHint& pending : kPendingHints)
        m_LevelProgress[pending.miniGame].AddHint(pending.hint);
    for (std::int32_t tool = 0; tool < kToolCount; ++tool)
        m_Tools[tool] = false;
    m_OwedLead.reset();
}

std::string SPlayerProfile::GetSaveFile() const
{
    // The two parts are joined without a separator, so the folder has to end with its own.
    return GetGameDataManager().m_sUserFolder + m_sSaveFile;
}

void SPlayerProfile::TakeReserveSaveFile()
{
    m_sSaveFile = kReserveSaveFile;
    // With the mark cleared, GetMapPath returns the starting island, so whatever the reserve file
    // holds is not opened as this player's game.
    m_bHasSave = false;
}

void SPlayerProfile::SetExperience(std::int32_t experience)
{
    m_nExperience = std::max(experience, 0);
}

// Summed wide: a file may hold any experience, and the sum must not overflow.
void SPlayerProfile::AddExperience(std::int32_t amount)
{
    // Adding 1 to 2147483647 gives 2147483648 here and is then cut back to the maximum. At the
    // other end, 5 plus -8 gives -3, which SetExperience raises to 0.
    const std::int64_t sum = static_cast<std::int64_t>(m_nExperience) + amount;
    SetExperience(
        static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max())));
}

void SPlayerProfile::SetBuildPermission(std::int32_t kind, bool allowed)
{
    // An unknown kind is ignored. Using operator[] would add an entry for it, and a kind that was
    // permitted for lack of one could become forbidden.
    if (const auto it = m_BuildPermissions.find(kind); it != m_BuildPermissions.end())
        it->second = allowed;
}

bool SPlayerProfile::IsBuildPermitted(std::int32_t kind) const
{
    const auto it = m_BuildPermissions.find(kind);
    return it == m_BuildPermissions.end() || it->second;
}

void SPlayerProfile::SetToolOwned(std::int32_t tool, bool owned)
{
    if (const auto it = m_Tools.find(tool); it != m_Tools.end())
        it->second = owned;
}

bool SPlayerProfile::HasTool(std::int32_t tool) const
{
    const auto it = m_Tools.find(tool);
    // A number outside the tool list counts as owned, in the same way as a kind without a
    // permission entry.
    return it == m_Tools.end() || it->second;
}

SLevelProgress* SPlayerProfile::GetLevelProgress(std::int32_t miniGame)
{
    // The result points into the map. Entries of a std::map do not move when others are added, so
    // it can be kept until its entry is erased.
    const auto it = m_LevelProgress.find(miniGame);
    return it == m_LevelProgress.end() ? nullptr : &it->second;
}

const SLevelProgress* SPlayerProfile::GetLevelProgress(std::int32_t miniGame) const
{
    const auto it = m_LevelProgress.find(miniGame);
    return it == m_LevelProgress.end() ? nullptr : &it->second;
}

void SPlayerProfile::SetCurrentLevel(std::int32_t miniGame, std::int32_t level)
{
    // The level is stored as given, without a range check, and may be lower than the present one;
    // UnlockNextLevel only ever raises it.
    if (SLevelProgress* progress = GetLevelProgress(miniGame))
        progress->level_cur = level;
}

void SPlayerProfile::OpenMiniGame(std::int32_t miniGame)
{
    // SetOpen has its own condition, so this has no effect while no game is running.
    if (SLevelProgress* progress = GetLevelProgress(miniGame))
        progress->SetOpen(true);
}

// Compared as unsigned numbers, as the level lists count them. A game whose level list is empty
// has no level to make current: the last level would be -1.
SLevelProgress* SPlayerProfile::UnlockNextLevel(std::int32_t miniGame, std::int32_t level)
{
    SLevelProgress* progress = GetLevelProgress(miniGame);
    if (!progress)
        return nullptr;
    const int count = GetGameDataManager().GetLevelCount(miniGame);
    if (count <= 0)
    {
        LogDataProblem("ERROR: No levels to unlock in mini-game " + IntToString(miniGame));
        // The record is returned unchanged; null is kept for a mini-game that has none.
        return progress;
    }
    // With 10 levels, finishing level 4 gives 5. Finishing level 9 gives 10, which is past the
    // end, so the game is marked complete and 9 stays the last level. A level of -1 wraps round to
    // 0 and unlocks nothing.
    std::uint32_t next = static_cast<std::uint32_t>(level) + 1u;
    const std::uint32_t levels = static_cast<std::uint32_t>(count);
    if (next >= levels)
    {
        progress->complete = true;
        next = levels - 1u;
    }
    // Only moves forward: replaying level 2 when level 7 is current leaves 7.
    if (static_cast<std::uint32_t>(progress->level_cur) < next)
        progress->level_cur = static_cast<std::int32_t>(next);
    return progress;
}

std::string SPlayerProfile::GetMapPath() const
{
    return m_bHasSave ? GetSaveFile() : kStartingIsland;
}

void SPlayerProfile::SaveToXml(TiXmlElement& element) const
{
    element.SetAttribute("name", m_sName.c_str());
    element.SetAttribute("save_file", m_sSaveFile.c_str());
    AppendTextChild(element, "task", IntToString(m_nTask));
    AppendTextChild(element, "save", BoolToString(m_bHasSave));
    AppendTextChild(element, "active", BoolToString(m_bActive));
    AppendTextChild(element, "experience", IntToString(m_nExperience));
    AppendTextChild(element, "totem", IntToString(m_nTotem));
    AppendTextChild(element, "use_hint", BoolToString(use_hint));
    AppendTextChild(element, "win", BoolToString(win));
    // InsertEndChild stores a clone in TinyXML, so a local element must be filled before it is
    // inserted; changes made afterwards would not reach the file. The same holds for the lists and
    // entries below.
    TiXmlElement options("options");
    m_Options.SaveToXml(options);
    element.InsertEndChild(options);
    AppendTextChild(element, "show_task", BoolToString(m_bShowTask));
    m_Cargo.SaveToXml(element);
    m_Look.SaveToXml(element);
    AppendFlagList(element, "PermissionBuild", m_BuildPermissions, &GameDataManager::GetObjectKindName);
    AppendFlagList(element, "Tools", m_Tools, &GameDataManager::GetToolName);

    const GameDataManager& manager = GetGameDataManager();
    TiXmlElement magic("Magic");
    for (const auto& [miniGame, progress] : m_LevelProgress)
    {
        TiXmlElement entry("element");
        entry.SetAttribute("type", manager.GetObjectKindName(miniGame).c_str());
        progress.SaveToXml(entry);
        magic.InsertEndChild(entry);
    }
    element.InsertEndChild(magic);
    // Written only while a lead is owed, so the element's presence is itself the mark.
    if (m_OwedLead)
    {
        TiXmlElement lead(kLeadElement);
        AppendTextChild(lead, "cell", manager.GetObjectKindName(m_OwedLead->kind));
        AppendTextChild(lead, "offset_x", FloatToString(m_OwedLead->offsetX));
        AppendTextChild(lead, "offset_y", FloatToString(m_OwedLead->offsetY));
        element.InsertEndChild(lead);
    }
}

bool SPlayerProfile::LoadFromXml(const TiXmlElement& element)
{
    // Turns false only for a name that is too long. The rest of the profile is read in that case
    // too, and the decision is left to the caller.
    bool sound = true;
    if (const char* name = element.Attribute("name"))
    {
        const std::string shown = OneLineName(name);
        // Tested after control characters became spaces, so a name made of tabs or line breaks is
        // blank as well. An empty name also ends up here.
        if (shown.find_first_not_of(' ') == std::string::npos)
        {
            // The list shows no blank name: the player could never be chosen.
            LogDataProblem("ERROR: Blank profile name at line " + std::to_string(element.Row()) + "; " +
                           m_sName + " is used");
        }
        else if (shown.size() <= kMaxNameLength)
        {
            // The two differ only when a control character was replaced, so ordinary names are not
            // logged.
            if (shown != name)
                LogDataProblem("ERROR: Profile name \"" + shown + "\" at line " +
                               std::to_string(element.Row()) + " held control characters, read as spaces");
            m_sName = shown;
        }
        else
        {
            LogDataProblem(
                "ERROR: Profile name too long (" + std::to_string(std::char_traits<char>::length(name)) +
                " characters, at most " + std::to_string(kMaxNameLength) + ") in " +
                GetGameDataManager().GetProfileFilePath() + " at line " + std::to_string(element.Row()));
            // The name held before stays in place.
            sound = false;
        }
    }
    // Remembered rather than acted on at once, because the "save" child read further down could
    // set the saved-game mark again.
    bool foreignSaveFile = false;
    if (const char* saveFile = element.Attribute("save_file"))
    {
        if (IsOwnSaveFileName(saveFile))
        {
            m_sSaveFile = saveFile;
        }
        else
        {
            // Someone else's path: never read or written, so the profile has no saved game.
            LogDataProblem("ERROR: Not a save file of the game, ignored: " + CutForLog(saveFile));
            foreignSaveFile = true;
        }
    }

    ReadBoolChild(element, "active", m_bActive);
    ReadBoundedIntChild(element, "task", 0, kMaxTask, m_nTask);
    ReadBoolChild(element, "save", m_bHasSave);
    ReadBoundedIntChild(element, "experience", 0, std::numeric_limits<std::int32_t>::max(), m_nExperience);
    // The upper bound is 4, not 3: after the third totem the number goes one further.
    ReadBoundedIntChild(element, "totem", kFirstTotem, kLastTotem, m_nTotem);
    ReadBoolChild(element, "use_hint", use_hint);
    ReadBoolChild(element, "win", win);
    ReadBoolChild(element, "show_task", m_bShowTask);
    // Must stay after the "save" child is read. Otherwise a profile with a refused path but "save"
    // set would claim a saved game in a file that is not its own.
    if (foreignSaveFile)
        m_bHasSave = false;

    m_Cargo.LoadFromXml(element.FirstChildElement("Cargo"));
    m_Look.LoadFromXml(element);
    if (const TiXmlElement* options = element.FirstChildElement("options"))
        m_Options.LoadFromXml(*options);

    const GameDataManager& manager = GetGameDataManager();
    ForEachListEntry(element, "PermissionBuild",
                     [&](const TiXmlElement& entry)
                     {
                         // The tag name is the kind and the text its flag. An entry without text
                         // keeps the present flag, and a kind outside the permission list is
                         // ignored by the setter.
                         if (const char* text = entry.GetText())
                             SetBuildPermission(manager.GetObjectKindByName(entry.ValueStr()),
                                                StringToBool(text));
                     });
    ForEachListEntry(element, "Tools",
                     [&](const TiXmlElement& entry)
                     {
                         // Follows the same rules as the permissions: no text or an unknown tool
                         // changes nothing.
                         if (const char* text = entry.GetText())
                             SetToolOwned(manager.GetToolByName(entry.ValueStr()), StringToBool(text));
                     });
    ForEachListEntry(element, "Magic",
                     [&](const TiXmlElement& entry)
                     {
                         const char* type = entry.Attribute("type");
                         // A missing type and a type that is no mini-game both end as null, and
                         // the entry is skipped.
                         SLevelProgress* progress =
                             type ? GetLevelProgress(manager.GetObjectKindByName(type)) : nullptr;
                         if (progress)
                             progress->LoadFromXml(entry);
                     });
    if (const TiXmlElement* lead = element.FirstChildElement(kLeadElement))
        ReadOwedLead(*lead);
    return sound;
}

// Files written before leads were owed have none; a lead that is not one the game writes is
// dropped with a log line, and the profile reads on without it.
void SPlayerProfile::ReadOwedLead(const TiXmlElement& lead)
{
    const char* cell = FindChildText(lead, "cell");
    // Filled as a local first, so a lead owed already is replaced only when the new one passes the
    // checks. A missing offset keeps the value the struct starts with.
    SMiniGameLead read;
    read.kind = cell ? GetGameDataManager().GetObjectKindByName(cell) : NONE;
    const char* x = FindChildText(lead, "offset_x");
    const char* y = FindChildText(lead, "offset_y");
    if (x)
        read.offsetX = StringToFloat(x);
    if (y)
        read.offsetY = StringToFloat(y);
    // Written as "at most" so that NaN fails too, since a comparison with NaN is false. An offset
    // of exactly 1000 or -1000 still passes.
    const auto inBounds = [](float offset) { return std::abs(offset) <= kMaxLeadOffset; };
    // The kind is NONE when there is no "cell" text, so a lead without a cell is dropped here as
    // well.
    if (read.kind == NONE || !inBounds(read.offsetX) || !inBounds(read.offsetY))
    {
        LogDataProblem("ERROR: Owed lead at line " + std::to_string(lead.Row()) + " of " +
                       GetGameDataManager().GetProfileFilePath() + " is no lead of the game's, dropped");
        return;
    }
    m_OwedLead = read;
}

} // namespace QLMFramework
