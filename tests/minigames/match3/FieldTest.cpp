/*
 * Checks how a match-three board opens, refills its gaps, breaks stones, pays bonuses and closes,
 * by running a real board in a headless engine. A test makes a field with AddField, lays it out
 * from rows of text with Lay, and usually flies the cells in with Open. It then advances frames
 * and compares Read's text, or the field's own getters, with what it expects. What the field tells
 * its listener is counted in the fixture's owner. Lay must come before Open, since play starts on
 * the cells laid by then.
 */
#include "minigames/match3/Match3Field.h"

#include "framework/scene/EntityManager.h"
#include "frontend/PlayScreen.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "gamedata/PlayerProfile.h"
#include "minigames/match3/CellEntity.h"
#include "minigames/match3/ItemEntity.h"
#include "minigames/match3/Match3Effects.h"
#include "minigames/match3/StoneEntity.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// A power of two, so the animations' sums of frame times are exact.
constexpr float kDt = 1.0f / 64.0f;

// Counts the reports instead of noting that they came, so a test can tell a report made once from
// one repeated on later frames.
class CFieldOwner : public CFieldListener
{
public:
    void OnFieldClosed() override { ++m_nClosed; }
    void OnLevelComplete() override { ++m_nCompleted; }

    int m_nClosed = 0;
    int m_nCompleted = 0;
};

// The board without rules: its first fill adds nothing, so the pieces the test lays out are the
// pieces that play, and it is complete when the test says so.
class CTestField : public CMatch3Field
{
public:
    explicit CTestField(CFieldListener& listener) : CMatch3Field("TestField", listener) {}

    // Stands in for the fill at the start of play. The count shows how often play began: 0 before
    // the last cell lands, 1 from then on.
    void FillWithoutMatches() override { ++m_nFills; }
    // The field asks this itself while it plays, so a test sets the flag and steps one frame;
    // nothing has to be called to end the level.
    bool IsComplete() const override { return m_bComplete; }

    int m_nFills = 0;
    bool m_bComplete = false;
};

