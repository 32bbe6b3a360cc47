#include "minigames/bricks/BricksParser.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/GameDataManager.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "minigames/bricks/BrickEntity.h"
#include "minigames/bricks/BricksField.h"
#include "minigames/bricks/BricksScreen.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

constexpr std::int32_t kBricks = 690;

// A brick as read back: its kind, place, depth and content.
struct SReadBrick
{
    char kind;
    float x, y, depth;
    std::string content;

    bool operator==(const SReadBrick&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SReadBrick& b)
{
    return out << b.kind << " (" << b.x << ", " << b.y << ", " << b.depth << ") \"" << b.content << '"';
}

std::vector<SReadBrick> ReadBricks(const CBricksField& field)
{
    std::vector<SReadBrick> bricks;
    for (const CBrickEntity* brick : field.GetBricks())
        bricks.push_back({static_cast<char>(brick->GetKind()), brick->m_fX, brick->m_fY, brick->m_fDepth,
                          brick->GetContent()});
    return bricks;
}

// Level files of the bricks list written by the test into the session's folder, on white art: the
// unit textures "ItemWood" and "ItemStone" and what the game screen asks for.
class BricksParserTest : public QLMTest::CScriptedEngineTest
{
protected:
    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        std::string script = QLMTest::WhiteSpriteScript("Brick", 50, 64, 25, 32) +
                             QLMTest::WhiteSpriteScript("BrickBack", 50, 64, 25, 32) +
                             QLMTest::WhiteSpriteScript("ButtonWhite", 138, 140, 69, 35);
        for (const char* texture : {"ItemWood", "ItemStone"})
        {
            QLMTest::WriteWhiteTexture(std::string("data/Texture/") + texture + ".png", 50, 50);
            script += std::string("Texture ") + texture + " { filename = \"data\\Texture\\" + texture +
                      ".png\" }\n";
        }
        ASSERT_TRUE(BootOnScript(script));
        m_nBootLog = QLMTest::ReadFile(m_Session.Folder() + "app.log").size();
        m_SavedLists = Data().m_LevelLists;
        Data().m_LevelLists.erase(kBricks);
    }
    void TearDown() override
    {
        CScriptedEngineTest::TearDown();
        Data().m_LevelLists = m_SavedLists;
    }

    static GameDataManager& Data() { return GetGameDataManager(); }

    // Writes a level file holding the body inside a root element; its game path.
    static std::string WriteLevel(const std::string& name, const std::string& body)
    {
        QLMTest::WriteTextFile("data/Location/Brick/" + name,
                               "<?xml version=\"1.0\"?>\n<level>\n" + body + "</level>\n");
        return "data\\Location\\Brick\\" + name;
    }
    // Reads the body with a reader of its own; the field it filled, or null.
    CBricksField* Read(const std::string& body, bool* loaded = nullptr)
    {
        CBricksParser parser;
        const bool ok = parser.Load(WriteLevel("level.xml", body));
        if (loaded)
            *loaded = ok;
        m_pScreen = parser.GetScreen();
        return parser.GetField();
    }

    // What the core logged since the engine started.
    std::string Log() { return QLMTest::ReadFile(m_Session.Folder() + "app.log").substr(m_nBootLog); }

    CBricksScreen* m_pScreen = nullptr;
    std::map<std::int32_t, std::vector<SLevelEntry>> m_SavedLists;
    std::size_t m_nBootLog = 0;
};

