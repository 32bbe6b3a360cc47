#pragma once

#include "gamedata/AtomicFileWriter.h"
#include "gamedata/DressList.h"
#include "gamedata/Enums.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/UniqueObject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace QLMFramework
{

class CEngine;
class CPlayScreen;
class CTerrainEntity;
class CTerrainScreen;
class CSprite;

// One level of a mini-game's level list: its level file and the place of its mark on the level
// map.
struct SLevelEntry
{
    std::string m_sPath;
    float m_fX = 0.0f;
    float m_fY = 0.0f;
};

using CodeNameTable = std::map<std::int32_t, std::string>;

// The one process-wide holder of the game's data: the six code tables with their lookups, the
// lists read at start-up, the players' profiles, the per-user folder and the running game. The
// tables are filled by the constructor and never change; the lists and the folder are filled by
// start-up.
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

    // Loaders of start-up. Each is false when its file cannot be read or parsed; the start-up
    // sequence does not look. The names and a level list are replaced, the others appended to.
    bool LoadHumanNames(const std::string& path);
    bool LoadObjectPrototypes(const std::string& path);
    bool LoadDressCodes(bool isMan, const std::string& path);
    static bool ParseDressFile(const std::string& path, std::vector<SDress>& dresses,
                               std::vector<SDress>& hairs, std::vector<std::uint32_t>& bodyColors);
    // A file that cannot be read leaves an empty list.
    bool LoadLevelList(const std::string& path, std::int32_t miniGame);

    // The first prototype in list order with that id or kind, or null.
    const SUniqueObject* GetPrototypeById(std::int32_t id) const;
    const SUniqueObject* GetPrototypeByKind(std::int32_t kind) const;
    // 1 for a mini-game without a list: the single-level games.
    int GetLevelCount(std::int32_t miniGame) const;
    // Null without a list or past its end.
    const SLevelEntry* GetLevelEntry(std::int32_t miniGame, std::uint32_t index) const;
    // The colour in which the path search's overlay outlines a cell of that kind.
    static std::uint32_t GetKindColor(std::int32_t kind);
    static CEngine* GetEngine();
    // Outlines the sprite's opaque texels (alpha above 100) at the position with one-pixel lines;
    // a negative horizontal scale mirrors the outline as the sprite is drawn mirrored.
    static void DrawSpriteOutline(const CSprite& sprite, float x, float y, float hscale, std::uint32_t color);
    // ASCII digits and letters only: what a typed name may hold.
    static bool IsAlphanumeric(char c);

    // The profile file and the profile list. Names are compared whole and case-sensitively; an
    // operation by name acts on the first profile of that name.
    //
    // Appends the profiles of "users.xml" in the per-user folder; true only when the file loads,
    // holds its checksum, the checksum matches and every entry of its list is a player that reads.
    // A file too big to be a profile file, one that cannot be parsed or fails its checksum gives no
    // profile. Otherwise an entry that is no player or does not read (an over-long name), and the
    // players past the most the list holds, are left out and logged, the file counts as damaged,
    // and the other players are appended. Comments are passed over.
    bool LoadUsers();
    // Writes the whole file from the list, atomically. A file that LoadUsers found damaged is
    // first kept beside it as "users.xml.bad" (numbered when earlier copies are there). False, with a log
    // line, when either write fails; the old file is then untouched.
    bool SaveUsers();
    // Appends a new profile with the first free save slot; it is neither made active nor
    // written. False, with nothing changed, for a name already taken or too long, when every
    // slot is taken or the list is full.
    bool CreateProfile(const std::string& name, const SHumanLook& look);
    // Neither the saved game nor the file is touched. When the active profile goes, the first
    // remaining one becomes active.
    bool DeleteProfile(const std::string& name);
    void ClearProfiles();
    // The first profile whose active flag is set, or null; references stay valid until the
    // profile is deleted.
    SPlayerProfile* GetActiveProfile();
    const SPlayerProfile* GetActiveProfile() const;
    // False, with every flag unchanged, when no profile has that name.
    bool SetActiveProfile(const std::string& name);
    bool HasProfiles() const { return !m_Profiles.empty(); }
    int GetProfileCount() const { return static_cast<int>(m_Profiles.size()); }
    // True when the last LoadUsers found a file that it could not use.
    bool IsProfileFileDamaged() const { return m_bProfileFileDamaged; }
    // The file path: the per-user folder joined with the profile file name.
    std::string GetProfileFilePath() const { return m_sUserFolder + m_sProfileFileName; }

    // Bounds on a profile file, which is untrusted input; the game itself stays far below them.
    static constexpr std::size_t kMaxProfileFileSize = 1024 * 1024;
    static constexpr int kMaxProfiles = 64;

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

    // In file order, then in order of creation.
    std::vector<std::unique_ptr<SPlayerProfile>> m_Profiles;
    // Writes the profile file; a test puts in one that fails.
    std::unique_ptr<CAtomicFileWriter> m_pProfileWriter = std::make_unique<CAtomicFileWriter>();

    // The running game's island screen and world, or null; the island's code defines them, since
    // it knows the controller and the screen.
    CTerrainScreen* GetTerrainScreen() const;
    CTerrainEntity* GetTerrain() const;

    // The running game, not owned; it registers and unregisters itself. Null while none runs.
    CPlayScreen* m_pGameController = nullptr;
    // Set at start-up when the profile file was there but could not be used; the main menu tells
    // the player once and clears it.
    bool m_bProfilesCorrupted = false;
    // The per-user folder when it could not be written and the working directory took its place;
    // the main menu tells the player once and clears it.
    std::string m_sUnwritableUserFolder;
    // A game save that was not written is told to the player once: the file it tried waits here
    // until a screen takes it. Failures after that are not told again until a save gets through.
    void NoteGameSave(bool written, const std::string& path);
    // The file of a failed save not told yet, and from now on told; empty when there is none.
    std::string TakeUntoldSaveFailure();
    // Ends with a path separator; empty for the working directory. Set by the application.
    std::string m_sUserFolder;

    // In file order: the huts' units first, then the trees', then the totems'. Objects keep
    // pointers to them, so they are never moved or removed while the program runs.
    PrototypeList m_Prototypes;
    // By mini-game identifier (the MAGIC_PLACE codes).
    std::map<std::int32_t, std::vector<SLevelEntry>> m_LevelLists;

    // The variants of the looks, in file order; body colours are ARGB.
    std::vector<SDress> m_ManDresses;
    std::vector<SDress> m_ManHairs;
    std::vector<std::uint32_t> m_ManBodyColors;
    std::vector<SDress> m_WomanDresses;
    std::vector<SDress> m_WomanHairs;
    std::vector<std::uint32_t> m_WomanBodyColors;

private:
    bool KeepDamagedProfileFile();

    bool m_bProfileFileDamaged = false;
    std::string m_sUntoldSaveFailure;
    bool m_bSaveFailureTold = false;
};

// The one manager of the process; valid from its first use until the process exits.
GameDataManager& GetGameDataManager();

} // namespace QLMFramework