// A board on its own in an engine with white sprites for the cells and pieces and a short string
// table of the bonus names. New pieces always grow as unit 'n' (the other units have no weight);
// stone 'X' holds a piece of unit 'a' chained to it, stone 'S' nothing.
class Match3FieldTest : public QLMTest::CScriptedEngineTest
{
protected:
    // The sprite script, particle file and string table are written before the boot so that the
    // engine finds them, and the frame time is set afterwards because it belongs to the booted
    // session.
    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        std::string script;
        for (const char* sprite :
             {"Cell", "CellSelect", "Chain", "Chest", "ChestOpen", "Shock", "Part08", "Part09", "Stone"})
            script += QLMTest::WhiteSpriteScript(sprite, 50, 50, 25, 25);
        // The walker's animations borrow the Cell texture and have a single frame: the tests need
        // the names to exist, not the pictures to differ.
        for (const char* animation : {"TigerWait", "TigerForward", "TigerRight", "TigerBack"})
            script += std::string("Animation ") + animation +
                      " { texture = Cell rect = 0, 0, 50, 50 hotspot = 25, 25 frames = 1 fps = 1 }\n";
        script += WhiteTexture("Item", 50, 50);
        QLMTest::WriteParticleFile("data/Particle/piece_expl.psi", 0.1f, 20, 0.2f);
        QLMTest::WriteTextFile("data/Text/English.txt",
                               "[HGESTRINGTABLE]\nTEXT_MATCH3_WOOD_BONUS=\"Wood\"\n"
                               "TEXT_MATCH3_STONE_BONUS=\"Stone\"\nTEXT_MATCH3_SKINES_BONUS=\"Skin\"\n"
                               "TEXT_MATCH3_BANANAS_BONUS=\"Banana\"\nTEXT_MATCH3_COCO_BONUS=\"Coconut\"\n"
                               "TEXT_MATCH3_FISH_BONUS=\"Fish\"\n");
        ASSERT_TRUE(BootOnScript(script));
        m_Session.SetDt(kDt);
    }
    void TearDown() override
    {
        // The game data is reached through a global accessor and not through the session, so
        // profiles made by one test are cleared here before the next one runs.
        GetGameDataManager().ClearProfiles();
        CScriptedEngineTest::TearDown();
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }

    // Makes a field with its units and stone kinds but no size and no cells; the caller lays those
    // out. Once added, the field belongs to the entity manager, so tests end it with Kill and do
    // not delete it.
    CTestField* AddField()
    {
        auto* field = new CTestField(m_Owner);
        // Away from the mouse, which rests at the screen's corner.
        field->SetPosition(100.0f, 100.0f);
        // The order counts: 'n' comes first, so GetUnits()[0] is the unit that new pieces grow as.
        for (char unit : {'n', 'a', 'b'})
        {
            SMatch3Unit& added = field->AddUnit();
            added.m_cChar = unit;
            added.m_sTexture = "ItemTex";
            // With rates of 1, 0 and 0 the random pick has one possible result, which lets the
            // tests state the refilled board exactly.
            added.m_fRate = unit == 'n' ? 1.0f : 0.0f;
        }
        SMatch3Stone& chained = field->AddStoneKind();
        chained.m_cChar = 'X';
        chained.m_sTexture = "Stone";
        chained.m_cKey = 'a';
        chained.m_sContent = "wood";
        SMatch3Stone& plain = field->AddStoneKind();
        plain.m_cChar = 'S';
        plain.m_sTexture = "Stone";
        plain.m_sContent = "stone";
        Manager().AddEntity(field);
        return field;
    }

    // Rows of text, top row first: '-' a hole, '.' an empty cell, '_' an empty cell kept clear for
    // the walker, 'K' the walker, 'T' the chest, 'X' and 'S' their stones, any other letter a piece
    // of that unit.
    static void Lay(CMatch3Field& field, const std::vector<std::string>& rows)
    {
        // The width is taken from the first row, so there must be at least one row and the others
        // must be as long. For example {"ab", "ba", "ab"} gives 2 columns and 3 rows.
        field.SetSize(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
        for (int row = 0; row < field.GetRows(); ++row)
        {
            for (int column = 0; column < field.GetColumns(); ++column)
            {
                const char c = rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
                if (c == '-')
                    continue;
                // The cell has to exist before anything is put on it, because the field refuses
                // pieces and stones where there is no cell.
                field.AddCell(column, row);
                if (c == '_')
                    field.GetCell(column, row)->m_bPathCleared = true;
                else if (c == 'K')
                    field.AddWalker(column, row);
                else if (c == 'T')
                    field.AddChest(column, row);
                else if (c == 'X' || c == 'S')
                    field.AddStone(column, row, c);
                else if (c != '.')
                    for (const SMatch3Unit& unit : field.GetUnits())
                        if (unit.m_cChar == c)
                            field.AddItem(column, row, unit);
            }
        }
    }
    // The board as Lay reads it; a stone without a piece reads '.'.
    static std::vector<std::string> Read(const CMatch3Field& field)
    {
        // Reads the board's own record of what is where, not positions on screen. A piece still
        // falling therefore already shows in the cell it is bound for.
        std::vector<std::string> rows;
        for (int row = 0; row < field.GetRows(); ++row)
        {
            std::string text;
            for (int column = 0; column < field.GetColumns(); ++column)
            {
                // The tests below run from special to plain. The walker and the chest are told by
                // their types before the kind is looked at, so they cannot read as 'X'. A plain
                // piece's type is its unit's letter, which is why it can be cast straight to a
                // character.
                CItemEntity* item = field.GetItem(column, row);
                if (!field.GetCell(column, row))
                    text += '-';
                else if (!item)
                    text += field.GetCell(column, row)->m_bPathCleared ? '_' : '.';
                else if (item->GetType() == -107)
                    text += 'K';
                else if (item->GetType() == -207)
                    text += 'T';
                else if (item->GetKind() != 1)
                    text += 'X';
                else
                    text += static_cast<char>(item->GetType());
            }
            rows.push_back(text);
        }
        return rows;
    }
    // Flies the cells in and runs until the board plays.
    void Open(CTestField& field)
    {
        field.OpenCells();
        // 400 frames of 1/64 s allow 6.25 s. A failed ASSERT leaves this helper but not the test
        // that called it, so the test's later checks still run on a board that is not playing.
        ASSERT_GE(m_Session.StepUntil([&field] { return field.IsPlaying(); }, 400), 0);
    }

    // Shared by the fields of one test, so its counts add up from field to field; a test that
    // loops over several boards resets the count it checks.
    CFieldOwner m_Owner;
};

