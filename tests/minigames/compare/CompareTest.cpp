#include "minigames/compare/CompareScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/BestTextEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/StringManager.h"
#include "frontend/QuestionScreen.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/PlayerProfile.h"
#include "minigames/compare/BttnCompare.h"
#include "minigames/frame/SkipButtonEntity.h"
#include "minigames/frame/StartHintMiniGameScreen.h"
#include "platform/InputState.h"
#include "support/MenuGame.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace QLMFramework;
using QLMPlatform::KEY_ENTER;
using QLMPlatform::KEY_ESCAPE;

constexpr float kGameLayer = 47.0f;
// The rules window's OK on the screen.
constexpr float kRulesOkX = 400.0f, kRulesOkY = 440.0f;

struct SPoint
{
    float x, y;
};

// The six pairs as the player finds them on the picture, pair i at index i - 1.
constexpr SPoint kLeft[] = {{300, 332}, {126, 508}, {123, 303}, {188, 366}, {250, 420}, {261, 510}};
constexpr SPoint kRight[] = {{682, 200}, {471, 320}, {524, 128}, {566, 205}, {624, 282}, {583, 383}};

// The compare game over the main menu, as the games list opens it: no game controller.
class CompareTest : public QLMTest::CMenuGameTest
{
protected:
    // The game fully shown; with the rules unread they open over it.
    CCompareScreen* OpenGame(bool rulesUnread)
    {
        Profile().GetLevelProgress(MAGIC_PLACE_COMPARE)->hint = rulesUnread;
        auto* game = new CCompareScreen();
        game->SetLayer(kGameLayer);
        Manager().AddEntity(game);
        if (!StepUntil([game] { return game->GetWorldAlpha() == 1.0f; }, 3.0f))
            return nullptr;
        m_Session.Step();
        return game;
    }
    CBttnCompare* Spot(CCompareScreen& game, bool right, int pair)
    {
        const auto& spots = right ? game.GetRightSpots() : game.GetLeftSpots();
        return spots.at(static_cast<std::size_t>(pair - 1));
    }
    void ClickSpot(bool right, int pair)
    {
        const SPoint at = (right ? kRight : kLeft)[pair - 1];
        m_Session.Click(at.x, at.y);
    }
    // Seconds of game time a frame takes.
    float FrameSeconds() { return kDt * m_Session.Engine().m_fTimeScale; }
    // Steps until the circle shows, counting the game time it took.
    bool AwaitCircle(CBttnCompare& spot, float& waited)
    {
        return StepUntil(
            [&]
            {
                waited += FrameSeconds();
                return spot.GetCircle()->GetWorldAlpha() > 0.0f;
            },
            2.0f);
    }
    bool AwaitSettled(CCompareScreen& game)
    {
        return StepUntil(
            [&game]
            {
                for (const auto* spots : {&game.GetLeftSpots(), &game.GetRightSpots()})
                {
                    for (const CBttnCompare* spot : *spots)
                    {
                        if (spot->IsAnimating())
                            return false;
                    }
                }
                return true;
            },
            3.0f);
    }
    std::string Text(const char* key) { return m_Session.Engine().m_pStringManager->GetText(key); }
};

// Each pair found from either half: the clicked spot is circled at once, its partner 0.3 seconds
// of game time later, and the count rises with the click. Both circles end at full size.
TEST_F(CompareTest, AClickCirclesTheSpotAtOnceAndItsPartnerAThirdOfASecondLater)
{
    CCompareScreen* game = OpenGame(false);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(TopIs<CCompareScreen>(), game);
    ASSERT_EQ(game->GetLeftSpots().size(), 6u);
    ASSERT_EQ(game->GetRightSpots().size(), 6u);
    EXPECT_EQ(game->CountFound(), 0);

    const struct
    {
        int pair;
        bool right;
    } clicks[] = {{3, true}, {1, false}, {6, true}, {2, false}, {5, false}, {4, true}};
    int found = 0;
    for (const auto& click : clicks)
    {
        SCOPED_TRACE(std::string(click.right ? "Right_" : "Left_") + std::to_string(click.pair));
        CBttnCompare* clicked = Spot(*game, click.right, click.pair);
        CBttnCompare* partner = Spot(*game, !click.right, click.pair);
        EXPECT_FALSE(clicked->GetCircle()->m_bRenderable) << "no circle before the click";
        ClickSpot(click.right, click.pair);
        EXPECT_EQ(game->CountFound(), ++found) << "counted at the click";
        EXPECT_TRUE(clicked->IsFound() && partner->IsFound());
        EXPECT_GT(clicked->GetCircle()->GetWorldAlpha(), 0.0f) << "the clicked spot at once";
        EXPECT_EQ(partner->GetCircle()->GetWorldAlpha(), 0.0f);
        EXPECT_EQ(partner->GetCircle()->GetScaleX(), 0.0f);
        // The press came a frame before the click returned.
        float waited = FrameSeconds();
        ASSERT_TRUE(AwaitCircle(*partner, waited));
        EXPECT_NEAR(waited, 0.3f, FrameSeconds()) << "the partner after 0.3 seconds";
        ASSERT_TRUE(AwaitSettled(*game));
        for (CBttnCompare* spot : {clicked, partner})
        {
            EXPECT_FLOAT_EQ(spot->GetCircle()->GetWorldAlpha(), 1.0f);
            EXPECT_FLOAT_EQ(spot->GetCircle()->GetScaleX(), 1.0f);
        }
    }
}

