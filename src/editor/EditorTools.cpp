// The map editor's tools: how a palette button or a choice list's word becomes a tool, what a
// click with each tool adds to the island, painting cell kinds and discarding the tool.

#include "editor/MapEditorScreen.h"

#include "editor/MapListScreen.h"
#include "editor/MouseTypeEntity.h"
#include "framework/app/Engine.h"
#include "framework/log/GameLog.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/Conversions.h"
#include "gamedata/DataReading.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "gamedata/UniqueObject.h"
#include "kit/Animation.h"
#include "objects/Animals.h"
#include "objects/Object.h"
#include "objects/Palm.h"
#include "objects/PreciousStone.h"
#include "objects/Pterodactyl.h"
#include "objects/Tools.h"
#include "platform/Core.h"
#include "tribe/HumanEntity.h"
#include "ui/WindowSupport.h"
#include "world/TerrainEntity.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace QLMFramework
{

namespace
{

constexpr float kPreviewLayer = 50.0f;
constexpr float kChoiceListLayer = 50.0f;
constexpr float kObjectPreviewDepth = 20.0f;
const CVector kPalmPreviewAt(100.0f, 100.0f);

// The wave preview shows this frame of its animation, standing still.
constexpr int kWaveFrame = 5;
// Radians a frame, not scaled by time.
constexpr float kWaveTurn = 0.003f;
// Counts on the number pad's digit keys having consecutive codes: these are its 3 and its 9.
constexpr int kKeyTurnWaveLeft = QLMPlatform::KEY_NUMPAD0 + 3;
constexpr int kKeyTurnWaveRight = QLMPlatform::KEY_NUMPAD0 + 9;

// The age comes from these constants and not from the number in a list's word: "MAN12" gives 16 as
// "MAN16" does, and "kinder_man_12" gives 0.1.
constexpr float kAdultAge = 16.0f;
constexpr float kChildAge = 0.1f;

// What OnQuestion does with a palette row. The first two lead to OnChoice, by way of a list or
// directly; the animals' actions call their own Choose methods and use neither command nor items.
enum class EPaletteAction
{
    List,   // a choice list of the items
    AtOnce, // the command with the first item, no list
    Gopher, // the gopher tool
    Pterodactyl,
};

// One palette button's meaning. A button whose name matches no row does nothing when pressed.
struct SPaletteRow
{
    std::string sName;
    EPaletteAction action;
    // Selects the branch of OnChoice and the list's title. Rows may share it: both tree buttons
    // use "palm" and differ in their items alone.
    std::string sCommand;
    // The words OnChoice receives, not what the list shows. An AtOnce row needs at least one,
    // because OnQuestion takes the first without a test; "Skins" has one although its branch
    // ignores the item.
    std::vector<std::string> items;
    // The totem new precious stones belong to; 0 leaves it as it is.
    std::int32_t nTotem = 0;
};

// Compared in this order; the first equal name acts.
const SPaletteRow kPaletteRows[] = {
    {"Dino", EPaletteAction::List, "dino", {"1", "2"}},
    // "WOMAN12" and "MAN12" make the same grown people: listed, they were a second "of 16" row.
    {"Woman", EPaletteAction::List, "woman", {"WOMAN16"}},
    {"Man", EPaletteAction::List, "man", {"MAN16"}},
    {"Kinder", EPaletteAction::List, "baby12", {"kinder_man_12", "kinder_woman_12"}},
    {"Garden", EPaletteAction::List, "garten", {"GARTEN", "GARTEN_BASIS_1", "GARTEN_BASIS_2"}},
    {"Hut_1",
     EPaletteAction::List,
     "hut_1",
     {"HUT_SHAMAN", "HUT_DEPOT_EAT", "HUT_DEPOT_WOOD", "HUT_1", "HUT_2", "HUT_3"}},
    {"Hut_2", EPaletteAction::List, "hut_2", {"BRIDGE", "WELL", "KINDER_GARTEN", "STONE"}},
    {"Build",
     EPaletteAction::List,
     "hut build",
     {"HUT_SHAMAN_BASIS_1", "HUT_SHAMAN_BASIS_2", "BRIDGE_BASIS_1", "HUT_DEPOT_EAT_BASIS_1",
      "HUT_DEPOT_WOOD_BASIS_1", "WELL_BASIS_1"}},
    {"Tree_1",
     EPaletteAction::List,
     "palm",
     {"PALM_1_EMPTY", "PALM_1_BANAN", "PALM_1_COCO", "PALM_2_EMPTY", "PALM_2_BANAN", "PALM_2_COCO"}},
    {"Tree_2", EPaletteAction::List, "palm", {"PALM_3_EMPTY", "PALM_3_BANAN", "PALM_3_COCO"}},
    {"PreciousStone_1",
     EPaletteAction::List,
     "TotemPreciousStone",
     {"Totem_0_PreciousStone_1", "Totem_0_PreciousStone_2", "Totem_0_PreciousStone_3"},
     1},
    {"PreciousStone_2",
     EPaletteAction::List,
     "TotemPreciousStone",
     {"Totem_1_PreciousStone_1", "Totem_1_PreciousStone_2", "Totem_1_PreciousStone_3",
      "Totem_1_PreciousStone_4", "Totem_1_PreciousStone_5", "Totem_1_PreciousStone_6"},
     2},
    {"PreciousStone_3",
     EPaletteAction::List,
     "TotemPreciousStone",
     {"Totem_2_PreciousStone_1", "Totem_2_PreciousStone_2", "Totem_2_PreciousStone_3",
      "Totem_2_PreciousStone_4", "Totem_2_PreciousStone_5"},
     3},
    {"Totem_1", EPaletteAction::List, "totem", {"TOTEM_1", "TOTEM_1_BASIS_1", "TOTEM_1_BASIS_2"}},
    {"Totem_2", EPaletteAction::List, "totem", {"TOTEM_2", "TOTEM_2_BASIS_1", "TOTEM_2_BASIS_2"}},
    {"Totem_3", EPaletteAction::List, "totem", {"TOTEM_3", "TOTEM_3_BASIS_1", "TOTEM_3_BASIS_2"}},
    {"IconBrick", EPaletteAction::AtOnce, "icon_totem", {"TOTEM_ICON_BRICK"}},
    {"IconReplace", EPaletteAction::AtOnce, "icon_totem", {"TOTEM_ICON_REPLACE"}},
    {"IconSprout", EPaletteAction::AtOnce, "icon_totem", {"TOTEM_ICON_SPROUT"}},
    {"Grass", EPaletteAction::List, "fern", {"FERN_HEALTH"}},
    {"Mill", EPaletteAction::List, "mill", {"MILL", "MILL_BASIS_1", "MILL_BASIS_2"}},
    {"Oven", EPaletteAction::List, "oven", {"OVEN", "OVEN_BASIS_1", "OVEN_BASIS_2"}},
    {"Tools",
     EPaletteAction::List,
     "tools",
     {"TOOLS_AX", "TOOLS_BASKET", "TOOLS_PICK", "TOOLS_LANCE", "TOOLS_BAG", "TOOLS_MOLOT", "TOOLS_LASSO"}},
    {"Camp", EPaletteAction::List, "camp", {"CAMP", "CAMP_BASIS_1", "CAMP_BASIS_2"}},
    {"Skins", EPaletteAction::AtOnce, "Skins", {""}},
    {"Stable", EPaletteAction::List, "stable", {"STABLE", "STABLE_BASIS_1", "STABLE_BASIS_2"}},
    {"Swing", EPaletteAction::List, "swing", {"SWING", "SWING_BASIS_1", "SWING_BASIS_2"}},
    {"Shipyard", EPaletteAction::List, "shipyard", {"SHIPYARD", "SHIPYARD_BASIS_1", "SHIPYARD_BASIS_2"}},
    {"WaterTower",
     EPaletteAction::List,
     "watertower",
     {"WATER_TOWER", "WATER_TOWER_BASIS_1", "WATER_TOWER_BASIS_2"}},
    {"HUT_1", EPaletteAction::List, "hut", {"HUT_1", "HUT_1_BASIS_1", "HUT_1_BASIS_2"}},
    {"HUT_2", EPaletteAction::List, "hut", {"HUT_2", "HUT_2_BASIS_1", "HUT_2_BASIS_2"}},
    {"HUT_3", EPaletteAction::List, "hut", {"HUT_3", "HUT_3_BASIS_1", "HUT_3_BASIS_2"}},
    {"Gopher", EPaletteAction::Gopher, "", {}},
    {"Pterodactyl", EPaletteAction::Pterodactyl, "", {}},
    {"PterodactylNest", EPaletteAction::AtOnce, "PterodactylNest", {"PTERODACTYL_NEST"}},
};

// The commands whose item is the kind of a plain object to place.
constexpr std::array kObjectCommands = {
    "hut_1",  "hut_2", "totem",    "icon_totem", "hut build", "garten",          "mill", "oven", "camp",
    "stable", "swing", "shipyard", "watertower", "hut",       "PterodactylNest",
};

// The title of each command's list.
const std::pair<const char*, const char*> kListTitles[] = {
    {"save", "TEXT_EDITOR_LIST_SAVE"},
    {"open", "TEXT_EDITOR_LIST_OPEN"},
    {"maska", "TEXT_EDITOR_LIST_GROUND"},
    {"wave", "TEXT_EDITOR_LIST_WAVES"},
    {"dino", "TEXT_EDITOR_DINO"},
    {"woman", "TEXT_EDITOR_WOMAN"},
    {"man", "TEXT_EDITOR_MAN"},
    {"baby12", "TEXT_EDITOR_KINDER"},
    {"garten", "TEXT_NAME_GARTEN"},
    {"hut_1", "TEXT_EDITOR_LIST_HUTS"},
    {"hut_2", "TEXT_EDITOR_LIST_OTHERS"},
    {"hut build", "TEXT_EDITOR_LIST_SITES"},
    {"palm", "TEXT_EDITOR_LIST_PALMS"},
    {"TotemPreciousStone", "TEXT_DIAMOND"},
    {"totem", "TEXT_NAME_TOTEM"},
    {"fern", "TEXT_EDITOR_GRASS"},
    {"mill", "TEXT_NAME_MILL"},
    {"oven", "TEXT_NAME_OVEN"},
    {"tools", "TEXT_EDITOR_TOOLS"},
    {"camp", "TEXT_NAME_CAMP"},
    {"stable", "TEXT_NAME_STABLE"},
    {"swing", "TEXT_NAME_SWING"},
    {"shipyard", "TEXT_NAME_SHIPYARD"},
    {"watertower", "TEXT_NAME_WATER_TOWER"},
    {"hut", "TEXT_NAME_HUT"},
};

// The name of a list's word; a number, when there is one, follows the name.
struct SItemName
{
    const char* pWord;
    const char* pKey;
    // Tells apart words that share a text: "PALM_2_COCO" shows the coconut palm's name followed by
    // " 2". With 0 nothing is added.
    int nNumber = 0;
};

// Construction stages need no rows of their own: LabelOf cuts the suffix first, so "MILL_BASIS_2"
// is found as "MILL". A word missing here still works as a choice and is shown raw.
const SItemName kItemNames[] = {
    {"1", "TEXT_EDITOR_ITEM_DINO_1"},
    {"2", "TEXT_EDITOR_ITEM_DINO_2"},
    {"WOMAN16", "TEXT_EDITOR_ITEM_WOMAN"},
    {"WOMAN12", "TEXT_EDITOR_ITEM_WOMAN"},
    {"MAN16", "TEXT_EDITOR_ITEM_MAN"},
    {"MAN12", "TEXT_EDITOR_ITEM_MAN"},
    {"kinder_man_12", "TEXT_EDITOR_ITEM_BOY"},
    {"kinder_woman_12", "TEXT_EDITOR_ITEM_GIRL"},
    {"HUT_SHAMAN", "TEXT_NAME_HUT_SHAMAN"},
    {"HUT_DEPOT_EAT", "TEXT_NAME_HUT_DEPOT_EAT"},
    {"HUT_DEPOT_WOOD", "TEXT_NAME_HUT_DEPOT_WOOD"},
    {"HUT_1", "TEXT_EDITOR_ITEM_HUT_1"},
    {"HUT_2", "TEXT_EDITOR_ITEM_HUT_2"},
    {"HUT_3", "TEXT_EDITOR_ITEM_HUT_3"},
    {"BRIDGE", "TEXT_NAME_BRIDGE"},
    {"WELL", "TEXT_NAME_WELL"},
    {"KINDER_GARTEN", "TEXT_NAME_KINDER_GARTEN"},
    {"STONE", "TEXT_NAME_STONE"},
    {"GARTEN", "TEXT_NAME_GARTEN"},
    {"MILL", "TEXT_NAME_MILL"},
    {"OVEN", "TEXT_NAME_OVEN"},
    {"CAMP", "TEXT_NAME_CAMP"},
    {"STABLE", "TEXT_NAME_STABLE"},
    {"SWING", "TEXT_NAME_SWING"},
    {"SHIPYARD", "TEXT_NAME_SHIPYARD"},
    {"WATER_TOWER", "TEXT_NAME_WATER_TOWER"},
    {"TOTEM_1", "TEXT_EDITOR_TOTEM_1"},
    {"TOTEM_2", "TEXT_EDITOR_TOTEM_2"},
    {"TOTEM_3", "TEXT_EDITOR_TOTEM_3"},
    {"PALM_1_EMPTY", "TEXT_NAME_PALM", 1},
    {"PALM_1_BANAN", "TEXT_NAME_PALM_BANAN", 1},
    {"PALM_1_COCO", "TEXT_NAME_PALM_COCO", 1},
    {"PALM_2_EMPTY", "TEXT_NAME_PALM", 2},
    {"PALM_2_BANAN", "TEXT_NAME_PALM_BANAN", 2},
    {"PALM_2_COCO", "TEXT_NAME_PALM_COCO", 2},
    {"PALM_3_EMPTY", "TEXT_NAME_PALM", 3},
    {"PALM_3_BANAN", "TEXT_NAME_PALM_BANAN", 3},
    {"PALM_3_COCO", "TEXT_NAME_PALM_COCO", 3},
    {"FERN_HEALTH", "TEXT_EDITOR_ITEM_FERN"},
    {"TOOLS_AX", "TEXT_EDITOR_ITEM_AX"},
    {"TOOLS_BASKET", "TEXT_EDITOR_ITEM_BASKET"},
    {"TOOLS_PICK", "TEXT_EDITOR_ITEM_PICK"},
    {"TOOLS_LANCE", "TEXT_EDITOR_ITEM_LANCE"},
    {"TOOLS_BAG", "TEXT_EDITOR_ITEM_BAG"},
    {"TOOLS_MOLOT", "TEXT_EDITOR_ITEM_HAMMER"},
    {"TOOLS_LASSO", "TEXT_EDITOR_ITEM_LASSO"},
    {"IMPASSABILITY", "TEXT_EDITOR_ITEM_CLIFF"},
    {"PASSABILITY", "TEXT_EDITOR_ITEM_PATH"},
    {"DEEP_WATER", "TEXT_EDITOR_ITEM_DEEP_WATER"},
    {"WELL_PLACE", "TEXT_EDITOR_ITEM_WELL_PLACE"},
    {"NONE", "TEXT_EDITOR_ITEM_OPEN_GROUND"},
    {"0", "TEXT_EDITOR_ITEM_WAVE"},
};

// A construction stage is named after its building.
const std::pair<const char*, const char*> kStageSuffixes[] = {
    {"_BASIS_1", "TEXT_EDITOR_STAGE_1"},
    {"_BASIS_2", "TEXT_EDITOR_STAGE_2"},
};

// The precious stones' words end in their number.
const char* const kStonePrefix = "Totem_";

// Without the game's texts a list is headed by its command.
std::string TitleOf(const std::string& command)
{
    for (const auto& [listCommand, key] : kListTitles)
    {
        // A text is looked up for the matching command only; an empty one lets the loop run on to
        // the fallback below.
        const std::string title = command == listCommand ? GetWindowText(key) : std::string();
        if (!title.empty())
            return title;
    }
    return command;
}

// The files keep their names; a word without a name shows as it is.
std::string LabelOf(const std::string& word)
{
    // Comes first because stones have no row in kItemNames. "Totem_1_PreciousStone_4" yields the
    // stone text and "4", the part after the last underscore. The test minds case, so the building
    // "TOTEM_1" does not match.
    if (word.starts_with(kStonePrefix))
        return GetWindowText("TEXT_EDITOR_ITEM_STONE") + " " + word.substr(word.rfind('_') + 1);
    std::string base = word;
    std::string stage;
    for (const auto& [suffix, key] : kStageSuffixes)
    {
        // "TOTEM_1_BASIS_2" has 15 characters and the suffix 8, so the first 7, "TOTEM_1", become
        // the base and the second stage's text is kept for the end.
        if (word.ends_with(suffix))
        {
            base = word.substr(0, word.size() - std::string(suffix).size());
            stage = GetWindowText(key);
        }
    }
    for (const SItemName& name : kItemNames)
    {
        if (base != name.pWord)
            continue;
        // With no text to show, the whole word is returned and not the base, so two stages of one
        // building stay distinguishable in the list.
        const std::string text = GetWindowText(name.pKey);
        if (text.empty())
            return word;
        // Appended piece by piece: GCC 12 at -O3 warns falsely on " " + std::to_string(...).
        std::string label = text;
        if (name.nNumber != 0)
        {
            label += ' ';
            label += std::to_string(name.nNumber);
        }
        // Nothing is put between the two, so a stage's text has to bring its own separator.
        return label + stage;
    }
    return word;
}

bool IsObjectCommand(const std::string& command)
{
    // Each comparison is between a C string and a std::string, hence by characters and not by
    // address, with case counting: the command "hut_1" is here, the item "HUT_1" is not.
    return std::find(kObjectCommands.begin(), kObjectCommands.end(), command) != kObjectCommands.end();
}

// The world takes cells as vectors. Whole numbers of a grid's size are exact in a float, which
// lets PaintMask find a person's cell among the painted ones by plain equality.
CVector WholeCell(int x, int y)
{
    return CVector(static_cast<float>(x), static_cast<float>(y));
}

} // namespace

// Receives the name of the pressed palette button. The sender is not looked at, so the text alone
// decides.
void CMapEditorScreen::OnQuestion(const std::string& /*sender*/, const std::string& text)
{
    const auto row = std::find_if(std::begin(kPaletteRows), std::end(kPaletteRows),
                                  [&text](const SPaletteRow& candidate) { return candidate.sName == text; });
    if (row == std::end(kPaletteRows))
        return;
    // Set before the action because the stone itself is chosen later, from the list; OnChoice then
    // copies the number into the preview. Rows with 0 leave the number of the last stone row
    // standing.
    if (row->nTotem != 0)
        m_nTotemNumber = row->nTotem;
    switch (row->action)
    {
    case EPaletteAction::List:
        ShowChoiceList(row->items, row->sCommand);
        break;
    case EPaletteAction::AtOnce:
        OnChoice(row->sCommand, row->items.front());
        break;
    case EPaletteAction::Gopher:
        ChooseGopher();
        break;
    case EPaletteAction::Pterodactyl:
        ChoosePterodactyl();
        break;
    }
}

// Turns a command and its item into the editor's current tool, or saves or opens the island named
// by the item. A tool is nothing but a filled field: UpdateWaveTool, PaintMask and PlaceWithTool
// look at these fields to decide what a click does. An unknown command sets no tool.
void CMapEditorScreen::OnChoice(const std::string& command, const std::string& item)
{
    // Done for every command, including those of AtOnce rows, which come here without a list.
    m_pOpenList = nullptr;
    if (command == "save")
        SaveIsland(item);
    else if (command == "open")
        OpenIsland(item);
    else if (command == "palm")
        ChooseObject(item, true);
    else if (command == "fern")
    {
        m_pGrassPreview = new CGrassEntity();
        AddPreview(*m_pGrassPreview, kPreviewLayer);
    }
    else if (IsObjectCommand(command))
        ChooseObject(item, false);
    else if (command == "maska")
    {
        // The brush covers one cell and carries the kind named by the item; PaintMask later reads
        // the kind back from it.
        m_pMaskBrush = new CMouseTypeEntity(CTerrainEntity::kCellSize, CTerrainEntity::kCellSize,
                                            GetGameDataManager().GetObjectKindByName(item));
        AddPreview(*m_pMaskBrush, kPreviewLayer);
    }
    else if (command == "woman")
    {
        // Both words make a grown woman: there is no younger one.
        if (item == "WOMAN16" || item == "WOMAN12")
            ChooseHuman(0, kAdultAge);
    }
    else if (command == "man")
    {
        // Sex 1 stands for male and 0 for female, here and in the children's branch; PlaceWithTool
        // turns it into the look's flag. Any other word sets no person.
        if (item == "MAN16" || item == "MAN12")
            ChooseHuman(1, kAdultAge);
    }
    else if (command == "baby12")
    {
        if (item == "kinder_man_12")
            ChooseHuman(1, kChildAge);
        else if (item == "kinder_woman_12")
            ChooseHuman(0, kChildAge);
    }
    else if (command == "wave")
    {
        // The preview is started, put on its frame and then stopped, in this order, so that it has
        // a picture but does not play.
        m_pWavePreview = new CWaveEntity();
        AddPreview(*m_pWavePreview, kPreviewLayer);
        m_pWavePreview->CancelStartTimer();
        m_pWavePreview->StartAnimation();
        // Either the animation entity or its animation may be missing; the wave is then still a
        // tool, without the fixed frame.
        if (CAnimation* animation =
                m_pWavePreview->m_pAnimation ? m_pWavePreview->m_pAnimation->GetAnimation() : nullptr)
        {
            animation->SetFrame(kWaveFrame);
            animation->Stop();
        }
        // Its own update is switched off; UpdateWaveTool moves and turns it directly.
        m_pWavePreview->m_bUpdatable = false;
    }
    else if (command == "TotemPreciousStone")
    {
        // The item is the texture's name. Together with the totem number from the palette row it
        // is all PlaceWithTool needs, which reads both back from this preview.
        m_pPreciousStonePreview = new CPuzzlePartEntity();
        m_pPreciousStonePreview->SetTextureName(item);
        m_pPreciousStonePreview->m_nTotem = m_nTotemNumber;
        AddPreview(*m_pPreciousStonePreview, kPreviewLayer);
    }
    else if (command == "dino")
    {
        // Only the two kinds of dinosaur the island knows.
        const std::int32_t type = StringToInt(item);
        // The dinosaur tool has no preview: the number itself is the tool, and 0 means none.
        // Another number leaves the 0 that ShowChoiceList set through ClearTool.
        if (type == 1 || type == 2)
            m_nDinoType = type;
    }
    else if (command == "tools")
    {
        // Unlike most previews this one keeps the layer it was created with, as the skins' preview
        // below does.
        m_pToolsPreview = new CToolsEntity(GetGameDataManager().GetToolByName(item));
        m_pToolsPreview->Show();
        AddPreview(*m_pToolsPreview, m_pToolsPreview->m_fLayer);
    }
    else if (command == "Skins")
    {
        m_pSkinsPreview = new CSkinesEntity();
        AddPreview(*m_pSkinsPreview, m_pSkinsPreview->m_fLayer);
    }
}

void CMapEditorScreen::ShowChoiceList(const std::vector<std::string>& items, const std::string& command)
{
    // The old tool goes before the list appears, so the choice starts from an empty hand and
    // closing the list without one leaves no tool.
    ClearTool();
    std::vector<SChoiceRow> rows;
    // Pairs the word OnChoice needs with the label the user reads, so translated texts never reach
    // the tool code.
    for (const std::string& item : items)
        rows.push_back({item, LabelOf(item)});
    m_pOpenList = new CMapListScreen(this, rows, command, TitleOf(command));
    m_pOpenList->SetLayer(kChoiceListLayer);
    AddWindowEntity(m_pOpenList);
}

// Resets each field that HasTool tests. A new kind of tool has to be added to both, or it would
// survive the next list or go unnoticed.
void CMapEditorScreen::ClearTool()
{
    KillChild(m_pObjectPreview);
    KillChild(m_pMaskBrush);
    KillChild(m_pWavePreview);
    KillChild(m_pPreciousStonePreview);
    // The dinosaur and the person are plain values without an entity, so they are reset and not
    // killed.
    m_nDinoType = 0;
    KillChild(m_pGrassPreview);
    m_HumanTemplate.reset();
    KillChild(m_pToolsPreview);
    KillChild(m_pSkinsPreview);
    KillChild(m_pGopherPreview);
    KillChild(m_pPterodactylPreview);
}

void CMapEditorScreen::ChooseGopher()
{
    // The field is about to be overwritten, so choosing the gopher twice would otherwise leave the
    // first preview on the screen.
    KillChild(m_pGopherPreview);
    m_pGopherPreview = new CGopherEntity(CVector(0.0f, 0.0f));
    AddWindowEntity(m_pGopherPreview);
}

void CMapEditorScreen::ChoosePterodactyl()
{
    // As with the gopher, an earlier preview has to go while the field still leads to it.
    KillChild(m_pPterodactylPreview);
    m_pPterodactylPreview = new CPterodactylEntity();
    AddWindowEntity(m_pPterodactylPreview);
}

// Mixes pointers, an optional person and the dinosaur's number, whose "none" is 0; one of them
// being set is enough.
bool CMapEditorScreen::HasTool() const
{
    return m_pObjectPreview || m_pMaskBrush || m_HumanTemplate || m_pWavePreview || m_nDinoType != 0 ||
           m_pGrassPreview || m_pToolsPreview || m_pSkinsPreview || m_pGopherPreview ||
           m_pPterodactylPreview || m_pPreciousStonePreview;
}

void CMapEditorScreen::UpdateWaveTool(float /*dt*/)
{
    const QLMPlatform::CCore& core = *m_pEngine->m_pCore;
    if (m_pWavePreview)
    {
        const CVector mouse(m_pEngine->m_fMouseX, m_pEngine->m_fMouseY);
        // Moved and turned before the button test, so a wave added in this frame is made from the
        // preview's current place and angle.
        m_pWavePreview->SetWorldPosition(mouse.x, mouse.y);
        // At 60 frames a second 0.003 radians a frame make 0.18 a second, about 10 degrees. With
        // both keys held the left turn wins.
        if (core.Input_GetKeyState(kKeyTurnWaveLeft))
            m_pWavePreview->SetAngle(m_pWavePreview->m_fAngle + kWaveTurn);
        else if (core.Input_GetKeyState(kKeyTurnWaveRight))
            m_pWavePreview->SetAngle(m_pWavePreview->m_fAngle - kWaveTurn);
        if (core.Input_KeyDown(QLMPlatform::KEY_LBUTTON))
            m_pWorld->AddWave(*m_pWavePreview);
        else if (core.Input_KeyDown(QLMPlatform::KEY_RBUTTON))
            m_pWorld->RemoveWaveAt(mouse);
    }
    // Outside the block above, so the key works without a wave in hand, and after it, because
    // ShowChoiceList kills the preview that block uses.
    if (core.Input_KeyDown(LetterKey('U')))
        ShowChoiceList({"0"}, "wave");
}

// Paints in two passes: every cell is cleared of its building and loose things and given the new
// kind, then the people on all those cells are removed together.
void CMapEditorScreen::PaintMask()
{
    const QLMPlatform::CCore& core = *m_pEngine->m_pCore;
    if (!m_pMaskBrush || !core.Input_KeyDown(QLMPlatform::KEY_LBUTTON))
        return;
    int x = 0;
    int y = 0;
    m_pWorld->GetMouseCellInt(x, y);
    std::vector<CVector> cells{WholeCell(x, y)};
    // With Shift the brush covers a 3 x 3 block: from cell (10, 7) it reaches columns 9 to 11 and
    // rows 6 to 8. At the island's edge some of these cells lie outside the grid.
    if (core.Input_GetKeyState(QLMPlatform::KEY_SHIFT))
    {
        for (const auto& [dx, dy] : {std::pair{-1, -1}, std::pair{0, -1}, std::pair{1, -1}, std::pair{-1, 0},
                                     std::pair{1, 0}, std::pair{-1, 1}, std::pair{0, 1}, std::pair{1, 1}})
            cells.push_back(WholeCell(x + dx, y + dy));
    }

    const std::int32_t kind = m_pMaskBrush->GetKind();
    for (const CVector& cell : cells)
    {
        // A building goes whole from any cell of its footprint, not only from its own cell.
        const int cellX = static_cast<int>(cell.x);
        const int cellY = static_cast<int>(cell.y);
        // The grid is indexed with unsigned numbers, so a cell at -1 would become a huge index
        // without this test.
        if (m_pWorld->IsCellInside(cellX, cellY))
        {
            // The building is removed before the cell's kind is set, so the painted kind is the
            // last one written. A cell without an owner has nothing to remove.
            if (const CObject* owner =
                    m_pWorld->m_CellGrid
                        .At(static_cast<std::uint32_t>(cellX), static_cast<std::uint32_t>(cellY))
                        .owner)
                m_pWorld->RemoveObjectAt(owner->m_Cell);
        }
        // Outside the grid only the loose things listed at the cell go.
        m_pWorld->SetCellKind(cell, kind);
        if (m_pWorld->FindToolsAtCell(cell))
            m_pWorld->RemoveToolsAtCell(cell);
        m_pWorld->RemoveGrassAtCell(cell);
        m_pWorld->RemovePuzzlePartAt(cell);
        m_pWorld->RemoveDinoAt(cell);
    }

    // Ids are collected first and people removed afterwards, so that RemoveHuman cannot disturb
    // the list while the loop walks it.
    std::vector<std::int32_t> painted;
    for (const CHumanEntity* person : m_pWorld->m_Humans)
    {
        if (std::find(cells.begin(), cells.end(), person->GetCell()) != cells.end())
            painted.push_back(person->GetId());
    }
    for (const std::int32_t id : painted)
        m_pWorld->RemoveHuman(id);
}

// Tests each tool on its own and adds what it stands for at the mouse's cell. The tool stays in
// hand, so further clicks place more of the same; the middle button matters to the gopher tool
// alone.
void CMapEditorScreen::PlaceWithTool()
{
    const QLMPlatform::CCore& core = *m_pEngine->m_pCore;
    const bool left = core.Input_KeyDown(QLMPlatform::KEY_LBUTTON);
    const bool middle = core.Input_KeyDown(QLMPlatform::KEY_MBUTTON);
    if (!left && !middle)
        return;
    int x = 0;
    int y = 0;
    m_pWorld->GetMouseCellInt(x, y);
    const CVector cell = WholeCell(x, y);
    // The island's last pixel columns and rows lie outside the grid, and the things added below
    // expect a cell on it; a prototype object is refused there by the world itself.
    const bool inside = m_pWorld->IsCellInside(x, y);

    // Only the preview's prototype is used: its id tells the world what to build, and the preview
    // itself never becomes part of the island.
    if (left && m_pObjectPreview && m_pObjectPreview->m_pPrototype)
        PlaceObjectIfVacant(*m_pObjectPreview->m_pPrototype, cell);
    // People and the dinosaur stand where the game lets them walk: on free ground, the dinosaur
    // with all of its 3 x 3 block.
    if (left && m_HumanTemplate && !m_pWorld->IsCellFree(x, y))
        RefusePlacement("person", cell, "TEXT_EDITOR_NOT_PLACED_PERSON");
    else if (left && m_HumanTemplate)
    {
        // The template fixes just sex and age. Every click draws a fresh look, a name for that sex
        // and the next id, so repeated clicks give different people.
        SHumanLook look;
        look.m_bSex = m_HumanTemplate->sex != 0;
        m_pWorld->RandomizeAppearance(look);
        const std::string name = m_pWorld->PickFreeHumanName(look.m_bSex);
        m_pWorld->AddHuman(cell, m_pWorld->GetNextHumanId(), m_HumanTemplate->age, false, look, name, 0);
    }
    if (left && m_nDinoType != 0 && !m_pWorld->IsBlockFree(x, y))
        RefusePlacement("dinosaur", cell, "TEXT_EDITOR_NOT_PLACED_DINO");
    else if (left && m_nDinoType != 0)
        m_pWorld->AddDino(cell, m_nDinoType);
    // A click outside the grid is ignored silently, while a stone the world does not add is
    // reported with a notice.
    if (left && inside && m_pPreciousStonePreview)
    {
        if (CPuzzlePartEntity* stone =
                m_pWorld->AddPuzzlePart(m_pPreciousStonePreview->GetTextureName(), cell, false, false,
                                        m_pPreciousStonePreview->m_nTotem))
            stone->PlaceAtCell(cell);
        else
            RefusePlacement(m_pPreciousStonePreview->GetTextureName(), cell, "TEXT_EDITOR_NOT_PLACED_STONE");
    }
    if (left && inside && m_pGrassPreview)
    {
        CGrassEntity* grass = m_pWorld->AddGrass();
        grass->SetCell(cell);
        grass->Show();
    }
    if (left && inside && m_pToolsPreview)
    {
        // Tools are kept by kind: the click adds the cell to the spawn positions of the entity the
        // world returns for that kind, and shows it there. A null result places nothing and gives
        // no notice.
        if (CToolsEntity* tools = m_pWorld->GetOrAddTools(m_pToolsPreview->GetToolKind()))
        {
            tools->AddSpawnPosition(cell);
            tools->ShowAtCell(cell);
        }
    }
    if (left && inside && m_pSkinsPreview)
    {
        if (CSkinesEntity* skins = m_pWorld->AddSkins())
            skins->PlaceAtCell(cell);
    }
    if (inside && m_pGopherPreview)
    {
        // The left button puts a gopher on the cell, the middle one a spawn point; the tests are
        // separate, so both in one frame do both.
        if (left)
            m_pWorld->AddGopher(cell);
        if (middle)
            AddGopherSpawnPoint(cell);
    }
    if (left && m_pPterodactylPreview)
    {
        // Stands at the exact mouse point and not at the cell's place. Position and cell are both
        // set before the flight starts from them.
        CPterodactylEntity* pterodactyl = m_pWorld->AddPterodactyl();
        pterodactyl->SetWorldPosition(m_pEngine->m_fMouseX, m_pEngine->m_fMouseY);
        pterodactyl->SetCell(cell);
        pterodactyl->FlyAcross();
    }
}

// The game's own placement test, without its border: an island whose objects overlap is one the
// game cannot load whole, and water or cliffs under a footprint leave its work places unreachable.
void CMapEditorScreen::PlaceObjectIfVacant(const SUniqueObject& prototype, const CVector& cell)
{
    if (m_pWorld->IsFootprintVacant(prototype.m_nId, cell))
    {
        // Reached only when the whole footprint is vacant. Otherwise the island is left unchanged
        // and the refusal below names the object's kind.
        m_pWorld->PlaceObject(prototype.m_nId, cell, true);
        return;
    }
    RefusePlacement(GetGameDataManager().GetObjectKindName(prototype.m_nKind), cell,
                    "TEXT_EDITOR_NOT_PLACED_OBJECT");
}

void CMapEditorScreen::RefusePlacement(const std::string& what, const CVector& cell, const char* reasonKey)
{
    // The log gets what was refused and where as well as the reason, while the notice shows the
    // reason alone. The cell's floats are cut to whole numbers to read as grid coordinates.
    GetGameLog().LogWarning("The map editor places no " + what + " at cell (" +
                            IntToString(CutToInt(cell.x)) + ", " + IntToString(CutToInt(cell.y)) +
                            "): " + GetWindowText(reasonKey));
    ShowNotice(reasonKey);
}

void CMapEditorScreen::ChooseObject(const std::string& item, bool palm)
{
    const GameDataManager& data = GetGameDataManager();
    // The word is resolved in two steps, name to kind and kind to prototype. If no prototype is
    // found, no preview is made and nothing is placed by later clicks.
    const SUniqueObject* prototype = data.GetPrototypeByKind(data.GetObjectKindByName(item));
    if (!prototype)
        return;
    // A palm needs its own class, yet both are held through the same field, so PlaceWithTool
    // treats them alike.
    m_pObjectPreview = palm ? new CPalmEntity(prototype, kObjectPreviewDepth, kPalmPreviewAt)
                            : new CObject(prototype, kObjectPreviewDepth, CVector(0.0f, 0.0f));
    AddPreview(*m_pObjectPreview, kPreviewLayer);
}

void CMapEditorScreen::ChooseHuman(char sex, float age)
{
    // Replaces any earlier person as a whole. No entity is made, so there is nothing to hand to
    // AddPreview.
    m_HumanTemplate = SHumanTemplate{sex, age};
}

void CMapEditorScreen::AddPreview(CEntity& preview, float layer)
{
    // Parent and layer are set before the entity is handed over. The caller has already stored the
    // preview in its tool field, which is how ClearTool finds it again.
    preview.SetParent(this);
    preview.SetLayer(layer);
    AddWindowEntity(&preview);
}

} // namespace QLMFramework
