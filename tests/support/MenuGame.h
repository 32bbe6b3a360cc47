#pragma once

#include "support/HeadlessSession.h"
#include "support/StateDigest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace QLMFramework
{
class CEntity;
class CTerrainEntity;
class EntityManager;
class SPlayerProfile;
} // namespace QLMFramework

namespace QLMTest
{

// The game run from its start, as a player starts it, on a game folder (the build's by default)
// with a fresh per-user folder: the boot logos and the loading screen, skipped as a player skips
// them, then the main menu, and on a first start the profile creation, where the test types its
// player. Frames are a twentieth of a second.
class CMenuGameTest : public ::testing::Test
{
protected:
    static constexpr float kDt = 0.05f;

    void SetUp() override { Boot(VELMORIN_GAME_DIR); }
    void TearDown() override;
    // The player a first start makes through the profile creation.
    static constexpr const char* kFirstPlayer = "TESTER";

    // Boots the game in that folder until its main menu is fully shown with a player active; on a
    // first start the player is typed into the profile creation.
    void Boot(const std::string& folder);
    // Types the name into the profile creation on top, once it has faded in, and presses Enter.
    void TypeNewPlayer(const std::string& name);
    bool HasActiveProfile();

    // Steps until the test holds, for at most the given seconds; false when it never did.
    bool StepUntil(const std::function<bool()>& done, float seconds);
    QLMFramework::EntityManager& Manager();
    // The top of the screen stack, or null.
    QLMFramework::CEntity* Top();
    template <class T> T* TopIs() { return dynamic_cast<T*>(Top()); }
    bool IsMenuShown();
    QLMFramework::SPlayerProfile& Profile();
    // The running game's island world, or null.
    QLMFramework::CTerrainEntity* World();

    // Clicks the centre of the button of that name on the screen on top, found by its entity as
    // the player bot finds it (alive, shown, faded in, on the screen), once it is there, waiting
    // at most the seconds; a fatal failure names the button and the screen when it never is.
    void ClickButtonOnTop(const std::string& name, float seconds = 3.0f);
    // The menu's Play button.
    void ClickPlay();
    // A new game from the menu: its opening story read to the end and its hints question answered
    // no.
    void StartNewGame();
    // Continue on each slide of the story on top once it is fully shown, until the story is gone.
    void ReadTheStory();
    // Play, then YES on the continue question once it has faded in.
    void ContinueGame();

    CHeadlessSession m_Session;
    // The run's state frame by frame, when the environment asks for it (a replay of the test).
    std::unique_ptr<CDigestWriter> m_pDigest;
    std::filesystem::path m_OldCwd;
    // Off: a first start stops at the profile creation for the test to go on from there.
    bool m_bTypeFirstPlayer = true;
};

} // namespace QLMTest
