#include "world/TerrainScreen.h"

#include "campaign/TaskManager.h"
#include "framework/app/GameApp.h"
#include "framework/scene/EntityManager.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Sprite.h"
#include "objects/Animals.h"
#include "objects/Object.h"
#include "platform/InputState.h"
#include "support/GameStart.h"
#include "support/HeadlessSession.h"
#include "tribe/HumanEntity.h"
#include "world/ChooseRegionEntity.h"
#include "world/TerrainEntity.h"
#include "world/WaterEntities.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using QLMFramework::CClickWaterEntity;
using QLMFramework::CEntity;
using QLMFramework::CGameApp;
using QLMFramework::CHumanEntity;
using QLMFramework::CObject;
using QLMFramework::CTerrainEntity;
using QLMFramework::CTerrainScreen;
using QLMFramework::CVector;
using QLMFramework::GameDataManager;
using QLMFramework::GetGameDataManager;

namespace fs = std::filesystem;

// The screen fades in from 0.2 at 2 a second of scaled time: 13 frames; a few more to be sure.
constexpr int kSettleFrames = 20;
// 350 pixels a second of scaled time: one frame of 0.02 s under the game's time scale of 1.55.
constexpr float kArrowStepPerFrame = 10.85f;
const std::string kStartingIslandFile = std::string(VELMORIN_GAME_DIR) + "/data/Map/island_1.xml";

// What the starting island's file says about itself.
struct SIslandFile
{
    CVector view{0.0f, 0.0f};
    int people = 0;
};

SIslandFile ReadIslandFile()
{
    SIslandFile file;
    TiXmlDocument document;
    EXPECT_TRUE(document.LoadFile(kStartingIslandFile.c_str())) << kStartingIslandFile;
    const TiXmlHandle island = TiXmlHandle(&document).FirstChildElement("Base").FirstChildElement("Main");
    if (const TiXmlElement* terrain =
            island.FirstChildElement("Settings").FirstChildElement("Terrain").ToElement())
    {
        int x = 0, y = 0;
        terrain->QueryIntAttribute("x", &x);
        terrain->QueryIntAttribute("y", &y);
        file.view = CVector(static_cast<float>(x), static_cast<float>(y));
    }
    for (const TiXmlElement* human =
             island.FirstChildElement("Humans").FirstChildElement("human").ToElement();
         human; human = human->NextSiblingElement("human"))
        ++file.people;
    return file;
}

// Everything the island holds that a save must keep, in words a failed comparison can show.
struct SIslandContents
{
    int columns = 0;
    int rows = 0;
    std::vector<std::int32_t> kinds; // row by row
    std::vector<std::string> objects;
    std::vector<std::string> people;
};

std::string CellText(const CVector& cell)
{
    return std::to_string(static_cast<int>(cell.x)) + ", " + std::to_string(static_cast<int>(cell.y));
}

// A view offset as a failed comparison shows it.
std::string OffsetText(const CVector& offset)
{
    std::ostringstream text;
    text << std::setprecision(9) << offset.x << ", " << offset.y;
    return text.str();
}

SIslandContents ContentsOf(const CTerrainEntity& world)
{
    SIslandContents contents;
    contents.columns = world.GetColumns();
    contents.rows = world.GetRows();
    for (int y = 0; y < contents.rows; ++y)
        for (int x = 0; x < contents.columns; ++x)
            contents.kinds.push_back(
                world.m_CellGrid.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)).kind);
    // Ferns are written in a list of their own and come back after the other objects.
    for (const CObject* object : world.m_Objects)
        contents.objects.push_back("id " + std::to_string(object->m_nUniqueId) + " at " +
                                   CellText(object->m_Cell));
    std::sort(contents.objects.begin(), contents.objects.end());
    for (const CHumanEntity* person : world.m_Humans)
        contents.people.push_back(std::to_string(person->GetId()) + " " + person->GetName() + " at " +
                                  CellText(person->GetCell()));
    return contents;
}

::testing::AssertionResult SameCellKinds(const SIslandContents& expected, const SIslandContents& actual)
{
    if (expected.columns != actual.columns || expected.rows != actual.rows)
        return ::testing::AssertionFailure() << "the grids differ in size";
    int differing = 0;
    std::string first;
    for (std::size_t i = 0; i < expected.kinds.size(); ++i)
    {
        if (expected.kinds[i] == actual.kinds[i])
            continue;
        if (differing++ == 0)
            first = "(" + std::to_string(i % static_cast<std::size_t>(expected.columns)) + ", " +
                    std::to_string(i / static_cast<std::size_t>(expected.columns)) +
                    "): " + std::to_string(expected.kinds[i]) + " became " + std::to_string(actual.kinds[i]);
    }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " cells differ, the first at " << first;
}

