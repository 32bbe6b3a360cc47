/*
 * Runs CAnimation and its watcher CFrameWatch on a headless core and checks which frame is shown,
 * how often frames were entered and which texels are drawn. The usual path is to load a sheet,
 * construct an animation on it, call Play, feed time in through Update and read GetFrame or
 * GetEntries; FrameOrigin goes further and reads the drawn quad back from the core. Update moves
 * nothing until Play or Resume has been called. Unusable sizes, rates and frame counts must leave
 * frame 0 and one log line per animation, which LogLines counts.
 */
#include "kit/Animation.h"

#include "platform/HeadlessCore.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <new>
#include <string>
#include <vector>

namespace
{

using QLMFramework::CAnimation;
using QLMPlatform::CHeadlessCore;

struct STexel
{
    float x, y;
};

class AnimationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pCore = new CHeadlessCore();
        m_pCore->System_SetState(QLMPlatform::CORE_LOGFILE, LogPath());
    }
    // The core counts its users. This gives back the fixture's own reference; animations local to
    // a test have gone out of scope by now.
    void TearDown() override { m_pCore->Release(); }

    std::string LogPath() const { return m_Folder.Path() + "core.log"; }
    int LogLines() const
    {
        const std::string log = QLMTest::ReadFile(LogPath());
        return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
    }

    // 256 x 128 texels: powers of two, so the stored size is the image's own.
    HTEXTURE LoadSheet()
    {
        const std::vector<std::uint32_t> texels(256 * 128, 0xFFFFFFFF);
        QLMTest::WritePng(m_Folder.Path() + "sheet.png", 256, 128, texels.data());
        return m_pCore->Texture_Load(m_Folder.Path() + "sheet.png");
    }

    // The texel at the top-left corner of what the animation draws now.
    STexel FrameOrigin(CAnimation& anim, float texWidth = 256, float texHeight = 128)
    {
        // A new scene comes first so that the quad list holds this one render, also when a test
        // calls this in a loop.
        m_pCore->Gfx_BeginScene();
        anim.Render(0, 0);
        const std::vector<SQuad> quads = m_pCore->GetQuads();
        EXPECT_EQ(quads.size(), 1u);
        // EXPECT_EQ does not leave the function, so the empty case needs its own way out before
        // quads[0] is read. No real texel is at (-1, -1), so the caller's checks fail too.
        if (quads.empty())
            return {-1, -1};
        // Quads carry texture coordinates as fractions of the stored size: 0.125 of 256 is texel
        // 32. A test with another sheet size has to pass it in.
        return {quads[0].v[0].tx * texWidth, quads[0].v[0].ty * texHeight};
    }

    QLMTest::CTempFolder m_Folder;
    CHeadlessCore* m_pCore = nullptr;
};

TEST_F(AnimationTest, NewAnimationShowsTheFirstFrameAndWaits)
{
    const HTEXTURE sheet = LoadSheet();
    CAnimation anim(sheet, 4, 10, 32, 16, 32, 32);
    EXPECT_FALSE(anim.IsPlaying());
    EXPECT_EQ(anim.GetFrame(), 0);
    EXPECT_EQ(anim.GetFrames(), 4);
    EXPECT_EQ(anim.GetMode(), CAnimation::ANIM_LOOP);
    EXPECT_FLOAT_EQ(anim.GetSpeed(), 10);
    const STexel origin = FrameOrigin(anim);
    EXPECT_EQ(origin.x, 32);
    EXPECT_EQ(origin.y, 16);
    // At 10 fps this second would be ten frames and end on frame 2, so frame 0 afterwards shows
    // that the time was ignored.
    anim.Update(1.0f);
    EXPECT_EQ(anim.GetFrame(), 0);
}

