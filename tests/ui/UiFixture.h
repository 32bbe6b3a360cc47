#pragma once

#include "framework/scene/EntityManager.h"
#include "frontend/PlayScreen.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "kit/Font.h"
#include "kit/FontRegistry.h"
#include "kit/ResourceManager.h"
#include "platform/InputState.h"
#include "support/HeadlessSession.h"
#include "tribe/HumanEntity.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace QLMTest
{

// A sprite of the fixture's resource script, on a white texture of its own and of the same name,
// so every picture tells apart by texture.
struct SFixtureSprite
{
    const char* pName;
    int nWidth, nHeight;
    bool bCentred; // hot spot in the middle, else the top-left corner
};

inline const SFixtureSprite kFixtureSprites[] = {
    {"WindowOptimal", 64, 64, true},
    {"WindowUser", 64, 48, true},
    {"WindowTools", 64, 48, true},
    {"ButtonWhite", 64, 32, false},
    {"ButtonCorner", 32, 32, false},
    {"PanelInfo", 64, 32, true},
    {"PanelStatus", 32, 16, true},
    {"InterfaceDetail", 32, 16, false},
    {"InterfaceDetailEx", 32, 32, false},
    {"InterfaceBoneBasis", 80, 16, false},
    {"InterfaceBoneMaska", 70, 6, false},
    {"SmileShaman", 16, 16, true},
    {"SmileIll", 16, 16, true},
    {"AxTools", 32, 32, true},
    {"BasketTools", 32, 32, true},
    {"PickTools", 32, 32, true},
    {"LanceTools", 32, 16, true},
    {"BagTools", 32, 32, true},
    {"MolotTools", 32, 32, true},
    {"LassoTools", 32, 32, true},
    {"Hut_1_Icon", 100, 140, true},
    {"Hut_1_Basis1_Icon", 40, 40, true},
    {"Shaman_Basis2_Icon", 40, 40, true},
    {"Depot_Eat_Basis1_Icon", 40, 40, true},
    {"Depot_Wood_Basis2_Icon", 40, 40, true},
    {"Palm_Coco_Icon", 40, 40, true},
    {"Fern_Icon", 40, 40, true},
    {"Fern_Shaman_Icon", 40, 40, true},
    {"Kindergarten_Icon", 40, 40, true},
    {"IndicatorMan", 100, 100, true},
    {"PartIndicator", 8, 4, true},
    {"PartIndicatorWhite", 8, 4, true},
    {"PortraitManFace0", 40, 48, false},
    {"PortraitWomanFace3", 40, 48, false},
    {"PortraitManBack1", 48, 56, false},
    {"PortraitManFront1", 40, 24, false},
    {"PortraitWomanBack2", 48, 56, false},
    {"PortraitWomanFront2", 40, 24, false},
    {"PortraitBabyFace", 32, 40, false},
    {"PortraitBabyForelock", 16, 8, false},
    {"PortraitBabyBow", 16, 8, false},
    {"PortraitManBone", 16, 8, false},
    {"PortraitWomanFlower", 16, 16, false},
};

// The fixture's string table: short texts that tell the keys apart.
inline const char* const kFixtureTexts[][2] = {
    {"OK", "Ok"},
    {"TEXT_HUNGER", "Hunger"},
    {"TEXT_THIRST", "Thirst"},
    {"TEXT_VIVACITY", "Joy"},
    {"TEXT_TIREDNESS", "Rest"},
    {"TEXT_PROFILE", "Profile"},
    {"TEXT_AGE", "Age"},
    {"TEXT_YEARS", "years"},
    {"TEXT_MONTHS", "months"},
    {"TEXT_SCORE_INFO_HUMAN", "Points"},
    {"TEXT_BUILDING_SCREEN", "Build"},
    {"TEXT_BUILDING_HUT_1", "Hut"},
    {"TEXT_BUILDING_HUT_FOOD_STOTAGE", "Pantry"},
    {"TEXT_BUILDING_HUT_WOOD_STOTAGE", "Woodshed"},
    {"TEXT_BUILDING_SWING", "Swing"},
    {"TOOLS_TAKE_WINDOW_HEADER", "New tool"},
    {"TOOLS_TAKE_WINDOW_AX", "An axe"},
    {"TOOLS_TAKE_WINDOW_BASKET", "A basket"},
    {"TOOLS_TAKE_WINDOW_PICK", "A pick"},
    {"TOOLS_TAKE_WINDOW_LANCE", "A lance"},
    {"TOOLS_TAKE_WINDOW_BAG", "A bag"},
    {"TOOLS_TAKE_WINDOW_MOLOT", "A hammer"},
    {"TOOLS_TAKE_WINDOW_LASSO", "A lasso"},
    {"TEXT_GASIPAES", "Bananas"},
    {"TEXT_COCO", "Coconuts"},
    {"TEXT_FISH", "Fish"},
    {"TEXT_EGGS", "Eggs"},
    {"TEXT_BREAD", "Bread"},
    {"TEXT_GRASS", "Grass"},
    {"TEXT_STONES", "Stones"},
    {"TEXT_WOOD", "Wood"},
    {"TEXT_DIAMOND", "Gems"},
    {"TEXT_SKINES_2", "Skins"},
    {"TEXT_PEOPLES", "People"},
    {"TEXT_SCORE", "Score"},
    {"EAT_STATE", "Eating"},
    {"CHOP_STATE", "Chopping"},
    {"NOTNING_STATE_1", "Idle"},
    {"TEXT_NAME_BUILDING", "Site"},
    {"TEXT_DESCRIPTION_NAME_BUILDING", "Being built"},
    {"TEXT_NAME_HUT", "Hut"},
    {"TEXT_DESCRIPTION_NAME_HUT", "A home"},
    {"TEXT_NAME_HUT_SHAMAN", "Shaman hut"},
    {"TEXT_DESCRIPTION_NAME_HUT_SHAMAN", "Magic"},
    {"TEXT_DESCRIPTION_NAME_HUT_SHAMAN_IM", "No magic yet"},
    {"TEXT_NAME_HUT_DEPOT_EAT", "Pantry"},
    {"TEXT_NAME_HUT_DEPOT_EAT_BASIS_1", "Pantry site"},
    {"TEXT_DESCRIPTION_NAME_HUT_DEPOT_EAT", "Food"},
    {"TEXT_DESCRIPTION_NAME_HUT_DEPOT_EAT_BASIS_1_IM", "No food yet"},
    {"TEXT_NAME_HUT_DEPOT_WOOD_BASIS_2", "Shed frame"},
    {"TEXT_DESCRIPTION_NAME_HUT_DEPOT_WOOD", "Logs"},
    {"TEXT_NAME_PALM_COCO", "Coco palm"},
    {"TEXT_DESCRIPTION_NAME_PALM_COCO", "Nuts"},
    {"TEXT_NAME_FERN", "Fern"},
    {"TEXT_DESCRIPTION_NAME_FERN", "Green"},
    {"TEXT_NAME_FERN_LONGEVITY", "Old fern"},
    {"TEXT_DESCRIPTION_NAME_FERN_LONGEVITY", "Long life"},
    {"TEXT_NAME_KINDER_GARTEN", "Nursery"},
    {"TEXT_DESCRIPTION_NAME_KINDER_GARTEN", "Kids"},
    {"TAKE_GATHER_STATE", "Carrying "},
    {"BACKET_WOOD", "wood"},
    {"NOTNING_STATE_3", "Resting"},
    {"REFUSED_TOO_YOUNG", "Too young"},
};

// One run of glyphs drawn side by side: a text as a font drew it.
struct SDrawnText
{
    std::string text;
    float x, y;   // the first glyph's top-left corner
    float height; // of a glyph: 10 x the font's scale
    std::uint32_t color;
};

// A booted headless engine whose temporary folder doubles as the game folder, with the fixture's
// sprites, the three registry fonts (every printable character an 8 x 10 glyph of its own, so
// drawn texts read back), the fixture's string table, an active profile and a running game: a
// game controller with an island screen whose world the windows find.
class CUiFixture : public ::testing::Test
{
protected:
    static constexpr int kGlyphWidth = 8, kGlyphHeight = 10;
    static constexpr const char* kFonts[] = {"Zombi_0", "Zombi_1", "Small"};

    void SetUp() override
    {
        m_OldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_Session.Folder());
        std::ostringstream script;
        for (const SFixtureSprite& sprite : kFixtureSprites)
            script << WhiteSpriteScript(sprite.pName, sprite.nWidth, sprite.nHeight,
                                        sprite.bCentred ? sprite.nWidth / 2 : 0,
                                        sprite.bCentred ? sprite.nHeight / 2 : 0);
        WriteTextFile("data/Resource/main.res", script.str());
        std::ostringstream table;
        table << "[HGESTRINGTABLE]\n";
        for (const auto& row : kFixtureTexts)
            table << row[0] << "=\"" << row[1] << "\"\n";
        WriteTextFile("data/Text/English.txt", table.str());
        WriteFonts();
        ASSERT_TRUE(m_Session.Boot<QLMFramework::CEngine>(
            [](QLMFramework::CEngine& engine)
            {
                engine.m_sResourceScript = "data\\Resource\\main.res";
                engine.m_OpenAudioDevice = [] { return nullptr; };
            }));
        for (const char* font : kFonts)
            QLMFramework::GetFontRegistry().AddFont(font, std::string("data\\Font\\") + font + ".fnt");

        QLMFramework::GameDataManager& data = QLMFramework::GetGameDataManager();
        ASSERT_TRUE(data.CreateProfile("Tester", QLMFramework::SHumanLook()));
        ASSERT_TRUE(data.SetActiveProfile("Tester"));
        m_pProfile = data.GetActiveProfile();
        StartGame();
    }
    void TearDown() override
    {
        m_Session.Shutdown();
        QLMFramework::GetFontRegistry().Clear();
        QLMFramework::GetGameDataManager().ClearProfiles();
        std::filesystem::current_path(m_OldCwd);
    }

    // The chain through which the windows reach the world: game controller, island screen, world.
    // The world does not take the mouse here, so clicks reach only the windows.
    void StartGame()
    {
        m_pController = new QLMFramework::CPlayScreen();
        Manager().AddEntity(m_pController);
        m_pIsland = new QLMFramework::CTerrainScreen();
        m_pController->m_pTerrainScreen = m_pIsland;
        Manager().AddEntity(m_pIsland);
        m_pWorld = new QLMFramework::CTerrainEntity();
        m_pWorld->SetParent(m_pIsland);
        m_pWorld->m_bUpdatable = false;
        m_pWorld->ResizeGrids(800, 600);
        m_pIsland->m_pWorld = m_pWorld;
        Manager().AddEntity(m_pWorld);
    }

    QLMFramework::ResourceManager& Resources() { return *m_Session.Engine().m_pResourceManager; }
    QLMFramework::EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }

    // An adult of the island, standing at the cell.
    QLMFramework::CHumanEntity* AddPerson(std::int32_t id, const std::string& name,
                                          const QLMFramework::CVector& cell = {5.0f, 5.0f}, float age = 20.0f)
    {
        return m_pWorld->AddHuman(cell, id, age, false, QLMFramework::SHumanLook(), name, 1);
    }

    // Gives the window its layer, hands it to the manager and runs one frame.
    template <class TWindow> TWindow* Open(TWindow* window, float layer = 35.0f)
    {
        window->SetLayer(layer);
        Manager().AddEntity(window);
        m_Session.Step();
        return window;
    }

    // The mouse rests there for a frame, presses in the next and lets go in the one after.
    void ClickAt(float x, float y)
    {
        m_Session.MoveMouse(x, y);
        m_Session.Step();
        m_Session.Press(QLMPlatform::KEY_LBUTTON);
        m_Session.Step();
        m_Session.Release(QLMPlatform::KEY_LBUTTON);
        m_Session.Step();
    }

    // The visible quads of the last picture drawn with the fixture sprite's texture. Quads of alpha 0
    // (a tooltip faded out) are drawn but not seen.
    std::vector<SQuad> QuadsOf(const std::string& sprite)
    {
        const HTEXTURE texture = Resources().GetTexture(sprite);
        std::vector<SQuad> quads;
        for (const SQuad& quad : m_Session.Core().GetQuads())
        {
            if (quad.tex == texture && IsVisible(quad))
                quads.push_back(quad);
        }
        return quads;
    }
    static bool IsVisible(const SQuad& quad) { return (quad.v[0].col >> 24) != 0; }

    // The visible texts the font drew in the last picture, in drawing order.
    std::vector<SDrawnText> TextsOf(const std::string& font)
    {
        const HTEXTURE texture = QLMFramework::GetFontRegistry().GetFont(font)->GetSprite('A')->GetTexture();
        std::vector<SDrawnText> texts;
        float right = 0.0f;
        for (const SQuad& quad : m_Session.Core().GetQuads())
        {
            if (quad.tex != texture || !IsVisible(quad))
                continue;
            const char c = static_cast<char>(32 + std::lround(quad.v[0].tx * 1024.0f / kGlyphWidth));
            const float height = quad.v[2].y - quad.v[0].y;
            if (texts.empty() || std::fabs(quad.v[0].x - right) > 0.01f ||
                std::fabs(quad.v[0].y - texts.back().y) > 0.01f)
                texts.push_back({"", quad.v[0].x, quad.v[0].y, height, quad.v[0].col});
            texts.back().text += c;
            right = quad.v[1].x;
        }
        return texts;
    }

    // The first drawn text of the font that reads exactly so, or null.
    const SDrawnText* FindText(const std::vector<SDrawnText>& texts, const std::string& text)
    {
        for (const SDrawnText& drawn : texts)
        {
            if (drawn.text == text)
                return &drawn;
        }
        return nullptr;
    }
    bool Shows(const std::string& font, const std::string& text)
    {
        const std::vector<SDrawnText> texts = TextsOf(font);
        return FindText(texts, text) != nullptr;
    }

    CHeadlessSession m_Session;
    QLMFramework::SPlayerProfile* m_pProfile = nullptr;
    QLMFramework::CPlayScreen* m_pController = nullptr;
    QLMFramework::CTerrainScreen* m_pIsland = nullptr;
    QLMFramework::CTerrainEntity* m_pWorld = nullptr;

private:
    // Every printable character has its own 8 x 10 cell along one row of the font's texture.
    static void WriteFonts()
    {
        for (const char* font : kFonts)
            WriteGlyphFont(font, kGlyphWidth, kGlyphHeight);
    }

    std::filesystem::path m_OldCwd;
};

} // namespace QLMTest
