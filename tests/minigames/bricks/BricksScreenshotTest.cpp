#include "minigames/bricks/BricksScreen.h"

#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Animation.h"
#include "minigames/bricks/BrickEntity.h"
#include "minigames/bricks/BricksField.h"
#include "minigames/bricks/BricksParser.h"
#include "minigames/bricks/StartBrickScreen.h"
#include "minigames/frame/StartHintMiniGameScreen.h"
#include "support/GameStart.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMTest::CountWhite;
using QLMTest::HasHueOf;
using QLMTest::kScreenWidth;

// The pixels left black: where no background was drawn.
int CountBlack(const std::vector<std::uint32_t>& frame)
{
    return static_cast<int>(std::count_if(frame.begin(), frame.end(),
                                          [](std::uint32_t color) { return (color & 0xFFFFFFu) == 0; }));
}

// The level pictures are 120 x 100, centred on their places.
constexpr int kPictureHalfWidth = 60, kPictureHalfHeight = 50;
constexpr int kFinishedFrame = 2;

// The level map of a player who has won the first five levels and read the rules, kept once the
// fifth picture has played to its end.
class CMapCamera : public QLMTest::CScreenshotCamera
{
public:
    CStartBrickScreen* m_pMap = nullptr;

protected:
    bool Stage() override
    {
        if (!QLMTest::SkipToPlayer(*this))
            return false;
        SLevelProgress* progress =
            GetGameDataManager().GetActiveProfile()->GetLevelProgress(MAGIC_PLACE_BRICK);
        progress->hint = false;
        progress->level_cur = 5;
        m_pMap = new CStartBrickScreen();
        m_pMap->SetLayer(47.0f);
        m_pEntityManager->AddEntity(m_pMap);
        return m_pMap->GetIcons().size() > 5;
    }
    bool IsReadyToKeep() override
    {
        const CAnimEntity* last = m_pMap->GetIcons()[4]->GetPicture();
        return m_pMap->GetWorldAlpha() == 1.0f && last && last->GetAnimation() &&
               last->GetAnimation()->GetFrame() == kFinishedFrame && CScreenshotCamera::IsReadyToKeep();
    }
};

using BricksScreenshotTest = QLMTest::CScreenshotTest;

// The background is drawn, the five won pictures on it (no white square) clear of the buttons,
// the sixth level wears the marker over its picture still under its bricks, the six not reached
// show theirs greyed, PLAY and EXIT show in their
// colours.
TEST_F(BricksScreenshotTest, TheMapShowsTheWonPicturesAndTheMarkedLevel)
{
    auto* game = new CMapCamera();
    std::vector<std::uint32_t> frame;
    std::vector<QLMTest::SScreenPoint> places;
    bool marked = false;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/bricks_map.png", frame,
                      [&]
                      {
                          for (CBrickMapIcon* icon : game->m_pMap->GetIcons())
                              places.push_back(QLMTest::ScreenPointOf(*icon));
                          marked = game->m_pMap->GetCurrentLevel() == 5 &&
                                   game->m_pMap->GetIcons()[5]->GetMarker();
                      }));
    ASSERT_EQ(places.size(), 12u);
    EXPECT_TRUE(marked);
    EXPECT_LT(CountBlack(frame), static_cast<int>(frame.size()) / 100) << "the background";
    for (std::size_t i = 0; i < places.size(); ++i)
    {
        SCOPED_TRACE(i);
        const QLMTest::SScreenPoint at = places[i];
        const int left = at.x - kPictureHalfWidth, top = at.y - kPictureHalfHeight;
        const int right = at.x + kPictureHalfWidth, bottom = at.y + kPictureHalfHeight;
        // A picture under its bricks is light, a missing one white all over.
        EXPECT_LT(CountWhite(frame, left, top, right, bottom), 120 * 100 / 4) << "no white square";
        EXPECT_FALSE(top < 45 + 30 && left < 270 + 65) << "clear of the buttons";
    }
    const auto pixel = [&](int x, int y) { return frame[static_cast<std::size_t>(y * kScreenWidth + x)]; };
    EXPECT_TRUE(HasHueOf(pixel(70 - 50, 45), 0xFFB0DE18)) << "PLAY";
    EXPECT_TRUE(HasHueOf(pixel(270 - 50, 45), 0xFFFF7200)) << "EXIT";
    // The marked level and those not reached show their pictures still under their bricks, the
    // ones not reached greyed: darker than the marked level's, yet no flat veil.
    const auto spot = [&](const QLMTest::SScreenPoint& at)
    {
        int sum = 0, least = 3 * 255, most = 0;
        for (int y = at.y - 40; y < at.y + 40; ++y)
        {
            for (int x = at.x - 50; x < at.x + 50; ++x)
            {
                const std::uint32_t c = pixel(x, y);
                const int light = QLMTest::Channel(c, 16) + QLMTest::Channel(c, 8) + QLMTest::Channel(c, 0);
                sum += light;
                least = std::min(least, light);
                most = std::max(most, light);
            }
        }
        return std::make_pair(sum / (100 * 80), most - least);
    };
    EXPECT_GT(spot(places[5]).second, 200) << "the marked level's picture";
    for (std::size_t i = 6; i < places.size(); ++i)
    {
        EXPECT_LT(spot(places[i]).first + 150, spot(places[5]).first) << "level " << i + 1 << " greyed";
        EXPECT_GT(spot(places[i]).second, 100) << "level " << i + 1 << " shows its picture";
    }
}

