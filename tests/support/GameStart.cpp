#include "support/GameStart.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "frontend/PlayScreen.h"
#include "frontend/TidewellScreen.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "world/TerrainScreen.h"

namespace QLMTest
{

bool SkipToPlayer(QLMFramework::CEngine& game)
{
    for (QLMFramework::CEntity* entity : game.m_pEntityManager->GetEntities())
    {
        if (dynamic_cast<QLMFramework::CTidewellScreen*>(entity))
            entity->Kill();
    }
    QLMFramework::GameDataManager& data = QLMFramework::GetGameDataManager();
    return data.CreateProfile("Ayla", QLMFramework::SHumanLook()) && data.SetActiveProfile("Ayla");
}

QLMFramework::CTerrainScreen* OpenIslandScreen(QLMFramework::CEngine& game)
{
    auto* controller = new QLMFramework::CPlayScreen();
    game.m_pEntityManager->AddEntity(controller);
    auto* screen = new QLMFramework::CTerrainScreen("terrain");
    screen->SetLayer(30.0f);
    game.m_pEntityManager->AddEntity(screen);
    controller->m_pTerrainScreen = screen;
    return screen;
}

} // namespace QLMTest
