#include "campaign/MapScreen.h"

#include "campaign/CampaignWindowFixture.h"
#include "framework/gui/MyButtonEntity.h"
#include "frontend/PlayScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Font.h"
#include "objects/GameIsland.h"
#include "platform/HeadlessCore.h"
#include "platform/InputState.h"
#include "ui/HintGlobalScreen.h"
#include "ui/PanelScreen.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMPlatform::KEY_ENTER;
using QLMPlatform::KEY_LBUTTON;
using QLMPlatform::SDrawCall;

// Long enough for the map's fade and then the island's on it to end, and for the view rectangle
// or a hint window to show.
constexpr float kSettled = 1.5f;
const CVector kView(-1000.0f, -500.0f);
// The buttons of the island's bottom bar, which the map hides while it shows the island.
const char* const kBarButtons[] = {"Menu", "Map", "Build", "Tools"};

// A running game: the controller holds a real island screen (layer 30) with its world, whose six
// background tiles are the campaign fixture's white pictures, on an island of 40 x 30 cells. The
// profile's task loads nothing, and hints are off unless a test turns them on.
class MapScreenTest : public QLMTest::CCampaignWindowTest
{
protected:
    void SetUp() override
    {
        QLMTest::CCampaignWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        Profile().SetTask(-1);
        Profile().use_hint = false;
        m_pScreen = QLMTest::OpenIslandScreen(Manager(), &m_pController);
        m_pWorld = m_pScreen->m_pWorld;
        m_pWorld->ResizeGrids(800, 600);
        m_pWorld->SetScrollOffset(kView);
        m_Session.Advance(kSettled);
    }

    // As the island screen opens it.
    CMapScreen* OpenMap()
    {
        auto* map = new CMapScreen();
        map->SetLayer(35);
        Manager().AddEntity(map);
        return map;
    }
    CMapScreen* OpenMapAndSettle()
    {
        CMapScreen* map = OpenMap();
        m_Session.Advance(kSettled);
        return map;
    }
    // A press of the left button at the point, released in the next frame.
    void ClickAt(float x, float y) { m_Session.Click(x, y); }
    // The lines of the last picture.
    std::vector<SDrawCall> Lines()
    {
        std::vector<SDrawCall> lines;
        for (const SDrawCall& call : m_Session.Core().GetDrawCalls())
            if (call.kind == SDrawCall::LINE)
                lines.push_back(call);
        return lines;
    }
    CEntity* Button(const std::string& name) const
    {
        for (CEntity* child : m_pScreen->m_Children)
            if (child->GetName() == name && !child->m_bDead)
                return child;
        return nullptr;
    }
    // Hidden: the buttons of the bar and the resource panel; shown: all of them.
    void ExpectIslandButtons(bool hidden)
    {
        for (const char* name : kBarButtons)
        {
            ASSERT_TRUE(Button(name)) << name;
            EXPECT_EQ(Button(name)->m_bHidden, hidden) << name;
        }
        ASSERT_TRUE(m_pScreen->GetPanel());
        EXPECT_EQ(m_pScreen->GetPanel()->m_bHidden, hidden);
    }
    // The island as it was before the map: full size, the view where it was, fully shown.
    void ExpectIslandRestored(const CVector& view = kView)
    {
        EXPECT_FLOAT_EQ(m_pWorld->m_fScaleX, 1.0f);
        EXPECT_FLOAT_EQ(m_pWorld->m_fScaleY, 1.0f);
        EXPECT_NEAR(m_pWorld->m_fX, view.x, 0.01f);
        EXPECT_NEAR(m_pWorld->m_fY, view.y, 0.01f);
        EXPECT_FLOAT_EQ(m_pWorld->m_fAlpha, 1.0f);
        ExpectIslandButtons(false);
    }
    // A hint window the world opens for a pending hint of the island.
    CHintGlobalScreen* OpenIslandHint(std::int32_t id)
    {
        m_pWorld->m_PendingHints.push_back(id);
        return m_pWorld->ShowHintWithPointer(id, "TEXT_TEST", CVector(0.0f, 0.0f), false, 0.6f,
                                             CVector(400.0f, 200.0f), CVector(0.0f, 50.0f), 0.0f);
    }
    // The open hint window of that id, click-to-continue ones included.
    CHintGlobalScreen* FindHint(std::int32_t id)
    {
        for (CEntity* entity : Manager().GetEntities())
            if (auto* hint = dynamic_cast<CHintGlobalScreen*>(entity);
                hint && !hint->m_bDead && hint->m_nHintId == id)
                return hint;
        return nullptr;
    }

