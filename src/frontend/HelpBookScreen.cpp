/*
 * Runs a picture book whose one piece of state is the page index. A button press arrives by name
 * in OnButtonPress, which changes the index, adjusts the buttons and then has ShowPage swap the
 * page entity. The index must change first, because ShowPage reads it. Pages, buttons and twigs
 * are child entities, while the title and counter are drawn by the book itself. The pictures'
 * group is loaded in the constructor and freed in the destructor.
 */
#include "frontend/HelpBookScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/SceneryEntities.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/sound/AudioManager.h"
#include "kit/Font.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "platform/InputState.h"
#include "ui/WindowSupport.h"

#include <cstdio>

namespace QLMFramework
{

namespace
{

// Only the book draws its pages, so it loads them while it is open.
constexpr int kResourceGroup = 112;
// The order is the reading order and the length gives the page count, so the counter and the
// last-page test follow this list.
const char* const kPages[] = {"HelpInfo_1", "HelpInfo_2", "HelpInfo_3",
                              "HelpInfo_4", "HelpInfo_5", "HelpInfo_6"};
// The three names tell the buttons apart in OnButtonPress, so each must be different.
const char* const kClose = "Ok";
const char* const kNext = "next";
const char* const kBack = "back";
// Far below the twigs at -1 and the buttons at 5.
constexpr float kPageDepth = -50.0f;
constexpr float kPageStartAlpha = 0.4f;
// The twigs lie under the buttons, over the page.
constexpr float kTwigDepthScale = -1.0f;
// The alpha byte is left at zero; Render supplies the book's alpha.
constexpr std::uint32_t kCounterInk = 0x00FFFF9Bu;
// The counter ends short of the screen's corner, where the palm fronds framing the book sway
// over the title band.
constexpr float kCounterRight = 560.0f;

// Places are measured from the book's middle at 400, 300, so this button stands at 400, 570. Its
// caption is a first value that UpdateButtons sets again on each turn of the page.
const SWindowButton kCloseLook{kClose, 0.0f,       270.0f, 5.0f,  "ButtonWhite",
                               "SKIP", 0xFFFF7200, 130.0f, 60.0f, 1.0f,
                               1.0f,   0.7f,       -2.0f,  5.0f,  {QLMPlatform::KEY_ENTER}};
const SWindowButton kNextLook{kNext,      300.0f, 270.0f, 5.0f, "ButtonWhite", "NEXT",
                              0xFFB0DE18, 130.0f, 60.0f,  1.0f, 1.0f,          0.9f};
const SWindowButton kBackLook{kBack,      -300.0f, 270.0f, 5.0f, "ButtonWhite", "BACK",
                              0xFFB0DE18, 130.0f,  60.0f,  1.0f, 1.0f,          0.9f};

// Hiding goes together with pausing, so a button out of sight takes no clicks.
void ShowButton(CMyButtonEntity* button, bool shown)
{
    if (!button)
        return;
    if (shown)
        button->ShowAndResume();
    else
        button->HideAndPause();
}

} // namespace

// The picture is looked up once and belongs to the resource manager, so its group must stay loaded
// while the page is drawn. The page starts at 0.4 rather than 0, which softens the change from the
// old page.
CPageHelpBookEntity::CPageHelpBookEntity(const std::string& spriteName)
    : m_pSprite(ResourcesOf(*this) ? ResourcesOf(*this)->GetSprite(spriteName) : nullptr)
{
    SetAlpha(kPageStartAlpha);
    FadeIn();
}

void CPageHelpBookEntity::Render()
{
    if (!m_pSprite)
        return;
    // Set on each draw, because the alpha changes while the page or the book fades.
    m_pSprite->SetColor(ColorWithAlpha(GetWorldAlpha()));
    m_pSprite->Render(GetWorldX(), GetWorldY());
}

CHelpBookScreen::CHelpBookScreen()
{
    if (ResourceManager* resources = ResourcesOf(*this))
        resources->Precache(kResourceGroup);
    // Must be filled before UpdateButtons and ShowPage, which both read the page count.
    m_Pages.assign(std::begin(kPages), std::end(kPages));
    // Without an entity manager nobody would own the children, and there is no screen stack.
    EntityManager* manager = ManagerOf(*this);
    if (manager)
    {
        m_pClose = AddWindowButton(kCloseLook, this, *this);
        m_pNext = AddWindowButton(kNextLook, this, *this);
        m_pBack = AddWindowButton(kBackLook, this, *this);
        ShareCaptionSize({m_pClose, m_pNext, m_pBack});
        m_Twigs = AddFramingTwigs(*this, *manager, kTwigDepthScale);
        // On page 0 this hides BACK before the book is first seen.
        UpdateButtons();
        ShowPage();
        manager->PushScreen(this);
    }
    // The children's places count from here: NEXT at 300, 270 comes out at 700, 570.
    SetPosition(400.0f, 300.0f);
    SetAlpha(0.2f);
    FadeIn();
}

CHelpBookScreen::~CHelpBookScreen()
{
    if (ResourceManager* resources = ResourcesOf(*this))
        resources->Purge(kResourceGroup);
    if (EntityManager* manager = ManagerOf(*this))
        manager->RemoveScreen(this);
}

// Does not check the range: it relies on NEXT being hidden on the last page. The picture stays as
// it was until ShowPage is called.
void CHelpBookScreen::NextPage()
{
    ++m_nPage;
    UpdateButtons();
}

void CHelpBookScreen::PreviousPage()
{
    --m_nPage;
    UpdateButtons();
}

void CHelpBookScreen::UpdateButtons()
{
    // With six pages the last index is 5: there NEXT goes and the caption turns to CLOSE. Going
    // back to 4 brings both back.
    const bool last = m_nPage == GetPageCount() - 1;
    ShowButton(m_pBack, m_nPage != 0);
    ShowButton(m_pNext, !last);
    if (m_pClose)
        m_pClose->SetLabel(last ? "CLOSE" : "SKIP");
}

void CHelpBookScreen::ShowPage()
{
    // The old page ends itself after its fade-out, so the book lets go of the pointer at once and
    // never touches it again.
    if (m_pPageEntity)
        m_pPageEntity->Close();
    m_pPageEntity = nullptr;
    EntityManager* manager = ManagerOf(*this);
    // An index outside the book shows no page, and the check comes before the cast, which would
    // turn -1 into a huge index.
    if (!manager || m_nPage < 0 || m_nPage >= GetPageCount())
        return;
    auto* page = new CPageHelpBookEntity(m_Pages[static_cast<std::size_t>(m_nPage)]);
    page->SetParent(this);
    page->SetDepth(kPageDepth);
    manager->AddEntity(page);
    // Kept so that the next turn can close this page.
    m_pPageEntity = page;
}

void CHelpBookScreen::Render()
{
    CFont* font = GetWindowFont("Zombi_0");
    if (!font)
        return;
    const float alpha = GetWorldAlpha();
    // The title and counter use screen coordinates and do not follow the book's position.
    PrintText(*font, 400.0f, 0.0f, TEXT_CENTER, 1.1f, ColorWithAlpha(alpha),
              GetWindowText("TEXT_HOW_TO_PLAY"));
    char counter[32];
    // The index counts from 0 and the reader from 1: the first page reads 1/6. Two ints of any
    // size fit into the 32 bytes.
    std::snprintf(counter, sizeof(counter), "%d/%d", m_nPage + 1, GetPageCount());
    PrintText(*font, kCounterRight, 0.0f, TEXT_RIGHT, 1.0f, ColorWithAlpha(alpha, kCounterInk), counter);
}

void CHelpBookScreen::OnActivate()
{
    if (AudioManager* audio = AudioOf(*this))
        audio->PlayMusic("Music2", true);
    m_bPaused = false;
}

void CHelpBookScreen::OnDeactivate()
{
    m_bPaused = true;
}

void CHelpBookScreen::OnButtonPress(const std::string& name)
{
    PlaySound(*this, "ButtonPress");
    if (name == kClose)
        Close();
    else if (name == kNext)
    {
        // The index moves first, then ShowPage builds the page it points to.
        NextPage();
        ShowPage();
    }
    else if (name == kBack)
    {
        PreviousPage();
        ShowPage();
    }
}

void CHelpBookScreen::OnButtonOver(const std::string& /*name*/)
{
    PlaySound(*this, "MouseOver");
}

} // namespace QLMFramework
