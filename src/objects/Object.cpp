/*
 * Gives objects on the island their picture, hit test, construction, saving and removal, with
 * helpers that hang timers, emitters and animations on them. BuildStep drives construction: it
 * takes materials from the profile's cargo, advances the build record and in the end has the
 * terrain swap the object for the next one. The bar, the refusal mark and the blink timer are
 * children handed to the entity manager and held here as plain pointers, so they are killed before
 * the pointer is dropped. OnTimer and OnQuestionAnswer are where the timer and the question
 * started here report back. A shared count of live objects decides when a resource group is loaded
 * and purged.
 */
#include "objects/Object.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/Timer.h"
#include "framework/scene/VisualEntities.h"
#include "framework/sound/Track.h"
#include "framework/util/Conversions.h"
#include "framework/util/StringManager.h"
#include "frontend/PlayScreen.h"
#include "frontend/QuestionScreen.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/DataReading.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/LevelProgress.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/UniqueObject.h"
#include "kit/Animation.h"
#include "kit/ParticleSystem.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "objects/NoBuildEntity.h"
#include "objects/ProgressBuildEntity.h"
#include "world/TerrainEntity.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <string>

namespace QLMFramework
{

namespace
{

constexpr float kObjectLayer = 10.0f;
const char* const kBuildElement = "build_obj";
const char* const kDeleteQuestion = "delete";
// Above the island's windows, as the refusals of a delete are.
constexpr float kQuestionLayer = 43.0f;
// The outline's alpha at full world alpha.
constexpr float kOutlineAlpha = 155.0f;
// The construction bar fades in and out in half a second.
constexpr float kBarFadePerSecond = 2.0f;
// The flash: its own timer, its one event, its length and the grey it starts with.
constexpr int kBlinkTimerId = 1;
constexpr float kBlinkSeconds = 0.4f;
// A fifth of 255, so at its start the flash adds a fifth of full brightness to each colour
// channel.
constexpr float kBlinkGrey = 51.0f;
// The bar hangs this far below the prototype's progress offset.
constexpr float kBarDrop = 50.0f;
constexpr float kBarDepth = 0.1f;

// The first work on these sites opens a mini-game of the island's magic places.
struct SFirstWorkGame
{
    std::int32_t kind;
    std::int32_t miniGame;
};
constexpr SFirstWorkGame kFirstWorkGames[] = {
    {STABLE_BASIS_1, MAGIC_PLACE_ANIMALS},
    {MILL_BASIS_1, MAGIC_PLACE_TAILS},
    {SHIPYARD_BASIS_1, MAGIC_PLACE_PUZZLE},
    {WATER_TOWER_BASIS_1, MAGIC_PLACE_COMPARE},
};

constexpr std::int32_t kNoMiniGame = 0;

// The game of the site's kind that the player has not met yet.
std::int32_t FirstWorkGame(std::int32_t kind, const SPlayerProfile& profile)
{
    for (const SFirstWorkGame& game : kFirstWorkGames)
    {
        const SLevelProgress* progress = profile.GetLevelProgress(game.miniGame);
        // A game the profile has no progress entry for is passed over just like one already open.
        if (game.kind == kind && progress && !progress->open)
            return game.miniGame;
    }
    return kNoMiniGame;
}

// One of the stock's building materials as a construction step takes it.
struct SStageMaterial
{
    // Refers to a local of BuildStep that reaches the record only when the step goes through, so a
    // step stopped by a missing material leaves the recorded debt as it was.
    float& owed;
    float cost;
    // Refers to the build record's own counter, so a unit taken is on record at once.
    std::int32_t& taken;
    // Member pointers let one loop in BuildStep serve wood, stones and skins alike.
    std::int32_t (SCargo::*inStock)() const;
    void (SCargo::*add)(std::int32_t);
    const char* missingIdea;

