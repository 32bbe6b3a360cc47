/*
 * Checks how a building ghost follows the mouse, judges the ground under it and turns a click into
 * a building site. The fixture boots a headless game with an island world, and each test registers
 * building prototypes, lays out an island from rows of characters and hangs a ghost on the mouse.
 * Some tests then run whole frames and look at drawn quads, orders and the world's placement slot;
 * others set the engine's mouse position and ask the ghost directly. Prototypes are registered
 * before the ghost that takes their id, and they leave the shared game data only after the engine
 * has shut down.
 */
#include "objects/MouseBuildObject.h"

#include "framework/scene/EntityManager.h"
#include "frontend/PlayScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/HumanLook.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/UniqueObject.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "objects/Hut.h"
#include "objects/Object.h"
#include "objects/Tools.h"
#include "platform/InputState.h"
#include "platform/Quad.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"
#include "tribe/HumanEntity.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMPlatform::KEY_LBUTTON;
using QLMPlatform::KEY_RBUTTON;

// A position counted in whole cells, x for the column and y for the row. It is kept apart from
// CVector because mouse positions use 20 units to a cell, so the two scales cannot be mixed up
// unnoticed.
struct SCell
{
    int x;
    int y;
};

// Keeps the numbers in cell units: cell (8, 4) becomes (8, 4), not a mouse position. The world's
// cell calls, the kindergarten's cell list and a command's target point are given or compared in
// this form.
CVector At(const SCell& cell)
{
    return CVector(static_cast<float>(cell.x), static_cast<float>(cell.y));
}

// A point inside the cell, off its corner, so a ghost snapped to cells would show.
CVector PointIn(const SCell& cell)
{
    // Cell (5, 5) gives (107, 113). The two offsets differ, so swapped axes would show too, and
    // both stay below 20, so the point never leaves its cell.
    return CVector(static_cast<float>(cell.x) * 20.0f + 7.0f, static_cast<float>(cell.y) * 20.0f + 13.0f);
}

// Full white at full opacity leaves the picture untinted. The no-build sign is expected in this
// colour as well, even while the ghost below it is red.
constexpr std::uint32_t kAllowedColor = 0xFFFFFFFFu;
// Alpha comes first, so this is pure red at alpha 0x9B, a see-through tint.
constexpr std::uint32_t kRefusedColor = 0x9BFF0000u;
// The hot spot's two values differ from each other and from zero, so a ghost drawn without it, or
// with x and y exchanged, would fail the position checks.
constexpr float kHotX = 10.0f;
constexpr float kHotY = 30.0f;

// A running game on a booted engine: the island world shown by the game's island screen, an
// active profile, the building's picture "House" and the no-build sign "CastleNoBuild" on
// textures of their own, and prototypes in the game's list for the test's lifetime.
class MouseBuildObjectTest : public QLMTest::CScriptedEngineTest
{
protected:
    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        // The engine has to be up before Manager() can reach its entity manager. A failed
        // assertion here also keeps the test body from running on a half-built game.
        ASSERT_TRUE(BootOnScript(QLMTest::WhiteSpriteScript("House", 64, 64, 0, 0) +
                                 QLMTest::WhiteSpriteScript("CastleNoBuild", 16, 16, 0, 0)));

        GameDataManager& data = GetGameDataManager();
        ASSERT_TRUE(data.CreateProfile("Ghost", SHumanLook()));
        ASSERT_TRUE(data.SetActiveProfile("Ghost"));
        m_pProfile = data.GetActiveProfile();

