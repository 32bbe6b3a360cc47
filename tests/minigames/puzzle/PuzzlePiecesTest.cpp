#include "minigames/puzzle/PuzzleEntity.h"
#include "minigames/puzzle/PuzzleField.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "kit/ResourceManager.h"
#include "minigames/frame/FieldScreen.h"
#include "platform/InputState.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"
#include "support/Tones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMPlatform::KEY_LBUTTON;
using QLMPlatform::KEY_RBUTTON;

constexpr float kDt = 1.0f / 64.0f;
// Every piece of these tests is a white picture of this size; its padded texture is 128 x 128.
constexpr float kWidth = 100.0f, kHeight = 80.0f;
const char* const kTexture = "PieceTex";

// What the field told its owner.
class CRecordingOwner : public CFieldListener
{
public:
    void OnFieldClosed() override { ++m_nClosed; }
    void OnLevelComplete() override { ++m_nComplete; }

    int m_nClosed = 0;
    int m_nComplete = 0;
};

// A field of the test's own on a white piece texture, with the pieces' sounds. Frames are 1/64 s.
class PuzzlePiecesTest : public QLMTest::CScriptedEngineTest
{
protected:
    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        QLMTest::WriteWhiteTexture("data/Texture/piece.png", static_cast<int>(kWidth),
                                   static_cast<int>(kHeight));
        QLMTest::WriteTextFile("data/Resource/main.res",
                               std::string("Texture ") + kTexture +
                                   " { filename = \"data\\Texture\\piece.png\" }\n");
        ASSERT_TRUE(QLMTest::BootWithTones(m_Session, {"PuzzleCoupling", "PuzzleRotate"},
                                           [](CEngine& engine)
                                           { engine.m_sResourceScript = "data\\Resource\\main.res"; }));
        m_Session.SetDt(kDt);
        m_nBootLog = QLMTest::ReadFile(m_Session.Folder() + "app.log").size();
        NewField();
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }

    // Replaces the field with an empty one, not yet updated.
    void NewField()
    {
        if (m_pField)
            m_pField->Kill();
        m_Owner = CRecordingOwner();
        m_pField = new CPuzzleField(m_Owner);
        Manager().AddEntity(m_pField);
    }
    // A piece of the picture, home at its place in a row of pieces kWidth wide and kHeight high.
    CPuzzleEntity* AddPiece(int kx, int ky)
    {
        CPuzzleEntity* piece = m_pField->AddPiece(kTexture, kx, ky);
        piece->SetHome(static_cast<float>(kx) * kWidth, static_cast<float>(ky) * kHeight);
        return piece;
    }
    // Two unturned pieces side by side in the picture, each the other's neighbour, at the depths
    // the scattering gives them; the field's update has not run yet.
    std::pair<CPuzzleEntity*, CPuzzleEntity*> AddPair()
    {
        CPuzzleEntity* left = AddPiece(0, 0);
        CPuzzleEntity* right = AddPiece(1, 0);
        left->AddNeighbour(right);
        right->AddNeighbour(left);
        left->SetDepthGroup(12.0f);
        right->SetDepthGroup(12.01f);
        return {left, right};
    }
    // Puts a piece whose hot spot is still its middle with its top-left corner at the point.
    static void PlaceCorner(CPuzzleEntity* piece, float x, float y)
    {
        piece->SetWorldPosition(x + kWidth / 2, y + kHeight / 2);
    }
    static std::pair<float, float> Corner(CPuzzleEntity* piece)
    {
        std::pair<float, float> corner;
        piece->GetCorner(&corner.first, &corner.second);
        return corner;
    }
    static bool Joined(CPuzzleEntity* a, CPuzzleEntity* b)
    {
        return a->GetGroup() == std::vector<CPuzzleEntity*>{b} &&
               b->GetGroup() == std::vector<CPuzzleEntity*>{a};
    }
    // The four pieces of a 2 x 2 picture, each with its grid neighbours, laid with the picture's
    // top-left corner at the point and joined in their own updates, and one piece more that keeps
    // the picture unfinished. In the order (0, 0), (1, 0), (0, 1), (1, 1).
    std::vector<CPuzzleEntity*> AddBlock(float left, float top)
    {
        std::vector<CPuzzleEntity*> block = {AddPiece(0, 0), AddPiece(1, 0), AddPiece(0, 1), AddPiece(1, 1)};
        for (CPuzzleEntity* a : block)
        {
            for (CPuzzleEntity* b : block)
            {
                if (std::abs(a->GetKx() - b->GetKx()) + std::abs(a->GetKy() - b->GetKy()) == 1)
                    a->AddNeighbour(b);
            }
            a->SetDepthGroup(12.0f);
            PlaceCorner(a, left + a->GetHomeX(), top + a->GetHomeY());
        }
        KeepUnfinished(block[0]);
        m_Session.Step(4);
        return block;
    }
    // Every piece of the list joined to the first, directly or through others.
    static bool AllJoined(const std::vector<CPuzzleEntity*>& pieces)
    {
        std::vector<CPuzzleEntity*> reached{pieces.front()};
        for (std::size_t next = 0; next < reached.size(); ++next)
        {
            for (CPuzzleEntity* partner : reached[next]->GetGroup())
            {
                if (std::find(reached.begin(), reached.end(), partner) == reached.end())
                    reached.push_back(partner);
            }
        }
        return std::all_of(pieces.begin(), pieces.end(),
                           [&](CPuzzleEntity* piece)
                           { return std::find(reached.begin(), reached.end(), piece) != reached.end(); });
    }
    // A piece far from the others with a neighbour still to join, so that no join completes the
    // picture.
    void KeepUnfinished(CPuzzleEntity* neighbour)
    {
        CPuzzleEntity* loose = AddPiece(9, 9);
        loose->SetWorldPosition(700.0f, 520.0f);
        loose->AddNeighbour(neighbour);
    }
    // The button goes down in one frame, and up in a later one by Release.
    void PressAt(int button, float x, float y)
    {
        m_Session.MoveMouse(x, y);
        m_Session.Press(button);
        m_Session.Step();
    }
    void Release(int button)
    {
        m_Session.Release(button);
        m_Session.Step();
    }
    void DragTo(float x, float y)
    {
        m_Session.MoveMouse(x, y);
        m_Session.Step();
    }
    std::string Log() { return QLMTest::ReadFile(m_Session.Folder() + "app.log").substr(m_nBootLog); }

    CRecordingOwner m_Owner;
    CPuzzleField* m_pField = nullptr;
    std::size_t m_nBootLog = 0;
};

