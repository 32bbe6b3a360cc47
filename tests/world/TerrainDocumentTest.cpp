/*
 * Builds small islands in the fixture's world, saves them as XML, loads them back and compares the
 * world, the file text and the log with what is expected. Two routes lead to a document: a world
 * filled by hand goes through SaveToFile, or a test writes the XML text itself and sums it again
 * so that the checksum agrees. Damage tests start from a good save, change one thing and look for
 * the reason in the log lines added since. The object prototypes, the gopher spawn points and the
 * user folder are shared by the whole process, so the fixture puts them back after each test.
 */
#include "world/TerrainEntity.h"

#include "framework/scene/Timer.h"
#include "framework/util/Conversions.h"
#include "framework/xml/OddXmlDocuments.h"
#include "framework/xml/XmlChecksum.h"
#include "gamedata/BuildProgress.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/HumanLook.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/UniqueObject.h"
#include "objects/Animals.h"
#include "objects/Object.h"
#include "objects/Palm.h"
#include "objects/PreciousStone.h"
#include "objects/Pterodactyl.h"
#include "objects/Tools.h"
#include "tribe/HumanEntity.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// Small whole numbers convert to float exactly, so cells made here can be compared with plain
// equality after a save and a load.
CVector At(int x, int y)
{
    return CVector(static_cast<float>(x), static_cast<float>(y));
}

// Binary mode keeps line ends and odd bytes as they are, which the checksum and line number tests
// rely on. The stream is a temporary that closes at the end of the statement, so the file can be
// read right afterwards. A failed write is not reported here.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Passes null through, so calls can be nested along a path and a missing link shows up as null at
// the end. The overload for const nodes does the same for documents that are only inspected.
TiXmlElement* Child(TiXmlNode* parent, const char* name)
{
    return parent ? parent->FirstChildElement(name) : nullptr;
}

const TiXmlElement* Child(const TiXmlNode* parent, const char* name)
{
    return parent ? parent->FirstChildElement(name) : nullptr;
}

// Names come in document order, and comments or text between the elements are passed over. A null
// parent gives an empty list, so a missing element shows as a failed comparison instead of a
// crash.
std::vector<std::string> ChildNames(const TiXmlElement* parent)
{
    std::vector<std::string> names;
    for (const TiXmlElement* child = parent ? parent->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement())
        names.push_back(child->Value());
    return names;
}

// Follows the order in which the attributes stand in the element, with the same rule for null as
// ChildNames.
std::vector<std::string> AttributeNames(const TiXmlElement* element)
{
    std::vector<std::string> names;
    for (const TiXmlAttribute* attribute = element ? element->FirstAttribute() : nullptr; attribute;
         attribute = attribute->Next())
        names.push_back(attribute->Name());
    return names;
}

// Sums the island again after a test edited it, so that only the edit can make a load fail.
void WriteSummed(TiXmlDocument& document, const std::string& path)
{
    // The document must already hold a Base with a Main in it; neither is checked for null here.
    TiXmlElement* base = document.FirstChildElement("Base");
    // The old sum has to go first, or the document would hold two crc elements and the stale one
    // could be read.
    if (TiXmlElement* crc = base->FirstChildElement("crc"))
        base->RemoveChild(crc);
    AppendXmlByteSum(*base, *base->FirstChildElement("Main"));
    // The printer puts elements on lines of their own with indentation, so an element has a line
    // number that LineOf can find later in the written file.
    TiXmlPrinter printer;
    document.Accept(&printer);
    WriteText(path, printer.Str());
}

