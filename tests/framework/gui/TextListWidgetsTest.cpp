/*
 * Checks the clickable text and list box widgets in a headless engine: what they report to a
 * listener, what state they keep and which quads they draw. The fixture writes its own fonts and
 * string table, boots the engine on them and shuts it down afterwards. A test adds widgets, sets
 * mouse or key input and then runs a frame, so expectations about reports and drawing come after
 * that step. Reports gather in one shared listener, and pictures are read back as quads, with the
 * texture telling glyphs from other shapes. Table-driven tests empty the scene between cases,
 * because one session serves the whole table.
 */
#include "framework/gui/ListboxEntity.h"
#include "framework/gui/RefTextEntity.h"

#include "framework/scene/EntityManager.h"
#include "framework/scene/Listeners.h"
#include "kit/Font.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "platform/InputState.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMPlatform::KEY_ENTER;
using QLMPlatform::KEY_LBUTTON;

namespace fs = std::filesystem;

using Heard = std::vector<std::string>;

// Writes "name what" for every report, as a screen's handlers would see them.
class CRecordingListener : public CButtonListener, public CListboxListener
{
public:
    // Button and list box reports go into the same vector, so a test that compares it whole checks
    // their order and also that nothing extra was reported.
    void OnButtonPress(const std::string& name) override { heard.push_back(name + " press"); }
    void OnButtonRelease(const std::string& name) override { heard.push_back(name + " release"); }
    void OnButtonOver(const std::string& name) override { heard.push_back(name + " over"); }
    void OnButtonOut(const std::string& name) override { heard.push_back(name + " out"); }
    void OnListboxSelect(const std::string& name, const std::string& value) override
    {
        heard.push_back(name + " select " + value);
    }

    // Grows until Frame() empties it, so reports made during a plain Step() are still here until
    // then.
    Heard heard;
};

// Edges of an axis-aligned quad in screen pixels, with y growing downwards: (x1, y1) is the top
// left corner and (x2, y2) the bottom right. It is a plain aggregate so that case tables can write
// a box as four numbers.
struct SBox
{
    float x1, y1, x2, y2;
};

