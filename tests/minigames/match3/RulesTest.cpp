/*
 * Drives the match-three board through a scripted engine and checks its rules: swaps and runs,
 * locks and stones, filling, hints, the walker's path and the end of a level. The fixture makes a
 * field with AddField, lays it out from rows of text with Lay, and Play opens it and steps until
 * the pieces have settled. Read turns the live board back into the same kind of text, so that a
 * case compares one picture with another. Tests of pure rules, such as the move search, skip Play
 * and ask the laid board directly. Time moves in fixed frames as a test steps the session, and the
 * fields of a test report to one shared owner whose counts run on from field to field.
 */
#include "minigames/match3/ReplaceField.h"

#include "framework/gui/BestTextEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/Timer.h"
#include "framework/scene/VisualEntities.h"
#include "framework/sound/AudioManager.h"
#include "framework/sound/Track.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Geometry.h"
#include "minigames/frame/HintMiniGameScreen.h"
#include "minigames/match3/CellEntity.h"
#include "minigames/match3/ItemEntity.h"
#include "minigames/match3/Match3Effects.h"
#include "minigames/match3/PathTrail.h"
#include "minigames/match3/StoneEntity.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"
#include "support/Tones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace QLMFramework;

// A power of two, so adding it frame after frame to a float clock stays exact: 64 frames are 1.0 s
// with no rounding, and 100 frames are about 1.56 s.
constexpr float kDt = 1.0f / 64.0f;
// The Windows virtual key code of F1.
constexpr int kF1 = 112;

// Counts the field's callbacks instead of acting on them, so a test can tell "once" from "again",
// not just whether a callback came.
class CFieldOwner : public CFieldListener
{
public:
    void OnFieldClosed() override { ++m_nClosed; }
    void OnLevelComplete() override { ++m_nCompleted; }

    int m_nClosed = 0;
    int m_nCompleted = 0;
};

using Move = std::pair<std::pair<int, int>, std::pair<int, int>>;

