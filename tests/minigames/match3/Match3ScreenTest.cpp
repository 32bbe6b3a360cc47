#include "minigames/match3/Match3Screen.h"

#include "framework/gui/BestTextEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "frontend/PlayScreen.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Font.h"
#include "kit/Sprite.h"
#include "minigames/match3/Match3LevelFixture.h"
#include "minigames/match3/StartMiniGameScreen.h"
#include "platform/HeadlessCore.h"
#include "platform/InputState.h"
#include "ui/WindowSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

using namespace QLMFramework;
using QLMPlatform::KEY_ENTER;
using QLMPlatform::KEY_ESCAPE;

// Long enough for the cells to fly in or close and a window to fade, the frame it joins in included.
constexpr float kSettled = 2.0f;
// The "Menu" button's place.
constexpr float kMenuX = 70.0f, kMenuY = 45.0f;

// A board of plain cells is complete as soon as play starts; one with a stone is not.
const char* const kPlainLevel =
    "<gameplay>replace</gameplay>\n<time>60</time>\n"
    "<unit><char>a</char><texture>ItemTex</texture></unit>\n"
    "<unit><char>b</char><texture>ItemTex</texture></unit>\n"
    "<unit><char>c</char><texture>ItemTex</texture></unit>\n"
    "<field x=\"300\" y=\"150\" columns=\"3\" rows=\"2\"><active>000000</active></field>\n";
const char* const kStoneLevel =
    "<gameplay>replace</gameplay>\n<time>60</time>\n"
    "<unit><char>a</char><texture>ItemTex</texture></unit>\n"
    "<unit><char>b</char><texture>ItemTex</texture></unit>\n"
    "<unit><char>c</char><texture>ItemTex</texture></unit>\n"
    "<stone><char>S</char><texture>Stone</texture></stone>\n"
    "<field x=\"300\" y=\"150\" columns=\"3\" rows=\"2\"><active>0S0000</active></field>\n";

// What the controller opens for match-three after a level: it shows that the way back went
// through the controller.
class CMapStandIn : public CScreenEntity
{
public:
    CMapStandIn() : CScreenEntity("map") { GetEngine()->m_pEntityManager->PushScreen(this); }
};

class Match3ScreenTest : public QLMTest::CMatch3LevelTest
{
protected:
    void SetUp() override
    {
        CMatch3LevelTest::SetUp();
        SMiniGameMakers makers;
        makers.entry = [] { return new CMapStandIn(); };
        makers.level = [](std::int32_t level) { return OpenMatch3Level(level); };
        GetMiniGameRegistry().Register(kMatch3, makers);
    }

    CPlayScreen* StartController()
    {
        auto* controller = new CPlayScreen();
        Manager().AddEntity(controller);
        return controller;
    }
    // Level number level of the list, as the map opens it: through the controller when there is one.
    CMatch3Screen* Play(std::int32_t level)
    {
        if (CPlayScreen* controller = Data().m_pGameController)
        {
            EXPECT_TRUE(controller->OpenMiniGameLevel(kMatch3, level));
            m_Screen = dynamic_cast<CMatch3Screen*>(Top());
        }
        else
        {
            m_Screen = OpenMatch3Level(level);
        }
        return Screen();
    }
    // The screen Play opened while it is not deleted, else null.
    CMatch3Screen* Screen() const { return m_Screen.GetUndeleted(); }
    SLevelProgress& Progress() { return *Data().GetActiveProfile()->GetLevelProgress(kMatch3); }
    // The result window on top, or null.
    CWinMiniGameScreen* Result()
    {
        auto* window = dynamic_cast<CWinMiniGameScreen*>(Top());
        return window && window->GetName() == "WinScreen" ? window : nullptr;
    }
    // Where the game went after the level: the map made here, or the one the controller opened.
    std::string Destination()
    {
        if (auto* map = dynamic_cast<CStartMiniGameScreen*>(Top()))
            return map->GetName() + " on layer " + std::to_string(static_cast<int>(map->m_fLayer));
        return Top()->GetName();
    }
    // Frames until the game screen is gone (the board's close takes two seconds); 0 when it stays.
    int LeaveFrames()
    {
        return m_Session.StepUntil([&] { return !m_Session.Holds(m_Screen); }, 300);
    }
    void ClickMenu()
    {
        m_Session.Click(kMenuX, kMenuY);
        m_Session.MoveMouse(790.0f, 590.0f);
    }
    // The text drawn in the glyph font around that height, left to right.
    std::string TextAt(float y, float& centreX)
    {
        const CSprite* glyph = GetFontRegistry().GetFont("Zombi_0")->GetSprite('A');
        std::string text;
        float left = 1e9f, right = -1e9f;
        for (const SQuad& quad : m_Session.Core().GetQuads())
        {
            if (quad.tex != glyph->GetTexture() || std::fabs(quad.v[0].y - y) > 20.0f)
                continue;
            text += static_cast<char>(32 + std::lround(quad.v[0].tx * 1024.0f / kGlyphWidth));
            left = std::min(left, quad.v[0].x);
            right = std::max(right, quad.v[1].x);
        }
        centreX = (left + right) / 2.0f;
        return text;
    }

