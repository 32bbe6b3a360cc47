#include "tribe/HumanEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "gamedata/Enums.h"
#include "gamedata/FamilyMember.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/PlayerProfile.h"
#include "objects/Hut.h"
#include "objects/Palm.h"
#include "platform/HeadlessCore.h"
#include "platform/InputState.h"
#include "support/GameStart.h"
#include "support/HeadlessSession.h"
#include "tribe/HumanRules.h"
#include "tribe/LoveEntity.h"
#include "ui/HintGlobalScreen.h"
#include "world/Net.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using namespace QLMFramework::HumanRules;

constexpr unsigned kSeed = 29;

// The starting island with a hut and the kindergarten built near its middle, the random draws
// seeded, hints off and the tribe's own people taken away: each test brings the people it watches.
class IdleLifeOnAPreparedIslandTest : public QLMTest::CIslandGameTest
{
protected:
    void SetUp() override
    {
        CIslandGameTest::SetUp();
        if (HasFatalFailure())
            return;
        m_pProfile->use_hint = false;
        StartNewGameWithEveryTool(kSeed);
        while (!m_pWorld->m_Humans.empty())
            m_pWorld->RemoveHuman(m_pWorld->m_Humans.front()->GetId());
        m_pHut = dynamic_cast<CHutEntity*>(QLMTest::BuildNearMiddle(*m_pWorld, HUT_1));
        m_pKindergarten =
            dynamic_cast<CKinderGartenEntity*>(QLMTest::BuildNearMiddle(*m_pWorld, KINDER_GARTEN));
        ASSERT_NE(m_pHut, nullptr);
        ASSERT_NE(m_pKindergarten, nullptr);
        m_Session.Step();
    }

    // A person on the free cell nearest the point, outside the kindergarten.
    CHumanEntity* AddPerson(const CVector& near, float age, bool man)
    {
        CVector cell;
        if (!m_pWorld->m_pNet->FindNearestFreeCell(near, cell))
            return nullptr;
        for (int step = 0; m_pKindergarten->ContainsCell(cell) && step < 40; ++step)
        {
            if (!m_pWorld->m_pNet->FindNearestFreeCell(cell + CVector(1.0f, 0.0f), cell))
                return nullptr;
        }
        return AddPersonNear(cell, age, man);
    }

    // Nobody is called away by hunger, thirst or sleep while the test watches.
    void KeepFed()
    {
        for (CHumanEntity* person : m_pWorld->m_Humans)
        {
            person->m_fHunger = StructNeeds::kFull;
            person->m_fThirst = StructNeeds::kFull;
            person->m_fTiredness = StructNeeds::kFull;
        }
    }

    static bool IsSpouse(const CHumanEntity& person, const CHumanEntity& other)
    {
        return std::any_of(person.m_Members.begin(), person.m_Members.end(),
                           [&other](const SFamilyMember& member) {
                               return member.m_nId == other.GetId() &&
                                      (member.m_nRelation == HUSBAND || member.m_nRelation == WIFE);
                           });
    }

    CVector Door() const { return m_pHut->m_Cell + CVector(6.0f, 6.0f); }

    // The hint window that is open and not on its way out; null for none. Click-to-continue
    // windows are not in the world's list of open hints.
    CHintGlobalScreen* OpenHintWindow()
    {
        for (CEntity* entity : m_Session.Engine().m_pEntityManager->GetEntities())
        {
            auto* window = dynamic_cast<CHintGlobalScreen*>(entity);
            if (window && !window->m_bClosing && !window->m_bDead)
                return window;
        }
        return nullptr;
    }

    CHutEntity* m_pHut = nullptr;
    CKinderGartenEntity* m_pKindergarten = nullptr;
};

