/*
 * Checks palms and ferns on a scrolling island: what each palm yields and how it is dressed, how
 * fruit runs out, regrows and is saved, and where ferns move. The fixture boots the engine on a
 * script with the needed pictures, registers a prototype for each palm kind and builds the island.
 * Time passes by quarter-second frames, and some helpers step a frame themselves, so the order of
 * calls counts towards the expected times. Palms are judged by their fields, their child
 * animations and the quads drawn; ferns by their cell after their timer is forced to come due.
 */
#include "objects/Palm.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/Timer.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/UniqueObject.h"
#include "kit/Animation.h"
#include "kit/ResourceManager.h"
#include "objects/GameIsland.h"
#include "platform/HeadlessCore.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"
#include "tribe/HumanEntity.h"
#include "world/Net.h"
#include "world/TerrainEntity.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// An open island of 60 x 40 cells under an 800 x 600 view, so that it scrolls: at the top-left
// the view shows columns 0 to 39 and rows 0 to 29. Column 10 is a wall: the cells left of it are
// free but out of the shaman's reach. Frames last a quarter of a second.
class PalmTest : public QLMTest::CScriptedEngineTest
{
protected:
    // A quarter is exact in binary floating point, so frame times add up without rounding and 240
    // frames are exactly 60 seconds.
    static constexpr float kDt = 0.25f;
    // Added to the kind to give the prototype's id, which lets PlacePalm work out the id from the
    // kind alone.
    static constexpr std::int32_t kFirstPrototype = 97000;

    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        m_Session.SetDt(kDt);
        ASSERT_TRUE(BootOnScript(
            PersonScript() + WhiteTexture("Palm", 100, 190) + WhiteTexture("Fruit", 20, 20) +
            WhiteTexture("Coconut", 20, 20) + WhiteTexture("Fern", 40, 40) +
            "Sprite Palm { texture = PalmTex rect = 0, 0, 100, 190 hotspot = 40, 150 }\n"
            "Sprite Banan { texture = FruitTex rect = 0, 0, 20, 20 hotspot = 10, 10 }\n"
            "Sprite Coco { texture = CoconutTex rect = 0, 0, 20, 20 hotspot = 10, 10 }\n"
            "Sprite Fern { texture = FernTex rect = 0, 0, 40, 40 hotspot = 10, 26 }\n"
            "Sprite FernShaman { texture = FernTex rect = 0, 0, 40, 40 hotspot = 8, 18 }\n"
            "Sprite FernShamanBloom { texture = FernTex rect = 0, 0, 8, 8 hotspot = 4, 4 }\n"
            "Animation TwigAnim_1 { texture = PalmTex rect = 0, 0, 40, 30 frames = 2 fps = 8 }\n"
            "Animation TwigAnim_2 { texture = PalmTex rect = 0, 0, 40, 30 frames = 2 fps = 8 }\n"
            "Animation TwigAnim_3 { texture = PalmTex rect = 0, 0, 40, 30 frames = 2 fps = 8 }\n"));

        GameDataManager& data = GetGameDataManager();
        // Noted before the palms are appended, so that TearDown knows where to cut the list.
        m_nOldPrototypes = data.m_Prototypes.size();
        // Relies on the nine palm kinds being consecutive in the enum, from PALM_1_EMPTY to
        // PALM_3_COCO.
        for (std::int32_t kind = PALM_1_EMPTY; kind <= PALM_3_COCO; ++kind)
            QLMTest::AddTestPrototype(kFirstPrototype + kind, kind, {"X"}, "Palm");

