#pragma once

#include "gamedata/Cargo.h"
#include "gamedata/Enums.h"
#include "kit/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace QLMFramework
{

// The prototype of an object that can stand on the island: its picture, kind, storage, building
// cost, construction stages and the cells it covers. Objects and saved games name it by its id.
struct SUniqueObject
{
    // The footprint character a fresh footprint is filled with; it only counts in the placement
    // test.
    static constexpr char kFieldFill = '-';

    // Rows of '-' characters, each rowLength long.
    void SetFieldSize(std::uint32_t rows, std::uint32_t rowLength);
    // An unknown name gives NONE.
    void SetKindByName(const std::string& name);
    bool HasTextureRect() const;
    // The row (x) and character index (y) of the first 'X', rows in order; (0, 0) without one.
    CVector FindAnchorCell() const;

    std::int32_t m_nId = 0;
    std::string m_sTexture;
    float m_fHotX = 0.0f;
    float m_fHotY = 0.0f;
    std::int32_t m_nKind = NONE;
    // What the object holds or gives, such as the storage a building adds. Grass is never set.
    SCargo m_Resources;
    // Wood, stones and skins that building the object takes.
    SCargo m_BuildCost;
    // The part of the texture that shows the object, with x, y, width and height in x1, y1, x2,
    // y2; all four 0 mean the whole texture.
    CRect m_TextureRect;
    std::int32_t m_nResGroup = -1;
    float m_fMaxBuild = 1.0f;
    std::int32_t m_nCurrStateBuild = 0;
    std::int32_t m_nMaxStateBuild = 2;
    // Row r covers the island cells r columns right of the footprint's first column; character c
    // of a row covers the cell c rows down. 'X' body (the first is the anchor), 'G' a gathering
    // cell, 'T' a blocked cell, '0' nothing; other characters only count in the placement test.
    std::vector<std::string> m_Field;
    std::uint32_t m_nFieldRows = 0;
    std::uint32_t m_nFieldRowLength = 0;
    float m_fOffProgressBuildX = 0.0f;
    float m_fOffProgressBuildY = 0.0f;
};

// Owned prototypes in reading order; each keeps its address while the list grows.
using PrototypeList = std::vector<std::unique_ptr<SUniqueObject>>;

} // namespace QLMFramework
