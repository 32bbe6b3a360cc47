/*
 * Shows the rows in a window of its own and turns the one chosen back into a word for the editor.
 * The constructor copies the words and gives each row its index as id. OnButtonPress looks the
 * word up by that id, reports it under the screen's name and then removes the screen. The window
 * and controls exist only when there was an entity manager, so the other methods test their
 * pointers.
 */
#include "editor/MapListScreen.h"

#include "editor/BuildEditorScreen.h"
#include "editor/MapEditorScreen.h"
#include "framework/gui/ListboxEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/WindowEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/VisualEntities.h"
#include "kit/Font.h"
#include "kit/ResourceManager.h"
#include "ui/WindowSupport.h"

#include <cstddef>
#include <cstdint>

namespace QLMFramework
{

namespace
{

// Ties the button to OnButtonPress, which compares the pressed name with it. The label is a
// separate text and can change alone.
const char* const kOk = "OK";
// Half of it is 240, so a title 185 above the centre sits 55 below the window's top edge.
constexpr float kWindowSize = 480.0f;
// The title heads the parchment, between the frame's top rim and the list.
constexpr float kTitleAbove = 185.0f;
// White words would vanish on the pale parchment.
constexpr std::uint32_t kInk = 0xFF000000u | kParchmentInk;

} // namespace

CMapListScreen::CMapListScreen(CMapEditorScreen* editor, const std::vector<SChoiceRow>& rows,
                               const std::string& command, const std::string& title)
    : CScreenEntity(command), m_pEditor(editor), m_sTitle(title)
{
    // Copied in row order, manager or not, so that the third row, id 2, finds its word at
    // m_Words[2].
    for (const SChoiceRow& row : rows)
        m_Words.push_back(row.sWord);
    // Without an entity manager nobody would own the parts, and there is no screen stack.
    if (EntityManager* manager = ManagerOf(*this))
    {
        m_pWindow = new CWindowEntity();
        m_pWindow->SetParent(this);
        m_pWindow->SetPosition(400.0f, 280.0f);
        m_pWindow->SetDepth(-1.0f);
        m_pWindow->SetRectCentered(kWindowSize, kWindowSize);
        manager->AddEntity(m_pWindow);

        m_pBackground = new CSpriteEntity();
        m_pBackground->SetParent(m_pWindow);
        m_pBackground->SetSpriteFromTexture("WindowOptimal");
        m_pBackground->SetDepth(-0.1f);
        StretchPanel(*m_pBackground, kWindowSize, kWindowSize);
        manager->AddEntity(m_pBackground);

        m_pList = new CListboxEntity("listik", this);
        m_pList->SetParent(m_pWindow);
        m_pList->SetDepth(1.0f);
        m_pList->SetRectCentered(400.0f, 300.0f);
        m_pList->m_nBarColor = 0x96823C14;
        m_pList->m_nTextColor = kInk;
        // A row's id is its word's index.
        for (std::size_t i = 0; i < rows.size(); ++i)
            m_pList->AddItem(rows[i].sLabel, static_cast<int>(i));
        // OK at once takes the first word.
        if (m_pList->GetItemCount() > 0)
            m_pList->m_nSelectedIndex = 0;
        manager->AddEntity(m_pList);

        m_pOk = new CMyButtonEntity(kOk, this);
        m_pOk->SetParent(m_pWindow);
        m_pOk->SetSprites("ButtonWhite");
        m_pOk->m_nColor = 0xFFFFE40E;
        m_pOk->SetLabel("OK");
        m_pOk->SetPosition(0.0f, 170.0f);
        m_pOk->SetDepth(1.0f);
        m_pOk->SetRectCentered(130.0f, 120.0f);
        manager->AddEntity(m_pOk);

        manager->PushScreen(this);
    }
    // Set first so that the fade starts from invisible.
    SetAlpha(0.0f);
    FadeIn();
}

CMapListScreen::~CMapListScreen()
{
    // At the program's end the manager deletes everything in no set order: the editor may be gone.
    const EntityManager* manager = ManagerOf(*this);
    // A null editor means DetachEditor has cut the link, or none was given.
    if (m_pEditor && manager && !manager->IsShuttingDown())
        m_pEditor->ForgetChoiceList(this);
}

std::array<CEntity*, 3> CMapListScreen::GetParts() const
{
    // Any of these is null when the constructor found no manager, so callers test each one.
    return {m_pWindow, m_pOk, m_pList};
}

void CMapListScreen::Render()
{
    ResourceManager* resources = ResourcesOf(*this);
    CScriptFont* font = resources && m_pWindow ? resources->GetFont("Main") : nullptr;
    if (!font)
        return;
    // The screen's own alpha goes into the ink, so the title fades along with the screen.
    font->SetColor(ColorWithAlpha(GetWorldAlpha(), kInk));
    font->Render(m_pWindow->GetWorldX(), m_pWindow->GetWorldY() - kTitleAbove, TEXT_CENTER, m_sTitle);
}

void CMapListScreen::OnActivate()
{
    for (CEntity* part : GetParts())
        if (part)
            part->Resume();
}

void CMapListScreen::OnDeactivate()
{
    for (CEntity* part : GetParts())
        if (part)
            part->Pause();
}

void CMapListScreen::OnButtonPress(const std::string& name)
{
    // Null without a list or a selection; the press then changes nothing and the window stays
    // open.
    const SListboxItem* selected = m_pList ? m_pList->GetSelectedItem() : nullptr;
    if (name != kOk || !selected)
        return;
    // The editor must not delete this screen inside OnChoice: the name and word are passed from
    // its members, and the lines below still use it.
    if (m_pEditor)
        m_pEditor->OnChoice(GetName(), m_Words.at(static_cast<std::size_t>(selected->id)));
    Kill();
    if (EntityManager* manager = ManagerOf(*this))
        manager->RemoveScreen(this);
}

} // namespace QLMFramework
