#include "framework/gui/MyButtonEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/Listeners.h"
#include "framework/util/StringManager.h"
#include "kit/FontRegistry.h"
#include "kit/ResourceManager.h"
#include "support/SdlFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMTest::ColorNear;

namespace fs = std::filesystem;

constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
// The caption's dark ink on the orange tint of the pale look.
constexpr std::uint32_t kCaptionInk = 0xFF000000u | QLMFramework::kParchmentInk;
constexpr std::uint32_t kClear = 0x00000000;
constexpr std::uint32_t kLowerHalf = 0xFF4080C0;
constexpr std::uint32_t kTint = 0xFFFFC000;

class CQuietListener : public CButtonListener
{
};

// A button on the real core: a 200 x 100 texture, white above and blue below, tinted orange, with
// the caption "A" in a font whose one glyph is a solid 16 x 16 square. The engine is not started:
// the test gives it the managers the button reads and draws the button itself.
class ButtonPixelTest : public QLMTest::CSdlCoreTest
{
protected:
    void SetUp() override
    {
        QLMTest::CSdlCoreTest::SetUp();
        m_OldCwd = fs::current_path();
        fs::current_path(m_Folder.Path());
    }
    void TearDown() override
    {
        m_pButton.reset();
        m_pEngine.reset();
        GetFontRegistry().Clear();
        fs::current_path(m_OldCwd);
        QLMTest::CSdlCoreTest::TearDown();
    }

    void WriteData()
    {
        std::vector<std::uint32_t> texels(200 * 100, kWhite);
        for (std::size_t i = 200 * 50; i < texels.size(); ++i)
            texels[i] = kLowerHalf;
        QLMTest::WritePng("buttons.png", 200, 100, texels.data());
        std::ofstream("main.res")
            << "Sprite ButtonWhite { texture = \"buttons.png\" rect = 0, 0, 200, 100 }\n";
        std::vector<std::uint32_t> glyph(32 * 16, kClear);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                glyph[y * 32 + x] = kWhite;
        QLMTest::WritePng("font.png", 32, 16, glyph.data());
        std::ofstream("font.fnt") << "[HGEFONT]\nBitmap=font.png\nChar=\"A\",0,0,16,16,0,0\n";
        std::ofstream("English.txt") << "[HGESTRINGTABLE]\nCAPTION=\"A\"\n";
    }

    void MakeButton()
    {
        WriteData();
        m_pEngine = std::make_unique<CEngine>();
        m_pEngine->m_pResourceManager = new ResourceManager("main.res");
        m_pEngine->m_pEntityManager = new EntityManager();
        m_pEngine->m_pStringManager = new StringManager();
        m_pEngine->m_pStringManager->LoadTable("English.txt");
        GetFontRegistry().AddFont("Zombi_0", "font.fnt");
        m_pButton = std::make_unique<CMyButtonEntity>("OK", &m_Listener);
        m_pButton->SetSprites("ButtonWhite");
        m_pButton->SetLabel("CAPTION");
        m_pButton->m_nColor = kTint;
        m_pButton->SetPosition(400, 300);
    }

    CQuietListener m_Listener;
    std::unique_ptr<CEngine> m_pEngine;
    std::unique_ptr<CMyButtonEntity> m_pButton;
    fs::path m_OldCwd;
};

TEST_F(ButtonPixelTest, RestHoverAndPressShowTheirHalfTheirSizeAndTheCaption)
{
    ASSERT_TRUE(Initiate());
    MakeButton();
    // The upper half is white under the orange tint; the lower one 40 80 C0 tinted by FF C0 00.
    constexpr std::uint32_t upper = kTint, lower = 0xFF406000;
    struct SProbe
    {
        int x, y;
        std::uint32_t expected;
        const char* where;
    };
    struct SCase
    {
        const char* state;
        bool over, pressed;
        std::vector<SProbe> probes;
    };
    // At rest the look covers x 300-499 and y 275-324, hovered 298-501 and 274-325, pressed 302-497
    // and 276-323. The caption is centred on the button: about 392-407 by 292-307.
    const SCase cases[] = {
        {"at rest",
         false,
         false,
         {{350, 285, upper, "look"},
          {300, 280, upper, "left edge"},
          {299, 280, kBlack, "left of the look"},
          {350, 274, kBlack, "above the look"},
          {400, 300, kCaptionInk, "caption"},
          {386, 300, upper, "beside the caption"}}},
        {"hovered",
         true,
         false,
         {{350, 285, lower, "look"},
          {298, 280, lower, "widened left edge"},
          {297, 280, kBlack, "left of the look"},
          {350, 274, lower, "raised top"},
          {400, 300, kCaptionInk, "caption"}}},
        {"pressed",
         false,
         true,
         {{350, 285, lower, "look"},
          {302, 280, lower, "narrowed left edge"},
          {301, 280, kBlack, "left of the look"},
          {350, 275, kBlack, "lowered top"},
          {400, 300, kCaptionInk, "caption"}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.state);
        m_pButton->OnMouseOver(c.over);
        m_pButton->OnLeftButton(c.pressed);
        ASSERT_TRUE(m_pCore->Gfx_BeginScene());
        m_pCore->Gfx_Clear(kBlack);
        m_pButton->Render();
        for (const SProbe& p : c.probes)
            EXPECT_TRUE(ColorNear(m_pCore->ReadPixel(p.x, p.y), p.expected)) << p.where;
        m_pCore->Gfx_EndScene();
    }
}

} // namespace
