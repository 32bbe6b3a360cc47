#include "islandgen/ThingList.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace QLMIslandGen
{

namespace
{

// The words after the thing's name: c column, r row, x and y pixels, n number, s man or woman,
// a age, v shown or hidden, t a texture or hint name.
struct SGrammar
{
    const char* pWord;
    EThing eKind;
    const char* pForm;
};

const SGrammar kGrammar[] = {
    {"view", EThing::VIEW, "cr"},
    {"object", EThing::OBJECT, "ncr"},
    {"human", EThing::HUMAN, "scra"},
    {"tools", EThing::TOOLS, "ncrv"},
    {"stone", EThing::STONE, "ntcr"},
    {"fern", EThing::FERN, "cr"},
    {"skins", EThing::SKINS, "cr"},
    {"gopher", EThing::GOPHER, "cr"},
    {"gopherpoint", EThing::GOPHER_POINT, "cr"},
    {"dino", EThing::DINO, "crn"},
    {"ptero", EThing::PTERO, "cr"},
    {"wave", EThing::WAVE, "xy"},
    {"hint", EThing::HINT, "t"},
};

const SGrammar* FindGrammar(const std::string& word)
{
    for (const SGrammar& grammar : kGrammar)
    {
        if (word == grammar.pWord)
            return &grammar;
    }
    return nullptr;
}

template <class T> bool ReadNumber(const std::string& word, T& value)
{
    const char* end = word.data() + word.size();
    const auto result = std::from_chars(word.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

// Empty when the word reads as its slot of the form; else what is wrong with it.
std::string ReadWord(char slot, const std::string& word, SThing& thing)
{
    bool read = true;
    switch (slot)
    {
    case 'c':
    case 'x':
        read = ReadNumber(word, thing.nColumn);
        break;
    case 'r':
    case 'y':
        read = ReadNumber(word, thing.nRow);
        break;
    case 'n':
        read = ReadNumber(word, thing.nNumber);
        break;
    case 's':
        read = word == "man" || word == "woman";
        thing.bMan = word == "man";
        break;
    case 'a':
        read = ReadNumber(word, thing.fAge) && std::isfinite(thing.fAge);
        break;
    case 'v':
        read = word == "shown" || word == "hidden";
        thing.bShown = word == "shown";
        break;
    default:
        thing.sName = word;
        break;
    }
    return read ? std::string() : "'" + word + "' does not read";
}

// Empty when the line reads (a line of no words gives no thing); else what is wrong with it.
std::string ReadLine(const std::string& line, SThing& thing, bool& isThing)
{
    std::istringstream in(line.substr(0, line.find(';')));
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    isThing = !words.empty();
    if (!isThing)
        return {};
    const SGrammar* grammar = FindGrammar(words[0]);
    if (!grammar)
        return "'" + words[0] + "' is no thing of the island";
    const std::string form = grammar->pForm;
    if (words.size() != form.size() + 1)
        return words[0] + " takes " + std::to_string(form.size()) + " word(s), not " +
               std::to_string(words.size() - 1);
    thing.eKind = grammar->eKind;
    for (std::size_t i = 0; i < form.size(); ++i)
    {
        const std::string fault = ReadWord(form[i], words[i + 1], thing);
        if (!fault.empty())
            return fault;
    }
    return {};
}

} // namespace

bool ReadThingList(const std::string& text, std::vector<SThing>& things, std::string& error)
{
    things.clear();
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);)
    {
        ++number;
        SThing thing;
        thing.nLine = number;
        bool isThing = false;
        const std::string fault = ReadLine(line, thing, isThing);
        if (!fault.empty())
        {
            error = "line " + std::to_string(number) + ": " + fault;
            things.clear();
            return false;
        }
        if (isThing)
            things.push_back(thing);
    }
    return true;
}

} // namespace QLMIslandGen
