#include "tribe/IdeasEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "kit/ResourceManager.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using QLMFramework::CEntity;
using QLMFramework::CIdeasEntity;

// The cloud and one idea, each on a white texture of its own so their quads are told apart. The
// frame time is a power of two, so the fade and the count come out exact.
class IdeasEntityTest : public QLMTest::CScriptedEngineTest
{
protected:
    static constexpr float kDt = 0.125f;

    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        std::string script;
        for (const std::string name : {"IdeasBackground", "IdeasWalk"})
            script += WhiteTexture(name, 64, 64) + "Sprite " + name + " { texture = " + name +
                      "Tex rect = 0, 0, 40, 30 hotspot = 20, 15 }\n";
        m_Session.SetDt(kDt);
        ASSERT_TRUE(BootOnScript(script));
        QLMFramework::ResourceManager& resources = *m_Session.Engine().m_pResourceManager;
        m_Cloud = resources.GetTexture("IdeasBackgroundTex");
        m_Idea = resources.GetTexture("IdeasWalkTex");
    }

    // A bubble over a person standing at (100, 200), where the person hangs it.
    CIdeasEntity* AddBubble(float seconds)
    {
        auto* person = new CEntity();
        person->SetPosition(100.0f, 200.0f);
        Manager().AddEntity(person);
        auto* bubble = new CIdeasEntity("IdeasWalk");
        bubble->SetParent(person);
        bubble->SetPosition(0.0f, -70.0f);
        bubble->SetTimeLeft(seconds);
        Manager().AddEntity(bubble);
        return bubble;
    }

    // The bubble's quads of the last picture, in drawing order.
    std::vector<SQuad> Drawn()
    {
        std::vector<SQuad> drawn;
        for (const SQuad& quad : m_Session.Core().GetQuads())
        {
            if (quad.tex == m_Cloud || quad.tex == m_Idea)
                drawn.push_back(quad);
        }
        return drawn;
    }

    QLMFramework::EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }

    HTEXTURE m_Cloud = 0, m_Idea = 0;
};

TEST_F(IdeasEntityTest, ABubbleKeepsItsTimeWhileFadingInAndCountsOnlyAtFullOpacity)
{
    CIdeasEntity* bubble = AddBubble(3.0f);
    EXPECT_EQ(bubble->GetIdea(), "IdeasWalk");
    // the frame it comes in, then three of the four fading steps
    m_Session.Step(4);
    EXPECT_FLOAT_EQ(bubble->GetWorldAlpha(), 0.75f);
    EXPECT_FLOAT_EQ(bubble->GetTimeLeft(), 3.0f);

    // the step that makes it opaque already counts
    m_Session.Step();
    EXPECT_FLOAT_EQ(bubble->GetWorldAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(bubble->GetTimeLeft(), 3.0f - kDt);
    m_Session.Step(8);
    EXPECT_FLOAT_EQ(bubble->GetTimeLeft(), 2.0f - kDt);
}

TEST_F(IdeasEntityTest, TheCountStopsAtZero)
{
    CIdeasEntity* bubble = AddBubble(0.3f);
    m_Session.Advance(3.0f);
    EXPECT_EQ(bubble->GetTimeLeft(), 0.0f);
}

TEST_F(IdeasEntityTest, AClosingBubbleStopsCounting)
{
    CIdeasEntity* bubble = AddBubble(3.0f);
    m_Session.Step(6);
    const float left = bubble->GetTimeLeft();
    bubble->Close();
    m_Session.Step(2);
    EXPECT_LT(bubble->GetWorldAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(bubble->GetTimeLeft(), left);
}

TEST_F(IdeasEntityTest, TheCloudIsDrawnFirstAndTheIdeaOnItBothWhiteAtTheBubblesAlpha)
{
    AddBubble(3.0f);
    // in, then two fading steps: alpha 0.5
    m_Session.Step(3);
    const std::vector<SQuad> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].tex, m_Cloud);
    EXPECT_EQ(drawn[1].tex, m_Idea);
    for (const SQuad& quad : drawn)
    {
        for (const auto& vertex : quad.v)
            EXPECT_EQ(vertex.col, 0x7FFFFFFFu);
        EXPECT_FLOAT_EQ((quad.v[0].x + quad.v[2].x) / 2.0f, 100.0f);
        EXPECT_FLOAT_EQ((quad.v[0].y + quad.v[2].y) / 2.0f, 130.0f);
    }
}

} // namespace
