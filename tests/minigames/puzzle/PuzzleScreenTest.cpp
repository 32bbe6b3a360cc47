#include "minigames/puzzle/PuzzleScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/BestTextEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "frontend/PlayScreen.h"
#include "frontend/QuestionScreen.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "gamedata/PlayerProfile.h"
#include "kit/FontRegistry.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "minigames/frame/SkipButtonEntity.h"
#include "minigames/frame/StartHintMiniGameScreen.h"
#include "minigames/puzzle/PuzzleEntity.h"
#include "minigames/puzzle/PuzzleField.h"
#include "platform/InputState.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMPlatform::KEY_ENTER;
using QLMPlatform::KEY_ESCAPE;

constexpr float kDt = 1.0f / 64.0f;
// Long enough for a window's fade in or out, or the pieces' fade, to end.
constexpr float kSettled = 1.5f;
// The pieces' fade, then the screen's own.
constexpr float kGone = 2.0f;
constexpr float kPieceWidth = 100.0f, kPieceHeight = 80.0f;

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Two pieces side by side: the smallest whole picture.
const char* const kTwoPieces = "<part x=\"0\" y=\"0\" kx=\"0\" ky=\"0\" texture=\"PartA\"/>\n"
                               "<part x=\"100\" y=\"0\" kx=\"1\" ky=\"0\" texture=\"PartB\"/>\n";

GameDataManager& Data()
{
    return GetGameDataManager();
}

// The session's folder doubles as the game folder: the puzzle's pictures in its resource group,
// with one more that nothing draws, the button looks and the windows' frame on white textures, a
// font and the texts the screen and its windows ask for. The test writes the level files and the
// puzzle's level list. There is no starting island, so the island that a controller opens ends in
// its "NoStartingIsland" message. One profile, "Ann", is active. Frames are 1/64 s.
class PuzzleScreenTest : public QLMTest::CScriptedEngineTest
{
protected:
    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        QLMTest::WriteWhiteTexture("data/Texture/looks.png", 138, 140);
        QLMTest::WriteWhiteTexture("data/Texture/window.png", 64, 64);
        QLMTest::WriteWhiteTexture("data/Texture/back.png", 800, 600);
        QLMTest::WriteWhiteTexture("data/Texture/part.png", static_cast<int>(kPieceWidth),
                                   static_cast<int>(kPieceHeight));
        const std::string script =
            "Texture Looks { filename = \"data\\Texture\\looks.png\" }\n"
            "Texture WindowOptimal { filename = \"data\\Texture\\window.png\" }\n"
            "Sprite ButtonWhite { texture = Looks rect = 0, 0, 138, 140 }\n"
            "Texture Background_Puzzle { filename = \"data\\Texture\\back.png\" resgroup = 106 }\n"
            "Texture PartA { filename = \"data\\Texture\\part.png\" resgroup = 106 }\n"
            "Texture PartB { filename = \"data\\Texture\\part.png\" resgroup = 106 }\n"
            "Texture Unused106 { filename = \"data\\Texture\\part.png\" resgroup = 106 }\n";
        QLMTest::WriteGlyphFont("zombi_0", 8, 10);
        QLMTest::WriteTextFile("data/Text/English.txt",
                               "[HGESTRINGTABLE]\nSKIP=\"Skip\"\nEXIT=\"Exit\"\nYES=\"Yes\"\nNO=\"No\"\n"
                               "OK=\"OK\"\nQ_ESCAPE_MINI_GAME=\"Leave?\"\nLEVELCOMPLETE=\"Solved!\"\n"
                               "LEVEL_COMPLETE_SKILL=\"100% solved: %d experience, %s.\"\n"
                               "TEXT_START_MINI_GAME_3=\"Put the picture together.\"\n");
        ASSERT_TRUE(BootOnScript(script));
        m_Session.SetDt(kDt);
        GetFontRegistry().AddFont("Zombi_0", "data\\Font\\zombi_0.fnt");
        Data().ClearProfiles();
        ASSERT_TRUE(Data().CreateProfile("Ann", SHumanLook()));
        ASSERT_TRUE(Data().SetActiveProfile("Ann"));
        m_SavedLists = Data().m_LevelLists;
        Data().m_LevelLists.erase(MAGIC_PLACE_PUZZLE);
        m_nBootLog = QLMTest::ReadFile(m_Session.Folder() + "app.log").size();
        // The screen below the game: the mini-game list, or the island's place.
        m_pBelow = new CScreenEntity();
        Manager().AddEntity(m_pBelow);
        Manager().PushScreen(m_pBelow);
        m_Session.Step();
    }
    void TearDown() override
    {
        CScriptedEngineTest::TearDown();
        Data().m_LevelLists = m_SavedLists;
        Data().ClearProfiles();
        GetFontRegistry().Clear();
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    ResourceManager& Resources() { return *m_Session.Engine().m_pResourceManager; }
    CEntity* Top() { return Manager().GetScreenStack().back(); }
    std::string Log() { return QLMTest::ReadFile(m_Session.Folder() + "app.log").substr(m_nBootLog); }

    // Appends a level to the puzzle's list, its file holding the text as it is.
    void AddLevelFile(const std::string& text)
    {
        auto& list = Data().m_LevelLists[MAGIC_PLACE_PUZZLE];
        const std::string name = "level_" + std::to_string(list.size()) + ".xml";
        QLMTest::WriteTextFile("data/Location/Puzzle/" + name, text);
        list.push_back({"data\\Location\\Puzzle\\" + name, 400.0f, 300.0f});
    }
    void AddLevel(const std::string& parts)
    {
        AddLevelFile("<?xml version=\"1.0\"?>\n<level>\n" + parts + "</level>\n");
    }
    CPlayScreen* StartController()
    {
        auto* controller = new CPlayScreen();
        Manager().AddEntity(controller);
        return controller;
    }
    // As the controller or the games list opens it, for a player who has read the rules.
    CTheGameScreenPuzzle* Open(bool rulesRead = true)
    {
        Data().GetActiveProfile()->GetLevelProgress(MAGIC_PLACE_PUZZLE)->hint = !rulesRead;
        CTheGameScreenPuzzle* screen = OpenPuzzleLevel(0);
        m_Session.Step(2);
        return screen;
    }
    // Lays every piece upright at its place in the picture, as a player would.
    static void Assemble(CTheGameScreenPuzzle& screen)
    {
        for (CPuzzleEntity* piece : screen.GetField()->GetPieces())
        {
            piece->SetAngle(0.0f);
            piece->SetWorldPosition(200.0f + piece->GetHomeX() + kPieceWidth / 2,
                                    150.0f + piece->GetHomeY() + kPieceHeight / 2);
        }
    }
    // The text of the result window on top of the stack, or a note that there is none.
    std::string WinText()
    {
        auto* message = dynamic_cast<CWinMiniGameScreen*>(Top());
        if (!message || message->GetName() != "WinScreen")
            return "(no result window)";
        return message->GetText() ? message->GetText()->m_sText : "(no text)";
    }
    bool IsGroupMade() { return Resources().FindDescriptor(RES_TEXTURE, "Unused106")->IsMade(); }

    CScreenEntity* m_pBelow = nullptr;
    std::map<std::int32_t, std::vector<SLevelEntry>> m_SavedLists;
    std::size_t m_nBootLog = 0;
};