// Rules boards in an engine with white sprites, a string table of the texts the board shows and
// the board's sounds.
class Match3RulesTest : public QLMTest::CScriptedEngineTest
{
protected:
    // Writes the resource script, particles and string table before the boot, whose callback
    // points the engine at that script. A sprite, text or sound that a new test needs has to be
    // added here first.
    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        std::string script;
        for (const char* sprite : {"Cell", "CellSelect", "Chain", "Chest", "ChestOpen", "Shock", "Trace",
                                   "Part08", "Part09", "PathTurn", "PathDirect", "PathPoint", "Stone"})
            script += QLMTest::WhiteSpriteScript(sprite, 50, 50, 25, 25);
        for (const char* animation : {"TigerWait", "TigerForward", "TigerRight", "TigerBack"})
            script += std::string("Animation ") + animation +
                      " { texture = Cell rect = 0, 0, 50, 50 hotspot = 25, 25 frames = 1 fps = 1 }\n";
        // The units made by AddField share one white texture: the tests tell pieces apart by type
        // and never by their look.
        script += WhiteTexture("Item", 50, 50);
        QLMTest::WriteTextFile("data/Resource/main.res", script);
        QLMTest::WriteParticleFile("data/Particle/piece_expl.psi", 0.1f, 20, 0.2f);
        QLMTest::WriteParticleFile("data/Particle/trail_replace_path.psi", -1.0f, 100, 0.2f);
        QLMTest::WriteTextFile(
            "data/Text/English.txt",
            "[HGESTRINGTABLE]\nTEXT_MATCH3_FISH_BONUS=\"Fish\"\n"
            "TEXT_MATCH3_WOOD_BONUS=\"Wood\"\nTEXT_MATCH3_COCO_BONUS=\"Coconut\"\n"
            "TEXT_MATCH3_STONE_BONUS=\"Stone\"\n"
            "TEXT_HINT_MATCH3_MOTION=\"Walker\"\nTEXT_HINT_STONE_DESTROY=\"Stone\"\n"
            "TEXT_HINT_MACTH3_CHAIN=\"Chain\"\nTEXT_HINT_STONE_DESTROY_AFTER_KEY=\"Last\"\n");
        // Lists the sounds that the tests ask SoundPlayed about, together with others the board
        // has.
        ASSERT_TRUE(QLMTest::BootWithTones(
            m_Session,
            {"FldOpen", "FldClose", "ItemSlct", "ItemMism", "ItemDes", "LockOpen", "StoneDes", "ChestOpn"},
            [](CEngine& engine) { engine.m_sResourceScript = "data\\Resource\\main.res"; }));
        m_Session.SetDt(kDt);
        // Profiles sit in a manager that is reached globally, so they are cleared on both sides of
        // a test. Only the tutorial hint test makes one.
        GetGameDataManager().ClearProfiles();
    }
    void TearDown() override
    {
        // Done while the session still stands, before the base class takes it down.
        GetGameDataManager().ClearProfiles();
        CScriptedEngineTest::TearDown();
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    // Reads the whole log so far, so a test that counts lines must compare with an earlier count
    // or expect a line once in the whole test.
    std::string Log() { return QLMTest::ReadFile(m_Session.Folder() + "app.log"); }

    // The units, in file order, with their weights; the stones 'X' (a piece of unit 'a' chained to
    // it, bonus wood), 'Y' (the same with two locks, bonus coco) and 'S' (nothing, bonus stone).
    CReplaceField* AddField(const std::vector<std::pair<char, float>>& units = {
                                {'a', 1.0f}, {'b', 1.0f}, {'c', 1.0f}, {'d', 1.0f}, {'e', 1.0f}})
    {
        // The tests never delete a field. They Kill it and, where another board follows in play,
        // step the session before making the next.
        auto* field = new CReplaceField("ReplaceField", m_Owner);
        // Away from the mouse, which rests at the screen's corner.
        field->SetPosition(100.0f, 100.0f);
        for (const auto& [unitChar, rate] : units)
        {
            SMatch3Unit& unit = field->AddUnit();
            unit.m_cChar = unitChar;
            unit.m_sTexture = "ItemTex";
            unit.m_fRate = rate;
        }
        // A key of 0 means that the stone holds no chained piece; the content names the bonus that
        // breaking the stone gives.
        const struct
        {
            char c;
            char key;
            bool twice;
            const char* content;
        } stones[] = {{'X', 'a', false, "wood"}, {'Y', 'a', true, "coco"}, {'S', 0, false, "stone"}};
        for (const auto& kind : stones)
        {
            SMatch3Stone& stone = field->AddStoneKind();
            stone.m_cChar = kind.c;
            stone.m_sTexture = "Stone";
            stone.m_cKey = kind.key;
            stone.m_bDoubleKey = kind.twice;
            stone.m_sContent = kind.content;
        }
        // Added only once its units and stone kinds are complete; the board itself is laid
        // afterwards by the test.
        Manager().AddEntity(field);
        return field;
    }
    // Rows of text, top row first: '-' a hole, '.' an empty cell, 'K' the walker, 'T' the chest,
    // 'X' and 'Y' chained pieces on their stones, a capital a piece of that unit on stone 'S', any
    // other letter a piece of that unit. The path rows give each cell's letter ('-' for none).
    static void Lay(CMatch3Field& field, const std::vector<std::string>& rows,
                    const std::vector<std::string>& path = {})
    {
        // The width comes from the first row, so every row, and every path row, must be at least
        // that long: the loops index them without a check.
        field.SetSize(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
        for (int row = 0; row < field.GetRows(); ++row)
        {
            for (int column = 0; column < field.GetColumns(); ++column)
            {
                // The letters K, T, X and Y are taken before the general capitals, so a unit
                // called 'k', 't', 'x' or 'y' could not be laid on a stone this way.
                const char c = rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
                if (c == '-')
                    continue;
                // The cell comes first, then what stands on it. A hole gets neither cell, piece
                // nor path letter.
                field.AddCell(column, row);
                if (c == 'K')
                    field.AddWalker(column, row);
                else if (c == 'T')
                    field.AddChest(column, row);
                else if (c == 'X' || c == 'Y')
                    field.AddStone(column, row, c);
                else if (c != '.')
                {
                    // The stone goes down before its piece. A capital whose small letter is no
                    // unit leaves a bare stone: with units 'a' to 'd', an 'S' in the text gives a
                    // stone and an empty cell for filling to deal with.
                    if (c >= 'A' && c <= 'Z')
                        field.AddStone(column, row, 'S');
                    for (const SMatch3Unit& unit : field.GetUnits())
                        if (unit.m_cChar == std::tolower(c))
                            field.AddItem(column, row, unit);
                }
                if (!path.empty() &&
                    path[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] != '-')
                    field.SetPathLetter(
                        column, row, path[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
            }
        }
    }
    // The board as Lay reads it; a piece being destroyed reads 'x'.
    static std::vector<std::string> Read(const CMatch3Field& field)
    {
        std::vector<std::string> rows;
        for (int row = 0; row < field.GetRows(); ++row)
        {
            std::string text;
            for (int column = 0; column < field.GetColumns(); ++column)
            {
                // The order of the tests matters. State comes before type, so a piece that is
                // neither idle nor moving reads 'x' whatever it is. Kinds 4 and 5, one and two
                // locks, come before the stone test because chained pieces also stand on stones;
                // once its last lock is gone, the 'a' of an 'X' reads 'A'. A sliding piece already
                // reads in its new cell.
                CItemEntity* item = field.GetItem(column, row);
                if (!field.GetCell(column, row))
                    text += '-';
                else if (!item)
                    text += '.';
                else if (!item->IsIdle() && !item->IsMoving())
                    text += 'x';
                else if (item->GetType() == -107)
                    text += 'K';
                else if (item->GetType() == -207)
                    text += 'T';
                else if (item->GetKind() == 4)
                    text += 'X';
                else if (item->GetKind() == 5)
                    text += 'Y';
                else if (field.GetStone(column, row))
                    text += static_cast<char>(std::toupper(item->GetType()));
                else
                    text += static_cast<char>(item->GetType());
            }
            rows.push_back(text);
        }
        return rows;
    }
    // Flies the cells in, starts play and runs until every piece has popped in.
    void Play(CReplaceField& field)
    {
        // Waits in two stages, since play starts before the new pieces have finished popping in.
        // Each wait is capped at 400 frames, 6.25 s. A failed ASSERT here leaves only this helper,
        // and the calling test runs on.
        field.OpenCells();
        ASSERT_GE(m_Session.StepUntil([&field] { return field.IsPlaying(); }, 400), 0);
        ASSERT_GE(m_Session.StepUntil([&field] { return field.IsSettled(); }, 400), 0);
    }
    // The set of moves FindMove chooses from, found by asking it under many seeds.
    static std::set<Move> MovesFound(CReplaceField& field)
    {
        // FindMove draws one of the possible moves at random, so a single call would show only one
        // of them. The set drops repeats. A move is kept with its ends in the order FindMove gives
        // them, and expected sets must use the same order: {1,1} then {2,1}, not the reverse.
        std::set<Move> found;
        for (unsigned seed = 1; seed <= 60; ++seed)
        {
            // A fresh seed for each round makes the draws vary and yet repeat exactly from one
            // test run to the next.
            std::srand(seed);
            SMatch3Pos a, b;
            if (field.FindMove(a, b))
                found.insert({{a.m_nColumn, a.m_nRow}, {b.m_nColumn, b.m_nRow}});
        }
        return found;
    }
    // Looks only to the right and down from each cell, which is enough: a run of three or more has
    // a leftmost or a topmost piece, and the scan reaches it.
    static bool HasRun(const CMatch3Field& field)
    {
        // Gives 0 for a cell without a piece, so three empty cells in line are not taken for a
        // run. The scan also asks up to two cells beyond the right and bottom edges and relies on
        // getting no piece there.
        const auto type = [&field](int c, int r)
        {
            const CItemEntity* item = field.GetItem(c, r);
            return item ? item->GetType() : 0;
        };
        for (int row = 0; row < field.GetRows(); ++row)
            for (int column = 0; column < field.GetColumns(); ++column)
                if (type(column, row) != 0 && ((type(column, row) == type(column + 1, row) &&
                                                type(column, row) == type(column + 2, row)) ||
                                               (type(column, row) == type(column, row + 1) &&
                                                type(column, row) == type(column, row + 2))))
                    return true;
        return false;
    }
    // Row by row with nulls kept for empty cells, so that index i is always column i % columns and
    // row i / columns, and two snapshots of one board can be compared entry by entry.
    static std::vector<CItemEntity*> Pieces(const CMatch3Field& field)
    {
        std::vector<CItemEntity*> pieces;
        for (int row = 0; row < field.GetRows(); ++row)
            for (int column = 0; column < field.GetColumns(); ++column)
                pieces.push_back(field.GetItem(column, row));
        return pieces;
    }
    // Swaying pieces are known by their selected flag, the same one that a piece under the pointer
    // gets, so the count is only about hints while the pointer is off the board.
    static int ShakingCount(const CMatch3Field& field)
    {
        int count = 0;
        for (const CItemEntity* item : Pieces(field))
            count += item && item->IsSelected() ? 1 : 0;
        return count;
    }
    // Direct children only. Dead ones are passed over because a killed entity can still be in the
    // list.
    template <class T> static std::vector<T*> ChildrenOf(const CEntity& parent)
    {
        std::vector<T*> found;
        for (CEntity* child : parent.m_Children)
            if (auto* t = dynamic_cast<T*>(child); t && !child->m_bDead)
                found.push_back(t);
        return found;
    }
    // The field owns more than one timer and the id tells them apart. Gives null when there is
    // none, so callers must know that the field has it.
    static CTimer* HintTimer(const CReplaceField& field)
    {
        for (CTimer* timer : ChildrenOf<CTimer>(field))
            if (timer->m_nTimerId == 2)
                return timer;
        return nullptr;
    }

    // A member of the fixture, so it is still there while TearDown runs and the last fields may
    // go. Tests with several fields read or reset its counts between them.
    CFieldOwner m_Owner;
};

// The opening sound comes with the field's creation, before any cell is laid or opened; the
// closing one is looked for two frames after Kill.
TEST_F(Match3RulesTest, TheBoardSoundsAsItOpensAndAsItGoes)
{
    CReplaceField* field = AddField();
    EXPECT_TRUE(m_Session.SoundPlayed("FldOpen"));
    EXPECT_FALSE(m_Session.SoundPlayed("FldClose"));
    field->Kill();
    m_Session.Step(2);
    EXPECT_TRUE(m_Session.SoundPlayed("FldClose"));
}

// Each board holds at least one stone, which keeps the level from completing during the case.
// Small letters and capitals in the expected text also show that stones stay put while pieces
// above them change.
TEST_F(Match3RulesTest, ASwapEitherMakesRunsThatAreDestroyedOrIsSwappedBack)
{
    struct SCase
    {
        const char* pName;
        std::vector<std::string> board;
        std::pair<int, int> first, second;
        std::vector<std::string> after; // as the board stands in the frame after both moves ended
        bool mismatch;
    };
    // In the first case, swapping (0,1) and (1,1) turns the middle row "bad" into "abd", and
    // column 0 reads a, a, a. In the L case the 'a' that comes up to (0,2) ends a column run and
    // starts a row run, so five pieces go: three and three with the corner shared. In the chained
    // case the end pieces go but the 'X' turns into 'A', still on its stone.
    const SCase cases[] = {
        {"a column run with the swapped piece in the middle: the bottom piece anchors it",
         {"abc", "bad", "acE"},
         {0, 1},
         {1, 1},
         {"xbc", "xbd", "xcE"},
         false},
        {"five in a row go at once", {"aabaa", "cdaeC"}, {2, 1}, {2, 0}, {"xxxxx", "cdbeC"}, false},
        {"only the second piece makes a run; the first stays moved",
         {"dcd", "adB"},
         {1, 0},
         {1, 1},
         {"xxx", "acB"},
         false},
        {"an L counts as its two straight runs",
         {"abc", "acb", "baa", "adE"},
         {0, 2},
         {0, 3},
         {"xbc", "xcb", "xxx", "bdE"},
         false},
        {"a chained piece in a run loses its lock and stays",
         {"aXb", "bca"},
         {2, 0},
         {2, 1},
         {"xAx", "bcb"},
         false},
        {"no run: both pieces go back",
         {"cdcd", "edec", "eedE"},
         {0, 0},
         {1, 0},
         {"cdcd", "edec", "eedE"},
         true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pName);
        CReplaceField* field = AddField();
        Lay(*field, c.board);
        Play(*field);
        // The answers are dropped on purpose: asking uses up sounds played during the opening, so
        // the checks below speak of this swap alone.
        m_Session.SoundPlayed("ItemDes");
        m_Session.SoundPlayed("ItemMism");
        ASSERT_TRUE(field->Swap(c.first.first, c.first.second, c.second.first, c.second.second));
        // One pending move for each of the two pieces; the board judges the swap only when both
        // have arrived.
        EXPECT_EQ(field->GetMovesPending(), 2);
        ASSERT_GE(m_Session.StepUntil([field] { return field->GetMovesPending() == 0; }, 100), 0);
        // The runs are judged in the frame after the last move ends, so one more step is needed
        // before the board is read.
        m_Session.Step();
        // Holds for the mismatch too: the pieces are back in their old cells at once, although
        // their pictures are still sliding, and Read counts a moving piece as present.
        EXPECT_EQ(Read(*field), c.after);
        EXPECT_EQ(m_Session.SoundPlayed("ItemDes"), !c.mismatch);
        EXPECT_EQ(m_Session.SoundPlayed("ItemMism"), c.mismatch);
        EXPECT_FALSE(field->GetSwapA().IsSet()) << "the pair is forgotten either way";
        // Long enough for a swap back to end. Had the returning pieces been judged as a new swap,
        // the mismatch sound would be heard again.
        m_Session.Advance(0.3f);
        if (c.mismatch)
        {
            EXPECT_EQ(Read(*field), c.board);
            EXPECT_FALSE(m_Session.SoundPlayed("ItemMism")) << "a swap back is not swapped back again";
        }
        // The next case makes its own field in the same session, so this one is killed and given a
        // frame to go.
        field->Kill();
        m_Session.Step();
    }
}

// Follows one chained piece through its life: kind 5 with two locks, 4 with one, 1 when free. The
// first two runs each take a lock, and only the third destroys it.
TEST_F(Match3RulesTest, AChainedPieceWithTwoLocksGoesOnlyAtTheThirdRun)
{
    // Every new piece is an 'a', so the column keeps making runs with the chained 'a' below.
    CReplaceField* field = AddField({{'a', 1.0f}});
    Lay(*field, {"a", "a", "Y"});
    CItemEntity* chained = field->GetItem(0, 2);
    // Play is not used here, because runs start as soon as the board plays and the first could be
    // over before the test began to record.
    field->OpenCells();
    std::vector<int> kinds{chained->GetKind()};
    int destroyedRuns = 0;
    for (int frame = 0; frame < 800 && field->GetStone(0, 2); ++frame)
    {
        m_Session.Step();
        // Compared by pointer: the same piece loses its locks, and it is not replaced by a new one
        // with fewer.
        ASSERT_EQ(field->GetItem(0, 2), chained) << "the chained piece never leaves its stone";
        if (chained->GetKind() != kinds.back())
            kinds.push_back(chained->GetKind());
        // Asked every frame, so each run's sound is counted in the frame it is heard. It has to
        // come before the break, or the third run would be missed.
        destroyedRuns += m_Session.SoundPlayed("ItemDes") ? 1 : 0;
        // A free piece that is neither idle nor moving has begun to be destroyed. Stopping right
        // there lets the next checks see the moment before its stone breaks.
        if (kinds.back() == 1 && !chained->IsIdle() && !chained->IsMoving())
            break;
    }
    EXPECT_EQ(kinds, (std::vector<int>{5, 4, 1}));
    EXPECT_EQ(destroyedRuns, 3);
    // The bonus is paid when the stone breaks, at the end of the destruction, not at its start.
    EXPECT_EQ(field->GetCollected().GetCoco(), 0.0f);
    m_Session.Advance(0.6f);
    EXPECT_EQ(field->GetStone(0, 2), nullptr) << "the third run destroys it and breaks its stone";
    EXPECT_EQ(field->GetCollected().GetCoco(), 1.0f);
}

// Selection is exclusive and one press has four outcomes, depending on the cell: select, deselect,
// move the selection, or swap with a neighbour.
TEST_F(Match3RulesTest, PressingSelectsDeselectsAndSwapsNeighbours)
{
    CReplaceField* field = AddField();
    Lay(*field, {"addb", "ebde", "bXbd"});
    Play(*field);
    // Uses up any earlier sound, so that the check after the press is about that press.
    m_Session.SoundPlayed("ItemSlct");

    field->OnCellPressed(0, 0);
    EXPECT_TRUE(field->GetSelected().Is(0, 0));
    EXPECT_TRUE(field->GetCell(0, 0)->IsSelected());
    EXPECT_TRUE(m_Session.SoundPlayed("ItemSlct"));

    // Lets the hint timer run well past zero, otherwise the check for 0.0 after deselecting would
    // prove nothing.
    m_Session.Advance(2.0f);
    field->OnCellPressed(0, 0);
    EXPECT_FALSE(field->GetSelected().IsSet());
    EXPECT_FALSE(field->GetCell(0, 0)->IsSelected());
    EXPECT_FALSE(m_Session.SoundPlayed("ItemSlct"));
    EXPECT_EQ(HintTimer(*field)->m_fTime, 0.0f) << "deselecting restarts the hint timer";

    field->OnCellPressed(0, 0);
    // Cell (2,0) is two columns from (0,0), so the pair cannot be swapped and the selection moves
    // on.
    field->OnCellPressed(2, 0);
    EXPECT_TRUE(field->GetSelected().Is(2, 0)) << "a piece that is not a neighbour is selected instead";
    EXPECT_FALSE(field->GetCell(0, 0)->IsSelected());
    EXPECT_TRUE(field->GetCell(2, 0)->IsSelected());
    EXPECT_TRUE(m_Session.SoundPlayed("ItemSlct"));

    // Column 1, row 2 holds the 'X' and lies next to neither end of the selection; the press is
    // ignored and the old selection stays.
    field->OnCellPressed(1, 2);
    EXPECT_TRUE(field->GetSelected().Is(2, 0)) << "a chained piece cannot be selected";
    field->OnCellReleased(1, 2);

    CItemEntity* moved = field->GetItem(2, 0);
    // The board changes at once and the picture follows: the piece belongs to (3,0) in the same
    // call, while it is still moving there.
    field->OnCellPressed(3, 0);
    EXPECT_EQ(field->GetItem(3, 0), moved) << "pressing a neighbour swaps the two";
    EXPECT_TRUE(moved->IsMoving());
    EXPECT_FALSE(field->GetSelected().IsSet());
    EXPECT_FALSE(field->GetCell(2, 0)->IsSelected());
    // After the swap A names the cell pressed last, where the selected piece now belongs, and B
    // the cell it came from.
    EXPECT_TRUE(field->GetSwapA().Is(3, 0));
    EXPECT_TRUE(field->GetSwapB().Is(2, 0));
    field->OnCellReleased(3, 0);
}

// Entering a cell has two meanings. With the button up the piece only jiggles; with it held after
// a press, entering a neighbour swaps it with the selected piece.
TEST_F(Match3RulesTest, DraggingFromTheSelectedPieceSwapsAndHoveringJiggles)
{
    CReplaceField* field = AddField();
    Lay(*field, {"cdcd", "edec", "eedE"});
    Play(*field);

    field->OnCellEnter(1, 1);
    EXPECT_TRUE(field->GetItem(1, 1)->IsSelected()) << "a piece under the pointer jiggles";
    field->OnCellLeave(1, 1);
    EXPECT_FALSE(field->GetItem(1, 1)->IsSelected());

    CItemEntity* dragged = field->GetItem(0, 0);
    // Press, enter and release stand for a drag. The release must follow, since the board goes by
    // the button state when the pointer enters the next cell.
    field->OnCellPressed(0, 0);
    field->OnCellEnter(1, 0);
    EXPECT_EQ(field->GetItem(1, 0), dragged);
    EXPECT_TRUE(dragged->IsMoving());
    field->OnCellReleased(1, 0);
    // Covers the slide there and the slide back. The swap makes row 0 "dccd", which completes no
    // run.
    m_Session.Advance(1.0f);
    EXPECT_EQ(field->GetItem(0, 0), dragged) << "no run: swapped back";

    CItemEntity* still = field->GetItem(0, 0);
    // The piece stays selected after this press, so it is only the released button that keeps the
    // next entry from swapping.
    field->OnCellPressed(0, 0);
    field->OnCellReleased(0, 0);
    field->OnCellEnter(1, 0);
    EXPECT_EQ(field->GetItem(0, 0), still) << "with the button up, entering a cell swaps nothing";
}

TEST_F(Match3RulesTest, TheMoveSearchFindsEveryLegalSwapAndOnlyThose)
{
    struct SCase
    {
        const char* pName;
        std::vector<std::string> board;
        std::set<Move> moves;
        // Column and row of a piece to mark before the search; a negative column marks none.
        std::pair<int, int> marked = {-1, -1};
    };
    // In "one move", swapping (1,1) and (2,1) makes row 1 "dcab" and column 2 reads a, a, a.
    // Marking the piece at (2,0), the top of that column, leaves no move on the same board. With
    // the hole, swapping the first two pieces gives "ba-aa", three a's that do not adjoin. In the
    // last case a 'b' coming down from (1,0) would complete "bbb", but the chest in the middle may
    // not give way.
    const SCase cases[] = {
        {"one move", {"cbad", "dacb", "cdad"}, {{{1, 1}, {2, 1}}}},
        {"two moves, each chosen in turn", {"daab", "dadd", "abba"}, {{{0, 1}, {1, 1}}, {{0, 2}, {1, 2}}}},
        {"no move", {"abce", "cdab", "aceb"}, {}},
        {"a chained piece does not move but counts in a run", {"aXb", "bca"}, {{{2, 0}, {2, 1}}}},
        {"a hole ends a run", {"ab-aa", "cdecd"}, {}},
        {"a marked piece counts for nothing", {"cbad", "dacb", "cdad"}, {}, {2, 0}},
        {"the walker and the chest never move", {"KbT", "bTb", "aKa"}, {}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pName);
        // Not opened: the search looks at the board as it is laid out.
        CReplaceField* field = AddField();
        Lay(*field, c.board);
        if (c.marked.first >= 0)
            field->GetItem(c.marked.first, c.marked.second)->m_bMarked = true;
        EXPECT_EQ(MovesFound(*field), c.moves);
        field->Kill();
    }
}

// Checks the result by its properties, not against a fixed board, because the draws are random: no
// cell empty, no run, and pieces that were there still the same objects.
TEST_F(Match3RulesTest, FillingLeavesNoRunAndKeepsWhatIsThere)
{
    struct SCase
    {
        const char* pName;
        std::vector<std::string> board;
        int units;
    };
    // The starting boards have no run of their own, so one found later was made by filling. In
    // "a.a.a" a new 'a' in either gap would join its neighbours into a run. The 'S' of the second
    // case has no unit of that letter, so it is a bare stone whose cell must be filled as well.
    const SCase cases[] = {
        {"an empty ten by ten board, three units", std::vector<std::string>(10, ".........."), 3},
        {"holes, stones and the walker's things, four units", {"K...-", "..X..", "-.S..", "....T"}, 4},
        {"five units around fixed pieces", {"a.a.a", ".....", "b.b.b", "....."}, 5},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pName);
        // One draw may avoid a run by luck, so each board is filled twenty times.
        for (int round = 0; round < 20; ++round)
        {
            std::vector<std::pair<char, float>> units;
            // Weights 1, 2, 3 and so on make the later units more frequent, which makes accidental
            // runs likelier than even weights would.
            for (int u = 0; u < c.units; ++u)
                units.push_back({static_cast<char>('a' + u), 1.0f + static_cast<float>(u)});
            CReplaceField* field = AddField(units);
            Lay(*field, c.board);
            // Taken before filling, with nulls where a piece is to come, to tell old pieces from
            // new ones afterwards.
            const std::vector<CItemEntity*> before = Pieces(*field);
            field->FillWithoutMatches();
            for (int row = 0; row < field->GetRows(); ++row)
            {
                for (int column = 0; column < field->GetColumns(); ++column)
                {
                    if (field->GetCell(column, row))
                    {
                        ASSERT_NE(field->GetItem(column, row), nullptr) << column << ", " << row;
                    }
                }
            }
            ASSERT_FALSE(HasRun(*field));
            const std::vector<CItemEntity*> after = Pieces(*field);
            for (std::size_t i = 0; i < before.size(); ++i)
            {
                if (before[i])
                {
                    EXPECT_EQ(after[i], before[i]);
                }
                else if (after[i])
                {
                    EXPECT_TRUE(after[i]->IsWorldHidden()) << "the caller shows the new pieces";
                }
            }
            field->Kill();
            m_Session.Step();
        }
    }
    // With three or more units none of these boards may fall back on keeping a draw that makes a
    // run, so the line must be missing after all the rounds.
    EXPECT_EQ(Log().find("No match-three unit fits"), std::string::npos);
}

// When every unit would make a run, filling must still end: it keeps the piece, logs the fact once
// and leaves no cell empty.
TEST_F(Match3RulesTest, FillingWithTooFewUnitsKeepsTheDrawInsteadOfHanging)
{
    const std::string line = "No match-three unit fits a cell without a run";
    const auto timesLogged = [this, &line]()
    {
        const std::string log = Log();
        int count = 0;
        // Moves on by one character after each hit, so the same hit is not counted twice.
        for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++count;
        return count;
    };
    struct SCase
    {
        std::vector<std::pair<char, float>> units;
        bool logged;
    };
    // A unit of weight 0 is never drawn, so the second case is as hopeless as the first: three
    // cells in line can only be "aaa". With two real units it depends on the draws: a cell with a,
    // a to its left and b, b above it fits neither.
    const SCase cases[] = {
        {{{'a', 1.0f}}, true},
        {{{'a', 1.0f}, {'b', 0.0f}}, true},
        {{{'a', 1.0f}, {'b', 1.0f}}, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.units.size());
        // The log still holds the lines of earlier cases, so only the increase counts.
        const int before = timesLogged();
        CReplaceField* field = AddField(c.units);
        Lay(*field, std::vector<std::string>(10, ".........."));
        field->FillWithoutMatches();
        // Meets a board that is already full and must add no second line to the log.
        field->FillWithoutMatches();
        for (int row = 0; row < 10; ++row)
        {
            for (int column = 0; column < 10; ++column)
            {
                ASSERT_NE(field->GetItem(column, row), nullptr);
            }
        }
        if (c.logged)
            EXPECT_EQ(timesLogged(), before + 1);
        else
            EXPECT_LE(timesLogged(), before + 1) << "two units may run out of room, and say so once";
        field->Kill();
        m_Session.Step();
    }
}

// A board hangs on the game's seed alone: filling draws on from it and never reseeds it from the
// clock, so the same seed fills the same board and a full board leaves the draws where they were.
TEST_F(Match3RulesTest, FillingDrawsOnFromTheGamesSeedWithoutReseeding)
{
    QLMPlatform::CCore& core = m_Session.Core();
    const auto fill = [this, &core]
    {
        CReplaceField* field = AddField();
        Lay(*field, {"....", "....", "...."});
        // Seeded after the field is made and laid, right before filling, so that only the draws of
        // the filling decide the board.
        core.Random_Seed(7);
        field->FillWithoutMatches();
        std::string board;
        for (int row = 0; row < field->GetRows(); ++row)
        {
            // The types are written as numbers with a space after each, so two different boards
            // cannot run together into the same text; -1 would stand for an empty cell.
            for (int column = 0; column < field->GetColumns(); ++column)
                board += std::to_string(field->GetItem(column, row) ? field->GetItem(column, row)->GetType()
                                                                    : -1) +
                         ' ';
        }
        field->Kill();
        m_Session.Step();
        return board;
    };
    // Two separate fields, one after the other, filled from the same seed.
    EXPECT_EQ(fill(), fill());

    CReplaceField* full = AddField();
    Lay(*full, {"ab", "ba"});
    core.Random_Seed(7);
    // The first number after the seed. Drawn again after filling a full board, it must come out
    // the same; the wide range makes a match by chance very unlikely.
    const int seeded = core.Random_Int(0, 1 << 30);
    core.Random_Seed(7);
    full->FillWithoutMatches();
    EXPECT_EQ(core.Random_Int(0, 1 << 30), seeded);
}

// Four pieces count as fixed here: the walker at (0,0), the 'B' on its stone at (2,1), the chained
// piece at (1,2) and the chest at (3,2). The other eight shake and are then replaced.
TEST_F(Match3RulesTest, ABoardWithoutAMoveShakesThenIsReplacedAroundWhatIsFixed)
{
    CReplaceField* field = AddField();
    Lay(*field, {"Kcce", "adBa", "bXcT"});
    Play(*field);
    // One frame on the settled board is enough for it to find that no move is left.
    m_Session.Step();
    ASSERT_TRUE(field->IsReshufflePending());
    const std::vector<CItemEntity*> before = Pieces(*field);
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            const bool fixed =
                field->GetStone(column, row) || (column == 0 && row == 0) || (column == 3 && row == 2);
            EXPECT_EQ(field->GetItem(column, row)->IsSelected(), !fixed) << column << ", " << row;
        }
    }

    // Ends in the very frame in which the pieces are exchanged, so the new ones are still popping
    // in when they are checked below.
    ASSERT_GE(m_Session.StepUntil([field] { return !field->IsReshufflePending(); }, 200), 0);
    const std::vector<CItemEntity*> after = Pieces(*field);
    for (std::size_t i = 0; i < after.size(); ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_NE(after[i], nullptr);
        // Undoes the row-by-row order of Pieces on this board of four columns: index 6 is column
        // 2, row 1, the 'B'.
        const int column = static_cast<int>(i) % 4;
        const int row = static_cast<int>(i) / 4;
        const bool fixed =
            field->GetStone(column, row) || (column == 0 && row == 0) || (column == 3 && row == 2);
        EXPECT_EQ(after[i] == before[i], fixed);
        if (!fixed)
        {
            EXPECT_FALSE(after[i]->IsIdle()) << "new pieces pop in";
        }
    }
    EXPECT_FALSE(HasRun(*field));
    EXPECT_EQ(Read(*field)[1][2], 'B');
}