// The session's folder doubles as the game folder. The resource font "Main" has two 8 x 20 glyphs,
// "?" (which stands in for every other character) and "%", side by side on a 16 x 32 texture, so its
// rows are 20 / 2 + 15 = 25 pixels apart. "Small" is a second font with one 8 x 10 glyph.
class TextListWidgetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The working directory belongs to the whole process, so it is saved before the change and
        // put back in TearDown(). The change has to come before the files are written, because
        // their paths are relative.
        m_OldCwd = fs::current_path();
        fs::current_path(m_Session.Folder());
        QLMTest::WriteTextFile("data/Resource/main.res",
                               "Font Main { filename = \"data\\Font\\main.fnt\" }\n"
                               "Font Small { filename = \"data\\Font\\small.fnt\" }\n");
        QLMTest::WriteWhiteTexture("data/Font/main.png", 16, 32);
        QLMTest::WriteTextFile(
            "data/Font/main.fnt",
            "[HGEFONT]\nBitmap=main.png\nChar=\"?\",0,0,8,20,0,0\nChar=\"%\",8,0,8,20,0,0\n");
        QLMTest::WriteWhiteTexture("data/Font/small.png", 16, 16);
        QLMTest::WriteTextFile("data/Font/small.fnt",
                               "[HGEFONT]\nBitmap=small.png\nChar=\"?\",0,0,8,10,0,0\n");
        // PERCENT and FORMAT hold printf-style sequences on purpose. If a widget passed its text
        // on as a format string, "%d%%" would lose one of its percent signs and the glyph counts
        // below would differ.
        QLMTest::WriteTextFile("data/Text/English.txt",
                               "[HGESTRINGTABLE]\nOK=\"Ok\"\nPERCENT=\"50%s\"\nFORMAT=\"%d%%\"\n");
        // The files must exist by now, since the callback names the resource script that the
        // engine is to use. The audio hook returns null, so the tests run without a sound device.
        ASSERT_TRUE(m_Session.Boot<CEngine>(
            [](CEngine& engine)
            {
                engine.m_sResourceScript = "data\\Resource\\main.res";
                engine.m_OpenAudioDevice = [] { return nullptr; };
            }));
        // The font can be looked up only after the boot, through the engine's resource manager.
        // Both of its glyphs lie on one bitmap, so the texture of "?" finds the quads of "%" as
        // well.
        m_pFont = Resources().GetFont("Main");
        ASSERT_NE(m_pFont, nullptr);
        m_FontTexture = m_pFont->GetSprite('?')->GetTexture();
    }
    void TearDown() override
    {
        // The session ends before the directory is put back, so the engine spends its whole life
        // in the folder it was booted in. GoogleTest runs TearDown() even when an assertion in
        // SetUp() has failed, so the directory is restored in that case too.
        m_Session.Shutdown();
        fs::current_path(m_OldCwd);
    }

    // This and Manager() go through pointers held by the engine, so they are for use between the
    // boot in SetUp() and the shutdown in TearDown().
    ResourceManager& Resources() { return *m_Session.Engine().m_pResourceManager; }
    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }

    // A clickable text at (400, 300) with a 150 x 30 hit rectangle, as the player list makes them.
    CRefTextEntity* AddText(const std::string& key = "OK", CEntity* parent = nullptr)
    {
        // The text is handed to the entity manager and the tests never delete it themselves;
        // Clear() kills it. With the default key "OK" it shows "Ok", two glyphs of 8 pixels, so at
        // rest the line is 16 wide and runs from x 392 to 408.
        auto* text = new CRefTextEntity("NP", &m_Listener);
        text->m_sTextKey = key;
        if (parent)
            text->SetParent(parent);
        text->SetPosition(400, 300);
        text->SetRectCentered(150, 30);
        Manager().AddEntity(text);
        return text;
    }
    // A list box at (400, 300) with a 200 x 200 hit rectangle and the given rows (ids 10, 11, ...).
    CListboxEntity* AddList(const std::vector<std::string>& rows, CEntity* parent = nullptr)
    {
        // The box covers x 300 to 500 and y 200 to 400, and the row positions expected below are
        // counted from that top edge. Ids start at 10 so that an id cannot be mistaken for a row
        // index.
        auto* list = new CListboxEntity("PL", &m_Listener);
        for (std::size_t i = 0; i < rows.size(); ++i)
            list->AddItem(rows[i], 10 + static_cast<int>(i));
        if (parent)
            list->SetParent(parent);
        list->SetPosition(400, 300);
        list->SetRectCentered(200, 200);
        Manager().AddEntity(list);
        return list;
    }
    // The reports of one more frame.
    Heard Frame()
    {
        // Clearing first drops whatever earlier plain steps reported, so the result belongs to
        // this frame alone. It is returned as a copy, which a later frame does not change.
        m_Listener.heard.clear();
        m_Session.Step();
        return m_Listener.heard;
    }
    // The quads of the last picture drawn with the texture.
    std::vector<SQuad> QuadsOf(HTEXTURE tex)
    {
        // Keeps the drawing order, which lets tests walk through the glyphs from left to right and
        // the rows from top to bottom.
        std::vector<SQuad> quads;
        for (const SQuad& quad : m_Session.Core().GetQuads())
        {
            if (quad.tex == tex)
                quads.push_back(quad);
        }
        return quads;
    }
    std::vector<SQuad> Glyphs() { return QuadsOf(m_FontTexture); }
    // Vertices 0 and 2 are opposite corners, so these two are enough for a quad that is not
    // rotated.
    static SBox BoxOf(const SQuad& quad) { return {quad.v[0].x, quad.v[0].y, quad.v[2].x, quad.v[2].y}; }
    // True for the "%" glyph, the right half of the font texture.
    static bool IsPercent(const SQuad& glyph) { return glyph.v[0].tx == 0.5f; }
    // Brings the scene back to a neutral state between the cases of a table. It kills the GUI
    // widgets only, so a test that adds a plain CEntity as a parent has to kill that itself.
    void Clear()
    {
        // Loops over a copy, so the loop stays valid even if killing a widget changes the list
        // that GetAll() returns.
        for (CGUIEntity* widget : std::vector<CGUIEntity*>(CGUIEntity::GetAll()))
            widget->Kill();
        // Letting go of the button and moving to the corner, away from the widgets' rectangles,
        // keeps the next case from starting hovered or pressed. The step then runs a frame with
        // this input and the killed widgets.
        m_Session.Release(KEY_LBUTTON);
        m_Session.MoveMouse(0, 0);
        m_Session.Step();
    }

    QLMTest::CHeadlessSession m_Session;
    // Widgets are given the address of this member. TearDown() shuts the session down before any
    // member is destroyed, so the listener outlives their use of it.
    CRecordingListener m_Listener;
    CScriptFont* m_pFont = nullptr;
    HTEXTURE m_FontTexture = 0;
    fs::path m_OldCwd;
};