// The line of the text on which the marker first stands, counted from 1; 0 when it is not there.
int LineOf(const std::string& text, const std::string& marker, bool last = false)
{
    // With last set the search runs from the end, for a marker that also stands earlier in the
    // text.
    const std::size_t at = last ? text.rfind(marker) : text.find(marker);
    if (at == std::string::npos)
        return 0;
    return 1 +
           static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// A document with the island's children given as text and a matching checksum.
void WriteIsland(const std::string& path, const std::string& island)
{
    // The island text goes in as it is, so a caller can leave out whole sections or single
    // attributes and still get a checksum that fits.
    TiXmlDocument document;
    document.Parse(("<?xml version=\"1.0\" ?><Base><Main>" + island + "</Main></Base>").c_str());
    // A failed assertion returns from this helper only. The calling test runs on, and the file has
    // not been written.
    ASSERT_FALSE(document.Error()) << document.ErrorDesc();
    WriteSummed(document, path);
}

// The settings an island needs in order to load: its size, here with a view offset of zero.
std::string Terrain(int width, int height)
{
    return "<Settings><Terrain x=\"0\" y=\"0\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\" /></Settings>";
}

// Takes the attributes as raw text, so that a test can drop one of them, such as EndYear.
std::string Human(const std::string& attributes, const std::string& children = "")
{
    return "<Humans><human " + attributes + ">" + children + "</human></Humans>";
}

// A flat copy of one queued command, so a loaded queue can be compared field by field with a table
// row. The partner comes last and defaults to nothing, which lets rows without a partner leave it
// out.
struct SQueued
{
    // Holds the command's humanState, the kind of action such as WALK_STATE; the command's own
    // field named state goes into queueing below.
    std::int32_t state;
    std::int32_t queueing;
    CVector pos;
    CVector approach;
    CVector cell;
    std::optional<std::int32_t> partner = std::nullopt;
};

std::vector<SQueued> QueueOf(const CHumanEntity& person)
{
    std::vector<SQueued> queue;
    // Mind the crossed names: command->humanState becomes state and command->state becomes
    // queueing.
    for (const auto& command : person.GetCommands())
        queue.push_back({command->humanState, command->state, command->pos, command->approach, command->cell,
                         command->partnerId});
    return queue;
}

// Note the order of the first two arguments, queueing before the kind of action, as
// SHumanCommand's constructor takes them. Swapping them would still compile, since both are plain
// integers.
std::unique_ptr<SHumanCommand> Command(std::int32_t queueing, std::int32_t state, const CVector& pos,
                                       const CVector& approach, const CVector& cell)
{
    auto command = std::make_unique<SHumanCommand>(queueing, state, pos);
    // The constructor call covers three values only, so the approach and the cell are filled in
    // afterwards.
    command->approach = approach;
    command->cell = cell;
    return command;
}

// Prototypes put into the process-wide list for one test and taken out again; the engine, whose
// objects point at them, must be gone by then.
class CTestPrototypes
{
public:
    // Removes prototypes by id and leaves the others in the list alone. The list owns them through
    // unique_ptr, so erasing an entry also destroys the prototype, and a pointer to it must not be
    // used after this.
    ~CTestPrototypes()
    {
        std::erase_if(GetGameDataManager().m_Prototypes,
                      [this](const std::unique_ptr<SUniqueObject>& prototype)
                      { return std::find(m_Ids.begin(), m_Ids.end(), prototype->m_nId) != m_Ids.end(); });
    }

    // Each string is one row of the field. There must be at least one row, and the rows must be
    // equally long, because the row length is taken from the first. Returns the id under which the
    // prototype can be placed.
    std::int32_t Add(std::int32_t kind, const std::vector<std::string>& field, const SCargo& resources = {})
    {
        auto prototype = std::make_unique<SUniqueObject>();
        // Ids count up from kFirstId: the first prototype of a test gets 92000, the second 92001.
        // Each test starts again at 92000, so leftovers from an earlier test would share ids with
        // new ones.
        prototype->m_nId = kFirstId + static_cast<std::int32_t>(m_Ids.size());
        prototype->m_nKind = kind;
        prototype->m_Field = field;
        prototype->m_nFieldRows = static_cast<std::uint32_t>(field.size());
        prototype->m_nFieldRowLength = static_cast<std::uint32_t>(field.front().size());
        prototype->m_Resources = resources;
        // The id is noted while the pointer still owns the prototype; after the move below it is
        // null.
        m_Ids.push_back(prototype->m_nId);
        GetGameDataManager().m_Prototypes.push_back(std::move(prototype));
        return m_Ids.back();
    }

private:
    // The destructor erases by id, so this range must stay clear of the ids of prototypes that are
    // already in the list.
    static constexpr std::int32_t kFirstId = 92000;
    std::vector<std::int32_t> m_Ids;
};

// Adds to the world fixture a private user folder, a fixed random seed and the test prototypes.
// The world is shut down in TearDown, which runs before the members are destroyed, so m_Prototypes
// and m_Profile outlive the objects that point at them.
class TerrainDocumentTest : public QLMTest::CWorldFixture
{
protected:
    // The base set-up runs first, since the lines after it use the session. The user folder is
    // global and is saved before it is pointed at the session's folder, where the tests look for
    // the profile and log files. The fixed seed makes random draws repeat from run to run.
    void SetUp() override
    {
        QLMTest::CWorldFixture::SetUp();
        m_sSavedUserFolder = GetGameDataManager().m_sUserFolder;
        GetGameDataManager().m_sUserFolder = m_Session.Folder();
        m_Session.Core().Random_Seed(77);
    }

    // The session goes first, while the prototypes its objects point at still exist. The spawn
    // points are reached through free functions and not through the world, so they are cleared by
    // hand, or the next test would find them.
    void TearDown() override
    {
        m_Session.Shutdown();
        ClearGopherSpawnPoints();
        GetGameDataManager().m_sUserFolder = m_sSavedUserFolder;
    }

    // Joins the two without adding a separator, so the folder has to end in one.
    std::string PathOf(const std::string& name) const { return m_Session.Folder() + name; }

    // A negative number would turn into a huge unsigned one, so x and y must lie on the grid.
    const STerrainCell& Cell(int x, int y) const
    {
        return m_pWorld->m_CellGrid.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    }

    // Changes the kind only and leaves the cell's owner as it was. The map test depends on this
    // difference.
    void SetKind(int x, int y, std::int32_t kind)
    {
        m_pWorld->m_CellGrid.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)).kind = kind;
    }

    // The age of 20 appears in a saved document as Year="20", a text that the damage tests search
    // for and replace, so changing it here breaks them. The voice comes back as m_Music.m_nPackage
    // after a load.
    CHumanEntity* AddPerson(int x, int y, std::int32_t id, bool male, std::int32_t voice = 1)
    {
        SHumanLook look;
        look.m_bSex = male;
        return m_pWorld->AddHuman(At(x, y), id, 20.0f, false, look, male ? "Ugor" : "Mira", voice);
    }

    // Saves the world and reads the document back for inspection.
    TiXmlDocument SaveAndParse()
    {
        // Uses EXPECT because the fatal ASSERT forms need a function that returns nothing. After a
        // failure the returned document is empty, and the caller's Child chains then end in null.
        const std::string path = PathOf("1.xml");
        EXPECT_TRUE(m_pWorld->SaveToFile(path));
        TiXmlDocument document;
        EXPECT_TRUE(document.LoadFile(path.c_str()));
        return document;
    }

    // One of everything that goes into an island document.
    void BuildFullIsland()
    {
        // Strings are rows, so lines[y][x] is the cell (x, y). The island is 30 columns wide and
        // 20 rows high, with water in column 3 from row 2 to row 9 and a wall down the whole of
        // column 27.
        std::vector<std::string> lines(20, std::string(30, '.'));
        for (int y = 2; y <= 9; ++y)
            lines[static_cast<std::size_t>(y)][3] = '~';
        for (int y = 0; y < 20; ++y)
            lines[static_cast<std::size_t>(y)][27] = '#';
        lines[5][4] = 'p';
        QLMTest::BuildIsland(*m_pWorld, lines);
        // Both offsets are negative because a positive one would be loaded as zero and the round
        // trip would not match.
        m_pWorld->SetScrollOffset(CVector(-100.0f, -60.0f));

        // The field of two cells makes the palm block a neighbour as well: standing at (8, 4) it
        // also owns (8, 3), which a later test looks for after loading.
        const std::int32_t palm = m_Prototypes.Add(PALM_1_BANAN, {"TX"});
        const std::int32_t stage = m_Prototypes.Add(HUT_1_BASIS_1, {"X"});
        // The next stage has to be known before the site is placed, or the site would not start
        // under construction. Its id is not needed here because it is found by kind.
        m_Prototypes.Add(HUT_1_BASIS_2, {"X"});
        const std::int32_t depot = m_Prototypes.Add(HUT_DEPOT_WOOD, {"XG"});
        // The cast gives null both when the object could not be placed and when it is no palm, so
        // the assertion covers the two cases.
        auto* banana = dynamic_cast<CPalmEntity*>(m_pWorld->PlaceObject(palm, At(8, 4), false));
        ASSERT_NE(banana, nullptr);
        // This value and the fractions 0.25, 3.5 and 1.25 further down are exact in binary, so
        // they can be compared with plain equality after passing through text.
        banana->SetFruit(12.5f);
        CObject* site = m_pWorld->PlaceObject(stage, At(12, 6), true);
        ASSERT_TRUE(site && site->IsUnderConstruction());
        site->m_pBuildProgress->AddProgress(0.25f);
        site->m_pBuildProgress->WoodTimer = 3;
        ASSERT_NE(m_pWorld->PlaceObject(depot, At(15, 15), false), nullptr);

        CHumanEntity* man = AddPerson(6, 6, 1, true, 2);
        CHumanEntity* woman = AddPerson(7, 7, 2, false, 4);
        man->SetShaman(true);
        man->SetSelected(true);
        man->SetDirection(5);
        man->SetHunger(3.5f);
        man->SetTiredness(1.25f);
        // One call serves both sides: after a load the man lists person 2 and the woman lists a
        // HUSBAND.
        man->PairWith(*woman, false);
        man->AddCommand(Command(1, CHOP_STATE, At(8, 4), At(9, 5), At(8, 4)));
        man->QueueEat(nullptr);
        // Sets the flag and nothing else, after she was added at (7, 7). After loading, that cell
        // is expected to be free.
        woman->m_bHidden = true;
        woman->SetIll(true);

        CDinoEntity* dino = m_pWorld->AddDino(At(20, 10), 2);
        // The approach of (-1, -1) is the value these tests use for a command without an approach
        // cell.
        dino->SetCommand(Command(1, WALK_STATE, At(22, 12), At(-1, -1), At(22, 12)));

        // Created with the cell (5, 5) but shown at (6, 3), so a load that mixed up the two
        // positions would be noticed.
        CPuzzlePartEntity* shown = m_pWorld->AddPuzzlePart("StoneA", At(5, 5), false, false, 1);
        shown->PlaceAtCell(At(6, 3));
        // Stays hidden with a running timer. The second number is the one that must be found in
        // the loaded timer's m_fTime.
        m_pWorld->AddPuzzlePart("StoneB", At(8, 8), false, false, 2)->StartShowTimer(100.0f, 12.5f);

        m_pWorld->AddSkins()->PlaceAtCell(At(12, 12));
        CGopherEntity* gopher = m_pWorld->AddGopher(At(14, 14));
        gopher->SetFacing(-1.0f);
        AddGopherSpawnPoint(At(14, 14));
        AddGopherSpawnPoint(At(16, 3));
        CPterodactylEntity* pterodactyl = m_pWorld->AddPterodactyl();
        pterodactyl->SetWorldPosition(300.0f, 200.0f);
        // World position and cell are set apart from each other, and the cell lies left of the
        // grid. Unlike a person or a dinosaur, a pterodactyl may be saved and loaded there.
        pterodactyl->SetCell(At(-5, 8));
        pterodactyl->SetScaleX(-1.0f);
        // Lends the wave its position: the loaded wave has a world y of 500 again.
        CEntity source;
        source.SetPosition(400.0f, 500.0f);
        m_pWorld->AddWave(source);

        m_pWorld->AddGrass()->SetCell(At(18, 2));
        CGrassEntity* waiting = m_pWorld->AddGrass();
        // A fern parked at (-1000, -1000) is accepted on loading, while one at x = -2 is refused
        // as damaged, so these exact numbers matter.
        waiting->SetCell(At(-1000, -1000));
        // The second fern is marked and not the first, so that a load which simply promoted the
        // first fern would be caught.
        waiting->MakeShamanFern();

        // The axe has two spawn positions and is shown on one of them; the lasso has a position
        // but is not shown. Together they cover a visible and a hidden tool.
        CToolsEntity* axe = m_pWorld->GetOrAddTools(TOOLS_AX);
        axe->AddSpawnPosition(At(2, 2));
        axe->AddSpawnPosition(At(4, 4));
        axe->ShowAtCell(At(2, 2));
        m_pWorld->GetOrAddTools(TOOLS_LASSO)->AddSpawnPosition(At(5, 5));

        // The first hint is repeated on purpose: the list keeps duplicates and their order.
        m_pWorld->m_PendingHints = {HINT_FAST_BTTN_BUILD, HINT_FAST_SKILLS, HINT_FAST_BTTN_BUILD};
    }

    CTestPrototypes m_Prototypes;
    // Used only by tests that point the world's m_pProfile at it.
    SPlayerProfile m_Profile;
    std::string m_sSavedUserFolder;
};

