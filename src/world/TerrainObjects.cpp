/*
 * Puts objects, animals, tools, waves and puzzle parts on the island, finds them again and takes
 * them off. A building goes through a prototype whose text rows are laid over the cell grid: the
 * placement tests and PlaceObject walk those rows through the same helpers, so what was tested is
 * what gets stamped. The stamped cells carry a pointer to their owner, and RemoveObjectAt later
 * clears them by it. New entities are handed to the entity manager and also kept in the world's
 * own lists, so a removal has to kill the entity and drop its list entry together.
 */
#include "world/TerrainEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "gamedata/DataReading.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/UniqueObject.h"
#include "objects/Animals.h"
#include "objects/Depot.h"
#include "objects/Hut.h"
#include "objects/Object.h"
#include "objects/ObjectFactory.h"
#include "objects/Palm.h"
#include "objects/PreciousStone.h"
#include "objects/Pterodactyl.h"
#include "objects/Stable.h"
#include "objects/Tools.h"
#include "ui/StatusObjectEntity.h"
#include "world/Net.h"
#include "world/TerrainScreen.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace QLMFramework
{

namespace
{

constexpr float kCellSizeF = static_cast<float>(CTerrainEntity::kCellSize);
constexpr float kLivingLayer = 10.0f;
// Objects placed by PlaceObject get a depth of row / 10, so waves share the level of an object in
// row 1, column 0.
constexpr float kWaveDepth = 0.1f;

// The finished buildings whose two construction stages take the next two codes.
constexpr std::int32_t kStagedBuildings[] = {
    HUT_1,         HUT_2,   HUT_3,   HUT_SHAMAN, HUT_DEPOT_EAT, HUT_DEPOT_WOOD, WELL,
    KINDER_GARTEN, STABLE,  GARTEN,  MILL,       OVEN,          SWING,          BRIDGE,
    TOTEM_1,       TOTEM_2, TOTEM_3, CAMP,       SHIPYARD,      WATER_TOWER,
};

// Saved games hold the kindergarten and stable by the cell their body was stamped from, so their
// anchor stays fixed whatever the footprint says; placing and testing use the same one.
constexpr int kFixedAnchorRow = 21;
constexpr int kFixedAnchorCharacter = 0;

// Both ends belong to the range. It works on the numeric order of the kind codes, so inserting or
// reordering codes changes what the callers' ranges cover.
bool IsKindIn(std::int32_t kind, std::int32_t first, std::int32_t last)
{
    return kind >= first && kind <= last;
}

// The shaman hut and the depots, built or being built, hold the tribe's stock; the storage of any
// other prototype counts for nothing, neither when it is placed nor when it goes.
bool HoldsStock(std::int32_t kind)
{
    // One range takes in the shaman hut, both depots and their construction stages, which holds
    // only while these codes stay next to each other.
    return IsKindIn(kind, HUT_SHAMAN, HUT_DEPOT_WOOD_BASIS_2);
}

// The row index is measured along the grid's x and the character index along its y, so a
// footprint's text rows run along y.
struct SAnchor
{
    int row;
    int character;
};

SAnchor AnchorOf(const SUniqueObject& prototype)
{
    // The range covers both buildings with their construction stages, so a stage and the finished
    // building are stamped from the same anchor.
    if (IsKindIn(prototype.m_nKind, KINDER_GARTEN, STABLE_BASIS_2))
        return {kFixedAnchorRow, kFixedAnchorCharacter};
    const CVector anchor = prototype.FindAnchorCell();
    return {CutToInt(anchor.x), CutToInt(anchor.y)};
}

// Calls visit(x, y, character) for every footprint character placed with its anchor on (x, y),
// rows in order, characters in order, until visit returns false.
template <class TVisit> bool ForEachFootprintCell(const SUniqueObject& prototype, int x, int y, TVisit visit)
{
    const SAnchor anchor = AnchorOf(prototype);
    for (std::size_t r = 0; r < prototype.m_Field.size(); ++r)
    {
        const std::string& row = prototype.m_Field[r];
        for (std::size_t c = 0; c < row.size(); ++c)
        {
            // The anchor character lands on (x, y) itself. With anchor {21, 0} placed on (30, 40),
            // row 20, character 3 falls on (30 - 21 + 20, 40 - 0 + 3) = (29, 43). Cells off the
            // map are passed on too, so visit has to check the range before it touches the grid.
            if (!visit(x - anchor.row + static_cast<int>(r), y - anchor.character + static_cast<int>(c),
                       row[c]))
                return false;
        }
    }
    // True means no visit refused, which is also the answer for a footprint without characters.
    return true;
}

// The longest row: a hand-made prototype may not keep its rows equal.
int FootprintColumns(const SUniqueObject& prototype)
{
    // Rows of 3, 5 and 4 characters give 5; a footprint without rows gives 0.
    std::size_t columns = 0;
    for (const std::string& row : prototype.m_Field)
        columns = std::max(columns, row.size());
    return static_cast<int>(columns);
}

// Calls visit(i, j) for every cell of the footprint's rectangle widened by one cell all round, placed
// with its anchor on (x, y), until visit returns false.
template <class TVisit> bool ForEachBorderedCell(const SUniqueObject& prototype, int x, int y, TVisit visit)
{
    const SAnchor anchor = AnchorOf(prototype);
    const int rows = static_cast<int>(prototype.m_Field.size());
    const int columns = FootprintColumns(prototype);
    // Starting at -1 and including the end index adds the border on both sides: a footprint of 3
    // rows and 4 columns is visited as 5 by 6, or 30 cells. Short rows are filled up to the full
    // rectangle, and cells off the map are passed on as well.
    for (int r = -1; r <= rows; ++r)
    {
        for (int c = -1; c <= columns; ++c)
        {
            if (!visit(x - anchor.row + r, y - anchor.character + c))
                return false;
        }
    }
    return true;
}

// A child of the world that the entity manager owns from now on.
template <class T> T* Adopt(CTerrainEntity& world, T* entity)
{
    // The parent is set before the entity manager receives the entity. Without an engine or a
    // manager the entity is still returned and linked to the world, but nobody has been given it
    // to own.
    entity->SetParent(&world);
    if (world.m_pEngine && world.m_pEngine->m_pEntityManager)
        world.m_pEngine->m_pEntityManager->AddEntity(entity);
    return entity;
}

// Sets the terrain link before the object reaches the entity manager, so the object is not
// registered without its world.
template <class T> T* AdoptObject(CTerrainEntity& world, T* object)
{
    object->m_pTerrain = &world;
    return Adopt(world, object);
}

// What some kinds need beyond their class: pictures, the storage they give, the world's links.
void SetUpByKind(CTerrainEntity& world, CObject& object, std::int32_t kind)
{
    // The people's needs start to fall once the tribe has a finished roof.
    if (kind == HUT_1 || kind == HUT_2 || kind == HUT_3 || kind == HUT_SHAMAN)
        world.m_bHutBuilt = true;
    // The cast decides whether the object can take a curtain, the kind decides which one: a hut of
    // any other kind, such as a construction stage, passes through here without one.
    if (auto* hut = dynamic_cast<CHutEntity*>(&object))
    {
        if (kind == HUT_1)
            hut->SetCurtain("Hut_1Curtain", CVector(33.0f, 37.0f));
        if (kind == HUT_SHAMAN)
            hut->SetCurtain("Hut_ShamanCurtain", CVector(22.0f, -12.0f));
    }
    if (auto* depot = dynamic_cast<CDepotEatEntity*>(&object))
    {
        // The finished depot draws only its content picture.
        if (kind == HUT_DEPOT_EAT)
        {
            depot->ReleaseSprite();
            depot->SetContentSprite("Hut_Depot_Eat");
        }
        if (kind == HUT_DEPOT_EAT_BASIS_2)
            depot->SetContentSprite("Hut_Depot_Eat_Basis_2_Roof");
    }
    // RemoveObjectAt subtracts on the same HoldsStock test. The two must stay in step, or the
    // capacity drifts with each building placed and removed.
    if (HoldsStock(kind))
        world.m_StorageCapacity.Add(*object.GetResourceCargo());
    // Just the finished building is linked, not its stages; placing another one moves the link to
    // the newest.
    if (kind == KINDER_GARTEN)
        world.m_pKinderGarten = dynamic_cast<CKinderGartenEntity*>(&object);
    if (kind == STABLE)
        world.m_pStable = dynamic_cast<CStableEntity*>(&object);
}

// The exact float comparison works because the wanted cell is whole and objects are expected to
// stand on whole cells; a thing at a fractional cell is not matched.
bool LiesAt(const CObject& thing, int x, int y)
{
    return thing.m_Cell.x == static_cast<float>(x) && thing.m_Cell.y == static_cast<float>(y);
}

// When several things share the cell, the one earliest in the list wins; null means none lies
// there.
template <class T> T* FirstAt(const std::vector<T*>& things, const CVector& cell)
{
    const int x = CutToInt(cell.x);
    const int y = CutToInt(cell.y);
    const auto found =
        std::find_if(things.begin(), things.end(), [x, y](T* thing) { return LiesAt(*thing, x, y); });
    return found != things.end() ? *found : nullptr;
}

// Kills the entity and takes it off the world's list.
template <class T> void Drop(std::vector<T*>& things, T* thing)
{
    // The thing must be in the list, since the result of the search is erased without a check. The
    // pointer comes in by value, so a caller may pass the list's own element and it stays valid
    // through the erase.
    thing->Kill();
    things.erase(std::find(things.begin(), things.end(), thing));
}

} // namespace

// Does not ask whether the ground is free: callers that need that call CanPlaceObject first,
// because the stamping overwrites what the cells held. Returns null for an unknown prototype or an
// anchor cell off the map.
CObject* CTerrainEntity::PlaceObject(std::int32_t prototypeId, const CVector& cell, bool startConstruction)
{
    const SUniqueObject* prototype = GetGameDataManager().GetPrototypeById(prototypeId);
    const int x = CutToInt(cell.x);
    const int y = CutToInt(cell.y);
    if (!prototype || !IsCellInside(x, y))
        return nullptr;

    const std::int32_t kind = prototype->m_nKind;
    // The row decides the depth and the column only breaks ties within a row: x = 30, y = 12 gives
    // 1.2 + 0.0003 = 1.2003, still below row 13 at 1.3. Columns would have to reach 10000 to make
    // up one row step.
    const float depth = static_cast<float>(y) / 10.0f + static_cast<float>(x) * 0.00001f;
    const CVector position(static_cast<float>(x) * kCellSizeF, static_cast<float>(y) * kCellSizeF);
    CObject* object = GetObjectFactory().Create(prototype, depth, position);
    object->m_pTerrain = this;

    SetUpByKind(*this, *object, kind);

    Adopt(*this, object);
    object->SetDepth(depth);
    // The object grid gets the anchor cell alone; the rest of the footprint refers to the object
    // through the owner field of the cell grid.
    m_ObjectGrid.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) = object;
    m_Objects.push_back(object);
    // Whole numbers, so the exact cell comparisons of the queries find it.
    object->SetCell(CVector(static_cast<float>(x), static_cast<float>(y)));

    auto* kindergarten = dynamic_cast<CKinderGartenEntity*>(object);
    ForEachFootprintCell(
        *prototype, x, y,
        [this, object, kind, kindergarten](int i, int j, char character)
        {
            // The anchor is on the map but the footprint may hang over its edge; returning true
            // skips such a cell and goes on with the rest.
            if (!IsCellInside(i, j))
                return true;
            STerrainCell& target =
                m_CellGrid.At(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j));
            // 'G' becomes a cell to approach the object from, 'T' blocks the way and 'X' takes the
            // object's own kind, all three owned by the object. 'K' is merely remembered by a
            // kindergarten and leaves the ground as it was, as does any other character, '0'
            // included.
            if (character == 'G')
            {
                target = STerrainCell{TAKE_GATHER, object};
                object->m_ApproachCells.emplace_back(static_cast<float>(i), static_cast<float>(j));
            }
            else if (character == 'T')
                target = STerrainCell{IMPASSABILITY, object};
            else if (character == 'X')
                target = STerrainCell{kind, object};
            else if (character == 'K' && kindergarten)
                kindergarten->m_Cells.emplace_back(static_cast<float>(i), static_cast<float>(j));
            return true;
        });

    // A finished building has no next stage, so asking to start construction on one has no effect.
    const std::int32_t nextStage = GetNextBuildStageKind(kind);
    if (startConstruction && nextStage != NONE)
        object->StartConstruction(nextStage);
    return object;
}

