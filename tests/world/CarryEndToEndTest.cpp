#include "tribe/HumanEntity.h"

#include "gamedata/Cargo.h"
#include "gamedata/Enums.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/PlayerProfile.h"
#include "objects/Object.h"
#include "objects/Palm.h"
#include "objects/PreciousStone.h"
#include "objects/Stable.h"
#include "objects/Tools.h"
#include "support/GameStart.h"
#include "support/HeadlessSession.h"
#include "tribe/HumanRules.h"
#include "ui/PanelScreen.h"
#include "ui/StatusHumanEntity.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace QLMFramework;
using namespace QLMFramework::HumanRules;

constexpr unsigned kSeed = 84;

// What the player clicks to set a person to work.
enum class ETarget
{
    Nest,
    BarePalm,
    BananaPalm
};

enum class EStore
{
    Eggs,
    Wood,
    Bananas
};

// A good gathered by a click, and other work given by a click while it is carried home.
struct SCarryCase
{
    const char* name;
    ETarget gathering;
    ETarget otherWork;
    std::int32_t otherState;
    EStore store;
    float brought;
    const char* status;
};

const SCarryCase kCarryCases[] = {
    {"eggs", ETarget::Nest, ETarget::BarePalm, CHOP_STATE, EStore::Eggs, 20.0f, "Carrying eggs to the store"},
    {"wood", ETarget::BarePalm, ETarget::BananaPalm, GATHER_FRUITS_BANANAS, EStore::Wood, 2.0f,
     "Carrying wood to the store"},
    {"bananas", ETarget::BananaPalm, ETarget::BarePalm, CHOP_STATE, EStore::Bananas, 2.0f,
     "Carrying bananas to the store"},
};

void PrintTo(const SCarryCase& c, std::ostream* out)
{
    *out << c.name;
}

// The starting island as a new game opens it with every tool owned and hints off, with a food depot,
// a wood depot and a stable built near its middle and the stable's nest filled by hand. The people
// are sent by clicks.
class CarryOnAPreparedIslandTest : public QLMTest::CSeededIslandGameTest<kSeed>
{
protected:
    void SetUp() override
    {
        CSeededIslandGameTest::SetUp();
        if (HasFatalFailure())
            return;
        m_pStable = dynamic_cast<CStableEntity*>(QLMTest::BuildNearMiddle(*m_pWorld, STABLE));
        ASSERT_NE(m_pStable, nullptr);
        ASSERT_NE(QLMTest::BuildNearMiddle(*m_pWorld, HUT_DEPOT_EAT), nullptr);
        ASSERT_NE(QLMTest::BuildNearMiddle(*m_pWorld, HUT_DEPOT_WOOD), nullptr);
        m_Session.Step();
        m_pStable->GetNest()->AddEggs();
        for (CHumanEntity* person : m_pWorld->m_Humans)
        {
            if (!m_pWorker && !person->IsShaman() && person->GetAge() >= 16.0f)
                m_pWorker = person;
        }
        ASSERT_NE(m_pWorker, nullptr);
        m_nWorkerId = m_pWorker->GetId();
    }

    float Stored(EStore store) const
    {
        const SCargo& stock = m_pProfile->m_Cargo;
        switch (store)
        {
        case EStore::Eggs:
            return stock.GetEggs();
        case EStore::Wood:
            return static_cast<float>(stock.GetWood());
        case EStore::Bananas:
            return stock.GetBananas();
        }
        return 0.0f;
    }

    // The palm of that yield nearest the worker, bearing fruit when it gives fruit.
    CPalmEntity* NearestPalm(std::int32_t yield) const
    {
        CPalmEntity* nearest = nullptr;
        int best = 0;
        for (CObject* object : m_pWorld->m_Objects)
        {
            auto* palm = dynamic_cast<CPalmEntity*>(object);
            if (!palm || palm->GetYield() != yield ||
                (yield != CPalmEntity::YIELD_WOOD && palm->m_fFruit == 0.0f))
                continue;
            const int distance = m_pWorker->GetCellDistance(palm->m_Cell);
            if (!nearest || distance < best)
            {
                nearest = palm;
                best = distance;
            }
        }
        return nearest;
    }

