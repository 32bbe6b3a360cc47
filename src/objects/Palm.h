#pragma once

#include "objects/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace QLMFramework
{

class CAnimationEffector;
class CSpriteEntity;

// A palm: bare palms give wood, banana and coconut palms give fruit until they are empty and then
// grow it back. A twig of its crown sways, and so does the twig's shadow on the ground.
class CPalmEntity : public CObject
{
public:
    // What a person takes from the palm, in the numbering of the people's loads.
    enum : std::int32_t
    {
        YIELD_BANANAS = 0,
        YIELD_COCONUTS = 1,
        YIELD_WOOD = 2,
    };
    static constexpr float kFullCrop = 30.0f;

    CPalmEntity(const SUniqueObject* prototype, float depth, const CVector& position);

    // The fruit is hidden while it grows back.
    void Render() override;
    // A fruit palm adds the fruit left as "cargo", and "regeneration_fruit" while it regrows.
    bool SaveToXml(TiXmlElement& element) override;
    // False for a number that is not one.
    bool LoadFromXml(const TiXmlElement& element) override;
    // The end of the regrowth.
    void OnTimer(int timerId, int eventId) override;

    std::int32_t GetYield() const { return m_nYield; }
    // A negative amount empties the palm and starts the regrowth.
    void SetFruit(float amount);
    // The fruit comes back a minute after it was gathered; elapsed seconds of that minute have
    // passed already.
    void StartRegrowthTimer(float elapsed);
    bool IsRegrowing() const { return m_pRegrowthTimer != nullptr; }
    float GetRegrowthTime() const;
    // Cell offsets from the palm where a woodcutter or a feeding dinosaur stands; only the bare
    // palms have them.
    void GetStandOffsets(std::vector<CVector>& offsets);

    float m_fFruit = kFullCrop;

private:
    struct SFruitSprite
    {
        CSprite* sprite;
        CVector offset;
    };

    void AddFruitSprite(const std::string& name, const CVector& offset);

    std::vector<SFruitSprite> m_FruitSprites;
    std::int32_t m_nYield = YIELD_WOOD;
    CTimer* m_pRegrowthTimer = nullptr;
};

// A fern: people eat it or pick it up. While nobody looks it moves now and then to another place
// the shaman can reach. The shaman's fern of longevity is drawn apart, with blooms rising from it.
class CGrassEntity : public CObject
{
public:
    CGrassEntity();

    // Replaces every bloom whose rise is over.
    void Update(float dt) override;
    std::int32_t GetKind() override { return FERN_HEALTH; }
    // Stands on the cell, drawn in the order of its row.
    void SetCell(const CVector& cell) override;
    // Tries to move unless it is in view.
    void OnTimer(int timerId, int eventId) override;

    bool IsShamanFern() const { return m_bShaman; }
    void MakeShamanFern();
    // Moves to a free cell and waits a full period before the next try.
    void RelocateRandomly();
    // A vacant cell out of view that the shaman can reach, or the place where a fern waits off the
    // island when none was found.
    CVector FindFreeCell();
    // Fills the world's "grass" element: the cell, and "longevity" for the shaman's fern.
    bool SaveToXml(TiXmlElement& element) override;
    // False for a cell that is neither on the grid nor the place where a fern waits for room.
    bool LoadFromXml(const TiXmlElement& element) override;

    CTimer* GetRelocationTimer() const { return m_pRelocationTimer; }
    const std::vector<CSpriteEntity*>& GetBlooms() const { return m_Blooms; }

    bool m_bShaman = false;

private:
    // Both null for a fern without a picture.
    void AddBloom(CSpriteEntity*& bloom, CAnimationEffector*& effector);

    CTimer* m_pRelocationTimer = nullptr;
    // Paired by index; an entry stays null for a fern without a picture.
    std::vector<CSpriteEntity*> m_Blooms;
    std::vector<CAnimationEffector*> m_BloomEffectors;
};

} // namespace QLMFramework
