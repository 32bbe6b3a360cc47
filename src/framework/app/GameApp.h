#pragma once

#include "framework/app/Engine.h"
#include "framework/scene/Listeners.h"

#include <string>

namespace QLMFramework
{

// The engine set up for this game: title, per-user folder, crash reporter and time scale. Its start-up
// loads everything the game finds by name for the whole run and shows the first boot screen; its
// hooks keep the settings' window mode in step with the window and end the program through Quit.
class CGameApp : public CEngine, public CQuestionListener
{
public:
    // The screen the program opens with: the game's boot screens, or the map editor of its own
    // executable.
    enum class EFirstScreen
    {
        Boot,
        MapEditor,
    };

    explicit CGameApp(EFirstScreen firstScreen = EFirstScreen::Boot);
    ~CGameApp() override;

    // The engine's start-up, the removal of temporary files left by killed saves, then the game's
    // lists, fonts, music and sounds, then the first screen. False only when the engine
    // cannot start (no window, or no resource script). A list, font or sound that cannot be loaded
    // is an error row in the log, and the start goes on without it.
    bool Init();
    // Registers the sound from its ".ogg" file, or from its ".wav" file when that one fails.
    bool LoadSound(const std::string& name, const std::string& basePath);
    bool OnFrame(float dt) override;
    bool OnRender() override;
    // On a running island opens the in-game menu and keeps the program running while the menu
    // fades in; anywhere else nothing.
    bool OnFocusLost() override;
    // The program may suspend again while its window is inactive.
    bool OnFocusGain() override;
    // The window's close. Quits without closing at once: the quit flag ends the loop after the
    // current frame. A running game is saved first; when that fails the player is told with the
    // file it tried, and the program quits once that message is closed (or the window closed again).
    bool OnExit() override;
    void OnQuestionAnswer(const std::string& question, bool yes) override;
    // Sets the quit flag, writes the live window mode to the settings and saves the running game,
    // unless the caller has just saved it.
    void Quit(bool gameJustSaved = false);
    // Warns when the desktop is too small on both sides for the windowed game.
    bool WarnWindowedMode() override;

    // The per-user folder under the user's data folder, made level by level and probed. One that
    // cannot be written gives an empty result, meaning the working directory, and is kept in the
    // game data for the main menu to tell the player. When the working directory cannot be written
    // either, a message box tells instead that progress cannot be saved, and where.
    static std::string BuildSaveFolder(const std::string& relative);
    // The relative folder (levels separated by backslashes) under the user's data folder, made
    // level by level; ends in a separator. Empty when there is no user data folder.
    static std::string MakeShellFolderPath(const std::string& relative);

    int m_nDesktopWidth = 0, m_nDesktopHeight = 0;
    EFirstScreen m_FirstScreen;

private:
    bool m_bToldCloseSaveFailure = false;
    // The steps of Init; the loaders of fonts, music and sounds return how many were registered.
    void LoadDataLists();
    // The profile file and saved games that the per-user folder (when it cannot be written) or
    // the working directory (when the per-user folder can be written again) wrote later than the
    // folder used now: the player goes on from them, and hears of it when they come back.
    void BringOverPlayersFiles();
    void LoadProfiles();
    void TakeWindowModeFromProfile();
    // The live window mode into the settings and the active player's options, before a save on
    // the way out writes them.
    void KeepWindowMode();
    int LoadFonts();
    int LoadMusic();
    int LoadSounds();
};

} // namespace QLMFramework