// Left alone, the board shows a legal move 10 s after it opens: its two pieces sway wide enough to
// be seen at a glance (the picture leaves its place by more than a tenth of a piece), for 4 s, and
// the hint comes back every 14 s while nobody plays.
TEST_F(Match3RulesTest, OnABoardLaidByHandALegalMoveSwaysPlainlyAfterTenQuietSeconds)
{
    CReplaceField* field = AddField();
    // The only legal move swaps (1,1) and (2,1), which lines up three a's in column 2, so the test
    // knows which two pieces must sway.
    Lay(*field, {"cbad", "dacb", "cdaD"});
    // The hint timer runs from the field's creation.
    float clock = 0.0f;
    float farthest = 0.0f;
    std::vector<std::pair<CSpriteEntity*, CVector>> pictures;
    // Steps while the next frame still ends by the given time, so it stops just short of it:
    // runTo(9.9) ends after 633 frames, at about 9.89 s, and runTo(10.1) after 646, at about 10.09
    // s. Each frame also updates the greatest distance of a picture from its resting place.
    const auto runTo = [&](float time)
    {
        while (clock + kDt <= time)
        {
            m_Session.Step();
            clock += kDt;
            for (const auto& [picture, rest] : pictures)
                farthest = std::max(farthest,
                                    std::hypot(picture->GetWorldX() - rest.x, picture->GetWorldY() - rest.y));
        }
    };
    field->OpenCells();
    runTo(9.9f);
    EXPECT_TRUE(field->IsSettled());
    EXPECT_EQ(ShakingCount(*field), 0);
    // Resting places are taken before the hint begins. The sprites below the pieces are followed,
    // not the pieces, since it is the picture that sways.
    for (const CItemEntity* item : {field->GetItem(1, 1), field->GetItem(2, 1)})
    {
        for (CSpriteEntity* picture : ChildrenOf<CSpriteEntity>(*item))
            pictures.emplace_back(picture, CVector(picture->GetWorldX(), picture->GetWorldY()));
    }
    ASSERT_EQ(pictures.size(), 2u);
    runTo(10.1f);
    EXPECT_EQ(ShakingCount(*field), 2);
    EXPECT_TRUE(field->GetItem(1, 1)->IsSelected());
    EXPECT_TRUE(field->GetItem(2, 1)->IsSelected());
    runTo(13.9f);
    EXPECT_EQ(ShakingCount(*field), 2);
    // A tenth of the 50 pixel piece.
    EXPECT_GT(farthest, 5.0f) << "plainly moving";
    runTo(14.1f);
    EXPECT_EQ(ShakingCount(*field), 0);
    // Exactly zero, not nearly: the sway must put the picture back and leave no remainder that
    // would add up over many hints.
    for (const auto& [picture, rest] : pictures)
        EXPECT_EQ(std::hypot(picture->GetWorldX() - rest.x, picture->GetWorldY() - rest.y), 0.0f)
            << "back in place";
    runTo(23.9f);
    EXPECT_EQ(ShakingCount(*field), 0);
    // The first hint came at 10 s, lasted 4 s and left 10 quiet seconds to pass: 10 + 14 = 24.
    runTo(24.1f);
    EXPECT_EQ(ShakingCount(*field), 2) << "again while nobody plays";
}

