#include "campaign/MapScreen.h"
#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "frontend/PlayScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/HumanLook.h"
#include "gamedata/UniqueObject.h"
#include "objects/Animals.h"
#include "objects/Object.h"
#include "objects/Palm.h"
#include "objects/PreciousStone.h"
#include "objects/Tools.h"
#include "platform/HeadlessCore.h"
#include "tribe/HumanEntity.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

constexpr int kColumns = 153;
constexpr int kRows = 106;
constexpr int kObjects = 300;
constexpr int kPeople = 40;
constexpr std::int32_t kFirstPrototypeId = 93000;

// An engine on the headless core whose logs, profile file and saves go to a throw-away folder, with
// a full-size island: an oval in deep water with rocks, a few hundred palms and huts, forty people
// with their commands and families, and the loose items.
struct SBenchIsland
{
    // With pictures, the background tiles and the objects have sprites (without textures), so that
    // drawing the island does the work of the game's; the people have no art and draw nothing.
    explicit SBenchIsland(bool withPictures = false)
    {
        std::string folder = (std::filesystem::temp_directory_path() / "velmorin-bench-XXXXXX").string();
        if (!::mkdtemp(folder.data()))
            std::abort();
        m_Folder = folder;
        m_pEngine = std::make_unique<CEngine>();
        m_pEngine->m_sSaveFolder = folder + "/";
        if (withPictures)
            m_pEngine->m_sResourceScript = WritePictures();
        m_pEngine->m_CreateCore = [this]()
        {
            m_pCore = new QLMPlatform::CHeadlessCore();
            m_pCore->SetFrameDelta(0.01f);
            return m_pCore;
        };
        if (!m_pEngine->Init())
            std::abort();
        GetGameDataManager().m_sUserFolder = folder + "/";
        AddPrototype(PALM_1_COCO, {"0TXT0", "0TGT0"}, "BenchPalm");
        AddPrototype(HUT_1, {"TTT", "TXT", "GGG"}, "BenchHut");
        m_pWorld = std::make_unique<CTerrainEntity>();
        Build();
    }
    ~SBenchIsland()
    {
        m_pWorld.reset();
        m_pEngine.reset();
        std::erase_if(GetGameDataManager().m_Prototypes,
                      [this](const std::unique_ptr<SUniqueObject>& prototype)
                      { return std::find(m_Ids.begin(), m_Ids.end(), prototype->m_nId) != m_Ids.end(); });
        std::filesystem::remove_all(m_Folder);
    }

    // The resource script of the pictures; the engine takes its path.
    std::string WritePictures() const
    {
        const std::filesystem::path path = m_Folder / "bench.res";
        std::ofstream script(path);
        for (int tile = 1; tile <= 6; ++tile)
            script << "Sprite BG_Island__" << tile << " { rect = 0, 0, 1024, 1024 }\n";
        script << "Sprite BenchPalm { rect = 0, 0, 100, 140 hotspot = 50, 130 }\n"
               << "Sprite BenchHut { rect = 0, 0, 80, 80 hotspot = 40, 60 }\n";
        return path.string();
    }

    void AddPrototype(std::int32_t kind, const std::vector<std::string>& field, const std::string& sprite)
    {
        auto prototype = std::make_unique<SUniqueObject>();
        prototype->m_nId = kFirstPrototypeId + static_cast<std::int32_t>(m_Ids.size());
        prototype->m_nKind = kind;
        prototype->m_sTexture = sprite;
        prototype->m_Field = field;
        m_Ids.push_back(prototype->m_nId);
        GetGameDataManager().m_Prototypes.push_back(std::move(prototype));
    }

