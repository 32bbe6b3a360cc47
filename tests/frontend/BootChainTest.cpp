/*
 * Runs the game's start headlessly, frame by frame, from the first logo through the loading screen
 * to the main menu, and checks timing, loading order, input and window closing on the way. A test
 * boots a session in the game folder, steps it with a fixed frame time, and looks up the live
 * screens in the entity manager to see how far the chain has come. Two switches are followed
 * throughout: g_AppHandlesExit, off until the chain is over, and the core's CORE_DONTSUSPEND
 * state, on until the logo animation has ended or the menu has replaced the loading screen. Screen
 * pointers are kept across frames, so a test may read one only while that screen is still in
 * memory.
 */
#include "frontend/LoadScreen.h"

#include "framework/app/Engine.h"
#include "framework/app/GameApp.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "framework/sound/AudioManager.h"
#include "framework/sound/Track.h"
#include "frontend/MenuScreen.h"
#include "frontend/TidewellScreen.h"
#include "kit/Animation.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "platform/AudioDevice.h"
#include "platform/HeadlessCore.h"
#include "platform/InputState.h"
#include "support/GameStart.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMPlatform::CORE_DONTSUSPEND;
using QLMTest::CHeadlessSession;

namespace fs = std::filesystem;

// Frame time handed to the session before boot. Screens count in game time, which is this value
// times the engine's time scale; FrameSeconds() gives that product.
constexpr float kDt = 0.02f;
// A frame's seconds may add up a little off the exact sum.
constexpr float kSumSlack = 1e-3f;

// The groups the loading screen loads, in its order.
constexpr int kLoadedGroups[] = {101, 102, 103, 104, 105, 109, 114, 118, 120, 121, 122,
                                 137, 138, 139, 140, 156, 157, 158, 167, 168, 177, 179,
                                 180, 181, 182, 183, 184, 185, 207, 208, 209, 210};
// 32 groups. At one group a frame this is also the number of frames the loading has to take.
constexpr std::size_t kGroupCount = std::size(kLoadedGroups);

// The first live entity of that type in the manager's list.
template <class T> T* FindIn(CHeadlessSession& session)
{
    for (CEntity* entity : session.Engine().m_pEntityManager->GetEntities())
    {
        // The cast also matches derived classes, so asking for CBootLogoScreen finds whichever
        // logo is up. A screen that is fading out but not yet dead still counts as found.
        if (auto* found = dynamic_cast<T*>(entity); found && !found->m_bDead)
            return found;
    }
    return nullptr;
}

// A key for every logo, until the loading screen has come.
CLoadScreen* SkipLogos(CHeadlessSession& session)
{
    // The first logo exists only after a frame has run, so this step comes before the keys. The
    // result is null if the three keys did not bring the chain to the loading screen.
    session.Step();
    for (int logo = 0; logo < 3; ++logo)
        session.Tap(QLMPlatform::KEY_ESCAPE);
    return FindIn<CLoadScreen>(session);
}

// The textures the game folder's resource scripts declare, by group.
std::map<int, std::vector<std::string>> TexturesByGroup()
{
    std::map<int, std::vector<std::string>> textures;
    // The newline ties the match to the start of a line, so the same word further along a line is
    // not taken for a declaration.
    const std::string opening = "\nTexture \"";
    const std::string group = "resgroup = ";
    // The path is relative, so the working folder must already be the game folder, as SetUp leaves
    // it.
    for (const auto& file : fs::directory_iterator("data/Resource/art"))
    {
        const std::string text = QLMTest::ReadFile(file.path().string());
        for (std::size_t at = text.find(opening); at != std::string::npos; at = text.find(opening, at + 1))
        {
            const std::size_t name = at + opening.size();
            // Takes the first group entry after the name, so every texture has to carry one of its
            // own before the next texture begins. For a texture "A" followed by "resgroup = 101",
            // stoi reads 101 and stops at the first character that is no digit, and "A" is filed
            // under 101.
            const std::size_t value = text.find(group, name) + group.size();
            textures[std::stoi(text.substr(value))].push_back(text.substr(name, text.find('"', name) - name));
        }
    }
    return textures;
}