TEST_F(AnimationTest, ModesRunThroughTheirFrames)
{
    // Frame after Play, then after each 0.1 s update at 10 fps (the first one counts too).
    const struct
    {
        // The mode is a sum of bits: 1 starts on the last frame and runs down, 2 turns round at
        // the far end, 4 repeats. Mode 6 with three frames gives 0, 1, 2, 1, 0, 1: the end frames
        // are shown once per turn, not twice. Without bit 4 the animation stops on the frame where
        // its run ends.
        int mode, frames;
        std::vector<int> shown;
        bool playingAtEnd;
    } cases[] = {
        {0, 4, {0, 1, 2, 3, 3, 3}, false},      {4, 3, {0, 1, 2, 0, 1, 2, 0}, true},
        {6, 3, {0, 1, 2, 1, 0, 1, 2, 1}, true}, {2, 3, {0, 1, 2, 1, 0, 0, 0}, false},
        {1, 3, {2, 1, 0, 0, 0}, false},         {5, 4, {3, 2, 1, 0, 3, 2}, true},
        {7, 3, {2, 1, 0, 1, 2, 1, 0}, true},    {3, 3, {2, 1, 0, 1, 2, 2, 2}, false},
    };
    const HTEXTURE sheet = LoadSheet();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        CAnimation anim(sheet, c.frames, 10, 0, 0, 16, 16);
        anim.SetMode(c.mode);
        anim.Play();
        // Read before any update, because Play has already put the animation on its mode's
        // starting frame, which is the last one for the reverse modes.
        std::vector<int> shown = {anim.GetFrame()};
        while (shown.size() < c.shown.size())
        {
            anim.Update(0.1f);
            shown.push_back(anim.GetFrame());
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(anim.IsPlaying(), c.playingAtEnd);
    }
}

// At 8 frames a second, so that every time below is exact.
TEST_F(AnimationTest, TheFirstUpdateCountsItsTimeAndLargeStepsSkipFrames)
{
    CAnimation anim(LoadSheet(), 8, 8, 0, 0, 16, 16);
    anim.Play();
    // 0.375 s at 8 fps are exactly 3 frames. If the first update only started the clock, this
    // would still be frame 0.
    anim.Update(0.375f);
    EXPECT_EQ(anim.GetFrame(), 3);
    anim.Update(5.0f);
    EXPECT_EQ(anim.GetFrame(), 3) << "40 frames, five times round";
    // 0.3125 s are 2.5 frames: two are taken, from 3 to 5, and half a frame stays behind.
    anim.Update(0.3125f);
    EXPECT_EQ(anim.GetFrame(), 5);
    // The half frame left over counts towards the next one.
    anim.Update(0.0625f);
    EXPECT_EQ(anim.GetFrame(), 6);
}

// The frame times of a player's machine, from the 300 fps cap to slow 0.2 s frames, and a 0.2 s
// frame as the island scales it.
constexpr float kFrameTimes[] = {1.0f / 300.0f, 1.0f / 60.0f, 1.0f / 20.0f, 0.2f, 0.31f};

// 6.2 s at 8 frames a second are 49.6 frames: whole numbers of every frame time but the first,
// far from a frame's boundary at all of them.
TEST_F(AnimationTest, FramesCountedOverASpanAreTheSameAtEveryFrameTime)
{
    const HTEXTURE sheet = LoadSheet();
    for (const float dt : kFrameTimes)
    {
        SCOPED_TRACE(testing::Message() << "frames of " << dt << " s");
        CAnimation anim(sheet, 4, 8, 0, 0, 16, 16);
        anim.Play();
        // For example 20 updates of 0.31 s or 31 of 0.2 s. Rounding matters because 6.2 / dt can
        // come out just below the whole number, and a plain cast would then drop an update.
        const int updates = static_cast<int>(std::lround(6.2 / dt));
        for (int update = 0; update < updates; ++update)
            anim.Update(dt);
        // Twelve times round and one frame on.
        EXPECT_EQ(anim.GetFrame(), 1);
        const std::vector<std::uint32_t> entries = {anim.GetEntries(0), anim.GetEntries(1),
                                                    anim.GetEntries(2), anim.GetEntries(3)};
        // The counts add up to the 49 frames passed. Frame 0 has 12 and not 13 because standing on
        // it after Play is no entry, while frame 1 gets the one frame beyond the twelve rounds.
        EXPECT_EQ(entries, (std::vector<std::uint32_t>{12, 13, 12, 12}));
    }
}

