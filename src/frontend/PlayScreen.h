#pragma once

#include "framework/scene/EntityRef.h"
#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"
#include "kit/Geometry.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

namespace QLMFramework
{

class CTerrainScreen;

// The controller of one campaign game, from the main menu's start until the main menu shows again:
// it registers itself with the game data while it exists, opens, saves and closes the island
// screen of the active profile, and opens the mini-games the island leads to. It never draws or
// updates; it only answers calls and the windows it opens.
class CPlayScreen : public CScreenEntity, public CQuestionListener
{
public:
    // No mini-game level has been opened yet.
    static constexpr std::int32_t kNoMiniGame = 500;

    CPlayScreen();
    ~CPlayScreen() override;

    // Opens the island screen (layer 30) on the active profile's saved game, or on the starting
    // island for a new game. A saved game that cannot be read is kept as "<save>.bad" and the game
    // starts anew with the tutorial's hints queued. A starting island that cannot be read opens
    // nothing but a message that leads back to the main menu. Nothing while an island screen is
    // open or no profile is active.
    void OpenTerrainScreen();
    // Writes the island into the active profile's save file; nothing is closed. The profile
    // counts as having a saved game only once the write succeeded.
    void SaveGame();
    // Saves as SaveGame does, then closes the island screen and takes it off the screen stack.
    // Nothing without an island screen or an active profile.
    void SaveAndCloseTerrainScreen();
    // Leaves the island, saved, for a mini-game's entry (layer 47) and marks the game open in the
    // active profile, so the main menu offers it from then on. An identifier the registry lacks,
    // or a game whose first level does not open, brings the island back.
    void OpenMiniGame(std::int32_t miniGame);
    // Opens the mini-game of the stable or totem of that kind and owes the player the lead to it
    // (CHintScreenTotem, at the offset from the building): the lead comes each time the island
    // opens until the player reaches the game. Other kinds lead to no game: nothing is owed.
    void OweMiniGameLead(std::int32_t kind, const CVector& offset);
    // Opens level number level (from 0) of a mini-game; false when nothing opened.
    bool OpenMiniGameLevel(std::int32_t miniGame, std::int32_t level);
    // While a match-three or gomoku level opened by this controller is still there.
    bool IsMiniGameOpen() const;
    // Saves and closes the island and opens a new main menu (layer 1), which disposes of the
    // controller; with a level open the island opens again instead. A victory whose band is still
    // up or aside is banked first, so the save keeps it.
    void ExitToMainMenu();
    // Marks the controller dead once neither an island nor a level is open.
    void KillIfIdle();
    // Asks whether the player wants the tutorial's hints (layer 15); the answer becomes the active
    // profile's hint switch.
    void AskUseHints();
    // The opening story's three slides over the new game's island.
    void ShowStartStory();
    // The closing story's two slides, then the credits, whose end finishes the campaign.
    void ShowEndStory();
    // The hint question, the credits after the closing story and the unusable island's message.
    void OnQuestionAnswer(const std::string& question, bool yes) override;

    std::int32_t GetMiniGame() const { return m_nMiniGame; }

    // The island screen clears this when it goes away.
    CTerrainScreen* m_pTerrainScreen = nullptr;

private:
    // The story window of that name with its slides, answering the controller.
    void ShowStory(const char* name, std::initializer_list<std::pair<std::string, std::string>> slides);
    // A new main menu (layer 1), which disposes of the idle controller.
    void OpenMainMenu();
    // Logs what is wrong with the starting island and shows the message of the key; its OK opens the
    // main menu.
    void ReportUnusableStartingIsland(const std::string& problem, const char* textKey);
    // Records a match-three or gomoku level screen until it is deleted.
    void WatchLevelScreen(CScreenEntity& screen);
    // The lead the profile owes, on the island just opened.
    void StartOwedLead();

    std::int32_t m_nMiniGame = kNoMiniGame;
    // Never touched, only asked whether it is still there.
    CEntityRef<const CEntity> m_pLevelScreen;
};

} // namespace QLMFramework
