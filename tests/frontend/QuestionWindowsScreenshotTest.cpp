#include "frontend/QuestionContScreen.h"
#include "frontend/QuestionScreen.h"
#include "frontend/WinMiniGameScreen.h"

#include "framework/app/GameApp.h"
#include "framework/scene/EntityManager.h"
#include "framework/util/StringManager.h"
#include "gamedata/GameDataManager.h"
#include "platform/SdlCore.h"
#include "support/HeadlessSession.h"
#include "support/Screenshot.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{

using QLMTest::HasHueOf;
using QLMTest::IsWhite;
using QLMTest::WriteScreenshot;

using namespace QLMFramework;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// Pictures drawn at full opacity before the one kept, and the most pictures a run may take.
constexpr int kShownPictures = 3;
constexpr int kMaxPictures = 1000;
// Where the windows put their middle.
constexpr int kMiddleX = 410;
constexpr int kMiddleY = 290;

using FOpenWindow = std::function<CScreenEntity*(CGameApp&)>;

// The game on the real core. On its first frame it ends the boot screen and opens the starting
// island as the game does; then it opens the windows over it one at a time, reads back the picture
// drawn once each has faded in and takes it away again, and quits after the last.
class CWindowCamera : public CGameApp
{
public:
    explicit CWindowCamera(std::vector<FOpenWindow> windows) : m_Windows(std::move(windows)) {}

    bool OnFrame(float dt) override
    {
        CGameApp::OnFrame(dt);
        if (!m_bIslandOpened)
        {
            m_bIslandOpened = true;
            OpenIsland();
        }
        if (!m_pWindow && m_Frames.size() < m_Windows.size())
        {
            m_pWindow = m_Windows[m_Frames.size()](*this);
            m_nShownPictures = 0;
        }
        return false;
    }

    bool OnRender() override
    {
        ++m_nPictures;
        if (m_pWindow && m_pWindow->GetWorldAlpha() == 1.0f && ++m_nShownPictures == kShownPictures)
        {
            m_Frames.push_back(
                QLMTest::ReadScreen(*static_cast<QLMPlatform::CSdlCore*>(m_pCore), kWidth, kHeight));
            m_pEntityManager->RemoveScreen(m_pWindow);
            m_pWindow->Kill();
            m_pWindow = nullptr;
            m_bQuit = m_Frames.size() == m_Windows.size();
        }
        if (m_nPictures >= kMaxPictures)
            m_bQuit = true;
        return false;
    }

    // One picture a window, in order: 0xFFRRGGBB, row by row from the top.
    std::vector<std::vector<std::uint32_t>> m_Frames;
    int m_nPictures = 0;

private:
    void OpenIsland()
    {
        if (!QLMTest::SkipToPlayer(*this))
            return;
        auto* screen = QLMTest::OpenIslandScreen(*this);
        screen->m_pWorld->LoadFromFile("data\\Map\\island_1.xml");
    }

    std::vector<FOpenWindow> m_Windows;
    CScreenEntity* m_pWindow = nullptr;
    bool m_bIslandOpened = false;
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

using QuestionWindowsScreenshotTest = QLMTest::CScreenshotTest;

// The question whether to pull a building down, the messages about a damaged saved game and a
// damaged starting island and the question whether to go on with the last game, each over the
// island: the frame in the middle, the white text on the parchment clear of the wooden rim, and the
// buttons in their colours below it.
TEST_F(QuestionWindowsScreenshotTest, TheWindowsShowTheirTextOnTheParchmentAboveTheButtons)
{
    const SWindowShot shots[] = {
        {"question_window.png",
         [](CGameApp& game)
         {
             auto* question = new CQuestionScreen("HUT_DELETE", nullptr);
             question->SetTextKey("Q_HUT_DELETE");
             question->SetLayer(15.0f);
             game.m_pEntityManager->AddEntity(question);
             return question;
         },
         195,
         26,
         -110,
         55,
         {{-140, 85, 0xFFB0DE18}, {40, 85, 0xFFFF7200}}},
        MessageShot("message_window.png", "SaveFileIsCorrupted", "M_SAVE_FILE_IS_CORRUPTED"),
        MessageShot("damaged_island_message.png", "NoStartingIsland", "M_STARTING_ISLAND_IS_DAMAGED"),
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
    const bool started = game->Init();
    if (started)
        game->Run();
    const std::vector<std::vector<std::uint32_t>> frames = game->m_Frames;
    const int pictures = game->m_nPictures;
    delete game;
    ASSERT_TRUE(started) << QLMTest::ReadFile(m_Home.Path() + "QLM Brundt/Tuskvale/app.log");
    ASSERT_EQ(frames.size(), std::size(shots))
        << "not every window had faded in after " << pictures << " pictures";
    for (std::size_t i = 0; i < frames.size(); ++i)
    {
        const SWindowShot& shot = shots[i];
        const std::vector<std::uint32_t>& frame = frames[i];
        SCOPED_TRACE(shot.file);
        EXPECT_TRUE(
            WriteScreenshot(std::string(VELMORIN_SCREENSHOT_DIR) + "/" + shot.file, kWidth, kHeight, frame));

        const auto at = [&frame](int x, int y)
        { return frame[static_cast<std::size_t>((kMiddleY + y) * kWidth + kMiddleX + x)]; };
        const int halfWidth = shot.halfWidth;
        const int rim = shot.rim;
        EXPECT_TRUE(HasHueOf(at(-halfWidth + rim / 2, 0), 0xFF8B5A2B)) << "the wooden rim";

        int white = 0, whiteOnRim = 0, lowestLetterRow = shot.textTop;
        for (int y = shot.textTop; y < shot.buttonsTop; ++y)
        {
            int whiteInRow = 0;
            for (int x = -halfWidth + rim + 2; x < halfWidth - rim - 2; ++x)
                whiteInRow += QLMTest::IsInk(at(x, y)) ? 1 : 0;
            white += whiteInRow;
            lowestLetterRow = whiteInRow > 2 ? y : lowestLetterRow;
            for (int x = 1; x < rim - 2; ++x)
                whiteOnRim += (QLMTest::IsInk(at(-halfWidth + x, y)) ? 1 : 0) +
                              (QLMTest::IsInk(at(halfWidth - x, y)) ? 1 : 0);
        }
        EXPECT_GT(white, 300) << "the text's letters";
        EXPECT_EQ(whiteOnRim, 0) << "no letter reaches the rim";
        EXPECT_LT(lowestLetterRow, shot.buttonsTop - 4) << "the text ends above the buttons";
        for (const SButtonProbe& button : shot.buttons)
            EXPECT_TRUE(HasHueOf(at(button.x, button.y), button.tint));
    }
}

} // namespace