// The level maker makes the screen at layer 29 over the puzzle's pictures, which it holds until it
// is gone; the field stands at 30 and the Skip button above it. Pieces are read from the first
// "part" on, whatever the later elements are called; a part lacking an attribute, naming a
// picture that is not there or lying off any grid (where its neighbours' indices would overflow) is
// left out with a log line.
TEST_F(PuzzleScreenTest, TheLevelIsReadFromTheFirstPartOnAndFaultyPartsAreLeftOut)
{
    AddLevel("<title x=\"5\" y=\"5\" kx=\"7\" ky=\"7\" texture=\"PartA\"/>\n"
             "<part x=\"0\" y=\"0\" kx=\"0\" ky=\"0\" texture=\"PartA\"/>\n"
             "<piece x=\"100\" y=\"0\" kx=\"1\" ky=\"0\" texture=\"PartB\"/>\n"
             "<part y=\"80\" kx=\"0\" ky=\"1\" texture=\"PartA\"/>\n"
             "<part x=\"100\" y=\"80\" kx=\"1\" ky=\"1\" texture=\"NoSuchPicture\"/>\n"
             "<!-- a comment is no part -->\n"
             "<note x=\"200.5\" y=\"80\" kx=\"2\" ky=\"1\" texture=\"PartB\"/>\n"
             "<part x=\"300\" y=\"0\" kx=\"3333333333\" ky=\"0\" texture=\"PartA\"/>\n"
             "<part x=\"300\" y=\"80\" kx=\"3\" ky=\"-3333333333\" texture=\"PartB\"/>\n"
             "<part x=\"300\" y=\"80\" kx=\"-1\" ky=\"0\" texture=\"PartB\"/>\n"
             "<part x=\"300\" y=\"80\" kx=\"0\" ky=\"32\" texture=\"PartB\"/>\n"
             "<part x=\"300\" y=\"80\" kx=\"1\" ky=\"0\" texture=\"PartA\"/>\n");
    EXPECT_EQ(OpenPuzzleLevel(1), nullptr) << "the list has one level";
    EXPECT_EQ(OpenPuzzleLevel(-1), nullptr);
    EXPECT_FALSE(IsGroupMade());
    CTheGameScreenPuzzle* screen = Open();
    const CEntityRef held(screen);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Top(), screen);
    EXPECT_EQ(screen->m_fLayer, 29.0f);
    EXPECT_TRUE(IsGroupMade());
    EXPECT_EQ(screen->GetField()->m_fLayer, 30.0f);
    EXPECT_FLOAT_EQ(screen->GetSkipButton()->m_fLayer, 30.4f);
    CSpriteEntity* background = screen->GetBackground();
    EXPECT_EQ(background->GetSprite()->GetTexture(), Resources().GetTexture("Background_Puzzle"));
    EXPECT_EQ(background->GetWorldX(), 400.0f);
    EXPECT_EQ(background->GetWorldY(), 300.0f);
    EXPECT_EQ(background->m_fDepth, 10.0f);

    struct SRead
    {
        int kx, ky;
        float homeX, homeY;
        bool operator==(const SRead&) const = default;
    };
    std::vector<SRead> read;
    for (const CPuzzleEntity* piece : screen->GetField()->GetPieces())
        read.push_back({piece->GetKx(), piece->GetKy(), piece->GetHomeX(), piece->GetHomeY()});
    EXPECT_EQ(read, (std::vector<SRead>{{0, 0, 0.0f, 0.0f}, {1, 0, 100.0f, 0.0f}, {2, 1, 200.5f, 80.0f}}));
    const std::string log = Log();
    EXPECT_NE(log.find("Puzzle parts skipped, without \"x\": 1, the first at line "), std::string::npos)
        << log;
    EXPECT_NE(log.find("Puzzle parts skipped, no texture: 1, the first (1, 1) NoSuchPicture"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Puzzle parts skipped, outside the grid: 4, the first (2147483647, 0)"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Puzzle parts skipped, on a cell already taken: 1, the first (1, 0)"),
              std::string::npos)
        << log;

    m_Session.Tap(KEY_ESCAPE);
    m_Session.Advance(kGone);
    EXPECT_FALSE(m_Session.Holds(held));
    EXPECT_FALSE(IsGroupMade()) << "the group is freed with the screen";
}

