/*
 * Runs the player profile list through its real file, "users.xml", in a folder made for the test,
 * and checks what is written, read back, refused, corrected and logged. The helpers build file
 * texts whose layout matches TinyXML's own printing, because the stored checksum is taken over the
 * printed list. A typical test writes such a text, calls StartUp to clear and reload the shared
 * manager, then compares the list, the damaged flag, the log and the folder. The manager is one
 * object for the whole process, so the fixture swaps its folder in and out around a test.
 */
#include "gamedata/GameDataManager.h"

#include "DataFileFixture.h"
#include "ScriptedFileWriter.h"
#include "framework/xml/OddXmlDocuments.h"
#include "gamedata/ProfileRef.h"
#include "platform/BadCopyName.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

using QLMFramework::GameDataManager;
using QLMFramework::GetGameDataManager;
using QLMFramework::SHumanLook;
using QLMFramework::SPlayerProfile;
using QLMTest::ReadFile;

// The byte sum as the game's checksum counts it, done here without the game's code.
int SignedByteSum(const std::string& bytes)
{
    // The unsigned sum may wrap without harm: 256 divides the range of the type, so the low eight
    // bits stay right.
    unsigned sum = 0;
    for (const char c : bytes)
        sum += static_cast<unsigned char>(c);
    // Folds the sum into the range of a signed byte, -128 to 127: 1022 leaves 254, which is above
    // 127 and becomes -2, while 127 stays 127.
    sum %= 256;
    return sum > 127 ? static_cast<int>(sum) - 256 : static_cast<int>(sum);
}

// The "AllUsers" element of a file whose "Main" children stand at the start of their lines: there
// its text is exactly what TinyXML prints for the element alone.
std::string AllUsersText(const std::string& file)
{
    // The file has to hold the element: with begin at npos, substr throws std::out_of_range.
    const std::string::size_type begin = file.find("<AllUsers");
    // The closing line break belongs to the text, since TinyXML prints one after the element and
    // the sum counts it.
    std::string::size_type end = file.find("</AllUsers>\n");
    // The numbers added are the lengths of the texts searched for, line break included: 12 for the
    // closing tag, 13 for the form without children.
    end = end == std::string::npos ? file.find("<AllUsers />\n") + 13 : end + 12;
    return file.substr(begin, end - begin);
}

// Both arguments go in as raw text, so players must end in a line break and crc must be a whole
// element with its own, or empty for a file without a sum.
std::string UsersFile(const std::string& players, const std::string& crc)
{
    return "<?xml version=\"1.0\" ?>\n<Main>\n<AllUsers>\n" + players + "</AllUsers>\n" + crc + "</Main>\n";
}

// A file with the sum of its players written in, as a careful hand would.
std::string SummedUsersFile(const std::string& players)
{
    // The sum covers the list alone, so it can be taken from a file that has no crc yet; adding
    // the element afterwards does not change it. The players must not be empty, because TinyXML
    // prints a list without children as one short tag and the sum would differ.
    const std::string file = UsersFile(players, "");
    return UsersFile(players, "<crc>" + std::to_string(SignedByteSum(AllUsersText(file))) + "</crc>\n");
}

// The name and the file name are not escaped here, so a caller passes markup already encoded. The
// four spaces are the indent TinyXML gives a child of the list; the lines of inside need eight and
// a line break at their end.
std::string Player(const std::string& name, const std::string& saveFile, const std::string& inside = "")
{
    // A player without children must take the short tag, as TinyXML prints it, or a sum taken over
    // this text would not match the list as read.
    if (inside.empty())
        return "    <player name=\"" + name + "\" save_file=\"" + saveFile + "\" />\n";
    return "    <player name=\"" + name + "\" save_file=\"" + saveFile + "\">\n" + inside + "    </player>\n";
}

// The names come in list order with duplicates kept, so a comparison with them also checks order
// and count.
std::vector<std::string> Names()
{
    std::vector<std::string> names;
    for (const auto& profile : GetGameDataManager().m_Profiles)
        names.push_back(profile->GetName());
    return names;
}

// The bare file names in list order, without the folder, so the expected values do not depend on
// where the test folder lies.
std::vector<std::string> SaveFiles()
{
    std::vector<std::string> files;
    for (const auto& profile : GetGameDataManager().m_Profiles)
        files.push_back(profile->GetSaveFileName());
    return files;
}

// The process's manager pointed at a fresh per-user folder with no profile; everything is put
// back afterwards.
class ProfileFileTest : public QLMTest::CDataFileTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so its folder is in place for as
        // long as the manager points at it.
        CDataFileTest::SetUp();
        m_sSavedFolder = Manager().m_sUserFolder;
        // The path is used as a plain prefix: the tests expect a save file at this path with
        // "1.xml" added directly.
        Manager().m_sUserFolder = m_Folder.Path();
        Manager().ClearProfiles();
        // Nothing there yet: this also forgets a damaged file of an earlier test.
        Manager().LoadUsers();
    }
    // This also runs after a test that stopped early at an ASSERT, so the ordinary writer is put
    // back even when a test had set a scripted one. The profiles go before the folder changes
    // back, so none made for the test folder stays in the shared manager.
    void TearDown() override
    {
        Manager().ClearProfiles();
        Manager().m_sUserFolder = m_sSavedFolder;
        Manager().m_pProfileWriter = std::make_unique<QLMFramework::CAtomicFileWriter>();
        CDataFileTest::TearDown();
    }
    static GameDataManager& Manager() { return GetGameDataManager(); }
    std::string UsersPath() const { return Path("users.xml"); }
    // Folders in the way of every name a kept copy of the file could take.
    void BlockEveryBadCopyName(const std::string& file) const
    {
        // A folder with something in it cannot be replaced by a rename, whether a file or a folder
        // is being moved there. The first copy carries no number, which is why the loop below
        // starts at 2: "1.xml.bad", then "1.xml.2.bad" and so on up to the bound.
        std::filesystem::create_directories(Path(file + ".bad/inside"));
        for (int copy = 2; copy <= QLMPlatform::kMaxBadCopies; ++copy)
            std::filesystem::create_directories(Path(file + "." + std::to_string(copy) + ".bad/inside"));
    }
    // What the start-up does with the file: the players that could be read stay, and a file not
    // used whole is told.
    bool StartUp()
    {
        // Clearing first means that whatever is in the list afterwards came from the file.
        Manager().ClearProfiles();
        const bool loaded = Manager().LoadUsers();
        // The flag is copied at once, as it stands right after the load. A false result with the
        // flag unset means that there was no file.
        m_bToldCorrupted = Manager().IsProfileFileDamaged();
        return loaded;
    }
    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_Folder.Path()))
        {
            const std::string name = entry.path().filename().string();
            // Searching backwards from position 0 tests for a prefix: the result is 0 for a name
            // that begins with "core" and npos for others. Those names are left out, so the tests
            // can compare the remaining entries exactly.
            if (name.rfind("core", 0) != 0)
                names.push_back(name);
        }
        // A directory iterator gives its entries in no set order, so they are sorted to be
        // comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string m_sSavedFolder;
    bool m_bToldCorrupted = false;
};

