#include "editor/MapEditorScreen.h"

#include "editor/BuildEditorScreen.h"
#include "editor/EditorTestFixture.h"
#include "editor/MapListScreen.h"
#include "editor/MouseTypeEntity.h"
#include "framework/gui/BestTextEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/VisualEntities.h"
#include "framework/sound/AudioManager.h"
#include "framework/sound/Track.h"
#include "framework/util/StringManager.h"
#include "gamedata/Enums.h"
#include "gamedata/HumanLook.h"
#include "kit/Animation.h"
#include "kit/Sprite.h"
#include "objects/Animals.h"
#include "objects/Object.h"
#include "objects/Palm.h"
#include "objects/PreciousStone.h"
#include "objects/Pterodactyl.h"
#include "objects/Stable.h"
#include "objects/Tools.h"
#include "platform/InputState.h"
#include "tribe/HumanEntity.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

using QLMFramework::CEntityRef;
using QLMFramework::CMapEditorScreen;
using QLMFramework::CMapListScreen;
using QLMFramework::CTerrainEntity;
using QLMFramework::CVector;
using QLMPlatform::KEY_LBUTTON;
using QLMPlatform::KEY_MBUTTON;
using QLMPlatform::KEY_RBUTTON;
using QLMPlatform::KEY_SHIFT;

// A tool as the palette and its lists make it, how many things of its kind the island has, and the
// row where a test may click three times across the view: people and dinosaurs are placed only on
// free ground, away from the huts and palms of the first two tools.
struct STool
{
    const char* pName;
    const char* pCommand;
    const char* pItem;
    std::function<std::size_t(CTerrainEntity&)> count;
    float fRow;
};

std::size_t CountObjects(CTerrainEntity& world)
{
    return world.m_Objects.size();
}

const STool kTools[] = {
    {"object", "hut_1", "HUT_1", CountObjects, 20.0f},
    {"palm", "palm", "PALM_1_COCO", CountObjects, 14.0f},
    {"person", "man", "MAN16", [](CTerrainEntity& world) { return world.m_Humans.size(); }, 26.0f},
    {"dinosaur", "dino", "1", [](CTerrainEntity& world) { return world.m_Dinos.size(); }, 8.0f},
    {"grass", "fern", "FERN_HEALTH", [](CTerrainEntity& world) { return world.m_Grass.size(); }, 20.0f},
    {"skins", "Skins", "", [](CTerrainEntity& world) { return world.m_Skins.size(); }, 14.0f},
    {"tools", "tools", "TOOLS_PICK",
     [](CTerrainEntity& world)
     {
         const QLMFramework::CToolsEntity* tools = world.FindToolsById(QLMFramework::TOOLS_PICK);
         return tools ? tools->m_SpawnPositions.size() : 0u;
     },
     20.0f},
    {"gopher", "", "Gopher", [](CTerrainEntity& world) { return world.m_Gophers.size(); }, 14.0f},
    {"pterodactyl", "", "Pterodactyl", [](CTerrainEntity& world) { return world.m_Pterodactyls.size(); },
     20.0f},
    {"wave", "wave", "0", [](CTerrainEntity& world) { return world.m_Waves.size(); }, 14.0f},
    {"precious stone", "TotemPreciousStone", "Totem_0_PreciousStone_1",
     [](CTerrainEntity& world) { return world.m_PuzzleParts.size(); }, 20.0f},
};

class EditorToolsTest : public QLMTest::CEditorTest
{
protected:
    // The gopher and the pterodactyl come straight from their palette buttons.
    void Choose(const STool& tool)
    {
        if (*tool.pCommand)
            Editor().OnChoice(tool.pCommand, tool.pItem);
        else
            Editor().OnQuestion("BuildEditorScreen", tool.pItem);
        ASSERT_TRUE(Editor().HasTool()) << tool.pName;
    }
    // The previews shown now, held by their life.
    std::vector<CEntityRef<QLMFramework::CEntity>> Previews()
    {
        CMapEditorScreen& editor = Editor();
        std::vector<CEntityRef<QLMFramework::CEntity>> previews;
        for (QLMFramework::CEntity* preview : std::initializer_list<QLMFramework::CEntity*>{
                 editor.GetObjectPreview(), editor.GetMaskBrush(), editor.GetWavePreview(),
                 editor.GetGrassPreview(), editor.GetToolsPreview(), editor.GetSkinsPreview(),
                 editor.GetGopherPreview(), editor.GetPterodactylPreview(), editor.GetPreciousStonePreview()})
        {
            if (preview)
                previews.emplace_back(preview);
        }
        return previews;
    }
    // Those of the previews not deleted since, in their order.
    static std::vector<QLMFramework::CEntity*>
    Undeleted(const std::vector<CEntityRef<QLMFramework::CEntity>>& previews)
    {
        std::vector<QLMFramework::CEntity*> undeleted;
        for (const CEntityRef<QLMFramework::CEntity>& preview : previews)
        {
            if (QLMFramework::CEntity* entity = preview.GetUndeleted())
                undeleted.push_back(entity);
        }
        return undeleted;
    }
    void CloseList(CMapListScreen* list)
    {
        list->Kill();
        Manager().RemoveScreen(list);
        m_Session.Step();
    }
    // The view at the island's far right and bottom, so its strips outside the grid are in sight.
    void ShowFarCorner() { World().SetScrollOffset(CVector(-5000.0f, -5000.0f)); }
    std::int32_t KindAt(int x, int y)
    {
        return World().m_CellGrid.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)).kind;
    }
    void PaintWithShift(const CVector& cell)
    {
        m_Session.Press(KEY_SHIFT);
        ClickCell(cell);
        m_Session.Release(KEY_SHIFT);
    }
};

