#include "objects/ButtonBuildEntity.h"

#include "framework/scene/EntityManager.h"
#include "framework/scene/Listeners.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "gamedata/UniqueObject.h"
#include "kit/Font.h"
#include "kit/FontRegistry.h"
#include "kit/ResourceManager.h"
#include "platform/InputState.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using QLMFramework::CButtonBuildEntity;
using QLMFramework::GetGameDataManager;
using QLMFramework::SUniqueObject;

constexpr float kX = 400.0f, kY = 300.0f;
constexpr int kGlyphWidth = 8, kGlyphHeight = 10;
constexpr const char* kFonts[] = {"Zombi_0", "Zombi_1"};

const QLMTest::SWhiteSprite kSprites[] = {
    {"ButtonBuildScreen", 200, 170, 100, 85},
    {"CastleButtonBuild", 64, 64, 32, 32},
    {"HutPicture", 200, 200, 0, 0},
    {"PantryPicture", 40, 40, 20, 20},
};

struct SPrototype
{
    std::int32_t id, kind;
    const char* texture;
    int wood, stones, skins;
};

// Two prototypes per building, as the object files pair them, and an unknown type at the end.
const SPrototype kPrototypes[] = {
    {100, QLMFramework::HUT_1, "HutPicture", 8, 4, 2},
    {101, QLMFramework::HUT_1_BASIS_1, "HutPicture", 50, 50, 50},
    {102, QLMFramework::HUT_1_BASIS_2, "HutPicture", 12, 6, 0},
    {200, QLMFramework::HUT_DEPOT_EAT, "PantryPicture", 5, 3, 1},
    {202, QLMFramework::HUT_DEPOT_EAT_BASIS_2, "PantryPicture", 7, 0, 4},
    {300, QLMFramework::HUT_DEPOT_WOOD, "PantryPicture", 1, 2, 3},
    {302, QLMFramework::HUT_DEPOT_WOOD_BASIS_2, "PantryPicture", 10, 20, 30},
    {400, QLMFramework::SWING, "PantryPicture", 2, 1, 0},
    {402, QLMFramework::SWING_BASIS_2, "PantryPicture", 3, 3, 3},
    {500, QLMFramework::HUT_2, "HutPicture", 9, 9, 9},
    {502, QLMFramework::HUT_2_BASIS_2, "HutPicture", 9, 9, 9},
    {900, QLMFramework::NONE, "PantryPicture", 6, 6, 6},
};

struct SDrawnText
{
    std::string text;
    float centreX, y, height;
};

class CPressLog : public QLMFramework::CButtonListener
{
public:
    void OnButtonPress(const std::string& name) override { m_Presses.push_back(name); }
    void OnButtonOver(const std::string& name) override { m_Overs.push_back(name); }

    std::vector<std::string> m_Presses, m_Overs;
};