// The stages run from code + 1 to code + 2 and then to the finished code: HUT_1 + 1 gives HUT_1 +
// 2, which gives HUT_1. Finished buildings and kinds outside the table give NONE, which ends the
// chain.
std::int32_t CTerrainEntity::GetNextBuildStageKind(std::int32_t kind)
{
    for (const std::int32_t building : kStagedBuildings)
    {
        if (kind == building + 1)
            return building + 2;
        if (kind == building + 2)
            return building;
    }
    return NONE;
}

// A '0' character needs its cell to be on the map and nothing more; the other characters need it
// vacant and clear of any stable's gate. An unknown prototype counts as not vacant.
bool CTerrainEntity::IsFootprintVacant(std::int32_t prototypeId, const CVector& cell) const
{
    const SUniqueObject* prototype = GetGameDataManager().GetPrototypeById(prototypeId);
    if (!prototype)
        return false;
    // An open gate is free ground, yet the barrier takes it back when it shuts.
    std::vector<CVector> gates;
    // Looks through the whole object list rather than at m_pStable, which is set for a finished
    // stable alone.
    for (CObject* object : m_Objects)
    {
        if (const auto* stable = dynamic_cast<const CStableEntity*>(object))
            gates.insert(gates.end(), stable->GetBarrierCells().begin(), stable->GetBarrierCells().end());
    }
    return ForEachFootprintCell(
        *prototype, CutToInt(cell.x), CutToInt(cell.y),
        [this, &gates](int i, int j, char character)
        {
            const CVector at(static_cast<float>(i), static_cast<float>(j));
            return IsCellInside(i, j) &&
                   (character == '0' ||
                    (IsCellVacant(i, j) && std::find(gates.begin(), gates.end(), at) == gates.end()));
        });
}

