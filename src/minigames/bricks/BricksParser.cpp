/*
 * Turns a bricks level file into a screen with a filled field. The level reader builds both, then
 * hands each unit or field element to a nested reader; a field reader in turn starts one reader
 * per brick and lays the brick when its element ends. Units are looked up at that moment, so they
 * must come earlier in the file. OpenBricksLevel ties it together and sends an unreadable level
 * back to the map.
 */
#include "minigames/bricks/BricksParser.h"

#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/util/Conversions.h"
#include "gamedata/DataReading.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "minigames/bricks/BricksField.h"
#include "minigames/bricks/BricksScreen.h"

namespace QLMFramework
{

namespace
{

// These are std::string so that name == kUnit compares text; with plain char pointers the same
// expression would compare addresses.
const std::string kUnit = "unit";
const std::string kField = "field";
const std::string kBrick = "brick";
const std::string kChar = "char";
const std::string kTexture = "texture";
const std::string kType = "type";
const std::string kPosX = "posx";
const std::string kPosY = "posy";
const std::string kPosZ = "posz";
const std::string kContent = "content";

constexpr float kScreenLayer = 12.0f;

char FirstChar(const std::string& text)
{
    // Only the first character counts, so "AB" gives 'A'. Empty text gives '\0', the same value a
    // unit or brick has when it names no character.
    return text.empty() ? '\0' : text[0];
}

// A unit's names have room for kMaxNameLength characters; a longer one is cut and logged.
std::string UnitName(const std::string& text, const char* element)
{
    if (text.size() <= SBrickUnit::kMaxNameLength)
        return text;
    LogDataProblem(std::string("A bricks unit's \"") + element + "\" longer than " +
                   IntToString(static_cast<std::int32_t>(SBrickUnit::kMaxNameLength)) + " characters cut");
    return text.substr(0, SBrickUnit::kMaxNameLength);
}

} // namespace

CBricksParser::CBricksParser()
{
    auto* screen = new CBricksScreen("BricksScreen");
    EntityManager* manager = ManagerOf(*screen);
    if (!manager)
    {
        // Nothing else would own the screen here. Both members stay null, which makes
        // OnStartElement ignore the elements and OpenBricksLevel return null.
        delete screen;
        return;
    }
    screen->SetLayer(kScreenLayer);
    m_pField = screen->CreateField();
    manager->AddEntity(screen);
    m_pScreen = screen;
}

void CBricksParser::OnStartElement(const char* name, const char** attributes)
{
    XMLParser::OnStartElement(name, attributes);
    if (!m_pField)
        return;
    // The new reader is not stored: a nested expatpp reader takes over the events until its
    // element closes and then deletes itself.
    if (name == kUnit)
        new CBUnitParser(m_pField->AddUnit(), this);
    else if (name == kField)
        new CBFieldParser(*m_pField, this, attributes);
}

bool CBricksParser::Load(const std::string& path)
{
    return LoadXmlFile(path, this);
}

CBFieldParser::CBFieldParser(CBricksField& field, expatppNesting* parent, const char** attributes)
    : XMLParser(parent), m_Field(field)
{
    // A coordinate the element does not give stays where it was.
    if (const char* x = AttributeByPosition(attributes, 0))
        m_Field.SetX(StringToFloat(x));
    if (const char* y = AttributeByPosition(attributes, 1))
        m_Field.SetY(StringToFloat(y));
}

void CBFieldParser::OnStartElement(const char* name, const char** attributes)
{
    XMLParser::OnStartElement(name, attributes);
    if (name == kBrick)
    {
        // One record serves all bricks of the field, so it is reset in place first. Otherwise a
        // brick without "posz" would inherit the depth of the brick before it.
        m_Brick = SBrick();
        new CBrickParser(m_Brick, this);
    }
}

void CBFieldParser::OnEndElement(const char* name)
{
    if (name == kBrick)
    {
        // By now the brick's children have filled the record. A character without a unit yields
        // null, and that brick is left out along with its content.
        if (CBrickEntity* brick =
                m_Field.AddBrick(m_Brick.m_fX, m_Brick.m_fY, m_Brick.m_fDepth, m_Brick.m_cChar))
            brick->SetContent(m_Brick.m_sContent);
    }
    XMLParser::OnEndElement(name);
}

CBUnitParser::CBUnitParser(SBrickUnit& unit, expatppNesting* parent) : XMLParser(parent), m_Unit(unit) {}

void CBUnitParser::OnEndElement(const char* name)
{
    if (name == kChar)
        m_Unit.m_cChar = FirstChar(GetText());
    else if (name == kTexture)
        m_Unit.m_sTexture = UnitName(GetText(), name);
    else if (name == kType)
        m_Unit.m_sType = UnitName(GetText(), name);
    XMLParser::OnEndElement(name);
}

CBrickParser::CBrickParser(CBFieldParser::SBrick& brick, expatppNesting* parent)
    : XMLParser(parent), m_Brick(brick)
{
}

void CBrickParser::OnEndElement(const char* name)
{
    if (name == kChar)
        m_Brick.m_cChar = FirstChar(GetText());
    else if (name == kPosX)
        m_Brick.m_fX = StringToFloat(GetText());
    else if (name == kPosY)
        m_Brick.m_fY = StringToFloat(GetText());
    else if (name == kPosZ)
        m_Brick.m_fDepth = StringToFloat(GetText());
    else if (name == kContent)
        m_Brick.m_sContent = GetText();
    XMLParser::OnEndElement(name);
}

CBricksScreen* OpenBricksLevel(std::int32_t level)
{
    // Negative numbers are refused before the cast, which would turn -1 into 4294967295.
    const SLevelEntry* entry =
        level < 0 ? nullptr
                  : GetGameDataManager().GetLevelEntry(MAGIC_PLACE_BRICK, static_cast<std::uint32_t>(level));
    if (!entry)
        return nullptr;
    CBricksParser parser;
    CBricksScreen* screen = parser.GetScreen();
    if (!screen)
        return nullptr;
    const bool loaded = parser.Load(entry->m_sPath);
    // The number is set before the failure branch below, because OnLevelUnreadable logs it. After
    // a failure the caller still gets a non-null screen, but one that is already closing.
    if (CBricksField* field = parser.GetField())
        field->m_nLevel = level;
    // A field read only in part (or not at all) would count as won at its first frame.
    if (!loaded)
        screen->OnLevelUnreadable();
    return screen;
}

} // namespace QLMFramework