    void Build()
    {
        CTerrainEntity& world = *m_pWorld;
        world.ResizeGrids(kColumns * CTerrainEntity::kCellSize, kRows * CTerrainEntity::kCellSize);
        std::mt19937 random(20261215u);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int y = 0; y < kRows; ++y)
        {
            for (int x = 0; x < kColumns; ++x)
            {
                const float dx = (static_cast<float>(x) - kColumns / 2.0f) / (kColumns / 2.0f - 4.0f);
                const float dy = (static_cast<float>(y) - kRows / 2.0f) / (kRows / 2.0f - 4.0f);
                std::int32_t kind = NONE;
                if (dx * dx + dy * dy > 1.0f)
                    kind = DEEP_WATER;
                else if (unit(random) < 0.08f)
                    kind = IMPASSABILITY;
                world.m_CellGrid.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)).kind = kind;
            }
        }
        std::uniform_int_distribution<int> column(12, kColumns - 13);
        std::uniform_int_distribution<int> row(12, kRows - 13);
        for (int placed = 0; placed < kObjects;)
        {
            const CVector cell(static_cast<float>(column(random)), static_cast<float>(row(random)));
            if (world.GetObjectAt(static_cast<int>(cell.x), static_cast<int>(cell.y)))
                continue;
            if (world.PlaceObject(m_Ids[static_cast<std::size_t>(placed % 2)], cell, false))
                ++placed;
        }
        for (std::int32_t id = 1; id <= kPeople; ++id)
        {
            SHumanLook look;
            look.m_bSex = id % 2 == 1;
            const CVector cell(static_cast<float>(column(random)), static_cast<float>(row(random)));
            CHumanEntity* person = world.AddHuman(cell, id, 20.0f, false, look, "Person", 1 + id % 5);
            person->AddCommand(
                std::make_unique<SHumanCommand>(1, WALK_STATE, CVector(cell.x + 3.0f, cell.y)));
            person->QueueEat(nullptr);
            if (id % 2 == 0)
                person->PairWith(*world.FindHumanById(id - 1), false);
        }
        world.m_Humans.front()->SetShaman(true);
        for (int i = 0; i < 20; ++i)
        {
            world.AddGrass()->SetCell(
                CVector(static_cast<float>(column(random)), static_cast<float>(row(random))));
            world.AddPuzzlePart("Stone" + std::to_string(i), CVector(50.0f, 50.0f), false, false, 1 + i % 3);
        }
        for (std::int32_t tool = TOOLS_AX; tool <= TOOLS_LASSO; ++tool)
            world.GetOrAddTools(tool)->AddSpawnPosition(CVector(20.0f + static_cast<float>(tool), 30.0f));
        world.AddDino(CVector(70.0f, 50.0f), 1);
        world.CollectShoreCells();
        for (std::int32_t hint = HINT_NEST_GOLD; hint <= HINT_FAST_NO_INTERCOURSE; ++hint)
            world.m_PendingHints.push_back(hint);
    }

    std::filesystem::path m_Folder;
    std::unique_ptr<CEngine> m_pEngine;
    QLMPlatform::CHeadlessCore* m_pCore = nullptr;
    std::vector<std::int32_t> m_Ids;
    std::unique_ptr<CTerrainEntity> m_pWorld;
};

// The whole save as the game does it: the document, its atomic write and the profile file.
void BM_SaveFullIsland(benchmark::State& state)
{
    SBenchIsland island;
    const std::string path = (island.m_Folder / "1.xml").string();
    for (auto _ : state)
    {
        if (!island.m_pWorld->SaveToFile(path))
            state.SkipWithError("the island could not be written");
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_SaveFullIsland)->Unit(benchmark::kMillisecond);

// Clearing the world, reading, checking and building the island again.
void BM_LoadFullIsland(benchmark::State& state)
{
    SBenchIsland island;
    const std::string path = (island.m_Folder / "1.xml").string();
    if (!island.m_pWorld->SaveToFile(path))
        std::abort();
    for (auto _ : state)
    {
        if (!island.m_pWorld->LoadFromFile(path))
            state.SkipWithError("the island could not be read");
        // The entity manager deletes what the load cleared away.
        state.PauseTiming();
        island.m_pEngine->m_pEntityManager->Update(0.0f);
        state.ResumeTiming();
    }
    state.counters["people"] = static_cast<double>(island.m_pWorld->m_Humans.size());
    state.counters["objects"] = static_cast<double>(island.m_pWorld->m_Objects.size());
}
BENCHMARK(BM_LoadFullIsland)->Unit(benchmark::kMillisecond);

// One frame of the overview map over the full island once the island has faded in on it: the
// entity manager's update and the drawing of the shrunk island and the map on the headless core.
void BM_MapFrameOverFullIsland(benchmark::State& state)
{
    SBenchIsland island(true);
    EntityManager& manager = *island.m_pEngine->m_pEntityManager;
    // The map reaches the island through the game controller and its island screen, and the entity
    // manager draws the world, which it owns from now on.
    auto* controller = new CPlayScreen();
    manager.AddEntity(controller);
    auto* screen = new CTerrainScreen();
    manager.AddEntity(screen);
    CTerrainEntity* world = island.m_pWorld.release();
    manager.AddEntity(world);
    screen->m_pWorld = world;
    controller->m_pTerrainScreen = screen;
    // As the island screen keeps it under a window.
    world->Pause();
    auto* map = new CMapScreen();
    map->SetLayer(35.0f);
    manager.AddEntity(map);
    constexpr int kFramesToShow = 200;
    for (int frame = 0; frame < kFramesToShow && (map->IsFading() || world->m_fScaleX == 1.0f); ++frame)
        island.m_pCore->StepFrame();
    if (map->IsFading() || world->m_fScaleX == 1.0f)
        state.SkipWithError("the map did not show the island");
    for (auto _ : state)
        island.m_pCore->StepFrame();
    state.counters["quads"] = static_cast<double>(island.m_pCore->GetQuads().size());
}
BENCHMARK(BM_MapFrameOverFullIsland)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
