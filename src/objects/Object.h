#pragma once

#include "framework/scene/Entity.h"
#include "framework/scene/Listeners.h"
#include "gamedata/BuildProgress.h"
#include "gamedata/Enums.h"
#include "kit/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TiXmlElement;

namespace QLMFramework
{

class CAnimEntity;
class CNoBuildEntity;
class CParticleEntity;
class CProgressBuildEntity;
class CEngine;
class CSoundTrack;
class CSprite;
class CTerrainEntity;
class CTimer;
class SCargo;
struct SHumanCommand;
struct SUniqueObject;

// Everything that stands on the island's cell grid: buildings and their construction sites,
// plants, tools, skins, precious stones and most animals. Its parent is the island world, so its
// position is in island pixels and scrolls with the view.
class CObject : public CEntity, public CTimerListener, public CQuestionListener
{
public:
    // No prototype and no sprite: the kinds that set themselves up (tools, skins, ferns, ...).
    CObject();
    // A plain object of the prototype's kind with the prototype's picture, on layer 10. Holds the
    // prototype's resource group until it is deleted.
    CObject(const SUniqueObject* prototype, float depth, const CVector& position);
    // Lets go of its resource group.
    ~CObject() override;

    // Fades the construction bar with the mouse, removes a no-build mark that has faded and
    // registers the ambient track with the world in every frame, so the sound starts again each
    // time it has ended.
    void Update(float dt) override;
    void Render() override;

    // The white outline of the picture under the mouse; none while the object is paused.
    virtual void RenderHover(CSprite& sprite);
    virtual void SetCell(const CVector& cell);
    virtual void SetSelected(bool selected);
    // One step of the builders' work on a construction site, taking the work's share of the
    // stage's wood, stones and skins from the stock. Returns the object that replaced the site
    // when the stage is done, else null. A missing resource leaves the work uncounted and names
    // the idea the builder shows ("IdeasNoWood", ...); idea is left alone otherwise.
    virtual CObject* BuildStep(float work, std::string& idea);
    // Over an opaque texel of the object's picture.
    virtual bool IsMouseOver();
    // Over any cell of the prototype's footprint rectangle, empty ones included.
    virtual bool IsMouseOverFootprint();
    // The flash that acknowledges an order; a second one starts it afresh.
    virtual void StartBlink();
    // The prototype's kind; NONE without a prototype.
    virtual std::int32_t GetKind();
    // Writes "i", "j" and "id" on the object's element of the island document, and the
    // construction record as "build_obj" while there is one.
    virtual bool SaveToXml(TiXmlElement& element);
    // Takes the construction record of a "build_obj" child; false when that record is damaged.
    virtual bool LoadFromXml(const TiXmlElement& element);
    virtual void AskDelete();

    // The end of the flash.
    void OnTimer(int timerId, int eventId) override;
    // A yes to "delete" pulls the object down.
    void OnQuestionAnswer(const std::string& question, bool yes) override;

    // Draws the sprite as the object's picture, flashing while the object flashes.
    void DrawSprite(CSprite& sprite);
    // Whether the mouse is over an opaque texel of the sprite drawn at the object's place.
    bool IsMouseOverSprite(const CSprite& sprite);
    // The screen box of the sprite drawn at the object's place.
    CRect GetSpriteBox(const CSprite& sprite);
    // That box cut to the sprite's opaque texels: a picture drawn on a larger canvas, such as a
    // building's first stage on the finished building's, shows only part of its box.
    CRect GetDrawnBox(const CSprite& sprite);
    // Whether a picture of the object is drawn over some of the box.
    virtual bool CoversBox(const CRect& box);
    // No building's picture would be drawn over the object's were it moved to the position: a
    // thing lying under one is neither seen nor clicked, the click going to what stands in front.
    bool IsInSightAt(const CVector& position);
    // Takes the island world of the game under way; keeps the one held when no game runs.
    void AttachToTerrain();

    // Turns the object into a construction site building toward the prototype of that kind, with
    // a fresh record and bar; nothing happens when no prototype has that kind.
    void StartConstruction(std::int32_t kind);
    // A new bar over the site for its record, in place of any bar before.
    void CreateProgressBar();
    bool IsUnderConstruction() const { return m_pBuildProgress != nullptr; }
    // The idea of the material ("IdeasNoStones", ...) the last step of the builders' work found
    // missing, while the stock still has none of it; empty otherwise.
    std::string GetLackingMaterial() const;
    // Whether the player may pull the object down: never without a prototype or a world; else the
    // world's removal rule decides.
    bool CanBeDestroyed() const;
    // Shows that building this is not permitted yet: a fading mark, in place of one shown before.
    void ShowNoBuildMark();

    CVector& GetCellRef() { return m_Cell; }
    // The storage the object gives; null without a prototype.
    const SCargo* GetResourceCargo() const;
    void ReleaseSprite();
    // Stops the track held before; null leaves the object silent.
    void SetAmbientTrack(CSoundTrack* track);
    // Stops the sound and forgets the track; the audio manager keeps it.
    void ReleaseAmbientTrack();
    // A copy of the named sprite of the resource script; none when the script has no such sprite.
    void SetSpriteByName(const std::string& name);

