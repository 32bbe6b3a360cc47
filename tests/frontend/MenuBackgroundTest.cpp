#include "frontend/MenuBGScreen.h"

#include "framework/gui/ListboxEntity.h"
#include "framework/gui/SceneryEntities.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/Effectors.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "frontend/MenuScreen.h"
#include "frontend/PlayersScreen.h"
#include "frontend/QuestionScreen.h"
#include "frontend/TotemMenuEntity.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "gamedata/PlayerProfile.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "objects/Palm.h"
#include "platform/HeadlessCore.h"
#include "platform/InputState.h"
#include "support/MenuGame.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace
{

using namespace QLMFramework;

// The menu's totem points and its player line; the player list's OK.
const std::array<CVector, 3> kTotemPoints = {CVector(615.0f, 276.0f), CVector(440.0f, 458.0f),
                                             CVector(352.0f, 324.0f)};
const char* const kTotemSprites[] = {"MenuTotem_1", "MenuTotem_2", "MenuTotem_3"};
constexpr float kPlayerLineX = 400.0f, kPlayerLineY = 580.0f;
constexpr float kListOkX = 310.0f, kListOkY = 440.0f;

// The main menu of the game booted on its game folder, fully shown with a first player.
class MenuBackgroundTest : public QLMTest::CMenuGameTest
{
protected:
    void SetUp() override
    {
        CMenuGameTest::SetUp();
        m_pMenu = TopIs<CMenuScreen>();
        ASSERT_NE(m_pMenu, nullptr);
    }
    CMenuScreen& Menu() { return *m_pMenu; }
    CMenuBGScreen& Background() { return *Menu().GetBackground(); }

    template <class T> std::vector<T*> ChildrenOf(const CEntity& parent)
    {
        std::vector<T*> found;
        for (CEntity* child : parent.m_Children)
        {
            if (auto* typed = dynamic_cast<T*>(child))
                found.push_back(typed);
        }
        return found;
    }
    // Whether the totem is lit with its own picture, else a place with all its stars.
    void ExpectTotem(CTotemMenuEntity& totem, std::size_t index, bool lit)
    {
        SCOPED_TRACE(index + 1);
        EXPECT_FLOAT_EQ(totem.GetWorldX(), kTotemPoints[index].x);
        EXPECT_FLOAT_EQ(totem.GetWorldY(), kTotemPoints[index].y);
        if (lit)
        {
            ASSERT_NE(totem.GetSprite(), nullptr);
            const CSprite* picture = m_Session.Engine().m_pResourceManager->GetSprite(kTotemSprites[index]);
            ASSERT_NE(picture, nullptr);
            ASSERT_NE(totem.GetSprite()->GetSprite(), nullptr);
            EXPECT_EQ(totem.GetSprite()->GetSprite()->GetTexture(), picture->GetTexture());
            EXPECT_FLOAT_EQ(totem.GetSprite()->GetSprite()->GetWidth(), picture->GetWidth());
            EXPECT_FALSE(totem.GetStarArea().has_value());
            EXPECT_TRUE(totem.GetStars().empty());
            EXPECT_FLOAT_EQ(totem.m_fDepth, 100.5f);
            return;
        }
        EXPECT_EQ(totem.GetSprite(), nullptr);
        ASSERT_TRUE(totem.GetStarArea().has_value());
        EXPECT_FLOAT_EQ(totem.GetStarArea()->x1, -40.0f);
        EXPECT_FLOAT_EQ(totem.GetStarArea()->y2, 40.0f);
        EXPECT_EQ(LiveStars(totem), 15u);
        EXPECT_FLOAT_EQ(totem.m_fDepth, 101.0f);
    }
    // Stars alive and showing "MenuStar", each with its effector.
    std::size_t LiveStars(const CTotemMenuEntity& totem)
    {
        const CSprite* star = m_Session.Engine().m_pResourceManager->GetSprite("MenuStar");
        std::size_t live = 0;
        for (std::size_t i = 0; i < totem.GetStars().size(); ++i)
        {
            const CSpriteEntity* sprite = totem.GetStars()[i];
            live += sprite && !sprite->m_bDead && sprite->GetSprite() == star && star &&
                            totem.GetStarEffectors()[i] && !totem.GetStarEffectors()[i]->m_bDead
                        ? 1
                        : 0;
        }
        return live;
    }
    void ExpectLit(const std::array<bool, 3>& lit)
    {
        const std::vector<CTotemMenuEntity*>& totems = Menu().GetTotems();
        ASSERT_EQ(totems.size(), 3u);
        for (std::size_t i = 0; i < totems.size(); ++i)
            ExpectTotem(*totems[i], i, lit[i]);
    }

    CMenuScreen* m_pMenu = nullptr;
};

// The kinds of the palms that the object descriptions lose for a test, given back afterwards.
class CLostPalmKinds
{
public:
    explicit CLostPalmKinds(std::vector<std::int32_t> kinds)
    {
        for (const auto& prototype : GetGameDataManager().m_Prototypes)
        {
            for (const std::int32_t kind : kinds)
            {
                if (prototype->m_nKind == kind)
                {
                    m_Lost.push_back({prototype.get(), kind});
                    prototype->m_nKind = NONE;
                }
            }
        }
    }
    ~CLostPalmKinds()
    {
        for (const SLost& lost : m_Lost)
            lost.pPrototype->m_nKind = lost.nKind;
    }
    CLostPalmKinds(const CLostPalmKinds&) = delete;
    CLostPalmKinds& operator=(const CLostPalmKinds&) = delete;

private:
    struct SLost
    {
        SUniqueObject* pPrototype;
        std::int32_t nKind;
    };
    std::vector<SLost> m_Lost;
};

// Each palm stands in front of those higher up the screen.
void ExpectPalmsFromTheBackToTheFront(const std::vector<CPalmEntity*>& palms)
{
    for (std::size_t i = 1; i < palms.size(); ++i)
    {
        ASSERT_LE(palms[i - 1]->m_fY, palms[i]->m_fY) << i;
        EXPECT_LT(palms[i - 1]->m_fDepth, palms[i]->m_fDepth) << i;
    }
}

TEST_F(MenuBackgroundTest, TheBackgroundHoldsItsTwigsCloudsWaterAndPalmsSortedFromTheBackToTheFront)
{
    CMenuBGScreen& background = Background();
    EXPECT_EQ(background.GetTwigs().size(), 26u);
    EXPECT_EQ(background.GetWaters().size(), 1u);
    const std::vector<CCloudsEntity*> clouds = ChildrenOf<CCloudsEntity>(background);
    ASSERT_EQ(clouds.size(), 5u);
    for (CCloudsEntity* cloud : clouds)
    {
        EXPECT_EQ(ChildrenOf<CClouds>(*cloud).size(), 1u) << "its drift";
        EXPECT_FLOAT_EQ(cloud->m_fDepth, 0.6f);
    }

    const std::vector<CPalmEntity*>& palms = background.GetPalms();
    ASSERT_EQ(palms.size(), 58u);
    ExpectPalmsFromTheBackToTheFront(palms);
    // Palms at the same height keep the order in which they were placed: their x in that order.
    const struct
    {
        float y;
        std::vector<float> xs;
    } ties[] = {
        {233.0f, {552.0f, 539.0f, 525.0f}},
        {251.0f, {372.0f, 366.0f, 350.0f}},
        {264.0f, {469.0f, 394.0f}},
        {408.0f, {462.0f, 497.0f}},
    };
    for (const auto& tie : ties)
    {
        SCOPED_TRACE(tie.y);
        std::vector<float> xs;
        for (const CPalmEntity* palm : palms)
        {
            if (palm->m_fY == tie.y)
                xs.push_back(palm->m_fX);
        }
        EXPECT_EQ(xs, tie.xs);
    }
    EXPECT_FLOAT_EQ(palms.front()->m_fDepth, 0.01f);
    EXPECT_FLOAT_EQ(palms.back()->m_fDepth, 0.067f);
    for (CPalmEntity* palm : palms)
    {
        // Drawn with the menu, between the frame over the water and the clouds.
        EXPECT_FLOAT_EQ(palm->GetWorldLayer(), Menu().GetWorldLayer());
        EXPECT_GT(palm->m_fDepth, 0.0005f);
        EXPECT_LT(palm->m_fDepth, 0.6f);
    }
    // The nearest palm is the front one of the shore, the farthest one on the ridge.
    EXPECT_FLOAT_EQ(palms.back()->m_fX, 498.0f);
    EXPECT_FLOAT_EQ(palms.back()->m_fY, 509.0f);
    EXPECT_FLOAT_EQ(palms.front()->m_fY, 215.0f);
}

TEST_F(MenuBackgroundTest, APalmKindWithoutAPrototypeLeavesItsPlacesEmpty)
{
    const struct
    {
        std::vector<std::int32_t> lost;
        std::size_t palms;
    } cases[] = {
        {{PALM_2_EMPTY}, 50u},
        {{PALM_3_EMPTY}, 50u},
        {{PALM_1_EMPTY}, 16u},
        {{PALM_1_EMPTY, PALM_2_EMPTY, PALM_3_EMPTY}, 0u},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.palms);
        CLostPalmKinds lost(test.lost);
        auto* background = new CMenuBGScreen();
        Manager().AddEntity(background);
        EXPECT_EQ(background->GetPalms().size(), test.palms);
        EXPECT_EQ(background->GetTwigs().size(), 26u) << "the rest is there";
        ExpectPalmsFromTheBackToTheFront(background->GetPalms());
        for (const CPalmEntity* palm : background->GetPalms())
        {
            for (const std::int32_t kind : test.lost)
                EXPECT_NE(palm->m_pPrototype->m_nKind, kind);
        }
        background->Kill();
        m_Session.Step(2);
    }
}

