#include "editor/MapEditorScreen.h"

#include "framework/gui/BestTextEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/EntityManager.h"
#include "frontend/MenuBGScreen.h"
#include "frontend/MenuScreen.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/HumanLook.h"
#include "objects/Object.h"
#include "objects/PreciousStone.h"
#include "platform/SdlCore.h"
#include "support/GameStart.h"
#include "support/Screenshot.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMTest::CountWhite;
using QLMTest::HasHueOf;
using QLMTest::kScreenWidth;

// The window's core with a mouse the test can put down: the offscreen window has none of its own.
class CPointedSdlCore : public QLMTest::CDrawWatchingCore
{
public:
    void PointAt(float x, float y) { m_Input.MoveMouse(x, y); }
};

// The editor as its program opens it, on the starting island, composed: a mill placed, three
// people beside it, a patch painted impassable with the brush still over it and one of the
// precious stones that the game keeps hidden.
class CComposedIslandCamera : public QLMTest::CScreenshotCamera
{
public:
    CComposedIslandCamera()
    {
        m_CreateCore = [this]
        {
            m_pPointedCore = new CPointedSdlCore();
            return m_pPointedCore;
        };
    }

    CMapEditorScreen* m_pEditor = nullptr;
    CObject* m_pMill = nullptr;
    CPuzzlePartEntity* m_pStone = nullptr;
    // Where the brush is, on the screen.
    float m_fMouseX = 0.0f, m_fMouseY = 0.0f;

protected:
    bool Stage() override
    {
        QLMTest::DropBootLogo(*this);
        m_pEditor = OpenMapEditor(*m_pEntityManager);
        // Straight into the world: the editor's O would put its message over the island.
        if (!m_pEditor->GetWorld()->LoadFromFile("data\\Map\\island_1.xml"))
            return false;
        CTerrainEntity& world = *m_pEditor->GetWorld();
        m_pMill = QLMTest::BuildNearMiddle(world, MILL);
        if (!m_pMill)
            return false;
        const CVector mill = m_pMill->m_Cell;
        world.CenterViewOn(CVector(mill.x * CTerrainEntity::kCellSize, mill.y * CTerrainEntity::kCellSize));

        const CVector people[] = {CVector(mill.x - 4.0f, mill.y + 3.0f),
                                  CVector(mill.x - 2.0f, mill.y + 4.0f),
                                  CVector(mill.x + 1.0f, mill.y + 4.0f)};
        for (std::size_t i = 0; i < std::size(people); ++i)
        {
            SHumanLook look;
            look.m_bSex = i != 1;
            world.RandomizeAppearance(look);
            world.AddHuman(people[i], world.GetNextHumanId(), i == 2 ? 0.1f : 16.0f, false, look,
                           world.PickFreeHumanName(look.m_bSex), 0);
        }

        // The island holds every stone of the totems already, hidden; one is moved beside the mill.
        if (world.m_PuzzleParts.empty())
            return false;
        m_pStone = world.m_PuzzleParts.front();
        m_pStone->m_Center = CVector(mill.x + 5.0f, mill.y + 4.0f);

        // The patch: what stood on it is gone, the brush hovers over its middle.
        const CVector patch(mill.x + 1.0f, mill.y + 8.0f);
        for (int dx = -1; dx <= 1; ++dx)
        {
            for (int dy = -1; dy <= 1; ++dy)
                world.SetCellKind(CVector(patch.x + static_cast<float>(dx), patch.y + static_cast<float>(dy)),
                                  IMPASSABILITY);
        }
        m_pEditor->OnChoice("maska", "IMPASSABILITY");
        m_fMouseX = world.m_fX + patch.x * CTerrainEntity::kCellSize + 10.0f;
        m_fMouseY = world.m_fY + patch.y * CTerrainEntity::kCellSize + 10.0f;
        m_pPointedCore->PointAt(m_fMouseX, m_fMouseY);
        return true;
    }
    bool IsReadyToKeep() override
    {
        return m_pEditor->GetWorldAlpha() == 1.0f && CScreenshotCamera::IsReadyToKeep();
    }

private:
    CPointedSdlCore* m_pPointedCore = nullptr;
};

