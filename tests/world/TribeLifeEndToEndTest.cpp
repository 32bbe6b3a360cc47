/*
 * Plays whole stretches of village life through the running game: eating, drinking, refusing
 * orders, dying, saving during a walk and walking at different frame rates. The fixture finds a
 * patch of open ground on the starting island, puts the buildings there and remembers its corner;
 * positions in the tests are offsets from that corner. A test then adds villagers, changes a need,
 * life span or order, and steps the game while watching body actions and the command queue. Waits
 * are bounded, so a person who gets stuck fails the test instead of hanging it.
 */
#include "tribe/HumanEntity.h"

#include "framework/scene/Effectors.h"
#include "framework/scene/EntityManager.h"
#include "gamedata/Cargo.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/UniqueObject.h"
#include "objects/Object.h"
#include "platform/InputState.h"
#include "support/GameStart.h"
#include "support/HeadlessSession.h"
#include "tribe/AngelEntity.h"
#include "ui/DeadHumanScreen.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace
{

using namespace QLMFramework;

// Long enough for any walk across the open ground and a meal or a drink from half full.
constexpr float kErrandSeconds = 60.0f;
// Added once as bananas and once as coco, so the preparation puts 200 units of food in the stock.
constexpr float kStock = 100.0f;

// The starting island with a finished hut, a food depot and a well standing on open ground, and
// food in the stock.
class TribeLifeOnAPreparedIslandTest : public QLMTest::CIslandGameTest
{
protected:
    // Offsets given to At must stay within 0..33 across and 0..11 down, the ground checked to be
    // open. The tests go as far as column 31 and row 11, so a smaller area could put a goal on
    // blocked ground.
    static constexpr int kAreaWidth = 34;
    static constexpr int kAreaHeight = 12;

    void SetUp() override
    {
        CIslandGameTest::SetUp();
        // A failed assertion in the base SetUp returns only from that function, so it has to be
        // asked about here before the profile and the world are used.
        if (HasFatalFailure())
            return;
        m_pProfile->m_Cargo.AddBananas(kStock);
        m_pProfile->m_Cargo.AddCoco(kStock);
        // Has to come before the first Place, which works out its cell from m_Corner.
        ASSERT_TRUE(FindOpenArea(m_Corner)) << "the island has no open ground for the village";
        ASSERT_NE(Place(HUT_1, 4, 4), nullptr);
        ASSERT_NE(Place(HUT_DEPOT_EAT, 16, 4), nullptr);
        ASSERT_NE(Place(WELL, 26, 4), nullptr);
        ASSERT_TRUE(m_pWorld->m_bHutBuilt);
        m_Session.Step();
    }

    // The casts turn a negative coordinate into a huge index, so callers must pass a cell inside
    // the grid.
    std::int32_t KindAt(int x, int y) const
    {
        return m_pWorld->m_CellGrid.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)).kind;
    }

    // Untouched ground nobody stands on, away from the island's edges.
    bool FindOpenArea(CVector& corner) const
    {
        // Scans row by row and takes the first fit, keeping at least 16 rows and 21 columns clear
        // on each side. On an island too small for that the loops do not run, the result is false
        // and the corner is left as it was.
        for (int y = 16; y < m_pWorld->GetRows() - 16 - kAreaHeight; ++y)
        {
            for (int x = 21; x < m_pWorld->GetColumns() - 21 - kAreaWidth; ++x)
            {
                if (IsOpen(x, y))
                {
                    corner = CVector(static_cast<float>(x), static_cast<float>(y));
                    return true;
                }
            }
        }
        return false;
    }

    bool IsOpen(int left, int top) const
    {
        for (int y = top; y < top + kAreaHeight; ++y)
        {
            for (int x = left; x < left + kAreaWidth; ++x)
            {
                // Both questions are needed: the cell's kind must be free and no object may be
                // registered there.
                if (!m_pWorld->IsCellKindFree(x, y) || m_pWorld->GetObjectAt(x, y))
                    return false;
            }
        }
        return true;
    }

    CVector At(int dx, int dy) const
    {
        return CVector(m_Corner.x + static_cast<float>(dx), m_Corner.y + static_cast<float>(dy));
    }

    // Tests name a building by kind while the world places it by prototype id, so the prototype is
    // looked up first. Returns null when the kind has no prototype, which the callers assert on.
    CObject* Place(std::int32_t kind, int dx, int dy)
    {
        const SUniqueObject* prototype = GetGameDataManager().GetPrototypeByKind(kind);
        return prototype ? m_pWorld->PlaceObject(prototype->m_nId, At(dx, dy), false) : nullptr;
    }

    // A grown man of the tribe standing on the open ground below the buildings.
    CHumanEntity* AddVillager(int dx, int dy)
    {
        SHumanLook look;
        look.m_bSex = true;
        CHumanEntity* person =
            m_pWorld->AddHuman(At(dx, dy), m_pWorld->GetNextHumanId(), 25.0f, false, look, "Tor", -1);
        if (person)
            person->SetLifeSpan(50.0f);
        m_Session.Step();
        return person;
    }

    // Bananas and coco together, so a check on the stock holds whichever of the two is eaten.
    float Food() const { return m_pProfile->m_Cargo.GetBananas() + m_pProfile->m_Cargo.GetCoco(); }

    // Top left cell of the open area, set once in SetUp and the origin for At.
    CVector m_Corner;
};

