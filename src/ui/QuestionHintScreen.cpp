/*
 * Asks a yes-or-no question in a window and carries the answer back. The constructor builds the
 * frame with its two buttons and puts the window on the screen stack; activation and deactivation
 * then resume and pause those parts, and a press reports to the listener, closes the window and
 * takes it off the stack. The frame and the buttons are looked up again before each use, so one
 * that has already gone is skipped.
 */
#include "ui/QuestionHintScreen.h"

#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/WindowEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/LiveChild.h"
#include "framework/scene/VisualEntities.h"
#include "frontend/QuestionScreen.h"
#include "kit/Font.h"
#include "platform/InputState.h"
#include "ui/WindowSupport.h"

namespace QLMFramework
{

namespace
{

// These names are also what OnButtonPress compares the pressed name with, so the buttons below
// must be built from the same constants.
const char* const kYes = "YES";
const char* const kNo = "NO";
constexpr float kTextScale = 0.75f;
// The box the text wraps in, from the frame.
constexpr float kTextLeft = -160.0f;
constexpr float kTextTop = -110.0f;
// From -160 a width of 320 ends at 160, so the box is centred on the frame; from -110 a height of
// 200 ends at 90.
constexpr float kTextWidth = 320.0f;
constexpr float kTextHeight = 200.0f;
constexpr float kBackgroundScaleY = 0.63f;

const SWindowButton kYesButton{kYes,   -90.0f,     75.0f,  10.0f, "ButtonWhite",
                               "HELP", 0xFFB0DE18, 130.0f, 60.0f, 1.05f,
                               1.05f,  0.7f,       -2.0f,  7.0f,  {QLMPlatform::KEY_ENTER}};
const SWindowButton kNoButton{kNo,   90.0f,      75.0f,  10.0f, "ButtonWhite",
                              kNo,   0xFFFF7200, 130.0f, 60.0f, 0.95f,
                              0.95f, 1.0f,       0.0f,   0.0f,  {QLMPlatform::KEY_ESCAPE}};

} // namespace

CQuestionHintScreen::CQuestionHintScreen(const std::string& name, CQuestionListener* listener)
    : CScreenEntity(name), m_pListener(listener)
{
    // Without an entity manager nobody would own the parts, and there is no screen stack.
    if (EntityManager* manager = ManagerOf(*this))
    {
        CWindowEntity* frame = AddQuestionAnchor(*this, *manager);
        // As wide as the text box needs, so the text stays on the parchment.
        m_pBackground = AddQuestionFrame(*frame, kTextWidth, kBackgroundScaleY, *manager);
        CMyButtonEntity* yes = AddWindowButton(kYesButton, this, *frame);
        CMyButtonEntity* no = AddWindowButton(kNoButton, this, *frame);
        ShareCaptionSize({yes, no});
        m_pFrame = frame;
        m_pYes = yes;
        m_pNo = no;
        manager->PushScreen(this);
    }
    // Set to 0 first, so that the fade-in starts from an invisible window.
    SetAlpha(0.0f);
    FadeIn();
}

CQuestionHintScreen::~CQuestionHintScreen() = default;

std::array<CEntity*, 3> CQuestionHintScreen::GetLiveParts() const
{
    return {LiveDescendant(*this, m_pFrame), LiveDescendant(*this, m_pYes), LiveDescendant(*this, m_pNo)};
}

void CQuestionHintScreen::Render()
{
    CFont* font = GetWindowFont("Zombi_0");
    CWindowEntity* frame = LiveDescendant(*this, m_pFrame);
    // The text box is measured from the frame, so without the frame there is no place for the
    // text.
    if (!font || !frame)
        return;
    font->SetColor(ColorWithAlpha(GetWorldAlpha(), kParchmentInk));
    font->SetScale(kTextScale);
    font->RenderInBox(frame->GetWorldX() + kTextLeft, frame->GetWorldY() + kTextTop, kTextWidth, kTextHeight,
                      TEXT_CENTER, GetWindowText(m_sTextKey));
    // Put back, or the 0.75 would stay on the font for whoever draws with it next.
    font->SetScale(1.0f);
}

void CQuestionHintScreen::OnActivate()
{
    PlayWindowMusic();
    for (CEntity* part : GetLiveParts())
    {
        if (part)
            part->Resume();
    }
}

void CQuestionHintScreen::OnDeactivate()
{
    for (CEntity* part : GetLiveParts())
    {
        if (part)
            part->Pause();
    }
}

void CQuestionHintScreen::OnButtonPress(const std::string& name)
{
    // "YES" reports true and "NO" false. Another name, or no listener, reports nothing, yet the
    // window closes all the same.
    if (m_pListener && (name == kYes || name == kNo))
        m_pListener->OnQuestionAnswer(GetName(), name == kYes);
    PlayWindowSound("ButtonPress");
    Close();
    // Leaving the stack pauses the buttons, so a key pressed again during the fade-out answers
    // nothing more.
    if (EntityManager* manager = ManagerOf(*this))
        manager->RemoveScreen(this);
}

void CQuestionHintScreen::OnButtonOver(const std::string& /*name*/)
{
    PlayWindowSound("MouseOver");
}

} // namespace QLMFramework