// The starting island's screen as a new game opens it, the profile file written at once.
class PreparedIslandScreenTest : public QLMTest::CIslandGameTest
{
protected:
    void SetUp() override
    {
        CIslandGameTest::SetUp();
        if (HasFatalFailure())
            return;
        // As the new player's window would, the profile file is written at once.
        ASSERT_TRUE(GetGameDataManager().SaveUsers());
        // Away from every edge zone, so only what a test does scrolls the view.
        m_Session.MoveMouse(400.0f, 300.0f);
    }

    QLMFramework::EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    std::string UserFolder() const { return m_Session.Folder() + "QLM Brundt/Tuskvale/"; }
    std::string Log() const { return QLMTest::ReadFile(UserFolder() + "app.log"); }
    float ScaledDt() { return kDt * m_Session.Engine().m_fTimeScale; }
    CVector View() const { return CVector(m_pWorld->m_fX, m_pWorld->m_fY); }

    void Settle() { m_Session.Step(kSettleFrames); }

    // The cell under a screen point in the current view.
    CVector CellAt(float x, float y) const
    {
        return CVector(static_cast<float>(static_cast<int>((x - m_pWorld->m_fX) / 20.0f)),
                       static_cast<float>(static_cast<int>((y - m_pWorld->m_fY) / 20.0f)));
    }

    std::int32_t KindAt(float x, float y) const
    {
        const CVector cell = CellAt(x, y);
        return m_pWorld->m_CellGrid.At(static_cast<std::uint32_t>(cell.x), static_cast<std::uint32_t>(cell.y))
            .kind;
    }

    // The first screen point over deep water, row by row over the island part of the screen, clear
    // of the edge zones and the task button; none when the view shows no water.
    bool FindWaterPoint(CVector& point) const
    {
        for (float y = 100.0f; y < 440.0f; y += 20.0f)
        {
            for (float x = 40.0f; x < 760.0f; x += 20.0f)
            {
                if (KindAt(x, y) == QLMFramework::DEEP_WATER)
                {
                    point = CVector(x, y);
                    return true;
                }
            }
        }
        return false;
    }

    std::vector<CClickWaterEntity*> Ripples() const
    {
        std::vector<CClickWaterEntity*> ripples;
        for (CEntity* child : m_pWorld->m_Children)
        {
            if (auto* ripple = dynamic_cast<CClickWaterEntity*>(child); ripple && !ripple->m_bDead)
                ripples.push_back(ripple);
        }
        return ripples;
    }
};

TEST_F(PreparedIslandScreenTest, TheScreenOpensOnTheStartingIslandWithItsPeopleAtTheMapsView)
{
    const SIslandFile file = ReadIslandFile();
    Settle();

    ASSERT_FALSE(Manager().GetScreenStack().empty());
    EXPECT_EQ(Manager().GetScreenStack().back(), m_pScreen);
    EXPECT_EQ(m_pScreen->GetWorldAlpha(), 1.0f);
    EXPECT_EQ(m_pWorld->GetColumns(), 153);
    EXPECT_EQ(m_pWorld->GetRows(), 106);
    EXPECT_GT(file.people, 0);
    EXPECT_EQ(static_cast<int>(m_pWorld->m_Humans.size()), file.people);
    EXPECT_EQ(OffsetText(View()), OffsetText(file.view));
    EXPECT_EQ(GetGameDataManager().GetTerrainScreen(), m_pScreen);

    // The picture holds the island's background.
    std::vector<HTEXTURE> tiles;
    for (const QLMFramework::STerrainTile& tile : m_pWorld->m_Tiles)
    {
        ASSERT_NE(tile.sprite, nullptr);
        tiles.push_back(tile.sprite->GetTexture());
    }
    const std::vector<SQuad> quads = m_Session.Core().GetQuads();
    EXPECT_TRUE(std::any_of(quads.begin(), quads.end(),
                            [&tiles](const SQuad& quad) {
                                return quad.tex != 0 && std::count(tiles.begin(), tiles.end(), quad.tex) != 0;
                            }));
    const std::string log = Log();
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EXPECT_EQ(log.find("ERORR"), std::string::npos) << log;
}