    // Owed and still due: a stage never takes more than its cost, so what rounding owes beyond it
    // is never missing.
    bool IsDue() const { return owed >= 1.0f && static_cast<float>(taken) < cost; }
};

// The stock a missing material's idea asks for.
struct SMaterialStock
{
    const char* missingIdea;
    std::int32_t (SCargo::*inStock)() const;
};
// The texts must match those BuildStep reports, because GetLackingMaterial finds the stock by
// comparing them.
constexpr SMaterialStock kMaterialStocks[] = {
    {"IdeasNoWood", &SCargo::GetWood},
    {"IdeasNoStones", &SCargo::GetStones},
    {"IdeasNoSkines", &SCargo::GetSkins},
};

// Far beyond any position, size, age or amount of an island; keeps float-to-int conversions
// defined.
constexpr float kMaxDocumentNumber = 1.0e6f;

bool IsSaneAmount(float value)
{
    return std::isfinite(value) && value >= 0.0f && value <= kMaxDocumentNumber;
}

// A record the construction code can run on: it divides by the work and the stage count and
// replaces the site by the prototype the record names.
bool IsSoundBuildProgress(const SBuildProgress& record)
{
    const float amounts[] = {record.Building, record.MaxWood, record.MaxStones, record.MaxSkines,
                             record.Wood,     record.Stones,  record.Skines};
    for (const float amount : amounts)
    {
        if (!IsSaneAmount(amount))
            return false;
    }
    // Zero passes IsSaneAmount, so the divisor MaxBuilding needs its own test. States count from
    // 0: with MaxState 3, the values 0, 1 and 2 pass and 3 does not.
    return IsSaneAmount(record.MaxBuilding) && record.MaxBuilding > 0.0f && record.MaxState >= 1 &&
           record.CurrState >= 0 && record.CurrState < record.MaxState &&
           GetGameDataManager().GetPrototypeById(record.id) != nullptr;
}

// Live objects per resource group. A group whose count fell to 0 keeps its entry: its resources
// are made again by name as they are asked for, without a second precache.
std::map<std::int32_t, int>& ResourceGroupUsers()
{
    // Created on the first call, so the count is ready for whichever object asks first.
    static std::map<std::int32_t, int> users;
    return users;
}

} // namespace

void ShowObjectMessage(CEngine* engine, const char* name, const char* textKey, float textY)
{
    EntityManager* manager = engine ? engine->m_pEntityManager : nullptr;
    if (!manager)
        return;
    auto* message = new CWinMiniGameScreen(name, nullptr);
    message->SetLayer(kQuestionLayer);
    const StringManager* strings = engine->m_pStringManager;
    // Without a string manager the window still opens, with no text.
    message->SetText(strings ? strings->GetText(textKey) : "", 0.0f, textY);
    manager->AddEntity(message);
}

// The single event comes back through the owner's OnTimer under the given timer id. The timer goes
// to the entity manager, so the returned pointer is for watching and killing it, not for deleting;
// it is null without a manager.
CTimer* StartObjectTimer(CObject& owner, int timerId, float seconds, int mode)
{
    EntityManager* manager = owner.m_pEngine ? owner.m_pEngine->m_pEntityManager : nullptr;
    if (!manager)
        return nullptr;
    auto* timer = new CTimer(timerId, &owner);
    timer->SetParent(&owner);
    timer->m_nMode = mode;
    timer->AddEvent(kObjectTimerEvent, seconds);
    timer->Resume();
    manager->AddEntity(timer);
    return timer;
}

CParticleEntity* AttachEmitter(CObject& owner, std::unique_ptr<CParticleEntity> emitter,
                               const SEmitterLook& look, float depth, std::optional<float> emission)
{
    EntityManager* manager = ManagerOf(owner);
    // The emitter is still held by the unique_ptr here, so this early return destroys it.
    if (!manager)
        return nullptr;
    emitter->SetParent(&owner);
    emitter->SetPosition(look.at.x, look.at.y);
    emitter->SetDepth(depth);
    emitter->SetSystem(look.pFile, look.pSprite);
    emitter->m_bMoveParticles = true;
    // Set before Fire, so the override holds from the first particle; without a value the system
    // keeps the lifetime it was loaded with.
    if (CParticleSystem* system = emitter->GetSystem(); system && emission)
        system->info.fLifetime = *emission;
    emitter->Fire();
    // Ownership passes to the entity manager, and the caller gets a plain pointer to the emitter.
    CParticleEntity* added = emitter.release();
    manager->AddEntity(added);
    return added;
}

CAnimEntity* AddLoopingAnimation(CObject& owner, const std::string& name, const CVector& at, float depth)
{
    EntityManager* manager = owner.m_pEngine ? owner.m_pEngine->m_pEntityManager : nullptr;
    ResourceManager* resources = owner.m_pEngine ? owner.m_pEngine->m_pResourceManager : nullptr;
    if (!manager)
        return nullptr;
    auto* animation = new CAnimEntity();
    // An unknown name still yields an entity, only without an animation, so a null result from
    // this function means a missing manager and not a missing animation.
    animation->SetAnimation(resources ? resources->GetAnimation(name) : nullptr);
    if (CAnimation* copy = animation->GetAnimation())
    {
        copy->SetMode(CAnimation::ANIM_LOOP);
        copy->Play();
    }
    animation->SetParent(&owner);
    animation->SetPosition(at.x, at.y);
    animation->SetDepth(depth);
    manager->AddEntity(animation);
    return animation;
}

CSprite* FindScriptSprite(CEngine* engine, const std::string& name)
{
    ResourceManager* resources = engine ? engine->m_pResourceManager : nullptr;
    return resources ? resources->GetSprite(name) : nullptr;
}

// Leaves the colour bits zero for the caller to or in. Alpha 0.5 with a top of 155 gives 77, or
// 0x4D in the highest byte; a top above 255 would not fit it.
std::uint32_t AlphaByte(float alpha, float top)
{
    return static_cast<std::uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * top) << 24;
}

