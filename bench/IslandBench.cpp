#include "BenchMain.h"
#include "FreshHome.h"
#include "HeadlessStart.h"
#include "PictureTimer.h"
#include "campaign/TaskManager.h"
#include "framework/app/GameApp.h"
#include "framework/scene/Effectors.h"
#include "framework/scene/EntityManager.h"
#include "frontend/PlayScreen.h"
#include "frontend/TidewellScreen.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/HumanLook.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/Route.h"
#include "kit/Sprite.h"
#include "objects/Animals.h"
#include "objects/Object.h"
#include "objects/Palm.h"
#include "platform/HeadlessCore.h"
#include "platform/SdlCore.h"
#include "tribe/HumanEntity.h"
#include "tribe/HumanRules.h"
#include "ui/HintGlobalScreen.h"
#include "world/Net.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

// The island screen of the running game on the content the tools generated: the starting island
// as a new game shows it, a stress island with 40 people and 300 objects over its land, and the
// stress island with its 40 people walking all the time; the starting island with its dinosaurs
// walled in, searching for a way in vain. The frame figure comes from the headless core (game code
// only); batches, texture memory and the whole picture's CPU time from the real core in SDL's
// offscreen window, drawing through the software renderer.
namespace
{

using QLMFramework::CEntity;
using QLMFramework::CGameApp;
using QLMFramework::CPlayScreen;
using QLMFramework::CTerrainEntity;
using QLMFramework::CTerrainScreen;
using QLMFramework::CVector;
using QLMFramework::GameDataManager;
using QLMFramework::GetGameDataManager;

constexpr int kStressPeople = 40;
constexpr int kStressObjects = 300;
// A frame at 60 a second; the autosave (180 s of game time) stays out of every timed run.
constexpr float kDt = 1.0f / 60.0f;
constexpr int kTimedFrames = 3000;
// How far a walker of the tribe goes before it picks its next goal, in cells.
constexpr int kWalkReach = 8;

enum EIsland
{
    START,
    STRESSED,
    WALKING,
};

// Every placeable prototype, so the stress island draws from every object texture.
std::vector<std::int32_t> PlaceablePrototypes()
{
    std::vector<std::int32_t> ids;
    for (const auto& prototype : GetGameDataManager().m_Prototypes)
    {
        if (prototype && prototype->m_nKind != QLMFramework::NONE && !prototype->m_Field.empty())
            ids.push_back(prototype->m_nId);
    }
    return ids;
}

// Fills the island's free land, cells drawn from a fixed seed, so every run builds the same island.
void Populate(CTerrainEntity& world)
{
    std::mt19937 random(20261214u);
    std::uniform_int_distribution<int> column(0, world.GetColumns() - 1), row(0, world.GetRows() - 1);
    const std::vector<std::int32_t> prototypes = PlaceablePrototypes();
    int placed = 0;
    for (int tries = 0; placed < kStressObjects && tries < 200000 && !prototypes.empty(); ++tries)
    {
        const std::int32_t id = prototypes[static_cast<std::size_t>(tries) % prototypes.size()];
        const CVector cell(static_cast<float>(column(random)), static_cast<float>(row(random)));
        if (world.CanPlaceObject(id, cell) && world.PlaceObject(id, cell, false))
            ++placed;
    }
    for (int people = 0, tries = 0; people < kStressPeople && tries < 200000; ++tries)
    {
        const int x = column(random), y = row(random);
        if (!world.IsCellFree(x, y))
            continue;
        QLMFramework::SHumanLook look;
        look.m_bSex = people % 2 == 0;
        world.RandomizeAppearance(look);
        const CVector cell(static_cast<float>(x), static_cast<float>(y));
        if (world.AddHuman(cell, world.GetNextHumanId(), 20.0f, false, look, "", 0))
            ++people;
    }
}

// Opens the island on its first frame as the game does for a new game, and counts the pictures
// drawn once the screen has faded in.
class CIslandGame : public CGameApp
{
public:
    explicit CIslandGame(std::int64_t island) : m_eIsland(static_cast<EIsland>(island)) {}

