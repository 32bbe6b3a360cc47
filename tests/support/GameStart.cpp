/*
 * Brings the game to a known point for tests: past the boot screens, onto an island, and back out
 * with the process cleared. CIslandGameTest::SetUp chains the free helpers: it boots the game,
 * steps once, makes the player with SkipToPlayer, opens the island screen and reads a map into
 * that screen's world. The finders walk the world's lists or cells, and those that depend on the
 * mouse or the view step a frame before they ask. The game's managers outlive one engine, so
 * TearDown shuts the session down first and clears them afterwards.
 */
#include "support/GameStart.h"

#include "campaign/TaskManager.h"
#include "framework/app/Engine.h"
#include "framework/app/GameApp.h"
#include "framework/scene/EntityManager.h"
#include "frontend/LoadScreen.h"
#include "frontend/MenuScreen.h"
#include "frontend/PlayScreen.h"
#include "frontend/TidewellScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/UniqueObject.h"
#include "objects/Animals.h"
#include "objects/GameIsland.h"
#include "objects/Palm.h"
#include "objects/Tools.h"
#include "platform/HeadlessCore.h"
#include "platform/InputState.h"
#include "tribe/HumanEntity.h"
#include "world/Net.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <algorithm>
#include <cstdlib>

namespace QLMTest
{

void DropBootLogo(QLMFramework::CEngine& game)
{
    for (QLMFramework::CEntity* entity : game.m_pEntityManager->GetEntities())
    {
        if (dynamic_cast<QLMFramework::CBootLogoScreen*>(entity) ||
            dynamic_cast<QLMFramework::CLoadScreen*>(entity))
            entity->Kill();
    }
}

namespace
{

// A screen can still be listed while it is dead or closing. Passing over those keeps a screen on
// its way out from being taken for the current one.
template <class T> T* FindLive(QLMFramework::EntityManager& manager)
{
    for (QLMFramework::CEntity* entity : manager.GetEntities())
    {
        auto* found = dynamic_cast<T*>(entity);
        if (found && !found->m_bDead && !found->m_bClosing)
            return found;
    }
    return nullptr;
}

} // namespace

bool SkipBootChain(CHeadlessSession& session)
{
    // Skipped, the chain takes some fifty frames at the shortest steps tests use; the limit only
    // stops a chain that never ends.
    constexpr int kFrameLimit = 2000;
    QLMFramework::EntityManager& manager = *session.Engine().m_pEntityManager;
    for (int frame = 0; frame < kFrameLimit; ++frame)
    {
        const QLMFramework::CLoadScreen* loading = FindLive<QLMFramework::CLoadScreen>(manager);
        // Leaving STATE_LOADING is the signal to click. The click is tried once, and the result is
        // whether a live menu is listed after the two frames the tap takes.
        if (loading && loading->GetState() != QLMFramework::CLoadScreen::STATE_LOADING)
        {
            session.Tap(QLMPlatform::KEY_LBUTTON);
            return FindLive<QLMFramework::CMenuScreen>(manager) != nullptr;
        }
        // While the load screen is still loading, frames simply pass with no key sent. A tap runs
        // two frames and a plain step one, so the limit of 2000 passes allows up to 4000 frames.
        if (!loading && FindLive<QLMFramework::CBootLogoScreen>(manager))
            session.Tap(QLMPlatform::KEY_ESCAPE);
        else
            session.Step();
    }
    return false;
}

bool SkipToPlayer(QLMFramework::CEngine& game)
{
    DropBootLogo(game);
    QLMFramework::GameDataManager& data = QLMFramework::GetGameDataManager();
    // A game before this one in the same folder saved its player as its window closed.
    data.DeleteProfile("Ayla");
    // The profile is made active only if it could be created, because the second call is skipped
    // when the first fails.
    return data.CreateProfile("Ayla", QLMFramework::SHumanLook()) && data.SetActiveProfile("Ayla");
}

QLMFramework::CTerrainScreen* OpenIslandScreen(QLMFramework::CEngine& game)
{
    return OpenIslandScreen(*game.m_pEntityManager);
}

QLMFramework::CPalmEntity* FindPalm(QLMFramework::CTerrainEntity& world, std::int32_t yield)
{
    for (QLMFramework::CObject* object : world.m_Objects)
    {
        auto* palm = dynamic_cast<QLMFramework::CPalmEntity*>(object);
        if (palm && palm->GetYield() == yield)
            return palm;
    }
    return nullptr;
}

// An age of exactly 16 already counts as grown up.
QLMFramework::CHumanEntity* FindWorker(QLMFramework::CTerrainEntity& world)
{
    const auto found = std::find_if(world.m_Humans.begin(), world.m_Humans.end(),
                                    [](const QLMFramework::CHumanEntity* person)
                                    { return !person->IsShaman() && person->GetAge() >= 16.0f; });
    return found != world.m_Humans.end() ? *found : nullptr;
}

bool OnlyGroundUnderMouse(QLMFramework::CTerrainEntity& world)
{
    const auto over = [](auto* thing) { return thing->IsMouseOver(); };
    // Hidden tools are passed over, so one lying under the mouse does not make the ground count as
    // covered.
    if (std::any_of(world.m_Humans.begin(), world.m_Humans.end(), over) ||
        std::any_of(world.m_Objects.begin(), world.m_Objects.end(), over) ||
        std::any_of(world.m_Tools.begin(), world.m_Tools.end(),
                    [](QLMFramework::CToolsEntity* tools)
                    { return !tools->m_bHidden && tools->IsMouseOver(); }))
        return false;
    const QLMFramework::CVector cell = world.GetMouseCell();
    const int x = static_cast<int>(cell.x), y = static_cast<int>(cell.y);
    // The inside check must come first: a negative coordinate cast to unsigned would become a huge
    // index into the cell grid.
    return world.IsCellInside(x, y) &&
           world.m_CellGrid.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)).kind ==
               QLMFramework::NONE;
}

