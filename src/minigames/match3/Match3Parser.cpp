/*
 * Turns a level's XML into a live match-three board. OpenMatch3Level looks up the level's path,
 * makes a level reader, which brings its screen with it, and runs the file through it. The reader
 * makes the board when "gameplay" closes, then passes "unit", "stone" and "field" to nested
 * readers that write straight into the board's own structures. Order in the file therefore
 * matters: an element met before the board exists is dropped, and a field's size must be known
 * before its texts are laid out.
 */
#include "minigames/match3/Match3Parser.h"

#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/util/Conversions.h"
#include "gamedata/DataReading.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "minigames/match3/Match3Screen.h"
#include "minigames/match3/ReplaceField.h"

#include <algorithm>
#include <string>

namespace QLMFramework
{

namespace
{

const std::string kGameplay = "gameplay";
const std::string kReplace = "replace";
const std::string kTime = "time";
// Shared by two readers: directly in the level it is the board's content, inside "stone" the
// stone's. The nested reader in charge decides which.
const std::string kContent = "content";
const std::string kUnit = "unit";
const std::string kStone = "stone";
const std::string kField = "field";
const std::string kActive = "active";
const std::string kPath = "path";
const std::string kChar = "char";
const std::string kTexture = "texture";
const std::string kRate = "rate";
const std::string kKey = "key";
const std::string kDoubleKey = "dkey";

constexpr float kScreenLayer = 15.0f;
constexpr int kMaxPlaces = static_cast<int>(XMLParser::kMaxTextLength);

// An empty element gives '\0' rather than a read past the text.
char FirstChar(const std::string& text)
{
    return text.empty() ? '\0' : text[0];
}

float AttributeNumber(const char** attributes, std::size_t position)
{
    const char* value = AttributeByPosition(attributes, position);
    return value ? StringToFloat(value) : 0.0f;
}

} // namespace

// The screen is set up before the entity manager takes it over. Without a manager nobody would own
// it, so it is deleted at once and GetScreen stays null.
CMatch3Parser::CMatch3Parser()
{
    auto* screen = new CMatch3Screen("Match3Screen");
    EntityManager* manager = ManagerOf(*screen);
    if (!manager)
    {
        delete screen;
        return;
    }
    screen->SetLayer(kScreenLayer);
    screen->OnCreated();
    manager->AddEntity(screen);
    m_pScreen = screen;
}

CMatch3Parser::~CMatch3Parser() = default;

void CMatch3Parser::OnStartElement(const char* name, const char** attributes)
{
    XMLParser::OnStartElement(name, attributes);
    // Everything below acts on the board that "gameplay" makes; before it there is nothing to fill.
    CReplaceField* field = m_pScreen ? m_pScreen->GetField() : nullptr;
    if (!field)
        return;
    if (name == kUnit)
    {
        new CUnitParser(field->AddUnit(), this);
    }
    else if (name == kStone)
    {
        new CStoneParser(field->AddStoneKind(), this);
    }
    else if (name == kField)
    {
        if (m_bFieldRead)
        {
            LogDataProblem("A second \"field\" of a match-three level skipped");
            return;
        }
        m_bFieldRead = true;
        new CFieldParser(*field, this, attributes);
    }
}

void CMatch3Parser::OnEndElement(const char* name)
{
    CReplaceField* field = m_pScreen ? m_pScreen->GetField() : nullptr;
    // The text is complete only when the element closes, so the board is made here and not at the
    // start. Any other text than "replace" makes no board, and the rest of the file is then
    // skipped.
    if (name == kGameplay && m_pScreen && GetText() == kReplace)
        m_pScreen->CreateField();
    else if (name == kTime && field)
        field->SetLevelTime(StringToFloat(GetText()));
    else if (name == kContent && field)
        field->SetContent(GetText());
    XMLParser::OnEndElement(name);
}

CFieldParser::CFieldParser(CMatch3Field& field, expatppNesting* parent, const char** attributes)
    : XMLParser(parent), m_Field(field)
{
    m_Field.SetPosition(AttributeNumber(attributes, 0), AttributeNumber(attributes, 1));
    const std::int32_t wantedColumns = CutToInt(AttributeNumber(attributes, 2));
    const std::int32_t wantedRows = CutToInt(AttributeNumber(attributes, 3));
    // Columns are cut first and rows get what is left of the limit. Were the limit 100, a 30 x 5
    // board would become 30 x 3, since 100 / 30 is 3. Zero columns force zero rows, which also
    // avoids dividing by zero. A negative size becomes 0 without a log entry.
    const int columns = std::clamp(wantedColumns, 0, kMaxPlaces);
    const int rows = columns == 0 ? 0 : std::clamp(wantedRows, 0, kMaxPlaces / columns);
    if (wantedColumns > columns || (columns > 0 && wantedRows > rows))
        LogDataProblem("A match-three board larger than its text can describe cut to " +
                       IntToString(columns) + " x " + IntToString(rows));
    // Set at the start of the element, because the texts inside it read the size back to turn a
    // character's index into a place.
    m_Field.SetSize(columns, rows);
}

void CFieldParser::OnEndElement(const char* name)
{
    if (name == kActive)
        LayBoard();
    else if (name == kPath)
        LayPath();
    XMLParser::OnEndElement(name);
}

std::size_t CFieldParser::CoveredPlaces(const char* element) const
{
    const auto places =
        static_cast<std::size_t>(m_Field.GetColumns()) * static_cast<std::size_t>(m_Field.GetRows());
    if (GetText().size() < places)
        LogDataProblem(std::string("The \"") + element + "\" text of a match-three level has " +
                       IntToString(static_cast<std::int32_t>(GetText().size())) + " of its " +
                       IntToString(static_cast<std::int32_t>(places)) + " places; the rest stay holes");
    // A text longer than the board loses its tail, so no place outside the grid is addressed.
    return std::min(GetText().size(), places);
}

void CFieldParser::LayBoard()
{
    const std::size_t covered = CoveredPlaces("active");
    const auto columns = static_cast<std::size_t>(m_Field.GetColumns());
    // On a board 8 columns wide, character 19 is column 3, row 2. With no columns, covered is 0
    // and the division never runs.
    for (std::size_t i = 0; i < covered; ++i)
    {
        const char c = GetText()[i];
        const int column = static_cast<int>(i % columns);
        const int row = static_cast<int>(i / columns);
        if (c == '-')
            continue;
        // Any character but '-' makes a cell, and what stands on it comes second. A '0' leaves it
        // bare; a character with no meaning of its own names a stone kind.
        m_Field.AddCell(column, row);
        if (c == 'T')
            m_Field.AddChest(column, row);
        else if (c == 'K')
            m_Field.AddWalker(column, row);
        else if (c != '0')
            m_Field.AddStone(column, row, c);
    }
    // Opened together, after the whole text has been laid.
    m_Field.OpenCells();
}

void CFieldParser::LayPath()
{
    const std::size_t covered = CoveredPlaces("path");
    const auto columns = static_cast<std::size_t>(m_Field.GetColumns());
    for (std::size_t i = 0; i < covered; ++i)
    {
        const char c = GetText()[i];
        // Letters are stored unchecked: StepAlongPath takes anything but L, R, U and D as the end
        // of the way.
        if (c != '-')
            m_Field.SetPathLetter(static_cast<int>(i % columns), static_cast<int>(i / columns), c);
    }
}

CUnitParser::CUnitParser(SMatch3Unit& unit, expatppNesting* parent) : XMLParser(parent), m_Unit(unit) {}

// Values are taken as each inner element closes. A unit with a rate of 0 is never drawn by
// PickFittingUnit.
void CUnitParser::OnEndElement(const char* name)
{
    if (name == kChar)
        m_Unit.m_cChar = FirstChar(GetText());
    else if (name == kTexture)
        m_Unit.m_sTexture = GetText();
    else if (name == kRate)
        m_Unit.m_fRate = StringToFloat(GetText());
    XMLParser::OnEndElement(name);
}

CStoneParser::CStoneParser(SMatch3Stone& stone, expatppNesting* parent) : XMLParser(parent), m_Stone(stone) {}

void CStoneParser::OnEndElement(const char* name)
{
    if (name == kChar)
    {
        m_Stone.m_cChar = FirstChar(GetText());
    }
    else if (name == kTexture)
    {
        m_Stone.m_sTexture = GetText();
    }
    else if (name == kKey)
    {
        m_Stone.m_cKey = FirstChar(GetText());
    }
    else if (name == kDoubleKey)
    {
        // Shares the key character with "key": if a stone has both, the later one sets the
        // character, while the double flag stays on.
        m_Stone.m_cKey = FirstChar(GetText());
        m_Stone.m_bDoubleKey = true;
    }
    else if (name == kContent)
    {
        m_Stone.m_sContent = GetText();
    }
    XMLParser::OnEndElement(name);
}

CMatch3Screen* OpenMatch3Level(std::int32_t level)
{
    // A negative level is turned away before the cast, which would make a huge index of it.
    const SLevelEntry* entry =
        level < 0
            ? nullptr
            : GetGameDataManager().GetLevelEntry(MAGIC_PLACE_REPLACE, static_cast<std::uint32_t>(level));
    if (!entry)
        return nullptr;
    // The reader lives only for this call; the screen it made goes on under the entity manager.
    CMatch3Parser parser;
    CMatch3Screen* screen = parser.GetScreen();
    if (!screen)
        return nullptr;
    // A board read only in part may lack what makes it winnable; the screen without one leads
    // back to the map.
    if (!LoadXmlFile(entry->m_sPath, &parser))
        screen->RemoveField();
    // The level number is set after loading, as the board does not exist earlier. RemoveField
    // leaves GetField null, so a failed load skips this.
    if (CReplaceField* field = screen->GetField())
        field->m_nLevel = level;
    return screen;
}

} // namespace QLMFramework