        m_pWorld = new CTerrainEntity();
        Manager().AddEntity(m_pWorld);
        // The controller, the screen and the world are linked before the first two are handed to
        // the manager, so no frame runs with a missing link between them.
        auto* controller = new CPlayScreen();
        auto* screen = new CTerrainScreen();
        screen->m_pWorld = m_pWorld;
        controller->m_pTerrainScreen = screen;
        Manager().AddEntity(controller);
        Manager().AddEntity(screen);
    }

    void TearDown() override
    {
        // The base class goes first because it shuts the engine down; the prototypes that ghosts
        // and sites were built from are dropped only afterwards.
        CScriptedEngineTest::TearDown();
        GameDataManager& data = GetGameDataManager();
        // The game data outlives a single test, so the profile is removed to let the next SetUp
        // create "Ghost" again.
        data.ClearProfiles();
        // Matching on the recorded ids takes out just the prototypes this test added and leaves
        // any others in the list alone.
        std::erase_if(data.m_Prototypes, [this](const std::unique_ptr<SUniqueObject>& prototype)
                      { return std::find(m_Ids.begin(), m_Ids.end(), prototype->m_nId) != m_Ids.end(); });
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }

    // Rows of the footprint run along the island's columns, characters along its rows.
    std::int32_t AddPrototype(std::int32_t kind, const std::vector<std::string>& field)
    {
        // The field must have at least one row, and its rows must be equally long, because the row
        // length is read from the first row only. For {"0G", "XT"} that gives 2 rows of length 2.
        auto prototype = std::make_unique<SUniqueObject>();
        // Ids count up from 93000 by the number already added: the first prototype of a test gets
        // 93000, the second 93001. This stays unique only because each id is recorded in m_Ids
        // before the next call.
        prototype->m_nId = 93000 + static_cast<std::int32_t>(m_Ids.size());
        prototype->m_nKind = kind;
        prototype->m_Field = field;
        prototype->m_nFieldRows = static_cast<std::uint32_t>(field.size());
        prototype->m_nFieldRowLength = static_cast<std::uint32_t>(field.front().size());
        prototype->m_sTexture = "House";
        prototype->m_TextureRect = CRect(0.0f, 0.0f, 40.0f, 50.0f);
        prototype->m_fHotX = kHotX;
        prototype->m_fHotY = kHotY;
        // The id is noted before the prototype is moved into the list, since the local pointer is
        // null after the move.
        m_Ids.push_back(prototype->m_nId);
        GetGameDataManager().m_Prototypes.push_back(std::move(prototype));
        return m_Ids.back();
    }

    // As the build window puts it under the mouse.
    template <class TGhost> TGhost* AddGhost(std::int32_t id)
    {
        auto* ghost = new TGhost(id);
        ghost->SetParent(m_pWorld);
        ghost->SetLayer(15.0f);
        Manager().AddEntity(ghost);
        // The slot is simply overwritten, and a ghost already in it is neither killed nor told.
        // With two ghosts added in a row both exist, but only the later one is registered with the
        // world.
        m_pWorld->m_pPlacementGhost = ghost;
        return ghost;
    }

    // Writes the position straight into the engine without running a frame, which is enough for
    // tests that call CanPlace or GetRefusal themselves. Tests that look at drawing or clicks use
    // the session's MoveMouse and Step instead.
    void PointAt(const CVector& point)
    {
        m_Session.Engine().m_fMouseX = point.x;
        m_Session.Engine().m_fMouseY = point.y;
    }

    // The quads of the last picture drawn with the texture of that sprite.
    std::vector<SQuad> QuadsOf(const char* spriteName)
    {
        const CSprite* sprite = m_Session.Engine().m_pResourceManager->GetSprite(spriteName);
        std::vector<SQuad> quads = m_Session.Core().GetQuads();
        // Telling pictures apart by texture works because "House" and "CastleNoBuild" do not share
        // one. An empty result means that the sprite was not drawn in that picture.
        std::erase_if(quads, [sprite](const SQuad& quad) { return quad.tex != sprite->GetTexture(); });
        return quads;
    }

    CHumanEntity* AddPerson(const SCell& cell, bool selected)
    {
        CHumanEntity* person = m_pWorld->AddHuman(At(cell), m_pWorld->GetNextHumanId(), 20.0f, false,
                                                  SHumanLook(), "Builder", 1);
        person->SetSelected(selected);
        return person;
    }

    // The engine is shut down in TearDown, before these go.
    std::vector<std::int32_t> m_Ids;
    SPlayerProfile* m_pProfile = nullptr;
    CTerrainEntity* m_pWorld = nullptr;
};

