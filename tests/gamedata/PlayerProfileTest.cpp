/*
 * Checks the player profile: its starting state, setters, reset, level unlocking, file paths and
 * XML form. A new profile already holds a fixed set of permission, tool and mini-game keys, and
 * later calls change the values under those keys without adding new ones. SaveToXml fills an
 * element that LoadFromXml reads back, and reading passes over entries the profile has no key for.
 * Level unlocking and save paths also depend on the process-wide data manager, so the tests that
 * change it use a fixture that puts its state back.
 */
#include "gamedata/PlayerProfile.h"

#include "gamedata/GameDataManager.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <limits>
#include <string>
#include <vector>

namespace
{

using QLMFramework::EHint;
using QLMFramework::GetGameDataManager;
using QLMFramework::SPlayerProfile;

// The element is copied out because the document, and every node it owns, goes away at the end of
// the function.
TiXmlElement Parse(const std::string& text)
{
    TiXmlDocument document;
    document.Parse(text.c_str());
    return *document.RootElement();
}

// A null element gives an empty list, so a missing section shows up as a failed comparison instead
// of a crash. Text and comment nodes are skipped, since only elements are walked.
std::vector<std::string> ChildNames(const TiXmlElement* element)
{
    std::vector<std::string> names;
    for (const TiXmlElement* child = element ? element->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement())
        names.push_back(child->ValueStr());
    return names;
}

// std::map iterates in ascending key order, so the expected lists have to be sorted as well.
template <class TValue> std::vector<std::int32_t> Keys(const std::map<std::int32_t, TValue>& map)
{
    std::vector<std::int32_t> keys;
    for (const auto& entry : map)
        keys.push_back(entry.first);
    return keys;
}

// The twenty keys of the permission map in ascending order. Other tests check the size 20, so
// adding a kind means changing those numbers and the list of written names too.
const std::vector<std::int32_t> kPermissionKinds = {9,  20, 21, 22, 24, 25, 29, 33, 36, 41,
                                                    44, 47, 49, 65, 68, 71, 74, 80, 86, 91};
// The ids that have a progress record, in ascending order as Keys returns them.
const std::vector<std::int32_t> kMiniGames = {61, 62, 63, 640, 660, 670, 680, 690};

// Gives the process's manager a per-user folder and level lists for the test, then takes them
// back.
class PlayerProfileManagerTest : public ::testing::Test
{
protected:
    // The lists are emptied so that each test starts without level counts. The folder is only
    // remembered here; a test that needs a certain one sets it itself.
    void SetUp() override
    {
        m_sSavedFolder = GetGameDataManager().m_sUserFolder;
        m_SavedLists = GetGameDataManager().m_LevelLists;
        GetGameDataManager().m_LevelLists.clear();
    }
    // googletest also runs this after a failed assertion in the test body, so the shared manager
    // is restored either way.
    void TearDown() override
    {
        GetGameDataManager().m_sUserFolder = m_sSavedFolder;
        GetGameDataManager().m_LevelLists = m_SavedLists;
    }
    // Fills the list with default entries, as these tests depend only on how many there are. A
    // count of 0 still creates a list, which UnlockNextLevel treats differently from having no
    // list at all.
    static void SetLevelCount(std::int32_t miniGame, std::size_t count)
    {
        GetGameDataManager().m_LevelLists[miniGame].assign(count, QLMFramework::SLevelEntry{});
    }

    // Copies of the manager's state, kept by value so that clearing or refilling the originals
    // does not touch them.
    std::string m_sSavedFolder;
    std::map<std::int32_t, std::vector<QLMFramework::SLevelEntry>> m_SavedLists;
};

TEST(PlayerProfileTest, NewProfileHoldsTheStartOfTheCampaign)
{
    const SPlayerProfile profile;
    EXPECT_EQ(profile.GetName(), "Noname");
    EXPECT_EQ(profile.GetSaveFileName(), "reserv.xml");
    EXPECT_FALSE(profile.HasSave());
    EXPECT_FALSE(profile.IsActive());
    EXPECT_EQ(profile.GetTask(), 0);
    EXPECT_EQ(profile.GetTotem(), 1);
    EXPECT_EQ(profile.GetExperience(), 0);
    EXPECT_TRUE(profile.use_hint);
    EXPECT_FALSE(profile.win);
    EXPECT_FALSE(profile.IsShowTask());

    // All keys exist from the start with the value false. This matters because a key that is
    // absent counts as permitted or owned, so a kind left out of the map would be open from the
    // beginning.
    EXPECT_EQ(Keys(profile.GetBuildPermissions()), kPermissionKinds);
    for (const auto& [kind, allowed] : profile.GetBuildPermissions())
        EXPECT_FALSE(allowed) << kind;
    EXPECT_EQ(Keys(profile.GetTools()), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6}));
    for (const auto& [tool, owned] : profile.GetTools())
        EXPECT_FALSE(owned) << tool;
}

