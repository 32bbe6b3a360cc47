#pragma once

namespace QLMFramework
{

class CMiniGameRegistry;

// Every mini-game, under its identifier: the game controller and the main menu's list open them
// through the registry.
void RegisterMiniGames(CMiniGameRegistry& registry);

} // namespace QLMFramework
