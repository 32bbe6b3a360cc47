#include "tribe/HumanEntity.h"

#include "framework/scene/EntityManager.h"
#include "gamedata/Cargo.h"
#include "gamedata/Enums.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/PlayerProfile.h"
#include "objects/Animals.h"
#include "objects/Garden.h"
#include "objects/Palm.h"
#include "objects/Stable.h"
#include "support/GameStart.h"
#include "tribe/HumanRules.h"
#include "tribe/WorkEffects.h"
#include "world/Net.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace QLMFramework;
using namespace QLMFramework::HumanRules;

constexpr unsigned kSeed = 29;
// The core's frame times: the cap, a player's screen, a slow machine and a very slow one.
constexpr std::array<float, 4> kFrameSeconds = {1.0f / 300.0f, 1.0f / 60.0f, 1.0f / 20.0f, 0.2f};
// Results may differ by this share, and times by a frame more.
constexpr float kTolerance = 0.05f;

// What a stretch of play gave, by name: a time in game seconds, or an amount.
using SMeasures = std::map<std::string, float>;

// How far a measure may stray from the 1/60 s row's.
enum class EMeasure
{
    Amount, // by the share
    Time,   // by the share, and a frame late at either frame time
    Events, // by the share, and one event more or fewer at the span's end
    // Game seconds between two events of a looping timer: a frame late at either end, and no
    // share, as a timer keeps game time to the frame.
    Beat,
};

// A measure every row of a stretch must have.
struct SMeasure
{
    const char* name;
    EMeasure kind;
};
using SMeasureList = std::vector<SMeasure>;

// What the test builds on the new island, in this order.
using SBuildings = std::vector<std::int32_t>;
const SBuildings kDepots = {HUT_DEPOT_EAT, HUT_DEPOT_WOOD};

// One game on the starting island with every tool owned, the draws seeded and hints off, stepped at
// one frame time; the test prepares the island by hand and only watches the play.
class CPreparedIsland : public QLMTest::CIslandGameTest
{
public:
    CPreparedIsland(float frameSeconds, SBuildings buildings)
        : m_fFrame(frameSeconds), m_Buildings(std::move(buildings))
    {
    }
    ~CPreparedIsland() override
    {
        if (m_bOpen)
            TearDown();
    }
    void TestBody() override {}

    bool Open()
    {
        SetUp();
        m_bOpen = true;
        if (::testing::Test::HasFatalFailure())
            return false;
        m_pProfile->use_hint = false;
        StartNewGameWithEveryTool(kSeed);
        for (const std::int32_t kind : m_Buildings)
        {
            if (!QLMTest::BuildNearMiddle(*m_pWorld, kind))
                return false;
        }
        SetFrameSeconds(m_fFrame);
        m_Session.Step();
        return true;
    }

    // Plays the game seconds, the work run before each frame; the game seconds of the frames. The
    // clock counts frames, so that thousands of small frames add up to no error of their own.
    void Play(float seconds, const std::function<void(float now)>& beforeFrame)
    {
        const double frame = Frame();
        for (std::int64_t frames = 0; frames * frame < seconds; ++frames)
        {
            m_fNow = static_cast<float>(frames * frame);
            beforeFrame(m_fNow);
            m_Session.Step();
        }
    }

    // The first time the test holds, kept once it has.
    void Note(SMeasures& measures, const std::string& name, bool holds) const
    {
        if (holds && !measures.count(name))
            measures[name] = m_fNow;
    }

    // The grown-ups who are not the shaman, with new ones beside the first person until there are
    // that many.
    std::vector<CHumanEntity*> Workers(std::size_t count)
    {
        for (std::size_t i = Workers().size(); i < count && !m_pWorld->m_Humans.empty(); ++i)
            AddPersonNear(m_pWorld->m_Humans.front()->GetCell(), 20.0f, i % 2 == 0);
        return Workers();
    }

    std::vector<CHumanEntity*> Workers() const
    {
        std::vector<CHumanEntity*> found;
        for (CHumanEntity* person : m_pWorld->m_Humans)
        {
            if (!person->IsShaman() && person->GetAge() >= kAdultAge)
                found.push_back(person);
        }
        return found;
    }

    bool Order(CHumanEntity& person, std::int32_t state, const CVector& target)
    {
        return person.AddCommand(std::make_unique<SHumanCommand>(kOrder, state, target));
    }

