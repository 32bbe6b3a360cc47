#include "frontend/HelpBookScreen.h"
#include "frontend/MenuScreen.h"
#include "frontend/MiniGameScreen.h"
#include "frontend/PlayMenuScreen.h"
#include "frontend/WinMiniGameScreen.h"
#include "minigames/frame/StartHintMiniGameScreen.h"

#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/SceneryEntities.h"
#include "framework/scene/EntityManager.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "gamedata/PlayerProfile.h"
#include "platform/SdlCore.h"
#include "support/GameStart.h"
#include "support/Screenshot.h"
#include "world/TerrainScreen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMTest::Channel;
using QLMTest::CountWhite;
using QLMTest::HasHueOf;
using QLMTest::kScreenHeight;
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

class AroundTheGameScreenshotTest : public QLMTest::CScreenshotTest
{
protected:
    // Shoots a camera that keeps the games list at rest before its scene: the kept picture, the one
    // at rest, and where the game's button at the index lies.
    template <class TCamera>
    ::testing::AssertionResult ShootListBeforeAndAfter(TCamera* game, const std::string& file,
                                                       std::size_t index, std::vector<std::uint32_t>& frame,
                                                       std::vector<std::uint32_t>& before, SBox& button);
};

// Four buttons down the menu's panel, each in its tint with its caption on it, the captions all
// of one size.
TEST_F(AroundTheGameScreenshotTest, TheInGameMenuShowsItsFourButtonsOverTheIsland)
{
    auto* game = new CInGameMenuCamera();
    std::vector<std::uint32_t> frame;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/in_game_menu.png", frame));
    EXPECT_TRUE(QLMTest::DrawnAtOneSize(m_LastTexts, {"Continue", "Options", "Help", "Exit"}));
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

// The page fills the screen; the title reads in white at the top, the counter in pale yellow right
// of it, SKIP and NEXT stand in their tints at the bottom with captions of one size, and no
// BACK on the first page.
TEST_F(AroundTheGameScreenshotTest, TheHelpBookShowsItsFirstPageUnderItsTitle)
{
    auto* game = new CHelpBookCamera();
    std::vector<std::uint32_t> frame;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/help_book.png", frame));
    EXPECT_TRUE(QLMTest::DrawnAtOneSize(m_LastTexts, {"Skip", "Next"}));
    const auto at = [&](int x, int y) { return frame[static_cast<std::size_t>(y * kScreenWidth + x)]; };

    EXPECT_LT(Count(frame, {0, 0, 800, 600}, IsBlack), 800 * 600 / 50) << "the page covers the screen";
    EXPECT_GT(CountWhite(frame, 300, 0, 500, 44), 300) << "How to play";
    EXPECT_GT(Count(frame, {495, 0, 565, 44}, IsPaleYellow), 60) << "1/6";
    EXPECT_TRUE(HasHueOf(at(400 - 55, 570 + 20), 0xFFFF7200)) << "SKIP";
    EXPECT_TRUE(HasHueOf(at(700 - 55, 570 + 20), 0xFFB0DE18)) << "NEXT";
    EXPECT_GT(QLMTest::CountInk(frame, 340, 545, 460, 595), 40) << "SKIP's caption";
    EXPECT_GT(QLMTest::CountInk(frame, 640, 545, 760, 595), 80) << "NEXT's caption";
    EXPECT_LT(CountWhite(frame, 40, 545, 160, 595), 40) << "no BACK on the first page";
}

// The help book turned to one of its pages by NEXT. Once it has faded in, the picture is drawn
// once without the twigs, then with them through a whole sway: each twig's swing is stepped half a
// second at a time for longer than the slowest period, and the page's texts are compared with
// the picture without twigs at every step.
class CHelpPageCamera : public CHelpBookCamera
{
public:
    struct SArea
    {
        int x, y, w, h;
    };
    CHelpPageCamera(int page, std::vector<SArea> texts) : m_nPage(page), m_Texts(std::move(texts)) {}

    static constexpr float kSwayStep = 0.5f;

    // Per text, the pixels a twig changed at any step of its sway.
    std::vector<int> m_Covered;
    int m_nSwaySteps = 0;

protected:
    bool Stage() override
    {
        CHelpBookCamera::Stage();
        for (int page = 0; page < m_nPage; ++page)
            m_pBook->OnButtonPress("next");
        m_Covered.assign(m_Texts.size(), 0);
        return true;
    }
    bool IsReadyToKeep() override
    {
        if (!m_bSettled)
            m_bSettled = CHelpBookCamera::IsReadyToKeep();
        if (!m_bSettled)
            return false;
        auto& core = *static_cast<QLMPlatform::CSdlCore*>(m_pCore);
        const std::vector<std::uint32_t> shown = QLMTest::ReadScreen(core, kScreenWidth, kScreenHeight);
        if (m_Bare.empty())
        {
            ShowTwigs(false);
            m_pCore->Gfx_Clear(m_nClearColor);
            m_pEntityManager->Render();
            m_Bare = QLMTest::ReadScreen(core, kScreenWidth, kScreenHeight);
            ShowTwigs(true);
            m_pCore->Gfx_Clear(m_nClearColor);
            m_pEntityManager->Render();
        }
        for (std::size_t t = 0; t < m_Texts.size(); ++t)
            m_Covered[t] += Differing(shown, m_Texts[t]);
        if (++m_nSwaySteps > kSwaySteps)
            return true;
        for (CTwigEntity* twig : m_pBook->GetTwigs())
            twig->m_pSwayEffector.Get()->Update(kSwayStep);
        return false;
    }

private:
    static constexpr int kSwaySteps = 26;

    void ShowTwigs(bool shown)
    {
        for (CTwigEntity* twig : m_pBook->GetTwigs())
            twig->m_bHidden = !shown;
    }
    int Differing(const std::vector<std::uint32_t>& shown, const SArea& area) const
    {
        int count = 0;
        for (int y = area.y; y < area.y + area.h; ++y)
        {
            for (int x = area.x; x < area.x + area.w; ++x)
            {
                const auto at = static_cast<std::size_t>(y * kScreenWidth + x);
                count += shown[at] != m_Bare[at] ? 1 : 0;
            }
        }
        return count;
    }

    int m_nPage;
    std::vector<SArea> m_Texts;
    std::vector<std::uint32_t> m_Bare;
    bool m_bSettled = false;
};

// A page of the help book and where its texts' letters lie, the counter's first.
struct SHelpPage
{
    int page;
    std::vector<CHelpPageCamera::SArea> texts;
};
constexpr CHelpPageCamera::SArea kCounterArea{495, 4, 70, 34};
const SHelpPage kHelpPages[] = {
    // "Click a person", "...then click its work", "Right click: let go".
    {0, {kCounterArea, {120, 310, 180, 30}, {455, 332, 260, 30}, {488, 394, 244, 30}}},
    // "Eat", "Sleep", "Drink", "Very hungry?", "Work stops!".
    {1,
     {kCounterArea,
      {110, 324, 60, 30},
      {620, 324, 80, 30},
      {230, 440, 80, 30},
      {533, 386, 170, 30},
      {538, 418, 150, 30}}},
    // "Your task", "Click: go there", "Done!", "Next task".
    {4, {kCounterArea, {186, 322, 190, 30}, {520, 322, 200, 30}, {60, 486, 300, 30}, {355, 486, 160, 30}}},
};

class HelpPageScreenshotTest : public QLMTest::CScreenshotTest,
                               public ::testing::WithParamInterface<SHelpPage>
{
};

// The page counter and every text of a page stay clear of the twigs that frame the book, whichever
// way they sway: "Work stops!" once lay under the twig at the bottom right, the counter "1/6" half
// under the fronds at the top right and "Next task" under a frond.
TEST_P(HelpPageScreenshotTest, NoTwigOfTheHelpBookSwaysOverTheCounterOrTheTextsOfThePage)
{
    const SHelpPage& page = GetParam();
    auto* game = new CHelpPageCamera(page.page, page.texts);
    std::vector<std::uint32_t> frame;
    std::vector<int> covered;
    int shownPage = -1, steps = 0;
    ASSERT_TRUE(Shoot(game,
                      std::string(VELMORIN_SCREENSHOT_DIR) + "/help_book_page_" +
                          std::to_string(page.page + 1) + ".png",
                      frame,
                      [&]
                      {
                          covered = game->m_Covered;
                          shownPage = game->m_pBook->GetPage();
                          steps = game->m_nSwaySteps;
                      }));
    ASSERT_EQ(shownPage, page.page);
    EXPECT_GT(steps * CHelpPageCamera::kSwayStep, 12.0f) << "a whole sway of the slowest twig";
    ASSERT_EQ(covered.size(), page.texts.size());
    for (std::size_t t = 0; t < page.texts.size(); ++t)
        EXPECT_EQ(covered[t], 0) << "the text at " << page.texts[t].x << ", " << page.texts[t].y;
}

INSTANTIATE_TEST_SUITE_P(Pages, HelpPageScreenshotTest, ::testing::ValuesIn(kHelpPages),
                         [](const ::testing::TestParamInfo<SHelpPage>& info)
                         { return "Page" + std::to_string(info.param.page + 1); });

// The main menu with its list of games over it, for a player who has reached the games; null when
// no player could be made.
CMiniGameScreen* OpenGamesList(QLMTest::CScreenshotCamera& game, std::initializer_list<std::int32_t> reached)
{
    if (!QLMTest::SkipToPlayer(game))
        return nullptr;
    for (std::int32_t reachedGame : reached)
        GetGameDataManager().GetActiveProfile()->GetLevelProgress(reachedGame)->open = true;
    auto* menu = new CMenuScreen("MenuScreen");
    menu->SetLayer(1.2f);
    game.m_pEntityManager->AddEntity(menu);
    auto* list = new CMiniGameScreen("PlayersScreen");
    list->SetLayer(10.0f);
    game.m_pEntityManager->AddEntity(list);
    return list;
}

// The games list with every game reached, its frames stepped by game time: a busy machine's long
// frames would skip the steps a camera takes.
CMiniGameScreen* OpenTheWholeGamesList(QLMTest::CScreenshotCamera& game, QLMPlatform::CCore* core)
{
    static_cast<QLMPlatform::CSdlCore*>(core)->SetFrameDelta(1.0f / 60.0f);
    return OpenGamesList(game,
                         {MAGIC_PLACE_REPLACE, MAGIC_PLACE_TAILS, MAGIC_PLACE_PUZZLE, MAGIC_PLACE_SPROUT,
                          MAGIC_PLACE_COMPARE, MAGIC_PLACE_GOMOKU, MAGIC_PLACE_ANIMALS, MAGIC_PLACE_BRICK});
}

// Where a game's button of the list takes the mouse, in whole pixels.
SBox ButtonBox(const CMiniGameScreen& list, std::size_t index)
{
    const CRect& r = list.GetGameButtons().at(index)->m_Rect;
    return {static_cast<int>(r.x1), static_cast<int>(r.y1), static_cast<int>(r.x2), static_cast<int>(r.y2)};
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
        m_pList = OpenGamesList(*this, {MAGIC_PLACE_REPLACE, MAGIC_PLACE_SPROUT, MAGIC_PLACE_GOMOKU});
        return m_pList != nullptr;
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

// The whole games list, opened over the main menu, whose picture at rest a camera keeps before its
// scene.
class CWholeGamesListCamera : public QLMTest::CScreenshotCamera
{
public:
    CMiniGameScreen* m_pList = nullptr;
    std::vector<std::uint32_t> m_Before;

protected:
    bool Stage() override
    {
        m_pList = OpenTheWholeGamesList(*this, m_pCore);
        return m_pList != nullptr;
    }

    // The list at rest, read once.
    void KeepPictureAtRest()
    {
        if (m_Before.empty())
            m_Before = QLMTest::ReadScreen(*static_cast<QLMPlatform::CSdlCore*>(m_pCore), kScreenWidth,
                                           kScreenHeight);
    }
};

// The games list with every game reached, played as a player does through the real core's own
// events: tails is clicked, its rules clicked away, the game left with Esc, and the list kept once
// it has stood alone again for a while. The tails button's pixels are kept before the game too.
class CGameLeftCamera : public CWholeGamesListCamera
{
public:
    static constexpr int kTails = 1;

    bool m_bLeft = false;

    bool OnFrame(float dt) override
    {
        const bool quit = CScreenshotCamera::OnFrame(dt);
        if (!m_pList)
            return quit;
        const auto& stack = m_pEntityManager->GetScreenStack();
        CEntity* top = stack.empty() ? nullptr : stack.back();
        m_fOnTopSeconds = top == m_pTop ? m_fOnTopSeconds + dt : 0.0f;
        m_pTop = top;
        if (m_fOnTopSeconds < kSettleSeconds)
            return quit;
        if (top == m_pList && !m_Before.empty() && m_nStep == 0)
        {
            CButtonMiniGameEntity* tails = m_pList->GetGameButtons().at(kTails);
            Click(tails->GetWorldX(), tails->GetWorldY());
            m_nStep = 1;
        }
        else if (m_nStep == 1 && dynamic_cast<CStartHintMiniGameScreen*>(top))
        {
            Click(400.0f, 440.0f);
            m_nStep = 2;
        }
        else if (m_nStep == 2 && top != m_pList && !dynamic_cast<CStartHintMiniGameScreen*>(top))
        {
            Key(SDLK_ESCAPE);
            m_nStep = 3;
        }
        else if (m_nStep == 3 && top == m_pList)
            m_bLeft = true;
        return quit;
    }

protected:
    bool IsReadyToKeep() override
    {
        const bool settled = m_pTop == m_pList && m_fOnTopSeconds >= kSettleSeconds;
        if (settled)
            KeepPictureAtRest();
        return settled && m_bLeft && CScreenshotCamera::IsReadyToKeep();
    }

private:
    static constexpr float kSettleSeconds = 0.6f;

    // A press and its release at the point, a frame apart, as the window's events bring them.
    void Click(float x, float y)
    {
        for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
        {
            SDL_Event event{};
            event.type = type;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.x = static_cast<int>(x);
            event.button.y = static_cast<int>(y);
            m_Pending.push_back(event);
        }
    }
    void Key(SDL_Keycode key)
    {
        for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP})
        {
            SDL_Event event{};
            event.type = type;
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = key;
            m_Pending.push_back(event);
        }
    }

public:
    // One pending event a frame, before the core reads its events.
    bool OnRender() override
    {
        if (!m_Pending.empty())
        {
            SDL_PushEvent(&m_Pending.front());
            m_Pending.erase(m_Pending.begin());
        }
        return CScreenshotCamera::OnRender();
    }

private:
    std::vector<SDL_Event> m_Pending;
    CEntity* m_pTop = nullptr;
    float m_fOnTopSeconds = 0.0f;
    int m_nStep = 0;
};

