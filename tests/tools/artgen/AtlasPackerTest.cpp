#include "artgen/AtlasPacker.h"

#include "artgen/ArtCatalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace
{

using namespace QLMArtGen;

struct SRun
{
    int w, h, frames;
};

// A placed run's frames where the game looks for them as it steps through the animation.
std::vector<SRect> FramesOf(int atlasWidth, const SRun& run, int x, int y)
{
    std::vector<SRect> frames;
    for (int n = 0; n < run.frames; ++n)
    {
        SRect frame{0, 0, run.w, run.h};
        FramePosition(atlasWidth, x, y, run.w, run.h, n, frame.nX, frame.nY);
        frames.push_back(frame);
    }
    return frames;
}

bool Overlap(const SRect& a, const SRect& b)
{
    return a.nX < b.nX + b.nW && b.nX < a.nX + a.nW && a.nY < b.nY + b.nH && b.nY < a.nY + a.nH;
}

// Grown by the gap on every side.
SRect Grown(const SRect& r)
{
    return {r.nX - 1, r.nY - 1, r.nW + 2, r.nH + 2};
}

TEST(AtlasPackerTest, RunsGoAsHighAsTheyFitThenLeftAndWrapFromTheLeftEdge)
{
    struct SCase
    {
        const char* what;
        int width;
        std::vector<SRun> runs;
        std::vector<std::pair<int, int>> firstFrames;
        int height;
    };
    const SCase cases[] = {
        {"a run follows another one texel on", 100, {{10, 10, 3}, {10, 10, 3}}, {{0, 0}, {31, 0}}, 10},
        // Three frames fit right of the first picture; the rest go on from the left edge one row
        // down, which must clear the first picture and its gap, so the run starts a texel lower.
        {"a run starts mid-row and wraps", 100, {{30, 10, 1}, {20, 10, 5}}, {{0, 0}, {31, 1}}, 21},
        // Two frames a row: three rows and a half; the small picture takes the free corner.
        {"a long run fills rows from the corner", 50, {{20, 10, 7}, {5, 5, 1}}, {{0, 0}, {41, 0}}, 40},
        {"a lower picture fills the space beside a tall one",
         64,
         {{32, 16, 1}, {8, 8, 1}},
         {{0, 0}, {33, 0}},
         16},
        {"what does not fit beside goes below", 40, {{32, 16, 1}, {8, 8, 1}}, {{0, 0}, {0, 17}}, 25},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CAtlasPacker packer(c.width);
        for (std::size_t i = 0; i < c.runs.size(); ++i)
        {
            int x = -1, y = -1;
            ASSERT_TRUE(packer.Place(c.runs[i].w, c.runs[i].h, c.runs[i].frames, x, y));
            EXPECT_EQ(std::make_pair(x, y), c.firstFrames[i]) << "run " << i;
        }
        EXPECT_EQ(packer.Height(), c.height);
    }
}

// Many runs of many sizes, the way the game's pictures come: inside the atlas, the frames of a
// run apart from each other and every two runs a texel apart at least, corners included.
TEST(AtlasPackerTest, NoTwoPicturesTouchAndNoFrameLeavesTheAtlas)
{
    struct SCase
    {
        int width;
        std::uint32_t seed;
        int runs;
    };
    const SCase cases[] = {{64, 1, 40}, {100, 2, 60}, {333, 3, 80}, {1024, 4, 120}, {2048, 5, 60}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " wide, seed " << c.seed);
        std::uint32_t state = c.seed;
        auto next = [&state](int below)
        {
            state = state * 1664525u + 1013904223u;
            return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(below));
        };
        CAtlasPacker packer(c.width);
        std::vector<std::vector<SRect>> placed;
        for (int i = 0; i < c.runs; ++i)
        {
            const SRun run{1 + next(std::min(c.width, 150)), 1 + next(90), 1 + next(20)};
            int x = 0, y = 0;
            ASSERT_TRUE(packer.Place(run.w, run.h, run.frames, x, y));
            placed.push_back(FramesOf(c.width, run, x, y));
        }
        int bottom = 0;
        for (std::size_t a = 0; a < placed.size(); ++a)
            for (std::size_t f = 0; f < placed[a].size(); ++f)
            {
                const SRect& frame = placed[a][f];
                ASSERT_GE(frame.nX, 0);
                ASSERT_GE(frame.nY, 0);
                ASSERT_LE(frame.nX + frame.nW, c.width);
                bottom = std::max(bottom, frame.nY + frame.nH);
                for (std::size_t g = f + 1; g < placed[a].size(); ++g)
                    ASSERT_FALSE(Overlap(frame, placed[a][g])) << "run " << a << " frames " << f << ", " << g;
                for (std::size_t b = a + 1; b < placed.size(); ++b)
                    for (const SRect& other : placed[b])
                        ASSERT_FALSE(Overlap(Grown(frame), other)) << "runs " << a << " and " << b;
            }
        EXPECT_EQ(packer.Height(), bottom);
    }
}

TEST(AtlasPackerTest, AFrameWiderThanTheAtlasHasNoPlace)
{
    CAtlasPacker packer(64);
    int x = 0, y = 0;
    EXPECT_FALSE(packer.Place(65, 4, 1, x, y));
    EXPECT_TRUE(packer.Place(64, 4, 3, x, y)) << "as wide as the atlas: one frame a row";
    EXPECT_EQ(packer.Height(), 12);
}

} // namespace