// The first level under way, as the map opens it without a controller: once the bricks have popped
// in, a pair that pays (or else a bonus brick) is taken; half a second after it was resolved a
// second pair is turned over, and the picture is kept while that pair turns, face up, and the
// "+1" texts of the first still rise. What the test checks is noted at the moment of the picture.
class CLevelCamera : public QLMTest::CScreenshotCamera
{
public:
    bool m_bTook = false;
    int m_nFaceUp = 0;
    int m_nBonusTexts = 0;
    std::vector<QLMTest::SScreenPoint> m_FaceDown;

    bool OnFrame(float dt) override
    {
        const bool quit = CScreenshotCamera::OnFrame(dt);
        CBricksField* field = m_pScreen ? m_pScreen->GetField() : nullptr;
        if (!field || !m_bStaged)
            return quit;
        m_fClock += dt * m_fTimeScale;
        if (m_nStep == 0 && m_fClock > 1.2f)
        {
            m_Taken = TakePayingBricks(*field);
            m_bTook = !m_Taken.empty();
            m_nStep = 1;
        }
        else if (m_nStep == 1 && !field->GetFirst() && !field->GetSecond() && Resolved())
        {
            m_fResolved = m_fClock;
            m_nStep = 2;
        }
        else if (m_nStep == 2 && m_fClock > m_fResolved + 0.5f)
        {
            m_Turned = FreePair(*field, false);
            for (CBrickEntity* brick : m_Turned)
                field->OnBrickPressed(*brick);
            m_nStep = 3;
        }
        return quit;
    }

protected:
    bool Stage() override
    {
        if (!QLMTest::SkipToPlayer(*this))
            return false;
        m_pScreen = OpenBricksLevel(0);
        return m_pScreen && m_pScreen->GetField() && !m_pScreen->GetField()->GetBricks().empty();
    }
    bool IsReadyToKeep() override
    {
        const bool turning = m_nStep == 3 && !m_Turned.empty() &&
                             std::all_of(m_Turned.begin(), m_Turned.end(),
                                         [](const CBrickEntity* brick) { return brick->IsTurning(); });
        if (!turning || !CScreenshotCamera::IsReadyToKeep())
            return false;
        for (CBrickEntity* brick : m_pScreen->GetField()->GetBricks())
        {
            if (brick->IsSelected())
                ++m_nFaceUp;
            else if (!brick->IsRemoved())
                m_FaceDown.push_back(QLMTest::ScreenPointOf(*brick));
        }
        for (CEntity* entity : m_pEntityManager->GetEntities())
        {
            auto* bonus = dynamic_cast<CBonusBrickEntity*>(entity);
            m_nBonusTexts += bonus && !bonus->m_bDead && !bonus->GetText().empty() ? 1 : 0;
        }
        return true;
    }

private:
    // The taken bricks have gone from the field.
    bool Resolved() const
    {
        const std::vector<CBrickEntity*>& left = m_pScreen->GetField()->GetBricks();
        return std::none_of(m_Taken.begin(), m_Taken.end(),
                            [&](const CBrickEntity* brick)
                            { return std::find(left.begin(), left.end(), brick) != left.end(); });
    }
    // Two free bricks of one kind, paying or not as asked; empty when there are none.
    static std::vector<CBrickEntity*> FreePair(const CBricksField& field, bool paying)
    {
        std::map<int, std::vector<CBrickEntity*>> free;
        for (CBrickEntity* brick : field.GetBricks())
        {
            const SBrickUnit* unit = field.FindUnit(brick->GetKind());
            const bool pays = unit && (unit->m_sTexture == "ItemWood" || unit->m_sTexture == "ItemStone" ||
                                       unit->m_sTexture == "ItemSkin");
            if (brick->IsFree() && !brick->IsRemoved() && brick->GetContent().empty() && pays == paying)
                free[brick->GetKind()].push_back(brick);
        }
        for (auto& [kind, bricks] : free)
        {
            if (bricks.size() >= 2)
                return {bricks[0], bricks[1]};
        }
        return {};
    }
    // A free pair of resource pictures, or else a free bonus brick; what was taken.
    static std::vector<CBrickEntity*> TakePayingBricks(CBricksField& field)
    {
        std::vector<CBrickEntity*> take = FreePair(field, true);
        if (take.empty())
        {
            for (CBrickEntity* brick : field.GetBricks())
            {
                if (brick->IsFree() && !brick->GetContent().empty())
                {
                    take = {brick};
                    break;
                }
            }
        }
        for (CBrickEntity* brick : take)
            field.OnBrickPressed(*brick);
        return take;
    }