    bool OnFrame(float dt) override
    {
        CGameApp::OnFrame(dt);
        if (!m_bOpened)
        {
            m_bOpened = true;
            OpenIsland();
        }
        if (m_eIsland == WALKING && m_bLoaded)
            KeepWalking();
        return false;
    }

    bool IsShown() const { return m_pScreen && m_pScreen->GetWorldAlpha() == 1.0f; }
    CTerrainEntity* GetWorld() const { return m_pScreen ? m_pScreen->m_pWorld : nullptr; }
    bool IsLoaded() const { return m_bLoaded; }

protected:
    CTerrainScreen* m_pScreen = nullptr;

private:
    // As the game opens a new game on the starting island.
    void OpenIsland()
    {
        for (CEntity* entity : m_pEntityManager->GetEntities())
        {
            if (dynamic_cast<QLMFramework::CTidewellScreen*>(entity))
                entity->Kill();
        }
        GameDataManager& data = GetGameDataManager();
        if (!data.CreateProfile("Ayla", QLMFramework::SHumanLook()) || !data.SetActiveProfile("Ayla"))
            return;
        auto* controller = new CPlayScreen();
        m_pEntityManager->AddEntity(controller);
        controller->OpenTerrainScreen();
        m_pScreen = controller->m_pTerrainScreen;
        m_bLoaded = m_pScreen && !m_pScreen->m_pWorld->m_bSaveCorrupt;
        // The player has answered whether to have help: the question would hold the island still,
        // and so would a task window.
        if (m_bLoaded)
            m_pScreen->m_pWorld->m_bNewGame = false;
        data.GetActiveProfile()->SetTask(
            static_cast<std::int32_t>(QLMFramework::GetTaskManager().GetTaskPaths().size()));
        if (m_bLoaded && m_eIsland != START)
            Populate(*m_pScreen->m_pWorld);
    }

    // Every person that has arrived sets off for a reachable cell nearby.
    void KeepWalking()
    {
        CTerrainEntity& world = *m_pScreen->m_pWorld;
        for (QLMFramework::CHumanEntity* person : world.m_Humans)
        {
            if (person->GetRoute().GetCount() > 0 || person->GetMover()->m_bActive)
                continue;
            std::uniform_int_distribution<int> step(-kWalkReach, kWalkReach);
            const CVector goal(person->GetCell().x + static_cast<float>(step(m_Random)),
                               person->GetCell().y + static_cast<float>(step(m_Random)));
            QLMFramework::SRoute route;
            if (!world.m_pNet->FindPath(person->GetCell(), goal, route) || route.GetCount() == 0)
                continue;
            person->GetRoute() = route;
            person->SetBodyAction(QLMFramework::WALK_STATE, 4);
        }
    }

    EIsland m_eIsland;
    std::mt19937 m_Random{20261215u};
    bool m_bOpened = false;
    bool m_bLoaded = false;
};

// The process-wide state a game leaves behind, cleared so the next run starts like a new process.
void ForgetGame()
{
    QLMFramework::GetTaskManager().DeleteCurrentTask();
    QLMFramework::ClearGopherSpawnPoints();
    GetGameDataManager().ClearProfiles();
    QLMFramework::g_AppHandlesExit = true;
}

// The game on the headless core with its island shown; null when the game did not start. A
// benchmark whose island did not open is marked skipped.
CIslandGame* OpenHeadlessGame(benchmark::State& state, std::int64_t island, QLMPlatform::CHeadlessCore*& core)
{
    auto* game = new CIslandGame(island);
    if (!StartHeadless(state, game, kDt, core))
        return nullptr;
    if (!game->IsLoaded() || !game->IsShown())
        state.SkipWithError("the island did not open");
    return game;
}

// Game code per frame: update and drawing of the whole island screen on the headless core.
void BM_IslandFrame(benchmark::State& state)
{
    CFreshHome home;
    QLMPlatform::CHeadlessCore* core = nullptr;
    CIslandGame* game = OpenHeadlessGame(state, state.range(0), core);
    if (!game)
        return;
    for (auto _ : state)
        core->StepFrame();
    state.counters["quads"] = static_cast<double>(core->GetQuads().size());
    delete game;
    ForgetGame();
}
BENCHMARK(BM_IslandFrame)
    ->ArgName("island")
    ->Arg(START)
    ->Arg(STRESSED)
    ->Arg(WALKING)
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMicrosecond);