// Follows one board through its whole life. The checks stand on either side of the two moments
// that matter: 0.70 s and 0.80 s around the landing at 0.73 s, then 1.9 s and 2.1 s around the end
// of the closing.
TEST_F(Match3FieldTest, PlayStartsOnceTheLastCellHasFlownInAndTheBoardReportsClosedOnceAfterClear)
{
    CTestField* field = AddField();
    Lay(*field, {"ab", "ba", "ab"});
    field->OpenCells();
    // The last cell (column 1, row 2) lands at 0.7 s plus its delay of 0.03 s.
    m_Session.Advance(0.70f);
    EXPECT_FALSE(field->IsPlaying());
    EXPECT_EQ(field->m_nFills, 0);
    m_Session.Advance(0.1f);
    EXPECT_TRUE(field->IsPlaying());
    EXPECT_EQ(field->m_nFills, 1);
    EXPECT_FALSE(field->GetItem(0, 0)->IsIdle()) << "the pieces pop in as play starts";

    m_Session.Advance(5.0f);
    EXPECT_EQ(field->m_nFills, 1);
    EXPECT_EQ(m_Owner.m_nClosed, 0) << "a board reports closed only after Clear";

    // Taken before Clear, because the field forgets its pieces there and GetItem gives null
    // afterwards, while the piece itself lives on to play its hop.
    CItemEntity* piece = field->GetItem(1, 1);
    field->Clear();
    EXPECT_FALSE(field->IsPlaying());
    EXPECT_EQ(field->GetCell(0, 0), nullptr);
    EXPECT_EQ(field->GetItem(1, 1), nullptr);
    EXPECT_FALSE(piece->IsIdle()) << "the pieces hop off the board";
    // The first cell fades out in 2 s, the others sooner.
    m_Session.Advance(1.9f);
    EXPECT_EQ(m_Owner.m_nClosed, 0);
    m_Session.Advance(0.2f);
    EXPECT_EQ(m_Owner.m_nClosed, 1);
    m_Session.Advance(1.0f);
    EXPECT_EQ(m_Owner.m_nClosed, 1);
    EXPECT_EQ(field->m_nFills, 1);
}

// Clears at 0.3 s, when no cell can have landed, since a flight takes at least 0.7 s. The 3 s that
// follow outlast both the flight and the 2 s closing, so a late start of play would show, and so
// would a second closed report.
TEST_F(Match3FieldTest, ABoardClearedWhileItFliesInNeverStartsPlay)
{
    CTestField* field = AddField();
    Lay(*field, {"ab", "ba"});
    field->OpenCells();
    m_Session.Advance(0.3f);
    field->Clear();
    m_Session.Advance(3.0f);
    EXPECT_EQ(field->m_nFills, 0);
    EXPECT_FALSE(field->IsPlaying());
    EXPECT_EQ(m_Owner.m_nClosed, 1);
}

