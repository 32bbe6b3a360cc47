#include "ui/RenameHumanScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/WindowEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/LiveChild.h"
#include "framework/scene/VisualEntities.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "kit/Font.h"
#include "kit/Sprite.h"
#include "objects/Tools.h"
#include "platform/Core.h"
#include "ui/HintGlobalScreen.h"
#include "ui/InfoMainHumanScreen.h"
#include "ui/WindowSupport.h"
#include "world/TerrainEntity.h"

#include <cmath>

namespace QLMFramework
{

namespace
{

constexpr int kEnter = 13;
constexpr int kBackspace = 8;

// Low enough that its top stays clear of the person's window's title plate above it.
const SWindowPlate kPlate{220.0f, 244.0f, -1.0f, 0.55f, 0.63f};
const SWindowButton kOkButton{"OK", 0,    85,   10,   "ButtonWhite", "OK", 0xFFB0DE18, 130,
                              60,   1.0f, 1.0f, 1.0f, 0.0f,          0.0f, {kEnter}};

// From the frame's centre.
// The small plate lies behind the letters and the free places, the whole row on it.
constexpr float kNamePlateRise = 5.0f;
constexpr float kNamePlateScaleX = 0.45f, kNamePlateScaleY = 0.16f;
constexpr float kTitleRise = 90.0f;
constexpr float kTitleScale = 1.2f;
constexpr float kFirstCellX = -89.0f;
constexpr float kCellStep = 22.0f;
constexpr float kCellMarkY = 10.0f;
constexpr float kCellMarkScaleX = 0.7f, kCellMarkScaleY = 0.4f;
constexpr float kLetterY = -25.0f;
constexpr float kLetterScale = 0.9f;

// The lesson's board, right of the window until it is placed clear of the window and of what the
// person's window under it shows, pointing at OK.
const CVector kHintPoint{527.0f, 494.0f};
const CVector kHintTextOffset{0.0f, -35.0f};
const CVector kHintArrow{0.0f, 50.0f};
constexpr float kHintTextScale = 0.55f;

// The refusal of a name another person bears, above every window of the island.
constexpr float kMessageLayer = 46.0f;
const CVector kMessageTextOffset{0.0f, -90.0f};

EntityManager* Manager()
{
    CEngine* engine = GetEngine();
    return engine ? engine->m_pEntityManager : nullptr;
}

// The character typed in this frame; 0 for none.
int TypedCharacter()
{
    const CEngine* engine = GetEngine();
    return engine && engine->m_pCore ? engine->m_pCore->Input_GetChar() : 0;
}

} // namespace

CRenameHumanScreen::CRenameHumanScreen(CRenameListener* owner, const std::string& name)
    : m_pOwner(owner), m_sName(name), m_sOldName(name)
{
    CWindowEntity* frame = AddWindowPlate(*this, kPlate);
    m_pFrame = frame;
    m_pOkButton = AddWindowButton(kOkButton, this, *frame);
    if (EntityManager* manager = Manager())
        manager->PushScreen(this);
    SetAlpha(0.0f);
    FadeIn();
}

// The frame and everything on it are children and die with the window.
CRenameHumanScreen::~CRenameHumanScreen()
{
    if (EntityManager* manager = Manager())
        manager->RemoveScreen(this);
}

void CRenameHumanScreen::Update(float dt)
{
    CScreenEntity::Update(dt);
    if (m_bClosing || m_bDead)
        return;
    Type(TypedCharacter());
    // Neither a click nor Enter may accept an empty name.
    if (CMyButtonEntity* ok = LiveDescendant(*this, m_pOkButton))
    {
        if (m_sName.empty() && ok->IsWorldUpdatable())
            ok->Pause();
        else if (!m_sName.empty() && !ok->IsWorldUpdatable())
            ok->Resume();
    }
    CTerrainEntity* world = GetGameWorld();
    if (GetWorldAlpha() != 1.0f || !world)
        return;
    if (CHintGlobalScreen* hint = world->ShowHintWithPointer(
            HINT_FAST_INFO_MAIN_HUMAN_SCREEN_BTTN_OK, "TEXT_HINT_FAST_INFO_MAIN_HUMAN_SCREEN_BTTN_OK",
            kHintTextOffset, false, kHintTextScale, kHintPoint, kHintArrow, 0.0f))
    {
        hint->SetLayer(GetWorldLayer() + 1.0f);
        PlaceLesson(*hint);
        if (CToolsEntity* hammer = world->FindToolsById(TOOLS_MOLOT))
            hammer->RelocateRandomly();
    }
}

void CRenameHumanScreen::PlaceLesson(CHintGlobalScreen& hint)
{
    CMyButtonEntity* ok = LiveDescendant(*this, m_pOkButton);
    CWindowEntity* frame = LiveDescendant(*this, m_pFrame);
    if (!ok || !frame)
        return;
    const auto* person = dynamic_cast<const CInfoMainHumanScreen*>(m_pOwner);
    SKeepClear clear = person ? person->GetLessonKeepClear(false) : SKeepClear{};
    for (CEntity* child : frame->m_Children)
    {
        auto* plate = dynamic_cast<CSpriteEntity*>(child);
        const CSprite* sprite = plate ? plate->GetSprite() : nullptr;
        if (!sprite)
            continue;
        float hotX = 0.0f, hotY = 0.0f;
        sprite->GetHotSpot(&hotX, &hotY);
        const float scaleX = std::abs(plate->GetWorldScaleX()), scaleY = std::abs(plate->GetWorldScaleY());
        const float left = plate->GetWorldX() - hotX * scaleX, top = plate->GetWorldY() - hotY * scaleY;
        const CRect box(left, top, left + sprite->GetWidth() * scaleX, top + sprite->GetHeight() * scaleY);
        clear.board.push_back(box);
        clear.arrows.push_back(box);
    }
    hint.PointAt(ok->m_Rect, clear);
}

void CRenameHumanScreen::Type(int character)
{
    if (character == kBackspace)
    {
        if (!m_sName.empty())
            m_sName.pop_back();
        return;
    }
    // Only plain ASCII letters and digits: an accented letter is no name's.
    if (character > 0 && character < 128 && GameDataManager::IsAlphanumeric(static_cast<char>(character)) &&
        m_sName.size() < kMaxLength)
        m_sName += static_cast<char>(character);
}

void CRenameHumanScreen::Render()
{
    CWindowEntity* frame = LiveDescendant(*this, m_pFrame);
    if (!frame)
        return;
    const float x = frame->GetWorldX(), y = frame->GetWorldY();
    const std::uint32_t white = ColorWithAlpha(GetWorldAlpha());
    if (CSprite* plate = GetWindowSprite("WindowOptimal"))
    {
        plate->SetColor(white);
        plate->RenderEx(x, y - kNamePlateRise, 0.0f, kNamePlateScaleX, kNamePlateScaleY);
    }
    if (CFont* title = GetWindowFont("Zombi_1"))
        PrintText(*title, x, y - kTitleRise, TEXT_CENTER, kTitleScale,
                  ColorWithAlpha(GetWorldAlpha(), kParchmentInk), GetWindowText("ENTER_NEW_NAME"));
    if (CSprite* cell = GetWindowSprite("LoadPart"))
    {
        cell->SetColor(white);
        for (std::size_t i = m_sName.size(); i < kMaxLength; ++i)
            cell->RenderEx(x + kFirstCellX + kCellStep * static_cast<float>(i), y + kCellMarkY, 0.0f,
                           kCellMarkScaleX, kCellMarkScaleY);
    }
    if (CFont* font = GetWindowFont("Zombi_0"))
    {
        for (std::size_t i = 0; i < m_sName.size(); ++i)
            PrintText(*font, x + kFirstCellX + kCellStep * static_cast<float>(i), y + kLetterY, TEXT_CENTER,
                      kLetterScale, ColorWithAlpha(GetWorldAlpha(), kParchmentInk),
                      std::string(1, m_sName[i]));
    }
}

// A window deleted by the manager's sweep may be activated or deactivated on its way out.
void CRenameHumanScreen::OnActivate()
{
    if (m_bClosing || m_bDead)
        return;
    PlayWindowMusic();
    Resume();
}

// Pausing the window pauses everything on it, typing included.
void CRenameHumanScreen::OnDeactivate()
{
    if (m_bClosing || m_bDead)
        return;
    Pause();
}

void CRenameHumanScreen::OnButtonPress(const std::string& name)
{
    // The owner hears of one name only, and never of an empty one.
    if (name != "OK" || m_bClosing || m_bDead || m_sName.empty())
        return;
    CTerrainEntity* world = GetGameWorld();
    if (world)
    {
        if (const CHintGlobalScreen* hint = world->GetCurrentHint();
            hint && hint->m_nHintId == HINT_FAST_INFO_MAIN_HUMAN_SCREEN_BTTN_OK)
            world->CloseHint(HINT_FAST_INFO_MAIN_HUMAN_SCREEN_BTTN_OK);
    }
    if (IsTakenByOther())
    {
        // Nothing waits for the message's answer: closing it brings this window back.
        auto* message = new CWinMiniGameScreen("exist_user", nullptr);
        message->SetText(GetWindowText("TEXT_HUMAN_EXIST"), kMessageTextOffset.x, kMessageTextOffset.y);
        message->SetLayer(kMessageLayer);
        AddWindowEntity(message);
        return;
    }
    if (m_pOwner)
        m_pOwner->OnQuestion(GetName(), m_sName);
    PlayWindowSound("ButtonPress");
    Close();
}

void CRenameHumanScreen::OnButtonOver(const std::string&)
{
    PlayWindowSound("MouseOver");
}

bool CRenameHumanScreen::IsTakenByOther() const
{
    const CTerrainEntity* world = GetGameWorld();
    return world && world->CountHumansNamed(m_sName) >= 1 && m_sName != m_sOldName;
}

} // namespace QLMFramework
