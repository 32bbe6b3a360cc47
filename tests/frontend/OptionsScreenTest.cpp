#include "frontend/OptionsScreen.h"

#include "framework/gui/CheckBoxEntity.h"
#include "framework/gui/SliderEntity.h"
#include "framework/gui/WindowEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/sound/AudioManager.h"
#include "frontend/CreditsScreen.h"
#include "frontend/WindowOverScreenTest.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "gamedata/PlayerProfile.h"
#include "platform/Core.h"
#include "platform/IniFile.h"
#include "platform/InputState.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <string>

namespace
{

using namespace QLMFramework;
using QLMPlatform::CORE_HIDEMOUSE;
using QLMPlatform::CORE_INIFILE;
using QLMPlatform::CORE_WINDOWED;
using QLMPlatform::KEY_ENTER;
using QLMPlatform::KEY_ESCAPE;
using QLMPlatform::KEY_LBUTTON;

// Long enough for a fade in or out to end, the frame it joins in included.
constexpr float kSettled = 1.0f;
// Where the controls stand on the screen: the window's middle is at (400, 290).
constexpr float kMusicY = 160.0f, kSoundY = 220.0f;
constexpr float kRailLeft = 401.0f, kRailRight = 599.0f;
constexpr float kWindowedX = 410.0f, kWindowedY = 270.0f;
constexpr float kSysCursorX = 410.0f, kSysCursorY = 320.0f;
constexpr float kCreditsX = 400.0f, kCreditsY = 450.0f;

// The settings in force before a window opens, as the ini holds them.
struct SSettings
{
    float music, sound;
    bool windowed, sysCursor;
};
constexpr SSettings kBefore{0.7f, 0.6f, true, true};

class OptionsScreenTest : public QLMTest::CWindowOverScreenTest
{
protected:
    QLMPlatform::CCore& Core() { return m_Session.Core(); }
    AudioManager& Audio() { return *m_Session.Engine().m_pAudioManager; }

    // The settings in the ini and in force, as the program keeps them between windows.
    void PutInForce(const SSettings& settings)
    {
        Core().Ini_SetFloat("SYSTEM", "MusicVolume", settings.music);
        Core().Ini_SetFloat("SYSTEM", "SoundVolume", settings.sound);
        Core().Ini_SetInt("SYSTEM", "Windowed", settings.windowed ? 1 : 0);
        Core().Ini_SetInt("SYSTEM", "SysCursor", settings.sysCursor ? 1 : 0);
        Core().System_SetState(CORE_WINDOWED, settings.windowed);
        Core().System_SetState(CORE_HIDEMOUSE, !settings.sysCursor);
        Audio().SetMusicVolume(settings.music);
        Audio().SetSoundVolume(settings.sound);
    }
    // An active player whose options are the ones in force; the profile file is not written.
    SPlayerProfile& MakeActivePlayer()
    {
        GameDataManager& data = GetGameDataManager();
        EXPECT_TRUE(data.CreateProfile("ANNA", SHumanLook()));
        EXPECT_TRUE(data.SetActiveProfile("ANNA"));
        SPlayerProfile* profile = data.GetActiveProfile();
        profile->m_Options.LoadFromIni();
        return *profile;
    }
    // As the openers do: the layer, then the entity manager; then faded in.
    COptionsScreen* Open(float layer = 15.0f)
    {
        auto* options = new COptionsScreen();
        options->SetLayer(layer);
        Manager().AddEntity(options);
        m_Session.Advance(kSettled);
        m_pBelow->m_nActivations = 0;
        return options;
    }
    template <class TControl> TControl* Control(const COptionsScreen& options, const std::string& name)
    {
        for (CEntity* child : options.GetWindow()->m_Children)
        {
            if (child->GetName() == name)
                return dynamic_cast<TControl*>(child);
        }
        return nullptr;
    }