// The island rings the palm under the mouse with the outline of its picture at full size; the
// menu's palms are scenery a fifth of that size, which such an outline would dwarf.
TEST_F(MenuBackgroundTest, AMenuPalmUnderTheMouseIsNotRingedWithAnOutlineFiveTimesItsSize)
{
    const CPalmEntity& front = *Background().GetPalms().back();
    int outlines = 0;
    for (float y = front.m_fY - 40.0f; y <= front.m_fY; y += 1.0f)
    {
        for (float x = front.m_fX - 10.0f; x <= front.m_fX + 12.0f; x += 1.0f)
        {
            m_Session.MoveMouse(x, y);
            m_Session.Step();
            for (const QLMPlatform::SDrawCall& call : m_Session.Core().GetDrawCalls())
                outlines += call.kind == QLMPlatform::SDrawCall::LINE ? 1 : 0;
        }
    }
    EXPECT_EQ(outlines, 0);
}

// While a window is above the menu, nothing of the background moves: the twigs stop swaying, the
// clouds and the water stand still and the stars hold; they go on once the window has gone.
TEST_F(MenuBackgroundTest, TheBackgroundAndTheTotemsPauseWithTheMenu)
{
    CMenuBGScreen& background = Background();
    struct SLook
    {
        std::vector<float> values;
        bool operator==(const SLook&) const = default;
    };
    const auto look = [&]
    {
        SLook now;
        for (CTwigEntity* twig : background.GetTwigs())
            now.values.push_back(twig->m_fAngle);
        for (CCloudsEntity* cloud : ChildrenOf<CCloudsEntity>(background))
            now.values.push_back(cloud->m_fX);
        for (CDynamicWaterEntity* water : background.GetWaters())
            now.values.push_back(water->m_fX);
        for (CTotemMenuEntity* totem : Menu().GetTotems())
        {
            for (CAnimationEffector* effector : totem->GetStarEffectors())
                now.values.push_back(effector->m_fTime);
        }
        return now;
    };

    m_Session.Tap(QLMPlatform::KEY_ESCAPE);
    ASSERT_NE(TopIs<CQuestionScreen>(), nullptr) << "the exit question";
    EXPECT_TRUE(Menu().IsInactive());
    EXPECT_TRUE(background.m_bPaused);
    for (CTwigEntity* twig : background.GetTwigs())
        EXPECT_TRUE(twig->m_bPaused);
    const SLook paused = look();
    m_Session.Advance(2.0f);
    EXPECT_EQ(look(), paused) << "nothing moved";

    m_Session.Tap(QLMPlatform::KEY_ESCAPE);
    ASSERT_TRUE(StepUntil([this] { return IsMenuShown(); }, 2.0f));
    EXPECT_FALSE(background.m_bPaused);
    for (CTwigEntity* twig : background.GetTwigs())
        EXPECT_FALSE(twig->m_bPaused);
    const SLook resumed = look();
    m_Session.Advance(1.0f);
    const SLook later = look();
    std::size_t moved = 0;
    for (std::size_t i = 0; i < later.values.size() && i < resumed.values.size(); ++i)
        moved += later.values[i] != resumed.values[i] ? 1 : 0;
    EXPECT_GT(moved, resumed.values.size() / 2) << "swaying, drifting and rising again";
}

