#include "objects/Stable.h"

#include "gamedata/DataReading.h"
#include "gamedata/UniqueObject.h"

#include <cstddef>
#include <string>
#include <vector>

namespace QLMFramework
{

bool CStableEntity::IsEnclosureCell(const CVector& cell) const
{
    if (!m_pPrototype)
        return false;
    const CVector anchor = m_pPrototype->FindAnchorCell();
    const int p = CutToInt(cell.x - (m_Cell.x - anchor.x));
    const int q = CutToInt(cell.y - (m_Cell.y - anchor.y));
    const std::vector<std::string>& field = m_pPrototype->m_Field;
    if (p < 0 || static_cast<std::size_t>(p) >= field.size())
        return false;
    const std::string& column = field[static_cast<std::size_t>(p)];
    return q >= 0 && static_cast<std::size_t>(q) < column.size() &&
           column[static_cast<std::size_t>(q)] == 'P';
}

} // namespace QLMFramework
