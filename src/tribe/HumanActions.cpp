/*
 * Moves the started command at the head of the queue through its steps, and plays the sounds that
 * go with them. UpdateAction picks the handler by the command's state, while the body's current
 * action tells how far it has got and HasActionEnded when the next step is due. DropCurrentCommand
 * destroys the command, so the reference to it must not be used afterwards.
 */
#include "tribe/HumanEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/VisualEntities.h"
#include "framework/sound/AudioManager.h"
#include "gamedata/Cargo.h"
#include "gamedata/Enums.h"
#include "kit/Animation.h"
#include "tribe/HumanRules.h"
#include "tribe/PartBodyEntity.h"

namespace QLMFramework
{

using namespace HumanRules;

// Without a body the action counts as ended, so a command does not wait for an animation that
// cannot play.
bool CHumanEntity::HasActionEnded() const
{
    return !m_pBody || !m_pBody->IsPlaying(m_nBodyAction, m_nDirection);
}

void CHumanEntity::UpdateAction(float dt)
{
    if (m_Commands.empty() || !m_Commands.front()->started)
        return;
    SHumanCommand& command = *m_Commands.front();
    switch (command.humanState)
    {
    case EAT_STATE:
    case EAT_HEALTH_GRASS:
    case DRINK_STATE:
    case DRINK_FROM_RIVER:
        UpdateMeal(command);
        return;
    case BUILD_STATE:
        // It bends down and stands up as for a meal; only the building itself is its own.
        if (m_nBodyAction == BUILD_STATE)
            UpdateBuilding(command, dt);
        else
            UpdateMeal(command);
        return;
    case INTERCOURSE_STATE:
        if (m_nBodyAction == INTERCOURSE_STATE && HasActionEnded())
        {
            CHumanEntity* partner = command.partnerId ? FindHuman(*command.partnerId) : nullptr;
            if (!partner)
            {
                DropCurrentCommand();
                return;
            }
            // The two take turns.
            SetBodyAction(STAMP, kPlayLoop);
            // The partner's own update hands the turn back the same way once this single play
            // ends, provided its head command has the same state.
            partner->SetBodyAction(INTERCOURSE_STATE, kPlayOnce);
            partner->ShowIdea("SmileIntercourse", kIdeaSeconds);
            partner->PlayDialogVoice();
        }
        return;
    case DIVERT_STATE:
        if (m_fAge > kChildAge && m_nBodyAction == DIVERT_STATE && HasActionEnded())
        {
            // Looked up before the walks are given, since a new order would clear the queue and
            // destroy this command.
            CHumanEntity* partner = command.partnerId ? FindHuman(*command.partnerId) : nullptr;
            WalkToRandomCell(10, 10);
            if (partner)
                partner->WalkToRandomCell(10, 10);
        }
        return;
    case SUCK_DUMMY:
        if (HasActionEnded())
            DropCurrentCommand();
        return;
    case CHILD_THINK:
        // A timer of 1.0 with steps of 0.5 reaches 0 at the second update and drops the command at
        // the third, the first below zero.
        command.timer -= dt;
        if (command.timer < 0.0f)
            DropCurrentCommand();
        return;
    case CURTSEY:
    case CURTSEY_GRASS:
    case CURTSEY_PRECIOUS_STONE:
    case CURTSEY_TOOLS:
    case CURTSEY_SKINS:
    case CURTSEY_EGGS:
        UpdatePickUp(command);
        return;
    case EAT_LONGEVITY_GRASS:
        UpdateLongevityFern(command);
        return;
    case GATHER_BANAN_FOR_DECOY:
        UpdateDecoyBananas(command);
        return;
    default:
        return;
    }
}

// Goes by the body's action: the end of CURTSEY_DOWN starts the meal or the building, the end of
// CURTSEY_UP drops the command. Health grass plays once and is finished here; the others loop, and
// no branch here makes them stand up.
void CHumanEntity::UpdateMeal(SHumanCommand& command)
{
    const std::int32_t state = command.humanState;
    const bool drinking = state == DRINK_STATE || state == DRINK_FROM_RIVER;
    // Heard once the person is at the water, not on the way there, and no more once it has had its fill.
    if (drinking && !command.running && m_nBodyAction != CURTSEY_UP)
        PlaySound("Drink");
    if (!HasActionEnded())
        return;
    if (m_nBodyAction == CURTSEY_DOWN)
        SetBodyAction(state, state == EAT_HEALTH_GRASS ? kPlayOnce : kPlayLoop);
    else if (m_nBodyAction == CURTSEY_UP)
        DropCurrentCommand();
    else if (m_nBodyAction == EAT_HEALTH_GRASS && state == EAT_HEALTH_GRASS)
    {
        SCargo* stock = Stock();
        // The cure costs one grass. With none in stock, or no stock at all, the person stands up
        // still ill.
        if (stock && stock->GetGrass() > 0)
        {
            SetIll(false);
            stock->AddGrass(-1);
        }
        StandUp();
    }
}

void CHumanEntity::StopStamping()
{
    // Body and hair each have their own STAMP animation, so both must stop or one would go on
    // alone. Only the present facing is stopped.
    for (CPartBodyEntity* layer : {m_pBody, m_pHair})
    {
        CAnimEntity* stamp = layer ? layer->GetPartAnimation(STAMP, m_nDirection) : nullptr;
        if (stamp && stamp->GetAnimation())
            stamp->GetAnimation()->Stop();
    }
}

void CHumanEntity::PlaySound(const std::string& name)
{
    const AudioManager* audio = m_pEngine ? m_pEngine->m_pAudioManager : nullptr;
    if (audio)
        PlayPositionalSound(audio->FindSound(name));
}

void CHumanEntity::PlayGoVoice()
{
    if (m_fAge > kChildAge)
        PlayPositionalSound(m_Music.NextGoTrack());
    else
        PlaySound("DivertAdult");
}

void CHumanEntity::PlayDialogVoice()
{
    if (m_fAge >= kChildAge)
        PlayPositionalSound(m_Music.NextDialogTrack());
    else
        PlaySound("DivertAdult");
}

} // namespace QLMFramework
