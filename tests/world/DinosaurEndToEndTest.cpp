#include "objects/Animals.h"

#include "framework/scene/VisualEntities.h"
#include "gamedata/Enums.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Animation.h"
#include "objects/Stable.h"
#include "support/GameStart.h"
#include "support/HeadlessSession.h"
#include "tribe/BodyDinoEntity.h"
#include "tribe/HumanEntity.h"
#include "world/TerrainEntity.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

constexpr unsigned kSeed = 33;
constexpr int kDecoyBananas = 20;

// The starting island as a new game opens it, every tool owned (the lasso too), hints off and a
// stable built near the middle.
class DinosaursOnAPreparedIslandTest : public QLMTest::CSeededIslandGameTest<kSeed>
{
protected:
    void SetUp() override
    {
        CSeededIslandGameTest::SetUp();
        if (HasFatalFailure())
            return;
        m_pStable = dynamic_cast<CStableEntity*>(QLMTest::BuildNearMiddle(*m_pWorld, STABLE));
        ASSERT_NE(m_pStable, nullptr);
        ASSERT_EQ(m_pWorld->m_pStable, m_pStable);
        ASSERT_EQ(m_pWorld->m_Dinos.size(), 2u);
        m_Session.Step();
    }

    bool AnyDinoHas(std::int32_t state) const
    {
        return std::any_of(m_pWorld->m_Dinos.begin(), m_pWorld->m_Dinos.end(),
                           [state](const CDinoEntity* dino) { return dino->HasCommand(state); });
    }

    CDinoEntity* DinoWith(std::int32_t state) const
    {
        for (CDinoEntity* dino : m_pWorld->m_Dinos)
        {
            if (dino->HasCommand(state))
                return dino;
        }
        return nullptr;
    }

    bool IsInside(const CDinoEntity& dino) const { return m_pStable->IsEnclosureCell(dino.m_Cell); }

    // The frame the dinosaur's ground-feeding part shows in its facing; -1 when it shows none.
    static int FeedingFrame(const CDinoEntity& dino)
    {
        const CAnimEntity* shown =
            dino.GetBody() ? dino.GetBody()->GetPartAnimation(FEED_GROUND, dino.GetDirection()) : nullptr;
        return shown && shown->GetAnimation() ? shown->GetAnimation()->GetFrame() : -1;
    }

    // Moves the mouse over the thing until the stable reports that kind under it.
    bool PointAt(CEntity& thing, std::int32_t kind)
    {
        return QLMTest::PointAt(m_Session, *m_pWorld, thing, 20.0f, 40.0f,
                                [this, kind] { return m_pStable->GetKindUnderMouse() == kind; });
    }

    // Sends only that person with a click on the thing.
    void SendTo(CHumanEntity& person, CEntity& thing, std::int32_t kind)
    {
        for (CHumanEntity* other : m_pWorld->m_Humans)
            other->SetSelected(other == &person);
        ASSERT_TRUE(PointAt(thing, kind)) << "never over the kind " << kind;
        m_Session.Click(m_Session.Core().Input().GetMouseX(), m_Session.Core().Input().GetMouseY());
        m_Session.Step(2);
        person.SetSelected(false);
    }

    // A grown-up of the tribe who is not the shaman.
    CHumanEntity* Worker() const
    {
        for (CHumanEntity* person : m_pWorld->m_Humans)
        {
            if (!person->IsShaman() && person->GetAge() >= 16.0f)
                return person;
        }
        return nullptr;
    }

    CStableEntity* m_pStable = nullptr;
};