// Units, a "field" whose attributes carry other names, bricks with every child, and elements the
// reader does not know, at the top and inside a unit and a brick, which change nothing. The level
// opens as the game opens it, with its number.
TEST_F(BricksParserTest, AWholeLevelBuildsItsScreenFieldUnitsAndBricks)
{
    const std::string path =
        WriteLevel("level_01.xml", "<help>Turn them</help>\n"
                                   "<unit><char>w</char><texture>ItemWood</texture>"
                                   "<type>wood</type><shine>9</shine></unit>\n"
                                   "<unit><char>s</char><texture>ItemStone</texture></unit>\n"
                                   "<field left=\"120\" top=\"80\">\n"
                                   "<brick><char>w</char><posx>10</posx><posy>20</posy>"
                                   "<posz>2</posz><content>wood</content></brick>\n"
                                   "<brick><char>s</char><posx>60</posx><posy>20</posy>"
                                   "<posz>1</posz><glow>1</glow></brick>\n"
                                   "<brick><char>w</char><posx>-5</posx><posy>84</posy>"
                                   "<posz>0</posz></brick>\n"
                                   "</field>\n");
    Data().m_LevelLists[kBricks] = {{"data\\Location\\Brick\\gone.xml"}, {path}};
    CBricksScreen* screen = OpenBricksLevel(1);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetName(), "BricksScreen");
    EXPECT_EQ(screen->m_fLayer, 12.0f);
    CBricksField* field = screen->GetField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetName(), "BricksField");
    EXPECT_EQ(field->m_pParent, screen);
    EXPECT_EQ(field->m_nLevel, 1);
    EXPECT_EQ(field->m_fX, 120.0f);
    EXPECT_EQ(field->m_fY, 80.0f);

    ASSERT_EQ(field->GetUnits().size(), 2u);
    EXPECT_EQ(field->GetUnits()[0].m_cChar, 'w');
    EXPECT_EQ(field->GetUnits()[0].m_sTexture, "ItemWood");
    EXPECT_EQ(field->GetUnits()[0].m_sType, "wood");
    EXPECT_EQ(field->GetUnits()[1].m_cChar, 's');
    EXPECT_EQ(field->GetUnits()[1].m_sTexture, "ItemStone");
    EXPECT_EQ(field->GetUnits()[1].m_sType, "");
    EXPECT_EQ(ReadBricks(*field), (std::vector<SReadBrick>{{'w', 10.0f, 20.0f, 2.0f, "wood"},
                                                           {'s', 60.0f, 20.0f, 1.0f, ""},
                                                           {'w', -5.0f, 84.0f, 0.0f, ""}}));
    // The bricks take the mouse where they lie on the screen.
    const CBrickEntity* first = field->GetBricks()[0];
    EXPECT_EQ(first->m_Rect.x1, 120.0f + 10.0f - 25.0f);
    EXPECT_EQ(first->m_Rect.y1, 80.0f + 20.0f - 32.0f);
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(OpenBricksLevel(2), nullptr);
}

