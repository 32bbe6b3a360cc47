#pragma once

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/ScreenEntity.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "kit/Font.h"
#include "kit/FontRegistry.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace QLMTest
{

// Stands in for the island screen at the bottom of the screen stack and counts how often it lost
// and regained the top.
class CIslandStandIn : public QLMFramework::CScreenEntity
{
public:
    void OnActivate() override { ++m_nActivations; }
    void OnDeactivate() override { ++m_nDeactivations; }

    int m_nActivations = 0;
    int m_nDeactivations = 0;
};

struct SBox
{
    float x1, y1, x2, y2;
};

// The session's folder doubles as the game folder: every picture the campaign windows draw sits on
// a white texture of its own, so quads tell apart by texture; the new-task window's pieces and the
// windows' backdrops sit in their windows' resource groups. The font "Zombi_0" has 8 x 10 glyphs for
// a few characters, and "?" stands in for every other, so a text draws one quad per character and
// reads back; "Zombi_1" has only "?". Frames are an eighth of a second, so fades
// and slides end on whole frames. An active profile and a stand-in island screen on the screen
// stack are there from the start.
class CCampaignWindowTest : public ::testing::Test
{
protected:
    static constexpr std::string_view kGlyphs = "?0123456789x%d";

    void SetUp() override
    {
        m_OldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_Session.Folder());
        WriteTextFile(
            "data/Resource/main.res",
            "Texture Looks { filename = \"data\\Texture\\looks.png\" }\n"
            "Texture Cross { filename = \"data\\Texture\\cross.png\" }\n"
            "Texture Corner { filename = \"data\\Texture\\corner.png\" }\n"
            "Texture Panel { filename = \"data\\Texture\\panel.png\" }\n"
            "Texture Backdrop { filename = \"data\\Texture\\backdrop.png\" resgroup = 109 }\n"
            "Texture MapFrame { filename = \"data\\Texture\\mapframe.png\" resgroup = 204 }\n"
            "Texture Tiles { filename = \"data\\Texture\\tiles.png\" }\n"
            "Texture Twig { filename = \"data\\Texture\\twig.png\" }\n"
            "Texture Smile { filename = \"data\\Texture\\smile.png\" }\n"
            "Texture Picture { filename = \"data\\Texture\\picture.png\" }\n"
            "Texture Flowers { filename = \"data\\Texture\\flowers.png\" resgroup = 109 }\n"
            "Texture TextBoard { filename = \"data\\Texture\\textboard.png\" resgroup = 109 }\n"
            "Texture Separator { filename = \"data\\Texture\\separator.png\" resgroup = 109 }\n"
            "Texture Wood { filename = \"data\\Texture\\wood.png\" resgroup = 109 }\n"
            "Texture Stone { filename = \"data\\Texture\\stone.png\" resgroup = 109 }\n"
            "Texture Skin { filename = \"data\\Texture\\skin.png\" resgroup = 109 }\n"
            "Texture Gems { filename = \"data\\Texture\\gems.png\" resgroup = 109 }\n"
            "Sprite ButtonWhite { texture = Looks rect = 0, 0, 136, 120 }\n"
            "Sprite ButtonCross { texture = Cross rect = 0, 0, 58, 104 }\n"
            "Sprite BgTaskBttn { texture = Corner rect = 0, 0, 112, 46 hotspot = 2, 1 }\n"
            "Sprite WindowOptimal { texture = Panel rect = 0, 0, 512, 512 hotspot = 256, 256 }\n"
            "Sprite WindowTaskBackground { texture = Backdrop rect = 0, 0, 800, 600 "
            "hotspot = 400, 300 resgroup = 109 }\n"
            "Sprite WindowMap { texture = MapFrame rect = 0, 0, 800, 600 hotspot = 400, 300 "
            "resgroup = 204 }\n"
            "Sprite BG_Island__1 { texture = Tiles rect = 0, 0, 1024, 1024 }\n"
            "Sprite BG_Island__2 { texture = Tiles rect = 0, 0, 1024, 1024 }\n"
            "Sprite BG_Island__3 { texture = Tiles rect = 0, 0, 1024, 1024 }\n"
            "Sprite BG_Island__4 { texture = Tiles rect = 0, 0, 1024, 1024 }\n"
            "Sprite BG_Island__5 { texture = Tiles rect = 0, 0, 1024, 1024 }\n"
            "Sprite BG_Island__6 { texture = Tiles rect = 0, 0, 1024, 1024 }\n"
            "Sprite TwigMenu { texture = Twig rect = 0, 0, 40, 10 }\n"
            "Sprite SmileIntercourse { texture = Smile rect = 0, 0, 10, 10 hotspot = 5, 5 }\n"
            "Sprite TaskPicture { texture = Picture rect = 0, 0, 20, 20 hotspot = 10, 10 }\n"
            "Sprite FlowersTaskBackground_1 { texture = Flowers rect = 0, 0, 30, 20 resgroup = 109 }\n"
            "Sprite FlowersTaskBackground_2 { texture = Flowers rect = 0, 0, 30, 20 hotspot = 30, 0 "
            "resgroup = 109 }\n"
            "Sprite FlowersTaskBackground_3 { texture = Flowers rect = 0, 0, 30, 20 hotspot = 0, 20 "
            "resgroup = 109 }\n"
            "Sprite FlowersTaskBackground_4 { texture = Flowers rect = 0, 0, 30, 20 hotspot = 30, 20 "
            "resgroup = 109 }\n"
            "Sprite TaskTextBg { texture = TextBoard rect = 0, 0, 40, 20 resgroup = 109 }\n"
            "Sprite SeparatorTask { texture = Separator rect = 0, 0, 20, 4 hotspot = 20, 2 "
            "resgroup = 109 }\n"
            "Sprite IndicatorBuildWood { texture = Wood rect = 0, 0, 16, 16 hotspot = 8, 8 "
            "resgroup = 109 }\n"
            "Sprite IndicatorBuildStone { texture = Stone rect = 0, 0, 16, 16 hotspot = 8, 8 "
            "resgroup = 109 }\n"
            "Sprite IndicatorBuildSkin { texture = Skin rect = 0, 0, 16, 16 hotspot = 8, 8 "
            "resgroup = 109 }\n"
            "Sprite IndicatorBuildGems { texture = Gems rect = 0, 0, 16, 16 hotspot = 8, 8 "
            "resgroup = 109 }\n");
        for (const char* name :
             {"looks", "cross", "corner", "panel", "backdrop", "mapframe", "tiles", "twig", "smile",
              "picture", "flowers", "textboard", "separator", "wood", "stone", "skin", "gems"})
            WriteWhiteTexture(std::string("data/Texture/") + name + ".png", 64, 64);
        // Each glyph of "Zombi_0" sits in a cell of its own, so a drawn text reads back from the
        // glyphs' texture coordinates; every other character draws as "?".
        WriteWhiteTexture("data/Font/zombi_0.png", 128, 16);
        std::string glyphs = "[HGEFONT]\nBitmap=zombi_0.png\n";
        for (std::size_t i = 0; i < kGlyphs.size(); ++i)
            glyphs +=
                "Char=\"" + std::string(1, kGlyphs[i]) + "\"," + std::to_string(8 * i) + ",0,8,10,0,0\n";
        WriteTextFile("data/Font/zombi_0.fnt", glyphs);
        WriteWhiteTexture("data/Font/zombi_1.png", 16, 16);
        WriteTextFile("data/Font/zombi_1.fnt", "[HGEFONT]\nBitmap=zombi_1.png\nChar=\"?\",0,0,8,10,0,0\n");
        WriteTextFile("data/Text/English.txt", "[HGESTRINGTABLE]\nOK=\"ok\"\nTASK=\"task\"\n"

                                               "MAP=\"map\"\nHINT_TASK=\"hint\"\nMATERIAL_BUILD=\"needs\"\n"
                                               "TEXT_HINT_FAST_NEW_TASK_SCREEN=\"read\"\n"
                                               "TEXT_HINT_FAST_CERTAIN_MATERAIL=\"stock\"\n"
                                               "T_TEXT=\"%d%%\"\nT_HINT=\"100%x\"\nT_WIN=\"won\"\n"
                                               "T_WIN_HINT=\"50%\"\n");
        m_Session.SetDt(0.125f);
        ASSERT_TRUE(m_Session.Boot<QLMFramework::CEngine>(
            [](QLMFramework::CEngine& engine)
            {
                engine.m_sResourceScript = "data\\Resource\\main.res";
                engine.m_OpenAudioDevice = [] { return nullptr; };
            }));
        QLMFramework::GetFontRegistry().AddFont("Zombi_0", "data\\Font\\zombi_0.fnt");
        QLMFramework::GetFontRegistry().AddFont("Zombi_1", "data\\Font\\zombi_1.fnt");
        m_FontTexture = QLMFramework::GetFontRegistry().GetFont("Zombi_0")->GetSprite('?')->GetTexture();

        QLMFramework::GameDataManager& data = QLMFramework::GetGameDataManager();
        ASSERT_TRUE(data.CreateProfile("Ayla", QLMFramework::SHumanLook()));
        ASSERT_TRUE(data.SetActiveProfile("Ayla"));

        m_pIsland = new CIslandStandIn();
        Manager().AddEntity(m_pIsland);
        Manager().PushScreen(m_pIsland);
        m_pIsland->m_nActivations = 0;
        m_Session.Step();
    }
    void TearDown() override
    {
        m_Session.Shutdown();
        QLMFramework::GetFontRegistry().Clear();
        QLMFramework::GetGameDataManager().ClearProfiles();
        std::filesystem::current_path(m_OldCwd);
    }

    QLMFramework::EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    QLMFramework::ResourceManager& Resources() { return *m_Session.Engine().m_pResourceManager; }
    QLMFramework::SPlayerProfile& Profile() { return *QLMFramework::GetGameDataManager().GetActiveProfile(); }
    // The texture a sprite of the script draws from.
    HTEXTURE Texture(const std::string& sprite)
    {
        const QLMFramework::CSprite* picture = Resources().GetSprite(sprite);
        return picture ? picture->GetTexture() : 0;
    }
    // Whether the resource manager holds the sprite's object right now.
    bool IsMade(const std::string& sprite)
    {
        const ResDesc* desc = Resources().FindDescriptor(RES_SPRITE, sprite);
        return desc && desc->IsMade();
    }

    std::vector<SQuad> QuadsOf(const std::string& name) { return m_Session.QuadsOf(Texture(name)); }
    // The text the glyphs of "Zombi_0" in that colour spell whose top-left corners lie in the box, in
    // drawing order.
    std::string TextIn(std::uint32_t color, const SBox& area)
    {
        std::string text;
        for (const SQuad& glyph : GlyphsIn(color))
        {
            const SBox box = BoxOf(glyph);
            if (box.x1 < area.x1 || box.x1 >= area.x2 || box.y1 < area.y1 || box.y1 >= area.y2)
                continue;
            const auto cell = static_cast<std::size_t>(glyph.v[0].tx * 128.0f / 8.0f + 0.5f);
            text += cell < kGlyphs.size() ? kGlyphs[cell] : '#';
        }
        return text;
    }
    // The glyph quads of the last picture in one colour.
    std::vector<SQuad> GlyphsIn(std::uint32_t color)
    {
        std::vector<SQuad> glyphs;
        for (const SQuad& quad : m_Session.QuadsOf(m_FontTexture))
            if (quad.v[0].col == color)
                glyphs.push_back(quad);
        return glyphs;
    }
    static SBox BoxOf(const SQuad& quad) { return {quad.v[0].x, quad.v[0].y, quad.v[2].x, quad.v[2].y}; }
    static void ExpectBox(const SQuad& quad, const SBox& expected)
    {
        const SBox box = BoxOf(quad);
        EXPECT_NEAR(box.x1, expected.x1, 1e-2f);
        EXPECT_NEAR(box.y1, expected.y1, 1e-2f);
        EXPECT_NEAR(box.x2, expected.x2, 1e-2f);
        EXPECT_NEAR(box.y2, expected.y2, 1e-2f);
    }

    CHeadlessSession m_Session;
    std::filesystem::path m_OldCwd;
    HTEXTURE m_FontTexture = 0;
    CIslandStandIn* m_pIsland = nullptr;
};

} // namespace QLMTest