// The real core: batches of each picture once the island is shown, and how many of them were drawn
// without blending, and the texture memory then.
class CMeasuredIslandGame : public CIslandGame
{
public:
    using CIslandGame::CIslandGame;

    bool OnRender() override
    {
        auto* core = static_cast<QLMPlatform::CSdlCore*>(m_pCore);
        if (IsShown())
        {
            // The previous picture was finished by the time this one is drawn.
            if (m_nShown++ > 0)
            {
                m_nBatches += core->GetLastPictureBatches();
                m_nOpaqueBatches += core->GetLastPictureOpaqueBatches();
                ++m_nMeasured;
            }
            if (m_nMeasured == kMeasuredPictures)
            {
                LockObjectPictures();
                m_nCpuBytes = core->GetTextureCpuBytes();
                m_nGpuBytes = core->GetGpuTextureBytes();
                m_bQuit = true;
            }
        }
        if (++m_nPictures > 2000)
            m_bQuit = true;
        return false;
    }

    static constexpr int kMeasuredPictures = 60;
    int m_nShown = 0, m_nMeasured = 0, m_nPictures = 0;
    long m_nBatches = 0, m_nOpaqueBatches = 0;
    std::size_t m_nCpuBytes = 0, m_nGpuBytes = 0;

private:
    // The mouse passing over every object of the island has its hit test read back the alpha of
    // each texture the objects draw from.
    void LockObjectPictures()
    {
        if (const CTerrainEntity* world = GetWorld())
            for (const QLMFramework::CObject* object : world->m_Objects)
                if (object->m_pSprite)
                    m_pCore->Texture_Lock(object->m_pSprite->GetTexture());
    }
};

void BM_IslandBatchesAndTextures(benchmark::State& state)
{
    for (auto _ : state)
    {
        CFreshHome home;
        auto* game = new CMeasuredIslandGame(state.range(0));
        const bool started = game->Init();
        if (started)
            game->Run();
        if (!started || game->m_nMeasured < CMeasuredIslandGame::kMeasuredPictures)
            state.SkipWithError("the island was not shown");
        else
        {
            state.counters["batches"] = static_cast<double>(game->m_nBatches) / game->m_nMeasured;
            // The share of them drawn without blending.
            state.counters["opaque_share"] =
                game->m_nBatches > 0 ? static_cast<double>(game->m_nOpaqueBatches) / game->m_nBatches : 0.0;
            state.counters["texture_cpu_MB"] = static_cast<double>(game->m_nCpuBytes) / 1e6;
            state.counters["texture_gpu_MB"] = static_cast<double>(game->m_nGpuBytes) / 1e6;
            state.counters["texture_MB"] = static_cast<double>(game->m_nCpuBytes + game->m_nGpuBytes) / 1e6;
        }
        delete game;
        ForgetGame();
    }
}
BENCHMARK(BM_IslandBatchesAndTextures)
    ->ArgName("island")
    ->Arg(START)
    ->Arg(STRESSED)
    ->Arg(WALKING)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The real core: CPU and wall time per picture of the shown island.
void BM_IslandPicture(benchmark::State& state)
{
    for (auto _ : state)
    {
        CFreshHome home;
        TimePictures(state, new TTimedPictures<CIslandGame>(state.range(0)));
        ForgetGame();
    }
}
BENCHMARK(BM_IslandPicture)
    ->ArgName("island")
    ->Arg(START)
    ->Arg(STRESSED)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The finished building of the kind on the placeable cell nearest to the point; null for none.