std::optional<QLMFramework::CVector> FindGroundNear(CHeadlessSession& session,
                                                    QLMFramework::CTerrainEntity& world,
                                                    const QLMFramework::CVector& around,
                                                    const QLMFramework::CRect& reach)
{
    // The scan runs row by row from the reach's x1, y1 corner and takes the first match, which
    // need not be the nearest. A reach from -32 to 32 both ways gives the offsets -32, -16, 0, 16
    // and 32, so at most 25 points.
    constexpr float kStep = 16.0f;
    for (float dy = reach.y1; dy <= reach.y2; dy += kStep)
    {
        for (float dx = reach.x1; dx <= reach.x2; dx += kStep)
        {
            const QLMFramework::CVector point(around.x + dx, around.y + dy);
            // Points off this part of the screen are dropped before the mouse moves, so they cost
            // no frame.
            if (point.x < 20.0f || point.x > 780.0f || point.y < 20.0f || point.y > 440.0f)
                continue;
            session.MoveMouse(point.x, point.y);
            session.Step();
            // On success the mouse is left resting on the returned point, so the caller can click
            // there at once.
            if (OnlyGroundUnderMouse(world))
                return point;
        }
    }
    return std::nullopt;
}

::testing::AssertionResult SelectByClickOnBody(CHeadlessSession& session, QLMFramework::CTerrainEntity& world,
                                               QLMFramework::CHumanEntity& person)
{
    world.CenterViewOn(
        QLMFramework::CVector(person.GetWorldX() - world.m_fX, person.GetWorldY() - world.m_fY));
    // The body box is read after this frame, so that the click aims at where the body stands once
    // the view has moved.
    session.Step();
    QLMFramework::CRect box;
    if (!person.GetBodyBox(box))
        return ::testing::AssertionFailure() << "the person has no body to click";
    session.Click((box.x1 + box.x2) / 2.0f, (box.y1 + box.y2) / 2.0f);
    if (!person.IsSelected())
        return ::testing::AssertionFailure() << "a click on the body did not select the person";
    return ::testing::AssertionSuccess();
}

// Call this after the engine has shut down: a closing game can still save its player, and clearing
// the profiles earlier would let that player come back.
void ForgetGame()
{
    QLMFramework::GetTaskManager().DeleteCurrentTask();
    QLMFramework::ClearGopherSpawnPoints();
    QLMFramework::GetGameDataManager().ClearProfiles();
    // A failed save of this game is not the next one's to tell.
    QLMFramework::GetGameDataManager().NoteGameSave(true, "");
    QLMFramework::g_AppHandlesExit = true;
}

QLMFramework::CObject* BuildNearMiddle(QLMFramework::CTerrainEntity& world, std::int32_t kind,
                                       const std::function<bool(const QLMFramework::CVector&)>& allowed)
{
    const QLMFramework::SUniqueObject* prototype =
        QLMFramework::GetGameDataManager().GetPrototypeByKind(kind);
    if (!prototype)
        return nullptr;
    const int columns = world.GetColumns();
    const int rows = world.GetRows();
    // Square rings grow around the middle cell, and distance is the larger of the column and row
    // offsets. Ring 0 is the middle itself and ring 1 the eight cells around it. The larger side
    // of the island is enough rings to reach every cell, even when the middle is rounded down.
    for (int ring = 0; ring < std::max(columns, rows); ++ring)
    {
        for (int y = rows / 2 - ring; y <= rows / 2 + ring; ++y)
        {
            for (int x = columns / 2 - ring; x <= columns / 2 + ring; ++x)
            {
                const QLMFramework::CVector cell(static_cast<float>(x), static_cast<float>(y));
                // The two loops walk the whole square, so this drops the inner cells that smaller
                // rings have already tried.
                const bool onRing = std::max(std::abs(x - columns / 2), std::abs(y - rows / 2)) == ring;
                // The inside check comes before the caller's test, which therefore never sees a
                // cell off the island.
                if (onRing && world.IsCellInside(x, y) && (!allowed || allowed(cell)) &&
                    world.CanPlaceObject(prototype->m_nId, cell))
                    return world.PlaceObject(prototype->m_nId, cell, false);
            }
        }
    }
    return nullptr;
}

