#include "tribe/HumanEntity.h"

#include "gamedata/Enums.h"
#include "tribe/HumanRules.h"
#include "tribe/LoveEntity.h"
#include "tribe/PartBodyEntity.h"
#include "world/Net.h"

#include <memory>
#include <utility>

namespace QLMFramework
{

using namespace HumanRules;

namespace
{

// The hearts of a kiss: when each one starts, and the side it swings to first.
struct SHeart
{
    float start;
    bool side;
};
constexpr SHeart kKissHearts[] = {{0.0f, true}, {2.0f, false}, {4.0f, true}, {6.0f, false}};
// Just in front of the body.
constexpr float kLoveDepth = 0.001f;
// The visible hearts start this far above the middle of the couple.
constexpr float kLoveRise = 50.0f;

} // namespace

void CHumanEntity::PairWith(CHumanEntity& other, bool kiss)
{
    AddMember({other.IsMale() ? HUSBAND : WIFE, other.GetId()});
    other.AddMember({IsMale() ? HUSBAND : WIFE, GetId()});
    if (!kiss)
        return;
    // The other's hearts stay unseen: they only time its IN_LOVE_STATE.
    other.StartLove(0.0f, this);
    other.PlaySound("Kiss");
    StartLove(1.0f, &other);
    PlaySound("Kiss");
    if (m_pLove && other.m_pLove)
        m_pLove->SetPosition(m_pLove->m_fX + (other.GetWorldX() - GetWorldX()) / 2.0f,
                             m_pLove->m_fY + (other.GetWorldY() - GetWorldY()) / 2.0f - kLoveRise);
}

SHumanCommand* CHumanEntity::StartLove(float alpha, CHumanEntity* partner)
{
    KillLove();
    auto* love = new CLoveEntity();
    // The hearts need the love's entity manager to own them.
    if (Adopt(love))
    {
        for (const SHeart& heart : kKissHearts)
            love->AddHeart(heart.start, heart.side);
        love->SetDepth((m_pBody ? m_pBody->m_fDepth : 0.0f) + kLoveDepth);
        love->SetAlpha(alpha);
        m_pLove = love;
    }
    auto command = std::make_unique<SHumanCommand>(kUrgent, IN_LOVE_STATE, m_Cell);
    SHumanCommand* queued = command.get();
    if (!AddCommand(std::move(command)))
        return nullptr;
    if (partner)
        queued->partnerId = partner->GetId();
    return queued;
}

SHumanCommand* CHumanEntity::QueueSex(CHumanEntity* partner, const CVector* cell)
{
    if (FindNeedCommand() == SEX_STATE)
        return nullptr;
    CVector target;
    if (cell)
        target = *cell;
    else if (!m_pNet || !m_pNet->FindNearestEmptyHut(*this, target))
        return nullptr;
    auto command = std::make_unique<SHumanCommand>(kUrgent, SEX_STATE, target);
    if (partner)
        command->partnerId = partner->GetId();
    SHumanCommand* queued = command.get();
    return AddCommand(std::move(command)) ? queued : nullptr;
}

// Both leave the dance: two singles become a couple, and a couple without a child goes to a hut
// together.
void CHumanEntity::EndCourtship(CHumanEntity& partner)
{
    DropCurrentCommand();
    const auto& theirs = partner.m_Commands;
    // Something urgent may have come in front of the partner's side of the dance.
    if (!theirs.empty() && theirs.front()->partnerId == m_nId)
        partner.DropCurrentCommand();
    else
        partner.RemoveCommandWith(*this);
    if (IsPossibleMate(partner))
    {
        PairWith(partner, true);
        return;
    }
    if (!IsChildlessSpouse(partner))
        return;
    if (const SHumanCommand* night = QueueSex(&partner, nullptr))
    {
        const CVector hut = night->GetTargetPoint();
        partner.QueueSex(this, &hut);
    }
}

} // namespace QLMFramework
