#include "frontend/CreditsScreen.h"

#include "framework/app/GameApp.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/WindowEntity.h"
#include "framework/scene/EntityManager.h"
#include "frontend/TidewellScreen.h"
#include "frontend/WindowOverScreenTest.h"
#include "gamedata/GameDataManager.h"
#include "kit/Font.h"
#include "kit/FontRegistry.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "platform/InputState.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using QLMTest::COwner;
using QLMTest::SAnswer;

using namespace QLMFramework;
using QLMPlatform::KEY_ENTER;
using QLMPlatform::SDrawCall;

namespace fs = std::filesystem;

// Long enough for a fade in or out to end, the frame it joins in included.
constexpr float kSettled = 1.0f;

struct SBox
{
    float x1, y1, x2, y2;

    bool operator==(const SBox&) const = default;
    bool IsEmpty() const { return x2 <= x1 || y2 <= y1; }
    bool Holds(const SBox& inner) const
    {
        return inner.x1 >= x1 && inner.y1 >= y1 && inner.x2 <= x2 && inner.y2 <= y2;
    }
};

SBox BoxOf(const SQuad& quad)
{
    float x1 = quad.v[0].x, y1 = quad.v[0].y, x2 = x1, y2 = y1;
    for (const auto& v : quad.v)
    {
        x1 = std::min(x1, v.x);
        y1 = std::min(y1, v.y);
        x2 = std::max(x2, v.x);
        y2 = std::max(y2, v.y);
    }
    return {x1, y1, x2, y2};
}