// The cases of the level format that are easy to get wrong, each on a level of its own. Units
// 'a' and 'b' stand for any unit the case does not name.
TEST_F(BricksParserTest, UnitsComeBeforeTheirBricksAndFieldAttributesAreTakenByPosition)
{
    const std::string units = "<unit><char>a</char><texture>ItemWood</texture></unit>\n";
    const struct
    {
        const char* what;
        std::string body;
        std::vector<SReadBrick> bricks;
        float x, y;
        std::size_t units;
    } cases[] = {
        {"a brick before the unit of its character is skipped",
         "<field x=\"0\" y=\"0\"><brick><char>a</char><posx>1</posx></brick></field>\n" + units +
             "<field x=\"5\" y=\"6\"><brick><char>a</char><posx>2</posx></brick></field>\n",
         {{'a', 2.0f, 0.0f, 0.0f, ""}},
         5.0f,
         6.0f,
         1},
        {"y written before x swaps the place",
         units + "<field y=\"10\" x=\"20\"></field>\n",
         {},
         10.0f,
         20.0f,
         1},
        {"one attribute moves only across", units + "<field x=\"30\"></field>\n", {}, 30.0f, 0.0f, 1},
        {"no attribute leaves the field where it was", units + "<field></field>\n", {}, 0.0f, 0.0f, 1},
        {"a unit inside a field is no unit",
         "<field x=\"0\" y=\"0\"><unit><char>b</char><texture>ItemWood</texture></unit>"
         "<brick><char>b</char></brick></field>\n",
         {},
         0.0f,
         0.0f,
         0},
        {"a brick without posz lies at depth 0",
         units + "<field x=\"0\" y=\"0\"><brick><char>a</char><posx>3</posx><posy>4</posy></brick></field>\n",
         {{'a', 3.0f, 4.0f, 0.0f, ""}},
         0.0f,
         0.0f,
         1},
        {"a brick outside a field is not laid", units + "<brick><char>a</char></brick>\n", {}, 0.0f, 0.0f, 1},
        {"a character's first letter counts, an empty one is character 0",
         units + "<unit><char></char><texture>ItemStone</texture></unit>\n"
                 "<field><brick><char>abc</char></brick><brick><char></char></brick></field>\n",
         {{'a', 0.0f, 0.0f, 0.0f, ""}, {'\0', 0.0f, 0.0f, 0.0f, ""}},
         0.0f,
         0.0f,
         2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CBricksField* field = Read(c.body);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(ReadBricks(*field), c.bricks);
        EXPECT_EQ(field->m_fX, c.x);
        EXPECT_EQ(field->m_fY, c.y);
        EXPECT_EQ(field->GetUnits().size(), c.units);
        m_pScreen->Kill();
        m_Session.Step(2);
    }
}

// Every brick of a character shows the picture of the first unit of that character.
TEST_F(BricksParserTest, TheFirstUnitOfACharacterServesEveryBrickOfIt)
{
    CBricksField* field = Read("<unit><char>a</char><texture>ItemWood</texture></unit>\n"
                               "<unit><char>a</char><texture>ItemStone</texture></unit>\n"
                               "<field><brick><char>a</char></brick><brick><char>a</char></brick></field>\n");
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(field->GetBricks().size(), 2u);
    const HTEXTURE wood = m_Session.Engine().m_pResourceManager->GetTexture("ItemWood");
    for (const CBrickEntity* brick : field->GetBricks())
    {
        const CSpriteEntity* face = nullptr;
        for (CEntity* child : brick->m_Children)
        {
            if (auto* sprite = dynamic_cast<CSpriteEntity*>(child))
                face = sprite;
        }
        ASSERT_NE(face, nullptr);
        ASSERT_NE(face->GetSprite(), nullptr);
        EXPECT_EQ(face->GetSprite()->GetTexture(), wood);
    }
}

// A texture or type name has room for 127 characters: a longer one is cut to them and logged.
TEST_F(BricksParserTest, NamesLongerThan127CharactersAreCutAndLogged)
{
    const struct
    {
        std::size_t length;
        bool logged;
    } cases[] = {{127, false}, {128, true}, {300, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.length);
        const std::string texture(c.length, 't'), type(c.length, 'y');
        const std::size_t logBefore = Log().size();
        CBricksField* field =
            Read("<unit><char>a</char><texture>" + texture + "</texture><type>" + type + "</type></unit>\n");
        ASSERT_NE(field, nullptr);
        ASSERT_EQ(field->GetUnits().size(), 1u);
        EXPECT_EQ(field->GetUnits()[0].m_sTexture, std::string(127, 't'));
        EXPECT_EQ(field->GetUnits()[0].m_sType, std::string(127, 'y'));
        const std::string logged = Log().substr(logBefore);
        EXPECT_EQ(logged.find("\"texture\" longer than 127 characters cut") != std::string::npos, c.logged)
            << logged;
        EXPECT_EQ(logged.find("\"type\" longer than 127 characters cut") != std::string::npos, c.logged);
        m_pScreen->Kill();
        m_Session.Step(2);
    }
}

// A file that is missing or breaks off is reported as not read; what came before the break stays.
TEST_F(BricksParserTest, AFileThatCannotBeReadInFullIsReportedSo)
{
    bool loaded = true;
    CBricksField* field = Read("<unit><char>a</char><texture>ItemWood</texture></unit>\n"
                               "<field><brick><char>a</char><posx>7</posx></brick><brick><char>a</char>",
                               &loaded);
    EXPECT_FALSE(loaded);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(ReadBricks(*field), (std::vector<SReadBrick>{{'a', 7.0f, 0.0f, 0.0f, ""}}));
    m_pScreen->Kill();
    m_Session.Step(2);

    CBricksParser parser;
    EXPECT_FALSE(parser.Load("data\\Location\\Brick\\gone.xml"));
    EXPECT_NE(parser.GetField(), nullptr);
}

// An unreadable level is no win: the screen hears of it before its field's first update, so the
// empty field never reports a complete level.
TEST_F(BricksParserTest, AnUnreadableLevelNeverReachesItsFirstFrame)
{
    Data().m_LevelLists[kBricks] = {{"data\\Location\\Brick\\gone.xml"}};
    ASSERT_NE(OpenBricksLevel(0), nullptr);
    EXPECT_TRUE(m_Session.Live<CBricksField>().empty());
    m_Session.Step(3);
    EXPECT_TRUE(m_Session.Live<CBricksField>().empty());
    EXPECT_TRUE(m_Session.Live<CWinMiniGameScreen>().empty());
}

} // namespace
