#include "frontend/PNameScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/BodyRotatedEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/WindowEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/LiveChild.h"
#include "framework/scene/VisualEntities.h"
#include "framework/sound/AudioManager.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/GameDataManager.h"
#include "kit/Animation.h"
#include "kit/Font.h"
#include "kit/Sprite.h"
#include "platform/Core.h"
#include "platform/InputState.h"
#include "tribe/SymbolEntity.h"
#include "ui/WindowSupport.h"

namespace QLMFramework
{

namespace
{

const char* const kOk = "OK";
const char* const kCancel = "CANCEL";
const char* const kPlayMan = "PlayAnimMan";
const char* const kPlayWoman = "PlayAnimWoman";
const char* const kBodyMan = "BodyMan";
const char* const kBodyWoman = "BodyWoman";
const char* const kPlay = "PLAY";
const char* const kStop = "STOP";
const char* const kExistUser = "exist_user";

constexpr float kWindowX = 400.0f, kWindowY = 300.0f;
constexpr float kWindowDepth = -1.0f;
constexpr float kBackdropDepth = -0.1f;
constexpr float kBackdropScaleX = 1.0f, kBackdropScaleY = 1.1f;
// The layout is drawn for a panel picture this wide at scale 1. Ours is narrower, so each panel of
// this window is stretched across by what the picture lacks: the window then holds both figures
// with their arrows, the title plate its title and the name plate all nine places.
constexpr float kLayoutPanelWidth = 800.0f;

// From the window's middle. The figures' animations carry their own offset from the anchor.
constexpr float kManFigureX = -490.0f, kWomanFigureX = -55.0f, kFigureY = -120.0f;
constexpr float kFigureDepth = 25.0f;
constexpr float kPortraitX = 0.0f, kPortraitY = 100.0f;
constexpr float kPortraitDepth = 25.0f;
// Forward, once: the screen starts the chosen figure over itself, so its parts stay in step.
constexpr int kPartsOnce = 0;

const SWindowButton kOkButton{kOk,  0.0f,       200.0f, 10.0f, "ButtonWhite",
                              "OK", 0xFFB0DE18, 110.0f, 50.0f, 0.9f,
                              0.9f, 0.9f,       -2.0f,  2.0f,  {QLMPlatform::KEY_ENTER}};
// Beside CANCEL, OK moves this far left; CANCEL stands as far right.
constexpr float kOkBesideCancelX = -60.0f;
const SWindowButton kCancelButton{kCancel, 60.0f, 200.0f, 10.0f, "ButtonWhite", "CANCEL", 0xFF8D70BF,
                                  110.0f,  50.0f, 0.9f,   0.9f,  0.9f,          -2.0f,    2.0f};
const SWindowButton kPlayManButton{kPlayMan, -220.0f, 205.0f, 5.0f, "ButtonWhite", kStop, 0xFFFF7200,
                                   90.0f,    40.0f,   0.7f,   0.7f, 0.5f,          -2.0f, 9.0f};
const SWindowButton kPlayWomanButton{kPlayWoman, 230.0f, 205.0f, 5.0f, "ButtonWhite", kPlay, 0xFFFF7200,
                                     90.0f,      40.0f,  0.7f,   0.7f, 0.5f,          -2.0f, 9.0f};

// The head's arrows lie inside the figure's hit rectangle, its body's whole frame: just above the
// figure they take the mouse there, while the figure's parts, at greater depths, are still drawn
// over them.
constexpr float kArrowDepth = 26.0f;
constexpr float kArrowHitWidth = 21.0f, kArrowHitHeight = 30.0f;
constexpr float kArrowScale = 0.6f;

// One row of arrows, from its figure's anchor: the left arrow steps the component forward, the
// right one back. The woman's right arrows stand three pixels further in.
struct SArrowRow
{
    float leftX, y;
    float rightXMan, rightXWoman;
    void (SHumanLook::*next)();
    void (SHumanLook::*previous)();
};
const SArrowRow kArrowRowTable[CPNameScreen::kArrowRows] = {
    {208.0f, 10.0f, 338.0f, 335.0f, &SHumanLook::NextHair, &SHumanLook::PrevHair},
    {160.0f, 190.0f, 380.0f, 377.0f, &SHumanLook::NextDress, &SHumanLook::PrevDress},
    {160.0f, 160.0f, 380.0f, 377.0f, &SHumanLook::NextBodyColor, &SHumanLook::PrevBodyColor},
    {208.0f, 40.0f, 338.0f, 335.0f, &SHumanLook::NextFace, &SHumanLook::PrevFace},
};

// What Render draws, from the window's middle.
constexpr float kTitlePlateY = -242.0f;
constexpr float kTitlePlateScaleX = 0.25f, kTitlePlateScaleY = 0.2f;
constexpr float kTitleX = -5.0f, kTitleY = -275.0f;
constexpr float kTitleScale = 1.1f;
constexpr float kAboutY = -190.0f;
constexpr float kAboutScale = 0.8f;
// The about line, the name's heading and the typed letters are written in ink and amber: white and
// pale yellow do not read on the parchment.
constexpr std::uint32_t kAboutColor = 0xA85A00;
constexpr std::uint32_t kInk = kParchmentInk;
constexpr float kNamePlateY = -50.0f;
constexpr float kNamePlateScale = 0.3f;
constexpr float kEnterNameX = -8.0f, kEnterNameY = -100.0f;
constexpr float kEnterNameScale = 1.1f;
constexpr float kFirstCellX = -90.0f;
constexpr float kCellStep = 22.0f;
constexpr float kCellMarkScaleX = 0.7f, kCellMarkScaleY = 0.4f;
constexpr float kLetterY = -35.0f;
constexpr float kLetterScale = 0.9f;

// The refusal of a taken name, above every window of the menu.
constexpr float kMessageLayer = 46.0f;
constexpr float kMessageTextX = 0.0f, kMessageTextY = -90.0f;

float PanelStretch(const CSprite* panel)
{
    const float width = panel ? panel->GetWidth() : 0.0f;
    return width > 0.0f ? kLayoutPanelWidth / width : 1.0f;
}

std::string ArrowName(bool man, int row, bool right)
{
    return std::string(man ? "Man" : "Woman") + (right ? "R" : "L") + std::to_string(row + 1);
}

std::size_t ArrowIndex(int row, bool right)
{
    return static_cast<std::size_t>(right ? CPNameScreen::kArrowRows + row : row);
}

// The first entry of each of the sex's lists; a list the dress file left empty keeps the default.
SHumanLook FirstLook(bool man)
{
    const GameDataManager& data = GetGameDataManager();
    const auto& colors = man ? data.m_ManBodyColors : data.m_WomanBodyColors;
    const auto& dresses = man ? data.m_ManDresses : data.m_WomanDresses;
    const auto& hairs = man ? data.m_ManHairs : data.m_WomanHairs;
    const SHumanLook standard;
    return SHumanLook(man, colors.empty() ? standard.m_nBodyColor : colors.front(),
                      dresses.empty() ? standard.m_Dress : dresses.front(),
                      hairs.empty() ? standard.m_Hair : hairs.front(), 0);
}

// The character typed in this frame; 0 for none.
int TypedCharacter(const CEntity& screen)
{
    return screen.m_pEngine && screen.m_pEngine->m_pCore ? screen.m_pEngine->m_pCore->Input_GetChar() : 0;
}

std::string UpperCase(std::string name)
{
    for (char& c : name)
    {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return name;
}

void ShowArrow(CMyButtonEntity* arrow, bool shown)
{
    if (!arrow)
        return;
    if (shown)
        arrow->Show();
    else
        arrow->Hide();
    arrow->m_bUpdatable = shown;
}

} // namespace

CPNameScreen::CPNameScreen(const std::string& name, CQuestionListener* owner)
    : CScreenEntity(name), m_pOwner(owner), m_ManLook(FirstLook(true)), m_WomanLook(FirstLook(false))
{
    const bool profilesExist = GetGameDataManager().HasProfiles();
    // Without an entity manager nobody would own the parts, and there is no screen stack.
    if (EntityManager* manager = ManagerOf(*this))
    {
        BuildWindow(profilesExist);
        manager->PushScreen(this);
    }
    SetAlpha(0.0f);
    FadeIn();
    SelectSex(true);
    // The woman waits, standing, until she is chosen.
    SetPlaying(false, false);
    if (AudioManager* audio = AudioOf(*this))
    {
        audio->PlayMusic("Music2", true);
        // The very first player names themselves in silence.
        if (!profilesExist)
            audio->StopMusic("Music2", true);
    }
}

void CPNameScreen::BuildWindow(bool profilesExist)
{
    auto* window = new CWindowEntity();
    window->SetParent(this);
    window->SetPosition(kWindowX, kWindowY);
    window->SetDepth(kWindowDepth);
    AddWindowEntity(window);
    m_pWindow = window;

    m_pBackdrop = new CSpriteEntity();
    m_pBackdrop->SetParent(window);
    m_pBackdrop->SetSpriteFromTexture("WindowOptimal");
    m_pBackdrop->SetDepth(kBackdropDepth);
    m_pBackdrop->SetScaleX(kBackdropScaleX * PanelStretch(m_pBackdrop->GetSprite()));
    m_pBackdrop->SetScaleY(kBackdropScaleY);
    AddWindowEntity(m_pBackdrop);

    for (const bool man : {true, false})
    {
        auto* figure = new CBodyRotatedEntity(this, man ? kBodyMan : kBodyWoman);
        figure->SetParent(window);
        figure->SetPosition(man ? kManFigureX : kWomanFigureX, kFigureY);
        figure->SetDepth(kFigureDepth);
        figure->m_bTurnEnabled = false;
        AddWindowEntity(figure);
        (man ? m_pManFigure : m_pWomanFigure) = figure;
    }

    SWindowButton ok = kOkButton;
    if (profilesExist)
        ok.x = kOkBesideCancelX;
    CMyButtonEntity* okButton = AddWindowButton(ok, this, *window);
    // Only a name makes it pressable.
    okButton->Pause();
    m_pOk = okButton;
    if (profilesExist)
        m_pCancel = AddWindowButton(kCancelButton, this, *window);
    m_pPlayMan = AddWindowButton(kPlayManButton, this, *window);
    m_pPlayWoman = AddWindowButton(kPlayWomanButton, this, *window);

    for (const bool man : {true, false})
    {
        const float fx = man ? kManFigureX : kWomanFigureX;
        ArrowSet& arrows = man ? m_ManArrows : m_WomanArrows;
        for (int row = 0; row < kArrowRows; ++row)
        {
            const SArrowRow& place = kArrowRowTable[row];
            for (const bool right : {false, true})
            {
                const std::string name = ArrowName(man, row, right);
                SWindowButton look{name.c_str(),    0.0f,        0.0f,       kArrowDepth,
                                   "ButtonCorner",  "",          0xFFFFFFFF, kArrowHitWidth,
                                   kArrowHitHeight, kArrowScale, kArrowScale};
                look.x = fx + (right ? (man ? place.rightXMan : place.rightXWoman) : place.leftX);
                look.y = kFigureY + place.y;
                // The corner points left; the right arrows are it mirrored.
                if (right)
                    look.fScaleX = -kArrowScale;
                arrows[ArrowIndex(row, right)] = AddWindowButton(look, this, *window);
            }
        }
    }
}

CWindowEntity* CPNameScreen::GetWindow() const
{
    return LiveDescendant(*this, m_pWindow);
}

CMyButtonEntity* CPNameScreen::GetOk() const
{
    return LiveDescendant(*this, m_pOk);
}

CBodyRotatedEntity* CPNameScreen::GetFigure(bool man) const
{
    return LiveDescendant(*this, man ? m_pManFigure : m_pWomanFigure);
}

CEntity* CPNameScreen::GetPortrait() const
{
    return LiveDescendant(*this, m_pPortrait);
}

CMyButtonEntity* CPNameScreen::GetArrow(bool man, int row, bool right) const
{
    if (row < 0 || row >= kArrowRows)
        return nullptr;
    return (man ? m_ManArrows : m_WomanArrows)[ArrowIndex(row, right)];
}

void CPNameScreen::SelectSex(bool man)
{
    m_bManSelected = man;
    for (CMyButtonEntity* arrow : m_ManArrows)
        ShowArrow(arrow, man);
    for (CMyButtonEntity* arrow : m_WomanArrows)
        ShowArrow(arrow, !man);
    if (CMyButtonEntity* chosen = GetPlayButton(man))
        chosen->ShowAndResume();
    if (CMyButtonEntity* other = GetPlayButton(!man))
        other->HideAndPause();
    // Both figures are set going; the one not chosen plays its turn once and then stands.
    m_bManPlaying = m_bWomanPlaying = true;
    for (CMyButtonEntity* play : {m_pPlayMan, m_pPlayWoman})
    {
        if (play)
            play->SetLabel(kStop);
    }
    RefreshFigures();
}

void CPNameScreen::RefreshFigures()
{
    if (CEntity* old = GetPortrait())
        old->Kill();
    m_pPortrait.Reset();
    CWindowEntity* window = GetWindow();
    if (!window)
        return;
    auto* portrait = new CSymbolEntity(GetLook(m_bManSelected));
    portrait->SetParent(window);
    portrait->SetPosition(kPortraitX, kPortraitY);
    portrait->SetDepth(kPortraitDepth);
    AddWindowEntity(portrait);
    m_pPortrait = portrait;

    for (const bool man : {true, false})
    {
        CBodyRotatedEntity* figure = GetFigure(man);
        if (!figure)
            continue;
        figure->BuildFigure(GetLook(man));
        figure->SetPartsMode(kPartsOnce);
        if (IsFigurePlaying(man))
            figure->ResumeParts();
        else
            figure->PauseParts();
    }
}

void CPNameScreen::Update(float dt)
{
    CScreenEntity::Update(dt);
    if (m_bClosing || m_bDead)
        return;
    Type(TypedCharacter(*this));
    // Neither a click nor Enter may make a profile without a name. The window's own pause, while
    // a message lies on top, is left alone.
    if (CMyButtonEntity* ok = GetOk())
    {
        if (m_sTypedName.empty() && ok->m_bUpdatable && !ok->m_bPaused)
            ok->Pause();
        else if (!m_sTypedName.empty() && ok->m_bPaused)
            ok->Resume();
    }
    // The parts run once: when the body is done, all of them start over together.
    CBodyRotatedEntity* figure = GetFigure(m_bManSelected);
    if (!figure)
        return;
    const CAnimEntity* body = figure->GetPart(CBodyRotatedEntity::PART_BODY);
    if (!body || body->GetAnimation()->IsPlaying())
        return;
    for (int part = 0; part < CBodyRotatedEntity::PART_COUNT; ++part)
    {
        if (CAnimEntity* entity = figure->GetPart(static_cast<CBodyRotatedEntity::EPart>(part)))
            entity->GetAnimation()->Play();
    }
}

void CPNameScreen::Type(int character)
{
    if (character == QLMPlatform::KEY_BACKSPACE)
    {
        if (!m_sTypedName.empty())
            m_sTypedName.pop_back();
        return;
    }
    // Only plain ASCII letters and digits: a Latin-1 letter is no name's.
    if (character > 0 && character < 128 && GameDataManager::IsAlphanumeric(static_cast<char>(character)) &&
        m_sTypedName.size() < kMaxNameLength)
        m_sTypedName += static_cast<char>(character);
}

void CPNameScreen::Render()
{
    CWindowEntity* window = GetWindow();
    if (!window)
        return;
    const float wx = window->GetWorldX(), wy = window->GetWorldY();
    const float alpha = GetWorldAlpha();
    const std::uint32_t white = ColorWithAlpha(alpha);
    CSprite* plate = GetWindowSprite("WindowOptimal");
    const float stretch = PanelStretch(plate);
    if (plate)
    {
        plate->SetColor(white);
        plate->RenderEx(wx, wy + kTitlePlateY, 0.0f, kTitlePlateScaleX * stretch, kTitlePlateScaleY);
    }
    CFont* font = GetWindowFont("Zombi_0");
    if (font)
    {
        PrintText(*font, wx + kTitleX, wy + kTitleY, TEXT_CENTER, kTitleScale, ColorWithAlpha(alpha, kInk),
                  GetWindowText("CREATE_PROFILE"));
        PrintText(*font, wx, wy + kAboutY, TEXT_CENTER, kAboutScale, ColorWithAlpha(alpha, kAboutColor),
                  GetWindowText("TEXT_ABOUT_SELECT_PROFILE"));
    }
    if (plate)
        plate->RenderEx(wx, wy + kNamePlateY, 0.0f, kNamePlateScale * stretch, kNamePlateScale);
    if (CFont* title = GetWindowFont("Zombi_1"))
        PrintText(*title, wx + kEnterNameX, wy + kEnterNameY, TEXT_CENTER, kEnterNameScale,
                  ColorWithAlpha(alpha, kInk), GetWindowText("ENTERNAME"));
    if (CSprite* cell = GetWindowSprite("LoadPart"))
    {
        cell->SetColor(white);
        for (std::size_t i = m_sTypedName.size(); i < kMaxNameLength; ++i)
            cell->RenderEx(wx + kFirstCellX + kCellStep * static_cast<float>(i), wy, 0.0f, kCellMarkScaleX,
                           kCellMarkScaleY);
    }
    if (font)
    {
        for (std::size_t i = 0; i < m_sTypedName.size(); ++i)
            PrintText(*font, wx + kFirstCellX + kCellStep * static_cast<float>(i), wy + kLetterY, TEXT_CENTER,
                      kLetterScale, ColorWithAlpha(alpha, kInk), std::string(1, m_sTypedName[i]));
    }
}

void CPNameScreen::OnActivate()
{
    if (CWindowEntity* window = GetWindow())
        window->Resume();
}

void CPNameScreen::OnDeactivate()
{
    if (CWindowEntity* window = GetWindow())
        window->Pause();
}

void CPNameScreen::OnButtonPress(const std::string& name)
{
    // A second Enter while the screen fades out must not make a second profile.
    if (m_bClosing || m_bDead)
        return;
    PlaySound(*this, "ButtonPress");
    if (name == kOk && !m_sTypedName.empty())
        MakeProfile();
    else if (name == kCancel && GetGameDataManager().HasProfiles())
        Leave();
    else if (StepLook(name))
        RefreshFigures();
    else if (name == kPlayMan)
        TogglePlay(true);
    else if (name == kPlayWoman)
        TogglePlay(false);
    else if (name == kBodyMan)
    {
        if (m_bManSelected)
            OnButtonPress(kPlayMan);
        else
            SelectSex(true);
    }
    else if (name == kBodyWoman)
    {
        if (m_bManSelected)
            SelectSex(false);
        else
            OnButtonPress(kPlayWoman);
    }
}

void CPNameScreen::OnButtonOver(const std::string& /*name*/)
{
    PlaySound(*this, "MouseOver");
}

void CPNameScreen::MakeProfile()
{
    GameDataManager& data = GetGameDataManager();
    const std::string profileName = UpperCase(m_sTypedName);
    if (!data.CreateProfile(profileName, GetLook(m_bManSelected)))
    {
        // The message answers this screen, which lets it be: the name stays for editing.
        auto* message = new CWinMiniGameScreen(kExistUser, this);
        message->SetText(GetWindowText("TEXT_PLAYER_EXIST"), kMessageTextX, kMessageTextY);
        message->SetLayer(kMessageLayer);
        AddWindowEntity(message);
        return;
    }
    data.SetActiveProfile(profileName);
    if (m_pOwner)
        m_pOwner->OnQuestionAnswer(GetName(), false);
    Leave();
    // The new player keeps the settings in force.
    if (SPlayerProfile* profile = data.GetActiveProfile())
        profile->m_Options.LoadFromIni();
    // Written at once, so a crash or a kill before the next save cannot lose the new player.
    data.SaveUsers();
}

void CPNameScreen::TogglePlay(bool man)
{
    SetPlaying(man, !IsFigurePlaying(man));
}

void CPNameScreen::SetPlaying(bool man, bool playing)
{
    (man ? m_bManPlaying : m_bWomanPlaying) = playing;
    if (CMyButtonEntity* play = GetPlayButton(man))
        play->SetLabel(playing ? kStop : kPlay);
    CBodyRotatedEntity* figure = GetFigure(man);
    if (!figure)
        return;
    if (playing)
        figure->ResumeParts();
    else
        figure->PauseParts();
}

bool CPNameScreen::StepLook(const std::string& arrowName)
{
    for (int row = 0; row < kArrowRows; ++row)
    {
        for (const bool right : {false, true})
        {
            // The other sex's arrows are hidden and deaf; their names change nothing.
            if (arrowName != ArrowName(m_bManSelected, row, right))
                continue;
            SHumanLook& look = m_bManSelected ? m_ManLook : m_WomanLook;
            const SArrowRow& step = kArrowRowTable[row];
            (look.*(right ? step.previous : step.next))();
            return true;
        }
    }
    return false;
}

} // namespace QLMFramework