SBox Intersect(const SBox& a, const SBox& b)
{
    return {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
}

// The game booted on the build's game folder (its art, fonts and texts) with its boot logo taken
// away, and a screen on the stack for the credits to open over.
class CreditsScreenTest : public QLMTest::CWindowOverScreenTest
{
protected:
    // As the openers do: the layer and the owner, then the entity manager.
    CCreditsScreen* Open(COwner* owner)
    {
        auto* credits = new CCreditsScreen("credits");
        credits->m_pOwner = owner;
        credits->SetLayer(60.0f);
        Manager().AddEntity(credits);
        if (owner)
            owner->m_Window = credits;
        return credits;
    }
    HTEXTURE TextureOf(const char* sprite)
    {
        const CSprite* found = m_Session.Engine().m_pResourceManager->GetSprite(sprite);
        return found ? found->GetTexture() : 0;
    }
};

// Enter is OK: it leaves the credits at once wherever the scroll stands (fading in, mid-way,
// started over), hands the stack back to the opener and only then tells the owner, once; opened
// from the options, there is nobody to tell.
TEST_F(CreditsScreenTest, EnterLeavesAtAnyScrollPositionAndTellsTheOwnerOnceAfterLeaving)
{
    const struct
    {
        const char* what;
        float seconds; // before Enter
        bool owner;
    } cases[] = {
        {"while fading in", 0.3f, true},
        {"with the roles passing", 30.0f, true},
        {"after starting over", 75.0f, true},
        {"opened from the options", 30.0f, false},
    };
    m_Session.SetDt(0.1f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_pBelow->m_nActivations = 0;
        COwner owner(Manager());
        CCreditsScreen* credits = Open(c.owner ? &owner : nullptr);
        const CEntityRef held(credits);
        m_Session.Advance(c.seconds);
        ASSERT_EQ(Manager().GetScreenStack().back(), credits);

        m_Session.Tap(KEY_ENTER);

        EXPECT_TRUE(credits->m_bClosing);
        EXPECT_FALSE(m_Session.IsOnStack(held));
        EXPECT_EQ(Manager().GetScreenStack().back(), m_pBelow);
        EXPECT_EQ(m_pBelow->m_nActivations, 1);
        if (c.owner)
        {
            ASSERT_EQ(owner.m_Answers.size(), 1u);
            EXPECT_EQ(owner.m_Answers[0].name, "credits");
            EXPECT_FALSE(owner.m_Answers[0].yes);
            EXPECT_FALSE(owner.m_Answers[0].windowOnStack);
        }
        // Enter again while they fade out must not end the campaign a second time.
        m_Session.Tap(KEY_ENTER);
        m_Session.Advance(kSettled);
        EXPECT_FALSE(m_Session.Holds(held));
        EXPECT_EQ(owner.m_Answers.size(), c.owner ? 1u : 0u);
    }
}

// The content moves up 30 pixels a second, drawn where the scroll says, and once it falls below
// -1600 it starts over at 520, not at 520 less what the frame overshot.
TEST_F(CreditsScreenTest, TheScrollRisesAtThirtyPixelsASecondAndStartsOverFromBelow)
{
    // The game runs its clock faster than the wall's; here a frame is a tenth of a second of it.
    m_Session.Engine().m_fTimeScale = 1.0f;
    m_Session.SetDt(0.1f);
    CCreditsScreen* credits = Open(nullptr);
    EXPECT_FLOAT_EQ(credits->GetScroll(), 520.0f);
    const HTEXTURE logo = TextureOf("QLMLogoMini");
    ASSERT_NE(logo, 0u);

    std::vector<float> scrolls;
    int wrapFrame = -1;
    for (int frame = 1; frame <= 750; ++frame)
    {
        m_Session.Step();
        scrolls.push_back(credits->GetScroll());
        if (frame > 1 && scrolls[frame - 1] > scrolls[frame - 2])
        {
            ASSERT_EQ(wrapFrame, -1) << "started over twice";
            wrapFrame = frame;
            EXPECT_LT(scrolls[frame - 2] - 3.0f, -1600.0f) << "the frame before went below the end";
            EXPECT_GE(scrolls[frame - 2], -1600.0f) << "and not earlier";
            EXPECT_FLOAT_EQ(scrolls[frame - 1], 520.0f);
        }
        else if (frame > 1)
        {
            EXPECT_NEAR(scrolls[frame - 2] - scrolls[frame - 1], 3.0f, 1e-3f) << "frame " << frame;
        }
    }
    // 2120 pixels at 30 a second: about 70.7 seconds.
    EXPECT_NEAR(wrapFrame * 0.1f, 2120.0f / 30.0f, 0.15f);

    // The maker's logo heads the content, 300 above the window's middle plus the scroll.
    std::vector<float> logoY;
    for (const SQuad& quad : m_Session.Core().GetQuads())
    {
        if (quad.tex == logo)
            logoY.push_back((BoxOf(quad).y1 + BoxOf(quad).y2) / 2.0f);
    }
    ASSERT_EQ(logoY.size(), 1u);
    EXPECT_NEAR(logoY[0], 300.0f - 300.0f + credits->GetScroll(), 0.5f);
}

// The logos and texts are drawn only while the clip holds them inside the window's 400 x 350
// rectangle, and it is lifted again at the end of the frame; the title alone stays unclipped, in
// the same place, above the rectangle.
TEST_F(CreditsScreenTest, NothingScrollsOutsideTheClipWhileTheTitleStaysAboveIt)
{
    m_Session.SetDt(0.1f);
    CCreditsScreen* credits = Open(nullptr);
    m_Session.Advance(kSettled);
    // Only the credits' own drawing in the font: the OK caption is taken away.
    for (CEntity* entity : Manager().GetEntities())
    {
        if (auto* button = dynamic_cast<CMyButtonEntity*>(entity))
            button->Hide();
    }
    const std::vector<HTEXTURE> drawn = {GetFontRegistry().GetFont("Zombi_0")->GetSprite('C')->GetTexture(),
                                         TextureOf("QLMLogoMini"), TextureOf("TKVLogo")};
    ASSERT_EQ(std::count(drawn.begin(), drawn.end(), 0u), 0);
    const SBox screen{0.0f, 0.0f, 800.0f, 600.0f};
    const SBox clip{200.0f, 120.0f, 600.0f, 470.0f};

    std::vector<SBox> firstTitle;
    int cutFrames = 0;
    for (const float seconds : {0.0f, 8.0f, 20.0f, 35.0f, 50.0f, 68.0f})
    {
        SCOPED_TRACE(seconds);
        m_Session.Advance(seconds);
        m_Session.Step();
        SBox current = screen;
        std::vector<SBox> title;
        bool cut = false;
        for (const SDrawCall& call : m_Session.Core().GetDrawCalls())
        {
            if (call.kind == SDrawCall::CLIP)
                current = {call.x1, call.y1, call.x1 + call.x2, call.y1 + call.y2};
            if (call.kind != SDrawCall::QUAD ||
                std::find(drawn.begin(), drawn.end(), call.quad.tex) == drawn.end())
                continue;
            const SBox box = BoxOf(call.quad);
            if (Intersect(box, current).IsEmpty())
                continue;
            if (current == clip)
            {
                cut = cut || !clip.Holds(box);
                continue;
            }
            // Only the title is drawn unclipped, above the rectangle.
            EXPECT_EQ(current, screen) << "clipped elsewhere at " << box.x1 << "," << box.y1;
            EXPECT_LE(box.y2, clip.y1) << "shown outside the clip at " << box.x1 << "," << box.y1;
            title.push_back(box);
        }
        EXPECT_EQ(current.x2 - current.x1, 800.0f) << "the clip is lifted again";
        EXPECT_EQ(current.y2 - current.y1, 600.0f);
        cutFrames += cut ? 1 : 0;
        ASSERT_FALSE(title.empty());
        if (firstTitle.empty())
            firstTitle = title;
        ASSERT_EQ(title.size(), firstTitle.size());
        for (std::size_t i = 0; i < title.size(); ++i)
        {
            EXPECT_FLOAT_EQ(title[i].x1, firstTitle[i].x1);
            EXPECT_FLOAT_EQ(title[i].y1, firstTitle[i].y1);
        }
    }
    EXPECT_GE(cutFrames, 3) << "the clip had content to cut";
    EXPECT_FALSE(credits->m_bClosing);
}

} // namespace
