/*
 * Checks when each of the five campaign task kinds asks for the victory window. LoadTask reads a
 * task from XML text, the test places buildings or fills the player's stock, and Completes runs
 * one Update and tells whether a request came. CCounted wraps the kind under test, so the test
 * itself counts and answers that request. The island, the stock and the next column are shared by
 * the cases of a test, so tables that change them call Restart before each case. The last two
 * tests cover building costs and loading through CTaskManager.
 */
#include "campaign/TaskKinds.h"

#include "campaign/TaskManager.h"
#include "framework/app/Engine.h"
#include "gamedata/Cargo.h"
#include "gamedata/Enums.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/UniqueObject.h"
#include "objects/Camp.h"
#include "objects/GameIsland.h"
#include "objects/Garden.h"
#include "support/HeadlessSession.h"
#include "world/TerrainEntity.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace
{

using namespace QLMFramework;

using FGive = std::function<void(SCargo&)>;

// The kind, with a victory window that opens unless the test refuses it; counts the requests.
template <class TKind> class CCounted : public TKind
{
public:
    // Takes the place of the kind's own answer. A refusal leaves m_bDone untouched, so the task
    // stays open and can ask again in a later Update.
    bool Complete() override
    {
        ++m_nRequests;
        // The base is a template parameter, so its member is found only through this->.
        if (m_bWindowOpens)
            this->m_bDone = true;
        return m_bWindowOpens;
    }

    // Grows over the task's whole life and is not reset, so callers compare it before and after.
    int m_nRequests = 0;
    bool m_bWindowOpens = true;
};

// A game under way on an open island of 30 x 20 cells whose world stands still, played by a player
// with an empty stock. Every building is one cell and costs nothing unless the test says so.
class TaskKindsTest : public ::testing::Test
{
protected:
    // A prototype's id is this base plus its kind, which lets Place work out the id without a
    // lookup.
    static constexpr std::int32_t kFirstPrototype = 96000;

    void SetUp() override
    {
        // A fatal failure here makes the test framework skip the test's body, so no test runs on a
        // half-built fixture.
        ASSERT_TRUE(m_Session.Boot());
        for (const std::int32_t kind : {HUT_1, HUT_1_BASIS_2, HUT_2, HUT_2_BASIS_1, CAMP, GARTEN, MILL})
            AddPrototype(kind);
        m_pProfile = QLMTest::StartTestPlayer("Tester");
        ASSERT_NE(m_pProfile, nullptr);
        m_pWorld = QLMTest::OpenGameIsland(*m_Session.Engine().m_pEntityManager);
        m_pWorld->m_bUpdatable = false;
        QLMTest::BuildIsland(*m_pWorld, std::vector<std::string>(20, std::string(30, '.')));
        m_Session.Step();
    }

    // The kind's description: the island's own when it has one, else a new one.
    SUniqueObject& AddPrototype(std::int32_t kind)
    {
        // A reference into the map: a kind not seen before gets a null entry, and the assignment
        // below fills that same entry. A second call for the kind returns the first description,
        // so a test can change one made in SetUp.
        SUniqueObject*& prototype = m_Prototypes[kind];
        if (!prototype)
            prototype = &QLMTest::AddTestPrototype(kFirstPrototype + kind, kind, {"X"});
        return *prototype;
    }

    // The kind read from the task file's text, bound to this game's island and player.
    template <class TKind> std::unique_ptr<CCounted<TKind>> LoadTask(const std::string& text)
    {
        // The document dies when this function returns, so the task can later use only what Load
        // took out of it.
        TiXmlDocument document;
        document.Parse(text.c_str());
        auto task = std::make_unique<CCounted<TKind>>();
        // EXPECT and not ASSERT, because a fatal check cannot be used in a function that returns a
        // value. Text without a root element gives back a task that was not loaded.
        EXPECT_NE(document.RootElement(), nullptr) << text;
        if (document.RootElement())
            task->Load(*document.RootElement());
        return task;
    }

    // Runs one frame's test: whether it asked for the victory window.
    template <class TKind> static bool Completes(CCounted<TKind>& task)
    {
        // Taking the count first makes the answer about this Update alone, so one task can be
        // tested several times as the island or the stock changes.
        const int before = task.m_nRequests;
        task.Update(0.01f);
        return task.m_nRequests > before;
    }

    // As the island places a finished building, or a stage by the stage's kind, on the next free
    // cell of row 5.
    CObject* Place(std::int32_t kind)
    {
        // Columns run 2, 4, 6 and so on, which leaves a free cell between one-cell buildings. The
        // fourteenth stands at 28, about the last that fits on an island 30 cells wide before
        // Restart is due.
        m_nNextColumn += 2;
        CObject* object = m_pWorld->PlaceObject(kFirstPrototype + kind,
                                                CVector(static_cast<float>(m_nNextColumn), 5.0f), false);
        EXPECT_NE(object, nullptr) << kind;
        return object;
    }

    // An empty island and an empty stock for the next case.
    void Restart()
    {
        m_pWorld->ClearWorld();
        // Has to go together with clearing the island: the next building takes column 2 again,
        // which must be free.
        m_nNextColumn = 0;
        m_pProfile->m_Cargo.Clear();
    }

    // Declared first, so the game's data is handed back only after the engine is gone.
    QLMTest::CGameDataScope m_Data;
    QLMTest::CHeadlessSession m_Session;
    // Plain pointers by kind; the map does not delete what they point to.
    std::map<std::int32_t, SUniqueObject*> m_Prototypes;
    SPlayerProfile* m_pProfile = nullptr;
    CTerrainEntity* m_pWorld = nullptr;
    // Column of the building placed last, 0 while there is none.
    int m_nNextColumn = 0;
};

TEST_F(TaskKindsTest, ABuildTaskCountsFinishedBuildingsOfTheListedKinds)
{
    // With a goal of 3, two HUT_1 and one HUT_2 give 2 + 1 = 3 and win, while an unfinished
    // HUT_2_BASIS_1 in place of the HUT_2 leaves the sum at 2. A missing value element asks for 0,
    // which an empty island meets. A comment ahead of the first entry leaves the list without
    // effect, so the one HUT_1 does not count.
    const struct
    {
        const char* types;
        const char* value;
        std::vector<std::int32_t> built;
        bool won;
    } cases[] = {
        {"<k>HUT_1</k><k>HUT_2</k>", "<value>3</value>", {HUT_1, HUT_1, HUT_2}, true},
        {"<k>HUT_1</k><k>HUT_2</k>", "<value>3</value>", {HUT_1, HUT_1, HUT_2_BASIS_1}, false},
        {"<k>HUT_1</k><k>HUT_2</k>", "<value>3</value>", {HUT_1, HUT_1_BASIS_2, CAMP, HUT_2}, false},
        // A kind listed twice counts twice, whatever its element is called.
        {"<k>HUT_1</k><hut>HUT_1</hut>", "<value>2</value>", {HUT_1}, true},
        {"<k>HUT_2</k>", "", {}, true},
        {"", "<value>0</value>", {}, true},
        {"<!-- huts --><k>HUT_1</k>", "<value>1</value>", {HUT_1}, false},
        {"<k>HUT_9</k>", "<value>1</value>", {HUT_1}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.types) + c.value);
        Restart();
        // Loaded before anything is built, so a win shows that the buildings are counted in Update
        // and not at loading.
        auto task = LoadTask<CBuildTask>(std::string("<task type=\"build\"><types>") + c.types + "</types>" +
                                         c.value + "</task>");
        for (const std::int32_t kind : c.built)
            Place(kind);
        EXPECT_EQ(Completes(*task), c.won);
        EXPECT_EQ(task->GetTypeName(), "build");
    }
}

