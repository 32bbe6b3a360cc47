#pragma once

#include "framework/xml/XMLParser.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace QLMFramework
{

class CMiniGame_1_Screen;

// Reads one sprout level file into its game screen as the elements go by: the grid's size, centre
// and speed, the unit and bonus characters, then the pieces when "field" ends and their bonuses
// when "bonus" ends. Values are read by position, whatever the attributes are called; an element
// missing one of its values is ignored. Keeps nothing after the load.
class CMiniGame_1_Parser : public XMLParser
{
public:
    // The screen must outlive the reader.
    explicit CMiniGame_1_Parser(CMiniGame_1_Screen& screen);
    ~CMiniGame_1_Parser() override;

    void OnStartElement(const char* name, const char** attributes) override;
    void OnEndElement(const char* name) override;

    // The pipe type a level file's word names; an unknown word is a piece without ends.
    static int PieceTypeFromWord(const std::string& word);

private:
    // A negative count reads as 0; a grid larger than a field text can fill is skipped.
    void ResizeGrid(std::int32_t columns, std::int32_t rows);
    // The collected text's characters cell by cell, row by row.
    void ForEachCell(const char* element, const std::function<void(int, int, char)>& visit);
    void CreatePieces();
    void PlaceBonuses();

    CMiniGame_1_Screen& m_Screen;
    std::map<char, int> m_Units;
    std::map<char, std::string> m_BonusUnits;
};

} // namespace QLMFramework