    // What the ini file on disk says, read afresh.
    float IniFloat(const char* key)
    {
        QLMPlatform::CIniFile ini;
        ini.SetPath(Core().System_GetState(CORE_INIFILE));
        return ini.GetFloat("SYSTEM", key, -1.0f);
    }
    int IniInt(const char* key)
    {
        QLMPlatform::CIniFile ini;
        ini.SetPath(Core().System_GetState(CORE_INIFILE));
        return ini.GetInt("SYSTEM", key, -1);
    }
    // The "options" attribute of the player in the profile file on disk; -1 when it is not there.
    float StoredOption(const char* player, const char* attribute)
    {
        TiXmlDocument document;
        if (!document.LoadFile(GetGameDataManager().GetProfileFilePath().c_str()))
            return -1.0f;
        const TiXmlElement* root = document.FirstChildElement("Main");
        const TiXmlElement* list = root ? root->FirstChildElement("AllUsers") : nullptr;
        for (const TiXmlElement* entry = list ? list->FirstChildElement("player") : nullptr; entry;
             entry = entry->NextSiblingElement("player"))
        {
            const char* name = entry->Attribute("name");
            const TiXmlElement* options = entry->FirstChildElement("options");
            double value = 0.0;
            if (name && std::string(name) == player && options &&
                options->QueryDoubleAttribute(attribute, &value) == TIXML_SUCCESS)
                return static_cast<float>(value);
        }
        return -1.0f;
    }
    void DragCursorToLeftEnd(CSliderEntity& slider, float y)
    {
        m_Session.MoveMouse(slider.GetCursor()->GetWorldX(), y);
        m_Session.Press(KEY_LBUTTON);
        m_Session.Step();
        m_Session.MoveMouse(kRailLeft + 4.0f, y);
        m_Session.Step();
        m_Session.Release(KEY_LBUTTON);
        m_Session.Step();
    }
};

// Opening puts the ini's settings into effect and shows them, the live window mode winning over a
// stale ini and being written back to it.
TEST_F(OptionsScreenTest, OpeningShowsTheIniSettingsAndPutsThemIntoEffect)
{
    const struct
    {
        const char* what;
        SSettings ini;
        bool liveWindowed;
    } cases[] = {
        {"in a window with the system cursor", {0.25f, 0.5f, true, true}, true},
        {"full screen with the drawn cursor, the ini still saying windowed",
         {1.0f, 0.0f, true, false},
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The program runs otherwise than the ini says.
        PutInForce(c.ini);
        Audio().SetMusicVolume(0.9f);
        Audio().SetSoundVolume(0.9f);
        Core().System_SetState(CORE_HIDEMOUSE, c.ini.sysCursor);
        Core().System_SetState(CORE_WINDOWED, c.liveWindowed);

        COptionsScreen* options = Open();

        EXPECT_FLOAT_EQ(Audio().GetMusicVolume(), c.ini.music);
        EXPECT_FLOAT_EQ(Audio().GetSoundVolume(), c.ini.sound);
        EXPECT_FLOAT_EQ(Control<CSliderEntity>(*options, "music")->GetValue(), c.ini.music);
        EXPECT_FLOAT_EQ(Control<CSliderEntity>(*options, "sound")->GetValue(), c.ini.sound);
        EXPECT_EQ(Control<CCheckBoxEntity>(*options, "windowed")->m_bChecked, !c.liveWindowed);
        EXPECT_EQ(Control<CCheckBoxEntity>(*options, "sys_cursor")->m_bChecked, c.ini.sysCursor);
        EXPECT_EQ(Core().System_GetState(CORE_WINDOWED), c.liveWindowed);
        EXPECT_EQ(Core().System_GetState(CORE_HIDEMOUSE), !c.ini.sysCursor);
        EXPECT_EQ(IniInt("Windowed"), c.liveWindowed ? 1 : 0);
        EXPECT_EQ(Manager().GetScreenStack().back(), options);

        m_Session.Tap(KEY_ESCAPE);
        m_Session.Advance(kSettled);
    }
}

// A volume slider moved to 0 silences its channel at once, without a floor and without touching
// the profile or the ini; Enter is OK, which stores the floor 0.001 in the profile and the ini and
// writes the profile file at once.
TEST_F(OptionsScreenTest, ASliderAtZeroSilencesAtOnceAndOkStoresTheFloorInTheProfileFile)
{
    const struct
    {
        const char* slider;
        const char* key;
        float y;
        bool drag; // the cursor dragged, or the rail pressed at its left end
    } cases[] = {
        {"music", "MusicVolume", kMusicY, false},
        {"sound", "SoundVolume", kSoundY, false},
        {"music", "MusicVolume", kMusicY, true},
        {"sound", "SoundVolume", kSoundY, true},
    };
    PutInForce(kBefore);
    SPlayerProfile& profile = MakeActivePlayer();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.slider) + (c.drag ? " dragged" : " pressed"));
        PutInForce(kBefore);
        profile.m_Options.LoadFromIni();
        const bool music = std::string(c.slider) == "music";
        COptionsScreen* options = Open();
        const CEntityRef held(options);
        auto* slider = Control<CSliderEntity>(*options, c.slider);
        ASSERT_NE(slider, nullptr);

        if (c.drag)
            DragCursorToLeftEnd(*slider, c.y);
        else
            m_Session.Click(kRailLeft, c.y);

