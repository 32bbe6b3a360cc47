/*
 * Runs the screen around a board from opening to the return to the map. The board reports its end
 * through the field listener calls: a win first counts the unspent time down and then shows the
 * result, a loss shows it at once. The result window's OK and the "Menu" button both go through
 * LeaveLevel, which clears the board. OnFieldClosed is where the screen dies and the map opens.
 * The board pointer may be null at any time, so the methods check it before use.
 */
#include "minigames/match3/Match3Screen.h"

#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "frontend/PlayScreen.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/Cargo.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Font.h"
#include "kit/Sprite.h"
#include "minigames/match3/ReplaceField.h"
#include "minigames/match3/StartMiniGameScreen.h"
#include "platform/InputState.h"
#include "ui/WindowSupport.h"

#include <optional>
#include <string>
#include <utility>

namespace QLMFramework
{

namespace
{

const char* const kMenu = "Menu";
// Names the result window and comes back as the question in OnQuestionAnswer, so both must use
// this constant.
const char* const kWinScreen = "WinScreen";
const SWindowButton kMenuLook{kMenu,  70.0f,      45.0f,  1.0f,  "ButtonWhite",
                              "BACK", 0xFFB0DE18, 130.0f, 60.0f, 1.0f,
                              1.0f,   1.0f,       0.0f,   0.0f,  {QLMPlatform::KEY_ESCAPE}};
constexpr float kFieldLayer = 18.0f;
constexpr float kResultLayer = 42.0f;
constexpr float kMapLayer = 47.0f;
constexpr float kLevelX = 95.0f, kLevelY = 490.0f;

// What a won level brings the tribe, by the resource panel's names: "Wood 3, Fish 2."; empty when
// it brings nothing.
std::string DescribeCollected(const SCargo& cargo)
{
    const std::pair<const char*, int> amounts[] = {
        {"TEXT_WOOD", cargo.GetWood()},
        {"TEXT_STONES", cargo.GetStones()},
        {"TEXT_SKINES_2", cargo.GetSkins()},
        {"TEXT_GASIPAES", TruncToInt(cargo.GetBananas())},
        {"TEXT_COCO", TruncToInt(cargo.GetCoco())},
        {"TEXT_FISH", TruncToInt(cargo.GetFish())},
    };
    std::string list;
    for (const auto& [key, amount] : amounts)
    {
        // Amounts are cut to whole numbers first, so 0.9 of a fish counts as 0 and is left out.
        if (amount > 0)
            list += (list.empty() ? "" : ", ") + GetWindowText(key) + " " + std::to_string(amount);
    }
    return list.empty() ? list : list + ".";
}

} // namespace

CTheGameScreen::CTheGameScreen(const std::string& name) : CScreenEntity(name)
{
    // Without an entity manager nobody would own the button, and there is no screen stack.
    if (EntityManager* manager = ManagerOf(*this))
    {
        m_pMenu = AddWindowButton(kMenuLook, this, *this);
        manager->PushScreen(this);
    }
}

CTheGameScreen::~CTheGameScreen() = default;

void CTheGameScreen::Update(float /*dt*/)
{
    // Also catches a board that was never made; a repeated call ends at the dead check.
    if (!m_pField)
        OnFieldClosed();
}

void CTheGameScreen::Render()
{
    DrawLevelScreen("Background_Replace", GetWorldAlpha(),
                    m_pField ? std::optional(m_pField->m_nLevel) : std::nullopt, kLevelX, kLevelY);
}

void CTheGameScreen::Resume()
{
    CScreenEntity::Resume();
    // The button is paused and resumed by hand along with the screen, here and in OnDeactivate; a
    // change to one needs the other.
    if (m_pMenu)
        m_pMenu->Resume();
}

void CTheGameScreen::OnActivate()
{
    Resume();
}

void CTheGameScreen::OnDeactivate()
{
    Pause();
    if (m_pMenu)
        m_pMenu->Pause();
}

void CTheGameScreen::OnButtonPress(const std::string& name)
{
    PlaySound(*this, "ButtonPress");
    if (name == kMenu)
        LeaveLevel();
}

// With a board, the screen is not killed here but in OnFieldClosed. Without one nothing is left to
// clear, so that step is taken directly.
void CTheGameScreen::LeaveLevel()
{
    if (m_bDead)
        return;
    if (!m_pField)
    {
        OnFieldClosed();
        return;
    }
    m_pField->Clear();
}

void CTheGameScreen::OnButtonOver(const std::string& /*name*/)
{
    PlaySound(*this, "MouseOver");
}

void CTheGameScreen::OnFieldClosed()
{
    // Both Update and the board can lead here; the check keeps a second call from opening a second
    // map.
    if (m_bDead)
        return;
    RemoveField();
    Kill();
    // With a controller the map is its business and it reopens its current mini-game. Otherwise
    // this screen makes the map itself.
    if (CPlayScreen* controller = GetGameDataManager().m_pGameController)
    {
        controller->OpenMiniGame(controller->GetMiniGame());
        return;
    }
    if (EntityManager* manager = ManagerOf(*this))
    {
        auto* map = new CStartMiniGameScreen("terrain");
        map->SetLayer(kMapLayer);
        manager->AddEntity(map);
    }
}

// The win is not announced yet: OnTimeCounted shows the result once the countdown is over.
void CTheGameScreen::OnLevelComplete()
{
    StartTimeCount();
}

void CTheGameScreen::OnLevelFailed()
{
    ShowResult(false);
    PlaySound(*this, "LifeLost");
}

void CTheGameScreen::OnTimeCounted()
{
    ShowResult(true);
    PlaySound(*this, "HistoryCreate");
}

// An answer other than yes, or one from another window, leaves the board as it is.
void CTheGameScreen::OnQuestionAnswer(const std::string& question, bool yes)
{
    if (question == kWinScreen && yes)
        LeaveLevel();
}

// Picks one of three texts: lost, won in a campaign, or won outside one. The campaign text may be
// followed by the list of goods, and starts higher, at -110 instead of -70.
void CTheGameScreen::ShowResult(bool won)
{
    const bool controller = GetGameDataManager().m_pGameController != nullptr;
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
        std::string text = GetWindowText(key);
        // In a campaign the stock is paid: the window says with what.
        if (won && controller && m_pField)
        {
            if (const std::string collected = DescribeCollected(m_pField->GetCollected()); !collected.empty())
                text += " " + collected;
        }
        auto* message = new CWinMiniGameScreen(kWinScreen, this);
        message->SetText(text, 0.0f, textY);
        message->SetLayer(kResultLayer);
        manager->AddEntity(message);
    }
    // Stands outside the manager check, so a win is recorded in the profile even if no window
    // could be shown.
    SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
    if (won && profile && m_pField)
        profile->UnlockNextLevel(MAGIC_PLACE_REPLACE, m_pField->m_nLevel);
}

void CTheGameScreen::StartTimeCount()
{
    if (!m_pField)
        return;
    // The flag starts the countdown and the bar begins from zero.
    m_pField->m_bCounting = true;
    m_pField->m_fBarValue = 0.0f;
}

void CTheGameScreen::RemoveField()
{
    // The pointer is cleared before Kill, so anything that asks the screen for its board meanwhile
    // finds none.
    CReplaceField* field = m_pField;
    m_pField = nullptr;
    if (field)
        field->Kill();
}

CMatch3Screen::CMatch3Screen(const std::string& name) : CTheGameScreen(name) {}

// Nothing to prepare: the board comes later, through CreateField, when the reader has seen which
// game it is.
void CMatch3Screen::OnCreated() {}

CReplaceField* CMatch3Screen::CreateField()
{
    RemoveField();
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return nullptr;
    // The screen is both the board's listener and its parent. Parent and layer are set before the
    // manager receives the board.
    m_pField = new CReplaceField("ReplaceField", *this);
    m_pField->SetParent(this);
    m_pField->SetLayer(kFieldLayer);
    manager->AddEntity(m_pField);
    return m_pField;
}

} // namespace QLMFramework
