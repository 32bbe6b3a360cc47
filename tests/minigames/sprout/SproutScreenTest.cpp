#include "minigames/sprout/SproutScreen.h"

#include "framework/gui/BestTextEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "frontend/WinMiniGameScreen.h"
#include "kit/Font.h"
#include "minigames/sprout/SproutLevelFixture.h"
#include "minigames/sprout/SproutWay.h"
#include "minigames/sprout/StartSproutScreen.h"
#include "platform/InputState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using P = CPieceEntity;
using QLMPlatform::KEY_ENTER;
using QLMPlatform::KEY_ESCAPE;

// Long enough for a window or a screen to fade, the frame it joins in included.
constexpr float kSettled = 1.0f;

// The level files' unit characters: a picture of each pipe.
const std::map<char, int> kUnits = {
    {'|', P::TYPE_NORTH_SOUTH}, {'-', P::TYPE_EAST_WEST},  {'L', P::TYPE_NORTH_EAST},
    {'J', P::TYPE_NORTH_WEST},  {'r', P::TYPE_SOUTH_EAST}, {'7', P::TYPE_SOUTH_WEST},
    {'#', P::TYPE_STONE},
};
const char* const kUnitElements = "<unit c=\"|\" t=\"NORTH_SOUTH\"/><unit c=\"-\" t=\"EAST_WEST\"/>"
                                  "<unit c=\"L\" t=\"NORTH_EAST\"/><unit c=\"J\" t=\"NORTH_WEST\"/>"
                                  "<unit c=\"r\" t=\"SOUTH_EAST\"/><unit c=\"7\" t=\"SOUTH_WEST\"/>"
                                  "<unit c=\"#\" t=\"STONE\"/>"
                                  "<bonus_unit c=\"w\" k=\"TEXT_MATCH3_WOOD_BONUS\"/>"
                                  "<bonus_unit c=\"f\" k=\"TEXT_MATCH3_FISH_BONUS\"/>\n";

