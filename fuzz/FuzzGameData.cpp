/*
 * Fills the one GameDataManager from a data folder fixed at compile time, aborting at the first
 * list that fails to load.
 */
#include "FuzzGameData.h"

#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace QLMFuzz
{

namespace
{

void Require(bool loaded, const std::string& path)
{
    if (loaded)
        return;
    std::fprintf(stderr, "fuzz game data: %s cannot be read\n", path.c_str());
    std::abort();
}

} // namespace

void LoadFuzzGameData()
{
    static bool loaded = false;
    if (loaded)
        return;
    // A failed load aborts the process, so no later call finds this flag set over partly filled
    // lists.
    loaded = true;
    QLMFramework::GameDataManager& data = QLMFramework::GetGameDataManager();
    // The macro must be a string literal, since it is joined to the slash at compile time:
    // "/x/data" gives "/x/data/Text/name.xml" for the names.
    const std::string folder = VELMORIN_DATA_DIR "/";
    Require(data.LoadHumanNames(folder + "Text/name.xml"), folder + "Text/name.xml");
    for (const char* file : {"Map/map_hut.xml", "Map/map_tree.xml", "Map/map_totem.xml"})
        Require(data.LoadObjectPrototypes(folder + file), folder + file);
    // The flag true fills the man lists, false the woman lists; the profile seed writer takes
    // entries from both.
    Require(data.LoadDressCodes(true, folder + "Dress/dress_man.xml"), folder + "Dress/dress_man.xml");
    Require(data.LoadDressCodes(false, folder + "Dress/dress_woman.xml"), folder + "Dress/dress_woman.xml");
    const struct
    {
        const char* file;
        std::int32_t miniGame;
    } levelLists[] = {{"Location/replace.xml", QLMFramework::MAGIC_PLACE_REPLACE},
                      {"Location/puzzle.xml", QLMFramework::MAGIC_PLACE_PUZZLE},
                      {"Location/sprout.xml", QLMFramework::MAGIC_PLACE_SPROUT},
                      {"Location/brick.xml", QLMFramework::MAGIC_PLACE_BRICK}};
    for (const auto& list : levelLists)
        Require(data.LoadLevelList(folder + list.file, list.miniGame), folder + list.file);
}

} // namespace QLMFuzz