    SCargo& Stock() { return m_pProfile->m_Cargo; }
    CTerrainEntity& World() { return *m_pWorld; }
    QLMTest::CHeadlessSession& Session() { return m_Session; }
    float Frame() { return m_Session.Engine().m_fTimeScale * m_fFrame; }

private:
    float m_fFrame;
    SBuildings m_Buildings;
    float m_fNow = 0.0f;
    bool m_bOpen = false;
};

// The island could not be prepared as the stretch needs it.
SMeasures Unprepared(const char* why)
{
    ADD_FAILURE() << why;
    return {};
}

// A stretch of play from a freshly prepared island: what it measured, or empty when the island
// could not be prepared.
using Stretch = std::function<SMeasures(CPreparedIsland&)>;

// Plays the stretch at every frame time and holds each row to the 1/60 s row: every row has each of
// the stretch's measures and no other, each near the 1/60 s row's value.
void ExpectSameAtEveryFrameTime(const SMeasureList& expected, const Stretch& stretch,
                                const SBuildings& buildings = kDepots)
{
    std::vector<SMeasures> rows;
    std::vector<float> frames;
    for (const float frameSeconds : kFrameSeconds)
    {
        CPreparedIsland island(frameSeconds, buildings);
        ASSERT_TRUE(island.Open()) << "frame " << frameSeconds;
        frames.push_back(island.Frame());
        rows.push_back(stretch(island));
    }
    const auto frameName = [](std::size_t row)
    {
        std::ostringstream name;
        name << "frame " << kFrameSeconds[row] << " s";
        return name.str();
    };
    std::ostringstream table;
    for (std::size_t row = 0; row < rows.size(); ++row)
    {
        table << frameName(row) << ":";
        for (const auto& [name, value] : rows[row])
            table << " " << name << "=" << value;
        table << "\n";
    }
    constexpr std::size_t kReference = 1;
    for (std::size_t row = 0; row < rows.size(); ++row)
    {
        for (const auto& entry : rows[row])
        {
            const std::string& name = entry.first;
            const bool listed =
                std::any_of(expected.begin(), expected.end(),
                            [&name](const SMeasure& measure) { return name == measure.name; });
            EXPECT_TRUE(listed) << name << " at " << frameName(row) << " is not a measure of the stretch\n"
                                << table.str();
        }
        for (const SMeasure& measure : expected)
        {
            const auto found = rows[row].find(measure.name);
            if (found == rows[row].end())
            {
                ADD_FAILURE() << measure.name << " is missing at " << frameName(row) << "\n" << table.str();
                continue;
            }
            const auto reference = rows[kReference].find(measure.name);
            if (row == kReference || reference == rows[kReference].end())
                continue;
            const float share =
                measure.kind == EMeasure::Beat ? 0.0f : kTolerance * std::abs(reference->second);
            const bool late = measure.kind == EMeasure::Time || measure.kind == EMeasure::Beat;
            const float slack = share + (late ? frames[row] + frames[kReference] : 0.0f) +
                                (measure.kind == EMeasure::Events ? 1.0f : 0.0f);
            EXPECT_NEAR(found->second, reference->second, slack)
                << measure.name << " at " << frameName(row) << "\n"
                << table.str();
        }
    }
}

// The island's first dinosaur, the only one kept, with the lasso's decoy shown; null without a
// stable, its lasso or a dinosaur.
CDinoEntity* OneDinosaurBeforeTheDecoy(CTerrainEntity& world)
{
    CStableEntity* stable = world.m_pStable;
    if (!stable || !stable->GetLasso() || world.m_Dinos.empty())
        return nullptr;
    while (world.m_Dinos.size() > 1)
        world.RemoveDinoAt(world.m_Dinos.back()->m_Cell);
    stable->GetLasso()->ShowDecoy();
    return world.m_Dinos.front();
}

// The stores the workers fill, and how far each must rise.
struct SGathering
{
    const char* name;
    std::int32_t state;
    float rise;
};

// The nearest place on the shore to the person's cell; none on an island without a shore.
std::optional<CVector> NearestShore(const CTerrainEntity& world, const CVector& from)
{
    std::optional<CVector> nearest;
    for (const CVector& shore : world.m_ShoreCells)
    {
        if (!nearest || (shore - from).GetLength() < (*nearest - from).GetLength())
            nearest = shore;
    }
    return nearest;
}

