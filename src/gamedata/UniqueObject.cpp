/*
 * Sizes and searches an object's character field, resolves its kind through the data manager and
 * tells whether a texture rectangle is set.
 */
#include "gamedata/UniqueObject.h"

#include "gamedata/GameDataManager.h"

namespace QLMFramework
{

void SUniqueObject::SetFieldSize(std::uint32_t rows, std::uint32_t rowLength)
{
    m_nFieldRows = rows;
    m_nFieldRowLength = rowLength;
    // Replaces the old rows, so marks made earlier are lost.
    m_Field.assign(rows, std::string(rowLength, kFieldFill));
}

void SUniqueObject::SetKindByName(const std::string& name)
{
    m_nKind = GetGameDataManager().GetObjectKindByName(name);
}

bool SUniqueObject::HasTextureRect() const
{
    // All zeros stands for no rectangle.
    return m_TextureRect.x1 != 0.0f || m_TextureRect.y1 != 0.0f || m_TextureRect.x2 != 0.0f ||
           m_TextureRect.y2 != 0.0f;
}

CVector SUniqueObject::FindAnchorCell() const
{
    // The first 'X' wins, row by row; one at the third character of the second row gives (1, 2),
    // row first.
    for (std::size_t row = 0; row < m_Field.size(); ++row)
    {
        const std::string::size_type character = m_Field[row].find('X');
        if (character != std::string::npos)
            return CVector(static_cast<float>(row), static_cast<float>(character));
    }
    return CVector(0.0f, 0.0f);
}

} // namespace QLMFramework