TEST_F(TaskKindsTest, ATypesListIsBoundedAndTheRestIsRefusedWithALogLine)
{
    // The last kept entry names a hut of the second kind, the refused ones the first kind.
    std::string types;
    // With the limit of 32 this writes 31 fillers; HUT_2 becomes entry 32, the last one kept.
    for (std::size_t i = 0; i + 1 < CTask::kMaxTypes; ++i)
        types += "<k>HUT_9</k>";
    types += "<k>HUT_2</k>";
    // These are entries 33 to 41. Their number appears in the log line expected below, so the two
    // change together.
    for (int i = 0; i < 9; ++i)
        types += "<k>HUT_1</k>";
    const std::string log = m_Session.Folder() + "app.log";
    // The same text is tried twice with a goal of 1: a HUT_2 wins through the last kept entry, and
    // a HUT_1 does not, since its nine entries were dropped.
    for (const auto& [kind, won] : {std::pair{HUT_2, true}, std::pair{HUT_1, false}})
    {
        Restart();
        auto task =
            LoadTask<CBuildTask>("<task type=\"build\"><types>" + types + "</types><value>1</value></task>");
        Place(kind);
        EXPECT_EQ(Completes(*task), won) << kind;
    }
    EXPECT_NE(QLMTest::ReadFile(log).find("ERROR: Task's types list at line 1: 9 types past the first 32 are "
                                          "refused"),
              std::string::npos)
        << QLMTest::ReadFile(log);
}

