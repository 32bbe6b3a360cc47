#pragma once

#include "gamedata/Cargo.h"
#include "gamedata/HumanLook.h"
#include "gamedata/LevelProgress.h"
#include "gamedata/Options.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

class TiXmlElement;

namespace QLMFramework
{

// The lead to the stable or a totem that a won task owes the player, with the offset from the
// building at which the view comes to rest, in island pixels.
struct SMiniGameLead
{
    std::int32_t kind = NONE;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};

// One player: name, saved game, campaign position, experience, the tribe's stock, what may be
// built, which tools are owned, the progress in each mini-game, the lead to a mini-game it is owed,
// the figure's look and the options. Saved as a "player" element of the profile file.
class SPlayerProfile
{
public:
    // The save file a profile has when it has no slot of its own.
    static constexpr const char* kReserveSaveFile = "reserv.xml";
    // The slots "1.xml" to "6.xml" of the per-user folder.
    static constexpr int kSaveSlotCount = 6;
    // Longer names in a profile file are refused; a typed name has at most 9 characters.
    static constexpr std::size_t kMaxNameLength = 64;

    // "Noname" with the reserve save file.
    SPlayerProfile();
    // A save file that is not one of the game's own names is replaced by the reserve name.
    SPlayerProfile(const std::string& name, const std::string& saveFile);

    // "1.xml" for slot 1 and so on.
    static std::string SlotSaveFileName(int slot);
    // Only the slot names and the reserve name: a profile never reads or writes a saved game
    // anywhere else.
    static bool IsOwnSaveFileName(const std::string& fileName);

    // The progress of a new game; name, save file, flags of the saved game, stock, look and
    // options are not touched.
    void ResetProgress();

    const std::string& GetName() const { return m_sName; }
    // The per-user folder joined with the save file's name.
    std::string GetSaveFile() const;
    // The name alone, as the profile file keeps it.
    const std::string& GetSaveFileName() const { return m_sSaveFile; }
    bool IsActive() const { return m_bActive; }
    bool HasSave() const { return m_bHasSave; }
    std::int32_t GetTask() const { return m_nTask; }
    std::int32_t GetExperience() const { return m_nExperience; }
    std::int32_t GetTotem() const { return m_nTotem; }
    bool IsShowTask() const { return m_bShowTask; }

    void SetTask(std::int32_t task) { m_nTask = task; }
    void SetTotem(std::int32_t totem) { m_nTotem = totem; }
    void SetActive(bool active) { m_bActive = active; }
    // Only after the saved game was written successfully.
    void SetHasSave(bool hasSave) { m_bHasSave = hasSave; }
    // For a profile whose save file another one owns: it keeps its progress, not the saved game.
    void TakeReserveSaveFile();
    void SetShowTask(bool showTask) { m_bShowTask = showTask; }
    // Negative values give 0.
    void SetExperience(std::int32_t experience);
    void AddExperience(std::int32_t amount);
    void SetLook(const SHumanLook& look) { m_Look = look; }

    // Only kinds and tools of the maps are stored; the others are always permitted and owned.
    void SetBuildPermission(std::int32_t kind, bool allowed);
    bool IsBuildPermitted(std::int32_t kind) const;
    void SetToolOwned(std::int32_t tool, bool owned);
    bool HasTool(std::int32_t tool) const;
    const std::map<std::int32_t, bool>& GetBuildPermissions() const { return m_BuildPermissions; }
    const std::map<std::int32_t, bool>& GetTools() const { return m_Tools; }

    // Null for anything but the eight mini-game identifiers.
    SLevelProgress* GetLevelProgress(std::int32_t miniGame);
    const SLevelProgress* GetLevelProgress(std::int32_t miniGame) const;
    const std::map<std::int32_t, SLevelProgress>& GetLevelProgresses() const { return m_LevelProgress; }
    void SetCurrentLevel(std::int32_t miniGame, std::int32_t level);
    // Marks the mini-game open; nothing for an unknown game (SLevelProgress::SetOpen decides the rest).
    void OpenMiniGame(std::int32_t miniGame);
    // The lead a won task owes until the player reaches its game: it comes again each time the
    // island opens. One at a time; null when none is owed.
    const SMiniGameLead* GetOwedLead() const { return m_OwedLead ? &*m_OwedLead : nullptr; }
    void SetOwedLead(std::optional<SMiniGameLead> lead) { m_OwedLead = lead; }
    // After finishing a level (from 0): the next one becomes current unless it already was
    // passed; finishing the last marks the game complete. Null for an unknown game.
    SLevelProgress* UnlockNextLevel(std::int32_t miniGame, std::int32_t level);

    // The saved game when there is one, else the starting island.
    std::string GetMapPath() const;

    // Fills a "player" element already linked into its document.
    void SaveToXml(TiXmlElement& element) const;
    // Reads a "player" element into a profile that holds its defaults. False, with the name left
    // as it was, when the name is longer than any the game gives: the caller treats the file as
    // damaged.
    bool LoadFromXml(const TiXmlElement& element);

    SCargo m_Cargo;
    SHumanLook m_Look;
    SOptions m_Options;
    bool use_hint = true;
    bool win = false;

private:
    void ReadOwedLead(const TiXmlElement& lead);

    std::int32_t m_nTask = 0;
    std::string m_sName = "Noname";
    bool m_bHasSave = false;
    bool m_bActive = false;
    std::string m_sSaveFile = kReserveSaveFile;
    std::int32_t m_nExperience = 0;
    std::int32_t m_nTotem = 1;
    bool m_bShowTask = false;
    std::map<std::int32_t, SLevelProgress> m_LevelProgress;
    std::map<std::int32_t, bool> m_BuildPermissions;
    std::map<std::int32_t, bool> m_Tools;
    std::optional<SMiniGameLead> m_OwedLead;
};

} // namespace QLMFramework
