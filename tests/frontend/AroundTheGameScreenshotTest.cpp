#include "frontend/HelpBookScreen.h"
#include "frontend/MenuScreen.h"
#include "frontend/MiniGameScreen.h"
#include "frontend/PlayMenuScreen.h"
#include "frontend/WinMiniGameScreen.h"

#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/EntityManager.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "gamedata/PlayerProfile.h"
#include "support/GameStart.h"
#include "support/Screenshot.h"
#include "world/TerrainScreen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMTest::Channel;
using QLMTest::CountWhite;
using QLMTest::HasHueOf;
using QLMTest::kScreenWidth;

struct SBox
{
    int x1, y1, x2, y2;
};

int Count(const std::vector<std::uint32_t>& frame, const SBox& box, bool (*test)(std::uint32_t))
{
    int count = 0;
    for (int y = box.y1; y < box.y2; ++y)
    {
        for (int x = box.x1; x < box.x2; ++x)
            count += test(frame[static_cast<std::size_t>(y * kScreenWidth + x)]) ? 1 : 0;
    }
    return count;
}

bool IsBlack(std::uint32_t color)
{
    return Channel(color, 16) + Channel(color, 8) + Channel(color, 0) < 12;
}

// The counter's pale yellow.
bool IsPaleYellow(std::uint32_t color)
{
    return Channel(color, 16) > 200 && Channel(color, 8) > 200 && Channel(color, 0) > 110 &&
           Channel(color, 0) < 190;
}

// The in-game menu over a new game's island, once it has faded in.
class CInGameMenuCamera : public QLMTest::CScreenshotCamera
{
public:
    CPlayMenuScreen* m_pMenu = nullptr;

protected:
    bool Stage() override
    {
        if (!OpenNewGameIsland())
            return false;
        CTerrainScreen* island = GetGameDataManager().GetTerrainScreen();
        if (!island)
            return false;
        island->OnButtonPress("Menu");
        m_pMenu = dynamic_cast<CPlayMenuScreen*>(m_pEntityManager->GetScreenStack().back());
        return m_pMenu != nullptr;
    }
    bool IsReadyToKeep() override
    {
        return m_pMenu->GetWorldAlpha() == 1.0f && CScreenshotCamera::IsReadyToKeep();
    }
};

using AroundTheGameScreenshotTest = QLMTest::CScreenshotTest;

// Four buttons down the menu's panel, each in its tint with its caption on it.
TEST_F(AroundTheGameScreenshotTest, TheInGameMenuShowsItsFourButtonsOverTheIsland)
{
    auto* game = new CInGameMenuCamera();
    std::vector<std::uint32_t> frame;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/in_game_menu.png", frame));
    const auto at = [&](int x, int y) { return frame[static_cast<std::size_t>(y * kScreenWidth + x)]; };
    const std::uint32_t tints[] = {0xFFFF7200, 0xFF8D70BF, 0xFFB0DE18, 0xFFBF4899};
    // Ink on the light tints, white on the dark ones.
    bool (*const captions[])(std::uint32_t) = {QLMTest::IsInk, QLMTest::IsWhite, QLMTest::IsInk,
                                               QLMTest::IsWhite};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const int y = 145 + 70 * i;
        EXPECT_TRUE(HasHueOf(at(352, y), tints[i]));
        EXPECT_GT(QLMTest::CountWhere(frame, 340, y - 25, 460, y + 25, captions[i]), 40) << "the caption";
    }
}

// The help book on its first page, as the in-game menu opens it, once page and book have faded in.
class CHelpBookCamera : public QLMTest::CScreenshotCamera
{
public:
    CHelpBookScreen* m_pBook = nullptr;

protected:
    bool Stage() override
    {
        QLMTest::DropBootLogo(*this);
        m_pBook = new CHelpBookScreen();
        m_pBook->SetLayer(55.0f);
        m_pEntityManager->AddEntity(m_pBook);
        return true;
    }
    bool IsReadyToKeep() override
    {
        return m_pBook->GetWorldAlpha() == 1.0f && m_pBook->GetPageEntity()->GetWorldAlpha() == 1.0f &&
               CScreenshotCamera::IsReadyToKeep();
    }
};

// The page fills the screen; the title reads in white at the top, the counter in pale yellow at
// the right, SKIP and NEXT stand in their tints at the bottom, and no BACK on the first page.
TEST_F(AroundTheGameScreenshotTest, TheHelpBookShowsItsFirstPageUnderItsTitle)
{
    auto* game = new CHelpBookCamera();
    std::vector<std::uint32_t> frame;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/help_book.png", frame));
    const auto at = [&](int x, int y) { return frame[static_cast<std::size_t>(y * kScreenWidth + x)]; };

    EXPECT_LT(Count(frame, {0, 0, 800, 600}, IsBlack), 800 * 600 / 50) << "the page covers the screen";
    EXPECT_GT(CountWhite(frame, 300, 0, 500, 44), 300) << "How to play";
    EXPECT_GT(Count(frame, {700, 0, 785, 44}, IsPaleYellow), 60) << "1/6";
    EXPECT_TRUE(HasHueOf(at(400 - 55, 570 + 20), 0xFFFF7200)) << "SKIP";
    EXPECT_TRUE(HasHueOf(at(700 - 55, 570 + 20), 0xFFB0DE18)) << "NEXT";
    EXPECT_GT(QLMTest::CountInk(frame, 340, 545, 460, 595), 40) << "SKIP's caption";
    EXPECT_GT(QLMTest::CountInk(frame, 640, 545, 760, 595), 80) << "NEXT's caption";
    EXPECT_LT(CountWhite(frame, 40, 545, 160, 595), 40) << "no BACK on the first page";
}