        m_pWorld = new CTerrainEntity();
        Manager().AddEntity(m_pWorld);
        std::vector<std::string> lines(40, std::string(60, '.'));
        for (std::string& line : lines)
            line[10] = '#';
        QLMTest::BuildIsland(*m_pWorld, lines);
        m_Session.Step();
    }

    void TearDown() override
    {
        CScriptedEngineTest::TearDown();
        // Cuts the list back to its old length, which drops what was appended since SetUp. It runs
        // after the base class has been torn down.
        GetGameDataManager().m_Prototypes.resize(m_nOldPrototypes);
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }

    // Reports a failure but still returns null, since GoogleTest's fatal checks can't be used in a
    // function that returns a value. Callers therefore assert on the result before using it.
    CPalmEntity* PlacePalm(std::int32_t kind, const CVector& cell)
    {
        auto* palm = dynamic_cast<CPalmEntity*>(m_pWorld->PlaceObject(kFirstPrototype + kind, cell, false));
        EXPECT_NE(palm, nullptr);
        return palm;
    }

    // The top-left corners of the quads drawn from the fruit texture in the last picture.
    std::vector<CVector> FruitDrawn(const char* texture)
    {
        // Steps one frame to get a fresh picture, so each call also moves the timers on by a
        // quarter of a second.
        m_Session.Step();
        const HTEXTURE fruit = m_Session.Engine().m_pResourceManager->GetTexture(texture);
        std::vector<CVector> corners;
        for (const SQuad& quad : m_Session.Core().GetQuads())
            if (quad.tex == fruit)
                corners.emplace_back(quad.v[0].x, quad.v[0].y);
        return corners;
    }

    // New timers join the frames from the next one on.
    void StepSeconds(float seconds) { m_Session.Step(static_cast<int>(seconds / kDt)); }

    CHumanEntity* AddShaman(const CVector& cell)
    {
        CHumanEntity* shaman = QLMTest::AddSteppedPerson(m_Session, *m_pWorld, cell, 30.0f, true);
        shaman->SetShaman(true);
        return shaman;
    }

    // Lets the fern's relocation timer come due in the next frame.
    void DueNow(CGrassEntity& fern)
    {
        // The first step lets a new timer join the frames. The clock is then set half a frame,
        // 0.125 s, before the event, so the next frame of 0.25 s carries it past the event with
        // room on both sides.
        m_Session.Step();
        CTimer* timer = fern.GetRelocationTimer();
        timer->SetTime(timer->FindEvent(kObjectTimerEvent)->m_fTime - kDt / 2.0f);
        m_Session.Step();
    }

    bool OnScreen(const CVector& cell)
    {
        // Tests the corner of the cell, at 20 units a cell: the cell (25, 5) becomes the point
        // (500, 100).
        return m_pWorld->IsPointOnScreen(CVector(cell.x * 20.0f, cell.y * 20.0f));
    }

    CTerrainEntity* m_pWorld = nullptr;
    std::size_t m_nOldPrototypes = 0;
};