        EXPECT_FLOAT_EQ(slider->GetValue(), 0.0f);
        EXPECT_FLOAT_EQ(music ? Audio().GetMusicVolume() : Audio().GetSoundVolume(), 0.0f);
        EXPECT_FLOAT_EQ(music ? Audio().GetSoundVolume() : Audio().GetMusicVolume(),
                        music ? kBefore.sound : kBefore.music);
        EXPECT_FLOAT_EQ(IniFloat(c.key), music ? kBefore.music : kBefore.sound);
        EXPECT_FLOAT_EQ(music ? profile.m_Options.m_fMusicVolume : profile.m_Options.m_fSoundVolume,
                        music ? kBefore.music : kBefore.sound);

        m_Session.Tap(KEY_ENTER);

        EXPECT_TRUE(options->m_bClosing);
        EXPECT_FALSE(m_Session.IsOnStack(held));
        EXPECT_EQ(m_pBelow->m_nActivations, 1);
        EXPECT_FLOAT_EQ(music ? profile.m_Options.m_fMusicVolume : profile.m_Options.m_fSoundVolume, 0.001f);
        EXPECT_FLOAT_EQ(music ? Audio().GetMusicVolume() : Audio().GetSoundVolume(), 0.001f);
        EXPECT_FLOAT_EQ(IniFloat(c.key), 0.001f);
        EXPECT_FLOAT_EQ(StoredOption("ANNA", c.key), 0.001f) << "the profile file holds the choice at once";
        m_Session.Advance(kSettled);
        EXPECT_FALSE(m_Session.Holds(held));
    }
}