TEST_F(MouseBuildObjectTest, AnyTouchedCellOfTheMarginTurnsTheGhostRedWithTheNoBuildSign)
{
    // The anchor 'X' on the mouse cell (5, 5): the footprint covers columns 4 and 5, rows 5 and
    // 6; its margin columns 3 to 6, rows 4 to 7.
    const std::int32_t id = AddPrototype(HUT_2, {"0G", "XT"});
    // One island per case, with at most one cell changed; without a touched cell the ground is
    // entirely free and the ghost must be allowed.
    struct SCase
    {
        std::optional<SCell> touched;
        bool allowed;
    };
    // The first field row lies on column 4 and the second on column 5, because 'X' opens the
    // second row and sits on the mouse cell. The empty '0' therefore falls on (4, 5). The twelve
    // cells of the ring around the footprint are each tried alone, so a gap in the margin check
    // would point to its cell.
    const SCase cases[] = {
        {std::nullopt, true},
        {SCell{3, 4}, false},
        {SCell{4, 4}, false},
        {SCell{5, 4}, false},
        {SCell{6, 4}, false},
        {SCell{3, 5}, false},
        {SCell{6, 5}, false},
        {SCell{3, 6}, false},
        {SCell{6, 6}, false},
        {SCell{3, 7}, false},
        {SCell{4, 7}, false},
        {SCell{5, 7}, false},
        {SCell{6, 7}, false},
        // The footprint's empty cell must be untouched ground as well.
        {SCell{4, 5}, false},
        // Two cells away the ground does not matter.
        {SCell{2, 5}, true},
        {SCell{5, 8}, true},
        {SCell{7, 3}, true},
    };
    // One ghost serves all cases, so its colour has to be worked out again as the ground changes;
    // a verdict kept from an earlier case would fail.
    AddGhost<CMouseBuildHut>(id);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.touched ? std::to_string(c.touched->x) + "," + std::to_string(c.touched->y) : "none");
        // Laying a fresh 12 by 12 island wipes the cell touched by the previous case.
        QLMTest::BuildIsland(*m_pWorld, std::vector<std::string>(12, std::string(12, '.')));
        if (c.touched)
            m_pWorld->SetCellKind(At(*c.touched), PASSABILITY);
        // This is (107, 113), so with the hot spot (10, 30) the quad's first corner is expected at
        // (97, 83).
        const CVector mouse = PointIn({5, 5});
        m_Session.MoveMouse(mouse.x, mouse.y);
        m_Session.Step();

        const std::vector<SQuad> ghost = QuadsOf("House");
        ASSERT_EQ(ghost.size(), 1u);
        EXPECT_EQ(ghost[0].v[0].col, c.allowed ? kAllowedColor : kRefusedColor);
        // Unsnapped: the hot spot sits on the mouse.
        EXPECT_FLOAT_EQ(ghost[0].v[0].x, mouse.x - kHotX);
        EXPECT_FLOAT_EQ(ghost[0].v[0].y, mouse.y - kHotY);
        const std::vector<SQuad> sign = QuadsOf("CastleNoBuild");
        ASSERT_EQ(sign.size(), c.allowed ? 0u : 1u);
        if (!c.allowed)
        {
            EXPECT_EQ(sign[0].v[0].col, kAllowedColor);
        }
    }
}