// A headless engine on a script of plain white pictures, two registry fonts whose every character
// is an 8 x 10 glyph of its own (so drawn texts read back), the building prototypes above and an
// active profile that permits everything.
class ButtonBuildEntityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_Session.Folder());
        QLMTest::WriteWhiteSpritesScript(kSprites);
        QLMTest::WriteTextFile("data/Text/English.txt", "[HGESTRINGTABLE]\nTEXT_BUILDING_HUT_1=\"Hut\"\n");
        for (const char* font : kFonts)
            QLMTest::WriteGlyphFont(font, kGlyphWidth, kGlyphHeight);
        ASSERT_TRUE(m_Session.Boot<QLMFramework::CEngine>(
            [](QLMFramework::CEngine& engine)
            {
                engine.m_sResourceScript = "data\\Resource\\main.res";
                engine.m_OpenAudioDevice = [] { return nullptr; };
            }));
        for (const char* font : kFonts)
            QLMFramework::GetFontRegistry().AddFont(font, std::string("data\\Font\\") + font + ".fnt");

        QLMFramework::GameDataManager& data = GetGameDataManager();
        m_nOldPrototypes = data.m_Prototypes.size();
        for (const SPrototype& row : kPrototypes)
        {
            auto prototype = std::make_unique<SUniqueObject>();
            prototype->m_nId = row.id;
            prototype->m_nKind = row.kind;
            prototype->m_sTexture = row.texture;
            prototype->m_BuildCost.AddWood(row.wood);
            prototype->m_BuildCost.AddStones(row.stones);
            prototype->m_BuildCost.AddSkins(row.skins);
            data.m_Prototypes.push_back(std::move(prototype));
        }
        // The hut shows a part of its texture, as an object cut from an atlas does.
        SUniqueObject& hut = *data.m_Prototypes[m_nOldPrototypes];
        hut.m_TextureRect = QLMFramework::CRect(10.0f, 20.0f, 60.0f, 80.0f);
        hut.m_fHotX = 30.0f;
        hut.m_fHotY = 50.0f;

        ASSERT_TRUE(data.CreateProfile("Tester", QLMFramework::SHumanLook()));
        ASSERT_TRUE(data.SetActiveProfile("Tester"));
        m_pProfile = data.GetActiveProfile();
        for (const auto& [kind, permitted] : m_pProfile->GetBuildPermissions())
            m_pProfile->SetBuildPermission(kind, true);
    }

    void TearDown() override
    {
        m_Session.Shutdown();
        QLMFramework::GetFontRegistry().Clear();
        QLMFramework::GameDataManager& data = GetGameDataManager();
        data.ClearProfiles();
        data.m_Prototypes.resize(m_nOldPrototypes);
        std::filesystem::current_path(m_OldCwd);
    }

    // A hut button at (400, 300), drawn once.
    CButtonBuildEntity* AddButton(const std::string& unitName, float previewScale = 0.5f)
    {
        auto* button = new CButtonBuildEntity(unitName, &m_Log);
        button->SetLayer(35.0f);
        button->SetPosition(kX, kY);
        button->SetObject(unitName, previewScale);
        button->SetLabel("TEXT_BUILDING_HUT_1");
        m_Session.Engine().m_pEntityManager->AddEntity(button);
        m_Session.Step();
        return button;
    }

    std::vector<SQuad> QuadsOf(const std::string& texture)
    {
        const HTEXTURE handle = m_Session.Engine().m_pResourceManager->GetTexture(texture);
        std::vector<SQuad> quads;
        for (const SQuad& quad : m_Session.Core().GetQuads())
        {
            if (quad.tex == handle)
                quads.push_back(quad);
        }
        return quads;
    }

    // The texts the font drew in the last picture, in drawing order.
    std::vector<SDrawnText> TextsOf(const char* font)
    {
        const HTEXTURE texture = QLMFramework::GetFontRegistry().GetFont(font)->GetSprite('A')->GetTexture();
        std::vector<SDrawnText> texts;
        float left = 0.0f, right = 0.0f;
        for (const SQuad& quad : m_Session.Core().GetQuads())
        {
            if (quad.tex != texture)
                continue;
            const char c = static_cast<char>(32 + std::lround(quad.v[0].tx * 1024.0f / kGlyphWidth));
            if (texts.empty() || std::fabs(quad.v[0].x - right) > 0.01f ||
                std::fabs(quad.v[0].y - texts.back().y) > 0.01f)
            {
                texts.push_back({"", 0.0f, quad.v[0].y, quad.v[2].y - quad.v[0].y});
                left = quad.v[0].x;
            }
            texts.back().text += c;
            right = quad.v[1].x;
            texts.back().centreX = (left + right) / 2;
        }
        return texts;
    }

    static float Width(const SQuad& quad) { return quad.v[1].x - quad.v[0].x; }

    QLMTest::CHeadlessSession m_Session;
    CPressLog m_Log;
    QLMFramework::SPlayerProfile* m_pProfile = nullptr;
    std::size_t m_nOldPrototypes = 0;
    std::filesystem::path m_OldCwd;
};

// Each building's card adds up what both of its construction stages take; a building without
// stages of its own on the card, and a name that is no building, show nothing to pay.
TEST_F(ButtonBuildEntityTest, TheCostRowsShowWhatBothStagesTakeTogether)
{
    struct SCase
    {
        const char* unitName;
        std::int32_t unitId;
        bool hasPreview;
        const char* costs[3]; // wood, stones, skins
    };
    const SCase cases[] = {
        {"HUT_1", 100, true, {"20", "10", "2"}},
        {"HUT_DEPOT_EAT", 200, true, {"12", "3", "5"}},
        {"HUT_DEPOT_WOOD", 300, true, {"11", "22", "33"}},
        {"SWING", 400, true, {"5", "4", "3"}},
        {"HUT_2", 500, true, {"0", "0", "0"}},
        // Unknown names give the kind that a prototype of an unknown type carries too.
        {"NO_SUCH_BUILDING", 0, false, {"0", "0", "0"}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.unitName);
        CButtonBuildEntity* button = AddButton(c.unitName);
        EXPECT_EQ(button->GetUnitId(), c.unitId);
        EXPECT_EQ(button->HasPreview(), c.hasPreview);
        const std::vector<SDrawnText> costs = TextsOf("Zombi_0");
        ASSERT_EQ(costs.size(), 3u);
        const float rowTops[3] = {232.8f, 264.0f, 292.8f};
        for (int row = 0; row < 3; ++row)
        {
            EXPECT_EQ(costs[row].text, c.costs[row]);
            // Centring moves a text by whole pixels.
            EXPECT_NEAR(costs[row].centreX, 457.6f, 1.0f);
            EXPECT_NEAR(costs[row].y, rowTops[row], 0.01f);
            EXPECT_NEAR(costs[row].height, 4.8f, 0.01f);
        }
        button->Kill();
        m_Session.Step();
    }
}

// Turning a card into no building takes its picture and its costs with it.
TEST_F(ButtonBuildEntityTest, AnUnknownNameAfterABuildingLeavesNoBuildingBehind)
{
    CButtonBuildEntity* button = AddButton("HUT_1");
    button->SetObject("NO_SUCH_BUILDING", 0.5f);
    m_Session.Step();
    EXPECT_EQ(button->GetUnitId(), 0);
    EXPECT_TRUE(QuadsOf("HutPicture").empty());
    for (const SDrawnText& cost : TextsOf("Zombi_0"))
        EXPECT_EQ(cost.text, "0");
}

