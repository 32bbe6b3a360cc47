#include "minigames/sprout/PieceEntity.h"

#include "framework/scene/VisualEntities.h"
#include "minigames/sprout/SproutLevelFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using P = CPieceEntity;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kX = 200.0f, kY = 150.0f;

// Pieces standing alone at (200, 150), on the sprout level fixture's white art.
class PiecesTest : public QLMTest::CSproutLevelTest
{
protected:
    P* Make(int role, int type)
    {
        auto* piece = new P(role, type);
        piece->SetPosition(kX, kY);
        Manager().AddEntity(piece);
        return piece;
    }
    // The clipping rectangle in force when the nth quad (from 0) of the texture was drawn in the
    // last picture (x, y, width, height); none when nothing clipped it, and drawn false when the
    // texture was not drawn that often.
    std::optional<std::vector<float>> ClipOf(HTEXTURE texture, bool& drawn, int nth = 0)
    {
        std::optional<std::vector<float>> clip;
        drawn = false;
        for (const QLMPlatform::SDrawCall& call : m_Session.Core().GetDrawCalls())
        {
            if (call.kind == QLMPlatform::SDrawCall::CLIP)
                clip = IsWholeScreen(call) ? std::nullopt
                                           : std::optional(std::vector{call.x1, call.y1, call.x2, call.y2});
            if (call.kind == QLMPlatform::SDrawCall::QUAD && call.quad.tex == texture && nth-- == 0)
            {
                drawn = true;
                return clip;
            }
        }
        return std::nullopt;
    }
    // Switching the clipping off clips to the whole screen.
    static bool IsWholeScreen(const QLMPlatform::SDrawCall& clip)
    {
        return clip.x1 == 0.0f && clip.y1 == 0.0f && clip.x2 == 800.0f && clip.y2 == 600.0f;
    }
    // No clipping is left in force at the end of the last picture.
    bool ClippingOff()
    {
        bool off = true;
        for (const QLMPlatform::SDrawCall& call : m_Session.Core().GetDrawCalls())
        {
            if (call.kind == QLMPlatform::SDrawCall::CLIP)
                off = IsWholeScreen(call);
        }
        return off;
    }
};