TEST_F(MouseBuildObjectTest, HutsStandOnFreeGroundAndTheSwingOnlyOnFreeKindergartenGround)
{
    // A lake; the kindergarten's ground is columns 8 to 10 of rows 3 to 5 and the strip (11, 5),
    // (11, 6) at the island's bottom edge, with one cell taken and one path cell on it.
    QLMTest::BuildIsland(*m_pWorld, {
                                        "............",
                                        "..~~~.......",
                                        "..~~~.......",
                                        "............",
                                        "........#...",
                                        "..........p.",
                                        "............",
                                    });
    // The swing's rule depends on this list of cells and on the ground itself, so the list
    // deliberately includes a taken cell, (8, 4), and a path cell, (10, 5).
    auto* kindergarten = new CKinderGartenEntity();
    Manager().AddEntity(kindergarten);
    for (int x = 8; x <= 10; ++x)
    {
        for (int y = 3; y <= 5; ++y)
            kindergarten->m_Cells.push_back(At({x, y}));
    }
    kindergarten->m_Cells.push_back(At({11, 5}));
    kindergarten->m_Cells.push_back(At({11, 6}));
    m_pWorld->m_pKinderGarten = kindergarten;

    const std::int32_t hut = AddPrototype(HUT_2, {"X"});
    // The seat on the mouse cell, its post below it, then an empty cell.
    const std::int32_t swing = AddPrototype(SWING, {"XT0"});
    CMouseBuildObject* hutGhost = AddGhost<CMouseBuildHut>(hut);
    // This ghost takes over the world's slot from the hut's. That does not matter here, as both
    // are asked directly and no frame is run.
    CMouseBuildObject* swingGhost = AddGhost<CMouseBuildSwing>(swing);
    struct SCase
    {
        const char* what;
        CMouseBuildObject* ghost;
        SCell mouse;
        bool allowed;
    };
    // Huts need a free ring: at (5, 2) the margin reaches lake column 4, at (6, 2) it starts at
    // column 5 and is clear. The swing has no such ring, since at (9, 3) it stands right beside
    // the taken cell (8, 4) and is still allowed. Its empty cell may leave the kindergarten, as
    // (9, 6) does for the mouse on (9, 4), but not the island, as (11, 7) does for the mouse on
    // (11, 5).
    const SCase cases[] = {
        {"hut over the lake", hutGhost, {3, 1}, false},
        {"hut on the shore", hutGhost, {5, 2}, false},
        {"hut on free ground", hutGhost, {6, 2}, true},
        {"hut at the island's edge", hutGhost, {0, 5}, false},
        {"swing over the lake", swingGhost, {3, 1}, false},
        {"swing on free ground off the kindergarten", swingGhost, {1, 5}, false},
        {"swing on the kindergarten", swingGhost, {9, 3}, true},
        {"swing with its empty cell off the kindergarten", swingGhost, {9, 4}, true},
        {"swing with its post off the kindergarten", swingGhost, {9, 5}, false},
        {"swing on a taken kindergarten cell", swingGhost, {8, 3}, false},
        {"swing on a path of the kindergarten", swingGhost, {10, 4}, true},
        {"swing with its empty cell off the island", swingGhost, {11, 5}, false},
    };
    for (const SCase& c : cases)
    {
        PointAt(PointIn(c.mouse));
        // Starts as a cell that no case uses, so an allowed placement passes only if CanPlace
        // really writes the anchor cell. After a refusal the value is not looked at.
        CVector cell(-1.0f, -1.0f);

        EXPECT_EQ(c.ghost->CanPlace(cell), c.allowed) << c.what;
        if (c.allowed)
        {
            EXPECT_EQ(cell, At(c.mouse)) << c.what;
        }
    }

    // The mouse goes back to (9, 3), which was allowed a moment ago, so the missing kindergarten
    // is the only thing that can cause the refusal.
    m_pWorld->m_pKinderGarten = nullptr;
    PointAt(PointIn({9, 3}));
    CVector cell;
    EXPECT_FALSE(swingGhost->CanPlace(cell)) << "no kindergarten";
}