using MapEditorScreenshotTest = QLMTest::CScreenshotTest;

TEST_F(MapEditorScreenshotTest, AComposedIslandShowsItsBuildingPeopleStoneAndTheBrush)
{
    auto* game = new CComposedIslandCamera();
    std::vector<std::uint32_t> frame;
    float stoneX = 0.0f, stoneY = 0.0f, millX = 0.0f, millY = 0.0f, mouseX = 0.0f, mouseY = 0.0f;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/map-editor.png", frame,
                      [&]
                      {
                          if (!game->m_bStaged)
                              return;
                          stoneX = game->m_pStone->GetWorldX();
                          stoneY = game->m_pStone->GetWorldY();
                          millX = game->m_pMill->GetWorldX();
                          millY = game->m_pMill->GetWorldY();
                          mouseX = game->m_fMouseX;
                          mouseY = game->m_fMouseY;
                      }));
    const auto at = [&](float x, float y)
    { return frame[static_cast<std::size_t>(static_cast<int>(y) * kScreenWidth + static_cast<int>(x))]; };

    // The 18 x 18 outline in the impassable kind's red: its top edge nine pixels above the mouse.
    EXPECT_TRUE(HasHueOf(at(mouseX, mouseY - 9.0f), 0xFFFF0000));
    EXPECT_TRUE(HasHueOf(at(mouseX - 9.0f, mouseY), 0xFFFF0000));
    // Painted pictures, no white squares where the art would be missing.
    const int stoneLeft = static_cast<int>(stoneX);
    const int stoneTop = static_cast<int>(stoneY);
    EXPECT_LT(CountWhite(frame, stoneLeft - 20, stoneTop - 20, stoneLeft + 40, stoneTop + 40), 400);
    const int millLeft = static_cast<int>(millX);
    const int millTop = static_cast<int>(millY);
    EXPECT_LT(CountWhite(frame, millLeft - 40, millTop - 80, millLeft + 40, millTop + 20), 800);
}

// The editor as its program opens it, once the designer has chosen a file to open from its list:
// the message that tells how the opening went, over the island. The file is chosen once the editor
// has faded in, as a designer can reach the list only then; a message that can not be found ends the
// run.
class COpenedMessageCamera : public QLMTest::CScreenshotCamera
{
public:
    explicit COpenedMessageCamera(std::string file) : m_sFile(std::move(file)) {}

    bool OnFrame(float dt) override
    {
        CScreenshotCamera::OnFrame(dt);
        if (m_bStaged && !m_pMessage && m_pEditor->GetWorldAlpha() == 1.0f)
        {
            m_pEditor->OnChoice("open", m_sFile);
            const auto& stack = m_pEntityManager->GetScreenStack();
            m_pMessage = stack.empty() ? nullptr : dynamic_cast<CWinMiniGameScreen*>(stack.back());
            m_bStaged = m_pMessage != nullptr;
        }
        return false;
    }

    CWinMiniGameScreen* m_pMessage = nullptr;

protected:
    bool Stage() override
    {
        QLMTest::DropBootLogo(*this);
        m_pEditor = OpenMapEditor(*m_pEntityManager);
        return m_pEditor != nullptr;
    }
    bool IsReadyToKeep() override
    {
        return m_pMessage && m_pMessage->GetWorldAlpha() == 1.0f && CScreenshotCamera::IsReadyToKeep();
    }

private:
    std::string m_sFile;
    CMapEditorScreen* m_pEditor = nullptr;
};

