/*
 * Assembles a person's figure from animated child entities and lets the mouse stop it, turn it and
 * set it spinning again. The two build methods clear the m_Parts slots and refill them through
 * AddPart; later calls reach the parts through GetPart. The body leads the others: its frame,
 * frame count and hot spot decide the common frame, the turning range and the hit rectangle. In
 * Update the base class dispatches the mouse first, so a press has set the grab point and
 * m_bDragging before TurnByDrag reads them.
 */
#include "framework/gui/BodyRotatedEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/Listeners.h"
#include "framework/scene/LiveChild.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/HumanLook.h"
#include "kit/Animation.h"
#include "kit/ResourceManager.h"

namespace QLMFramework
{

namespace
{

// Depths of the parts within the figure: hair behind the head, the head behind the body (its
// neck), the dress over the body, the front hair over the face and the ornament over all.
constexpr float DEPTH_HAIR_BACK = 18.0f;
constexpr float DEPTH_FACE = 19.0f;
constexpr float DEPTH_BODY = 20.0f;
constexpr float DEPTH_DRESS = 21.0f;
constexpr float DEPTH_HAIR_FRONT = 22.0f;
constexpr float DEPTH_ACCESSORY = 23.0f;

constexpr std::uint32_t UNTINTED = 0xFFFFFFFF;
// Mouse pixels per frame of turning.
constexpr float TURN_STEP = 10.0f;

std::string Sexed(const SHumanLook& look, const std::string& part)
{
    return (look.m_bSex ? "Man" : "Woman") + part;
}

// With m_bSex set, the part "Face" and the number 3 give "ManFace_3_Interface".
std::string Numbered(const SHumanLook& look, const std::string& part, int number)
{
    return Sexed(look, part) + "_" + std::to_string(number) + "_Interface";
}

void Log(const std::string& text)
{
    if (QLMPlatform::CCore* core = QLMPlatform::CCore::Acquire())
    {
        core->System_Log("%s", text.c_str());
        core->Release();
    }
}

} // namespace

CBodyRotatedEntity::CBodyRotatedEntity(CButtonListener* listener, const std::string& name)
    : m_pListener(listener)
{
    SetName(name);
}

CBodyRotatedEntity::~CBodyRotatedEntity() = default;

void CBodyRotatedEntity::Update(float dt)
{
    CGUIEntity::Update(dt);
    FitRectToBody();
    if (m_bDragging && m_bTurnEnabled)
        TurnByDrag();
}

void CBodyRotatedEntity::Render() {}

void CBodyRotatedEntity::Pause()
{
    CGUIEntity::Pause();
    // A paused figure gets no updates; a drag kept alive would turn it on waking by the whole
    // distance the mouse covered meanwhile.
    m_bDragging = false;
}

void CBodyRotatedEntity::Resume()
{
    CGUIEntity::Resume();
    m_bDragging = false;
}

void CBodyRotatedEntity::OnMouseOver(bool) {}

void CBodyRotatedEntity::OnLeftButton(bool down)
{
    if (IsWorldPaused())
        return;
    if (m_pEngine)
    {
        m_fGrabX = m_pEngine->m_fMouseX;
        m_fGrabY = m_pEngine->m_fMouseY;
    }
    // A release ends the drag but leaves the parts paused, so the figure keeps the facing it was
    // turned to until the next press finds nothing running and resumes it.
    if (!down || !m_bTurnEnabled)
        m_bDragging = false;
    else if (IsAnyPartRunning())
    {
        PauseParts();
        m_bDragging = true;
    }
    else
    {
        ResumeParts();
        m_bDragging = false;
    }
    if (down && m_pListener)
        m_pListener->OnButtonPress(m_sName);
}

void CBodyRotatedEntity::OnPositionChanged()
{
    // The base class centres the rectangle on the position; that result stands only when there is
    // no body to fit it to.
    CGUIEntity::OnPositionChanged();
    FitRectToBody();
}

void CBodyRotatedEntity::BuildFigure(const SHumanLook& look)
{
    // Must be read before KillParts, which empties the body slot and would make this 0.
    const int frame = GetPartsFrame();
    KillParts();
    m_Parts[PART_BODY] = AddPart(GetBodyName(look), DEPTH_BODY, frame, look.m_nBodyColor);
    m_Parts[PART_FACE] = AddPart(GetFaceName(look), DEPTH_FACE, frame, look.m_nBodyColor);
    // A bald look draws no hair at all.
    const std::string& correction = look.m_Hair.m_sCorrection;
    if (correction != "without")
    {
        m_Parts[PART_HAIR_FRONT] =
            AddPart(GetHairFrontName(look), DEPTH_HAIR_FRONT, frame, look.m_Hair.m_nColor);
        m_Parts[PART_HAIR_BACK] =
            AddPart(GetHairBackName(look), DEPTH_HAIR_BACK, frame, look.m_Hair.m_nColor);
    }
    m_Parts[PART_DRESS] = AddPart(GetDressName(look), DEPTH_DRESS, frame, look.m_Dress.m_nColor);
    if (correction == "bone")
        m_Parts[PART_ACCESSORY] = AddPart("ManHairBone_0_Interface", DEPTH_ACCESSORY, frame, UNTINTED);
    if (correction == "flower")
        m_Parts[PART_ACCESSORY] = AddPart("WomanHairFlower_2_Interface", DEPTH_ACCESSORY, frame, UNTINTED);
    FitRectToBody();
}

// Fills two slots only; the others stay null after KillParts and the loops over the parts pass
// them by. The hair colour of the look is not used.
void CBodyRotatedEntity::BuildBabyFigure(const SHumanLook& look)
{
    const int frame = GetPartsFrame();
    KillParts();
    m_Parts[PART_BODY] = AddPart("BabyBodyInterface", DEPTH_BODY, frame, look.m_nBodyColor);
    m_Parts[PART_HAIR_FRONT] =
        AddPart(look.m_bSex ? "BabyHairInterface" : "BabyBowInterface", DEPTH_HAIR_FRONT, frame, UNTINTED);
    FitRectToBody();
}

void CBodyRotatedEntity::SetPartsMode(int mode)
{
    // Read once before the loop: the body is the first part whose mode changes, and the rest must
    // land on the frame it had before.
    const int frame = GetPartsFrame();
    for (int i = 0; i < PART_COUNT; ++i)
    {
        if (CAnimEntity* part = GetPart(static_cast<EPart>(i)))
        {
            part->GetAnimation()->SetMode(mode);
            part->GetAnimation()->SetFrame(frame);
        }
    }
}

void CBodyRotatedEntity::SetPartsFrame(int frame)
{
    for (int i = 0; i < PART_COUNT; ++i)
    {
        if (CAnimEntity* part = GetPart(static_cast<EPart>(i)))
            part->GetAnimation()->SetFrame(frame);
    }
}

int CBodyRotatedEntity::GetPartsFrame()
{
    CAnimEntity* body = GetPart(PART_BODY);
    return body ? body->GetAnimation()->GetFrame() : 0;
}

int CBodyRotatedEntity::GetPartsFrameCount()
{
    CAnimEntity* body = GetPart(PART_BODY);
    return body ? body->GetAnimation()->GetFrames() : 0;
}

void CBodyRotatedEntity::PauseParts()
{
    for (int i = 0; i < PART_COUNT; ++i)
    {
        if (CAnimEntity* part = GetPart(static_cast<EPart>(i)))
            part->Pause();
    }
}

void CBodyRotatedEntity::ResumeParts()
{
    for (int i = 0; i < PART_COUNT; ++i)
    {
        if (CAnimEntity* part = GetPart(static_cast<EPart>(i)))
            part->Resume();
    }
}

// One running part is enough, so when only some are paused a press stops them all rather than
// starting the rest.
bool CBodyRotatedEntity::IsAnyPartRunning()
{
    for (int i = 0; i < PART_COUNT; ++i)
    {
        CAnimEntity* part = GetPart(static_cast<EPart>(i));
        if (part && !part->IsWorldPaused())
            return true;
    }
    return false;
}

// Parts are children that others may kill (a path kill, a killed subtree) and the manager then
// deletes, so a slot is trusted only while its part is still a living child.
CAnimEntity* CBodyRotatedEntity::GetPart(EPart part)
{
    return LiveChild(*this, m_Parts[part]);
}

std::string CBodyRotatedEntity::GetBodyName(const SHumanLook& look)
{
    return Sexed(look, "BodyInterface");
}

std::string CBodyRotatedEntity::GetFaceName(const SHumanLook& look)
{
    return Numbered(look, "Face", look.m_nFace);
}

std::string CBodyRotatedEntity::GetHairFrontName(const SHumanLook& look)
{
    return Numbered(look, "HairFront", look.m_Hair.m_nType);
}

std::string CBodyRotatedEntity::GetHairBackName(const SHumanLook& look)
{
    return Numbered(look, "HairBack", look.m_Hair.m_nType);
}

std::string CBodyRotatedEntity::GetDressName(const SHumanLook& look)
{
    return Numbered(look, "Dress", look.m_Dress.m_nType);
}

CAnimEntity* CBodyRotatedEntity::AddPart(const std::string& animation, float depth, int frame,
                                         std::uint32_t color)
{
    ResourceManager* resources = m_pEngine ? m_pEngine->m_pResourceManager : nullptr;
    EntityManager* manager = m_pEngine ? m_pEngine->m_pEntityManager : nullptr;
    const CAnimation* source = resources ? resources->GetAnimation(animation) : nullptr;
    // Checked before the part is created, since without a manager nothing would own it. The caller
    // stores the null and the figure goes on without that part.
    if (!source || !manager)
    {
        Log("The figure '" + m_sName + "' is drawn without its part '" + animation +
            "': the resource script has no such animation.");
        return nullptr;
    }
    auto* part = new CAnimEntity();
    part->SetAnimation(source);
    part->SetParent(this);
    part->SetDepth(depth);
    part->m_nColor = color;
    // A part joins on the frame of the others; on another frame it would face another way than the
    // body.
    part->GetAnimation()->SetFrame(frame);
    part->GetAnimation()->Resume();
    manager->AddEntity(part);
    return part;
}

void CBodyRotatedEntity::KillParts()
{
    for (int i = 0; i < PART_COUNT; ++i)
    {
        if (CAnimEntity* part = GetPart(static_cast<EPart>(i)))
            part->Kill();
        // Empties slots that the coming build may not refill, such as the hair of a bald look.
        m_Parts[i].Reset();
    }
}

void CBodyRotatedEntity::FitRectToBody()
{
    CAnimEntity* body = GetPart(PART_BODY);
    if (!body)
        return;
    const CAnimation* animation = body->GetAnimation();
    float hotX = 0.0f, hotY = 0.0f;
    animation->GetHotSpot(&hotX, &hotY);
    // The hot spot is the point of the picture that lies on the world position. At (400, 300) with
    // hot spot (50, 120) and size 100 by 200 the rectangle spans 350 to 450 and 180 to 380.
    SetRect(GetWorldX() - hotX, GetWorldY() - hotY, animation->GetWidth(), animation->GetHeight());
}

// Ten pixels to the right turn the figure one frame back; the rest of the distance carries over.
void CBodyRotatedEntity::TurnByDrag()
{
    const int count = GetPartsFrameCount();
    // A figure without a body has no frames to turn through.
    if (count <= 0 || !m_pEngine)
        return;
    // The cast drops the fraction in both directions. Dragging 27 pixels right at frame 1 of 12
    // gives 2 steps and frame -1, which wraps to 11; the grab point moves 20 and 7 pixels stay for
    // later.
    const int steps = static_cast<int>((m_pEngine->m_fMouseX - m_fGrabX) / TURN_STEP);
    int frame = (GetPartsFrame() - steps) % count;
    // In C++ the remainder keeps the sign of the dividend, so it is above -count and one addition
    // is enough.
    if (frame < 0)
        frame += count;
    m_fGrabX += static_cast<float>(steps) * TURN_STEP;
    SetPartsFrame(frame);
    // Repeated on each frame of the drag, because a rebuild during it adds parts that play.
    PauseParts();
}

} // namespace QLMFramework
