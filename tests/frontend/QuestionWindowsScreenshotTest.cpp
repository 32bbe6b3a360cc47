#include "frontend/QuestionContScreen.h"
#include "frontend/QuestionScreen.h"
#include "frontend/WinMiniGameScreen.h"

#include "framework/app/GameApp.h"
#include "framework/scene/EntityManager.h"
#include "framework/util/StringManager.h"
#include "gamedata/GameDataManager.h"
#include "support/HeadlessSession.h"
#include "support/Screenshot.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{

using QLMTest::HasHueOf;

using namespace QLMFramework;

constexpr int kWidth = QLMTest::kScreenWidth;
// Pictures drawn at full opacity before the one kept, and the most pictures a run may take.
constexpr int kShownPictures = 3;
constexpr int kMaxPictures = 1000;
// Where the windows put their middle.
constexpr int kMiddleX = 410;
constexpr int kMiddleY = 290;

using FOpenWindow = std::function<CScreenEntity*(CGameApp&)>;

// The game on the real core over the starting island: it opens the windows over it one at a time,
// keeps the picture drawn once each has faded in and takes it away again, and quits after the last.
class CWindowCamera : public QLMTest::CScreenshotCamera
{
public:
    explicit CWindowCamera(std::vector<FOpenWindow> windows) : m_Windows(std::move(windows)) {}

    bool OnFrame(float dt) override
    {
        CScreenshotCamera::OnFrame(dt);
        if (m_bStaged && !m_pWindow && m_Shots.size() < m_Windows.size())
        {
            m_pWindow = m_Windows[m_Shots.size()](*this);
            m_nShownPictures = 0;
        }
        return false;
    }

    bool OnRender() override
    {
        ++m_nPictures;
        if (m_pWindow && m_pWindow->GetWorldAlpha() == 1.0f && ++m_nShownPictures == kShownPictures)
        {
            const QLMTest::SShot& shot = m_Shots.emplace_back(ReadShot());
            m_pEntityManager->RemoveScreen(m_pWindow);
            m_pWindow->Kill();
            m_pWindow = nullptr;
            // The last is kept as the camera's own picture.
            if (m_Shots.size() == m_Windows.size())
            {
                m_Frame = shot.shown;
                m_Behind = shot.behind;
                m_Probe = shot.probe;
                m_Inked = shot.inked;
                m_bQuit = true;
            }
        }
        if (m_nPictures >= kMaxPictures || !m_bStaged)
            m_bQuit = true;
        return false;
    }

    // One picture a window, in order.
    std::vector<QLMTest::SShot> m_Shots;

protected:
    bool Stage() override { return OpenStartingIsland() != nullptr; }

private:
    std::vector<FOpenWindow> m_Windows;
    CScreenEntity* m_pWindow = nullptr;
    int m_nShownPictures = 0;
};

struct SButtonProbe
{
    int x, y; // a point of the look left of the caption, from the windows' middle
    std::uint32_t tint;
};

struct SWindowShot
{
    const char* file;
    FOpenWindow open;
    int halfWidth, rim;      // the frame's, in pixels
    int textTop, buttonsTop; // rows from the windows' middle: the text's first, the buttons' top
    std::vector<SButtonProbe> buttons;
};

// A message window with the text of the key and its OK button.
SWindowShot MessageShot(const char* file, const char* name, const char* textKey)
{
    return {file,
            [name, textKey](CGameApp& game)
            {
                auto* message = new CWinMiniGameScreen(name, nullptr);
                message->SetText(game.m_pStringManager->GetText(textKey), 0.0f, -60.0f);
                message->SetLayer(43.0f);
                game.m_pEntityManager->AddEntity(message);
                return message;
            },
            178,
            23,
            -60,
            47,
            {{-50, 77, 0xFFFFE40E}}};
}

// A yes / no question with the text of the key and its two buttons.
SWindowShot QuestionShot(const char* file, const char* name, const char* textKey)
{
    return {file,
            [name, textKey](CGameApp& game)
            {
                auto* question = new CQuestionScreen(name, nullptr);
                question->SetTextKey(textKey);
                question->SetLayer(15.0f);
                game.m_pEntityManager->AddEntity(question);
                return question;
            },
            195,
            26,
            -110,
            55,
            {{-140, 85, 0xFFB0DE18}, {40, 85, 0xFFFF7200}}};
}

// A per-user folder of a player with a long name, as a path message shows it.
constexpr const char* kLongUserFolder = "/home/a-player-with-a-long-name/.local/share/QLM Brundt/Tuskvale/";

// A message naming a folder or file, wider than the others for the path, with its OK button.
SWindowShot PathMessageShot(const char* file, FOpenWindow open)
{
    return {file, std::move(open), 241, 31, -110, 85, {{-50, 120, 0xFFFFE40E}}};
}

using QuestionWindowsScreenshotTest = QLMTest::CScreenshotTest;