TEST_F(AnimationTest, AFramePassedOverInOneUpdateCountsAsEnteredButOneSetByHandDoesNot)
{
    CAnimation anim(LoadSheet(), 4, 8, 0, 0, 16, 16);
    anim.Play();
    anim.SetFrame(2);
    EXPECT_EQ(anim.GetEntries(2), 0u);
    // Three frames on from frame 2: through 3 and 0 to 1. Each of them is counted once, and frame
    // 2, where the run began, is not.
    anim.Update(0.375f);
    EXPECT_EQ(anim.GetFrame(), 1);
    EXPECT_EQ(anim.GetEntries(3), 1u);
    EXPECT_EQ(anim.GetEntries(0), 1u);
    EXPECT_EQ(anim.GetEntries(1), 1u);
    EXPECT_EQ(anim.GetEntries(2), 0u);
    // Rewinding is no entry either.
    anim.Play();
    EXPECT_EQ(anim.GetEntries(0), 1u);
    // Frame numbers are not wrapped here as they are in SetFrame: one outside 0 to 3 has no
    // entries.
    EXPECT_EQ(anim.GetEntries(-1), 0u);
    EXPECT_EQ(anim.GetEntries(4), 0u);
    // A stopped animation enters nothing, also not at its end.
    anim.SetMode(0);
    // SetMode went back to frame 0 and left the animation playing. The eight frames of this second
    // are cut short after 1, 2 and 3, so frame 3 gains one entry and frame 0 none.
    anim.Update(1.0f);
    EXPECT_FALSE(anim.IsPlaying());
    EXPECT_EQ(anim.GetFrame(), 3);
    EXPECT_EQ(anim.GetEntries(3), 2u);
    EXPECT_EQ(anim.GetEntries(0), 1u);
}

TEST_F(AnimationTest, AnAnimationOfMoreFramesThanItCountsCountsNoneAndStillPlays)
{
    CAnimation anim(LoadSheet(), CAnimation::kMaxCountedFrames + 1, 8, 0, 0, 1, 1);
    anim.Play();
    // Two frames, so frame 1 was passed over and would have one entry if this animation were
    // counted.
    anim.Update(0.25f);
    EXPECT_EQ(anim.GetFrame(), 2);
    EXPECT_EQ(anim.GetEntries(1), 0u);
}

// A watcher that looks once a frame sees every entry once, whether it looks before or after the
// animation's update in the frame and however large the frames are.
TEST_F(AnimationTest, AFrameWatchSeesEachEntryOnceLookingBeforeOrAfterTheUpdate)
{
    const HTEXTURE sheet = LoadSheet();
    for (const float dt : kFrameTimes)
    {
        SCOPED_TRACE(testing::Message() << "frames of " << dt << " s");
        CAnimation anim(sheet, 6, 8, 0, 0, 16, 16);
        anim.Play();
        QLMFramework::CFrameWatch before, after;
        int seenBefore = 0, seenAfter = 0;
        const int updates = static_cast<int>(std::lround(6.2 / dt));
        for (int update = 0; update < updates; ++update)
        {
            seenBefore += before.Entered(anim, 4);
            anim.Update(dt);
            // The first look only notes the count, so an entry before it would be lost. Even the
            // longest first update, 0.31 s or 2.48 frames, ends on frame 2, short of frame 4.
            seenAfter += after.Entered(anim, 4);
        }
        // The watch that looks before the update has not seen the last one yet. This extra look
        // brings both watches to the same point in time.
        seenBefore += before.Entered(anim, 4);
        // 49 frames: eight times round and frame 1.
        EXPECT_EQ(anim.GetEntries(4), 8u);
        EXPECT_EQ(seenBefore, 8);
        EXPECT_EQ(seenAfter, 8);
    }
}

// An update longer than a cycle passes the frame more than once, and the look says how often.
TEST_F(AnimationTest, AFrameWatchCountsEveryEntryOfAnUpdateThatWentRoundTwice)
{
    CAnimation anim(LoadSheet(), 6, 8, 0, 0, 16, 16);
    anim.Play();
    QLMFramework::CFrameWatch watch;
    // This look has to come before the update: it sets the count that later looks are compared
    // with.
    EXPECT_EQ(watch.Entered(anim, 4), 0u) << "the first look";
    // 12.4 frames of a cycle of 6, twice: frames 4 and 10, then 16 and 22.
    anim.Update(1.55f);
    EXPECT_EQ(watch.Entered(anim, 4), 2u);
    anim.Update(1.55f);
    EXPECT_EQ(watch.Entered(anim, 4), 2u);
    EXPECT_EQ(anim.GetEntries(4), 4u);
}