// Each pending hint whose subject is on the board is dropped from the profile, but only the last
// one found gets a window. A hint whose condition is not met stays for later, as the last one does
// while the chest is shut.
TEST_F(Match3RulesTest, TutorialHintsShowTheLastFoundAndDropEveryFoundOne)
{
    struct SCase
    {
        const char* pName;
        std::vector<EHint> pending;
        bool useHints;
        bool chestOpen;
        const char* pText; // null: no hint window
        std::pair<int, int> at;
        float offsetY;
        std::vector<EHint> left;
    };
    // On the board below the walker is at (0,0), the first stone met row by row is the 'B' at
    // (2,1), and the chain is the 'X' at (1,2). These are the places the windows are expected at.
    const SCase cases[] = {
        {"all four pending: walker, stone and chain are found, the chain shown",
         {HINT_MATCH3_MOTION, HINT_MATCH3_HINT_STONE_DESTROY, HINT_MATCH3_CHAIN,
          HINT_MATCH3_HINT_STONE_DESTROY_AFTER_KEY},
         true,
         false,
         "Chain",
         {1, 2},
         -75.0f,
         {HINT_MATCH3_HINT_STONE_DESTROY_AFTER_KEY}},
        {"the walker", {HINT_MATCH3_MOTION}, true, false, "Walker", {0, 0}, -50.0f, {}},
        {"the first stone, row by row",
         {HINT_MATCH3_HINT_STONE_DESTROY},
         true,
         false,
         "Stone",
         {2, 1},
         -50.0f,
         {}},
        {"the last stones once the chest is open",
         {HINT_MATCH3_CHAIN, HINT_MATCH3_HINT_STONE_DESTROY_AFTER_KEY},
         true,
         true,
         "Last",
         {2, 1},
         -75.0f,
         {}},
        {"the chest still shut",
         {HINT_MATCH3_HINT_STONE_DESTROY_AFTER_KEY},
         true,
         false,
         nullptr,
         {},
         0.0f,
         {HINT_MATCH3_HINT_STONE_DESTROY_AFTER_KEY}},
        {"hints turned off", {HINT_MATCH3_MOTION}, false, false, nullptr, {}, 0.0f, {HINT_MATCH3_MOTION}},
    };
    GameDataManager& data = GetGameDataManager();
    // The pending hints belong to the active profile, so the test needs one to put them in.
    ASSERT_TRUE(data.CreateProfile("Ann", SHumanLook()));
    ASSERT_TRUE(data.SetActiveProfile("Ann"));
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pName);
        SPlayerProfile* profile = data.GetActiveProfile();
        profile->use_hint = c.useHints;
        SLevelProgress* progress = profile->GetLevelProgress(MAGIC_PLACE_REPLACE);
        // All cases share one profile, so what the last case left pending has to go first.
        progress->VecHint.clear();
        for (const EHint hint : c.pending)
            progress->AddHint(hint);
        CReplaceField* field = AddField();
        field->SetPosition(100.0f, 80.0f);
        field->SetLayer(18.0f);
        Lay(*field, {"Kcce", "adBa", "bXcT"});
        // Opened before play starts, because the hints are looked up once the board is in play.
        if (c.chestOpen)
            dynamic_cast<CAimItem*>(field->GetItem(3, 2))->Open();
        Play(*field);
        m_Session.Step();
        // A reference to the live stack, so the later check of its top sees a window that was
        // opened meanwhile.
        const auto& stack = Manager().GetScreenStack();
        auto* hint = stack.empty() ? nullptr : dynamic_cast<CHintMiniGameScreen*>(stack.back());
        EXPECT_EQ(progress->VecHint, c.left);
        if (!c.pText)
        {
            EXPECT_EQ(hint, nullptr);
            field->Kill();
            m_Session.Step();
            continue;
        }
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->GetText()->m_sText, c.pText);
        EXPECT_EQ(hint->GetText()->m_fY, c.offsetY);
        // Two layers above the 18 given to the field, which puts the window in front of the board.
        EXPECT_EQ(hint->GetWorldLayer(), 20.0f);
        // Pieces and stones stand on their cells.
        CCellEntity* place = field->GetCell(c.at.first, c.at.second);
        EXPECT_FLOAT_EQ(hint->GetWorldX(), place->GetWorldX());
        EXPECT_FLOAT_EQ(hint->GetWorldY(), place->GetWorldY());
        m_Session.Advance(0.5f);
        EXPECT_EQ(stack.back(), hint) << "one window, not one a frame";
        // Taken off the stack before it is killed, so the next case does not find this window on
        // top.
        Manager().RemoveScreen(hint);
        hint->Kill();
        field->Kill();
        m_Session.Step(2);
    }
}