// The partner of a clicked spot waits its turn even when clicked itself; a found pair and the
// picture between the spots take clicks without any change.
TEST_F(CompareTest, AFoundPairOrAMissChangesNothing)
{
    CCompareScreen* game = OpenGame(false);
    ASSERT_NE(game, nullptr);
    CBttnCompare* left = Spot(*game, false, 1);
    CBttnCompare* right = Spot(*game, true, 1);
    ClickSpot(false, 1);
    ClickSpot(true, 1);
    EXPECT_EQ(right->GetCircle()->GetWorldAlpha(), 0.0f) << "still waiting for its 0.3 seconds";
    EXPECT_EQ(game->CountFound(), 1);
    ASSERT_TRUE(AwaitSettled(*game));

    ClickSpot(false, 1);
    ClickSpot(true, 1);
    EXPECT_FALSE(left->IsAnimating() || right->IsAnimating()) << "the circles do not appear again";
    EXPECT_FLOAT_EQ(left->GetCircle()->GetWorldAlpha(), 1.0f);
    // Beside a spot, between two spots, on the counter and on the border between the halves.
    for (const SPoint miss : {SPoint{300, 372}, SPoint{219, 393}, SPoint{670, 520}, SPoint{400, 300}})
        m_Session.Click(miss.x, miss.y);
    EXPECT_EQ(game->CountFound(), 1);
    for (const auto* spots : {&game->GetLeftSpots(), &game->GetRightSpots()})
    {
        for (const CBttnCompare* spot : *spots)
            EXPECT_EQ(spot->IsFound(), spot == left || spot == right) << spot->GetName();
    }
}

// The win window waits until the last circle has fully appeared, 1.1 seconds of game time after
// the click on the last pair. Without a game controller it reads "LEVELCOMPLETE", pays nothing,
// and its OK leaves the game for the screen below.
TEST_F(CompareTest, TheWinWaitsForTheLastCircleAndPaysNothingWithoutAController)
{
    CCompareScreen* game = OpenGame(false);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetSkipButton()->GetLabel(), "EXIT");
    const int experience = Profile().GetExperience();
    for (int pair = 1; pair <= 5; ++pair)
        ClickSpot(pair % 2 == 0, pair);
    ASSERT_TRUE(AwaitSettled(*game));
    EXPECT_EQ(TopIs<CCompareScreen>(), game);

    ClickSpot(true, 6);
    EXPECT_EQ(game->CountFound(), 6);
    EXPECT_EQ(TopIs<CWinMiniGameScreen>(), nullptr) << "not at the click";
    float waited = FrameSeconds();
    ASSERT_TRUE(StepUntil(
        [&]
        {
            waited += FrameSeconds();
            if (TopIs<CWinMiniGameScreen>())
                return true;
            EXPECT_FALSE(game->GetSkipButton()->IsWorldHidden()) << "Skip stays until the win";
            return false;
        },
        3.0f));
    EXPECT_GE(waited, 1.1f);
    EXPECT_LE(waited, 1.1f + 3 * FrameSeconds());
    EXPECT_FLOAT_EQ(Spot(*game, false, 6)->GetCircle()->GetWorldAlpha(), 1.0f) << "the late circle is whole";
    EXPECT_TRUE(game->GetSkipButton()->IsWorldHidden());
    auto* win = TopIs<CWinMiniGameScreen>();
    EXPECT_EQ(win->GetName(), "WinScreen");
    EXPECT_EQ(win->GetText()->m_sText, Text("LEVELCOMPLETE"));
    EXPECT_EQ(Profile().GetExperience(), experience);

    m_Session.Advance(0.6f);
    EXPECT_EQ(TopIs<CWinMiniGameScreen>(), win) << "one win window";
    m_Session.Tap(KEY_ENTER);
    ASSERT_TRUE(StepUntil([this] { return m_Session.Live<CCompareScreen>().empty() && IsMenuShown(); }, 3.0f))
        << "back to the screen below";
    EXPECT_EQ(Profile().GetExperience(), experience);
}

// The rules open over the fully shown game while the player's hint flag for the game is set, and
// clear it: the next game of the same player starts without them.
TEST_F(CompareTest, TheRulesShowOnceWhileTheHintFlagIsSet)
{
    CCompareScreen* game = OpenGame(true);
    ASSERT_NE(game, nullptr);
    auto* rules = TopIs<CStartHintMiniGameScreen>();
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->GetText(), Text("TEXT_START_COMPARE_GAME"));
    EXPECT_FALSE(Profile().GetLevelProgress(MAGIC_PLACE_COMPARE)->hint);
    ClickSpot(false, 2);
    EXPECT_EQ(game->CountFound(), 0) << "the game stands still under its rules";
    m_Session.Click(kRulesOkX, kRulesOkY);
    ASSERT_TRUE(StepUntil([&] { return TopIs<CCompareScreen>() == game; }, 2.0f));
    ClickSpot(false, 2);
    EXPECT_EQ(game->CountFound(), 1);
    m_Session.Tap(KEY_ESCAPE);
    EXPECT_EQ(TopIs<CQuestionScreen>(), nullptr) << "no question without a controller";
    ASSERT_TRUE(StepUntil([this] { return m_Session.Live<CCompareScreen>().empty(); }, 2.0f));

    game = new CCompareScreen();
    game->SetLayer(kGameLayer);
    Manager().AddEntity(game);
    ASSERT_TRUE(StepUntil([game] { return game->GetWorldAlpha() == 1.0f; }, 3.0f));
    m_Session.Advance(0.5f);
    EXPECT_EQ(TopIs<CCompareScreen>(), game) << "the rules were read";
}

} // namespace
