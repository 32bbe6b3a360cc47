#pragma once

#include "minigames/frame/OneLevelScreen.h"

#include <array>
#include <string>
#include <vector>

namespace QLMFramework
{

class CBttnFoot;
class CTwigEntity;

// The footprints game: six tiles in a shuffled row, put in order by swapping neighbours. Pick one
// tile, then its neighbour to swap them; a tile glows while it rests in its place. Three seconds
// after the last move put every tile home, the one-level screen shows the win.
class CAnimalsScreen : public COneLevelScreen
{
public:
    // Holds the game's pictures while it runs; the tiles start with none in its place.
    CAnimalsScreen();
    ~CAnimalsScreen() override;

    // The rules once per player; the win timer once every tile rests in its place.
    void Update(float dt) override;
    // A tile's press selects, deselects or swaps; nothing once the game is won.
    void OnButtonPress(const std::string& name) override;

    // In the order of their names: tile i belongs to slot i.
    const std::array<CBttnFoot*, 6>& GetTiles() const { return m_Tiles; }
    const std::vector<CTwigEntity*>& GetTwigs() const { return m_Twigs; }

private:
    void Shuffle();
    void DeselectAll();

    // Children: they die with the screen.
    std::array<CBttnFoot*, 6> m_Tiles{};
    std::vector<CTwigEntity*> m_Twigs;
};

} // namespace QLMFramework