// The result is a sprite of the caller's own, so a colour or blend mode set on it does not touch
// the named one in the resource manager.
std::unique_ptr<CSprite> MakePrototypeSprite(CEngine* engine, const SUniqueObject* prototype)
{
    const CSprite* named = prototype ? FindScriptSprite(engine, prototype->m_sTexture) : nullptr;
    if (!named)
        return nullptr;
    if (!prototype->HasTextureRect())
        return std::make_unique<CSprite>(*named);
    const CRect& rect = prototype->m_TextureRect;
    auto sprite = std::make_unique<CSprite>(named->GetTexture(), rect.x1, rect.y1, rect.x2, rect.y2);
    // A sprite cut from the bare texture does not inherit the named sprite's hot spot, so the
    // prototype supplies it.
    sprite->SetHotSpot(prototype->m_fHotX, prototype->m_fHotY);
    return sprite;
}

CObject::CObject()
{
    SetLayer(kObjectLayer);
    AttachToTerrain();
}

CObject::CObject(const SUniqueObject* prototype, float depth, const CVector& position)
    : m_nUniqueId(prototype ? prototype->m_nId : 0), m_pPrototype(prototype),
      m_nResGroup(prototype ? prototype->m_nResGroup : -1)
{
    // Comes before the sprite is made, so that a new group is precached by the time its texture is
    // asked for.
    AcquireResourceGroup();
    m_pSprite = MakePrototypeSprite(m_pEngine, prototype);
    SetLayer(kObjectLayer);
    SetDepth(depth);
    SetPosition(position.x, position.y);
    OnPositionChanged();
    AttachToTerrain();
}

// A blink timer still alive has lost its parent with this object and never fires.
CObject::~CObject()
{
    ReleaseResourceGroup();
}

// Only an object standing on the island, a child of its world, makes the island's sounds.
void CObject::Update(float dt)
{
    if (m_pProgressBar)
    {
        const bool shown = m_pSprite && IsMouseOverSprite(*m_pSprite);
        // At 2 per second a frame of 0.05 seconds moves the alpha by 0.1. BuildStep sets it to 1,
        // so after a step the bar fades out from full unless the mouse is over the object.
        const float step = kBarFadePerSecond * dt;
        m_pProgressBar->SetAlpha(m_pProgressBar->m_fAlpha + (shown ? step : -step));
    }
    // The mark cannot remove itself, so it is polled here; the pointer is cleared along with the
    // kill so that the next frame does not touch it.
    if (m_pNoBuildMark && m_pNoBuildMark->HasFaded())
    {
        m_pNoBuildMark->Kill();
        m_pNoBuildMark = nullptr;
    }
    if (m_pAmbientTrack && m_pTerrain && m_pParent == m_pTerrain)
        m_pTerrain->AddAmbientSoundEmitter(m_pAmbientTrack, this);
}

void CObject::Render()
{
    if (!m_pSprite)
        return;
    DrawSprite(*m_pSprite);
    RenderHover(*m_pSprite);
}

void CObject::RenderHover(CSprite& sprite)
{
    if (IsWorldPaused() || !IsMouseOverSprite(sprite))
        return;
    GameDataManager::DrawSpriteOutline(sprite, GetWorldX(), GetWorldY(), m_fScaleX,
                                       AlphaByte(GetWorldAlpha(), kOutlineAlpha) | 0x00FFFFFFu);
}

void CObject::SetCell(const CVector& cell)
{
    // Records the grid cell only; the drawing position stays as it is.
    m_Cell = cell;
}

void CObject::SetSelected(bool selected)
{
    m_bSelected = selected;
}