TEST_F(TextListWidgetsTest, ClickableTextReportsHoverPressReleaseAndLeaving)
{
    CRefTextEntity* text = AddText();
    // One frame with the mouse still elsewhere, so that the next one has a change from outside to
    // inside to report.
    m_Session.Step();
    m_Session.MoveMouse(400, 300);
    EXPECT_EQ(Frame(), (Heard{"NP over"}));
    EXPECT_TRUE(text->IsHovered());
    m_Session.Press(KEY_LBUTTON);
    EXPECT_EQ(Frame(), (Heard{"NP press"}));
    EXPECT_TRUE(text->IsPressed());
    m_Session.Release(KEY_LBUTTON);
    EXPECT_EQ(Frame(), (Heard{"NP release"}));
    EXPECT_FALSE(text->IsPressed());

    // The release reaches the text wherever the mouse was let go.
    m_Session.Press(KEY_LBUTTON);
    EXPECT_EQ(Frame(), (Heard{"NP press"}));
    m_Session.MoveMouse(100, 100);
    EXPECT_EQ(Frame(), (Heard{"NP out"}));
    EXPECT_FALSE(text->IsHovered());
    EXPECT_TRUE(text->IsPressed());
    m_Session.Release(KEY_LBUTTON);
    EXPECT_EQ(Frame(), (Heard{"NP release"}));
    EXPECT_FALSE(text->IsPressed());
}

TEST_F(TextListWidgetsTest, ClickableTextWithoutListenerStillFollowsTheMouse)
{
    // With a null listener there is nobody to report to, so the test reads the widget's own flags.
    // The move and the press are set before the same step, which shows that one frame is enough
    // for both to register.
    auto* text = new CRefTextEntity("Lonely", nullptr);
    text->SetRect(350, 250, 100, 100);
    Manager().AddEntity(text);
    m_Session.Step();
    m_Session.MoveMouse(400, 300);
    m_Session.Press(KEY_LBUTTON);
    m_Session.Step();
    EXPECT_TRUE(text->IsHovered());
    EXPECT_TRUE(text->IsPressed());
    m_Session.Release(KEY_LBUTTON);
    m_Session.Step();
    EXPECT_FALSE(text->IsPressed());
}

TEST_F(TextListWidgetsTest, ClickableTextGrowsWhenHoveredAndShrinksWhenPressed)
{
    struct SCase
    {
        const char* state;
        float scale; // of the text entity
        bool hover, press;
        SBox first;  // the first glyph of "Ok": centred on x 400, top at 300 - 20 / 2
        float width; // of the line, from the first glyph's left to the last one's right
    };
    // Hovering multiplies the line's size by 1.1 and pressing by 0.95, on top of the entity's own
    // scale. Pressed at scale 2 the line is 16 x 2 x 0.95 = 30.4 wide, so its left edge falls on
    // 400 - 15.2 = 384.8 and is drawn at 385. Hovered, 400 - 8.8 = 391.2 becomes 391. The start is
    // rounded to a whole pixel while glyph sizes stay fractional. The top stays at 290 in every
    // case, as it comes from the unscaled height.
    const SCase cases[] = {
        {"at rest", 1, false, false, {392, 290, 400, 310}, 16},
        {"hovered", 1, true, false, {391, 290, 399.8f, 312}, 17.6f},
        {"pressed", 1, true, true, {392, 290, 399.6f, 309}, 15.2f},
        {"pressed at scale 2", 2, true, true, {385, 290, 400.2f, 328}, 30.4f},
        {"at rest at scale 2", 2, false, false, {384, 290, 400, 330}, 32},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.state);
        CRefTextEntity* text = AddText();
        text->SetScale(c.scale);
        m_Session.Step();
        m_Session.MoveMouse(c.hover ? 400.0f : 100.0f, c.hover ? 300.0f : 100.0f);
        if (c.press)
            m_Session.Press(KEY_LBUTTON);
        m_Session.Step();

        const std::vector<SQuad> glyphs = Glyphs();
        ASSERT_EQ(glyphs.size(), 2u);
        const SBox first = BoxOf(glyphs[0]);
        EXPECT_NEAR(first.x1, c.first.x1, 1e-3f);
        EXPECT_NEAR(first.y1, c.first.y1, 1e-3f);
        EXPECT_NEAR(first.x2, c.first.x2, 1e-3f);
        EXPECT_NEAR(first.y2, c.first.y2, 1e-3f);
        EXPECT_NEAR(BoxOf(glyphs[1]).x2 - first.x1, c.width, 1e-3f);
        // The font object is shared by whatever draws with it, so the widget must put the scale
        // back after drawing; otherwise the next text would inherit it.
        EXPECT_EQ(m_pFont->GetScale(), 1.0f);
        Clear();
    }
}

