#pragma once

#include "framework/xml/XMLParser.h"
#include "gamedata/UniqueObject.h"

#include <cstdint>

namespace QLMFramework
{

// Reads one object-description file: every "unit" outside another unit becomes one prototype,
// appended to the list when the unit's end tag is reached. Nothing is removed from the list.
class CMapParser : public XMLParser
{
public:
    explicit CMapParser(PrototypeList& prototypes);

    void OnStartElement(const char* name, const char** attributes) override;

protected:
    void BeginUnit();

private:
    PrototypeList& m_Prototypes;
};

// Reads the inside of one "unit", its elements in any order and at any depth. Deleted at the
// unit's end tag, when it appends a copy of its record; a unit cut off by an error is dropped, and
// so is one without an "id", since the game finds prototypes by id.
class CUniqueObjectParser : public XMLParser
{
public:
    CUniqueObjectParser(expatppNesting* parent, PrototypeList& prototypes);
    ~CUniqueObjectParser() override;

    void OnStartElement(const char* name, const char** attributes) override;
    void OnEndElement(const char* name) override;

protected:
    void BeginTextureRect();

private:
    // The stock values as read; the record's stocks are made from them at the hand-over, so an
    // element given twice simply replaces its value.
    struct SStockValues
    {
        std::int32_t wood = 0, stones = 0, skins = 0;
        float bananas = 0.0f, coco = 0.0f, eggs = 0.0f, fish = 0.0f, bake = 0.0f;
    };

    static SCargo MakeCargo(const SStockValues& values);
    bool StoreNumber(const std::string& element, const std::string& text);
    void StoreBuildLimits(const std::string& element, const std::string& text);
    void ReadFieldSize(const char** attributes);
    void FillField(const std::string& text);
    void HandOver();

    PrototypeList& m_Prototypes;
    SUniqueObject m_Object;
    SStockValues m_Resources;
    SStockValues m_BuildCost;
    bool m_bHasId = false;
};

// Reads "x", "y", "width" and "height" of a "texture_rect" into the record's texture rectangle.
class CRectObjectParser : public XMLParser
{
public:
    CRectObjectParser(SUniqueObject& object, expatppNesting* parent);

    void OnEndElement(const char* name) override;

private:
    SUniqueObject& m_Object;
};

} // namespace QLMFramework