// Follows the walker along "RRR" from (0,0) towards the chest at (3,0). A path cell opens when its
// piece is destroyed right ahead of him, and closes again behind him.
TEST_F(Match3RulesTest, TheWalkerWalksTheClearedPathAndOpensTheChestOnce)
{
    // New pieces are 'n'; the rows below the path keep one legal move of their own.
    CReplaceField* field = AddField({{'n', 1.0f}, {'a', 0.0f}, {'b', 0.0f}, {'c', 0.0f}, {'e', 0.0f}});
    field->SetContent("fish");
    Lay(*field, {"KabT", "bcac", "ebce"}, {"RRR-", "----", "----"});
    Play(*field);
    // Code 11 is a start that leads right and 3 a level stretch; the test of the drawing codes
    // below has the full set.
    EXPECT_EQ(field->GetCell(0, 0)->m_nPathShape, 11);
    EXPECT_EQ(field->GetCell(1, 0)->m_nPathShape, 3);
    CItemEntity* walker = field->GetItem(0, 0);

    // Only the cell right ahead of the walker opens the path: this one refills.
    field->GetItem(2, 0)->Destroy();
    m_Session.Advance(0.6f);
    EXPECT_FALSE(field->GetCell(2, 0)->m_bPathCleared);
    EXPECT_NE(field->GetItem(2, 0), nullptr);
    EXPECT_EQ(field->GetItem(0, 0), walker);
    // Time for the refilled piece to finish popping in before it is destroyed in its turn.
    m_Session.Advance(0.5f);

    // Both go together, so when the cell ahead of the walker is free the one beyond it is free
    // too, and the path opens over both in one go.
    field->GetItem(1, 0)->Destroy();
    field->GetItem(2, 0)->Destroy();
    ASSERT_GE(m_Session.StepUntil([field] { return !field->GetItem(1, 0); }, 100), 0);
    EXPECT_TRUE(field->GetCell(1, 0)->m_bPathCleared);
    EXPECT_TRUE(field->GetCell(2, 0)->m_bPathCleared) << "the whole free stretch ahead opens";
    EXPECT_FALSE(field->GetCell(3, 0)->m_bPathCleared);

    // The next frame the walker sets off, and its old cell grows a piece in the same frame.
    m_Session.Step();
    // He belongs to the next cell as soon as he sets off, while his picture is still on the way.
    EXPECT_EQ(field->GetItem(1, 0), walker);
    EXPECT_TRUE(walker->IsMoving());
    ASSERT_NE(field->GetItem(0, 0), nullptr);
    EXPECT_FALSE(field->GetCell(0, 0)->m_bPathCleared);

    m_Session.Advance(0.45f);
    EXPECT_EQ(field->GetItem(1, 0), walker) << "half a second a cell";
    m_Session.Advance(0.1f);
    EXPECT_EQ(field->GetItem(2, 0), walker);
    EXPECT_FALSE(field->GetCell(1, 0)->m_bPathCleared);
    EXPECT_FALSE(field->IsChestOpen());
    m_Session.SoundPlayed("ChestOpn");

    // He stops on (2,0), the cell before the chest, and opens it from there; the chest's own cell
    // is never entered.
    m_Session.Advance(0.6f);
    EXPECT_TRUE(field->IsWalkerFinished());
    EXPECT_TRUE(field->IsChestOpen());
    EXPECT_TRUE(m_Session.SoundPlayed("ChestOpn"));
    EXPECT_EQ(field->GetCollected().GetFish(), 1.0f);
    EXPECT_EQ(field->GetContent(), "");
    ASSERT_EQ(field->GetBonusTexts().size(), 1u);
    EXPECT_EQ(field->GetBonusTexts()[0]->GetText(), "+1 Fish");
    EXPECT_EQ(field->GetItem(2, 0), walker);
    EXPECT_EQ(m_Owner.m_nCompleted, 0) << "not while the bonus text rises";

    // The level has no stones, so once the text has finished rising nothing else holds back
    // completion.
    m_Session.Advance(2.1f);
    EXPECT_EQ(m_Owner.m_nCompleted, 1);
    EXPECT_EQ(field->GetCollected().GetFish(), 1.0f) << "the content is given once";
    EXPECT_FALSE(m_Session.SoundPlayed("ChestOpn"));
}