// IsFootprintVacant goes first: it also rules out an unknown prototype, so the pointer fetched
// afterwards can be used without a check.
bool CTerrainEntity::CanPlaceObject(std::int32_t prototypeId, const CVector& cell) const
{
    if (!IsFootprintVacant(prototypeId, cell))
        return false;
    const SUniqueObject* prototype = GetGameDataManager().GetPrototypeById(prototypeId);
    const int x = CutToInt(cell.x);
    const int y = CutToInt(cell.y);

    // The footprint with a border of one cell all round must stand on untouched ground.
    return ForEachBorderedCell(
        *prototype, x, y,
        [this](int i, int j)
        {
            // This pass covers the '0' characters too, which the vacancy test lets through on
            // occupied ground. Because the border must lie on the map as well, a footprint
            // touching row 0 is refused: its border would be row -1.
            return IsCellInside(i, j) &&
                   m_CellGrid.At(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j)).kind == NONE;
        });
}

// Things lying about come first, since a player can have them picked up; then what cannot be built
// on; what is left is the untouched ground the border asks for.
std::string CTerrainEntity::GetPlacementRefusal(std::int32_t prototypeId, const CVector& cell) const
{
    // An empty string means the object may be placed, so callers can use the result as the test
    // itself.
    if (CanPlaceObject(prototypeId, cell))
        return {};
    const SUniqueObject* prototype = GetGameDataManager().GetPrototypeById(prototypeId);
    if (!prototype)
        return "PLACE_REFUSED_ROOM";
    const int x = CutToInt(cell.x);
    const int y = CutToInt(cell.y);
    bool lying = false;
    ForEachFootprintCell(*prototype, x, y,
                         [this, &lying](int i, int j, char character)
                         {
                             // A cell that is free but not vacant is taken to have something lying
                             // on it. Characters marked '0' do not count, as they do not need a
                             // vacant cell.
                             lying = lying || (character != '0' && IsCellFree(i, j) && !IsCellVacant(i, j));
                             return true;
                         });
    // The flags are gathered over the whole rectangle before one is chosen, so the answer does not
    // depend on which cell is met first. A spot that touches both water and the map's edge reports
    // water.
    bool water = false, rock = false, edge = false;
    ForEachBorderedCell(*prototype, x, y,
                        [&](int i, int j)
                        {
                            if (!IsCellInside(i, j))
                            {
                                edge = true;
                                return true;
                            }
                            const STerrainCell& ground =
                                m_CellGrid.At(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j));
                            water = water || ground.kind == DEEP_WATER;
                            // Blocked ground without an owner is part of the island; with an owner
                            // it is a 'T' cell of some object and falls through to the answer
                            // about room.
                            rock = rock || (ground.kind == IMPASSABILITY && !ground.owner);
                            return true;
                        });
    if (lying)
        return "PLACE_REFUSED_LYING";
    if (water)
        return "PLACE_REFUSED_WATER";
    if (rock)
        return "PLACE_REFUSED_ROCK";
    return edge ? "PLACE_REFUSED_EDGE" : "PLACE_REFUSED_ROOM";
}