TEST_F(MouseBuildObjectTest, ARefusedPlaceNamesWhatIsInTheWayThingsLyingAboutFirst)
{
    // Skins at (4, 4) and at (5, 2) beside the lake; rock at (9, 4); a path at (2, 6).
    QLMTest::BuildIsland(*m_pWorld, {
                                        "............",
                                        "..~~~.......",
                                        "..~~~.......",
                                        "..~~~.......",
                                        ".........#..",
                                        "............",
                                        "..p.........",
                                        "............",
                                    });
    // Both piles lie next to the lake, so a hut on top of them has two reasons to be refused and
    // the order of the reasons becomes visible.
    m_pWorld->AddSkins()->PlaceAtCell(At({4, 4}));
    m_pWorld->AddSkins()->PlaceAtCell(At({5, 2}));
    const std::int32_t hut = AddPrototype(HUT_2, {"X"});
    const std::int32_t swing = AddPrototype(SWING, {"X"});
    CMouseBuildObject* hutGhost = AddGhost<CMouseBuildHut>(hut);
    CMouseBuildObject* swingGhost = AddGhost<CMouseBuildSwing>(swing);
    struct SCase
    {
        const char* what;
        CMouseBuildObject* ghost;
        SCell mouse;
        const char* reason;
    };
    // Skins win over water when they lie under the footprint, at (4, 4) and (5, 2). At (5, 1) the
    // skins of (5, 2) are merely in the margin and the water is named. The swing is tried on the
    // same cell (7, 6) that the hut accepts, so its refusal comes from the absent kindergarten and
    // not from the ground.
    const SCase cases[] = {
        {"open ground", hutGhost, {7, 6}, ""},
        {"skins", hutGhost, {4, 4}, "PLACE_REFUSED_LYING"},
        {"skins on the shore", hutGhost, {5, 2}, "PLACE_REFUSED_LYING"},
        {"the lake", hutGhost, {3, 2}, "PLACE_REFUSED_WATER"},
        {"the shore", hutGhost, {5, 1}, "PLACE_REFUSED_WATER"},
        {"beside the rock", hutGhost, {9, 5}, "PLACE_REFUSED_ROCK"},
        {"the island's edge", hutGhost, {11, 6}, "PLACE_REFUSED_EDGE"},
        {"beside the path", hutGhost, {2, 5}, "PLACE_REFUSED_ROOM"},
        {"a swing without a kindergarten", swingGhost, {7, 6}, "PLACE_REFUSED_SWING"},
    };
    for (const SCase& c : cases)
    {
        PointAt(PointIn(c.mouse));
        CVector cell;
        // The reason and the verdict must agree: an empty reason goes with a cell that can be
        // built on, and any other text with a refusal.
        EXPECT_EQ(c.ghost->GetRefusal(), c.reason) << c.what;
        EXPECT_EQ(c.ghost->CanPlace(cell), std::string(c.reason).empty()) << c.what;
    }
}