TEST_F(EditorToolsTest, EveryPaletteButtonOpensAListWhoseEveryWordMakesATool)
{
    QLMFramework::CMyButtonEntity& create = *Editor().GetCreateButton();
    m_Session.Click(create.GetWorldX(), create.GetWorldY());
    const std::vector<QLMFramework::CBuildEditorScreen*> palettes =
        m_Session.Live<QLMFramework::CBuildEditorScreen>();
    ASSERT_EQ(palettes.size(), 1u);
    std::vector<std::string> names;
    for (const auto& [page, button] : palettes.front()->GetPageButtons())
        names.push_back(button->GetName());
    ASSERT_EQ(names.size(), 35u);
    palettes.front()->Leave();
    m_Session.Advance(0.6f);

    int lists = 0;
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        Editor().OnQuestion("BuildEditorScreen", name);
        CMapListScreen* list = Editor().GetOpenChoiceList();
        if (!list)
        {
            EXPECT_TRUE(Editor().HasTool());
            Editor().ClearTool();
            continue;
        }
        ++lists;
        EXPECT_FALSE(Editor().HasTool());
        for (const std::string& word : WordsOf(*list))
        {
            SCOPED_TRACE(word);
            Editor().OnChoice(list->GetName(), word);
            EXPECT_TRUE(Editor().HasTool());
            Editor().ClearTool();
        }
        CloseList(list);
    }
    // Five act at once: the three totem icons, the skins and the nest; the gopher and the
    // pterodactyl need no list either.
    EXPECT_EQ(lists, 28);
}

TEST_F(EditorToolsTest, ThePreciousStoneButtonsChooseTheirTotem)
{
    struct SCase
    {
        const char* pButton;
        std::int32_t nTotem;
        std::size_t nWords;
    };
    const SCase cases[] = {{"PreciousStone_2", 2, 6}, {"PreciousStone_3", 3, 5}, {"PreciousStone_1", 1, 3}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pButton);
        Editor().OnQuestion("BuildEditorScreen", c.pButton);
        CMapListScreen* list = Editor().GetOpenChoiceList();
        ASSERT_NE(list, nullptr);
        const std::vector<std::string> words = WordsOf(*list);
        EXPECT_EQ(words.size(), c.nWords);
        EXPECT_EQ(Editor().GetTotemNumber(), c.nTotem);
        ChooseRow(words.back());
        QLMFramework::CPuzzlePartEntity* preview = Editor().GetPreciousStonePreview();
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->m_nTotem, c.nTotem);
        EXPECT_EQ(preview->GetTextureName(), words.back());
        Editor().ClearTool();
    }
}

TEST_F(EditorToolsTest, PeopleWordsGiveGrownUpsOfSixteenAndChildrenOfATenth)
{
    struct SCase
    {
        const char* pCommand;
        const char* pItem;
        bool bMakesPerson;
        bool bMale;
        float fAge;
    };
    const SCase cases[] = {
        {"man", "MAN16", true, true, 16.0f},           {"man", "MAN12", true, true, 16.0f},
        {"woman", "WOMAN16", true, false, 16.0f},      {"woman", "WOMAN12", true, false, 16.0f},
        {"baby12", "kinder_man_12", true, true, 0.1f}, {"baby12", "kinder_woman_12", true, false, 0.1f},
        {"man", "WOMAN16", false, false, 0.0f},        {"baby12", "MAN12", false, false, 0.0f},
    };
    float column = 5.0f;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.pCommand) + " " + c.pItem);
        Editor().OnChoice(c.pCommand, c.pItem);
        EXPECT_EQ(Editor().HasTool(), c.bMakesPerson);
        if (!c.bMakesPerson)
            continue;
        ClickCell(CVector(column, 10.0f));
        column += 3.0f;
        const QLMFramework::CHumanEntity& person = *World().m_Humans.back();
        EXPECT_EQ(person.IsMale(), c.bMale);
        // People age from the frame they join the island.
        EXPECT_NEAR(person.GetAge(), c.fAge, 0.001f);
        EXPECT_EQ(person.GetId(), static_cast<std::int32_t>(World().m_Humans.size()));
        EXPECT_NE(person.GetName(), "");
        Editor().ClearTool();
    }
}