bool CTerrainEntity::CanRemoveObjectAt(const CVector& cell) const
{
    CObject* object = GetObjectAt(CutToInt(cell.x), CutToInt(cell.y));
    if (!object)
        return false;
    const std::int32_t kind = object->GetKind();
    // Huts and swings can go at any stage of building, since both ranges include the construction
    // codes.
    if (IsKindIn(kind, HUT_1, HUT_3_BASIS_2) || IsKindIn(kind, SWING, SWING_BASIS_2))
        return true;
    // The tribe always keeps one food depot and one wood depot, built or being built.
    const auto countOfKinds = [this](std::int32_t first)
    { return CountObjectsOfKind(first) + CountObjectsOfKind(first + 1) + CountObjectsOfKind(first + 2); };
    if (IsKindIn(kind, HUT_DEPOT_EAT, HUT_DEPOT_EAT_BASIS_2))
        return countOfKinds(HUT_DEPOT_EAT) > 1;
    if (IsKindIn(kind, HUT_DEPOT_WOOD, HUT_DEPOT_WOOD_BASIS_2))
        return countOfKinds(HUT_DEPOT_WOOD) > 1;
    return false;
}

// Does not apply the rules of CanRemoveObjectAt, so the caller asks that first. The capacity, the
// info window, the cells and the links are dealt with while the object can still be read, and Kill
// comes last. Returns false when no object is found.
bool CTerrainEntity::RemoveObjectAt(const CVector& cell)
{
    const int x = CutToInt(cell.x);
    const int y = CutToInt(cell.y);
    CObject* object = GetObjectAt(x, y);
    if (!object)
        return false;
    const SCargo* resources = object->GetResourceCargo();
    if (resources && HoldsStock(object->m_pPrototype->m_nKind))
        m_StorageCapacity.Subtract(*resources);
    // The info window and its destroy button must not outlive the object they offer.
    if (CTerrainScreen* screen = GetGameDataManager().GetTerrainScreen())
    {
        const CStatusObjectEntity* info = screen->GetObjectInfo();
        if (info && info->GetObject() == object)
            screen->CloseObjectInfo();
    }
    // Searching by owner finds the stamped cells without reading the footprint again, and leaves
    // cells that another object has stamped since.
    for (std::uint32_t j = 0; j < m_CellGrid.m_nHeight; ++j)
    {
        for (std::uint32_t i = 0; i < m_CellGrid.m_nWidth; ++i)
        {
            STerrainCell& footprint = m_CellGrid.At(i, j);
            if (footprint.owner == object)
                footprint = STerrainCell{};
        }
    }
    // The anchor cell is reset by position as well, because a footprint whose anchor character
    // stamps nothing leaves that cell without an owner to find it by.
    m_CellGrid.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)).kind = NONE;
    m_ObjectGrid.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) = nullptr;
    const auto listed = std::find(m_Objects.begin(), m_Objects.end(), object);
    if (listed != m_Objects.end())
        m_Objects.erase(listed);
    // Nothing may keep pointing at the object once the entity manager deletes it.
    if (m_pKinderGarten == object)
        m_pKinderGarten = nullptr;
    if (m_pStable == object)
        m_pStable = nullptr;
    RemoveAmbientSoundEmitter(object);
    object->Kill();
    return true;
}