// LoadUsers returns false here although nothing is wrong, so a caller has to ask
// IsProfileFileDamaged to tell a first start from a bad file.
TEST_F(ProfileFileTest, FirstStartHasNoFileNoProfileAndNothingToTell)
{
    EXPECT_FALSE(StartUp());
    EXPECT_FALSE(m_bToldCorrupted);
    EXPECT_FALSE(Manager().IsProfileFileDamaged());
    EXPECT_FALSE(Manager().HasProfiles());
    EXPECT_EQ(Manager().GetActiveProfile(), nullptr);
    EXPECT_EQ(CoreLog(), "");
}

TEST_F(ProfileFileTest, EmptyListWritesAnEmptyAllUsersWithItsSum)
{
    EXPECT_TRUE(Manager().SaveUsers());
    const std::string file = ReadFile(UsersPath());
    // In the file the list is indented by four spaces, yet the sum is taken over the element
    // printed alone, without the indent. The bytes of "<AllUsers />" and its line break add up to
    // 1022, so the stored value is -2.
    EXPECT_EQ(file, "<?xml version=\"1.0\" ?>\n<Main>\n    <AllUsers />\n    <crc>" +
                        std::to_string(SignedByteSum("<AllUsers />\n")) + "</crc>\n</Main>\n");
    // An empty list is a sound file, unlike a missing one: the load succeeds and there are simply
    // no profiles.
    EXPECT_TRUE(StartUp());
    EXPECT_EQ(Manager().GetProfileCount(), 0);
}

TEST_F(ProfileFileTest, ProfilesAreWrittenAndReadBackFieldForField)
{
    SHumanLook look;
    look.m_bSex = true;
    look.m_nFace = 4;
    look.m_Dress = {3, 0xFF102030, "x"};
    ASSERT_TRUE(Manager().CreateProfile("Ann", look));
    ASSERT_TRUE(Manager().CreateProfile("Bob", SHumanLook()));
    // The second profile is made the active one, so the check after reading cannot pass by just
    // taking the first in the list.
    ASSERT_TRUE(Manager().SetActiveProfile("Bob"));
    // This reference ends with the StartUp below, which clears the list and destroys the profile.
    // The checks after it take a new reference and compare with plain values or with look.
    SPlayerProfile& ann = *Manager().m_Profiles[0];
    ann.SetTask(4);
    ann.SetHasSave(true);
    ann.AddExperience(99);
    ann.SetTotem(2);
    ann.use_hint = false;
    ann.win = true;
    ann.SetShowTask(true);
    ann.m_Options.m_fSoundVolume = 0.4f;
    ann.m_Options.m_nWindowed = 1;
    ann.m_Cargo.AddStones(6);
    ann.SetBuildPermission(QLMFramework::OVEN_BASIS_1, true);
    ann.SetToolOwned(QLMFramework::TOOLS_MOLOT, true);
    ann.GetLevelProgress(640)->level_cur = 5;
    // This is the one hint the level starts with, since its hint list is expected to be empty
    // after the file is read back.
    ann.GetLevelProgress(640)->RemoveHint(QLMFramework::HINT_LEVELS_COMPLETE_SPROUT);
    ASSERT_TRUE(Manager().SaveUsers());

    ASSERT_TRUE(StartUp());
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(SaveFiles(), (std::vector<std::string>{"1.xml", "2.xml"}));
    EXPECT_EQ(Manager().GetActiveProfile(), Manager().m_Profiles[1].get());
    const SPlayerProfile& read = *Manager().m_Profiles[0];
    // The file holds the bare name, and the full path is put together from the current user folder
    // on reading.
    EXPECT_EQ(read.GetSaveFile(), m_Folder.Path() + "1.xml");
    EXPECT_EQ(read.GetTask(), 4);
    EXPECT_TRUE(read.HasSave());
    EXPECT_FALSE(read.IsActive());
    EXPECT_EQ(read.GetExperience(), 99);
    EXPECT_EQ(read.GetTotem(), 2);
    EXPECT_FALSE(read.use_hint);
    EXPECT_TRUE(read.win);
    EXPECT_TRUE(read.IsShowTask());
    EXPECT_FLOAT_EQ(read.m_Options.m_fSoundVolume, 0.4f);
    EXPECT_EQ(read.m_Options.m_nWindowed, 1);
    EXPECT_EQ(read.m_Cargo.GetStones(), 6);
    EXPECT_TRUE(read.m_Look.m_bSex);
    EXPECT_EQ(read.m_Look.m_nFace, 4);
    EXPECT_EQ(read.m_Look.m_Dress, look.m_Dress);
    EXPECT_TRUE(read.IsBuildPermitted(QLMFramework::OVEN_BASIS_1));
    EXPECT_FALSE(read.IsBuildPermitted(QLMFramework::MILL_BASIS_1));
    EXPECT_TRUE(read.HasTool(QLMFramework::TOOLS_MOLOT));
    EXPECT_EQ(read.GetLevelProgress(640)->level_cur, 5);
    EXPECT_TRUE(read.GetLevelProgress(640)->VecHint.empty());

    // The stored sum is the byte sum of the list as printed alone.
    TiXmlDocument document;
    // The file is opened again with TinyXML directly, so the stored sum is checked against the
    // parsed and reprinted list and not against the manager's own reading.
    ASSERT_TRUE(document.LoadFile(UsersPath().c_str()));
    const TiXmlElement* root = document.FirstChildElement("Main");
    TiXmlPrinter printer;
    root->FirstChildElement("AllUsers")->Accept(&printer);
    EXPECT_EQ(std::stoi(root->FirstChildElement("crc")->GetText()), SignedByteSum(printer.Str()));
    // The sum has to be the element right after the list.
    EXPECT_EQ(root->FirstChildElement()->NextSiblingElement()->ValueStr(), "crc");
}