TEST_F(AnimationTest, AFrameWatchOnlyNotesAtItsFirstLookAndWhenShownAnotherAnimationOrFrame)
{
    const HTEXTURE sheet = LoadSheet();
    CAnimation first(sheet, 4, 8, 0, 0, 16, 16);
    CAnimation second(sheet, 4, 8, 0, 16, 16, 16);
    for (CAnimation* anim : {&first, &second})
    {
        anim->Play();
        // Four frames bring a cycle of four back to frame 0, which gives it one entry. The first
        // looks below therefore meet a count of 1 and must still report nothing.
        anim->Update(0.5f);
        ASSERT_EQ(anim->GetEntries(0), 1u);
    }
    QLMFramework::CFrameWatch watch;
    EXPECT_FALSE(watch.Entered(first, 0)) << "the first look";
    EXPECT_FALSE(watch.Entered(first, 0));
    first.Update(0.5f);
    EXPECT_EQ(watch.Entered(first, 0), 1u);
    EXPECT_EQ(watch.Entered(first, 0), 0u) << "one entry is seen once";
    EXPECT_FALSE(watch.Entered(second, 0)) << "another animation";
    // This enters frame 1 as well, but the watch was holding frame 0 of this animation, so the
    // look at frame 1 is again a first one.
    second.Update(0.5f);
    EXPECT_FALSE(watch.Entered(second, 1)) << "another frame";
    EXPECT_FALSE(watch.Entered(first, 0)) << "back at the first, whose entry came meanwhile";
    first.Update(0.5f);
    // The update just before added an entry that would have been reported. After Forget the next
    // look only notes the count, and that entry is never seen.
    watch.Forget();
    EXPECT_FALSE(watch.Entered(first, 0)) << "forgotten";
    first.Update(0.5f);
    EXPECT_TRUE(watch.Entered(first, 0));
}

// An animation made where a deleted one lay, at its very address, is another animation to a
// watch; so is a copy. One assigned to stays itself.
TEST_F(AnimationTest, AFrameWatchTakesANewcomerAtADeletedAnimationsAddressForAnotherAnimation)
{
    const HTEXTURE sheet = LoadSheet();
    // Placing both objects in the same raw storage makes the address equal by construction, where
    // a delete and a new might or might not reuse it. The alignment is needed because a plain byte
    // array promises none.
    alignas(CAnimation) unsigned char storage[sizeof(CAnimation)];
    auto* old = new (storage) CAnimation(sheet, 4, 8, 0, 0, 16, 16);
    QLMFramework::CFrameWatch watch;
    EXPECT_FALSE(watch.Entered(*old, 0)) << "the first look";
    old->~CAnimation();
    auto* newcomer = new (storage) CAnimation(sheet, 4, 8, 0, 0, 16, 16);
    EXPECT_EQ(static_cast<void*>(newcomer), static_cast<void*>(old));
    newcomer->Play();
    newcomer->Update(0.5f);
    EXPECT_EQ(newcomer->GetEntries(0), 1u);
    // The old animation was noted with no entries and this one has 1, so a watch that went by
    // address alone would report an entry here.
    EXPECT_FALSE(watch.Entered(*newcomer, 0)) << "the first look at the newcomer";
    newcomer->Update(0.5f);
    EXPECT_TRUE(watch.Entered(*newcomer, 0));

    const CAnimation copy(*newcomer);
    EXPECT_FALSE(watch.Entered(copy, 0)) << "a copy, with the same counts";
    CAnimation assigned(sheet, 4, 8, 0, 16, 16, 16);
    EXPECT_FALSE(watch.Entered(assigned, 0));
    // The assignment brings over the newcomer's two entries but not its identity, so the watch
    // compares them with the 0 it noted and reports them.
    assigned = *newcomer;
    EXPECT_TRUE(watch.Entered(assigned, 0)) << "assigned to, it stays the animation looked at";
    // Nothing destroys an object in raw storage by itself, and it has to let go of the core before
    // TearDown.
    newcomer->~CAnimation();
}