// Each case fills one column of the grid by hand, saves the world and compares the printed Map
// element as text, so that the order of the lines and of their attributes counts too.
TEST_F(TerrainDocumentTest, MapRunsAreWrittenPerColumnAndEndAtOwnedCellsAndAtTheBottom)
{
    struct SCase
    {
        const char* name;
        std::string column;
        // Y1 and Y2 are both inside the run. In "##o#p~~" the owned row 2 splits the wall into
        // rows 0 to 1 and row 3 alone, row 4 is passable and records nothing, and the water gives
        // rows 5 to 6.
        std::vector<std::string> lines;
    };
    // Column 1 of a 3 x 20 island, top to bottom: '~' water, '#' impassable, 'o' impassable and
    // stamped by an object, 'p' passable, '.' nothing.
    const SCase cases[] = {
        {"water then impassable",
         "..........~~~~~#....",
         {R"(<line Y1="10" Y2="14" X="1" types="DEEP_WATER" />)",
          R"(<line Y1="15" Y2="15" X="1" types="IMPASSABILITY" />)"}},
        {"an owned cell ends a run",
         "##o#p~~.............",
         {R"(<line Y1="0" Y2="1" X="1" types="IMPASSABILITY" />)",
          R"(<line Y1="3" Y2="3" X="1" types="IMPASSABILITY" />)",
          R"(<line Y1="5" Y2="6" X="1" types="DEEP_WATER" />)"}},
        {"a run to the bottom",
         "................~~~~",
         {R"(<line Y1="16" Y2="19" X="1" types="DEEP_WATER" />)"}},
        {"a whole column", "~~~~~~~~~~~~~~~~~~~~", {R"(<line Y1="0" Y2="19" X="1" types="DEEP_WATER" />)"}},
        {"nothing to record", "pppp................", {}},
    };
    // Provides a real object to own cells. No line for column 2 is expected, so the cell where it
    // stands must not be recorded either.
    const std::int32_t blocker = m_Prototypes.Add(PALM_1_EMPTY, {"X"});
    for (const SCase& c : cases)
    {
        QLMTest::BuildIsland(*m_pWorld, std::vector<std::string>(20, "..."));
        // Rebuilt for each case, so owners and kinds from the last one do not linger. The blocker
        // has to be placed anew after the world is cleared.
        m_pWorld->ClearWorld();
        CObject* owner = m_pWorld->PlaceObject(blocker, At(2, 0), false);
        for (int y = 0; y < 20; ++y)
        {
            const char kind = c.column[static_cast<std::size_t>(y)];
            // An 'o' gets the same kind as '#'; the owner set below is the sole difference, so the
            // writer must look at the owner to leave the cell out.
            SetKind(1, y, QLMTest::KindOf(kind == 'o' ? '#' : kind));
            if (kind == 'o')
                m_pWorld->m_CellGrid.At(1, static_cast<std::uint32_t>(y)).owner = owner;
        }

        TiXmlDocument document = SaveAndParse();
        TiXmlPrinter printer;
        Child(Child(document.FirstChildElement("Base"), "Main"), "Map")->Accept(&printer);
        // TinyXML prints an element without children in the short form, so the empty case needs a
        // text of its own. Map is the root of this printout, which is why its lines are indented
        // by just four spaces.
        std::string expected = c.lines.empty() ? "<Map />\n" : "<Map>\n";
        for (const std::string& line : c.lines)
            expected += "    " + line + "\n";
        if (!c.lines.empty())
            expected += "</Map>\n";
        EXPECT_EQ(printer.Str(), expected) << c.name;
    }
}

// Checks the start of the file as text and the rest through the parser. The names are compared as
// whole lists, so a new, missing or moved element fails here.
TEST_F(TerrainDocumentTest, TheDocumentKeepsItsElementAndAttributeOrder)
{
    BuildFullIsland();
    // Ferns have their own list; one standing in the object list is not written twice.
    ASSERT_NE(m_pWorld->PlaceObject(m_Prototypes.Add(FERN_HEALTH, {"X"}), At(20, 15), false), nullptr);

    const std::string path = PathOf("1.xml");
    ASSERT_TRUE(m_pWorld->SaveToFile(path));
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the file begins with this text.
    EXPECT_EQ(QLMTest::ReadFile(path).rfind("<?xml version=\"1.0\" ?>\n<Base>\n    <Main>\n", 0), 0u);
    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile(path.c_str()));
    const TiXmlElement* base = document.FirstChildElement("Base");
    EXPECT_EQ(ChildNames(base), (std::vector<std::string>{"Main", "crc"}));
    const TiXmlElement* island = Child(base, "Main");
    EXPECT_EQ(
        ChildNames(island),
        (std::vector<std::string>{"Settings", "Objects", "Map", "GrassHealth", "Tools", "Humans", "Dinosaur",
                                  "PreciousStone", "Skines", "Gopher", "Pterodactyl", "Wave", "FastHints"}));
    EXPECT_EQ(AttributeNames(Child(Child(island, "Settings"), "Terrain")),
              (std::vector<std::string>{"x", "y", "width", "height"}));
    // The first human is the man, who was added before the woman.
    const TiXmlElement* man = Child(Child(island, "Humans"), "human");
    EXPECT_EQ(AttributeNames(man),
              (std::vector<std::string>{"x", "y", "Id", "Sleeping", "Year", "EndYear", "Name", "Music"}));
    // The spellings belong to the document format and must match letter for letter. The man was
    // not made ill, yet his element has an "ill" child.
    EXPECT_EQ(ChildNames(man),
              (std::vector<std::string>{"Interface", "needs", "proffesion", "family", "Gather", "BodyBacket",
                                        "ill", "select", "body_state", "commands"}));
    // The spawn points follow the gophers in the same section, under a single element.
    EXPECT_EQ(ChildNames(Child(island, "Gopher")), (std::vector<std::string>{"gopher", "VecPositionTools"}));
    EXPECT_EQ(ChildNames(Child(island, "Objects")), (std::vector<std::string>{"object", "object", "object"}));
    // The first object is the palm, which is not being built and so has no build_obj child.
    // ChildNames also gives an empty list for a missing element; the line above rules that out.
    EXPECT_EQ(ChildNames(Child(Child(island, "Objects"), "object")), std::vector<std::string>{});
    EXPECT_EQ(AttributeNames(Child(Child(island, "PreciousStone"), "stone")),
              (std::vector<std::string>{"totem", "texture", "center_x", "center_y", "pos_x", "pos_y", "find",
                                        "take", "show"}));
}

// Equal bytes in both files show that what was written was also read. The load goes into the world
// that is still full, so the counts further down also show that a load replaces the old content
// and does not add to it.
TEST_F(TerrainDocumentTest, ASavedIslandLoadsBackAndSavesByteForByteTheSame)
{
    BuildFullIsland();
    const std::string first = PathOf("1.xml");
    const std::string second = PathOf("2.xml");
    ASSERT_TRUE(m_pWorld->SaveToFile(first));

    ASSERT_TRUE(m_pWorld->LoadFromFile(first));
    ASSERT_TRUE(m_pWorld->SaveToFile(second));

    EXPECT_EQ(QLMTest::ReadFile(second), QLMTest::ReadFile(first));
    EXPECT_EQ(m_pWorld->m_fX, -100.0f);
    EXPECT_EQ(m_pWorld->m_Humans.size(), 2u);
    EXPECT_EQ(m_pWorld->m_Objects.size(), 3u);
    EXPECT_EQ(m_pWorld->m_PendingHints,
              (std::vector<std::int32_t>{HINT_FAST_BTTN_BUILD, HINT_FAST_SKILLS, HINT_FAST_BTTN_BUILD}));
}

// Complements the comparison of bytes: a value that the document leaves out would be missing from
// both files alike, so here the loaded world itself is asked.
TEST_F(TerrainDocumentTest, LoadedPeopleAndObjectsCarryTheirSavedState)
{
    BuildFullIsland();
    const std::string path = PathOf("1.xml");
    ASSERT_TRUE(m_pWorld->SaveToFile(path));
    ASSERT_TRUE(m_pWorld->LoadFromFile(path));

    // People are looked up by id after the load, as the ones made by BuildFullIsland belong to the
    // replaced island.
    CHumanEntity* man = m_pWorld->FindHumanById(1);
    CHumanEntity* woman = m_pWorld->FindHumanById(2);
    ASSERT_TRUE(man && woman);
    EXPECT_TRUE(man->IsShaman());
    EXPECT_TRUE(man->IsSelected());
    EXPECT_EQ(man->GetDirection(), 5);
    EXPECT_EQ(man->m_fHunger, 3.5f);
    EXPECT_EQ(man->m_fTiredness, 1.25f);
    EXPECT_EQ(man->m_Music.m_nPackage, 2);
    ASSERT_EQ(man->m_Members.size(), 1u);
    EXPECT_EQ(man->m_Members[0].m_nId, 2);
    EXPECT_EQ(woman->m_Members[0].m_nRelation, HUSBAND);
    EXPECT_TRUE(woman->m_bHidden);
    EXPECT_TRUE(woman->IsIll());
    EXPECT_EQ(woman->m_Music.m_nPackage, 4);
    // A hidden person does not stand on its cell.
    EXPECT_EQ(Cell(6, 6).kind, HUMAN);
    EXPECT_EQ(Cell(7, 7).kind, NONE);

    CObject* site = m_pWorld->GetObjectAt(12, 6);
    ASSERT_TRUE(site && site->IsUnderConstruction());
    EXPECT_EQ(site->m_pBuildProgress->Building, 0.25f);
    EXPECT_EQ(site->m_pBuildProgress->WoodTimer, 3);
    // The progress record carries the id of the next stage's prototype and not that of the object
    // under construction.
    EXPECT_EQ(site->m_pBuildProgress->id, GetGameDataManager().GetPrototypeByKind(HUT_1_BASIS_2)->m_nId);
    EXPECT_FALSE(m_pWorld->GetObjectAt(15, 15)->IsUnderConstruction());
    EXPECT_EQ(dynamic_cast<CPalmEntity*>(m_pWorld->GetObjectAt(8, 4))->m_fFruit, 12.5f);
    // The palm's blocked cell comes back from its footprint, not from the map.
    EXPECT_EQ(Cell(8, 3).kind, IMPASSABILITY);
    EXPECT_EQ(Cell(8, 3).owner, m_pWorld->GetObjectAt(8, 4));
    EXPECT_EQ(Cell(3, 9).kind, DEEP_WATER);
    EXPECT_EQ(Cell(27, 19).kind, IMPASSABILITY);

    ASSERT_EQ(m_pWorld->m_Dinos.size(), 1u);
    ASSERT_EQ(m_pWorld->m_Dinos[0]->GetCommands().size(), 1u);
    EXPECT_EQ(m_pWorld->m_Dinos[0]->GetCommands()[0]->pos, At(22, 12));
    EXPECT_EQ(m_pWorld->m_Dinos[0]->m_nType, 2);
    ASSERT_EQ(m_pWorld->m_PuzzleParts.size(), 2u);
    EXPECT_TRUE(m_pWorld->m_PuzzleParts[0]->IsVisibleAt(At(6, 3)));
    EXPECT_TRUE(m_pWorld->m_PuzzleParts[1]->m_bHidden);
    ASSERT_NE(m_pWorld->m_PuzzleParts[1]->GetShowTimer(), nullptr);
    EXPECT_EQ(m_pWorld->m_PuzzleParts[1]->GetShowTimer()->m_fTime, 12.5f);
    EXPECT_EQ(m_pWorld->m_PuzzleParts[1]->m_nTotem, 2);
    ASSERT_EQ(m_pWorld->m_Tools.size(), 2u);
    EXPECT_FALSE(m_pWorld->FindToolsById(TOOLS_AX)->m_bHidden);
    EXPECT_EQ(m_pWorld->FindToolsById(TOOLS_AX)->m_Cell, At(2, 2));
    EXPECT_TRUE(m_pWorld->FindToolsById(TOOLS_LASSO)->m_bHidden);
    EXPECT_EQ(m_pWorld->m_Gophers[0]->m_fScaleX, -1.0f);
    // The list already held these two points when the load began, so finding exactly two shows
    // that it was replaced and not extended.
    EXPECT_EQ(GetGopherSpawnPoints(), (std::vector<CVector>{At(14, 14), At(16, 3)}));
    EXPECT_EQ(m_pWorld->m_Pterodactyls[0]->GetWorldX(), 300.0f);
    EXPECT_EQ(m_pWorld->m_Waves[0]->GetWorldY(), 500.0f);
    EXPECT_FALSE(m_pWorld->m_Grass[0]->IsShamanFern());
    EXPECT_TRUE(m_pWorld->m_Grass[1]->IsShamanFern());
}

