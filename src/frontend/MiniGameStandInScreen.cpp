/*
 * Shows a small placeholder window for a mini-game, with its name, a fixed line and a button back.
 * The constructor makes the anchor first, hangs the frame, texts and button on it, and then pushes
 * the screen on the stack. Activation and deactivation resume and pause the parts from GetParts,
 * and a press of the button leaves and, with a game controller, opens the terrain screen.
 */
#include "frontend/MiniGameStandInScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/BestTextEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/WindowEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/sound/AudioManager.h"
#include "framework/util/StringManager.h"
#include "frontend/PlayScreen.h"
#include "frontend/QuestionScreen.h"
#include "gamedata/GameDataManager.h"
#include "kit/FontRegistry.h"
#include "platform/InputState.h"

namespace QLMFramework
{

namespace
{

const char* const kBack = "BACK";
// Shared by the frame and the text boxes, so the texts keep to the frame's width when it changes.
constexpr float kTextWidth = 300.0f;
constexpr float kFrameScaleY = 0.63f;

} // namespace

CMiniGameStandInScreen::CMiniGameStandInScreen(std::int32_t miniGame)
    : CScreenEntity("MiniGameStandIn"), m_nMiniGame(miniGame)
{
    // Without an entity manager nobody would own the parts, and there is no screen stack.
    if (EntityManager* manager = ManagerOf(*this))
    {
        m_pAnchor = AddQuestionAnchor(*this, *manager);
        AddQuestionFrame(*m_pAnchor, kTextWidth, kFrameScaleY, *manager);
        // The number completes the string key: mini-game 3 reads MINIGAME_NAME_3, so each number
        // shown here needs such a text.
        m_pTitle = AddText("MINIGAME_NAME_" + std::to_string(miniGame), -85.0f, 1.0f);
        m_pLine = AddText("MINIGAME_COMES_LATER", -25.0f, 0.7f);
        m_pBack = AddQuestionButton(
            {kBack, 0.0f, 85.0f, 0xFFFFE40E, {QLMPlatform::KEY_ENTER, QLMPlatform::KEY_ESCAPE}}, *this,
            *m_pAnchor, *manager);
        manager->PushScreen(this);
    }
    SetAlpha(0.0f);
    FadeIn();
}

CMiniGameStandInScreen::~CMiniGameStandInScreen() = default;

// Call only with an entity manager and after m_pAnchor is set: the manager is used below without a
// check. The constructor's test covers both calls.
CBestTextEntity* CMiniGameStandInScreen::AddText(const std::string& key, float y, float scale)
{
    const StringManager* strings = m_pEngine ? m_pEngine->m_pStringManager : nullptr;
    auto* text = new CBestTextEntity();
    text->SetParent(m_pAnchor);
    // Without a string manager the text stays empty, but the entity is still made.
    text->SetText(strings ? strings->GetText(key) : "");
    text->SetPosition(0.0f, y);
    text->SetDepth(1.0f);
    text->SetScale(scale);
    text->m_pFont = GetFontRegistry().GetFont("Zombi_0");
    text->SetBox(kTextWidth, 0.0f);
    ManagerOf(*this)->AddEntity(text);
    return text;
}

// The texts are left out, as they take no input. Both entries are null when the screen was built
// without a manager, hence the callers' checks.
std::array<CEntity*, 2> CMiniGameStandInScreen::GetParts() const
{
    return {m_pAnchor, m_pBack};
}

void CMiniGameStandInScreen::OnActivate()
{
    // Asked for at each activation, so also when a window above has closed.
    if (AudioManager* audio = AudioOf(*this))
        audio->PlayMusic("Music2", true);
    for (CEntity* part : GetParts())
    {
        if (part)
            part->Resume();
    }
}

void CMiniGameStandInScreen::OnDeactivate()
{
    for (CEntity* part : GetParts())
    {
        if (part)
            part->Pause();
    }
}

void CMiniGameStandInScreen::OnButtonPress(const std::string& name)
{
    // Tested before the sound, so a repeated press while the screen closes is silent as well as
    // without effect.
    if (m_bClosing || name != kBack)
        return;
    PlaySound(*this, "ButtonPress");
    // Leaves before the terrain screen is opened, so this screen is not left on the stack beneath
    // it.
    Leave();
    if (CPlayScreen* controller = GetGameDataManager().m_pGameController)
        controller->OpenTerrainScreen();
}

void CMiniGameStandInScreen::OnButtonOver(const std::string& /*name*/)
{
    PlaySound(*this, "MouseOver");
}

} // namespace QLMFramework
