#pragma once

#include "framework/scene/ScreenEntity.h"
#include "framework/util/d2dArray.h"
#include "gamedata/Cargo.h"
#include "gamedata/Enums.h"
#include "gamedata/ProfileRef.h"
#include "kit/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace QLMFramework
{

class CAmbientSound;
class CAnimationEffector;
class CChooseRegionEntity;
class CDinoEntity;
class CGopherEntity;
class CGrassEntity;
class CHintGlobalScreen;
class CHumanEntity;
class CKinderGartenEntity;
class CNet;
class CObject;
class CPterodactylEntity;
class CPuzzlePartEntity;
class CSkinesEntity;
class CSoundTrack;
class CSprite;
class CStableEntity;
class CToolsEntity;
class CWaveEntity;
struct SHumanLook;
class SPlayerProfile;

// One cell of the island's cell grid: what occupies it and the object whose footprint wrote it.
struct STerrainCell
{
    std::int32_t kind = NONE;
    CObject* owner = nullptr;
};

// One of the six pictures the island's background is made of, drawn at an island pixel position.
struct STerrainTile
{
    CSprite* sprite = nullptr; // the resource manager's
    float x = 0.0f;
    float y = 0.0f;
};

// The island world: its background, the grid of 20 x 20 pixel cells that says what stands where,
// the lists of everything living on the island and the view offset (the entity's position: the
// screen position of island pixel (0, 0)). Everything on the island is a child of the world, so
// moving the world scrolls it all. The world only refers to the entities; the entity manager owns
// them.
class CTerrainEntity : public CScreenEntity
{
public:
    static constexpr int kCellSize = 20;
    // The view can reach island x 3072 and y 2128 through the 800 x 600 window.
    static constexpr float kMinScrollX = -2272.0f;
    static constexpr float kMinScrollY = -1528.0f;
    // The island shows above the panel, down to this screen y.
    static constexpr float kIslandBottom = 468.0f;

    // Takes the active profile, makes the six background tiles and the net (a child handed to the
    // entity manager, kept by the world itself when there is none).
    CTerrainEntity();
    ~CTerrainEntity() override;

    // Frame update and player input -------------------------------------------------------------
    // Clicks become selections and orders; also runs the task's test, the sounds and the tutorial.
    void Update(float dt) override;
    // Whether a left click may act on the island now.
    bool IsWorldClickable();
    // Refines a click target by the loose items under the mouse; false only when nothing was hit
    // and the mouse cell lies outside the grid.
    bool PickTargetAtMouse(CVector& cell, std::int32_t& kind, CObject*& target);
    // Every selected person gets the order for what lies under the mouse.
    void OrderSelectedHumans(float dt);
    // The lesson of a refusal for a missing tool, the view left where it is.
    void ShowNoToolsLesson(CHumanEntity& person);
    void HandleRightClick(float dt);
    bool CanDeselect();
    // The developer mode's keys, while the ini's DEBUG/DebugInfo is not 0.
    void HandleDebugKeys(float dt);

    // Drawing, activation and reset ---------------------------------------------------------------
    // The background tiles that overlap the screen; everything else draws itself.
    void Render() override;
    // Also ends a drag, freezes people and loose items and stops the sounds.
    void Pause() override;
    void Resume() override;
    // Empties the island before an island is loaded into it; the grids keep their size.
    void ClearWorld();

    // The island document ---------------------------------------------------------------------------
    // Writes the world, then the profile file; false (and logged) when the island could not be
    // written.
    bool SaveToFile(const std::string& path);
    // Clears the world and loads the document; false for a file that cannot be read, is damaged or
    // fails its checksum. The world keeps what was loaded before the failure.
    bool LoadFromFile(const std::string& path);
    // The document as SaveToFile would write it, and read back as LoadFromFile reads a file; the
    // name stands for the text in the log.
    bool PrintToText(std::string& text);
    bool LoadFromText(const std::string& text, const std::string& name);
    void WriteMapLine(TiXmlElement& map, int firstRow, int lastRow, int column, std::int32_t kind);
    // The free cells directly left or right of deep water: the fishing places.
    void CollectShoreCells();

    // Hints and the tutorial ----------------------------------------------------------------------
    bool IsHintPending(std::int32_t id) const;
    void RemovePendingHint(std::int32_t id);
    // Appends the tutorial's hints for a new game.
    void ResetPendingHints();
    // Opens the hint window and glides the view to the focus point; null when it may not open, which
    // includes while the player's attention is not free (see CPlayerAttention).
    CHintGlobalScreen* ShowHint(std::int32_t id, const std::string& textKey, const CVector& textOffset,
                                bool clickToContinue, float scale, const CVector& focus,
                                const CVector& windowOffset);
    // A lesson that answers something the player did: it comes once the player's attention is free
    // (see CPlayerAttention), by show, which moves the view or not; nothing when the lesson is not to
    // come.
    void BringLesson(std::int32_t id, bool movesView, std::function<CHintGlobalScreen*()> show);
    // Opens the hint window by a point of the screen, offset as ShowHint offsets it from the
    // screen's centre; the view does not move.
    CHintGlobalScreen* ShowHintInPlace(std::int32_t id, const std::string& textKey, const CVector& textOffset,
                                       bool clickToContinue, float scale, const CVector& screenPoint,
                                       const CVector& windowOffset);
    // Opens the hint window at a screen position with its arrow, stretched by the length; the view
    // does not move.
    CHintGlobalScreen* ShowHintWithPointer(std::int32_t id, const std::string& textKey,
                                           const CVector& textOffset, bool clickToContinue, float scale,
                                           const CVector& windowPosition, const CVector& arrowPosition,
                                           float arrowAngle, float arrowLength = 1.0f);
    bool CloseHint(std::int32_t id);
    // The first window of the open hint list.
    CHintGlobalScreen* GetCurrentHint() const;
    // Whether a drag may scroll the view in this frame.
    bool IsInputAllowed() const;
    bool IsToolsHintDone() const;
    // Whether the tribe owns the tools the work on that kind needs; otherwise the person shows
    // what is missing.
    bool CheckToolsForWork(CHumanEntity& person, std::int32_t kind, CObject* object);
    // The tutorial step, once a frame.
    void UpdateTutorialHints(float dt);

    static bool IsKindFree(std::int32_t kind) { return kind == PASSABILITY || kind == NONE; }

    // Grids ---------------------------------------------------------------------------------
    // Island pixels; every cell's kind becomes NONE, every object cell none, and the net takes
    // the new size.
    void ResizeGrids(int width, int height);
    bool IsCellInside(int i, int j) const;
    // None outside the grid.
    CObject* GetObjectAt(int i, int j) const;
    int GetColumns() const { return static_cast<int>(m_CellGrid.m_nWidth); }
    int GetRows() const { return static_cast<int>(m_CellGrid.m_nHeight); }

    // Mouse and cells -------------------------------------------------------------------------
    // The cell under this frame's mouse, whole numbers cut toward zero.
    CVector GetMouseCell() const;
    void StoreMouseCell(CVector& cell) const;
    void GetMouseCellInt(int& i, int& j) const;

    // View offset -----------------------------------------------------------------------------
    static void ClampScrollOffset(CVector& offset);
    void ScrollBy(const CVector& delta);
    void SetScrollOffset(const CVector& offset);
    // At once: the island point comes to the screen centre as far as the limits allow.
    void CenterViewOn(const CVector& point);
    // The glide of the view running now, which only the owner of the player's attention starts.
    CAnimationEffector* GetGlideEffector() const { return m_pGlideEffector; }

    // Cell and object queries -------------------------------------------------------------------
    // Removes the object registered at the cell, then sets the cell's kind; false outside the grid.
    bool SetCellKind(const CVector& cell, std::int32_t kind);
    // The cells of the 3 x 3 block that lie inside the grid; objects and owners stay as they are.
    void SetBlockKind(int x, int y, std::int32_t kind);
    bool IsCellFree(int x, int y) const;
    // The cell must lie inside the grid: the grid throws otherwise.
    bool IsCellKindFree(int x, int y) const;
    // Free, and no shown tools, visible precious stone or skins, and no fern on it.
    bool IsCellVacant(int x, int y) const;
    bool IsBlockVacant(int x, int y) const;
    // All nine cells of the 3 x 3 block inside the grid and free.
    bool IsBlockFree(int x, int y) const;
    int CountObjectsOfKind(std::int32_t kind) const;
    // The objects whose kind the sorted list holds, each counted as often as the list holds its
    // kind: one pass over the objects, however long the list.
    int CountObjectsOfKinds(const std::vector<std::int32_t>& sortedKinds) const;
    CObject* FindObjectOfKind(std::int32_t kind) const;
    // The shaman's hut, finished or at either construction stage.
    CObject* FindShamanHut() const;
    // A new game needs people and the shaman's hut its first task is about.
    bool CanStartNewGame() const;
    CGrassEntity* FindGrassAtCell(const CVector& cell) const;
    bool RemoveGrassAtCell(const CVector& cell);
    bool AreAllPuzzlePartsFound(std::int32_t totem) const;
    // The totem's stones not found yet show one after another, 100 apart.
    void OpenPuzzleParts(std::int32_t totem);
    bool IsPointOnScreen(const CVector& point);

    // Objects on the grid ---------------------------------------------------------------------
    // Creates the prototype's object at the cell, registers it and stamps its footprint; none for
    // an unknown id or a cell outside the grid.
    CObject* PlaceObject(std::int32_t prototypeId, const CVector& cell, bool startConstruction);
    // First stage -> second stage -> finished building; NONE for every other kind.
    static std::int32_t GetNextBuildStageKind(std::int32_t kind);
    // The footprint placed with its anchor on the cell lies inside the grid, and each of its cells
    // that is not '0' is vacant and no gate of a stable, where a shutting barrier would remove what
    // stands. False for an unknown id.
    bool IsFootprintVacant(std::int32_t prototypeId, const CVector& cell) const;
    // The footprint is vacant, and with a border of one cell all round it stands on untouched ground.
    bool CanPlaceObject(std::int32_t prototypeId, const CVector& cell) const;
    // Why the building may not stand there, as the text key a player reads: something lying on its
    // ground, water, rock, the island's edge, or else too close to something; empty where it may.
    std::string GetPlacementRefusal(std::int32_t prototypeId, const CVector& cell) const;
    bool CanRemoveObjectAt(const CVector& cell) const;
    // Takes the object off the grids and the list and kills it; false when none is registered at
    // the cell.
    bool RemoveObjectAt(const CVector& cell);

    // Animals and loose items ------------------------------------------------------------------
    CDinoEntity* AddDino(const CVector& cell, std::int32_t type);
    // The first dinosaur whose 3 x 3 block holds the cell.
    void RemoveDinoAt(const CVector& cell);
    CGopherEntity* AddGopher(const CVector& cell);
    CPterodactylEntity* AddPterodactyl();
    // The caller places the fern.
    CGrassEntity* AddGrass();
    CSkinesEntity* AddSkins();
    CSkinesEntity* FindSkinsAtCell(const CVector& cell) const;
    // At the source's world position and angle.
    CWaveEntity* AddWave(CEntity& source);
    void RemoveWaveAt(const CVector& point);
    // At most one tools object per tool kind.
    CToolsEntity* GetOrAddTools(std::int32_t tool);
    CToolsEntity* FindToolsById(std::int32_t tool) const;
    CToolsEntity* FindToolsAtCell(const CVector& cell) const;
    void RemoveToolsAtCell(const CVector& cell);
    void OnToolsPickedUp(std::int32_t tool);
    // None when a part of a totem above 0 would repeat a texture already on the island.
    CPuzzlePartEntity* AddPuzzlePart(const std::string& texture, const CVector& centre, bool found,
                                     bool taken, std::int32_t totem);
    CPuzzlePartEntity* FindPuzzlePartAt(const CVector& cell) const;
    void RemovePuzzlePartAt(const CVector& point);
    void RemovePuzzlePartsOfTotem(std::int32_t totem);
    CPuzzlePartEntity* FindTakenPuzzlePart() const;

    // People ----------------------------------------------------------------------------------
    // A voice package outside 1 to 5 lets the world choose one the person's sex does not use yet.
    CHumanEntity* AddHuman(const CVector& cell, std::int32_t id, float age, bool hidden,
                           const SHumanLook& look, const std::string& name, std::int32_t voicePackage);
    // Drops the id from every family, stops the person's sounds and kills it.
    void RemoveHuman(std::int32_t id);
    // A random dress, hair, body colour and face of the look's sex.
    bool RandomizeAppearance(SHumanLook& look);
    // The start of a new game on the freshly loaded starting island.
    void PrepareNewGame();
    // The largest id plus 1; 1 for an empty tribe.
    std::int32_t GetNextHumanId() const;
    int CountHumansOfSex(bool male) const;
    // Letter case does not count.
    int CountHumansNamed(const std::string& name) const;
    int CountChildren() const;
    // "NoName" when every name of the sex is taken.
    std::string PickFreeHumanName(bool male) const;
    CHumanEntity* FindHumanById(std::int32_t id) const;
    CHumanEntity* FindShaman() const;
    CHumanEntity* FindSelectedHuman() const;
    CHumanEntity* FindUnselectedHuman() const;
    CHumanEntity* AddBaby(CHumanEntity& firstParent, CHumanEntity& secondParent);
    // A man and a woman arrive by the east shore and walk inland.
    void CreateNewFamily();
    // Some person has a queued command whose approach point (or cell) equals the cell exactly.
    bool IsApproachPointTaken(const CVector& cell) const;
    bool IsTargetCellTaken(const CVector& cell) const;

    // Sounds on the island ------------------------------------------------------------------------
    // The entity emits only this track from now on; nothing for a null track. Any entity may emit,
    // whoever its parent is: one that is deleted stops counting as an emitter by itself.
    void AddAmbientSoundEmitter(CSoundTrack* track, CEntity* entity);
    // Drops records whose sound ended or whose emitters are gone; sets the others' volumes.
    void UpdateAmbientSounds();
    // Forgets the track's record without stopping the sound.
    bool RemoveAmbientSound(CSoundTrack* track);
    void RemoveAmbientSoundEmitter(CEntity* entity);
    // Stops every track of the list and forgets them all.
    void ClearAmbientSounds();
    // 1 at the screen centre, falling to 0 at 300 pixels from it.
    float GetSoundFalloffAtCell(const CVector& cell);

    CNet* m_pNet = nullptr;
    std::vector<STerrainTile> m_Tiles;
    // The profile active when the world was made; the world always serves it.
    CProfileRef m_pProfile;
    // The view-scrolling controller of the current left press.
    CChooseRegionEntity* m_pDragController = nullptr;
    // Needs fall only once the first finished hut stands.
    bool m_bHutBuilt = false;
    // The building the player is placing; set and cleared by the placement itself.
    CEntity* m_pPlacementGhost = nullptr;
    std::vector<CHumanEntity*> m_Humans;
    std::vector<CDinoEntity*> m_Dinos;
    // The object placed with that cell as its own cell.
    d2dArray<CObject*> m_ObjectGrid;
    d2dArray<STerrainCell> m_CellGrid;
    // Every placed object, in order of placement.
    std::vector<CObject*> m_Objects;
    std::vector<CPuzzlePartEntity*> m_PuzzleParts;
    std::vector<CWaveEntity*> m_Waves;
    CKinderGartenEntity* m_pKinderGarten = nullptr;
    CStableEntity* m_pStable = nullptr;
    std::vector<CGrassEntity*> m_Grass;
    SCargo m_StorageCapacity;
    // At most one per tool kind.
    std::vector<CToolsEntity*> m_Tools;
    std::vector<CSkinesEntity*> m_Skins;
    std::vector<CGopherEntity*> m_Gophers;
    // EHint codes of the fast hints not shown yet.
    std::vector<std::int32_t> m_PendingHints;
    std::vector<CPterodactylEntity*> m_Pterodactyls;
    // The free cells beside deep water: the fishing places.
    std::vector<CVector> m_ShoreCells;
    // Set and cleared by the owner of the player's attention.
    CAnimationEffector* m_pGlideEffector = nullptr;
    // At most one record per track.
    std::vector<std::unique_ptr<CAmbientSound>> m_AmbientSounds;
    // Hint windows the world opened without click-to-continue that are still open.
    std::vector<CHintGlobalScreen*> m_OpenHints;
    bool m_bNewGame = false;
    bool m_bSaveCorrupt = false;

private:
    // Only without an entity manager (tools, bare tests): then nobody else would delete the net.
    std::unique_ptr<CNet> m_pUnmanagedNet;
};

} // namespace QLMFramework