template <class TCamera>
::testing::AssertionResult
AroundTheGameScreenshotTest::ShootListBeforeAndAfter(TCamera* game, const std::string& file,
                                                     std::size_t index, std::vector<std::uint32_t>& frame,
                                                     std::vector<std::uint32_t>& before, SBox& button)
{
    ::testing::AssertionResult shot = Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/" + file, frame,
                                            [&]
                                            {
                                                before = game->m_Before;
                                                button = ButtonBox(*game->m_pList, index);
                                            });
    if (shot && before.size() != frame.size())
        return ::testing::AssertionFailure() << "no picture at rest before the scene";
    return shot;
}

// The button of the game just left is drawn as before it was pressed: at rest and in full colour,
// not in the lighter look of a press that the release never reached.
TEST_F(AroundTheGameScreenshotTest, TheGamesListIconsAreNotLeftPaleAfterAGameIsLeft)
{
    std::vector<std::uint32_t> frame, before;
    SBox tails{};
    ASSERT_TRUE(ShootListBeforeAndAfter(new CGameLeftCamera(), "minigame_menu_after_a_game.png",
                                        CGameLeftCamera::kTails, frame, before, tails));
    int changed = 0;
    for (int y = tails.y1; y < tails.y2; ++y)
    {
        for (int x = tails.x1; x < tails.x2; ++x)
        {
            const auto at = static_cast<std::size_t>(y * kScreenWidth + x);
            changed += frame[at] != before[at] ? 1 : 0;
        }
    }
    EXPECT_EQ(changed, 0) << "pixels of the tails button";
}