// The game started from the build's game folder on the headless core in a fresh per-user folder,
// from its first frame on; the test boots it.
class BootChainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Remembered before the folder changes, since TearDown has to put it back for the tests
        // that follow in the same process.
        m_OldCwd = fs::current_path();
        fs::current_path(VELMORIN_GAME_DIR);
        QLMTest::ForgetGame();
    }
    void TearDown() override
    {
        // The session is shut down first, while the working folder is still the game's and before
        // the game's state is forgotten.
        m_Session.Shutdown();
        QLMTest::ForgetGame();
        fs::current_path(m_OldCwd);
    }
    // Static and given its session, so that a test can boot sessions of its own beside the
    // fixture's.
    static bool Boot(CHeadlessSession& session)
    {
        session.SetDt(kDt);
        return session.Boot<CGameApp>();
    }
    // ASSERT_TRUE can only stand in a function returning void, hence this wrapper around the
    // overload that returns bool.
    void Boot() { ASSERT_TRUE(Boot(m_Session)); }
    template <class T> T* Find() { return FindIn<T>(m_Session); }
    // Game seconds in one frame. With a time scale of 1.5 a frame of 0.02 would count as 0.03, so
    // limits in seconds must be compared with this and not with kDt.
    float FrameSeconds() { return kDt * m_Session.Engine().m_fTimeScale; }
    bool DontSuspend() { return m_Session.Core().System_GetState(CORE_DONTSUSPEND); }
    ResourceManager& Resources() { return *m_Session.Engine().m_pResourceManager; }
    bool IsMade(const std::string& texture)
    {
        // A texture without a descriptor counts as not made, so a name the resource manager does
        // not know keeps its whole group from counting as loaded.
        const ResDesc* desc = Resources().FindDescriptor(RES_TEXTURE, texture);
        return desc && desc->IsMade();
    }
    // The bar's segments in the last picture, left to right.
    std::vector<SQuad> BarSegments()
    {
        // Segments are told apart by texture alone, which holds as long as nothing else in the
        // picture is drawn with the same one. They come in drawing order, and the position check
        // in the loading test relies on that being left to right.
        const HTEXTURE part = Resources().GetSprite("LoadPart")->GetTexture();
        std::vector<SQuad> segments;
        for (const SQuad& quad : m_Session.Core().GetQuads())
        {
            if (quad.tex == part)
                segments.push_back(quad);
        }
        return segments;
    }

    CHeadlessSession m_Session;
    fs::path m_OldCwd;
};

