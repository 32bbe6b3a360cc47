/*
 * Decides when a campaign task is won. RegisterTaskKinds gives the manager a maker for each type
 * word; LoadTask calls the maker and then Load, where the kinds with a written goal copy it out of
 * the XML. After that, Update tests IsGoalMet against the island or a profile's stock and calls
 * Complete when it holds. Complete can be refused, and no kind remembers that its goal was met, so
 * a goal lost again before the window opens has to be reached anew.
 */
#include "campaign/TaskKinds.h"

#include "campaign/TaskManager.h"
#include "framework/util/Conversions.h"
#include "gamedata/Cargo.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/UniqueObject.h"
#include "objects/Camp.h"
#include "objects/Garden.h"
#include "world/TerrainEntity.h"

#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace QLMFramework
{

namespace
{

// The element's text; empty for an element without text.
std::string TextOf(const TiXmlElement& element)
{
    // GetText may return null, from which a std::string must not be built.
    const char* text = element.GetText();
    return text ? text : "";
}

// The stock field a task file's resource word names; none for a word that names no resource.
// Collections count skins and gather-all tasks test grass like every other resource, or a task on
// them could never be won or would be won without them.
std::optional<float> StockOf(const SCargo& stock, const std::string& word)
{
    // The words must match exactly. Whole-number stocks are cast to float so that one sum or
    // comparison can take any resource.
    if (word == "banan")
        return stock.GetBananas();
    if (word == "coco")
        return stock.GetCoco();
    if (word == "fish")
        return stock.GetFish();
    if (word == "grass")
        return static_cast<float>(stock.GetGrass());
    if (word == "woods")
        return static_cast<float>(stock.GetWood());
    if (word == "stones")
        return static_cast<float>(stock.GetStones());
    if (word == "skines")
        return static_cast<float>(stock.GetSkins());
    if (word == "bread")
        return stock.GetBake();
    if (word == "eggs")
        return stock.GetEggs();
    // None differs from a stock of zero: a collection task adds 0 for it, while a gather-all task
    // passes over the requirement, which a zero would block for any positive amount.
    return std::nullopt;
}

// Where the cost of a building kind comes from: its finished prototype, usually that of its second
// construction stage too, and the precious stones a totem takes.
struct SMaterialSource
{
    // Compared with the first kind a build task lists; each kind has one row, so the first match
    // settles the cost.
    std::int32_t kind;
    std::int32_t finished;
    std::int32_t secondStage; // NONE: the finished prototype alone
    // Handed out as it stands, not added up from the prototypes.
    std::int32_t gems;
};

// The three huts all cost what the first does.
constexpr SMaterialSource kMaterialSources[] = {
    {HUT_1, HUT_1, HUT_1_BASIS_2, 0},
    {HUT_2, HUT_1, HUT_1_BASIS_2, 0},
    {HUT_3, HUT_1, HUT_1_BASIS_2, 0},
    {HUT_SHAMAN, HUT_SHAMAN, NONE, 0},
    {HUT_DEPOT_EAT, HUT_DEPOT_EAT, HUT_DEPOT_EAT_BASIS_2, 0},
    {HUT_DEPOT_WOOD, HUT_DEPOT_WOOD, HUT_DEPOT_WOOD_BASIS_2, 0},
    {WELL, WELL, WELL_BASIS_2, 0},
    {KINDER_GARTEN, KINDER_GARTEN, KINDER_GARTEN_BASIS_2, 0},
    {STABLE, STABLE, STABLE_BASIS_2, 0},
    {GARTEN, GARTEN, GARTEN_BASIS_2, 0},
    {MILL, MILL, MILL_BASIS_2, 0},
    {OVEN, OVEN, OVEN_BASIS_2, 0},
    {SWING, SWING, SWING_BASIS_2, 0},
    {BRIDGE, BRIDGE, BRIDGE_BASIS_2, 0},
    {TOTEM_1, TOTEM_1, TOTEM_1_BASIS_2, 3},
    {TOTEM_2, TOTEM_2, TOTEM_2_BASIS_2, 6},
    {TOTEM_3, TOTEM_3, TOTEM_3_BASIS_2, 5},
    {CAMP, CAMP, CAMP_BASIS_2, 0},
    {SHIPYARD, SHIPYARD, SHIPYARD_BASIS_2, 0},
    {WATER_TOWER, WATER_TOWER, WATER_TOWER_BASIS_2, 0},
};

} // namespace

// Build -------------------------------------------------------------------------------------------

CBuildTask::CBuildTask()
{
    m_sTypeName = "build";
}

bool CBuildTask::Load(const TiXmlElement& task)
{
    CTask::Load(task);
    const GameDataManager& data = GetGameDataManager();
    for (const TiXmlElement* element : TypeElements(task))
        m_Kinds.push_back(data.GetObjectKindByName(TextOf(*element)));
    // Two orders of the same kinds are kept: the file's order for GetMaterials, which prices the
    // first one listed, and the sorted one for counting. Kinds 12 and 5 in the file give {12, 5}
    // and {5, 12}, and the price is still that of 12.
    m_SortedKinds = m_Kinds;
    std::sort(m_SortedKinds.begin(), m_SortedKinds.end());
    if (const TiXmlElement* value = task.FirstChildElement("value"))
        m_nValue = StringToInt(TextOf(*value));
    return true;
}

void CBuildTask::Update(float /*dt*/)
{
    // Testing IsDone first spares the count over the island once the task is won and keeps a
    // second victory window from being asked for.
    if (!IsDone() && IsGoalMet())
        Complete();
}

bool CBuildTask::IsGoalMet() const
{
    if (!m_pWorld)
        return false;
    // No count is taken when the task starts, so buildings that already stood then help to meet
    // the goal. With a value of 0, a count of zero meets it too.
    return m_pWorld->CountObjectsOfKinds(m_SortedKinds) >= m_nValue;
}

void CBuildTask::GetMaterials(float& wood, float& stones, float& skins, std::int32_t& gems) const
{
    // Cleared before any return, so the caller gets defined numbers whichever way the method ends.
    wood = stones = skins = 0.0f;
    gems = 0;
    if (m_Kinds.empty())
        return;
    const GameDataManager& data = GetGameDataManager();
    for (const SMaterialSource& source : kMaterialSources)
    {
        if (source.kind != m_Kinds.front())
            continue;
        gems = source.gems;
        // Adds up both prototypes. HUT_3 takes the costs of HUT_1 and HUT_1_BASIS_2, so 10 and 5
        // wood would give 15. HUT_SHAMAN has NONE as its second stage and is priced by its
        // finished prototype alone.
        for (const std::int32_t kind : {source.finished, source.secondStage})
        {
            // Object descriptions without the building add nothing rather than fail.
            const SUniqueObject* prototype = kind != NONE ? data.GetPrototypeByKind(kind) : nullptr;
            if (!prototype)
                continue;
            wood += static_cast<float>(prototype->m_BuildCost.GetWood());
            stones += static_cast<float>(prototype->m_BuildCost.GetStones());
            skins += static_cast<float>(prototype->m_BuildCost.GetSkins());
        }
        return;
    }
}

// Collection --------------------------------------------------------------------------------------

bool CCollectionTask::Load(const TiXmlElement& task)
{
    CTask::Load(task);
    // The words are stored unchecked; whether one names a resource shows only when StockOf looks
    // it up.
    for (const TiXmlElement* element : TypeElements(task))
        m_Words.push_back(TextOf(*element));
    if (const TiXmlElement* value = task.FirstChildElement("value"))
        m_fValue = StringToFloat(TextOf(*value));
    return true;
}

void CCollectionTask::Update(float /*dt*/)
{
    if (!IsDone() && IsGoalMet())
        Complete();
}

bool CCollectionTask::IsGoalMet() const
{
    // This is the profile bound when the task was created, whereas the gather-all task asks for
    // the active one at each test.
    if (!m_pProfile)
        return false;
    // The sum is what the stock holds now, not what was gathered since the start, so spending
    // lowers it. For "banan" and "coco" with a value of 20, stocks of 12.5 and 7.5 just meet the
    // goal, while one resource may also make up for a lack of the other.
    float sum = 0.0f;
    for (const std::string& word : m_Words)
        sum += StockOf(m_pProfile->m_Cargo, word).value_or(0.0f);
    return sum >= m_fValue;
}

// Gather all --------------------------------------------------------------------------------------

bool CGatherAllTask::Load(const TiXmlElement& task)
{
    CTask::Load(task);
    for (const TiXmlElement* element : TypeElements(task))
    {
        // An entry without a word or an amount sets no requirement.
        const char* word = element->Attribute("type");
        const char* amount = element->Attribute("value");
        if (word && amount)
            m_Requirements[word] = StringToFloat(amount);
    }
    return true;
}

void CGatherAllTask::Update(float /*dt*/)
{
    if (!IsDone() && IsGoalMet())
        Complete();
}

bool CGatherAllTask::IsGoalMet() const
{
    const SPlayerProfile* profile = GetGameDataManager().GetActiveProfile();
    if (!profile)
        return false;
    for (const auto& [word, amount] : m_Requirements)
    {
        // Each resource must reach its own amount, and a surplus of one does not help another:
        // with 20 woods and 10 stones required, a stock of 25 and 9 fails on the stones. Holding
        // exactly the amount passes.
        const std::optional<float> held = StockOf(profile->m_Cargo, word);
        if (held && *held < amount)
            return false;
    }
    // Without requirements the loop has nothing to fail on, so the goal is met as soon as there is
    // an active profile.
    return true;
}

// Fire --------------------------------------------------------------------------------------------

void CFireTask::Update(float /*dt*/)
{
    if (!IsDone() && IsGoalMet())
        Complete();
}

bool CFireTask::IsGoalMet() const
{
    // A dynamic_cast of null gives null, so the one test in the return covers a missing world, a
    // missing camp and an object of another class.
    const auto* camp =
        m_pWorld ? dynamic_cast<const CCampEntity*>(m_pWorld->FindObjectOfKind(CAMP)) : nullptr;
    return camp && camp->HasFire();
}

// Clear the maize ---------------------------------------------------------------------------------

void CCollectionMaizeTask::Update(float /*dt*/)
{
    if (!IsDone() && IsGoalMet())
        Complete();
}

bool CCollectionMaizeTask::IsGoalMet() const
{
    if (!m_pWorld)
        return false;
    const auto* mill = dynamic_cast<const CMillEntity*>(m_pWorld->FindObjectOfKind(MILL));
    // Wheat at the mill is demanded before the gardens are looked at. Without this test, an island
    // where nothing is ripe yet would win the task at once.
    if (!mill || mill->GetWheatCount() == 0)
        return false;
    const d2dArray<STerrainCell>& grid = m_pWorld->m_CellGrid;
    for (std::uint32_t j = 0; j < grid.m_nHeight; ++j)
    {
        for (std::uint32_t i = 0; i < grid.m_nWidth; ++i)
        {
            const STerrainCell& cell = grid.At(i, j);
            // The kind is compared first, so the cast is made for garden cells alone; a cell
            // without an owner gives null and is passed over. A garden that owns several cells is
            // asked once for each, which does not alter the result.
            const auto* garden =
                cell.kind == GARTEN ? dynamic_cast<const CGardenEntity*>(cell.owner) : nullptr;
            if (garden && garden->IsRipe())
                return false;
        }
    }
    // Also reached on an island without gardens, where the mill's wheat alone decides.
    return true;
}

// Registration ------------------------------------------------------------------------------------

void RegisterTaskKinds(CTaskManager& manager)
{
    // These words must equal the "type" attribute of a task file's root element: for any other
    // word LoadTask creates no task, yet still returns true. Each maker builds a new object on
    // every call, so no progress carries over from one load to the next.
    manager.RegisterTaskKind("build", [] { return std::make_unique<CBuildTask>(); });
    manager.RegisterTaskKind("collection", [] { return std::make_unique<CCollectionTask>(); });
    manager.RegisterTaskKind("gather_all", [] { return std::make_unique<CGatherAllTask>(); });
    manager.RegisterTaskKind("fire", [] { return std::make_unique<CFireTask>(); });
    manager.RegisterTaskKind("clear_maize", [] { return std::make_unique<CCollectionMaizeTask>(); });
}

} // namespace QLMFramework