TEST(PlayerProfileTest, EveryMiniGameHasAResetRecordWithItsPendingHints)
{
    const SPlayerProfile profile;
    EXPECT_EQ(Keys(profile.GetLevelProgresses()), kMiniGames);
    // Hints are compared as vectors, so their order counts as well as their presence. Five of the
    // eight games start with none.
    struct SCase
    {
        std::int32_t miniGame;
        std::vector<EHint> hints;
    };
    const SCase cases[] = {
        {61, {EHint(48), EHint(49), EHint(50), EHint(51), EHint(53)}},
        {640, {EHint(54)}},
        {690, {EHint(55)}},
        {62, {}},
        {63, {}},
        {660, {}},
        {670, {}},
        {680, {}},
    };
    for (const SCase& c : cases)
    {
        const QLMFramework::SLevelProgress* progress = profile.GetLevelProgress(c.miniGame);
        ASSERT_NE(progress, nullptr) << c.miniGame;
        EXPECT_EQ(progress->level_cur, 0) << c.miniGame;
        EXPECT_FALSE(progress->open) << c.miniGame;
        EXPECT_TRUE(progress->hint) << c.miniGame;
        EXPECT_FALSE(progress->complete) << c.miniGame;
        EXPECT_EQ(progress->VecHint, c.hints) << c.miniGame;
    }
    // An unknown id gives null and is not mapped to a neighbour: 64 is not taken for 640, nor -61
    // for 61.
    for (const std::int32_t other : {0, 64, 500, -61})
        EXPECT_EQ(profile.GetLevelProgress(other), nullptr) << other;
}

TEST(PlayerProfileTest, PermissionsAndToolsAnswerTrueForKindsNotInTheirMaps)
{
    // Each code is put to both maps. HUT_1 is a permission key, so it starts as not permitted, but
    // it is no tool key, so HasTool answers true; TOOLS_LASSO is the reverse. HUT_1_BASIS_1 is in
    // neither map and gets true twice.
    struct SCase
    {
        std::int32_t code;
        bool permitted;
        bool owned;
    };
    const SCase cases[] = {
        {QLMFramework::HUT_1, false, true},       {QLMFramework::HUT_1_BASIS_1, true, true},
        {QLMFramework::SWING, false, true},       {QLMFramework::WATER_TOWER_BASIS_1, false, true},
        {QLMFramework::TOOLS_LASSO, true, false}, {QLMFramework::NO_TOOL, true, true},
        {QLMFramework::NONE, true, true},         {-1, true, true},
    };
    for (const SCase& c : cases)
    {
        SPlayerProfile profile;
        EXPECT_EQ(profile.IsBuildPermitted(c.code), c.permitted) << c.code;
        EXPECT_EQ(profile.HasTool(c.code), c.owned) << c.code;
        // Setting a code that is not a key changes nothing and adds no key.
        profile.SetBuildPermission(c.code, false);
        profile.SetToolOwned(c.code, false);
        EXPECT_EQ(profile.IsBuildPermitted(c.code), c.permitted) << c.code;
        EXPECT_EQ(profile.HasTool(c.code), c.owned) << c.code;
        // Afterwards both answers are true for every row: a real key now stores true, and an
        // unknown code answered true already. The sizes below show that no key was added on the
        // way.
        profile.SetBuildPermission(c.code, true);
        profile.SetToolOwned(c.code, true);
        EXPECT_TRUE(profile.IsBuildPermitted(c.code)) << c.code;
        EXPECT_TRUE(profile.HasTool(c.code)) << c.code;
        EXPECT_EQ(profile.GetBuildPermissions().size(), 20u) << c.code;
        EXPECT_EQ(profile.GetTools().size(), 7u) << c.code;
    }
}