TEST_F(AnimationTest, StopHoldsTheFrameAndResumeGoesOnWithoutRewinding)
{
    CAnimation anim(LoadSheet(), 5, 10, 0, 0, 16, 16);
    anim.Play();
    anim.Update(0.2f);
    ASSERT_EQ(anim.GetFrame(), 2);
    anim.Stop();
    // Time passed while stopped is not gathered: after Resume, 0.1 s leads to frame 3 and not ten
    // frames further.
    anim.Update(1.0f);
    EXPECT_EQ(anim.GetFrame(), 2);
    EXPECT_FALSE(anim.IsPlaying());
    anim.Resume();
    anim.Update(0.1f);
    EXPECT_EQ(anim.GetFrame(), 3);
    // Play rewinds and restarts the clock.
    anim.Update(0.05f);
    // Half a frame has been gathered by now. If Play kept it, the 0.1 s below would leave half a
    // frame over again instead of landing exactly on frame 1.
    anim.Play();
    EXPECT_EQ(anim.GetFrame(), 0);
    EXPECT_EQ(anim.GetTimeSinceFrame(), 0.0f);
    anim.Update(0.1f);
    EXPECT_EQ(anim.GetFrame(), 1);
}

TEST_F(AnimationTest, SetModeRewindsButKeepsThePlayState)
{
    CAnimation anim(LoadSheet(), 5, 10, 0, 0, 16, 16);
    anim.SetFrame(2);
    // Running backwards starts at the end, so the rewind goes to frame 4 of 5, not to 0, and the
    // frame set by hand is lost.
    anim.SetMode(CAnimation::ANIM_REVERSE | CAnimation::ANIM_LOOP);
    EXPECT_EQ(anim.GetFrame(), 4);
    EXPECT_FALSE(anim.IsPlaying());

    anim.Play();
    anim.Update(0.1f);
    ASSERT_EQ(anim.GetFrame(), 3);
    anim.SetMode(CAnimation::ANIM_LOOP);
    EXPECT_EQ(anim.GetFrame(), 0);
    EXPECT_TRUE(anim.IsPlaying());
    anim.Update(0.1f);
    EXPECT_EQ(anim.GetFrame(), 1);
}

TEST_F(AnimationTest, FramesPastTheImageEdgeContinueOnTheNextRowFromTheLeft)
{
    const HTEXTURE sheet = LoadSheet();
    CAnimation anim(sheet, 7, 10, 128, 32, 64, 32);
    // Two frames of 64 texels fit between x 128 and the edge at 256. The following rows start at x
    // 0, not at 128, and hold four, so frame 6 opens the third row.
    const STexel expected[] = {{128, 32}, {192, 32}, {0, 64}, {64, 64}, {128, 64}, {192, 64}, {0, 96}};
    for (int frame = 0; frame < 7; ++frame)
    {
        anim.SetFrame(frame);
        const STexel origin = FrameOrigin(anim);
        EXPECT_EQ(origin.x, expected[frame].x) << frame;
        EXPECT_EQ(origin.y, expected[frame].y) << frame;
    }
    // The texture rectangle still names the first frame.
    float x, y, w, h;
    anim.GetTextureRect(&x, &y, &w, &h);
    EXPECT_EQ(x, 128);
    EXPECT_EQ(y, 32);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 32);
}

TEST_F(AnimationTest, FrameStepIsTheWidthRoundedHalfToEven)
{
    const struct
    {
        // Frame 0 starts at x 0, so the second frame's x is the step itself. Both 64.5 and 63.5
        // give 64; rounding halves up would make the first 65.
        float width, secondFrameX;
    } cases[] = {{64.5f, 64}, {63.5f, 64}, {62.5f, 62}, {63.4f, 63}, {61.6f, 62}};
    const HTEXTURE sheet = LoadSheet();
    for (const auto& c : cases)
    {
        CAnimation anim(sheet, 3, 10, 0, 0, c.width, 32);
        anim.SetFrame(1);
        EXPECT_EQ(FrameOrigin(anim).x, c.secondFrameX) << c.width;
    }
}