TEST_F(EditorToolsTest, WordsThatMakeNoToolLeaveTheEditorWithout)
{
    const std::pair<const char*, const char*> cases[] = {
        {"palm", "NOT_A_KIND"}, {"hut_1", "NONE"},   {"dino", "3"},
        {"dino", "two"},        {"digger", "HUT_1"}, {"", ""},
    };
    for (const auto& [command, item] : cases)
    {
        SCOPED_TRACE(std::string(command) + " " + item);
        Editor().OnChoice(command, item);
        EXPECT_FALSE(Editor().HasTool());
    }
    Editor().OnQuestion("BuildEditorScreen", "NoSuchButton");
    EXPECT_FALSE(Editor().HasTool());
    EXPECT_EQ(Editor().GetOpenChoiceList(), nullptr);
}

TEST_F(EditorToolsTest, EachClickAddsOneMoreAndThePreviewStaysUnderTheMouse)
{
    for (const STool& tool : kTools)
    {
        SCOPED_TRACE(tool.pName);
        Choose(tool);
        const std::vector<CEntityRef<QLMFramework::CEntity>> previews = Previews();
        const std::size_t before = tool.count(World());
        const float row = tool.fRow;
        for (const float column : {10.0f, 20.0f, 30.0f})
            ClickCell(CVector(column, row));
        // Stones of a totem are each unique on the island: the second and third are refused.
        const std::size_t added = tool.pName == std::string("precious stone") ? 1u : 3u;
        EXPECT_EQ(tool.count(World()), before + added);
        EXPECT_EQ(Undeleted(Previews()), Undeleted(previews)) << "the same previews";
        for (QLMFramework::CEntity* preview : Undeleted(previews))
        {
            if (preview == Editor().GetMaskBrush() || preview == Editor().GetPreciousStonePreview())
                continue;
            EXPECT_EQ(preview->GetWorldX(), CellOnScreen(CVector(30.0f, row)).x);
            EXPECT_EQ(preview->GetWorldY(), CellOnScreen(CVector(30.0f, row)).y);
        }
        Editor().ClearTool();
    }
}

TEST_F(EditorToolsTest, ClicksOnTheStripsOutsideTheGridAddNothing)
{
    ShowFarCorner();
    const CVector strips[] = {CVector(153.0f, 100.0f), CVector(140.0f, 106.0f)};
    for (const STool& tool : kTools)
    {
        // A pterodactyl's cell is where it flies, on the island or beyond; a wave has no cell.
        if (tool.pName == std::string("pterodactyl") || tool.pName == std::string("wave"))
            continue;
        SCOPED_TRACE(tool.pName);
        Choose(tool);
        const std::size_t before = tool.count(World());
        for (const CVector& cell : strips)
        {
            ClickCell(cell);
            ClickCell(cell, KEY_MBUTTON);
        }
        EXPECT_EQ(tool.count(World()), before);
        Editor().ClearTool();
    }
    EXPECT_TRUE(QLMFramework::GetGopherSpawnPoints().empty());
}

TEST_F(EditorToolsTest, TheRightButtonDiscardsEveryToolBeforeAnyPlacement)
{
    for (const STool& tool : kTools)
    {
        SCOPED_TRACE(tool.pName);
        Choose(tool);
        const std::vector<CEntityRef<QLMFramework::CEntity>> previews = Previews();
        const std::size_t before = tool.count(World());
        MoveMouseToCell(CVector(15.0f, 15.0f));
        PressTogether({KEY_LBUTTON, KEY_RBUTTON});
        EXPECT_FALSE(Editor().HasTool());
        for (const CEntityRef<QLMFramework::CEntity>& preview : previews)
            EXPECT_FALSE(m_Session.Holds(preview));
        // The wave tool adds its wave before the right button is looked at.
        const std::size_t added = tool.pName == std::string("wave") ? 1u : 0u;
        EXPECT_EQ(tool.count(World()), before + added);
    }
}