    CPlayScreen* m_pController = nullptr;
    CTerrainScreen* m_pScreen = nullptr;
    CTerrainEntity* m_pWorld = nullptr;
};

TEST_F(MapScreenTest, MapFadesInThenShrinksTheLiveIslandIntoItsFrameBelowIt)
{
    CMapScreen* map = OpenMap();
    EXPECT_EQ(Manager().GetScreenStack().back(), map);
    EXPECT_TRUE(m_pScreen->m_bPaused) << "the island waits under the map";
    EXPECT_TRUE(IsMade("WindowMap")) << "the map's group is loaded as it opens";
    EXPECT_FLOAT_EQ(map->GetWorldAlpha(), 0.0f);
    m_Session.Advance(0.25f);
    EXPECT_GT(map->GetWorldAlpha(), 0.0f);
    EXPECT_LT(map->GetWorldAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(m_pWorld->m_fScaleX, 1.0f) << "the island stays as it is while the frame fades in";

    // Once the frame is shown the island goes into it, under it in the drawing order, and fades in.
    ASSERT_GE(m_Session.StepUntil([&] { return m_pWorld->m_fScaleX != 1.0f; }, 10), 0);
    EXPECT_FLOAT_EQ(map->GetWorldAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(map->m_fLayer, 0.0f);
    EXPECT_FLOAT_EQ(m_pWorld->m_fScaleX, 0.24f);
    EXPECT_FLOAT_EQ(m_pWorld->m_fScaleY, 0.24f);
    EXPECT_FLOAT_EQ(m_pWorld->GetWorldX(), 35.0f);
    EXPECT_FLOAT_EQ(m_pWorld->GetWorldY(), 40.0f);
    EXPECT_FLOAT_EQ(m_pWorld->m_fAlpha, 0.0f);
    ExpectIslandButtons(true);
    m_Session.Step(2);
    EXPECT_GT(m_pWorld->m_fAlpha, 0.0f);
    EXPECT_LT(m_pWorld->m_fAlpha, 1.0f);
    EXPECT_TRUE(map->IsFading());
    m_Session.Advance(kSettled);
    EXPECT_FLOAT_EQ(m_pWorld->m_fAlpha, 1.0f);
    EXPECT_FALSE(map->IsFading());

    const std::vector<SQuad> frames = QuadsOf("WindowMap");
    ASSERT_EQ(frames.size(), 1u);
    ExpectBox(frames[0], {0, 0, 800, 600});
    // The island draws its own 1024-pixel tiles at 0.24 from the map area's corner (35, 40), each
    // from a whole pixel: 245.76 pixels each.
    const std::vector<SQuad> tiles = QuadsOf("BG_Island__1");
    ASSERT_EQ(tiles.size(), 6u);
    const QLMTest::SBox expected[] = {
        {35, 40, 280.76f, 285.76f},  {280, 40, 525.76f, 285.76f},  {526, 40, 771.76f, 285.76f},
        {35, 285, 280.76f, 530.76f}, {280, 285, 525.76f, 530.76f}, {526, 285, 771.76f, 530.76f},
    };
    for (std::size_t i = 0; i < tiles.size(); ++i)
    {
        SCOPED_TRACE(i);
        ExpectBox(tiles[i], expected[i]);
        EXPECT_EQ(tiles[i].v[0].col, 0xFFFFFFFFu);
    }
    const std::vector<SQuad>& quads = m_Session.Core().GetQuads();
    std::size_t frameAt = quads.size(), firstTileAt = quads.size();
    for (std::size_t i = 0; i < quads.size(); ++i)
    {
        if (quads[i].tex == Texture("WindowMap") && frameAt == quads.size())
            frameAt = i;
        if (quads[i].tex == Texture("BG_Island__1") && firstTileAt == quads.size())
            firstTileAt = i;
    }
    EXPECT_LT(frameAt, firstTileAt) << "the island is drawn over the frame";
    // "map" at 1.1 centred on x 400 at the top in white, and "ok" in ink on the light button below
    // the map area.
    int heading = 0, caption = 0;
    for (const SQuad& glyph : GlyphsIn(0xFFFFFFFF))
    {
        const QLMTest::SBox box = BoxOf(glyph);
        heading += box.y1 == 0.0f && box.x1 >= 386.0f && box.x2 <= 414.0f ? 1 : 0;
    }
    for (const SQuad& glyph : GlyphsIn(0xFF000000u | QLMFramework::kParchmentInk))
        caption += BoxOf(glyph).y1 > 540.0f ? 1 : 0;
    EXPECT_EQ(heading, 3);
    EXPECT_EQ(caption, 2);
}

TEST_F(MapScreenTest, MapDoneButtonGivesTheIslandBackAtOnceAndFadesOut)
{
    CMapScreen* map = OpenMapAndSettle();
    const CEntityRef held(map);
    m_Session.Tap(KEY_ENTER);
    EXPECT_TRUE(map->IsClosing());
    EXPECT_LT(map->GetWorldAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(map->m_fLayer, 35.0f);
    ExpectIslandRestored();
    EXPECT_TRUE(m_Session.IsOnStack(held)) << "the island waits while the map fades out";

    m_Session.Advance(kSettled);
    EXPECT_FALSE(m_Session.Holds(held));
    EXPECT_EQ(Manager().GetScreenStack().back(), m_pScreen);
    EXPECT_FALSE(m_pScreen->m_bPaused);
    EXPECT_FALSE(IsMade("WindowMap")) << "the map's group goes with it";
    ExpectIslandRestored();
}

TEST_F(MapScreenTest, MapClosedWhileTheIslandFadesInOnItGivesTheIslandBackFullyShown)
{
    CMapScreen* map = OpenMap();
    const CEntityRef held(map);
    ASSERT_GE(m_Session.StepUntil([&] { return m_pWorld->m_fScaleX != 1.0f; }, 10), 0);
    m_Session.Step(2);
    ASSERT_GT(m_pWorld->m_fAlpha, 0.0f);
    ASSERT_LT(m_pWorld->m_fAlpha, 1.0f);

    map->Close();
    ExpectIslandRestored();
    m_Session.Advance(kSettled);
    EXPECT_FALSE(m_Session.Holds(held));
    ExpectIslandRestored();
}

TEST_F(MapScreenTest, MapClickMovesTheViewToThatPlaceAndCloses)
{
    struct SCase
    {
        const char* where;
        float x, y;
        float wait;     // after opening
        bool rectangle; // shown before the click
        bool moves;
        float offsetX, offsetY;
    };
    const SCase cases[] = {
        {"inside the click area", 700, 300, kSettled, true, true, -2165.77f, -747.10f},
        // (96 x 2672 / 702, 72 x 1828 / 460) is about (365.4, 286.1), past the island's edge.
        {"at the map area's corner, clamped to the island's top left", 35, 40, kSettled, true, true, 0, 0},
        {"at the click area's far corner, clamped to the island's bottom right", 736, 499, kSettled, true,
         true, -2272, -1528},
        {"right of the click area, where the view rectangle still shows", 760, 300, kSettled, true, false,
         kView.x, kView.y},
        {"below the click area", 400, 520, kSettled, true, false, kView.x, kView.y},
        {"while the frame fades in", 700, 300, 0.125f, false, false, kView.x, kView.y},
        {"while the island fades in on the map", 700, 300, 0.75f, false, false, kView.x, kView.y},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.where);
        m_pWorld->SetScrollOffset(kView);
        CMapScreen* map = OpenMap();
        const CEntityRef held(map);
        m_Session.MoveMouse(c.x, c.y);
        m_Session.Advance(c.wait);
        EXPECT_EQ(!Lines().empty(), c.rectangle);
        ClickAt(c.x, c.y);

        EXPECT_EQ(map->IsClosing(), c.moves);
        // Closing without a move gives the island its view back.
        map->Close();
        EXPECT_NEAR(m_pWorld->m_fX, c.offsetX, 0.01f);
        EXPECT_NEAR(m_pWorld->m_fY, c.offsetY, 0.01f);
        m_Session.Advance(kSettled);
        ASSERT_FALSE(m_Session.Holds(held));
    }
}

TEST_F(MapScreenTest, MapViewRectangleFollowsTheMouseInsideTheMapArea)
{
    struct SCase
    {
        const char* where;
        float x, y;
        bool shown;
        float left, top; // of the 192 x 144 rectangle
    };
    const SCase cases[] = {
        {"in the middle", 400, 300, true, 304, 228},
        {"near the map area's top left", 50, 50, true, 35, 40},
        {"near its far corner", 770, 535, true, 580, 396},
        {"beside the map area", 790, 300, false, 0, 0},
        {"below it, on the button", 400, 560, false, 0, 0},
    };
    OpenMapAndSettle();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.where);
        m_Session.MoveMouse(c.x, c.y);
        m_Session.Advance(kSettled);
        const std::vector<SDrawCall> lines = Lines();
        if (!c.shown)
        {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        // Two outlines, each inset by a pixel: the rectangle in black, the one a pixel larger in
        // paler black.
        ASSERT_EQ(lines.size(), 8u);
        EXPECT_EQ(lines[0].color, 0xFF000000u);
        EXPECT_FLOAT_EQ(lines[0].x1, c.left + 1);
        EXPECT_FLOAT_EQ(lines[0].y1, c.top + 1);
        EXPECT_FLOAT_EQ(lines[0].x2, c.left + 191);
        EXPECT_FLOAT_EQ(lines[2].y1, c.top + 143);
        EXPECT_EQ(lines[4].color, 0x9B000000u);
        EXPECT_FLOAT_EQ(lines[4].x1, c.left);
        EXPECT_FLOAT_EQ(lines[4].y1, c.top);
        EXPECT_FLOAT_EQ(lines[4].x2, c.left + 192);
        EXPECT_FLOAT_EQ(lines[6].y1, c.top + 144);
    }
}

TEST_F(MapScreenTest, MapClicksWaitOnlyWhileTheTutorialsLessonOnTheMapIsPending)
{
    struct SCase
    {
        const char* what;
        bool useHint;
        std::vector<std::int32_t> pending;
        bool allowed;
    };
    const SCase cases[] = {
        {"the lesson's first hint pending", true, {HINT_FAST_MAP_QUICKLY_MOVE}, false},
        {"its second hint pending", true, {HINT_FAST_MAP_QUICKLY_GO}, false},
        {"hints turned off", false, {HINT_FAST_MAP_QUICKLY_MOVE, HINT_FAST_MAP_QUICKLY_GO}, true},
        {"only another hint pending", true, {HINT_FAST_BTTN_BUILD}, true},
    };
    CMapScreen* map = OpenMap();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Profile().use_hint = c.useHint;
        m_pWorld->m_PendingHints = c.pending;
        EXPECT_EQ(map->IsClickAllowed(), c.allowed);
    }
}

