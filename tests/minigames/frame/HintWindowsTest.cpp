#include "minigames/frame/HintMiniGameScreen.h"
#include "minigames/frame/StartHintMiniGameScreen.h"

#include "framework/gui/BestTextEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/WindowEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "framework/sound/AudioManager.h"
#include "framework/sound/Track.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "kit/Font.h"
#include "kit/FontRegistry.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "platform/InputState.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"
#include "support/Tones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMPlatform::KEY_ENTER;
using QLMPlatform::KEY_ESCAPE;
using QLMPlatform::KEY_LBUTTON;
using QLMPlatform::KEY_MBUTTON;
using QLMPlatform::KEY_RBUTTON;

// Long enough for a window's fade in or out to end, the frame it joins in included.
constexpr float kSettled = 1.0f;
constexpr int kGlyphWidth = 8, kGlyphHeight = 10;
constexpr const char* kRulesKey = "TEXT_START_MINI_GAME_2";
constexpr const char* kRules = "Line up three";

// Stands in for the mini-game below the windows and counts how often it regained the top of the
// screen stack.
class CGameBelow : public CScreenEntity
{
public:
    void OnActivate() override { ++m_nActivations; }

    int m_nActivations = 0;
};

// The session's folder doubles as the game folder: the windows' sprites each white on a texture of
// its own, the fonts "Zombi_0" and "History" with every printable character an 8 x 10 glyph of its
// own (so drawn texts read back), a short string table, the button sounds and the stand-in game on
// the screen stack.
class HintWindowsTest : public QLMTest::CScriptedEngineTest
{
protected:
    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        std::string script;
        script += QLMTest::WhiteSpriteScript("WindowOptimal", 64, 64, 32, 32);
        script += QLMTest::WhiteSpriteScript("ButtonWhite", 64, 32, 0, 0);
        script += QLMTest::WhiteSpriteScript("HintBG", 64, 48, 32, 24);
        script += QLMTest::WhiteSpriteScript("HintPointer", 16, 24, 8, 0);
        QLMTest::WriteTextFile("data/Resource/main.res", script);
        QLMTest::WriteTextFile("data/Text/English.txt", std::string("[HGESTRINGTABLE]\nOK=\"Ok\"\n") +
                                                            "CLICK_TO_CONTINUE=\"Click\"\n" + kRulesKey +
                                                            "=\"" + kRules + "\"\nHINT_SWAP=\"Swap two\"\n");
        for (const char* font : {"Zombi_0", "History"})
            QLMTest::WriteGlyphFont(font, kGlyphWidth, kGlyphHeight);
        ASSERT_TRUE(QLMTest::BootWithTones(m_Session, {"ButtonPress", "MouseOver"},
                                           [](CEngine& engine)
                                           { engine.m_sResourceScript = "data\\Resource\\main.res"; }));
        for (const char* font : {"Zombi_0", "History"})
            GetFontRegistry().AddFont(font, std::string("data\\Font\\") + font + ".fnt");
        m_pGame = new CGameBelow();
        Manager().AddEntity(m_pGame);
        Manager().PushScreen(m_pGame);
        m_Session.Step();
        m_pGame->m_nActivations = 0;
    }
    void TearDown() override
    {
        CScriptedEngineTest::TearDown();
        GetFontRegistry().Clear();
        GetGameDataManager().ClearProfiles();
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }

    // As the mini-games open it: the text, then the entity manager.
    CStartHintMiniGameScreen* OpenRules(const std::string& text)
    {
        auto* rules = new CStartHintMiniGameScreen("");
        rules->SetText(text);
        Manager().AddEntity(rules);
        m_Session.Step();
        m_Session.SoundPlayed("ButtonPress");
        return rules;
    }
    // As the match-three game opens it: placed, given its text, handed over, then its layer.
    CHintMiniGameScreen* OpenHint(float x, float y)
    {
        auto* hint = new CHintMiniGameScreen();
        hint->PlaceAt(x, y);
        hint->SetText("HINT_SWAP", 0.0f, -20.0f);
        Manager().AddEntity(hint);
        hint->SetLayer(35.0f);
        return hint;
    }

    // The texts the font drew in the last picture, each run of glyphs side by side one text, in
    // alphabetical order.
    std::vector<std::string> TextsOf(const std::string& font)
    {
        const HTEXTURE texture = GetFontRegistry().GetFont(font)->GetSprite('A')->GetTexture();
        std::vector<std::string> texts;
        float right = 0.0f, top = 0.0f;
        for (const SQuad& quad : m_Session.Core().GetQuads())
        {
            if (quad.tex != texture || (quad.v[0].col >> 24) == 0)
                continue;
            const char c = static_cast<char>(32 + std::lround(quad.v[0].tx * 1024.0f / kGlyphWidth));
            if (texts.empty() || std::fabs(quad.v[0].x - right) > 0.01f ||
                std::fabs(quad.v[0].y - top) > 0.01f)
                texts.emplace_back();
            texts.back() += c;
            right = quad.v[1].x;
            top = quad.v[0].y;
        }
        std::sort(texts.begin(), texts.end());
        return texts;
    }
    int QuadCount(const std::string& sprite)
    {
        const HTEXTURE texture = m_Session.Engine().m_pResourceManager->GetTexture(sprite);
        const auto& quads = m_Session.Core().GetQuads();
        return static_cast<int>(std::count_if(quads.begin(), quads.end(),
                                              [texture](const SQuad& quad) { return quad.tex == texture; }));
    }

    CGameBelow* m_pGame = nullptr;
};