TEST(PlayerProfileTest, ExperienceNeverFallsBelowZero)
{
    // The sum is held between 0 and the largest 32-bit value. 50 - 80 would be -30 and gives 0;
    // the maximum less 1, plus 5, would overflow and stays at the maximum; 10 plus the smallest
    // value gives 0.
    struct SCase
    {
        std::int32_t start;
        std::int32_t added;
        std::int32_t result;
    };
    const SCase cases[] = {
        {50, -80, 0},
        {50, -50, 0},
        {50, 30, 80},
        {0, -1, 0},
        {std::numeric_limits<std::int32_t>::max() - 1, 5, std::numeric_limits<std::int32_t>::max()},
        {10, std::numeric_limits<std::int32_t>::min(), 0},
    };
    for (const SCase& c : cases)
    {
        SPlayerProfile profile;
        profile.SetExperience(c.start);
        profile.AddExperience(c.added);
        EXPECT_EQ(profile.GetExperience(), c.result) << c.start << " + " << c.added;
    }
    SPlayerProfile profile;
    // The setter applies the same lower bound as AddExperience, so a negative total cannot be
    // stored directly either.
    profile.SetExperience(-7);
    EXPECT_EQ(profile.GetExperience(), 0);
}

TEST(PlayerProfileTest, SettersStoreValuesUnchanged)
{
    SPlayerProfile profile;
    // Task and totem have no range check, unlike experience: -4 and 9 come back as given.
    profile.SetTask(-4);
    profile.SetTotem(9);
    profile.SetActive(true);
    profile.SetHasSave(true);
    profile.SetShowTask(true);
    profile.SetCurrentLevel(63, 12);
    // There is no record for 64, so the call has no effect and does not create one.
    profile.SetCurrentLevel(64, 12);
    EXPECT_EQ(profile.GetTask(), -4);
    EXPECT_EQ(profile.GetTotem(), 9);
    EXPECT_TRUE(profile.IsActive());
    EXPECT_TRUE(profile.HasSave());
    EXPECT_TRUE(profile.IsShowTask());
    EXPECT_EQ(profile.GetLevelProgress(63)->level_cur, 12);
    EXPECT_EQ(profile.GetLevelProgress(64), nullptr);
}

TEST(PlayerProfileTest, OnlyTheGamesOwnSaveFileNamesAreKept)
{
    // A name must match exactly: a number from 1 to 6 with .xml, or reserv.xml. Other case, a
    // trailing space, a second digit or any folder part makes it foreign, even when the last part
    // would be accepted alone.
    struct SCase
    {
        const char* name;
        bool own;
    };
    const SCase cases[] = {
        {"1.xml", true},          {"6.xml", true},  {"reserv.xml", true},  {"0.xml", false},
        {"7.xml", false},         {"3.XML", false}, {"/tmp/3.xml", false}, {"..\\2.xml", false},
        {"../reserv.xml", false}, {"", false},      {"2.xml ", false},     {"12.xml", false},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(SPlayerProfile::IsOwnSaveFileName(c.name), c.own) << c.name;
        // The constructor does not fail on a foreign name; it falls back to reserv.xml, so
        // GetSaveFileName returns an accepted name in each row.
        const SPlayerProfile profile("Ann", c.name);
        EXPECT_EQ(profile.GetSaveFileName(), c.own ? c.name : "reserv.xml") << c.name;
    }
}

TEST(PlayerProfileTest, ResetProgressKeepsWhoThePlayerIs)
{
    // Every field is moved away from its default first, so the checks after the reset can tell a
    // value that was kept from one that was set back. Cargo, look and options belong to the kept
    // part, along with name, file, active and save marks.
    SPlayerProfile profile("Ann", "4.xml");
    profile.SetActive(true);
    profile.SetHasSave(true);
    profile.SetTask(5);
    profile.SetTotem(3);
    profile.SetExperience(70);
    profile.SetShowTask(true);
    profile.use_hint = false;
    profile.win = true;
    profile.m_Cargo.AddWood(12);
    profile.m_Look.m_nFace = 3;
    profile.m_Options.m_nWindowed = 1;
    profile.SetBuildPermission(QLMFramework::SWING, true);
    profile.SetToolOwned(QLMFramework::TOOLS_AX, true);
    profile.GetLevelProgress(62)->level_cur = 4;
    profile.GetLevelProgress(62)->AddHint(QLMFramework::HINT_NEST_GOLD);
    // Takes away a hint that a new record has, to see where the reset puts it back.
    profile.GetLevelProgress(61)->RemoveHint(QLMFramework::HINT_MATCH3_MOTION);

    profile.ResetProgress();
    EXPECT_EQ(profile.GetName(), "Ann");
    EXPECT_EQ(profile.GetSaveFileName(), "4.xml");
    EXPECT_TRUE(profile.IsActive());
    EXPECT_TRUE(profile.HasSave());
    EXPECT_EQ(profile.m_Cargo.GetWood(), 12);
    EXPECT_EQ(profile.m_Look.m_nFace, 3);
    EXPECT_EQ(profile.m_Options.m_nWindowed, 1);
    EXPECT_EQ(profile.GetTask(), 0);
    EXPECT_EQ(profile.GetTotem(), 1);
    EXPECT_EQ(profile.GetExperience(), 0);
    EXPECT_FALSE(profile.IsShowTask());
    EXPECT_TRUE(profile.use_hint);
    EXPECT_FALSE(profile.win);
    EXPECT_FALSE(profile.IsBuildPermitted(QLMFramework::SWING));
    EXPECT_FALSE(profile.HasTool(QLMFramework::TOOLS_AX));
    EXPECT_EQ(profile.GetLevelProgress(62)->level_cur, 0);
    // Records are reset, not replaced: hints still pending stay, the default ones come back.
    EXPECT_EQ(profile.GetLevelProgress(62)->VecHint, std::vector<EHint>{QLMFramework::HINT_NEST_GOLD});
    // The reset adds only the missing default hint, and adds it at the end. With 48 removed, 49,
    // 50, 51 and 53 were still pending, so the order becomes 49, 50, 51, 53, 48 and differs from
    // that of a new profile.
    EXPECT_EQ(profile.GetLevelProgress(61)->VecHint,
              (std::vector<EHint>{EHint(49), EHint(50), EHint(51), EHint(53), EHint(48)}));
}

