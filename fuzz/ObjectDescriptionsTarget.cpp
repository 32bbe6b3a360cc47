// The object descriptions ("data\Map\map_hut.xml", "map_tree.xml", "map_totem.xml"): the
// prototypes of the island's objects, read at start-up by the Expat reader.

#include "FuzzCore.h"
#include "FuzzOutcome.h"
#include "FuzzScratch.h"

#include "gamedata/GameDataManager.h"
#include "gamedata/UniqueObject.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QLMFuzz::StartFuzzCore();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = QLMFuzz::CFuzzScratch::Get().Write("map.xml", data, size);
    QLMFramework::GameDataManager& manager = QLMFramework::GetGameDataManager();
    QLMFuzz::ReportRead(manager.LoadObjectPrototypes(path) && !manager.m_Prototypes.empty());
    // The island looks prototypes up by id and by kind.
    for (const auto& prototype : manager.m_Prototypes)
    {
        manager.GetPrototypeById(prototype->m_nId);
        manager.GetPrototypeByKind(prototype->m_nKind);
    }
    // Nothing refers to the prototypes here, so they may go.
    manager.m_Prototypes.clear();
    return 0;
}
