#pragma once

#include "minigames/sprout/PieceEntity.h"
#include "minigames/sprout/SproutScreen.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace QLMTest
{

// One piece of the sprout's way and the type it must be turned to.
struct SSproutStep
{
    int column, row;
    int type;
};

// A small solver of sprout levels: a way from the current piece (the seed) to the flower cell
// through pieces not grown yet, each used once, trying every type a piece can be turned to. Empty
// when there is none.
class CSproutWayFinder
{
public:
    explicit CSproutWayFinder(QLMFramework::CMiniGame_1_Screen& screen) : m_Screen(screen) {}

    std::vector<SSproutStep> Find()
    {
        using P = QLMFramework::CPieceEntity;
        m_Way.clear();
        m_Used.clear();
        const P* seed = m_Screen.GetCurrentPiece();
        for (int column = 0; seed && column < m_Screen.GetColumnCount(); ++column)
        {
            for (int row = 0; row < m_Screen.GetRowCount(); ++row)
            {
                if (At(column, row) == seed)
                {
                    m_Used.emplace_back(column, row);
                    return Enter(column, row - 1, P::END_SOUTH) ? m_Way : std::vector<SSproutStep>{};
                }
            }
        }
        return {};
    }

private:
    QLMFramework::CPieceEntity* At(int column, int row) const
    {
        return m_Screen.GetPieceAt(static_cast<float>(column), static_cast<float>(row));
    }
    static int Opposite(int end)
    {
        using P = QLMFramework::CPieceEntity;
        switch (end)
        {
        case P::END_NORTH:
            return P::END_SOUTH;
        case P::END_SOUTH:
            return P::END_NORTH;
        case P::END_EAST:
            return P::END_WEST;
        default:
            return P::END_EAST;
        }
    }
    // The cell entered by the end facing the piece before it.
    bool Enter(int column, int row, int facing)
    {
        using P = QLMFramework::CPieceEntity;
        const P* piece = At(column, row);
        if (!piece || piece->GetProgress() > 0.0f ||
            std::find(m_Used.begin(), m_Used.end(), std::make_pair(column, row)) != m_Used.end())
            return false;
        if (piece->GetRole() == P::ROLE_FLOWER)
            return facing == P::END_SOUTH || facing == P::END_NORTH;
        if (piece->GetRole() != P::ROLE_PIPE || piece->GetType() > P::TYPE_SOUTH_WEST)
            return false;
        // A straight turns into either straight, a turn into any turn.
        static const int kEnds[][2] = {{P::END_NORTH, P::END_SOUTH}, {P::END_EAST, P::END_WEST},
                                       {P::END_NORTH, P::END_EAST},  {P::END_NORTH, P::END_WEST},
                                       {P::END_SOUTH, P::END_EAST},  {P::END_SOUTH, P::END_WEST}};
        const bool straight = piece->GetType() <= P::TYPE_EAST_WEST;
        m_Used.emplace_back(column, row);
        for (int type = straight ? 0 : 2; type <= (straight ? 1 : 5); ++type)
        {
            const int* ends = kEnds[type];
            if (ends[0] != facing && ends[1] != facing)
                continue;
            const int exit = ends[0] == facing ? ends[1] : ends[0];
            m_Way.push_back({column, row, type});
            const int nextColumn = column + (exit == P::END_EAST) - (exit == P::END_WEST);
            const int nextRow = row + (exit == P::END_SOUTH) - (exit == P::END_NORTH);
            if (Enter(nextColumn, nextRow, Opposite(exit)))
                return true;
            m_Way.pop_back();
        }
        m_Used.pop_back();
        return false;
    }

    QLMFramework::CMiniGame_1_Screen& m_Screen;
    std::vector<SSproutStep> m_Way;
    std::vector<std::pair<int, int>> m_Used;
};

} // namespace QLMTest