class SproutScreenTest : public QLMTest::CSproutLevelTest
{
protected:
    // Opens a level of the test's own, rows top first and one character a cell, and turns its
    // pipes back the way the rows draw them after the scramble, so the sprout's way is known.
    CMiniGame_1_Screen* Open(const std::vector<std::string>& rows, const std::string& bonus = "",
                             const std::string& speed = "10")
    {
        std::string field, bonusRows;
        for (const std::string& row : rows)
            field += row + "\n";
        for (std::size_t i = 0; i < bonus.size(); i += rows.front().size())
            bonusRows += bonus.substr(i, rows.front().size()) + "\n";
        AddLevel("<size c=\"" + std::to_string(rows.front().size()) + "\" r=\"" +
                 std::to_string(rows.size()) + "\"/>\n<speed v=\"" + speed + "\"/>\n" + kUnitElements +
                 "<field>\n" + field + "</field>\n" +
                 (bonus.empty() ? "" : "<bonus>\n" + bonusRows + "</bonus>\n"));
        const auto level = static_cast<std::int32_t>(Data().m_LevelLists[kSprout].size() - 1);
        if (!Play(level))
            return nullptr;
        for (std::size_t row = 0; row < rows.size(); ++row)
        {
            for (std::size_t column = 0; column < rows[row].size(); ++column)
            {
                const auto unit = kUnits.find(rows[row][column]);
                if (unit == kUnits.end())
                    continue;
                EXPECT_TRUE(TurnTo(*Piece(static_cast<int>(column), static_cast<int>(row)), unit->second));
            }
        }
        return m_pScreen;
    }
    // A click far from the grid and the back button.
    void ClickOutside() { ClickAt(700.0f, 550.0f); }
    // Steps until the test holds, for at most the given seconds; false when it never did.
    bool StepUntil(const std::function<bool()>& done, float seconds)
    {
        return m_Session.StepUntil(done, static_cast<int>(seconds / kDt) + 1) >= 0;
    }
    bool Ended() { return m_pScreen->IsWon() || m_pScreen->IsLost(); }
    // The result window on top, or null.
    CWinMiniGameScreen* Result()
    {
        auto* window = dynamic_cast<CWinMiniGameScreen*>(Top());
        return window && window->GetName() == "WinScreen" ? window : nullptr;
    }
    std::string ResultText()
    {
        return Result() && Result()->GetText() ? Result()->GetText()->m_sText : "(none)";
    }
    // Where the game went after the level: the start screen made here, or what the controller opened.
    std::string Destination()
    {
        if (auto* start = dynamic_cast<CStartSproutScreen*>(Top()))
            return start->GetName() + " on layer " + std::to_string(static_cast<int>(start->m_fLayer));
        return Top()->GetName();
    }
    SLevelProgress& Progress() { return *Data().GetActiveProfile()->GetLevelProgress(kSprout); }
    // Texts drawn in the glyph font of that texture in the last picture, line by line from the top,
    // with the colour of their first glyph.
    std::map<float, std::pair<std::string, std::uint32_t>> TextsOf(HTEXTURE glyphs)
    {
        std::map<float, std::pair<std::string, std::uint32_t>> lines;
        for (const SQuad& quad : m_Session.QuadsOf(glyphs))
        {
            auto& line = lines[quad.v[0].y];
            if (line.first.empty())
                line.second = quad.v[0].col;
            line.first += static_cast<char>(32 + std::lround(quad.v[0].tx * 1024.0f / kGlyphWidth));
        }
        return lines;
    }
    // Whether the sprout, growing through the pieces as they lie, would reach the flower cell.
    bool WayAsItLiesReachesTheFlower()
    {
        const P* piece = m_pScreen->GetCurrentPiece();
        int column = 0, row = 0;
        while (piece && piece != Piece(column, row))
        {
            row = (row + 1) % m_pScreen->GetRowCount();
            column += row == 0 ? 1 : 0;
            if (column >= m_pScreen->GetColumnCount())
                return false;
        }
        int exit = P::END_NORTH;
        for (int steps = 0; piece && steps < m_pScreen->GetColumnCount() * m_pScreen->GetRowCount(); ++steps)
        {
            column += (exit == P::END_EAST) - (exit == P::END_WEST);
            row += (exit == P::END_SOUTH) - (exit == P::END_NORTH);
            const int facing = exit == P::END_NORTH   ? P::END_SOUTH
                               : exit == P::END_SOUTH ? P::END_NORTH
                               : exit == P::END_EAST  ? P::END_WEST
                                                      : P::END_EAST;
            piece = Piece(column, row);
            if (!piece || (piece->GetEntryEnd() != facing && piece->GetExitEnd() != facing))
                return false;
            if (piece->GetRole() == P::ROLE_FLOWER)
                return true;
            exit = piece->GetEntryEnd() == facing ? piece->GetExitEnd() : piece->GetEntryEnd();
        }
        return false;
    }
    // Ends what a case left on the screen stack.
    void ClearStack()
    {
        while (!Manager().GetScreenStack().empty())
        {
            CEntity* screen = Top();
            Manager().RemoveScreen(screen);
            screen->Kill();
        }
        if (CPlayScreen* controller = Data().m_pGameController)
            controller->Kill();
        m_Session.Step(2);
        m_pScreen = nullptr;
    }
};

// The scramble turns every piece but the flower cell one to three times, and then the piece above
// the seed is turned until it faces the seed; a stone there cannot, and stays.
TEST_F(SproutScreenTest, TheScrambleTurnsThePiecesAndThePieceAboveTheSeedFacesIt)
{
    std::set<int> turns, straights;
    for (unsigned seed = 1; seed <= 8; ++seed)
    {
        SCOPED_TRACE(seed);
        std::srand(seed);
        AddLevel(std::string("<size c=\"3\" r=\"3\"/>") + kUnitElements +
                 "<field>\n.-E\nL#r\nS..\n</field>\n");
        ASSERT_NE(Play(static_cast<std::int32_t>(Data().m_LevelLists[kSprout].size() - 1)), nullptr);
        const P* first = Piece(0, 1);
        EXPECT_TRUE(first->GetEntryEnd() == P::END_SOUTH || first->GetExitEnd() == P::END_SOUTH)
            << first->GetType();
        EXPECT_EQ(Piece(1, 1)->GetType(), P::TYPE_STONE);
        EXPECT_EQ(Piece(2, 0)->GetEntryEnd(), P::END_SOUTH) << "the flower cell never turns";
        EXPECT_EQ(Piece(2, 0)->m_fAngle, Piece(0, 2)->m_fAngle);
        turns.insert(Piece(2, 1)->GetType());
        straights.insert(Piece(1, 0)->GetType());
        ClearStack();
    }
    // One to three quarter turns: a south-east turn never stays as it was.
    EXPECT_EQ(turns, (std::set<int>{P::TYPE_NORTH_EAST, P::TYPE_NORTH_WEST, P::TYPE_SOUTH_WEST}));
    EXPECT_EQ(straights.size(), 2u);

    AddLevel(std::string("<size c=\"1\" r=\"2\"/>") + kUnitElements + "<field>\n#\nS\n</field>\n");
    ASSERT_NE(Play(static_cast<std::int32_t>(Data().m_LevelLists[kSprout].size() - 1)), nullptr);
    EXPECT_EQ(Piece(0, 0)->GetType(), P::TYPE_STONE);
}

