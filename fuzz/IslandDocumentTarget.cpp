// The island document: a saved game ("1.xml" to "6.xml") or an island map, read by the world as a
// game is opened. Each input gets its checksum summed again, as a player who edits the file by hand
// would sum it, and is opened in a fresh world, as the game controller opens one. An island read
// runs a few frames and is saved and read again in another world: what the first held, the second
// holds too.

#include "FuzzChecksum.h"
#include "FuzzCore.h"
#include "FuzzOutcome.h"
#include "FuzzScratch.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "objects/Animals.h"
#include "objects/Object.h"
#include "objects/Tools.h"
#include "tribe/HumanEntity.h"
#include "world/TerrainEntity.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

constexpr int kFrames = 10;
constexpr float kFrameSeconds = 0.05f;

// How many of each kind of thing the world holds that are alive.
struct SCensus
{
    std::size_t people = 0, dinosaurs = 0, objects = 0, tools = 0;
    bool operator==(const SCensus&) const = default;
};

template <class T> std::size_t CountAlive(const std::vector<T*>& entities)
{
    return static_cast<std::size_t>(
        std::count_if(entities.begin(), entities.end(), [](const T* entity) { return !entity->m_bDead; }));
}

SCensus TakeCensus(const QLMFramework::CTerrainEntity& world)
{
    return {CountAlive(world.m_Humans), CountAlive(world.m_Dinos), CountAlive(world.m_Objects),
            CountAlive(world.m_Tools)};
}

// The world and everything loaded into it go at the next two updates: the first takes in the
// newcomers, the second deletes the dead. Clearing first resets what the island keeps outside the
// world.
void Dispose(QLMFramework::CTerrainEntity& world)
{
    world.ClearWorld();
    world.Kill();
    g_pEngine->m_pEntityManager->Update(0.0f);
    g_pEngine->m_pEntityManager->Update(0.0f);
}

// Saved and read again, the island must hold what it held: a reader or a writer that drops things
// would lose them from a player's game at every save.
void SaveAndReadAgain(QLMFramework::CTerrainEntity& world)
{
    const std::string copy = QLMFuzz::CFuzzScratch::Get().Path() + "2.xml";
    if (!world.SaveToFile(copy))
        return;
    const SCensus saved = TakeCensus(world);
    auto* again = new QLMFramework::CTerrainEntity();
    g_pEngine->m_pEntityManager->AddEntity(again);
    const bool read = again->LoadFromFile(copy);
    const SCensus reread = TakeCensus(*again);
    if (!read || !(reread == saved))
    {
        std::fprintf(stderr,
                     "island document target: saved and read again the island %s (people %zu to %zu, "
                     "dinosaurs %zu to %zu, objects %zu to %zu, tools %zu to %zu)\n",
                     read ? "changed" : "cannot be read", saved.people, reread.people, saved.dinosaurs,
                     reread.dinosaurs, saved.objects, reread.objects, saved.tools, reread.tools);
        std::abort();
    }
    Dispose(*again);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_pEngine = &QLMFuzz::StartFuzzEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    g_pEngine->m_pCore->Random_Seed(1);
    std::srand(1);
    // Before the input is written: a new profile keeps a saved game that is not its own aside.
    MakeActiveProfile();
    const std::string path = QLMFuzz::CFuzzScratch::Get().Write("1.xml", data, size);
    const QLMFuzz::EXmlChecksum checksum = QLMFuzz::FixXmlChecksum(path, "Base", "Main");

    auto* world = new QLMFramework::CTerrainEntity();
    QLMFramework::EntityManager& entities = *g_pEngine->m_pEntityManager;
    entities.AddEntity(world);
    const bool read = world->LoadFromFile(path);
    QLMFuzz::ReportRead(read, checksum == QLMFuzz::EXmlChecksum::MENDED);
    if (read)
    {
        for (int frame = 0; frame < kFrames; ++frame)
            entities.Update(kFrameSeconds);
        SaveAndReadAgain(*world);
    }
    Dispose(*world);
    QLMFramework::GetGameDataManager().ClearProfiles();
    return 0;
}