// The games list with every game reached, the pointer brought into the window and over the sprout's
// picture by the real core's own events once the list has settled; the list is kept at rest before,
// and the picture once it has been lit for a while.
class CGameHoverCamera : public CWholeGamesListCamera
{
public:
    static constexpr int kSprout = 3;

    bool OnFrame(float dt) override
    {
        const bool quit = CScreenshotCamera::OnFrame(dt);
        if (!m_pList)
            return quit;
        CEntity* top = m_pEntityManager->GetScreenStack().back();
        m_fSettledSeconds =
            top == m_pList && m_pList->GetWorldAlpha() == 1.0f ? m_fSettledSeconds + dt : 0.0f;
        CButtonMiniGameEntity* sprout = m_pList->GetGameButtons().at(kSprout);
        if (!m_Before.empty() && !m_bMoved)
        {
            // The pointer comes into the window and onto the picture.
            SDL_Event enter{};
            enter.type = SDL_WINDOWEVENT;
            enter.window.event = SDL_WINDOWEVENT_ENTER;
            SDL_PushEvent(&enter);
            SDL_Event motion{};
            motion.type = SDL_MOUSEMOTION;
            motion.motion.x = static_cast<int>(sprout->GetWorldX());
            motion.motion.y = static_cast<int>(sprout->GetWorldY());
            SDL_PushEvent(&motion);
            m_bMoved = true;
        }
        m_fLitSeconds = sprout->IsHovered() ? m_fLitSeconds + dt : 0.0f;
        return quit;
    }

protected:
    bool IsReadyToKeep() override
    {
        if (m_fSettledSeconds >= 0.6f)
            KeepPictureAtRest();
        return m_fLitSeconds >= 0.3f && CScreenshotCamera::IsReadyToKeep();
    }

private:
    bool m_bMoved = false;
    float m_fSettledSeconds = 0.0f;
    float m_fLitSeconds = 0.0f;
};

