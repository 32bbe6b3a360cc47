#pragma once

#include "framework/xml/XMLParser.h"

#include <cstddef>
#include <cstdint>

namespace QLMFramework
{

class CMatch3Field;
class CMatch3Screen;
struct SMatch3Stone;
struct SMatch3Unit;

// Reads one match-three level file into a new game screen: the screen is made at construction, its
// field on "gameplay" "replace", and then the units, stone kinds, board and path build that field.
// Elements are known by name wherever they stand; the others are skipped. Everything built belongs
// to the entity manager; deleting the reader leaves the screen as it is.
class CMatch3Parser : public XMLParser
{
public:
    // Makes "Match3Screen" on layer 15 and hands it to the entity manager.
    CMatch3Parser();
    ~CMatch3Parser() override;

    void OnStartElement(const char* name, const char** attributes) override;
    void OnEndElement(const char* name) override;

    // Null without an entity manager.
    CMatch3Screen* GetScreen() const { return m_pScreen; }

private:
    // Owned by the entity manager; the reader never outlives the load.
    CMatch3Screen* m_pScreen = nullptr;
    // Only the first "field" is read: a second would orphan the cells of the first.
    bool m_bFieldRead = false;
};

// Reads the inside of "field": x, y, columns and rows come from the first four attributes in that
// order, whatever their names (a missing one reads 0); "active" lays the board and "path" the
// walker's way, both a character per place, row by row. Places past the end of a short text stay
// holes.
class CFieldParser : public XMLParser
{
public:
    // No board is larger than its text can describe: a size past kMaxTextLength places is cut.
    CFieldParser(CMatch3Field& field, expatppNesting* parent, const char** attributes);

    void OnEndElement(const char* name) override;

private:
    // The places the text covers, logged when it is shorter than the board.
    std::size_t CoveredPlaces(const char* element) const;
    void LayBoard();
    void LayPath();

    CMatch3Field& m_Field;
};

// Reads the inside of "unit" into the unit the level reader has just added.
class CUnitParser : public XMLParser
{
public:
    CUnitParser(SMatch3Unit& unit, expatppNesting* parent);

    void OnEndElement(const char* name) override;

private:
    SMatch3Unit& m_Unit;
};

// Reads the inside of "stone" into the stone kind the level reader has just added.
class CStoneParser : public XMLParser
{
public:
    CStoneParser(SMatch3Stone& stone, expatppNesting* parent);

    void OnEndElement(const char* name) override;

private:
    SMatch3Stone& m_Stone;
};

// Opens level number level (from 0) of the match-three level list: reads its file into a new game
// screen and gives the field the level number. Null when the list has no such level; a file that
// cannot be read still leaves a screen, without a field.
CMatch3Screen* OpenMatch3Level(std::int32_t level);

} // namespace QLMFramework