// The rules show at full alpha from the start on layer 50 over the paused game; only OK closes them,
// every press sounds, and the game comes back on top once the window has faded out and gone.
TEST_F(HintWindowsTest, OnlyOkClosesTheRulesAndTheGameWaitsUntilTheyAreGone)
{
    const struct
    {
        const char* what;
        std::function<void(CStartHintMiniGameScreen&)> press;
        bool sounds;
        bool closes;
    } cases[] = {
        {"a click on OK",
         [this](CStartHintMiniGameScreen& rules)
         { m_Session.Click(rules.GetOkButton()->GetWorldX(), rules.GetOkButton()->GetWorldY()); },
         true, true},
        {"a press of another name", [](CStartHintMiniGameScreen& rules) { rules.OnButtonPress("BACK"); },
         true, false},
        {"Enter", [this](CStartHintMiniGameScreen&) { m_Session.Tap(KEY_ENTER); }, false, false},
        {"Esc", [this](CStartHintMiniGameScreen&) { m_Session.Tap(KEY_ESCAPE); }, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_pGame->m_nActivations = 0;
        CStartHintMiniGameScreen* rules = OpenRules(kRules);
        const CEntityRef held(rules);
        EXPECT_EQ(rules->GetWorldAlpha(), 1.0f);
        EXPECT_EQ(rules->GetWorldLayer(), 50.0f);
        EXPECT_EQ(Manager().GetScreenStack().back(), rules);

        c.press(*rules);

        EXPECT_EQ(m_Session.SoundPlayed("ButtonPress"), c.sounds);
        EXPECT_EQ(rules->m_bClosing, c.closes);
        if (!c.closes)
        {
            rules->Close();
            m_Session.Advance(kSettled);
            continue;
        }
        EXPECT_EQ(Manager().GetScreenStack().back(), rules);
        EXPECT_EQ(m_pGame->m_nActivations, 0);
        m_Session.Advance(kSettled);
        EXPECT_FALSE(m_Session.Holds(held));
        EXPECT_EQ(Manager().GetScreenStack().back(), m_pGame);
        EXPECT_EQ(m_pGame->m_nActivations, 1);
    }
}

// The rules are drawn as they stand, a "%" included, over the frame and the OK button; without a
// text only the frame and the button show.
TEST_F(HintWindowsTest, RulesTextIsNeverReadAsAFormat)
{
    const struct
    {
        const char* what;
        const char* text;
        std::vector<std::string> drawn; // by "Zombi_0", in alphabetical order
    } cases[] = {
        {"no text", "", {"Ok"}},
        {"the rules", kRules, {kRules, "Ok"}},
        {"percent signs", "100% sure: %d %s %n %%", {"100% sure: %d %s %n %%", "Ok"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CStartHintMiniGameScreen* rules = OpenRules(c.text);

        EXPECT_EQ(TextsOf("Zombi_0"), c.drawn);
        EXPECT_EQ(QuadCount("WindowOptimal"), 1);
        EXPECT_EQ(QuadCount("ButtonWhite"), 1);
        rules->Close();
        m_Session.Advance(kSettled);
    }
}

// Each frame the game asks; the rules open in the first frame the game is fully faded in while the
// player has not seen them, and never again for that player and game.
TEST_F(HintWindowsTest, RulesOpenOncePerPlayerWhenTheGameIsFullyShown)
{
    const struct
    {
        const char* what;
        bool player;
        bool due; // the player's progress record asks for the rules
        float alpha;
        std::int32_t miniGame;
        bool opens;
    } cases[] = {
        {"due, the game shown", true, true, 1.0f, MAGIC_PLACE_REPLACE, true},
        {"due, the game still fading in", true, true, 0.99f, MAGIC_PLACE_REPLACE, false},
        {"seen already", true, false, 1.0f, MAGIC_PLACE_REPLACE, false},
        {"no player", false, true, 1.0f, MAGIC_PLACE_REPLACE, false},
        {"no mini-game of that id", true, true, 1.0f, 64, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameDataManager& data = GetGameDataManager();
        data.ClearProfiles();
        SLevelProgress* progress = nullptr;
        if (c.player)
        {
            ASSERT_TRUE(data.CreateProfile("Tester", SHumanLook()));
            ASSERT_TRUE(data.SetActiveProfile("Tester"));
            progress = data.GetActiveProfile()->GetLevelProgress(MAGIC_PLACE_REPLACE);
            progress->hint = c.due;
        }
        m_pGame->SetAlpha(c.alpha);

        EXPECT_EQ(OpenRulesOnce(*m_pGame, c.miniGame, kRulesKey), c.opens);
        EXPECT_FALSE(OpenRulesOnce(*m_pGame, c.miniGame, kRulesKey));

        auto* rules = dynamic_cast<CStartHintMiniGameScreen*>(Manager().GetScreenStack().back());
        EXPECT_EQ(rules != nullptr, c.opens);
        if (progress)
        {
            EXPECT_EQ(progress->hint, c.due && !c.opens);
        }
        if (!rules)
            continue;
        EXPECT_EQ(rules->GetText(), kRules);
        EXPECT_EQ(rules->GetWorldLayer(), 50.0f);
        rules->Close();
        m_Session.Advance(kSettled);
    }
}

// The overlay hangs its panel above the spot and points down at it, except near the top of the
// screen, where the panel hangs below and the pointer turns upward.
TEST_F(HintWindowsTest, HintTurnsOverAboveTheLine150)
{
    const struct
    {
        float y;
        float panelY, pointerY; // on the screen
        float pointerAngle;
    } cases[] = {
        {149.0f, 149.0f + 140.0f, 149.0f + 90.0f, -std::numbers::pi_v<float>},
        {150.0f, 150.0f - 140.0f, 150.0f - 90.0f, 0.0f},
        {400.0f, 400.0f - 140.0f, 400.0f - 90.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.y);
        CHintMiniGameScreen* hint = OpenHint(300.0f, c.y);
        m_Session.Advance(kSettled);

        EXPECT_EQ(hint->GetWorldX(), 300.0f);
        EXPECT_EQ(hint->GetPanel()->GetWorldX(), 300.0f);
        EXPECT_EQ(hint->GetPanel()->GetWorldY(), c.panelY);
        EXPECT_EQ(hint->GetPointer()->GetWorldY(), c.pointerY);
        EXPECT_EQ(hint->GetPointer()->GetWorldAngle(), c.pointerAngle);
        EXPECT_EQ(TextsOf("History"), (std::vector<std::string>{"Click", "Swap two"}));
        hint->Close();
        m_Session.Advance(kSettled);
    }
}

// Either mouse button closes the overlay, even while it fades in; the middle button and keys do not.
// The game below waits until the overlay has gone.
TEST_F(HintWindowsTest, EitherMouseButtonClosesTheHintKeysDoNot)
{
    const struct
    {
        const char* what;
        int key;
        bool closes;
    } cases[] = {
        {"left button", KEY_LBUTTON, true},
        {"right button", KEY_RBUTTON, true},
        {"middle button", KEY_MBUTTON, false},
        {"Enter", KEY_ENTER, false},
        {"Esc", KEY_ESCAPE, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_pGame->m_nActivations = 0;
        CHintMiniGameScreen* hint = OpenHint(400.0f, 300.0f);
        const CEntityRef held(hint);
        m_Session.Step();
        EXPECT_LT(hint->GetWorldAlpha(), 1.0f);
        EXPECT_EQ(Manager().GetScreenStack().back(), hint);

        m_Session.Tap(c.key);

        EXPECT_EQ(hint->m_bClosing, c.closes);
        if (!c.closes)
        {
            hint->Close();
            m_Session.Advance(kSettled);
            continue;
        }
        EXPECT_EQ(m_pGame->m_nActivations, 0);
        m_Session.Advance(kSettled);
        EXPECT_FALSE(m_Session.Holds(held));
        EXPECT_EQ(Manager().GetScreenStack().back(), m_pGame);
        EXPECT_EQ(m_pGame->m_nActivations, 1);
    }
}

} // namespace