TEST_F(MenuBackgroundTest, TheTotemsShowHowFarTheCampaignHasCome)
{
    SCOPED_TRACE("a new player");
    ExpectLit({false, false, false});

    const struct
    {
        std::int32_t totem;
        bool win;
        std::array<bool, 3> lit;
    } cases[] = {
        {1, false, {false, false, false}}, {2, false, {true, false, false}}, {3, false, {true, true, false}},
        {4, false, {true, true, true}},    {9, false, {true, true, true}},   {1, true, {true, true, true}},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(testing::Message() << "totem " << test.totem << (test.win ? ", won" : ""));
        const std::vector<CTotemMenuEntity*> before = Menu().GetTotems();
        Profile().SetTotem(test.totem);
        Profile().win = test.win;
        Menu().RebuildTotems();
        for (CTotemMenuEntity* old : before)
            EXPECT_TRUE(old->m_bClosing) << "the old ones fade out";
        ExpectLit(test.lit);
        m_Session.Advance(1.0f);
        for (CTotemMenuEntity* totem : Menu().GetTotems())
            EXPECT_FLOAT_EQ(totem->GetWorldAlpha(), 1.0f) << "faded in";
    }
}

// A star ends within five seconds; a place keeps all fifteen by putting a new one in the slot of
// each that ended, rising from somewhere in its area. A star whose rise ends after the place's
// own update in a frame is replaced in the next, so no slot holds an ended star two frames running.
TEST_F(MenuBackgroundTest, AStarThatHasRisenIsReplacedByANewOne)
{
    const auto ended = [this]
    {
        std::vector<bool> flags;
        for (CTotemMenuEntity* place : Menu().GetTotems())
        {
            for (const CAnimationEffector* effector : place->GetStarEffectors())
                flags.push_back(!effector || effector->m_bPaused);
        }
        return flags;
    };
    m_Session.Advance(6.0f);
    const std::vector<bool> before = ended();
    m_Session.Step();
    const std::vector<bool> after = ended();
    ASSERT_EQ(after.size(), 45u);
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_FALSE(before[i] && after[i]) << "slot " << i << " still holds its first star";
    for (CTotemMenuEntity* place : Menu().GetTotems())
    {
        EXPECT_EQ(LiveStars(*place), 15u);
        for (const CSpriteEntity* star : place->GetStars())
        {
            EXPECT_GE(star->m_fX, -40.0f);
            EXPECT_LE(star->m_fX, 40.0f);
        }
    }
}

// The player chosen in the player list has won the campaign: when the list closes, the menu shows
// that player's totems, all lit.
TEST_F(MenuBackgroundTest, TheTotemsAreRebuiltForThePlayerChosenInThePlayerList)
{
    GameDataManager& data = GetGameDataManager();
    ASSERT_TRUE(data.CreateProfile("WINNER", SHumanLook()));
    data.m_Profiles.back()->win = true;
    ExpectLit({false, false, false});

    m_Session.Click(kPlayerLineX, kPlayerLineY);
    ASSERT_TRUE(StepUntil([this] { return TopIs<CPlayersScreen>() != nullptr; }, 2.0f));
    m_Session.Advance(0.6f);
    CListboxEntity& rows = *TopIs<CPlayersScreen>()->GetList();
    m_Session.Click(rows.GetWorldX(), rows.m_Rect.y1 + 1.5f * rows.GetRowHeight());
    m_Session.Click(kListOkX, kListOkY);
    ASSERT_TRUE(StepUntil([this] { return IsMenuShown(); }, 2.0f));
    ASSERT_EQ(Profile().GetName(), "WINNER");
    ExpectLit({true, true, true});
}

} // namespace