// The scramble draws its number of turns from the C library's generator for the seed and for the
// stones too, although they refuse every turn: a straight after either turns as one after a pipe
// does, and not as one after an empty cell.
TEST_F(SproutScreenTest, TheScrambleDrawsForTheSeedAndTheStonesToo)
{
    const auto straightAfter = [&](char first, unsigned seed)
    {
        AddLevel(std::string("<size c=\"2\" r=\"1\"/>") + kUnitElements + "<field>" + first + "-</field>\n");
        std::srand(seed);
        EXPECT_NE(Play(static_cast<std::int32_t>(Data().m_LevelLists[kSprout].size() - 1)), nullptr);
        const int type = Piece(1, 0)->GetType();
        ClearStack();
        return type;
    };
    bool emptyDiffers = false;
    for (unsigned seed = 1; seed <= 8; ++seed)
    {
        SCOPED_TRACE(seed);
        const int afterPipe = straightAfter('|', seed);
        EXPECT_EQ(straightAfter('S', seed), afterPipe);
        EXPECT_EQ(straightAfter('#', seed), afterPipe);
        emptyDiffers = emptyDiffers || straightAfter('.', seed) != afterPipe;
    }
    EXPECT_TRUE(emptyDiffers);
}

// Before the first click the level waits with the invitation shown, and no piece under the mouse
// shows a turn. The first click only starts the growth, wherever it falls: on a piece it turns
// nothing; from then on the piece under the mouse shows its turn, and the next click turns it.
TEST_F(SproutScreenTest, TheFirstClickStartsTheSproutWithoutTurningThePieceUnderIt)
{
    const struct
    {
        const char* what;
        bool onPiece;
    } cases[] = {{"on a piece", true}, {"outside the grid", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_NE(Open({"E-", "S-"}), nullptr);
        CBestTextEntity* invitation = m_pScreen->GetStartText();
        ASSERT_NE(invitation, nullptr);
        EXPECT_EQ(invitation->m_sText, "Go");
        EXPECT_EQ(invitation->m_fLayer, 41.5f);
        m_Session.Advance(kSettled);
        EXPECT_EQ(m_pScreen->GetCurrentPiece()->GetProgress(), 0.5f) << "nothing grows before the click";

        m_Session.MoveMouse(Piece(1, 1)->GetWorldX(), Piece(1, 1)->GetWorldY());
        m_Session.Step();
        EXPECT_TRUE(m_Session.QuadsOf(TextureOf("SproutTurnHint")).empty())
            << "no turn shown before the start";
        if (c.onPiece)
            ClickCell(1, 1);
        else
            ClickOutside();
        EXPECT_TRUE(m_pScreen->IsStarted());
        EXPECT_FALSE(Piece(1, 1)->IsTurning());
        EXPECT_EQ(Piece(1, 1)->GetType(), P::TYPE_EAST_WEST);
        EXPECT_GT(m_pScreen->GetCurrentPiece()->GetProgress(), 0.5f) << "grown in the click's frame";
        EXPECT_EQ(m_pScreen->GetStartText(), nullptr);
        EXPECT_TRUE(invitation->m_bDead);
        m_Session.MoveMouse(Piece(1, 1)->GetWorldX(), Piece(1, 1)->GetWorldY());
        m_Session.Step();
        EXPECT_EQ(m_Session.QuadsOf(TextureOf("SproutTurnHint")).size(), 1u) << "the turn shown once started";
        ClickCell(1, 1);
        EXPECT_TRUE(Piece(1, 1)->IsTurning()) << "the second click turns";
        ClearStack();
    }
}

// Back, by its hotkey Esc or by a click, leaves the level at once without a question, with or
// without a game controller: to a new start screen, or to the game's entry through the controller,
// which fades in over the whole level.
TEST_F(SproutScreenTest, BackLeavesAtOnceWithoutAQuestion)
{
    const struct
    {
        const char* what;
        bool controller;
        bool escape;
        const char* destination;
    } cases[] = {
        {"Esc from the main menu", false, true, "terrain on layer 47"},
        {"Esc in a campaign", true, true, "entry"},
        {"a click from the main menu", false, false, "terrain on layer 47"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.controller)
            StartController();
        ASSERT_NE(Open({"E", "|", "S"}), nullptr);
        const CEntityRef held(m_pScreen);
        ClickOutside();
        m_Session.Advance(kSettled);
        m_Session.SoundPlayed("ButtonPress");
        if (c.escape)
        {
            m_Session.Tap(KEY_ESCAPE);
        }
        else
        {
            m_Session.Click(70.0f, 45.0f);
            m_Session.MoveMouse(700.0f, 550.0f);
        }
        // Over a screen that is whole already (the campaign's) the level goes at once.
        if (CMiniGame_1_Screen* screen = m_Session.Holds(held) ? held.GetUndeleted() : nullptr)
        {
            EXPECT_TRUE(screen->m_bClosing);
            EXPECT_FALSE(screen->m_bPaused) << "it runs on to leave";
            EXPECT_FALSE(screen->IsWon());
            EXPECT_FALSE(screen->IsLost());
        }
        EXPECT_TRUE(m_Session.SoundPlayed("ButtonPress"));
        EXPECT_EQ(Destination(), c.destination) << "no question in between";
        // The level stays whole under the screen that follows, so nothing below shows through that
        // one's fade, and goes once it is whole.
        for (int frame = 0; frame < 100 && m_Session.Holds(held); ++frame)
        {
            EXPECT_EQ(held.GetUndeleted()->GetWorldAlpha(), 1.0f);
            m_Session.Step();
        }
        EXPECT_FALSE(m_Session.Holds(held)) << "gone";
        EXPECT_EQ(Top()->GetWorldAlpha(), 1.0f);
        ClearStack();
    }
}

// A straight entered by its second-listed end swaps its ends, takes the excess of the full piece
// before it and shows its grass growing from that side; the flower cell then wins the level: the
// result window, the next level unlocked, the screen and its pieces standing still under the window,
// and after OK the way back.
TEST_F(SproutScreenTest, TheSproutSwapsAStraightsEndsAndWinsAtTheFlower)
{
    const struct
    {
        const char* what;
        bool controller;
        const char* destination;
    } cases[] = {{"from the main menu", false, "terrain on layer 47"}, {"in a campaign", true, "entry"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Data().m_LevelLists.erase(kSprout);
        Progress().Reset();
        if (c.controller)
            StartController();
        ASSERT_NE(Open({"E", "|", "S"}), nullptr);
        AddLevel("<size c=\"1\" r=\"1\"/>");
        P* straight = Piece(0, 1);
        ASSERT_EQ(straight->GetEntryEnd(), P::END_NORTH);
        ClickOutside();
        ASSERT_TRUE(StepUntil([&] { return m_pScreen->GetCurrentPiece() == straight; }, 2.0f));
        EXPECT_EQ(straight->GetEntryEnd(), P::END_SOUTH);
        EXPECT_EQ(straight->GetExitEnd(), P::END_NORTH);
        EXPECT_GT(straight->GetProgress(), 0.0f) << "the seed's excess";
        EXPECT_LT(straight->GetProgress(), kDt / 3.0f + 1e-4f);
        m_Session.Advance(1.5f);
        const float grown = straight->GetProgress() * kCell;
        bool clipped = false;
        for (const QLMPlatform::SDrawCall& call : m_Session.Core().GetDrawCalls())
        {
            clipped = clipped || (call.kind == QLMPlatform::SDrawCall::CLIP &&
                                  call.x1 == straight->GetWorldX() - 25.0f && call.x2 == kCell &&
                                  call.y1 == std::trunc(straight->GetWorldY() + 25.0f - grown));
        }
        EXPECT_TRUE(clipped) << "growing up from its lower edge";

        m_Session.SoundPlayed("LevelComplete");
        ASSERT_TRUE(StepUntil([&] { return Ended(); }, 6.0f));
        EXPECT_TRUE(m_pScreen->IsWon());
        EXPECT_TRUE(m_Session.SoundPlayed("LevelComplete"));
        ASSERT_NE(Result(), nullptr);
        EXPECT_EQ(Result()->m_fLayer, 43.0f);
        EXPECT_EQ(Result()->GetText()->m_fY, -110.0f);
        const int score = static_cast<int>(m_pScreen->GetScore());
        EXPECT_EQ(ResultText(), c.controller ? "Bloom " + std::to_string(score) + "%%" : "Bloom");
        EXPECT_NEAR(m_pScreen->GetScore(), c.controller ? 15.0f : 0.0f, 0.1f)
            << "7.5 s of play, counted only in a campaign";
        EXPECT_EQ(Progress().level_cur, 1) << "the next level opens either way";
        EXPECT_EQ(m_pScreen->GetBackButton(), nullptr);
        m_Session.Advance(kSettled);
        EXPECT_TRUE(Piece(0, 0)->IsWorldPaused());
        for (const CMyButtonEntity* button : m_Session.Live<CMyButtonEntity>())
            EXPECT_NE(button->GetName(), "Menu") << "Back stays on the screen under the result";

        m_Session.Tap(KEY_ENTER);
        EXPECT_EQ(Destination(), c.destination);
        EXPECT_TRUE(m_pScreen->m_bClosing);
        ClearStack();
    }
}

// A neighbour that is still turning when the sprout reaches it blocks the way, even when its turn
// will face the sprout, and the level is lost; one that turned in time is entered.
TEST_F(SproutScreenTest, ANeighbourStillTurningBlocksTheSprout)
{
    const struct
    {
        const char* what;
        float clickAt; // the seed's progress
        bool lost;
    } cases[] = {{"turned in time", 0.85f, false}, {"still turning", 0.96f, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_NE(Open({"E", "-", "S"}), nullptr);
        P* seed = m_pScreen->GetCurrentPiece();
        ClickOutside();
        ASSERT_TRUE(StepUntil([&] { return seed->GetProgress() >= c.clickAt; }, 2.0f));
        m_Session.SoundPlayed("GameOver");
        ClickCell(0, 1);
        ASSERT_TRUE(Piece(0, 1)->IsTurning());
        m_Session.Advance(0.5f);
        EXPECT_EQ(m_pScreen->IsLost(), c.lost);
        EXPECT_EQ(Piece(0, 1)->GetType(), P::TYPE_NORTH_SOUTH) << "facing the seed after its turn";
        EXPECT_EQ(m_Session.SoundPlayed("GameOver"), c.lost);
        EXPECT_EQ(ResultText(), c.lost ? "Wilted" : "(none)");
        ClearStack();
    }
}

// A seed in the top row grows out of the grid: the level is lost as soon as the seed is full. So is
// one whose way ends at a stone or a pipe that does not face it.
TEST_F(SproutScreenTest, ASproutWithNowhereToGoLosesOnceItsPieceIsFull)
{
    const struct
    {
        const char* what;
        std::vector<std::string> rows;
        float seconds; // until the last piece is full
    } cases[] = {
        {"seed in the top row", {"S", "E"}, 1.5f},
        {"a stone ahead", {"#", "S"}, 1.5f},
        {"an end that does not face", {"E", "-", "|", "S"}, 4.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_NE(Open(c.rows), nullptr);
        ClickOutside();
        m_Session.Advance(c.seconds - 0.1f);
        EXPECT_FALSE(m_pScreen->IsLost());
        m_Session.Advance(0.2f);
        EXPECT_TRUE(m_pScreen->IsLost());
        EXPECT_EQ(ResultText(), "Wilted");
        ClearStack();
    }
}

// A way that comes back into the seed from below would run through its grown pieces for ever: a
// fully grown piece is not entered again, so the sprout stops there and the level is lost.
TEST_F(SproutScreenTest, AFullyGrownNeighbourIsNotEnteredSoALoopEndsTheLevel)
{
    ASSERT_NE(Open({"r7", "S|", "LJ"}, "", "100"), nullptr);
    P* seed = m_pScreen->GetCurrentPiece();
    ClickOutside();
    ASSERT_TRUE(StepUntil([&] { return Ended(); }, 5.0f));
    EXPECT_TRUE(m_pScreen->IsLost());
    EXPECT_EQ(m_pScreen->GetCurrentPiece(), Piece(0, 2)) << "the last piece of the loop";
    EXPECT_EQ(Piece(0, 2)->GetExitEnd(), P::END_NORTH) << "its exit faces the seed";
    EXPECT_EQ(seed->GetProgress(), 1.0f);
    for (const auto& [column, row] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {1, 1}, {1, 2}, {0, 2}})
        EXPECT_EQ(Piece(column, row)->GetProgress(), 1.0f) << column << ", " << row;
}

// A bonus floats up when the sprout enters its piece, not when the piece is full, and only once. The
// units are paid, with the score as experience, only for a win with a game controller: without one,
// or after a loss, nothing reaches the profile, whatever was picked up.
TEST_F(SproutScreenTest, BonusesAreTakenOnEntryAndPaidOnlyForAWinInACampaign)
{
    const struct
    {
        const char* what;
        bool controller;
        std::vector<std::string> rows;
        bool won;
        bool paid;
        const char* text; // of an unpaid end
        float score;      // two a second of play, in a campaign only
    } cases[] = {
        {"won in a campaign", true, {"E", "|", "S"}, true, true, nullptr, 15.0f},
        {"won from the main menu", false, {"E", "|", "S"}, true, false, "Bloom", 0.0f},
        {"lost in a campaign", true, {"#", "|", "S"}, false, false, "Wilted", 9.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.controller)
            StartController();
        SPlayerProfile& profile = *Data().GetActiveProfile();
        profile.m_Cargo.Clear();
        profile.SetExperience(0);
        ASSERT_NE(Open(c.rows, ".w."), nullptr);
        P* straight = Piece(0, 1);
        EXPECT_EQ(straight->GetBonusKey(), "TEXT_MATCH3_WOOD_BONUS");
        ClickOutside();
        ASSERT_TRUE(StepUntil([&] { return m_pScreen->GetCurrentPiece() == straight; }, 2.0f));
        const auto texts = m_Session.Live<CTextBonusEntity>();
        ASSERT_EQ(texts.size(), 1u) << "on entry";
        EXPECT_EQ(texts[0]->GetKey(), "TEXT_MATCH3_WOOD_BONUS");
        EXPECT_EQ(texts[0]->m_pParent, m_pScreen);
        EXPECT_EQ(texts[0]->m_fDepth, 1.0f);
        EXPECT_EQ(texts[0]->m_fLayer, 45.0f);
        EXPECT_EQ(texts[0]->GetWorldX(), straight->GetWorldX());
        EXPECT_EQ(straight->GetBonusKey(), "") << "taken once";
        EXPECT_EQ(m_pScreen->GetCargo().GetWood(), c.controller ? 1 : 0);
        EXPECT_LT(straight->GetProgress(), 0.1f);

        m_Session.Advance(2.2f);
        EXPECT_TRUE(m_Session.Live<CTextBonusEntity>().empty()) << "risen and faded out";
        ASSERT_TRUE(StepUntil([&] { return Ended(); }, 6.0f));
        EXPECT_EQ(m_pScreen->IsWon(), c.won);
        const int score = static_cast<int>(m_pScreen->GetScore());
        EXPECT_EQ(ResultText(), c.paid ? "Bloom " + std::to_string(score) + "%%" : c.text);
        EXPECT_EQ(profile.m_Cargo.GetWood(), c.paid ? 1 : 0);
        EXPECT_EQ(profile.GetExperience(), c.paid ? score : 0);
        EXPECT_NEAR(m_pScreen->GetScore(), c.score, 0.1f);
        ClearStack();
    }
}

// A campaign's score is two points a second from the first click: a level won 41.7 seconds after
// it shows and pays 83. The result text takes the number only, so its own "%%" prints as it stands.
TEST_F(SproutScreenTest, ALevelWonAfter41Point7SecondsPays83Points)
{
    StartController();
    Data().GetActiveProfile()->SetExperience(100);
    // A seed half grown and the flower cell: one and a half pieces in 41.7 s.
    ASSERT_NE(Open({"E", "S"}, "", "1.0791367"), nullptr);
    m_Session.Advance(kSettled);
    EXPECT_EQ(m_pScreen->GetScore(), 0.0f) << "not before the first click";
    ClickOutside();
    int frames = 1;
    while (!Ended() && frames < 3000)
    {
        m_Session.Step();
        ++frames;
    }
    ASSERT_TRUE(m_pScreen->IsWon());
    EXPECT_NEAR(static_cast<float>(frames - 1) * kDt, 41.7f, 0.05f);
    EXPECT_EQ(ResultText(), "Bloom 83%%");
    EXPECT_EQ(Data().GetActiveProfile()->GetExperience(), 183);
    const float score = m_pScreen->GetScore();
    m_Session.Advance(kSettled);
    EXPECT_EQ(m_pScreen->GetScore(), score) << "the count stops with the win";
}

// The game's clocks count seconds at any frame rate: at 30, 60 and 300 frames a second the level
// above is won within a frame of 41.7 seconds and pays the same 83 points.
TEST_F(SproutScreenTest, APreparedLevelIsWonAtTheSameMomentAt30_60And300FramesASecond)
{
    for (const int rate : {30, 60, 300})
    {
        SCOPED_TRACE(rate);
        const float dt = 1.0f / static_cast<float>(rate);
        m_Session.SetDt(dt);
        Data().m_LevelLists.erase(kSprout);
        Progress().Reset();
        StartController();
        ASSERT_NE(Open({"E", "S"}, "", "1.0791367"), nullptr);
        m_Session.Advance(kSettled);
        ClickOutside();
        int frames = 1;
        while (!Ended() && frames < 100 * rate)
        {
            m_Session.Step();
            ++frames;
        }
        ASSERT_TRUE(m_pScreen->IsWon());
        EXPECT_NEAR(static_cast<float>(frames - 1) * dt, 41.7f, dt + 0.01f);
        EXPECT_EQ(ResultText(), "Bloom 83%%");
        ClearStack();
    }
}

// The panel: in a campaign the score's caption in red, the score in yellow and the level number in
// white; played from the games list, where no score is earned, the level number alone.
TEST_F(SproutScreenTest, ThePanelShowsTheScoreOnlyInACampaignAndTheLevelAlways)
{
    AddLevel("<size c=\"1\" r=\"1\"/>");
    AddLevel("<size c=\"1\" r=\"1\"/>");
    for (const bool campaign : {true, false})
    {
        SCOPED_TRACE(campaign ? "in a campaign" : "from the games list");
        if (campaign)
            StartController();
        ASSERT_NE(Open({"E", "|", "S"}, "", "1"), nullptr);
        ClickOutside();
        m_Session.Advance(3.5f);
        m_Session.Step();
        const auto main = TextsOf(Resources().GetFont("Main")->GetSprite('A')->GetTexture());
        const auto zombi = TextsOf(GetFontRegistry().GetFont("Zombi_0")->GetSprite('A')->GetTexture());
        std::map<std::string, std::uint32_t> shown;
        for (const auto& lines : {main, zombi})
        {
            for (const auto& [y, line] : lines)
                shown[line.first] = line.second;
        }
        const std::string level = "Lv " + std::to_string(Data().m_LevelLists[kSprout].size());
        EXPECT_EQ(shown[level], 0xFFFFFFFFu);
        if (campaign)
        {
            EXPECT_EQ(shown["Score"], 0xFFFF8070u) << "a light red that reads on the dark board";
            EXPECT_EQ(shown["7"], 0xFFFFFF00u) << "two points a second";
        }
        else
        {
            EXPECT_EQ(shown.count("Score"), 0u);
            EXPECT_EQ(shown.count("0"), 0u) << "no score, which stays 0 without a campaign";
        }
        ClearStack();
    }
}

// A level number the level list lacks opens an empty grid: nothing grows, the first click only takes
// the invitation away, and Back leaves.
TEST_F(SproutScreenTest, ALevelNumberWithoutAnEntryLoadsNothing)
{
    AddLevel("<size c=\"1\" r=\"2\"/><field>E\nS</field>");
    for (std::int32_t level : {5, -1})
    {
        SCOPED_TRACE(level);
        const std::size_t logged = Log().size();
        ASSERT_NE(Play(level), nullptr);
        EXPECT_EQ(m_pScreen->GetColumnCount(), 0);
        EXPECT_EQ(m_pScreen->GetCurrentPiece(), nullptr);
        EXPECT_NE(Log().find("no level " + std::to_string(level), logged), std::string::npos);
        ClickOutside();
        m_Session.Advance(kSettled);
        EXPECT_EQ(m_pScreen->GetStartText(), nullptr);
        EXPECT_FALSE(m_pScreen->IsLost());
        m_Session.Tap(KEY_ESCAPE);
        EXPECT_EQ(Destination(), "terrain on layer 47");
        ClearStack();
    }
}

// F1 wins the level at once while the ini's debug switch is on, and does nothing otherwise.
TEST_F(SproutScreenTest, F1WinsOnlyWithTheDebugSwitch)
{
    for (int debug : {0, 1})
    {
        SCOPED_TRACE(debug);
        Progress().Reset();
        Data().m_LevelLists.erase(kSprout);
        m_Session.Core().Ini_SetInt("DEBUG", "DebugInfo", debug);
        ASSERT_NE(Open({"E", "S"}), nullptr);
        AddLevel("<size c=\"1\" r=\"1\"/>");
        m_Session.Tap(QLMPlatform::KEY_F1);
        EXPECT_EQ(m_pScreen->IsWon(), debug != 0);
        EXPECT_EQ(ResultText(), debug ? "Bloom" : "(none)");
        EXPECT_EQ(Progress().level_cur, debug);
        ClearStack();
    }
}

// Every level the game ships starts unsolved, whatever the scramble draws: the way the pieces lie
// when the level opens ends before the flower, and a way to it can still be turned. Its invitation
// to start lies below its pieces, covering none.
TEST_F(SproutScreenTest, EveryShippedLevelStartsUnsolvedCanBeWonAndLeavesItsPipesClear)
{
    const std::string list = QLMTest::ReadFile(std::string(VELMORIN_DATA_DIR) + "/Location/sprout.xml");
    const std::string prefix = "<path>data\\";
    std::vector<std::string> files;
    for (std::size_t at = list.find(prefix); at != std::string::npos; at = list.find(prefix, at + 1))
    {
        std::string file = list.substr(at + prefix.size(), list.find('<', at + 1) - at - prefix.size());
        std::replace(file.begin(), file.end(), '\\', '/');
        files.push_back(std::string(VELMORIN_DATA_DIR) + "/" + file);
    }
    ASSERT_EQ(files.size(), 49u);
    for (const std::string& file : files)
        Data().m_LevelLists[kSprout].push_back({file, 0, 0});
    for (std::int32_t level = 0; level < static_cast<std::int32_t>(files.size()); ++level)
    {
        for (unsigned seed = 1; seed <= 8; ++seed)
        {
            SCOPED_TRACE(files[static_cast<std::size_t>(level)] + ", seed " + std::to_string(seed));
            std::srand(seed);
            ASSERT_NE(Play(level), nullptr);
            EXPECT_FALSE(WayAsItLiesReachesTheFlower()) << "solved before a piece is turned";
            EXPECT_FALSE(QLMTest::CSproutWayFinder(*m_pScreen).Find().empty()) << "no way to win";
            CBestTextEntity* invitation = m_pScreen->GetStartText();
            ASSERT_NE(invitation, nullptr);
            for (int column = 0; column < m_pScreen->GetColumnCount(); ++column)
            {
                for (int row = 0; row < m_pScreen->GetRowCount(); ++row)
                {
                    P* piece = Piece(column, row);
                    if (!piece)
                        continue;
                    EXPECT_LT(piece->GetWorldY() + kCell / 2, invitation->GetWorldY() - 15.0f)
                        << "the invitation lies below the piece at " << column << ", " << row;
                }
            }
            Discard();
        }
    }
}

// A level the game ships is won by playing it: the pieces along a way from the seed to the flower
// are clicked round to the types the way needs, one after the other ahead of the growing sprout.
TEST_F(SproutScreenTest, AShippedLevelIsWonByTurningThePiecesAlongAWay)
{
    Data().m_LevelLists[kSprout].push_back(
        {std::string(VELMORIN_DATA_DIR) + "/Location/Sprout/level_21.xml", 0, 0});
    AddLevel("<size c=\"1\" r=\"1\"/>");
    ASSERT_NE(Play(0), nullptr);
    ASSERT_GT(m_pScreen->GetColumnCount(), 0) << "the level file was read";
    const std::vector<QLMTest::SSproutStep> way = QLMTest::CSproutWayFinder(*m_pScreen).Find();
    ASSERT_FALSE(way.empty()) << "the level can be won";
    for (const QLMTest::SSproutStep& step : way)
    {
        SCOPED_TRACE(std::to_string(step.column) + ", " + std::to_string(step.row));
        P* piece = Piece(step.column, step.row);
        for (int clicks = 0; clicks < 4 && piece->GetType() != step.type; ++clicks)
        {
            ClickCell(step.column, step.row);
            m_Session.Advance(0.2f + 3 * kDt);
        }
        ASSERT_EQ(piece->GetType(), step.type);
        ASSERT_FALSE(Ended()) << "turned ahead of the sprout";
    }
    if (!m_pScreen->IsStarted())
        ClickOutside();
    const float pieceSeconds = 3.0f * 10.0f / m_pScreen->m_fSpeed;
    ASSERT_TRUE(StepUntil([&] { return Ended(); }, static_cast<float>(way.size() + 2) * pieceSeconds));
    EXPECT_TRUE(m_pScreen->IsWon());
    EXPECT_EQ(ResultText(), "Bloom");
    for (const QLMTest::SSproutStep& step : way)
        EXPECT_EQ(Piece(step.column, step.row)->GetProgress(), 1.0f) << step.column << ", " << step.row;
    EXPECT_EQ(Progress().level_cur, 1);
}

} // namespace