// The mini-game opens only once the step is done, since leaving for it saves the island: the
// save then holds the work, the materials taken and what is still owed. A step that finds a
// material missing counts no work and so opens nothing yet.
CObject* CObject::BuildStep(float work, std::string& idea)
{
    GameDataManager& data = GetGameDataManager();
    CTerrainEntity* world = data.GetTerrain();
    SPlayerProfile* profile = data.GetActiveProfile();
    if (!m_pBuildProgress || !world || !profile)
        return nullptr;
    SBuildProgress& record = *m_pBuildProgress;
    // Decided before AddProgress runs, because the first work is recognised by a record that still
    // stands at 0.
    const std::int32_t miniGame = record.Building == 0.0f && work != 0.0f && m_pPrototype
                                      ? FirstWorkGame(GetKind(), *profile)
                                      : kNoMiniGame;
    if (m_pProgressBar)
        m_pProgressBar->SetAlpha(1.0f);

    // Each material is owed in proportion to the work; no work owes nothing.
    float owedWood = record.Wood + record.MaxWood * work / record.MaxBuilding;
    // With MaxStones 10, MaxBuilding 100, work 24 and 0.5 carried over, 0.5 + 2.4 = 2.9 stones are
    // owed: two are taken and 0.9 stays owed. MaxBuilding must be above zero, which
    // IsSoundBuildProgress checks for loaded records.
    float owedStones = record.Stones + record.MaxStones * work / record.MaxBuilding;
    float owedSkins = record.Skines + record.MaxSkines * work / record.MaxBuilding;
    SCargo& stock = profile->m_Cargo;
    SStageMaterial materials[] = {
        {owedWood, record.MaxWood, record.WoodTimer, &SCargo::GetWood, &SCargo::AddWood, "IdeasNoWood"},
        {owedStones, record.MaxStones, record.StonesTimer, &SCargo::GetStones, &SCargo::AddStones,
         "IdeasNoStones"},
        {owedSkins, record.MaxSkines, record.SkinesTimer, &SCargo::GetSkins, &SCargo::AddSkins,
         "IdeasNoSkines"},
    };
    // A round takes at most one unit of each material, and looks at all the stocks before it takes
    // the first. Owing 2 wood and 1 stone needs two rounds: one of each, then the second wood.
    for (bool owing = true; owing;)
    {
        for (const SStageMaterial& material : materials)
        {
            if (material.IsDue() && (stock.*material.inStock)() <= 0)
            {
                idea = material.missingIdea;
                // Kept beyond this call so that GetLackingMaterial can still name the material
                // later.
                m_sLacking = idea;
                return nullptr;
            }
        }
        owing = false;
        for (SStageMaterial& material : materials)
        {
            if (material.owed < 1.0f)
                continue;
            if (material.IsDue())
            {
                (stock.*material.add)(-1);
                ++material.taken;
            }
            // A whole unit is struck off even when none was due: with a cost of 10, 10 taken and
            // 1.2 owed, 0.2 remains and the stock is untouched. Without this the loop would not
            // end.
            material.owed -= 1.0f;
            owing = owing || material.owed >= 1.0f;
        }
    }
    // The fractions below 1 carry over to the next step, so many small steps still add up to whole
    // units.
    record.Wood = owedWood;
    record.Stones = owedStones;
    record.Skines = owedSkins;
    record.AddProgress(work);
    // A step without work owes nothing new and so does not show that the material is back; the
    // noted lack stays.
    if (work != 0.0f)
        m_sLacking.clear();

    CObject* next = nullptr;
    // The cell must still hold this very object, or the removal would take down whatever stands
    // there now.
    if (record.IsComplete() && world->GetObjectAt(CutToInt(m_Cell.x), CutToInt(m_Cell.y)) == this)
    {
        // The id and the cell are copied first because removal may end this object's life; from
        // there on the method uses locals and no members.
        const std::int32_t nextId = record.id;
        const CVector cell = m_Cell;
        world->RemoveObjectAt(cell);
        next = world->PlaceObject(nextId, cell, true);
    }
    if (miniGame != kNoMiniGame && data.m_pGameController)
        data.m_pGameController->OpenMiniGame(miniGame);
    return next;
}

std::string CObject::GetLackingMaterial() const
{
    const SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
    const auto* found =
        std::find_if(std::begin(kMaterialStocks), std::end(kMaterialStocks),
                     [this](const SMaterialStock& material) { return m_sLacking == material.missingIdea; });
    // The stock is looked at again, so the answer turns empty as soon as one unit arrives,
    // although m_sLacking itself waits for the next working step. The end test stands before the
    // lookup through found, which would otherwise read past the table.
    if (!profile || !m_pBuildProgress || found == std::end(kMaterialStocks) ||
        (profile->m_Cargo.*found->inStock)() > 0)
        return {};
    return m_sLacking;
}