// An idle adult stands a minute to a minute and a half of game time, then wanders off; while a
// hint window is open nobody wanders.
TEST_F(IdleLifeOnAPreparedIslandTest, AnIdleAdultWandersOffAfterAMinuteOrSoButNotUnderAHintOpenedByHand)
{
    CHumanEntity* person = AddPerson(Door(), 25.0f, true);
    ASSERT_NE(person, nullptr);
    const auto wandering = [person] { return person->HasCommand(WALK_STATE); };
    const auto fed = [this] { KeepFed(); };

    m_pProfile->use_hint = true;
    m_pWorld->ResetPendingHints();
    CHintGlobalScreen* hint =
        m_pWorld->ShowHintWithPointer(HINT_FAST_HUMAN_PANEL, "TEXT_HINT_FAST_HUMAN_PANEL", CVector(0, -65),
                                      true, 1.0f, CVector(400, 480), CVector(0, 50), 0.0f);
    ASSERT_NE(hint, nullptr);
    EXPECT_LT(GameSecondsUntil(wandering, 100.0f, fed), 0.0f) << "a hint window is open";

    ASSERT_EQ(OpenHintWindow(), hint);
    m_pProfile->use_hint = false;
    hint->Close();
    m_Session.Advance(1.0f);
    person->ClearCommands();
    person->SetBodyAction(WALK_STATE, kPlayLoop);
    person->SetBodyAction(NONE_STATE, kPlayLoop);
    const float idle = GameSecondsUntil(wandering, 100.0f, fed);
    EXPECT_GE(idle, 59.0f);
    EXPECT_LE(idle, 91.0f);
    EXPECT_EQ(person->GetIdea(), "IdeasWalk");
}

// A child with nothing to do plays by its table, and in the end goes to pester the adult who works.
TEST_F(IdleLifeOnAPreparedIslandTest, AChildPlaysByItsTableAndPestersAnAdultSentToWorkByHand)
{
    CPalmEntity* palm = QLMTest::FindPalm(*m_pWorld, CPalmEntity::YIELD_WOOD);
    ASSERT_NE(palm, nullptr);
    CHumanEntity* worker = AddPerson(palm->m_Cell + CVector(3.0f, 3.0f), 30.0f, true);
    CHumanEntity* child = AddPerson(palm->m_Cell + CVector(5.0f, 5.0f), 5.0f, false);
    ASSERT_NE(worker, nullptr);
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(worker->AddCommand(std::make_unique<SHumanCommand>(kOrder, CHOP_STATE, palm->m_Cell)));

    const std::set<std::int32_t> table = {
        WALK_STATE, WALK_KINDERGARTEN_STATE, SUCK_DUMMY, CHILD_THINK, SWING_STATE, DIVERT_STATE};
    std::set<std::int32_t> played;
    const auto watch = [&]
    {
        KeepFed();
        if (!worker->HasCommand(CHOP_STATE) && !worker->HasCommand(TAKE_GATHER_STATE) &&
            !worker->HasCommand(DIVERT_STATE))
            worker->AddCommand(std::make_unique<SHumanCommand>(kOrder, CHOP_STATE, palm->m_Cell));
        for (const auto& command : child->GetCommands())
            played.insert(command->humanState);
    };
    const float pestered =
        GameSecondsUntil([worker] { return worker->HasCommand(DIVERT_STATE); }, 400.0f, watch);
    EXPECT_GT(pestered, 0.0f);
    EXPECT_TRUE(played.count(DIVERT_STATE));
    for (const std::int32_t state : played)
        EXPECT_TRUE(table.count(state)) << "state " << state;
    EXPECT_GE(played.size(), 2u) << "the child played before it pestered";
}

// Two singles whose love runs low court each other, kiss with hearts rising between them and become
// husband and wife; their family survives a save. Then, childless, they go to the one free hut
// together and come out with a baby.
TEST_F(IdleLifeOnAPreparedIslandTest, TwoSinglesCourtMarryAndHaveABabyInTheFreeHut)
{
    CHumanEntity* man = AddPerson(Door(), 25.0f, true);
    CHumanEntity* woman = AddPerson(Door(), 23.0f, false);
    ASSERT_NE(man, nullptr);
    ASSERT_NE(woman, nullptr);
    const std::int32_t manId = man->GetId(), womanId = woman->GetId();
    man->m_fVivacity = 1.5f;
    woman->m_fVivacity = 1.5f;
    bool kissed = false, hearts = false;
    const auto married = [&]
    {
        KeepFed();
        hearts = hearts || (man->GetLove() && woman->GetLove());
        kissed = kissed || QLMTest::HeardAt(*m_pWorld, *man) == "Kiss" ||
                 QLMTest::HeardAt(*m_pWorld, *woman) == "Kiss";
    };
    ASSERT_GT(GameSecondsUntil([man, woman] { return IsSpouse(*man, *woman) && IsSpouse(*woman, *man); },
                               120.0f, married),
              0.0f);
    m_Session.Step();
    married();
    EXPECT_TRUE(hearts);
    EXPECT_TRUE(kissed);

    const std::string path = m_Session.Folder() + "couple.xml";
    ASSERT_TRUE(m_pWorld->SaveToFile(path));
    ASSERT_TRUE(m_pWorld->LoadFromFile(path));
    m_Session.Step();
    man = m_pWorld->FindHumanById(manId);
    woman = m_pWorld->FindHumanById(womanId);
    ASSERT_NE(man, nullptr);
    ASSERT_NE(woman, nullptr);
    EXPECT_TRUE(IsSpouse(*man, *woman));
    EXPECT_TRUE(IsSpouse(*woman, *man));
    ASSERT_TRUE(man->IsChildlessSpouse(*woman));

    // Love runs low again: this time the couple goes to the hut.
    man->ClearCommands();
    woman->ClearCommands();
    man->m_fVivacity = 1.5f;
    woman->m_fVivacity = 1.5f;
    const std::size_t people = m_pWorld->m_Humans.size();
    bool together = false;
    const auto night = [&]
    {
        KeepFed();
        together = together || (man->HasCommand(SEX_STATE) && woman->HasCommand(SEX_STATE) &&
                                man->GetCommands().front()->cell == woman->GetCommands().front()->cell);
    };
    ASSERT_GT(
        GameSecondsUntil([this, people] { return m_pWorld->m_Humans.size() == people + 1; }, 200.0f, night),
        0.0f);
    EXPECT_TRUE(together) << "both to one hut";
    const CHumanEntity* baby = m_pWorld->m_Humans.back();
    EXPECT_LT(baby->GetAge(), 10.0f);
    EXPECT_FALSE(man->IsChildlessSpouse(*woman));
}

