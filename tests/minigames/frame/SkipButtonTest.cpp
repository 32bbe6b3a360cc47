#include "minigames/frame/SkipButtonEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/Listeners.h"
#include "kit/Font.h"
#include "kit/FontRegistry.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "platform/InputState.h"
#include "support/ScriptedEngineTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMPlatform::KEY_ESCAPE;

// The button stands where the one-level screen puts it; its looks are 138 x 70.
constexpr float kX = 70.0f, kY = 45.0f;
constexpr int kGlyphWidth = 8, kGlyphHeight = 10;
constexpr std::uint32_t kOverlayColor = 0xFF00FFE5u;
constexpr std::uint32_t kOverlayCaptionColor = 0xFF9BFFFFu;

class CPresses : public CButtonListener
{
public:
    void OnButtonPress(const std::string& name) override { m_Presses.push_back(name); }
    void OnButtonOver(const std::string& name) override { m_Overs.push_back(name); }

    std::vector<std::string> m_Presses;
    std::vector<std::string> m_Overs;
};

// The session's folder doubles as the game folder: "ButtonWhite" on a white texture of its own,
// a font with one glyph per character, so drawn texts read back from their quads, and a few texts.
// Frames are a tenth of a second, the time of one fill step.
class SkipButtonTest : public QLMTest::CScriptedEngineTest
{
protected:
    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        const std::string script = "Texture Looks { filename = \"data\\Texture\\looks.png\" }\n"
                                   "Sprite ButtonWhite { texture = Looks rect = 0, 0, 138, 140 }\n";
        QLMTest::WriteWhiteTexture("data/Texture/looks.png", 138, 140);
        QLMTest::WriteGlyphFont("zombi_0", kGlyphWidth, kGlyphHeight);
        QLMTest::WriteTextFile("data/Text/English.txt", "[HGESTRINGTABLE]\nSKIP=\"Skip\"\n"
                                                        "PERCENT=\"100% %d %s\"\n");
        m_Session.SetDt(0.1f);
        ASSERT_TRUE(BootOnScript(script));
        GetFontRegistry().AddFont("Zombi_0", "data\\Font\\zombi_0.fnt");
    }
    void TearDown() override
    {
        CScriptedEngineTest::TearDown();
        GetFontRegistry().Clear();
    }

    // As the one-level screen sets it up: the looks (which start the filling), the caption, the
    // place, the hit box and Esc.
    CSkipButtonEntity* AddButton(const std::string& caption = "SKIP")
    {
        auto* button = new CSkipButtonEntity("Skip", &m_Listener);
        button->SetSprites("ButtonWhite");
        button->SetLabel(caption);
        button->SetPosition(kX, kY);
        button->SetRectCentered(125.0f, 60.0f);
        button->m_Hotkeys = {KEY_ESCAPE};
        button->m_fCaptionScale = 0.7f;
        button->m_fCaptionX = -2.0f;
        button->m_fCaptionY = 6.0f;
        m_Session.Engine().m_pEntityManager->AddEntity(button);
        return button;
    }
    // The looks first, then the overlay while there is one.
    std::vector<SQuad> ButtonQuads()
    {
        return m_Session.QuadsOf(
            m_Session.Engine().m_pResourceManager->GetSprite("ButtonWhite")->GetTexture());
    }
    // The text the glyph quads of that colour spell, in drawing order.
    std::string TextDrawnIn(std::uint32_t color)
    {
        std::string text;
        for (const SQuad& quad :
             m_Session.QuadsOf(GetFontRegistry().GetFont("Zombi_0")->GetSprite('A')->GetTexture()))
        {
            if (quad.v[0].col == color)
                text += static_cast<char>(32 + std::lround(quad.v[0].tx * 1024.0f / kGlyphWidth));
        }
        return text;
    }
    // Clicks the button, then taps Esc.
    void ClickAndTapEsc()
    {
        m_Session.Click(kX, kY);
        m_Session.MoveMouse(700.0f, 500.0f);
        m_Session.Tap(KEY_ESCAPE);
    }

    CPresses m_Listener;
};

TEST_F(SkipButtonTest, RightAfterItsLooksAreSetTheOverlayIsASixthOfAPixelAndTheButtonIsDeaf)
{
    CSkipButtonEntity* button = AddButton();
    m_Session.MoveMouse(kX, kY);
    m_Session.Step();

    const std::vector<SQuad> quads = ButtonQuads();
    ASSERT_EQ(quads.size(), 2u) << "the look and the overlay";
    const SQuad& overlay = quads[1];
    EXPECT_FLOAT_EQ(overlay.v[0].x, kX - 69.0f) << "the overlay starts at the button's left edge";
    EXPECT_NEAR(overlay.v[2].x - overlay.v[0].x, 1.0f / 6.0f, 1e-5f);
    EXPECT_FLOAT_EQ(overlay.v[0].y, kY - 35.0f);
    EXPECT_FLOAT_EQ(overlay.v[2].y, kY + 35.0f);
    EXPECT_EQ(overlay.v[0].col, kOverlayColor);
    EXPECT_TRUE(button->IsFilling());

    ClickAndTapEsc();
    EXPECT_TRUE(m_Listener.m_Overs.empty());
    EXPECT_TRUE(m_Listener.m_Presses.empty());
}

