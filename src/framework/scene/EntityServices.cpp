/*
 * Looks up the engine's services through an entity's engine pointer and gives null when the entity
 * has no engine. PlaySound builds on that lookup, so without an audio manager the request is
 * dropped silently.
 */
#include "framework/scene/EntityServices.h"

#include "framework/app/Engine.h"
#include "framework/scene/Entity.h"
#include "framework/sound/AudioManager.h"

namespace QLMFramework
{

ResourceManager* ResourcesOf(const CEntity& entity)
{
    return entity.m_pEngine ? entity.m_pEngine->m_pResourceManager : nullptr;
}

EntityManager* ManagerOf(const CEntity& entity)
{
    return entity.m_pEngine ? entity.m_pEngine->m_pEntityManager : nullptr;
}

AudioManager* AudioOf(const CEntity& entity)
{
    return entity.m_pEngine ? entity.m_pEngine->m_pAudioManager : nullptr;
}

void PlaySound(const CEntity& entity, const char* name)
{
    if (AudioManager* audio = AudioOf(entity))
        audio->PlaySound(name, false);
}

} // namespace QLMFramework
