#include "objects/Depot.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/Timer.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/Cargo.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Sprite.h"
#include "world/TerrainEntity.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace QLMFramework
{

namespace
{

// A basket of one food before the food depot, with the food heaped in it.
struct SBasketPlace
{
    const char* pKey;
    float (SFood::*pStock)() const;
    float x, y;
    float fDepth;
    const char* pFoodSprite;
    float fFoodDepth;
};

// The baskets stand just behind the depot's own sprite, the food just in front of it, both behind
// the building picture; only the bananas are heaped in front of the picture too.
constexpr SBasketPlace kBaskets[CDepotEatEntity::kFoods] = {
    {"banana", &SFood::GetBananas, -38.0f, 61.0f, -0.00001f, "GasipaesInDepotEat", 0.0008f},
    {"coco", &SFood::GetCoco, 2.0f, 61.0f, -0.00002f, "CoconutInDepotEat", 0.00008f},
    {"fish", &SFood::GetFish, -48.0f, 35.0f, -0.00005f, "FishInDepotEat", 0.00008f},
    {"eggs", &SFood::GetEggs, -9.0f, 32.0f, -0.00006f, "EggsInDepotEat", 0.00008f},
    {"bread", &SFood::GetBake, 27.0f, 40.0f, -0.00007f, "BreadInDepotEat", 0.00008f},
};

constexpr float kPictureDepth = 0.0001f;
// The building picture flashes as the object's own sprite does: a grey added to its texels that
// fades from 51 to nothing over the 0.4 seconds of the flash.
constexpr float kBlinkSeconds = 0.4f;
constexpr float kBlinkGrey = 51.0f;
constexpr float kOutlineAlpha = 155.0f;

// A pile of the wood depot: the first pile at the offset, each further one ten pixels higher,
// shown once the island's storage of the resource is fuller than its share.
constexpr float kPileRise = 10.0f;
constexpr float kPileShares[] = {0.0f, 0.33f, 0.66f};
// Keeps the fill finite when the island has no storage for the resource.
constexpr float kEmptyStorage = 0.0001f;

const char* const kRefusalName = "no_delete";
constexpr float kRefusalTextY = -110.0f;

// The stock of the game under way; an empty one without a player.
const SCargo& Stock()
{
    static const SCargo kNoStock;
    const SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
    return profile ? profile->m_Cargo : kNoStock;
}

// The delete question while the storage left without the depot still holds the stock, which fits
// tells from the island's whole storage, the stock and the depot's own room; else the refusal. A
// depot without a prototype or an island is simply asked about.
template <class TFits> void AskDeleteUnlessNeeded(CObject& depot, const char* refusal, TFits fits)
{
    const SCargo* own = depot.GetResourceCargo();
    if (!own || !depot.m_pTerrain || fits(depot.m_pTerrain->m_StorageCapacity, Stock(), *own))
        depot.CObject::AskDelete();
    else
        ShowObjectMessage(depot.m_pEngine, kRefusalName, refusal, kRefusalTextY);
}

} // namespace

// Food depot -----------------------------------------------------------------------------------------

CDepotEatEntity::CDepotEatEntity(const SUniqueObject* prototype, float depth, const CVector& position)
    : CObject(prototype, depth, position)
{
}

// A basket appears in the frame in which its food reaches one, and goes when it falls below.
void CDepotEatEntity::Update(float dt)
{
    CObject::Update(dt);
    const SCargo& stock = Stock();
    for (std::size_t i = 0; i < kFoods; ++i)
    {
        const SBasketPlace& place = kBaskets[i];
        const bool stocked = (stock.*place.pStock)() >= 1.0f;
        if (stocked != (m_Baskets[i] != nullptr))
            SetFood(stocked, place.pKey);
    }
    if (!m_pContentSprite)
        return;
    CSprite* picture = m_pContentSprite->GetSprite();
    if (!m_pBlinkTimer)
    {
        m_pContentSprite->m_nColor = 0xFFFFFFFFu;
        picture->SetBlendMode(BLEND_DEFAULT);
        return;
    }
    const float fade = std::clamp(1.0f - m_pBlinkTimer->m_fTime / kBlinkSeconds, 0.0f, 1.0f);
    const auto grey = static_cast<std::uint32_t>(fade * kBlinkGrey);
    m_pContentSprite->m_nColor = 0xFF000000u | (grey << 16) | (grey << 8) | grey;
    picture->SetBlendMode(BLEND_COLORADD | BLEND_ALPHABLEND);
}

// The building picture draws itself as a child; the depot adds the outline round it.
void CDepotEatEntity::Render()
{
    if (!m_pContentSprite)
    {
        CObject::Render();
        return;
    }
    if (m_pSprite)
        DrawSprite(*m_pSprite);
    if (IsWorldPaused() || !IsMouseOver())
        return;
    const std::uint32_t colour = AlphaByte(GetWorldAlpha(), kOutlineAlpha) | 0x00FFFFFFu;
    GameDataManager::DrawSpriteOutline(*m_pContentSprite->GetSprite(), GetWorldX(), GetWorldY(), m_fScaleX,
                                       colour);
    if (m_pSprite)
        GameDataManager::DrawSpriteOutline(*m_pSprite, GetWorldX(), GetWorldY(), m_fScaleX, colour);
}

bool CDepotEatEntity::IsMouseOver()
{
    return (m_pSprite && IsMouseOverSprite(*m_pSprite)) ||
           (m_pContentSprite && IsMouseOverSprite(*m_pContentSprite->GetSprite()));
}

bool CDepotEatEntity::CoversBox(const CRect& box)
{
    return CObject::CoversBox(box) ||
           (m_pContentSprite && GetDrawnBox(*m_pContentSprite->GetSprite()).Intersect(box));
}

void CDepotEatEntity::AskDelete()
{
    AskDeleteUnlessNeeded(*this, "Q_DEPOT_EAT_DELETE",
                          [](const SCargo& total, const SCargo& stock, const SCargo& own)
                          {
                              return std::all_of(
                                  std::begin(kBaskets), std::end(kBaskets),
                                  [&](const SBasketPlace& place)
                                  {
                                      const auto food = place.pStock;
                                      return (total.*food)() - (stock.*food)() - (own.*food)() >= 0.0f;
                                  });
                          });
}

void CDepotEatEntity::SetContentSprite(const std::string& name)
{
    KillChild(m_pContentSprite);
    EntityManager* manager = ManagerOf(*this);
    const CSprite* named = FindScriptSprite(m_pEngine, name);
    if (!manager || !named)
        return;
    // A copy of its own, since the flash changes the sprite's blend mode.
    m_pContentSprite = new CSpriteEntity();
    m_pContentSprite->SetParent(this);
    m_pContentSprite->SetSprite(named);
    m_pContentSprite->SetDepth(kPictureDepth);
    manager->AddEntity(m_pContentSprite);
}

void CDepotEatEntity::SetFood(bool show, const std::string& food)
{
    const auto place = std::find_if(std::begin(kBaskets), std::end(kBaskets),
                                    [&food](const SBasketPlace& basket) { return food == basket.pKey; });
    if (place == std::end(kBaskets))
        return;
    CSpriteEntity*& basket = m_Baskets[static_cast<std::size_t>(place - std::begin(kBaskets))];
    KillChild(basket);
    EntityManager* manager = ManagerOf(*this);
    if (!show || !manager)
        return;
    AddBasket(basket, CVector(place->x, place->y), place->fDepth);
    auto* heap = new CSpriteEntity();
    heap->SetParent(basket);
    heap->UseSprite(FindScriptSprite(m_pEngine, place->pFoodSprite));
    heap->SetDepth(place->fFoodDepth);
    manager->AddEntity(heap);
}

CSpriteEntity* CDepotEatEntity::GetBasket(const std::string& food) const
{
    for (std::size_t i = 0; i < kFoods; ++i)
    {
        if (food == kBaskets[i].pKey)
            return m_Baskets[i];
    }
    return nullptr;
}

void CDepotEatEntity::AddBasket(CSpriteEntity*& basket, const CVector& position, float depth)
{
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    basket = new CSpriteEntity();
    basket->SetParent(this);
    basket->UseSprite(FindScriptSprite(m_pEngine, "BasketInDepotEat"));
    basket->SetPosition(position.x, position.y);
    basket->SetDepth(depth);
    manager->AddEntity(basket);
}

// Wood depot ---------------------------------------------------------------------------------------

CDepotWoodEntity::CDepotWoodEntity(const SUniqueObject* prototype, float depth, const CVector& position)
    : CObject(prototype, depth, position), m_pWoodSprite(FindScriptSprite(m_pEngine, "WoodInDepot")),
      m_pStoneSprite(FindScriptSprite(m_pEngine, "StoneInDepot")),
      m_pSkinSprite(FindScriptSprite(m_pEngine, "SkinInDepot"))
{
}

// The fill is that of the whole island's storage, so every wood depot shows the same piles.
void CDepotWoodEntity::Render()
{
    CObject::Render();
    if (!m_pTerrain)
        return;
    const SCargo& stock = Stock();
    const SCargo& total = m_pTerrain->m_StorageCapacity;
    struct SPile
    {
        CSprite* pSprite;
        std::int32_t nStock, nStorage;
        float x, y;
    };
    const SPile piles[] = {
        {m_pWoodSprite, stock.GetWood(), total.GetWood(), -14.0f, 45.0f},
        {m_pStoneSprite, stock.GetStones(), total.GetStones(), -69.0f, 35.0f},
        {m_pSkinSprite, stock.GetSkins(), total.GetSkins(), 35.0f, 45.0f},
    };
    const float x = GetWorldX(), y = GetWorldY();
    const float scaleX = GetWorldScaleX(), scaleY = GetWorldScaleY();
    const std::uint32_t colour = AlphaByte(GetWorldAlpha(), 255.0f) | 0x00FFFFFFu;
    for (const SPile& pile : piles)
    {
        if (pile.nStock < 1 || !pile.pSprite)
            continue;
        const float fill =
            static_cast<float>(pile.nStock) / (static_cast<float>(pile.nStorage) + kEmptyStorage);
        pile.pSprite->SetColor(colour);
        float rise = 0.0f;
        for (const float share : kPileShares)
        {
            if (fill > share)
                pile.pSprite->RenderEx(x + pile.x * scaleX, y + (pile.y - rise) * scaleY, 0.0f, scaleX,
                                       scaleY);
            rise += kPileRise;
        }
    }
}

void CDepotWoodEntity::AskDelete()
{
    AskDeleteUnlessNeeded(*this, "Q_DEPOT_WOOD_DELETE",
                          [](const SCargo& total, const SCargo& stock, const SCargo& own)
                          {
                              return total.GetWood() - stock.GetWood() - own.GetWood() >= 0 &&
                                     total.GetStones() - stock.GetStones() - own.GetStones() >= 0 &&
                                     total.GetSkins() - stock.GetSkins() - own.GetSkins() >= 0;
                          });
}

} // namespace QLMFramework