CDinoEntity* CTerrainEntity::AddDino(const CVector& cell, std::int32_t type)
{
    auto* dino = Adopt(*this, new CDinoEntity(m_pNet, cell, type));
    dino->SetLayer(kLivingLayer);
    dino->UpdateDepth();
    m_Dinos.push_back(dino);
    return dino;
}

// The given cell may be any cell of the block around a dino, not just the one it stands on. The
// first dino in the list whose block contains it is removed; if there is none, nothing changes.
void CTerrainEntity::RemoveDinoAt(const CVector& cell)
{
    const SNetCell wanted{CutToInt(cell.x), CutToInt(cell.y)};
    std::vector<SNetCell> block;
    for (CDinoEntity* dino : m_Dinos)
    {
        const int x = CutToInt(dino->m_Cell.x);
        const int y = CutToInt(dino->m_Cell.y);
        // The vector is reused between dinos and emptied here, so cells listed for the previous
        // one cannot produce a match.
        block.clear();
        CNet::ListBlockAround(x, y, block);
        if (std::find(block.begin(), block.end(), wanted) == block.end())
            continue;
        // Frees the block around the dino's own cell, not around the cell that was asked for.
        SetBlockKind(x, y, NONE);
        // Drop erases from the list this loop is walking, which invalidates its iterators, so the
        // function must return right after.
        Drop(m_Dinos, dino);
        return;
    }
}

