#pragma once

namespace QLMFramework
{

class AudioManager;
class CEntity;
class EntityManager;
class ResourceManager;

// The engine's managers as an entity reaches them; none while the entity has no engine or the
// engine runs without that manager (tools, tests).
ResourceManager* ResourcesOf(const CEntity& entity);
EntityManager* ManagerOf(const CEntity& entity);
AudioManager* AudioOf(const CEntity& entity);
// Plays the named sound once; silent without an audio manager.
void PlaySound(const CEntity& entity, const char* name);

} // namespace QLMFramework