TEST_F(DinosaursOnAPreparedIslandTest, DinosaursRoamAndFeedButNeverStopInsideTheStable)
{
    std::set<std::int32_t> actions;
    std::vector<CVector> starts;
    for (const CDinoEntity* dino : m_pWorld->m_Dinos)
        starts.push_back(dino->m_Cell);
    bool entered = false;
    SetFrameSeconds(0.04f);
    GameSecondsUntil([] { return false; }, 150.0f,
                     [&]
                     {
                         for (const CDinoEntity* dino : m_pWorld->m_Dinos)
                         {
                             actions.insert(dino->GetAction());
                             entered = entered || IsInside(*dino);
                         }
                     });
    EXPECT_FALSE(entered) << "no decoy was set, so nothing leads a dinosaur into the stable";
    EXPECT_TRUE(actions.count(WALK_STATE));
    EXPECT_TRUE(actions.count(FEED_GROUND) || actions.count(FEED_TREE)) << "fed at a palm or on the ground";
    for (std::size_t i = 0; i < starts.size(); ++i)
        EXPECT_NE(m_pWorld->m_Dinos[i]->m_Cell, starts[i]) << "dinosaur " << i << " roamed";
}

TEST_F(DinosaursOnAPreparedIslandTest,
       ADecoyFromAStockFilledByHandLuresADinosaurThatLaysItsEggsAndThePeopleCollectThem)
{
    CLassoEntity* lasso = m_pStable->GetLasso();
    CNestEntity* nest = m_pStable->GetNest();
    ASSERT_NE(lasso, nullptr);
    ASSERT_NE(nest, nullptr);
    EXPECT_TRUE(lasso->IsWorldVisible()) << "the tribe owns the lasso";
    EXPECT_EQ(m_pStable->GetKind(), STABLE);

    // One person sent to the lasso takes twenty bananas from the stock at the food depot and sets
    // the decoy.
    ASSERT_NE(QLMTest::BuildNearMiddle(*m_pWorld, HUT_DEPOT_EAT), nullptr);
    CHumanEntity* worker = Worker();
    ASSERT_NE(worker, nullptr);
    m_pProfile->m_Cargo.AddBananas(static_cast<float>(kDecoyBananas + 5));
    const float bananas = m_pProfile->m_Cargo.GetBananas();
    SendTo(*worker, *lasso, STABLE_LASSO);
    EXPECT_TRUE(worker->HasCommand(GATHER_BANAN_FOR_DECOY));
    SetFrameSeconds(0.04f);
    ASSERT_GT(GameSecondsUntil([lasso] { return lasso->HasDecoy(); }, 150.0f), 0.0f);
    EXPECT_EQ(m_pProfile->m_Cargo.GetBananas(), bananas - static_cast<float>(kDecoyBananas));

    // The person wanders off, maybe only as far as the paddock, and idles there for a while; within
    // ten seconds of the stable's being empty one dinosaur, and only one, sets off for the decoy.
    const float left = GameSecondsUntil([this] { return !m_pStable->IsHumanInside(); }, 120.0f);
    ASSERT_GE(left, 0.0f);
    const float called = GameSecondsUntil([this] { return AnyDinoHas(GO_IN_DECOY_STATE); }, 12.0f);
    ASSERT_GT(called, 0.0f);
    EXPECT_LE(called, 10.5f);
    CDinoEntity* dino = DinoWith(GO_IN_DECOY_STATE);
    ASSERT_NE(dino, nullptr);
    EXPECT_EQ(std::count_if(m_pWorld->m_Dinos.begin(), m_pWorld->m_Dinos.end(),
                            [](const CDinoEntity* d) { return d->HasCommand(GO_IN_DECOY_STATE); }),
              1);

    // It walks in and eats; the barrier shuts behind it at the seventh frame of its meal. A called
    // dinosaur may be turned away on its way and the lasso call again: the one that eats may be the
    // other.
    SetFrameSeconds(0.02f);
    int closedAt = -2;
    ASSERT_GT(GameSecondsUntil([this] { return !m_pStable->IsBarrierOpen(); }, 120.0f), 0.0f);
    const auto inside = std::find_if(m_pWorld->m_Dinos.begin(), m_pWorld->m_Dinos.end(),
                                     [this](const CDinoEntity* d) { return IsInside(*d); });
    ASSERT_NE(inside, m_pWorld->m_Dinos.end()) << "the barrier shut with no dinosaur inside";
    dino = *inside;
    closedAt = FeedingFrame(*dino);
    EXPECT_EQ(closedAt, 7);
    EXPECT_EQ(dino->GetAction(), FEED_GROUND);
    EXPECT_TRUE(IsInside(*dino));
    EXPECT_FALSE(lasso->HasDecoy());

    // Saved and loaded while it is shut in, about to lay.
    ASSERT_GT(GameSecondsUntil([dino] { return dino->HasCommand(LAY_EGG_STATE); }, 10.0f), 0.0f);
    const std::string save = m_Session.Folder() + "stable.xml";
    ASSERT_TRUE(m_pWorld->SaveToFile(save));
    ASSERT_TRUE(m_pWorld->LoadFromFile(save));
    m_Session.Step();
    m_pStable = m_pWorld->m_pStable;
    ASSERT_NE(m_pStable, nullptr);
    lasso = m_pStable->GetLasso();
    nest = m_pStable->GetNest();
    EXPECT_FALSE(m_pStable->IsBarrierOpen());
    EXPECT_FALSE(lasso->HasDecoy());
    EXPECT_FALSE(nest->HasEggs());
    dino = DinoWith(LAY_EGG_STATE);
    ASSERT_NE(dino, nullptr) << "the dinosaur's command came back";

    // The eggs are laid, the barrier opens and the dinosaur leaves.
    SetFrameSeconds(0.04f);
    ASSERT_GT(GameSecondsUntil([nest] { return nest->HasEggs(); }, 60.0f), 0.0f);
    EXPECT_TRUE(m_pStable->IsBarrierOpen());
    ASSERT_GT(GameSecondsUntil([this, dino] { return !IsInside(*dino); }, 60.0f), 0.0f);

    // A person sent to the nest collects them.
    worker = Worker();
    ASSERT_NE(worker, nullptr);
    const float eggs = m_pProfile->m_Cargo.GetEggs();
    SendTo(*worker, *nest, STABLE_NEST);
    EXPECT_TRUE(worker->HasCommand(CURTSEY_EGGS));
    ASSERT_GT(GameSecondsUntil([nest] { return !nest->HasEggs(); }, 150.0f), 0.0f);
    ASSERT_GT(GameSecondsUntil([this, eggs] { return m_pProfile->m_Cargo.GetEggs() > eggs; }, 150.0f), 0.0f);
}