TEST_F(Match3FieldTest, PiecesFallStraightFirstAndSlideOnlyIntoCellsTheirColumnCannotRefill)
{
    // New pieces are 'n': they show where something grew because nothing could fall in.
    struct SCase
    {
        const char* pName;
        std::vector<std::string> before;
        std::vector<std::string> after;
    };
    // Take the slide from the left: the gap at column 1, row 2 lies under a hole, so 'b' at column
    // 0, row 1 moves into it, the 'a' above 'b' drops one row and an 'n' grows at the top. In the
    // case after it, the 'a' above the gap wins over the 'b' beside it. Rows such as "aaa" stay
    // whole because this board has no matching, so they serve as a floor.
    const SCase cases[] = {
        {"an empty top cell grows a piece", {"a.a", "aaa"}, {"ana", "aaa"}},
        {"a piece falls and the top grows", {"a", "."}, {"n", "a"}},
        {"a gap under two pieces", {"b", "a", "."}, {"n", "b", "a"}},
        {"pieces stop above a hole; the cell under it grows", {"a", "-", "."}, {"a", "-", "n"}},
        {"under a hole with neighbours, a piece slides in from the left",
         {"aaa", "b-a", "a.a"},
         {"naa", "a-a", "aba"}},
        {"straight down before diagonally", {"ba", "a."}, {"bn", "aa"}},
        {"under a chained piece, a neighbour slides in", {"bXa", "a.a"}, {"nXa", "aba"}},
        {"under a chained piece between holes, a piece grows", {"-X-", "-.-"}, {"-X-", "-n-"}},
        {"under the walker and the chest, pieces slide in", {"KbT", "...", "aaa"}, {"KnT", "nbn", "aaa"}},
        {"nothing falls or grows into a cell kept for the walker", {"a", "_"}, {"a", "_"}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pName);
        CTestField* field = AddField();
        Lay(*field, c.before);
        Open(*field);
        // A fixed wait, long enough for the longest chain of falls and growth in the table to come
        // to rest.
        m_Session.Advance(3.0f);
        EXPECT_EQ(Read(*field), c.after);
        // The step after the kill lets the manager drop this board before the next case adds its
        // own.
        field->Kill();
        m_Session.Step();
    }
}

// The report is made for column 1, row 1, an empty cell between the two falling pieces. Both are
// its neighbours by the cells they are bound for, and they differ only in how far they have come.
TEST_F(Match3FieldTest, NeighboursOfAReportingPieceLandAtOnceWhenNearlyThere)
{
    // Not opened: the board does not play, so only the test moves pieces.
    CTestField* field = AddField();
    Lay(*field, {"a.a", "..."});
    // Two frames of 0.0975 s make 0.195 s, which is 97.5 % of a 0.2 s fall, and one frame makes
    // 48.75 %. Starting the right piece a frame later gives the two stages.
    m_Session.SetDt(0.0975f);
    CItemEntity* left = field->GetItem(0, 0);
    CItemEntity* right = field->GetItem(2, 0);
    // An animation made between frames joins the manager in the next frame and runs from the one
    // after.
    field->FallStep(0, 0);
    m_Session.Step();
    field->FallStep(2, 0);
    m_Session.Step(2);
    ASSERT_TRUE(left->IsMoving());
    ASSERT_TRUE(right->IsMoving());

    // The left piece is 97.5 % of the way down, the right one not half.
    field->OnItemDestroyed(1, 1);
    EXPECT_FALSE(left->IsMoving());
    // Exactly one row of 50 pixels: the piece is put on its cell and not left at the 48.75 it had
    // reached.
    EXPECT_EQ(left->m_fY, 50.0f);
    EXPECT_TRUE(right->IsMoving());
    EXPECT_EQ(field->GetItem(0, 1), left);
    // The right piece is listed in its new cell although it is still moving: the board's record
    // changes when a fall starts, not when it ends.
    EXPECT_EQ(field->GetItem(2, 1), right);
}