// Each person is drawn as its layers, each tinted with its look's colour: the bare body with the
// skin, the dress and the hair with theirs.
TEST_F(PreparedIslandScreenTest, EveryPersonIsDrawnInLayersTintedByItsLook)
{
    Settle();
    ASSERT_FALSE(m_pWorld->m_Humans.empty());
    const std::vector<SQuad> quads = m_Session.Core().GetQuads();
    for (QLMFramework::CHumanEntity* person : m_pWorld->m_Humans)
    {
        if (person->IsHidden())
            continue;
        const QLMFramework::SHumanLook& look = person->GetLook();
        const float x = person->GetWorldX();
        const float y = person->GetWorldY();
        std::vector<std::uint32_t> tints;
        for (const SQuad& quad : quads)
        {
            const float left = std::min({quad.v[0].x, quad.v[1].x, quad.v[2].x, quad.v[3].x});
            const float right = std::max({quad.v[0].x, quad.v[1].x, quad.v[2].x, quad.v[3].x});
            const float top = std::min({quad.v[0].y, quad.v[1].y, quad.v[2].y, quad.v[3].y});
            const float bottom = std::max({quad.v[0].y, quad.v[1].y, quad.v[2].y, quad.v[3].y});
            // Layers are cut to their own part of the figure: each lies round the person's axis,
            // between the head above the anchor and the feet below it.
            const float middleX = (left + right) / 2.0f;
            const float middleY = (top + bottom) / 2.0f;
            if (quad.tex != 0 && std::abs(middleX - x) < 20.0f && middleY > y - 40.0f && middleY < y + 55.0f)
                tints.push_back(quad.v[0].col);
        }
        std::vector<std::uint32_t> wanted = {look.m_nBodyColor};
        if (person->GetAge() > 10.0f)
            wanted.push_back(look.m_Dress.m_nColor);
        if (person->GetAge() >= 10.0f && look.m_Hair.m_sCorrection != "without")
            wanted.push_back(look.m_Hair.m_nColor);
        for (std::uint32_t tint : wanted)
        {
            EXPECT_NE(std::count(tints.begin(), tints.end(), 0xFF000000u | tint), 0)
                << person->GetName() << " lacks a layer tinted 0x" << std::hex << tint;
        }
    }
}

TEST_F(PreparedIslandScreenTest, HeldArrowKeysScrollTheViewAndStopAtTheLimits)
{
    struct SCase
    {
        const char* name;
        int key;
        CVector stepPerFrame; // of the view offset
        CVector limit;        // the coordinate that stops; the other stays at the map's view
    };
    const SCase cases[] = {
        {"left shows more of the west", QLMPlatform::KEY_LEFT, {kArrowStepPerFrame, 0.0f}, {0.0f, 0.0f}},
        {"right shows more of the east",
         QLMPlatform::KEY_RIGHT,
         {-kArrowStepPerFrame, 0.0f},
         {-2272.0f, 0.0f}},
        {"up shows more of the north", QLMPlatform::KEY_UP, {0.0f, kArrowStepPerFrame}, {0.0f, 0.0f}},
        {"down shows more of the south",
         QLMPlatform::KEY_DOWN,
         {0.0f, -kArrowStepPerFrame},
         {0.0f, -1528.0f}},
    };
    Settle();
    const CVector start = View();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_pWorld->SetScrollOffset(start);
        m_Session.Press(c.key);
        m_Session.Step();
        EXPECT_NEAR(m_pWorld->m_fX - start.x, c.stepPerFrame.x, 1e-3f);
        EXPECT_NEAR(m_pWorld->m_fY - start.y, c.stepPerFrame.y, 1e-3f);

        // Far more frames than the widest way to the edge needs.
        m_Session.Step(300);
        const CVector expected(c.stepPerFrame.x != 0.0f ? c.limit.x : start.x,
                               c.stepPerFrame.y != 0.0f ? c.limit.y : start.y);
        EXPECT_EQ(OffsetText(View()), OffsetText(expected));
        m_Session.Release(c.key);
        m_Session.Step();
        EXPECT_EQ(OffsetText(View()), OffsetText(expected));
    }
}