TEST_F(ProfileFileTest, HandWrittenFileLoads)
{
    const std::string fixture = ReadFile(std::string(VELMORIN_TEST_FIXTURES) + "/users.xml");
    ASSERT_NE(fixture, "");
    // Five is the length of "<crc>". The conversion below stops at the "<" of the closing tag, so
    // the rest of the file may stay in the text.
    const std::string::size_type crc = fixture.find("<crc>") + 5;
    // The fixture's own sum is checked first, so that an edit which forgot to update it shows up
    // here and not as a failed load.
    EXPECT_EQ(std::stoi(fixture.substr(crc)), SignedByteSum(AllUsersText(fixture)));
    Write("users.xml", fixture);

    ASSERT_TRUE(StartUp());
    ASSERT_EQ(Names(), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(Manager().GetActiveProfile(), Manager().m_Profiles[1].get());
    const SPlayerProfile& ann = *Manager().m_Profiles[0];
    // Ann comes first in the list but owns "2.xml": the save file follows the attribute in the
    // file, not the position.
    EXPECT_EQ(ann.GetSaveFile(), m_Folder.Path() + "2.xml");
    EXPECT_EQ(ann.GetMapPath(), m_Folder.Path() + "2.xml");
    EXPECT_EQ(ann.GetTask(), 3);
    EXPECT_EQ(ann.GetExperience(), 120);
    EXPECT_EQ(ann.GetTotem(), 2);
    EXPECT_FALSE(ann.use_hint);
    EXPECT_TRUE(ann.IsShowTask());
    EXPECT_FLOAT_EQ(ann.m_Options.m_fMusicVolume, 0.5f);
    EXPECT_FLOAT_EQ(ann.m_Options.m_fSoundVolume, 0.25f);
    EXPECT_EQ(ann.m_Options.m_nWindowed, 1);
    EXPECT_EQ(ann.m_Cargo.GetWood(), 40);
    EXPECT_EQ(ann.m_Cargo.GetSkins(), 2);
    EXPECT_FLOAT_EQ(ann.m_Cargo.GetBananas(), 5.5f);
    EXPECT_EQ(ann.m_Cargo.GetGrass(), 4);
    EXPECT_TRUE(ann.m_Cargo.GetWantEat().at(QLMFramework::WANT_EAT_FISH));
    EXPECT_TRUE(ann.m_Look.m_bSex);
    EXPECT_EQ(ann.m_Look.m_nBodyColor, 0xFFC08060u);
    EXPECT_EQ(ann.m_Look.m_Dress, (QLMFramework::SDress{2, 0xFF102030, ""}));
    EXPECT_EQ(ann.m_Look.m_Hair, (QLMFramework::SDress{3, 0xFF1E1914, "bone"}));
    EXPECT_EQ(ann.m_Look.m_nFace, 5);
    EXPECT_TRUE(ann.IsBuildPermitted(QLMFramework::HUT_1));
    EXPECT_TRUE(ann.IsBuildPermitted(QLMFramework::SWING));
    EXPECT_FALSE(ann.IsBuildPermitted(QLMFramework::WELL_BASIS_1));
    EXPECT_TRUE(ann.HasTool(QLMFramework::TOOLS_AX));
    EXPECT_TRUE(ann.HasTool(QLMFramework::TOOLS_LASSO));
    EXPECT_FALSE(ann.HasTool(QLMFramework::TOOLS_PICK));
    const QLMFramework::SLevelProgress& match3 = *ann.GetLevelProgress(61);
    EXPECT_EQ(match3.level_cur, 4);
    EXPECT_TRUE(match3.open);
    EXPECT_FALSE(match3.hint);
    EXPECT_EQ(match3.VecHint, std::vector<QLMFramework::EHint>{QLMFramework::HINT_MATCH3_CHAIN});
    EXPECT_EQ(ann.GetLevelProgress(690)->level_cur, 2);
    EXPECT_TRUE(ann.GetLevelProgress(690)->complete);
    const SPlayerProfile& bob = *Manager().m_Profiles[1];
    // The shared name "reserv.xml" is the one a profile without a numbered slot carries.
    EXPECT_EQ(bob.GetSaveFileName(), "reserv.xml");
    EXPECT_EQ(bob.GetExperience(), 0);
    EXPECT_EQ(bob.GetLevelProgress(61)->VecHint.size(), 5u);
}

TEST_F(ProfileFileTest, StoredSumCountsOnlyItsLowEightBits)
{
    // A name that brings the list's byte sum to 200, which a signed byte holds as -56.
    std::string players;
    // The letters run from 'A' to 'z' and take in the six signs between 'Z' and 'a'. None of them
    // is XML markup, so TinyXML prints the name as it stands and the sum holds. The loops end as
    // soon as a candidate is found.
    for (char first = 'A'; first <= 'z' && players.empty(); ++first)
    {
        for (char second = 'A'; second <= 'z' && players.empty(); ++second)
        {
            const std::string candidate = Player(std::string{first, second}, "reserv.xml");
            if (SignedByteSum(AllUsersText(UsersFile(candidate, ""))) == -56)
                players = candidate;
        }
    }
    // Two such letters add between 130 and 244 to the sum, so a change to the fixed text around
    // them could put the wanted value out of reach. The test then stops here instead of checking
    // nothing.
    ASSERT_NE(players, "");
    struct SCase
    {
        const char* crc;
        bool loads;
    };
    // Values that differ by a multiple of 256 count as equal: -56 + 256 is 200, and 200 + 256 is
    // 456. A leading space is passed over. The value 56, with the sign lost, is 112 away and is
    // refused.
    const SCase cases[] = {
        {"-56", true},  {"200", true}, {"456", true}, {" -56", true},
        {"-55", false}, {"56", false}, {"0", false},
    };
    for (const SCase& c : cases)
    {
        Write("users.xml", UsersFile(players, std::string("<crc>") + c.crc + "</crc>\n"));
        EXPECT_EQ(StartUp(), c.loads) << c.crc;
    }
}

TEST_F(ProfileFileTest, DamagedFileIsRefusedKeptBesideAndReplaced)
{
    const std::string twoPlayers = Player("Ann", "1.xml") + Player("Bob", "2.xml");
    const std::string good = SummedUsersFile(twoPlayers);
    // Cutting three characters after this point leaves "<cr", so the truncated file ends inside a
    // tag with its list complete.
    const std::string::size_type crcAt = good.find("<crc>");
    std::string tooManyPlayers;
    // The loop runs up to and including the bound, which makes one player too many.
    for (int i = 0; i <= GameDataManager::kMaxProfiles; ++i)
        tooManyPlayers += Player("P" + std::to_string(i), "reserv.xml");
    struct SCase
    {
        const char* what;
        std::string file;
        int kept; // players read all the same
    };
    // Most of these keep no player, because a file whose sum is missing or wrong is not trusted
    // for its list either. Too many profiles is the exception: the sum is right, so the list is
    // filled to its bound and the rest is dropped. The oversized file holds a good list and sum
    // behind a long comment, so its length alone gets it refused.
    const SCase cases[] = {
        {"a wrong sum", UsersFile(twoPlayers, "<crc>1</crc>\n"), 0},
        {"no sum", UsersFile(twoPlayers, ""), 0},
        {"an empty sum", UsersFile(twoPlayers, "<crc></crc>\n"), 0},
        {"a sum that is no number", UsersFile(twoPlayers, "<crc>x</crc>\n"), 0},
        {"a truncated file", good.substr(0, crcAt + 3), 0},
        {"text that is not XML", "these are not the profiles you are looking for", 0},
        {"an empty file", "", 0},
        {"no Main element", "<?xml version=\"1.0\" ?>\n<Other><AllUsers /></Other>\n", 0},
        {"a sum but no list", "<Main><crc>0</crc></Main>\n", 0},
        {"too big a file",
         "<!--" + std::string(GameDataManager::kMaxProfileFileSize, ' ') + "-->" +
             good.substr(good.find("<Main>")),
         0},
        {"too many profiles", SummedUsersFile(tooManyPlayers), GameDataManager::kMaxProfiles},
        {"an over-long name", SummedUsersFile(Player(std::string(65, 'n'), "1.xml")), 0},
    };
    for (const SCase& c : cases)
    {
        RestartLog();
        // The copy of the round before has to go, or the next damaged file would be kept under a
        // numbered name.
        std::filesystem::remove(Path("users.xml.bad"));
        Write("users.xml", c.file);
        EXPECT_FALSE(StartUp()) << c.what;
        EXPECT_TRUE(m_bToldCorrupted) << c.what;
        EXPECT_EQ(Manager().GetProfileCount(), c.kept) << c.what;
        EXPECT_TRUE(Manager().IsProfileFileDamaged()) << c.what;
        EXPECT_NE(CoreLog(), "") << c.what;
        // Loading moves nothing. The damaged file stays in its place until SaveUsers is about to
        // replace it.
        EXPECT_FALSE(std::filesystem::exists(Path("users.xml.bad"))) << c.what;

        // Players read from the damaged file are dropped, so that the new file is expected to hold
        // "New" alone.
        Manager().ClearProfiles();
        ASSERT_TRUE(Manager().CreateProfile("New", SHumanLook())) << c.what;
        ASSERT_TRUE(Manager().SaveUsers()) << c.what;
        // The kept copy has to match the damaged file byte for byte.
        EXPECT_EQ(ReadFile(Path("users.xml.bad")), c.file) << c.what;
        // This load succeeds and clears the damaged state, which is why the next save makes no
        // copy.
        EXPECT_TRUE(StartUp()) << c.what;
        EXPECT_EQ(Names(), std::vector<std::string>{"New"}) << c.what;
        // Only a file found damaged is kept; the good one is replaced as usual.
        std::filesystem::remove(Path("users.xml.bad"));
        EXPECT_TRUE(Manager().SaveUsers()) << c.what;
        EXPECT_FALSE(std::filesystem::exists(Path("users.xml.bad"))) << c.what;
    }
}

// A comment first in the list left every player unread, as if the file were empty; an element that
// is no player, or a player that does not read, was left out without a word or cost every player.
// Comments are passed over; anything else costs that entry alone, and the file counts as damaged.
TEST_F(ProfileFileTest, ListIsWalkedPastCommentsAndAWrongEntryCostsThatEntryOnly)
{
    struct SCase
    {
        const char* what;
        std::string players;
        std::vector<std::string> names;
        // Decides three checks at once: StartUp returns it, the damaged flag is its opposite, and
        // "is left out" must be in the log exactly when it is false.
        bool sound;
    };
    // The sums are right throughout, so a refusal comes from an entry and not from the checksum.
    // That is why the wrapped player gets four more spaces: TinyXML prints it at that depth. Bob
    // is not found inside the group, since just the direct children of the list are read. Two
    // players of one name are accepted from a file, although CreateProfile refuses a name already
    // taken.
    const SCase cases[] = {
        {"a comment between the players",
         Player("Ann", "1.xml") + "    <!-- between -->\n" + Player("Bob", "2.xml"),
         {"Ann", "Bob"},
         true},
        {"a comment first",
         "    <!-- first -->\n" + Player("Ann", "1.xml") + Player("Bob", "2.xml"),
         {"Ann", "Bob"},
         true},
        {"the same name twice", Player("Ann", "1.xml") + Player("Ann", "2.xml"), {"Ann", "Ann"}, true},
        {"another element between the players",
         Player("Ann", "1.xml") + "    <guest name=\"X\" />\n" + Player("Bob", "2.xml"),
         {"Ann", "Bob"},
         false},
        {"a player wrapped in another element",
         Player("Ann", "1.xml") + "    <group>\n    " + Player("Bob", "2.xml") + "    </group>\n" +
             Player("Cy", "3.xml"),
         {"Ann", "Cy"},
         false},
        {"an over-long name between two players",
         Player("Ann", "1.xml") + Player(std::string(65, 'n'), "2.xml") + Player("Cy", "3.xml"),
         {"Ann", "Cy"},
         false},
    };
    for (const SCase& c : cases)
    {
        RestartLog();
        Write("users.xml", SummedUsersFile(c.players));
        EXPECT_EQ(StartUp(), c.sound) << c.what;
        EXPECT_EQ(Manager().IsProfileFileDamaged(), !c.sound) << c.what;
        EXPECT_EQ(Names(), c.names) << c.what;
        EXPECT_EQ(CoreLog().find("is left out") != std::string::npos, !c.sound)
            << c.what << ": " << CoreLog();
    }
}

TEST_F(ProfileFileTest, SaveFileOutsideTheGamesOwnNamesIsNoSavedGame)
{
    // Each player claims a saved game, so a flag found unset later was taken away by the loader.
    const std::string inside = "        <save>1</save>\n";
    Write("users.xml",
          SummedUsersFile(Player("Ann", "/home/other/1.xml", inside) +
                          Player("Bob", "..\\..\\etc\\passwd", inside) + Player("Cy", "3.xml", inside)));
    // A save file name that is not accepted is corrected in the profile and does not count as
    // damage to the file.
    ASSERT_TRUE(StartUp());
    EXPECT_EQ(SaveFiles(), (std::vector<std::string>{"reserv.xml", "reserv.xml", "3.xml"}));
    EXPECT_FALSE(Manager().m_Profiles[0]->HasSave());
    EXPECT_FALSE(Manager().m_Profiles[1]->HasSave());
    EXPECT_TRUE(Manager().m_Profiles[2]->HasSave());
    // Without a saved game the map path is the game's own first map and not a file in the user
    // folder.
    EXPECT_EQ(Manager().m_Profiles[0]->GetMapPath(), "data\\Map\\island_1.xml");
    ASSERT_TRUE(Manager().SaveUsers());
    // The corrected list is what gets written, so the foreign path is gone from the file after the
    // next save.
    EXPECT_EQ(ReadFile(UsersPath()).find("passwd"), std::string::npos);
}

// Every number is kept to its range as the settings are, and a value too long to log is cut in the
// log line; a blank name, which the players list cannot show, takes the default name.
TEST_F(ProfileFileTest, NumbersAreBoundedAndOddValuesAreLoggedShort)
{
    // The file counts as sound in all these cases; just the value is corrected. A number out of
    // range takes the nearer bound, even if it does not fit 32 bits: 99999999999 becomes 999. Text
    // that is no number leaves the default, and the default totem is 1, not 0. The log names the
    // place of the player element, which is the fourth line after the declaration, Main and
    // AllUsers, and not that of the child.
    const struct
    {
        std::string inside;
        std::int32_t task, experience, totem;
        const char* logged; // null: nothing
    } cases[] = {
        {"<task>12</task><experience>900</experience><totem>3</totem>", 12, 900, 3, nullptr},
        {"<task>-99999999999</task>", 0, 0, 1,
         "task=\"-99999999999\" at line 4 is out of range 0 to 999; 0 is used"},
        {"<task>99999999999</task>", 999, 0, 1, "is out of range 0 to 999; 999 is used"},
        {"<experience>nan</experience>", 0, 0, 1, "experience=\"nan\" at line 4 is not a number; 0 is kept"},
        {"<experience>-30</experience>", 0, 0, 1, "is out of range 0 to 2147483647; 0 is used"},
        {"<totem>0</totem>", 0, 0, 1, "totem=\"0\" at line 4 is out of range 1 to 4; 1 is used"},
        {"<totem>7</totem>", 0, 0, 4, "is out of range 1 to 4; 4 is used"},
        {"<task>" + std::string(900000, '7') + "</task>", 999, 0, 1, "... (900000 bytes)"},
    };
    for (const auto& c : cases)
    {
        // One child a line, as the game writes them, so that the sum written in holds.
        std::string inside = "        <save>1</save>\n";
        // Cuts the text into single children. From a closing tag it looks for the next "><" and
        // ends the piece after the ">". In the first case "</task>" begins at 8 and "><" is at 14,
        // so end is 15 and the piece is "<task>12</task>". The last child has no "><" after it and
        // runs to the end of the text.
        for (std::size_t at = 0, end = 0; at < c.inside.size(); at = end)
        {
            end = c.inside.find("><", c.inside.find("</", at));
            end = end == std::string::npos ? c.inside.size() : end + 1;
            inside += "        " + c.inside.substr(at, end - at) + "\n";
        }
        Write("users.xml", SummedUsersFile(Player("Ann", "1.xml", inside)));
        RestartLog();
        ASSERT_TRUE(StartUp()) << CoreLog();
        const SPlayerProfile& read = *Manager().m_Profiles.front();
        EXPECT_EQ(read.GetTask(), c.task) << c.inside.substr(0, 40);
        EXPECT_EQ(read.GetExperience(), c.experience) << c.inside.substr(0, 40);
        EXPECT_EQ(read.GetTotem(), c.totem) << c.inside.substr(0, 40);
        if (c.logged)
            EXPECT_NE(CoreLog().find(c.logged), std::string::npos) << CoreLog().substr(0, 400);
        else
            EXPECT_EQ(CoreLog(), "");
        // The longest value is 900000 bytes, so this holds only if the log line cuts it. The value
        // still has to leave the file within kMaxProfileFileSize, or the file would be refused
        // whole.
        EXPECT_LT(CoreLog().size(), 1000u);
    }
    const std::string longSave(900000, 'x');
    // An empty name and one of spaces both count as blank. The line break in the third name is
    // written as "&#x0A;" because TinyXML prints it in that form, so the sum agrees; on reading it
    // turns into a space.
    const struct
    {
        std::string player;
        const char* name;
        const char* logged;
    } names[] = {
        {Player("", "1.xml"), "Noname", "Blank profile name at line 4"},
        {Player("   ", "1.xml"), "Noname", "Blank profile name at line 4"},
        {Player("Ann&#x0A;Lee", "1.xml"), "Ann Lee",
         "Profile name \"Ann Lee\" at line 4 held control characters"},
        {Player("Ann", longSave), "Ann", "Not a save file of the game, ignored: xxxx"},
    };
    for (const auto& c : names)
    {
        Write("users.xml", SummedUsersFile(c.player));
        RestartLog();
        ASSERT_TRUE(StartUp()) << CoreLog().substr(0, 400);
        EXPECT_EQ(Names(), std::vector<std::string>{c.name});
        EXPECT_NE(CoreLog().find(c.logged), std::string::npos) << CoreLog().substr(0, 400);
        EXPECT_LT(CoreLog().size(), 1000u);
    }
}

// Two players on one save file would each write over the other's game: the later one in the file
// plays on without a saved game.
TEST_F(ProfileFileTest, ASaveFileNamedByTwoPlayersIsKeptByTheFirst)
{
    const std::string inside = "        <save>1</save>\n";
    Write("users.xml",
          SummedUsersFile(Player("Ann", "2.xml", inside) + Player("Bob", "2.xml", inside) +
                          Player("Cy", "reserv.xml", inside) + Player("Di", "reserv.xml", inside)));
    ASSERT_TRUE(StartUp());
    // Bob loses the file that Ann named first. Cy and Di keep the same "reserv.xml" without a
    // conflict, since that name stands for no slot.
    EXPECT_EQ(SaveFiles(), (std::vector<std::string>{"2.xml", "reserv.xml", "reserv.xml", "reserv.xml"}));
    EXPECT_TRUE(Manager().m_Profiles[0]->HasSave());
    EXPECT_FALSE(Manager().m_Profiles[1]->HasSave());
    EXPECT_NE(CoreLog().find("Profile Bob names the save file of an earlier one (2.xml)"), std::string::npos)
        << CoreLog();
}

TEST_F(ProfileFileTest, CorrectionWithSpacesDoesNotBreakTheChecksum)
{
    SHumanLook look;
    // The stored sum has to match the list as it prints after parsing, where runs of spaces are
    // condensed. A sum over the text as typed here would make the file look damaged on the next
    // start.
    look.m_Hair.m_sCorrection = "  bone  and   flower ";
    ASSERT_TRUE(Manager().CreateProfile("Ann", look));
    ASSERT_TRUE(Manager().SaveUsers());
    ASSERT_TRUE(StartUp());
    ASSERT_EQ(Names(), std::vector<std::string>{"Ann"});
    // Reading condenses the spaces; the file still counts as sound.
    EXPECT_EQ(Manager().m_Profiles[0]->m_Look.m_Hair.m_sCorrection, "bone and flower");
}

TEST_F(ProfileFileTest, NamesWithMarkupAndFormatSignsSurviveTheFile)
{
    // UTF-8 sequences are just bytes of the names here, a lead byte alone too.
    const std::vector<std::string> names = {
        "a&b", "<x>",  "q\"'",          "%s%n%d",   "&#x41;",       "&#65;", "&amp;",  "&#x",
        "]]>", "<!--", " two  spaces ", "\xC3\xA9", "\xE2\x82\xAC", "\xF0",  "\xF0\"",
    };
    // The profiles go straight into the list, because fifteen names are more than the six save
    // slots CreateProfile can give out.
    for (const std::string& name : names)
        Manager().m_Profiles.push_back(std::make_unique<SPlayerProfile>(name, "reserv.xml"));
    ASSERT_TRUE(Manager().SaveUsers());
    ASSERT_TRUE(StartUp());
    EXPECT_EQ(Names(), names);
}

// A name whose byte was not UTF-8 took the rest of its player with it when the file was written
// back, and the file then failed its checksum. Names are bytes of code page 1252; a zero byte ends
// a name, as it ends every text of the game, and no key types one. A control character reads as a
// space, so that the players list shows every name on one line.
TEST_F(ProfileFileTest, EveryByteOfANameReadsBackAndTheFileKeepsItsChecksum)
{
    // The byte values are taken in batches as large as the list may be. This relies on the bound
    // dividing 256; otherwise the last batch would run past 255 and its values would wrap to bytes
    // already tried.
    for (int first = 0; first < 256; first += GameDataManager::kMaxProfiles)
    {
        Manager().ClearProfiles();
        std::vector<std::string> expected;
        for (int value = first; value < first + GameDataManager::kMaxProfiles; ++value)
        {
            const char byte = static_cast<char>(value);
            // The byte stands once inside the name and once at its end, so a loss at the edge
            // shows as well.
            const std::string name = std::string("A") + byte + "z" + byte;
            Manager().m_Profiles.push_back(std::make_unique<SPlayerProfile>(name, "reserv.xml"));
            const bool control = value < 32 || value == 127;
            // Value 0 leaves "A", as the name ends at the first zero byte. Value 9, a tab, and
            // value 127 both give "A z ". Values from 128 up come back unchanged.
            expected.push_back(value == 0 ? "A" : control ? "A z " : name);
        }
        ASSERT_TRUE(Manager().SaveUsers()) << first;
        EXPECT_TRUE(StartUp()) << first << ": " << CoreLog();
        EXPECT_EQ(Names(), expected) << first;
    }
}

TEST_F(ProfileFileTest, TheLogSaysWhatIsWrongWithTheFile)
{
    std::string deep;
    // The tags are opened and never closed, so the depth is 40000 when the text ends.
    for (int i = 0; i < 40000; ++i)
        deep += "<a>";
    std::string randomBytes;
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::uint32_t seed = 7;
    for (int i = 0; i < 5000; ++i)
    {
        // The product wraps at 32 bits, which is well defined for an unsigned type. The top eight
        // bits are taken as the byte: the first step gives 3429651764, and shifted right by 24
        // that is 204.
        seed = seed * 1103515245u + 12345u;
        randomBytes += static_cast<char>(seed >> 24);
    }
    // The "x" before the random bytes fixes how the file begins, so the expected message does not
    // hang on the generator.
    const struct
    {
        const char* what;
        std::string file;
        std::string logged;
    } cases[] = {
        {"a byte order mark before deep nesting", "\xEF\xBB\xBF" + deep,
         "begins with a byte order mark, which the game's documents do not hold"},
        {"random bytes", "x" + randomBytes, "does not begin with markup: no XML document"},
        {"white space only", " \n\t\n", "Error document empty."},
        {"an over-long name", SummedUsersFile(Player(std::string(65, 'n'), "1.xml")),
         "Profile name too long (65 characters, at most 64) in " + Path("users.xml") + " at line 4"},
    };
    for (const auto& c : cases)
    {
        RestartLog();
        Write("users.xml", c.file);
        EXPECT_FALSE(StartUp()) << c.what;
        EXPECT_NE(CoreLog().find(c.logged), std::string::npos) << c.what << ": " << CoreLog();
        // The general message about an empty document may appear for the white space file alone;
        // the other files must get the message that names their real trouble. Both sides are true
        // or both are false.
        EXPECT_EQ(CoreLog().find("document empty") == std::string::npos, c.logged != "Error document empty.")
            << c.what;
    }
}

TEST_F(ProfileFileTest, ShortOrOddFilesAreDamagedWithoutACrash)
{
    // The file name cannot tell these documents apart, so the text itself is printed with a
    // failure.
    for (const std::string& file : QLMTest::OddXmlDocuments())
    {
        RestartLog();
        Write("users.xml", file);
        EXPECT_FALSE(StartUp()) << file;
        EXPECT_TRUE(Manager().IsProfileFileDamaged()) << file;
        EXPECT_FALSE(Manager().HasProfiles()) << file;
        EXPECT_NE(CoreLog(), "") << file;
    }
}

TEST_F(ProfileFileTest, FolderNamedLikeTheFileIsDamagedAndKeptAside)
{
    // The folder has something in it, so the move aside must take the whole tree, and a plain
    // removal would show in the check below.
    std::filesystem::create_directories(Path("users.xml/inside"));
    EXPECT_FALSE(StartUp());
    EXPECT_TRUE(Manager().IsProfileFileDamaged());
    EXPECT_NE(CoreLog().find("not a regular file"), std::string::npos) << CoreLog();

    // Saving first moves the folder to "users.xml.bad" and then writes a regular file under the
    // freed name.
    ASSERT_TRUE(Manager().CreateProfile("New", SHumanLook()));
    ASSERT_TRUE(Manager().SaveUsers());
    EXPECT_TRUE(std::filesystem::is_directory(Path("users.xml.bad/inside")));
    EXPECT_TRUE(StartUp());
    EXPECT_EQ(Names(), std::vector<std::string>{"New"});
}

// A second damaged file was moved over the copy kept of the first, which was then lost.
TEST_F(ProfileFileTest, EachDamagedFileIsKeptBesideUnderANameOfItsOwn)
{
    // The Main element is left open, so the files are damaged, and their texts differ so that the
    // copies can be told apart.
    const std::string damaged[] = {"<Main>first", "<Main>second", "<Main>third"};
    for (const std::string& file : damaged)
    {
        Write("users.xml", file);
        EXPECT_FALSE(StartUp());
        // This save puts the damaged file aside and writes a sound one, which the next round
        // overwrites with its own damaged text.
        ASSERT_TRUE(Manager().SaveUsers());
    }
    // The first copy has no number and the second is number 2, so the oldest file keeps the plain
    // name.
    EXPECT_EQ(ReadFile(Path("users.xml.bad")), damaged[0]);
    EXPECT_EQ(ReadFile(Path("users.xml.2.bad")), damaged[1]);
    EXPECT_EQ(ReadFile(Path("users.xml.3.bad")), damaged[2]);
}

TEST_F(ProfileFileTest, NewProfileTakesTheFirstFreeSlot)
{
    // Slots 1, 2 and 4 are taken. The last player names a file outside the user folder and is
    // given "reserv.xml", so slot 3 still counts as free.
    Write("users.xml", SummedUsersFile(Player("A", "1.xml") + Player("B", "2.xml") + Player("C", "4.xml") +
                                       Player("R", "reserv.xml") + Player("O", "/elsewhere/3.xml")));
    ASSERT_TRUE(StartUp());
    ASSERT_TRUE(Manager().CreateProfile("D", SHumanLook()));
    // The lowest free number is used, not the one after the highest: 3 fills the gap, then 5 and 6
    // follow.
    EXPECT_EQ(Manager().m_Profiles.back()->GetSaveFileName(), "3.xml");
    EXPECT_EQ(Manager().m_Profiles.back()->GetSaveFile(), m_Folder.Path() + "3.xml");
    ASSERT_TRUE(Manager().CreateProfile("E", SHumanLook()));
    ASSERT_TRUE(Manager().CreateProfile("F", SHumanLook()));
    EXPECT_EQ(SaveFiles(), (std::vector<std::string>{"1.xml", "2.xml", "4.xml", "reserv.xml", "reserv.xml",
                                                     "3.xml", "5.xml", "6.xml"}));
    // Eight profiles, yet only now are all six slots taken.
    EXPECT_FALSE(Manager().CreateProfile("G", SHumanLook()));
    EXPECT_EQ(Manager().GetProfileCount(), 8);
    // Deleting a profile frees its slot at once, and the next one created takes number 2 again.
    ASSERT_TRUE(Manager().DeleteProfile("B"));
    ASSERT_TRUE(Manager().CreateProfile("G", SHumanLook()));
    EXPECT_EQ(Manager().m_Profiles.back()->GetSaveFileName(), "2.xml");
}

// A save file nobody in the list owns is the game of a profile the list lost (a damaged
// "users.xml" was dropped): the new player's first save would overwrite it.
TEST_F(ProfileFileTest, ANewProfileKeepsAnUnownedSaveBesideItsSlotInsteadOfTakingItOver)
{
    struct SCase
    {
        const char* what;
        bool saveThere;
        bool keptCannotGo; // folders hold the ".bad" names, so the save cannot move aside
        // The slot the new profile must get, which is also expected to have no file yet.
        const char* slot;
    };
    const SCase cases[] = {
        {"no save there", false, false, "1.xml"},
        {"an unowned save", true, false, "1.xml"},
        {"an unowned save that cannot move", true, true, "2.xml"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Manager().ClearProfiles();
        // The blocked case leaves folders under the copy names, so these are removed with their
        // contents and not as single files.
        std::filesystem::remove_all(Path("1.xml"));
        std::filesystem::remove_all(Path("1.xml.bad"));
        for (int copy = 2; copy <= QLMPlatform::kMaxBadCopies; ++copy)
            std::filesystem::remove_all(Path("1.xml." + std::to_string(copy) + ".bad"));
        if (c.saveThere)
            Write("1.xml", "<Base>the lost player's island</Base>");
        if (c.keptCannotGo)
            BlockEveryBadCopyName("1.xml");

        ASSERT_TRUE(Manager().CreateProfile("New", SHumanLook()));

        // If the old save can be moved to a ".bad" name, slot 1 is used. If no such name is free,
        // the slot is passed over for number 2 and the old save stays where it is.
        EXPECT_EQ(Manager().m_Profiles.back()->GetSaveFileName(), c.slot);
        EXPECT_FALSE(std::filesystem::exists(Path(c.slot))) << "the new player's slot is free";
        if (c.saveThere)
        {
            EXPECT_EQ(ReadFile(Path(c.keptCannotGo ? "1.xml" : "1.xml.bad")),
                      "<Base>the lost player's island</Base>");
        }
    }
}

TEST_F(ProfileFileTest, CreateProfileRules)
{
    SHumanLook look;
    look.m_nFace = 9;
    look.m_nBodyColor = 0xFF123456;
    ASSERT_TRUE(Manager().CreateProfile("Ann", look));
    const SPlayerProfile& ann = *Manager().m_Profiles[0];
    EXPECT_FALSE(ann.IsActive());
    EXPECT_FALSE(ann.HasSave());
    EXPECT_EQ(ann.m_Look.m_nFace, 9);
    EXPECT_EQ(ann.m_Look.m_nBodyColor, 0xFF123456u);
    EXPECT_EQ(ann.GetExperience(), 0);
    EXPECT_EQ(Manager().GetActiveProfile(), nullptr);
    // Creating writes nothing.
    EXPECT_FALSE(std::filesystem::exists(UsersPath()));

    struct SCase
    {
        std::string name;
        bool created;
    };
    // Names are compared exactly, so "ann" is not "Ann". The longest allowed name passes and one
    // character more is refused. With four profiles created in the end, slots are still free, so
    // the refusals come from the names.
    const SCase cases[] = {
        {"Ann", false},
        {"ann", true},
        {"ANN", true},
        {std::string(SPlayerProfile::kMaxNameLength, 'x'), true},
        {std::string(SPlayerProfile::kMaxNameLength + 1, 'y'), false},
    };
    for (const SCase& c : cases)
    {
        // Counting before and after shows that a refused name leaves the list as it was.
        const int before = Manager().GetProfileCount();
        EXPECT_EQ(Manager().CreateProfile(c.name, SHumanLook()), c.created) << c.name;
        EXPECT_EQ(Manager().GetProfileCount(), before + (c.created ? 1 : 0)) << c.name;
    }
}

TEST_F(ProfileFileTest, ListNeverGrowsPastItsBound)
{
    // Profiles on "reserv.xml" use up no slot, so the refusal below comes from the size of the
    // list and not from a lack of slots.
    for (int i = 0; i < GameDataManager::kMaxProfiles; ++i)
        Manager().m_Profiles.push_back(
            std::make_unique<SPlayerProfile>("P" + std::to_string(i), "reserv.xml"));
    EXPECT_FALSE(Manager().CreateProfile("One more", SHumanLook()));
    ASSERT_TRUE(Manager().SaveUsers());
    // The bound itself is allowed: a full list saves and loads as a sound file.
    EXPECT_TRUE(StartUp());
    EXPECT_EQ(Manager().GetProfileCount(), GameDataManager::kMaxProfiles);
}

TEST_F(ProfileFileTest, DeletingMovesTheActiveFlagOnlyWhenItGoes)
{
    struct SCase
    {
        const char* what;
        std::string deleted;
        bool found;
        std::vector<std::string> left;
        const char* active;
    };
    // The list has two players named "B" and the first of them is active. Deleting "B" removes
    // that first one, and the flag goes to the first profile left, "A", not to the other "B".
    // Deleting "C" or an unknown name leaves the flag where it is.
    const SCase cases[] = {
        {"the active one", "B", true, {"A", "C", "B"}, "A"},
        {"an inactive one", "C", true, {"A", "B", "B"}, "B"},
        {"an unknown one", "Z", false, {"A", "B", "C", "B"}, "B"},
    };
    for (const SCase& c : cases)
    {
        Manager().ClearProfiles();
        // The list is filled directly because CreateProfile refuses a second "B".
        for (const char* name : {"A", "B", "C", "B"})
            ASSERT_TRUE(
                Manager().m_Profiles.emplace_back(std::make_unique<SPlayerProfile>(name, "reserv.xml")));
        ASSERT_TRUE(Manager().SetActiveProfile("B"));
        EXPECT_EQ(Manager().DeleteProfile(c.deleted), c.found) << c.what;
        EXPECT_EQ(Names(), c.left) << c.what;
        ASSERT_NE(Manager().GetActiveProfile(), nullptr) << c.what;
        EXPECT_EQ(Manager().GetActiveProfile()->GetName(), c.active) << c.what;
    }
    Manager().ClearProfiles();
    ASSERT_TRUE(Manager().CreateProfile("Last", SHumanLook()));
    ASSERT_TRUE(Manager().SetActiveProfile("Last"));
    // With nobody left to take the flag, there is no active profile, and GetActiveProfile returns
    // null.
    EXPECT_TRUE(Manager().DeleteProfile("Last"));
    EXPECT_FALSE(Manager().HasProfiles());
    EXPECT_EQ(Manager().GetActiveProfile(), nullptr);
}

// What outlives a profile (an island still fading out, its panel, its task) holds it through a
// reference that the store empties as the profile goes, rather than a pointer left dangling.
TEST_F(ProfileFileTest, AReferenceToAProfileIsEmptiedWhenTheProfileGoes)
{
    for (const char* name : {"A", "B"})
        ASSERT_TRUE(Manager().CreateProfile(name, SHumanLook()));
    const QLMFramework::CProfileRef a(Manager().m_Profiles[0].get());
    const QLMFramework::CProfileRef b(Manager().m_Profiles[1].get());
    // Two references to one profile, because the store has to empty all of them and not just the
    // latest.
    const QLMFramework::CProfileRef alsoB(Manager().m_Profiles[1].get());
    ASSERT_TRUE(Manager().DeleteProfile("A"));
    EXPECT_EQ(static_cast<SPlayerProfile*>(a), nullptr);
    // Deleting "A" moves "B" to the front of the list, but its object stays in place, so the
    // reference still reaches it.
    ASSERT_NE(static_cast<SPlayerProfile*>(b), nullptr);
    EXPECT_EQ(b->GetName(), "B");
    Manager().ClearProfiles();
    EXPECT_EQ(static_cast<SPlayerProfile*>(b), nullptr);
    EXPECT_EQ(static_cast<SPlayerProfile*>(alsoB), nullptr);
}

TEST_F(ProfileFileTest, OnlyOneProfileIsActiveAfterChoosing)
{
    const std::string active = "        <active>1</active>\n";
    Write("users.xml", SummedUsersFile(Player("A", "1.xml") + Player("B", "2.xml", active) +
                                       Player("C", "3.xml", active) + Player("B", "4.xml")));
    ASSERT_TRUE(StartUp());
    // A file may bring several: the first counts.
    EXPECT_EQ(Manager().GetActiveProfile(), Manager().m_Profiles[1].get());
    EXPECT_TRUE(Manager().m_Profiles[2]->IsActive());

    // A name that is not found changes nothing, so even the two flags the file brought stay set.
    EXPECT_FALSE(Manager().SetActiveProfile("b"));
    EXPECT_TRUE(Manager().m_Profiles[1]->IsActive());
    EXPECT_TRUE(Manager().m_Profiles[2]->IsActive());

    EXPECT_TRUE(Manager().SetActiveProfile("C"));
    std::vector<bool> flags;
    for (const auto& profile : Manager().m_Profiles)
        flags.push_back(profile->IsActive());
    // Choosing clears the flag on the other profiles, which also ends the doubled state read from
    // the file.
    EXPECT_EQ(flags, (std::vector<bool>{false, false, true, false}));
    // With two profiles of this name, the first in the list is chosen.
    EXPECT_TRUE(Manager().SetActiveProfile("B"));
    EXPECT_EQ(Manager().GetActiveProfile(), Manager().m_Profiles[1].get());
    EXPECT_FALSE(Manager().m_Profiles[3]->IsActive());
}

TEST_F(ProfileFileTest, FailedSaveIsReportedAndKeepsThePreviousFile)
{
    ASSERT_TRUE(Manager().CreateProfile("Old", SHumanLook()));
    ASSERT_TRUE(Manager().SaveUsers());
    const std::string previous = ReadFile(UsersPath());
    ASSERT_TRUE(Manager().CreateProfile("New", SHumanLook()));
    // The writer is swapped after the first save, so a good file is already there when the write
    // fails part way.
    Manager().m_pProfileWriter = std::make_unique<QLMTest::CScriptedFileWriter>(
        QLMTest::CScriptedFileWriter::FAULT_DISK_FULL_AFTER_PART);
    EXPECT_FALSE(Manager().SaveUsers());
    EXPECT_NE(CoreLog().find("ERROR: Can't write file"), std::string::npos);
    EXPECT_EQ(ReadFile(UsersPath()), previous);
    // The partly written file must be gone too: nothing but the old file is left in the folder.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"users.xml"});
    // The list is unchanged and the next save tries again.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Old", "New"}));
    Manager().m_pProfileWriter = std::make_unique<QLMFramework::CAtomicFileWriter>();
    EXPECT_TRUE(Manager().SaveUsers());
    ASSERT_TRUE(StartUp());
    EXPECT_EQ(Names(), (std::vector<std::string>{"Old", "New"}));
}

// Writes half of the file, tells the test and waits to be killed.
class CStallingWriter : public QLMFramework::CAtomicFileWriter
{
public:
    // The descriptor is the write end of the test's pipe. It is used here but not closed.
    explicit CStallingWriter(int notify) : m_nNotify(notify) {}

protected:
    // Once the byte is sent this does not return, so the code that would finish the file is not
    // reached.
    ssize_t WriteSome(int fd, const char* data, std::size_t size) override
    {
        CAtomicFileWriter::WriteSome(fd, data, size / 2);
        const char ready = 1;
        // If the test cannot be told, the process ends instead of waiting; the reader then sees
        // the pipe close and does not block.
        if (::write(m_nNotify, &ready, 1) != 1)
            ::_exit(2);
        // pause returns after a handled signal, hence the loop; SIGKILL ends the process without
        // any cleanup.
        for (;;)
            ::pause();
    }

private:
    int m_nNotify;
};

TEST_F(ProfileFileTest, KilledWhileWritingLeavesThePreviousFile)
{
    ASSERT_TRUE(Manager().CreateProfile("Old", SHumanLook()));
    ASSERT_TRUE(Manager().SaveUsers());
    const std::string previous = ReadFile(UsersPath());
    ASSERT_TRUE(Manager().CreateProfile("New", SHumanLook()));

    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    // The child gets its own copy of the manager, so the writer set there does not affect the
    // parent, whose later calls use the ordinary one.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ::close(channel[0]);
        Manager().m_pProfileWriter = std::make_unique<CStallingWriter>(channel[1]);
        // This is expected not to return. If it does, the child leaves through _exit, so that it
        // runs neither the teardown nor the rest of the tests.
        Manager().SaveUsers();
        ::_exit(3);
    }
    ::close(channel[1]);
    char ready = 0;
    // Blocks until half of the file is written. The parent has closed its own write end, so if the
    // child ends without sending the byte, read returns 0 and the test does not hang.
    const bool halfWritten = ::read(channel[0], &ready, 1) == 1;
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(channel[0]);
    // Checked after the child has been killed and reaped, since an ASSERT leaves the test at once
    // and would leave the child waiting.
    ASSERT_TRUE(halfWritten);
    // Tells a kill from an exit: had SaveUsers returned or the pipe failed, the child would have
    // ended with code 3 or 2.
    EXPECT_TRUE(WIFSIGNALED(status));

    EXPECT_EQ(ReadFile(UsersPath()), previous);
    ASSERT_TRUE(StartUp());
    EXPECT_EQ(Names(), std::vector<std::string>{"Old"});
    // The half-written file lies beside under a temporary name only.
    const std::vector<std::string> entries = FolderEntries();
    // The sorted order puts "users.xml" first, as a name sorts before a longer one that begins
    // with it.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], "users.xml");
    EXPECT_EQ(entries[1].rfind("users.xml.", 0), 0u);
}

TEST_F(ProfileFileTest, DamagedFileThatCannotBeKeptIsNotOverwritten)
{
    Write("users.xml", UsersFile(Player("Ann", "1.xml"), "<crc>1</crc>\n"));
    EXPECT_FALSE(StartUp());
    // The names are blocked after the load and before the save, as the save is what moves the
    // damaged file.
    BlockEveryBadCopyName("users.xml");
    ASSERT_TRUE(Manager().CreateProfile("New", SHumanLook()));
    // The save fails as a whole here: without a place for the damaged file, the new list is not
    // written over it.
    EXPECT_FALSE(Manager().SaveUsers());
    EXPECT_EQ(ReadFile(UsersPath()), UsersFile(Player("Ann", "1.xml"), "<crc>1</crc>\n"));
    EXPECT_NE(CoreLog().find("Can't keep the damaged profile file"), std::string::npos) << CoreLog();
}

} // namespace
