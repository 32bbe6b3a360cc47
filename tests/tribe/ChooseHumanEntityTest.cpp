#include "tribe/ChooseHumanEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "kit/ResourceManager.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"
#include "tribe/HumanEntity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{

using QLMFramework::CChooseHumanEntity;
using QLMFramework::CHumanEntity;
using QLMFramework::CVector;

// The marker's picture on a white texture of its own, so its quads are told apart from the
// person's. The frame time is a power of two, so the fade comes out exact.
class ChooseHumanEntityTest : public QLMTest::CScriptedEngineTest
{
protected:
    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        m_Session.SetDt(0.125f);
        ASSERT_TRUE(
            BootOnScript(WhiteTexture("Choose", 32, 16) +
                         "Sprite Choose { texture = ChooseTex rect = 0, 0, 32, 16 hotspot = 16, 8 }\n"));
        m_ChooseTexture = m_Session.Engine().m_pResourceManager->GetTexture("ChooseTex");
    }

    QLMFramework::EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }

    // A person on its own cell with these needs, wearing a marker under its feet as it does when
    // selected. A child's needs hold still while frames pass, so the colours come out exact.
    CHumanEntity* AddSelectedPerson(float column, float hunger, float thirst, float vivacity, float tiredness)
    {
        auto* person = new CHumanEntity(nullptr, 1, QLMFramework::SHumanLook(), 5.0f, false,
                                        CVector(column, 5.0f), "Ura");
        person->m_fHunger = hunger;
        person->m_fThirst = thirst;
        person->m_fVivacity = vivacity;
        person->m_fTiredness = tiredness;
        Manager().AddEntity(person);
        auto* marker = new CChooseHumanEntity(person);
        marker->SetParent(person);
        marker->SetPosition(0.0f, 55.0f);
        Manager().AddEntity(marker);
        return person;
    }

    // The marker quads of the last picture, left to right.
    std::vector<SQuad> Markers()
    {
        std::vector<SQuad> markers;
        for (const SQuad& quad : m_Session.Core().GetQuads())
        {
            if (quad.tex == m_ChooseTexture)
                markers.push_back(quad);
        }
        std::sort(markers.begin(), markers.end(),
                  [](const SQuad& a, const SQuad& b) { return a.v[0].x < b.v[0].x; });
        return markers;
    }

    HTEXTURE m_ChooseTexture = 0;
};

TEST_F(ChooseHumanEntityTest, NeedsRunFromRedOrangeThroughYellowToGreen)
{
    struct SCase
    {
        float value;
        std::uint32_t color;
    };
    const SCase cases[] = {
        {0.0f, 0xFFFE4902},  {0.25f, 0xFFFE9F02}, {0.3f, 0xFFFEB002}, {0.5f, 0xFFFEF502},
        {0.55f, 0xFFEDF601}, {0.7f, 0xFFBCF901},  {0.8f, 0xFF9BFB00}, {1.0f, 0xFF5AFF00},
    };
    auto* marker = new CChooseHumanEntity(nullptr);
    Manager().AddEntity(marker);
    marker->SetAlpha(1.0f);
    for (const SCase& c : cases)
        EXPECT_EQ(marker->NeedsColor(c.value), c.color) << c.value;
}

TEST_F(ChooseHumanEntityTest, BlendCutsEachChannelTowardZeroAndTakesTheMarkersAlpha)
{
    auto* marker = new CChooseHumanEntity(nullptr);
    Manager().AddEntity(marker);
    // 127.5 of every channel, and of the alpha at half opacity
    EXPECT_EQ(marker->BlendColor(0x000000, 0xFFFFFF, 0.5f), 0x7F7F7F7Fu);
    marker->SetAlpha(1.0f);
    EXPECT_EQ(marker->BlendColor(0xFF0000, 0x0000FF, 0.25f), 0xFFBF003Fu);
}

// The sprite is shared by every marker: each must draw in the colours of its own person.
TEST_F(ChooseHumanEntityTest, EachMarkerShadesItsTopFurtherAlongTheScaleThanItsBottom)
{
    struct SCase
    {
        float hunger, thirst, vivacity, tiredness;
        std::uint32_t top, bottom;
    };
    const SCase cases[] = {
        // all empty would be dead, so one need keeps it alive
        {0.0f, 0.0f, 0.0f, 1.4f, 0xFFFEC102, 0xFFFE5A02}, // 0.05 and 0.35
        {3.5f, 3.5f, 3.5f, 3.5f, 0xFF9BFB00, 0xFFFEF502}, // 0.5 and 0.8
        {7.0f, 7.0f, 7.0f, 1.4f, 0xFFFEF502, 0xFF9BFB00}, // 0.8: past 1 the top looks back to 0.5
        {7.0f, 7.0f, 7.0f, 7.0f, 0xFFBCF901, 0xFF5AFF00}, // 1 and 0.7
    };
    float column = 2.0f;
    for (const SCase& c : cases)
    {
        AddSelectedPerson(column, c.hunger, c.thirst, c.vivacity, c.tiredness);
        column += 4.0f;
    }
    m_Session.Advance(0.5f);

    const std::vector<SQuad> markers = Markers();
    ASSERT_EQ(markers.size(), std::size(cases));
    for (std::size_t i = 0; i < markers.size(); ++i)
    {
        const SQuad& quad = markers[i];
        EXPECT_EQ(quad.v[0].col, cases[i].top) << i;
        EXPECT_EQ(quad.v[1].col, cases[i].top) << i;
        EXPECT_EQ(quad.v[2].col, cases[i].bottom) << i;
        EXPECT_EQ(quad.v[3].col, cases[i].bottom) << i;
    }
}

TEST_F(ChooseHumanEntityTest, ANewMarkerStartsHalfSeenUnderItsPersonAndIsOpaqueAQuarterSecondLater)
{
    const CHumanEntity* person = AddSelectedPerson(5.0f, 3.5f, 3.5f, 3.5f, 3.5f);
    m_Session.Step();
    std::vector<SQuad> markers = Markers();
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].v[2].col, 0x7FFEF502u);
    // centred on the point 55 pixels below the person
    EXPECT_FLOAT_EQ((markers[0].v[0].x + markers[0].v[2].x) / 2.0f, person->m_fX);
    EXPECT_FLOAT_EQ((markers[0].v[0].y + markers[0].v[2].y) / 2.0f, person->m_fY + 55.0f);

    m_Session.Advance(0.25f);
    markers = Markers();
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].v[2].col, 0xFFFEF502u);
}

TEST_F(ChooseHumanEntityTest, AMarkerWithoutAPersonDrawsNothing)
{
    auto* marker = new CChooseHumanEntity(nullptr);
    marker->SetPosition(100.0f, 100.0f);
    Manager().AddEntity(marker);
    m_Session.Advance(0.5f);
    EXPECT_TRUE(Markers().empty());
}

} // namespace
