#pragma once

#include "Dsp.h"
#include "MusicComposer.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace QLMSoundGen
{

// The game's named sound effects (the 122 of the first list, then the mini-games' count-down tick
// and the bricks' crumble) and its three music tracks: the file each goes to under the data folder
// and how it is made. The only list of names the generator knows.

enum class ESoundGroup
{
    General,
    MatchThree,
    MiniGame,
    Voice
};

struct SSound
{
    std::string sName;
    ESoundGroup eGroup;
    std::string sFile; // under the data folder, '/'-separated
    float fPeakDb;     // level of the loudest sample, dB from full scale
    std::function<CSignal(CRandom&)> Render;
};

struct SMusic
{
    std::string sName;
    std::string sFile;
    SMusicStyle Style;
};

// Both in the order the game loads them.
const std::vector<SSound>& GetSounds();
const std::vector<SMusic>& GetMusic();

} // namespace QLMSoundGen
