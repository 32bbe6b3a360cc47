/*
 * Runs a picture puzzle whose tiles are put right by swapping them two at a time. The constructor
 * gives each tile its home slot, and Shuffle then moves every one of them away from it. A first
 * press selects a tile and a second one on another tile tries to swap the two. Update watches for
 * all tiles resting at home and starts the win timer, after which tile presses are ignored.
 */
#include "minigames/footprints/AnimalsScreen.h"

#include "framework/gui/SceneryEntities.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/ResGroupCounter.h"
#include "gamedata/Enums.h"
#include "kit/ResourceManager.h"
#include "minigames/footprints/BttnFoot.h"
#include "minigames/frame/StartHintMiniGameScreen.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace QLMFramework
{

namespace
{

// Only this game draws the pictures of its group.
constexpr int kResourceGroup = 116;
constexpr float kWinSeconds = 3.0f;
constexpr float kTileBaseDepth = 9.0f;

// The standard shuffle on the rand generator, as the other mini-games draw their choices.
template <class T> void ShuffleWithRand(T& items)
{
    // Walks back from the end and swaps each place with a random one at or before it: for i = 4,
    // index 3 trades with one of 0 to 3. Empty and one-element lists are left alone.
    for (std::size_t i = items.size(); i > 1; --i)
        std::swap(items[i - 1], items[static_cast<std::size_t>(std::rand()) % i]);
}

} // namespace

CAnimalsScreen::CAnimalsScreen() : COneLevelScreen(MAGIC_PLACE_ANIMALS)
{
    GetResGroupCounter().Acquire(kResourceGroup);
    SetBackground("BgAnimals");
    EntityManager* manager = ManagerOf(*this);
    // Without a manager the tiles stay null, which Update and OnButtonPress check for.
    if (!manager)
        return;
    ResourceManager* resources = ResourcesOf(*this);
    for (int i = 1; i <= CBttnFoot::kSlotCount; ++i)
    {
        const std::string number = std::to_string(i);
        auto* tile = new CBttnFoot("AnimalsBttnFoot_" + number, this);
        tile->SetParent(this);
        tile->SetDepth(kTileBaseDepth + static_cast<float>(i));
        // Tile numbers count from 1 and slots from 0, so "AnimalsBttnFoot_1" is at home on slot 0.
        tile->m_nCorrectSlot = i - 1;
        tile->PlaceOnSlot(i - 1);
        tile->SetSprite(resources ? resources->GetSprite(tile->GetName()) : nullptr);
        manager->AddEntity(tile);
        tile->SetLitSprite(resources ? resources->GetSprite("AnimalsBttnFootLight_" + number) : nullptr);
        m_Tiles[static_cast<std::size_t>(i - 1)] = tile;
    }
    // Must follow the loop, since Shuffle uses every tile without a null check.
    Shuffle();
    if (CSpriteEntity* background = GetBackground())
        m_Twigs = AddFramingTwigs(*background, *manager, 1.0f);
}

CAnimalsScreen::~CAnimalsScreen()
{
    GetResGroupCounter().Release(kResourceGroup);
}

void CAnimalsScreen::Shuffle()
{
    std::array<int, CBttnFoot::kSlotCount> slots{};
    std::iota(slots.begin(), slots.end(), 0);
    const auto anyHome = [this]
    {
        return std::any_of(m_Tiles.begin(), m_Tiles.end(),
                           [](const CBttnFoot* tile) { return tile->IsOnCorrectSlot(); });
    };
    // Redraws until no tile is at home, so the game never starts partly solved. Roughly 37% of
    // random orders qualify, so about three tries are usual; a single slot could never qualify and
    // would loop forever.
    do
    {
        // Each try reorders the same set of slot numbers, so no two tiles ever share a slot.
        ShuffleWithRand(slots);
        for (std::size_t k = 0; k < m_Tiles.size(); ++k)
            m_Tiles[k]->PlaceOnSlot(slots[k]);
    } while (anyHome());
}

void CAnimalsScreen::Update(float dt)
{
    COneLevelScreen::Update(dt);
    OpenRulesOnce(*this, MAGIC_PLACE_ANIMALS, "TEXT_START_ANIMALS_GAME");
    // The timer check makes the win start only once. Tiles are created all together or not at all,
    // so testing the first is enough.
    if (HasWinTimer() || !m_Tiles[0])
        return;
    // A tile still moving does not count, so the win waits until the last swap has visibly
    // finished.
    const bool solved =
        std::all_of(m_Tiles.begin(), m_Tiles.end(),
                    [](const CBttnFoot* tile) { return tile->IsOnCorrectSlot() && !tile->IsMoving(); });
    if (!solved)
        return;
    HideSkipButton();
    StartWinTimer(kWinSeconds);
}

void CAnimalsScreen::DeselectAll()
{
    for (CBttnFoot* tile : m_Tiles)
        tile->SetSelected(false);
}

void CAnimalsScreen::OnButtonPress(const std::string& name)
{
    COneLevelScreen::OnButtonPress(name);
    // The null test covers a screen without tiles. Once a name has matched, all tiles exist and
    // the code below can use them directly.
    const auto pressed =
        std::find_if(m_Tiles.begin(), m_Tiles.end(),
                     [&name](const CBttnFoot* tile) { return tile && tile->GetName() == name; });
    if (pressed == m_Tiles.end() || HasWinTimer())
        return;
    CBttnFoot& tile = **pressed;
    if (tile.IsSelected())
    {
        tile.SetSelected(false);
        return;
    }
    const auto selected = std::find_if(m_Tiles.begin(), m_Tiles.end(),
                                       [](const CBttnFoot* other) { return other->IsSelected(); });
    if (selected == m_Tiles.end())
    {
        tile.SetSelected(true);
        return;
    }
    // When the swap is refused the selection moves to the tile just pressed. Everything is
    // deselected first, so at most one tile is ever selected.
    const bool swapped = (*selected)->TrySwap(tile);
    DeselectAll();
    if (swapped)
        PlaySound(*this, "Turn");
    else
        tile.SetSelected(true);
}

} // namespace QLMFramework