// Every resource word reads its own stock field alone: the stock is first given every other
// resource, which must not win the task, then its own.
TEST_F(TaskKindsTest, SkinsAndGrassCountLikeEveryOtherResourceWordInBothKinds)
{
    // Ties each word of a task file to the call that fills its stock. Several words differ from
    // the call's name: "woods" goes with AddWood, "skines" with AddSkins, "bread" with AddBake.
    // Each gift is 4, the same as the goal in both tasks, so one gift is just enough.
    const std::map<std::string, FGive> words = {
        {"banan", [](SCargo& s) { s.AddBananas(4.0f); }}, {"coco", [](SCargo& s) { s.AddCoco(4.0f); }},
        {"fish", [](SCargo& s) { s.AddFish(4.0f); }},     {"grass", [](SCargo& s) { s.AddGrass(4); }},
        {"woods", [](SCargo& s) { s.AddWood(4); }},       {"stones", [](SCargo& s) { s.AddStones(4); }},
        {"skines", [](SCargo& s) { s.AddSkins(4); }},     {"bread", [](SCargo& s) { s.AddBake(4.0f); }},
        {"eggs", [](SCargo& s) { s.AddEggs(4.0f); }},
    };
    for (const auto& [word, give] : words)
    {
        SCOPED_TRACE(word);
        Restart();
        // The two kinds write the same goal differently: here the word is the element's text and
        // the amount stands once in value, while gather_all keeps both as attributes of each
        // entry.
        auto collection = LoadTask<CCollectionTask>("<task type=\"collection\"><types><r>" + word +
                                                    "</r></types><value>4</value></task>");
        auto gatherAll = LoadTask<CGatherAllTask>("<task type=\"gather_all\"><types><r type=\"" + word +
                                                  "\" value=\"4\"/></types></task>");
        // The eight other words bring 8 x 4 = 32 goods, so a task that read a wrong field or the
        // whole stock would win too early.
        for (const auto& [other, giveOther] : words)
        {
            if (other != word)
                giveOther(m_pProfile->m_Cargo);
        }
        // Both tasks are used again after the last gift, so this first Update must leave them
        // open.
        EXPECT_FALSE(Completes(*collection));
        EXPECT_FALSE(Completes(*gatherAll));
        give(m_pProfile->m_Cargo);
        EXPECT_TRUE(Completes(*collection));
        EXPECT_TRUE(Completes(*gatherAll));
    }
}

TEST_F(TaskKindsTest, ACollectionTaskSumsTheListedWords)
{
    // The stocks of the listed words are added up: 12 + 8 = 20 wins, 12 + 7 = 19 does not. A word
    // listed twice adds its stock twice, so 5 wood meets 10. The goal may be a fraction, as 1.0 +
    // 1.5 = 2.5 shows. The unknown word "gold" adds nothing, and a missing value asks for 0.
    const struct
    {
        const char* types;
        const char* value;
        FGive give;
        bool won;
    } cases[] = {
        {"<r>woods</r><r>stones</r>", "<value>20</value>",
         [](SCargo& s)
         {
             s.AddWood(12);
             s.AddStones(8);
         },
         true},
        {"<r>woods</r><r>stones</r>", "<value>20</value>",
         [](SCargo& s)
         {
             s.AddWood(12);
             s.AddStones(7);
         },
         false},
        {"<r>woods</r><r>woods</r>", "<value>10</value>", [](SCargo& s) { s.AddWood(5); }, true},
        {"<r>banan</r><r>coco</r>", "<value>2.5</value>",
         [](SCargo& s)
         {
             s.AddBananas(1.0f);
             s.AddCoco(1.5f);
         },
         true},
        {"<r>gold</r><r>banan</r>", "<value>3</value>", [](SCargo& s) { s.AddBananas(2.0f); }, false},
        {"<r>banan</r>", "", [](SCargo&) {}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.types) + c.value);
        Restart();
        auto task = LoadTask<CCollectionTask>(std::string("<task type=\"collection\"><types>") + c.types +
                                              "</types>" + c.value + "</task>");
        // The goods arrive after loading, so the sum must come from the stock as it is during
        // Update.
        c.give(m_pProfile->m_Cargo);
        EXPECT_EQ(Completes(*task), c.won);
    }
}