TEST(FrameRateOnAPreparedIslandTest, WoodStonesBananasCoconutsAndFishComeInAtTheSamePaceAtEveryFrameTime)
{
    ExpectSameAtEveryFrameTime(
        {{"t wood", EMeasure::Time},
         {"t bananas", EMeasure::Time},
         {"t coconuts", EMeasure::Time},
         {"t fish", EMeasure::Time},
         {"t quarrying until the stones", EMeasure::Time},
         {"n chips in the first minute", EMeasure::Events},
         {"fish in the end", EMeasure::Amount}},
        [](CPreparedIsland& island) -> SMeasures
        {
            CTerrainEntity& world = island.World();
            SCargo& stock = island.Stock();
            const std::vector<CHumanEntity*> workers = island.Workers(5);
            CObject* stone = world.FindObjectOfKind(STONE);
            CPalmEntity* bare = QLMTest::FindPalm(world, CPalmEntity::YIELD_WOOD);
            CPalmEntity* bananas = QLMTest::FindPalm(world, CPalmEntity::YIELD_BANANAS);
            CPalmEntity* coconuts = QLMTest::FindPalm(world, CPalmEntity::YIELD_COCONUTS);
            const std::optional<CVector> shore =
                workers.size() < 5 ? std::nullopt : NearestShore(world, workers[4]->GetCell());
            if (workers.size() < 5 || !stone || !bare || !bananas || !coconuts || !shore)
                return Unprepared("five workers, a stone, three kinds of palm and a shore");
            const SGathering gatherings[] = {{"wood", CHOP_STATE, 4.0f},
                                             {"stones", QUARRY_STONE, 4.0f},
                                             {"bananas", GATHER_FRUITS_BANANAS, 4.0f},
                                             {"coconuts", GATHER_FRUITS_COCO, 4.0f},
                                             {"fish", FISH_STATE, 4.0f}};
            const CVector targets[] = {bare->m_Cell, stone->m_Cell, bananas->m_Cell, coconuts->m_Cell,
                                       *shore};
            const std::function<float()> stores[] = {
                [&stock] { return static_cast<float>(stock.GetWood()); },
                [&stock] { return static_cast<float>(stock.GetStones()); },
                [&stock] { return stock.GetBananas(); }, [&stock] { return stock.GetCoco(); },
                [&stock] { return stock.GetFish(); }};
            float start[5];
            for (std::size_t i = 0; i < 5; ++i)
            {
                if (!island.Order(*workers[i], gatherings[i].state, targets[i]))
                    return Unprepared(gatherings[i].name);
                start[i] = stores[i]();
            }
            SMeasures measures;
            // Each burst of chips comes with a stroke's sound. Counted over the first minute, which
            // every frame time ends with the woodcutter at the palm.
            constexpr float kChipsSeconds = 60.0f;
            std::set<const CEntity*> chips;
            float bursts = 0.0f;
            // Where the quarrier works at the rock depends on who happens to stand beside it, so its
            // time at the rock is measured rather than its walks.
            CHumanEntity& quarrier = *workers[1];
            float quarrying = 0.0f;
            const float frame = island.Frame();
            island.Play(130.0f,
                        [&](float now)
                        {
                            for (CHumanEntity* person : world.m_Humans)
                                person->Fill();
                            for (std::size_t i = 0; i < 5; ++i)
                                island.Note(measures, std::string("t ") + gatherings[i].name,
                                            i != 1 && stores[i]() >= start[i] + gatherings[i].rise);
                            if (stores[1]() < start[1] + gatherings[1].rise &&
                                quarrier.GetBodyAction() == QUARRY_STONE)
                                quarrying += frame;
                            if (now >= kChipsSeconds)
                                return;
                            // Chips live two seconds; a burst is one not alive the frame before, as
                            // a freed burst's address may come back for a later one.
                            std::set<const CEntity*> live;
                            for (CParticalChopEntity* chip : island.Session().Live<CParticalChopEntity>())
                            {
                                bursts += chips.count(chip) == 0 ? 1.0f : 0.0f;
                                live.insert(chip);
                            }
                            chips = std::move(live);
                        });
            measures["n chips in the first minute"] = bursts;
            measures["t quarrying until the stones"] = quarrying;
            measures["fish in the end"] = stores[4]() - start[4];
            return measures;
        });
}