// The words must match exactly: "Wood" and "bananas" add nothing, and "%s%n" is treated as one
// more unknown word. The board is never opened, so bonuses and their texts work without play.
TEST_F(Match3FieldTest, EachOfTheSixBonusWordsAddsOneAndFloatsItsNameAboveThePoint)
{
    struct SCase
    {
        const char* pWord;
        const char* pText; // null: nothing shown
        SCargo expected;
    };
    // Builds the expected stock by the same Add calls on an empty cargo, so amounts are compared
    // with the result of adding one.
    auto cargo = [](auto add)
    {
        SCargo stock;
        add(stock);
        return stock;
    };
    const SCase cases[] = {
        {"wood", "+1 Wood", cargo([](SCargo& s) { s.AddWood(1); })},
        {"stone", "+1 Stone", cargo([](SCargo& s) { s.AddStones(1); })},
        {"skines", "+1 Skin", cargo([](SCargo& s) { s.AddSkins(1); })},
        {"banana", "+1 Banana", cargo([](SCargo& s) { s.AddBananas(1.0f); })},
        {"coco", "+1 Coconut", cargo([](SCargo& s) { s.AddCoco(1.0f); })},
        {"fish", "+1 Fish", cargo([](SCargo& s) { s.AddFish(1.0f); })},
        {"", nullptr, SCargo()},
        {"Wood", nullptr, SCargo()},
        {"bananas", nullptr, SCargo()},
        {"%s%n", nullptr, SCargo()},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pWord);
        CTestField* field = AddField();
        field->SetPosition(100.0f, 50.0f);
        field->CollectBonus(c.pWord, 300.0f, 200.0f);
        const SCargo& got = field->GetCollected();
        EXPECT_EQ(got.GetWood(), c.expected.GetWood());
        EXPECT_EQ(got.GetStones(), c.expected.GetStones());
        EXPECT_EQ(got.GetSkins(), c.expected.GetSkins());
        EXPECT_EQ(got.GetBananas(), c.expected.GetBananas());
        EXPECT_EQ(got.GetCoco(), c.expected.GetCoco());
        EXPECT_EQ(got.GetFish(), c.expected.GetFish());
        if (!c.pText)
        {
            EXPECT_TRUE(field->GetBonusTexts().empty());
            field->Kill();
            continue;
        }
        ASSERT_EQ(field->GetBonusTexts().size(), 1u);
        CTextMatch3Entity* text = field->GetBonusTexts()[0];
        EXPECT_EQ(text->GetText(), c.pText);
        EXPECT_EQ(text->m_pParent, field);
        EXPECT_EQ(text->GetWorldX(), 300.0f);
        // The point is given in world coordinates and the text floats 40 pixels above it: 200 - 40
        // = 160. As a child of the field at (100, 50), the text has to be placed relative to it to
        // end up there.
        EXPECT_EQ(text->GetWorldY(), 160.0f);
        // The text rises and fades in two seconds, then the board lets it go.
        m_Session.Advance(1.9f);
        EXPECT_EQ(field->GetBonusTexts().size(), 1u);
        m_Session.Advance(0.2f);
        EXPECT_TRUE(field->GetBonusTexts().empty());
        field->Kill();
    }
}

// Stone 'S' is laid without a piece, so the second after opening lets the 'b' above fall onto it.
// Destroying that piece is what breaks the stone.
TEST_F(Match3FieldTest, ADestroyedPieceBreaksTheStoneUnderItForItsBonus)
{
    CTestField* field = AddField();
    Lay(*field, {"bX", "Sb"});
    Open(*field);
    m_Session.Advance(1.0f);
    // The position is read now because the stone is gone by the time the bonus text is checked.
    CStoneEntity* stone = field->GetStone(0, 1);
    const float stoneX = stone->GetWorldX();
    const float stoneY = stone->GetWorldY();
    field->GetItem(0, 1)->Destroy();
    m_Session.Advance(0.6f);

    EXPECT_EQ(field->GetStone(0, 1), nullptr);
    EXPECT_NE(field->GetStone(1, 0), nullptr) << "the chained piece still sits on its stone";
    EXPECT_EQ(field->GetCollected().GetStones(), 1);
    ASSERT_EQ(field->GetBonusTexts().size(), 1u);
    EXPECT_EQ(field->GetBonusTexts()[0]->GetText(), "+1 Stone");
    EXPECT_FLOAT_EQ(field->GetBonusTexts()[0]->GetWorldX(), stoneX);
    // The text rises 20 pixels in 2 s, so the 1 pixel of tolerance covers a tenth of a second of
    // rising since the stone broke.
    EXPECT_NEAR(field->GetBonusTexts()[0]->GetWorldY(), stoneY - 40.0f, 1.0f);
    EXPECT_TRUE(field->HasStones());
}