QLMFramework::CObject* BuildNear(CTerrainEntity& world, std::int32_t kind, const CVector& point)
{
    const QLMFramework::SUniqueObject* prototype = GetGameDataManager().GetPrototypeByKind(kind);
    if (!prototype)
        return nullptr;
    std::vector<CVector> cells;
    for (int y = 0; y < world.GetRows(); ++y)
        for (int x = 0; x < world.GetColumns(); ++x)
            cells.emplace_back(static_cast<float>(x), static_cast<float>(y));
    const auto distance = [&point](const CVector& c)
    { return std::abs(c.x - point.x) + std::abs(c.y - point.y); };
    std::stable_sort(cells.begin(), cells.end(),
                     [&distance](const CVector& a, const CVector& b) { return distance(a) < distance(b); });
    for (const CVector& cell : cells)
    {
        if (world.CanPlaceObject(prototype->m_nId, cell))
            return world.PlaceObject(prototype->m_nId, cell, false);
    }
    return nullptr;
}

// Where the starting island's village stands: by the shaman, or the island's middle.
CVector VillageOf(const CTerrainEntity& world)
{
    const QLMFramework::CHumanEntity* shaman = world.FindShaman();
    return shaman ? shaman->GetCell() : CVector(world.GetColumns() / 2.0f, world.GetRows() / 2.0f);
}

// The tribe grown to that many adults round the village, from a fixed seed; a larger tribe spreads
// wider.
void GrowTribe(CTerrainEntity& world, int people = kStressPeople)
{
    const CVector village = VillageOf(world);
    const int reach = std::max(12, static_cast<int>(std::sqrt(static_cast<float>(people)) * 1.5f));
    std::mt19937 random(20261216u);
    for (int tries = 0; world.m_Humans.size() < static_cast<std::size_t>(people) && tries < people * 25;
         ++tries)
    {
        CVector cell;
        std::uniform_int_distribution<int> spread(-reach, reach);
        if (!world.m_pNet->FindNearestFreeCell(
                CVector(village.x + spread(random), village.y + spread(random)), cell))
            continue;
        QLMFramework::SHumanLook look;
        look.m_bSex = tries % 2 == 0;
        world.RandomizeAppearance(look);
        world.AddHuman(cell, world.GetNextHumanId(), 20.0f, false, look, "", 0);
    }
}

// The tribe of the starting island grown to 40, both depots built by the shaman's hut and every
// tool owned; each person is sent to fell, gather or quarry at the objects of its kind in turn.
void SetToWork(CTerrainEntity& world, QLMFramework::SPlayerProfile& profile)
{
    for (std::int32_t tool = QLMFramework::TOOLS_AX; tool <= QLMFramework::TOOLS_LASSO; ++tool)
        profile.SetToolOwned(tool, true);
    const CVector village = VillageOf(world);
    BuildNear(world, QLMFramework::HUT_DEPOT_EAT, village);
    BuildNear(world, QLMFramework::HUT_DEPOT_WOOD, village);
    GrowTribe(world);
    struct SWork
    {
        std::int32_t state;
        std::vector<CVector> targets;
    };
    std::vector<SWork> works = {{QLMFramework::CHOP_STATE, {}},
                                {QLMFramework::GATHER_FRUITS_BANANAS, {}},
                                {QLMFramework::GATHER_FRUITS_COCO, {}},
                                {QLMFramework::QUARRY_STONE, {}}};
    for (QLMFramework::CObject* object : world.m_Objects)
    {
        const auto* palm = dynamic_cast<QLMFramework::CPalmEntity*>(object);
        if (palm)
            works[static_cast<std::size_t>(palm->GetYield() == QLMFramework::CPalmEntity::YIELD_WOOD ? 0
                                           : palm->GetYield() == QLMFramework::CPalmEntity::YIELD_BANANAS
                                               ? 1
                                               : 2)]
                .targets.push_back(object->m_Cell);
        else if (object->GetKind() == QLMFramework::STONE)
            works[3].targets.push_back(object->m_Cell);
    }
    std::size_t next = 0;
    for (QLMFramework::CHumanEntity* person : world.m_Humans)
    {
        if (person->IsShaman())
            continue;
        const SWork& work = works[next % works.size()];
        if (!work.targets.empty())
            person->AddCommand(std::make_unique<QLMFramework::SHumanCommand>(
                1, work.state, work.targets[(next / works.size()) % work.targets.size()]));
        ++next;
    }
}

