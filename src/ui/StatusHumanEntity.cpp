/*
 * Keeps a status plate at one of two resting heights, depending on whether a person is set.
 * SetHuman stores just the person's id; Update compares it with the plate's height and starts a
 * slide when the two disagree, but not while another slide runs. Render draws the plate and the
 * line chosen by GetActionText, which looks the person up by id each time, so no pointer to a
 * person is kept here.
 */
#include "ui/StatusHumanEntity.h"

#include "framework/scene/AnimationEffector.h"
#include "framework/scene/LiveChild.h"
#include "gamedata/GameDataManager.h"
#include "kit/Font.h"
#include "kit/Sprite.h"
#include "tribe/HumanEntity.h"
#include "ui/WindowSupport.h"

#include <iterator>

namespace QLMFramework
{

namespace
{

constexpr float kPlateX = 4.0f;
// Exactly the way between the resting heights, -45 and -69. Update tests for these heights by
// equality, so a different distance would leave the plate where neither test matches.
constexpr float kSlideDistance = 24.0f;
constexpr float kSlideTime = 0.7f;
// A little of the board shows through the words, which still read at 4.5:1 on it.
constexpr float kTextAlpha = 200.0f;
constexpr float kTextScale = 0.62f;
constexpr float kTextRise = 4.0f;

// What a carrier brings, by the kind of its load.
constexpr const char* kResourceKeys[] = {
    "BACKET_BANANA", "BACKET_COCO",  "BACKET_WOOD",   "BACKET_STONE",          "BACKET_FISH", "BACKET_BREAD",
    "BACKET_CORN",   "BACKET_GRASS", "BACKET_SKINES", "BACKET_PRECIOUS_STONE", "BACKET_EGGS", "BACKET_MEAL",
};

} // namespace

CStatusHumanEntity::CStatusHumanEntity()
{
    SetPosition(kPlateX, kHiddenY);
    OnPositionChanged();
}

// The slide effector is a child and dies with the plate.
CStatusHumanEntity::~CStatusHumanEntity() = default;

void CStatusHumanEntity::Update(float)
{
    if (CAnimationEffector* slide = LiveDescendant(*this, m_pSlide))
    {
        // A play-once effector pauses itself at its last key.
        if (slide->m_bPaused || slide->IsWorldPaused())
        {
            slide->Kill();
            m_pSlide.Reset();
        }
        // Also taken in the update that ends a slide, so a turn back starts in the next one at the
        // earliest.
        return;
    }
    if (m_HumanId && m_fY == kHiddenY)
        SlideUp();
    if (!m_HumanId && m_fY == kShownY)
        SlideDown();
}

void CStatusHumanEntity::Render()
{
    const float x = GetWorldX(), y = GetWorldY(), alpha = GetWorldAlpha();
    if (CSprite* plate = GetWindowSprite("PanelStatus"))
    {
        plate->SetColor(ColorWithAlpha(alpha));
        plate->Render(x, y);
    }
    // The id is cleared before the plate goes down, so it slides away without words.
    if (!m_HumanId)
        return;
    if (CFont* font = GetWindowFont("Zombi_0"))
        PrintText(*font, x, y - kTextRise, TEXT_CENTER, kTextScale,
                  ColorWithAlpha(alpha, 0x00FFFFFFu, kTextAlpha), GetActionText());
}

void CStatusHumanEntity::SetHuman(const CHumanEntity* person)
{
    if (person)
        m_HumanId = person->GetId();
    else
        m_HumanId.reset();
}

std::string CStatusHumanEntity::GetActionText() const
{
    const CHumanEntity* person = m_HumanId ? FindGameHuman(*m_HumanId) : nullptr;
    if (!person)
        return {};
    // Why the last order was turned down, while its bubble shows.
    if (const std::string refusal = person->GetRefusal(); !refusal.empty())
        return GetWindowText(refusal);
    if (const std::string waiting = person->GetWaitText(); !waiting.empty())
        return GetWindowText(waiting);
    // Reached only when there is neither a refusal nor a waiting text; those two come before
    // anything in the queue.
    const auto& commands = person->GetCommands();
    if (commands.empty())
        return GetWindowText(person->GetIdleText());
    const std::int32_t state = commands.front()->humanState;
    const std::string key = GetGameDataManager().GetHumanStateName(state);
    std::string text = key.empty() ? std::string() : GetWindowText(key);
    // The load's name is appended as it is, with no space put in between.
    if (state == TAKE_GATHER_STATE)
        text += GetResourceText(person->GetResourceKind());
    return text;
}

std::string CStatusHumanEntity::GetResourceText(std::int32_t kind)
{
    // The table has twelve keys, so kinds 0 to 11 are valid; -1 or 12 gives an empty text.
    if (kind < 0 || kind >= static_cast<std::int32_t>(std::size(kResourceKeys)))
        return {};
    return GetWindowText(kResourceKeys[kind]);
}

void CStatusHumanEntity::SlideUp()
{
    Slide(-kSlideDistance);
}

void CStatusHumanEntity::SlideDown()
{
    Slide(kSlideDistance);
}

bool CStatusHumanEntity::IsSliding() const
{
    return IsLiveDescendant(*this, m_pSlide);
}

bool CStatusHumanEntity::IsUp() const
{
    // Smaller y is higher. A person set counts as up even before the first slide has started.
    return m_HumanId || m_fY < kHiddenY;
}

CRect CStatusHumanEntity::GetRisenBox()
{
    const CSprite* plate = GetWindowSprite("PanelStatus");
    float hotX = 0.0f, hotY = 0.0f;
    if (plate)
        plate->GetHotSpot(&hotX, &hotY);
    // Takes the present offset out and puts the risen one in, so the box stays put during a slide:
    // world y 500 at offset -45 gives 500 + 45 - 69 = 476, less the hot spot. Without the sprite
    // the box has no size.
    const float left = GetWorldX() - hotX, top = GetWorldY() - m_fY + kShownY - hotY;
    return plate ? CRect(left, top, left + plate->GetWidth(), top + plate->GetHeight())
                 : CRect(left, top, left, top);
}

// Update calls this at a resting height with no slide alive, so from -45 an offset of -24 ends at
// -69.
void CStatusHumanEntity::Slide(float offset)
{
    auto* slide = new CAnimationEffector();
    slide->SetParent(this);
    slide->m_nMode = 0;
    slide->AddKey(CAnimationEffector::TRACK_Y, 0.0f, m_fY);
    slide->AddKey(CAnimationEffector::TRACK_Y, kSlideTime, m_fY + offset);
    slide->Start();
    m_pSlide = slide;
    AddWindowEntity(slide);
}

} // namespace QLMFramework