CGopherEntity* CTerrainEntity::AddGopher(const CVector& cell)
{
    auto* gopher = AdoptObject(*this, new CGopherEntity(cell));
    m_Gophers.push_back(gopher);
    return gopher;
}

CPterodactylEntity* CTerrainEntity::AddPterodactyl()
{
    auto* pterodactyl = AdoptObject(*this, new CPterodactylEntity());
    m_Pterodactyls.push_back(pterodactyl);
    return pterodactyl;
}

// The grass gets no cell here; placing it is left to the caller.
CGrassEntity* CTerrainEntity::AddGrass()
{
    auto* grass = AdoptObject(*this, new CGrassEntity());
    m_Grass.push_back(grass);
    return grass;
}

CSkinesEntity* CTerrainEntity::AddSkins()
{
    auto* skins = AdoptObject(*this, new CSkinesEntity());
    m_Skins.push_back(skins);
    // Comes after the adoption, so the world link is already set when the skins look for a place.
    skins->RelocateRandomly();
    return skins;
}

CSkinesEntity* CTerrainEntity::FindSkinsAtCell(const CVector& cell) const
{
    return FirstAt(m_Skins, cell);
}

// The source is only read, for its angle and world position. The position is set after the
// adoption, when the wave already has the world as its parent.
CWaveEntity* CTerrainEntity::AddWave(CEntity& source)
{
    auto* wave = Adopt(*this, new CWaveEntity());
    wave->SetDepth(kWaveDepth);
    wave->SetAngle(source.m_fAngle);
    wave->SetWorldPosition(source.GetWorldX(), source.GetWorldY());
    m_Waves.push_back(wave);
    return wave;
}

// Where waves overlap, one call removes just the first in the list that contains the point.
void CTerrainEntity::RemoveWaveAt(const CVector& point)
{
    const auto found = std::find_if(m_Waves.begin(), m_Waves.end(),
                                    [&point](CWaveEntity* wave) { return wave->ContainsPoint(point); });
    if (found != m_Waves.end())
        Drop(m_Waves, *found);
}

// Looking first keeps a single entity per tool code, which FindToolsById relies on when it returns
// the first match.
CToolsEntity* CTerrainEntity::GetOrAddTools(std::int32_t tool)
{
    if (CToolsEntity* tools = FindToolsById(tool))
        return tools;
    auto* tools = AdoptObject(*this, new CToolsEntity(tool));
    m_Tools.push_back(tools);
    return tools;
}