bool CObject::IsMouseOver()
{
    return m_pSprite && IsMouseOverSprite(*m_pSprite);
}

bool CObject::IsMouseOverFootprint()
{
    if (!m_pTerrain || !m_pPrototype)
        return false;
    const CVector mouse = m_pTerrain->GetMouseCell();
    const CVector anchor = m_pPrototype->FindAnchorCell();
    // Counts from the footprint's first cell: an object at (10, 20) with its anchor at (1, 2)
    // starts at (9, 18), so a mouse cell of (11, 18) gives p = 2 and q = 0.
    const float p = mouse.x - (m_Cell.x - anchor.x);
    const float q = mouse.y - (m_Cell.y - anchor.y);
    const std::vector<std::string>& field = m_pPrototype->m_Field;
    // The row index is checked before the row is read, and q is then measured against that row's
    // own length. Cells marked '0' count as part of the footprint here.
    if (!(p >= 0.0f && p < static_cast<float>(field.size())))
        return false;
    return q >= 0.0f && q < static_cast<float>(field[static_cast<std::size_t>(p)].size());
}

void CObject::StartBlink()
{
    if (!m_pEngine || !m_pEngine->m_pEntityManager)
        return;
    // A flash under way is ended first, so calling again restarts the 0.4 seconds instead of
    // running two timers.
    KillChild(m_pBlinkTimer);
    m_pBlinkTimer = StartObjectTimer(*this, kBlinkTimerId, kBlinkSeconds, 0);
}

std::int32_t CObject::GetKind()
{
    return m_pPrototype ? m_pPrototype->m_nKind : NONE;
}

bool CObject::SaveToXml(TiXmlElement& element)
{
    // The base LoadFromXml does not read these three back; it takes up the construction record
    // alone.
    element.SetAttribute("i", IntToString(CutToInt(m_Cell.x)));
    element.SetAttribute("j", IntToString(CutToInt(m_Cell.y)));
    element.SetAttribute("id", IntToString(m_nUniqueId));
    if (m_pBuildProgress)
        m_pBuildProgress->SaveToXml(*element.InsertEndChild(TiXmlElement(kBuildElement))->ToElement());
    return true;
}

bool CObject::LoadFromXml(const TiXmlElement& element)
{
    const TiXmlElement* saved = element.FirstChildElement(kBuildElement);
    // An object saved without a record is not under construction, which is a success and not a
    // failure.
    if (!saved)
        return true;
    auto record = std::make_unique<SBuildProgress>();
    // The record is read and checked apart from the object, so a bad one leaves the present record
    // and bar untouched.
    if (!record->LoadFromXml(*saved) || !IsSoundBuildProgress(*record))
        return false;
    m_pBuildProgress = std::move(record);
    CreateProgressBar();
    return true;
}

// A stand-in until the objects ask before they go away.
void CObject::AskDelete()
{
    EntityManager* entities = m_pEngine ? m_pEngine->m_pEntityManager : nullptr;
    if (!entities)
        return;
    // The answer comes back to OnQuestionAnswer under this same name, which is how it is told from
    // other questions.
    auto* question = new CQuestionScreen(kDeleteQuestion, this);
    question->SetLayer(kQuestionLayer);
    question->SetTextKey("Q_HUT_DELETE");
    entities->AddEntity(question);
}

void CObject::OnTimer(int timerId, int eventId)
{
    // Other timer ids are left alone, and a null pointer means the flash is already over.
    if (timerId != kBlinkTimerId || eventId != kObjectTimerEvent || !m_pBlinkTimer)
        return;
    m_pBlinkTimer->Kill();
    // Clearing the pointer is what puts DrawSprite back to plain drawing.
    m_pBlinkTimer = nullptr;
}

// Only while the world still holds this object at its cell: an answer that comes late must not
// pull down what has taken the object's place, such as the next construction stage.
void CObject::OnQuestionAnswer(const std::string& question, bool yes)
{
    if (question != kDeleteQuestion || !yes || !m_pTerrain || m_bDead ||
        m_pTerrain->GetObjectAt(CutToInt(m_Cell.x), CutToInt(m_Cell.y)) != this)
        return;
    m_pTerrain->RemoveObjectAt(m_Cell);
}