// A code names the two sides a cell joins, whichever way the path runs: 1 is top and left, 2 left
// and bottom, 3 left and right, 4 top and right, 5 right and bottom, 6 top and bottom. The cell
// under the walker has 10 to 13 for left, right, up and down instead.
TEST_F(Match3RulesTest, PathCellsGetTheirDrawingCodes)
{
    struct SCase
    {
        std::vector<std::string> path;
        bool start; // the walker stands on the cell looked at
        int column, row;
        int code;
    };
    // "D" above "L" enters the lower cell from the top and leaves left, code 1; "RU" enters its
    // second cell from the left and leaves up, also 1. A cell that no other leads into is drawn
    // straight along its own letter, so a lone "U" or "D" gives 6. A cell without a letter gives
    // 0.
    const SCase cases[] = {
        {{"L"}, true, 0, 0, 10},  {{"R"}, true, 0, 0, 11},      {{"U"}, true, 0, 0, 12},
        {{"D"}, true, 0, 0, 13},  {{"D", "L"}, false, 0, 1, 1}, {{"L", "U"}, false, 0, 0, 2},
        {{"LL"}, false, 1, 0, 3}, {{"D", "R"}, false, 0, 1, 4}, {{"R", "U"}, false, 0, 0, 5},
        {{"RR"}, false, 0, 0, 3}, {{"U", "U"}, false, 0, 0, 6}, {{"RU"}, false, 1, 0, 1},
        {{"UL"}, false, 0, 0, 4}, {{"U"}, false, 0, 0, 6},      {{"D", "D"}, false, 0, 1, 6},
        {{"RD"}, false, 1, 0, 2}, {{"DL"}, false, 0, 0, 5},     {{"D"}, false, 0, 0, 6},
        {{"-R"}, false, 0, 0, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.path[0] + (c.path.size() > 1 ? "/" + c.path[1] : "") + " at " +
                     std::to_string(c.column) + "," + std::to_string(c.row));
        CReplaceField* field = AddField();
        // Empty cells are enough, as the codes come from the letters and the walker alone.
        std::vector<std::string> board(c.path.size(), std::string(c.path[0].size(), '.'));
        if (c.start)
            board[static_cast<std::size_t>(c.row)][static_cast<std::size_t>(c.column)] = 'K';
        Lay(*field, board, c.path);
        field->ComputePathShapes();
        EXPECT_EQ(field->GetCell(c.column, c.row)->m_nPathShape, c.code);
        field->Kill();
    }
}

