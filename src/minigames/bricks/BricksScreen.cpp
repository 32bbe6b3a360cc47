/*
 * Wraps one level's field in a screen and turns the field's reports into results. A win or a loss
 * opens the result window, and a win also pays the stock and moves the profile's progress.
 * Confirming that window takes the same path as the back button: the field is cleared, it reports
 * itself closed from its own update, and OnFieldClosed then kills field and screen and opens the
 * map.
 */
#include "minigames/bricks/BricksScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "frontend/PlayScreen.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Font.h"
#include "kit/Sprite.h"
#include "minigames/bricks/BricksField.h"
#include "minigames/bricks/StartBrickScreen.h"
#include "platform/InputState.h"
#include "ui/WindowSupport.h"

#include <optional>

namespace QLMFramework
{

namespace
{

const char* const kBack = "Back";
const char* const kWinScreen = "WinScreen";
// Esc leaves a level as it leaves every other game.
const SWindowButton kBackLook{kBack,  70.0f,      45.0f,  1.0f,  "ButtonWhite",
                              "BACK", 0xFFB0DE18, 130.0f, 60.0f, 1.0f,
                              1.0f,   1.0f,       0.0f,   0.0f,  {QLMPlatform::KEY_ESCAPE}};
constexpr float kScreenLayer = 30.0f;
constexpr float kFieldLayer = 30.0f;
constexpr float kResultLayer = 42.0f;
constexpr float kMapLayer = 47.0f;
constexpr float kLevelX = 420.0f, kLevelY = 560.0f;

CPlayScreen* Controller()
{
    return GetGameDataManager().m_pGameController;
}

// A won level moves the progress on: the next level opens, or after the last one the whole game is
// complete with the current level past the end, so the map shows every picture finished.
void AdvanceProgress(std::int32_t won)
{
    GameDataManager& data = GetGameDataManager();
    SPlayerProfile* profile = data.GetActiveProfile();
    SLevelProgress* progress = profile ? profile->GetLevelProgress(MAGIC_PLACE_BRICK) : nullptr;
    if (!progress)
        return;
    const std::int32_t count = data.GetLevelCount(MAGIC_PLACE_BRICK);
    // Levels count from 0. With 10 levels, a current level of 8 still has one to unlock. At 9 only
    // a win of level 9 completes the game and sets the current level to 10, while a win of level 3
    // falls through both branches.
    if (progress->level_cur + 1 < count)
        profile->UnlockNextLevel(MAGIC_PLACE_BRICK, won);
    // Only the last level completes the game: replaying an early one once the last is current
    // changes nothing.
    else if (won + 1 >= count)
    {
        profile->SetCurrentLevel(MAGIC_PLACE_BRICK, count);
        progress->complete = true;
    }
}

} // namespace

CTheGameScreenBrick::CTheGameScreenBrick(const std::string& name) : CScreenEntity(name)
{
    // Without an entity manager nobody would own the button, and there is no screen stack.
    if (EntityManager* manager = ManagerOf(*this))
    {
        m_pBack = AddWindowButton(kBackLook, this, *this);
        manager->PushScreen(this);
    }
}

CTheGameScreenBrick::~CTheGameScreenBrick() = default;

void CTheGameScreenBrick::Render()
{
    // Without a field there is no level number to show, so an empty optional is passed instead of
    // a made-up number.
    DrawLevelScreen("BrickBackground", GetWorldAlpha(),
                    m_pField ? std::optional(m_pField->m_nLevel) : std::nullopt, kLevelX, kLevelY);
}

void CTheGameScreenBrick::Resume()
{
    CScreenEntity::Resume();
    // The button is null when the screen was built without an entity manager.
    if (m_pBack)
        m_pBack->Resume();
}

void CTheGameScreenBrick::OnActivate()
{
    // Play has to resume once a window on top has gone: the field reports its closing only from
    // its update, so a paused field would never let the screen leave.
    Resume();
}

void CTheGameScreenBrick::OnDeactivate()
{
    Pause();
}

void CTheGameScreenBrick::OnButtonPress(const std::string& name)
{
    // A dead screen ignores the press, whether it comes from the button or from the result window
    // through OnQuestionAnswer.
    if (name != kBack || m_bDead)
        return;
    PlaySound(*this, "ButtonPress");
    // With a field the exit is delayed until its bricks have vanished; without one nobody would
    // report the end, so the screen closes directly.
    if (m_pField)
        m_pField->Clear();
    else
        OnFieldClosed();
}

void CTheGameScreenBrick::OnButtonOver(const std::string& /*name*/)
{
    PlaySound(*this, "MouseOver");
}

void CTheGameScreenBrick::OnFieldClosed()
{
    // The field repeats its report in every update while its removal count is 0, and a second pass
    // would open a second map.
    if (m_bDead)
        return;
    RemoveField();
    Kill();
    if (CPlayScreen* controller = Controller())
    {
        controller->OpenMiniGame(controller->GetMiniGame());
        return;
    }
    if (EntityManager* manager = ManagerOf(*this))
    {
        auto* map = new CStartBrickScreen();
        map->SetLayer(kMapLayer);
        manager->AddEntity(map);
    }
}

void CTheGameScreenBrick::OnLevelComplete()
{
    ShowResult(true);
}

void CTheGameScreenBrick::OnLevelFailed()
{
    ShowResult(false);
}

void CTheGameScreenBrick::OnQuestionAnswer(const std::string& question, bool yes)
{
    if (question == kWinScreen && yes)
        OnButtonPress(kBack);
}

void CTheGameScreenBrick::OnLevelUnreadable()
{
    // The level is read first because OnFieldClosed forgets the field; -1 stands for no field.
    const int level = m_pField ? static_cast<int>(m_pField->m_nLevel) : -1;
    if (QLMPlatform::CCore* core = m_pEngine ? m_pEngine->m_pCore : nullptr)
        core->System_Log("ERROR: Bricks level %d could not be read; back to the map.", level);
    OnFieldClosed();
}

void CTheGameScreenBrick::ShowResult(bool won)
{
    // The controller decides both text and payment. A win with one shows the resource text at -110
    // and pays; a win without one shows the plain text at -70 and pays nothing, though progress
    // still moves on.
    const bool controller = Controller() != nullptr;
    const char* key = "GAME_OVER";
    float textY = -70.0f;
    if (won && controller)
    {
        key = "LEVEL_COMPLETE_RESOURCE";
        textY = -110.0f;
    }
    else if (won)
    {
        key = "LEVELCOMPLETE";
    }
    if (EntityManager* manager = ManagerOf(*this))
    {
        auto* result = new CWinMiniGameScreen(kWinScreen, this);
        result->SetText(GetWindowText(key), 0.0f, textY);
        result->SetLayer(kResultLayer);
        manager->AddEntity(result);
    }
    if (won && controller && m_pField)
    {
        // The whole stock is added on each call, so this relies on the field reporting its win
        // just once.
        if (SPlayerProfile* profile = GetGameDataManager().GetActiveProfile())
            profile->m_Cargo.Add(m_pField->GetStock());
    }
    if (won && m_pField)
        AdvanceProgress(m_pField->m_nLevel);
    PlaySound(*this, won ? "LevelComplete" : "GameOver");
}

void CTheGameScreenBrick::RemoveField()
{
    CBricksField* field = m_pField;
    // The pointer is cleared before Kill, so code reached from there finds no field instead of a
    // dying one.
    m_pField = nullptr;
    if (field)
        field->Kill();
}

CBricksScreen::CBricksScreen(const std::string& name) : CTheGameScreenBrick(name)
{
    SetLayer(kScreenLayer);
}

CBricksField* CBricksScreen::CreateField()
{
    // An earlier field goes first, even when no new one can be made: without an entity manager the
    // result is null and m_pField stays empty.
    RemoveField();
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return nullptr;
    m_pField = new CBricksField("BricksField", *this);
    m_pField->SetParent(this);
    m_pField->SetLayer(kFieldLayer);
    manager->AddEntity(m_pField);
    return m_pField;
}

} // namespace QLMFramework
