#include "objects/Totem.h"

#include "frontend/PlayScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"

#include <utility>

namespace QLMFramework
{

void CTotemEntity::StartMiniGame(std::int32_t kind)
{
    static constexpr std::pair<std::int32_t, std::int32_t> kGames[] = {
        {TOTEM_1, MAGIC_PLACE_REPLACE}, {TOTEM_2, MAGIC_PLACE_SPROUT}, {TOTEM_3, MAGIC_PLACE_BRICK}};
    CPlayScreen* game = GetGameDataManager().m_pGameController;
    for (const auto& [totem, miniGame] : kGames)
    {
        if (totem == kind && game)
            game->OpenMiniGame(miniGame);
    }
}

} // namespace QLMFramework