// Both rounds have an active profile, so the play screen is the one thing that differs. The round
// without it comes first, and the profiles are made anew in each so that no stock carries over.
TEST_F(Match3FieldTest, CompletionPaysTheCollectedStockOnlyWithAGameController)
{
    for (const bool withController : {false, true})
    {
        SCOPED_TRACE(withController ? "with a game controller" : "from the main menu");
        GameDataManager& data = GetGameDataManager();
        data.ClearProfiles();
        ASSERT_TRUE(data.CreateProfile("Ann", SHumanLook()));
        ASSERT_TRUE(data.SetActiveProfile("Ann"));
        CPlayScreen* controller = nullptr;
        if (withController)
        {
            controller = new CPlayScreen();
            Manager().AddEntity(controller);
        }
        m_Owner.m_nCompleted = 0;
        CTestField* field = AddField();
        Lay(*field, {"ab"});
        Open(*field);
        field->CollectBonus("wood", 0.0f, 0.0f);
        field->CollectBonus("fish", 0.0f, 0.0f);
        m_Session.Step();
        EXPECT_EQ(m_Owner.m_nCompleted, 0);

        field->m_bComplete = true;
        m_Session.Step();
        EXPECT_FALSE(field->IsPlaying());
        EXPECT_EQ(m_Owner.m_nCompleted, 1);
        // The flag stays true for these 32 frames, so a field that went on asking after the end
        // would report again.
        m_Session.Advance(0.5f);
        EXPECT_EQ(m_Owner.m_nCompleted, 1) << "once";
        const SCargo& stock = data.GetActiveProfile()->m_Cargo;
        EXPECT_EQ(stock.GetWood(), withController ? 1 : 0);
        EXPECT_EQ(stock.GetFish(), withController ? 1.0f : 0.0f);
        field->Kill();
        if (controller)
            controller->Kill();
        m_Session.Step();
    }
}

// The field is made directly because AddField would give it units. The empty cells keep asking for
// pieces, yet the message must not be repeated for each attempt.
TEST_F(Match3FieldTest, ALevelWithoutUnitsGrowsNothingAndSaysSoOnce)
{
    auto* field = new CTestField(m_Owner);
    Manager().AddEntity(field);
    Lay(*field, {"..", ".."});
    Open(*field);
    m_Session.Advance(1.0f);
    EXPECT_EQ(Read(*field), (std::vector<std::string>{"..", ".."}));
    // Asked before the log is read, so this extra pick is covered by the check for a single
    // message too.
    EXPECT_EQ(field->PickUnit(), nullptr);
    const std::string log = QLMTest::ReadFile(m_Session.Folder() + "app.log");
    const std::string line = "The match-three level has no unit";
    ASSERT_NE(log.find(line), std::string::npos) << log;
    // The first and the last find agree only if the line occurs a single time.
    EXPECT_EQ(log.find(line), log.rfind(line)) << "logged once";
}

// Column 0, row 0 is a hole and the board is 2 x 2, so columns 2 and -1 lie outside it. Refused
// calls must leave no trace, and the accepted ones between them show that the same calls work on a
// free cell.
TEST_F(Match3FieldTest, BuildingRefusesPlacesWithoutACellOrAlreadyTaken)
{
    CTestField* field = AddField();
    Lay(*field, {"-.", ".."});
    field->AddCell(2, 0);
    field->AddCell(-1, 0);
    field->AddItem(0, 0, field->GetUnits()[0]);
    field->AddWalker(0, 0);
    field->AddChest(0, 0);
    field->AddStone(0, 0, 'S');
    field->AddStone(1, 0, 'Q');
    field->AddStone(1, 1, 'S');
    CStoneEntity* stone = field->GetStone(1, 1);
    field->AddStone(1, 1, 'X');
    field->AddWalker(1, 0);
    field->AddChest(1, 0);
    field->SetPathLetter(0, 0, 'R');
    field->SetPathLetter(1, 0, 'D');

    // The 'K' shows that the chest did not replace the walker, and the stone at column 1, row 1
    // reads '.' because it carries no piece.
    EXPECT_EQ(Read(*field), (std::vector<std::string>{"-K", ".."}));
    EXPECT_EQ(field->GetStone(0, 0), nullptr);
    EXPECT_EQ(field->GetStone(1, 0), nullptr) << "no stone kind has the letter Q";
    EXPECT_EQ(field->GetStone(1, 1), stone);
    EXPECT_EQ(field->GetItem(1, 1), nullptr) << "the second stone and its chained piece were refused";
    EXPECT_EQ(field->GetCell(1, 0)->m_cDirection, 'D');
    // Column 1 is the accepted walker's; the one refused at column 0 was not recorded. The chest
    // was refused both times, so its cell keeps the -1 that means none.
    EXPECT_EQ(field->GetWalkerStart().m_nColumn, 1);
    EXPECT_EQ(field->GetChestCell().m_nColumn, -1);
    EXPECT_EQ(field->GetCell(2, 0), nullptr);
}

} // namespace