// The card grows under the mouse and shrinks when pressed, picture and texts with it, and once
// pressed it stays pressed: the release and the mouse leaving do not reach it.
TEST_F(ButtonBuildEntityTest, APressedCardKeepsItsPressedSizeAfterTheRelease)
{
    CButtonBuildEntity* button = AddButton("HUT_1");
    struct SStep
    {
        const char* what;
        float mouseX;
        int key; // pressed (1), released (-1) or neither before the frame
        float scale;
    };
    const SStep steps[] = {
        {"at rest", 100.0f, 0, 1.0f}, {"under the mouse", kX, 0, 1.05f}, {"pressed", kX, 1, 0.9f},
        {"released", kX, -1, 0.9f},   {"left", 100.0f, 0, 0.9f},
    };
    for (const SStep& step : steps)
    {
        SCOPED_TRACE(step.what);
        m_Session.MoveMouse(step.mouseX, kY);
        if (step.key > 0)
            m_Session.Press(QLMPlatform::KEY_LBUTTON);
        if (step.key < 0)
            m_Session.Release(QLMPlatform::KEY_LBUTTON);
        m_Session.Step();
        m_Session.Step();
        const std::vector<SQuad> card = QuadsOf("ButtonBuildScreen");
        const std::vector<SQuad> hut = QuadsOf("HutPicture");
        ASSERT_EQ(card.size(), 1u);
        ASSERT_EQ(hut.size(), 1u);
        EXPECT_NEAR(Width(card[0]), 200.0f * step.scale, 0.01f);
        EXPECT_NEAR((card[0].v[0].x + card[0].v[1].x) / 2, kX, 0.01f);
        // The hut's part of its texture, hot spot (30, 50), at half size from (370, 270).
        EXPECT_NEAR(Width(hut[0]), 30.0f * step.scale, 0.01f);
        EXPECT_NEAR(hut[0].v[0].x, 370.0f - 15.0f * step.scale, 0.01f);
        EXPECT_NEAR(hut[0].v[0].y, 270.0f - 25.0f * step.scale, 0.01f);
        // Column 10 of the texture, padded to 256 texels.
        EXPECT_NEAR(hut[0].v[0].tx, 10.0f / 256.0f, 1e-4f);
        const std::vector<SDrawnText> caption = TextsOf("Zombi_1");
        ASSERT_EQ(caption.size(), 1u);
        EXPECT_EQ(caption[0].text, "Hut");
        EXPECT_NEAR(caption[0].height, 10.0f * step.scale, 0.01f);
        EXPECT_NEAR(caption[0].y, kY + 35.0f, 0.01f);
        const std::vector<SDrawnText> costs = TextsOf("Zombi_0");
        ASSERT_EQ(costs.size(), 3u);
        EXPECT_NEAR(costs[0].height, 4.8f * step.scale, 0.01f);
        EXPECT_NEAR(costs[0].centreX, kX + 57.6f * step.scale, 1.0f);
    }
    EXPECT_EQ(m_Log.m_Presses, std::vector<std::string>{"HUT_1"});
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(QLMFramework::GetFontRegistry().GetFont("Zombi_0")->GetScale(), 1.0f);
    EXPECT_EQ(QLMFramework::GetFontRegistry().GetFont("Zombi_1")->GetScale(), 1.0f);
}

// A building the profile does not permit: the card and the lock only, deaf to the mouse, until
// the building is permitted.
TEST_F(ButtonBuildEntityTest, ALockedCardShowsOnlyTheLockAndIgnoresTheMouse)
{
    m_pProfile->SetBuildPermission(QLMFramework::HUT_1, false);
    CButtonBuildEntity* button = AddButton("HUT_1");
    ASSERT_TRUE(button->IsLocked());
    m_Session.Click(kX, kY);
    m_Session.Step();
    const std::vector<SQuad> card = QuadsOf("ButtonBuildScreen");
    const std::vector<SQuad> lock = QuadsOf("CastleButtonBuild");
    ASSERT_EQ(card.size(), 1u);
    ASSERT_EQ(lock.size(), 1u);
    EXPECT_NEAR(Width(card[0]), 200.0f, 0.01f) << "neither hovered nor pressed";
    EXPECT_NEAR(lock[0].v[0].x, kX - 32.0f, 0.01f);
    EXPECT_NEAR(lock[0].v[0].y, kY - 32.0f, 0.01f);
    EXPECT_EQ(m_Session.Core().GetQuads().size(), 2u) << "no picture, caption or costs";
    EXPECT_TRUE(m_Log.m_Presses.empty());
    EXPECT_TRUE(m_Log.m_Overs.empty());
    EXPECT_EQ(button->GetUnitId(), 100) << "the window still knows the building";

    button->SetPermitted(true);
    m_Session.Click(kX, kY);
    EXPECT_EQ(m_Log.m_Presses, std::vector<std::string>{"HUT_1"});
}

} // namespace
