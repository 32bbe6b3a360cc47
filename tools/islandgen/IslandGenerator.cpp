/*
 * Makes the starting island's document from two text sources in the data folder. The terrain and
 * the thing list are read and checked first, so a source that does not read fails before the
 * engine starts. Then the engine starts, the game data loads, the random numbers are seeded, and
 * the world is built and saved, in that order, because building relies on all that came before. A
 * failed step ends the run with false and an error text.
 */
#include "islandgen/IslandGenerator.h"

#include "artgen/TerrainMap.h"
#include "framework/scene/EntityManager.h"
#include "gamedata/GameDataManager.h"
#include "islandgen/IslandBuilder.h"
#include "islandgen/ThingList.h"
#include "islandgen/ToolEngine.h"
#include "world/TerrainEntity.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace QLMIslandGen
{

namespace
{

std::string TerrainPath(const std::string& dataFolder)
{
    return dataFolder + "/island/island_1.terrain";
}

std::string ThingsPath(const std::string& dataFolder)
{
    return dataFolder + "/island/island_1.things";
}

// Copies the file byte for byte. A file that did not open leaves the stream failed, which the
// check after the copy catches; an empty file passes as empty text.
bool ReadText(const std::string& path, std::string& text, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    if (!in)
    {
        error = path + ": cannot be read";
        return false;
    }
    text = content.str();
    return true;
}

bool ReadIslandSource(const std::string& dataFolder, QLMArtGen::CTerrainMap& terrain,
                      std::vector<SThing>& things, std::string& error)
{
    const std::string terrainPath = TerrainPath(dataFolder);
    const std::string thingsPath = ThingsPath(dataFolder);
    std::string text;
    std::string fault;
    if (!ReadText(terrainPath, text, error))
        return false;
    if (!terrain.Read(text, fault))
    {
        error = terrainPath + ": " + fault;
        return false;
    }
    // The builder sizes the world from the terrain alone, so the fixed grid is enforced here: a
    // map of 152 x 106 cells may read well but is refused.
    if (terrain.Columns() != kIslandColumns || terrain.Rows() != kIslandRows)
    {
        error = terrainPath + ": " + std::to_string(terrain.Columns()) + " x " +
                std::to_string(terrain.Rows()) + " cells where the island has " +
                std::to_string(kIslandColumns) + " x " + std::to_string(kIslandRows);
        return false;
    }
    if (!ReadText(thingsPath, text, error))
        return false;
    if (!ReadThingList(text, things, fault))
    {
        error = thingsPath + ": " + fault;
        return false;
    }
    return true;
}

} // namespace

// Start-up's order keeps the prototypes in the game's order: the first of an id is the one used.
bool LoadGameData(const std::string& dataFolder, std::string& error)
{
    // Nothing is undone on failure: what loaded before the failing file stays in the game's data.
    QLMFramework::GameDataManager& data = QLMFramework::GetGameDataManager();
    const std::string names = dataFolder + "/Text/name.xml";
    if (!data.LoadHumanNames(names))
    {
        error = names + ": the name list cannot be read";
        return false;
    }
    for (const char* file : {"/Map/map_hut.xml", "/Map/map_tree.xml", "/Map/map_totem.xml"})
    {
        if (!data.LoadObjectPrototypes(dataFolder + file))
        {
            error = dataFolder + file + ": the object descriptions cannot be read";
            return false;
        }
    }
    for (const auto& [isMan, file] :
         {std::pair{true, "/Dress/dress_man.xml"}, std::pair{false, "/Dress/dress_woman.xml"}})
    {
        if (!data.LoadDressCodes(isMan, dataFolder + file))
        {
            error = dataFolder + file + ": the dress list cannot be read";
            return false;
        }
    }
    return true;
}

bool GenerateIsland(const std::string& dataFolder, const std::string& islandPath, std::string& error)
{
    QLMArtGen::CTerrainMap terrain;
    std::vector<SThing> things;
    if (!ReadIslandSource(dataFolder, terrain, things, error))
        return false;

    CToolEngine tool;
    if (!tool.Start(error) || !LoadGameData(dataFolder, error))
        return false;
    // Seeded only after start-up and loading, so numbers drawn there cannot shift the ones drawn
    // while building. The core and the C library both get the seed, whichever of them a draw goes
    // through.
    tool.Engine().m_pCore->Random_Seed(kRandomSeed);
    std::srand(static_cast<unsigned>(kRandomSeed));

    auto* world = new QLMFramework::CTerrainEntity();
    tool.Engine().m_pEntityManager->AddEntity(world);
    std::string fault;
    if (!BuildIsland(*world, terrain, things, fault))
    {
        // The builder fails only on a thing it cannot place, so the message names the thing list;
        // the fault already starts with the line number.
        error = ThingsPath(dataFolder) + ": " + fault;
        return false;
    }

    std::error_code ignored;
    // A folder that cannot be made is not reported here: the save below then fails and gives the
    // error.
    std::filesystem::create_directories(std::filesystem::path(islandPath).parent_path(), ignored);
    if (!world->SaveToFile(islandPath))
    {
        error = islandPath + ": the island cannot be written";
        return false;
    }
    // The document is written like a saved game, for its owner only; the game's data is for all.
    using std::filesystem::perms;
    std::error_code failure;
    // These bits replace the file's whole mode, so the result does not depend on what the save
    // set.
    std::filesystem::permissions(
        islandPath, perms::owner_read | perms::owner_write | perms::group_read | perms::others_read, failure);
    if (failure)
    {
        error = islandPath + ": cannot be made readable: " + failure.message();
        return false;
    }
    return true;
}

} // namespace QLMIslandGen
