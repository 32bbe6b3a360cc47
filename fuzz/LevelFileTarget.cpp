// The level files of the match-three, sprout, bricks and puzzle games
// ("data\Location\<game>\level_*.xml"): the first byte of an input picks the game (modulo 4: 0
// match-three, 1 sprout, 2 bricks, 3 puzzle), the rest is the file. The level is opened as the
// game's level list opens it, on an engine without pictures, runs a few frames and is closed.

#include "FuzzCore.h"
#include "FuzzOutcome.h"
#include "FuzzScratch.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "minigames/bricks/BricksParser.h"
#include "minigames/bricks/BricksScreen.h"
#include "minigames/match3/Match3Parser.h"
#include "minigames/match3/Match3Screen.h"
#include "minigames/puzzle/PuzzleScreen.h"
#include "minigames/sprout/SproutScreen.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

QLMFramework::CEngine* g_pEngine = nullptr;

constexpr int kFrames = 10;
constexpr float kFrameSeconds = 0.05f;

// Whether the level opened a screen with its field.
template <class TScreen> bool HasField(const TScreen* screen)
{
    return screen && screen->GetField();
}

bool OpenLevel(std::int32_t miniGame)
{
    switch (miniGame)
    {
    case QLMFramework::MAGIC_PLACE_REPLACE:
        return HasField(QLMFramework::OpenMatch3Level(0));
    case QLMFramework::MAGIC_PLACE_SPROUT:
        return HasField(QLMFramework::OpenSproutLevel(0));
    case QLMFramework::MAGIC_PLACE_BRICK:
        return HasField(QLMFramework::OpenBricksLevel(0));
    default:
        return HasField(QLMFramework::OpenPuzzleLevel(0));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_pEngine = &QLMFuzz::StartFuzzEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    constexpr std::int32_t kMiniGames[] = {QLMFramework::MAGIC_PLACE_REPLACE,
                                           QLMFramework::MAGIC_PLACE_SPROUT, QLMFramework::MAGIC_PLACE_BRICK,
                                           QLMFramework::MAGIC_PLACE_PUZZLE};
    const std::int32_t miniGame = kMiniGames[data[0] % 4];
    g_pEngine->m_pCore->Random_Seed(1);
    std::srand(1);
    const std::string path = QLMFuzz::CFuzzScratch::Get().Write("level.xml", data + 1, size - 1);
    QLMFramework::GameDataManager& game = QLMFramework::GetGameDataManager();
    const auto saved = game.m_LevelLists;
    game.m_LevelLists[miniGame] = {{path, 400.0f, 300.0f}};

    QLMFuzz::ReportRead(OpenLevel(miniGame));
    QLMFramework::EntityManager& entities = *g_pEngine->m_pEntityManager;
    for (int frame = 0; frame < kFrames; ++frame)
        entities.Update(kFrameSeconds);
    // Whatever the level opened goes, as when the player leaves: the screens first, then at the
    // next two updates everything on them.
    for (QLMFramework::CEntity* screen : entities.GetScreenStack())
        screen->Kill();
    while (!entities.GetScreenStack().empty())
        entities.RemoveScreen(entities.GetScreenStack().back());
    entities.Update(0.0f);
    entities.Update(0.0f);
    game.m_LevelLists = saved;
    return 0;
}
