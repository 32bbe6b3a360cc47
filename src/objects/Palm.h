#pragma once

#include "objects/Object.h"

namespace QLMFramework
{

// A palm; its fruit grows back after the tribe gathered it.
class CPalmEntity : public CObject
{
public:
    using CObject::CObject;

    // Banana and coconut palms carry fruit; bare palms only give wood.
    bool BearsFruit();
    // A negative amount leaves the palm empty.
    void SetFruit(float amount);
    // Adds the fruit left as "cargo" for a fruit palm.
    bool SaveToXml(TiXmlElement& element) override;
    bool LoadFromXml(const TiXmlElement& element) override;

    // A new palm carries a full crop; 0 while it carries no fruit.
    float m_fFruit = 30.0f;
};

// A fern; the shaman's fern of longevity is one too.
class CGrassEntity : public CObject
{
public:
    CGrassEntity();

    std::int32_t GetKind() override { return FERN_HEALTH; }
    // Stands on the cell, drawn in the order of its row.
    void SetCell(const CVector& cell) override;

    bool IsShamanFern() const { return m_bShaman; }
    void MakeShamanFern();
    // Fills the world's "grass" element: the cell, and "longevity" for the shaman's fern.
    bool SaveToXml(TiXmlElement& element) override;
    // False for a cell that is neither on the grid nor the place where a fern waits for room.
    bool LoadFromXml(const TiXmlElement& element) override;

    bool m_bShaman = false;
};

} // namespace QLMFramework