TEST_F(DinosaursOnAPreparedIslandTest, APersonPutInsideTheStableByHandTurnsTheDinosaursAway)
{
    CLassoEntity* lasso = m_pStable->GetLasso();
    ASSERT_NE(lasso, nullptr);
    lasso->ShowDecoy();
    CVector inside = lasso->GetDecoyCell();
    inside.y -= 4.0f;
    ASSERT_TRUE(m_pStable->IsEnclosureCell(inside));
    CHumanEntity* guard = AddPersonNear(inside, 20.0f, true);
    ASSERT_NE(guard, nullptr);
    ASSERT_TRUE(m_pStable->IsHumanInside());
    SetFrameSeconds(0.04f);
    EXPECT_LT(GameSecondsUntil([this] { return AnyDinoHas(GO_IN_DECOY_STATE); }, 21.0f), 0.0f)
        << "two calls of the lasso, and nobody came";

    // Once the guard has left one comes; the guard going back in turns it away at once.
    const CVector post = guard->GetCell();
    m_pWorld->RemoveHuman(guard->GetId());
    ASSERT_FALSE(m_pStable->IsHumanInside());
    ASSERT_GT(GameSecondsUntil([this] { return AnyDinoHas(GO_IN_DECOY_STATE); }, 11.0f), 0.0f);
    CDinoEntity* dino = DinoWith(GO_IN_DECOY_STATE);
    ASSERT_NE(AddPersonNear(post, 20.0f, false), nullptr);
    m_Session.Step();
    EXPECT_FALSE(dino->HasCommand(GO_IN_DECOY_STATE));
    EXPECT_TRUE(lasso->HasDecoy()) << "the decoy waits for a later call";
}

} // namespace
