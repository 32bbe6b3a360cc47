/*
 * Links three totems to their stones, the player's profile and their mini-games through one table,
 * and flies the spark shown before a mini-game. CTotemEntity looks kinds up in kTotems: a match on
 * the second stage can hold building back, a match on the finished kind opens a mini-game or
 * records the totem, and other kinds are built as plain objects. The spark is a chain of children,
 * the entity over a particle over an effector, and IsAnimationFinished reads the effector's state.
 */
#include "objects/Totem.h"

#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/LiveChild.h"
#include "framework/scene/VisualEntities.h"
#include "frontend/PlayScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "world/TerrainEntity.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace QLMFramework
{

namespace
{

// The number is what the profile's counter and the terrain's stones go by. A kind outside the
// table gives null in both searches below.
struct STotem
{
    std::int32_t number;
    std::int32_t finished;
    std::int32_t secondStage;
    std::int32_t miniGame;
};
constexpr STotem kTotems[] = {
    {1, TOTEM_1, TOTEM_1_BASIS_2, MAGIC_PLACE_REPLACE},
    {2, TOTEM_2, TOTEM_2_BASIS_2, MAGIC_PLACE_SPROUT},
    {3, TOTEM_3, TOTEM_3_BASIS_2, MAGIC_PLACE_BRICK},
};

const STotem* FindFinished(std::int32_t kind)
{
    const auto found = std::find_if(std::begin(kTotems), std::end(kTotems),
                                    [kind](const STotem& totem) { return totem.finished == kind; });
    return found != std::end(kTotems) ? found : nullptr;
}

const STotem* FindSecondStage(std::int32_t kind)
{
    const auto found = std::find_if(std::begin(kTotems), std::end(kTotems),
                                    [kind](const STotem& totem) { return totem.secondStage == kind; });
    return found != std::end(kTotems) ? found : nullptr;
}

// The flight: 16 keys half a second apart, swinging between x -50 and 50 while it sinks from
// y -80 to 70.
constexpr int kFlightKeys = 16;
constexpr float kFlightStep = 0.5f;
constexpr float kFlightSwing = 50.0f;
constexpr float kFlightDrop = 10.0f;
// Key i lies at (i - 8) x 10 on y: -80 for key 0, 0 for key 8 and 70 for key 15, which comes at 15
// x 0.5 = 7.5 seconds.
constexpr int kFlightMiddleKey = 8;
constexpr float kFlightDepth = 1.0f;

} // namespace

CTotemEntity::CTotemEntity(const SUniqueObject* prototype, float depth, const CVector& position)
    : CObject(prototype, depth, position)
{
    const STotem* totem = FindFinished(GetKind());
    SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
    if (totem && profile)
        profile->OpenMiniGame(totem->miniGame);
}

CObject* CTotemEntity::BuildStep(float work, std::string& idea)
{
    // The stones are checked before the base call, so no work is added while one is missing.
    // Without a world the check is skipped.
    const STotem* waiting = FindSecondStage(GetKind());
    if (waiting && m_pTerrain && !m_pTerrain->AreAllPuzzlePartsFound(waiting->number))
    {
        idea = "IdeasNoJewel";
        return nullptr;
    }
    CObject* next = CObject::BuildStep(work, idea);
    // Nothing is recorded unless the base call hands back a finished totem. The counter then moves
    // to its number plus one: finishing totem 2 with the counter at 2 gives 3, and finishing totem
    // 1 again at 3 leaves 3.
    const STotem* finished = next ? FindFinished(next->GetKind()) : nullptr;
    if (!finished)
        return next;
    // A totem built again after a later one must not send the stone count back to an earlier totem.
    if (SPlayerProfile* profile = GetGameDataManager().GetActiveProfile())
        profile->SetTotem(std::max(profile->GetTotem(), finished->number + 1));
    if (m_pTerrain)
        m_pTerrain->RemovePuzzlePartsOfTotem(finished->number);
    return next;
}

void CTotemEntity::StartMiniGame(std::int32_t kind)
{
    const STotem* totem = FindFinished(kind);
    CPlayScreen* game = GetGameDataManager().m_pGameController;
    if (totem && game)
        game->OpenMiniGame(totem->miniGame);
}

CTotemParticleMiniGame::CTotemParticleMiniGame()
{
    if (EntityManager* manager = ManagerOf(*this))
    {
        auto* particle = new CParticleEntity();
        particle->SetParent(this);
        particle->SetDepth(kFlightDepth);
        particle->SetSystem("data\\Particle\\totem_start_mini_game.psi", "PartTotemStartMiniGame");
        particle->Fire();
        manager->AddEntity(particle);

        // The effector is parented to the particle, so it moves the particle and not this entity.
        auto* effector = new CAnimationEffector();
        effector->SetParent(particle);
        effector->m_nMode = 0;
        for (int i = 0; i < kFlightKeys; ++i)
        {
            const float time = kFlightStep * static_cast<float>(i);
            effector->AddKey(CAnimationEffector::TRACK_X, time, i % 2 == 0 ? -kFlightSwing : kFlightSwing);
            effector->AddKey(CAnimationEffector::TRACK_Y, time,
                             static_cast<float>(i - kFlightMiddleKey) * kFlightDrop);
        }
        effector->Start();
        manager->AddEntity(effector);
        m_pEffector = effector;
    }
    SetRenderable(false);
}

bool CTotemParticleMiniGame::IsAnimationFinished()
{
    // Its own flag: a window over the island pauses the flight without ending it.
    const CAnimationEffector* effector = LiveDescendant(*this, m_pEffector);
    // No live effector counts as finished, so a caller waiting for the end is not held up when no
    // flight was built.
    return !effector || effector->m_bPaused;
}

} // namespace QLMFramework