// Covers the three palm shapes with their three crops. The crop decides the yield and the stand
// offsets, and the shape decides how far right the twig sits: 0, 5 or 10.
TEST_F(PalmTest, EachKindTakesItsYieldTwigShadowAndStandOffsets)
{
    struct Case
    {
        std::int32_t kind;
        std::int32_t yield;
        float twigX;
        std::vector<CVector> standOffsets;
    };
    const CVector left(-4.0f, 0.0f);
    const Case cases[] = {
        {PALM_1_EMPTY, CPalmEntity::YIELD_WOOD, 0.0f, {left, CVector(3.0f, 0.0f)}},
        {PALM_1_BANAN, CPalmEntity::YIELD_BANANAS, 0.0f, {}},
        {PALM_1_COCO, CPalmEntity::YIELD_COCONUTS, 0.0f, {}},
        {PALM_2_EMPTY, CPalmEntity::YIELD_WOOD, 5.0f, {left, CVector(4.0f, 0.0f)}},
        {PALM_2_BANAN, CPalmEntity::YIELD_BANANAS, 5.0f, {}},
        {PALM_2_COCO, CPalmEntity::YIELD_COCONUTS, 5.0f, {}},
        {PALM_3_EMPTY, CPalmEntity::YIELD_WOOD, 10.0f, {left, CVector(4.0f, 0.0f)}},
        {PALM_3_BANAN, CPalmEntity::YIELD_BANANAS, 10.0f, {}},
        {PALM_3_COCO, CPalmEntity::YIELD_COCONUTS, 10.0f, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        // The kinds differ, so the palms stand three columns apart and no two share a cell.
        CPalmEntity* palm = PlacePalm(c.kind, CVector(12.0f + 3.0f * static_cast<float>(c.kind), 20.0f));
        ASSERT_NE(palm, nullptr);
        EXPECT_EQ(palm->GetYield(), c.yield);
        // Filled beforehand, so an empty result proves that GetStandOffsets clears the list and
        // does not append to it.
        std::vector<CVector> offsets = {CVector(9.0f, 9.0f)};
        palm->GetStandOffsets(offsets);
        EXPECT_EQ(offsets, c.standOffsets);

        std::vector<CAnimEntity*> twigs;
        for (CEntity* child : palm->m_Children)
            if (auto* twig = dynamic_cast<CAnimEntity*>(child))
                twigs.push_back(twig);
        // Fatal, because both are indexed next. The order matters: the twig is the first animation
        // among the children, its shadow the second.
        ASSERT_EQ(twigs.size(), 2u);
        CAnimEntity& twig = *twigs[0];
        CAnimEntity& shadow = *twigs[1];
        EXPECT_EQ(CVector(twig.m_fX, twig.m_fY), CVector(c.twigX, -130.0f));
        EXPECT_FLOAT_EQ(twig.m_fDepth, 0.0001f);
        EXPECT_EQ(twig.m_nColor, 0xFFFFFFFFu);
        // The shadow lies on the ground, under every object of the island.
        EXPECT_EQ(CVector(shadow.m_fX, shadow.m_fY), CVector(c.twigX, -10.0f));
        EXPECT_LT(shadow.GetWorldDepth(), 0.0f);
        EXPECT_EQ(shadow.m_nColor, 0x40000000u);
        // Both must own their animation, so that one entity's playback and lifetime don't hang on
        // another's.
        for (const CAnimEntity* sway : twigs)
        {
            ASSERT_NE(sway->GetAnimation(), nullptr);
            EXPECT_TRUE(sway->OwnsAnimation());
            EXPECT_TRUE(sway->GetAnimation()->IsPlaying());
        }
    }
}

TEST_F(PalmTest, AnEmptiedFruitPalmHidesItsFruitAndRegrowsItInAMinute)
{
    // The palm stands at (400, 300) on the screen; the bunch hangs at (5, -50) from it.
    CPalmEntity* palm = PlacePalm(PALM_1_BANAN, CVector(20.0f, 15.0f));
    ASSERT_NE(palm, nullptr);
    // The hot spot is the middle of the 20 x 20 fruit, so its corner is at 400 + 5 - 10 = 395 and
    // 300 - 50 - 10 = 240.
    const std::vector<CVector> bunch = {CVector(395.0f, 240.0f)};
    EXPECT_EQ(FruitDrawn("FruitTex"), bunch);

    // An amount below zero is held at 0, and reaching 0 starts the regrowth.
    palm->SetFruit(-1.0f);
    EXPECT_EQ(palm->m_fFruit, 0.0f);
    EXPECT_TRUE(palm->IsRegrowing());
    EXPECT_TRUE(FruitDrawn("FruitTex").empty());

    // The frame drawn in the check above let the timer join. These 238 frames make 59.5 s, and
    // each FruitDrawn below adds a frame, which gives 59.75 s and then 60 s.
    StepSeconds(59.5f);
    EXPECT_TRUE(FruitDrawn("FruitTex").empty()) << "59.75 s";
    EXPECT_EQ(FruitDrawn("FruitTex"), bunch) << "60 s";
    EXPECT_FALSE(palm->IsRegrowing());
    EXPECT_EQ(palm->m_fFruit, CPalmEntity::kFullCrop);
}

// The document stores the time already spent, not the time left: 20 saved of 60 leaves 40 to go.
TEST_F(PalmTest, ARegrowthSavedTwentySecondsInEndsFortySecondsAfterLoading)
{
    CPalmEntity* palm = PlacePalm(PALM_2_COCO, CVector(20.0f, 15.0f));
    ASSERT_NE(palm, nullptr);
    palm->SetFruit(-3.0f);
    m_Session.Step();
    StepSeconds(20.0f);
    TiXmlElement saved("object");
    palm->SaveToXml(saved);
    EXPECT_STREQ(saved.Attribute("cargo"), "0");
    EXPECT_STREQ(saved.Attribute("regeneration_fruit"), "20");

    CPalmEntity* loaded = PlacePalm(PALM_2_COCO, CVector(30.0f, 15.0f));
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(loaded->LoadFromXml(saved));
    EXPECT_EQ(loaded->m_fFruit, 0.0f);
    m_Session.Step();
    // 159 frames, one short of the 40 seconds, so the single step after the check is the one that
    // ends the regrowth.
    StepSeconds(40.0f - kDt);
    EXPECT_TRUE(loaded->IsRegrowing()) << "39.75 s after loading";
    m_Session.Step();
    EXPECT_FALSE(loaded->IsRegrowing());
    EXPECT_EQ(loaded->m_fFruit, CPalmEntity::kFullCrop);
}

TEST_F(PalmTest, OnlyFruitPalmsKeepTheirFruitInTheDocument)
{
    struct Case
    {
        std::int32_t kind;
        const char* cargo;
        const char* regrowth;
        bool loads;
        float fruit;
        bool regrowing;
    };
    // The refused values show the order of loading: a bad cargo leaves the starting 30, while a
    // bad regrowth time comes after the cargo was taken, so the fruit is 3 although loading fails.
    const Case cases[] = {
        {PALM_1_BANAN, "12.5", nullptr, true, 12.5f, false},
        {PALM_3_COCO, "0", "59", true, 0.0f, true},
        {PALM_1_COCO, nullptr, nullptr, true, 30.0f, false},
        // A bare palm gives wood and has no fruit to keep.
        {PALM_2_EMPTY, "5", "3", true, 30.0f, false},
        {PALM_1_BANAN, "1e30", nullptr, false, 30.0f, false},
        {PALM_2_BANAN, "3", "1e30", false, 3.0f, false},
    };
    float column = 12.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.kind) + " " + (c.cargo ? c.cargo : "-"));
        // The column moves on before it is used, so the palms stand in columns 15, 18 and so on up
        // to 30.
        CPalmEntity* palm = PlacePalm(c.kind, CVector(column += 3.0f, 20.0f));
        ASSERT_NE(palm, nullptr);
        TiXmlElement element("object");
        element.SetAttribute("i", static_cast<int>(column));
        element.SetAttribute("j", 20);
        element.SetAttribute("id", 1);
        if (c.cargo)
            element.SetAttribute("cargo", c.cargo);
        if (c.regrowth)
            element.SetAttribute("regeneration_fruit", c.regrowth);
        EXPECT_EQ(palm->LoadFromXml(element), c.loads);
        EXPECT_EQ(palm->m_fFruit, c.fruit);
        EXPECT_EQ(palm->IsRegrowing(), c.regrowing);

        TiXmlElement saved("object");
        palm->SaveToXml(saved);
        // Saving again shows the same rule from the other side: the cargo is written by yield,
        // even when it is full, and the regrowth time just while one is running.
        const bool fruitPalm = palm->GetYield() != CPalmEntity::YIELD_WOOD;
        EXPECT_EQ(saved.Attribute("cargo") != nullptr, fruitPalm);
        EXPECT_EQ(saved.Attribute("regeneration_fruit") != nullptr, c.regrowing);
    }
}