TEST_F(TaskKindsTest, AGatherAllTaskNeedsEveryRequirementAndTheLastEntryOfAWordHolds)
{
    // Two separate goals, 10 and 5; both have to be met at once.
    const char* const fruit = "<r type=\"banan\" value=\"10\"/><r type=\"coco\" value=\"5\"/>";
    // One word twice, 3 and then 5. The later entry replaces the earlier, so 4 eggs fail and 5
    // win; in the reversed order written out in the table, 3 are enough.
    const char* const eggs = "<r type=\"eggs\" value=\"3\"/><r type=\"eggs\" value=\"5\"/>";
    const struct
    {
        const char* types;
        FGive give;
        bool won;
    } cases[] = {
        {fruit,
         [](SCargo& s)
         {
             s.AddBananas(10.0f);
             s.AddCoco(5.0f);
         },
         true},
        {fruit,
         [](SCargo& s)
         {
             s.AddBananas(10.0f);
             s.AddCoco(4.0f);
         },
         false},
        {fruit,
         [](SCargo& s)
         {
             // One banana short still loses, although the 50 coco are far above their goal: a
             // surplus of one word does not pay for another.
             s.AddBananas(9.0f);
             s.AddCoco(50.0f);
         },
         false},
        {eggs, [](SCargo& s) { s.AddEggs(4.0f); }, false},
        {eggs, [](SCargo& s) { s.AddEggs(5.0f); }, true},
        {"<r type=\"eggs\" value=\"5\"/><r type=\"eggs\" value=\"3\"/>", [](SCargo& s) { s.AddEggs(3.0f); },
         true},
        {"", [](SCargo&) {}, true},
        {"<r type=\"gold\" value=\"100\"/>", [](SCargo&) {}, true},
        // An entry without a word or an amount asks for nothing.
        {"<r type=\"eggs\"/><r value=\"5\"/>", [](SCargo&) {}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.types);
        Restart();
        auto task = LoadTask<CGatherAllTask>(std::string("<task type=\"gather_all\"><types>") + c.types +
                                             "</types></task>");
        c.give(m_pProfile->m_Cargo);
        EXPECT_EQ(Completes(*task), c.won);
    }
}

TEST_F(TaskKindsTest, AFireTaskWaitsForTheFireOfTheFirstCamp)
{
    // One task goes through the whole test, so each refusal must leave it open for the next step.
    auto task = LoadTask<CFireTask>("<task type=\"fire\"/>");
    EXPECT_FALSE(Completes(*task));
    auto* first = dynamic_cast<CCampEntity*>(Place(CAMP));
    auto* second = dynamic_cast<CCampEntity*>(Place(CAMP));
    // The cast gives null if the placed object is not a camp, so both are checked before use.
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(Completes(*task));
    second->LightFire();
    // Proves that the second camp does burn, so the refusal that follows comes from the order of
    // the camps and not from a fire that failed to start.
    ASSERT_TRUE(second->HasFire());
    EXPECT_FALSE(Completes(*task));
    first->LightFire();
    EXPECT_TRUE(Completes(*task));
}