TEST_F(TextListWidgetsTest, ClickableTextIsPlacedByItsOffsets)
{
    struct SCase
    {
        float offsetX, offsetY;
        float left, top;
    };
    // Offsets are added to the resting place of the first glyph, (392, 290), with positive values
    // going right and down: (30, -5) gives (422, 285).
    const SCase cases[] = {{0, 0, 392, 290}, {-2, 8, 390, 298}, {30, -5, 422, 285}};
    for (const SCase& c : cases)
    {
        CRefTextEntity* text = AddText();
        text->SetTextOffsetX(c.offsetX);
        text->m_fTextOffsetY = c.offsetY;
        m_Session.Step();
        const std::vector<SQuad> glyphs = Glyphs();
        ASSERT_EQ(glyphs.size(), 2u);
        EXPECT_FLOAT_EQ(glyphs[0].v[0].x, c.left) << c.offsetX;
        EXPECT_FLOAT_EQ(glyphs[0].v[0].y, c.top) << c.offsetY;
        Clear();
    }
}

TEST_F(TextListWidgetsTest, ClickableTextTakesItsColourWithTheWorldAlphaAndPutsTheFontBack)
{
    struct SCase
    {
        float parentAlpha, ownAlpha;
        std::uint32_t color, drawn;
    };
    // The drawn alpha byte is the colour's own alpha times the parent's and the text's alpha, with
    // the fraction dropped. 255 x 0.5 = 127.5 gives 0x7F, and 0x80 is 128, so 128 x 0.5 x 0.5 = 32
    // gives 0x20. The red, green and blue bytes pass through unchanged.
    const SCase cases[] = {
        {1.0f, 1.0f, 0xFFFFEA02, 0xFFFFEA02},
        {0.5f, 1.0f, 0xFFFFEA02, 0x7FFFEA02},
        {0.5f, 0.5f, 0x80102030, 0x20102030},
        // Alpha is public and may be written past 1: the byte stays full instead of overflowing.
        {1.0f, 2.0f, 0xFFFFEA02, 0xFFFFEA02},
    };
    for (const SCase& c : cases)
    {
        // A colour that no case draws with, so the check after the frame can tell a restored font
        // from one left in the text's colour.
        m_pFont->SetColor(0xFF00FF00);
        auto* window = new CEntity();
        window->SetAlpha(c.parentAlpha);
        Manager().AddEntity(window);
        CRefTextEntity* text = AddText("OK", window);
        text->m_fAlpha = c.ownAlpha;
        text->m_nColor = c.color;
        m_Session.Step();
        const std::vector<SQuad> glyphs = Glyphs();
        ASSERT_EQ(glyphs.size(), 2u);
        for (const SVertex& v : glyphs[0].v)
            EXPECT_EQ(v.col, c.drawn) << c.parentAlpha << " " << c.ownAlpha;
        EXPECT_EQ(m_pFont->GetColor(), 0xFF00FF00u);
        // The window is a plain CEntity and not among the widgets that Clear() kills. Killing it
        // first lets the step inside Clear() deal with parent and child together.
        window->Kill();
        Clear();
    }
}

TEST_F(TextListWidgetsTest, ClickableTextDrawsTheTableTextAsItStands)
{
    struct SCase
    {
        const char* key;
        std::vector<bool> percent; // per glyph drawn: the "%" glyph or another
    };
    // "50%s" must come out as four glyphs with the third a percent sign, and "%d%%" as four with
    // only the second another character. A key that the table lacks draws nothing, not even the
    // key itself.
    const SCase cases[] = {
        {"OK", {false, false}},
        {"PERCENT", {false, false, true, false}},
        {"FORMAT", {true, false, true, true}},
        {"NO_SUCH_KEY", {}},
        {"", {}},
    };
    for (const SCase& c : cases)
    {
        AddText(c.key);
        m_Session.Step();
        const std::vector<SQuad> glyphs = Glyphs();
        ASSERT_EQ(glyphs.size(), c.percent.size()) << c.key;
        for (std::size_t i = 0; i < glyphs.size(); ++i)
            EXPECT_EQ(IsPercent(glyphs[i]), c.percent[i]) << c.key << " " << i;
        Clear();
    }
}