// Opened, and not to be found: the frame in the middle, the file's name and the text in ink on the
// parchment clear of the wooden rim, above the OK button.
TEST_F(MapEditorScreenshotTest, AfterOpeningAMessageOverTheIslandTellsHowItWent)
{
    const struct
    {
        const char* file;
        const char* picture;
        const char* message;
    } shots[] = {
        {"island_1.xml", "map-editor-opened.png", "IslandOpened"},
        {"island_4.xml", "map-editor-not-opened.png", "IslandNotOpened"},
    };
    // The message window's middle, frame and text on the screen, as the game's other messages.
    constexpr int kMiddleX = 410, kMiddleY = 290, kHalfWidth = 178, kRim = 23, kTextTop = -70, kOkTop = 47;
    for (const auto& shot : shots)
    {
        SCOPED_TRACE(shot.file);
        auto* game = new COpenedMessageCamera(shot.file);
        std::vector<std::uint32_t> frame;
        std::string name;
        ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/" + shot.picture, frame,
                          [&]
                          {
                              if (game->m_pMessage)
                                  name = game->m_pMessage->GetName();
                          }));
        EXPECT_EQ(name, shot.message);
        const auto at = [&frame](int x, int y)
        { return frame[static_cast<std::size_t>((kMiddleY + y) * kScreenWidth + kMiddleX + x)]; };
        EXPECT_TRUE(HasHueOf(at(-kHalfWidth + kRim / 2, 0), 0xFF8B5A2B)) << "the wooden rim";
        int ink = 0, lowestLetterRow = kTextTop;
        for (int y = kTextTop; y < kOkTop; ++y)
        {
            int inkInRow = 0;
            for (int x = -kHalfWidth + kRim + 2; x < kHalfWidth - kRim - 2; ++x)
                inkInRow += QLMTest::IsInk(at(x, y)) ? 1 : 0;
            ink += inkInRow;
            lowestLetterRow = inkInRow > 2 ? y : lowestLetterRow;
        }
        EXPECT_GT(ink, 300) << "the letters";
        EXPECT_EQ(QLMTest::CountTextOnRim(m_LastShown, m_LastBehind, kMiddleX, kHalfWidth, kRim,
                                          kMiddleY + kTextTop, kMiddleY + kOkTop),
                  0)
            << "no letter reaches the rim";
        EXPECT_LT(lowestLetterRow, kOkTop - 4) << "the text ends above OK";
        EXPECT_TRUE(HasHueOf(at(-50, 77), 0xFFFFE40E)) << "the OK button";
    }
}

// The editor as its program opens it, with the notice of a refused click put up by hand: the
// offscreen core's clicks reach the editor only through the window.
class CNoticeCamera : public QLMTest::CScreenshotCamera
{
public:
    explicit CNoticeCamera(const char* textKey) : m_pTextKey(textKey) {}

    CMapEditorScreen* m_pEditor = nullptr;

protected:
    bool Stage() override
    {
        QLMTest::DropBootLogo(*this);
        m_pEditor = OpenMapEditor(*m_pEntityManager);
        m_pEditor->ShowNotice(m_pTextKey);
        return true;
    }
    bool IsReadyToKeep() override
    {
        return m_pEditor->GetWorldAlpha() == 1.0f && CScreenshotCamera::IsReadyToKeep();
    }

private:
    const char* m_pTextKey;
};