    CBricksScreen* m_pScreen = nullptr;
    int m_nStep = 0;
    float m_fClock = 0.0f;
    float m_fResolved = 0.0f;
    std::vector<CBrickEntity*> m_Taken;
    std::vector<CBrickEntity*> m_Turned;
};

// Level 1 under way: the backdrop drawn, Back top left in its tint, "Level 1" at the bottom, a
// pair face up, "+1" texts rising, and no white square where a face-down brick lies.
TEST_F(BricksScreenshotTest, ALevelUnderWayShowsAPairFaceUpAndItsBonusTexts)
{
    auto* game = new CLevelCamera();
    std::vector<std::uint32_t> frame;
    bool took = false;
    int faceUp = 0, bonusTexts = 0;
    std::vector<QLMTest::SScreenPoint> faceDown;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/bricks_level.png", frame,
                      [&]
                      {
                          took = game->m_bTook;
                          faceUp = game->m_nFaceUp;
                          bonusTexts = game->m_nBonusTexts;
                          faceDown = game->m_FaceDown;
                      }));
    EXPECT_TRUE(took) << "the level offers a pair that pays or a bonus brick";
    EXPECT_EQ(faceUp, 2);
    EXPECT_GT(bonusTexts, 0);
    ASSERT_FALSE(faceDown.empty());
    EXPECT_LT(CountBlack(frame), static_cast<int>(frame.size()) / 100) << "the background";
    for (const QLMTest::SScreenPoint at : faceDown)
        EXPECT_LT(CountWhite(frame, at.x - 25, at.y - 32, at.x + 25, at.y + 32), 50 * 64 / 4)
            << at.x << "," << at.y;
    const auto pixel = [&](int x, int y) { return frame[static_cast<std::size_t>(y * kScreenWidth + x)]; };
    EXPECT_TRUE(HasHueOf(pixel(70 - 50, 45), 0xFFB0DE18)) << "Back";
    EXPECT_GT(CountWhite(frame, 360, 555, 480, 590), 40) << "the level's label";
}

// The rules over the level map, as a player meets the game the first time, say how a level is won
// and how it is lost, all of it inside the window and legible.
TEST_F(BricksScreenshotTest, TheRulesSayALevelIsLostWhenNoFreePairIsLeft)
{
    auto* game = new QLMTest::CRulesCamera(MAGIC_PLACE_BRICK,
                                           []
                                           {
                                               auto* map = new CStartBrickScreen();
                                               map->SetLayer(47.0f);
                                               return map;
                                           });
    std::vector<std::uint32_t> frame;
    std::string text;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/bricks_rules.png", frame,
                      [&] { text = game->m_pRules->GetText(); }));
    EXPECT_NE(text.find("Clear the field to win!"), std::string::npos);
    EXPECT_NE(text.find("no free pair is left"), std::string::npos);
    EXPECT_TRUE(TheTextReadsAndFits("free pair"));
}

} // namespace