TEST_F(EditorToolsTest, TheMaskWordsPaintTheirKinds)
{
    const std::pair<const char*, std::int32_t> cases[] = {
        {"IMPASSABILITY", 54}, {"PASSABILITY", 55}, {"DEEP_WATER", 57}, {"WELL_PLACE", 500}, {"NONE", 500},
    };
    for (const auto& [word, kind] : cases)
    {
        SCOPED_TRACE(word);
        // A kind that no mask word paints.
        World().SetCellKind(CVector(12.0f, 12.0f), QLMFramework::TAKE_GATHER);
        PressLetter('M');
        ChooseRow(word);
        ASSERT_NE(Editor().GetMaskBrush(), nullptr);
        EXPECT_EQ(Editor().GetMaskBrush()->GetKind(), kind);
        ClickCell(CVector(12.0f, 12.0f));
        EXPECT_EQ(KindAt(12, 12), kind);
        // Without Shift only the one cell.
        EXPECT_EQ(KindAt(13, 12), QLMFramework::NONE);
        EXPECT_EQ(KindAt(11, 11), QLMFramework::NONE);
    }
}

TEST_F(EditorToolsTest, PaintingOneCellOfABuildingRemovesAllOfIt)
{
    Editor().OnChoice("hut_1", "HUT_SHAMAN");
    ClickCell(CVector(20.0f, 20.0f));
    ASSERT_EQ(World().m_Objects.size(), 1u);
    QLMFramework::CObject* hut = World().m_Objects.front();
    const CEntityRef held(hut);
    std::vector<std::pair<int, int>> owned;
    for (int x = 0; x < World().GetColumns(); ++x)
    {
        for (int y = 0; y < World().GetRows(); ++y)
        {
            if (World().m_CellGrid.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)).owner ==
                hut)
                owned.emplace_back(x, y);
        }
    }
    ASSERT_GT(owned.size(), 2u);
    const auto painted = std::find_if(owned.begin(), owned.end(),
                                      [](const std::pair<int, int>& cell) {
                                          return cell != std::pair{20, 20};
                                      });

    Editor().ClearTool();
    Editor().OnChoice("maska", "IMPASSABILITY");
    ClickCell(CVector(static_cast<float>(painted->first), static_cast<float>(painted->second)));

    EXPECT_TRUE(World().m_Objects.empty());
    EXPECT_FALSE(m_Session.Holds(held));
    for (const auto& [x, y] : owned)
    {
        const bool isPainted = std::pair{x, y} == *painted;
        EXPECT_EQ(KindAt(x, y), isPainted ? QLMFramework::IMPASSABILITY : QLMFramework::NONE)
            << x << ", " << y;
        EXPECT_EQ(World().m_CellGrid.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)).owner,
                  nullptr);
    }
}

TEST_F(EditorToolsTest, ShiftPaintsTheNeighboursAtTheGridsEdgeWithoutGoingPastIt)
{
    ShowFarCorner();
    // A fern listed on the strip outside the grid, where no cell kind can be set.
    QLMFramework::CGrassEntity* outsideFern = World().AddGrass();
    outsideFern->SetCell(CVector(153.0f, 50.0f));
    const CEntityRef heldFern(outsideFern);
    Editor().OnChoice("maska", "DEEP_WATER");

    PaintWithShift(CVector(152.0f, 105.0f));
    for (int x = 151; x <= 152; ++x)
    {
        for (int y = 104; y <= 105; ++y)
            EXPECT_EQ(KindAt(x, y), QLMFramework::DEEP_WATER) << x << ", " << y;
    }
    EXPECT_EQ(KindAt(150, 104), QLMFramework::NONE);

    // The mouse itself on the strip: the neighbours inside are painted, the loose things outside
    // go all the same.
    World().SetScrollOffset(CVector(-5000.0f, -700.0f));
    PaintWithShift(CVector(153.0f, 50.0f));
    for (int y = 49; y <= 51; ++y)
        EXPECT_EQ(KindAt(152, y), QLMFramework::DEEP_WATER) << y;
    EXPECT_EQ(KindAt(151, 50), QLMFramework::NONE);
    EXPECT_TRUE(World().m_Grass.empty());
    EXPECT_FALSE(m_Session.Holds(heldFern));
}