// A gopher read from a save touches no cell but its own: the top-left cell's water stays water in
// every later save, though a new gopher stands there before its own cell is read.
TEST_F(TerrainDocumentTest, LoadingAGopherKeepsTheWaterOfTheTopLeftCell)
{
    std::vector<std::string> lines(6, std::string(8, '.'));
    lines[0][0] = '~';
    lines[0][1] = '~';
    QLMTest::BuildIsland(*m_pWorld, lines);
    // A gopher at (5, 3) takes up two cells, its own and (4, 3) to the left.
    m_pWorld->AddGopher(At(5, 3));
    const std::string first = PathOf("1.xml");
    const std::string second = PathOf("2.xml");
    ASSERT_TRUE(m_pWorld->SaveToFile(first));

    ASSERT_TRUE(m_pWorld->LoadFromFile(first));
    EXPECT_EQ(Cell(0, 0).kind, DEEP_WATER);
    EXPECT_EQ(Cell(1, 0).kind, DEEP_WATER);
    EXPECT_EQ(Cell(4, 3).kind, GOPHER);
    EXPECT_EQ(Cell(5, 3).kind, GOPHER);
    // Saves and loads a second time because a lost water cell could go unnoticed in the first
    // round and be missing from the next file.
    ASSERT_TRUE(m_pWorld->SaveToFile(second));
    ASSERT_TRUE(m_pWorld->LoadFromFile(second));

    EXPECT_EQ(Cell(0, 0).kind, DEEP_WATER);
    EXPECT_EQ(QLMTest::ReadFile(second), QLMTest::ReadFile(first));
}

// The two axes are treated apart: x = 35 becomes 0 while y = -40 is kept. The document holds
// nothing but settings, so the other sections may be absent.
TEST_F(TerrainDocumentTest, APositiveViewOffsetLoadsAsZero)
{
    const std::string path = PathOf("1.xml");
    WriteIsland(path, R"(<Settings><Terrain x="35" y="-40" width="6" height="4" /></Settings>)");

    ASSERT_TRUE(m_pWorld->LoadFromFile(path));

    EXPECT_EQ(m_pWorld->m_fX, 0.0f);
    EXPECT_EQ(m_pWorld->m_fY, -40.0f);
    EXPECT_EQ(m_pWorld->GetColumns(), 6);
    EXPECT_EQ(m_pWorld->GetRows(), 4);
}

// Once without the attribute and once with it, so the default of 43 is seen to apply only when
// EndYear is missing. The person also has no child elements, and those may be absent as well.
TEST_F(TerrainDocumentTest, APersonWithoutEndYearLivesTo43)
{
    struct SCase
    {
        const char* endYear;
        float lifeSpan;
    };
    const SCase cases[] = {{"", 43.0f}, {R"(EndYear="47.5")", 47.5f}};
    const std::string path = PathOf("1.xml");
    for (const SCase& c : cases)
    {
        WriteIsland(path, Terrain(6, 4) + Human(std::string(R"(x="2" y="1" Id="3" Sleeping="0" Year="18" )") +
                                                c.endYear + R"( Name="Ugor")"));

        ASSERT_TRUE(m_pWorld->LoadFromFile(path)) << c.endYear;

        ASSERT_EQ(m_pWorld->m_Humans.size(), 1u);
        EXPECT_EQ(m_pWorld->m_Humans[0]->GetLifeSpan(), c.lifeSpan) << c.endYear;
        EXPECT_EQ(m_pWorld->m_Humans[0]->GetAge(), 18.0f);
    }
}

// The cases differ in what survives of a command. A copied one keeps its approach and its cell,
// while one that is queued anew keeps at most its position and has the approach (-1, -1) and the
// cell (0, 0).
TEST_F(TerrainDocumentTest, SavedCommandsAreHandedBackLastToFirstByTheirState)
{
    struct SCase
    {
        const char* name;
        std::int32_t state;
        // What is expected between the build and the walk; an empty list means that the command is
        // dropped.
        std::vector<SQueued> loaded;
    };
    const CVector pos = At(5, 2);
    const CVector approach = At(4, 2);
    const CVector cell = At(5, 3);
    const CVector none(-1.0f, -1.0f);
    const CVector origin(0.0f, 0.0f);
    // Each saved command sits between a walk (the player's order, last) and a build (an urgent
    // command, first); what lands between them in the loaded queue is the table's second entry.
    const SCase cases[] = {
        {"eating is queued as the person chooses", EAT_STATE, {{EAT_STATE, 0, pos, none, origin}}},
        {"drinking is queued as the person chooses", DRINK_STATE, {{DRINK_STATE, 0, pos, none, origin}}},
        {"sleep becomes a new urgent command", SLEEPING_STATE, {{SLEEPING_STATE, 0, pos, none, origin}}},
        {"diverting is dropped", DIVERT_STATE, {}},
        {"intercourse finds its own partner",
         INTERCOURSE_STATE,
         {{INTERCOURSE_STATE, 0, none, none, origin, 2}}},
        {"others are copied", CHOP_STATE, {{CHOP_STATE, 0, pos, approach, cell}}},
    };
    QLMTest::BuildIsland(*m_pWorld, std::vector<std::string>(6, "........"));
    const std::string path = PathOf("1.xml");
    for (const SCase& c : cases)
    {
        m_pWorld->ClearWorld();
        // Read back before him, she is there for a courting man to find.
        AddPerson(4, 4, 2, false);
        CHumanEntity* person = AddPerson(1, 1, 1, true);
        // Urgent commands, with queueing 0, go to the front, so adding walk, case and build gives
        // the queue build, case, walk. Handing the saved list back from its end repeats these
        // steps. From its start, the two urgent ones would change places.
        person->AddCommand(Command(1, WALK_STATE, At(7, 5), none, At(7, 5)));
        person->AddCommand(Command(0, c.state, pos, approach, cell));
        person->AddCommand(Command(0, BUILD_STATE, At(2, 2), At(3, 2), At(2, 2)));
        ASSERT_TRUE(m_pWorld->SaveToFile(path));

        ASSERT_TRUE(m_pWorld->LoadFromFile(path)) << c.name;

        std::vector<SQueued> expected = {{BUILD_STATE, 0, At(2, 2), At(3, 2), At(2, 2)}};
        expected.insert(expected.end(), c.loaded.begin(), c.loaded.end());
        expected.push_back({WALK_STATE, 1, At(7, 5), none, At(7, 5)});
        const CHumanEntity* loaded = m_pWorld->FindHumanById(1);
        ASSERT_NE(loaded, nullptr) << c.name;
        const std::vector<SQueued> queue = QueueOf(*loaded);
        // The sizes must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(queue.size(), expected.size()) << c.name;
        for (std::size_t i = 0; i < queue.size(); ++i)
        {
            EXPECT_EQ(queue[i].state, expected[i].state) << c.name << " " << i;
            EXPECT_EQ(queue[i].queueing, expected[i].queueing) << c.name << " " << i;
            EXPECT_EQ(queue[i].pos, expected[i].pos) << c.name << " " << i;
            EXPECT_EQ(queue[i].approach, expected[i].approach) << c.name << " " << i;
            EXPECT_EQ(queue[i].cell, expected[i].cell) << c.name << " " << i;
            EXPECT_EQ(queue[i].partner, expected[i].partner) << c.name << " " << i;
        }
    }
}

