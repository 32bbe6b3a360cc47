#pragma once

#include "framework/scene/EntityManager.h"
#include "frontend/PlayScreen.h"
#include "gamedata/Cargo.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/UniqueObject.h"
#include "objects/Object.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace QLMTest
{

// Hands the game's data back as the test found it when it goes: no players, and only the prototypes
// that were there before.
class CGameDataScope
{
public:
    CGameDataScope() : m_nPrototypes(QLMFramework::GetGameDataManager().m_Prototypes.size()) {}
    ~CGameDataScope()
    {
        QLMFramework::GameDataManager& data = QLMFramework::GetGameDataManager();
        data.ClearProfiles();
        data.m_Prototypes.resize(m_nPrototypes);
    }
    CGameDataScope(const CGameDataScope&) = delete;
    CGameDataScope& operator=(const CGameDataScope&) = delete;

private:
    std::size_t m_nPrototypes;
};

// The player the test plays as, made and active with an empty stock; null when that failed.
inline QLMFramework::SPlayerProfile* StartTestPlayer(const std::string& name)
{
    QLMFramework::GameDataManager& data = QLMFramework::GetGameDataManager();
    if (!data.CreateProfile(name, QLMFramework::SHumanLook()) || !data.SetActiveProfile(name))
        return nullptr;
    QLMFramework::SPlayerProfile* player = data.GetActiveProfile();
    player->m_Cargo.Clear();
    return player;
}

// A prototype for the test's objects, added to the game's list.
inline QLMFramework::SUniqueObject& AddTestPrototype(std::int32_t id, std::int32_t kind,
                                                     const std::vector<std::string>& field,
                                                     const std::string& texture = "")
{
    auto prototype = std::make_unique<QLMFramework::SUniqueObject>();
    prototype->m_nId = id;
    prototype->m_nKind = kind;
    prototype->m_Field = field;
    prototype->m_sTexture = texture;
    auto& prototypes = QLMFramework::GetGameDataManager().m_Prototypes;
    prototypes.push_back(std::move(prototype));
    return *prototypes.back();
}

// What building the prototype's stage costs, added to what it cost before.
inline void AddBuildCost(QLMFramework::SUniqueObject& prototype, std::int32_t wood, std::int32_t stones,
                         std::int32_t skins)
{
    prototype.m_BuildCost.AddWood(wood);
    prototype.m_BuildCost.AddStones(stones);
    prototype.m_BuildCost.AddSkins(skins);
}

// The game's stable footprint, row by row from the top: the paddock 'P', the gate 'B' in the bottom
// fence and the anchor 'X' at the barn's top right.
inline const std::vector<std::string>& StableFootprintRows()
{
    static const std::vector<std::string> rows = {
        "TTTTTTTTTTTTTTTTTTTTTXTT", "TPPPPPPPPPPPPPPPPPTTTTTT", "TPPPPPPPPPPPPPPPPPTTTTTT",
        "TPPPPPPPPPPPPPPPPPTTTTTT", "TPPPPPPPPPPPPPPPPPGGGGGG", "TPPPPPPPPPPPPPPPPPT00000",
        "TPPPPPPPPPPPPPPPPPT00000", "TPPPPPPPPPPPPPPPPPT00000", "TPPPPPPPPPPPPPPPPPT00000",
        "TPPPPPPPPPPPPPPPPPT00000", "TPPPPPPPPPPPPPPPPPT00000", "TPPPPPPPPPPPPPPPPPT00000",
        "TPPPPPPPPPPPPPPPPPT00000", "TPPPPPPPPPPPPPPPPPT00000", "TPPPPPPPPPPPPPPPPPT00000",
        "TTTTTTTTBBBBTTTTTTT00000",
    };
    return rows;
}

// A game under way as the objects see it: the game controller, its island screen and the island
// world on that screen, all handed to the entity manager. The world has no grid yet.
inline QLMFramework::CTerrainEntity* OpenGameIsland(QLMFramework::EntityManager& manager,
                                                    QLMFramework::CPlayScreen** controller = nullptr)
{
    auto* game = new QLMFramework::CPlayScreen();
    manager.AddEntity(game);
    auto* island = new QLMFramework::CTerrainScreen();
    game->m_pTerrainScreen = island;
    manager.AddEntity(island);
    auto* world = new QLMFramework::CTerrainEntity();
    world->SetParent(island);
    island->m_pWorld = world;
    manager.AddEntity(world);
    if (controller)
        *controller = game;
    return world;
}

// A game under way as the player has it: the game controller and its island screen as the game
// makes it (layer 30, its bar of buttons and its own world), handed to the entity manager.
inline QLMFramework::CTerrainScreen* OpenIslandScreen(QLMFramework::EntityManager& manager,
                                                      QLMFramework::CPlayScreen** controller = nullptr)
{
    auto* game = new QLMFramework::CPlayScreen();
    manager.AddEntity(game);
    auto* screen = new QLMFramework::CTerrainScreen("terrain");
    screen->SetLayer(30.0f);
    game->m_pTerrainScreen = screen;
    manager.AddEntity(screen);
    if (controller)
        *controller = game;
    return screen;
}

// The child's attributes in the order written, as "name=value" joined by spaces; "none" without
// the child.
inline std::string SavedChild(QLMFramework::CObject& object, const char* child)
{
    TiXmlElement element("object");
    EXPECT_TRUE(object.SaveToXml(element));
    const TiXmlElement* saved = element.FirstChildElement(child);
    if (!saved)
        return "none";
    std::string text;
    for (const TiXmlAttribute* attribute = saved->FirstAttribute(); attribute; attribute = attribute->Next())
        text += std::string(text.empty() ? "" : " ") + attribute->Name() + "=" + attribute->Value();
    return text;
}

} // namespace QLMTest
