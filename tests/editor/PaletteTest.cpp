#include "editor/BuildEditorScreen.h"
#include "editor/MapEditorScreen.h"
#include "editor/MapListScreen.h"
#include "editor/MouseTypeEntity.h"

#include "framework/gui/ListboxEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/EntityManager.h"
#include "gamedata/GameDataManager.h"
#include "kit/Font.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "platform/InputState.h"
#include "support/ScriptedEngineTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// Long enough for a window's half-second fade, the frame it joins in included.
constexpr float kSettled = 0.7f;

// Where the palette's navigation buttons stand on the screen.
constexpr float kNavigationY = 500.0f;
constexpr float kNextX = 620.0f;
constexpr float kBackX = 180.0f;
constexpr float kExitX = 400.0f;

// Stands in for the editor under the palette: what the palette reported, and in which state the
// palette was at that moment.
class COwnerStandIn : public CScreenEntity, public CQuestionListener
{
public:
    struct SReport
    {
        std::string sender, text;
        bool paletteOnTop;
        bool paletteClosing;
    };

    void OnActivate() override { ++m_nActivations; }
    void OnQuestion(const std::string& sender, const std::string& text) override
    {
        const auto& stack = m_pManager->GetScreenStack();
        m_Reports.push_back({sender, text, !stack.empty() && stack.back() == m_pPalette,
                             m_pPalette && m_pPalette->m_bClosing});
        if (m_OnQuestion)
            m_OnQuestion();
    }

    EntityManager* m_pManager = nullptr;
    CBuildEditorScreen* m_pPalette = nullptr;
    std::vector<SReport> m_Reports;
    std::function<void()> m_OnQuestion;
    int m_nActivations = 0;
};

// The session's folder doubles as the game folder: the button looks and the window's panel on white
// textures of their own, and the resource font "Main" with one 8 x 20 glyph for every character, so
// a list's rows are 20 / 2 + 15 = 25 pixels apart. The owner stand-in is on the screen stack.
class PaletteTest : public QLMTest::CScriptedEngineTest
{
protected:
    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        QLMTest::WriteWhiteTexture("data/Texture/looks.png", 64, 64);
        QLMTest::WriteWhiteTexture("data/Texture/panel.png", 64, 64);
        QLMTest::WriteWhiteTexture("data/Font/main.png", 16, 32);
        QLMTest::WriteTextFile("data/Font/main.fnt", "[HGEFONT]\nBitmap=main.png\nChar=\"?\",0,0,8,20,0,0\n");
        ASSERT_TRUE(BootOnScript("Texture Looks { filename = \"data\\Texture\\looks.png\" }\n"
                                 "Texture WindowOptimal { filename = \"data\\Texture\\panel.png\" }\n"
                                 "Sprite ButtonWhite { texture = Looks rect = 0, 0, 138, 140 }\n"
                                 "Font Main { filename = \"data\\Font\\main.fnt\" }\n"));
        m_Session.SetDt(0.02f);
        m_pOwner = new COwnerStandIn();
        m_pOwner->m_pManager = &Manager();
        Manager().AddEntity(m_pOwner);
        Manager().PushScreen(m_pOwner);
        m_Session.Step();
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    const CEntity* Top() { return Manager().GetScreenStack().back(); }

    // As the editor's "Create" button opens it, faded in.
    CBuildEditorScreen* OpenPalette()
    {
        auto* palette = new CBuildEditorScreen("BuildEditorScreen", m_pOwner);
        palette->SetLayer(20.0f);
        Manager().AddEntity(palette);
        m_pOwner->m_pPalette = palette;
        m_Session.Advance(kSettled);
        return palette;
    }
    // The names of the page buttons that are shown and take the mouse, in creation order.
    static std::vector<std::string> LiveButtons(CBuildEditorScreen& palette)
    {
        std::vector<std::string> names;
        for (const auto& [page, button] : palette.GetPageButtons())
        {
            const bool shown = !button->IsWorldHidden();
            EXPECT_EQ(shown, !button->IsWorldPaused()) << button->GetName();
            if (shown)
                names.push_back(button->GetName());
        }
        return names;
    }
    // The screen point of a page slot.
    static void ClickSlot(QLMTest::CHeadlessSession& session, CBuildEditorScreen& palette, int slot)
    {
        const CVector& at = palette.GetSlots()[static_cast<std::size_t>(slot)];
        session.Click(400.0f + at.x, 300.0f + at.y);
    }

