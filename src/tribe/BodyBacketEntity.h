#pragma once

#include "tribe/PartBodyEntity.h"

#include <cstdint>

namespace QLMFramework
{

// The basket a grown person carries, untinted, with what lies in it drawn on top frame by frame
// in step with the bare body. The load is the only part made anew on every change.
class CBodyBacketEntity : public CPartBodyEntity
{
public:
    // Resource kinds 0..11 have a load picture; 12 is an empty basket.
    static constexpr std::int32_t kNothing = 12;

    CBodyBacketEntity() = default;

    // Appends "BodyBacket" with the content kind.
    bool SaveToXml(TiXmlElement& element) const override;
    // Reads the content kind from the first "BodyBacket", when there is one; a kind that is not a
    // number from 0 to 12 is refused as a damaged document, keeping the old one. Builds no content.
    bool LoadFromXml(const TiXmlElement& element) override;
    void HideParts() override;
    void RemoveParts() override;

    // Stores the sex and builds the basket parts: gathering, carrying and, for a woman, fishing.
    void CreateParts(bool isMan);
    // Replaces the content by the load of the kind for the state, child of the basket.
    void CreateContent(int state, std::int32_t kind);
    // Shows the state's basket with the kind's load following the animation; without a basket
    // part or an animation to follow, no load.
    void SetActionAndContent(int state, int mode, std::int32_t kind, const CAnimEntity* follow);
    void SetDirectionSynced(int direction, const CAnimEntity* follow);
    void RemoveContent();
    // The load draws just above the basket.
    void SetDepth(float depth);

    std::int32_t GetContentKind() const { return m_nContentKind; }
    CAnimStateBody* GetContent() const { return m_pContent; }

private:
    std::int32_t m_nContentKind = kNothing;
    CAnimStateBody* m_pContent = nullptr;
};

} // namespace QLMFramework