// Partners were looked up among the people read so far: a courting command saved before its partner
// found nobody and was lost.
TEST_F(TerrainDocumentTest, ACourtingCommandFindsItsPartnerAlsoWhenThePartnerIsSavedAfterIt)
{
    QLMTest::BuildIsland(*m_pWorld, std::vector<std::string>(6, "........"));
    const std::string path = PathOf("1.xml");
    const CVector none(-1.0f, -1.0f);
    // Person 2 is the partner in both rounds; only the order in which the two are added, and so
    // saved, changes.
    for (const bool partnerFirst : {true, false})
    {
        SCOPED_TRACE(partnerFirst ? "the partner saved first" : "the partner saved after");
        m_pWorld->ClearWorld();
        if (partnerFirst)
            AddPerson(4, 4, 2, false);
        CHumanEntity* suitor = AddPerson(1, 1, 1, true);
        if (!partnerFirst)
            AddPerson(4, 4, 2, false);
        // Asserts that the command was accepted, or the search after loading would fail for a
        // reason that has nothing to do with the document.
        ASSERT_TRUE(suitor->AddCommand(Command(0, INTERCOURSE_STATE, At(4, 4), none, At(4, 4))));
        ASSERT_TRUE(m_pWorld->SaveToFile(path));

        ASSERT_TRUE(m_pWorld->LoadFromFile(path));

        const CHumanEntity* loaded = m_pWorld->FindHumanById(1);
        ASSERT_NE(loaded, nullptr);
        const std::vector<SQueued> queue = QueueOf(*loaded);
        // Looks for the command anywhere in the queue, because its place is not what this test is
        // about.
        const auto courting =
            std::find_if(queue.begin(), queue.end(),
                         [](const SQueued& command) { return command.state == INTERCOURSE_STATE; });
        ASSERT_NE(courting, queue.end());
        EXPECT_EQ(courting->partner, std::optional<std::int32_t>(2));
    }
}

// The child elements are taken in order whatever their name, so "beast" counts like "dino". The
// type is cut to a whole number and not rounded: 3.7 gives 3.
TEST_F(TerrainDocumentTest, DinosaursAreReadWhateverTheirElementIsCalled)
{
    const std::string path = PathOf("1.xml");
    WriteIsland(path,
                Terrain(6, 6) +
                    R"(<Dinosaur><beast x="2" y="3" type="3.7" /><dino x="4" y="4" type="1" /></Dinosaur>)");

    ASSERT_TRUE(m_pWorld->LoadFromFile(path));

    ASSERT_EQ(m_pWorld->m_Dinos.size(), 2u);
    EXPECT_EQ(m_pWorld->m_Dinos[0]->m_Cell, At(2, 3));
    EXPECT_EQ(m_pWorld->m_Dinos[0]->m_nType, 3);
    // A dinosaur without a "commands" child loads with an empty queue.
    EXPECT_TRUE(m_pWorld->m_Dinos[0]->GetCommands().empty());
    EXPECT_EQ(m_pWorld->m_Dinos[1]->m_nType, 1);
}

// Order and repeats are kept. An unknown name does not make the document damaged but becomes
// HINT_NONE in the same place.
TEST_F(TerrainDocumentTest, RepeatedFastHintsArePendingTwice)
{
    const std::string path = PathOf("1.xml");
    WriteIsland(path, Terrain(4, 4) +
                          R"(<FastHints><hint Value="HINT_FAST_BTTN_BUILD" />)"
                          R"(<hint Value="HINT_FAST_NO_TOOLS" /><hint Value="HINT_FAST_BTTN_BUILD" />)"
                          R"(<hint Value="NO_SUCH_HINT" /></FastHints>)");

    ASSERT_TRUE(m_pWorld->LoadFromFile(path));

    EXPECT_EQ(m_pWorld->m_PendingHints, (std::vector<std::int32_t>{HINT_FAST_BTTN_BUILD, HINT_FAST_NO_TOOLS,
                                                                   HINT_FAST_BTTN_BUILD, HINT_NONE}));
}

// Some hints depend on another one. When hints are switched on and the needed one is not pending,
// loading adds it.
TEST_F(TerrainDocumentTest, WithHintsOnMissingPrerequisiteHintsComeBack)
{
    struct SCase
    {
        bool hintsOn;
        std::vector<std::int32_t> saved;
        // The saved hints in their order, then the added ones in an order of their own: in the
        // long case HINT_FAST_BTTN_TOOL comes before HINT_BTTN_TASK, although the new task screen
        // was saved before the tool screen. A needed hint that is already there is not added
        // twice, and with hints off nothing is added.
        std::vector<std::int32_t> loaded;
    };
    const SCase cases[] = {
        {true, {HINT_FAST_MAP_QUICKLY_MOVE}, {HINT_FAST_MAP_QUICKLY_MOVE, HINT_FAST_BTTN_MAP}},
        {true, {HINT_FAST_RENAME_HUMAN}, {HINT_FAST_RENAME_HUMAN, HINT_FAST_INFORMATION_BUTTON}},
        {true, {HINT_FAST_TOOL_SCREEN}, {HINT_FAST_TOOL_SCREEN, HINT_FAST_BTTN_TOOL}},
        {true, {HINT_FAST_CERTAIN_MATERAIL}, {HINT_FAST_CERTAIN_MATERAIL, HINT_BTTN_TASK}},
        {true,
         {HINT_FAST_SKILLS, HINT_FAST_MAP_QUICKLY_GO, HINT_FAST_NEW_TASK_SCREEN, HINT_FAST_TOOL_SCREEN},
         {HINT_FAST_SKILLS, HINT_FAST_MAP_QUICKLY_GO, HINT_FAST_NEW_TASK_SCREEN, HINT_FAST_TOOL_SCREEN,
          HINT_FAST_INFORMATION_BUTTON, HINT_FAST_BTTN_MAP, HINT_FAST_BTTN_TOOL, HINT_BTTN_TASK}},
        {true,
         {HINT_FAST_BTTN_MAP, HINT_FAST_MAP_QUICKLY_MOVE},
         {HINT_FAST_BTTN_MAP, HINT_FAST_MAP_QUICKLY_MOVE}},
        {false, {HINT_FAST_MAP_QUICKLY_MOVE}, {HINT_FAST_MAP_QUICKLY_MOVE}},
    };
    const std::string path = PathOf("1.xml");
    // The world reads the switch from the profile, so without this line use_hint would have no
    // effect.
    m_pWorld->m_pProfile = &m_Profile;
    for (const SCase& c : cases)
    {
        m_Profile.use_hint = c.hintsOn;
        std::string hints;
        for (const std::int32_t hint : c.saved)
            hints += "<hint Value=\"" + GetGameDataManager().GetHintName(hint) + "\" />";
        WriteIsland(path, Terrain(4, 4) + "<FastHints>" + hints + "</FastHints>");

        ASSERT_TRUE(m_pWorld->LoadFromFile(path));

        EXPECT_EQ(m_pWorld->m_PendingHints, c.loaded) << c.saved.front() << " " << c.hintsOn;
    }
}

// A new game's stock passes the storage of the hut under construction; continuing must not cut it.
TEST_F(TerrainDocumentTest, TheStockIsKeptThoughItPassesTheLoadedStorage)
{
    // The depot offers room for 200 wood and 100 stones. The stock of 500 wood passes that and the
    // 50 stones do not, yet both must come through the load unchanged.
    SCargo storage;
    storage.AddWood(200);
    storage.AddStones(100);
    const std::int32_t depot = m_Prototypes.Add(HUT_DEPOT_WOOD, {"X"}, storage);
    m_pWorld->m_pProfile = &m_Profile;
    m_Profile.m_Cargo.AddWood(500);
    m_Profile.m_Cargo.AddStones(50);
    const std::string path = PathOf("1.xml");
    WriteIsland(path, Terrain(6, 6) + R"(<Objects><object i="2" j="2" id=")" + std::to_string(depot) +
                          R"(" /></Objects>)");

    ASSERT_TRUE(m_pWorld->LoadFromFile(path));

    EXPECT_EQ(m_Profile.m_Cargo.GetWood(), 500);
    EXPECT_EQ(m_Profile.m_Cargo.GetStones(), 50);
}

// The mark is the longevity attribute; missing or "0" counts as unmarked. In the last case the
// first fern lies off the map at (-1000, -1000) and is still the one chosen.
TEST_F(TerrainDocumentTest, WithoutAShamanFernTheFirstFernBecomesIt)
{
    struct SCase
    {
        const char* ferns;
        bool firstShaman;
        bool secondShaman;
    };
    const SCase cases[] = {
        {R"(<grass x="1" y="1" /><grass x="2" y="2" />)", true, false},
        {R"(<grass x="1" y="1" longevity="0" /><grass x="2" y="2" longevity="true" />)", false, true},
        {R"(<grass x="-1000" y="-1000" longevity="0" /><grass x="2" y="2" />)", true, false},
    };
    const std::string path = PathOf("1.xml");
    for (const SCase& c : cases)
    {
        WriteIsland(path, Terrain(4, 4) + "<GrassHealth>" + c.ferns + "</GrassHealth>");

        ASSERT_TRUE(m_pWorld->LoadFromFile(path)) << c.ferns;

        ASSERT_EQ(m_pWorld->m_Grass.size(), 2u);
        EXPECT_EQ(m_pWorld->m_Grass[0]->IsShamanFern(), c.firstShaman) << c.ferns;
        EXPECT_EQ(m_pWorld->m_Grass[1]->IsShamanFern(), c.secondShaman) << c.ferns;
    }
}