TEST_F(AnimationTest, FrameNumbersWrapAround)
{
    const struct
    {
        // The remainder of a negative number is negative in C++: -6 % 5 is -1, which has to be
        // lifted by 5 to reach frame 4.
        int asked, shown;
    } cases[] = {{-1, 4}, {5, 0}, {7, 2}, {-6, 4}, {-10, 0}, {3, 3}};
    CAnimation anim(LoadSheet(), 5, 10, 0, 0, 16, 16);
    for (const auto& c : cases)
    {
        anim.SetFrame(c.asked);
        EXPECT_EQ(anim.GetFrame(), c.shown) << c.asked;
    }
}

TEST_F(AnimationTest, FramesKeepTheMirroringButNotMoveTheHotSpot)
{
    const HTEXTURE sheet = LoadSheet();
    CAnimation anim(sheet, 4, 10, 0, 0, 64, 32);
    anim.SetHotSpot(10, 5);
    anim.SetFlip(true, false, false);
    // With the last argument true the hot spot is mirrored within the frame, from 10 to 64 - 10 =
    // 54. SetFrame below must not mirror it a second time, which would give 10 again.
    anim.SetFlip(true, false, true);
    anim.SetFrame(1);
    // Mirrored in x: corner 0 carries the frame's right edge.
    const STexel origin = FrameOrigin(anim);
    EXPECT_EQ(origin.x, 128);
    EXPECT_EQ(origin.y, 0);
    float hx, hy;
    anim.GetHotSpot(&hx, &hy);
    EXPECT_EQ(hx, 54);
    EXPECT_EQ(hy, 5);
}

TEST_F(AnimationTest, CopyCarriesThePlayStateAndRunsOnItsOwn)
{
    CAnimation anim(LoadSheet(), 6, 10, 0, 0, 16, 16);
    anim.SetMode(CAnimation::ANIM_PINGPONG | CAnimation::ANIM_LOOP);
    anim.Play();
    anim.Update(0.1f);
    anim.Update(0.05f);
    CAnimation copy(anim);
    EXPECT_TRUE(copy.IsPlaying());
    EXPECT_EQ(copy.GetFrame(), 1);
    EXPECT_EQ(copy.GetMode(), CAnimation::ANIM_PINGPONG | CAnimation::ANIM_LOOP);
    EXPECT_EQ(copy.GetEntries(1), 1u);
    // The copy carries the half frame gathered.
    copy.Update(0.05f);
    EXPECT_EQ(copy.GetFrame(), 2);
    EXPECT_EQ(copy.GetEntries(2), 1u);
    EXPECT_EQ(anim.GetFrame(), 1);
    EXPECT_EQ(anim.GetEntries(2), 0u);
    // The fixture, the animation and its copy each hold one reference to the core.
    EXPECT_EQ(m_pCore->GetRefCount(), 3);
}

TEST_F(AnimationTest, TheTimeSinceTheLastFrameLetsAnotherAnimationStepInTime)
{
    const HTEXTURE sheet = LoadSheet();
    CAnimation leader(sheet, 8, 10, 0, 0, 16, 16);
    leader.Play();
    leader.Update(0.17f);
    ASSERT_EQ(leader.GetFrame(), 1);
    CAnimation follower(sheet, 8, 10, 0, 16, 16, 16);
    follower.SetFrame(leader.GetFrame());
    follower.SetTimeSinceFrame(leader.GetTimeSinceFrame());
    // Resume and not Play, because Play would go back to frame 0 and clear the time just taken
    // over from the leader.
    follower.Resume();
    // Both owe 0.03 s to the next frame.
    for (CAnimation* anim : {&leader, &follower})
    {
        anim->Update(0.02f);
        EXPECT_EQ(anim->GetFrame(), 1);
        anim->Update(0.02f);
        EXPECT_EQ(anim->GetFrame(), 2);
    }
}