TEST_F(Match3RulesTest, ALoopingPathNeitherHangsTheOpeningNorSendsTrailsRoundForEver)
{
    CReplaceField* field = AddField();
    // The letters lead (0,0) to (1,0) to (1,1) to (0,1) and back to the start.
    Lay(*field, {"..", ".."}, {"RD", "UL"});
    field->OpenPath(0, 0);
    // Starts from another cell of the same ring, to show that the message is not repeated for a
    // second call.
    field->OpenPath(1, 1);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            EXPECT_TRUE(field->GetCell(column, row)->m_bPathCleared);
    const std::string log = Log();
    const std::string line = "The match-three path leads round in a loop";
    ASSERT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line), log.rfind(line)) << "logged once";

    auto* trail = new CPathTrail(0, 0);
    trail->SetParent(field);
    Manager().AddEntity(trail);
    std::vector<std::pair<int, int>> visited{{0, 0}};
    int frames = 0;
    for (; frames < 600 && !trail->m_bDead; ++frames)
    {
        m_Session.Step();
        // Notes a cell only when it differs from the last one noted, since the trail stays on a
        // cell for several frames.
        if (!trail->m_bDead && visited.back() != std::make_pair(trail->GetColumn(), trail->GetRow()))
            visited.push_back({trail->GetColumn(), trail->GetRow()});
    }
    EXPECT_TRUE(trail->m_bDead) << "the trail ends once its sparks are gone";
    // Each cell once: the trail ends before it would enter (0,0) again.
    EXPECT_EQ(visited, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
}