TEST_F(BootChainTest, WithoutInputEachLogoStaysItsTimeThenGivesWayToTheNext)
{
    const struct
    {
        const char* what;
        std::function<CBootLogoScreen*()> find;
        float seconds;
        float layer;
        const char* name;
        bool fadesOut;
    } logos[] = {
        {"Tidewell", [this] { return Find<CTidewellScreen>(); }, 3.5f, 1.0f, "", false},
        {"Quelbrook", [this] { return Find<CQuelbrookScreen>(); }, 3.0f, 1.1f, "", true},
        {"QLM", [this] { return Find<CQLMLogoScreen>(); }, 3.0f, 1.0f, "QLMLogoScreen", false},
    };
    Boot();
    m_Session.Step();
    for (std::size_t i = 0; i < std::size(logos); ++i)
    {
        SCOPED_TRACE(logos[i].what);
        CBootLogoScreen* logo = logos[i].find();
        ASSERT_NE(logo, nullptr);
        EXPECT_EQ(logo->m_fLayer, logos[i].layer);
        EXPECT_EQ(logo->GetName(), logos[i].name);
        EXPECT_FALSE(g_AppHandlesExit);
        EXPECT_TRUE(DontSuspend());
        // Looks for the following logo, or for the loading screen after the last one. Its first
        // appearance marks the end of the current logo's time.
        const auto next = [&]() -> CEntity*
        {
            if (i + 1 < std::size(logos))
                return logos[i + 1].find();
            return Find<CLoadScreen>();
        };
        const int frames = m_Session.StepUntil([&] { return next() != nullptr; }, 1000);
        ASSERT_GT(frames, 0);
        // Shown more than its time, and not a frame longer.
        EXPECT_GT(static_cast<float>(frames) * FrameSeconds(), logos[i].seconds - kSumSlack);
        // Together the two limits leave room for one frame of rounding. At a time scale of 1, a
        // logo of 3.5 seconds passes with 175 frames (3.50 is above 3.499) or 176 (175 before it
        // make 3.50, within 3.501), but not with 174 or 177.
        EXPECT_LE(static_cast<float>(frames - 1) * FrameSeconds(), logos[i].seconds + kSumSlack);
        // The second logo is still closing when its successor appears, while the other two are
        // already marked dead. Either way the object must still be in memory in this frame for the
        // flags to be read.
        if (logos[i].fadesOut)
            EXPECT_TRUE(logo->m_bClosing && !logo->m_bDead);
        else
            EXPECT_TRUE(logo->m_bDead);
        // The logos are plain entities and are not pushed on the screen stack.
        EXPECT_TRUE(m_Session.Engine().m_pEntityManager->GetScreenStack().empty());
    }
}

// The presses build on each other: each one has to end its logo for the next to meet the right
// screen, which is why a successor that is there too early stops the test.
TEST_F(BootChainTest, AKeyOrAMouseButtonEndsALogoAtOnce)
{
    const struct
    {
        const char* what;
        int key;
        std::function<CEntity*()> next;
    } presses[] = {
        {"a letter on the first logo", QLMPlatform::KEY_A, [this] { return Find<CQuelbrookScreen>(); }},
        {"the left button on the second", QLMPlatform::KEY_LBUTTON,
         [this] { return Find<CQLMLogoScreen>(); }},
        {"the right button on the third", QLMPlatform::KEY_RBUTTON, [this] { return Find<CLoadScreen>(); }},
    };
    Boot();
    m_Session.Step();
    for (const auto& press : presses)
    {
        SCOPED_TRACE(press.what);
        // A frame without input first, to show that the logo is still standing and that the press
        // is what ends it.
        m_Session.Step();
        ASSERT_EQ(press.next(), nullptr);
        m_Session.Press(press.key);
        m_Session.Step();
        EXPECT_NE(press.next(), nullptr);
        // Let go and stepped once more, so that the next logo is tried with nothing held down.
        m_Session.Release(press.key);
        m_Session.Step();
    }
}