// Selecting an adult plays the first words of its own voice.
TEST_F(IdleLifeOnAPreparedIslandTest, SelectingAnAdultByHandPlaysItsInVoice)
{
    CHumanEntity* person = AddPerson(Door(), 25.0f, false);
    ASSERT_NE(person, nullptr);
    const std::int32_t package = person->m_Music.m_nPackage;
    ASSERT_GE(package, 1);
    ASSERT_LE(package, 5);
    person->SetSelected(true);
    EXPECT_EQ(QLMTest::HeardAt(*m_pWorld, *person), "Woman_" + std::to_string(package) + "_in");
}

// With hints on, the selected person's panels are explained one hint at a time, in their order,
// once the needs window has faded in and the first tutorial hint is done.
TEST_F(IdleLifeOnAPreparedIslandTest, ThePanelHintsOfAPersonSelectedByHandOpenInTheirOrder)
{
    CHumanEntity* person = AddPerson(Door(), 25.0f, true);
    ASSERT_NE(person, nullptr);
    // Only the hints about the person's panels wait to be shown.
    m_pProfile->use_hint = true;
    m_pWorld->ResetPendingHints();
    const std::set<std::int32_t> panelHints = {HINT_FAST_SHAMAN_SYMBOL,      HINT_FAST_ILL_SYMBOL,
                                               HINT_FAST_INFORMATION_BUTTON, HINT_FAST_HUMAN_PANEL,
                                               HINT_FAST_NEXT_HUMAN_BTTN,    HINT_FAST_NEXT_HUMAN_QUICKLY,
                                               HINT_FAST_OWN_NEEDS};
    for (std::int32_t id = 0; id < HINT_NONE; ++id)
    {
        if (!panelHints.count(id))
            m_pWorld->RemovePendingHint(id);
    }
    person->SetSelected(true);
    std::vector<std::int32_t> opened;
    for (int round = 0; round < 8; ++round)
    {
        const auto open = [this] { return OpenHintWindow() != nullptr; };
        if (GameSecondsUntil(open, 5.0f, [this] { KeepFed(); }) < 0.0f)
            break;
        CHintGlobalScreen* hint = OpenHintWindow();
        opened.push_back(hint->m_nHintId);
        // The player reads it and, once it has faded in, clicks it away; the others go as the game
        // closes them.
        if (!m_pWorld->CloseHint(hint->m_nHintId))
        {
            ASSERT_GE(GameSecondsUntil([hint] { return hint->GetWorldAlpha() == 1.0f; }, 2.0f), 0.0f);
            m_Session.Tap(QLMPlatform::KEY_LBUTTON);
        }
        m_Session.Advance(1.0f);
        person->SetSelected(true);
    }
    const std::vector<std::int32_t> order = {HINT_FAST_HUMAN_PANEL, HINT_FAST_NEXT_HUMAN_BTTN,
                                             HINT_FAST_NEXT_HUMAN_QUICKLY, HINT_FAST_OWN_NEEDS,
                                             HINT_FAST_INFORMATION_BUTTON};
    EXPECT_EQ(opened, order);
}

} // namespace