// A level of many more parts than the grid has cells keeps one a cell, each linked to the pieces
// beside it.
TEST_F(PuzzleScreenTest, ALevelOfTooManyPartsKeepsOneACellLinkedToItsNeighbours)
{
    std::string parts;
    for (int round = 0; round < 3; ++round)
    {
        for (int ky = 0; ky < 40; ++ky)
        {
            for (int kx = 0; kx < 40; ++kx)
                parts += "<part x=\"0\" y=\"0\" kx=\"" + std::to_string(kx) + "\" ky=\"" +
                         std::to_string(ky) + "\" texture=\"PartA\"/>\n";
        }
    }
    AddLevel(parts);
    CTheGameScreenPuzzle* screen = Open();
    ASSERT_NE(screen, nullptr);
    const CPuzzleField& field = *screen->GetField();
    EXPECT_EQ(field.GetPieces().size(), 32u * 32u);
    // One log line a reason, not one a part.
    const std::string log = Log();
    EXPECT_EQ(Count(log, "Puzzle parts skipped"), 2u) << log;
    EXPECT_NE(log.find("Puzzle parts skipped, on a cell already taken: 2048, the first (0, 0)"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Puzzle parts skipped, outside the grid: 1728, the first (32, 0)"), std::string::npos)
        << log;
    const struct
    {
        int kx, ky;
        std::size_t neighbours;
    } cells[] = {{0, 0, 2}, {31, 0, 2}, {31, 31, 2}, {5, 0, 3}, {0, 7, 3}, {12, 20, 4}};
    for (const auto& cell : cells)
    {
        const CPuzzleEntity* piece = field.FindPiece(cell.kx, cell.ky);
        ASSERT_NE(piece, nullptr) << cell.kx << ", " << cell.ky;
        EXPECT_EQ(piece->GetNeighbours().size(), cell.neighbours) << cell.kx << ", " << cell.ky;
        for (const CPuzzleEntity* neighbour : piece->GetNeighbours())
            EXPECT_EQ(std::abs(neighbour->GetKx() - cell.kx) + std::abs(neighbour->GetKy() - cell.ky), 1);
    }
}

// A level that gives no piece leaves the field empty, and the screen closes again at once,
// without a word to the player: back to the list, or with a game controller to the island.
TEST_F(PuzzleScreenTest, ALevelWithoutPiecesClosesTheScreenAtOnce)
{
    const struct
    {
        const char* what;
        const char* file; // null: the file is not there
    } levels[] = {
        {"no file", nullptr},
        {"not XML", "<level><part x=\"0\""},
        {"no level element", "<?xml version=\"1.0\"?>\n<levels>\n</levels>\n"},
        {"no part", "<?xml version=\"1.0\"?>\n<level><piece x=\"0\" y=\"0\" kx=\"0\" ky=\"0\" "
                    "texture=\"PartA\"/></level>\n"},
        {"parts without textures", "<?xml version=\"1.0\"?>\n<level><part x=\"0\" y=\"0\" kx=\"0\" ky=\"0\"/>"
                                   "</level>\n"},
    };
    for (const bool controller : {false, true})
    {
        for (const auto& level : levels)
        {
            SCOPED_TRACE(std::string(level.what) + (controller ? ", with a controller" : ""));
            Data().m_LevelLists[MAGIC_PLACE_PUZZLE].clear();
            if (level.file)
                AddLevelFile(level.file);
            else
                Data().m_LevelLists[MAGIC_PLACE_PUZZLE].push_back({"data\\Location\\Puzzle\\gone.xml", 0, 0});
            CPlayScreen* playScreen = controller ? StartController() : nullptr;
            CTheGameScreenPuzzle* screen = Open(false);
            ASSERT_NE(screen, nullptr);
            const CEntityRef held(screen);
            EXPECT_TRUE(screen->m_bClosing);
            EXPECT_EQ(screen->GetField(), nullptr);
            m_Session.Advance(kSettled);
            EXPECT_FALSE(m_Session.Holds(held));
            if (controller)
            {
                EXPECT_EQ(Top()->GetName(), "NoStartingIsland") << "the controller opened the island";
                Top()->Kill();
                playScreen->Kill();
                m_Session.Step(2);
            }
            EXPECT_EQ(Top(), m_pBelow);
        }
    }
}

// The rules open over the game the first time the player reaches it, and only then.
TEST_F(PuzzleScreenTest, TheRulesOpenOnceForAPlayer)
{
    AddLevel(kTwoPieces);
    CTheGameScreenPuzzle* screen = Open(false);
    auto* rules = dynamic_cast<CStartHintMiniGameScreen*>(Top());
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->GetText(), "Put the picture together.");
    EXPECT_FALSE(Data().GetActiveProfile()->GetLevelProgress(MAGIC_PLACE_PUZZLE)->hint);
    EXPECT_TRUE(screen->m_bPaused) << "the game waits under the rules";
    rules->OnButtonPress("OK");
    m_Session.Advance(kSettled);
    EXPECT_EQ(Top(), screen);
    EXPECT_FALSE(screen->m_bPaused);
    m_Session.Tap(KEY_ESCAPE);
    m_Session.Advance(kGone);

    CTheGameScreenPuzzle* again = OpenPuzzleLevel(0);
    m_Session.Advance(kGone);
    EXPECT_EQ(Top(), again);
}

// From the main menu the button reads "EXIT", works at once and leaves without a question: the
// pieces fade out, then the screen closes and the list is on top again. Nothing is paid.
TEST_F(PuzzleScreenTest, WithoutAControllerExitLeavesAtOnce)
{
    AddLevel(kTwoPieces);
    CTheGameScreenPuzzle* screen = Open();
    const CEntityRef held(screen);
    CSkipButtonEntity* skip = screen->GetSkipButton();
    EXPECT_EQ(skip->GetLabel(), "EXIT");
    EXPECT_FALSE(skip->IsFilling());
    EXPECT_FALSE(Data().GetActiveProfile()->GetLevelProgress(MAGIC_PLACE_PUZZLE)->open)
        << "only a campaign records the game as open";

    m_Session.Tap(KEY_ESCAPE);
    EXPECT_EQ(Top(), screen) << "no question";
    EXPECT_TRUE(screen->GetField()->IsClosing());
    EXPECT_TRUE(skip->IsWorldHidden());
    m_Session.Advance(0.5f);
    EXPECT_TRUE(m_Session.Holds(held)) << "the pieces are still fading";
    m_Session.Advance(kGone);
    EXPECT_FALSE(m_Session.Holds(held));
    EXPECT_EQ(Top(), m_pBelow);
    EXPECT_EQ(Data().GetActiveProfile()->GetExperience(), 0);
}

// With a game controller Skip fills first, then asks: a no leaves the game running, a yes fades
// the pieces out and opens the island.
TEST_F(PuzzleScreenTest, WithAControllerSkipAsksFirst)
{
    AddLevel(kTwoPieces);
    CPlayScreen* controller = StartController();
    CTheGameScreenPuzzle* screen = Open();
    const CEntityRef held(screen);
    EXPECT_TRUE(Data().GetActiveProfile()->GetLevelProgress(MAGIC_PLACE_PUZZLE)->open);
    CSkipButtonEntity* skip = screen->GetSkipButton();
    EXPECT_EQ(skip->GetLabel(), "SKIP");
    EXPECT_TRUE(skip->IsFilling());
    m_Session.Tap(KEY_ESCAPE);
    EXPECT_EQ(Top(), screen) << "nothing asked while the button fills";

    skip->Enable();
    m_Session.Tap(KEY_ESCAPE);
    auto* question = dynamic_cast<CQuestionScreen*>(Top());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetName(), "Q_ESCAPE_MINI_GAME");
    EXPECT_EQ(question->m_fLayer, 45.0f);
    EXPECT_TRUE(screen->m_bPaused);
    m_Session.Advance(kSettled);
    m_Session.Tap(KEY_ESCAPE);
    m_Session.Advance(kSettled);
    EXPECT_EQ(Top(), screen);
    EXPECT_FALSE(screen->GetField()->IsClosing());

    m_Session.Tap(KEY_ESCAPE);
    ASSERT_NE(dynamic_cast<CQuestionScreen*>(Top()), nullptr);
    m_Session.Advance(kSettled);
    m_Session.Tap(KEY_ENTER);
    EXPECT_TRUE(screen->GetField()->IsClosing());
    EXPECT_TRUE(skip->IsWorldHidden());
    m_Session.Advance(kGone);
    EXPECT_FALSE(m_Session.Holds(held));
    EXPECT_EQ(Top()->GetName(), "NoStartingIsland") << "the controller opened the island";
    EXPECT_EQ(controller->m_pTerrainScreen, nullptr);
    EXPECT_EQ(Data().GetActiveProfile()->GetExperience(), 0);
}