// Group 50 holds the loading screen's own pictures.
TEST_F(BootChainTest, TheLoadingScreenLoadsOneGroupAFrameOnceFullyShownWhileItsBarGrows)
{
    const std::map<int, std::vector<std::string>> textures = TexturesByGroup();
    // Groups whose declared textures are all made, in loading order so that the lists can be
    // compared directly. A group without textures in the scripts is left out here and in
    // loadedAmong, as there is nothing to see of it.
    const auto loadedGroups = [&]
    {
        std::vector<int> loaded;
        for (const int group : kLoadedGroups)
        {
            const auto found = textures.find(group);
            if (found != textures.end() &&
                std::all_of(found->second.begin(), found->second.end(),
                            [this](const std::string& name) { return IsMade(name); }))
                loaded.push_back(group);
        }
        return loaded;
    };
    // What should be loaded after that many groups. If 101 and 103 had textures and 102 had none,
    // counts of 1, 2 and 3 would give {101}, {101} and {101, 103}.
    const auto loadedAmong = [&](std::size_t count)
    {
        std::vector<int> loaded;
        for (std::size_t i = 0; i < count; ++i)
        {
            if (textures.count(kLoadedGroups[i]))
                loaded.push_back(kLoadedGroups[i]);
        }
        return loaded;
    };
    // With too few groups holding art, the comparisons after each frame would prove next to
    // nothing about the order.
    ASSERT_GE(loadedAmong(kGroupCount).size(), 3u) << "the art fills a few of the groups";

    Boot();
    const CMusicTrack* music = m_Session.Engine().m_pAudioManager->FindMusic("Music2");
    ASSERT_NE(music, nullptr);
    CLoadScreen* loading = SkipLogos(m_Session);
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(loading->m_fLayer, 1.2f);
    EXPECT_TRUE(IsMade("LoadBackground"));
    EXPECT_TRUE(m_Session.Engine().m_pEntityManager->GetScreenStack().empty());

    int fadeFrames = 0;
    std::size_t loadFrames = 0;
    std::size_t lastSegments = 1;
    while (loading->GetState() == CLoadScreen::STATE_LOADING && loadFrames <= kGroupCount)
    {
        m_Session.Step();
        const std::vector<SQuad> segments = BarSegments();
        ASSERT_FALSE(segments.empty());
        // The first frame at full alpha already loads a group, so it counts as a loading frame and
        // not as part of the fade.
        if (loading->GetWorldAlpha() < 1.0f)
        {
            ++fadeFrames;
            EXPECT_TRUE(loadedGroups().empty()) << "nothing loads while fading in";
            EXPECT_EQ(segments.size(), 1u);
            continue;
        }
        ++loadFrames;
        EXPECT_EQ(loadedGroups(), loadedAmong(loadFrames)) << "after " << loadFrames << " frames";
        // Not strictly more each time: the bar ends at 24 segments after 32 groups, so some frames
        // add none.
        EXPECT_GE(segments.size(), lastSegments) << "the bar only grows";
        lastSegments = segments.size();
        // Neighbouring segments overlap by one pixel. A part 25 wide would put the centres at 70,
        // 94, 118 and so on; each centre is taken as the middle between two opposite corners.
        const float step = Resources().GetSprite("LoadPart")->GetWidth() - 1.0f;
        for (std::size_t k = 0; k < segments.size(); ++k)
        {
            EXPECT_EQ((segments[k].v[0].x + segments[k].v[2].x) / 2, 70.0f + static_cast<float>(k) * step);
            EXPECT_EQ((segments[k].v[0].y + segments[k].v[2].y) / 2, 580.0f);
        }
    }
    EXPECT_GT(fadeFrames, 1) << "it fades in from half alpha first";
    EXPECT_EQ(loadFrames, kGroupCount);
    EXPECT_EQ(lastSegments, 24u);
    EXPECT_EQ(loading->GetState(), CLoadScreen::STATE_LOGO_ANIMATION);
    EXPECT_TRUE(music->IsPlaying()) << "once loading is over";

    ASSERT_TRUE(QLMTest::SkipBootChain(m_Session));
    EXPECT_FALSE(IsMade("LoadBackground")) << "its own pictures go with it";
    EXPECT_TRUE(g_AppHandlesExit);
}

