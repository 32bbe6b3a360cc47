#include "editor/MapEditorScreen.h"

#include "editor/BuildEditorScreen.h"
#include "editor/MapListScreen.h"
#include "framework/app/Engine.h"
#include "framework/gui/BestTextEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/WindowEntity.h"
#include "framework/log/GameLog.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/util/StringManager.h"
#include "frontend/MenuScreen.h"
#include "frontend/QuestionScreen.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/AtomicFileWriter.h"
#include "gamedata/DataReading.h"
#include "kit/FontRegistry.h"
#include "objects/Animals.h"
#include "objects/Object.h"
#include "objects/Palm.h"
#include "objects/PreciousStone.h"
#include "objects/Pterodactyl.h"
#include "objects/Tools.h"
#include "platform/Core.h"
#include "platform/InputState.h"
#include "ui/WindowSupport.h"
#include "world/TerrainEntity.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace QLMFramework
{

namespace
{

constexpr float kWorldLayer = 1.0f;
constexpr float kStartAlpha = 0.2f;
constexpr float kPaletteLayer = 20.0f;
constexpr float kMenuLayer = 1.0f;

// The view scrolls while the mouse is this close to an edge of the 800 x 600 window.
constexpr float kEdge = 25.0f;
constexpr float kScrollSpeed = 350.0f;

constexpr float kCreateButtonLayer = 12.0f;
const SWindowButton kCreateButton{
    .pName = "Create",
    .x = 70.0f,
    .y = 45.0f,
    .fDepth = 1.0f,
    .pSprite = "ButtonWhite",
    .pCaptionKey = "TEXT_EDITOR_MENU",
    .nColor = 0xFFFFE40E,
    .fHitWidth = 120.0f,
    .fHitHeight = 50.0f,
    .fCaptionScale = 0.9f,
};

const char* const kMapFolder = "data\\Map\\";

// Above the choice list that asked for the file, which goes as the message comes.
constexpr float kMessageLayer = 60.0f;
constexpr float kMessageTextY = -60.0f;
const char* const kSavedMessage = "IslandSaved";
const char* const kNotSavedMessage = "IslandNotSaved";
const char* const kOpenedMessage = "IslandOpened";
const char* const kNotOpenedMessage = "IslandNotOpened";
const char* const kUnplayableQuestion = "SaveUnplayableIsland";

// The notice stands at the bottom of the screen, clear of the "Create" button and of the middle
// where the designer works, over the island and under the palette and the lists.
constexpr float kNoticeX = 400.0f;
constexpr float kNoticeY = 530.0f;
constexpr float kNoticeLayer = 12.0f;
constexpr float kNoticeTextWidth = 460.0f;
constexpr float kNoticeFrameScaleY = 0.26f;
constexpr float kNoticeTextY = -16.0f;
constexpr float kNoticeTextScale = 0.7f;

} // namespace

CMapEditorScreen::CMapEditorScreen(const std::string& name) : CScreenEntity(name)
{
    m_pWorld = new CTerrainEntity();
    m_pWorld->SetParent(this);
    m_pWorld->ResizeGrids(kIslandWidth, kIslandHeight);
    m_pWorld->SetLayer(kWorldLayer);
    // The island being composed belongs to no player: opening a map must not cut the active
    // player's stock to that map's depots, nor queue hints.
    m_pWorld->m_pProfile = nullptr;
    AddWindowEntity(m_pWorld);

    m_pCreateButton = AddWindowButton(kCreateButton, this, *this);
    m_pCreateButton->SetLayer(kCreateButtonLayer);

    SetAlpha(kStartAlpha);
    FadeIn();
    if (EntityManager* manager = ManagerOf(*this))
        manager->PushScreen(this);
}

CMapEditorScreen::~CMapEditorScreen()
{
    // At the program's end everything goes in no particular order: nothing may be touched then.
    const EntityManager* manager = ManagerOf(*this);
    if (!manager || manager->IsShuttingDown())
        return;
    if (m_pOpenList)
        m_pOpenList->DetachEditor();
    // The only previews that do not die with the editor.
    KillChild(m_pGopherPreview);
    KillChild(m_pPterodactylPreview);
}

void CMapEditorScreen::Update(float dt)
{
    CScreenEntity::Update(dt);
    if (m_bClosing)
        return;
    QLMPlatform::CCore& core = *m_pEngine->m_pCore;
    if (core.Input_KeyDown(QLMPlatform::KEY_ESCAPE))
    {
        // The gopher and pterodactyl previews are no children of the editor: without this they
        // would stay in the menu.
        ClearTool();
        Leave();
        if (EntityManager* manager = ManagerOf(*this))
            OpenMainMenu(*manager, kMenuLayer, CMenuScreen::EOffers::ExitOnly);
        return;
    }

    m_fNoticeLeft -= dt;
    if (m_pNotice && m_fNoticeLeft <= 0.0f)
    {
        KillChild(m_pNotice);
        m_pNoticeText = nullptr;
    }

    UpdateWaveTool(dt);
    PaintMask();
    ScrollAtEdges(dt);
    if (core.Input_KeyDown(QLMPlatform::KEY_RBUTTON))
        ClearTool();
    PlaceWithTool();
    if (m_pOpenList)
        return;

    if (core.Input_KeyDown(LetterKey('S')))
        ShowSaveList();
    else if (core.Input_KeyDown(LetterKey('O')))
        ShowOpenList();
    else if (core.Input_KeyDown(LetterKey('M')))
        ShowMaskList();
    else if (core.Input_KeyDown(LetterKey('R')))
        ReplaceAllObjects();
}

void CMapEditorScreen::Render()
{
    const float mouseX = m_pEngine->m_fMouseX;
    const float mouseY = m_pEngine->m_fMouseY;
    const std::array<CEntity*, 6> followers = {m_pObjectPreview, m_pGrassPreview,  m_pToolsPreview,
                                               m_pSkinsPreview,  m_pGopherPreview, m_pPterodactylPreview};
    for (CEntity* preview : followers)
    {
        if (preview)
            preview->SetWorldPosition(mouseX, mouseY);
    }
    if (m_pPreciousStonePreview)
        m_pPreciousStonePreview->SetPosition(mouseX, mouseY);

    // Previews that are hidden (a fern or a stone until it is placed) are left out of the render
    // list, so only this draws them; the shown ones the entity manager draws above the island.
    const std::array<CEntity*, 4> drawn = {m_pObjectPreview, m_pPreciousStonePreview, m_pGrassPreview,
                                           m_pToolsPreview};
    for (CEntity* preview : drawn)
    {
        if (preview && preview->m_bHidden)
            preview->Render();
    }
    if (m_pToolsPreview)
    {
        if (CToolsEntity* tools = m_pWorld->FindToolsById(m_pToolsPreview->GetToolKind()))
            tools->m_pTerrain = m_pWorld;
    }

    // In play the stones stay hidden until a task reveals them; the designer sees them all.
    for (CPuzzlePartEntity* stone : m_pWorld->m_PuzzleParts)
    {
        const CVector& centre = stone->GetCenter();
        stone->SetPosition(centre.x * CTerrainEntity::kCellSize, centre.y * CTerrainEntity::kCellSize);
        stone->Render();
    }
}

void CMapEditorScreen::OnActivate()
{
    if (m_bClosing)
        return;
    Resume();
    m_pWorld->Resume();
}

void CMapEditorScreen::OnDeactivate()
{
    // Leaving takes the editor off the stack too; paused, it would never finish fading out.
    if (m_bClosing)
        return;
    Pause();
    m_pWorld->Pause();
}

void CMapEditorScreen::OnButtonPress(const std::string& name)
{
    if (!m_pCreateButton || name != m_pCreateButton->GetName())
        return;
    ClearTool();
    auto* palette = new CBuildEditorScreen("BuildEditorScreen", this);
    palette->SetLayer(kPaletteLayer);
    AddWindowEntity(palette);
}

void CMapEditorScreen::ScrollAtEdges(float dt)
{
    if (!HasTool())
        return;
    const float step = kScrollSpeed * dt;
    const float mouseX = m_pEngine->m_fMouseX;
    const float mouseY = m_pEngine->m_fMouseY;
    if (mouseY < kEdge)
        m_pWorld->ScrollBy(CVector(0.0f, step));
    else if (mouseY > m_pEngine->m_fHeight - kEdge)
        m_pWorld->ScrollBy(CVector(0.0f, -step));
    if (mouseX < kEdge)
        m_pWorld->ScrollBy(CVector(step, 0.0f));
    else if (mouseX > m_pEngine->m_fWidth - kEdge)
        m_pWorld->ScrollBy(CVector(-step, 0.0f));
}

void CMapEditorScreen::ShowSaveList()
{
    // The game starts on the first island only, so only that one is written.
    ShowChoiceList({"island_1.xml"}, "save");
}

void CMapEditorScreen::ShowOpenList()
{
    ShowChoiceList({"island_1.xml", "island_2.xml", "island_3.xml", "island_4.xml"}, "open");
}

void CMapEditorScreen::ShowMaskList()
{
    ShowChoiceList({"IMPASSABILITY", "PASSABILITY", "DEEP_WATER", "WELL_PLACE", "NONE"}, "maska");
}

void CMapEditorScreen::ReplaceAllObjects()
{
    std::vector<std::pair<std::int32_t, CVector>> placed;
    placed.reserve(m_pWorld->m_Objects.size());
    for (CObject* object : m_pWorld->m_Objects)
        placed.emplace_back(object->m_nUniqueId, object->m_Cell);
    for (const auto& [prototype, cell] : placed)
        m_pWorld->RemoveObjectAt(cell);
    for (const auto& [prototype, cell] : placed)
        m_pWorld->PlaceObject(prototype, cell, true);
}

void CMapEditorScreen::ForgetChoiceList(const CMapListScreen* list)
{
    if (m_pOpenList == list)
        m_pOpenList = nullptr;
}

void CMapEditorScreen::SaveIsland(const std::string& item)
{
    const bool hut = m_pWorld->FindShamanHut() != nullptr;
    const bool people = !m_pWorld->m_Humans.empty();
    EntityManager* manager = ManagerOf(*this);
    if ((hut && people) || !manager)
    {
        WriteIsland(item);
        return;
    }
    // Not the editor's child, as the messages below.
    m_sUnplayableSave = item;
    auto* question = new CQuestionScreen(kUnplayableQuestion, this);
    question->SetTextKey(hut      ? "Q_EDITOR_SAVE_NO_PEOPLE"
                         : people ? "Q_EDITOR_SAVE_NO_HUT"
                                  : "Q_EDITOR_SAVE_NO_HUT_NO_PEOPLE");
    question->SetLayer(kMessageLayer);
    manager->AddEntity(question);
}

void CMapEditorScreen::OnQuestionAnswer(const std::string& question, bool yes)
{
    if (question != kUnplayableQuestion)
        return;
    const std::string item = std::exchange(m_sUnplayableSave, std::string());
    if (yes && !item.empty())
        WriteIsland(item);
}

void CMapEditorScreen::WriteIsland(const std::string& item)
{
    const std::string path = kMapFolder + item;
    // The island only: the players' list the editor read at its start may be older than the one
    // the game running beside it wrote since.
    std::string text;
    if (m_pWorld->PrintToText(text) && CAtomicFileWriter().Write(path, text))
    {
        GetGameLog().LogInfo("The map editor saved the island to " + path + ".");
        ShowMessage(kSavedMessage, "TEXT_EDITOR_ISLAND_SAVED", item);
        return;
    }
    const std::string problem = "The map editor could not save the island to " + path + ".";
    LogDataProblem("ERROR: " + problem);
    GetGameLog().LogError(problem);
    ShowMessage(kNotSavedMessage, "TEXT_EDITOR_ISLAND_NOT_SAVED", item);
}

void CMapEditorScreen::OpenIsland(const std::string& item)
{
    const std::string path = kMapFolder + item;
    // The world empties itself before it reads: a document that fails would take the island being
    // composed along, so it is kept aside first and comes back whole.
    std::string composed;
    const bool keptAside = m_pWorld->PrintToText(composed);
    if (keptAside && m_pWorld->LoadFromFile(path))
    {
        ShowMessage(kOpenedMessage, "TEXT_EDITOR_ISLAND_OPENED", item);
        return;
    }
    // The world has logged what is wrong with the document.
    GetGameLog().LogError("The map editor could not open the island " + path + ".");
    if (keptAside)
        m_pWorld->LoadFromText(composed, "the island being composed");
    ShowMessage(kNotOpenedMessage, "TEXT_EDITOR_ISLAND_NOT_OPENED", item);
}

void CMapEditorScreen::ShowNotice(const char* textKey)
{
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    m_fNoticeLeft = kNoticeTime;
    if (!m_pNotice)
    {
        m_pNotice = AddQuestionAnchor(*this, *manager);
        m_pNotice->SetPosition(kNoticeX, kNoticeY);
        m_pNotice->SetLayer(kNoticeLayer);
        AddQuestionFrame(*m_pNotice, kNoticeTextWidth, kNoticeFrameScaleY, *manager);
        m_pNoticeText = new CBestTextEntity();
        m_pNoticeText->SetParent(m_pNotice);
        m_pNoticeText->SetDepth(1.0f);
        m_pNoticeText->SetPosition(0.0f, kNoticeTextY);
        m_pNoticeText->SetScale(kNoticeTextScale);
        m_pNoticeText->m_pFont = GetFontRegistry().GetFont("Zombi_0");
        m_pNoticeText->m_nColor = kParchmentInk;
        m_pNoticeText->SetBox(kNoticeTextWidth, 0.0f);
        manager->AddEntity(m_pNoticeText);
    }
    const StringManager* strings = m_pEngine->m_pStringManager;
    m_pNoticeText->SetText(strings ? strings->GetText(textKey) : "");
}

void CMapEditorScreen::ShowMessage(const char* name, const char* textKey, const std::string& file)
{
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    // Not the editor's child: the editor pauses while the message is on top, and so would it.
    auto* message = new CWinMiniGameScreen(name, nullptr);
    message->SetLayer(kMessageLayer);
    const StringManager* strings = m_pEngine->m_pStringManager;
    message->SetText(file + "\n" + (strings ? strings->GetText(textKey) : ""), 0.0f, kMessageTextY);
    manager->AddEntity(message);
}

CMapEditorScreen* OpenMapEditor(EntityManager& manager)
{
    auto* editor = new CMapEditorScreen("MapEditor");
    editor->SetLayer(CMapEditorScreen::kLayer);
    manager.AddEntity(editor);
    return editor;
}

} // namespace QLMFramework
