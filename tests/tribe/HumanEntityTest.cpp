#include "tribe/HumanEntity.h"

#include "gamedata/Enums.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using QLMFramework::CHumanEntity;
using QLMFramework::CVector;
using QLMFramework::SHumanCommand;

class HumanEntityTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_Session.Boot()); }

    CHumanEntity MakePerson(const CVector& cell)
    {
        return CHumanEntity(nullptr, 3, QLMFramework::SHumanLook(), 20.0f, false, cell, "Ura");
    }

    QLMTest::CHeadlessSession m_Session;
};

std::unique_ptr<SHumanCommand> Command(std::int32_t addMode, std::int32_t action)
{
    auto command = std::make_unique<SHumanCommand>(addMode, action, CVector(1.0f, 2.0f));
    return command;
}

TEST_F(HumanEntityTest, CellDistanceSumsBothAxesAndCutsTowardZero)
{
    struct SCase
    {
        CVector from;
        CVector to;
        int distance;
    };
    const SCase cases[] = {
        {{5.0f, 5.0f}, {5.0f, 5.0f}, 0},
        {{5.0f, 5.0f}, {2.0f, 9.0f}, 7},
        {{0.0f, 0.0f}, {0.5f, 0.75f}, 1},
        {{0.0f, 0.0f}, {-0.4f, 0.5f}, 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(MakePerson(c.from).GetCellDistance(c.to), c.distance);
}

TEST_F(HumanEntityTest, AnOrderReplacesTheQueueWhileAnUrgentNeedGoesFirst)
{
    CHumanEntity person = MakePerson(CVector(0.0f, 0.0f));
    person.AddCommand(Command(1, QLMFramework::WALK_STATE));
    person.AddCommand(Command(0, QLMFramework::EAT_STATE));
    ASSERT_EQ(person.GetCommands().size(), 2u);
    EXPECT_EQ(person.GetCommands().front()->humanState, QLMFramework::EAT_STATE);

    EXPECT_TRUE(person.AddCommand(Command(1, QLMFramework::SLEEPING_STATE)));
    ASSERT_EQ(person.GetCommands().size(), 1u);
    EXPECT_EQ(person.GetCommands().front()->humanState, QLMFramework::SLEEPING_STATE);
    EXPECT_FALSE(person.AddCommand(nullptr));
}

TEST_F(HumanEntityTest, RemovingAFamilyMemberDropsOnlyTheFirstWithThatId)
{
    QLMFramework::StructFamily family;
    family.AddMember({QLMFramework::PARENT, 4});
    family.AddMember({QLMFramework::KINDER, 9});
    family.AddMember({QLMFramework::KINDER, 4});
    family.RemoveMember(4);
    ASSERT_EQ(family.m_Members.size(), 2u);
    EXPECT_EQ(family.m_Members[0].m_nId, 9);
    EXPECT_EQ(family.m_Members[1].m_nRelation, QLMFramework::KINDER);
    EXPECT_EQ(family.m_Members[1].m_nId, 4);
}

TEST_F(HumanEntityTest, NeedsStayBetweenZeroAndSeven)
{
    QLMFramework::StructNeeds needs;
    needs.SetHunger(-1.0f);
    needs.SetThirst(7.5f);
    needs.SetVivacity(3.25f);
    needs.SetTiredness(0.0f);
    EXPECT_EQ(needs.m_fHunger, 0.0f);
    EXPECT_EQ(needs.m_fThirst, 7.0f);
    EXPECT_EQ(needs.m_fVivacity, 3.25f);
    EXPECT_EQ(needs.m_fTiredness, 0.0f);
    needs.Fill();
    EXPECT_EQ(needs.m_fHunger + needs.m_fThirst + needs.m_fVivacity + needs.m_fTiredness, 28.0f);
}

TEST_F(HumanEntityTest, AVoicePackageOutsideOneToFiveFallsBackToTheFirst)
{
    QLMFramework::SHumanMusic music;
    music.SetPackage(true, 5);
    EXPECT_EQ(music.m_nPackage, 5);
    EXPECT_TRUE(music.m_bMale);
    music.SetPackage(false, 6);
    EXPECT_EQ(music.m_nPackage, 1);
    EXPECT_FALSE(music.m_bMale);
}

TEST_F(HumanEntityTest, APairRecordsEachAsTheOthersSpouse)
{
    QLMFramework::SHumanLook manLook;
    manLook.m_bSex = true;
    CHumanEntity man(nullptr, 1, manLook, 20.0f, false, CVector(0.0f, 0.0f), "Ogg");
    CHumanEntity woman = MakePerson(CVector(1.0f, 0.0f));
    man.PairWith(woman, false);
    ASSERT_EQ(man.m_Family.m_Members.size(), 1u);
    EXPECT_EQ(man.m_Family.m_Members[0].m_nRelation, QLMFramework::WIFE);
    EXPECT_EQ(man.m_Family.m_Members[0].m_nId, 3);
    ASSERT_EQ(woman.m_Family.m_Members.size(), 1u);
    EXPECT_EQ(woman.m_Family.m_Members[0].m_nRelation, QLMFramework::HUSBAND);
    EXPECT_EQ(woman.m_Family.m_Members[0].m_nId, 1);
}

} // namespace