// The picture under the mouse keeps its colours: the medallion's middle is drawn as at rest, not
// lightened like a disabled button, and a golden glow lights its rim.
TEST_F(AroundTheGameScreenshotTest, ThePictureUnderTheMouseGlowsInFullColour)
{
    std::vector<std::uint32_t> frame, before;
    SBox sprout{};
    ASSERT_TRUE(ShootListBeforeAndAfter(new CGameHoverCamera(), "minigame_menu_hover.png",
                                        CGameHoverCamera::kSprout, frame, before, sprout));
    const auto at = [](const std::vector<std::uint32_t>& picture, int x, int y)
    { return picture[static_cast<std::size_t>(y * kScreenWidth + x)]; };
    // The medallion's middle: 20 pixels round the middle of its 72-pixel face.
    const int middleX = (sprout.x1 + sprout.x2) / 2 + 4, middleY = (sprout.y1 + sprout.y2) / 2;
    int lighter = 0;
    for (int y = middleY - 20; y < middleY + 20; ++y)
    {
        for (int x = middleX - 20; x < middleX + 20; ++x)
        {
            for (int shift : {16, 8, 0})
                lighter +=
                    QLMTest::Channel(at(frame, x, y), shift) - QLMTest::Channel(at(before, x, y), shift);
        }
    }
    EXPECT_LT(lighter / (40 * 40 * 3), 8) << "the middle in its own colours";
    // Bright gold, lighter than the medallion's wood.
    const auto gold = [](std::uint32_t c) {
        return QLMTest::Channel(c, 16) >= 220 && QLMTest::Channel(c, 8) >= 170 &&
               QLMTest::Channel(c, 0) <= 140;
    };
    int golden = 0, goldenBefore = 0;
    for (int y = sprout.y1; y < sprout.y2; ++y)
    {
        for (int x = sprout.x1; x < sprout.x2; ++x)
        {
            golden += gold(at(frame, x, y)) ? 1 : 0;
            goldenBefore += gold(at(before, x, y)) ? 1 : 0;
        }
    }
    EXPECT_GT(golden, goldenBefore + 150) << "a golden rim";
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
