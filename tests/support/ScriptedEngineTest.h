#pragma once

#include "framework/app/Engine.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace QLMTest
{

// A headless engine without an audio device that reads the resource script the test writes; the
// session's folder is the working folder while the test runs, so the script names its files
// relative to it.
class CScriptedEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_Session.Folder());
    }
    void TearDown() override
    {
        m_Session.Shutdown();
        std::filesystem::current_path(m_OldCwd);
    }

    // A white PNG at data/Texture/<name>.png and the script line of its texture "<name>Tex".
    static std::string WhiteTexture(const std::string& name, int width, int height)
    {
        WriteWhiteTexture("data/Texture/" + name + ".png", width, height);
        return "Texture " + name + "Tex { filename = \"data\\Texture\\" + name + ".png\" }\n";
    }
    // The white "Body" texture and the sprites every person shows: its shadow, its selection
    // marker and its bubble's cloud.
    static std::string PersonScript()
    {
        return WhiteTexture("Body", 64, 128) +
               "Sprite ShadowHuman { texture = BodyTex rect = 0, 0, 30, 10 hotspot = 15, 5 }\n"
               "Sprite Choose { texture = BodyTex rect = 0, 0, 40, 16 hotspot = 20, 8 }\n"
               "Sprite IdeasBackground { texture = BodyTex rect = 0, 0, 50, 40 hotspot = 25, 20 }\n";
    }
    // The named body animation in the five facings that are drawn, two frames of the "Body"
    // texture at the given speed.
    static std::string BodyAnimations(const std::string& name, int fps)
    {
        std::string lines;
        for (const char* facing : {"Left", "Up", "Down", "LeftUp", "LeftDown"})
            lines += "Animation " + name + facing +
                     " { texture = BodyTex rect = 0, 0, 30, 90 hotspot = 15, 40 " +
                     "frames = 2 fps = " + std::to_string(fps) + " }\n";
        return lines;
    }
    // Writes the script to data/Resource/main.res and boots the engine on it.
    bool BootOnScript(const std::string& script)
    {
        WriteTextFile("data/Resource/main.res", script);
        return m_Session.Boot<QLMFramework::CEngine>(
            [](QLMFramework::CEngine& engine)
            {
                engine.m_sResourceScript = "data\\Resource\\main.res";
                engine.m_OpenAudioDevice = [] { return nullptr; };
            });
    }

    CHeadlessSession m_Session;
    std::filesystem::path m_OldCwd;
};

} // namespace QLMTest