// Water stands at (1, 0), (1, 1), (2, 2), (3, 0) and (4, 1). The cell (2, 0) lies right of the
// first and left of the fourth, so it is listed twice. Passable cells such as (0, 1) count as free
// and impassable ones such as (1, 2) do not. Cells above or below water are not counted: (3, 1)
// appears once, for the water at (4, 1).
TEST_F(TerrainDocumentTest, ShoreCellsAreTheFreeCellsBesideDeepWater)
{
    QLMTest::BuildIsland(*m_pWorld, {".~.~#", "p~..~", "##~.."});
    // A stale entry, which must be gone afterwards because the list is built anew.
    m_pWorld->m_ShoreCells = {At(9, 9)};

    m_pWorld->CollectShoreCells();

    // Columns from the left, rows from the top; left neighbour first; a cell between two waters
    // twice.
    EXPECT_EQ(m_pWorld->m_ShoreCells,
              (std::vector<CVector>{At(0, 0), At(2, 0), At(0, 1), At(2, 1), At(3, 2), At(2, 0), At(3, 1)}));
}

// The folder "missing" is not there, so the island cannot be written. The profile file goes to the
// user folder and must still appear, whatever happened to the island.
TEST_F(TerrainDocumentTest, AFailedWriteIsReportedAndLoggedAndTheProfileFileIsStillWritten)
{
    QLMTest::BuildIsland(*m_pWorld, {"..", ".."});
    const std::string path = PathOf("missing/1.xml");

    EXPECT_FALSE(m_pWorld->SaveToFile(path));

    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_NE(Log().find("Can't write file"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(PathOf("users.xml")));
}

TEST_F(TerrainDocumentTest, ASaveReplacesTheOldFileWholeAndLeavesNoTemporaryFile)
{
    QLMTest::BuildIsland(*m_pWorld, {"~~", ".."});
    const std::string path = PathOf("1.xml");
    // Longer than the new document, so any tail left over from the old file would spoil the new
    // one and the load below would fail.
    WriteText(path,
              "an old save that is much longer than the new one will be, padded: " + std::string(4000, 'x'));

    ASSERT_TRUE(m_pWorld->SaveToFile(path));

    ASSERT_TRUE(m_pWorld->LoadFromFile(path));
    // A temporary file is recognised by a name that starts with "1.xml."; here npos means that the
    // name does not start that way.
    for (const auto& entry : std::filesystem::directory_iterator(m_Session.Folder()))
        EXPECT_EQ(entry.path().filename().string().rfind("1.xml.", 0), std::string::npos) << entry.path();
}

// The checksum comes last: the load returns false, but the palm already stands on its cell. A
// caller therefore cannot take the world to be empty or unchanged after a refused load.
TEST_F(TerrainDocumentTest, AWrongChecksumIsFoundAfterTheIslandWasBuilt)
{
    const std::int32_t palm = m_Prototypes.Add(PALM_1_EMPTY, {"X"});
    const std::string path = PathOf("1.xml");
    TiXmlDocument document;
    // The 1 only gives crc a text node whose value can be replaced once the sum is known.
    document.Parse(("<Base><Main>" + Terrain(5, 5) + R"(<Objects><object i="1" j="1" id=")" +
                    std::to_string(palm) + R"(" /></Objects></Main><crc>1</crc></Base>)")
                       .c_str());
    // The sum is taken from the parsed Main and then raised by one, so it is wrong whatever the
    // real value is.
    const std::int8_t sum = ComputeXmlByteSum(*Child(document.FirstChildElement("Base"), "Main"));
    Child(document.FirstChildElement("Base"), "crc")->FirstChild()->SetValue(IntToString(sum + 1).c_str());
    document.SaveFile(path.c_str());

    EXPECT_FALSE(m_pWorld->LoadFromFile(path));

    EXPECT_NE(m_pWorld->GetObjectAt(1, 1), nullptr);
    EXPECT_NE(Log().find("wrong checksum"), std::string::npos);
}

// Each case edits a good save and sums it again, so the edit alone has to be caught: left alone,
// most of them would throw out of the grid, allocate without bound or put the island in a state its
// code cannot handle.
TEST_F(TerrainDocumentTest, UntrustedValuesThatCouldCrashOrCorruptTheIslandAreRefusedAsDamaged)
{
    struct SCase
    {
        const char* name;
        // Receives the Main element of a freshly loaded copy and changes it in place.
        std::function<void(TiXmlElement& island)> edit;
        // Part of the expected log text. It shows that the load failed for this edit's own reason
        // and not because of some other check.
        const char* reason;
    };
    // This helper and those after it return the first element of their kind, so the cases edit the
    // first person, command or object of the good save.
    const auto human = [](TiXmlElement& island) { return Child(Child(&island, "Humans"), "human"); };
    const auto command = [&human](TiXmlElement& island)
    { return Child(Child(human(island), "commands"), "com"); };
    const auto object = [](TiXmlElement& island) { return Child(Child(&island, "Objects"), "object"); };
    const auto terrain = [](TiXmlElement& island) { return Child(Child(&island, "Settings"), "Terrain"); };
    // InsertEndChild stores a copy, so the fragment may go out of scope at the end of the call.
    const auto append = [](TiXmlElement* parent, const char* xml)
    {
        TiXmlDocument fragment;
        fragment.Parse(xml);
        parent->InsertEndChild(*fragment.RootElement());
    };
    // The values aim at single checks: y = 1.5 is on the island but between two cells, and x =
    // 1e30 is refused as an unsound number before its place matters. A map line may start on the
    // grid and still be refused, as with rows 2 to 500.
    const SCase cases[] = {
        {"huge width", [&](TiXmlElement& i) { terrain(i)->SetAttribute("width", "100000"); },
         "size out of bounds"},
        {"huge height", [&](TiXmlElement& i) { terrain(i)->SetAttribute("height", "2000000000"); },
         "size out of bounds"},
        {"no width", [&](TiXmlElement& i) { terrain(i)->RemoveAttribute("width"); }, "without \"width\""},
        {"no size at all", [](TiXmlElement& i) { i.RemoveChild(Child(&i, "Settings")); }, "no island size"},
        {"map line below the grid",
         [&](TiXmlElement& i)
         { append(Child(&i, "Map"), R"(<line Y1="2" Y2="500" X="1" types="DEEP_WATER" />)"); },
         "map line outside"},
        {"map line left of the grid",
         [&](TiXmlElement& i)
         { append(Child(&i, "Map"), R"(<line Y1="0" Y2="0" X="-1" types="DEEP_WATER" />)"); },
         "map line outside"},
        {"unknown prototype", [&](TiXmlElement& i) { object(i)->SetAttribute("id", "123456"); },
         "unknown prototype"},
        {"object outside", [&](TiXmlElement& i) { object(i)->SetAttribute("i", "-3"); }, "object outside"},
        {"build record without stages",
         [&](TiXmlElement& i)
         { Child(Child(object(i), "build_obj"), "MaxState")->FirstChild()->SetValue("0"); },
         "damaged object"},
        {"build record for an unknown prototype",
         [&](TiXmlElement& i)
         { Child(Child(object(i), "build_obj"), "id")->FirstChild()->SetValue("123456"); },
         "damaged object"},
        {"person outside", [&](TiXmlElement& i) { human(i)->SetAttribute("x", "500"); }, "person outside"},
        {"person between cells", [&](TiXmlElement& i) { human(i)->SetAttribute("y", "1.5"); },
         "person outside"},
        {"person far away", [&](TiXmlElement& i) { human(i)->SetAttribute("x", "1e30"); }, "a sound \"x\""},
        {"facing of 99",
         [&](TiXmlElement& i) { Child(human(i), "body_state")->FirstChild()->SetValue("99"); },
         "impossible facing"},
        {"repeated person id", [&](TiXmlElement& i) { Child(&i, "Humans")->InsertEndChild(*human(i)); },
         "repeated id"},
        {"person id 0", [&](TiXmlElement& i) { human(i)->SetAttribute("Id", "0"); }, "repeated id"},
        {"person without a name", [&](TiXmlElement& i) { human(i)->RemoveAttribute("Name"); },
         "fitting name"},
        {"over-long name", [&](TiXmlElement& i) { human(i)->SetAttribute("Name", std::string(65, 'a')); },
         "fitting name"},
        {"impossible age", [&](TiXmlElement& i) { human(i)->SetAttribute("Year", "-4"); }, "impossible age"},
        {"unknown command", [&](TiXmlElement& i) { command(i)->SetAttribute("HumanState", "9999"); },
         "damaged command"},
        {"command without approach", [&](TiXmlElement& i) { command(i)->RemoveAttribute("approach_y"); },
         "damaged command"},
        {"dinosaur outside",
         [&](TiXmlElement& i) { Child(Child(&i, "Dinosaur"), "dino")->SetAttribute("y", "-1"); },
         "dinosaur outside"},
        {"dinosaur command without state",
         [&](TiXmlElement& i) {
             Child(Child(Child(Child(&i, "Dinosaur"), "dino"), "commands"), "com")
                 ->RemoveAttribute("HumanState");
         },
         "damaged dinosaur"},
        {"totem 9",
         [&](TiXmlElement& i) { Child(Child(&i, "PreciousStone"), "stone")->SetAttribute("totem", "9"); },
         "damaged precious stone"},
        {"gopher facing 0",
         [&](TiXmlElement& i) { Child(Child(&i, "Gopher"), "gopher")->SetAttribute("scaleX", "0"); },
         "damaged gopher"},
        {"gopher point outside",
         [&](TiXmlElement& i)
         { Child(Child(Child(&i, "Gopher"), "VecPositionTools"), "pos")->SetAttribute("x", "40"); },
         "gopher point outside"},
        {"skins outside",
         [&](TiXmlElement& i) { Child(Child(&i, "Skines"), "skin")->SetAttribute("x", "-7"); },
         "damaged skins"},
        {"shown tool outside",
         [&](TiXmlElement& i) { Child(Child(Child(&i, "Tools"), "tools"), "Pos")->SetAttribute("y", "99"); },
         "damaged tools"},
        {"fern outside",
         [&](TiXmlElement& i) { Child(Child(&i, "GrassHealth"), "grass")->SetAttribute("x", "-2"); },
         "damaged fern"},
        {"hint without a name",
         [&](TiXmlElement& i) { Child(Child(&i, "FastHints"), "hint")->RemoveAttribute("Value"); },
         "without \"Value\""},
        {"thousands of hints",
         [&](TiXmlElement& i)
         {
             // Repeated hints are allowed, so it is their number alone that gets refused here.
             for (int n = 0; n < 5000; ++n)
                 append(Child(&i, "FastHints"), R"(<hint Value="HINT_FAST_BTTN_BUILD" />)");
         },
         "too many \"hint\""},
    };

    std::vector<std::string> lines(6, "........");
    lines[1][1] = '~';
    QLMTest::BuildIsland(*m_pWorld, lines);
    // From here on the island gets one of everything the cases edit. If a piece were missing, the
    // helpers would return null and the edit would dereference it.
    const std::int32_t stage = m_Prototypes.Add(HUT_1_BASIS_1, {"X"});
    m_Prototypes.Add(HUT_1_BASIS_2, {"X"});
    ASSERT_NE(m_pWorld->PlaceObject(stage, At(5, 4), true), nullptr);
    CHumanEntity* person = AddPerson(2, 3, 1, true);
    person->AddCommand(Command(1, WALK_STATE, At(4, 4), At(-1, -1), At(4, 4)));
    m_pWorld->AddDino(At(6, 2), 1)->SetCommand(Command(1, WALK_STATE, At(6, 4), At(-1, -1), At(6, 4)));
    m_pWorld->AddPuzzlePart("Stone", At(3, 3), false, false, 1);
    m_pWorld->AddSkins()->PlaceAtCell(At(0, 5));
    m_pWorld->AddGopher(At(7, 5));
    // Gives the document a VecPositionTools element with a position for the gopher point case to
    // move.
    AddGopherSpawnPoint(At(7, 5));
    m_pWorld->GetOrAddTools(TOOLS_PICK)->ShowAtCell(At(1, 4));
    m_pWorld->AddGrass()->SetCell(At(4, 0));
    m_pWorld->m_PendingHints = {HINT_FAST_BTTN_BUILD};
    const std::string good = PathOf("good.xml");
    const std::string damaged = PathOf("1.xml");
    ASSERT_TRUE(m_pWorld->SaveToFile(good));
    // Shows that the unedited save is accepted, so a refusal below must come from the edit.
    ASSERT_TRUE(m_pWorld->LoadFromFile(good));

    // Each case loads the good file again, so edits do not pile up.
    for (const SCase& c : cases)
    {
        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile(good.c_str()));
        c.edit(*Child(document.FirstChildElement("Base"), "Main"));
        WriteSummed(document, damaged);
        // Remembers where the log ends, so that only lines written by the coming load are
        // searched.
        const std::size_t logged = Log().size();

        EXPECT_FALSE(m_pWorld->LoadFromFile(damaged)) << c.name;

        const std::string lines = Log().substr(logged);
        EXPECT_NE(lines.find(c.reason), std::string::npos) << c.name << ": " << lines;
    }
}