// The lesson: the first hint asks for a click anywhere; the second points at a place on the map,
// and only a click near it counts, which moves the view there and ends the lesson.
TEST_F(MapScreenTest, MapHintsTeachTheClickAndOnlyTheLessonsClickCounts)
{
    Profile().use_hint = true;
    m_pWorld->m_PendingHints = {HINT_FAST_MAP_QUICKLY_MOVE, HINT_FAST_MAP_QUICKLY_GO};
    CMapScreen* map = OpenMapAndSettle();
    const CEntityRef held(map);

    CHintGlobalScreen* first = FindHint(HINT_FAST_MAP_QUICKLY_MOVE);
    ASSERT_TRUE(first);
    EXPECT_FLOAT_EQ(first->m_fLayer, 46.1f);
    EXPECT_TRUE(first->IsClickToContinue());
    EXPECT_FALSE(first->GetPointer()) << "the first hint has no arrow";
    EXPECT_FLOAT_EQ(first->m_fX, 400.0f);
    EXPECT_FLOAT_EQ(first->m_fY, 400.0f);
    EXPECT_FALSE(FindHint(HINT_FAST_MAP_QUICKLY_GO)) << "one hint at a time";
    m_Session.Tap(KEY_ENTER);
    EXPECT_FALSE(map->IsClosing()) << "Done waits for the lesson";

    // The click that dismisses the first hint does not move the view; the second comes once the
    // player has left the map alone a moment.
    ClickAt(700, 300);
    EXPECT_FALSE(map->IsClosing());
    m_Session.Advance(kSettled);
    EXPECT_FALSE(FindHint(HINT_FAST_MAP_QUICKLY_MOVE));
    m_Session.StepUntil(
        [this]
        {
            const CHintGlobalScreen* shown = m_pWorld->GetCurrentHint();
            return shown && shown->m_fAlpha == 1.0f;
        },
        40);
    CHintGlobalScreen* second = m_pWorld->GetCurrentHint();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->m_nHintId, HINT_FAST_MAP_QUICKLY_GO);
    EXPECT_FLOAT_EQ(second->m_fLayer, 46.1f);
    EXPECT_FALSE(second->IsClickToContinue());
    EXPECT_TRUE(second->GetPointer());
    EXPECT_FLOAT_EQ(second->m_fX, 205.0f);
    EXPECT_FLOAT_EQ(second->m_fY, 330.0f);
    ASSERT_FLOAT_EQ(second->m_fAlpha, 1.0f);

    // Ordinary clicks, a click 50 from the place (city-block distance from (205, 340)) and Done do
    // nothing.
    for (const CVector& point : {CVector(700, 300), CVector(235, 360), CVector(205, 290)})
    {
        SCOPED_TRACE(point.x);
        ClickAt(point.x, point.y);
        EXPECT_FALSE(map->IsClosing());
        EXPECT_NEAR(m_pWorld->m_fX, 35.0f, 0.01f);
    }
    m_Session.Tap(KEY_ENTER);
    EXPECT_FALSE(map->IsClosing());

    ClickAt(225, 365);
    EXPECT_TRUE(map->IsClosing());
    // The view rectangle centred on (205, 330) of the map.
    EXPECT_NEAR(m_pWorld->m_fX, -74.0f * 2672.0f / 702.0f, 0.01f);
    EXPECT_NEAR(m_pWorld->m_fY, -218.0f * 1828.0f / 460.0f, 0.01f);
    EXPECT_FALSE(m_pWorld->GetCurrentHint());
    m_Session.Advance(kSettled);
    EXPECT_FALSE(m_Session.Holds(held));
    EXPECT_FALSE(m_pWorld->IsHintPending(HINT_FAST_MAP_QUICKLY_GO)) << "the lesson is over";
    EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), 0);
}