TEST_F(TribeLifeOnAPreparedIslandTest, AHungryPersonWalksToTheDepotEatsItsFillAndWalksBack)
{
    CHumanEntity* person = AddVillager(6, 10);
    ASSERT_NE(person, nullptr);
    const CVector home = person->GetCell();
    // The value measures how well fed the person is: low means hungry, and eating raises it to
    // kFull.
    person->SetHunger(4.5f);
    // With the timer at zero the person looks at its needs in the next step, so the command is
    // there after a single Step.
    person->m_fCheckTime = 0.0f;
    m_Session.Step();

    ASSERT_TRUE(person->HasCommand(EAT_STATE));
    // The meal comes first and the walk back to the starting cell is queued behind it.
    ASSERT_EQ(person->GetCommands().size(), 2u);
    EXPECT_EQ(person->GetCommands().back()->humanState, WALK_STATE);
    EXPECT_EQ(person->GetCommands().back()->pos, home);
    EXPECT_TRUE(StepUntil([person] { return person->GetBodyAction() == WALK_STATE; }, 1.0f));
    ASSERT_TRUE(StepUntil([person] { return person->GetBodyAction() == CURTSEY_DOWN; }, kErrandSeconds));
    // Bending down must happen at the depot, not where the person stood when it became hungry.
    EXPECT_GT(person->GetCellDistance(home), 2);
    ASSERT_TRUE(StepUntil([person] { return person->GetBodyAction() == EAT_STATE; }, kErrandSeconds));

    const float before = Food();
    // One second into the meal, the stock must already be falling while the person's value rises:
    // food is used up gradually, not all at the end.
    m_Session.Advance(1.0f);
    EXPECT_LT(Food(), before);
    EXPECT_GT(person->m_fHunger, 4.5f);

    ASSERT_TRUE(StepUntil([person] { return person->GetBodyAction() == CURTSEY_UP; }, kErrandSeconds));
    EXPECT_EQ(person->m_fHunger, StructNeeds::kFull);
    ASSERT_TRUE(StepUntil([person] { return !person->HasCommand(EAT_STATE); }, kErrandSeconds));
    // An empty queue alone could mean the walk home was dropped, so the cell is checked as well.
    ASSERT_TRUE(StepUntil([person, home]
                          { return person->GetCommands().empty() && person->GetCell() == home; },
                          kErrandSeconds));
    EXPECT_EQ(person->m_nWantEat, WANT_EAT_NONE);
}

// The same errand at the well: the timer is forced, the person drinks, straightens up at kFull and
// returns to its cell.
TEST_F(TribeLifeOnAPreparedIslandTest, AThirstyPersonDrinksAtTheWell)
{
    CHumanEntity* person = AddVillager(28, 10);
    ASSERT_NE(person, nullptr);
    const CVector home = person->GetCell();
    person->SetThirst(4.5f);
    person->m_fCheckTime = 0.0f;
    m_Session.Step();

    ASSERT_TRUE(person->HasCommand(DRINK_STATE));
    EXPECT_EQ(person->GetIdea(), "IdeasDrink");
    ASSERT_TRUE(StepUntil([person] { return person->GetBodyAction() == DRINK_STATE; }, kErrandSeconds));
    ASSERT_TRUE(StepUntil([person] { return person->GetBodyAction() == CURTSEY_UP; }, kErrandSeconds));
    EXPECT_EQ(person->m_fThirst, StructNeeds::kFull);
    ASSERT_TRUE(StepUntil([person, home]
                          { return person->GetCommands().empty() && person->GetCell() == home; },
                          kErrandSeconds));
}