// The flash adds a grey to the texels that fades from full to nothing over the flash.
void CObject::DrawSprite(CSprite& sprite)
{
    const std::uint32_t alpha = AlphaByte(GetWorldAlpha(), 255.0f);
    if (!m_pBlinkTimer)
    {
        sprite.SetColor(alpha | 0x00FFFFFFu);
        sprite.RenderEx(GetWorldX(), GetWorldY(), 0.0f, GetWorldScaleX(), GetWorldScaleY());
        return;
    }
    // After 0.1 of the 0.4 seconds the fade is 0.75 and the grey 38. The clamp covers a timer that
    // has run a little past its end before OnTimer clears it.
    const float fade = std::clamp(1.0f - m_pBlinkTimer->m_fTime / kBlinkSeconds, 0.0f, 1.0f);
    const auto grey = static_cast<std::uint32_t>(fade * kBlinkGrey);
    // The sprite's own blend mode is put back after the draw, or later plain drawing would go on
    // adding colour.
    const int blend = sprite.GetBlendMode();
    sprite.SetColor(alpha | (grey << 16) | (grey << 8) | grey);
    sprite.SetBlendMode(BLEND_COLORADD | BLEND_ALPHABLEND);
    sprite.RenderEx(GetWorldX(), GetWorldY(), GetWorldAngle(), GetWorldScaleX(), GetWorldScaleY());
    sprite.SetBlendMode(blend);
}

// The box is tried first, so the texture is only read for a mouse near the object. The texel's
// column and row count from the box's corner, mirrored for an object turned round.
CRect CObject::GetSpriteBox(const CSprite& sprite)
{
    CRect box;
    sprite.GetBoundingBoxEx(GetWorldX(), GetWorldY(), GetWorldAngle(), m_fScaleX, m_fScaleY, &box);
    return box;
}

CRect CObject::GetDrawnBox(const CSprite& sprite)
{
    // Without a core the texels cannot be read, and the sprite's full box is the answer.
    const CRect box = GetSpriteBox(sprite);
    if (!m_pEngine || !m_pEngine->m_pCore)
        return box;
    float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;
    sprite.GetTextureRect(&left, &top, &width, &height);
    const QLMPlatform::STexelView texels = m_pEngine->m_pCore->Texture_Lock(sprite.GetTexture());
    const int columns = static_cast<int>(width), rows = static_cast<int>(height);
    const int u = static_cast<int>(left), v = static_cast<int>(top);
    CRect drawn;
    for (int row = 0; row < rows; ++row)
    {
        for (int column = 0; column < columns; ++column)
        {
            // Wholly transparent texels are skipped, so empty margins of the picture do not widen
            // the box. The scan covers the whole texture rectangle on each call.
            if ((texels.Texel(u + column, v + row) >> 24) == 0)
                continue;
            // Mirrored as IsMouseOverSprite reads it.
            const float x =
                m_fScaleX == -1.0f ? static_cast<float>(columns - 1 - column) : static_cast<float>(column);
            drawn.Encapsulate(box.x1 + x, box.y1 + static_cast<float>(row));
            // Both corners of the texel are added, so that a single one still has an area: column
            // 3, row 2 spans (3, 2) to (4, 3) from the box's corner.
            drawn.Encapsulate(box.x1 + x + 1.0f, box.y1 + static_cast<float>(row) + 1.0f);
        }
    }
    // A box still clean has taken in no texel: the picture is wholly transparent, and the sprite's
    // box is used instead.
    return drawn.bClean ? box : drawn;
}

bool CObject::CoversBox(const CRect& box)
{
    return m_pSprite && GetDrawnBox(*m_pSprite).Intersect(box);
}

bool CObject::IsInSightAt(const CVector& position)
{
    // With no picture to hide or no world to hide it, the object counts as in sight.
    if (!m_pSprite || !m_pTerrain)
        return true;
    CRect box = GetDrawnBox(*m_pSprite);
    // The box is measured where the object stands and then shifted, so the object itself is not
    // moved: from (100, 50) to (130, 40) the shift is (30, -10).
    const CVector shift = position - CVector(m_fX, m_fY);
    box.x1 += shift.x;
    box.x2 += shift.x;
    box.y1 += shift.y;
    box.y2 += shift.y;
    // An overlap of drawn boxes is enough to count as hidden; depth plays no part. The object
    // itself is left out, since it would overlap its own new place after a short move.
    return std::none_of(m_pTerrain->m_Objects.begin(), m_pTerrain->m_Objects.end(),
                        [this, &box](CObject* object) { return object != this && object->CoversBox(box); });
}