TEST_F(TaskKindsTest, AClearMaizeTaskNeedsNoRipeGardenAndWheatInTheFirstMill)
{
    // Each losing row breaks one condition. The first two have a garden that is not ripe and no
    // wheat to find; the third has no garden, and its 2 wheat lie in the second mill, which is not
    // looked at; the fourth has wheat, but one of its two gardens is ripe. Having no garden counts
    // as having no ripe one.
    const struct
    {
        const char* name;
        std::vector<std::int32_t> millWheat; // one mill each, in order of placement
        std::vector<std::uint32_t> gardenStates;
        bool won;
    } cases[] = {
        {"no mill", {}, {1}, false},
        {"an empty mill", {0}, {1}, false},
        {"wheat only in the second mill", {0, 2}, {}, false},
        {"a ripe garden", {2}, {1, CGardenEntity::kRipe}, false},
        {"growing gardens", {2}, {0, 2}, true},
        {"no garden", {2}, {}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        auto task = LoadTask<CCollectionMaizeTask>("<task type=\"clear_maize\"/>");
        // Mills are placed in list order, so the first number belongs to the mill the task looks
        // at.
        for (const std::int32_t wheat : c.millWheat)
        {
            auto* mill = dynamic_cast<CMillEntity*>(Place(MILL));
            ASSERT_NE(mill, nullptr);
            mill->SetWheatCount(wheat);
        }
        for (const std::uint32_t state : c.gardenStates)
        {
            auto* garden = dynamic_cast<CGardenEntity*>(Place(GARTEN));
            ASSERT_NE(garden, nullptr);
            garden->SetState(state);
        }
        EXPECT_EQ(Completes(*task), c.won);
    }
}

// Every kind on an island where its goal is met: a refused victory window is asked for again in
// the next frame, and once one opened the task asks no more.
template <class TKind> void ExpectAsksUntilTheWindowOpens(std::unique_ptr<CCounted<TKind>> task)
{
    // Two refused frames make 2 requests, the opened window makes the third, and the fourth Update
    // must leave the total at 3.
    task->m_bWindowOpens = false;
    task->Update(0.01f);
    task->Update(0.01f);
    EXPECT_EQ(task->m_nRequests, 2);
    EXPECT_FALSE(task->IsDone());
    task->m_bWindowOpens = true;
    task->Update(0.01f);
    EXPECT_TRUE(task->IsDone());
    task->Update(0.01f);
    EXPECT_EQ(task->m_nRequests, 3);
}

TEST_F(TaskKindsTest, EveryKindAsksAgainAfterARefusedWindowAndStopsOnceDone)
{
    // A cast to a reference throws on a wrong type instead of giving null, so a bad placement
    // fails the test here.
    dynamic_cast<CCampEntity&>(*Place(CAMP)).LightFire();
    dynamic_cast<CMillEntity&>(*Place(MILL)).SetWheatCount(1);
    // Without types or a value the first three kinds ask for nothing and are met at once. The fire
    // task needs the lit camp, and the clear_maize task the mill's wheat with no garden on the
    // island.
    ExpectAsksUntilTheWindowOpens(LoadTask<CBuildTask>("<task type=\"build\"/>"));
    ExpectAsksUntilTheWindowOpens(LoadTask<CCollectionTask>("<task type=\"collection\"/>"));
    ExpectAsksUntilTheWindowOpens(LoadTask<CGatherAllTask>("<task type=\"gather_all\"/>"));
    ExpectAsksUntilTheWindowOpens(LoadTask<CFireTask>("<task type=\"fire\"/>"));
    ExpectAsksUntilTheWindowOpens(LoadTask<CCollectionMaizeTask>("<task type=\"clear_maize\"/>"));
}

TEST_F(TaskKindsTest, BuildMaterialsAreTheFirstListedBuildingsCostOverBothStages)
{
    // AddPrototype also makes descriptions for kinds that SetUp did not add, such as TOTEM_2.
    const auto cost = [this](std::int32_t kind, std::int32_t wood, std::int32_t stones, std::int32_t skins)
    { QLMTest::AddBuildCost(AddPrototype(kind), wood, stones, skins); };
    cost(HUT_1, 5, 2, 0);
    // A decoy: no expected sum contains these amounts, so counting this stage would show at once.
    cost(HUT_1_BASIS_1, 100, 100, 100);
    cost(HUT_1_BASIS_2, 1, 3, 4);
    cost(HUT_2, 50, 50, 50);
    cost(TOTEM_2, 7, 0, 0);
    cost(TOTEM_2_BASIS_2, 0, 0, 2);
    cost(HUT_SHAMAN, 9, 0, 0);
    cost(HUT_SHAMAN_BASIS_2, 0, 40, 0);
    cost(STONE, 30, 30, 30);
    // HUT_3 and HUT_2 both come out at the cost of HUT_1 plus HUT_1_BASIS_2: 5 + 1 wood, 2 + 3
    // stones, 0 + 4 skins. TOTEM_2 adds its own second stage, 7 wood and 2 skins, and is the one
    // row with gems. HUT_SHAMAN gives its 9 wood without the 40 stones of its stage, and STONE
    // gives nothing despite its cost of 30.
    const struct
    {
        const char* types;
        float wood, stones, skins;
        std::int32_t gems;
    } cases[] = {
        {"<k>HUT_3</k>", 6.0f, 5.0f, 4.0f, 0},
        {"<k>HUT_2</k><k>TOTEM_2</k>", 6.0f, 5.0f, 4.0f, 0},
        {"<k>TOTEM_2</k><k>HUT_1</k>", 7.0f, 0.0f, 2.0f, 6},
        {"<k>HUT_SHAMAN</k>", 9.0f, 0.0f, 0.0f, 0},
        {"", 0.0f, 0.0f, 0.0f, 0},
        {"<k>STONE</k>", 0.0f, 0.0f, 0.0f, 0},
        {"<k>HUT_9</k>", 0.0f, 0.0f, 0.0f, 0},
        // A building the object descriptions lack costs nothing.
        {"<k>OVEN</k>", 0.0f, 0.0f, 0.0f, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.types);
        auto task =
            LoadTask<CBuildTask>(std::string("<task type=\"build\"><types>") + c.types + "</types></task>");
        // No expected amount is negative, so an output that GetMaterials left unwritten fails even
        // where 0 is expected.
        float wood = -1.0f, stones = -1.0f, skins = -1.0f;
        std::int32_t gems = -1;
        task->GetMaterials(wood, stones, skins, gems);
        // Exact comparison works because small whole numbers have an exact float form.
        EXPECT_EQ(wood, c.wood);
        EXPECT_EQ(stones, c.stones);
        EXPECT_EQ(skins, c.skins);
        EXPECT_EQ(gems, c.gems);
    }
}

TEST_F(TaskKindsTest, EachTypeWordLoadsItsKind)
{
    const struct
    {
        const char* type;
        // Type information lives as long as the program, so holding a reference to it is fine.
        const std::type_info& kind;
        const char* typeName;
    } cases[] = {
        {"build", typeid(CBuildTask), "build"},
        {"collection", typeid(CCollectionTask), ""},
        {"gather_all", typeid(CGatherAllTask), ""},
        {"fire", typeid(CFireTask), ""},
        {"clear_maize", typeid(CCollectionMaizeTask), ""},
    };
    std::string list = "<locations>";
    for (const auto& c : cases)
    {
        const std::string path = m_Session.Folder() + c.type + ".xml";
        QLMTest::WriteTextFile(path, std::string("<task type=\"") + c.type + "\"/>");
        // Paths join the list in table order, so the index given to LoadTask is also the row.
        list += "<task>" + path + "</task>";
    }
    QLMTest::WriteTextFile(m_Session.Folder() + "list.xml", list + "</locations>");
    CTaskManager manager;
    // Must come before LoadTask: a type whose kind is not registered gives no task.
    RegisterTaskKinds(manager);
    ASSERT_TRUE(manager.LoadLocations(m_Session.Folder() + "list.xml"));
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
    {
        SCOPED_TRACE(cases[i].type);
        ASSERT_TRUE(manager.LoadTask(i));
        // Needed besides the check above, because LoadTask also answers true when a file names no
        // known kind.
        ASSERT_NE(manager.GetCurrentTask(), nullptr);
        // typeid reports the real kind only for an object of a polymorphic type, not for a pointer
        // to one, hence the reference.
        const CTask& task = *manager.GetCurrentTask();
        EXPECT_EQ(typeid(task), cases[i].kind);
        EXPECT_EQ(task.GetTypeName(), cases[i].typeName);
    }
    manager.DeleteCurrentTask();
}

} // namespace
