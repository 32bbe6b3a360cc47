#include "campaign/HistoryScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/sound/AudioManager.h"
#include "framework/util/StringManager.h"
#include "frontend/CreditsScreen.h"
#include "kit/Font.h"
#include "kit/FontRegistry.h"
#include "kit/Geometry.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "platform/InputState.h"

#include <algorithm>
#include <cstdint>

namespace QLMFramework
{

namespace
{

// Only the story draws the art of its group, so it loads the group while it is open.
constexpr int kResourceGroup = 117;
constexpr float kLayer = 40.0f;
constexpr float kCreditsAbove = 5.0f;
constexpr float kSlideDepth = 8.0f;
const char* const kContinue = "Continue";
const char* const kClosingStory = "end_history";
const char* const kOpeningStory = "start_history";
const char* const kCredits = "credits";
// The paragraph's strip and the box it wraps in, inside the strip's parchment.
constexpr float kTextStripScaleX = 1.0f;
constexpr float kTextStripScaleY = 0.26f;
const CVector kTextBox(190.0f, 362.0f);
constexpr float kTextBoxWidth = 420.0f;
constexpr float kTextBoxHeight = 110.0f;
constexpr float kTextScale = 0.75f;

std::uint32_t WhiteAt(float alpha)
{
    return (static_cast<std::uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f) << 24) | 0x00FFFFFFu;
}

// Under the slide's text; Esc presses it.
CMyButtonEntity* MakeContinueButton(CHistoryScreen& window)
{
    auto* button = new CMyButtonEntity(kContinue, &window);
    button->SetParent(&window);
    button->SetSprites("ButtonWhite");
    button->m_nColor = 0xFFB0DE18;
    button->SetLabel("CONTINUE");
    button->m_fCaptionScale = 0.58f;
    button->m_fCaptionX = -2.0f;
    button->m_fCaptionY = 8.0f;
    button->SetPosition(400.0f, 510.0f);
    button->SetDepth(1.0f);
    button->SetRectCentered(130.0f, 60.0f);
    button->m_Hotkeys = {QLMPlatform::KEY_ESCAPE};
    return button;
}

} // namespace

CHistoryScreen::CHistoryScreen(const std::string& name, CQuestionListener* owner) : m_pOwner(owner)
{
    if (ResourceManager* resources = ResourcesOf(*this))
        resources->Precache(kResourceGroup);
    EntityManager* manager = ManagerOf(*this);
    // Without an entity manager nobody would own the button, and there is no screen stack.
    if (manager)
    {
        m_pContinue = MakeContinueButton(*this);
        manager->AddEntity(m_pContinue);
    }
    SetAlpha(0.2f);
    FadeIn();
    if (manager)
        manager->PushScreen(this);
    SetLayer(kLayer);
    SetName(name);
    if (name == kClosingStory)
        PlaySound(*this, "OnFinal");
    else if (name == kOpeningStory)
        PlaySound(*this, "HistoryCreate");
}

CHistoryScreen::~CHistoryScreen()
{
    if (ResourceManager* resources = ResourcesOf(*this))
        resources->Purge(kResourceGroup);
    // The entity manager took the window off the screen stack before deleting it.
    EntityManager* manager = ManagerOf(*this);
    if (!manager || manager->IsShuttingDown() || GetName() != kClosingStory)
        return;
    auto* credits = new CCreditsScreen(kCredits);
    credits->m_pOwner = m_pOwner;
    credits->SetLayer(GetWorldLayer() + kCreditsAbove);
    manager->AddEntity(credits);
}

void CHistoryScreen::AddSlide(const std::pair<std::string, std::string>& slide)
{
    m_Slides.push_back(slide);
}

void CHistoryScreen::Update(float dt)
{
    CScreenEntity::Update(dt);
    if (!m_pSlide)
    {
        ShowNextSlide();
        return;
    }
    if (!m_pContinue || m_bClosing)
        return;
    if (m_pSlide->GetWorldAlpha() == 1.0f)
        m_pContinue->Resume();
    else
        m_pContinue->Pause();
}