TEST_F(PreparedIslandScreenTest, LeftDragScrollsTheViewByTheMouseMovementWithinTheLimitsFromViewsSetByHand)
{
    struct SCase
    {
        const char* name;
        CVector start; // view offset
        CVector from, to;
        CVector expected;
    };
    const SCase cases[] = {
        {"the island follows the mouse", {-1610.0f, -1070.0f}, {300, 150}, {220, 110}, {-1690.0f, -1110.0f}},
        {"the north-west corner stops it", {-50.0f, -30.0f}, {300, 150}, {420, 240}, {0.0f, 0.0f}},
        {"the south-east corner stops it", {-2222.0f, -1498.0f}, {300, 150}, {180, 60}, {-2272.0f, -1528.0f}},
    };
    Settle();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_pWorld->SetScrollOffset(c.start);
        m_Session.MoveMouse(c.from.x, c.from.y);
        m_Session.Step();
        m_Session.Press(QLMPlatform::KEY_LBUTTON);
        m_Session.Step();
        EXPECT_EQ(QLMFramework::CChooseRegionEntity::GetDragCount(), 1);
        m_Session.MoveMouse(c.to.x, c.to.y);
        m_Session.Step(2);
        EXPECT_EQ(OffsetText(View()), OffsetText(c.expected));

        // Once the button is up the mouse moves freely.
        m_Session.Release(QLMPlatform::KEY_LBUTTON);
        m_Session.Step();
        m_Session.MoveMouse(c.from.x, c.from.y);
        m_Session.Step(2);
        EXPECT_EQ(OffsetText(View()), OffsetText(c.expected));
    }
}

TEST_F(PreparedIslandScreenTest, AClickOnDeepWaterAboveThePanelMakesARippleThatFadesAway)
{
    Settle();
    CVector water;
    ASSERT_TRUE(FindWaterPoint(water)) << "the map's view shows no water";
    // Open grass east of the shaman's hut, away from the people.
    const CVector land(650.0f, 150.0f);
    ASSERT_NE(KindAt(land.x, land.y), QLMFramework::DEEP_WATER);

    m_Session.Click(land.x, land.y);
    EXPECT_TRUE(Ripples().empty()) << "a click on land";

    m_Session.Click(water.x, water.y);
    const std::vector<CClickWaterEntity*> ripples = Ripples();
    ASSERT_EQ(ripples.size(), 1u) << "at " << water.x << ", " << water.y;
    EXPECT_FLOAT_EQ(ripples.front()->GetWorldX(), water.x);
    EXPECT_FLOAT_EQ(ripples.front()->GetWorldY(), water.y);

    // Two seconds of scaled time, and a little more.
    m_Session.Advance(1.5f);
    EXPECT_TRUE(Ripples().empty());
}

TEST_F(PreparedIslandScreenTest, After180SecondsTheGameIsSavedAndLoadsBackToTheSameIsland)
{
    // Scaled seconds since the screen was made.
    Settle();
    int frames = kSettleFrames;
    const auto scaledTime = [&] { return static_cast<float>(frames) * ScaledDt(); };
    while (scaledTime() < 179.9f)
    {
        m_Session.Step();
        ++frames;
    }
    const std::string save = m_pProfile->GetSaveFile();
    const std::string users = UserFolder() + "users.xml";
    EXPECT_FALSE(fs::exists(save)) << "at " << scaledTime() << " s";
    EXPECT_FALSE(m_pProfile->HasSave());
    EXPECT_NE(QLMTest::ReadFile(users).find("<save>0</save>"), std::string::npos);

    // The island as the frame that saves it finds it: the screen's timer comes before everything
    // the island file put on the island.
    SIslandContents saved;
    while (!fs::exists(save) && scaledTime() < 180.1f)
    {
        saved = ContentsOf(*m_pWorld);
        m_Session.Step();
        ++frames;
    }
    ASSERT_TRUE(fs::exists(save)) << "at " << scaledTime() << " s";
    EXPECT_GE(scaledTime(), 180.0f);

    // The save lies in the per-user folder of the test, and the profile file says there is one.
    EXPECT_EQ(save, UserFolder() + m_pProfile->GetSaveFileName());
    EXPECT_TRUE(m_pProfile->HasSave());
    const std::string profiles = QLMTest::ReadFile(users);
    EXPECT_NE(profiles.find("<save>1</save>"), std::string::npos) << profiles;

    auto* copy = new CTerrainEntity();
    Manager().AddEntity(copy);
    ASSERT_TRUE(copy->LoadFromFile(save)) << Log();
    const SIslandContents loaded = ContentsOf(*copy);
    EXPECT_EQ(loaded.columns, 153);
    EXPECT_EQ(loaded.rows, 106);
    EXPECT_TRUE(SameCellKinds(saved, loaded));
    EXPECT_FALSE(loaded.objects.empty());
    EXPECT_EQ(loaded.objects, saved.objects);
    EXPECT_FALSE(loaded.people.empty());
    EXPECT_EQ(loaded.people, saved.people);

    const std::string again = m_Session.Folder() + "again.xml";
    ASSERT_TRUE(copy->SaveToFile(again));
    EXPECT_TRUE(QLMTest::ReadFile(again) == QLMTest::ReadFile(save)) << "the loaded island saves differently";
}

} // namespace