// The whole picture hides the button at once; 3 s later the result shows one layer above the
// pieces. Only with a game controller does it pay 50 experience, once, and then its text is the
// skill text with only the number filled in: its stray "%" stays as it is. Its OK fades the pieces
// out and closes the screen.
TEST_F(PuzzleScreenTest, TheWholePictureShowsTheResultThreeSecondsLater)
{
    const struct
    {
        bool controller;
        const char* text;
        int experience;
        const char* topAfter;
    } cases[] = {
        {false, "Solved!", 120, "below"},
        {true, "100% solved: 50 experience, %s.", 170, "NoStartingIsland"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.controller ? "with a controller" : "from the main menu");
        Data().m_LevelLists[MAGIC_PLACE_PUZZLE].clear();
        AddLevel(kTwoPieces);
        Data().GetActiveProfile()->SetExperience(120);
        CPlayScreen* controller = c.controller ? StartController() : nullptr;
        CTheGameScreenPuzzle* screen = Open();
        const CEntityRef held(screen);
        CSkipButtonEntity* skip = screen->GetSkipButton();
        Assemble(*screen);
        m_Session.Step(2);
        ASSERT_TRUE(screen->GetField()->HasCompletionTimer());
        EXPECT_TRUE(skip->IsWorldHidden());
        EXPECT_TRUE(skip->IsWorldPaused());

        const int frames = m_Session.StepUntil([this] { return WinText() != "(no result window)"; }, 400);
        EXPECT_NEAR(static_cast<float>(frames) * kDt, 3.0f, 3 * kDt);
        EXPECT_EQ(WinText(), c.text);
        EXPECT_EQ(Top()->m_fLayer, 31.0f);
        EXPECT_EQ(screen->GetSkipButton(), nullptr);
        EXPECT_EQ(Data().GetActiveProfile()->GetExperience(), c.experience);
        m_Session.Advance(kSettled);
        EXPECT_EQ(Data().GetActiveProfile()->GetExperience(), c.experience) << "paid once";
        m_Session.Tap(KEY_ENTER);
        EXPECT_TRUE(screen->GetField()->IsClosing());
        m_Session.Advance(kGone);
        EXPECT_FALSE(m_Session.Holds(held));
        EXPECT_EQ(Top() == m_pBelow ? std::string("below") : Top()->GetName(), c.topAfter);
        if (controller)
        {
            Top()->Kill();
            controller->Kill();
            m_Session.Step(2);
        }
    }
}

} // namespace