// Every change acts at once (volumes, window mode, cursor); Esc is CANCEL, which puts back what was
// in force at opening, in the program and the ini, and leaves the player's volumes and cursor as
// they were and the profile file unwritten.
TEST_F(OptionsScreenTest, EscapeCancelsEveryLiveChange)
{
    PutInForce(kBefore);
    const SOptions stored = MakeActivePlayer().m_Options;
    COptionsScreen* options = Open();
    const CEntityRef held(options);

    m_Session.Click(kRailLeft, kMusicY);
    m_Session.Click(kRailRight, kSoundY);
    m_Session.Click(kWindowedX, kWindowedY);
    m_Session.Click(kSysCursorX, kSysCursorY);

    EXPECT_FLOAT_EQ(Audio().GetMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(Audio().GetSoundVolume(), 1.0f);
    EXPECT_FALSE(Core().System_GetState(CORE_WINDOWED)) << "full screen at once";
    EXPECT_TRUE(Core().System_GetState(CORE_HIDEMOUSE)) << "the system cursor hidden at once";
    EXPECT_EQ(options->GetCurrent().m_nWindowed, 0);
    EXPECT_EQ(options->GetCurrent().m_nSysCursor, 0);

    m_Session.Tap(KEY_ESCAPE);

    EXPECT_TRUE(options->m_bClosing);
    EXPECT_FALSE(m_Session.IsOnStack(held));
    EXPECT_EQ(m_pBelow->m_nActivations, 1);
    EXPECT_FLOAT_EQ(Audio().GetMusicVolume(), kBefore.music);
    EXPECT_FLOAT_EQ(Audio().GetSoundVolume(), kBefore.sound);
    EXPECT_TRUE(Core().System_GetState(CORE_WINDOWED));
    EXPECT_FALSE(Core().System_GetState(CORE_HIDEMOUSE));
    EXPECT_FLOAT_EQ(IniFloat("MusicVolume"), kBefore.music);
    EXPECT_FLOAT_EQ(IniFloat("SoundVolume"), kBefore.sound);
    EXPECT_EQ(IniInt("Windowed"), 1);
    EXPECT_EQ(IniInt("SysCursor"), 1);
    const SOptions& player = GetGameDataManager().GetActiveProfile()->m_Options;
    EXPECT_FLOAT_EQ(player.m_fMusicVolume, stored.m_fMusicVolume);
    EXPECT_FLOAT_EQ(player.m_fSoundVolume, stored.m_fSoundVolume);
    EXPECT_EQ(player.m_nSysCursor, stored.m_nSysCursor);
    // The application's frames took the switched mode into the player's options; CANCEL takes it
    // back out.
    EXPECT_EQ(player.m_nWindowed, stored.m_nWindowed);
    EXPECT_FALSE(std::filesystem::exists(GetGameDataManager().GetProfileFilePath()));
}

// The window mode can change while the window is open; the "windowed" box (checked for full
// screen) follows it in the next frame, and OK then keeps the new mode.
TEST_F(OptionsScreenTest, TheWindowedBoxFollowsALiveModeChangeInTheNextFrame)
{
    for (const bool windowedBefore : {true, false})
    {
        SCOPED_TRACE(windowedBefore ? "from windowed" : "from full screen");
        PutInForce({kBefore.music, kBefore.sound, windowedBefore, true});
        COptionsScreen* options = Open();
        auto* box = Control<CCheckBoxEntity>(*options, "windowed");
        ASSERT_EQ(box->m_bChecked, !windowedBefore);

        Core().System_SetState(CORE_WINDOWED, !windowedBefore);
        m_Session.Step();

        EXPECT_EQ(box->m_bChecked, windowedBefore);
        EXPECT_EQ(options->GetCurrent().m_nWindowed, windowedBefore ? 0 : 1);
        m_Session.Tap(KEY_ENTER);
        EXPECT_EQ(Core().System_GetState(CORE_WINDOWED), !windowedBefore);
        EXPECT_EQ(IniInt("Windowed"), windowedBefore ? 0 : 1);
        m_Session.Advance(kSettled);
    }
}

// CREDITS opens the credits, without an owner, five layers above the options (60 over the in-game
// menu's options at 55); the options stay open below and ignore every key and click until the
// credits close, then work again.
TEST_F(OptionsScreenTest, CreditsOpenFiveLayersAboveWhileTheOptionsWaitBelow)
{
    PutInForce(kBefore);
    for (const float layer : {15.0f, 55.0f})
    {
        SCOPED_TRACE(layer);
        COptionsScreen* options = Open(layer);

        m_Session.Click(kCreditsX, kCreditsY);

        auto* credits = dynamic_cast<CCreditsScreen*>(Manager().GetScreenStack().back());
        ASSERT_NE(credits, nullptr);
        EXPECT_EQ(credits->GetName(), "credits");
        EXPECT_EQ(credits->m_pOwner, nullptr);
        EXPECT_FLOAT_EQ(credits->GetWorldLayer(), layer + 5.0f);
        EXPECT_TRUE(options->GetWindow()->IsWorldPaused());
        m_Session.Advance(kSettled);
        m_Session.Tap(KEY_ESCAPE);
        m_Session.Click(kRailLeft, kMusicY);
        EXPECT_FALSE(options->m_bClosing) << "CANCEL is paused";
        EXPECT_FLOAT_EQ(Audio().GetMusicVolume(), kBefore.music) << "the slider is paused";

        // Enter is the credits' OK; the options' own OK must not take it too.
        m_Session.Tap(KEY_ENTER);

        EXPECT_TRUE(credits->m_bClosing);
        EXPECT_EQ(Manager().GetScreenStack().back(), options);
        EXPECT_FALSE(options->m_bClosing);
        EXPECT_FALSE(options->GetWindow()->IsWorldPaused());
        m_Session.Click(kRailLeft, kMusicY);
        EXPECT_FLOAT_EQ(Audio().GetMusicVolume(), 0.0f);
        m_Session.Tap(KEY_ESCAPE);
        EXPECT_TRUE(options->m_bClosing);
        EXPECT_EQ(Manager().GetScreenStack().back(), m_pBelow);
        m_Session.Advance(kSettled);
    }
}

// Without an active player OK puts the values into effect and writes them to the ini, floor
// included, and writes no profile file.
TEST_F(OptionsScreenTest, OkWithoutAnActivePlayerWritesTheIniOnly)
{
    PutInForce(kBefore);
    ASSERT_EQ(GetGameDataManager().GetActiveProfile(), nullptr);
    COptionsScreen* options = Open();
    const CEntityRef held(options);
    m_Session.Click(kRailLeft, kMusicY);
    m_Session.Click(kSysCursorX, kSysCursorY);

    m_Session.Tap(KEY_ENTER);

    EXPECT_TRUE(options->m_bClosing);
    EXPECT_FALSE(m_Session.IsOnStack(held));
    EXPECT_FLOAT_EQ(Audio().GetMusicVolume(), 0.001f);
    EXPECT_FLOAT_EQ(IniFloat("MusicVolume"), 0.001f);
    EXPECT_FLOAT_EQ(IniFloat("SoundVolume"), kBefore.sound);
    EXPECT_EQ(IniInt("SysCursor"), 0);
    EXPECT_TRUE(Core().System_GetState(CORE_HIDEMOUSE));
    EXPECT_FALSE(std::filesystem::exists(GetGameDataManager().GetProfileFilePath()));
}

} // namespace