// Steps the game's frames one by one for that much game time and reports the mean frame of game
// code as "mean_us" and the longest as "longest_ms".
void StepTimedFrames(benchmark::State& state, QLMPlatform::CHeadlessCore& core, float gameSeconds)
{
    // The game's clock runs 1.55 times the frame's.
    const int frames = static_cast<int>(gameSeconds / (kDt * 1.55f));
    double total = 0.0, longest = 0.0;
    for (auto _ : state)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            const auto start = std::chrono::steady_clock::now();
            core.StepFrame();
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            total += seconds;
            longest = std::max(longest, seconds);
        }
    }
    state.counters["mean_us"] = total / frames * 1e6;
    state.counters["longest_ms"] = longest * 1e3;
}

// A minute of game time on the starting island with 40 people at work: felling, gathering,
// quarrying and carrying to the depots. Reports the mean and the longest frame of game code.
void BM_TribeAtWork(benchmark::State& state)
{
    CFreshHome home;
    QLMPlatform::CHeadlessCore* core = nullptr;
    CIslandGame* game = OpenHeadlessGame(state, START, core);
    if (!game)
        return;
    if (game->GetWorld() && GetGameDataManager().GetActiveProfile())
        SetToWork(*game->GetWorld(), *GetGameDataManager().GetActiveProfile());
    StepTimedFrames(state, *core, 60.0f);
    state.counters["people"] = static_cast<double>(game->GetWorld() ? game->GetWorld()->m_Humans.size() : 0);
    delete game;
    ForgetGame();
}
BENCHMARK(BM_TribeAtWork)->Iterations(1)->Unit(benchmark::kMillisecond);

// No hint window may hold the people back.
void CloseHints(CTerrainEntity& world)
{
    GetGameDataManager().GetActiveProfile()->use_hint = false;
    for (QLMFramework::CHintGlobalScreen* hint : std::vector(world.m_OpenHints))
        world.CloseHint(hint->m_nHintId);
}

// Game code per frame on the starting island with its tribe grown to that many people, left to
// their own idle lives: the cost of a person must not grow with the tribe.
void BM_IslandFrameWithPeople(benchmark::State& state)
{
    CFreshHome home;
    QLMPlatform::CHeadlessCore* core = nullptr;
    CIslandGame* game = OpenHeadlessGame(state, START, core);
    CTerrainEntity* world = game ? game->GetWorld() : nullptr;
    if (world && GetGameDataManager().GetActiveProfile())
    {
        CloseHints(*world);
        GrowTribe(*world, static_cast<int>(state.range(0)));
        if (world->m_Humans.size() != static_cast<std::size_t>(state.range(0)))
            state.SkipWithError("the tribe did not grow to its size");
        for (auto _ : state)
            core->StepFrame();
        state.counters["people"] = static_cast<double>(world->m_Humans.size());
        state.counters["entities"] = static_cast<double>(game->m_pEntityManager->GetEntities().size());
        state.counters["drawn"] = static_cast<double>(game->m_pEntityManager->GetRenderList().size());
    }
    delete game;
    ForgetGame();
}
BENCHMARK(BM_IslandFrameWithPeople)
    ->ArgName("people")
    ->Arg(4)
    ->Arg(44)
    ->Arg(84)
    ->Arg(164)
    ->Arg(324)
    ->Iterations(1200)
    ->Unit(benchmark::kMicrosecond);