TEST_F(EditorToolsTest, PaintingClearsTheLooseThingsAndEveryPersonOnThePaintedCells)
{
    World().SetScrollOffset(CVector(-400.0f, -400.0f));
    const CVector centre(40.0f, 40.0f);
    QLMFramework::SHumanLook look;
    std::vector<CEntityRef<QLMFramework::CHumanEntity>> people;
    for (const CVector& cell :
         {CVector(39.0f, 39.0f), CVector(41.0f, 41.0f), CVector(40.0f, 40.0f), CVector(42.0f, 40.0f)})
    {
        QLMFramework::CHumanEntity* person =
            World().AddHuman(cell, World().GetNextHumanId(), 20.0f, false, look, "Ayla", 0);
        // Standing still on their cells.
        person->Pause();
        people.emplace_back(person);
    }
    QLMFramework::CGrassEntity* fern = World().AddGrass();
    fern->SetCell(CVector(41.0f, 39.0f));
    const CEntityRef heldFern(fern);
    QLMFramework::CToolsEntity* tools = World().GetOrAddTools(QLMFramework::TOOLS_AX);
    tools->ShowAtCell(CVector(39.0f, 41.0f));
    const CEntityRef heldTools(tools);
    const CEntityRef stone =
        World().AddPuzzlePart("Totem_0_PreciousStone_1", CVector(40.0f, 39.0f), false, false, 1);
    World().AddDino(CVector(42.0f, 42.0f), 1);
    m_Session.Step();

    Editor().OnChoice("maska", "PASSABILITY");
    PaintWithShift(centre);

    ASSERT_EQ(World().m_Humans.size(), 1u);
    EXPECT_EQ(World().m_Humans.front(), people.back().Get());
    for (std::size_t i = 0; i + 1 < people.size(); ++i)
        EXPECT_FALSE(m_Session.Holds(people[i])) << i;
    EXPECT_TRUE(World().m_Grass.empty());
    EXPECT_FALSE(m_Session.Holds(heldFern));
    EXPECT_TRUE(World().m_Tools.empty());
    EXPECT_FALSE(m_Session.Holds(heldTools));
    EXPECT_TRUE(World().m_PuzzleParts.empty());
    EXPECT_FALSE(m_Session.Holds(stone));
    // The dinosaur's block reaches (41, 41).
    EXPECT_TRUE(World().m_Dinos.empty());
}

TEST_F(EditorToolsTest, TheWaveToolTurnsAddsAndARightClickRemovesTheWaveAndTheTool)
{
    Editor().OnChoice("wave", "0");
    QLMFramework::CWaveEntity* preview = Editor().GetWavePreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(preview->m_bUpdatable);
    ASSERT_NE(preview->m_pAnimation, nullptr);
    EXPECT_FALSE(preview->m_pAnimation->GetAnimation()->IsPlaying());

    constexpr int kTurnLeft = QLMPlatform::KEY_NUMPAD0 + 3;
    constexpr int kTurnRight = QLMPlatform::KEY_NUMPAD0 + 9;
    m_Session.Press(kTurnLeft);
    m_Session.Step(10);
    m_Session.Release(kTurnLeft);
    EXPECT_NEAR(preview->m_fAngle, 0.03f, 1e-5f);
    m_Session.Press(kTurnRight);
    m_Session.Step(4);
    m_Session.Release(kTurnRight);
    EXPECT_NEAR(preview->m_fAngle, 0.018f, 1e-5f);

    const CVector cell(20.0f, 15.0f);
    ClickCell(cell);
    ASSERT_EQ(World().m_Waves.size(), 1u);
    QLMFramework::CWaveEntity* wave = World().m_Waves.front();
    const CEntityRef held(wave);
    EXPECT_FLOAT_EQ(wave->m_fAngle, preview->m_fAngle);
    EXPECT_FLOAT_EQ(wave->GetWorldX(), CellOnScreen(cell).x);
    // A wave shows, and can be found under the mouse, only while it rolls.
    ASSERT_GT(m_Session.StepUntil([wave] { return wave->m_pAnimation != nullptr; }, 400), 0);

    ClickCell(cell, KEY_RBUTTON);
    EXPECT_TRUE(World().m_Waves.empty());
    EXPECT_FALSE(m_Session.Holds(held));
    EXPECT_EQ(Editor().GetWavePreview(), nullptr);
}

TEST_F(EditorToolsTest, TheGophersMiddleButtonAddsAWalkingPointAndNoGopher)
{
    Editor().OnQuestion("BuildEditorScreen", "Gopher");
    for (int twice = 0; twice < 2; ++twice)
        ClickCell(CVector(25.0f, 12.0f), KEY_MBUTTON);
    EXPECT_TRUE(World().m_Gophers.empty());
    const std::vector<CVector> points = {CVector(25.0f, 12.0f)};
    EXPECT_EQ(QLMFramework::GetGopherSpawnPoints(), points);
    ClickCell(CVector(25.0f, 12.0f));
    EXPECT_EQ(World().m_Gophers.size(), 1u);
}

TEST_F(EditorToolsTest, TheToolsToolListsEachSpotOnceAndShowsTheToolThere)
{
    Editor().OnChoice("tools", "TOOLS_LASSO");
    for (const float column : {10.0f, 14.0f, 10.0f})
        ClickCell(CVector(column, 8.0f));
    const QLMFramework::CToolsEntity* lasso = World().FindToolsById(QLMFramework::TOOLS_LASSO);
    ASSERT_NE(lasso, nullptr);
    EXPECT_EQ(World().m_Tools.size(), 1u);
    EXPECT_EQ(lasso->m_SpawnPositions.size(), 2u);
    EXPECT_FALSE(lasso->m_bHidden);
    EXPECT_EQ(lasso->m_Cell, CVector(10.0f, 8.0f));
}