    std::unique_ptr<CSprite> m_pSprite;
    std::int32_t m_nUniqueId = 0;
    const SUniqueObject* m_pPrototype = nullptr;
    // Whole numbers: column and row of the anchor cell.
    CVector m_Cell{0.0f, 0.0f};
    // The footprint's gathering cells, where people stand to work at the object; the world fills
    // them when it places the object.
    std::vector<CVector> m_ApproachCells;
    std::int32_t m_nResGroup = -1;
    // The construction site's bar, a child that shows under the mouse; null when there is none.
    CProgressBuildEntity* m_pProgressBar = nullptr;
    // A child that exists only while the object flashes.
    CTimer* m_pBlinkTimer = nullptr;
    // The world that holds the object; set by the world that creates or places it.
    CTerrainEntity* m_pTerrain = nullptr;
    // Played at the object's place; the audio manager's. A mill that stops grinding clears it
    // without stopping the sound, which then plays to its end.
    CSoundTrack* m_pAmbientTrack = nullptr;
    bool m_bSelected = false;
    // The work toward the next stage while the object is a construction site; none when finished.
    std::unique_ptr<SBuildProgress> m_pBuildProgress;
    // A child while it fades; the object removes it once it has faded.
    CNoBuildEntity* m_pNoBuildMark = nullptr;
    // The idea of the material a step found missing, until a step does work again.
    std::string m_sLacking;

private:
    // Objects of one resource group share it: the first one loads it, the last one frees it.
    void AcquireResourceGroup();
    void ReleaseResourceGroup();
};

// The shadows objects cast: black at a quarter alpha.
constexpr std::uint32_t kShadowColour = 0x40000000;

// The one event of an object's timers.
constexpr int kObjectTimerEvent = 101;

// A timer of the object, its child with the object as listener: one event kObjectTimerEvent at the
// time, in the mode (CTimer's bits; 0 runs once), started and handed to the entity manager. Null
// without an entity manager.
CTimer* StartObjectTimer(CObject& owner, int timerId, float seconds, int mode);

// A child of the object playing its own copy of the named animation in a loop, at the local place
// and depth; null without an entity manager.
CAnimEntity* AddLoopingAnimation(CObject& owner, const std::string& name, const CVector& at, float depth);

// A particle effect of an object: its file, the sprite its particles are drawn with and where it
// sits on the object.
struct SEmitterLook
{
    const char* pFile;
    const char* pSprite;
    CVector at;
};

// Makes the emitter a child of the object whose particles travel with it, fires it and hands it to
// the entity manager; with an emission time, it emits for that long. Null (the emitter deleted)
// without an entity manager.
CParticleEntity* AttachEmitter(CObject& owner, std::unique_ptr<CParticleEntity> emitter,
                               const SEmitterLook& look, float depth, std::optional<float> emission);

template <class TEmitter>
TEmitter* AddEmitter(CObject& owner, const SEmitterLook& look, float depth,
                     std::optional<float> emission = std::nullopt)
{
    return static_cast<TEmitter*>(AttachEmitter(owner, std::make_unique<TEmitter>(), look, depth, emission));
}

// Marks a child entity dead and forgets it.
template <class T> void KillChild(T*& child)
{
    if (child)
        child->Kill();
    child = nullptr;
}

// A message window over the island's windows that tells the player why an object stays, its text
// looked up by key and set above the window's middle. Its OK changes nothing, so it holds no object
// that may be gone by the time it is closed.
void ShowObjectMessage(CEngine* engine, const char* name, const char* textKey, float textY);

// The named sprite of the resource script, owned by the resource manager; null without one.
CSprite* FindScriptSprite(CEngine* engine, const std::string& name);
// The alpha byte of a colour, from an entity's alpha scaled to the byte's top value.
std::uint32_t AlphaByte(float alpha, float top);

// The picture an object of the prototype has: the cut of the named sprite's texture with the
// prototype's hot spot, or a copy of the named sprite; none when the script lacks the name.
std::unique_ptr<CSprite> MakePrototypeSprite(CEngine* engine, const SUniqueObject* prototype);

// Reading the island document, which may be damaged or edited by hand: every item checks what it
// takes before using it, and a false answer makes the whole document count as damaged.

// False when the attribute is missing or holds no number a sane island could hold.
bool ReadDocumentFloat(const TiXmlElement& element, const char* name, float& value);
bool ReadDocumentInt(const TiXmlElement& element, const char* name, std::int32_t& value);
// Whole numbers naming a cell of the world's grid; false without a world.
bool IsDocumentGridCell(const CTerrainEntity* world, const CVector& cell);
// A horizontal facing as documents store it: the scale 1 or -1.
inline bool IsDocumentFacing(float facing)
{
    return facing == 1.0f || facing == -1.0f;
}
// All eight attributes present, a state the game knows and coordinates within reason.
bool ReadDocumentCommand(const TiXmlElement& element, SHumanCommand& command);

} // namespace QLMFramework