// Counts a trail at the change from no living trail to some, so one that lives for many frames is
// counted once.
TEST_F(Match3RulesTest, ATrailSetsOffFiveSecondsAfterTheBoardIsMadeThenEveryTwentySeconds)
{
    CReplaceField* field = AddField();
    Lay(*field, {"Kab", "bca", "cab"}, {"RR-", "---", "---"});
    float clock = 0.0f;
    int trails = 0;
    std::vector<float> startedAt;
    // A trail is gone long before the next sets off; a new one may take the old one's address.
    bool wasAlive = false;
    field->OpenCells();
    // Runs just past the third start at 45 s; a fourth would be due only at 65 s.
    while (clock < 46.0f)
    {
        m_Session.Step();
        clock += kDt;
        const std::vector<CPathTrail*> alive = ChildrenOf<CPathTrail>(*field);
        if (!alive.empty() && !wasAlive)
        {
            ++trails;
            startedAt.push_back(clock);
            // It starts at the walker, who stands in column 0.
            EXPECT_EQ(alive.back()->GetColumn(), 0);
        }
        wasAlive = !alive.empty();
    }
    ASSERT_EQ(trails, 3);
    EXPECT_NEAR(startedAt[0], 5.0f, 0.05f);
    EXPECT_NEAR(startedAt[1], 25.0f, 0.1f);
    EXPECT_NEAR(startedAt[2], 45.0f, 0.1f);
}

TEST_F(Match3RulesTest, F1EndsAnyLevelOnlyWhileTheDebugKeyIsSet)
{
    struct SCase
    {
        int debugInfo;
        bool f1;
        bool complete;
    };
    const SCase cases[] = {{0, true, false}, {1, false, false}, {1, true, true}, {2, true, true}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.debugInfo) + (c.f1 ? " with F1" : " without F1"));
        // Set before the field is made, so it holds for the field's whole life.
        m_Session.Core().Ini_SetInt("DEBUG", "DebugInfo", c.debugInfo);
        // The owner is shared by all the cases, so a completion from an earlier one has to be
        // wiped.
        m_Owner.m_nCompleted = 0;
        CReplaceField* field = AddField();
        // Two stones are left on the board, so nothing but the key can complete the level.
        Lay(*field, {"Ade", "eaA"});
        Play(*field);
        if (c.f1)
            m_Session.Press(kF1);
        m_Session.Step();
        // Let go after one frame, or the key would still be down in the next case.
        m_Session.Release(kF1);
        EXPECT_EQ(m_Owner.m_nCompleted, c.complete ? 1 : 0);
        EXPECT_EQ(field->IsPlaying(), !c.complete);
        field->Kill();
        m_Session.Step();
    }
}

// Takes the conditions away one at a time: the stone, then the shut chest, then the bonus text
// still on screen. The level must hold out until the last is gone.
TEST_F(Match3RulesTest, ALevelCompletesWhenNoStoneIsLeftAndTheChestIsOpen)
{
    CReplaceField* field = AddField();
    Lay(*field, {"Teb", "bbA"});
    Play(*field);
    m_Session.Advance(0.5f);
    EXPECT_FALSE(field->IsComplete()) << "a stone is left and the chest is shut";
    // Destroying the piece breaks the stone under it, which is the only stone on this board.
    field->GetItem(2, 1)->Destroy();
    m_Session.Advance(0.6f);
    EXPECT_FALSE(field->HasStones());
    EXPECT_FALSE(field->IsComplete()) << "the chest is still shut";
    dynamic_cast<CAimItem*>(field->GetItem(0, 0))->Open();
    EXPECT_FALSE(field->IsComplete()) << "the stone's bonus text still rises";
    m_Session.Advance(2.0f);
    EXPECT_EQ(m_Owner.m_nCompleted, 1);
    EXPECT_FALSE(field->IsPlaying());
}

// Nothing is laid, so there is no stone and no chest to wait for and the level completes by
// itself. Completion and closing are separate: the field reports closed only after Clear.
TEST_F(Match3RulesTest, ABoardWithoutCellsIsCompleteAtOnceAndClosesOnlyAfterClear)
{
    CReplaceField* field = AddField();
    m_Session.Step(2);
    EXPECT_EQ(m_Owner.m_nCompleted, 1);
    EXPECT_EQ(m_Owner.m_nClosed, 0);
    field->Clear();
    m_Session.Step();
    EXPECT_EQ(m_Owner.m_nClosed, 1);
    // More frames pass to show that neither callback is sent again while the conditions still
    // hold.
    m_Session.Step(5);
    EXPECT_EQ(m_Owner.m_nCompleted, 1);
    EXPECT_EQ(m_Owner.m_nClosed, 1);
}

} // namespace