TEST_F(EditorToolsTest, HiddenPreciousStonesAreDrawnWhereTheyLie)
{
    QLMFramework::CPuzzlePartEntity* stone =
        World().AddPuzzlePart("Totem_1_PreciousStone_4", CVector(12.0f, 9.0f), false, false, 2);
    ASSERT_NE(stone, nullptr);
    ASSERT_TRUE(stone->m_bHidden);
    ASSERT_NE(stone->m_pSprite, nullptr);
    m_Session.Step(2);
    EXPECT_EQ(stone->m_fX, 240.0f);
    EXPECT_EQ(stone->m_fY, 180.0f);
    const std::vector<SQuad> quads = m_Session.QuadsOf(stone->m_pSprite->GetTexture());
    const bool drawnThere =
        std::any_of(quads.begin(), quads.end(),
                    [](const SQuad& quad)
                    {
                        const float x = (quad.v[0].x + quad.v[2].x) / 2.0f;
                        const float y = (quad.v[0].y + quad.v[2].y) / 2.0f;
                        return std::abs(x - 240.0f) < 40.0f && std::abs(y - 180.0f) < 40.0f;
                    });
    EXPECT_TRUE(drawnThere);
}

// A palm on the anchor cell of a hut is not placed: a new game could not start on the island the
// editor saved. The game's own footprint test decides: only cells that are not '0' count.
TEST_F(EditorToolsTest, AnObjectWhoseFootprintOverlapsAnotherIsNotPlacedAndTheLogSaysSo)
{
    // The hut covers columns 18 to 22 of rows 19 to 21 and columns 19 to 21 of row 22; (18, 22) and
    // (22, 22) are its '0' corners.
    ChooseFromPalette("Hut_1", "HUT_1");
    ClickCell(CVector(20.0f, 20.0f));
    ASSERT_EQ(World().m_Objects.size(), 1u);
    const QLMFramework::CObject* hut = World().m_Objects.front();

    // A palm covers the columns left and right of its cell too, on its row and the next.
    ChooseFromPalette("Tree_1", "PALM_1_COCO");
    struct SCase
    {
        CVector cell;
        bool placed;
    };
    const SCase cases[] = {
        {{20.0f, 20.0f}, false}, // on the hut's own cell
        {{17.0f, 20.0f}, false}, // its right column on the hut's left wall
        {{20.0f, 18.0f}, false}, // its lower row on the hut's top row
        {{23.0f, 22.0f}, true},  // its left column on nothing but the hut's '0' corner
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.cell.x << ", " << c.cell.y);
        const std::size_t before = World().m_Objects.size();
        const std::size_t logged = GameLog().size();
        ClickCell(c.cell);
        EXPECT_EQ(World().m_Objects.size(), before + (c.placed ? 1u : 0u));
        const std::string line = "places no PALM_1_COCO at cell (" +
                                 std::to_string(static_cast<int>(c.cell.x)) + ", " +
                                 std::to_string(static_cast<int>(c.cell.y)) + ")";
        EXPECT_EQ(GameLog().find(line, logged) != std::string::npos, !c.placed) << GameLog().substr(logged);
    }
    EXPECT_EQ(World().GetObjectAt(20, 20), hut);
    EXPECT_EQ(World().m_CellGrid.At(19, 20).owner, hut);
}