TEST_F(PlayerProfileManagerTest, UnlockNextLevelFollowsTheLevelCount)
{
    // The level to open is finished + 1, and the current level never moves back. With 10 levels,
    // finishing 3 opens 4, while finishing 2 with level 6 already open leaves 6. Finishing 9 or 15
    // has nothing further to open, so the current level stops at the last index, 9, and the game
    // is complete. A game without a list completes at once, but an empty list leaves the record as
    // it was.
    struct SCase
    {
        const char* what;
        std::int64_t levels; // -1: the game has no level list
        std::int32_t current;
        bool complete;
        std::int32_t finished;
        std::int32_t expectedCurrent;
        bool expectedComplete;
    };
    const SCase cases[] = {
        {"a middle level", 10, 0, false, 3, 4, false},
        {"the last level", 10, 9, false, 9, 9, true},
        {"an earlier level again", 10, 6, false, 2, 6, false},
        {"past the end", 10, 2, false, 15, 9, true},
        {"a level below the first", 10, 0, false, -1, 0, false},
        {"a far negative level counts as past the end", 10, 0, false, -5, 9, true},
        {"a game without a list", -1, 0, false, 0, 0, true},
        {"an empty level list does nothing", 0, 3, false, 0, 3, false},
        {"an empty level list keeps completion", 0, 0, true, 5, 0, true},
    };
    for (const SCase& c : cases)
    {
        // The lists live in the shared manager and outlast the row. Without clearing, the row for
        // a game without a list would still find the ten levels of the row before it.
        GetGameDataManager().m_LevelLists.clear();
        if (c.levels >= 0)
            SetLevelCount(61, static_cast<std::size_t>(c.levels));
        SPlayerProfile profile;
        profile.GetLevelProgress(61)->level_cur = c.current;
        profile.GetLevelProgress(61)->complete = c.complete;
        const QLMFramework::SLevelProgress* result = profile.UnlockNextLevel(61, c.finished);
        // The result points at the profile's own record, not at a copy, so the caller sees the
        // updated progress through it.
        EXPECT_EQ(result, profile.GetLevelProgress(61)) << c.what;
        EXPECT_EQ(profile.GetLevelProgress(61)->level_cur, c.expectedCurrent) << c.what;
        EXPECT_EQ(profile.GetLevelProgress(61)->complete, c.expectedComplete) << c.what;
    }
    SPlayerProfile profile;
    EXPECT_EQ(profile.UnlockNextLevel(64, 0), nullptr);
}

TEST_F(PlayerProfileManagerTest, SaveFileAndMapPathLieInThePerUserFolder)
{
    // The folder is put in front of the file name with no separator added, so it has to end in
    // one. When it is empty, the bare file name results.
    GetGameDataManager().m_sUserFolder = "/home/ann/.local/share/game/";
    SPlayerProfile profile("Ann", "2.xml");
    EXPECT_EQ(profile.GetSaveFile(), "/home/ann/.local/share/game/2.xml");
    EXPECT_EQ(profile.GetMapPath(), "data\\Map\\island_1.xml");
    // This mark alone switches the map path from the starting island map, which does not use the
    // per-user folder, to the player's save file.
    profile.SetHasSave(true);
    EXPECT_EQ(profile.GetMapPath(), "/home/ann/.local/share/game/2.xml");
    GetGameDataManager().m_sUserFolder.clear();
    EXPECT_EQ(profile.GetSaveFile(), "2.xml");
}

