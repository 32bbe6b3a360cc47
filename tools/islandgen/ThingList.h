#pragma once

#include <string>
#include <vector>

namespace QLMIslandGen
{

// What a line of the island's list of things puts on the island.
enum class EThing
{
    VIEW,
    OBJECT,
    HUMAN,
    TOOLS,
    STONE,
    FERN,
    SKINS,
    GOPHER,
    GOPHER_POINT,
    DINO,
    PTERO,
    WAVE,
    HINT,
};

// One line of the list as written; whether the island can hold it is the builder's question.
struct SThing
{
    EThing eKind = EThing::VIEW;
    int nLine = 0;
    // The cell; for a wave its island pixel.
    int nColumn = 0;
    int nRow = 0;
    // The prototype id, tool, totem or dinosaur type.
    int nNumber = 0;
    bool bMan = false;
    float fAge = 0.0f;
    bool bShown = false;
    // A stone's texture or a hint's name.
    std::string sName;
};

// Reads the list of things: one thing per line, words separated by blanks, ';' starts a comment,
// blank lines are skipped. False at the first line that does not read, with error
// "line N: what is wrong" and no things.
bool ReadThingList(const std::string& text, std::vector<SThing>& things, std::string& error);

} // namespace QLMIslandGen
