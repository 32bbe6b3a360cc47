/*
 * Shows the player list and acts on it. The constructor hangs a listbox, two buttons and a
 * clickable text line on one window entity and hands each to the entity manager. Presses arrive in
 * OnButtonPress by name; OK ends the window, the others open a further window whose answer comes
 * back through OnQuestionAnswer. What links these calls is the selected row, whose text is the
 * profile's name in the game data. RefreshList rebuilds the rows from that data and has to run
 * after profiles are added or deleted.
 */
#include "frontend/PlayersScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/ListboxEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/RefTextEntity.h"
#include "framework/gui/WindowEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/StringManager.h"
#include "frontend/PNameScreen.h"
#include "frontend/QuestionScreen.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/GameDataManager.h"
#include "kit/Font.h"
#include "kit/FontRegistry.h"
#include "platform/InputState.h"

#include <algorithm>
#include <cstdint>

namespace QLMFramework
{

namespace
{

// kDelete and kNewProfile serve twice, as the name of a control and of the window it opens, so
// OnQuestionAnswer can tell by the name which request is being answered.
const char* const kList = "PL";
const char* const kOk = "OK";
const char* const kDelete = "DL";
const char* const kNewProfile = "NP";
const char* const kTooManyPlayers = "exist_user";
// One saved-game file a profile, "1.xml" to "6.xml".
constexpr int kMostProfiles = 6;
// A layer of its own, not an offset: the windows given it lie above the list only while the list's
// opener chose a lower layer.
constexpr float kWindowLayerAbove = 15.0f;
constexpr float kListWidth = 300.0f;
// Measured from the window entity: with that at y 280 the title is drawn at 280 - 210 = 70.
constexpr float kTitleY = -210.0f;
constexpr float kTitleScale = 1.4f;
// On the pale parchment the names are in ink and the clickable line in a deep amber, which the
// yellow of bright windows would not be.
constexpr std::uint32_t kInk = 0xFF000000u | kParchmentInk;
constexpr std::uint32_t kNewPlayerColor = 0xFF8A4A00u;

// What differs between the two buttons; AddButton sets the rest the same for both. The caption is
// separate from the name because the name is only a short code for OnButtonPress.
struct SPlayersButton
{
    const char* pName;
    const char* pCaption;
    float x;
    std::uint32_t nColor;
    float captionScale, captionY;
    int hotkey;
};

// The screen listens while the window entity is the parent, so presses go to the one and the
// position follows the other. The returned pointer is for access only and must not be deleted by
// the caller.
CMyButtonEntity* AddButton(const SPlayersButton& look, CPlayersScreen& screen, CWindowEntity& window,
                           EntityManager& manager)
{
    auto* button = new CMyButtonEntity(look.pName, &screen);
    button->SetParent(&window);
    button->SetSprites("ButtonWhite");
    button->SetLabel(look.pCaption);
    button->m_nColor = look.nColor;
    button->m_fCaptionScale = look.captionScale;
    button->m_fCaptionY = look.captionY;
    button->SetPosition(look.x, 160.0f);
    button->SetDepth(1.0f);
    // Centred on the button: at x -90 and 90 the areas span -155 to -25 and 25 to 155, which
    // leaves a gap of 50 between them.
    button->SetRectCentered(130.0f, 60.0f);
    button->m_Hotkeys = {look.hotkey};
    manager.AddEntity(button);
    return button;
}

} // namespace

CPlayersScreen::CPlayersScreen(const std::string& name, CQuestionListener* owner)
    : CScreenEntity(name), m_pOwner(owner)
{
    // Without an entity manager nobody would own the parts, and there is no screen stack.
    if (EntityManager* manager = ManagerOf(*this))
    {
        m_pWindow = new CWindowEntity();
        m_pWindow->SetParent(this);
        m_pWindow->SetPosition(400.0f, 280.0f);
        m_pWindow->SetDepth(-1.0f);
        manager->AddEntity(m_pWindow);

        // The list's selection bar runs the width of its rectangle, so the parchment is made as
        // wide; it also holds the buttons.
        m_pBackdrop = AddQuestionFrame(*m_pWindow, kListWidth, 1.05f, *manager);

        m_pList = new CListboxEntity(kList, this);
        m_pList->SetParent(m_pWindow);
        m_pList->SetPosition(0.0f, 10.0f);
        m_pList->SetDepth(1.0f);
        // From y 10 the rectangle reaches from -105 to 125. It thus stays clear of the creation
        // line, which ends at -115, and of the buttons, which begin at 130; a taller list needs
        // those moved too.
        m_pList->SetRectCentered(kListWidth, 230.0f);
        m_pList->m_nBarColor = 0x96823C14;
        m_pList->m_nTextColor = kInk;
        manager->AddEntity(m_pList);
        // Needs m_pList to be set already, as it returns at once without a list.
        RefreshList();

        m_pOk = AddButton({kOk, "OK", -90.0f, 0xFFFFE40E, 1.0f, 0.0f, QLMPlatform::KEY_ENTER}, *this,
                          *m_pWindow, *manager);
        // Esc asks the delete question here instead of closing the window.
        m_pDelete = AddButton({kDelete, "DELETE", 90.0f, 0xFFD3F900, 0.65f, 7.0f, QLMPlatform::KEY_ESCAPE},
                              *this, *m_pWindow, *manager);
        ShareCaptionSize({m_pOk, m_pDelete});

        m_pNewProfile = new CRefTextEntity(kNewProfile, this);
        m_pNewProfile->SetParent(m_pWindow);
        m_pNewProfile->m_sTextKey = "CREATENEW";
        m_pNewProfile->m_nColor = kNewPlayerColor;
        m_pNewProfile->SetPosition(0.0f, -130.0f);
        m_pNewProfile->SetDepth(1.0f);
        m_pNewProfile->SetRectCentered(150.0f, 30.0f);
        manager->AddEntity(m_pNewProfile);

        // Pushed only after the parts exist, so that an activation finds them all in GetParts.
        manager->PushScreen(this);
    }
    SetAlpha(0.0f);
    FadeIn();
}

CPlayersScreen::~CPlayersScreen() = default;

// The backdrop is left out because it takes no input. Entries are null when there was no entity
// manager, which the pausing helpers allow for. A new control must be added here and to the
// array's size, or it stays live under other windows.
std::array<CEntity*, 6> CPlayersScreen::GetParts()
{
    return {this, m_pWindow, m_pNewProfile, m_pOk, m_pDelete, m_pList};
}

// A selection not yet confirmed with OK is not kept: the active profile's row is selected again.
void CPlayersScreen::RefreshList()
{
    if (!m_pList)
        return;
    while (m_pList->GetItemCount() > 0)
        m_pList->RemoveItemAt(0);
    for (const auto& profile : GetGameDataManager().m_Profiles)
    {
        m_pList->AddItem(profile->GetName(), 0);
        if (profile->IsActive())
            m_pList->m_nSelectedIndex = m_pList->FindItemByText(profile->GetName());
    }
}

// Does not check the limit on profiles itself, so callers must: OnButtonPress compares the count
// first, and OnQuestionAnswer calls it only when no profile is left.
void CPlayersScreen::OpenNameScreen()
{
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    auto* nameScreen = new CPNameScreen(kNewProfile, this);
    nameScreen->SetLayer(kWindowLayerAbove);
    manager->AddEntity(nameScreen);
}

void CPlayersScreen::Render()
{
    CFont* font = GetFontRegistry().GetFont("Zombi_0");
    const StringManager* strings = m_pEngine ? m_pEngine->m_pStringManager : nullptr;
    if (!font || !strings || !m_pWindow)
        return;
    // The clamp keeps the result within one byte, so the shift below puts it exactly in the
    // colour's top byte: an alpha of 0.5 gives 127, or 0x7F.
    const auto alpha = static_cast<std::uint32_t>(std::clamp(GetWorldAlpha(), 0.0f, 1.0f) * 255.0f);
    // The registry's font is shared: its scale goes back to 1 after use.
    font->SetColor(alpha << 24 | kParchmentInk);
    font->SetScale(kTitleScale);
    font->Render(m_pWindow->GetWorldX(), m_pWindow->GetWorldY() + kTitleY, TEXT_CENTER,
                 strings->GetText("PLAYERS"));
    font->SetScale(1.0f);
}

void CPlayersScreen::OnActivate()
{
    if (!m_bClosing)
        ActivateQuestionParts(*this, GetParts());
}

void CPlayersScreen::OnDeactivate()
{
    if (!m_bClosing)
        PauseQuestionParts(GetParts());
}

void CPlayersScreen::OnButtonPress(const std::string& name)
{
    if (m_bClosing)
        return;
    PlaySound(*this, "ButtonPress");
    GameDataManager& data = GetGameDataManager();
    EntityManager* manager = ManagerOf(*this);
    // Null when no row is selected; OK and DELETE then only make the sound.
    const SListboxItem* selected = m_pList ? m_pList->GetSelectedItem() : nullptr;
    if (name == kOk && selected)
    {
        // Written at once, so a crash or a killed program does not forget the choice.
        if (data.SetActiveProfile(selected->text))
            data.SaveUsers();
        Leave();
        if (m_pOwner)
            m_pOwner->OnQuestionAnswer(GetName(), true);
        // Asked from the game data again instead of taken from the row, so the options applied are
        // those of the profile that is really active.
        if (SPlayerProfile* profile = data.GetActiveProfile())
            profile->m_Options.Apply();
    }
    else if (name == kDelete && selected && manager)
    {
        // No player's name is stored with the question. The answer reads the selection again,
        // which holds because the list is paused while the question is on top.
        auto* question = new CQuestionScreen(kDelete, this);
        question->SetLayer(kWindowLayerAbove);
        question->SetTextKey("Q_DELETE");
        manager->AddEntity(question);
    }
    else if (name == kNewProfile && data.GetProfileCount() < kMostProfiles)
    {
        OpenNameScreen();
    }
    else if (name == kNewProfile && manager && m_pEngine && m_pEngine->m_pStringManager)
    {
        // Reached only at the limit, since the branch before takes smaller counts: with 5 profiles
        // the creation opens, with 6 this message does.
        auto* message = new CWinMiniGameScreen(kTooManyPlayers, this);
        message->SetText(m_pEngine->m_pStringManager->GetText("TEXT_MUCH_PLAYER"), 0.0f, -90.0f);
        message->SetLayer(GetWorldLayer() + 1.0f);
        manager->AddEntity(message);
    }
}

void CPlayersScreen::OnButtonOver(const std::string& /*name*/)
{
    PlaySound(*this, "MouseOver");
}

void CPlayersScreen::OnQuestionAnswer(const std::string& name, bool yes)
{
    if (name == kDelete && yes)
    {
        // The item belongs to the list, so it must not be used after RefreshList has removed the
        // rows.
        const SListboxItem* selected = m_pList ? m_pList->GetSelectedItem() : nullptr;
        GameDataManager& data = GetGameDataManager();
        if (!selected || !data.DeleteProfile(selected->text))
            return;
        // Written at once: a deleted player must not come back with the next start.
        data.SaveUsers();
        // Without a player left the creation opens at once, and its answer then refreshes the
        // list.
        if (data.HasProfiles())
            RefreshList();
        else
            OpenNameScreen();
    }
    else if (name == kNewProfile)
    {
        RefreshList();
    }
}

} // namespace QLMFramework