bool CObject::IsMouseOverSprite(const CSprite& sprite)
{
    if (!m_pEngine || !m_pEngine->m_pCore)
        return false;
    const CRect box = GetSpriteBox(sprite);
    const float mx = m_pEngine->m_fMouseX;
    const float my = m_pEngine->m_fMouseY;
    // The right and bottom edges are excluded, so two boxes that share an edge do not both claim
    // the mouse there.
    if (!(mx >= box.x1 && mx < box.x2 && my >= box.y1 && my < box.y2))
        return false;

    float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;
    sprite.GetTextureRect(&left, &top, &width, &height);
    float column = std::trunc(mx - box.x1);
    const float row = std::trunc(my - box.y1);
    // In a picture 40 wide, column 3 on the screen is texel column 36. Only a scale of exactly -1
    // counts as mirrored.
    if (m_fScaleX == -1.0f)
        column = std::trunc(width) - 1.0f - column;
    // The box follows the object's scale and angle while the texture rectangle does not, so a
    // point inside the box can still fall outside the rectangle.
    if (!(column >= 0.0f && column < width && row >= 0.0f && row < height))
        return false;
    const QLMPlatform::STexelView texels = m_pEngine->m_pCore->Texture_Lock(sprite.GetTexture());
    const float u = std::trunc(left) + column;
    const float v = std::trunc(top) + row;
    // Keeps the read inside the texture even if the sprite's rectangle reaches beyond it.
    if (!(u >= 0.0f && v >= 0.0f && u < static_cast<float>(texels.nWidth) &&
          v < static_cast<float>(texels.nHeight)))
        return false;
    // The top byte is the texel's alpha: the faintest visible texel is a hit, a fully transparent
    // one is not.
    return (texels.Texel(static_cast<int>(u), static_cast<int>(v)) >> 24) != 0;
}

void CObject::AttachToTerrain()
{
    // Without a world the pointer stays as it was, so methods that use m_pTerrain test it first.
    if (CTerrainEntity* world = GetGameDataManager().GetTerrain())
        m_pTerrain = world;
}

// Group 0 stands for every group to the resource manager, so only positive groups are shared.
void CObject::AcquireResourceGroup()
{
    if (m_nResGroup <= 0)
        return;
    // An existing count is left alone, and added tells whether the group is new. The first object
    // of a group finds 0, precaches and makes it 1; the second just makes it 2.
    const auto [entry, added] = ResourceGroupUsers().try_emplace(m_nResGroup, 0);
    ResourceManager* resources = m_pEngine ? m_pEngine->m_pResourceManager : nullptr;
    if (added && resources)
        resources->Precache(m_nResGroup);
    ++entry->second;
}

void CObject::ReleaseResourceGroup()
{
    // Groups of 0 or below never got an entry from AcquireResourceGroup, so they end here and
    // nothing is purged for them.
    const auto entry = ResourceGroupUsers().find(m_nResGroup);
    if (entry == ResourceGroupUsers().end() || entry->second == 0)
        return;
    ResourceManager* resources = m_pEngine ? m_pEngine->m_pResourceManager : nullptr;
    // The count goes down before the resource manager is tested, so it stays right even when there
    // is none.
    if (--entry->second == 0 && resources)
        resources->Purge(m_nResGroup);
}

void CObject::StartConstruction(std::int32_t kind)
{
    const SUniqueObject* target = GetGameDataManager().GetPrototypeByKind(kind);
    // An unknown kind changes nothing: an earlier record and its bar stay.
    if (!target)
        return;
    m_pBuildProgress = std::make_unique<SBuildProgress>();
    m_pBuildProgress->InitFromPrototype(*target);
    CreateProgressBar();
}

void CObject::CreateProgressBar()
{
    if (m_pProgressBar)
    {
        m_pProgressBar->Kill();
        m_pProgressBar = nullptr;
    }
    EntityManager* entities = m_pEngine ? m_pEngine->m_pEntityManager : nullptr;
    if (!entities)
        return;
    // The bar gets a plain pointer to the record this object owns, so the record must be in place
    // before this call, and replacing it calls for a new bar.
    m_pProgressBar = new CProgressBuildEntity(m_pBuildProgress.get());
    m_pProgressBar->SetParent(this);
    m_pProgressBar->SetDepth(kBarDepth);
    const float x = m_pPrototype ? m_pPrototype->m_fOffProgressBuildX : 0.0f;
    const float y = m_pPrototype ? m_pPrototype->m_fOffProgressBuildY : 0.0f;
    m_pProgressBar->SetPosition(x, y + kBarDrop);
    entities->AddEntity(m_pProgressBar);
}