void CHistoryScreen::ShowNextSlide()
{
    if (m_pSlide)
    {
        m_pSlide->Kill();
        m_pSlide = nullptr;
    }
    EntityManager* manager = ManagerOf(*this);
    if (m_Slides.empty() || !manager)
        return;
    m_pSlide = new CSlideHistoryScreen(m_Slides.front().first, m_Slides.front().second);
    m_Slides.pop_front();
    m_pSlide->SetParent(this);
    m_pSlide->SetDepth(kSlideDepth);
    manager->AddEntity(m_pSlide);
    // Until the new slide is fully shown: a press in its first frames would skip it unread.
    if (m_pContinue)
        m_pContinue->Pause();
}

void CHistoryScreen::Render()
{
    ResourceManager* resources = ResourcesOf(*this);
    CSprite* frame = resources ? resources->GetSprite("WindowOptimal") : nullptr;
    if (!frame)
        return;
    frame->SetColor(WhiteAt(GetWorldAlpha()));
    frame->RenderEx(400.0f, 300.0f, 0.0f, 1.0f, 1.2f);
    // The paragraph's strip: WindowOptimal is 512 texels square with its parchment from texel 34
    // to 474 each way, inside 30 texels of wood. At full width and 0.26 of its height round
    // (400, 415) the parchment spans about x 178 to 618 and y 357 to 472, which holds the
    // paragraph's box (kTextBox, 420 x 110 from (190, 362)).
    frame->RenderEx(400.0f, 415.0f, 0.0f, kTextStripScaleX, kTextStripScaleY);
    frame->RenderEx(400.0f, 200.0f, 0.0f, 0.9f, 0.58f);
}

void CHistoryScreen::OnActivate()
{
    if (m_bClosing)
        return;
    if (AudioManager* audio = AudioOf(*this))
        audio->PlayMusic("Music2", true);
    Resume();
    if (m_pContinue)
        m_pContinue->Resume();
}

void CHistoryScreen::OnDeactivate()
{
    if (m_bClosing)
        return;
    Pause();
    if (m_pContinue)
        m_pContinue->Pause();
}

void CHistoryScreen::OnButtonPress(const std::string& name)
{
    if (name != kContinue || m_bClosing)
        return;
    PlaySound(*this, "ButtonPress");
    if (!m_Slides.empty())
    {
        ShowNextSlide();
        return;
    }
    Close();
    if (m_pOwner)
        m_pOwner->OnQuestionAnswer(GetName(), true);
}

void CHistoryScreen::OnButtonOver(const std::string& /*name*/)
{
    PlaySound(*this, "MouseOver");
}

void CHistoryScreen::OnQuestionAnswer(const std::string& question, bool /*yes*/)
{
    if (question != kCredits)
        return;
    Leave();
    if (m_pOwner)
        m_pOwner->OnQuestionAnswer(GetName(), true);
}

CSlideHistoryScreen::CSlideHistoryScreen(const std::string& picture, const std::string& textKey)
    : m_sTextKey(textKey)
{
    if (ResourceManager* resources = ResourcesOf(*this))
        m_pPicture = resources->GetSprite(picture);
    SetAlpha(0.2f);
    FadeIn();
}

void CSlideHistoryScreen::Render()
{
    const std::uint32_t white = WhiteAt(GetWorldAlpha());
    if (m_pPicture)
    {
        m_pPicture->SetColor(white);
        m_pPicture->Render(400.0f, 200.0f);
    }
    CFont* font = GetFontRegistry().GetFont("History");
    const StringManager* strings = m_pEngine ? m_pEngine->m_pStringManager : nullptr;
    if (!font || !strings)
        return;
    // The registry's font is shared: its scale goes back to 1 after use.
    font->SetColor((white & 0xFF000000u) | kParchmentInk);
    font->SetScale(kTextScale);
    font->RenderInBox(kTextBox.x, kTextBox.y, kTextBoxWidth, kTextBoxHeight, TEXT_CENTER | TEXT_TOP,
                      strings->GetText(m_sTextKey));
    font->SetScale(1.0f);
}

} // namespace QLMFramework