    CEntityRef<CMatch3Screen> m_Screen;
};

// The whole end of a won level: the count-down, the result window with its text for the case
// (in a campaign also what the level brought), the stock paid only with a controller, the next level
// open either way, and after OK the closing board and the way back to the map.
TEST_F(Match3ScreenTest, AWonLevelCountsDownShowsItsResultUnlocksTheNextAndReturnsToTheMap)
{
    const struct
    {
        const char* what;
        bool controller;
        const char* text;
        float textY;
        int woodPaid;
        const char* destination;
    } cases[] = {
        {"from the main menu", false, "Solved!", -70.0f, 0, "terrain on layer 47"},
        {"in a campaign game", true, "Stock won! Logs 1.", -110.0f, 1, "map"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Data().m_LevelLists.erase(kMatch3);
        AddLevel(kPlainLevel);
        AddLevel(kPlainLevel);
        AddLevel(kPlainLevel);
        Progress().Reset();
        Progress().level_cur = 1;
        Data().GetActiveProfile()->m_Cargo.Clear();
        CPlayScreen* controller = c.controller ? StartController() : nullptr;
        ASSERT_NE(Play(1), nullptr);
        CReplaceField* field = Screen()->GetField();
        ASSERT_NE(field, nullptr);
        field->CollectBonus("wood", 0.0f, 0.0f);

        ASSERT_GT(m_Session.StepUntil([&] { return field->m_bCounting; }, 200), 0) << "the level completed";
        EXPECT_EQ(field->m_fBarValue, 0.0f) << "the count-down starts from a full bar";
        EXPECT_EQ(Data().GetActiveProfile()->m_Cargo.GetWood(), c.woodPaid);
        EXPECT_EQ(Progress().level_cur, 1) << "not before the result";

        ASSERT_GT(m_Session.StepUntil([&] { return Result() != nullptr; }, 100), 0)
            << "within the count-down's second";
        CWinMiniGameScreen* result = Result();
        EXPECT_EQ(result->m_fLayer, 42.0f);
        ASSERT_NE(result->GetText(), nullptr);
        EXPECT_EQ(result->GetText()->m_sText, c.text);
        EXPECT_EQ(result->GetText()->m_fY, c.textY);
        EXPECT_EQ(Progress().level_cur, 2);
        EXPECT_TRUE(field->IsWorldPaused()) << "the board stands still under the window";

        m_Session.Advance(kSettled);
        m_Session.Tap(KEY_ENTER);
        ASSERT_GT(LeaveFrames(), 0) << "the board closed";
        EXPECT_EQ(Destination(), c.destination);
        EXPECT_EQ(Data().GetActiveProfile()->m_Cargo.GetWood(), c.woodPaid) << "paid once";
        if (controller)
        {
            EXPECT_EQ(controller->GetMiniGame(), kMatch3);
            EXPECT_FALSE(controller->IsMiniGameOpen());
            controller->Kill();
        }
        Top()->Kill();
        m_Session.Advance(kSettled);
    }
}

// "Menu", by click or Esc, closes the board at once: the stock it collected is not paid, no level
// opens, and the game goes back to the map.
TEST_F(Match3ScreenTest, MenuAbandonsTheLevelWithoutPayOrUnlock)
{
    const struct
    {
        const char* what;
        bool controller;
        bool click;
        const char* destination;
    } cases[] = {
        {"Esc from the main menu", false, false, "terrain on layer 47"},
        {"a click in a campaign game", true, true, "map"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Data().m_LevelLists.erase(kMatch3);
        AddLevel(kStoneLevel);
        AddLevel(kStoneLevel);
        Progress().Reset();
        Data().GetActiveProfile()->m_Cargo.Clear();
        CPlayScreen* controller = c.controller ? StartController() : nullptr;
        ASSERT_NE(Play(0), nullptr);
        CReplaceField* field = Screen()->GetField();
        EXPECT_EQ(Screen()->GetMenuButton()->GetLabel(), "BACK");
        m_Session.Advance(kSettled);
        ASSERT_TRUE(field->IsPlaying());
        field->CollectBonus("wood", 0.0f, 0.0f);

        if (c.click)
            ClickMenu();
        else
            m_Session.Tap(KEY_ESCAPE);
        EXPECT_FALSE(field->IsPlaying());
        ASSERT_GT(LeaveFrames(), 0) << "the board closed";
        EXPECT_EQ(Destination(), c.destination);
        EXPECT_EQ(Data().GetActiveProfile()->m_Cargo.GetWood(), 0);
        EXPECT_EQ(Progress().level_cur, 0);
        if (controller)
            controller->Kill();
        Top()->Kill();
        m_Session.Advance(kSettled);
    }
}

// The rules never lose a level, but the screen answers the board's report: "GAME_OVER", no unlock.
TEST_F(Match3ScreenTest, ALostLevelShowsGameOverAndUnlocksNothing)
{
    AddLevel(kStoneLevel);
    AddLevel(kStoneLevel);
    StartController();
    ASSERT_NE(Play(0), nullptr);
    m_Session.Advance(kSettled);
    Screen()->OnLevelFailed();
    ASSERT_NE(Result(), nullptr);
    EXPECT_EQ(Result()->GetText()->m_sText, "Lost!");
    EXPECT_EQ(Result()->GetText()->m_fY, -70.0f);
    EXPECT_EQ(Progress().level_cur, 0);
}

// A window on top stops the board and its clock; when it goes, play goes on.
TEST_F(Match3ScreenTest, AWindowOnTopPausesTheBoard)
{
    AddLevel(kStoneLevel);
    ASSERT_NE(Play(0), nullptr);
    CReplaceField* field = Screen()->GetField();
    m_Session.Advance(kSettled);
    ASSERT_TRUE(field->IsPlaying());
    auto* window = new CScreenEntity("hint");
    Manager().AddEntity(window);
    Manager().PushScreen(window);
    EXPECT_TRUE(Screen()->GetMenuButton()->m_bPaused);
    const float elapsed = field->m_fElapsedTime;
    m_Session.Advance(1.0f);
    EXPECT_EQ(field->m_fElapsedTime, elapsed);

    Manager().RemoveScreen(window);
    window->Kill();
    EXPECT_FALSE(Screen()->GetMenuButton()->m_bPaused);
    m_Session.Advance(1.0f);
    EXPECT_GT(field->m_fElapsedTime, elapsed);
}

// A level that cannot be read whole leaves a screen without a board; it goes back to the map in
// its first frame instead of standing there with nothing to play.
TEST_F(Match3ScreenTest, AScreenWithoutABoardGoesBackToTheMapAtOnce)
{
    const struct
    {
        const char* what;
        const char* body; // null: the file is missing
    } cases[] = {
        {"a missing file", nullptr},
        {"a malformed file",
         "<gameplay>replace</gameplay>\n<field x=\"0\" y=\"0\" columns=\"2\" rows=\"1\">"},
        {"another game", "<gameplay>swap</gameplay>\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Data().m_LevelLists.erase(kMatch3);
        if (c.body)
            AddLevel(c.body);
        else
            AddMissingLevel();
        ASSERT_NE(Play(0), nullptr);
        EXPECT_EQ(Screen()->GetField(), nullptr);
        // One frame to join the manager, its first update, and the sweep of the next.
        m_Session.Step(3);
        EXPECT_FALSE(m_Session.Holds(m_Screen));
        EXPECT_EQ(Destination(), "terrain on layer 47");
        Top()->Kill();
        m_Session.Advance(kSettled);
    }
}

// The backdrop in the middle, and the level's number counted from 1 after the text, which is shown
// as it stands: its "%s%d" is no format.
TEST_F(Match3ScreenTest, TheScreenDrawsItsBackgroundAndTheLevelNumberFromOne)
{
    AddLevel(kStoneLevel);
    AddLevel(kStoneLevel);
    AddLevel(kStoneLevel);
    ASSERT_NE(Play(2), nullptr);
    m_Session.Step();
    const CSprite* background = GetWindowSprite("Background_Replace");
    bool drawn = false;
    for (const SQuad& quad : m_Session.Core().GetQuads())
        if (quad.tex == background->GetTexture())
            drawn = drawn || (quad.v[0].x == 0.0f && quad.v[0].y == 0.0f && quad.v[2].x == 800.0f);
    EXPECT_TRUE(drawn) << "centred at (400, 300)";
    float centreX = 0.0f;
    EXPECT_EQ(TextAt(490.0f, centreX), "Lv%s%d 3");
    EXPECT_NEAR(centreX, 95.0f, 1.0f);
}

} // namespace
