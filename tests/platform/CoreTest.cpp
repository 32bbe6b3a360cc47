/*
 * Checks a core that runs without a window: its random numbers, its reference count, whole-file
 * loading and its log. The tests make their core with new and hand it back through Release, which
 * deletes it once the count reaches zero. The reference test depends on that, since Acquire gives
 * null only while no core exists, so a core left over from an earlier test would make it fail.
 */
#include "platform/HeadlessCore.h"

#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <vector>

namespace
{

using QLMPlatform::CHeadlessCore;

TEST(CoreRandomTest, IntegersCoverBothEndsAndNothingOutside)
{
    auto* core = new CHeadlessCore();
    core->Random_Seed(12345);
    std::set<int> seen;
    // Both bounds belong to the range, so -1 to 2 has four values. The fixed seed makes every run
    // draw the same thousand numbers.
    for (int i = 0; i < 1000; ++i)
    {
        int v = core->Random_Int(-1, 2);
        ASSERT_GE(v, -1);
        ASSERT_LE(v, 2);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-1, 0, 1, 2}));
    EXPECT_EQ(core->Random_Int(5, 5), 5);
    // With the bounds reversed the first one comes back: (5, 3) gives 5, and for floats (2.0, 1.0)
    // gives 2.0.
    EXPECT_EQ(core->Random_Int(5, 3), 5);
    for (int i = 0; i < 1000; ++i)
    {
        float f = core->Random_Float(0.5f, 1.5f);
        ASSERT_GE(f, 0.5f);
        ASSERT_LE(f, 1.5f);
    }
    EXPECT_EQ(core->Random_Float(2.0f, 1.0f), 2.0f);
    core->Release();
}

TEST(CoreRandomTest, TheSameSeedRepeatsTheSequence)
{
    auto* core = new CHeadlessCore();
    core->Random_Seed(7);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i)
        first.push_back(core->Random_Int(0, 1000));
    core->Random_Seed(7);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(core->Random_Int(0, 1000), first[i]);
    core->Release();
}

// A match-three board reseeds from the clock; a headless session that played one could go its own way
// on any run while seed 0 read the wall clock.
TEST(CoreRandomTest, SeedZeroOfAHeadlessCoreIsTheTimeOfItsFramesNotTheWallClock)
{
    // Fifty frames of 0.2 seconds make 10 seconds and fifty-one make 10.2, so a seed cut to whole
    // seconds would give both the same draws and fail the last check.
    const auto drawsAfter = [](int frames)
    {
        auto* core = new CHeadlessCore();
        core->SetFrameDelta(0.2f);
        core->System_Initiate();
        for (int i = 0; i < frames; ++i)
            core->StepFrame();
        core->Random_Seed(0);
        std::vector<int> draws;
        for (int i = 0; i < 8; ++i)
            draws.push_back(core->Random_Int(0, 1 << 30));
        core->Release();
        return draws;
    };
    const std::vector<int> first = drawsAfter(50);
    EXPECT_EQ(drawsAfter(50), first);
    EXPECT_NE(drawsAfter(51), first) << "a later frame is a later time";
}

TEST(CoreReferenceTest, TheLastReleaseDeletesTheCore)
{
    EXPECT_EQ(QLMPlatform::CCore::Acquire(), nullptr);
    auto* core = new CHeadlessCore();
    QLMPlatform::CCore* held = QLMPlatform::CCore::Acquire();
    EXPECT_EQ(held, core);
    // Creating the core counts as one reference and Acquire adds another to the same object, so
    // held stays usable after the first Release.
    EXPECT_EQ(core->GetRefCount(), 2);
    core->Release();
    EXPECT_EQ(held->GetRefCount(), 1);
    held->Release();
    EXPECT_EQ(QLMPlatform::CCore::Acquire(), nullptr);
}

TEST(CoreResourceTest, LoadsWholeFilesThroughThePathRule)
{
    QLMTest::CTempFolder folder;
    std::ofstream(folder.Path() + "Notes.txt", std::ios::binary) << "abc";
    auto* core = new CHeadlessCore();
    std::uint32_t size = 0;
    void* data = core->Resource_Load(folder.Path() + "notes.TXT", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 3u);
    // The size counts the three bytes of the file, yet the comparison as a C string needs a zero
    // after them.
    EXPECT_STREQ(static_cast<const char*>(data), "abc");
    core->Resource_Free(data);
    EXPECT_EQ(core->Resource_Load(folder.Path() + "missing.txt", &size), nullptr);
    core->Release();
}

TEST(CoreLogTest, LinesGoToTheLogFileAsTheyAreWritten)
{
    QLMTest::CTempFolder folder;
    auto* core = new CHeadlessCore();
    core->System_Log("not kept: no file yet");
    core->System_SetState(QLMPlatform::CORE_LOGFILE, folder.Path() + "app.log");
    core->System_Log("%s%d", "count ", 3);
    core->System_Log("100%% done");
    // The file is read while the core still has it as its log, so lines must not wait in a buffer
    // until Release.
    EXPECT_EQ(QLMTest::ReadFile(folder.Path() + "app.log"), "count 3\n100% done\n");
    core->Release();
}

} // namespace
