// The resource script and the scripts it includes, read by the resource manager as the engine
// starts; then every declared resource is made, as precaching a group does. The script names its
// files relative to the game folder, so each run works in the scratch folder, which holds one
// small file of every kind under short names for scripts to use (see the dictionary).

#include "FuzzCore.h"
#include "FuzzOutcome.h"
#include "FuzzScratch.h"

#include "kit/ResourceManager.h"

#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

namespace
{

std::string g_sGameFolder;

// An emitter that runs without end: 100 particles a second, each living one to two seconds, white
// and fading out. The record is 32 little-endian words, floats but for the emission count (word 1).
std::string ParticleRecord()
{
    constexpr std::size_t kEmissionWord = 1;
    constexpr std::uint32_t kEmission = 100;
    const float words[32] = {0, 0,    -1, 1, 2, 0, 1, 0, 10, 50, 0, 0, 0, 0, 0, 0,
                             1, 0.5f, 0,  0, 0, 0, 1, 1, 1,  1,  1, 1, 1, 0, 0, 0};
    std::string record;
    for (std::size_t i = 0; i < std::size(words); ++i)
    {
        const std::uint32_t bits = i == kEmissionWord ? kEmission : std::bit_cast<std::uint32_t>(words[i]);
        for (int shift = 0; shift < 32; shift += 8)
            record += static_cast<char>((bits >> shift) & 0xFF);
    }
    return record;
}

// The working folder for one run: relative names in a script are the game folder's.
class CInFolder
{
public:
    explicit CInFolder(const std::string& folder)
    {
        if (!::getcwd(m_sOld, sizeof(m_sOld)) || ::chdir(folder.c_str()) != 0)
            Fail(folder);
    }
    ~CInFolder()
    {
        if (::chdir(m_sOld) != 0)
            Fail(m_sOld);
    }
    CInFolder(const CInFolder&) = delete;
    CInFolder& operator=(const CInFolder&) = delete;

private:
    [[noreturn]] static void Fail(const std::string& folder)
    {
        std::fprintf(stderr, "resource script target: cannot change to %s\n", folder.c_str());
        std::abort();
    }

    char m_sOld[4096] = {};
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QLMFuzz::StartFuzzCore();
    const QLMFuzz::CFuzzScratch& scratch = QLMFuzz::CFuzzScratch::Get();
    g_sGameFolder = scratch.Path() + "game/";
    scratch.WritePng("game/t.png", 32, 32);
    scratch.Write("game/f.fnt", "[HGEFONT]\nBitmap=t.png\nChar=\"A\",0,0,8,8,0,1\nChar=20,8,0,8,8,0,0\n");
    scratch.Write("game/p.psi", ParticleRecord());
    scratch.Write("game/s.txt", "[HGESTRINGTABLE]\nHELLO=\"Hello\"\n");
    scratch.Write("game/i.res", "Sprite \"Included\"\n{\n    texture = \"t.png\"\n    rect = 0,0,8,8\n}\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QLMFuzz::CFuzzScratch::Get().Write("game/main.res", data, size);
    const CInFolder inGame(g_sGameFolder);
    QLMFuzz::StartFuzzCore().Random_Seed(1);
    QLMFramework::ResourceManager manager;
    const bool read = manager.LoadScript("main.res");
    QLMFuzz::ReportRead(manager.Precache(0) && read);
    manager.Purge(0);
    return 0;
}
