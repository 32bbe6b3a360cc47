#include "frontend/PlayersScreen.h"

#include "framework/gui/ListboxEntity.h"
#include "framework/gui/WindowEntity.h"
#include "framework/scene/EntityManager.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "support/GameStart.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMTest::Channel;
using QLMTest::CountWhite;
using QLMTest::IsInk;
using QLMTest::kScreenHeight;
using QLMTest::kScreenWidth;

// The player list with three players, the second active, opened over an empty screen as the main
// menu opens it.
class CPlayersCamera : public QLMTest::CScreenshotCamera
{
public:
    CPlayersScreen* m_pPlayers = nullptr;

protected:
    bool Stage() override
    {
        QLMTest::DropBootLogo(*this);
        GameDataManager& data = GetGameDataManager();
        for (const char* name : {"ANNA", "BORIS", "CLARA"})
        {
            if (!data.CreateProfile(name, SHumanLook()))
                return false;
        }
        data.SetActiveProfile("BORIS");
        m_pPlayers = new CPlayersScreen("PlayersScreen", nullptr);
        m_pPlayers->SetLayer(10.0f);
        m_pEntityManager->AddEntity(m_pPlayers);
        return true;
    }
    bool IsReadyToKeep() override
    {
        return m_pPlayers->GetWorldAlpha() == 1.0f && CScreenshotCamera::IsReadyToKeep();
    }
};

using PlayersScreenshotTest = QLMTest::CScreenshotTest;

struct SBox
{
    int x1, y1, x2, y2;

    bool Holds(int x, int y) const { return x >= x1 && x < x2 && y >= y1 && y < y2; }
    bool Holds(const SBox& inner) const
    {
        return inner.x1 >= x1 && inner.y1 >= y1 && inner.x2 <= x2 && inner.y2 <= y2;
    }
};

// The dark band around the parchment, inside the wooden rim.
bool IsParchmentEdge(std::uint32_t color)
{
    return Channel(color, 16) + Channel(color, 8) + Channel(color, 0) < 200;
}

bool IsNewPlayerAmber(std::uint32_t color)
{
    return QLMTest::IsNear(color, 0x8A4A00u);
}

int CountInk(const std::vector<std::uint32_t>& frame, int x1, int y1, int x2, int y2)
{
    int count = 0;
    for (int y = y1; y <= y2; ++y)
    {
        for (int x = x1; x <= x2; ++x)
            count += IsInk(frame[static_cast<std::size_t>(y * kScreenWidth + x)]) ? 1 : 0;
    }
    return count;
}

