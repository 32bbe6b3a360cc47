#include "tribe/HumanEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "gamedata/Enums.h"
#include "kit/ResourceManager.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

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

// A drawn figure part: its animation and the colour of its quad.
struct SDrawnPart
{
    std::string name;
    std::uint32_t color;
    bool operator==(const SDrawnPart&) const = default;
};

void PrintTo(const SDrawnPart& part, std::ostream* out)
{
    *out << part.name << " 0x" << std::hex << part.color;
}

using DrawnParts = std::vector<SDrawnPart>;

// The session's folder is the game folder: every figure part animation on a texture of its own, so
// the quads drawn tell the parts apart.
class HumanFigureTest : public ::testing::Test
{
protected:
    static constexpr std::uint32_t kSkin = 0xFF806040, kHair = 0xFF302010, kDress = 0xFFC0A080;

    void SetUp() override
    {
        m_OldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_Session.Folder());
        const char* const parts[] = {
            "WomanBodyInterface",         "WomanFace_0_Interface",     "WomanFace_11_Interface",
            "WomanHairFront_1_Interface", "WomanHairBack_1_Interface", "WomanDress_1_Interface",
            "WomanDress_3_Interface",     "ManBodyInterface",          "ManFace_6_Interface",
            "ManHairFront_3_Interface",   "ManHairBack_3_Interface",   "ManDress_2_Interface",
            "ManHairBone_0_Interface",
        };
        std::string script;
        for (const std::string name : parts)
        {
            QLMTest::WriteWhiteTexture("data/Texture/" + name + ".png", 256, 32);
            script += "Texture " + name + "Tex { filename = \"data\\Texture\\" + name + ".png\" }\n" +
                      "Animation " + name + " { texture = " + name +
                      "Tex rect = 0, 0, 16, 32 hotspot = -200, 30 frames = 16 fps = 10 }\n";
        }
        QLMTest::WriteTextFile("data/Resource/main.res", script);
        ASSERT_TRUE(m_Session.Boot<QLMFramework::CEngine>(
            [](QLMFramework::CEngine& engine)
            {
                engine.m_sResourceScript = "data\\Resource\\main.res";
                engine.m_OpenAudioDevice = [] { return nullptr; };
            }));
        for (const std::string name : parts)
            m_PartOfTexture[m_Session.Engine().m_pResourceManager->GetTexture(name + "Tex")] = name;
    }
    void TearDown() override
    {
        m_Session.Shutdown();
        std::filesystem::current_path(m_OldCwd);
    }

    static QLMFramework::SHumanLook Woman() { return {false, kSkin, {1, kDress, ""}, {1, kHair, ""}, 0}; }
    static QLMFramework::SHumanLook ManWithABone()
    {
        return {true, kSkin, {2, kDress, ""}, {3, kHair, "bone"}, 6};
    }
    CHumanEntity* AddPerson(const QLMFramework::SHumanLook& look)
    {
        auto* person = new CHumanEntity(nullptr, 1, look, 20.0f, false, CVector(5.0f, 5.0f), "Ura");
        m_Session.Engine().m_pEntityManager->AddEntity(person);
        return person;
    }
    // The parts the last picture drew, back to front.
    DrawnParts Drawn()
    {
        DrawnParts drawn;
        for (const SQuad& quad : m_Session.Core().GetQuads())
        {
            auto found = m_PartOfTexture.find(quad.tex);
            if (found != m_PartOfTexture.end())
                drawn.push_back({found->second, quad.v[0].col});
        }
        return drawn;
    }

    QLMTest::CHeadlessSession m_Session;
    std::map<HTEXTURE, std::string> m_PartOfTexture;
    std::filesystem::path m_OldCwd;
};

// The part names are kept from frame to frame; a look changed after the first frame, by its setter or
// by writing the look itself, must not be drawn with the names of the old one.
TEST_F(HumanFigureTest, ALookChangedAfterTheFirstFrameDrawsTheNewParts)
{
    const DrawnParts woman = {{"WomanHairBack_1_Interface", kHair},
                              {"WomanFace_0_Interface", kSkin},
                              {"WomanBodyInterface", kSkin},
                              {"WomanDress_1_Interface", kDress},
                              {"WomanHairFront_1_Interface", kHair}};
    struct SCase
    {
        const char* what;
        std::function<void(CHumanEntity&)> change;
        DrawnParts drawn;
    };
    const SCase cases[] = {
        {"set to a man with a bone",
         [](CHumanEntity& person) { person.SetLook(ManWithABone()); },
         {{"ManHairBack_3_Interface", kHair},
          {"ManFace_6_Interface", kSkin},
          {"ManBodyInterface", kSkin},
          {"ManDress_2_Interface", kDress},
          {"ManHairFront_3_Interface", kHair},
          {"ManHairBone_0_Interface", 0xFFFFFFFF}}},
        {"written as a whole",
         [](CHumanEntity& person) { person.m_Look = ManWithABone(); },
         {{"ManHairBack_3_Interface", kHair},
          {"ManFace_6_Interface", kSkin},
          {"ManBodyInterface", kSkin},
          {"ManDress_2_Interface", kDress},
          {"ManHairFront_3_Interface", kHair},
          {"ManHairBone_0_Interface", 0xFFFFFFFF}}},
        {"face and dress written",
         [](CHumanEntity& person)
         {
             person.m_Look.m_nFace = 11;
             person.m_Look.m_Dress.m_nType = 3;
         },
         {{"WomanHairBack_1_Interface", kHair},
          {"WomanFace_11_Interface", kSkin},
          {"WomanBodyInterface", kSkin},
          {"WomanDress_3_Interface", kDress},
          {"WomanHairFront_1_Interface", kHair}}},
        {"made bald",
         [](CHumanEntity& person) { person.m_Look.m_Hair.m_sCorrection = "without"; },
         {{"WomanFace_0_Interface", kSkin},
          {"WomanBodyInterface", kSkin},
          {"WomanDress_1_Interface", kDress}}},
        {"tints written",
         [](CHumanEntity& person)
         {
             person.m_Look.m_nBodyColor = 0xFF112233;
             person.m_Look.m_Hair.m_nColor = 0xFF445566;
         },
         {{"WomanHairBack_1_Interface", 0xFF445566},
          {"WomanFace_0_Interface", 0xFF112233},
          {"WomanBodyInterface", 0xFF112233},
          {"WomanDress_1_Interface", kDress},
          {"WomanHairFront_1_Interface", 0xFF445566}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CHumanEntity* person = AddPerson(Woman());
        m_Session.Step();
        EXPECT_EQ(Drawn(), woman);
        c.change(*person);
        m_Session.Step();
        EXPECT_EQ(Drawn(), c.drawn);
        person->Kill();
        m_Session.Step();
    }
}

} // namespace
