#pragma once

#include "gamedata/Route.h"
#include "kit/Geometry.h"

namespace QLMFramework
{

// Takes the walker along the route while its mover stands: a leg started as the last one ended goes
// on at once with the time that arrival left over, so a long frame crosses as many cells as a row of
// short ones. At the goal the walk of the first command ends. Where blocked(cell) holds, stop() is
// called, the route dropped and the command left to plan again next frame; otherwise step(cell)
// takes the walker onto the cell and starts its leg.
template <class TMover, class TCommands, class TBlocked, class TStop, class TStep>
void FollowRouteLegs(const TMover* mover, SRoute& route, TCommands& commands, TBlocked blocked, TStop stop,
                     TStep step)
{
    while (mover && !mover->m_bActive)
    {
        if (route.GetCount() == 0)
        {
            if (!commands.empty())
                commands.front()->EndWalk();
            return;
        }
        const SRoutePoint next = route.GetPoint(route.GetCount() - 1);
        const CVector to(static_cast<float>(next.x), static_cast<float>(next.y));
        if (blocked(to))
        {
            // Still running, so the next frame ends the walk and the command searches its way again.
            if (!commands.empty())
                commands.front()->SetStarted(false);
            stop();
            route.Clear();
            return;
        }
        route.DropLast();
        step(to);
    }
}

} // namespace QLMFramework