// One object on the cell of another made the whole island unreadable, and a new game took the
// starting island for missing. Such an object alone is skipped, and the log says where it stands.
TEST_F(TerrainDocumentTest, AnObjectOnTheCellOfAnotherIsSkippedAndLoggedWhileTheRestOfTheIslandLoads)
{
    QLMTest::BuildIsland(*m_pWorld, std::vector<std::string>(6, "........"));
    const std::int32_t hut = m_Prototypes.Add(HUT_1, {"X"});
    const std::int32_t palm = m_Prototypes.Add(PALM_1_EMPTY, {"X"});
    ASSERT_NE(m_pWorld->PlaceObject(hut, At(5, 4), false), nullptr);
    ASSERT_NE(m_pWorld->PlaceObject(palm, At(2, 2), false), nullptr);
    AddPerson(1, 1, 1, true);
    const std::string path = PathOf("1.xml");
    ASSERT_TRUE(m_pWorld->SaveToFile(path));
    // The palm moved onto the hut's cell in the document, checksum and all.
    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile(path.c_str()));
    // The hut was placed first and is saved first, so the next object after it is the palm.
    TiXmlElement* moved = Child(Child(Child(document.FirstChildElement("Base"), "Main"), "Objects"), "object")
                              ->NextSiblingElement("object");
    ASSERT_NE(moved, nullptr);
    moved->SetAttribute("i", "5");
    moved->SetAttribute("j", "4");
    WriteSummed(document, path);
    // Both objects now carry the same i and j. The last match is wanted because the moved palm
    // stands after the hut.
    const int line = LineOf(QLMTest::ReadFile(path), R"(<object i="5" j="4")", true);
    ASSERT_GT(line, 0);
    const std::size_t logged = Log().size();

    ASSERT_TRUE(m_pWorld->LoadFromFile(path));

    ASSERT_EQ(m_pWorld->m_Objects.size(), 1u);
    // The object read first keeps the cell, so the hut remains and the later palm is left out.
    EXPECT_EQ(m_pWorld->GetObjectAt(5, 4), m_pWorld->m_Objects.front());
    EXPECT_EQ(m_pWorld->m_Objects.front()->GetKind(), HUT_1);
    EXPECT_EQ(m_pWorld->m_Humans.size(), 1u);
    EXPECT_NE(Log().find("(" + path +
                             ") has an object that is skipped: two objects on one cell (element "
                             "\"object\" at line " +
                             std::to_string(line) + ")",
                         logged),
              std::string::npos)
        << Log().substr(logged);
}

// A file with thousands of objects piled on one cell must not write a log row for each.
TEST_F(TerrainDocumentTest, ManyObjectsOnOneCellAreSkippedWithOneLogLine)
{
    QLMTest::BuildIsland(*m_pWorld, std::vector<std::string>(6, "........"));
    const std::int32_t hut = m_Prototypes.Add(HUT_1, {"X"});
    ASSERT_NE(m_pWorld->PlaceObject(hut, At(5, 4), false), nullptr);
    const std::string path = PathOf("1.xml");
    ASSERT_TRUE(m_pWorld->SaveToFile(path));
    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile(path.c_str()));
    TiXmlElement* objects = Child(Child(document.FirstChildElement("Base"), "Main"), "Objects");
    // Copied before the loop, so the original is not read again while its parent grows. Each
    // insertion stores its own copy.
    const TiXmlElement copy = *Child(objects, "object");
    for (int i = 0; i < 40; ++i)
        objects->InsertEndChild(copy);
    WriteSummed(document, path);
    // The first copy is the first object skipped.
    const std::string text = QLMTest::ReadFile(path);
    // The first match is the original hut. Searching from the next position finds the first copy,
    // whose line the log must name.
    const std::size_t original = text.find(R"(<object i="5" j="4")");
    // Cuts the text right before that copy and puts "@" there as a marker, so LineOf counts the
    // line breaks up to it. The text before it must not contain an "@" itself.
    const int line = LineOf(text.substr(0, text.find(R"(<object i="5" j="4")", original + 1)) + "@", "@");
    const std::size_t logged = Log().size();

    ASSERT_TRUE(m_pWorld->LoadFromFile(path));

    EXPECT_EQ(m_pWorld->m_Objects.size(), 1u);
    const std::string lines = Log().substr(logged);
    // The wording for a single skipped object must not appear. There are 41 objects on the cell,
    // the first stays, and one line speaks for the other 40.
    EXPECT_EQ(lines.find("that is skipped"), std::string::npos) << lines;
    EXPECT_NE(lines.find("(" + path +
                         ") has 40 objects that are skipped: two objects on one cell (element "
                         "\"object\" at line " +
                         std::to_string(line) + "), the first of them"),
              std::string::npos)
        << lines;
}