TEST(PlayerProfileTest, WritesItsElementInTheFileOrderWithRecordsById)
{
    SPlayerProfile profile("Ann", "3.xml");
    TiXmlElement element("player");
    profile.SaveToXml(element);

    EXPECT_STREQ(element.Attribute("name"), "Ann");
    EXPECT_STREQ(element.Attribute("save_file"), "3.xml");
    // Walks the attributes by position, because lookup by name would not notice a changed order.
    EXPECT_EQ(element.FirstAttribute()->NameTStr(), "name");
    EXPECT_EQ(element.FirstAttribute()->Next()->NameTStr(), "save_file");
    // The whole list is compared, so an extra, missing or moved child fails. No lead element
    // appears, as a new profile owes none.
    EXPECT_EQ(ChildNames(&element),
              (std::vector<std::string>{"task", "save", "active", "experience", "totem", "use_hint", "win",
                                        "options", "show_task", "Cargo", "Interface", "PermissionBuild",
                                        "Tools", "Magic"}));
    // Permissions are written under their names, not their numbers, with one child for each of the
    // twenty keys even while the value is false.
    EXPECT_EQ(ChildNames(element.FirstChildElement("PermissionBuild")),
              (std::vector<std::string>{
                  "HUT_1",           "HUT_SHAMAN_BASIS_2",     "HUT_DEPOT_EAT",    "HUT_DEPOT_EAT_BASIS_1",
                  "HUT_DEPOT_WOOD",  "HUT_DEPOT_WOOD_BASIS_1", "WELL_BASIS_1",     "KINDER_GARTEN_BASIS_1",
                  "STABLE_BASIS_1",  "GARTEN_BASIS_1",         "MILL_BASIS_1",     "OVEN_BASIS_1",
                  "SWING",           "BRIDGE_BASIS_1",         "TOTEM_1_BASIS_1",  "TOTEM_2_BASIS_1",
                  "TOTEM_3_BASIS_1", "CAMP_BASIS_1",           "SHIPYARD_BASIS_1", "WATER_TOWER_BASIS_1"}));
    EXPECT_EQ(ChildNames(element.FirstChildElement("Tools")),
              (std::vector<std::string>{"TOOLS_AX", "TOOLS_BASKET", "TOOLS_PICK", "TOOLS_LANCE", "TOOLS_BAG",
                                        "TOOLS_MOLOT", "TOOLS_LASSO"}));
    // Entries under Magic all share the element name "element" and are told apart by their type
    // attribute, so ChildNames could not show their order.
    std::vector<std::string> types;
    for (const TiXmlElement* entry = element.FirstChildElement("Magic")->FirstChildElement(); entry;
         entry = entry->NextSiblingElement())
    {
        EXPECT_EQ(entry->ValueStr(), "element");
        types.push_back(entry->Attribute("type"));
    }
    EXPECT_EQ(types,
              (std::vector<std::string>{"MAGIC_PLACE_REPLACE", "MAGIC_PLACE_PUZZLE", "MAGIC_PLACE_GOMOKU",
                                        "MAGIC_PLACE_SPROUT", "MAGIC_PLACE_ANIMALS", "MAGIC_PLACE_TAILS",
                                        "MAGIC_PLACE_COMPARE", "MAGIC_PLACE_BRICK"}));
    EXPECT_STREQ(element.FirstChildElement("task")->GetText(), "0");
    // Flags are written as 1 and 0, although the reader also accepts the word true.
    EXPECT_STREQ(element.FirstChildElement("use_hint")->GetText(), "1");
    EXPECT_STREQ(element.FirstChildElement("options")->Attribute("MusicVolume"), "0.8");
    // The options are held in attributes only, without child nodes.
    EXPECT_EQ(element.FirstChildElement("options")->FirstChild(), nullptr);
}

