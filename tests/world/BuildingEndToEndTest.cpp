#include "objects/MouseBuildObject.h"

#include "campaign/TaskManager.h"
#include "framework/app/GameApp.h"
#include "framework/scene/EntityManager.h"
#include "framework/sound/AudioManager.h"
#include "framework/sound/Track.h"
#include "gamedata/BuildProgress.h"
#include "gamedata/Cargo.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/UniqueObject.h"
#include "objects/Animals.h"
#include "objects/Hut.h"
#include "objects/Object.h"
#include "objects/ProgressBuildEntity.h"
#include "objects/Tools.h"
#include "platform/InputState.h"
#include "support/GameStart.h"
#include "support/HeadlessSession.h"
#include "support/PlayerBot.h"
#include "tribe/HumanEntity.h"
#include "ui/BuildScreen.h"
#include "ui/PanelScreen.h"
#include "ui/StatusHumanEntity.h"
#include "ui/WindowSupport.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace
{

using namespace QLMFramework;

namespace fs = std::filesystem;

// Two hut stages of 0.5 work each, built in the steps a builder takes.
constexpr float kWorkPerStep = 0.05f;
constexpr int kStepsPerStage = 10;
// What the hut's stages cost together in the game's object list: the second stage's price for the
// first stage's work, the hut's for the second's.
constexpr std::int32_t kHutWood = 20, kHutStones = 10, kHutSkins = 2;
constexpr std::int32_t kStock = 100;

// The island's cells are 20 pixels square.
CVector CellCentre(const CVector& cell)
{
    return CVector(cell.x * 20.0f + 10.0f, cell.y * 20.0f + 10.0f);
}

// The game booted from the build's game folder on the headless core with the island screen on the
// starting island, a profile that may build the dwelling hut, and the island's first person
// selected.
class BuildingOnAPreparedIslandTest : public QLMTest::CIslandGameTest
{
protected:
    void SetUp() override
    {
        CIslandGameTest::SetUp();
        if (HasFatalFailure())
            return;
        m_pProfile->SetBuildPermission(HUT_1, true);
        ASSERT_FALSE(m_pWorld->m_Humans.empty());
        for (CHumanEntity* person : m_pWorld->m_Humans)
            person->SetSelected(false);
        m_pBuilder = m_pWorld->m_Humans.front();
        m_pBuilder->SetSelected(true);

        const SUniqueObject* hut = GetGameDataManager().GetPrototypeByKind(HUT_1);
        ASSERT_NE(hut, nullptr);
        m_nHutId = hut->m_nId;
        m_Session.Step(20);
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }

    std::int32_t KindAt(int x, int y) const
    {
        return m_pWorld->m_CellGrid.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)).kind;
    }

    // The first cell, row by row, far enough from the island's edges for the view to centre on
    // it, that passes the test.
    bool FindCell(const std::function<bool(int, int)>& test, CVector& cell) const
    {
        for (int y = 16; y < m_pWorld->GetRows() - 16; ++y)
        {
            for (int x = 21; x < m_pWorld->GetColumns() - 21; ++x)
            {
                if (test(x, y))
                {
                    cell = CVector(static_cast<float>(x), static_cast<float>(y));
                    return true;
                }
            }
        }
        return false;
    }

    // Deep water with land further along its row and its column on both sides: a lake, not the sea.
    bool IsLake(int x, int y) const
    {
        if (KindAt(x, y) != DEEP_WATER)
            return false;
        const auto landBeyond = [this, x, y](int dx, int dy)
        {
            for (int i = x + dx, j = y + dy; m_pWorld->IsCellInside(i, j); i += dx, j += dy)
            {
                if (KindAt(i, j) != DEEP_WATER)
                    return true;
            }
            return false;
        };
        return landBeyond(-1, 0) && landBeyond(1, 0) && landBeyond(0, -1) && landBeyond(0, 1);
    }

    // Untouched ground for four cells all round, wider than the hut with its border, and no one
    // standing there.
    bool IsOpenGround(int x, int y) const
    {
        for (int j = y - 4; j <= y + 4; ++j)
        {
            for (int i = x - 4; i <= x + 4; ++i)
            {
                if (KindAt(i, j) != NONE || m_pWorld->GetObjectAt(i, j))
                    return false;
            }
        }
        return std::none_of(m_pWorld->m_Humans.begin(), m_pWorld->m_Humans.end(),
                            [x, y](const CHumanEntity* person)
                            {
                                const CVector at = person->GetCell();
                                return std::abs(at.x - static_cast<float>(x)) <= 4.0f &&
                                       std::abs(at.y - static_cast<float>(y)) <= 4.0f;
                            });
    }

    // The view centred on the cell and the mouse over its middle.
    void PointAtCell(const CVector& cell)
    {
        const CVector screen = CentreViewOn(cell);
        m_Session.MoveMouse(screen.x, screen.y);
        m_Session.Step();
    }

    // The view centred on the cell by hand; where the cell's middle is on the screen.
    CVector CentreViewOn(const CVector& cell)
    {
        const CVector centre = CellCentre(cell);
        m_pWorld->CenterViewOn(centre);
        return CVector(centre.x + m_pWorld->m_fX, centre.y + m_pWorld->m_fY);
    }

    // The hut taken in hand through the island's build button and the build window's hut card.
    bool TakeHutInHand(QLMTest::CPlayerBot& player)
    {
        return player.ClickButton("Build") &&
               player.WaitUntil(
                   [&player]
                   { return player.TopIs<CBuildScreen>() && player.Top()->GetWorldAlpha() == 1.0f; },
                   5.0f, "the build window") &&
               player.ClickButton("HUT_1") &&
               player.WaitUntil(
                   [this, &player]
                   {
                       return m_pWorld->m_pPlacementGhost && player.TopIs<CTerrainScreen>() &&
                              m_pWorld->GetWorldAlpha() == 1.0f;
                   },
                   5.0f, "the hut in hand over the island");
    }

    // With the view centred on the person, aims up its body until the world sees the mouse on it, then
    // clicks there.
    bool ClickOn(QLMTest::CPlayerBot& player, CHumanEntity& person)
    {
        CentreViewOn(person.GetCell());
        for (float up = 10.0f; up <= 60.0f; up += 10.0f)
        {
            player.MoveTo(person.GetWorldX(), person.GetWorldY() - up);
            if (person.IsMouseOver())
            {
                player.Click(person.GetWorldX(), person.GetWorldY() - up);
                return true;
            }
        }
        return false;
    }

    // Skins lying where the view can be centred on them; null when none do.
    const CSkinesEntity* FindSkins() const
    {
        const auto found = std::find_if(m_pWorld->m_Skins.begin(), m_pWorld->m_Skins.end(),
                                        [this](const CSkinesEntity* skins)
                                        {
                                            const CVector at = skins->m_Cell;
                                            return !skins->m_bHidden && at.x >= 21.0f && at.y >= 16.0f &&
                                                   at.x < static_cast<float>(m_pWorld->GetColumns() - 21) &&
                                                   at.y < static_cast<float>(m_pWorld->GetRows() - 16);
                                        });
        return found != m_pWorld->m_Skins.end() ? *found : nullptr;
    }

    // Made as the build window makes it.
    CMouseBuildObject* AddHutGhost()
    {
        auto* ghost = new CMouseBuildHut(m_nHutId);
        ghost->SetParent(m_pWorld);
        ghost->SetLayer(15.0f);
        Manager().AddEntity(ghost);
        m_pWorld->m_pPlacementGhost = ghost;
        m_Session.Step();
        return ghost;
    }

    // Steps of a builder's work until the site gives way to what follows it.
    CObject* BuildStage(CObject* site)
    {
        for (int step = 0; step < kStepsPerStage; ++step)
        {
            std::string idea;
            if (CObject* next = site->BuildStep(kWorkPerStep, idea))
                return next;
            EXPECT_EQ(idea, "") << "step " << step;
        }
        return nullptr;
    }

    CHumanEntity* m_pBuilder = nullptr;
    std::int32_t m_nHutId = 0;
};