// Whoever mends a damaged island by hand is told where to look: the element and its line follow the
// file and the reason.
TEST_F(TerrainDocumentTest, TheLogNamesTheElementAndTheLineWhereTheIslandIsDamaged)
{
    struct SCase
    {
        const char* name;
        std::string from;
        std::string to;
        // Set where the checksum must fit again for the intended damage to be reached. It is unset
        // where the sum or the markup is itself the damage.
        bool summedAgain;
        const char* marker; // where the damage stands in the file; null where the parser decides
        const char* logged; // after the reason
    };
    const SCase cases[] = {
        {"a person", R"(Year="20")", R"(Year="-4")", true, R"(Year="-4")",
         "person of an impossible age (element \"human\" at line "},
        {"a command", R"( approach_y="-1")", "", true, "<com ", "damaged command (element \"com\" at line "},
        {"the checksum", R"(Year="20")", R"(Year="21")", false, "<crc>",
         "wrong checksum (element \"crc\" at line "},
        {"the markup", R"(<Humans>)", R"(<Humans><)", false, nullptr, "can't be parsed at line "},
    };
    QLMTest::BuildIsland(*m_pWorld, std::vector<std::string>(6, "........"));
    CHumanEntity* person = AddPerson(2, 3, 1, true);
    person->AddCommand(Command(1, WALK_STATE, At(4, 4), At(-1, -1), At(4, 4)));
    const std::string good = PathOf("good.xml");
    const std::string damaged = PathOf("1.xml");
    ASSERT_TRUE(m_pWorld->SaveToFile(good));
    const std::string text = QLMTest::ReadFile(good);

    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string edited = text;
        const std::size_t at = edited.find(c.from);
        // The text to be replaced must occur in the save; otherwise replace would throw for a
        // position past the end.
        ASSERT_NE(at, std::string::npos);
        edited.replace(at, c.from.size(), c.to);
        WriteText(damaged, edited);
        if (c.summedAgain)
        {
            // Parsing and printing may lay the file out anew, so the damaged line is looked up
            // only after this.
            TiXmlDocument document;
            ASSERT_TRUE(document.LoadFile(damaged.c_str()));
            WriteSummed(document, damaged);
        }
        const int line = c.marker ? LineOf(QLMTest::ReadFile(damaged), c.marker) : 0;
        ASSERT_TRUE(line > 0 || !c.marker);
        const std::size_t logged = Log().size();

        EXPECT_FALSE(m_pWorld->LoadFromFile(damaged));

        // Without a marker the expected text stops after "at line ", because there the parser
        // picks the number.
        const std::string expected = "The island document (" + damaged + ") is damaged: " + c.logged +
                                     (c.marker ? std::to_string(line) : "");
        EXPECT_NE(Log().find(expected, logged), std::string::npos) << Log().substr(logged);
    }
}

// Here the damage is done to the text of the file and not to parsed elements, and the checksum is
// not brought up to date.
TEST_F(TerrainDocumentTest, DamagedFilesAreRefused)
{
    struct SCase
    {
        const char* name;
        std::function<std::string(const std::string& good)> damage;
        const char* reason;
    };
    const SCase cases[] = {
        {"truncated", [](const std::string& good) { return good.substr(0, good.size() / 2); },
         "can't be parsed"},
        {"not a document", [](const std::string&) { return std::string("\x01\x02 no xml"); },
         "can't be parsed"},
        {"changed inside the island",
         [](const std::string& good)
         {
             std::string changed = good;
             // Nine characters are replaced by nine, so the document stays well formed and equally
             // long and just the sum can tell.
             changed.replace(changed.find("Year=\"20\""), 9, "Year=\"21\"");
             return changed;
         },
         "wrong checksum"},
        {"no checksum",
         [](const std::string& good)
         {
             std::string changed = good;
             // Removes the element together with its closing tag, whose six characters are the +
             // 6.
             changed.erase(changed.find("<crc>"), changed.find("</crc>") + 6 - changed.find("<crc>"));
             return changed;
         },
         "wrong checksum"},
        {"no island",
         [](const std::string&) { return std::string(R"(<?xml version="1.0" ?><Base><Other /></Base>)"); },
         "no island in it"},
        {"huge file", [](const std::string& good) { return good + std::string(5 * 1024 * 1024, ' '); },
         "larger than"},
    };
    QLMTest::BuildIsland(*m_pWorld, {"...", "..."});
    AddPerson(1, 1, 1, true);
    const std::string good = PathOf("good.xml");
    const std::string damaged = PathOf("1.xml");
    ASSERT_TRUE(m_pWorld->SaveToFile(good));
    const std::string text = QLMTest::ReadFile(good);
    // Checked here because the cases search for this text without looking at the result.
    ASSERT_NE(text.find("Year=\"20\""), std::string::npos);

    for (const SCase& c : cases)
    {
        WriteText(damaged, c.damage(text));
        const std::size_t logged = Log().size();

        EXPECT_FALSE(m_pWorld->LoadFromFile(damaged)) << c.name;

        const std::string lines = Log().substr(logged);
        EXPECT_NE(lines.find(c.reason), std::string::npos) << c.name << ": " << lines;
        // The player's own log holds each error too, as it holds a damaged profile file's.
        const std::string html = QLMTest::ReadFile(PathOf("Log.html"));
        const std::string row = "The island document (" + damaged + ") is damaged: ";
        std::size_t rows = 0;
        // Log.html keeps growing over the loop, so the count runs over the whole file and each
        // case must add exactly one row.
        for (std::size_t at = html.find(row); at != std::string::npos; at = html.find(row, at + 1))
            ++rows;
        // The distance from the start of the table is the case's index: the third case has index 2
        // and must find 3 rows.
        EXPECT_EQ(rows, static_cast<std::size_t>(&c - cases) + 1) << c.name;
    }
    // A file that is not there gets a message of its own instead of being called damaged. The good
    // file still loads after all the refusals.
    EXPECT_FALSE(m_pWorld->LoadFromFile(PathOf("none.xml")));
    EXPECT_NE(Log().find("The island document (" + PathOf("none.xml") + ") is missing."), std::string::npos);
    EXPECT_TRUE(m_pWorld->LoadFromFile(good));
}

TEST_F(TerrainDocumentTest, ShortOrOddFilesAndAFolderAreRefusedWithOneLineEach)
{
    // Makes a folder whose name looks like an island file, with something inside it.
    std::filesystem::create_directories(PathOf("folder.xml/inside"));
    std::vector<std::string> paths = {PathOf("folder.xml")};
    int written = 0;
    for (const std::string& text : QLMTest::OddXmlDocuments())
    {
        paths.push_back(PathOf("odd" + std::to_string(++written) + ".xml"));
        WriteText(paths.back(), text);
    }
    for (const std::string& path : paths)
    {
        const std::size_t logged = Log().size();
        EXPECT_FALSE(m_pWorld->LoadFromFile(path)) << QLMTest::ReadFile(path);
        const std::string lines = Log().substr(logged);
        // The message must stand at the very start of the new log text, and the single line break
        // counted below shows that nothing follows it.
        EXPECT_EQ(lines.rfind("ERROR: The island document (" + path + ") is damaged: ", 0), 0u) << lines;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
    }
    EXPECT_NE(Log().find("not a regular file"), std::string::npos);
}

// Names are bytes of code page 1252. A zero byte ends a name, as it ends every text of the game,
// and no key types one.
TEST_F(TerrainDocumentTest, EveryByteOfAPersonsNameReadsBackAndTheDocumentKeepsItsChecksum)
{
    // The grid has 16 times 16 cells, one for each of the 256 byte values.
    QLMTest::BuildIsland(*m_pWorld, std::vector<std::string>(16, std::string(16, '.')));
    std::vector<std::string> expected;
    for (int value = 0; value < 256; ++value)
    {
        const char byte = static_cast<char>(value);
        // The byte stands once inside the name and once at its end, so a value that is trimmed or
        // cut off at the end is noticed too.
        const std::string name = std::string("A") + byte + "z" + byte;
        // Spreads the people over the grid row by row: value 37 goes to the cell (5, 2) with id
        // 38. Ids start at 1 because a person with id 0 is refused on loading.
        CHumanEntity* person = AddPerson(value % 16, value / 16, value + 1, value % 2 == 0);
        ASSERT_NE(person, nullptr);
        person->SetName(name);
        expected.push_back(value == 0 ? "A" : name);
    }
    const std::string path = PathOf("1.xml");
    ASSERT_TRUE(m_pWorld->SaveToFile(path));

    // The load would fail on a wrong checksum, so its success covers the second half of the test's
    // name.
    ASSERT_TRUE(m_pWorld->LoadFromFile(path)) << Log();
    for (int value = 0; value < 256; ++value)
    {
        const CHumanEntity* person = m_pWorld->FindHumanById(value + 1);
        ASSERT_NE(person, nullptr) << value;
        EXPECT_EQ(person->GetName(), expected[static_cast<std::size_t>(value)]) << value;
    }
}

// The same stage is placed twice with the same arguments, before and after its next stage is
// known. The first object is still placed, but it does not count as under construction.
TEST_F(TerrainDocumentTest, StartingConstructionNeedsThePrototypeOfTheNextStage)
{
    QLMTest::BuildIsland(*m_pWorld, {"....", "...."});
    const std::int32_t stage = m_Prototypes.Add(HUT_2_BASIS_1, {"X"});

    CObject* lonely = m_pWorld->PlaceObject(stage, At(1, 1), true);
    const std::int32_t next = m_Prototypes.Add(HUT_2_BASIS_2, {"X"});
    CObject* site = m_pWorld->PlaceObject(stage, At(3, 1), true);

    ASSERT_TRUE(lonely && site);
    EXPECT_FALSE(lonely->IsUnderConstruction());
    ASSERT_TRUE(site->IsUnderConstruction());
    EXPECT_EQ(site->m_pBuildProgress->id, next);
    EXPECT_EQ(site->m_pBuildProgress->Building, 0.0f);
}

} // namespace
