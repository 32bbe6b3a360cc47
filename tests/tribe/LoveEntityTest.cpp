#include "tribe/LoveEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "kit/ResourceManager.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"

#include <gtest/gtest.h>

#include <iterator>

namespace
{

using QLMFramework::CAnimationEffector;
using QLMFramework::CEntity;
using QLMFramework::CLoveEntity;

// The heart on a white texture of its own, so its quads are told apart. The frame time is a power
// of two, so the effectors land exactly on their key times.
class LoveEntityTest : public QLMTest::CScriptedEngineTest
{
protected:
    static constexpr float kDt = 0.125f;

    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        m_Session.SetDt(kDt);
        ASSERT_TRUE(
            BootOnScript(WhiteTexture("PartLove", 16, 16) +
                         "Sprite PartLove { texture = PartLoveTex rect = 0, 0, 16, 16 hotspot = 8, 8 }\n"));
        m_HeartTexture = m_Session.Engine().m_pResourceManager->GetTexture("PartLoveTex");
        m_pLove = new CLoveEntity();
        m_Session.Engine().m_pEntityManager->AddEntity(m_pLove);
    }

    CEntity* Heart(std::size_t index)
    {
        auto it = m_pLove->m_Children.begin();
        std::advance(it, index);
        return *it;
    }
    static CAnimationEffector* EffectorOf(CEntity* heart)
    {
        return dynamic_cast<CAnimationEffector*>(heart->m_Children.front());
    }
    // Steps until the heart's effector has played that many seconds, or to its end.
    void PlayTo(CEntity* heart, float seconds)
    {
        CAnimationEffector* effector = EffectorOf(heart);
        while (!effector->m_bPaused && effector->m_fTime < seconds)
            m_Session.Step();
    }
    int HeartsDrawn()
    {
        int drawn = 0;
        for (const SQuad& quad : m_Session.Core().GetQuads())
            drawn += quad.tex == m_HeartTexture ? 1 : 0;
        return drawn;
    }

    CLoveEntity* m_pLove = nullptr;
    HTEXTURE m_HeartTexture = 0;
};

TEST_F(LoveEntityTest, AHeartStaysUnseenUntilItsStartThenGrowsToFullSizeInHalfASecond)
{
    m_pLove->AddHeart(2.0f, true);
    CEntity* heart = Heart(0);
    for (const float seconds : {0.0f, 1.0f, 1.875f})
    {
        PlayTo(heart, seconds);
        EXPECT_EQ(heart->GetScaleX(), 0.0f) << seconds;
        EXPECT_LE(heart->m_fAlpha, 0.1f) << seconds;
        EXPECT_EQ(HeartsDrawn(), 0) << seconds;
    }
    PlayTo(heart, 2.5f);
    EXPECT_EQ(heart->GetScaleX(), 1.0f);
    EXPECT_EQ(heart->m_fAlpha, 1.0f);
    EXPECT_EQ(HeartsDrawn(), 1);
}

TEST_F(LoveEntityTest, AHeartClimbsInAZigzagStartingToItsSide)
{
    // where the first half step takes each heart, before the jitter of up to 5 pixels
    struct SCase
    {
        bool side;
        float firstSwing;
    };
    const SCase cases[] = {{true, -17.5f}, {false, 17.5f}};
    for (const SCase& c : cases)
        m_pLove->AddHeart(1.0f, c.side);

    // both hearts play on one clock
    PlayTo(Heart(0), 1.5f);
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_NEAR(Heart(i)->m_fX, cases[i].firstSwing, 5.0f) << i;
        EXPECT_EQ(Heart(i)->m_fY, 7.0f) << i;
    }
    PlayTo(Heart(0), 2.0f);
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_NEAR(Heart(i)->m_fX, -cases[i].firstSwing, 5.0f) << i;
        EXPECT_EQ(Heart(i)->m_fY, 0.0f) << i;
    }
    PlayTo(Heart(0), 7.0f);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Heart(i)->m_fY, -70.0f) << i;
}

TEST_F(LoveEntityTest, LoveIsFinishedOnlyOnceEveryHeartHasPlayed)
{
    EXPECT_TRUE(m_pLove->IsFinished());
    m_pLove->AddHeart(0.0f, true);
    m_pLove->AddHeart(2.0f, false);
    EXPECT_FALSE(m_pLove->IsFinished());
    // the first heart ends at 7 seconds, the second at 9
    PlayTo(Heart(0), 8.0f);
    EXPECT_TRUE(EffectorOf(Heart(0))->m_bPaused);
    EXPECT_FALSE(m_pLove->IsFinished());
    PlayTo(Heart(1), 9.5f);
    EXPECT_TRUE(m_pLove->IsFinished());
    EXPECT_EQ(Heart(1)->m_fAlpha, 0.0f);
    EXPECT_EQ(Heart(1)->GetScaleX(), 0.0f);
}

// The love entity keeps plain pointers to its hearts' effectors, which die with their hearts.
TEST_F(LoveEntityTest, AKilledHeartCountsAsPlayedWithoutTouchingItsDeletedEffector)
{
    m_pLove->AddHeart(0.0f, true);
    m_pLove->AddHeart(0.0f, false);
    m_Session.Step();
    Heart(0)->Kill();
    EXPECT_FALSE(m_pLove->IsFinished());
    m_Session.Step(2);
    ASSERT_EQ(m_pLove->m_Children.size(), 1u);
    EXPECT_FALSE(m_pLove->IsFinished());

    Heart(0)->Kill();
    m_Session.Step(2);
    EXPECT_TRUE(m_pLove->m_Children.empty());
    EXPECT_TRUE(m_pLove->IsFinished());
}

} // namespace
