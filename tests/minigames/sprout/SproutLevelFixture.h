#pragma once

#include "framework/scene/EntityManager.h"
#include "framework/scene/ScreenEntity.h"
#include "frontend/PlayScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "gamedata/MiniGameRegistry.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Animation.h"
#include "kit/FontRegistry.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "minigames/sprout/PieceEntity.h"
#include "minigames/sprout/SproutScreen.h"
#include "platform/HeadlessCore.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"
#include "support/Tones.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace QLMTest
{

// What the controller opens for the sprout game after a level: it shows that the way back went
// through the controller.
class CSproutEntryStandIn : public QLMFramework::CScreenEntity
{
public:
    CSproutEntryStandIn() : CScreenEntity("entry")
    {
        QLMFramework::GetEngine()->m_pEntityManager->PushScreen(this);
    }
};

// Sprout levels written by the test into the session's folder and opened as the game opens them,
// on white art of the test's own: 50 x 50 cells, every sprite and animation the pieces and the
// game screen ask for, fonts with one glyph per character (so drawn texts read back), a few texts
// and the game's sounds. One profile, "Ann", is active. The controller's way
// back from a level opens a stand-in named "entry".
class CSproutLevelTest : public CScriptedEngineTest
{
protected:
    static constexpr int kGlyphWidth = 8;
    static constexpr float kCell = 50.0f;
    static constexpr float kSeedHeight = 30.0f;
    static constexpr float kFlowerSize = 40.0f;
    static constexpr std::int32_t kSprout = QLMFramework::MAGIC_PLACE_SPROUT;

    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        std::string script;
        for (const char* cell :
             {"SproutLine", "SproutLineGrass", "SproutTurn", "SproutStone", "SproutTurnHint"})
            script += WhiteSpriteScript(cell, 50, 50, 25, 25);
        script += WhiteSpriteScript("SproutSeed", 20, 30, 10, 15);
        for (const char* icon : {"IndicatorBuildWood", "IndicatorBuildStone", "SkinSprout"})
            script += WhiteSpriteScript(icon, 20, 20, 10, 10);
        for (int flower = 1; flower <= 7; ++flower)
            script += WhiteSpriteScript("StartFlower_" + std::to_string(flower), 40, 40, 20, 20);
        script += WhiteSpriteScript("BackgroundSprout", 800, 600, 400, 300);
        script += WhiteSpriteScript("ButtonWhite", 138, 140, 69, 35);
        script += WhiteSpriteScript("Clouds", 100, 50, 50, 25);
        // The two grass animations on textures of their own, so a test tells them apart.
        for (const char* animation : {"SproutTurnGrassAnim", "SproutTurnGrassAnim2", "ButterflyFly_1",
                                      "ButterflyFly_2", "ButterflyFly_3", "ButterflyFly_4", "ButterflyFly_5"})
            script += WhiteTexture(animation, 100, 50) + "Animation " + animation +
                      " { texture = " + animation +
                      "Tex rect = 0, 0, 50, 50 hotspot = 25, 25 frames = 2 fps = 10 }\n";
        script += "Font Main { filename = \"data\\Font\\main.fnt\" }\n";
        WriteGlyphFont("zombi_0", kGlyphWidth, 10);
        WriteGlyphFont("main", kGlyphWidth, 10);
        WriteTextFile("data/Resource/main.res", script);
        WriteTextFile("data/Text/English.txt",
                      "[HGESTRINGTABLE]\nOK=\"OK\"\nBACK=\"Back\"\nLEVELCOMPLETE=\"Bloom\"\n"
                      "LEVEL_COMPLETE_SKILL=\"Bloom %d%%\"\nGAME_OVER=\"Wilted\"\nTEXT_SCORE=\"Score\"\n"
                      "TEXT_MATCH3_LEVEL=\"Lv\"\nTEXT_SPROUT_CLICK_TO_START=\"Go\"\n"
                      "TEXT_MATCH3_WOOD_BONUS=\"wood\"\nTEXT_MATCH3_STONE_BONUS=\"stone\"\n"
                      "TEXT_MATCH3_SKINES_BONUS=\"skin\"\n");
        ASSERT_TRUE(BootWithTones(m_Session, {"Turn", "ButtonPress", "LevelComplete", "GameOver"},
                                  [](QLMFramework::CEngine& engine)
                                  { engine.m_sResourceScript = "data\\Resource\\main.res"; }));
        m_Session.SetDt(kDt);
        QLMFramework::GetFontRegistry().AddFont("Zombi_0", "data\\Font\\zombi_0.fnt");
        Data().ClearProfiles();
        ASSERT_TRUE(Data().CreateProfile("Ann", QLMFramework::SHumanLook()));
        ASSERT_TRUE(Data().SetActiveProfile("Ann"));
        m_SavedLists = Data().m_LevelLists;
        Data().m_LevelLists.erase(kSprout);
        QLMFramework::SMiniGameMakers makers;
        makers.entry = [] { return new CSproutEntryStandIn(); };
        makers.level = [](std::int32_t level) { return QLMFramework::OpenSproutLevel(level); };
        QLMFramework::GetMiniGameRegistry().Register(kSprout, makers);
        m_nBootLog = ReadFile(m_Session.Folder() + "app.log").size();
    }
    void TearDown() override
    {
        CScriptedEngineTest::TearDown();
        Data().m_LevelLists = m_SavedLists;
        Data().ClearProfiles();
        QLMFramework::GetFontRegistry().Clear();
        QLMFramework::GetMiniGameRegistry().Clear();
    }

    static QLMFramework::GameDataManager& Data() { return QLMFramework::GetGameDataManager(); }
    QLMFramework::EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    QLMFramework::ResourceManager& Resources() { return *m_Session.Engine().m_pResourceManager; }
    QLMFramework::CEntity* Top() { return Manager().GetScreenStack().back(); }
    // What the core logged since the engine started.
    std::string Log() { return ReadFile(m_Session.Folder() + "app.log").substr(m_nBootLog); }

    // Appends a level to the sprout list, its file holding the body inside a root element.
    void AddLevel(const std::string& body)
    {
        AddLevelFile("<?xml version=\"1.0\"?>\n<level>\n" + body + "</level>\n");
    }
    void AddLevelFile(const std::string& text)
    {
        auto& list = Data().m_LevelLists[kSprout];
        const std::string name = "level_" + std::to_string(list.size()) + ".xml";
        WriteTextFile("data/Location/Sprout/" + name, text);
        list.push_back({"data\\Location\\Sprout\\" + name, 0.0f, 0.0f});
    }

    QLMFramework::CPlayScreen* StartController()
    {
        auto* controller = new QLMFramework::CPlayScreen();
        Manager().AddEntity(controller);
        return controller;
    }
    // Level number level of the list, as the start screen opens it: through the controller when
    // there is one. The screen has had its first frame on return.
    QLMFramework::CMiniGame_1_Screen* Play(std::int32_t level)
    {
        if (QLMFramework::CPlayScreen* controller = Data().m_pGameController)
        {
            EXPECT_TRUE(controller->OpenMiniGameLevel(kSprout, level));
            m_pScreen = dynamic_cast<QLMFramework::CMiniGame_1_Screen*>(Top());
        }
        else
        {
            m_pScreen = QLMFramework::OpenSproutLevel(level);
        }
        m_Session.Step();
        return m_pScreen;
    }

    // The game screen taken off the stack and gone before the next picture.
    void Discard()
    {
        Manager().RemoveScreen(m_pScreen);
        m_pScreen->Kill();
        m_pScreen = nullptr;
        m_Session.Step();
    }
    QLMFramework::CPieceEntity* Piece(int column, int row)
    {
        return m_pScreen->GetPieceAt(static_cast<float>(column), static_cast<float>(row));
    }
    // Turns the piece, unanimated, until it is of that type; false when it never gets there.
    static bool TurnTo(QLMFramework::CPieceEntity& piece, int type)
    {
        for (int turns = 0; turns < 4 && piece.GetType() != type; ++turns)
            piece.Rotate(false);
        return piece.GetType() == type;
    }
    // A left click on the middle of the cell, or on any point of the screen.
    void ClickAt(float x, float y)
    {
        m_Session.MoveMouse(x, y);
        m_Session.Press(QLMPlatform::KEY_LBUTTON);
        m_Session.Step();
        m_Session.Release(QLMPlatform::KEY_LBUTTON);
    }
    void ClickCell(int column, int row)
    {
        QLMFramework::CPieceEntity* piece = Piece(column, row);
        ClickAt(piece->GetWorldX(), piece->GetWorldY());
    }
    HTEXTURE TextureOf(const char* sprite) { return Resources().GetSprite(sprite)->GetTexture(); }

    static constexpr float kDt = 1.0f / 50.0f;
    std::map<std::int32_t, std::vector<QLMFramework::SLevelEntry>> m_SavedLists;
    std::size_t m_nBootLog = 0;
    QLMFramework::CMiniGame_1_Screen* m_pScreen = nullptr;
};

} // namespace QLMTest
