#pragma once

#include "framework/scene/Entity.h"

#include <cstdint>

namespace QLMFramework
{

// The mask tool's brush cursor: a square outline under the mouse, one pixel inside the brush's
// size, in the colour of the cell kind it paints.
class CMouseTypeEntity : public CEntity
{
public:
    // Width and height in pixels; the kind is a cell kind code.
    CMouseTypeEntity(int width, int height, std::int32_t kind);
    ~CMouseTypeEntity() override;

    // Four lines at the core's mouse position, whatever the entity's own position.
    void Render() override;

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    std::int32_t GetKind() const { return m_nKind; }

private:
    int m_nWidth;
    int m_nHeight;
    std::int32_t m_nKind;
};

} // namespace QLMFramework