// Three players, the second selected: the title, "New player", the rows and the button captions all
// stand on the parchment, the selection bar does not reach the rim, and nothing white shows but
// those texts and the parchment's bright middle. The two captions are of one size.
TEST_F(PlayersScreenshotTest, TheListStandsOnTheParchmentUnderItsTitle)
{
    auto* game = new CPlayersCamera();
    std::vector<std::uint32_t> frame;
    int windowX = 0, windowY = 0, listTop = 0, rowHeight = 0;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/player_list.png", frame,
                      [&]
                      {
                          windowX = static_cast<int>(game->m_pPlayers->GetWindow()->GetWorldX());
                          windowY = static_cast<int>(game->m_pPlayers->GetWindow()->GetWorldY());
                          listTop = static_cast<int>(game->m_pPlayers->GetList()->m_Rect.y1);
                          rowHeight = static_cast<int>(game->m_pPlayers->GetList()->GetRowHeight());
                      }));
    ASSERT_EQ(windowX, 400);
    ASSERT_EQ(windowY, 280);
    ASSERT_GT(rowHeight, 10);
    EXPECT_TRUE(QLMTest::DrawnAtOneSize(m_LastTexts, {"Okay", "Delete"})) << "the buttons' captions";
    const auto at = [&](int x, int y) { return frame[static_cast<std::size_t>(y * kScreenWidth + x)]; };

    // The parchment, found from the middle outwards; the paths miss every text and button.
    const int middleY = windowY + 20, sideX = windowX - 100;
    SBox parchment{windowX, middleY, windowX, middleY};
    while (parchment.x1 > 0 && !IsParchmentEdge(at(parchment.x1 - 1, middleY)))
        --parchment.x1;
    while (parchment.x2 < kScreenWidth - 1 && !IsParchmentEdge(at(parchment.x2, middleY)))
        ++parchment.x2;
    parchment.y1 = parchment.y2 = middleY;
    while (parchment.y1 > 0 && !IsParchmentEdge(at(sideX, parchment.y1 - 1)))
        --parchment.y1;
    while (parchment.y2 < kScreenHeight - 1 && !IsParchmentEdge(at(windowX, parchment.y2)))
        ++parchment.y2;
    EXPECT_GT(parchment.x2 - parchment.x1, 300) << "the parchment holds the list's width";
    EXPECT_GT(parchment.y2 - parchment.y1, 400);

    // Where white belongs: the title, the two captions and the parchment's middle; the rows are in
    // ink.
    const SBox title{windowX - 80, windowY - 210, windowX + 80, windowY - 150};
    const SBox rows{windowX - 70, listTop, windowX + 70, listTop + 3 * rowHeight};
    const SBox okCaption{windowX - 90 - 50, windowY + 160 - 25, windowX - 90 + 50, windowY + 160 + 25};
    const SBox deleteCaption{windowX + 90 - 50, windowY + 160 - 20, windowX + 90 + 50, windowY + 160 + 30};
    const SBox bright{windowX - 30, windowY - 30, windowX + 30, windowY + 30};
    for (const SBox& box : {title, rows, okCaption, deleteCaption})
        EXPECT_TRUE(parchment.Holds(box)) << box.x1 << "," << box.y1 << " " << box.x2 << "," << box.y2;
    EXPECT_GT(CountInk(frame, title.x1, title.y1, title.x2, title.y2), 150) << "the title";
    for (int row = 0; row < 3; ++row)
    {
        const int top = listTop + row * rowHeight;
        EXPECT_GT(CountInk(frame, rows.x1, top, rows.x2, top + rowHeight), 40) << "row " << row;
    }
    EXPECT_GT(CountInk(frame, okCaption.x1, okCaption.y1, okCaption.x2, okCaption.y2), 80) << "Okay";
    EXPECT_GT(CountInk(frame, deleteCaption.x1, deleteCaption.y1, deleteCaption.x2, deleteCaption.y2), 30)
        << "Delete";
    const SBox newPlayer{windowX - 80, listTop - 40, windowX + 80, listTop - 1};
    EXPECT_TRUE(parchment.Holds(newPlayer));
    int strayWhite = 0, amber = 0;
    for (int y = 0; y < kScreenHeight; ++y)
    {
        for (int x = 0; x < kScreenWidth; ++x)
        {
            const bool expected = title.Holds(x, y) || rows.Holds(x, y) || okCaption.Holds(x, y) ||
                                  deleteCaption.Holds(x, y) || bright.Holds(x, y);
            strayWhite += !expected && QLMTest::IsWhite(at(x, y)) ? 1 : 0;
            // "New player" just above the rows; the frame's wood has amber glints of its own.
            if (newPlayer.Holds(x, y) && IsNewPlayerAmber(at(x, y)))
                ++amber;
        }
    }
    EXPECT_EQ(strayWhite, 0) << "no white square";
    EXPECT_GT(amber, 60) << "New player";

    // The selection bar darkens the selected row's parchment up to, not over, the rim: the rim
    // beside it looks as it does beside the row above.
    const int selected = listTop + rowHeight + rowHeight / 2;
    EXPECT_LT(Channel(at(parchment.x1 + 12, selected), 0),
              Channel(at(parchment.x1 + 12, selected - rowHeight), 0) - 30);
    for (int x = parchment.x1 - 30; x < parchment.x1 - 6; ++x)
    {
        for (int shift : {16, 8, 0})
            EXPECT_NEAR(Channel(at(x, selected), shift), Channel(at(x, selected - rowHeight), shift), 12)
                << x;
    }
}

} // namespace