// The button goes down once and stays down through the whole loading, so this covers a held button
// and not a fresh click.
TEST_F(BootChainTest, AButtonHeldWhileLoadingOpensTheMenuAsSoonAsLoadingIsOver)
{
    Boot();
    CLoadScreen* loading = SkipLogos(m_Session);
    ASSERT_NE(loading, nullptr);
    m_Session.Press(QLMPlatform::KEY_LBUTTON);
    int state = CLoadScreen::STATE_LOADING;
    while (state == CLoadScreen::STATE_LOADING)
    {
        m_Session.Step();
        // Checked before the state is read, so it also covers the very frame in which loading
        // ends; the menu may come only in the one after.
        ASSERT_EQ(Find<CMenuScreen>(), nullptr) << "not while loading, group " << loading->GetGroupIndex();
        state = loading->GetState();
    }
    EXPECT_EQ(loading->GetGroupIndex(), static_cast<int>(kGroupCount) - 1);
    EXPECT_TRUE(DontSuspend());

    m_Session.Step();
    const CMenuScreen* menu = Find<CMenuScreen>();
    ASSERT_NE(menu, nullptr) << "the next frame";
    EXPECT_EQ(menu->GetName(), "MenuScreen");
    EXPECT_EQ(menu->m_fLayer, 1.2f);
    // Dead but still in memory for this frame, so it can be read here. The step after the button
    // is released takes it away, and the pointer must not be used past that.
    EXPECT_TRUE(loading->m_bDead);
    EXPECT_FALSE(g_AppHandlesExit) << "until the loading screen is gone";
    m_Session.Release(QLMPlatform::KEY_LBUTTON);
    m_Session.Step();
    EXPECT_EQ(Find<CLoadScreen>(), nullptr);
    EXPECT_TRUE(g_AppHandlesExit);
    EXPECT_FALSE(DontSuspend());
}

TEST_F(BootChainTest, TheLogoComesInPlaysItsFourAnimationsInTurnAndTheMenuComesThreeSecondsLater)
{
    Boot();
    for (const char* name : {"LoadAnimLogo_1", "LoadAnimLogo_2", "LoadAnimLogo_3", "LoadAnimLogo_4"})
    {
        const CAnimation* animation = Resources().GetAnimation(name);
        ASSERT_NE(animation, nullptr) << name;
        // A looping animation would not stop by itself, and the logo would never move on to the
        // next one.
        EXPECT_EQ(animation->GetMode() & CAnimation::ANIM_LOOP, 0) << name << " must end";
    }
    CLoadScreen* loading = SkipLogos(m_Session);
    ASSERT_NE(loading, nullptr);
    ASSERT_GT(m_Session.StepUntil([&] { return loading->GetState() != CLoadScreen::STATE_LOADING; }, 100), 0);
    CAnimEntity* logo = loading->GetLogo();
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->m_fX, 400.0f);
    EXPECT_EQ(logo->m_fY, 300.0f);

    // The entrance: the logo grows past its size and settles; its first animation waits for it.
    float entrance = 0.0f;
    float largest = 0.0f;
    while (!logo->GetAnimation()->IsPlaying())
    {
        ASSERT_LT(entrance, 3.0f);
        m_Session.Step();
        entrance += FrameSeconds();
        largest = std::max(largest, logo->m_fScaleX);
    }
    // The count starts in the frame after loading was seen to end and goes up in whole frames,
    // hence two frames of tolerance. The largest scale is likewise sampled once a frame and may
    // miss the exact peak.
    EXPECT_NEAR(entrance, 1.2f, 2 * FrameSeconds());
    EXPECT_NEAR(largest, 1.2f, 0.05f);
    EXPECT_EQ(logo->m_fScaleX, 1.0f);
    EXPECT_EQ(logo->GetWorldAlpha(), 1.0f);

    // Each animation plays to its last frame before the next starts.
    std::vector<int> played = {loading->GetAnimationIndex()};
    int frame = 0, frameCount = 0;
    bool playing = true;
    for (int step = 0; loading->GetState() == CLoadScreen::STATE_LOGO_ANIMATION; ++step)
    {
        ASSERT_LT(step, 1000);
        EXPECT_TRUE(DontSuspend());
        m_Session.Step();
        // When the index changes, frame, frameCount and playing still hold what the step before
        // showed, which is the end of the outgoing animation. With 10 frames it must have stopped
        // on frame 9. They are therefore refreshed only after this check.
        if (loading->GetAnimationIndex() != played.back())
        {
            played.push_back(loading->GetAnimationIndex());
            EXPECT_FALSE(playing);
            EXPECT_EQ(frame, frameCount - 1);
        }
        frame = logo->GetAnimation()->GetFrame();
        frameCount = logo->GetAnimation()->GetFrames();
        playing = logo->GetAnimation()->IsPlaying();
    }
    EXPECT_EQ(played, (std::vector<int>{0, 1, 2, 3}));
    // The two switches turn at different times: suspending is allowed as soon as the wait begins,
    // but the game takes over its exit only after the loading screen has gone.
    EXPECT_FALSE(DontSuspend()) << "the game may suspend in the background again";
    EXPECT_FALSE(g_AppHandlesExit);

    const int frames = m_Session.StepUntil([this] { return Find<CMenuScreen>() != nullptr; }, 1000);
    ASSERT_GT(frames, 0);
    EXPECT_GT(static_cast<float>(frames) * FrameSeconds(), 3.0f - kSumSlack);
    EXPECT_LE(static_cast<float>(frames - 1) * FrameSeconds(), 3.0f + kSumSlack);
    EXPECT_TRUE(loading->m_bDead);
    m_Session.Step();
    EXPECT_TRUE(g_AppHandlesExit);
}