TEST_F(AnimationTest, ZeroWidthFramesDoNotDivideByZero)
{
    // A width of 0.4 rounds to a step of 0, and dividing the image width by it would be undefined.
    // The five updates and SetFrame together still leave only one log line.
    CAnimation anim(LoadSheet(), 4, 10, 0, 0, 0.4f, 16);
    anim.Play();
    for (int i = 0; i < 5; ++i)
        anim.Update(0.1f);
    anim.SetFrame(3);
    EXPECT_EQ(anim.GetFrame(), 0);
    EXPECT_EQ(LogLines(), 1);
}

TEST_F(AnimationTest, FramesWiderThanTheImageDoNotDivideByZero)
{
    // Without a texture there is no image width to lay frames out in.
    CAnimation anim(0, 4, 10, 0, 0, 16, 16);
    anim.SetFrame(2);
    EXPECT_EQ(anim.GetFrame(), 0);
    // 300 texels do not fit into 256, so a row holds no frame at all and there is no row number to
    // compute.
    CAnimation wide(LoadSheet(), 4, 10, 0, 0, 300, 16);
    wide.SetFrame(1);
    EXPECT_EQ(wide.GetFrame(), 0);
    EXPECT_EQ(LogLines(), 2);
}

// A script's "rect=7,1,2147483648" made the frame width the lowest int, and its rows overflowed.
TEST_F(AnimationTest, FramesBeyondAnyTextureAreRefusedInsteadOfOverflowing)
{
    struct SCase
    {
        float x, y, w, h;
    };
    // Most of these values do not fit into an int, and converting such a float is undefined, so
    // they have to be refused while still floats. NaN makes ordinary comparisons false, so a test
    // for being too large would not catch it.
    const SCase cases[] = {
        {7, 1, 2147483648.0f, 16},
        {0, 0, 16, -3e9f},
        {1e30f, 0, 16, 16},
        {0, -1e30f, 16, 16},
        {0, 0, std::numeric_limits<float>::quiet_NaN(), 16},
    };
    const HTEXTURE sheet = LoadSheet();
    for (const SCase& c : cases)
    {
        CAnimation anim(sheet, 4, 10, c.x, c.y, c.w, c.h);
        anim.SetFrame(3);
        EXPECT_EQ(anim.GetFrame(), 0) << c.x << " " << c.y << " " << c.w << " " << c.h;
    }
    EXPECT_EQ(LogLines(), static_cast<int>(std::size(cases)));
}

TEST_F(AnimationTest, TheLastOfTwoBillionFramesLiesRowsBelowWithoutOverflow)
{
    CAnimation anim(LoadSheet(), std::numeric_limits<int>::max(), 10, 0, 0, 256, 16);
    anim.SetFrame(-1);
    EXPECT_EQ(anim.GetFrame(), std::numeric_limits<int>::max() - 1);
    // One frame a row: the first row holds frame 0, so the last lies that many rows further down.
    const STexel origin = FrameOrigin(anim);
    EXPECT_EQ(origin.x, 0);
    // About 3.4e10 texels, far more than an int holds, so the row offset has to be worked out in
    // floating point.
    EXPECT_FLOAT_EQ(origin.y, 16.0f * static_cast<float>(std::numeric_limits<int>::max() - 1));
    EXPECT_EQ(LogLines(), 0);
}

TEST_F(AnimationTest, NegativeFrameRateDoesNotHangTheUpdate)
{
    CAnimation anim(LoadSheet(), 4, -10, 0, 0, 16, 16);
    anim.Play();
    // At -10 fps a frame would last -0.1 s, and taking that off the gathered time makes it grow
    // instead of using it up.
    anim.Update(0.1f);
    anim.Update(0.1f);
    EXPECT_EQ(anim.GetFrame(), 0);
    EXPECT_EQ(LogLines(), 1);
}

TEST_F(AnimationTest, AnimationWithoutFramesDoesNotDivideByZero)
{
    CAnimation anim(LoadSheet(), 0, 10, 0, 0, 16, 16);
    anim.Play();
    anim.Update(0.1f);
    anim.Update(0.1f);
    // Wrapping by a count of 0 would divide by zero, so the frame stays 0 for whatever number is
    // asked.
    anim.SetFrame(-1);
    EXPECT_EQ(anim.GetFrame(), 0);
    EXPECT_EQ(LogLines(), 1);
}

} // namespace
