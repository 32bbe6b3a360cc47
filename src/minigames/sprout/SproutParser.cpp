/*
 * Turns the elements of a sprout level into calls on the game screen while the file is being
 * parsed. Opening tags set the grid's size, centre and speed and fill two tables keyed by a single
 * character. The closing tags of "field" and "bonus" then walk the collected text over the grid
 * and look up each character in those tables. The order in the file therefore matters: the size
 * and the units must come before the end of "field", and the bonus units before the end of
 * "bonus". Bad elements are logged and skipped, and the load goes on.
 */
#include "minigames/sprout/SproutParser.h"

#include "framework/util/Conversions.h"
#include "gamedata/DataReading.h"
#include "minigames/sprout/PieceEntity.h"
#include "minigames/sprout/SproutScreen.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace QLMFramework
{

namespace
{

const std::string kSize = "size";
const std::string kCoord = "coord";
const std::string kSpeed = "speed";
const std::string kUnit = "unit";
const std::string kBonusUnit = "bonus_unit";
const std::string kField = "field";
const std::string kBonus = "bonus";

struct SWord
{
    const char* word;
    int type;
};
// Matched exactly, case included. A word missing from this table ends up as TYPE_BLIND.
const SWord kWords[] = {
    {"NORTH_SOUTH", CPieceEntity::TYPE_NORTH_SOUTH},
    {"EAST_WEST", CPieceEntity::TYPE_EAST_WEST},
    {"NORTH_EAST", CPieceEntity::TYPE_NORTH_EAST},
    {"NORTH_WEST", CPieceEntity::TYPE_NORTH_WEST},
    {"SOUTH_EAST", CPieceEntity::TYPE_SOUTH_EAST},
    {"SOUTH_WEST", CPieceEntity::TYPE_SOUTH_WEST},
    {"STONE", CPieceEntity::TYPE_STONE},
};

// The values of the first count attributes, or false (with a log line) when the element has fewer:
// such an element is ignored rather than read past the end of its list.
bool ValuesByPosition(const char** attributes, const std::string& element, std::size_t count,
                      const char* values[])
{
    // On failure the values before the gap are already filled in, so callers must not use the
    // array after false.
    for (std::size_t i = 0; i < count; ++i)
    {
        values[i] = AttributeByPosition(attributes, i);
        if (!values[i])
        {
            LogDataProblem("A sprout level's \"" + element + "\" without all its values skipped");
            return false;
        }
    }
    return true;
}

// A unit or bonus character comes first; an empty first value names none.
bool CharacterAndValue(const char** attributes, const std::string& element, const char* values[])
{
    if (!ValuesByPosition(attributes, element, 2, values))
        return false;
    // Only the first character becomes the key, so "AB" is filed under 'A'. A later element with
    // the same character replaces the earlier entry.
    if (values[0][0] != '\0')
        return true;
    LogDataProblem("A sprout level's \"" + element + "\" without a character skipped");
    return false;
}

} // namespace

CMiniGame_1_Parser::CMiniGame_1_Parser(CMiniGame_1_Screen& screen) : m_Screen(screen) {}

CMiniGame_1_Parser::~CMiniGame_1_Parser() = default;

int CMiniGame_1_Parser::PieceTypeFromWord(const std::string& word)
{
    for (const SWord& known : kWords)
    {
        if (word == known.word)
            return known.type;
    }
    return CPieceEntity::TYPE_BLIND;
}

void CMiniGame_1_Parser::OnStartElement(const char* name, const char** attributes)
{
    XMLParser::OnStartElement(name, attributes);
    // Room for two values, the largest count requested below.
    const char* values[2] = {};
    // kSize is a std::string, so this compares text, not pointers. A known element with missing
    // values fails its test and then matches none of the other names.
    if (name == kSize && ValuesByPosition(attributes, kSize, 2, values))
        ResizeGrid(StringToInt(values[0]), StringToInt(values[1]));
    else if (name == kCoord && ValuesByPosition(attributes, kCoord, 2, values))
    {
        m_Screen.m_fCentreX = StringToFloat(values[0]);
        m_Screen.m_fCentreY = StringToFloat(values[1]);
    }
    else if (name == kSpeed && ValuesByPosition(attributes, kSpeed, 1, values))
        m_Screen.m_fSpeed = StringToFloat(values[0]);
    else if (name == kUnit && CharacterAndValue(attributes, kUnit, values))
        m_Units[values[0][0]] = PieceTypeFromWord(values[1]);
    else if (name == kBonusUnit && CharacterAndValue(attributes, kBonusUnit, values))
        m_BonusUnits[values[0][0]] = values[1];
}

void CMiniGame_1_Parser::OnEndElement(const char* name)
{
    if (name == kField)
        CreatePieces();
    else if (name == kBonus)
        PlaceBonuses();
    XMLParser::OnEndElement(name);
}

void CMiniGame_1_Parser::ResizeGrid(std::int32_t columns, std::int32_t rows)
{
    // Clamped before the limit is tested, since -5 x -5 would otherwise pass as 25 cells. The
    // product is taken in 64 bits because 70000 x 70000 does not fit an int, and each count is
    // also tested alone because 0 times a huge count is 0.
    columns = std::max(columns, 0);
    rows = std::max(rows, 0);
    // No field text can describe more cells, and a huge size would only exhaust the memory.
    if (std::max<std::int64_t>({columns, rows, std::int64_t{columns} * rows}) >
        static_cast<std::int64_t>(kMaxTextLength))
    {
        LogDataProblem("A sprout level's grid of " + IntToString(columns) + " x " + IntToString(rows) +
                       " cells skipped");
        // The screen keeps the grid it had.
        return;
    }
    m_Screen.ResizeGrid(columns, rows);
}

void CMiniGame_1_Parser::ForEachCell(const char* element, const std::function<void(int, int, char)>& visit)
{
    // Every character of this text takes one cell, spaces and line breaks included. With 4
    // columns, index 6 is column 2 of row 1. Characters beyond the last cell are ignored.
    const std::string& text = GetText();
    const int columns = m_Screen.GetColumnCount();
    const int rows = m_Screen.GetRowCount();
    std::size_t next = 0;
    for (int row = 0; row < rows; ++row)
    {
        for (int column = 0; column < columns; ++column)
        {
            // The cells past the end of a short text stay as they are.
            if (next == text.size())
            {
                // Leaves both loops, so a short text is logged once and not for each cell left
                // over.
                LogDataProblem(std::string("A sprout level's \"") + element + "\" shorter than its grid");
                return;
            }
            visit(column, row, text[next++]);
        }
    }
}

void CMiniGame_1_Parser::CreatePieces()
{
    ForEachCell(
        kField.c_str(),
        [&](int column, int row, char cell)
        {
            // The level's own units are looked up first, so a unit defined as 'E' or 'S' replaces
            // the flower cell or the seed. Any other unknown character creates no piece.
            if (const auto unit = m_Units.find(cell); unit != m_Units.end())
                m_Screen.CreatePiece(column, row, CPieceEntity::ROLE_PIPE, unit->second);
            else if (cell == 'E')
                m_Screen.CreatePiece(column, row, CPieceEntity::ROLE_FLOWER, CPieceEntity::TYPE_NORTH_SOUTH);
            else if (cell == 'S')
                m_Screen.CreatePiece(column, row, CPieceEntity::ROLE_SEED, CPieceEntity::TYPE_NORTH_SOUTH);
        });
}

void CMiniGame_1_Parser::PlaceBonuses()
{
    ForEachCell(kBonus.c_str(),
                [&](int column, int row, char cell)
                {
                    // Characters without a bonus unit are passed over, so any undefined character
                    // can serve as filler.
                    if (const auto bonus = m_BonusUnits.find(cell); bonus != m_BonusUnits.end())
                        m_Screen.SetBonus(column, row, bonus->second);
                });
}

} // namespace QLMFramework
