#pragma once

namespace QLMFramework
{

class CMiniGameRegistry;

// Every mini-game that is in the game, under its identifier: the game controller and the main
// menu's list open them through the registry. A game not registered shows its stand-in.
void RegisterMiniGames(CMiniGameRegistry& registry);

} // namespace QLMFramework