// Every type starts with the ends and angle of its table row, and a quarter turn clockwise gives the
// next type of the turn with the angle changed by a quarter (a blind piece and a stone keep theirs).
TEST_F(PiecesTest, EachTypeStartsWithItsEndsAndTurnsAQuarterClockwise)
{
    const struct
    {
        int type;
        int entry, exit;
        float angle;
        int turned;
        int turnedEntry, turnedExit;
        float change;
    } cases[] = {
        {P::TYPE_NORTH_SOUTH, P::END_NORTH, P::END_SOUTH, kPi / 2, P::TYPE_EAST_WEST, P::END_EAST,
         P::END_WEST, -kPi / 2},
        {P::TYPE_EAST_WEST, P::END_EAST, P::END_WEST, 0.0f, P::TYPE_NORTH_SOUTH, P::END_NORTH, P::END_SOUTH,
         kPi / 2},
        {P::TYPE_NORTH_EAST, P::END_NORTH, P::END_EAST, kPi, P::TYPE_SOUTH_EAST, P::END_SOUTH, P::END_EAST,
         kPi / 2},
        {P::TYPE_NORTH_WEST, P::END_NORTH, P::END_WEST, kPi / 2, P::TYPE_NORTH_EAST, P::END_NORTH,
         P::END_EAST, kPi / 2},
        {P::TYPE_SOUTH_EAST, P::END_SOUTH, P::END_EAST, -kPi / 2, P::TYPE_SOUTH_WEST, P::END_SOUTH,
         P::END_WEST, kPi / 2},
        {P::TYPE_SOUTH_WEST, P::END_SOUTH, P::END_WEST, 0.0f, P::TYPE_NORTH_WEST, P::END_NORTH, P::END_WEST,
         kPi / 2},
        {P::TYPE_BLIND, P::END_BLIND, P::END_BLIND, 0.0f, P::TYPE_BLIND, P::END_BLIND, P::END_BLIND, 0.0f},
        {P::TYPE_STONE, P::END_STONE, P::END_STONE, 0.0f, P::TYPE_STONE, P::END_STONE, P::END_STONE, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        P* piece = Make(P::ROLE_PIPE, c.type);
        EXPECT_EQ(piece->GetEntryEnd(), c.entry);
        EXPECT_EQ(piece->GetExitEnd(), c.exit);
        EXPECT_FLOAT_EQ(piece->m_fAngle, c.angle);
        piece->Rotate(false);
        EXPECT_EQ(piece->GetType(), c.turned);
        EXPECT_EQ(piece->GetEntryEnd(), c.turnedEntry);
        EXPECT_EQ(piece->GetExitEnd(), c.turnedExit);
        EXPECT_FLOAT_EQ(piece->m_fAngle, c.angle + c.change);
        EXPECT_FALSE(piece->IsTurning()) << "unanimated turns at once";
    }
}

// Four turns bring a turn piece back to its type a whole turn further round; two bring a straight
// back to its type and angle.
TEST_F(PiecesTest, TurnsComeRoundToTheSameType)
{
    const struct
    {
        int type;
        int turns;
        float change;
    } cases[] = {
        {P::TYPE_NORTH_EAST, 4, 2 * kPi}, {P::TYPE_NORTH_WEST, 4, 2 * kPi}, {P::TYPE_SOUTH_EAST, 4, 2 * kPi},
        {P::TYPE_SOUTH_WEST, 4, 2 * kPi}, {P::TYPE_NORTH_SOUTH, 2, 0.0f},   {P::TYPE_EAST_WEST, 2, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        P* piece = Make(P::ROLE_PIPE, c.type);
        const float angle = piece->m_fAngle;
        for (int i = 0; i < c.turns; ++i)
            piece->Rotate(false);
        EXPECT_EQ(piece->GetType(), c.type);
        EXPECT_NEAR(piece->m_fAngle, angle + c.change, 1e-5f);
    }
}

// A stone, the flower cell, the seed, a piece the sprout has entered and a piece still turning
// refuse a turn: nothing about them changes and no sound plays.
TEST_F(PiecesTest, StonesTheFlowerCellTheSeedGrownAndTurningPiecesRefuseToTurn)
{
    const struct
    {
        const char* what;
        int role, type;
        float progress;
        bool turning;
    } cases[] = {
        {"stone", P::ROLE_PIPE, P::TYPE_STONE, 0.0f, false},
        {"flower cell", P::ROLE_FLOWER, 0, 0.0f, false},
        {"new seed", P::ROLE_SEED, 0, -1.0f, false},
        {"entered straight", P::ROLE_PIPE, P::TYPE_NORTH_SOUTH, 0.01f, false},
        {"turning turn", P::ROLE_PIPE, P::TYPE_SOUTH_WEST, 0.0f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        P* piece = Make(c.role, c.type);
        if (c.progress >= 0.0f)
            piece->SetProgress(c.progress);
        if (c.turning)
        {
            piece->Rotate(true);
            ASSERT_TRUE(piece->IsTurning());
        }
        m_Session.SoundPlayed("Turn");
        const int type = piece->GetType(), entry = piece->GetEntryEnd(), exit = piece->GetExitEnd();
        const float angle = piece->m_fAngle;
        piece->Rotate(true);
        EXPECT_EQ(piece->GetType(), type);
        EXPECT_EQ(piece->GetEntryEnd(), entry);
        EXPECT_EQ(piece->GetExitEnd(), exit);
        EXPECT_EQ(piece->m_fAngle, angle);
        EXPECT_EQ(piece->IsTurning(), c.turning);
        EXPECT_FALSE(m_Session.SoundPlayed("Turn"));
    }
}

// An animated turn sounds "Turn" and takes 0.2 s, during which the piece neither turns nor grows;
// then the turn is forgotten and the piece takes both again. A blind piece goes through the same
// turn without any visible change.
TEST_F(PiecesTest, AnAnimatedTurnTakesAFifthOfASecondAndBlocksTurnsAndGrowth)
{
    const struct
    {
        int type;
        int turned;
        float change;
    } cases[] = {
        {P::TYPE_NORTH_SOUTH, P::TYPE_EAST_WEST, -kPi / 2},
        {P::TYPE_BLIND, P::TYPE_BLIND, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        P* piece = Make(P::ROLE_PIPE, c.type);
        const float angle = piece->m_fAngle;
        piece->Rotate(true);
        EXPECT_TRUE(m_Session.SoundPlayed("Turn"));
        EXPECT_EQ(piece->GetType(), c.turned) << "the ends change at once";
        m_Session.Advance(0.1f);
        ASSERT_TRUE(piece->IsTurning());
        if (c.change != 0.0f)
        {
            const float done = (piece->m_fAngle - angle) / c.change;
            EXPECT_GT(done, 0.2f) << "on its way round";
            EXPECT_LT(done, 0.8f);
        }
        piece->Rotate(true);
        EXPECT_EQ(piece->GetType(), c.turned) << "a second turn waits";
        EXPECT_EQ(piece->Grow(0.5f), 0.0f);
        EXPECT_EQ(piece->GetProgress(), 0.0f);

        // The effector's first update comes a frame after it was made, and the piece sees it stopped
        // in the frame after its end.
        m_Session.Advance(0.1f + 3 * kDt);
        EXPECT_FALSE(piece->IsTurning());
        EXPECT_FLOAT_EQ(piece->m_fAngle, angle + c.change);
        EXPECT_EQ(piece->Grow(0.5f), 0.0f);
        EXPECT_EQ(piece->GetProgress(), 0.5f);
    }
}

// Growth adds up to a full piece and hands back what went beyond it: about 0.2 from 0.8 + 0.4, and
// nothing when the float sum is exactly 1. An amount of 0 leaves a piece turnable.
TEST_F(PiecesTest, GrowthStopsAtAFullPieceAndReturnsTheExcess)
{
    const struct
    {
        float start, amount;
        float progress, excess;
        bool turnable;
    } cases[] = {
        {0.8f, 0.4f, 1.0f, 0.2f, false}, {0.7f, 0.3f, 1.0f, 0.0f, false}, {0.75f, 0.25f, 1.0f, 0.0f, false},
        {0.2f, 0.3f, 0.5f, 0.0f, false}, {0.0f, 0.0f, 0.0f, 0.0f, true},  {0.0f, 2.5f, 1.0f, 1.5f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.amount));
        P* piece = Make(P::ROLE_PIPE, P::TYPE_EAST_WEST);
        piece->SetProgress(c.start);
        const float excess = piece->Grow(c.amount);
        EXPECT_EQ(piece->GetProgress(), c.progress);
        if (c.excess == 0.0f)
        {
            EXPECT_EQ(excess, 0.0f);
        }
        else
        {
            EXPECT_NEAR(excess, c.excess, 1e-6f);
        }
        piece->Rotate(false);
        EXPECT_EQ(piece->GetType() == P::TYPE_NORTH_SOUTH, c.turnable);
    }
}

// A turn piece carries its grass hidden until the sprout enters: the first growth, even by 0, shows
// it from its first frame. Straights, stones and blind pieces have none.
TEST_F(PiecesTest, ATurnsGrassShowsFromTheFirstGrowth)
{
    for (int type = P::TYPE_NORTH_SOUTH; type <= P::TYPE_STONE; ++type)
    {
        SCOPED_TRACE(type);
        P* piece = Make(P::ROLE_PIPE, type);
        const bool turn = type >= P::TYPE_NORTH_EAST && type <= P::TYPE_SOUTH_WEST;
        ASSERT_EQ(piece->GetTurnGrass() != nullptr, turn);
        if (!turn)
            continue;
        CAnimEntity* grass = piece->GetTurnGrass();
        EXPECT_EQ(grass->m_pParent, piece);
        EXPECT_EQ(grass->m_fDepth, 10.0f);
        EXPECT_FALSE(grass->m_bRenderable);
        EXPECT_FALSE(grass->GetAnimation()->IsPlaying());
        piece->Grow(0.0f);
        EXPECT_TRUE(grass->m_bRenderable);
        EXPECT_TRUE(grass->GetAnimation()->IsPlaying());
        EXPECT_EQ(grass->GetAnimation()->GetFrame(), 0);
    }
}

// The grass of a turn lies along the way the sprout goes: its animation, its own angle (the piece's
// plus the table's) and its mirroring follow the pair of ends.
TEST_F(PiecesTest, TheTurnsGrassFollowsTheWayThroughIt)
{
    const struct
    {
        int entry, exit;
        const char* animation;
        std::optional<float> angle; // over the piece's own; none leaves it at 0
        float scaleX, scaleY;
    } cases[] = {
        {P::END_WEST, P::END_SOUTH, "SproutTurnGrassAnim2", kPi / 2, 1.0f, -1.0f},
        {P::END_NORTH, P::END_WEST, "SproutTurnGrassAnim", kPi, 1.0f, -1.0f},
        {P::END_EAST, P::END_NORTH, "SproutTurnGrassAnim2", 3 * kPi / 2, 1.0f, -1.0f},
        {P::END_SOUTH, P::END_EAST, "SproutTurnGrassAnim", kPi, -1.0f, 1.0f},
        {P::END_SOUTH, P::END_WEST, "SproutTurnGrassAnim2", kPi, 1.0f, 1.0f},
        {P::END_EAST, P::END_SOUTH, "SproutTurnGrassAnim", kPi / 2, 1.0f, 1.0f},
        {P::END_NORTH, P::END_EAST, "SproutTurnGrassAnim", std::nullopt, 1.0f, 1.0f},
        {P::END_WEST, P::END_NORTH, "SproutTurnGrassAnim", std::nullopt, 1.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.entry) + " -> " + std::to_string(c.exit));
        P* piece = Make(P::ROLE_PIPE, P::TYPE_NORTH_WEST);
        piece->SetGrassDirection(c.entry, c.exit);
        EXPECT_EQ(piece->GetEntryEnd(), c.entry);
        EXPECT_EQ(piece->GetExitEnd(), c.exit);
        CAnimEntity* grass = piece->GetTurnGrass();
        EXPECT_EQ(grass->GetAnimation()->GetTexture(), Resources().GetAnimation(c.animation)->GetTexture());
        EXPECT_FLOAT_EQ(grass->m_fAngle, c.angle ? piece->m_fAngle + *c.angle : 0.0f);
        EXPECT_EQ(grass->m_fScaleX, c.scaleX);
        EXPECT_EQ(grass->m_fScaleY, c.scaleY);
    }
}

// The end a neighbour needs to face a piece's exit; any exit but south, east and west asks for south.
TEST_F(PiecesTest, TheOppositeOfTheExitIsTheEndThatFacesIt)
{
    const struct
    {
        int exit, opposite;
    } cases[] = {
        {P::END_SOUTH, P::END_NORTH}, {P::END_EAST, P::END_WEST},   {P::END_WEST, P::END_EAST},
        {P::END_NORTH, P::END_SOUTH}, {P::END_STONE, P::END_SOUTH}, {P::END_BLIND, P::END_SOUTH},
    };
    P* piece = Make(P::ROLE_PIPE, P::TYPE_NORTH_SOUTH);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.exit);
        piece->SetGrassDirection(P::END_NORTH, c.exit);
        EXPECT_EQ(piece->OppositeOfExit(), c.opposite);
    }
    piece->SetGrassDirection(P::END_NORTH, P::END_SOUTH);
    piece->SwapEnds();
    EXPECT_EQ(piece->GetEntryEnd(), P::END_SOUTH);
    EXPECT_EQ(piece->GetExitEnd(), P::END_NORTH);
}