TEST_F(MapScreenTest, MapHidesTheIslandsOpenHintAndShowsItAgainWhenItGoes)
{
    struct SCase
    {
        const char* what;
        std::int32_t id;
        bool hidden; // while the map is open
    };
    const SCase cases[] = {
        {"a hint of the island", HINT_FAST_BTTN_BUILD, true},
        {"the map button's own hint, which the island closes", HINT_FAST_BTTN_MAP, false},
    };
    Profile().use_hint = true;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CHintGlobalScreen* hint = OpenIslandHint(c.id);
        ASSERT_TRUE(hint);
        m_Session.Advance(kSettled);
        CMapScreen* map = OpenMapAndSettle();
        const CEntityRef held(map);
        EXPECT_EQ(hint->m_bHidden, c.hidden);
        EXPECT_EQ(hint->m_bPaused, c.hidden);

        m_Session.Tap(KEY_ENTER);
        m_Session.Advance(kSettled);
        ASSERT_FALSE(m_Session.Holds(held));
        EXPECT_EQ(m_pWorld->GetCurrentHint(), hint);
        EXPECT_FALSE(hint->m_bHidden);
        EXPECT_FALSE(hint->m_bPaused);
        m_pWorld->CloseHint(c.id);
        m_Session.Advance(kSettled);
    }
}