TEST_F(BuildingOnAPreparedIslandTest,
       APlacedHutIsBuiltInTwoStagesAndPulledDownByHandAndAHalfBuiltSiteSurvivesASave)
{
    CVector lake, ground;
    ASSERT_TRUE(FindCell([this](int x, int y) { return IsLake(x, y); }, lake)) << "the island has no lake";
    ASSERT_TRUE(FindCell([this](int x, int y) { return IsOpenGround(x, y); }, ground));

    // The ghost is refused over the lake and allowed on open ground.
    CMouseBuildObject* ghost = AddHutGhost();
    CVector cell;
    PointAtCell(lake);
    EXPECT_FALSE(ghost->CanPlace(cell));
    EXPECT_EQ(cell, lake);
    PointAtCell(ground);
    EXPECT_TRUE(ghost->CanPlace(cell));
    EXPECT_EQ(cell, ground);

    // A left click there starts the hut and sends the selected person to build it.
    m_pProfile->SetToolOwned(TOOLS_MOLOT, true);
    m_Session.Press(QLMPlatform::KEY_LBUTTON);
    m_Session.Step();
    m_Session.Release(QLMPlatform::KEY_LBUTTON);
    m_Session.Step();
    EXPECT_EQ(m_pWorld->m_pPlacementGhost, nullptr);
    CObject* site = m_pWorld->GetObjectAt(static_cast<int>(ground.x), static_cast<int>(ground.y));
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->GetKind(), HUT_1_BASIS_1);
    ASSERT_TRUE(site->IsUnderConstruction());
    EXPECT_EQ(site->m_pBuildProgress->Building, 0.0f);
    ASSERT_NE(site->m_pProgressBar, nullptr);
    EXPECT_EQ(site->m_pProgressBar->m_pParent, site);
    const auto& commands = m_pBuilder->GetCommands();
    EXPECT_TRUE(std::any_of(commands.begin(), commands.end(),
                            [&ground](const auto& command) {
                                return command->humanState == BUILD_STATE &&
                                       command->GetTargetPoint() == ground;
                            }));

    // Half the first stage, then the island is saved.
    m_pProfile->m_Cargo.Clear();
    m_pProfile->m_Cargo.AddWood(kStock);
    m_pProfile->m_Cargo.AddStones(kStock);
    m_pProfile->m_Cargo.AddSkins(kStock);
    for (int step = 0; step < kStepsPerStage / 2; ++step)
    {
        std::string idea;
        EXPECT_EQ(site->BuildStep(kWorkPerStep, idea), nullptr);
    }
    EXPECT_EQ(site->m_pProgressBar->m_fAlpha, 1.0f) << "work shows the bar";
    EXPECT_LT(m_pProfile->m_Cargo.GetWood(), kStock);
    const SBuildProgress halfBuilt = *site->m_pBuildProgress;
    EXPECT_GT(halfBuilt.Building, 0.0f);
    EXPECT_GT(halfBuilt.WoodTimer, 0);
    EXPECT_GT(halfBuilt.StonesTimer, 0);
    const std::string save = m_Session.Folder() + "half_built.xml";
    ASSERT_TRUE(m_pWorld->SaveToFile(save));

    // The rest of the first stage, the second stage and the finished hut with its roof.
    CObject* second = BuildStage(site);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetKind(), HUT_1_BASIS_2);
    ASSERT_TRUE(second->IsUnderConstruction());
    EXPECT_NE(second->m_pProgressBar, nullptr);
    const int hutsBefore = m_pWorld->CountObjectsOfKind(HUT_1);
    EXPECT_FALSE(m_pWorld->m_bHutBuilt) << "the starting island has no finished roof yet";
    CObject* hut = BuildStage(second);
    ASSERT_NE(hut, nullptr);
    EXPECT_NE(dynamic_cast<CHutEntity*>(hut), nullptr);
    EXPECT_EQ(hut->GetKind(), HUT_1);
    EXPECT_FALSE(hut->IsUnderConstruction());
    EXPECT_EQ(hut->m_pProgressBar, nullptr);
    EXPECT_EQ(m_pWorld->CountObjectsOfKind(HUT_1), hutsBefore + 1);
    EXPECT_TRUE(m_pWorld->m_bHutBuilt) << "the people's needs start to fall";
    EXPECT_EQ(m_pProfile->m_Cargo.GetWood(), kStock - kHutWood);
    EXPECT_EQ(m_pProfile->m_Cargo.GetStones(), kStock - kHutStones);
    EXPECT_EQ(m_pProfile->m_Cargo.GetSkins(), kStock - kHutSkins);

    // Pulled down with a yes.
    hut->AskDelete();
    m_Session.Step(30);
    EXPECT_EQ(m_pWorld->GetObjectAt(static_cast<int>(ground.x), static_cast<int>(ground.y)), hut);
    m_Session.Tap(QLMPlatform::KEY_ENTER);
    EXPECT_EQ(m_pWorld->GetObjectAt(static_cast<int>(ground.x), static_cast<int>(ground.y)), nullptr);
    EXPECT_EQ(std::count(m_pWorld->m_Objects.begin(), m_pWorld->m_Objects.end(), hut), 0);

    // The saved island brings the half-built site back with its record and its bar.
    ASSERT_TRUE(m_pWorld->LoadFromFile(save));
    CObject* loaded = m_pWorld->GetObjectAt(static_cast<int>(ground.x), static_cast<int>(ground.y));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetKind(), HUT_1_BASIS_1);
    ASSERT_TRUE(loaded->IsUnderConstruction());
    const SBuildProgress& record = *loaded->m_pBuildProgress;
    EXPECT_EQ(record.Building, halfBuilt.Building);
    EXPECT_EQ(record.id, halfBuilt.id);
    EXPECT_EQ(record.WoodTimer, halfBuilt.WoodTimer);
    EXPECT_EQ(record.StonesTimer, halfBuilt.StonesTimer);
    EXPECT_EQ(record.SkinesTimer, halfBuilt.SkinesTimer);
    ASSERT_NE(loaded->m_pProgressBar, nullptr);
    EXPECT_EQ(loaded->m_pProgressBar->m_pParent, loaded);
}

