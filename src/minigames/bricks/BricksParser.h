#pragma once

#include "framework/xml/XMLParser.h"

#include <cstdint>
#include <string>

namespace QLMFramework
{

class CBricksField;
class CBricksScreen;
struct SBrickUnit;

// Reads one bricks level file into a new game screen: the screen and its empty field are made at
// construction, then every "unit" (outside a "field") joins the field's units and every "brick" of
// a "field" is laid on it. Units must come before the bricks that use them. Everything built
// belongs to the entity manager; deleting the reader leaves the screen as it is.
class CBricksParser : public XMLParser
{
public:
    // Makes "BricksScreen" on layer 12 with its field and hands it to the entity manager.
    CBricksParser();

    void OnStartElement(const char* name, const char** attributes) override;

    // Reads the file (a game path); false when it could not be opened or read to its end, in which
    // case what was read until then stays on the field.
    bool Load(const std::string& path);

    // Null without an entity manager.
    CBricksScreen* GetScreen() const { return m_pScreen; }
    CBricksField* GetField() const { return m_pField; }

private:
    // Owned by the entity manager; the reader never outlives the load.
    CBricksScreen* m_pScreen = nullptr;
    CBricksField* m_pField = nullptr;
};

// Reads the inside of "field": its first two attributes, by position whatever their names, move
// the field (a missing one leaves that coordinate); each "brick" is laid when it ends.
class CBFieldParser : public XMLParser
{
public:
    CBFieldParser(CBricksField& field, expatppNesting* parent, const char** attributes);

    void OnStartElement(const char* name, const char** attributes) override;
    void OnEndElement(const char* name) override;

    // What a "brick" says, collected as its children end.
    struct SBrick
    {
        char m_cChar = '\0';
        float m_fX = 0.0f;
        float m_fY = 0.0f;
        float m_fDepth = 0.0f;
        std::string m_sContent;
    };

private:
    CBricksField& m_Field;
    SBrick m_Brick;
};

// Reads the inside of "unit" into the unit the level reader has just added.
class CBUnitParser : public XMLParser
{
public:
    CBUnitParser(SBrickUnit& unit, expatppNesting* parent);

    void OnEndElement(const char* name) override;

private:
    SBrickUnit& m_Unit;
};

// Reads the inside of "brick" into the record its field reader lays when the brick ends.
class CBrickParser : public XMLParser
{
public:
    CBrickParser(CBFieldParser::SBrick& brick, expatppNesting* parent);

    void OnEndElement(const char* name) override;

private:
    CBFieldParser::SBrick& m_Brick;
};

// Opens level number level (from 0) of the bricks level list: reads its file into a new game
// screen and gives the field the level number. Null when the list has no such level. A file that
// cannot be read in full is not played: the screen hears CTheGameScreenBrick::OnLevelUnreadable
// before its field's first update.
CBricksScreen* OpenBricksLevel(std::int32_t level);

} // namespace QLMFramework
