#pragma once

#include "gamedata/PlayerProfile.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// Starting a game the way the game does, for tests that run it from the build's game folder.
namespace QLMFramework
{
class CEngine;
class CHumanEntity;
class CObject;
class CPalmEntity;
class CRect;
class CVector;
class CTerrainEntity;
class CTerrainScreen;
} // namespace QLMFramework

namespace QLMTest
{

// The boot screens taken away, so a test lays its own scene on an empty screen.
void DropBootLogo(QLMFramework::CEngine& game);
// The boot chain passed as a player passes it, from the start of the game: a key tap for each logo,
// then, once the loading screen has loaded everything, a click. True when the main menu came.
bool SkipBootChain(CHeadlessSession& session);
// What the game does once the boot screens have shown: the boot screens go, and the player "Ayla"
// is made and active (false when that fails).
bool SkipToPlayer(QLMFramework::CEngine& game);
// The game controller and its island screen, as a new game opens them; the caller reads an island
// into the screen's world.
QLMFramework::CTerrainScreen* OpenIslandScreen(QLMFramework::CEngine& game);
// The finished building of that kind on the open place nearest the island's middle where it may
// stand and the test allows it; null when there is none.
QLMFramework::CObject*
BuildNearMiddle(QLMFramework::CTerrainEntity& world, std::int32_t kind,
                const std::function<bool(const QLMFramework::CVector&)>& allowed = nullptr);
// The first palm of the island that gives that yield; null for none.
QLMFramework::CPalmEntity* FindPalm(QLMFramework::CTerrainEntity& world, std::int32_t yield);
// The first grown-up of the island who is not the shaman; null for none.
QLMFramework::CHumanEntity* FindWorker(QLMFramework::CTerrainEntity& world);
// Nothing but open ground of the island under the mouse: a click there sends the selected to that
// cell, and with nobody selected does nothing.
bool OnlyGroundUnderMouse(QLMFramework::CTerrainEntity& world);
// A point of the screen near the place (within the reach's offsets from it, on the screen) where
// only the ground lies, found by moving the mouse a frame to each point in turn.
std::optional<QLMFramework::CVector> FindGroundNear(CHeadlessSession& session,
                                                    QLMFramework::CTerrainEntity& world,
                                                    const QLMFramework::CVector& around,
                                                    const QLMFramework::CRect& reach);
// Centres the view on the person by hand, then selects them with a click on their body, as a
// player does.
::testing::AssertionResult SelectByClickOnBody(CHeadlessSession& session, QLMFramework::CTerrainEntity& world,
                                               QLMFramework::CHumanEntity& person);
// Clears what a game leaves in the process (task, gopher points, profiles), so the next game starts
// as in a new process.
void ForgetGame();

// The game started in-process from the build's game folder on the headless core, with a fresh
// per-user folder: once the boot screen has gone, a player's profile is active and the island
// screen is made the way the game makes it, on the starting island. The player stands past the
// campaign's last task, so no task window opens by itself.
class CIslandGameTest : public ::testing::Test
{
protected:
    static constexpr float kDt = 0.02f;

    void SetUp() override;
    void TearDown() override;
    // Steps until the test holds, for at most the given seconds; false when it never did.
    bool StepUntil(const std::function<bool()>& test, float seconds);
    // Game seconds (the frames' seconds times the game's time scale) until the test holds, with
    // the work before each frame; -1 when it did not hold within the limit.
    float GameSecondsUntil(const std::function<bool()>& test, float limit,
                           const std::function<void()>& beforeFrame = nullptr);
    // Frames of that many seconds from now on.
    void SetFrameSeconds(float seconds);
    // The island as a new game starts it (the stock filled, a shaman named after the player), with
    // every tool owned, so nobody waits for one, and nobody selected, so nobody is called away by
    // the selection's hints and needs while a test watches.
    void StartNewGameWithEveryTool();
    // The same with the core's and the C library's random numbers seeded alike first, so the draws
    // of the new game repeat from run to run.
    void StartNewGameWithEveryTool(unsigned seed);
    // A person of a random look on the free cell nearest the point, stepped once so that the entity
    // manager updates it from the next frame on; null when there is no free cell.
    QLMFramework::CHumanEntity* AddPersonNear(const QLMFramework::CVector& near, float age, bool man);

    std::filesystem::path m_OldCwd;
    std::string m_sOldUserFolder;
    CHeadlessSession m_Session;
    float m_fFrameSeconds = kDt;
    QLMFramework::SPlayerProfile* m_pProfile = nullptr;
    QLMFramework::CTerrainScreen* m_pScreen = nullptr;
    QLMFramework::CTerrainEntity* m_pWorld = nullptr;
};

// The starting island as a new game opens it with every tool owned, the random draws seeded and
// hints off, stepped once.
template <unsigned Seed> class CSeededIslandGameTest : public CIslandGameTest
{
protected:
    void SetUp() override
    {
        CIslandGameTest::SetUp();
        if (HasFatalFailure())
            return;
        m_pProfile->use_hint = false;
        StartNewGameWithEveryTool(Seed);
        m_Session.Step();
    }
};

// The seeded island faded in, long past the new game's question (which would hold every lesson
// back), with a grown-up worker who is not the shaman to send about.
template <unsigned Seed> class CPreparedIslandTest : public CSeededIslandGameTest<Seed>
{
protected:
    void SetUp() override
    {
        CSeededIslandGameTest<Seed>::SetUp();
        if (this->HasFatalFailure())
            return;
        this->m_pWorld->m_bNewGame = false;
        ASSERT_TRUE(this->StepUntil([this] { return this->m_pScreen->GetWorldAlpha() == 1.0f; }, 3.0f));
        m_pWorker = FindWorker(*this->m_pWorld);
        ASSERT_NE(m_pWorker, nullptr);
    }

    QLMFramework::CHumanEntity* m_pWorker = nullptr;
};

} // namespace QLMTest