TEST(FrameRateOnAPreparedIslandTest, AWalkAcrossTheIslandAndAHutBuiltTakeTheSameTimeAtEveryFrameTime)
{
    ExpectSameAtEveryFrameTime(
        {{"t walked", EMeasure::Time}, {"t hut built", EMeasure::Time}},
        [](CPreparedIsland& island) -> SMeasures
        {
            CTerrainEntity& world = island.World();
            const std::vector<CHumanEntity*> workers = island.Workers(4);
            CObject* site = world.FindObjectOfKind(HUT_SHAMAN_BASIS_2);
            if (workers.size() < 4 || !site)
                return Unprepared("four workers and the shaman's hut's site");
            CHumanEntity* walker = workers[0];
            CVector goal;
            if (!world.m_pNet->FindNearestFreeCell(
                    CVector(walker->GetCell().x + 35.0f, walker->GetCell().y + 10.0f), goal) ||
                !island.Order(*walker, WALK_STATE, goal))
                return Unprepared("a walk");
            for (std::size_t i = 1; i < 4; ++i)
                island.Order(*workers[i], BUILD_STATE, site->m_Cell);
            SMeasures measures;
            island.Play(200.0f,
                        [&](float)
                        {
                            for (CHumanEntity* person : world.m_Humans)
                                person->Fill();
                            island.Note(measures, "t walked", walker->GetCell() == goal);
                            island.Note(measures, "t hut built",
                                        world.FindObjectOfKind(HUT_SHAMAN) != nullptr);
                        });
            return measures;
        });
}

// The stock holds more of both foods people crave than a meal takes, so the eater never waits for
// food nor eats what it does not crave, and a well stands beside the depots.
TEST(FrameRateOnAPreparedIslandTest,
     AHungryThirstyPersonEatsFromTheStockAndDrinksAtTheWellAlikeAtEveryFrameTime)
{
    ExpectSameAtEveryFrameTime(
        {{"t fed", EMeasure::Time},
         {"t watered", EMeasure::Time},
         {"food eaten", EMeasure::Amount},
         {"thirst after", EMeasure::Amount}},
        [](CPreparedIsland& island) -> SMeasures
        {
            CTerrainEntity& world = island.World();
            SCargo& stock = island.Stock();
            const std::vector<CHumanEntity*> workers = island.Workers();
            if (workers.empty() || !world.FindObjectOfKind(WELL))
                return Unprepared("a worker and a well");
            constexpr float kEachFood = 60.0f;
            stock.AddBananas(kEachFood);
            stock.AddCoco(kEachFood);
            CHumanEntity* eater = workers[0];
            eater->SetHunger(1.0f);
            eater->SetThirst(1.5f);
            const auto food = [&stock] {
                return stock.GetBananas() + stock.GetCoco() + stock.GetEggs() + stock.GetFish() +
                       stock.GetBake();
            };
            const float before = food();
            SMeasures measures;
            island.Play(100.0f,
                        [&](float)
                        {
                            for (CHumanEntity* person : world.m_Humans)
                            {
                                if (person != eater)
                                    person->Fill();
                            }
                            island.Note(measures, "t fed", eater->m_fHunger == StructNeeds::kFull);
                            island.Note(measures, "t watered", eater->m_fThirst == StructNeeds::kFull);
                        });
            measures["food eaten"] = before - food();
            measures["thirst after"] = eater->m_fThirst;
            return measures;
        },
        {HUT_DEPOT_EAT, HUT_DEPOT_WOOD, WELL});
}

TEST(FrameRateOnAPreparedIslandTest, PalmsGardenMillAndOvenProduceAlikeAtEveryFrameTime)
{
    ExpectSameAtEveryFrameTime(
        {{"t palm ripe", EMeasure::Time},
         {"t garden sprouted", EMeasure::Time},
         {"t first meal", EMeasure::Time},
         {"t three meals", EMeasure::Time},
         {"t first bread", EMeasure::Time},
         {"t two breads", EMeasure::Time}},
        [](CPreparedIsland& island) -> SMeasures
        {
            CTerrainEntity& world = island.World();
            CPalmEntity* palm = QLMTest::FindPalm(world, CPalmEntity::YIELD_BANANAS);
            auto* garden = dynamic_cast<CGardenEntity*>(QLMTest::BuildNearMiddle(world, GARTEN));
            auto* mill = dynamic_cast<CMillEntity*>(QLMTest::BuildNearMiddle(world, MILL));
            auto* oven = dynamic_cast<COvenEntity*>(QLMTest::BuildNearMiddle(world, OVEN));
            if (!palm || !garden || !mill || !oven)
                return Unprepared("a palm, a garden, a mill and an oven");
            palm->SetFruit(-1.0f);
            garden->SetState(0);
            mill->SetWheatCount(3);
            oven->SetMealCount(2);
            SMeasures measures;
            island.Play(150.0f,
                        [&](float)
                        {
                            for (CHumanEntity* person : world.m_Humans)
                                person->Fill();
                            island.Note(measures, "t palm ripe", !palm->IsRegrowing());
                            island.Note(measures, "t garden sprouted", garden->GetState() >= 1);
                            island.Note(measures, "t first meal", mill->GetMealCount() >= 1);
                            island.Note(measures, "t three meals", mill->GetMealCount() >= 3);
                            island.Note(measures, "t first bread", oven->GetBreadCount() >= 1);
                            island.Note(measures, "t two breads", oven->GetBreadCount() >= 2);
                        });
            return measures;
        });
}

