#pragma once

#include "minigames/frame/OneLevelScreen.h"

#include <string>
#include <vector>

namespace QLMFramework
{

class CBttnCompare;

// A spot's place on the screen, in pixels.
struct SComparePoint
{
    float x, y;
};

// The compare game: one picture whose halves hide the same six things in different places. A
// click on one of them circles it at once and its partner on the other half a moment later; the
// game is won once the last circle has fully appeared.
class CCompareScreen : public COneLevelScreen
{
public:
    // Holds the game's pictures while it runs.
    CCompareScreen();
    ~CCompareScreen() override;

    // The rules once per player; the win once every circle stands still.
    void Update(float dt) override;
    // The count of pairs found, counted at the click.
    void Render() override;
    // A spot of a pair not yet found marks the pair; anything else changes nothing.
    void OnButtonPress(const std::string& name) override;

    // A spot of the screen at that point, its circle the named resource sprite; null without an
    // entity manager.
    CBttnCompare* AddSpot(const std::string& name, const std::string& circleSprite, SComparePoint at);
    // The pairs found.
    int CountFound() const;

    // Pair i is the i-th spot of both lists.
    const std::vector<CBttnCompare*>& GetLeftSpots() const { return m_LeftSpots; }
    const std::vector<CBttnCompare*>& GetRightSpots() const { return m_RightSpots; }

private:
    // Children: they die with the screen.
    std::vector<CBttnCompare*> m_RightSpots;
    std::vector<CBttnCompare*> m_LeftSpots;
};

} // namespace QLMFramework