TEST_F(TribeLifeOnAPreparedIslandTest, AStarvingPersonRefusesToBuildAndAnIllOneRefusesWorkWhenOrderedByHand)
{
    CHumanEntity* starving = AddVillager(6, 10);
    CHumanEntity* ill = AddVillager(10, 10);
    ASSERT_NE(starving, nullptr);
    ASSERT_NE(ill, nullptr);
    starving->SetHunger(1.0f);
    // Set by hand because no step runs between here and the orders, so the person has no chance to
    // notice its hunger by itself.
    starving->m_nWantEat = WANT_EAT_BANAN;
    ill->SetIll(true);

    // A refused order returns false, shows the reason as the person's idea and leaves the queue
    // empty.
    EXPECT_FALSE(starving->AddCommand(std::make_unique<SHumanCommand>(1, BUILD_STATE, At(4, 4))));
    EXPECT_EQ(starving->GetIdea(), "IdeasWantEat");
    EXPECT_TRUE(starving->GetCommands().empty());
    EXPECT_FALSE(ill->AddCommand(std::make_unique<SHumanCommand>(1, CHOP_STATE, At(4, 4))));
    EXPECT_EQ(ill->GetIdea(), "IdeasIll");
    EXPECT_TRUE(ill->GetCommands().empty());
    // Walking is still allowed to both.
    EXPECT_TRUE(starving->AddCommand(std::make_unique<SHumanCommand>(1, WALK_STATE, At(8, 11))));
    EXPECT_TRUE(ill->AddCommand(std::make_unique<SHumanCommand>(1, WALK_STATE, At(12, 11))));
}

TEST_F(TribeLifeOnAPreparedIslandTest, APersonPastItsLifeSpanDiesWithTheAngelAndANewFamilyComes)
{
    CHumanEntity* person = AddVillager(6, 10);
    ASSERT_NE(person, nullptr);
    const CVector cell = person->GetCell();
    // A life span equal to the present age is already used up, so the next step starts the death.
    person->SetLifeSpan(person->GetAge());
    m_Session.Step();

    ASSERT_TRUE(person->IsDying());
    EXPECT_EQ(person->GetBodyAction(), DEATH);
    // A living person marks its cell as HUMAN; the mark must be gone as soon as the dying begins.
    EXPECT_NE(KindAt(static_cast<int>(cell.x), static_cast<int>(cell.y)), HUMAN);
    const auto angels =
        std::count_if(m_pWorld->m_Children.begin(), m_pWorld->m_Children.end(),
                      [](CEntity* child) { return dynamic_cast<CAngelEntity*>(child) != nullptr; });
    EXPECT_EQ(angels, 1);
    EXPECT_FALSE(person->AddCommand(std::make_unique<SHumanCommand>(1, WALK_STATE, At(8, 10))));

    // Still includes the dying person, who stays in the list until the fade ends. That is why the
    // final count is living - 1 + 2.
    const std::size_t living = m_pWorld->m_Humans.size();
    // The news of the death holds the island still until the player has read it: Enter slides it
    // away in a second.
    m_Session.Advance(1.0f);
    const auto& screens = m_Session.Engine().m_pEntityManager->GetScreenStack();
    ASSERT_FALSE(screens.empty());
    EXPECT_NE(dynamic_cast<CDeadHumanScreen*>(screens.back()), nullptr);
    m_Session.Tap(QLMPlatform::KEY_ENTER);
    // The fade runs 5 seconds of game time, which the game's speed makes about 3.2 seconds.
    const auto& humans = m_pWorld->m_Humans;
    // Compares pointers only and never looks into the person, so it still works once that object
    // has been removed.
    const auto gone = [&] { return std::find(humans.begin(), humans.end(), person) == humans.end(); };
    m_Session.Advance(0.2f);
    // Shortly after the news is dismissed the fade must still be running, which shows the person
    // is not removed at once.
    EXPECT_FALSE(gone());
    // The newcomers may take the free id again, so the person itself is looked for.
    EXPECT_GE(m_Session.StepUntil(gone, 400), 0);
    // Fewer than ten people left: a man and a woman arrive.
    EXPECT_EQ(m_pWorld->m_Humans.size(), living - 1 + 2);
}

