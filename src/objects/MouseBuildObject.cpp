/*
 * Turns the mouse and its buttons into the start of a construction. Update polls the buttons and
 * Render draws the ghost, and both ask the virtual CanPlace afresh, so a derived ghost changes the
 * placement rule by overriding it together with GetRefusal. An accepted click places the first
 * stage, queues work for the selected people and kills the ghost. A refused one stores a text key
 * and a countdown, which Update runs down and Render reads for the fading plate. The terrain is
 * fetched once, at construction, and may be null.
 */
#include "objects/MouseBuildObject.h"

#include "framework/app/Engine.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/UniqueObject.h"
#include "kit/Font.h"
#include "kit/Sprite.h"
#include "objects/Hut.h"
#include "objects/Object.h"
#include "platform/Core.h"
#include "tribe/HumanEntity.h"
#include "ui/WindowSupport.h"
#include "world/TerrainEntity.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace QLMFramework
{

namespace
{

const char* const kNoBuildSprite = "CastleNoBuild";
// The alpha byte of both colours must stay zero: AlphaByte supplies the top eight bits and the two
// are or-ed together.
constexpr std::uint32_t kWhite = 0x00FFFFFFu;
constexpr std::uint32_t kRed = 0x00FF0000u;
// The refused ghost is drawn fainter than the allowed one.
constexpr float kRefusedAlpha = 155.0f;
constexpr float kIdeaSeconds = 3.0f;

// A refused click says why on the status line's plate below the ghost, for a little while, fading
// at the end; the plate's text looks as the status line's does.
const char* const kRefusalSound = "ItemMism";
const char* const kRefusalPlate = "PanelStatus";
const char* const kRefusalFont = "Zombi_0";
constexpr float kRefusalSeconds = 2.5f;
// Part of the 2.5 seconds above, not added to them: the plate is at full strength for 2 seconds
// and then fades.
constexpr float kRefusalFadeSeconds = 0.5f;
constexpr float kRefusalBelow = 30.0f;
constexpr float kRefusalHalfWidth = 130.0f;
constexpr float kRefusalTextRise = 4.0f;
constexpr float kRefusalTextScale = 0.62f;
constexpr float kRefusalTextAlpha = 200.0f;

// The first construction stage that goes up for each chosen building; every other choice starts
// a dwelling hut.
struct SFirstStage
{
    std::int32_t building;
    std::int32_t stage;
};
constexpr SFirstStage kFirstStages[] = {
    {HUT_2, HUT_2_BASIS_1},
    {HUT_3, HUT_3_BASIS_1},
    {HUT_DEPOT_EAT, HUT_DEPOT_EAT_BASIS_1},
    {HUT_DEPOT_WOOD, HUT_DEPOT_WOOD_BASIS_1},
    {WELL, WELL_BASIS_1},
    {SWING, SWING_BASIS_1},
};

std::int32_t FirstStageOf(std::int32_t building)
{
    const auto* found = std::find_if(std::begin(kFirstStages), std::end(kFirstStages),
                                     [building](const SFirstStage& row) { return row.building == building; });
    return found != std::end(kFirstStages) ? found->stage : HUT_1_BASIS_1;
}

} // namespace

// An id without a prototype, or a texture without a sprite, leaves the picture null: Render then
// draws nothing, while Update still handles clicks.
CMouseBuildObject::CMouseBuildObject(std::int32_t uniqueId)
    : m_nUniqueId(uniqueId),
      m_pSprite(MakePrototypeSprite(m_pEngine, GetGameDataManager().GetPrototypeById(uniqueId))),
      m_pWorld(GetGameDataManager().GetTerrain())
{
}

// Only a world that is still the parent is alive to be told, and only while this is its ghost.
CMouseBuildObject::~CMouseBuildObject()
{
    if (m_pWorld && m_pParent == m_pWorld && m_pWorld->m_pPlacementGhost == this)
        m_pWorld->m_pPlacementGhost = nullptr;
}

void CMouseBuildObject::Update(float dt)
{
    CEntity::Update(dt);
    // The clamp lands on exactly zero, so the comparison below is exact and the text goes in the
    // same frame as its time.
    m_fRefusalTime = std::max(0.0f, m_fRefusalTime - dt);
    if (m_fRefusalTime == 0.0f)
        m_sRefusal.clear();
    const QLMPlatform::CCore* core = m_pEngine ? m_pEngine->m_pCore : nullptr;
    if (!core)
        return;
    if (core->Input_KeyDown(QLMPlatform::KEY_RBUTTON))
        Kill();
    if (!core->Input_KeyDown(QLMPlatform::KEY_LBUTTON))
        return;
    CVector cell;
    if (CanPlace(cell))
    {
        // Builds on the cell that CanPlace has just written, so the cell tested and the cell built
        // on are the same.
        StartBuilding(cell);
        Kill();
        return;
    }
    // Dropped by the right button in the same frame: there is nothing left to explain.
    if (!m_bDead)
        ShowRefusal();
}

void CMouseBuildObject::ShowRefusal()
{
    // The key is fixed at the click: moving the mouse afterwards moves the plate but not its
    // reason, and a further refused click restarts the countdown.
    m_sRefusal = GetRefusal();
    m_fRefusalTime = kRefusalSeconds;
    PlayWindowSound(kRefusalSound);
}

void CMouseBuildObject::Render()
{
    if (!m_pSprite || !m_pEngine)
        return;
    const float x = m_pEngine->m_fMouseX;
    const float y = m_pEngine->m_fMouseY;
    const float alpha = GetWorldAlpha();
    // The picture is drawn at the raw mouse position, so the cell found here is thrown away.
    CVector scratch;
    if (CanPlace(scratch))
    {
        m_pSprite->SetColor(AlphaByte(alpha, 255.0f) | kWhite);
        m_pSprite->Render(x, y);
        return;
    }
    m_pSprite->SetColor(AlphaByte(alpha, kRefusedAlpha) | kRed);
    m_pSprite->Render(x, y);
    if (CSprite* sign = FindScriptSprite(m_pEngine, kNoBuildSprite))
    {
        sign->SetColor(AlphaByte(alpha, 255.0f) | kWhite);
        sign->Render(x, y);
    }
    // The factor is 1 until half a second is left; at 0.25 seconds it is 0.25 / 0.5 = 0.5, half
    // the ghost's alpha.
    if (!m_sRefusal.empty())
        RenderRefusal(x, y, alpha * std::min(1.0f, m_fRefusalTime / kRefusalFadeSeconds));
}

// The plate stays whole on the screen however near its edge the mouse is.
void CMouseBuildObject::RenderRefusal(float x, float y, float alpha)
{
    // On a screen 800 wide the centre stays between 130 and 670, so a mouse at 50 gets a plate at
    // 130. The screen must be at least 260 wide, or the clamp's bounds would cross.
    const float plateX = std::clamp(x, kRefusalHalfWidth, m_pEngine->m_fWidth - kRefusalHalfWidth);
    const float plateY = y + kRefusalBelow;
    if (CSprite* plate = FindScriptSprite(m_pEngine, kRefusalPlate))
    {
        plate->SetColor(AlphaByte(alpha, 255.0f) | kWhite);
        plate->Render(plateX, plateY);
    }
    // Plate and font are looked up separately, so if one is missing the other still shows.
    if (CFont* font = GetWindowFont(kRefusalFont))
        PrintText(*font, plateX, plateY - kRefusalTextRise, TEXT_CENTER, kRefusalTextScale,
                  AlphaByte(alpha, kRefusalTextAlpha) | kWhite, GetWindowText(m_sRefusal));
}

// The cell is written here even when the place is refused, but the swing's override writes it only
// on success, so callers may rely on it only after true.
bool CMouseBuildObject::CanPlace(CVector& cell)
{
    if (!m_pWorld)
        return false;
    cell = m_pWorld->GetMouseCell();
    return m_pWorld->CanPlaceObject(m_nUniqueId, cell);
}

std::string CMouseBuildObject::GetRefusal()
{
    return m_pWorld ? m_pWorld->GetPlacementRefusal(m_nUniqueId, m_pWorld->GetMouseCell()) : std::string();
}

void CMouseBuildObject::StartBuilding(const CVector& cell)
{
    // Reached only after CanPlace returned true, which rules out a null world; that is why
    // m_pWorld is used below without a test.
    GameDataManager& data = GetGameDataManager();
    const SUniqueObject* building = data.GetPrototypeById(m_nUniqueId);
    // Goes from the building's id to its kind, to the first stage's kind, to that stage's id: a
    // building of kind HUT_2 puts up the prototype of kind HUT_2_BASIS_1.
    if (const SUniqueObject* stage =
            data.GetPrototypeByKind(FirstStageOf(building ? building->m_nKind : NONE)))
        m_pWorld->PlaceObject(stage->m_nId, cell, true);

    // The tool belongs to the player's profile, not to a person, so one look serves the whole
    // loop. Without it the site still goes up, but the selected people refuse to work on it.
    const SPlayerProfile* profile = data.GetActiveProfile();
    const bool hammer = profile && profile->HasTool(TOOLS_MOLOT);
    for (CHumanEntity* person : m_pWorld->m_Humans)
    {
        if (!person->IsSelected())
            continue;
        if (!hammer)
        {
            person->Refuse("IdeasNoToolsMolot", "REFUSED_NO_TOOL", kIdeaSeconds);
            continue;
        }
        person->AddCommand(std::make_unique<SHumanCommand>(1, BUILD_STATE, cell));
        person->ShowIdea("IdeasBuild", kIdeaSeconds);
    }
}

bool CMouseBuildSwing::CanPlace(CVector& cell)
{
    // Without a kindergarten there is no ground a swing could stand on, so the answer is no before
    // any cell is looked at.
    const SUniqueObject* prototype = GetGameDataManager().GetPrototypeById(m_nUniqueId);
    if (!m_pWorld || !prototype || !m_pWorld->m_pKinderGarten)
        return false;
    const CVector mouse = m_pWorld->GetMouseCell();
    const CVector anchor = prototype->FindAnchorCell();
    // Footprint rows run along the island's columns, as the world stamps them.
    for (std::size_t p = 0; p < prototype->m_Field.size(); ++p)
    {
        const std::string& row = prototype->m_Field[p];
        for (std::size_t q = 0; q < row.size(); ++q)
        {
            // Shifts the footprint so that its anchor falls on the mouse: with the mouse at (10,
            // 20) and the anchor at (1, 2), p = 0 and q = 0 give (9, 18), and p = 1 and q = 2 give
            // (10, 20).
            const CVector at(mouse.x - anchor.x + static_cast<float>(p),
                             mouse.y - anchor.y + static_cast<float>(q));
            const int i = static_cast<int>(at.x);
            const int j = static_cast<int>(at.y);
            // Stands before the '0' test, so even the empty cells of the footprint must lie on the
            // island, and IsCellFree gets no index outside it.
            if (!m_pWorld->IsCellInside(i, j))
                return false;
            if (row[q] != '0' &&
                (!m_pWorld->m_pKinderGarten->ContainsCell(at) || !m_pWorld->IsCellFree(i, j)))
                return false;
        }
    }
    cell = mouse;
    return true;
}

std::string CMouseBuildSwing::GetRefusal()
{
    // One key covers all the causes, be it a missing kindergarten, the island's edge or a taken
    // cell.
    CVector cell;
    return CanPlace(cell) ? std::string() : "PLACE_REFUSED_SWING";
}

} // namespace QLMFramework