// Only the view is moved by hand: the hut is chosen in the build window and every click is the mouse's.
TEST_F(BuildingOnAPreparedIslandTest,
       ARefusedClickKeepsTheHutInHandAndSaysWhyUntilAClickOnOpenGroundBuildsIt_ViewCentredByHand)
{
    CVector lake, ground;
    ASSERT_TRUE(FindCell([this](int x, int y) { return IsLake(x, y); }, lake)) << "the island has no lake";
    ASSERT_TRUE(FindCell([this](int x, int y) { return IsOpenGround(x, y); }, ground));
    const CSkinesEntity* skins = FindSkins();
    ASSERT_NE(skins, nullptr) << "no skins lie on the island";
    const CVector skinsCell = skins->m_Cell;
    m_pProfile->use_hint = false;
    m_pProfile->SetToolOwned(TOOLS_MOLOT, true);
    ASSERT_NE(m_Session.Engine().m_pAudioManager->FindSound("ItemMism"), nullptr);

    QLMTest::CPlayerBot player(m_Session);
    ASSERT_TRUE(TakeHutInHand(player)) << player.Journal();
    const auto* ghost = dynamic_cast<const CMouseBuildObject*>(m_pWorld->m_pPlacementGhost);
    ASSERT_NE(ghost, nullptr);
    const std::size_t objects = m_pWorld->m_Objects.size();
    m_Session.SoundPlayed("ItemMism");

    struct SRefused
    {
        const char* what;
        CVector cell;
        const char* reason;
    };
    const SRefused refusals[] = {
        {"on the lake", lake, "PLACE_REFUSED_WATER"},
        {"on the skins", skinsCell, "PLACE_REFUSED_LYING"},
    };
    for (const SRefused& refused : refusals)
    {
        SCOPED_TRACE(refused.what);
        const CVector at = CentreViewOn(refused.cell);
        player.Click(at.x, at.y);
        EXPECT_EQ(m_pWorld->m_pPlacementGhost, ghost) << "still in hand";
        EXPECT_FALSE(ghost->m_bDead);
        EXPECT_EQ(ghost->GetShownRefusal(), refused.reason);
        EXPECT_TRUE(m_Session.SoundPlayed("ItemMism")) << "the refusal is heard";
        EXPECT_EQ(m_pWorld->m_Objects.size(), objects) << "nothing was placed";
        EXPECT_FALSE(m_pBuilder->HasCommand(BUILD_STATE));
    }
    player.Wait(3.0f);
    EXPECT_EQ(ghost->GetShownRefusal(), "") << "the reason has gone";

    const CVector at = CentreViewOn(ground);
    player.Click(at.x, at.y);
    player.Frames();
    EXPECT_EQ(m_pWorld->m_pPlacementGhost, nullptr);
    CObject* site = m_pWorld->GetObjectAt(static_cast<int>(ground.x), static_cast<int>(ground.y));
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->GetKind(), HUT_1_BASIS_1);
    EXPECT_TRUE(m_pBuilder->HasCommand(BUILD_STATE));
}

