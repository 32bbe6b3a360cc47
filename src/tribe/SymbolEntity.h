#pragma once

#include "framework/scene/Entity.h"
#include "gamedata/HumanLook.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace QLMFramework
{

class CHumanEntity;

// A person's portrait: a round frame whose ring of beads lights up in rainbow colours as the
// person nears the end of its life span, and over it the face with its hair and ornament. The
// window that shows it gives it its position, layer and depth.
class CSymbolEntity : public CEntity
{
public:
    // One bead of the ring, relative to the portrait's position; the angle in radians.
    struct SIndicatorPlace
    {
        float x, y, angle;
    };

    // The island's person with that id, looked up each time it is drawn. A portrait that finds no
    // such person now stays empty; once it has found its person, it keeps drawing what it drew last
    // after the person left the island, so that its window can fade out whole.
    explicit CSymbolEntity(std::int32_t personId);
    // An adult of that look with an unlit ring; nobody wears it, so the portrait is not updated.
    explicit CSymbolEntity(const SHumanLook& look);

    // The ring first, then the face.
    void Render() override;

    static std::string GetFaceSpriteName(const SHumanLook& look);
    static std::string GetBackSpriteName(const SHumanLook& look);
    static std::string GetFrontSpriteName(const SHumanLook& look);

    // Builds the process-wide ring places and colours the first time; later calls do nothing.
    static void InitIndicatorTables();
    // Appends count colours from 'from' towards 'to', stopping short of it: each channel moves by
    // |to - from| / count (integer division) a step; the alpha is 0xFF.
    static void MakeGradient(std::uint32_t from, std::uint32_t to, int count,
                             std::vector<std::uint32_t>& out);
    // The RGB of the ring's colour 0..35; red for any other index.
    static std::uint32_t GetIndicatorColor(int index);
    // The ring's places, the same for both sexes.
    static const std::vector<SIndicatorPlace>& GetIndicatorPlaces(bool man);

    // The frame and its beads; age x places / life span of them lit (whole years, integer division),
    // none for a life span that is not above 0, never more than the ring has.
    void DrawIndicator(bool man, int age, int lifeSpan);
    // Back hair, face, front hair and ornament at the offset of the sex, or of a child below 10.
    void DrawFace(const SHumanLook& look, int age);

private:
    void TakeFrom(const CHumanEntity& person);

    // None for a look portrait.
    std::optional<std::int32_t> m_PersonId;
    // Empty while there is nothing to draw.
    std::optional<SHumanLook> m_Look;
    // In whole years, as last drawn.
    int m_nAge = 0;
    int m_nLifeSpan = 0;
};

} // namespace QLMFramework