TEST(PlayerProfileTest, ReadsBackWhatItWrote)
{
    // The values differ from the defaults, so a field that was left out when writing or reading
    // would come back as its default and fail below.
    SPlayerProfile written("Zed9", "6.xml");
    written.SetTask(7);
    written.SetHasSave(true);
    written.SetActive(true);
    written.SetExperience(345);
    written.SetTotem(3);
    written.use_hint = false;
    written.win = true;
    written.SetShowTask(true);
    written.m_Options.m_fMusicVolume = 0.3f;
    written.m_Options.m_nSysCursor = 1;
    written.m_Cargo.AddWood(20);
    written.m_Cargo.AddFish(2.5f);
    written.m_Look.m_bSex = true;
    written.m_Look.m_nFace = 6;
    written.m_Look.m_Hair.m_sCorrection = "flower";
    written.SetBuildPermission(QLMFramework::MILL_BASIS_1, true);
    written.SetToolOwned(QLMFramework::TOOLS_BAG, true);
    written.GetLevelProgress(670)->level_cur = 8;
    written.GetLevelProgress(670)->complete = true;
    // Loading has to keep a removed hint removed, whereas ResetProgress brings it back. The
    // comparison of VecHint further down depends on that.
    written.GetLevelProgress(61)->RemoveHint(QLMFramework::HINT_MATCH3_CHAIN);
    TiXmlElement element("player");
    written.SaveToXml(element);

    SPlayerProfile read;
    EXPECT_TRUE(read.LoadFromXml(element));
    EXPECT_EQ(read.GetName(), "Zed9");
    EXPECT_EQ(read.GetSaveFileName(), "6.xml");
    EXPECT_EQ(read.GetTask(), 7);
    EXPECT_TRUE(read.HasSave());
    EXPECT_TRUE(read.IsActive());
    EXPECT_EQ(read.GetExperience(), 345);
    EXPECT_EQ(read.GetTotem(), 3);
    EXPECT_FALSE(read.use_hint);
    EXPECT_TRUE(read.win);
    EXPECT_TRUE(read.IsShowTask());
    EXPECT_FLOAT_EQ(read.m_Options.m_fMusicVolume, 0.3f);
    EXPECT_EQ(read.m_Options.m_nSysCursor, 1);
    EXPECT_EQ(read.m_Cargo.GetWood(), 20);
    EXPECT_FLOAT_EQ(read.m_Cargo.GetFish(), 2.5f);
    EXPECT_TRUE(read.m_Look.m_bSex);
    EXPECT_EQ(read.m_Look.m_nFace, 6);
    EXPECT_EQ(read.m_Look.m_Hair.m_sCorrection, "flower");
    // Whole maps are compared, so a flag raised under the wrong key is caught as well as one that
    // was lost.
    EXPECT_EQ(read.GetBuildPermissions(), written.GetBuildPermissions());
    EXPECT_EQ(read.GetTools(), written.GetTools());
    EXPECT_EQ(read.GetLevelProgress(670)->level_cur, 8);
    EXPECT_TRUE(read.GetLevelProgress(670)->complete);
    EXPECT_EQ(read.GetLevelProgress(61)->VecHint, written.GetLevelProgress(61)->VecHint);
    // This hint was never touched, so it shows that reading keeps a default hint that is still
    // pending.
    EXPECT_TRUE(read.GetLevelProgress(640)->HasHint(QLMFramework::HINT_LEVELS_COMPLETE_SPROUT));
}