    COwnerStandIn* m_pOwner = nullptr;
};

// The buttons of each page, in slot order.
const std::vector<std::vector<std::string>> kPages = {
    {"Man", "Woman", "Dino", "Kinder", "Gopher", "Pterodactyl"},
    {"Hut_1", "Hut_2", "Build", "Garden", "Mill", "Oven", "Camp", "Stable", "Swing", "Shipyard", "WaterTower",
     "HUT_1", "HUT_2", "HUT_3"},
    {"PreciousStone_1", "PreciousStone_2", "PreciousStone_3", "Totem_1", "Totem_2", "Totem_3", "IconBrick",
     "IconReplace", "IconSprout"},
    {"Tree_1", "Tree_2", "Grass", "PterodactylNest"},
    {"Tools", "Skins"},
};

TEST_F(PaletteTest, ThirtyFiveButtonsFillFivePagesSlotBySlotInCreationOrder)
{
    CBuildEditorScreen* palette = OpenPalette();
    const auto& buttons = palette->GetPageButtons();
    ASSERT_EQ(buttons.size(), 35u);
    EXPECT_EQ(palette->GetLastPage(), 4);
    std::size_t at = 0;
    for (std::size_t page = 0; page < kPages.size(); ++page)
    {
        for (const std::string& name : kPages[page])
        {
            SCOPED_TRACE(name);
            ASSERT_LT(at, buttons.size());
            EXPECT_EQ(buttons[at].first, static_cast<int>(page));
            EXPECT_EQ(buttons[at].second->GetName(), name);
            EXPECT_EQ(buttons[at].second->GetLabel().rfind("TEXT_EDITOR_", 0), 0u);
            ++at;
        }
    }

    // The fullest page takes its first fourteen slots row by row; the last page the top row's left
    // and middle slots. Positions are relative to the window, which stands at (400, 300).
    struct SPlaced
    {
        const char* pName;
        float x, y;
    };
    const SPlaced placed[] = {
        {"Hut_1", -220, -200}, {"Hut_2", 0, -200},     {"Build", 220, -200},  {"Garden", -220, -120},
        {"Mill", 0, -120},     {"Oven", 220, -120},    {"Camp", -220, -40},   {"Stable", 0, -40},
        {"Swing", 220, -40},   {"Shipyard", -220, 40}, {"WaterTower", 0, 40}, {"HUT_1", 220, 40},
        {"HUT_2", -220, 120},  {"HUT_3", 0, 120},      {"Tools", -220, -200}, {"Skins", 0, -200},
    };
    for (const SPlaced& expected : placed)
    {
        SCOPED_TRACE(expected.pName);
        const CMyButtonEntity* button = nullptr;
        for (const auto& [page, candidate] : buttons)
            if (candidate->GetName() == expected.pName)
                button = candidate;
        ASSERT_NE(button, nullptr);
        EXPECT_FLOAT_EQ(button->m_fX, expected.x);
        EXPECT_FLOAT_EQ(button->m_fY, expected.y);
        EXPECT_FLOAT_EQ(button->m_Rect.x2 - button->m_Rect.x1, 120.0f);
        EXPECT_FLOAT_EQ(button->m_Rect.y2 - button->m_Rect.y1, 50.0f);
    }
}

// A page has fifteen slots: the last page takes thirteen more buttons, and a sixteenth is refused
// rather than placed past the slots.
TEST_F(PaletteTest, AFullPageTakesNoMoreButtons)
{
    CBuildEditorScreen* palette = OpenPalette();
    for (int i = 0; i < 14; ++i)
        palette->AddPageButton("Extra" + std::to_string(i), "TEXT_EDITOR_TOOLS", 4);
    const auto& buttons = palette->GetPageButtons();
    ASSERT_EQ(buttons.size(), 48u);
    EXPECT_EQ(buttons.back().second->GetName(), "Extra12");
    EXPECT_FLOAT_EQ(buttons.back().second->m_fX, 220.0f);
    EXPECT_FLOAT_EQ(buttons.back().second->m_fY, 120.0f);
}