TEST_F(PalmTest, AFernInViewStaysAndOneOutOfViewMovesWhereTheShamanCanReach)
{
    const CHumanEntity* shaman = AddShaman(CVector(45.0f, 20.0f));
    CGrassEntity* fern = m_pWorld->AddGrass();
    CGrassEntity* other = m_pWorld->AddGrass();
    fern->SetCell(CVector(25.0f, 5.0f));
    // Takes one of the cells that the first fern could otherwise choose, so the loop can check
    // that it is left alone.
    other->SetCell(CVector(50.0f, 35.0f));
    m_Session.Step();
    // Fetched once and read after every move, so the fern has to keep this one looping timer
    // throughout.
    const CTimer* timer = fern->GetRelocationTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->m_nMode, CTimer::MODE_LOOP);
    EXPECT_GE(timer->m_fDuration, 300.0f);
    EXPECT_LE(timer->m_fDuration, 390.0f);

    DueNow(*fern);
    EXPECT_EQ(fern->m_Cell, CVector(25.0f, 5.0f)) << "in view";

    // Scrolled to the bottom-right corner, the view shows columns 20 to 59 and rows 10 to 39.
    m_pWorld->SetScrollOffset(CVector(-400.0f, -200.0f));
    // Row 5 is now above the view's first row, 10, so the fern is free to move. Without this the
    // loop would test nothing.
    ASSERT_FALSE(OnScreen(fern->m_Cell));
    std::set<std::pair<float, float>> places;
    // The new cell is picked by chance, so one move proves little; the set collects the cells to
    // show that they vary.
    for (int move = 0; move < 25; ++move)
    {
        SCOPED_TRACE(move);
        DueNow(*fern);
        const CVector cell = fern->m_Cell;
        places.insert({cell.x, cell.y});
        // This is where a fern waits when it finds no place. It is off screen too, so it has to be
        // ruled out before the checks that follow.
        ASSERT_NE(cell, CVector(-1000.0f, -1000.0f));
        EXPECT_FALSE(OnScreen(cell));
        EXPECT_GE(cell.x, 11.0f) << "beyond the wall";
        EXPECT_LE(cell.y, 35.0f) << "above the beach rows";
        EXPECT_TRUE(m_pWorld->m_pNet->IsReachable(shaman->GetCell(), cell));
        EXPECT_NE(cell, other->m_Cell);
        // The next try comes a full period later.
        EXPECT_LT(timer->m_fTime, 1.0f);
    }
    EXPECT_GT(places.size(), 1u);
}