// The whole 50 x 50 cell takes the mouse, whatever the piece: its left and top edges inside, its
// right and bottom edges outside.
TEST_F(PiecesTest, ThePieceIsHitOverItsWholeCell)
{
    const struct
    {
        float x, y;
        bool over;
    } points[] = {
        {kX - 25, kY - 25, true}, {kX + 24.9f, kY + 24.9f, true}, {kX + 25, kY, false},
        {kX, kY + 25, false},     {kX - 25.1f, kY, false},        {kX, kY - 25.1f, false},
    };
    for (int type : {P::TYPE_STONE, P::TYPE_BLIND, P::TYPE_NORTH_EAST})
    {
        P* piece = Make(P::ROLE_PIPE, type);
        for (const auto& p : points)
        {
            SCOPED_TRACE(std::to_string(type) + " at " + std::to_string(p.x) + ", " + std::to_string(p.y));
            m_Session.MoveMouse(p.x, p.y);
            m_Session.Step();
            EXPECT_EQ(piece->IsMouseOver(), p.over);
        }
        piece->Kill();
    }
}

// A straight's grass shows the grown strip from the end the sprout came in by, never thinner than a
// pixel; whole once full, not at all before the sprout enters.
TEST_F(PiecesTest, AStraightsGrassIsClippedToTheGrownStrip)
{
    const float left = kX - 25, top = kY - 25;
    const struct
    {
        int entry, exit;
        float progress;
        bool drawn;
        std::optional<std::vector<float>> clip;
    } cases[] = {
        {P::END_SOUTH, P::END_NORTH, 0.5f, true, std::vector{left, top + 25, 50.0f, 50.0f}},
        {P::END_NORTH, P::END_SOUTH, 0.5f, true, std::vector{left, top, 50.0f, 25.0f}},
        {P::END_EAST, P::END_WEST, 0.5f, true, std::vector{left + 25, top, 50.0f, 50.0f}},
        {P::END_WEST, P::END_EAST, 0.5f, true, std::vector{left, top, 25.0f, 50.0f}},
        {P::END_SOUTH, P::END_NORTH, 0.001f, true, std::vector{left, top + 49, 50.0f, 50.0f}},
        {P::END_WEST, P::END_EAST, 0.001f, true, std::vector{left, top, 1.0f, 50.0f}},
        {P::END_EAST, P::END_WEST, 0.999f, true, std::vector{left + 1, top, 50.0f, 50.0f}},
        {P::END_WEST, P::END_EAST, 1.0f, true, std::nullopt},
        {P::END_WEST, P::END_EAST, 0.0f, false, std::nullopt},
    };
    const HTEXTURE grassTexture = TextureOf("SproutLineGrass");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.entry) + " -> " + std::to_string(c.exit) + " at " +
                     std::to_string(c.progress));
        const bool vertical = c.entry == P::END_SOUTH || c.entry == P::END_NORTH;
        P* piece = Make(P::ROLE_PIPE, vertical ? P::TYPE_NORTH_SOUTH : P::TYPE_EAST_WEST);
        piece->SetGrassDirection(c.entry, c.exit);
        piece->SetProgress(c.progress);
        m_Session.Step();
        bool drawn = false;
        EXPECT_EQ(ClipOf(grassTexture, drawn), c.clip);
        EXPECT_EQ(drawn, c.drawn);
        EXPECT_TRUE(ClippingOff());
        piece->Kill();
        m_Session.Step();
    }
}

