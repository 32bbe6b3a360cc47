#include "frontend/OptionsScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/CheckBoxEntity.h"
#include "framework/gui/SliderEntity.h"
#include "framework/gui/WindowEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/sound/AudioManager.h"
#include "frontend/CreditsScreen.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Font.h"
#include "platform/Core.h"
#include "platform/InputState.h"
#include "ui/WindowSupport.h"

#include <utility>
#include <vector>

namespace QLMFramework
{

namespace
{

const char* const kOk = "OK";
const char* const kCancel = "CANCEL";
const char* const kCredits = "CREDITS";
const char* const kMusic = "music";
const char* const kSound = "sound";
const char* const kWindowed = "windowed";
const char* const kSysCursor = "sys_cursor";

// The screen itself stands 40 pixels down, and the window with everything on it with it: the
// window's middle is at (400, 290) on the screen.
constexpr float kScreenY = 40.0f;
constexpr float kWindowX = 400.0f, kWindowY = 250.0f;
// Our frame's wooden rim is broad: at this width the OK and CANCEL buttons and the right ends of
// the sliders still lie on the parchment.
constexpr float kBackdropScaleX = 1.1f;
constexpr float kControlDepth = 1.0f;
// The labels are written in ink: white letters do not read on the pale parchment.
constexpr std::uint32_t kLabelInk = kParchmentInk;

// The three buttons share one look along the window's bottom edge.
SWindowButton Button(const char* name, float x, const char* caption, std::uint32_t tint,
                     std::vector<int> hotkeys)
{
    return {name, x,    160.0f, kControlDepth, "ButtonWhite", caption,           tint, 130.0f, 60.0f,
            1.0f, 1.0f, 0.9f,   0.0f,          0.0f,          std::move(hotkeys)};
}

const SWindowButton kButtons[] = {
    Button(kOk, -180.0f, "OK", 0xFFBF4899, {QLMPlatform::KEY_ENTER}),
    Button(kCancel, 180.0f, "CANCEL", 0xFFB0DE18, {QLMPlatform::KEY_ESCAPE}),
    Button(kCredits, 0.0f, "CREDITS", 0xFFFF7200, {}),
};

// The sliders and boxes, from the window's middle.
constexpr float kSliderX = 100.0f;
constexpr float kMusicY = -130.0f, kSoundY = -70.0f;
constexpr float kBoxX = 10.0f;
constexpr float kWindowedY = -20.0f, kSysCursorY = 30.0f;

// The labels end 40 pixels left of the window's middle; rows from the window's middle. Each label
// stands on the middle of its control's row: its top lies half a line of the labels' font above.
constexpr float kTitleY = -200.0f;
constexpr float kLabelX = -40.0f;
constexpr float kLabelRise = 12.0f;
struct SLabel
{
    const char* pKey;
    float rowY;
};
const SLabel kLabels[] = {
    {"MUSICVOLUME", kMusicY},
    {"SOUNDVOLUME", kSoundY},
    {"FULLSCREEN", kWindowedY},
    {"SYSCURSOR", kSysCursorY},
};

CSliderEntity* AddVolumeSlider(const char* name, float y, CSliderListener& listener, CWindowEntity& window)
{
    auto* slider = new CSliderEntity(name, &listener);
    slider->SetParent(&window);
    slider->SetPosition(kSliderX, y);
    slider->SetDepth(kControlDepth);
    slider->SetSpriteName("SliderLine");
    slider->SetCursorSpriteName("SliderPoint");
    slider->SetRectCentered(200.0f, 50.0f);
    slider->SetCursorSize(28.0f, 22.0f);
    AddWindowEntity(slider);
    return slider;
}

CCheckBoxEntity* AddCheckBox(const char* name, float y, CCheckBoxListener& listener, CWindowEntity& window)
{
    constexpr float kWidth = 50.0f, kHeight = 44.0f;
    auto* box = new CCheckBoxEntity(name, &listener);
    box->SetParent(&window);
    box->SetPosition(kBoxX, y);
    box->SetDepth(kControlDepth);
    box->SetSprites("CheckBox", 0.0f, 0.0f, kWidth, kHeight);
    box->SetRectCentered(kWidth, kHeight);
    AddWindowEntity(box);
    return box;
}

bool IsLiveWindowed(const QLMPlatform::CCore& core)
{
    return core.System_GetState(QLMPlatform::CORE_WINDOWED);
}

} // namespace

COptionsScreen::COptionsScreen()
{
    SetPosition(0.0f, kScreenY);
    EntityManager* manager = ManagerOf(*this);
    // Without an entity manager nobody would own the parts, and there is no screen stack.
    if (manager)
    {
        m_pWindow = AddWindowPlate(*this, {kWindowX, kWindowY, -1.0f, kBackdropScaleX, 1.0f});
        for (const SWindowButton& button : kButtons)
            AddWindowButton(button, this, *m_pWindow);
        m_pMusic = AddVolumeSlider(kMusic, kMusicY, *this, *m_pWindow);
        m_pSound = AddVolumeSlider(kSound, kSoundY, *this, *m_pWindow);
        m_pWindowed = AddCheckBox(kWindowed, kWindowedY, *this, *m_pWindow);
        m_pSysCursor = AddCheckBox(kSysCursor, kSysCursorY, *this, *m_pWindow);
    }
    // The ini may still hold a mode the player has since switched away from.
    if (QLMPlatform::CCore* core = m_pEngine ? m_pEngine->m_pCore : nullptr)
        core->Ini_SetInt("SYSTEM", "Windowed", IsLiveWindowed(*core) ? 1 : 0);
    if (manager)
        manager->PushScreen(this);
    ApplySettings();
    SetAlpha(0.0f);
    FadeIn();
    m_Saved = m_Current;
    if (const SPlayerProfile* profile = GetGameDataManager().GetActiveProfile())
        m_ProfileAtOpening = profile->m_Options;
}

COptionsScreen::~COptionsScreen() = default;

void COptionsScreen::ApplySettings()
{
    m_Current.LoadFromIni();
    if (AudioManager* audio = AudioOf(*this))
    {
        audio->SetSoundVolume(m_Current.m_fSoundVolume);
        audio->SetMusicVolume(m_Current.m_fMusicVolume);
    }
    QLMPlatform::CCore* core = m_pEngine ? m_pEngine->m_pCore : nullptr;
    if (core && IsLiveWindowed(*core) != (m_Current.m_nWindowed != 0))
    {
        m_Current.m_nWindowed = IsLiveWindowed(*core) ? 1 : 0;
        core->Ini_SetInt("SYSTEM", "Windowed", m_Current.m_nWindowed);
    }
    if (m_pMusic)
        m_pMusic->SetValue(m_Current.m_fMusicVolume);
    if (m_pSound)
        m_pSound->SetValue(m_Current.m_fSoundVolume);
    if (m_pWindowed)
        m_pWindowed->m_bChecked = m_Current.m_nWindowed == 0;
    if (m_pSysCursor)
        m_pSysCursor->m_bChecked = m_Current.m_nSysCursor != 0;
    if (core)
    {
        core->System_SetState(QLMPlatform::CORE_WINDOWED, m_Current.m_nWindowed != 0);
        core->System_SetState(QLMPlatform::CORE_HIDEMOUSE, m_Current.m_nSysCursor == 0);
    }
}

void COptionsScreen::StoreSettings()
{
    GameDataManager& data = GetGameDataManager();
    SPlayerProfile* profile = data.GetActiveProfile();
    if (!profile)
    {
        m_Current.Apply();
        return;
    }
    profile->m_Options = m_Current;
    profile->m_Options.Apply();
    // At once rather than with the next save of the profiles: a program that ends before it would
    // lose the player's choice.
    data.SaveUsers();
}

void COptionsScreen::Update(float dt)
{
    CScreenEntity::Update(dt);
    // The window mode can change under the window (the core's own toggle, the application).
    const QLMPlatform::CCore* core = m_pEngine ? m_pEngine->m_pCore : nullptr;
    if (!core || IsLiveWindowed(*core) == (m_Current.m_nWindowed != 0))
        return;
    m_Current.m_nWindowed = IsLiveWindowed(*core) ? 1 : 0;
    if (m_pWindowed)
        m_pWindowed->m_bChecked = m_Current.m_nWindowed == 0;
}

void COptionsScreen::Render()
{
    CFont* title = GetWindowFont("Zombi_0");
    CFont* labels = GetWindowFont("Zombi_1");
    if (!m_pWindow || !title || !labels)
        return;
    const float wx = m_pWindow->GetWorldX();
    const float wy = m_pWindow->GetWorldY();
    const std::uint32_t ink = ColorWithAlpha(GetWorldAlpha(), kLabelInk);
    PrintText(*title, wx, wy + kTitleY, TEXT_CENTER, 1.1f, ink, GetWindowText("OPTIONS"));
    for (const SLabel& label : kLabels)
        PrintText(*labels, wx + kLabelX, wy + label.rowY - kLabelRise, TEXT_RIGHT, 1.3f, ink,
                  GetWindowText(label.pKey));
}

void COptionsScreen::OnActivate()
{
    if (AudioManager* audio = AudioOf(*this))
        audio->PlayMusic("Music2", true);
    if (m_pWindow)
        m_pWindow->Resume();
}

void COptionsScreen::OnDeactivate()
{
    if (m_pWindow)
        m_pWindow->Pause();
}

void COptionsScreen::OnButtonPress(const std::string& name)
{
    PlaySound(*this, "ButtonPress");
    if (name == kOk)
    {
        StoreSettings();
        Leave();
    }
    else if (name == kCancel)
    {
        m_Saved.Apply();
        SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
        if (profile && m_ProfileAtOpening)
            profile->m_Options = *m_ProfileAtOpening;
        Leave();
    }
    else if (name == kCredits)
    {
        EntityManager* manager = ManagerOf(*this);
        if (!manager)
            return;
        auto* credits = new CCreditsScreen("credits");
        credits->SetLayer(GetWorldLayer() + 5.0f);
        manager->AddEntity(credits);
    }
}

void COptionsScreen::OnButtonOver(const std::string& /*name*/)
{
    PlaySound(*this, "MouseOver");
}

void COptionsScreen::OnSliderChange(const std::string& slider, float value)
{
    AudioManager* audio = AudioOf(*this);
    if (slider == kMusic)
    {
        m_Current.m_fMusicVolume = value;
        if (audio)
            audio->SetMusicVolume(value);
    }
    else if (slider == kSound)
    {
        m_Current.m_fSoundVolume = value;
        if (audio)
            audio->SetSoundVolume(value);
    }
}

void COptionsScreen::OnCheckBoxChange(const std::string& box, bool checked)
{
    QLMPlatform::CCore* core = m_pEngine ? m_pEngine->m_pCore : nullptr;
    if (box == kWindowed)
    {
        m_Current.m_nWindowed = checked ? 0 : 1;
        if (core)
            core->System_SetState(QLMPlatform::CORE_WINDOWED, m_Current.m_nWindowed != 0);
        if (m_pEngine)
            m_pEngine->WarnWindowedMode();
    }
    else if (box == kSysCursor)
    {
        m_Current.m_nSysCursor = m_Current.m_nSysCursor == 0 ? 1 : 0;
        if (core)
            core->System_SetState(QLMPlatform::CORE_HIDEMOUSE, m_Current.m_nSysCursor == 0);
    }
}

} // namespace QLMFramework