TEST_F(PaletteTest, NextAndBackTurnThePagesAndWrapAtBothEnds)
{
    struct SCase
    {
        int nextsFirst; // NEXT clicks that reach the starting page
        float x;        // the button then clicked
        int page;       // the page shown after it
    };
    const SCase cases[] = {
        {0, kNextX, 1}, {3, kNextX, 4}, {4, kNextX, 0}, {0, kBackX, 4}, {4, kBackX, 3}, {1, kBackX, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.nextsFirst << " then " << (c.x == kNextX ? "NEXT" : "BACK"));
        CBuildEditorScreen* palette = OpenPalette();
        for (int i = 0; i < c.nextsFirst; ++i)
            m_Session.Click(kNextX, kNavigationY);
        m_Session.Click(c.x, kNavigationY);
        EXPECT_EQ(palette->GetCurrentPage(), c.page);
        EXPECT_EQ(LiveButtons(*palette), kPages[static_cast<std::size_t>(c.page)]);
        EXPECT_EQ(Top(), palette) << "paging keeps the palette open";
        EXPECT_TRUE(m_pOwner->m_Reports.empty());
        palette->Leave();
        m_Session.Advance(kSettled);
    }
}

TEST_F(PaletteTest, ExitReportsNothingAndTheNextPaletteStartsAtPageZero)
{
    CBuildEditorScreen* first = OpenPalette();
    const CEntityRef held(first);
    EXPECT_EQ(LiveButtons(*first), kPages[0]);
    m_Session.Click(kNextX, kNavigationY);
    m_Session.Click(kNextX, kNavigationY);
    ASSERT_EQ(first->GetCurrentPage(), 2);
    m_Session.Click(kExitX, kNavigationY);
    EXPECT_TRUE(m_pOwner->m_Reports.empty());
    EXPECT_EQ(Top(), m_pOwner);
    m_Session.Advance(kSettled);
    EXPECT_FALSE(m_Session.Holds(held));

    CBuildEditorScreen* second = OpenPalette();
    EXPECT_EQ(second->GetCurrentPage(), 0);
    EXPECT_EQ(LiveButtons(*second), kPages[0]);
}

// The owner hears the name while the palette is still open on top; then the palette closes, leaves
// the stack and fades out. A second click during the fade-out is not heard.
TEST_F(PaletteTest, APressReportsItsNameToTheOwnerAndThenClosesThePalette)
{
    struct SCase
    {
        int page, slot;
        const char* pName;
    };
    const SCase cases[] = {
        {0, 0, "Man"}, {0, 4, "Gopher"}, {1, 13, "HUT_3"}, {3, 3, "PterodactylNest"}, {4, 1, "Skins"}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pName);
        m_pOwner->m_Reports.clear();
        CBuildEditorScreen* palette = OpenPalette();
        const CEntityRef held(palette);
        for (int i = 0; i < c.page; ++i)
            m_Session.Click(kNextX, kNavigationY);
        ClickSlot(m_Session, *palette, c.slot);
        ASSERT_EQ(m_pOwner->m_Reports.size(), 1u);
        const COwnerStandIn::SReport& report = m_pOwner->m_Reports[0];
        EXPECT_EQ(report.sender, "BuildEditorScreen");
        EXPECT_EQ(report.text, c.pName);
        EXPECT_TRUE(report.paletteOnTop);
        EXPECT_FALSE(report.paletteClosing);

        EXPECT_TRUE(palette->m_bClosing);
        EXPECT_FALSE(m_Session.IsOnStack(held));
        EXPECT_EQ(Top(), m_pOwner);
        ClickSlot(m_Session, *palette, c.slot);
        EXPECT_EQ(m_pOwner->m_Reports.size(), 1u) << "a closing palette takes no second press";
        m_Session.Advance(kSettled);
        EXPECT_FALSE(m_Session.Holds(held));
    }
}