void CIslandGameTest::SetUp()
{
    m_OldCwd = std::filesystem::current_path();
    // The game's data paths, such as the map's below, are relative, so the working folder must
    // change before the boot.
    std::filesystem::current_path(VELMORIN_GAME_DIR);
    QLMFramework::GameDataManager& data = QLMFramework::GetGameDataManager();
    // The data manager outlives the session, so its folder is kept here for TearDown to put back.
    m_sOldUserFolder = data.m_sUserFolder;
    m_Session.SetDt(kDt);
    ASSERT_TRUE(m_Session.Boot<QLMFramework::CGameApp>());
    // The first boot logo joins the entity list in the first frame. The boot chain would end in the
    // main menu; here the test starts the game.
    m_Session.Step();
    ASSERT_TRUE(SkipToPlayer(m_Session.Engine()));
    m_pProfile = data.GetActiveProfile();
    // Past the campaign's last task: no task window holds the island while a test watches it.
    m_pProfile->SetTask(static_cast<std::int32_t>(QLMFramework::GetTaskManager().GetTaskPaths().size()));
    m_pScreen = OpenIslandScreen(m_Session.Engine());
    m_pWorld = m_pScreen->m_pWorld;
    ASSERT_TRUE(m_pWorld->LoadFromFile("data\\Map\\island_1.xml"))
        << ReadFile(m_Session.Folder() + "QLM Brundt/Tuskvale/app.log");
}

// The test is asked before each step and once more after the last, so a condition met on the final
// frame still counts. One second at 0.02 per frame is about 50 frames.
bool CIslandGameTest::StepUntil(const std::function<bool()>& test, float seconds)
{
    for (float time = 0.0f; time < seconds; time += kDt)
    {
        if (test())
            return true;
        m_Session.Step();
    }
    return test();
}

float CIslandGameTest::GameSecondsUntil(const std::function<bool()>& test, float limit,
                                        const std::function<void()>& beforeFrame)
{
    // The time scale is read once, before the wait. At a scale of 2 and frames of 0.02 seconds,
    // each step adds 0.04 game seconds.
    const float frame = m_Session.Engine().m_fTimeScale * m_fFrameSeconds;
    float elapsed = 0.0f;
    while (!test())
    {
        // The limit is in game seconds. A test that holds at the start gives 0 without running a
        // frame.
        if (elapsed > limit)
            return -1.0f;
        if (beforeFrame)
            beforeFrame();
        m_Session.Step();
        elapsed += frame;
    }
    return elapsed;
}

void CIslandGameTest::StartNewGameWithEveryTool(unsigned seed)
{
    // Both seeds are set right before the new game is prepared, as a draw in between would shift
    // all that follow.
    m_Session.Core().Random_Seed(static_cast<int>(seed));
    std::srand(seed);
    StartNewGameWithEveryTool();
}

void CIslandGameTest::StartNewGameWithEveryTool()
{
    m_pWorld->PrepareNewGame();
    // The loop relies on the tool values from TOOLS_AX to TOOLS_LASSO being consecutive.
    for (std::int32_t tool = QLMFramework::TOOLS_AX; tool <= QLMFramework::TOOLS_LASSO; ++tool)
        m_pProfile->SetToolOwned(tool, true);
    for (QLMFramework::CHumanEntity* person : m_pWorld->m_Humans)
        person->SetSelected(false);
}

QLMFramework::CHumanEntity* CIslandGameTest::AddPersonNear(const QLMFramework::CVector& near, float age,
                                                           bool man)
{
    QLMFramework::CVector cell;
    if (!m_pWorld->m_pNet->FindNearestFreeCell(near, cell))
        return nullptr;
    QLMFramework::SHumanLook look;
    look.m_bSex = man;
    m_pWorld->RandomizeAppearance(look);
    QLMFramework::CHumanEntity* person =
        m_pWorld->AddHuman(cell, m_pWorld->GetNextHumanId(), age, false, look, man ? "Tor" : "Ena", -1);
    m_Session.Step();
    return person;
}

void CIslandGameTest::SetFrameSeconds(float seconds)
{
    // The length is kept here as well as in the session, so that GameSecondsUntil adds up the same
    // frames the session runs.
    m_fFrameSeconds = seconds;
    m_Session.SetDt(seconds);
}

void CIslandGameTest::TearDown()
{
    m_Session.Shutdown();
    ForgetGame();
    QLMFramework::GetGameDataManager().m_sUserFolder = m_sOldUserFolder;
    std::filesystem::current_path(m_OldCwd);
}

} // namespace QLMTest
