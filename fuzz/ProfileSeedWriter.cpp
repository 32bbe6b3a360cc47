// Writes a profile file the way the game does, for the profile target's seed corpus: three
// players, one with a saved game and progress in the mini-games, saved by GameDataManager.
// Usage: fuzz_profile_seed <folder>; the file is "<folder>/users.xml".

#include "FuzzCore.h"
#include "FuzzGameData.h"

#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "gamedata/PlayerProfile.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    QLMFuzz::StartFuzzCore();
    QLMFuzz::LoadFuzzGameData();
    QLMFramework::GameDataManager& data = QLMFramework::GetGameDataManager();
    data.m_sUserFolder = std::string(argv[1]) + "/";

    const QLMFramework::SHumanLook man(true, data.m_ManBodyColors.front(), data.m_ManDresses.front(),
                                       data.m_ManHairs.front(), 1);
    const QLMFramework::SHumanLook woman(false, data.m_WomanBodyColors.back(), data.m_WomanDresses.back(),
                                         data.m_WomanHairs.back(), 0);
    data.CreateProfile("Oda", man);
    data.CreateProfile("Brann", woman);
    data.CreateProfile("Tuk", QLMFramework::SHumanLook());
    data.SetActiveProfile("Brann");
    QLMFramework::SPlayerProfile& brann = *data.GetActiveProfile();
    brann.SetHasSave(true);
    brann.AddExperience(1200);
    brann.m_Cargo.AddGrass(5);
    brann.SetToolOwned(QLMFramework::TOOLS_AX, true);
    brann.UnlockNextLevel(QLMFramework::MAGIC_PLACE_PUZZLE, 0);
    brann.use_hint = false;
    if (!data.SaveUsers())
    {
        std::fprintf(stderr, "%s: cannot write the profile file in %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
