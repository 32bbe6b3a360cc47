#pragma once

#include "framework/scene/EntityManager.h"
#include "framework/sound/Track.h"
#include "gamedata/Enums.h"
#include "gamedata/HumanLook.h"
#include "support/HeadlessSession.h"
#include "tribe/HumanEntity.h"
#include "world/AmbientSound.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace QLMTest
{

// Where a map puts its walker and its target.
struct SMapEnds
{
    QLMFramework::CVector start;
    QLMFramework::CVector goal;
};

inline std::int32_t KindOf(char c)
{
    switch (c)
    {
    case '#':
    case 'g':
        return QLMFramework::IMPASSABILITY;
    case '~':
        return QLMFramework::DEEP_WATER;
    case 'p':
        return QLMFramework::PASSABILITY;
    case 'd':
        return QLMFramework::DINO;
    default:
        return QLMFramework::NONE;
    }
}

// The name of the sound the world plays at the entity (an entity emits one at a time); empty for
// none.
inline std::string HeardAt(const QLMFramework::CTerrainEntity& world, const QLMFramework::CEntity& emitter)
{
    for (const auto& sound : world.m_AmbientSounds)
    {
        const auto& emitters = sound->GetEmitters();
        if (std::find(emitters.begin(), emitters.end(), &emitter) != emitters.end())
            return sound->GetTrack()->GetName();
    }
    return "";
}

// A person of the island on the cell, stepped once so that the entity manager updates it from the
// next frame on; voice package 1.
inline QLMFramework::CHumanEntity* AddSteppedPerson(CHeadlessSession& session,
                                                    QLMFramework::CTerrainEntity& world,
                                                    const QLMFramework::CVector& cell, float age, bool man)
{
    QLMFramework::SHumanLook look;
    look.m_bSex = man;
    QLMFramework::CHumanEntity* person =
        world.AddHuman(cell, world.GetNextHumanId(), age, false, look, "Ura", 1);
    session.Step();
    return person;
}

// With the view centred on the thing, moves the mouse over the points up to reachUp pixels above
// its place and reachX either side until `over` holds: a search for an opaque texel of its picture.
inline bool PointAt(CHeadlessSession& session, QLMFramework::CTerrainEntity& world,
                    QLMFramework::CEntity& thing, float reachX, float reachUp,
                    const std::function<bool()>& over)
{
    world.CenterViewOn(QLMFramework::CVector(thing.GetWorldX() - world.m_fX, thing.GetWorldY() - world.m_fY));
    session.Step();
    for (float dy = -6.0f; dy >= -reachUp; dy -= 4.0f)
    {
        for (float dx = -reachX; dx <= reachX; dx += 4.0f)
        {
            session.MoveMouse(thing.GetWorldX() + dx, thing.GetWorldY() + dy);
            session.Step();
            if (over())
                return true;
        }
    }
    return false;
}

// The first child of the entity of that class that is not dead; null when there is none.
template <class T> T* FirstLiveChild(const QLMFramework::CEntity& entity)
{
    for (QLMFramework::CEntity* child : entity.m_Children)
    {
        if (auto* found = dynamic_cast<T*>(child); found && !found->m_bDead)
            return found;
    }
    return nullptr;
}

// Lays the lines out as the island: '.' nothing, 'p' passable, '#' blocked, '~' deep water,
// 'd' the dinosaur's mark, 'D' start, 'G' goal, 'g' goal on a blocked cell, 'S' start and goal.
inline SMapEnds BuildIsland(QLMFramework::CTerrainEntity& world, const std::vector<std::string>& lines)
{
    const int rows = static_cast<int>(lines.size());
    const int columns = static_cast<int>(lines.front().size());
    world.ResizeGrids(columns * 20, rows * 20);
    SMapEnds ends;
    for (int y = 0; y < rows; ++y)
    {
        for (int x = 0; x < columns; ++x)
        {
            const char c = lines[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            world.m_CellGrid.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)).kind =
                KindOf(c);
            const QLMFramework::CVector cell(static_cast<float>(x), static_cast<float>(y));
            if (c == 'D' || c == 'S')
                ends.start = cell;
            if (c == 'G' || c == 'g' || c == 'S')
                ends.goal = cell;
        }
    }
    return ends;
}

// A booted headless engine holding one island world, with the core's log in the temporary folder.
class CWorldFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Session.Boot());
        m_Session.Core().System_SetState(QLMPlatform::CORE_LOGFILE, LogPath());
        m_pWorld = new QLMFramework::CTerrainEntity();
        m_Session.Engine().m_pEntityManager->AddEntity(m_pWorld);
    }

    std::string LogPath() const { return m_Session.Folder() + "app.log"; }
    std::string Log() const { return ReadFile(LogPath()); }

    CHeadlessSession m_Session;
    QLMFramework::CTerrainEntity* m_pWorld = nullptr;
};

} // namespace QLMTest
