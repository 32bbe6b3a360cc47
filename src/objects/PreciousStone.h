#pragma once

#include "objects/Object.h"

#include <cstdint>
#include <string>

namespace QLMFramework
{

// A hidden precious stone: a part of a totem's picture that the tribe finds and carries home.
class CPuzzlePartEntity : public CObject
{
public:
    // The totems are numbered from 1; 0 is no totem.
    static constexpr std::int32_t kMaxTotem = 3;

    CPuzzlePartEntity();

    // Not hidden, neither found nor taken, and lying at the cell.
    bool IsAvailableAt(const CVector& cell) const;
    bool IsTaken() const { return m_bTaken; }
    const CVector& GetCenter() const { return m_Center; }
    const std::string& GetTextureName() const { return m_sTextureName; }
    // Also takes the picture of that name; an empty name changes nothing.
    void SetTextureName(const std::string& name);
    // Shows the stone lying at the cell, neither found nor taken.
    void PlaceAtCell(const CVector& cell);
    // Fires once when the part's clock reaches the event time.
    void StartShowTimer(float eventTime, float elapsed);
    // Appends its own "stone" to the document's "PreciousStone" element.
    bool SaveToXml(TiXmlElement& stones) override;
    // A hidden stone does not take the saved cell: it finds its place when it is shown. False for
    // a totem that does not exist or a shown stone outside the grid.
    bool LoadFromXml(const TiXmlElement& element) override;

    std::string m_sTextureName;
    bool m_bFound = false;
    bool m_bTaken = false;
    std::int32_t m_nTotem = 0;
    CVector m_Center{0.0f, 0.0f};
    // The reveal's schedule, seconds; negative while none is set.
    float m_fShowEventTime = -1.0f;
    float m_fShowElapsed = 0.0f;
};

} // namespace QLMFramework