CToolsEntity* CTerrainEntity::FindToolsById(std::int32_t tool) const
{
    const auto found =
        std::find_if(m_Tools.begin(), m_Tools.end(),
                     [tool](const CToolsEntity* tools) { return tools->GetToolKind() == tool; });
    return found != m_Tools.end() ? *found : nullptr;
}

CToolsEntity* CTerrainEntity::FindToolsAtCell(const CVector& cell) const
{
    // Tools whose cell is off the map cannot be found this way, though FindToolsById still returns
    // them.
    if (!IsCellInside(CutToInt(cell.x), CutToInt(cell.y)))
        return nullptr;
    return FirstAt(m_Tools, cell);
}

void CTerrainEntity::RemoveToolsAtCell(const CVector& cell)
{
    if (CToolsEntity* tools = FindToolsAtCell(cell))
        Drop(m_Tools, tools);
}

void CTerrainEntity::OnToolsPickedUp(std::int32_t tool)
{
    if (tool != TOOLS_LASSO)
        return;
    // Only a finished stable is looked up. With none standing, the cast of null stays null and the
    // lasso step is skipped.
    auto* stable = dynamic_cast<CStableEntity*>(FindObjectOfKind(STABLE));
    if (CLassoEntity* lasso = stable ? stable->GetLasso() : nullptr)
        lasso->Show();
}

CPuzzlePartEntity* CTerrainEntity::AddPuzzlePart(const std::string& texture, const CVector& centre,
                                                 bool found, bool taken, std::int32_t totem)
{
    const bool repeated =
        std::any_of(m_PuzzleParts.begin(), m_PuzzleParts.end(),
                    [&texture](const CPuzzlePartEntity* part) { return part->GetTextureName() == texture; });
    // For a totem number above 0 a texture may occur once among the listed parts, whichever totem
    // they belong to; a repeat returns null, which callers must expect. With totem 0 or below,
    // repeats are accepted.
    if (totem > 0 && repeated)
        return nullptr;
    auto* part = AdoptObject(*this, new CPuzzlePartEntity());
    part->SetTextureName(texture);
    part->m_bFound = found;
    part->m_bTaken = taken;
    part->m_nTotem = totem;
    part->m_Center = centre;
    m_PuzzleParts.push_back(part);
    return part;
}

CPuzzlePartEntity* CTerrainEntity::FindPuzzlePartAt(const CVector& cell) const
{
    const CVector whole(static_cast<float>(CutToInt(cell.x)), static_cast<float>(CutToInt(cell.y)));
    const auto found = std::find_if(m_PuzzleParts.begin(), m_PuzzleParts.end(),
                                    [&whole](CPuzzlePartEntity* part) { return part->IsVisibleAt(whole); });
    return found != m_PuzzleParts.end() ? *found : nullptr;
}

// Matches the part's centre by equality, unlike FindPuzzlePartAt, so the caller has to pass the
// centre itself and not a cell the part covers.
void CTerrainEntity::RemovePuzzlePartAt(const CVector& point)
{
    const auto found =
        std::find_if(m_PuzzleParts.begin(), m_PuzzleParts.end(),
                     [&point](const CPuzzlePartEntity* part) { return part->GetCenter() == point; });
    if (found != m_PuzzleParts.end())
        Drop(m_PuzzleParts, *found);
}

void CTerrainEntity::RemovePuzzlePartsOfTotem(std::int32_t totem)
{
    // The predicate runs exactly once per part, so the matching ones are killed once and leave the
    // list in the same pass, while the rest keep their order.
    std::erase_if(m_PuzzleParts,
                  [totem](CPuzzlePartEntity* part)
                  {
                      if (part->m_nTotem != totem)
                          return false;
                      part->Kill();
                      return true;
                  });
}

// With several parts taken, the earliest in the list is returned; null means none is taken.
CPuzzlePartEntity* CTerrainEntity::FindTakenPuzzlePart() const
{
    const auto found = std::find_if(m_PuzzleParts.begin(), m_PuzzleParts.end(),
                                    [](const CPuzzlePartEntity* part) { return part->IsTaken(); });
    return found != m_PuzzleParts.end() ? *found : nullptr;
}

} // namespace QLMFramework
