// The island document: a saved game ("1.xml" to "6.xml") or an island map, read by the world as a
// game is opened. Each input is opened in a fresh world, as the game controller opens one.

#include "FuzzCore.h"
#include "FuzzGameData.h"
#include "FuzzOutcome.h"
#include "FuzzScratch.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "platform/HeadlessCore.h"
#include "world/TerrainEntity.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

QLMFramework::CEngine* g_pEngine = nullptr;

// The game opens a document only for a player: the world takes the active profile, and a load
// mends its cargo and its hints. A new profile each run keeps one run's mending from the next.
void MakeActiveProfile()
{
    QLMFramework::GameDataManager& data = QLMFramework::GetGameDataManager();
    data.ClearProfiles();
    data.CreateProfile("Fuzz", QLMFramework::SHumanLook());
    data.SetActiveProfile("Fuzz");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string& folder = QLMFuzz::CFuzzScratch::Get().Path();
    QLMFramework::GetGameDataManager().m_sUserFolder = folder;
    g_pEngine = new QLMFramework::CEngine();
    g_pEngine->m_sSaveFolder = folder;
    g_pEngine->m_CreateCore = [] { return new QLMPlatform::CHeadlessCore(); };
    g_pEngine->m_OpenAudioDevice = nullptr;
    if (!g_pEngine->Init())
    {
        std::fprintf(stderr, "island document target: the engine does not start\n");
        std::abort();
    }
    QLMFuzz::SilenceLogs(*g_pEngine->m_pCore);
    QLMFuzz::LoadFuzzGameData();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    g_pEngine->m_pCore->Random_Seed(1);
    std::srand(1);
    // Before the input is written: a new profile keeps a saved game that is not its own aside.
    MakeActiveProfile();
    const std::string path = QLMFuzz::CFuzzScratch::Get().Write("1.xml", data, size);

    auto* world = new QLMFramework::CTerrainEntity();
    QLMFramework::EntityManager& entities = *g_pEngine->m_pEntityManager;
    entities.AddEntity(world);
    QLMFuzz::ReportRead(world->LoadFromFile(path));

    // The world and everything loaded into it go at the next two updates: the first takes in the
    // newcomers, the second deletes the dead. Clearing first resets what the island keeps outside
    // the world.
    world->ClearWorld();
    world->Kill();
    entities.Update(0.0f);
    entities.Update(0.0f);
    QLMFramework::GetGameDataManager().ClearProfiles();
    return 0;
}
