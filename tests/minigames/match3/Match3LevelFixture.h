#pragma once

#include "framework/scene/EntityManager.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "gamedata/MiniGameRegistry.h"
#include "kit/FontRegistry.h"
#include "minigames/match3/Match3Parser.h"
#include "minigames/match3/Match3Screen.h"
#include "minigames/match3/ReplaceField.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace QLMTest
{

// Levels of the match-three list written by the test into the session's folder, opened as the
// game opens them, on white art: every sprite the board, the game screen and the level map ask
// for, a font with one glyph per character (so drawn texts read back) and a few texts. One
// profile, "Ann", is active. Frames are 1/64 s.
class CMatch3LevelTest : public CScriptedEngineTest
{
protected:
    static constexpr int kGlyphWidth = 8;
    static constexpr float kDt = 1.0f / 64.0f;

    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        std::string script;
        for (const char* sprite : {"Cell", "CellSelect", "Chain", "Chest", "ChestOpen", "Shock", "Part08",
                                   "Part09", "Stone", "PointSmall", "Mountain", "CloudsMatch3"})
            script += WhiteSpriteScript(sprite, 50, 50, 25, 25);
        script += WhiteSpriteScript("ButtonWhite", 138, 140, 69, 35);
        script += WhiteSpriteScript("Background_Replace", 800, 600, 400, 300);
        for (const char* animation : {"TigerWait", "TigerForward", "TigerRight", "TigerBack"})
            script += std::string("Animation ") + animation +
                      " { texture = Cell rect = 0, 0, 50, 50 hotspot = 25, 25 frames = 1 fps = 1 }\n";
        script += WhiteTexture("Item", 50, 50);
        WriteParticleFile("data/Particle/piece_expl.psi", 0.1f, 20, 0.2f);
        WriteGlyphFont("zombi_0", kGlyphWidth, 10);
        WriteTextFile("data/Text/English.txt",
                      "[HGESTRINGTABLE]\nOK=\"OK\"\nBACK=\"Back\"\nLEVELCOMPLETE=\"Solved!\"\n"
                      "LEVEL_COMPLETE_RESOURCE=\"Stock won!\"\nGAME_OVER=\"Lost!\"\n"
                      "TEXT_MATCH3_LEVEL=\"Lv%s%d\"\nTEXT_MATCH3_WOOD_BONUS=\"Wood\"\nTEXT_WOOD=\"Logs\"\n");
        ASSERT_TRUE(BootOnScript(script));
        m_Session.SetDt(kDt);
        QLMFramework::GetFontRegistry().AddFont("Zombi_0", "data\\Font\\zombi_0.fnt");
        Data().ClearProfiles();
        ASSERT_TRUE(Data().CreateProfile("Ann", QLMFramework::SHumanLook()));
        ASSERT_TRUE(Data().SetActiveProfile("Ann"));
        // The board's tutorial hints would open windows over it.
        Data().GetActiveProfile()->use_hint = false;
        m_nBootLog = ReadFile(m_Session.Folder() + "app.log").size();
        m_SavedLists = Data().m_LevelLists;
        Data().m_LevelLists.erase(kMatch3);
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

    // Appends a level to the list, its file holding the body inside a root element.
    void AddLevel(const std::string& body)
    {
        auto& list = Data().m_LevelLists[kMatch3];
        const std::string name = "level_" + std::to_string(list.size()) + ".xml";
        WriteTextFile("data/Location/Replace/" + name,
                      "<?xml version=\"1.0\"?>\n<level>\n" + body + "</level>\n");
        list.push_back({"data\\Location\\Replace\\" + name, 0.0f, 0.0f});
    }
    // A level entry whose file is not there.
    void AddMissingLevel()
    {
        Data().m_LevelLists[kMatch3].push_back({"data\\Location\\Replace\\gone.xml", 0.0f, 0.0f});
    }

    QLMFramework::CEntity* Top() { return Manager().GetScreenStack().back(); }
    // What the core logged since the engine started.
    std::string Log() { return ReadFile(m_Session.Folder() + "app.log").substr(m_nBootLog); }

    static constexpr std::int32_t kMatch3 = 61;
    std::map<std::int32_t, std::vector<QLMFramework::SLevelEntry>> m_SavedLists;
    std::size_t m_nBootLog = 0;
};

} // namespace QLMTest