// A bonus icon of the three paying kinds lies unrotated under the grass at 155/255 alpha; any other
// key shows none, and a full straight's grass covers its icon.
TEST_F(PiecesTest, ABonusIconLiesUnderTheGrass)
{
    const struct
    {
        const char* key;
        const char* icon;
    } cases[] = {
        {"TEXT_MATCH3_WOOD_BONUS", "IndicatorBuildWood"},
        {"TEXT_MATCH3_STONE_BONUS", "IndicatorBuildStone"},
        {"TEXT_MATCH3_SKINES_BONUS", "SkinSprout"},
        {"TEXT_MATCH3_FISH_BONUS", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        P* piece = Make(P::ROLE_PIPE, P::TYPE_NORTH_SOUTH);
        piece->SetBonusKey(c.key);
        piece->SetProgress(1.0f);
        m_Session.Step();
        int icon = -1, grass = -1, index = 0;
        for (const SQuad& quad : m_Session.Core().GetQuads())
        {
            for (const char* sprite : {"IndicatorBuildWood", "IndicatorBuildStone", "SkinSprout"})
            {
                if (quad.tex == TextureOf(sprite))
                {
                    EXPECT_STREQ(sprite, c.icon);
                    EXPECT_EQ(quad.v[0].col >> 24, 155u);
                    EXPECT_FLOAT_EQ(quad.v[0].x, kX - 10) << "unrotated";
                    icon = index;
                }
            }
            if (quad.tex == TextureOf("SproutLineGrass"))
                grass = index;
            ++index;
        }
        EXPECT_EQ(icon >= 0, c.icon != nullptr);
        EXPECT_GT(grass, icon);
        piece->Kill();
        m_Session.Step();
    }
}

// The seed's sprout rises from the cell's lower edge with the seed opening under it until the sprout
// is taller than the seed. The flower cell shows its empty trench and its flower waiting from the
// start; its sprout and the flower in bloom, the second picture of the flower, are revealed from
// below above the cell, whole at the end.
TEST_F(PiecesTest, TheSeedAndTheFlowerAreRevealedByTheRisingSprout)
{
    const float left = kX - 25, top = kY - 25;
    const struct
    {
        const char* what;
        int role;
        float progress;
        const char* sprite;
        int nth;
        bool drawn;
        std::optional<std::vector<float>> clip;
    } cases[] = {
        {"seed's sprout", P::ROLE_SEED, 0.5f, "SproutLineGrass", 0, true,
         std::vector{left, top + 25, 50.0f, 50.0f}},
        {"open seed", P::ROLE_SEED, 0.5f, "SproutSeed", 0, true,
         std::vector{kX - 10, top + 25, 20.0f, 30.0f}},
        {"seed outgrown", P::ROLE_SEED, 0.7f, "SproutSeed", 0, false, std::nullopt},
        {"flower cell before the sprout", P::ROLE_FLOWER, 0.0f, "SproutLineGrass", 0, false, std::nullopt},
        {"flower cell's trench before the sprout", P::ROLE_FLOWER, 0.0f, "SproutLine", 0, true, std::nullopt},
        {"flower waiting before the sprout", P::ROLE_FLOWER, 0.0f, "StartFlower_3", 0, true, std::nullopt},
        {"flower cell's sprout", P::ROLE_FLOWER, 0.5f, "SproutLineGrass", 0, true,
         std::vector{left, top + 15, 50.0f, 50.0f}},
        {"flower still hidden", P::ROLE_FLOWER, 0.4f, "StartFlower_3", 1, false, std::nullopt},
        {"flower rising", P::ROLE_FLOWER, 0.8f, "StartFlower_3", 1, true,
         std::vector{kX - 20, top - 6, 40.0f, 40.0f}},
        {"full sprout", P::ROLE_FLOWER, 0.8f, "SproutLineGrass", 0, true, std::nullopt},
        {"flower whole", P::ROLE_FLOWER, 1.0f, "StartFlower_3", 1, true,
         std::vector{kX - 20, top - 20, 40.0f, 40.0f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        P* piece = Make(c.role, 0);
        piece->SetFlowerSprite("StartFlower_3");
        piece->SetProgress(c.progress);
        m_Session.Step();
        bool drawn = false;
        EXPECT_EQ(ClipOf(TextureOf(c.sprite), drawn, c.nth), c.clip);
        EXPECT_EQ(drawn, c.drawn);
        EXPECT_TRUE(ClippingOff());
        piece->Kill();
        m_Session.Step();
    }
}

// The waiting flower stands where it will bloom, on the middle of the cell's upper edge, smaller
// than in bloom, and is drawn at every stage of the sprout.
TEST_F(PiecesTest, TheFlowerWaitsOnItsCellFromTheStart)
{
    for (float progress : {0.0f, 0.5f, 1.0f})
    {
        SCOPED_TRACE(progress);
        P* piece = Make(P::ROLE_FLOWER, 0);
        piece->SetFlowerSprite("StartFlower_3");
        piece->SetProgress(progress);
        m_Session.Step();
        const std::vector<SQuad> quads = m_Session.QuadsOf(TextureOf("StartFlower_3"));
        ASSERT_FALSE(quads.empty());
        const SQuad& waiting = quads.front();
        EXPECT_FLOAT_EQ((waiting.v[0].x + waiting.v[2].x) / 2, kX);
        EXPECT_FLOAT_EQ((waiting.v[0].y + waiting.v[2].y) / 2, kY - 25);
        EXPECT_FLOAT_EQ(waiting.v[2].x - waiting.v[0].x, 28.0f) << "40 pixels at 0.7";
        piece->Kill();
        m_Session.Step();
    }
}

// While the mouse is over a straight or a turn that a click would turn, the way it turns shows
// over it; never over a piece that cannot turn now, nor away from the mouse, nor under a window.
TEST_F(PiecesTest, TheTurnShowsUnderTheMouseOnlyOnAPieceThatWouldTurn)
{
    const struct
    {
        const char* what;
        int role, type;
        float progress;
        bool turning, mouseOver, paused;
        bool shown;
    } cases[] = {
        {"a straight", P::ROLE_PIPE, P::TYPE_NORTH_SOUTH, 0.0f, false, true, false, true},
        {"a turn", P::ROLE_PIPE, P::TYPE_SOUTH_WEST, 0.0f, false, true, false, true},
        {"the mouse elsewhere", P::ROLE_PIPE, P::TYPE_SOUTH_WEST, 0.0f, false, false, false, false},
        {"a turn turning", P::ROLE_PIPE, P::TYPE_SOUTH_WEST, 0.0f, true, true, false, false},
        {"a piece grown into", P::ROLE_PIPE, P::TYPE_EAST_WEST, 0.3f, false, true, false, false},
        {"a stone", P::ROLE_PIPE, P::TYPE_STONE, 0.0f, false, true, false, false},
        {"a piece without ends", P::ROLE_PIPE, P::TYPE_BLIND, 0.0f, false, true, false, false},
        {"the flower cell", P::ROLE_FLOWER, 0, 0.0f, false, true, false, false},
        {"the seed", P::ROLE_SEED, 0, 0.0f, false, true, false, false},
        {"under a window", P::ROLE_PIPE, P::TYPE_SOUTH_WEST, 0.0f, false, true, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        P* piece = Make(c.role, c.type);
        piece->SetProgress(c.progress);
        if (c.turning)
            piece->Rotate(true);
        piece->m_bPaused = c.paused;
        m_Session.MoveMouse(c.mouseOver ? kX + 20.0f : kX + 30.0f, kY - 20.0f);
        m_Session.Step();
        EXPECT_EQ(m_Session.QuadsOf(TextureOf("SproutTurnHint")).size(), c.shown ? 1u : 0u);
        piece->Kill();
        m_Session.Step();
    }
}

} // namespace