// As the editor does for an object button: the owner opens a window of its own while it hears the
// name. That window stays on top and the owner stays below it, while the palette fades out and dies.
TEST_F(PaletteTest, AWindowTheOwnerOpensOnThePressStaysOnTopOfTheFadingPalette)
{
    CScreenEntity* list = nullptr;
    m_pOwner->m_OnQuestion = [&]
    {
        list = new CScreenEntity("hut_1");
        Manager().AddEntity(list);
        Manager().PushScreen(list);
    };
    CBuildEditorScreen* palette = OpenPalette();
    const CEntityRef held(palette);
    m_Session.Click(kNextX, kNavigationY);
    const int activations = m_pOwner->m_nActivations;
    ClickSlot(m_Session, *palette, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(m_pOwner->m_Reports.at(0).text, "Hut_1");
    EXPECT_EQ(Top(), list);
    EXPECT_FALSE(m_Session.IsOnStack(held));
    EXPECT_LT(palette->GetWorldAlpha(), 1.0f) << "the palette fades out under the window";
    m_Session.Advance(kSettled);
    EXPECT_FALSE(m_Session.Holds(held));
    EXPECT_EQ(Top(), list);
    EXPECT_EQ(m_pOwner->m_nActivations, activations) << "the owner stays below the window";
}

// The brush outline sits one pixel inside its 20 x 20 square around the mouse: 18 x 18, drawn top,
// right, bottom, left, in the colour of the kind the mask word names.
TEST_F(PaletteTest, TheBrushIsAnOutlineInsideItsSquareInTheColourOfItsKind)
{
    struct SCase
    {
        const char* pWord;
        std::uint32_t color;
    };
    const SCase cases[] = {
        {"IMPASSABILITY", 0xFFFF0000}, {"PASSABILITY", 0xFF99BB33}, {"DEEP_WATER", 0xFF0000FF},
        {"NONE", 0x2F000000},          {"WELL_PLACE", 0x2F000000},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pWord);
        auto* brush = new CMouseTypeEntity(20, 20, GetGameDataManager().GetObjectKindByName(c.pWord));
        brush->SetLayer(50.0f);
        Manager().AddEntity(brush);
        m_Session.MoveMouse(137.0f, 251.0f);
        m_Session.Step();
        std::vector<QLMPlatform::SDrawCall> lines;
        for (const QLMPlatform::SDrawCall& call : m_Session.Core().GetDrawCalls())
            if (call.kind == QLMPlatform::SDrawCall::LINE)
                lines.push_back(call);
        ASSERT_EQ(lines.size(), 4u);
        const float expected[4][4] = {
            {128, 242, 146, 242}, {146, 242, 146, 260}, {146, 260, 128, 260}, {128, 260, 128, 242}};
        for (std::size_t i = 0; i < 4; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(lines[i].x1, expected[i][0]);
            EXPECT_FLOAT_EQ(lines[i].y1, expected[i][1]);
            EXPECT_FLOAT_EQ(lines[i].x2, expected[i][2]);
            EXPECT_FLOAT_EQ(lines[i].y2, expected[i][3]);
            EXPECT_EQ(lines[i].color, c.color);
            EXPECT_FLOAT_EQ(lines[i].z, 0.5f);
        }
        brush->Kill();
        m_Session.Step();
    }
}

// The editor as the designer opens it, faded in.
class ChoiceListTest : public PaletteTest
{
protected:
    void SetUp() override
    {
        PaletteTest::SetUp();
        if (HasFatalFailure())
            return;
        m_pEditor = new CMapEditorScreen("MapEditor");
        m_pEditor->SetLayer(1.0f);
        Manager().AddEntity(m_pEditor);
        m_Session.Advance(kSettled);
    }

    // The left button goes down on the OK button, 170 pixels below the window's centre at
    // (400, 280), for one frame; the release comes with the next.
    void PressOk()
    {
        m_Session.MoveMouse(400.0f, 450.0f);
        m_Session.Press(QLMPlatform::KEY_LBUTTON);
        m_Session.Step();
        m_Session.Release(QLMPlatform::KEY_LBUTTON);
    }