// People, dinosaurs and palms stood in deep water and on cliffs, and the designer learnt of no
// refused click but from the log. Each kind stands only where the game lets it: people on free
// ground, a dinosaur with all of its 3 x 3 block on free ground, a palm with its footprint clear.
// The notice at the bottom says why a click placed nothing, until its time is up.
TEST_F(EditorToolsTest, PeopleDinosaursAndPalmsAreRefusedInDeepWaterAndOnCliffsAndANoticeSaysWhy)
{
    // Deep water on the cells 9 to 11 of rows 9 to 11, a cliff on 19 to 21, painted as the designer
    // paints them.
    PressLetter('M');
    ClickRow("DEEP_WATER");
    PaintWithShift(CVector(10.0f, 10.0f));
    PressLetter('M');
    ClickRow("IMPASSABILITY");
    PaintWithShift(CVector(20.0f, 10.0f));
    ClickCell(CVector(20.0f, 10.0f), KEY_RBUTTON);

    const auto people = [](CTerrainEntity& world) { return world.m_Humans.size(); };
    const auto dinosaurs = [](CTerrainEntity& world) { return world.m_Dinos.size(); };
    struct SCase
    {
        const char* pWhat;
        const char* pButton;
        const char* pRow;
        CVector cell;
        std::function<std::size_t(CTerrainEntity&)> count;
        const char* pReasonKey; // null: placed
    };
    const SCase cases[] = {
        {"a man in deep water", "Man", "MAN16", {10.0f, 10.0f}, people, "TEXT_EDITOR_NOT_PLACED_PERSON"},
        {"a woman on a cliff", "Woman", "WOMAN16", {21.0f, 11.0f}, people, "TEXT_EDITOR_NOT_PLACED_PERSON"},
        {"a man beside the water", "Man", "MAN16", {12.0f, 10.0f}, people, nullptr},
        {"a dinosaur with a foot in the water",
         "Dino",
         "1",
         {12.0f, 12.0f},
         dinosaurs,
         "TEXT_EDITOR_NOT_PLACED_DINO"},
        {"a dinosaur on a cliff", "Dino", "2", {20.0f, 10.0f}, dinosaurs, "TEXT_EDITOR_NOT_PLACED_DINO"},
        {"a dinosaur clear of both", "Dino", "2", {15.0f, 14.0f}, dinosaurs, nullptr},
        {"a palm in deep water",
         "Tree_1",
         "PALM_1_COCO",
         {10.0f, 11.0f},
         CountObjects,
         "TEXT_EDITOR_NOT_PLACED_OBJECT"},
        {"a palm on a cliff",
         "Tree_2",
         "PALM_3_BANAN",
         {20.0f, 9.0f},
         CountObjects,
         "TEXT_EDITOR_NOT_PLACED_OBJECT"},
        {"a palm on the shore", "Tree_1", "PALM_1_COCO", {14.0f, 10.0f}, CountObjects, nullptr},
    };
    const QLMFramework::StringManager& strings = *m_Session.Engine().m_pStringManager;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pWhat);
        ChooseFromPalette(c.pButton, c.pRow);
        // The notice of the case before has gone.
        m_Session.Advance(CMapEditorScreen::kNoticeTime);
        EXPECT_EQ(Editor().GetNotice(), nullptr);
        const std::size_t before = c.count(World());
        const std::size_t logged = GameLog().size();

        ClickCell(c.cell);

        EXPECT_EQ(c.count(World()), before + (c.pReasonKey ? 0u : 1u));
        const QLMFramework::CBestTextEntity* notice = Editor().GetNotice();
        EXPECT_EQ(notice != nullptr, c.pReasonKey != nullptr);
        EXPECT_EQ(GameLog().find("places no", logged) != std::string::npos, c.pReasonKey != nullptr);
        if (!c.pReasonKey || !notice)
            continue;
        EXPECT_EQ(notice->m_sText, strings.GetText(c.pReasonKey));
        // The frames' time runs at the game's pace.
        m_Session.Advance((CMapEditorScreen::kNoticeTime - 0.5f) / m_Session.Engine().m_fTimeScale);
        EXPECT_NE(Editor().GetNotice(), nullptr) << "still there";
        m_Session.Advance(1.0f);
        EXPECT_EQ(Editor().GetNotice(), nullptr);
    }
}

