#pragma once

#include "objects/Object.h"

#include <array>
#include <string>

namespace QLMFramework
{

class CSpriteEntity;

// The food depot and its stages: a basket of each food the tribe has stands before it, and a
// building picture may be drawn over or instead of its own sprite. It is not pulled down while the
// food would not fit into the storage left without it.
class CDepotEatEntity : public CObject
{
public:
    // The foods in the order the baskets follow the stock.
    static constexpr std::size_t kFoods = 5;

    // Nothing shown yet: the baskets come with the first update.
    CDepotEatEntity(const SUniqueObject* prototype, float depth, const CVector& position);

    // Shows a basket for each food of which the tribe has at least one, and flashes the building
    // picture with the depot.
    void Update(float dt) override;
    // Under the mouse, the building picture is outlined as well as the own sprite.
    void Render() override;
    // Over the own sprite or over the building picture.
    bool IsMouseOver() override;
    // The same two pictures.
    bool CoversBox(const CRect& box) override;
    // Refused with a message while the stock of any food would not fit into the storage that
    // remains without this depot.
    void AskDelete() override;

    // The named sprite of the resource script as the building picture, in place of any before;
    // none when the script lacks the name.
    void SetContentSprite(const std::string& name);
    // Shows or drops the basket of the food of that key ("banana", "coco", "fish", "eggs",
    // "bread"); other keys do nothing.
    void SetFood(bool show, const std::string& food);
    // The basket of the food of that key, or null while it is not shown.
    CSpriteEntity* GetBasket(const std::string& food) const;

    // A child drawn over the depot; null without one.
    CSpriteEntity* m_pContentSprite = nullptr;

private:
    // A basket child at the place, kept in the slot.
    void AddBasket(CSpriteEntity*& basket, const CVector& position, float depth);

    // Children, in the order of the foods; null while not shown.
    std::array<CSpriteEntity*, kFoods> m_Baskets{};
};

// The wood depot and its stages: up to three piles each of wood, stones and skins, by how full the
// island's whole storage is. It is not pulled down while the stock would not fit into the storage
// that remains without it.
class CDepotWoodEntity : public CObject
{
public:
    // Takes the piles' sprites, which the resource manager keeps.
    CDepotWoodEntity(const SUniqueObject* prototype, float depth, const CVector& position);

    // The depot, then the piles; no piles without an island world.
    void Render() override;
    // Refused with a message while the stock of wood, stones or skins would not fit into the
    // storage that remains without this depot.
    void AskDelete() override;

private:
    CSprite* m_pWoodSprite = nullptr;
    CSprite* m_pStoneSprite = nullptr;
    CSprite* m_pSkinSprite = nullptr;
};

} // namespace QLMFramework