// The question whether to pull a building down, the messages about a damaged saved game, a damaged
// or unplayable starting island, a game that could not be saved and a folder that could not be
// written, the map editor's question before it saves an island a new game cannot start on and the
// question whether to go on with the last game, each over the island: the frame in the middle, the
// white text on the parchment clear of the wooden rim, and the buttons in their colours below it.
TEST_F(QuestionWindowsScreenshotTest, TheWindowsShowTheirTextOnTheParchmentAboveTheButtons)
{
    const SWindowShot shots[] = {
        QuestionShot("question_window.png", "HUT_DELETE", "Q_HUT_DELETE"),
        MessageShot("message_window.png", "SaveFileIsCorrupted", "M_SAVE_FILE_IS_CORRUPTED"),
        MessageShot("damaged_island_message.png", "NoStartingIsland", "M_STARTING_ISLAND_IS_DAMAGED"),
        MessageShot("unplayable_island_message.png", "NoStartingIsland", "M_STARTING_ISLAND_NOT_PLAYABLE"),
        // The map editor's longest question.
        QuestionShot("editor_save_question.png", "SaveUnplayableIsland", "Q_EDITOR_SAVE_NO_HUT_NO_PEOPLE"),
        PathMessageShot("game_not_saved_message.png",
                        [](CGameApp& game)
                        {
                            GetGameDataManager().NoteGameSave(false, std::string(kLongUserFolder) + "1.xml");
                            ShowUntoldSaveFailure(*game.m_pEntityManager, game.m_pStringManager, 43.0f);
                            return dynamic_cast<CScreenEntity*>(
                                game.m_pEntityManager->GetScreenStack().back());
                        }),
        PathMessageShot("user_folder_message.png",
                        [](CGameApp& game)
                        {
                            const StringManager& strings = *game.m_pStringManager;
                            return OpenPathMessage(
                                *game.m_pEntityManager, "UserFolderNotWritable", nullptr,
                                std::string(strings.GetText("M_USER_FOLDER_NOT_WRITABLE")) + "\n" +
                                    BreakPathForMessage(kLongUserFolder) + "\n" +
                                    strings.GetText("M_PROGRESS_SAVED_HERE") + "\n" +
                                    BreakPathForMessage("/opt/games/velmorin/"),
                                43.0f);
                        }),
        PathMessageShot("progress_brought_back_message.png",
                        [](CGameApp& game)
                        {
                            return OpenPathMessage(
                                *game.m_pEntityManager, "ProgressBroughtBack", nullptr,
                                std::string(game.m_pStringManager->GetText("M_PROGRESS_BROUGHT_BACK")) +
                                    "\n" + BreakPathForMessage(kLongUserFolder),
                                43.0f);
                        }),
        {"continue_question.png",
         [](CGameApp& game)
         {
             auto* question = new CQuestionContScreen("CONT", nullptr);
             question->SetLayer(15.0f);
             game.m_pEntityManager->AddEntity(question);
             return question;
         },
         195,
         26,
         -120,
         60,
         {{-150, 90, 0xFFB0DE18}, {50, 90, 0xFFFF7200}}},
    };
    std::vector<FOpenWindow> windows;
    for (const SWindowShot& shot : shots)
        windows.push_back(shot.open);
    auto* game = new CWindowCamera(windows);
    std::vector<QLMTest::SShot> pictures;
    std::vector<std::uint32_t> last;
    const auto fileOf = [](const SWindowShot& shot)
    { return std::string(VELMORIN_SCREENSHOT_DIR) + "/" + shot.file; };
    ASSERT_TRUE(Shoot(game, fileOf(shots[std::size(shots) - 1]), last, [&] { pictures = game->m_Shots; }));
    ASSERT_EQ(pictures.size(), std::size(shots)) << "not every window had faded in";
    for (std::size_t i = 0; i < pictures.size(); ++i)
    {
        const SWindowShot& shot = shots[i];
        const std::vector<std::uint32_t>& frame = pictures[i].shown;
        SCOPED_TRACE(shot.file);
        if (i + 1 < pictures.size())
        {
            EXPECT_TRUE(QLMTest::KeepScreenshot(fileOf(shot), pictures[i]));
        }

        const auto at = [&frame](int x, int y)
        { return frame[static_cast<std::size_t>((kMiddleY + y) * kWidth + kMiddleX + x)]; };
        const int halfWidth = shot.halfWidth;
        const int rim = shot.rim;
        EXPECT_TRUE(HasHueOf(at(-halfWidth + rim / 2, 0), 0xFF8B5A2B)) << "the wooden rim";

        int ink = 0, lowestLetterRow = shot.textTop;
        for (int y = shot.textTop; y < shot.buttonsTop; ++y)
        {
            int inkInRow = 0;
            for (int x = -halfWidth + rim + 2; x < halfWidth - rim - 2; ++x)
                inkInRow += QLMTest::IsInk(at(x, y)) ? 1 : 0;
            ink += inkInRow;
            lowestLetterRow = inkInRow > 2 ? y : lowestLetterRow;
        }
        EXPECT_GT(ink, 300) << "the text's letters";
        EXPECT_EQ(QLMTest::CountTextOnRim(pictures[i].shown, pictures[i].behind, kMiddleX, halfWidth, rim,
                                          kMiddleY + shot.textTop, kMiddleY + shot.buttonsTop),
                  0)
            << "no letter reaches the rim";
        // The legibility check holds the texts to the same parchment: it finds the window's frame where
        // the picture shows its rim.
        ASSERT_FALSE(pictures[i].frames.empty());
        const QLMTest::SFrameDrawn& drawn = pictures[i].frames.back();
        EXPECT_EQ(drawn.art, "WindowOptimal");
        ASSERT_EQ(drawn.inside.size(), 1u);
        EXPECT_NEAR(drawn.inside[0].x1, kMiddleX - halfWidth + rim, 4.0f);
        EXPECT_NEAR(drawn.inside[0].x2, kMiddleX + halfWidth - rim, 4.0f);
        EXPECT_LT(lowestLetterRow, shot.buttonsTop - 4) << "the text ends above the buttons";
        for (const SButtonProbe& button : shot.buttons)
            EXPECT_TRUE(HasHueOf(at(button.x, button.y), button.tint));
    }
}

} // namespace