TEST_F(MouseBuildObjectTest,
       AClickPlacesTheFirstStageAndOrdersTheSelectedPeopleByTheHammerOrKeepsTheBuildingInHandWithAReason)
{
    // The ghost is given the finished well's id, yet the click must put up WELL_BASIS_1, so the
    // stages need prototypes of their own in the list.
    const std::int32_t well = AddPrototype(WELL, {"X"});
    AddPrototype(WELL_BASIS_1, {"X"});
    AddPrototype(WELL_BASIS_2, {"X"});
    const SCell ground{8, 4};
    const SCell lake{3, 2};
    struct SCase
    {
        const char* what;
        std::vector<int> keys;
        SCell mouse;
        bool hammer;
        bool placed;
        // Null: the world's own right click deselects the people in that frame, so nobody's
        // orders are looked at.
        const char* idea;
        // Why the building stays in hand; null when the click ends the placement.
        const char* refusal;
    };
    // With both buttons down in one frame the left one is tried first: on good ground the site
    // appears and the right button does not undo it, while over the lake the refused building is
    // dropped instead of staying in hand. A missing hammer does not stop the site from going up;
    // it only leaves the builder without an order and with a different idea.
    const SCase cases[] = {
        {"left click with the hammer", {KEY_LBUTTON}, ground, true, true, "IdeasBuild", nullptr},
        {"left click without the hammer", {KEY_LBUTTON}, ground, false, true, "IdeasNoToolsMolot", nullptr},
        {"left click over the lake", {KEY_LBUTTON}, lake, true, false, "", "PLACE_REFUSED_WATER"},
        {"right click", {KEY_RBUTTON}, ground, true, false, "", nullptr},
        {"both buttons at once", {KEY_LBUTTON, KEY_RBUTTON}, ground, true, true, nullptr, nullptr},
        {"both buttons over the lake", {KEY_LBUTTON, KEY_RBUTTON}, lake, true, false, nullptr, nullptr},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        QLMTest::BuildIsland(*m_pWorld, {
                                            "............",
                                            "..~~~.......",
                                            "..~~~.......",
                                            "..~~~.......",
                                            "............",
                                            "............",
                                            "............",
                                            "............",
                                        });
        // Set in both directions for each case, because the profile is shared by the whole loop
        // and would otherwise keep the previous case's hammer.
        m_pProfile->SetToolOwned(TOOLS_MOLOT, c.hammer);
        // Both people stand clear of the well's cell (8, 4) and its margin, so they cannot
        // influence the placement. Only the selected one may receive an order.
        CHumanEntity* builder = AddPerson({1, 6}, true);
        CHumanEntity* bystander = AddPerson({2, 7}, false);
        CMouseBuildObject* ghost = AddGhost<CMouseBuildHut>(well);
        m_Session.Step();

        const CVector mouse = PointIn(c.mouse);
        m_Session.MoveMouse(mouse.x, mouse.y);
        for (const int key : c.keys)
            m_Session.Press(key);
        // The buttons stay down for exactly this frame and are released after it, so the next Step
        // does not see them held.
        m_Session.Step();
        for (const int key : c.keys)
            m_Session.Release(key);

        // The ghost is looked at directly after the click's frame; the world's slot is checked
        // only after a further Step.
        EXPECT_EQ(ghost->m_bDead, c.refusal == nullptr);
        EXPECT_EQ(ghost->GetShownRefusal(), c.refusal ? c.refusal : "");
        CObject* site = m_pWorld->GetObjectAt(c.mouse.x, c.mouse.y);
        ASSERT_EQ(site != nullptr, c.placed);
        if (site)
        {
            EXPECT_EQ(site->GetKind(), WELL_BASIS_1);
            EXPECT_TRUE(site->IsUnderConstruction());
        }
        if (c.idea)
        {
            const bool ordered = std::string(c.idea) == "IdeasBuild";
            ASSERT_EQ(builder->GetCommands().size(), ordered ? 1u : 0u);
            if (ordered)
            {
                const SHumanCommand& command = *builder->GetCommands().front();
                EXPECT_EQ(command.humanState, BUILD_STATE);
                // The order aims at the cell, (8, 4), and not at the mouse position (167, 93).
                EXPECT_EQ(command.GetTargetPoint(), At(c.mouse));
                EXPECT_EQ(command.state, 1);
                EXPECT_EQ(command.approach, CVector(-1.0f, -1.0f));
            }
            EXPECT_EQ(builder->GetIdea(), c.idea);
        }
        EXPECT_TRUE(bystander->GetCommands().empty());
        EXPECT_EQ(bystander->GetIdea(), "");

        if (c.refusal)
        {
            // Still in hand until the right button puts it down.
            m_Session.Step();
            EXPECT_EQ(m_pWorld->m_pPlacementGhost, ghost);
            m_Session.Press(KEY_RBUTTON);
            m_Session.Step();
            m_Session.Release(KEY_RBUTTON);
        }
        m_Session.Step();
        EXPECT_EQ(m_pWorld->m_pPlacementGhost, nullptr);
        // The world is reused by the next case, so the site and both people are taken away; a
        // leftover site would occupy the same ground cell.
        if (site)
            m_pWorld->RemoveObjectAt(At(c.mouse));
        m_pWorld->RemoveHuman(builder->m_nId);
        m_pWorld->RemoveHuman(bystander->m_nId);
    }
}

TEST_F(MouseBuildObjectTest, AGhostFreesOnlyItsOwnPlacementSlot)
{
    const std::int32_t id = AddPrototype(HUT_2, {"X"});
    QLMTest::BuildIsland(*m_pWorld, std::vector<std::string>(6, std::string(6, '.')));
    CMouseBuildObject* first = AddGhost<CMouseBuildHut>(id);
    first->Kill();
    // Kill does not empty the slot by itself as far as this test relies on it; frames are run
    // before the slot is read.
    m_Session.Step(2);
    EXPECT_EQ(m_pWorld->m_pPlacementGhost, nullptr);

    // A ghost that was replaced leaves its successor registered.
    CMouseBuildObject* replaced = AddGhost<CMouseBuildHut>(id);
    CMouseBuildObject* current = AddGhost<CMouseBuildHut>(id);
    // The slot already holds the second ghost, so clearing it without comparing it to the dying
    // ghost would lose the building that is still in hand.
    replaced->Kill();
    m_Session.Step(2);
    EXPECT_EQ(m_pWorld->m_pPlacementGhost, current);
}

} // namespace