// The stable takes the room the depots would leave it, so it is built first. One dinosaur is left
// and kept grazing where it stands until the lasso calls it, so every frame time walks it the same
// way.
TEST(FrameRateOnAPreparedIslandTest,
     ADinosaurHeldByHandUntilTheDecoyCallsIsCalledArrivesAndIsShutInAtTheSameTimeAtEveryFrameTime)
{
    ExpectSameAtEveryFrameTime(
        {{"t called", EMeasure::Time},
         {"cells from the decoy when called", EMeasure::Amount},
         {"t inside", EMeasure::Time},
         {"t shut in", EMeasure::Time}},
        [](CPreparedIsland& island) -> SMeasures
        {
            CTerrainEntity& world = island.World();
            CDinoEntity* dino = OneDinosaurBeforeTheDecoy(world);
            if (!dino)
                return Unprepared("a stable with its lasso, and dinosaurs");
            CStableEntity* stable = world.m_pStable;
            const CVector decoy = stable->GetLasso()->GetDecoyCell();
            SMeasures measures;
            island.Play(
                90.0f,
                [&](float)
                {
                    for (CHumanEntity* person : world.m_Humans)
                        person->Fill();
                    const bool called = dino->HasCommand(GO_IN_DECOY_STATE);
                    if (called && !measures.count("t called"))
                        measures["cells from the decoy when called"] = (dino->m_Cell - decoy).GetLength();
                    island.Note(measures, "t called", called);
                    if (!measures.count("t called") && !dino->HasCommand(FEED_GROUND))
                        dino->SetCommand(std::make_unique<SHumanCommand>(kOrder, FEED_GROUND, dino->m_Cell));
                    island.Note(measures, "t inside", stable->IsEnclosureCell(dino->m_Cell));
                    island.Note(measures, "t shut in", !stable->IsBarrierOpen());
                });
            return measures;
        },
        {STABLE, HUT_DEPOT_EAT, HUT_DEPOT_WOOD});
}

// The lasso calls a dinosaur on a looping ten-second timer while its decoy is out. The one dinosaur
// left grazes where it stands and is sent back to grazing each time the lasso calls it, so every
// call finds it free.
TEST(FrameRateOnAPreparedIslandTest, TheLassoCallsADinosaurEveryTenSecondsAtEveryFrameTime)
{
    ExpectSameAtEveryFrameTime(
        {{"t first call", EMeasure::Time}, {"t from the first call to the tenth", EMeasure::Beat}},
        [](CPreparedIsland& island) -> SMeasures
        {
            CTerrainEntity& world = island.World();
            CDinoEntity* dino = OneDinosaurBeforeTheDecoy(world);
            if (!dino)
                return Unprepared("a stable with its lasso, and dinosaurs");
            SMeasures measures;
            int calls = 0;
            island.Play(
                105.0f,
                [&](float now)
                {
                    for (CHumanEntity* person : world.m_Humans)
                        person->Fill();
                    if (dino->HasCommand(GO_IN_DECOY_STATE))
                    {
                        ++calls;
                        island.Note(measures, "t first call", true);
                        if (calls == 10)
                            measures["t from the first call to the tenth"] = now - measures["t first call"];
                    }
                    if (!dino->HasCommand(FEED_GROUND))
                        dino->SetCommand(std::make_unique<SHumanCommand>(kOrder, FEED_GROUND, dino->m_Cell));
                });
            return measures;
        },
        {STABLE, HUT_DEPOT_EAT, HUT_DEPOT_WOOD});
}

} // namespace