// 822 steps a tenth of a second apart after the first, then three seconds of pulse.
TEST_F(SkipButtonTest, FillsInEightHundredTwentyThreeStepsThenPulsesAndIsClickableAfterAboutEightyFiveSeconds)
{
    CSkipButtonEntity* button = AddButton();
    int steps = 1;
    float fill = button->GetFill(), smallest = 1.0f, largest = 1.0f;
    for (int frame = 0; frame < 850; ++frame)
    {
        m_Session.Step();
        if (button->GetFill() != fill)
            ++steps;
        fill = button->GetFill();
        smallest = std::min(smallest, button->GetWorldScaleX());
        largest = std::max(largest, button->GetWorldScaleX());
        if (frame == 819)
        {
            SCOPED_TRACE("at 82 seconds");
            EXPECT_LT(fill, 137.0f);
            EXPECT_EQ(largest, 1.0f) << "no pulse while filling";
        }
        if (frame == 849)
        {
            SCOPED_TRACE("at 85 seconds");
            EXPECT_TRUE(button->IsFilling());
            EXPECT_FALSE(button->m_bUpdatable);
        }
    }
    EXPECT_EQ(steps, 823);
    EXPECT_GT(fill, 137.0f);
    EXPECT_LT(fill, 137.2f);
    EXPECT_NEAR(largest, 1.2f, 0.01f);
    EXPECT_NEAR(smallest, 0.9f, 0.01f);

    m_Session.Advance(0.5f);
    EXPECT_FALSE(button->IsFilling());
    EXPECT_FLOAT_EQ(button->GetWorldScaleX(), 1.0f);
    const std::vector<SQuad> quads = ButtonQuads();
    ASSERT_EQ(quads.size(), 1u) << "no overlay once clickable";
    EXPECT_EQ(quads[0].v[0].col, kOverlayColor);
    ClickAndTapEsc();
    EXPECT_EQ(m_Listener.m_Presses, (std::vector<std::string>{"Skip", "Skip"}));
}

TEST_F(SkipButtonTest, EnabledBeforeItIsFullItDrawsNoOverlayAndNeverPulses)
{
    CSkipButtonEntity* button = AddButton();
    m_Session.Advance(10.0f);
    const float fill = button->GetFill();
    button->Enable();
    for (int frame = 0; frame < 900; ++frame)
    {
        m_Session.Step();
        ASSERT_EQ(ButtonQuads().size(), 1u) << "frame " << frame;
        ASSERT_EQ(button->GetWorldScaleX(), 1.0f) << "frame " << frame;
    }
    EXPECT_EQ(button->GetFill(), fill);
    EXPECT_EQ(ButtonQuads()[0].v[0].col, kOverlayColor);
    EXPECT_TRUE(TextDrawnIn(kOverlayCaptionColor).empty());
}

// The hotkey is read in the button's own update, which a filling button does not get.
TEST_F(SkipButtonTest, ItsHotkeyAndTheMouseDoNothingUntilItIsEnabled)
{
    CSkipButtonEntity* button = AddButton();
    m_Session.Advance(5.0f);
    ClickAndTapEsc();
    EXPECT_TRUE(m_Listener.m_Presses.empty());

    button->Enable();
    m_Session.Step();
    ClickAndTapEsc();
    EXPECT_EQ(m_Listener.m_Presses, (std::vector<std::string>{"Skip", "Skip"}));
}

// The caption over the overlay is drawn as plain text: a "%" in a translation is no format.
TEST_F(SkipButtonTest, TheCaptionOverTheOverlayPrintsAStrayPercentAsItselfAndAnEmptyOneDrawsNothing)
{
    struct SCase
    {
        const char* caption;
        const char* text;
    };
    const SCase cases[] = {{"SKIP", "Skip"}, {"PERCENT", "100% %d %s"}, {"", ""}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.caption);
        CSkipButtonEntity* button = AddButton(c.caption);
        m_Session.Step();
        EXPECT_EQ(ButtonQuads().size(), 2u) << "the overlay is drawn in every case";
        EXPECT_EQ(TextDrawnIn(0xFF000000u | QLMFramework::kParchmentInk), c.text)
            << "the button's own caption, in ink on its light tint";
        EXPECT_EQ(TextDrawnIn(kOverlayCaptionColor), c.text);
        button->Kill();
        m_Session.Step();
    }
}

TEST_F(SkipButtonTest, HiddenAndPausedItStopsFilling)
{
    CSkipButtonEntity* button = AddButton();
    m_Session.Advance(5.0f);
    button->HideAndPause();
    const float fill = button->GetFill();
    m_Session.Advance(90.0f);
    EXPECT_EQ(button->GetFill(), fill);
    EXPECT_TRUE(button->IsFilling());
    EXPECT_FALSE(button->m_bUpdatable);
}

} // namespace
