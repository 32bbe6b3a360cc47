/*
 * Builds a paged palette of named buttons and turns each press into either a page turn or an
 * answer to the owner. The constructor works out the slots, creates the window and all buttons,
 * and pushes the screen last, because activation walks the finished buttons. Presses come back by
 * name through OnButtonPress: paging changes the current page number and lets ShowPage apply it,
 * while other names end the palette. Activation and deactivation reuse that page number, so the
 * palette returns on the page it was left on.
 */
#include "editor/BuildEditorScreen.h"

#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/WindowEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/VisualEntities.h"
#include "kit/Sprite.h"

#include <algorithm>
#include <cstdint>

namespace QLMFramework
{

namespace
{

constexpr std::uint32_t kCaptionColor = 0xFFFFE40E;
constexpr float kButtonWidth = 120.0f;
constexpr float kButtonHeight = 50.0f;
constexpr float kWindowWidth = 750.0f;
constexpr float kWindowHeight = 550.0f;

struct SPaletteButton
{
    // Doubles as the button's name and the word the owner receives, so it must equal an sName of
    // the editor's palette rows, case included: "Hut_1" and "HUT_1" are different buttons.
    const char* pName;
    const char* pCaptionKey;
    // Counted from 0 without gaps, since paging steps by one and a skipped number would show an
    // empty page. Page 1 already holds 14 of its 15 slots.
    int page;
};

// In creation order, which is also the order of the slots on each page.
constexpr SPaletteButton kPaletteButtons[] = {
    {"Man", "TEXT_EDITOR_MAN", 0},
    {"Woman", "TEXT_EDITOR_WOMAN", 0},
    {"Dino", "TEXT_EDITOR_DINO", 0},
    {"Kinder", "TEXT_EDITOR_KINDER", 0},
    {"Gopher", "TEXT_EDITOR_GOPHER", 0},
    {"Pterodactyl", "TEXT_EDITOR_PTERODACTYL", 0},
    {"Hut_1", "TEXT_EDITOR_HUT_1", 1},
    {"Hut_2", "TEXT_EDITOR_HUT_2", 1},
    {"Build", "TEXT_EDITOR_BUILD", 1},
    {"Garden", "TEXT_EDITOR_GARTEN", 1},
    {"Mill", "TEXT_EDITOR_MILL", 1},
    {"Oven", "TEXT_EDITOR_OVEN", 1},
    {"Camp", "TEXT_EDITOR_CAMP", 1},
    {"Stable", "TEXT_EDITOR_STABLE", 1},
    {"Swing", "TEXT_EDITOR_SWING", 1},
    {"Shipyard", "TEXT_EDITOR_SHIPYARD", 1},
    {"WaterTower", "TEXT_EDITOR_WATERTOWER", 1},
    {"HUT_1", "TEXT_EDITOR_HUT__1", 1},
    {"HUT_2", "TEXT_EDITOR_HUT__2", 1},
    {"HUT_3", "TEXT_EDITOR_HUT__3", 1},
    {"PreciousStone_1", "TEXT_EDITOR_PRECIOUS_1", 2},
    {"PreciousStone_2", "TEXT_EDITOR_PRECIOUS_2", 2},
    {"PreciousStone_3", "TEXT_EDITOR_PRECIOUS_3", 2},
    {"Totem_1", "TEXT_EDITOR_TOTEM_1", 2},
    {"Totem_2", "TEXT_EDITOR_TOTEM_2", 2},
    {"Totem_3", "TEXT_EDITOR_TOTEM_3", 2},
    {"IconBrick", "TEXT_EDITOR_ICON_BRICK", 2},
    {"IconReplace", "TEXT_EDITOR_ICON_REPLACE", 2},
    {"IconSprout", "TEXT_EDITOR_ICON_SPROUT", 2},
    {"Tree_1", "TEXT_EDITOR_TREE_1", 3},
    {"Tree_2", "TEXT_EDITOR_TREE_2", 3},
    {"Grass", "TEXT_EDITOR_GRASS", 3},
    {"PterodactylNest", "TEXT_EDITOR_PTERODACTYL_NEST", 3},
    {"Tools", "TEXT_EDITOR_TOOLS", 4},
    {"Skins", "TEXT_EDITOR_SKINS", 4},
};

// OnButtonPress tests these names before it asks the owner, so no palette button may carry one of
// them.
const char* const kNext = "next";
const char* const kBack = "back";
const char* const kExit = "exit";

} // namespace

// Each axis gets its own scale: a 500 x 500 picture on a 750 x 550 window is scaled by 1.5 and
// 1.1. Without a sprite, or with one of no size, the scale stays as it was instead of dividing by
// zero.
void StretchPanel(CSpriteEntity& panel, float width, float height)
{
    const CSprite* sprite = panel.GetSprite();
    if (!sprite || sprite->GetWidth() <= 0.0f || sprite->GetHeight() <= 0.0f)
        return;
    panel.SetScaleX(width / sprite->GetWidth());
    panel.SetScaleY(height / sprite->GetHeight());
}

CBuildEditorScreen::CBuildEditorScreen(const std::string& name, CQuestionListener* owner)
    : CScreenEntity(name), m_pOwner(owner)
{
    // Three columns and five rows, filled row by row.
    constexpr float kColumns[] = {-220.0f, 0.0f, 220.0f};
    constexpr float kRows[] = {-200.0f, -120.0f, -40.0f, 40.0f, 120.0f};
    // Columns times rows must equal kSlotsPerPage, or the loop leaves slots unset or runs past the
    // array. Slot 4, for example, is the second row's middle one, at (0, -120).
    std::size_t slot = 0;
    for (const float y : kRows)
        for (const float x : kColumns)
            m_Slots[slot++] = CVector(x, y);

    // Without an entity manager nobody would own the parts, and there is no screen stack.
    EntityManager* manager = ManagerOf(*this);
    if (manager)
    {
        m_pWindow = new CWindowEntity();
        m_pWindow->SetParent(this);
        m_pWindow->SetPosition(400.0f, 300.0f);
        m_pWindow->SetDepth(-1.0f);
        m_pWindow->SetRectCentered(kWindowWidth, kWindowHeight);
        manager->AddEntity(m_pWindow);

        m_pBackground = new CSpriteEntity();
        m_pBackground->SetParent(m_pWindow);
        m_pBackground->SetSpriteFromTexture("WindowOptimal");
        m_pBackground->SetDepth(-0.1f);
        StretchPanel(*m_pBackground, kWindowWidth, kWindowHeight);
        manager->AddEntity(m_pBackground);

        // These stand 80 units beyond the last slot row, so a full page does not cover them.
        MakeButton(m_pNext, kNext, "NEXT", CVector(220.0f, 200.0f));
        MakeButton(m_pBack, kBack, "BACK", CVector(-220.0f, 200.0f));
        MakeButton(m_pExit, kExit, "EXIT", CVector(0.0f, 200.0f));
        for (const SPaletteButton& button : kPaletteButtons)
            AddPageButton(button.pName, button.pCaptionKey, button.page);

        // Pushing activates the screen, and ShowPage can only hide the other pages' buttons once
        // they exist.
        manager->PushScreen(this);
    }
    SetAlpha(0.0f);
    FadeIn();
}

CBuildEditorScreen::~CBuildEditorScreen() = default;

void CBuildEditorScreen::AddPageButton(const std::string& name, const std::string& captionKey, int page)
{
    // The number of buttons already on the page is the index of the next free slot: the third
    // button of a page finds two and takes slot 2. Calls for different pages may therefore be
    // mixed.
    const auto onPage = std::count_if(m_PageButtons.begin(), m_PageButtons.end(),
                                      [page](const auto& entry) { return entry.first == page; });
    // A sixteenth button would have no slot to stand on.
    if (onPage >= kSlotsPerPage)
        return;
    // Starts null so that MakeButton replaces nothing, and stays null when MakeButton makes
    // nothing, in which case no entry is added.
    CMyButtonEntity* button = nullptr;
    MakeButton(button, name, captionKey, m_Slots[static_cast<std::size_t>(onPage)]);
    if (button)
        m_PageButtons.emplace_back(page, button);
}

void CBuildEditorScreen::MakeButton(CMyButtonEntity*& button, const std::string& name,
                                    const std::string& captionKey, const CVector& position)
{
    EntityManager* manager = ManagerOf(*this);
    if (!manager || !m_pWindow)
        return;
    // The old button has to go before the field is overwritten, as the field is what leads to it.
    if (button)
        button->Remove();
    button = new CMyButtonEntity(name, this);
    button->SetParent(m_pWindow);
    button->SetSprites("ButtonWhite");
    button->m_nColor = kCaptionColor;
    button->SetLabel(captionKey);
    button->SetPosition(position.x, position.y);
    button->SetDepth(1.0f);
    button->SetRectCentered(kButtonWidth, kButtonHeight);
    manager->AddEntity(button);
}

int CBuildEditorScreen::GetLastPage() const
{
    // Takes the highest number instead of the last entry's, so pages may be filled in any order.
    int last = 0;
    for (const auto& [page, button] : m_PageButtons)
        last = std::max(last, page);
    return last;
}

void CBuildEditorScreen::ShowPage()
{
    for (const auto& [page, button] : m_PageButtons)
    {
        // Showing and pausing go together: a button of another page must be neither seen nor
        // pressed.
        if (page == m_nCurrentPage)
        {
            button->Resume();
            button->Show();
        }
        else
        {
            button->Pause();
            button->Hide();
        }
    }
}

void CBuildEditorScreen::OnActivate()
{
    if (m_pWindow)
        m_pWindow->Resume();
    // Resumes the current page alone; resuming all page buttons would wake the hidden ones.
    ShowPage();
    for (CMyButtonEntity* button : {m_pNext, m_pBack, m_pExit})
        if (button)
            button->Resume();
}

void CBuildEditorScreen::OnDeactivate()
{
    if (m_pWindow)
        m_pWindow->Pause();
    for (const auto& [page, button] : m_PageButtons)
        button->Pause();
    for (CMyButtonEntity* button : {m_pNext, m_pBack, m_pExit})
        if (button)
            button->Pause();
}

void CBuildEditorScreen::OnButtonPress(const std::string& name)
{
    if (name == kNext)
    {
        // Wraps round at the end: with pages 0 to 4, NEXT on page 4 gives 5, which is past the
        // last, so page 0 follows.
        m_nCurrentPage = m_nCurrentPage + 1 > GetLastPage() ? 0 : m_nCurrentPage + 1;
        ShowPage();
        return;
    }
    if (name == kBack)
    {
        // Wraps the other way: BACK on page 0 gives -1, so the last page follows.
        m_nCurrentPage = m_nCurrentPage - 1 < 0 ? GetLastPage() : m_nCurrentPage - 1;
        ShowPage();
        return;
    }
    // EXIT closes without telling the owner anything, and without an owner an object button merely
    // closes the palette.
    if (name != kExit && m_pOwner)
        m_pOwner->OnQuestion(GetName(), name);
    Leave();
}

} // namespace QLMFramework
