/*
 * Turns an object-description file into prototypes through a chain of nested expat readers.
 * CMapParser starts a CUniqueObjectParser for a unit, which in turn starts a CRectObjectParser for
 * a texture rectangle. Values gather in the unit reader's own record, and its destructor builds
 * the two cargoes and appends the record to the shared list. The readers hold that list by
 * reference, so it must outlive them. A refused value is logged and the reading goes on.
 */
#include "gamedata/MapParser.h"

#include "framework/util/Conversions.h"
#include "gamedata/DataReading.h"

#include <cmath>
#include <string>

namespace QLMFramework
{

namespace
{

// These are std::string objects so that == with the parser's char pointers compares characters;
// with plain pointers it would compare addresses.
const std::string kUnit = "unit";
const std::string kField = "field";
const std::string kTextureRect = "texture_rect";

// Starts the log lines about a unit. The elements come in any order, so a problem may turn up
// before the id is known, and the number is then left out.
std::string UnitLabel(std::int32_t id, bool hasId)
{
    return hasId ? "Object description unit " + IntToString(id) : "Object description unit";
}

} // namespace

CMapParser::CMapParser(PrototypeList& prototypes) : m_Prototypes(prototypes) {}

void CMapParser::OnStartElement(const char* name, const char** attributes)
{
    XMLParser::OnStartElement(name, attributes);
    if (name == kUnit)
        BeginUnit();
}

void CMapParser::BeginUnit()
{
    // The pointer is not kept on purpose: the constructor nests the reader under its parent, and
    // the nesting deletes it when its element closes. A smart pointer here would delete it a
    // second time.
    new CUniqueObjectParser(this, m_Prototypes);
}

CUniqueObjectParser::CUniqueObjectParser(expatppNesting* parent, PrototypeList& prototypes)
    : XMLParser(parent), m_Prototypes(prototypes)
{
}

// Runs at the unit's end tag, or while a failed load deletes the readers still open.
CUniqueObjectParser::~CUniqueObjectParser()
{
    if (IsAbandoned())
        return;
    // HandOver allocates memory, which can throw, and an exception leaving a destructor would end
    // the program through std::terminate.
    try
    {
        HandOver();
    }
    catch (...)
    {
        // Destructors must not throw; the unit is lost and the log may be too.
    }
}

void CUniqueObjectParser::HandOver()
{
    if (!m_bHasId)
    {
        LogDataProblem(UnitLabel(0, false) + " without an \"id\" dropped");
        return;
    }
    auto object = std::make_unique<SUniqueObject>(m_Object);
    object->m_Resources = MakeCargo(m_Resources);
    object->m_BuildCost = MakeCargo(m_BuildCost);
    m_Prototypes.push_back(std::move(object));
}

SCargo CUniqueObjectParser::MakeCargo(const SStockValues& values)
{
    SCargo cargo;
    cargo.AddWood(values.wood);
    cargo.AddStones(values.stones);
    cargo.AddSkins(values.skins);
    cargo.AddBananas(values.bananas);
    cargo.AddCoco(values.coco);
    cargo.AddEggs(values.eggs);
    cargo.AddFish(values.fish);
    cargo.AddBake(values.bake);
    return cargo;
}

void CUniqueObjectParser::OnStartElement(const char* name, const char** attributes)
{
    if (name == kField)
        ReadFieldSize(attributes);
    else if (name == kTextureRect)
        BeginTextureRect();
    // Drops the characters read before this tag, so the line breaks and indentation between
    // elements do not end up in front of the next value.
    ClearText();
}

void CUniqueObjectParser::BeginTextureRect()
{
    new CRectObjectParser(m_Object, this);
}

void CUniqueObjectParser::OnEndElement(const char* name)
{
    const std::string element = name;
    const std::string& text = GetText();
    // The names are tried in turn. StoreNumber reports whether it knew the element, and what it
    // did not know goes to StoreBuildLimits, which ignores names it has no branch for. An unknown
    // element therefore has no effect beyond clearing the text.
    if (element == "texture")
        m_Object.m_sTexture = text;
    else if (element == "type")
        m_Object.SetKindByName(text);
    else if (element == kField)
        FillField(text);
    else if (!StoreNumber(element, text))
        StoreBuildLimits(element, text);
    ClearText();
}

// Whole numbers are read like atoi, the stocks as decimals cut toward 0, the foods as decimals.
bool CUniqueObjectParser::StoreNumber(const std::string& element, const std::string& text)
{
    // Pairs an element name with the member it fills. Two tables share the type and differ only in
    // how the text is converted.
    struct SFloatField
    {
        const char* name;
        float* value;
    };
    // The members are floats but fractions are lost: "12.7" for hot_x stores 12. The tables point
    // into this reader's own members, so they must not become static, or a later reader would
    // write into an earlier one.
    const SFloatField wholes[] = {
        {"hot_x", &m_Object.m_fHotX},
        {"hot_y", &m_Object.m_fHotY},
        {"offProgressBuild_x", &m_Object.m_fOffProgressBuildX},
        {"offProgressBuild_y", &m_Object.m_fOffProgressBuildY},
    };
    struct SCut
    {
        const char* name;
        std::int32_t* value;
    };
    // The file spells "skines" where the members say skins; the spelling here must match the file.
    // A wood value of "7.9" becomes 7.
    const SCut cuts[] = {
        {"wood", &m_Resources.wood},           {"stones", &m_Resources.stones},
        {"skines", &m_Resources.skins},        {"wood_build", &m_BuildCost.wood},
        {"stones_build", &m_BuildCost.stones}, {"skines_build", &m_BuildCost.skins},
    };
    const SFloatField decimals[] = {
        {"bananas", &m_Resources.bananas}, {"coco", &m_Resources.coco}, {"eggs", &m_Resources.eggs},
        {"fish", &m_Resources.fish},       {"bake", &m_Resources.bake},
    };
    if (element == "id")
    {
        m_Object.m_nId = StringToInt(text);
        // The flag, not the number, tells that an id was given, because 0 can also be the number
        // read.
        m_bHasId = true;
        return true;
    }
    if (element == "res_group")
    {
        m_Object.m_nResGroup = StringToInt(text);
        return true;
    }
    for (const SFloatField& field : wholes)
    {
        if (element == field.name)
        {
            *field.value = static_cast<float>(StringToInt(text));
            return true;
        }
    }
    for (const SCut& field : cuts)
    {
        if (element == field.name)
        {
            *field.value = CutToInt(StringToFloat(text));
            return true;
        }
    }
    for (const SFloatField& field : decimals)
    {
        if (element == field.name)
        {
            *field.value = StringToFloat(text);
            return true;
        }
    }
    return false;
}

// The construction limits divide and count with these numbers later, so values that would stall or
// break a construction are refused and the earlier value kept.
void CUniqueObjectParser::StoreBuildLimits(const std::string& element, const std::string& text)
{
    if (element == "max_build")
    {
        const float work = StringToFloat(text);
        // NaN already fails the comparison with 0; the finite check is there for infinity, which
        // would pass it and give a construction that no amount of work completes.
        if (std::isfinite(work) && work > 0.0f)
            m_Object.m_fMaxBuild = work;
        else
            LogDataProblem(UnitLabel(m_Object.m_nId, m_bHasId) + ": \"max_build\" " + text +
                           " is not above 0; kept " + FloatToString(m_Object.m_fMaxBuild));
    }
    else if (element == "max_state_build")
    {
        const std::int32_t stages = StringToInt(text);
        if (stages >= 1)
            m_Object.m_nMaxStateBuild = stages;
        else
            LogDataProblem(UnitLabel(m_Object.m_nId, m_bHasId) + ": \"max_state_build\" " + text +
                           " is below 1; kept " + IntToString(m_Object.m_nMaxStateBuild));
    }
    else if (element == "curr_state_build")
    {
        const std::int32_t stage = StringToInt(text);
        // Stage 0 is valid here, while the number of stages above has to be at least 1.
        if (stage >= 0)
            m_Object.m_nCurrStateBuild = stage;
        else
            LogDataProblem(UnitLabel(m_Object.m_nId, m_bHasId) + ": \"curr_state_build\" " + text +
                           " is below 0; kept " + IntToString(m_Object.m_nCurrStateBuild));
    }
}

// Missing sizes read as 0. A footprint that its text could never describe is not made at all.
void CUniqueObjectParser::ReadFieldSize(const char** attributes)
{
    // The negative check has to come before the cast: -1 as an unsigned number would ask for
    // 4294967295 rows. A size of "2.9" counts as 2.
    auto size = [](const char* value)
    {
        const std::int32_t n = value ? CutToInt(StringToFloat(value)) : 0;
        return static_cast<std::uint32_t>(n < 0 ? 0 : n);
    };
    // The sizes are taken by their place in the tag, not by attribute name: the first is the
    // number of rows, the second the length of a row. Swapping the two attributes in a file swaps
    // the footprint's sides.
    const char* rowsText = AttributeByPosition(attributes, 0);
    const char* lengthText = AttributeByPosition(attributes, 1);
    if (!rowsText || !lengthText)
        LogDataProblem(UnitLabel(m_Object.m_nId, m_bHasId) + ": \"field\" has fewer than two sizes");
    const std::uint32_t rows = size(rowsText);
    const std::uint32_t rowLength = size(lengthText);
    // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the
    // limit.
    if (static_cast<std::uint64_t>(rows) * rowLength > kMaxTextLength)
    {
        LogDataProblem(UnitLabel(m_Object.m_nId, m_bHasId) + ": footprint of " + IntToString(rows) + " x " +
                       IntToString(rowLength) +
                       " cells is more than its text can hold; footprint left empty");
        // Also removes the size an earlier "field" of the same unit may have set, so FillField
        // does not write this element's text into the old footprint.
        m_Object.SetFieldSize(0, 0);
        return;
    }
    // The size has to be set at the start tag, because FillField runs at the end tag and takes the
    // dimensions from the footprint itself.
    m_Object.SetFieldSize(rows, rowLength);
}

// The text is the picture of the covered cells, one line per character index, so it runs down the
// rows first. A short text leaves the rest of the fill; characters beyond the footprint are unused.
void CUniqueObjectParser::FillField(const std::string& text)
{
    std::vector<std::string>& field = m_Object.m_Field;
    // The first row's length stands for all rows; the test for an empty footprint comes first
    // because front() on an empty vector is undefined.
    const std::size_t rowLength = field.empty() ? 0 : field.front().size();
    std::size_t next = 0;
    // With 2 rows of 3 cells, the text "abcdef" gives the rows "ace" and "bdf". The shorter "abcd"
    // gives "ac" and "bd", and the last cell of both rows keeps its fill.
    for (std::size_t c = 0; c < rowLength; ++c)
    {
        for (std::size_t r = 0; r < field.size() && next < text.size(); ++r)
            field[r][c] = text[next++];
    }
    // A wrong length is only reported; the cells filled so far stay.
    if (text.size() != field.size() * rowLength)
        LogDataProblem(UnitLabel(m_Object.m_nId, m_bHasId) + ": footprint text has " +
                       IntToString(static_cast<std::int32_t>(text.size())) + " characters for " +
                       IntToString(static_cast<std::int32_t>(field.size() * rowLength)) + " cells");
}

CRectObjectParser::CRectObjectParser(SUniqueObject& object, expatppNesting* parent)
    : XMLParser(parent), m_Object(object)
{
}

void CRectObjectParser::OnEndElement(const char* name)
{
    const std::string element = name;
    CRect& rect = m_Object.m_TextureRect;
    // Width and height go into x2 and y2 as read, so after this reader those members hold a size
    // and not the far corner. An element with another name gives null and leaves the rectangle
    // alone.
    float* value = element == "x"        ? &rect.x1
                   : element == "y"      ? &rect.y1
                   : element == "width"  ? &rect.x2
                   : element == "height" ? &rect.y2
                                         : nullptr;
    if (value)
        *value = StringToFloat(GetText());
    ClearText();
}

} // namespace QLMFramework