TEST_F(TextListWidgetsTest, ClickableTextHotkeyPressesItUntilResumed)
{
    struct SCase
    {
        const char* what;
        int hotkey;
        int key;
        Heard heard;
    };
    const SCase cases[] = {
        {"its hotkey", KEY_ENTER, KEY_ENTER, {"NP press"}},
        {"another key", KEY_ENTER, QLMPlatform::KEY_ESCAPE, {}},
        {"no hotkey", 0, KEY_ENTER, {}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CRefTextEntity* text = AddText();
        text->m_nHotkey = c.hotkey;
        m_Session.Step();
        m_Session.Press(c.key);
        // Reports from the frame with the key down and the frame with it released are joined. The
        // hotkey gives a press but no release, so the text stays pressed after the key is up, and
        // it is the pause and resume below that reset it.
        Heard heard = Frame();
        m_Session.Release(c.key);
        for (const std::string& more : Frame())
            heard.push_back(more);
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(text->IsPressed(), !c.heard.empty());
        text->Pause();
        text->Resume();
        EXPECT_FALSE(text->IsPressed());
        Clear();
    }
}

TEST_F(TextListWidgetsTest, ListDrawsOnlyTheRowsThatFitFromTheFirstVisibleRow)
{
    struct SCase
    {
        const char* what;
        int rows;
        unsigned first;
        std::vector<int> drawn; // the row drawn at each place from the top
    };
    const SCase cases[] = {
        // 7 x 25 = 175 < 200; the eighth row would end on the bottom edge.
        {"eight rows", 8, 0, {0, 1, 2, 3, 4, 5, 6}},
        {"three rows", 3, 0, {0, 1, 2}},
        {"scrolled by two", 10, 2, {2, 3, 4, 5, 6, 7, 8}},
        {"scrolled near the end", 10, 8, {8, 9}},
        {"scrolled past the end", 3, 5, {}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Row n is n + 1 glyphs long, so the glyph count tells the rows apart.
        std::vector<std::string> rows;
        // Row 2, for example, is "aaa": three glyphs, 24 pixels wide, starting at 400 - 12 = 388.
        // Each row therefore has its own left edge as well as its own length.
        for (int i = 0; i < c.rows; ++i)
            rows.push_back(std::string(static_cast<std::size_t>(i + 1), 'a'));
        CListboxEntity* list = AddList(rows);
        list->m_nFirstVisibleRow = c.first;
        m_Session.Step();

        const std::vector<SQuad> glyphs = Glyphs();
        std::size_t next = 0;
        for (std::size_t place = 0; place < c.drawn.size(); ++place)
        {
            const int row = c.drawn[place];
            ASSERT_LT(next, glyphs.size());
            // Centred on x 400; the text starts 4 pixels above the row's top, 200 + 25 per place.
            EXPECT_FLOAT_EQ(glyphs[next].v[0].x, 400.0f - 4.0f * static_cast<float>(row + 1)) << row;
            EXPECT_FLOAT_EQ(glyphs[next].v[0].y, 196.0f + 25.0f * static_cast<float>(place)) << row;
            next += static_cast<std::size_t>(row + 1);
        }
        // Catches rows drawn beyond the expected ones, which the loop above would not notice. For
        // a list scrolled past its end this means no glyphs at all.
        EXPECT_EQ(glyphs.size(), next);
        Clear();
    }
}

TEST_F(TextListWidgetsTest, SelectedRowHasABarAcrossTheListInTheWorldAlpha)
{
    struct SCase
    {
        const char* what;
        float alpha;
        std::uint32_t barColor;
        int selected;
        unsigned first;
        float barTop; // -1: no bar
        std::uint32_t bar, text;
    };
    // The bar's top is 200 + 25 x (selected - first): row 3 in a list scrolled to row 2 gives 225.
    // With seven places drawn, row 8 of an unscrolled list has no place and no bar. At half alpha
    // the bar's 0x96 is 150 and becomes 75, or 0x4B.
    const SCase cases[] = {
        {"second row", 1.0f, 0x64646464, 1, 0, 225, 0x64646464, 0xFFFFFFFF},
        {"half alpha", 0.5f, 0x96823C14, 0, 0, 200, 0x4B823C14, 0x7FFFFFFF},
        {"scrolled", 1.0f, 0x64646464, 3, 2, 225, 0x64646464, 0xFFFFFFFF},
        {"above the visible rows", 1.0f, 0x64646464, 1, 2, -1, 0, 0xFFFFFFFF},
        {"below the visible rows", 1.0f, 0x64646464, 8, 0, -1, 0, 0xFFFFFFFF},
        {"none", 1.0f, 0x64646464, -1, 0, -1, 0, 0xFFFFFFFF},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* window = new CEntity();
        window->SetAlpha(c.alpha);
        Manager().AddEntity(window);
        CListboxEntity* list = AddList({"a", "b", "c", "d", "e", "f", "g", "h", "i"}, window);
        list->m_nBarColor = c.barColor;
        list->m_nSelectedIndex = c.selected;
        list->m_nFirstVisibleRow = c.first;
        m_Session.Step();

        // The bar is drawn without a texture, so texture 0 separates it from the glyphs.
        const std::vector<SQuad> bars = QuadsOf(0);
        if (c.barTop < 0)
            EXPECT_TRUE(bars.empty());
        else
        {
            ASSERT_EQ(bars.size(), 1u);
            const SBox box = BoxOf(bars[0]);
            EXPECT_FLOAT_EQ(box.x1, 300.0f);
            EXPECT_FLOAT_EQ(box.y1, c.barTop);
            EXPECT_FLOAT_EQ(box.x2, 500.0f);
            EXPECT_FLOAT_EQ(box.y2, c.barTop + 25.0f);
            for (const SVertex& v : bars[0].v)
                EXPECT_EQ(v.col, c.bar);
        }
        const std::vector<SQuad> glyphs = Glyphs();
        ASSERT_FALSE(glyphs.empty());
        EXPECT_EQ(glyphs[0].v[0].col, c.text);
        EXPECT_EQ(m_pFont->GetColor(), 0xFFFFFFFFu);
        window->Kill();
        Clear();
    }
}

TEST_F(TextListWidgetsTest, EmptyListDrawsNothingEvenWithASelection)
{
    CListboxEntity* list = AddList({});
    list->m_nSelectedIndex = 0;
    m_Session.Step();
    EXPECT_TRUE(QuadsOf(0).empty());
    EXPECT_TRUE(Glyphs().empty());
}

TEST_F(TextListWidgetsTest, ListRowsAreDrawnAsTheyStandWithoutTheStringTable)
{
    struct SCase
    {
        const char* row;
        std::vector<bool> percent;
    };
    // PERCENT is the telling case: the row itself has seven glyphs, while the table entry of that
    // name has four. "OK" gives two glyphs either way.
    const SCase cases[] = {
        {"100%", {false, false, false, true}},
        {"%s%d", {true, false, true, false}},
        {"OK", {false, false}},
        {"PERCENT", std::vector<bool>(7, false)},
    };
    for (const SCase& c : cases)
    {
        AddList({c.row});
        m_Session.Step();
        const std::vector<SQuad> glyphs = Glyphs();
        ASSERT_EQ(glyphs.size(), c.percent.size()) << c.row;
        for (std::size_t i = 0; i < glyphs.size(); ++i)
            EXPECT_EQ(IsPercent(glyphs[i]), c.percent[i]) << c.row << " " << i;
        Clear();
    }
}

// The rows are drawn with glyphs of the new font but keep the spacing from construction. Taken
// from "Small", 10 pixels high, the spacing would be 10 / 2 + 15 = 20 instead of 25.
TEST_F(TextListWidgetsTest, ListRowsTakeTheChosenFontAtTheHeightFixedAtConstruction)
{
    const HTEXTURE small = Resources().GetFont("Small")->GetSprite('?')->GetTexture();
    CListboxEntity* list = AddList({"a", "b"});
    list->SetFontName("Small");
    m_Session.Step();
    EXPECT_TRUE(Glyphs().empty());
    const std::vector<SQuad> glyphs = QuadsOf(small);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(glyphs[1].v[0].y - glyphs[0].v[0].y, 25.0f);
    EXPECT_FLOAT_EQ(list->GetRowHeight(), 25.0f);
}

TEST_F(TextListWidgetsTest, ClickSelectsTheRowUnderTheMouseAndTellsTheListener)
{
    struct SCase
    {
        const char* what;
        int rows;
        unsigned first;
        float y; // of the press and release
        int selected;
    };
    // The row is the whole part of (y - 200) / 25, plus the first visible row. At 274.9 that is
    // 2.996, so row 2, while 275 gives exactly 3. Scrolled by two, 230 gives 1 + 2 = 3, and 360
    // gives 6 + 2 = 8, which is past the last of eight rows and selects nothing.
    const SCase cases[] = {
        {"first row", 8, 0, 201, 0},
        {"third row, last pixel", 8, 0, 274.9f, 2},
        {"fourth row, first pixel", 8, 0, 275, 3},
        // Not drawn, since it would end on the bottom edge, but still there to click.
        {"eighth row", 8, 0, 390, 7},
        {"below the last row", 3, 0, 300, -1},
        {"scrolled", 8, 2, 230, 3},
        {"scrolled below the last row", 8, 2, 360, -1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows;
        for (int i = 0; i < c.rows; ++i)
            rows.push_back("row " + std::to_string(i));
        CListboxEntity* list = AddList(rows);
        list->m_nFirstVisibleRow = c.first;
        // At x 450 the mouse is inside the box but to the right of the text, which ends at 420, so
        // a row is hit across the list's width and not just on its glyphs.
        m_Session.MoveMouse(450, c.y);
        m_Session.Step();
        m_Session.Press(KEY_LBUTTON);
        // The reported value is the same for every row, and the report comes even when no row was
        // hit. A handler that needs the row has to ask the list for its selection.
        EXPECT_EQ(Frame(), (Heard{"PL select 11111"}));
        EXPECT_EQ(list->m_nSelectedIndex, c.selected);
        m_Session.Release(KEY_LBUTTON);
        EXPECT_EQ(Frame(), Heard{});
        EXPECT_EQ(list->m_nSelectedIndex, c.selected);
        const SListboxItem* item = list->GetSelectedItem();
        if (c.selected < 0)
            EXPECT_EQ(item, nullptr);
        else
        {
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->text, "row " + std::to_string(c.selected));
            EXPECT_EQ(item->id, 10 + c.selected);
        }
        Clear();
    }
}

TEST_F(TextListWidgetsTest, ReleaseSelectsTheRowItWasLetGoOnWithoutTellingTheListener)
{
    CListboxEntity* list = AddList({"a", "b", "c", "d"});
    m_Session.MoveMouse(450, 210);
    m_Session.Step();
    m_Session.Press(KEY_LBUTTON);
    EXPECT_EQ(Frame(), (Heard{"PL select 11111"}));
    EXPECT_EQ(list->m_nSelectedIndex, 0);
    // Moving and releasing before the same step makes the release land on (285 - 200) / 25 = 3.4,
    // so row 3. The selection follows it from row 0 although the listener hears nothing, so a
    // handler that reads the selection at the press may hold an outdated row.
    m_Session.MoveMouse(450, 285);
    m_Session.Release(KEY_LBUTTON);
    EXPECT_EQ(Frame(), Heard{});
    EXPECT_EQ(list->m_nSelectedIndex, 3);

    // A click below the rows keeps the selection, though the listener still hears the press.
    m_Session.MoveMouse(450, 390);
    m_Session.Step();
    m_Session.Press(KEY_LBUTTON);
    EXPECT_EQ(Frame(), (Heard{"PL select 11111"}));
    m_Session.Release(KEY_LBUTTON);
    m_Session.Step();
    EXPECT_EQ(list->m_nSelectedIndex, 3);
}

TEST_F(TextListWidgetsTest, RemovingARowAboveTheSelectionKeepsTheSameRowSelected)
{
    struct SCase
    {
        const char* what;
        int selected;
        int removed;
        int count;                // rows left
        int selectedAfter;        // index
        const char* selectedText; // null: none selected
    };
    // The selection follows the row, not the index: removing row 0 moves "c" from index 2 to 1.
    // Removing the selected row clears the selection instead of passing it to a neighbour, and an
    // index outside the list changes nothing.
    const SCase cases[] = {
        {"a row above", 2, 0, 3, 1, "c"},
        {"the row just above", 2, 1, 3, 1, "c"},
        {"the selected row", 2, 2, 3, -1, nullptr},
        {"a row below", 1, 3, 3, 1, "b"},
        {"a negative index", 2, -1, 4, 2, "c"},
        {"an index past the end", 2, 4, 4, 2, "c"},
        {"a row with nothing selected", -1, 0, 3, -1, nullptr},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CListboxEntity* list = AddList({"a", "b", "c", "d"});
        list->m_nSelectedIndex = c.selected;
        list->RemoveItemAt(c.removed);
        EXPECT_EQ(list->GetItemCount(), c.count);
        EXPECT_EQ(list->m_nSelectedIndex, c.selectedAfter);
        const SListboxItem* item = list->GetSelectedItem();
        if (!c.selectedText)
            EXPECT_EQ(item, nullptr);
        else
        {
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->text, c.selectedText);
        }
        Clear();
    }
}

TEST_F(TextListWidgetsTest, EmptyingTheListFromTheTopLeavesNoSelectionPastTheEnd)
{
    CListboxEntity* list = AddList({"a", "b", "c"});
    list->m_nSelectedIndex = 2;
    // The selected index goes 2, 1, 0 as the rows above "c" leave. The last removal takes "c"
    // itself, so the index ends at -1 and not at a row that is gone.
    for (int left = 3; left > 0; --left)
    {
        EXPECT_EQ(list->GetSelectedItem()->text, "c");
        list->RemoveItemAt(0);
    }
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->m_nSelectedIndex, -1);
    EXPECT_EQ(list->GetSelectedItem(), nullptr);
}