// The main menu's list of games over the main menu for a player who has reached three games: the
// other five locked. The message about them is taken away with its OK, as the player does, and
// the list is kept once it is alone on top again.
class CGamesListCamera : public QLMTest::CScreenshotCamera
{
public:
    CMiniGameScreen* m_pList = nullptr;
    bool m_bKeepMessage = false;

    bool OnFrame(float dt) override
    {
        const bool quit = CScreenshotCamera::OnFrame(dt);
        auto* message = dynamic_cast<CWinMiniGameScreen*>(
            m_pEntityManager->GetScreenStack().empty() ? nullptr : m_pEntityManager->GetScreenStack().back());
        if (message && message->GetWorldAlpha() == 1.0f)
        {
            m_bMessageSeen = true;
            if (!m_bKeepMessage)
                message->OnButtonPress("OK");
        }
        if (m_bMessageSeen && m_pEntityManager->GetScreenStack().back() == m_pList)
            m_fAloneSeconds += dt;
        return quit;
    }

protected:
    bool Stage() override
    {
        if (!QLMTest::SkipToPlayer(*this))
            return false;
        for (std::int32_t game : {MAGIC_PLACE_REPLACE, MAGIC_PLACE_SPROUT, MAGIC_PLACE_GOMOKU})
            GetGameDataManager().GetActiveProfile()->GetLevelProgress(game)->open = true;
        auto* menu = new CMenuScreen("MenuScreen");
        menu->SetLayer(1.2f);
        m_pEntityManager->AddEntity(menu);
        m_pList = new CMiniGameScreen("PlayersScreen");
        m_pList->SetLayer(10.0f);
        m_pEntityManager->AddEntity(m_pList);
        return true;
    }
    bool IsReadyToKeep() override
    {
        const bool ready = m_bKeepMessage ? m_bMessageSeen : m_fAloneSeconds >= 0.6f;
        return ready && CScreenshotCamera::IsReadyToKeep();
    }

private:
    bool m_bMessageSeen = false;
    float m_fAloneSeconds = 0.0f;
};

// Every game button shows its picture (no white square), the locked ones carry the lock, and all
// stand within the window's wooden frame; OK in its tint below them.
TEST_F(AroundTheGameScreenshotTest, TheGamesListShowsEightPicturesWithLocksOnTheUnreached)
{
    auto* game = new CGamesListCamera();
    std::vector<std::uint32_t> frame;
    std::vector<SBox> buttons;
    std::vector<bool> locked;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/minigame_menu.png", frame,
                      [&]
                      {
                          for (CButtonMiniGameEntity* button : game->m_pList->GetGameButtons())
                          {
                              const CRect& r = button->m_Rect;
                              buttons.push_back({static_cast<int>(r.x1), static_cast<int>(r.y1),
                                                 static_cast<int>(r.x2), static_cast<int>(r.y2)});
                              locked.push_back(button->IsLocked());
                          }
                      }));
    ASSERT_EQ(buttons.size(), 8u);
    EXPECT_EQ(locked, (std::vector<bool>{false, true, true, false, true, false, true, true}));
    const auto at = [&](int x, int y) { return frame[static_cast<std::size_t>(y * kScreenWidth + x)]; };
    for (std::size_t i = 0; i < buttons.size(); ++i)
    {
        SCOPED_TRACE(i);
        const SBox& b = buttons[i];
        const int area = (b.x2 - b.x1) * (b.y2 - b.y1);
        EXPECT_LT(CountWhite(frame, b.x1, b.y1, b.x2, b.y2), area / 4) << "no white square";
        EXPECT_GT(b.x1, 510 - 190);
        EXPECT_LT(b.x2, 510 + 190);
    }
    EXPECT_TRUE(HasHueOf(at(510 - 55, 460 + 15), 0xFFB0DE18)) << "OK";
}

// The message about the locked games stands over the list with its text inside its frame.
TEST_F(AroundTheGameScreenshotTest, TheLockedGamesMessageStandsOverTheList)
{
    auto* game = new CGamesListCamera();
    game->m_bKeepMessage = true;
    std::vector<std::uint32_t> frame;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/minigame_menu_message.png", frame));
    EXPECT_GT(QLMTest::CountInk(frame, 350, 170, 650, 330), 400) << "the message's text";
}

} // namespace