// The lists showed the editor's own words ("maska", "stable", STABLE_BASIS_1, "1" and "2" for the
// dinosaurs). Every list the palette or a key opens is headed by a title and shows names, the files
// to save and open only keeping theirs.
TEST_F(EditorToolsTest, EveryListShowsATitleAndTheNamesADesignerReads)
{
    QLMFramework::CMyButtonEntity& create = *Editor().GetCreateButton();
    m_Session.Click(create.GetWorldX(), create.GetWorldY());
    const std::vector<QLMFramework::CBuildEditorScreen*> palettes =
        m_Session.Live<QLMFramework::CBuildEditorScreen>();
    ASSERT_EQ(palettes.size(), 1u);
    std::vector<std::function<void()>> openers;
    for (const auto& [page, button] : palettes.front()->GetPageButtons())
        openers.push_back([this, name = button->GetName()]
                          { Editor().OnQuestion("BuildEditorScreen", name); });
    palettes.front()->Leave();
    m_Session.Advance(0.6f);
    for (const char letter : {'S', 'O', 'M', 'U'})
        openers.push_back([this, letter] { PressLetter(letter); });

    // A name a designer reads: no underscore and not a bare number.
    const auto readable = [](const std::string& text)
    {
        return !text.empty() && text.find('_') == std::string::npos &&
               text.find_first_not_of("0123456789") != std::string::npos;
    };
    int lists = 0;
    for (const std::function<void()>& open : openers)
    {
        open();
        CMapListScreen* list = Editor().GetOpenChoiceList();
        if (!list)
        {
            Editor().ClearTool();
            continue;
        }
        ++lists;
        SCOPED_TRACE(list->GetName());
        EXPECT_NE(list->GetTitle(), list->GetName());
        EXPECT_TRUE(readable(list->GetTitle())) << list->GetTitle();
        const std::vector<std::string> words = WordsOf(*list);
        const std::vector<std::string> labels = LabelsOf(*list);
        ASSERT_EQ(labels.size(), words.size());
        // Two rows of one label leave the designer to guess which is which.
        EXPECT_EQ(std::set<std::string>(labels.begin(), labels.end()).size(), labels.size());
        for (std::size_t i = 0; i < words.size(); ++i)
        {
            if (words[i].ends_with(".xml"))
                EXPECT_EQ(labels[i], words[i]);
            else
                EXPECT_TRUE(readable(labels[i])) << words[i] << ": " << labels[i];
        }
        CloseList(list);
        // The editor forgets the list once it is deleted, a frame after it closed.
        m_Session.Step();
    }
    EXPECT_EQ(lists, 32);

    struct SCase
    {
        const char* pButton;
        const char* pWord;
        const char* pLabel;
        const char* pTitle;
    };
    const SCase cases[] = {
        {"Dino", "1", "Long-necked dinosaur", "Dinosaur"},
        {"Dino", "2", "Plated dinosaur", "Dinosaur"},
        {"Stable", "STABLE_BASIS_1", "Stable, first stage", "Stable"},
        {"Build", "HUT_SHAMAN_BASIS_2", "Shaman's hut, second stage", "Building sites"},
        {"Tree_1", "PALM_2_BANAN", "Banana palm 2", "Palms"},
        {"PreciousStone_2", "Totem_1_PreciousStone_4", "Precious stone 4", "Precious stones"},
        {"Tools", "TOOLS_MOLOT", "Hammer", "Tools"},
        {"Kinder", "kinder_woman_12", "Baby girl", "A child"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pWord);
        Editor().OnQuestion("BuildEditorScreen", c.pButton);
        CMapListScreen* list = Editor().GetOpenChoiceList();
        ASSERT_NE(list, nullptr);
        const int row = RowOfWord(*list, c.pWord);
        ASSERT_GE(row, 0);
        EXPECT_EQ(LabelsOf(*list).at(static_cast<std::size_t>(row)), c.pLabel);
        EXPECT_EQ(list->GetTitle(), c.pTitle);
        CloseList(list);
        m_Session.Step();
    }
    const std::pair<char, const char*> titles[] = {
        {'S', "Save the island as"}, {'O', "Open an island"}, {'M', "Paint the ground"}, {'U', "Waves"}};
    for (const auto& [letter, title] : titles)
    {
        PressLetter(letter);
        CMapListScreen* list = Editor().GetOpenChoiceList();
        ASSERT_NE(list, nullptr) << letter;
        EXPECT_EQ(list->GetTitle(), title);
        CloseList(list);
        m_Session.Step();
    }
}

// The dinosaur plays the stable's sounds at its lasso and its nest, children of the stable, not of
// the island. Painted over while they played, the stable went with both, and the island read them
// after they had been deleted (a fault AddressSanitizer reports).
TEST_F(EditorToolsTest, PaintingOverAStableWhoseLassoAndNestSoundLeavesNoEmitterBehind_SoundsStartedByHand)
{
    ChooseFromPalette("Stable", "STABLE");
    ClickCell(CVector(30.0f, 10.0f));
    ASSERT_EQ(World().m_Objects.size(), 1u);
    auto* stable = dynamic_cast<QLMFramework::CStableEntity*>(World().m_Objects.front());
    ASSERT_NE(stable, nullptr);
    const QLMFramework::AudioManager& audio = *m_Session.Engine().m_pAudioManager;
    QLMFramework::CSoundTrack* closing = audio.FindSound("CloseDecoy");
    QLMFramework::CSoundTrack* hatching = audio.FindSound("HatshEgg");
    ASSERT_TRUE(closing && hatching);
    // The brush is chosen first: a list over the island silences it.
    PressLetter('M');
    ClickRow("IMPASSABILITY");
    // As the dinosaur starts them when the barrier shuts behind it and when it has laid its eggs.
    World().AddAmbientSoundEmitter(closing, stable->GetLasso());
    World().AddAmbientSoundEmitter(hatching, stable->GetNest());
    m_Session.Step();
    ASSERT_EQ(World().m_AmbientSounds.size(), 2u);

    // The stable's wall runs down its first column, 21 columns left of its cell.
    ClickCell(CVector(9.0f, 12.0f));
    EXPECT_TRUE(World().m_Objects.empty());
    m_Session.Step(3);

    EXPECT_TRUE(World().m_AmbientSounds.empty()) << "the sounds play on without a place on the island";
    // The frames since they started cover less than either sound lasts (half a second and more):
    // only a stop would have silenced them.
    EXPECT_TRUE(closing->GetStream()->IsPlaying());
    EXPECT_TRUE(hatching->GetStream()->IsPlaying());
}

} // namespace