// Each reason's notice: its frame at the bottom of the screen, its text in ink on the parchment
// clear of the wooden rim.
TEST_F(MapEditorScreenshotTest, TheNoticeOfARefusedClickShowsItsTextInsideItsFrame_ShownByHand)
{
    const std::pair<const char*, const char*> shots[] = {
        {"TEXT_EDITOR_NOT_PLACED_PERSON", "map-editor-notice.png"},
        {"TEXT_EDITOR_NOT_PLACED_DINO", "map-editor-notice-dinosaur.png"},
        {"TEXT_EDITOR_NOT_PLACED_OBJECT", "map-editor-notice-object.png"},
        {"TEXT_EDITOR_NOT_PLACED_STONE", "map-editor-notice-stone.png"},
    };
    // The frame's middle, half width and rim on the screen; the text's rows.
    constexpr int kMiddleX = 400, kHalfWidth = 277, kRim = 39, kTextTop = 505, kTextBottom = 575;
    for (const auto& [key, picture] : shots)
    {
        SCOPED_TRACE(key);
        auto* game = new CNoticeCamera(key);
        std::vector<std::uint32_t> frame;
        std::string notice;
        ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/" + picture, frame,
                          [&]
                          {
                              if (game->m_pEditor && game->m_pEditor->GetNotice())
                                  notice = game->m_pEditor->GetNotice()->m_sText;
                          }));
        EXPECT_NE(notice, "");
        const auto at = [&frame](int x, int y)
        { return frame[static_cast<std::size_t>(y * kScreenWidth + x)]; };
        EXPECT_TRUE(HasHueOf(at(kMiddleX - kHalfWidth + kRim / 2, 530), 0xFF8B5A2B)) << "the wooden rim";
        int ink = 0, lowestLetterRow = kTextTop;
        for (int y = kTextTop; y < kTextBottom; ++y)
        {
            int inkInRow = 0;
            for (int x = kMiddleX - kHalfWidth + kRim + 2; x < kMiddleX + kHalfWidth - kRim - 2; ++x)
                inkInRow += QLMTest::IsInk(at(x, y)) ? 1 : 0;
            ink += inkInRow;
            lowestLetterRow = inkInRow > 2 ? y : lowestLetterRow;
        }
        EXPECT_GT(ink, 300) << "the letters";
        EXPECT_LT(lowestLetterRow, kTextBottom - 4) << "the text ends above the frame's bottom rim";
        EXPECT_EQ(QLMTest::CountTextOnRim(m_LastShown, m_LastBehind, kMiddleX, kHalfWidth, kRim, kTextTop,
                                          kTextBottom),
                  0)
            << "no letter reaches the rim";
    }
}

// The main menu that Esc leaves the editor for, opened here by hand: Exit only, over the menu's
// living background, kept once it has been fully shown a while.
class CEditorMenuCamera : public QLMTest::CScreenshotCamera
{
public:
    bool OnFrame(float dt) override
    {
        const bool quit = CScreenshotCamera::OnFrame(dt);
        if (m_pMenu && m_pMenu->GetBackground()->GetWorldAlpha() == 1.0f)
            m_fShownSeconds += dt;
        return quit;
    }

    CMenuScreen* m_pMenu = nullptr;

protected:
    bool Stage() override
    {
        QLMTest::DropBootLogo(*this);
        m_pMenu = OpenMainMenu(*m_pEntityManager, 1.0f, CMenuScreen::EOffers::ExitOnly);
        return true;
    }
    bool IsReadyToKeep() override { return m_fShownSeconds >= 1.0f && CScreenshotCamera::IsReadyToKeep(); }

private:
    float m_fShownSeconds = 0.0f;
};

// Exit stands alone on its stone, its caption on it and no white square; no line asks for a player.
TEST_F(MapEditorScreenshotTest, TheMenuBehindEscShowsExitAlone)
{
    auto* game = new CEditorMenuCamera();
    std::vector<std::uint32_t> frame;
    std::vector<std::string> buttons;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/map-editor-menu.png", frame,
                      [&]
                      {
                          for (const CEntity* child : game->m_pMenu->m_Children)
                          {
                              if (dynamic_cast<const CMyButtonEntity*>(child))
                                  buttons.push_back(child->GetName());
                          }
                      }));
    EXPECT_EQ(buttons, std::vector<std::string>{"Exit"});
    EXPECT_LT(CountWhite(frame, 113 - 69, 506 - 41, 113 + 69, 506 + 41), 200);
    ASSERT_EQ(m_LastTexts.size(), 1u) << "the caption only";
    EXPECT_TRUE(TheTextReadsAndFits(m_LastTexts.front().text));
}

} // namespace
