#include "minigames/gomoku/ChoiceGomokuScreen.h"

#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/WindowEntity.h"
#include "framework/scene/Effectors.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/LiveChild.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Font.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "platform/InputState.h"
#include "ui/WindowSupport.h"

namespace QLMFramework
{

namespace
{

const char* const kPlay = "PLAY";
const char* const kExit = "Exit";
const char* const kDagger = "Dagger";
const char* const kZero = "Zero";
const char* const kSideQuestion = "SetChip";
constexpr float kLayer = 50.0f;
const SWindowPlate kPlate{400.0f, 300.0f, -1.0f, 0.6f, 0.8f};
const SWindowButton kPlayLook{kPlay, 0.0f, 100.0f, 1.0f, "ButtonWhite", "PLAY", 0xFFFFE40E, 120.0f, 60.0f};
// The game's own Exit, where and as it stands once the board is up.
const SWindowButton kExitLook{kExit,  70.0f,      45.0f,  1.0f,  "ButtonWhite",
                              "EXIT", 0xFF00FFE5, 125.0f, 60.0f, 1.0f,
                              1.0f,   0.7f,       -2.0f,  6.0f,  {QLMPlatform::KEY_ESCAPE}};
const char* const kLeaveAnswer = "Q_ESCAPE_MINI_GAME";

// The icons either side of the window's middle, and their hit boxes.
constexpr float kIconX = 60.0f;
constexpr float kIconDepth = 1.0f;
constexpr float kIconHitWidth = 70.0f, kIconHitHeight = 50.0f;
constexpr float kPressedScale = 0.9f, kHoveredScale = 1.1f;
// The light behind a picked icon.
constexpr float kMarkY = -5.0f;
constexpr float kMarkDepth = -0.1f;
constexpr float kMarkSpin = 0.3f, kMarkPulse = 0.1f;

// The title's box, from the window's middle: within the parchment, clear of the wooden frame round
// it, so a longer title wraps.
constexpr float kTitleLeft = -120.0f, kTitleTop = -130.0f;
constexpr float kTitleWidth = 240.0f, kTitleHeight = 200.0f;
constexpr float kTitleScale = 0.95f;

} // namespace

CIconGomokuButton::CIconGomokuButton(const std::string& name, CButtonListener* listener)
    : m_pListener(listener)
{
    SetName(name);
}

CIconGomokuButton::~CIconGomokuButton() = default;

void CIconGomokuButton::Update(float dt)
{
    CGUIEntity::Update(dt);
    CAnimEntity* icon = GetIcon();
    if (!icon)
        return;
    if (m_bPressed)
        icon->SetScale(kPressedScale);
    else if (m_bOver)
        icon->SetScale(kHoveredScale);
    else
        icon->SetScale(1.0f);
}

// The hover is followed even while pressed, so an icon let go by its partner does not stay grown
// until the mouse passes over it again; only the listener is not told.
void CIconGomokuButton::OnMouseOver(bool over)
{
    m_bOver = over;
    if (!m_bPressed)
        ReportMouseOver(m_pListener, m_sName, over);
}

void CIconGomokuButton::OnLeftButton(bool down)
{
    if (!down)
        return;
    m_bPressed = true;
    if (m_pListener)
        m_pListener->OnButtonPress(m_sName);
}

void CIconGomokuButton::SetIcon(const std::string& animation)
{
    if (CAnimEntity* old = GetIcon())
        old->Kill();
    m_pIcon.Reset();
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    ResourceManager* resources = ResourcesOf(*this);
    auto* icon = new CAnimEntity();
    icon->SetParent(this);
    icon->SetAnimation(resources ? resources->GetAnimation(animation) : nullptr);
    manager->AddEntity(icon);
    m_pIcon = icon;
}

CAnimEntity* CIconGomokuButton::GetIcon() const
{
    return LiveChild(*this, m_pIcon);
}

void CIconGomokuButton::SetSelected(bool selected)
{
    if (CSpriteEntity* old = LiveChild(*this, m_pMark))
        old->Kill();
    m_pMark.Reset();
    EntityManager* manager = ManagerOf(*this);
    if (!selected || !manager)
        return;
    auto* mark = new CSpriteEntity();
    mark->SetSpriteFromTexture("Shock");
    // Without the alpha-blend bit the light adds to what lies below.
    if (CSprite* sprite = mark->GetSprite())
        sprite->SetBlendMode(0);
    mark->SetParent(this);
    mark->SetPosition(0.0f, kMarkY);
    mark->SetDepth(kMarkDepth);
    manager->AddEntity(mark);
    m_pMark = mark;
    auto* glow = new CGlowEffector();
    glow->m_fSpinSpeed = kMarkSpin;
    glow->m_fPulseSpeed = kMarkPulse;
    glow->SetParent(mark);
    manager->AddEntity(glow);
}

bool CIconGomokuButton::IsSelected() const
{
    return IsLiveChild(*this, m_pMark);
}

CChoiceGomokuScreen::CChoiceGomokuScreen(const std::string& name, CQuestionListener* owner)
    : CScreenEntity(name), m_pOwner(owner)
{
    SetLayer(kLayer);
    // Without an entity manager nobody would own the parts, and there is no screen stack.
    if (EntityManager* manager = ManagerOf(*this))
    {
        m_pWindow = AddWindowPlate(*this, kPlate);
        m_pPlay = AddWindowButton(kPlayLook, this, *m_pWindow);
        m_pExit = AddWindowButton(kExitLook, this, *this);
        m_pDagger = AddIcon(kDagger, "Dinosaur_1_win", -kIconX);
        m_pZero = AddIcon(kZero, "Dinosaur_2_win", kIconX);
        // The dagger is the side of a player who does not choose.
        m_pDagger->OnLeftButton(true);
        manager->PushScreen(this);
    }
    SetAlpha(0.0f);
    FadeIn();
    if (SPlayerProfile* profile = GetGameDataManager().GetActiveProfile())
    {
        if (SLevelProgress* progress = profile->GetLevelProgress(MAGIC_PLACE_GOMOKU))
            progress->SetOpen(true);
    }
}

CChoiceGomokuScreen::~CChoiceGomokuScreen() = default;

CIconGomokuButton* CChoiceGomokuScreen::AddIcon(const std::string& name, const std::string& animation,
                                                float x)
{
    auto* icon = new CIconGomokuButton(name, this);
    icon->SetParent(m_pWindow);
    icon->SetPosition(x, 0.0f);
    icon->SetDepth(kIconDepth);
    icon->SetRectCentered(kIconHitWidth, kIconHitHeight);
    AddWindowEntity(icon);
    icon->SetIcon(animation);
    return icon;
}

void CChoiceGomokuScreen::Render()
{
    CFont* font = GetWindowFont("Zombi_0");
    if (!font || !m_pWindow)
        return;
    // Drawn as it stands: a "%" in a translation is no format directive.
    font->SetColor(ColorWithAlpha(GetWorldAlpha(), kParchmentInk));
    font->SetScale(kTitleScale);
    font->RenderInBox(m_pWindow->GetWorldX() + kTitleLeft, m_pWindow->GetWorldY() + kTitleTop, kTitleWidth,
                      kTitleHeight, TEXT_CENTER, GetWindowText("GOMOKU_NAME"));
    font->SetScale(1.0f);
}

void CChoiceGomokuScreen::OnActivate()
{
    PlayWindowMusic();
    if (!m_bClosing)
        Resume();
}

void CChoiceGomokuScreen::OnDeactivate()
{
    if (!m_bClosing)
        Pause();
}

void CChoiceGomokuScreen::OnButtonPress(const std::string& name)
{
    if (m_bClosing)
        return;
    PlaySound(*this, "ButtonPress");
    if (name == kPlay || name == kExit)
    {
        // The game's own Exit takes the corner at once: this one must not take its clicks as it fades.
        m_pExit->Hide();
        m_pExit->Pause();
        Leave();
        if (m_pOwner)
            m_pOwner->OnQuestionAnswer(name == kPlay ? GetName() : kLeaveAnswer, name == kExit);
    }
    else if (name == kDagger)
        Pick(m_pDagger, m_pZero, true);
    else if (name == kZero)
        Pick(m_pZero, m_pDagger, false);
}

void CChoiceGomokuScreen::Pick(CIconGomokuButton* picked, CIconGomokuButton* other, bool dagger)
{
    picked->SetSelected(true);
    other->SetSelected(false);
    other->SetPressed(false);
    if (m_pOwner)
        m_pOwner->OnQuestionAnswer(kSideQuestion, dagger);
}

void CChoiceGomokuScreen::OnButtonOver(const std::string& /*name*/)
{
    PlaySound(*this, "MouseOver");
}

} // namespace QLMFramework
