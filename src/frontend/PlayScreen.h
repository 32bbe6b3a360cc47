#pragma once

#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"

#include <cstdint>
#include <string>

namespace QLMFramework
{

class CTerrainScreen;

// The controller of one campaign game: it registers itself with the game data while it exists and
// opens, saves and closes the island screen of the active profile. It never draws or updates.
class CPlayScreen : public CScreenEntity, public CQuestionListener
{
public:
    CPlayScreen();
    ~CPlayScreen() override;

    // Opens the island screen (layer 30) on the active profile's saved game, or on the starting
    // island for a new game. A saved game that cannot be read is kept as "<save>.bad" and the game
    // starts anew. Nothing while an island screen is open or no profile is active.
    void OpenTerrainScreen();
    // Writes the island into the active profile's save file, then closes the island screen and
    // takes it off the screen stack. The profile counts as having a saved game only once the
    // write succeeded. Nothing without an island screen or an active profile.
    void SaveAndCloseTerrainScreen();
    // Leaves the island for a mini-game: the game's progress record in the active profile is
    // marked open (the main menu offers the game from then on), then the island is saved and
    // closed, so no island stays in memory while the game runs. An identifier that is no mini-game
    // marks nothing.
    void OpenMiniGame(std::int32_t miniGame);
    // Asks whether the player wants the tutorial's hints (layer 15); the answer becomes the active
    // profile's hint switch.
    void AskUseHints();
    // The answer to the hint question; other questions are not the controller's.
    void OnQuestionAnswer(const std::string& question, bool yes) override;

    // The island screen clears this when it goes away.
    CTerrainScreen* m_pTerrainScreen = nullptr;
};

} // namespace QLMFramework