    // What a click at the mouse would order, read as the island reads it: the deepest object under
    // the mouse, the stable by its part there; NONE over a person, whom the click would select, or
    // over a thing lying on the ground.
    std::int32_t KindAtMouse() const
    {
        for (CHumanEntity* person : m_pWorld->m_Humans)
        {
            if (person->IsMouseOver())
                return NONE;
        }
        const auto anyUnder = [](const auto& things) {
            return std::any_of(things.begin(), things.end(),
                               [](auto* thing) { return thing->IsMouseOver(); });
        };
        if (anyUnder(m_pWorld->m_Tools) || anyUnder(m_pWorld->m_Skins) || anyUnder(m_pWorld->m_PuzzleParts) ||
            anyUnder(m_pWorld->m_Grass))
            return NONE;
        CObject* chosen = nullptr;
        for (CObject* object : m_pWorld->m_Objects)
        {
            if (object->IsMouseOver() && (!chosen || object->GetWorldDepth() >= chosen->GetWorldDepth()))
                chosen = object;
        }
        if (!chosen)
            return NONE;
        if (auto* stable = dynamic_cast<CStableEntity*>(chosen))
            return stable->GetKindUnderMouse();
        return chosen->GetKind();
    }

    // With the view centred on the thing, moves the mouse over it until a click would mean that kind.
    bool PointAt(CEntity& thing, std::int32_t kind)
    {
        return QLMTest::PointAt(m_Session, *m_pWorld, thing, 24.0f, 80.0f,
                                [this, kind] { return KindAtMouse() == kind; });
    }

    // Clicks the thing the target names.
    void ClickTarget(ETarget target)
    {
        CEntity* thing = nullptr;
        std::int32_t kind = NONE;
        switch (target)
        {
        case ETarget::Nest:
            thing = m_pStable->GetNest();
            kind = STABLE_NEST;
            break;
        case ETarget::BarePalm:
        case ETarget::BananaPalm:
        {
            CPalmEntity* palm = NearestPalm(target == ETarget::BarePalm ? CPalmEntity::YIELD_WOOD
                                                                        : CPalmEntity::YIELD_BANANAS);
            ASSERT_NE(palm, nullptr);
            thing = palm;
            kind = palm->GetKind();
            break;
        }
        }
        ASSERT_TRUE(PointAt(*thing, kind)) << "never over the kind " << kind;
        m_Session.Click(m_Session.Core().Input().GetMouseX(), m_Session.Core().Input().GetMouseY());
    }

    // Selects the worker with a click on its body, the view centred on it.
    void SelectWorker() { ASSERT_TRUE(QLMTest::SelectByClickOnBody(m_Session, *m_pWorld, *m_pWorker)); }

    std::string StatusLine() const
    {
        CPanelScreen* panel = m_pScreen->GetPanel();
        CStatusHumanEntity* status = panel ? panel->GetStatusLine() : nullptr;
        return status ? status->GetActionText() : std::string();
    }

    std::int32_t HeadState() const
    {
        const auto& commands = m_pWorker->GetCommands();
        return commands.empty() ? NONE_STATE : commands.front()->humanState;
    }

    bool IsCarrying() const { return HeadState() == TAKE_GATHER_STATE && m_pWorker->m_fLoad > 0.0f; }

    CStableEntity* m_pStable = nullptr;
    CHumanEntity* m_pWorker = nullptr;
    std::int32_t m_nWorkerId = 0;
};

class CarriedGoodsOnAPreparedIslandTest : public CarryOnAPreparedIslandTest,
                                          public ::testing::WithParamInterface<SCarryCase>
{
};