// The stock is set by hand, first without stones and then with them, and the view centred by hand;
// the hut is chosen and placed, and its builder looked at, with the mouse.
TEST_F(BuildingOnAPreparedIslandTest,
       ABuilderShortOfStonesSaysSoBesideASiteShowingItUntilStonesAreIn_StockSetByHand)
{
    CVector ground;
    ASSERT_TRUE(FindCell([this](int x, int y) { return IsOpenGround(x, y); }, ground));
    m_pProfile->use_hint = false;
    m_pProfile->SetToolOwned(TOOLS_MOLOT, true);
    SCargo& stock = m_pProfile->m_Cargo;
    stock.Clear();
    stock.AddWood(kStock);
    stock.AddSkins(kStock);

    QLMTest::CPlayerBot player(m_Session);
    ASSERT_TRUE(TakeHutInHand(player)) << player.Journal();
    const CVector at = CentreViewOn(ground);
    player.Click(at.x, at.y);
    CObject* site = m_pWorld->GetObjectAt(static_cast<int>(ground.x), static_cast<int>(ground.y));
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->GetLackingMaterial(), "");

    // The builder walks there and works until the stones are wanted.
    ASSERT_TRUE(StepUntil([site] { return site->GetLackingMaterial() == "IdeasNoStones"; }, 120.0f));
    EXPECT_EQ(m_pBuilder->GetIdea(), "IdeasNoStones");
    ASSERT_TRUE(ClickOn(player, *m_pBuilder));
    const CStatusHumanEntity* status = m_pScreen->GetPanel()->GetStatusLine();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetActionText(), GetWindowText("BUILD_WAIT_STONES"));

    // Three tries later it stands idle and says why, also after a stroll of its own.
    ASSERT_TRUE(StepUntil([this] { return !m_pBuilder->HasCommand(BUILD_STATE); }, 90.0f));
    EXPECT_EQ(m_pBuilder->GetAwaitedSite(), std::optional<CVector>(ground));
    player.Wait(2.0f);
    EXPECT_EQ(status->GetActionText(), GetWindowText("BUILD_NO_STONES"));
    EXPECT_EQ(site->GetLackingMaterial(), "IdeasNoStones");

    // Stones come in: the site no longer shows the want, nor does the builder say it.
    stock.AddStones(kStock);
    EXPECT_EQ(site->GetLackingMaterial(), "");
    EXPECT_NE(status->GetActionText(), GetWindowText("BUILD_NO_STONES"));
    EXPECT_NE(m_pBuilder->GetIdleText(), "BUILD_NO_STONES");
}

} // namespace
