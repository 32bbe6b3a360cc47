/*
 * Runs the pieces that lie on the match-three board, from growing in, through steps between cells,
 * to breaking up. A piece holds one reference each for its appear, move and destroy effectors, and
 * it is idle when none is set. Update, or FinishIfNearlyDone ahead of time, notices an end, clears
 * the reference and reports the piece's cell to the listener. The derived pieces add their own
 * pictures and change single steps: a shake, chains that take hits first, a walking figure, and a
 * chest that opens.
 */
#include "minigames/match3/ItemEntity.h"

#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/LiveChild.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/Random.h"
#include "kit/Animation.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "minigames/match3/CellEntity.h"
#include "minigames/match3/Match3Effects.h"
#include "minigames/match3/Match3Listeners.h"

#include <numbers>

namespace QLMFramework
{

namespace
{

using A = CAnimationEffector;

// The pieces' pictures are cut from the top-left corner of their unit's texture.
constexpr float kPictureSize = 50.0f;
constexpr float kDestroySeconds = 0.5f;
// A share of the animation's length: a step of 0.5 s counts as nearly done after 0.475 s.
constexpr float kNearlyDone = 0.95f;
constexpr float kShakeAmplitude = 2.0f;
// A jiggle of two pixels went unseen: the hint sways a fifth of a piece either way, at a pace the
// eye follows.
constexpr float kHintAmplitude = 10.0f;
constexpr float kHintSpeed = 80.0f;

// An animation that ran to its end has paused itself; one that is no longer a child is over too.
bool HasEnded(const CEntity& piece, const CEntityRef<CAnimationEffector>& held)
{
    const CAnimationEffector* animation = LiveChild(piece, held);
    return !animation || animation->m_bPaused;
}

// A length of zero counts as done, which also avoids dividing by it.
bool IsNearlyDone(const CAnimationEffector& animation)
{
    const float progress = animation.m_fDuration == 0.0f ? 1.0f : animation.m_fTime / animation.m_fDuration;
    return progress > kNearlyDone;
}

// Ends an animation without any report; the End methods do the reporting. The reference is reset
// even if the effector is already gone, or the piece would stay busy.
void Drop(const CEntity& piece, CEntityRef<CAnimationEffector>& animation)
{
    if (CAnimationEffector* live = LiveChild(piece, animation))
        live->Kill();
    animation.Reset();
}

// A child sprite over a whole texture, handed to the manager.
CSpriteEntity* AddTextureSprite(CEntity& parent, EntityManager& manager, const char* texture, float depth)
{
    auto* sprite = new CSpriteEntity();
    sprite->SetParent(&parent);
    sprite->SetSpriteFromTexture(texture);
    sprite->SetDepth(depth);
    manager.AddEntity(sprite);
    return sprite;
}

} // namespace

// The piece starts hidden at its cell and is shown by Appear. The picture exists only with a
// texture name and a manager, so derived pieces test m_pPicture before using it.
CItemEntity::CItemEntity(CItemListener* listener, int column, int row, int type, const std::string& texture)
    : m_pListener(listener), m_nType(type), m_nColumn(column), m_nRow(row), m_fPitch(GetCellPitch(*this))
{
    SetPosition(column * m_fPitch, row * m_fPitch);
    OnPositionChanged();
    EntityManager* manager = ManagerOf(*this);
    if (!texture.empty() && manager)
    {
        m_pPicture = new CSpriteEntity();
        m_pPicture->SetParent(this);
        m_pPicture->SetDepth(-0.5f);
        m_pPicture->CreateSprite(texture, 0.0f, 0.0f, kPictureSize, kPictureSize);
        manager->AddEntity(m_pPicture);
    }
    Hide();
}

// Each report may make the listener kill the piece, so the later checks also test m_bDead.
void CItemEntity::Update(float)
{
    if (m_pMove.IsSet() && HasEnded(*this, m_pMove))
        EndMove();
    if (m_pAppear.IsSet() && HasEnded(*this, m_pAppear) && !m_bDead)
        EndAppear();
    if (m_pDestroy.IsSet() && HasEnded(*this, m_pDestroy) && !m_bDead)
        EndDestroy();
}

// The base piece has nothing to shake, so these three do nothing; CCasualItem brings the versions
// that work.
void CItemEntity::SetSelected(bool) {}

void CItemEntity::StartShake(float, bool) {}

void CItemEntity::StartHintShake() {}

bool CItemEntity::CanSwap()
{
    return true;
}

bool CItemEntity::CanFall()
{
    return true;
}

// A running appear or move is cut off without a report to the listener. A second call leaves the
// first destroy animation running.
void CItemEntity::Destroy()
{
    Drop(*this, m_pAppear);
    Drop(*this, m_pMove);
    if (m_pDestroy.IsSet())
        return;
    m_bMarked = false;
    // Taken from the row the piece belongs to, which after a cut move is already the target row.
    // Row 3 at a pitch of 50 hops from 150 to 135 and then drops to 180. X has no keys and stays
    // where it was.
    const float y = m_nRow * m_fPitch;
    CAnimationEffector* destroy = StartAnimation();
    m_pDestroy = destroy;
    if (!destroy)
        return;
    for (const STrackKey& key : {
             STrackKey{A::TRACK_Y, 0.0f, y},
             STrackKey{A::TRACK_Y, 0.2f, y - 15.0f},
             STrackKey{A::TRACK_Y, kDestroySeconds, y + 30.0f},
             STrackKey{A::TRACK_ANGLE, 0.0f, 0.0f},
             STrackKey{A::TRACK_ANGLE, kDestroySeconds, DrawRandomFloat(-4.0f, 4.0f)},
             STrackKey{A::TRACK_SCALE, 0.0f, 1.0f},
             STrackKey{A::TRACK_SCALE, kDestroySeconds, 0.3f},
             STrackKey{A::TRACK_ALPHA, 0.3f, 1.0f},
             STrackKey{A::TRACK_ALPHA, kDestroySeconds, 0.0f},
         })
        destroy->AddKey(key.track, key.time, key.value);
    destroy->Start();
}

// A piece that is still moving, appearing or breaking up ignores the call, so the caller has to
// ask again later.
void CItemEntity::DestroyIfIdle()
{
    if (IsIdle())
        Destroy();
}

// Column and row change at once, before the picture has moved, so they name the target cell during
// the whole step and in the report at its end. While a move is held the call changes nothing.
void CItemEntity::MoveInDirection(char letter)
{
    if (m_pMove.IsSet())
        return;
    // Read before the switch changes the cell; these are the start keys of the slide.
    const float fromX = m_nColumn * m_fPitch, fromY = m_nRow * m_fPitch;
    float factor = 1.0f;
    switch (letter)
    {
    case 'L':
        --m_nColumn;
        break;
    case 'R':
        ++m_nColumn;
        break;
    case 'U':
        --m_nRow;
        break;
    case 'D':
        ++m_nRow;
        break;
    // The two diagonals go down one row and to the side, and take a fifth longer: 0.6 s for a step
    // time of 0.5 s.
    case '<':
        --m_nColumn;
        ++m_nRow;
        factor = 1.2f;
        break;
    case '>':
        ++m_nColumn;
        ++m_nRow;
        factor = 1.2f;
        break;
    // An unknown letter keeps the cell but still runs a step of full length on the spot, with its
    // report.
    default:
        break;
    }
    CAnimationEffector* move = StartAnimation();
    m_pMove = move;
    if (!move)
        return;
    const float end = m_fStepTime * factor;
    move->AddKey(A::TRACK_X, 0.0f, fromX);
    move->AddKey(A::TRACK_Y, 0.0f, fromY);
    move->AddKey(A::TRACK_X, end, m_nColumn * m_fPitch);
    move->AddKey(A::TRACK_Y, end, m_nRow * m_fPitch);
    move->Start();
}

void CItemEntity::OnMoved() {}

// The piece grows from the first moment and the delay stretches that growth: with 0.2 it reaches
// 1.2 times its size at 0.5 s and settles to 1.0 at 0.7 s. Show undoes the Hide of the
// constructor.
void CItemEntity::Appear(float delay)
{
    if (m_pAppear.IsSet())
        return;
    Show();
    CAnimationEffector* appear = StartAnimation();
    m_pAppear = appear;
    if (!appear)
        return;
    for (const STrackKey& key : {
             STrackKey{A::TRACK_SCALE, 0.0f, 0.0f},
             STrackKey{A::TRACK_ANGLE, 0.0f, -2.5f},
             STrackKey{A::TRACK_ALPHA, 0.0f, 0.0f},
             STrackKey{A::TRACK_SCALE, delay + 0.3f, 1.2f},
             STrackKey{A::TRACK_ANGLE, delay + 0.3f, 0.0f},
             STrackKey{A::TRACK_ALPHA, delay + 0.3f, 1.0f},
             STrackKey{A::TRACK_SCALE, delay + 0.5f, 1.0f},
         })
        appear->AddKey(key.track, key.time, key.value);
    appear->Start();
}

// Settles animations past the threshold now instead of at a later Update, with the same reports.
// Each reference is looked up only after the report before it, so an animation that a listener has
// dropped meanwhile is skipped.
void CItemEntity::FinishIfNearlyDone()
{
    if (CAnimationEffector* move = LiveChild(*this, m_pMove); move && IsNearlyDone(*move))
    {
        move->RewindBackward();
        EndMove();
    }
    if (CAnimationEffector* appear = LiveChild(*this, m_pAppear); appear && IsNearlyDone(*appear))
    {
        appear->RewindBackward();
        EndAppear();
    }
    if (CAnimationEffector* destroy = LiveChild(*this, m_pDestroy); destroy && IsNearlyDone(*destroy))
    {
        destroy->RewindBackward();
        EndDestroy();
    }
}

// Goes by the held references, not by progress: a finished step keeps the piece busy until EndMove
// has run.
bool CItemEntity::IsIdle() const
{
    return !m_pAppear.IsSet() && !m_pDestroy.IsSet() && !m_pMove.IsSet();
}

// Only creates the effector as a child of the piece. The caller stores the pointer, adds the keys
// and then calls Start itself. Null without a manager.
CAnimationEffector* CItemEntity::StartAnimation()
{
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return nullptr;
    auto* animation = new CAnimationEffector();
    animation->SetParent(this);
    animation->m_nMode = 0;
    manager->AddEntity(animation);
    return animation;
}

// The pointer goes before anyone hears of the end, so a listener that settles this piece again
// finds nothing left to finish.
void CItemEntity::EndMove()
{
    Drop(*this, m_pMove);
    // Runs before the listener hears of the move. A listener may order the next step at once, and
    // a walking figure would otherwise be put back to its waiting animation in the middle of it.
    OnMoved();
    if (m_pListener)
        m_pListener->OnItemMoved(m_nColumn, m_nRow);
}

void CItemEntity::EndAppear()
{
    Drop(*this, m_pAppear);
    if (m_pListener)
        m_pListener->OnItemAppeared(m_nColumn, m_nRow);
}

void CItemEntity::EndDestroy()
{
    Drop(*this, m_pDestroy);
    if (m_pListener)
        m_pListener->OnItemDestroyed(m_nColumn, m_nRow);
    // Comes last, so the piece still exists while the listener handles the report.
    Kill();
}

// The shake effector hangs on the picture, not on the piece, so it does not work against the X and
// Y keys of a move. The call to StartShake in a constructor reaches this class's version, even
// when a derived piece is being built.
CCasualItem::CCasualItem(CItemListener* listener, int column, int row, int type, const std::string& texture)
    : CItemEntity(listener, column, row, type, texture)
{
    EntityManager* manager = ManagerOf(*this);
    if (!m_pPicture || !manager)
        return;
    m_pShake = new CShakeEffector();
    m_pShake->SetParent(m_pPicture);
    manager->AddEntity(m_pShake);
    StartShake(30.0f, true);
}

void CCasualItem::SetSelected(bool selected)
{
    // Stored even without a shake effector or while none runs, since Shake reads it to decide
    // whether to resume.
    m_bSelected = selected;
    if (!m_pShake)
        return;
    if (selected)
        m_pShake->Resume();
    else
        m_pShake->Pause();
}

void CCasualItem::StartShake(float speed, bool decaying)
{
    Shake(kShakeAmplitude, speed, decaying);
}

// Unlike the shake set up in the constructor this one does not decay, so it is left to a later
// pause or another shake to end it.
void CCasualItem::StartHintShake()
{
    Shake(kHintAmplitude, kHintSpeed, false);
}

// Paused first, so the shake starts again around the picture's rest point rather than wherever
// the last jiggle left it.
void CCasualItem::Shake(float amplitude, float speed, bool decaying)
{
    if (!m_pShake)
        return;
    m_pShake->Pause();
    m_pShake->Start(amplitude, amplitude, speed);
    m_pShake->m_bDecaying = decaying;
    m_pShake->m_fDecayRate = 100.0f;
    // A selected piece goes on shaking with the new values, as SetSelected is not called again for
    // it.
    if (m_bSelected)
        m_pShake->Resume();
}

void CCasualItem::Destroy()
{
    // Stops the jiggle first, so the picture only follows the piece's own fall, spin and fade.
    if (m_pShake)
        m_pShake->Pause();
    CItemEntity::Destroy();
}

CLockItem::CLockItem(CItemListener* listener, int column, int row, int type, const std::string& texture)
    : CCasualItem(listener, column, row, type, texture)
{
    // The base gives the picture the depth -0.5, which the first chain uses too; moving the
    // picture to -1.0 keeps the two from sharing one depth.
    if (m_pPicture)
        m_pPicture->SetDepth(-1.0f);
    if (EntityManager* manager = ManagerOf(*this))
        m_pFirstChain = AddTextureSprite(*this, *manager, "Chain", -0.5f);
}

// The kind follows the locks that are left, so the same piece answers 5, then 4, then 1 as it is
// hit. A caller should ask anew after each hit.
int CLockItem::GetKind()
{
    switch (m_nLocks)
    {
    case 2:
        return 5;
    case 1:
        return 4;
    default:
        return 1;
    }
}

// Each hit takes one lock, and only a piece without locks goes on to be destroyed. With two locks,
// the first call removes the second chain, the next the first chain, and the third destroys the
// piece if it is idle. Locks open even while the piece is busy.
void CLockItem::DestroyIfIdle()
{
    if (m_nLocks == 0)
    {
        CCasualItem::DestroyIfIdle();
        return;
    }
    // A reference to the member pointer, so setting it to null below clears the member itself and
    // AddSecondLock can test it.
    CSpriteEntity*& chain = m_nLocks == 2 ? m_pSecondChain : m_pFirstChain;
    if (chain)
        chain->Kill();
    chain = nullptr;
    --m_nLocks;
    // The piece stays on the board after losing a lock, so its mark must not stay set.
    m_bMarked = false;
    PlaySound(*this, "LockOpen");
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    // The sparks stand on their own, so they outlive a piece destroyed within their second.
    auto* sparks = new CParticleEntity();
    // The sparks have no parent, so they need the piece's world position rather than its place on
    // the board.
    sparks->SetPosition(GetWorldX(), GetWorldY());
    sparks->SetLayer(20.0f);
    sparks->SetSystem("data\\Particle\\piece_expl.psi", "Part09");
    sparks->Fire();
    manager->AddEntity(sparks);
    // The effector is a child of the sparks and ends them after one second, as nothing else here
    // keeps a pointer to them.
    auto* mortal = new CMortalEffector(1.0f);
    mortal->SetParent(sparks);
    manager->AddEntity(mortal);
}

// Only a piece with exactly one lock takes a second, so one whose locks have been opened is not
// locked again. The count goes up only after the manager is found, which keeps it in step with the
// chains shown.
void CLockItem::AddSecondLock()
{
    if (m_pSecondChain || m_nLocks != 1)
        return;
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    m_nLocks = 2;
    m_pSecondChain = AddTextureSprite(*this, *manager, "Chain", 6.0f);
    // The quarter turn lays the second chain across the first.
    m_pSecondChain->SetAngle(std::numbers::pi_v<float> / 2.0f);
}

CCrabItem::CCrabItem(CItemListener* listener, int column, int row, int type)
    : CItemEntity(listener, column, row, type, "")
{
    // Sets the pace of a step: half a second straight, 0.6 s on a diagonal.
    m_fStepTime = 0.5f;
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    m_pFigure = new CAnimEntity();
    m_pFigure->SetParent(this);
    manager->AddEntity(m_pFigure);
    Play("TigerWait");
}

void CCrabItem::MoveInDirection(char letter)
{
    // The base refuses a second step without telling, so the test is repeated here; otherwise the
    // figure would turn while still sliding the old way.
    if (IsMoving())
        return;
    CItemEntity::MoveInDirection(letter);
    if (!m_pFigure)
        return;
    // The walk to the left is the one to the right, mirrored. Each other direction sets the scale
    // back to 1, or the figure would stay mirrored after a step to the left.
    m_pFigure->SetScaleX(letter == 'L' ? -1.0f : 1.0f);
    switch (letter)
    {
    case 'D':
        Play("TigerForward");
        break;
    case 'L':
    case 'R':
        Play("TigerRight");
        break;
    case 'U':
        Play("TigerBack");
        break;
    // The diagonals have no walk of their own and leave the current animation running.
    default:
        break;
    }
}

void CCrabItem::OnMoved()
{
    Play("TigerWait");
}

// If the animation or the figure is missing, the figure keeps what it was playing. Play is called
// on the animation the figure holds after the change.
void CCrabItem::Play(const char* animation)
{
    ResourceManager* resources = ResourcesOf(*this);
    CAnimation* found = resources ? resources->GetAnimation(animation) : nullptr;
    if (!m_pFigure || !found)
        return;
    m_pFigure->SetAnimation(found);
    m_pFigure->GetAnimation()->Play();
}

CAimItem::CAimItem(CItemListener* listener, int column, int row, int type)
    : CItemEntity(listener, column, row, type, "")
{
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    m_pChest = AddTextureSprite(*this, *manager, "Chest", 0.0f);
    m_pChest->SetScale(1.1f);
    // Two shock sprites over each other turn at the same speed in opposite directions. Each has
    // its own glow effector as a child, so they spin apart from the chest.
    for (const float spin : {0.3f, -0.3f})
    {
        CSpriteEntity* shock = AddTextureSprite(*this, *manager, "Shock", -0.5f);
        if (CSprite* sprite = shock->GetSprite())
            sprite->SetBlendMode(0);
        shock->SetScale(0.8f);
        shock->SetAlpha(0.4f);
        auto* glow = new CGlowEffector();
        glow->SetParent(shock);
        glow->m_fSpinSpeed = spin;
        glow->m_fPulseSpeed = 0.4f;
        manager->AddEntity(glow);
    }
}

// The open flag is set even when there is no chest picture to change, so the state does not depend
// on the drawing.
void CAimItem::Open()
{
    if (m_pChest)
        m_pChest->SetSpriteFromTexture("ChestOpen");
    PlaySound(*this, "ChestOpn");
    m_bOpen = true;
}

} // namespace QLMFramework