// Two pieces join when their corners lie less than 12 pixels from the home offset, only on their own
// sides, and only while both are unturned; joined, they lie exactly at it. A join is recorded on both
// sides and sounds.
TEST_F(PuzzlePiecesTest, NeighboursJoinWithinTheToleranceOnTheirOwnSideOnlyWhileUnturned)
{
    const struct
    {
        const char* what;
        float rightX, rightY; // the right piece's corner; the left one's is at (200, 200)
        int leftTurns, rightTurns;
        bool joins;
    } cases[] = {
        {"8 and 8.9 pixels off: 11.97", 308.0f, 208.9f, 0, 0, true},
        {"8.5 and 8.5 pixels off: 12.02", 308.5f, 208.5f, 0, 0, false},
        {"11.9 pixels short", 288.1f, 200.0f, 0, 0, true},
        {"12 pixels below", 300.0f, 212.0f, 0, 0, false},
        {"mirrored: the right piece on the left", 100.0f, 200.0f, 0, 0, false},
        {"the right piece below the left one", 200.0f, 280.0f, 0, 0, false},
        {"far apart", 400.0f, 200.0f, 0, 0, false},
        {"in place, the right piece turned", 300.0f, 200.0f, 0, 2, false},
        {"in place, the left piece turned", 300.0f, 200.0f, 1, 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewField();
        auto [left, right] = AddPair();
        for (int i = 0; i < c.leftTurns; ++i)
            left->Rotate();
        for (int i = 0; i < c.rightTurns; ++i)
            right->Rotate();
        PlaceCorner(left, 200.0f, 200.0f);
        PlaceCorner(right, c.rightX, c.rightY);
        m_Session.SoundPlayed("PuzzleCoupling");
        m_Session.Step(2);
        EXPECT_EQ(Joined(left, right), c.joins);
        if (c.joins)
        {
            const auto [leftX, leftY] = Corner(left);
            EXPECT_EQ(Corner(right), std::make_pair(leftX + kWidth, leftY)) << "snapped into place";
        }
        EXPECT_EQ(left->GetNeighbours().empty(), c.joins);
        EXPECT_EQ(right->GetNeighbours().empty(), c.joins);
        EXPECT_EQ(m_Session.SoundPlayed("PuzzleCoupling"), c.joins);
    }
}

// Four quarter turns in single precision, and back to 0; the turned piece joins once it is
// upright again. A piece with a partner no longer turns.
TEST_F(PuzzlePiecesTest, TurnsAreExactQuarterSumsAndOnlyFreePiecesTurn)
{
    auto [left, right] = AddPair();
    PlaceCorner(left, 200.0f, 200.0f);
    PlaceCorner(right, 300.0f, 200.0f);
    const float angles[] = {1.5707964f, 3.1415927f, 4.712389f, 0.0f};
    for (float angle : angles)
    {
        right->Rotate();
        EXPECT_EQ(right->GetWorldAngle(), angle);
        EXPECT_TRUE(m_Session.SoundPlayed("PuzzleRotate"));
        if (angle != 0.0f)
        {
            m_Session.Step();
            EXPECT_TRUE(right->GetGroup().empty());
        }
    }
    m_Session.Step();
    ASSERT_TRUE(Joined(left, right));

    right->Rotate();
    left->Rotate();
    EXPECT_EQ(right->GetWorldAngle(), 0.0f);
    EXPECT_EQ(left->GetWorldAngle(), 0.0f);
    EXPECT_FALSE(m_Session.SoundPlayed("PuzzleRotate"));
}

// A held piece joins its neighbour while still held, snapping to its place beside the neighbour,
// which stays where it lies, and from then on carries it at its home offset; the partner comes up
// to the held piece's depth. Held on the wrong side of its neighbour it stays loose.
TEST_F(PuzzlePiecesTest, AHeldPieceJoinsItsNeighbourOnlyOnItsOwnSideAndCarriesIt)
{
    const struct
    {
        const char* what;
        float dropX, dropY; // where the held piece's corner goes; the neighbour's is at (400, 300)
        bool joins;
    } cases[] = {{"left of it, as in the picture", 299.0f, 301.0f, true},
                 {"as a hand lays it, 9 and 7 pixels off", 291.0f, 307.0f, true},
                 {"right of it, mirrored", 501.0f, 301.0f, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewField();
        auto [held, other] = AddPair();
        KeepUnfinished(held);
        PlaceCorner(held, 100.0f, 100.0f);
        PlaceCorner(other, 400.0f, 300.0f);
        m_Session.Step();
        // Taken by its middle.
        PressAt(KEY_LBUTTON, 150.0f, 140.0f);
        DragTo(c.dropX + 50.0f, c.dropY + 40.0f);
        m_Session.Step();
        ASSERT_EQ(Joined(held, other), c.joins);
        EXPECT_TRUE(held->IsDragged());
        EXPECT_FALSE(other->IsDragged());
        EXPECT_EQ(Corner(other), std::make_pair(400.0f, 300.0f));
        if (!c.joins)
        {
            EXPECT_EQ(Corner(held), std::make_pair(c.dropX, c.dropY));
            Release(KEY_LBUTTON);
            continue;
        }
        EXPECT_EQ(other->m_fDepth, held->m_fDepth);
        EXPECT_EQ(Corner(held), std::make_pair(300.0f, 300.0f));

        DragTo(c.dropX + 50.0f + 37.0f, c.dropY + 40.0f - 23.0f);
        EXPECT_EQ(Corner(held), std::make_pair(337.0f, 277.0f));
        EXPECT_EQ(Corner(other), std::make_pair(437.0f, 277.0f));
        Release(KEY_LBUTTON);
    }
}

// A block taken by any of its pieces neither jumps when taken nor leaves the mouse while dragged:
// the grab point stays under the mouse and every piece keeps its place in the block.
TEST_F(PuzzlePiecesTest, AGrabbedBlockNeverJumpsAwayFromTheMouse)
{
    const std::pair<float, float> moves[] = {{60.0f, -40.0f}, {-130.0f, 75.0f}, {5.0f, 5.0f}};
    for (int taken = 0; taken < 4; ++taken)
    {
        SCOPED_TRACE(testing::Message() << "taken by piece " << taken);
        NewField();
        std::vector<CPuzzleEntity*> block = AddBlock(300.0f, 200.0f);
        ASSERT_TRUE(AllJoined(block));
        std::vector<std::pair<float, float>> corners;
        for (CPuzzleEntity* piece : block)
            corners.push_back(Corner(piece));
        const auto [grabX, grabY] = Corner(block[static_cast<std::size_t>(taken)]);
        float mouseX = grabX + 17.0f, mouseY = grabY + 23.0f;
        PressAt(KEY_LBUTTON, mouseX, mouseY);
        ASSERT_TRUE(block[static_cast<std::size_t>(taken)]->IsDragged());
        float dx = 0.0f, dy = 0.0f;
        for (const auto& [moveX, moveY] : moves)
        {
            for (std::size_t i = 0; i < block.size(); ++i)
            {
                SCOPED_TRACE(testing::Message() << "piece " << i << " after moving " << dx << ", " << dy);
                EXPECT_EQ(Corner(block[i]), std::make_pair(corners[i].first + dx, corners[i].second + dy));
            }
            mouseX += moveX;
            mouseY += moveY;
            dx += moveX;
            dy += moveY;
            DragTo(mouseX, mouseY);
        }
        Release(KEY_LBUTTON);
        for (std::size_t i = 0; i < block.size(); ++i)
            EXPECT_EQ(Corner(block[i]), std::make_pair(corners[i].first + dx, corners[i].second + dy)) << i;
    }
}

// A loose piece lying over a block or beside it is taken alone where the mouse is on it, and the
// board beside a block takes nothing.
TEST_F(PuzzlePiecesTest, ALoosePieceOverOrBesideABlockIsTakenAlone)
{
    const struct
    {
        const char* what;
        float looseX, looseY; // where the loose piece's corner is laid by a drag
        float clickX, clickY;
        bool takesLoose;
    } cases[] = {
        {"over the block", 350.0f, 230.0f, 360.0f, 240.0f, true},
        {"beside the block", 500.0f, 200.0f, 502.0f, 210.0f, true},
        {"the board beside the block", 600.0f, 450.0f, 502.0f, 210.0f, false},
        {"the block's own edge", 600.0f, 450.0f, 498.0f, 210.0f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewField();
        std::vector<CPuzzleEntity*> block = AddBlock(300.0f, 200.0f);
        CPuzzleEntity* loose = AddPiece(7, 7);
        PlaceCorner(loose, 600.0f, 450.0f);
        m_Session.Step();
        // The block taken and put down first, so it lies on top of everything it was laid under.
        PressAt(KEY_LBUTTON, 310.0f, 210.0f);
        Release(KEY_LBUTTON);
        PressAt(KEY_LBUTTON, 610.0f, 460.0f);
        DragTo(c.looseX + 10.0f, c.looseY + 10.0f);
        Release(KEY_LBUTTON);
        ASSERT_TRUE(loose->GetGroup().empty());

        PressAt(KEY_LBUTTON, c.clickX, c.clickY);
        EXPECT_EQ(loose->IsDragged(), c.takesLoose);
        const bool blockTaken =
            std::any_of(block.begin(), block.end(), [](CPuzzleEntity* p) { return p->IsDragged(); });
        EXPECT_EQ(blockTaken, !c.takesLoose && c.clickX < 500.0f);
        Release(KEY_LBUTTON);
    }
}

// A dragged block may be pushed aside but keeps 100 pixels of itself in the view across and down,
// or goes no further out than it lay when taken: against that limit it waits, and it comes back
// under the mouse as the mouse comes back.
TEST_F(PuzzlePiecesTest, ADraggedBlockKeepsAPartOfItselfInTheView)
{
    const struct
    {
        const char* what;
        float left, top;    // the block's corner; it is 200 x 160
        float grabX, grabY; // where in the block it is taken
        float mouseX, mouseY;
        float endLeft, endTop;
        float backLeft; // once the mouse is back 20 pixels right of and below where it took the block
    } cases[] = {
        {"far left", 300.0f, 200.0f, 190.0f, 10.0f, 0.0f, 250.0f, -100.0f, 240.0f, 320.0f},
        {"far right", 300.0f, 200.0f, 10.0f, 10.0f, 800.0f, 250.0f, 700.0f, 240.0f, 320.0f},
        {"far up", 300.0f, 200.0f, 10.0f, 150.0f, 350.0f, 0.0f, 340.0f, -60.0f, 320.0f},
        {"far down", 300.0f, 200.0f, 10.0f, 10.0f, 350.0f, 600.0f, 340.0f, 500.0f, 320.0f},
        {"lying at the limit, further out", -100.0f, 200.0f, 150.0f, 10.0f, 0.0f, 250.0f, -100.0f, 240.0f,
         -80.0f},
        {"lying at the limit, drawn in", -100.0f, 200.0f, 150.0f, 10.0f, 150.0f, 250.0f, 0.0f, 240.0f,
         -80.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewField();
        std::vector<CPuzzleEntity*> block = AddBlock(c.left, c.top);
        ASSERT_TRUE(AllJoined(block));
        // Taken, then dragged in ten steps.
        const float grabX = c.left + c.grabX, grabY = c.top + c.grabY;
        PressAt(KEY_LBUTTON, grabX, grabY);
        for (int step = 1; step <= 10; ++step)
        {
            const float part = static_cast<float>(step) / 10.0f;
            DragTo(grabX + (c.mouseX - grabX) * part, grabY + (c.mouseY - grabY) * part);
        }
        EXPECT_EQ(Corner(block[0]), std::make_pair(c.endLeft, c.endTop));
        EXPECT_EQ(Corner(block[3]), std::make_pair(c.endLeft + kWidth, c.endTop + kHeight));

        DragTo(grabX + 20.0f, grabY + 20.0f);
        EXPECT_EQ(Corner(block[0]), std::make_pair(c.backLeft, c.top + 20.0f));
        Release(KEY_LBUTTON);
    }
}

// Where pieces overlap the mouse takes the upper one, and of two at one depth the one added first.
TEST_F(PuzzlePiecesTest, TheMouseTakesTheTopmostPieceAndOfEqualDepthsTheEarlier)
{
    const struct
    {
        const char* what;
        float firstDepth, secondDepth;
        int taken;
    } cases[] = {
        {"the second above", 12.0f, 12.5f, 1},
        {"the first above", 13.0f, 12.0f, 0},
        {"one depth", 12.0f, 12.0f, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewField();
        CPuzzleEntity* pieces[] = {AddPiece(0, 0), AddPiece(5, 5)};
        pieces[0]->SetDepthGroup(c.firstDepth);
        pieces[1]->SetDepthGroup(c.secondDepth);
        PlaceCorner(pieces[0], 100.0f, 100.0f);
        PlaceCorner(pieces[1], 150.0f, 120.0f);
        m_Session.Step();
        PressAt(KEY_LBUTTON, 175.0f, 150.0f);
        EXPECT_TRUE(pieces[c.taken]->IsDragged());
        EXPECT_FALSE(pieces[1 - c.taken]->IsDragged());
        EXPECT_GT(pieces[c.taken]->m_fDepth, pieces[1 - c.taken]->m_fDepth) << "it comes to the top";
        Release(KEY_LBUTTON);
    }
}

// The grab point stays under the mouse: a piece taken off its middle, at any of its turns, neither
// jumps when taken nor lags behind the mouse.
TEST_F(PuzzlePiecesTest, ATakenPieceKeepsItsGrabPointUnderTheMouseAtEveryTurn)
{
    for (int turns = 0; turns < 4; ++turns)
    {
        SCOPED_TRACE(turns);
        NewField();
        CPuzzleEntity* piece = AddPiece(0, 0);
        for (int i = 0; i < turns; ++i)
            piece->Rotate();
        piece->SetWorldPosition(400.0f, 300.0f);
        m_Session.Step();
        const CRect before = piece->GetBoundingBox();
        PressAt(KEY_LBUTTON, before.x1 + 10.0f, before.y1 + 15.0f);
        CRect box = piece->GetBoundingBox();
        EXPECT_NEAR(box.x1, before.x1, 1e-3f);
        EXPECT_NEAR(box.y1, before.y1, 1e-3f);
        EXPECT_NEAR(box.x2, before.x2, 1e-3f);

        DragTo(before.x1 + 10.0f + 37.0f, before.y1 + 15.0f - 23.0f);
        box = piece->GetBoundingBox();
        EXPECT_NEAR(box.x1, before.x1 + 37.0f, 1e-3f);
        EXPECT_NEAR(box.y1, before.y1 - 23.0f, 1e-3f);
        EXPECT_NEAR(box.y2, before.y2 - 23.0f, 1e-3f);
        Release(KEY_LBUTTON);
    }
}

// A dragged piece follows the mouse only as far as it stays whole on the background's mat, from
// (18, 20) to (782, 580); one turned by the right button as it is taken stays whole on it as it
// lies on its side.
TEST_F(PuzzlePiecesTest, ADraggedOrTurnedPieceStaysWholeOnTheMat)
{
    const struct
    {
        int button;
        float mouseX, mouseY;
        float x, y;
    } cases[] = {
        {KEY_LBUTTON, -50.0f, 300.0f, 68.0f, 300.0f},  {KEY_LBUTTON, 900.0f, 700.0f, 732.0f, 540.0f},
        {KEY_LBUTTON, 10.0f, 590.0f, 68.0f, 540.0f},   {KEY_LBUTTON, 69.0f, 539.0f, 69.0f, 539.0f},
        {KEY_LBUTTON, 400.0f, 20.0f, 400.0f, 60.0f},   {KEY_RBUTTON, 400.0f, 20.0f, 400.0f, 70.0f},
        {KEY_RBUTTON, 790.0f, 300.0f, 742.0f, 300.0f},
    };
    CPuzzleEntity* piece = AddPiece(0, 0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.button << ": " << c.mouseX << ", " << c.mouseY);
        piece->SetAngle(0.0f);
        piece->SetWorldPosition(400.0f, 300.0f);
        m_Session.Step();
        PressAt(c.button, 400.0f, 300.0f);
        DragTo(c.mouseX, c.mouseY);
        EXPECT_EQ(piece->GetWorldX(), c.x);
        EXPECT_EQ(piece->GetWorldY(), c.y);
        const CRect box = piece->GetBoundingBox();
        EXPECT_TRUE(box.x1 >= 18.0f && box.y1 >= 20.0f && box.x2 <= 782.0f && box.y2 <= 580.0f);
        Release(c.button);
    }
}

// Releasing either button drops the held piece, whichever picked it up: the other button, pressed
// on the held piece meanwhile, picks it up again where it hangs (the right one turning it about the
// mouse). The other release then changes nothing.
TEST_F(PuzzlePiecesTest, EitherButtonsFirstReleaseDropsTheHeldPiece)
{
    const struct
    {
        const char* what;
        int first, second; // second 0: only the first is pressed
        int releasedFirst;
        float angle;
    } cases[] = {
        {"left alone", KEY_LBUTTON, 0, KEY_LBUTTON, 0.0f},
        {"right alone", KEY_RBUTTON, 0, KEY_RBUTTON, 1.5707964f},
        {"left, right pressed, left released", KEY_LBUTTON, KEY_RBUTTON, KEY_LBUTTON, 1.5707964f},
        {"left, right pressed, right released", KEY_LBUTTON, KEY_RBUTTON, KEY_RBUTTON, 1.5707964f},
        {"right, left pressed, left released", KEY_RBUTTON, KEY_LBUTTON, KEY_LBUTTON, 1.5707964f},
        {"right, left pressed, right released", KEY_RBUTTON, KEY_LBUTTON, KEY_RBUTTON, 1.5707964f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewField();
        CPuzzleEntity* piece = AddPiece(0, 0);
        piece->SetWorldPosition(400.0f, 300.0f);
        m_Session.Step();
        PressAt(c.first, 380.0f, 290.0f);
        DragTo(300.0f, 200.0f);
        if (c.second)
            PressAt(c.second, 300.0f, 200.0f);
        EXPECT_TRUE(piece->IsDragged());
        EXPECT_EQ(piece->GetWorldAngle(), c.angle);
        EXPECT_TRUE(piece->GetBoundingBox().TestPoint(300.0f, 200.0f)) << "it hangs by the grab point";

        Release(c.releasedFirst);
        EXPECT_FALSE(piece->IsDragged());
        const CRect dropped = piece->GetBoundingBox();
        DragTo(500.0f, 450.0f);
        if (c.second)
            Release(c.releasedFirst == c.first ? c.second : c.first);
        EXPECT_FALSE(piece->IsDragged());
        EXPECT_EQ(piece->GetBoundingBox().x1, dropped.x1) << "it lies where it was dropped";
        EXPECT_EQ(piece->GetBoundingBox().y1, dropped.y1);
    }
}

// A press and release away from every piece picks up and drops nothing.
TEST_F(PuzzlePiecesTest, AClickBesideThePiecesMovesNothing)
{
    CPuzzleEntity* piece = AddPiece(0, 0);
    piece->SetWorldPosition(400.0f, 300.0f);
    m_Session.Step();
    for (int button : {KEY_LBUTTON, KEY_RBUTTON})
    {
        PressAt(button, 600.0f, 300.0f);
        DragTo(400.0f, 300.0f);
        Release(button);
        DragTo(200.0f, 100.0f);
        EXPECT_EQ(m_pField->GetDraggedPiece(), nullptr);
        EXPECT_EQ(piece->GetWorldX(), 400.0f);
        EXPECT_EQ(piece->GetWorldAngle(), 0.0f);
    }
}

// A right click on a piece with a partner picks up the group and leaves it unturned.
TEST_F(PuzzlePiecesTest, TheRightButtonPicksUpAGroupWithoutTurningIt)
{
    auto [left, right] = AddPair();
    KeepUnfinished(left);
    PlaceCorner(left, 200.0f, 200.0f);
    PlaceCorner(right, 300.0f, 200.0f);
    m_Session.Step(2);
    ASSERT_TRUE(Joined(left, right));
    m_Session.SoundPlayed("PuzzleRotate");

    PressAt(KEY_RBUTTON, 250.0f, 240.0f);
    EXPECT_TRUE(left->IsDragged());
    EXPECT_EQ(left->GetWorldAngle(), 0.0f);
    EXPECT_FALSE(m_Session.SoundPlayed("PuzzleRotate"));
    DragTo(260.0f, 250.0f);
    EXPECT_EQ(Corner(right), std::make_pair(310.0f, 210.0f)) << "the partner comes along";
}

// Right clicks on two loose pieces lying one over the other turn only the upper one, at every click,
// quick or held, whatever its turn does to its outline.
TEST_F(PuzzlePiecesTest, RightClicksOnAStackedPairTurnOnlyTheUpperPiece)
{
    const struct
    {
        const char* what;
        float clickX, clickY;
        bool quick; // press and release in one frame
    } cases[] = {
        {"held, in the middle of the overlap", 175.0f, 150.0f, false},
        {"quick, in the middle of the overlap", 175.0f, 150.0f, true},
        {"held, near the upper piece's corner", 155.0f, 125.0f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewField();
        CPuzzleEntity* lower = AddPiece(0, 0);
        CPuzzleEntity* upper = AddPiece(5, 5);
        lower->SetDepthGroup(12.0f);
        upper->SetDepthGroup(12.5f);
        PlaceCorner(lower, 100.0f, 100.0f);
        PlaceCorner(upper, 150.0f, 120.0f);
        m_Session.Step();
        for (const float turned :
             {CPuzzleEntity::kQuarterTurn, CPuzzleEntity::kHalfTurn, CPuzzleEntity::kThreeQuarterTurn})
        {
            m_Session.MoveMouse(c.clickX, c.clickY);
            m_Session.Press(KEY_RBUTTON);
            if (!c.quick)
                m_Session.Step();
            m_Session.Release(KEY_RBUTTON);
            m_Session.Step();
            EXPECT_EQ(upper->GetWorldAngle(), turned);
            EXPECT_EQ(lower->GetWorldAngle(), 0.0f) << "the piece below stays as it lies";
        }
    }
}

// The last join snaps the whole picture into place around the first piece, on whole pixels, drops
// what was held and freezes the input at once; the owner hears of the whole picture 3 s later,
// once.
TEST_F(PuzzlePiecesTest, TheLastJoinSnapsThePictureFreezesTheInputAndReportsThreeSecondsLater)
{
    auto [left, right] = AddPair();
    PlaceCorner(left, 200.4f, 199.6f);
    PlaceCorner(right, 600.0f, 400.0f);
    m_Session.Step();
    PressAt(KEY_LBUTTON, 650.0f, 440.0f);
    // One pixel off in each direction: joined but not yet in place.
    DragTo(351.0f, 241.0f);
    m_Session.Step();
    ASSERT_TRUE(Joined(left, right));
    EXPECT_TRUE(m_pField->HasCompletionTimer());
    EXPECT_TRUE(m_pField->IsComplete());
    EXPECT_FALSE(right->IsDragged());
    EXPECT_EQ(Corner(right), std::make_pair(300.0f, 200.0f)) << "snapped beside the first piece";
    EXPECT_EQ(Corner(left), std::make_pair(200.0f, 200.0f)) << "the first piece to the nearest pixel";

    DragTo(500.0f, 500.0f);
    EXPECT_EQ(Corner(right), std::make_pair(300.0f, 200.0f)) << "dropped";
    Release(KEY_LBUTTON);
    PressAt(KEY_LBUTTON, 250.0f, 240.0f);
    EXPECT_FALSE(left->IsDragged()) << "no more input";
    Release(KEY_LBUTTON);
    PressAt(KEY_RBUTTON, 350.0f, 240.0f);
    EXPECT_EQ(right->GetWorldAngle(), 0.0f);
    Release(KEY_RBUTTON);

    const int frames = m_Session.StepUntil([this] { return m_Owner.m_nComplete > 0; }, 400);
    // Seven frames have run since the join.
    EXPECT_NEAR(static_cast<float>(frames + 7) * kDt, 3.0f, 2 * kDt);
    m_Session.Advance(2.0f);
    EXPECT_EQ(m_Owner.m_nComplete, 1);
    EXPECT_EQ(m_Owner.m_nClosed, 0);
}

// A field without pieces is complete and tells its owner it has closed on its first update, once.
TEST_F(PuzzlePiecesTest, AnEmptyFieldReportsItselfClosedAtOnce)
{
    EXPECT_TRUE(m_pField->IsComplete());
    EXPECT_EQ(m_Owner.m_nClosed, 0);
    // The frame it joins the entity manager, then its first update.
    m_Session.Step(2);
    EXPECT_EQ(m_Owner.m_nClosed, 1);
    m_Session.Step(5);
    EXPECT_EQ(m_Owner.m_nClosed, 1);
    EXPECT_EQ(m_Owner.m_nComplete, 0);
}

// Fading out takes every piece to alpha 0 within a second; then the owner hears once that the
// field has closed.
TEST_F(PuzzlePiecesTest, TheFieldClosesOnceEveryPieceHasFadedOut)
{
    CPuzzleEntity* pieces[] = {AddPiece(0, 0), AddPiece(1, 0)};
    m_Session.Step();
    m_pField->FadeOutAll();
    EXPECT_TRUE(m_pField->IsClosing());
    m_Session.Advance(0.9f);
    EXPECT_EQ(m_Owner.m_nClosed, 0);
    EXPECT_GT(pieces[1]->GetWorldAlpha(), 0.0f);
    m_Session.Advance(0.2f);
    EXPECT_EQ(m_Owner.m_nClosed, 1);
    EXPECT_EQ(pieces[0]->GetWorldAlpha(), 0.0f);
    m_pField->FadeOutAll();
    m_Session.Advance(1.5f);
    EXPECT_EQ(m_Owner.m_nClosed, 1);
}

// Each piece gets its grid neighbours (right, left, up, down, where they exist), at most a half
// turn, a depth by its place in the list and a place where it lies whole inside the board's frame,
// 24 pixels in from the view's edges, and clear of the button in the top-left corner, whatever the
// draws.
TEST_F(PuzzlePiecesTest, LinkingAndScatteringGiveNeighboursPlacesTurnsAndDepths)
{
    // A 3 x 2 picture, added out of order.
    const std::pair<int, int> cells[] = {{1, 0}, {0, 1}, {2, 1}, {0, 0}, {1, 1}, {2, 0}};
    for (int seed = 1; seed <= 40; ++seed)
    {
        SCOPED_TRACE(seed);
        NewField();
        for (const auto& [kx, ky] : cells)
            AddPiece(kx, ky);
        m_Session.Core().Random_Seed(seed);
        m_pField->LinkAndScatter();
        for (CPuzzleEntity* piece : m_pField->GetPieces())
        {
            const CRect box = piece->GetBoundingBox();
            EXPECT_GE(box.x1, 24.0f);
            EXPECT_LE(box.x2, 776.0f);
            EXPECT_GE(box.y1, 24.0f);
            EXPECT_LE(box.y2, 576.0f);
            EXPECT_FALSE(box.x1 < 140.0f && box.y1 < 80.0f) << "under the button";
        }
    }
    const auto at = [this](int kx, int ky) { return m_pField->FindPiece(kx, ky); };
    EXPECT_EQ(at(1, 0)->GetNeighbours(), (std::vector<CPuzzleEntity*>{at(2, 0), at(0, 0), at(1, 1)}));
    EXPECT_EQ(at(0, 1)->GetNeighbours(), (std::vector<CPuzzleEntity*>{at(1, 1), at(0, 0)}));
    EXPECT_EQ(at(1, 1)->GetNeighbours(), (std::vector<CPuzzleEntity*>{at(2, 1), at(0, 1), at(1, 0)}));
    EXPECT_EQ(at(3, 0), nullptr);

    const std::vector<CPuzzleEntity*>& pieces = m_pField->GetPieces();
    const float depths[] = {12.0f, 12.01f, 12.02f, 12.03f, 12.04f, 12.05f};
    for (std::size_t k = 0; k < pieces.size(); ++k)
    {
        SCOPED_TRACE(k);
        CPuzzleEntity* piece = pieces[k];
        EXPECT_NEAR(piece->m_fDepth, depths[k], 1e-5f);
        const float angle = piece->GetWorldAngle();
        EXPECT_TRUE(angle == 0.0f || angle == 1.5707964f || angle == 3.1415927f) << angle;
    }
}

// A piece is drawn as its whole picture (not the texture's padded size), brightened while it hangs
// on the mouse; a piece whose texture is not there is left out (the level's reader logs it, one line
// for all such parts).
TEST_F(PuzzlePiecesTest, PiecesDrawTheirWholePictureAndAMissingTextureIsLeftOut)
{
    CPuzzleEntity* held = AddPiece(0, 0);
    CPuzzleEntity* lying = AddPiece(1, 0);
    EXPECT_EQ(m_pField->AddPiece("NoSuchPicture", 2, 0), nullptr);
    EXPECT_EQ(m_pField->GetPieces().size(), 2u);

    held->SetWorldPosition(200.0f, 200.0f);
    lying->SetWorldPosition(500.0f, 400.0f);
    m_Session.Step();
    PressAt(KEY_LBUTTON, 200.0f, 200.0f);
    const HTEXTURE texture = m_Session.Engine().m_pResourceManager->GetTexture(kTexture);
    const std::vector<SQuad> quads = m_Session.QuadsOf(texture);
    ASSERT_EQ(quads.size(), 2u);
    // The lying piece is the deeper one now, so it is drawn first.
    EXPECT_EQ(quads[0].blend, BLEND_ALPHABLEND);
    EXPECT_EQ(quads[0].v[0].col, 0xFFFFFFFFu);
    EXPECT_EQ(quads[1].blend, BLEND_COLORADD | BLEND_ALPHABLEND);
    EXPECT_EQ(quads[1].v[0].col, 0xFF161616u);
    for (const SQuad& quad : quads)
    {
        EXPECT_FLOAT_EQ(quad.v[1].x - quad.v[0].x, kWidth);
        EXPECT_FLOAT_EQ(quad.v[3].y - quad.v[0].y, kHeight);
    }
}

} // namespace