// While the chain runs, a close request ends the core's loop directly. Afterwards the core refuses
// and the game sets its own quit flag.
TEST_F(BootChainTest, ClosingTheWindowDuringTheChainEndsTheProgramAtOnceWithoutASaveAndAfterItAsksTheGame)
{
    const struct
    {
        const char* what;
        std::function<void(CHeadlessSession&)> reach;
    } stages[] = {
        {"the first logo", [](CHeadlessSession& session) { session.Step(); }},
        {"the second logo",
         [](CHeadlessSession& session)
         {
             session.Step();
             session.Tap(QLMPlatform::KEY_ESCAPE);
         }},
        {"the loading",
         [](CHeadlessSession& session)
         {
             SkipLogos(session);
             // The groups load one a frame and none is loaded when SkipLogos returns, so 12 frames
             // leave at least 20 of the 32 still to come.
             session.Step(12);
         }},
        {"the logo animation",
         [](CHeadlessSession& session)
         {
             CLoadScreen* loading = SkipLogos(session);
             session.StepUntil([&] { return loading->GetState() == CLoadScreen::STATE_LOGO_ANIMATION; }, 100);
         }},
        {"the wait",
         [](CHeadlessSession& session)
         {
             CLoadScreen* loading = SkipLogos(session);
             session.StepUntil([&] { return loading->GetState() == CLoadScreen::STATE_WAITING; }, 1000);
         }},
    };
    for (const auto& stage : stages)
    {
        SCOPED_TRACE(stage.what);
        // Every stage gets a session of its own, since the close request ends the one it is made
        // on. The fixture's session is not booted until the stages are through.
        CHeadlessSession session;
        ASSERT_TRUE(Boot(session));
        stage.reach(session);
        // Makes sure the stage really lies within the chain, so the checks below cannot pass on a
        // game that has already reached the menu.
        ASSERT_TRUE(FindIn<CBootLogoScreen>(session) || FindIn<CLoadScreen>(session));
        EXPECT_FALSE(g_AppHandlesExit);
        EXPECT_TRUE(session.Core().RequestClose()) << "the loop ends";
        EXPECT_FALSE(static_cast<CGameApp&>(session.Engine()).m_bQuit) << "the game's exit is not asked";
        EXPECT_TRUE(session.Engine().m_pEntityManager->GetScreenStack().empty()) << "no question";
        const std::string users = session.Folder() + "QLM Brundt/Tuskvale/users.xml";
        session.Shutdown();
        // Looked for only after the shutdown, so that a players' file written on the way out would
        // be noticed too.
        EXPECT_FALSE(fs::exists(users));
        QLMTest::ForgetGame();
    }

    Boot();
    ASSERT_TRUE(QLMTest::SkipBootChain(m_Session));
    EXPECT_TRUE(g_AppHandlesExit);
    EXPECT_FALSE(m_Session.Core().RequestClose()) << "the game closes, not the core";
    EXPECT_TRUE(static_cast<CGameApp&>(m_Session.Engine()).m_bQuit);
}

} // namespace