TEST_F(TextListWidgetsTest, SelectedIndexWrittenOutsideTheRowsGivesNoItem)
{
    // The index is a public field that any code can write, so GetSelectedItem() has to check both
    // ends of the range. With two rows, 2 is the first index too far.
    CListboxEntity* list = AddList({"a", "b"});
    for (int index : {-5, -1, 2, 7})
    {
        list->m_nSelectedIndex = index;
        EXPECT_EQ(list->GetSelectedItem(), nullptr) << index;
    }
}

TEST_F(TextListWidgetsTest, RowsAreAddedInOrderAndFoundByIdOrExactText)
{
    CListboxEntity* list = AddList({});
    list->AddItem("Anna", 7);
    list->AddItem("", 8);
    list->AddItem("Bob", 9);
    list->AddItem("Anna", 10);
    // Four rows were added but three are counted: the one with id 8 is not kept, so "Bob" has
    // index 1 and no gap is left.
    ASSERT_EQ(list->GetItemCount(), 3);

    struct SLookup
    {
        const char* text;
        int byText;
    };
    // The text must match in full and in case, and among equal rows the first is found: "Anna"
    // gives 0 although index 2 holds it too. The id tells such rows apart, as 10 leads to index 2.
    const SLookup texts[] = {{"Anna", 0}, {"Bob", 1}, {"anna", -1}, {"Ann", -1}, {"", -1}};
    for (const SLookup& l : texts)
        EXPECT_EQ(list->FindItemByText(l.text), l.byText) << l.text;

    struct SIdLookup
    {
        int id;
        int index;
    };
    const SIdLookup ids[] = {{7, 0}, {9, 1}, {10, 2}, {8, -1}, {0, -1}};
    for (const SIdLookup& l : ids)
        EXPECT_EQ(list->FindItemById(l.id), l.index) << l.id;

    struct SItemAt
    {
        int index;
        const char* text; // null: no item
    };
    const SItemAt items[] = {{0, "Anna"}, {1, "Bob"}, {2, "Anna"}, {3, nullptr}, {-1, nullptr}};
    for (const SItemAt& l : items)
    {
        const SListboxItem* item = list->GetItemAt(l.index);
        if (!l.text)
            EXPECT_EQ(item, nullptr) << l.index;
        else
        {
            ASSERT_NE(item, nullptr) << l.index;
            EXPECT_EQ(item->text, l.text);
        }
    }
    EXPECT_EQ(list->GetItemAt(2)->id, 10);
}

TEST_F(TextListWidgetsTest, NewListHasNoSelectionAndRowsFromTheFontHeight)
{
    CListboxEntity* list = AddList({"a"});
    EXPECT_EQ(list->m_nSelectedIndex, -1);
    EXPECT_EQ(list->m_nFirstVisibleRow, 0u);
    EXPECT_EQ(list->m_nBarColor, 0x64646464u);
    EXPECT_FLOAT_EQ(list->GetRowHeight(), 25.0f);
    EXPECT_EQ(list->GetName(), "PL");
}

} // namespace
