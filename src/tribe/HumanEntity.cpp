#include "tribe/HumanEntity.h"

#include "gamedata/DataReading.h"
#include "world/Net.h"
#include "world/TerrainEntity.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace QLMFramework
{

namespace
{

float ClampNeed(float value)
{
    return std::clamp(value, 0.0f, StructNeeds::kFull);
}

} // namespace

void StructNeeds::SetHunger(float value)
{
    m_fHunger = ClampNeed(value);
}

void StructNeeds::SetThirst(float value)
{
    m_fThirst = ClampNeed(value);
}

void StructNeeds::SetVivacity(float value)
{
    m_fVivacity = ClampNeed(value);
}

void StructNeeds::SetTiredness(float value)
{
    m_fTiredness = ClampNeed(value);
}

void StructNeeds::Fill()
{
    m_fHunger = m_fThirst = m_fVivacity = m_fTiredness = kFull;
}

void SHumanMusic::SetPackage(bool male, std::int32_t package)
{
    m_bMale = male;
    if (package < 1 || package > kPackages)
    {
        LogDataProblem("Voice package " + std::to_string(package) + " does not exist; package 1 is used");
        package = 1;
    }
    m_nPackage = package;
}

void StructFamily::RemoveMember(std::int32_t id)
{
    const auto found = std::find_if(m_Members.begin(), m_Members.end(),
                                    [id](const SFamilyMember& member) { return member.m_nId == id; });
    if (found != m_Members.end())
        m_Members.erase(found);
}

CHumanEntity::CHumanEntity(CNet* net, std::int32_t id, const SHumanLook& look, float age, bool hidden,
                           const CVector& cell, const std::string& name)
    : m_pNet(net), m_nId(id), m_Look(look), m_fAge(age), m_bHidden(hidden), m_Cell(cell), m_sName(name)
{
}

// Positional sounds --------------------------------------------------------------------------------
// The net may be gone by now, so the world is reached through the parent, which a world deleted
// first has cleared (and it dropped its sounds then).
CHumanEntity::~CHumanEntity()
{
    if (auto* world = dynamic_cast<CTerrainEntity*>(m_pParent))
        world->RemoveAmbientSoundEmitter(this);
}

// A person emits only into the world that is its parent, so its destructor can reach that world.
void CHumanEntity::PlayPositionalSound(CSoundTrack* track)
{
    CTerrainEntity* world = m_pNet ? m_pNet->m_pWorld : nullptr;
    if (track && world && m_pParent == world)
        world->AddAmbientSoundEmitter(track, this);
}

void CHumanEntity::UpdateDepth()
{
    SetDepth(m_Cell.y / 10.0f + m_Cell.x * 0.00001f);
}

void CHumanEntity::PairWith(CHumanEntity& other, bool /*kiss*/)
{
    m_Family.AddMember({IsMale() ? WIFE : HUSBAND, other.GetId()});
    other.m_Family.AddMember({other.IsMale() ? WIFE : HUSBAND, GetId()});
}

int CHumanEntity::GetCellDistance(const CVector& cell) const
{
    return static_cast<int>(std::fabs(m_Cell.x - cell.x) + std::fabs(m_Cell.y - cell.y));
}

bool CHumanEntity::AddCommand(std::unique_ptr<SHumanCommand> command)
{
    if (!command)
        return false;
    if (command->state == 0)
        m_Commands.push_front(std::move(command));
    else
    {
        m_Commands.clear();
        m_Commands.push_back(std::move(command));
    }
    return true;
}

} // namespace QLMFramework