TEST_F(MapScreenTest, HiddenHintThatGoesWhileTheMapIsOpenIsNotTouchedAgain)
{
    Profile().use_hint = true;
    CHintGlobalScreen* hint = OpenIslandHint(HINT_FAST_BTTN_BUILD);
    ASSERT_TRUE(hint);
    const CEntityRef heldHint(hint);
    m_Session.Advance(kSettled);
    CMapScreen* map = OpenMapAndSettle();
    const CEntityRef held(map);
    ASSERT_TRUE(hint->m_bHidden);
    hint->Remove();
    m_Session.Step(2);
    ASSERT_FALSE(m_Session.Holds(heldHint));

    // The map looks for the island's open hint as it goes; the one it hid is gone.
    map->Close();
    m_Session.Advance(kSettled);
    EXPECT_FALSE(m_Session.Holds(held));
    EXPECT_FALSE(m_pWorld->GetCurrentHint());
    EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), 0);
}

TEST_F(MapScreenTest, MapOutlivesTheIslandScreenAndStillCloses)
{
    CMapScreen* map = OpenMapAndSettle();
    const CEntityRef held(map);
    m_pScreen->Kill();
    m_Session.Step(2);
    ASSERT_FALSE(GetGameDataManager().GetTerrainScreen());
    EXPECT_TRUE(map->IsClickAllowed());

    ClickAt(700, 300);
    EXPECT_TRUE(map->IsClosing());
    m_Session.Advance(kSettled);
    EXPECT_FALSE(m_Session.Holds(held));
}

} // namespace