// The lead to a mini-game a won task owes is written only while it is owed, so files of players
// owed none, and older files, read as before; a lead the game would not write is dropped.
TEST(PlayerProfileTest, AnOwedLeadReadsBackAndOneTheGameWouldNotWriteIsDropped)
{
    SPlayerProfile written("Ann", "3.xml");
    TiXmlElement none("player");
    written.SaveToXml(none);
    EXPECT_EQ(none.FirstChildElement("lead"), nullptr);
    // Sets the lead after the first save, so the same profile yields one element without it and
    // one with it.
    written.SetOwedLead(QLMFramework::SMiniGameLead{QLMFramework::STABLE, 0.0f, -100.0f});
    TiXmlElement owing("player");
    written.SaveToXml(owing);

    // A lead counts only with a known building and offsets within bounds. 1e9 fits a float but is
    // too far off, and -1e39 is beyond the float range, which ends near 3.4e38. A lead without a
    // cell is dropped too.
    struct SCase
    {
        const char* what;
        std::string lead;
        bool owed;
    };
    const SCase cases[] = {
        {"none", "", false},
        {"the stable's", "<lead><cell>STABLE</cell><offset_x>0</offset_x><offset_y>-100</offset_y></lead>",
         true},
        {"no building", "<lead><cell>NO_KIND</cell><offset_x>0</offset_x><offset_y>0</offset_y></lead>",
         false},
        {"no cell", "<lead><offset_x>0</offset_x></lead>", false},
        {"far off", "<lead><cell>STABLE</cell><offset_x>1e9</offset_x><offset_y>0</offset_y></lead>", false},
        {"past the floats",
         "<lead><cell>STABLE</cell><offset_x>0</offset_x><offset_y>-1e39</offset_y></lead>", false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        SPlayerProfile read;
        // The task comes before the lead and must read as 3 in every row, so a dropped lead does
        // not make the whole profile fail.
        EXPECT_TRUE(read.LoadFromXml(Parse("<player name=\"Kim\"><task>3</task>" + c.lead + "</player>")));
        EXPECT_EQ(read.GetTask(), 3) << "the rest reads on";
        EXPECT_EQ(read.GetOwedLead() != nullptr, c.owed);
    }

    SPlayerProfile read;
    // Asserted, not just expected, because the lines below dereference the lead.
    ASSERT_TRUE(read.LoadFromXml(owing));
    ASSERT_NE(read.GetOwedLead(), nullptr);
    EXPECT_EQ(read.GetOwedLead()->kind, QLMFramework::STABLE);
    // Exact comparison works here because 0 and -100 have exact float values.
    EXPECT_EQ(read.GetOwedLead()->offsetX, 0.0f);
    EXPECT_EQ(read.GetOwedLead()->offsetY, -100.0f);
    read.ResetProgress();
    EXPECT_EQ(read.GetOwedLead(), nullptr) << "a new game owes nothing";
}

TEST(PlayerProfileTest, ElementWithOnlyTheAttributesGivesTheDefaults)
{
    SPlayerProfile read;
    EXPECT_TRUE(read.LoadFromXml(Parse("<player name=\"Kim\" save_file=\"5.xml\"/>")));
    // A new profile serves as the yardstick, so this test stays right if a default value changes.
    // Child elements that are missing leave the constructed values in place.
    const SPlayerProfile defaults;
    EXPECT_EQ(read.GetName(), "Kim");
    EXPECT_EQ(read.GetSaveFileName(), "5.xml");
    EXPECT_EQ(read.GetTask(), defaults.GetTask());
    EXPECT_EQ(read.GetTotem(), defaults.GetTotem());
    EXPECT_EQ(read.use_hint, defaults.use_hint);
    EXPECT_EQ(read.GetBuildPermissions(), defaults.GetBuildPermissions());
    EXPECT_EQ(read.GetTools(), defaults.GetTools());
    EXPECT_EQ(read.GetLevelProgress(61)->VecHint, defaults.GetLevelProgress(61)->VecHint);
}

TEST(PlayerProfileTest, ReadingPassesOverWhatTheProfileDoesNotHold)
{
    // The input mixes valid entries with ones that have no place. SWING with the text true is
    // taken, while the empty HUT_1 stays false. HUT_1_BASIS_1 and NO_KIND are not permission keys,
    // so they are skipped and the map keeps its twenty entries.
    SPlayerProfile read;
    EXPECT_TRUE(
        read.LoadFromXml(Parse("<player name=\"Kim\" save_file=\"5.xml\">"
                               "<PermissionBuild><HUT_1_BASIS_1>1</HUT_1_BASIS_1><NO_KIND>1</NO_KIND>"
                               "<SWING>true</SWING><HUT_1/></PermissionBuild>"
                               "<Tools><TOOLS_PICK>1</TOOLS_PICK><NO_TOOL>1</NO_TOOL></Tools>"
                               "<Magic><element type=\"MAGIC_PLACE_BRICK\"><level_cur>3</level_cur></element>"
                               "<element type=\"HUT_1\"><level_cur>9</level_cur></element>"
                               "<element><level_cur>9</level_cur></element>"
                               "<other type=\"MAGIC_PLACE_PUZZLE\"><open>1</open></other></Magic>"
                               "</player>")));
    EXPECT_EQ(read.GetBuildPermissions().size(), 20u);
    EXPECT_TRUE(read.IsBuildPermitted(QLMFramework::SWING));
    EXPECT_FALSE(read.IsBuildPermitted(QLMFramework::HUT_1));
    EXPECT_TRUE(read.HasTool(QLMFramework::TOOLS_PICK));
    EXPECT_EQ(read.GetTools().size(), 7u);
    // Only the entry whose type names a mini-game is applied. The two with level 9, one typed
    // HUT_1 and one without a type, are passed over.
    EXPECT_EQ(read.GetLevelProgress(690)->level_cur, 3);
    // The reader does not look at the entry's name.
    EXPECT_TRUE(read.GetLevelProgress(62)->open);
    // Covers the records that no valid entry addressed, to show that the skipped level 9 did not
    // land in any of them.
    for (const std::int32_t miniGame : {61, 63, 640, 660, 670, 680})
        EXPECT_EQ(read.GetLevelProgress(miniGame)->level_cur, 0) << miniGame;
}

TEST(PlayerProfileTest, ListsWhoseFirstChildIsNotAnElementAreNotRead)
{
    // Each list is read only if its very first child node is an element. A comment or text in
    // front makes the reader skip the whole list, so the valid entries behind it have no effect.
    SPlayerProfile read;
    read.LoadFromXml(Parse("<player><PermissionBuild><!-- c --><SWING>1</SWING></PermissionBuild>"
                           "<Tools>text<TOOLS_AX>1</TOOLS_AX></Tools>"
                           "<Magic><!-- c --><element type=\"MAGIC_PLACE_BRICK\"><level_cur>3</level_cur>"
                           "</element></Magic></player>"));
    EXPECT_FALSE(read.IsBuildPermitted(QLMFramework::SWING));
    EXPECT_FALSE(read.HasTool(QLMFramework::TOOLS_AX));
    EXPECT_EQ(read.GetLevelProgress(690)->level_cur, 0);
}

TEST(PlayerProfileTest, ReadingValuesAndTheirGaps)
{
    // The fields after xml are what the loaded profile must report. Experience of -30 becomes 0 as
    // in the setter, and an empty task reads as 0. A missing save_file still lets save count, with
    // the reserve name, whereas a refused save_file also clears the save mark. The name with
    // percent signs must come back character for character.
    struct SCase
    {
        const char* xml;
        const char* name;
        const char* saveFile;
        bool hasSave;
        std::int32_t experience;
        std::int32_t task;
        bool active;
    };
    const SCase cases[] = {
        {"<player/>", "Noname", "reserv.xml", false, 0, 0, false},
        {"<player name=\"Al\"><experience>-30</experience><task/><active>true</active></player>", "Al",
         "reserv.xml", false, 0, 0, true},
        {"<player><experience>12</experience><task>2</task><active>0</active><save>1</save></player>",
         "Noname", "reserv.xml", true, 12, 2, false},
        // Another folder's file is never opened: no saved game, the reserve name is kept.
        {"<player name=\"Al\" save_file=\"/etc/2.xml\"><save>1</save></player>", "Al", "reserv.xml", false, 0,
         0, false},
        {"<player name=\"Al\" save_file=\"..\\..\\x.xml\"><save>1</save></player>", "Al", "reserv.xml", false,
         0, 0, false},
        {"<player name=\"%s%n\" save_file=\"1.xml\"><save>1</save></player>", "%s%n", "1.xml", true, 0, 0,
         false},
    };
    for (const SCase& c : cases)
    {
        // A new profile for each row, because missing elements keep what the object held before.
        SPlayerProfile read;
        EXPECT_TRUE(read.LoadFromXml(Parse(c.xml))) << c.xml;
        EXPECT_EQ(read.GetName(), c.name) << c.xml;
        EXPECT_EQ(read.GetSaveFileName(), c.saveFile) << c.xml;
        EXPECT_EQ(read.HasSave(), c.hasSave) << c.xml;
        EXPECT_EQ(read.GetExperience(), c.experience) << c.xml;
        EXPECT_EQ(read.GetTask(), c.task) << c.xml;
        EXPECT_EQ(read.IsActive(), c.active) << c.xml;
    }
}

TEST(PlayerProfileTest, OverLongNameIsRefused)
{
    // Builds a name of exactly the permitted length, so the limit itself is tested as accepted and
    // one character more as refused.
    const std::string longest(SPlayerProfile::kMaxNameLength, 'a');
    SPlayerProfile fits;
    EXPECT_TRUE(fits.LoadFromXml(Parse("<player name=\"" + longest + "\"/>")));
    EXPECT_EQ(fits.GetName(), longest);

    SPlayerProfile tooLong;
    // False means that the name was refused, not that nothing was read: the name stays Noname, yet
    // the task is already 4. A caller that gets false holds a partly filled profile.
    EXPECT_FALSE(tooLong.LoadFromXml(Parse("<player name=\"" + longest + "b\"><task>4</task></player>")));
    EXPECT_EQ(tooLong.GetName(), "Noname");
    EXPECT_EQ(tooLong.GetTask(), 4);
}

} // namespace