TEST_F(TribeLifeOnAPreparedIslandTest, AGameSavedDuringAWalkOrderedByHandLoadsAndWalksOnAfresh)
{
    CHumanEntity* person = AddVillager(2, 10);
    ASSERT_NE(person, nullptr);
    // Kept because the person is looked up again by id after loading, instead of through the old
    // pointer.
    const std::int32_t id = person->GetId();
    const CVector goal = At(31, 10);
    ASSERT_TRUE(person->AddCommand(std::make_unique<SHumanCommand>(1, WALK_STATE, goal)));
    m_Session.Advance(1.0f);
    // These two checks make sure the save falls in the middle of the 29-cell walk, with the start
    // left behind and the goal not yet reached.
    ASSERT_GT(person->GetCellDistance(At(2, 10)), 0);
    ASSERT_GT(person->GetCellDistance(goal), 0);

    const std::string path = m_Session.Folder() + "walk.xml";
    ASSERT_TRUE(m_pWorld->SaveToFile(path));
    ASSERT_TRUE(m_pWorld->LoadFromFile(path));
    m_Session.Step();
    CHumanEntity* loaded = m_pWorld->FindHumanById(id);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetCommands().size(), 1u);
    EXPECT_EQ(loaded->GetCommands().front()->humanState, WALK_STATE);
    // The loaded person gets no new order, so arriving shows that the saved command was enough to
    // finish the walk.
    ASSERT_TRUE(StepUntil([loaded, goal] { return loaded->GetCell() == goal; }, kErrandSeconds));
    EXPECT_TRUE(StepUntil([loaded] { return loaded->GetCommands().empty(); }, 1.0f));
}

// The island plays 1.55 times the frame time: from a machine at its cap of 300 frames a second to a
// slow one at 0.2 s frames (0.31 s of game time), a walk takes the same game time.
TEST_F(TribeLifeOnAPreparedIslandTest,
       AWalkOrderedByHandAcrossTheOpenGroundTakesTheSameGameTimeAtEveryFrameTime)
{
    CHumanEntity* person = AddVillager(4, 10);
    ASSERT_NE(person, nullptr);
    constexpr float kManSpeed = 75.0f; // pixels a second
    float first = -1.0f;
    int leg = 0;
    for (const float frame : {1.0f / 300.0f, 1.0f / 60.0f, 1.0f / 20.0f, 0.2f})
    {
        SetFrameSeconds(frame);
        // Length of one frame in game time, the finest step at which an arrival can be noticed.
        const float gameFrame = m_Session.Engine().m_fTimeScale * frame;
        SCOPED_TRACE("frame time " + std::to_string(frame));
        const CVector start = person->GetCell();
        // Legs go back and forth between columns 4 and 16, so each one covers 12 cells from where
        // the last ended.
        const CVector goal = At(leg++ % 2 == 0 ? 16 : 4, 10);
        ASSERT_TRUE(person->AddCommand(std::make_unique<SHumanCommand>(1, WALK_STATE, goal)));
        // The walk begins in the frame the first step takes its cell; the body moves from the next.
        ASSERT_GE(GameSecondsUntil([person, start] { return person->GetCell() != start; }, 2.0f), 0.0f);
        // The first step has already taken its cell by now, so its length is counted here and the
        // rest comes from the route. A cell is 20 pixels.
        float pixels = (person->GetCell() - start).GetLength() * 20.0f;
        CVector from = person->GetCell();
        SRoute& route = person->GetRoute();
        // The route is stored with the goal at index 0 and the next point at the end, so it is
        // walked backwards.
        for (int i = route.GetCount() - 1; i >= 0; --i)
        {
            const CVector to(static_cast<float>(route.GetPoint(i).x),
                             static_cast<float>(route.GetPoint(i).y));
            pixels += (to - from).GetLength() * 20.0f;
            from = to;
        }
        ASSERT_EQ(from, goal);
        EXPECT_NEAR(pixels, 12 * 20.0f, 1e-3f) << "straight along the row";
        const float took = GameSecondsUntil(
            [person, goal] { return person->GetCell() == goal && !person->GetMover()->m_bActive; }, 10.0f);
        ASSERT_GT(took, 0.0f);
        // 240 pixels at 75 a second make 3.2 seconds of game time.
        const float ideal = pixels / kManSpeed;
        EXPECT_GE(took, ideal - 1e-3f);
        // Arrival is seen only at the end of a frame, so up to one frame may be added: at 0.2 s
        // frames that is 0.31, giving a range of 3.2 to 3.51.
        EXPECT_LE(took, ideal + gameFrame + 1e-3f);
        if (first < 0.0f)
            first = took;
        EXPECT_NEAR(took, first, gameFrame + 0.05f * first);
        // The order must be finished before the next leg, so that leg starts from rest with an
        // empty queue.
        ASSERT_TRUE(StepUntil([person] { return person->GetCommands().empty(); }, 1.0f));
    }
}

} // namespace
