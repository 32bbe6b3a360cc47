/*
 * Collects the names the game saves under and has CAtomicFileWriter remove the leftovers of each,
 * adding up the counts.
 */
#include "gamedata/StaleTemporaries.h"

#include "gamedata/AtomicFileWriter.h"
#include "gamedata/DataReading.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"

#include <string>
#include <vector>

namespace QLMFramework
{

int RemoveStaleTemporaries(const GameDataManager& data)
{
    // A further kind of save file must be added here, or its leftovers stay.
    std::vector<std::string> names = {data.m_sProfileFileName, SPlayerProfile::kReserveSaveFile};
    for (int slot = 1; slot <= SPlayerProfile::kSaveSlotCount; ++slot)
        names.push_back(SPlayerProfile::SlotSaveFileName(slot));
    int removed = 0;
    // Folder and name are joined as they stand, so m_sUserFolder must end in a separator.
    for (const std::string& name : names)
        removed += CAtomicFileWriter::RemoveLeftTemporaries(data.m_sUserFolder + name);
    if (removed > 0)
        LogDataProblem("Removed " + std::to_string(removed) + " temporary files of interrupted saves from (" +
                       data.m_sUserFolder + ")");
    return removed;
}

} // namespace QLMFramework
