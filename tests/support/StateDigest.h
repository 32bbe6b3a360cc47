#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace QLMFramework
{
class CEngine;
}

// A run of the game is a function of its seed, its frame time and its input. These compare two runs
// frame by frame, as lockstep engines check their simulations.
namespace QLMTest
{

// The game's state at the end of a frame as lines, each led by the part it describes: "random" (the
// core's draws), "screens" (the stack), "profile" (stock, task, experience, tools), "person <id>"
// (cell, place, needs, load, commands), "dino <n>", "object <id>" (kind, cell, building), and "tree
// <root>/<child>" (a digest of every entity under each screen's parts: kind, name, place, alpha,
// flags). Reals are written to the last bit. Addresses never enter it.
std::vector<std::string> DescribeGameState(QLMFramework::CEngine& engine);

// Writes a run's lines frame by frame to a file, each frame as the lines that changed since the one
// before, so a long run stays small.
class CDigestWriter
{
public:
    explicit CDigestWriter(const std::string& path);
    ~CDigestWriter();
    CDigestWriter(const CDigestWriter&) = delete;
    CDigestWriter& operator=(const CDigestWriter&) = delete;

    void Write(const std::vector<std::string>& lines);

private:
    std::FILE* m_pFile;
    std::vector<std::string> m_Last;
};

// The first frame at which the runs written to the two files differ, with the lines each run had
// that the other did not; a run that stops short differs at its end. Empty when they agree. A file
// that cannot be read differs at frame 0.
std::string FirstDifference(const std::string& firstPath, const std::string& secondPath);

// A test run told by the environment to record its digest (VELMORIN_STATE_DIGEST names the file)
// gets a writer; with VELMORIN_DEFER_FREES set, freed blocks also go back to the heap late (see
// DeferFrees). Null when no digest is asked for.
std::unique_ptr<CDigestWriter> DigestAskedByTheEnvironment();
// From now on a freed block goes back to the heap only after thousands of other frees, so the next
// allocation of its size lands elsewhere than in a plain run. Nothing under the sanitizers, whose
// allocator does so already.
void DeferFrees();

} // namespace QLMTest