// The frame in which 40 idle people's walk events all come at once on the starting island: each
// tries up to nine cells for a reachable one, and the walks are planned in the same frame. Reports
// the mean and the longest such frame; it must stay well inside a frame at 60 Hz.
void BM_IdleWalkBurst(benchmark::State& state)
{
    CFreshHome home;
    QLMPlatform::CHeadlessCore* core = nullptr;
    CIslandGame* game = OpenHeadlessGame(state, START, core);
    CTerrainEntity* world = game ? game->GetWorld() : nullptr;
    if (!world || !GetGameDataManager().GetActiveProfile())
    {
        delete game;
        ForgetGame();
        return;
    }
    CloseHints(*world);
    GrowTribe(*world);
    core->StepFrame();
    double total = 0.0, longest = 0.0;
    int bursts = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        for (QLMFramework::CHumanEntity* person : world->m_Humans)
            person->OnTimer(QLMFramework::HumanRules::kIdleWalkTimerId,
                            QLMFramework::HumanRules::kPersonTimerEvent);
        core->StepFrame();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        total += seconds;
        longest = std::max(longest, seconds);
        ++bursts;
    }
    state.counters["people"] = static_cast<double>(world->m_Humans.size());
    state.counters["mean_ms"] = bursts ? total / bursts * 1e3 : 0.0;
    state.counters["longest_ms"] = longest * 1e3;
    delete game;
    ForgetGame();
}
BENCHMARK(BM_IdleWalkBurst)->Iterations(50)->Unit(benchmark::kMillisecond);

// Turns the ring of cells round a dinosaur's block impassable: no cell of its window can be
// reached, so each exploring call makes all nine of its path searches in vain.
void WallIn(CTerrainEntity& world, const QLMFramework::CDinoEntity& dino)
{
    const int cx = static_cast<int>(dino.m_Cell.x);
    const int cy = static_cast<int>(dino.m_Cell.y);
    for (int y = cy - 2; y <= cy + 2; ++y)
    {
        for (int x = cx - 2; x <= cx + 2; ++x)
        {
            if (std::max(std::abs(x - cx), std::abs(y - cy)) == 2 && world.IsCellInside(x, y))
                world.SetCellKind(CVector(static_cast<float>(x), static_cast<float>(y)),
                                  QLMFramework::IMPASSABILITY);
        }
    }
}

// The starting island with both its dinosaurs walled in; null (the run skipped) when it did not open.
CIslandGame* OpenWithDinosaursStuck(benchmark::State& state, QLMPlatform::CHeadlessCore*& core)
{
    CIslandGame* game = OpenHeadlessGame(state, START, core);
    CTerrainEntity* world = game ? game->GetWorld() : nullptr;
    if (!world || world->m_Dinos.size() != 2)
    {
        if (game)
            state.SkipWithError("the starting island has not its two dinosaurs");
        delete game;
        ForgetGame();
        return nullptr;
    }
    for (QLMFramework::CDinoEntity* dino : world->m_Dinos)
    {
        dino->ClearCommands();
        WallIn(*world, *dino);
    }
    return game;
}

// One exploring call of a walled-in dinosaur on the starting island: nine path searches over the
// whole grid, all failing.
void BM_DinoExploringInVain(benchmark::State& state)
{
    CFreshHome home;
    QLMPlatform::CHeadlessCore* core = nullptr;
    CIslandGame* game = OpenWithDinosaursStuck(state, core);
    if (!game)
        return;
    QLMFramework::CDinoEntity& dino = *game->GetWorld()->m_Dinos.front();
    for (auto _ : state)
        dino.CreateCommandExploreIsland(40, 40);
    if (!dino.GetCommands().empty())
        state.SkipWithError("the dinosaur found a way out");
    delete game;
    ForgetGame();
}
BENCHMARK(BM_DinoExploringInVain)->Iterations(200)->Unit(benchmark::kMicrosecond);

// Ten seconds of game time on the starting island with both dinosaurs walled in: whenever one is
// idle it explores in vain again. Reports the mean and the longest frame of game code; the longest
// must stay under 4 ms.
void BM_FrameWithDinosaursStuck(benchmark::State& state)
{
    CFreshHome home;
    QLMPlatform::CHeadlessCore* core = nullptr;
    CIslandGame* game = OpenWithDinosaursStuck(state, core);
    if (!game)
        return;
    StepTimedFrames(state, *core, 10.0f);
    delete game;
    ForgetGame();
}
BENCHMARK(BM_FrameWithDinosaursStuck)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInTheGameFolder(argc, argv);
}