    CMapEditorScreen* m_pEditor = nullptr;
};

// The rows hang from the top of the list's rectangle (y 130), 25 pixels apart.
TEST_F(ChoiceListTest, TheListOpensOnItsFirstRowAndOkHandsTheSelectedWordToTheEditor)
{
    struct SCase
    {
        int clickedRow; // -1: OK at once
        std::int32_t kind;
    };
    const SCase cases[] = {{-1, 54}, {2, 57}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.clickedRow);
        m_pEditor->ShowMaskList();
        CMapListScreen* list = m_pEditor->GetOpenChoiceList();
        ASSERT_NE(list, nullptr);
        const CEntityRef held(list);
        m_Session.Advance(kSettled);
        EXPECT_EQ(list->GetName(), "maska");
        ASSERT_EQ(list->GetList()->GetItemCount(), 5);
        EXPECT_EQ(list->GetWords().at(4), "NONE");
        ASSERT_NE(list->GetList()->GetSelectedItem(), nullptr);
        EXPECT_EQ(list->GetList()->GetSelectedItem()->id, 0);
        EXPECT_EQ(Top(), list);
        EXPECT_TRUE(m_pEditor->IsWorldPaused());
        if (c.clickedRow >= 0)
        {
            m_Session.Click(400.0f, 130.0f + 25.0f * static_cast<float>(c.clickedRow) + 12.0f);
            ASSERT_EQ(list->GetList()->m_nSelectedIndex, c.clickedRow);
        }

        PressOk();
        ASSERT_NE(m_pEditor->GetMaskBrush(), nullptr);
        EXPECT_EQ(m_pEditor->GetMaskBrush()->GetKind(), c.kind);
        EXPECT_TRUE(list->m_bDead) << "the list goes at once, without a fade";
        EXPECT_EQ(m_pEditor->GetOpenChoiceList(), nullptr);
        EXPECT_EQ(Top(), m_pEditor);
        EXPECT_FALSE(m_pEditor->IsWorldPaused());
        m_Session.Step();
        EXPECT_FALSE(m_Session.Holds(held));
    }
}

// The title stands centred 185 pixels above the window's centre, on the parchment above the rows;
// without the game's texts it is the command's word.
TEST_F(ChoiceListTest, TheTitleIsWrittenAboveTheRows)
{
    m_pEditor->ShowChoiceList({"island_1.xml"}, "save");
    m_Session.Advance(kSettled);
    CScriptFont* font = m_Session.Engine().m_pResourceManager->GetFont("Main");
    ASSERT_NE(font, nullptr);
    std::vector<SQuad> title;
    for (const SQuad& quad : m_Session.QuadsOf(font->GetSprite('?')->GetTexture()))
        if (quad.v[0].y < 100.0f)
            title.push_back(quad);
    ASSERT_EQ(title.size(), 4u) << "s, a, v, e";
    EXPECT_NEAR((title.front().v[0].x + title.back().v[2].x) / 2.0f, 400.0f, 1.0f);
    EXPECT_NEAR(title.front().v[0].y, 95.0f, 5.0f);
}

// A list without rows has nothing to hand over: OK does nothing, and neither Esc nor a click
// beside the window closes it.
TEST_F(ChoiceListTest, OkWithoutRowsDoesNothingAndTheListStaysUp)
{
    auto* list = new CMapListScreen(m_pEditor, {}, "open", "Open");
    const CEntityRef held(list);
    list->SetLayer(50.0f);
    Manager().AddEntity(list);
    m_Session.Advance(kSettled);
    ASSERT_EQ(list->GetList()->GetSelectedItem(), nullptr);

    PressOk();
    m_Session.Step();
    m_Session.Tap(QLMPlatform::KEY_ESCAPE);
    m_Session.Click(20.0f, 580.0f);
    m_Session.Advance(kSettled);
    ASSERT_TRUE(m_Session.Holds(held));
    EXPECT_FALSE(list->m_bDead);
    EXPECT_EQ(Top(), list);
    EXPECT_FALSE(m_pEditor->HasTool());
    EXPECT_TRUE(m_pEditor->IsWorldPaused());
}

} // namespace