TEST_P(CarriedGoodsOnAPreparedIslandTest, OtherWorkClickedForACarrierWaitsUntilTheLoadIsInTheStore)
{
    const SCarryCase& c = GetParam();
    SelectWorker();
    ClickTarget(c.gathering);
    ASSERT_GT(GameSecondsUntil([this] { return IsCarrying(); }, 120.0f), 0.0f);
    const float before = Stored(c.store);

    // Still selected, the carrier is clicked off to other work: it takes the order and says that it
    // carries its load home first.
    ASSERT_TRUE(m_pWorker->IsSelected());
    ClickTarget(c.otherWork);
    EXPECT_EQ(m_pWorker->GetIdea(), c.otherState == CHOP_STATE ? "IdeasChop" : "IdeasCollectBanan");
    EXPECT_EQ(StatusLine(), c.status);

    ASSERT_GT(GameSecondsUntil([&] { return Stored(c.store) != before; }, 120.0f), 0.0f)
        << "the load never reached the store";
    EXPECT_EQ(Stored(c.store), before + c.brought);
    EXPECT_NE(m_pWorker->GetBodyAction(), c.otherState) << "the delivery came first";
    EXPECT_GT(GameSecondsUntil([&] { return m_pWorker->GetBodyAction() == c.otherState; }, 120.0f), 0.0f)
        << "the order that waited was carried out";
}

INSTANTIATE_TEST_SUITE_P(Goods, CarriedGoodsOnAPreparedIslandTest, ::testing::ValuesIn(kCarryCases),
                         [](const ::testing::TestParamInfo<SCarryCase>& info) { return info.param.name; });

// Saved and loaded on the way home, alone and then with an order waiting, the egg carrier comes
// back with its load and its queue as they were, and still delivers first.
TEST_F(CarryOnAPreparedIslandTest, AnEggCarrierSavedOnTheWayHomeLoadsTheSameAndDeliversFirst)
{
    using Queue = std::vector<std::pair<std::int32_t, std::int32_t>>;
    const auto queue = [this]
    {
        Queue states;
        for (const auto& command : m_pWorker->GetCommands())
            states.emplace_back(command->humanState, command->state);
        return states;
    };
    const auto saveAndLoad = [this, &queue](const Queue& expected)
    {
        const std::string file = m_Session.Folder() + "carry.xml";
        ASSERT_TRUE(m_pWorld->SaveToFile(file));
        ASSERT_TRUE(m_pWorld->LoadFromFile(file));
        m_Session.Step();
        m_pWorker = m_pWorld->FindHumanById(m_nWorkerId);
        ASSERT_NE(m_pWorker, nullptr);
        EXPECT_EQ(m_pWorker->GetGatherState(), CURTSEY_EGGS);
        EXPECT_EQ(m_pWorker->m_fLoad, 20.0f);
        EXPECT_EQ(queue(), expected);
    };

    SelectWorker();
    ClickTarget(ETarget::Nest);
    ASSERT_GT(GameSecondsUntil([this] { return IsCarrying(); }, 120.0f), 0.0f);
    EXPECT_EQ(queue(), (Queue{{TAKE_GATHER_STATE, kOrder}}));
    saveAndLoad({{TAKE_GATHER_STATE, kOrder}});
    if (HasFatalFailure())
        return;

    SelectWorker();
    ClickTarget(ETarget::BarePalm);
    EXPECT_EQ(queue(), (Queue{{TAKE_GATHER_STATE, kUrgent}, {CHOP_STATE, kOrder}}));
    saveAndLoad({{TAKE_GATHER_STATE, kUrgent}, {CHOP_STATE, kOrder}});
    if (HasFatalFailure())
        return;

    const float eggs = Stored(EStore::Eggs);
    ASSERT_GT(GameSecondsUntil([&] { return Stored(EStore::Eggs) != eggs; }, 120.0f), 0.0f);
    EXPECT_EQ(Stored(EStore::Eggs), eggs + 20.0f);
    EXPECT_GT(GameSecondsUntil([this] { return m_pWorker->GetBodyAction() == CHOP_STATE; }, 120.0f), 0.0f);
}

} // namespace