// Column 50 is outside the opening view of columns 0 to 39, so the fern does try to move, but
// there is no shaman from whom to measure the reach.
TEST_F(PalmTest, WithoutAShamanAFernThatTriesToMoveWaitsOffTheIsland)
{
    CGrassEntity* fern = m_pWorld->AddGrass();
    fern->SetCell(CVector(50.0f, 35.0f));
    DueNow(*fern);
    EXPECT_EQ(fern->m_Cell, CVector(-1000.0f, -1000.0f));
}

TEST_F(PalmTest, TheShamansFernKeepsFifteenBloomsRenewedAsTheyFade)
{
    CGrassEntity* fern = m_pWorld->AddGrass();
    fern->SetCell(CVector(20.0f, 15.0f));
    fern->MakeShamanFern();
    ASSERT_EQ(fern->GetBlooms().size(), 15u);
    // The name is a mark: a bloom made later has an empty one, so the check below can tell new
    // blooms from the first fifteen.
    for (CSpriteEntity* bloom : fern->GetBlooms())
        bloom->SetName("first");

    // A bloom lives 3 to 5 seconds.
    StepSeconds(5.5f);
    // Fetched again, because the first blooms have faded by now and pointers to them may no longer
    // be used.
    const std::vector<CSpriteEntity*> now = fern->GetBlooms();
    ASSERT_EQ(now.size(), 15u);
    const std::set<std::uint32_t> colours = {0xFF67FF00, 0xFF67C8FF, 0xFFFFF100};
    for (const CSpriteEntity* bloom : now)
    {
        ASSERT_NE(bloom, nullptr);
        EXPECT_EQ(bloom->GetName(), "") << "renewed";
        EXPECT_FALSE(bloom->m_bDead);
        EXPECT_EQ(bloom->m_pParent, fern);
        EXPECT_EQ(colours.count(bloom->m_nColor), 1u);
        // The blooms stay within a box 40 wide and 40 high that rises from the fern's own
        // position, as y grows downwards.
        EXPECT_GE(bloom->m_fX, 0.0f);
        EXPECT_LE(bloom->m_fX, 40.0f);
        EXPECT_LE(bloom->m_fY, 0.0f);
        EXPECT_GE(bloom->m_fY, -40.0f);
    }
}

} // namespace