void CObject::ShowNoBuildMark()
{
    // A sign still fading is killed first, so a second refusal starts a fresh fade and does not
    // lay one sign over another.
    if (m_pNoBuildMark)
    {
        m_pNoBuildMark->Kill();
        m_pNoBuildMark = nullptr;
    }
    EntityManager* entities = m_pEngine ? m_pEngine->m_pEntityManager : nullptr;
    if (!entities)
        return;
    m_pNoBuildMark = new CNoBuildEntity();
    m_pNoBuildMark->SetParent(this);
    m_pNoBuildMark->SetPosition(m_pPrototype ? m_pPrototype->m_fOffProgressBuildX : 0.0f,
                                m_pPrototype ? m_pPrototype->m_fOffProgressBuildY : 0.0f);
    entities->AddEntity(m_pNoBuildMark);
}

bool CObject::CanBeDestroyed() const
{
    return m_pPrototype && m_pTerrain && m_pTerrain->CanRemoveObjectAt(m_Cell);
}

const SCargo* CObject::GetResourceCargo() const
{
    // Points into the prototype, so objects made from the same one share this cargo, and the
    // caller must not free it.
    return m_pPrototype ? &m_pPrototype->m_Resources : nullptr;
}

void CObject::ReleaseSprite()
{
    m_pSprite.reset();
}

void CObject::SetAmbientTrack(CSoundTrack* track)
{
    // The former track is stopped first, even when the same one is passed in again.
    ReleaseAmbientTrack();
    m_pAmbientTrack = track;
}

void CObject::ReleaseAmbientTrack()
{
    if (!m_pAmbientTrack)
        return;
    // Stopped but not deleted: the object holds just a plain pointer to the track.
    m_pAmbientTrack->Stop();
    m_pAmbientTrack = nullptr;
}

void CObject::SetSpriteByName(const std::string& name)
{
    const CSprite* named = FindScriptSprite(m_pEngine, name);
    // An unknown name drops the old picture as well, and Render then draws nothing until another
    // is set.
    m_pSprite = named ? std::make_unique<CSprite>(*named) : nullptr;
}

bool ReadDocumentFloat(const TiXmlElement& element, const char* name, float& value)
{
    const char* text = element.Attribute(name);
    if (!text)
        return false;
    const float read = StringToFloat(text);
    if (!std::isfinite(read) || std::fabs(read) > kMaxDocumentNumber)
        return false;
    // Written only once the number has passed, so on failure the caller keeps the value it had.
    value = read;
    return true;
}

bool ReadDocumentInt(const TiXmlElement& element, const char* name, std::int32_t& value)
{
    const char* text = element.Attribute(name);
    if (!text)
        return false;
    // False tells only of a missing attribute; what the number may be is for the caller to check,
    // as ReadDocumentCommand does with the state.
    value = StringToInt(text);
    return true;
}

bool IsDocumentGridCell(const CTerrainEntity* world, const CVector& cell)
{
    // A fraction is refused and not cut: 3.5 fails here, where CutToInt alone would make a whole
    // cell of it. Without a world no cell is valid.
    return world && cell.x == std::trunc(cell.x) && cell.y == std::trunc(cell.y) &&
           world->IsCellInside(CutToInt(cell.x), CutToInt(cell.y));
}

bool ReadDocumentCommand(const TiXmlElement& element, SHumanCommand& command)
{
    // The values read here are thrown away: the loop only proves that all six are present and sane
    // before the command reads them for itself.
    const char* const coordinates[] = {"pos_x", "pos_y", "cell_x", "cell_y", "approach_x", "approach_y"};
    for (const char* name : coordinates)
    {
        float value = 0.0f;
        if (!ReadDocumentFloat(element, name, value))
            return false;
    }
    std::int32_t state = 0;
    std::int32_t queueing = 0;
    if (!ReadDocumentInt(element, "HumanState", state) || !ReadDocumentInt(element, "State", queueing) ||
        GetGameDataManager().GetHumanStateName(state).empty())
        return false;
    // Reached after all the checks, so a refused element leaves the command unchanged. A state
    // without a name counts as unknown and has been refused above.
    command.LoadFromXml(element);
    return true;
}

} // namespace QLMFramework
