#include "support/Screenshot.h"

#include "kit/TextWatch.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

using QLMFramework::STextDrawn;
using QLMTest::kScreenHeight;
using QLMTest::kScreenWidth;

constexpr std::uint32_t kParchment = 0xFFE8D5A8u;
constexpr std::uint32_t kInk = 0xFF3B2A1Au;

struct SPictures
{
    std::vector<std::uint32_t> shown, behind, probe;
};

// A ground of one colour, or a fine checker of two for a busy one.
SPictures Ground(std::uint32_t a, std::uint32_t b)
{
    SPictures pictures;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            pictures.behind.push_back((x / 2 + y / 2) % 2 ? b : a);
    pictures.shown = pictures.probe = pictures.behind;
    return pictures;
}

std::uint32_t Over(std::uint32_t color, std::uint32_t ground)
{
    const std::uint32_t alpha = color >> 24;
    std::uint32_t blended = 0xFF000000u;
    for (const int shift : {16, 8, 0})
        blended |=
            ((QLMTest::Channel(color, shift) * alpha + QLMTest::Channel(ground, shift) * (255u - alpha)) /
             255u)
            << shift;
    return blended;
}

// What is drawn over a text after it: nothing, a window, or the shade of a message window.
enum class ECover
{
    None,
    Window,
    Shade,
};
constexpr std::uint32_t kShade = 0xB0000000u;

// The text's glyphs as strokes over every other column of its cell: in its colour over the ground in
// the picture shown, in the probe's fill in the probe; a window drawn after it hides them in both,
// a shade darkens both.
void Write(SPictures& pictures, const STextDrawn& text, ECover cover)
{
    for (int y = static_cast<int>(text.y1); y < static_cast<int>(text.y2); ++y)
        for (int x = static_cast<int>(text.x1); x < static_cast<int>(text.x2); x += 2)
        {
            const auto i = static_cast<std::size_t>(y * kScreenWidth + x);
            if (cover == ECover::Window)
                continue;
            pictures.shown[i] = Over(text.color, pictures.behind[i]);
            pictures.probe[i] = QLMTest::kProbeFill;
            if (cover == ECover::Shade)
            {
                pictures.shown[i] = Over(kShade, pictures.shown[i]);
                pictures.probe[i] = Over(kShade, pictures.probe[i]);
            }
        }
    if (cover != ECover::Shade)
        return;
    for (std::uint32_t& pixel : pictures.behind)
        pixel = Over(kShade, pixel);
}

STextDrawn Text(const std::string& words, std::uint32_t color)
{
    STextDrawn text;
    text.text = words;
    text.x1 = 300.0f;
    text.y1 = 200.0f;
    text.x2 = 420.0f;
    text.y2 = 218.0f;
    text.color = color;
    text.lineHeight = 18.0f;
    return text;
}

STextDrawn Boxed(STextDrawn text, float boxRight)
{
    text.bBoxed = true;
    text.boxX1 = 290.0f;
    text.boxY1 = 190.0f;
    text.boxX2 = boxRight;
    text.boxY2 = 240.0f;
    return text;
}

// The check is handed texts a player cannot read or that leave their box, each beside one that passes,
// so that it is known to fail where it must.
TEST(LegibilityCheckTest, FailsOnTextsAPlayerCannotReadAndPassesTheReadableOnes)
{
    struct SCase
    {
        const char* what;
        std::uint32_t ground, busy;
        STextDrawn text;
        ECover cover;
        bool reads;
    };
    const SCase cases[] = {
        {"dark ink on parchment", kParchment, kParchment, Text("Okay", kInk), ECover::None, true},
        {"a text of its ground's colour", kParchment, kParchment, Text("Hidden", kParchment), ECover::None,
         false},
        {"a text at about 2:1", 0xFF808080u, 0xFF808080u, Text("Faint", 0xFFBBBBBBu), ECover::None, false},
        {"inside its box", kParchment, kParchment, Boxed(Text("Fits", kInk), 430.0f), ECover::None, true},
        {"past its box's right side", kParchment, kParchment, Boxed(Text("Spills", kInk), 380.0f),
         ECover::None, false},
        {"opaque white on a busy dark ground", 0xFF202020u, 0xFF403020u, Text("Stones 12", 0xFFFFFFFFu),
         ECover::None, true},
        {"partly transparent white on a busy dark ground", 0xFF202020u, 0xFF403020u,
         Text("Stones 12", 0x40FFFFFFu), ECover::None, false},
        {"under a window drawn after it", kParchment, kParchment, Text("Hidden", kParchment), ECover::Window,
         true},
        {"under a message window's shade", kParchment, kParchment, Text("Create", kInk), ECover::Shade, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        SPictures pictures = Ground(c.ground, c.busy);
        Write(pictures, c.text, c.cover);
        const ::testing::AssertionResult verdict =
            QLMTest::TextsReadAndFit({c.text}, pictures.shown, pictures.behind, pictures.probe);
        EXPECT_EQ(static_cast<bool>(verdict), c.reads) << verdict.message();
        // A failure names the text.
        EXPECT_EQ(std::string(verdict.message()).find(c.text.text) != std::string::npos, !c.reads)
            << verdict.message();
    }
}

// A window's frame of WindowOptimal art drawn after the given number of texts, its parchment from
// x 290 to the given right edge (the wood 30 pixels wide round it).
QLMTest::SFrameDrawn Frame(float parchmentRight, std::size_t textsBefore = 0)
{
    return {"WindowOptimal",
            {260.0f, 150.0f, parchmentRight + 30.0f, 300.0f},
            {{290.0f, 180.0f, parchmentRight, 270.0f}},
            textsBefore};
}

// A text on a window stays on the frame's parchment, whatever box it was laid out in: the check is
// handed texts whose box fits but whose letters run onto the wooden rim, each beside one that passes.
TEST(LegibilityCheckTest, FailsOnTextsOverTheirWindowsRimAndPassesTheOnesOnTheParchment)
{
    // A plate laid over the window's rim after the window: a title board of its own.
    QLMTest::SFrameDrawn plate = Frame(440.0f);
    plate.drawn = {280.0f, 185.0f, 480.0f, 235.0f};
    plate.inside = {{290.0f, 190.0f, 470.0f, 230.0f}};
    // The text moved along the row.
    const auto moved = [](STextDrawn text, float left, float right)
    {
        text.x1 = left;
        text.x2 = right;
        return text;
    };
    struct SCase
    {
        const char* what;
        STextDrawn text;
        std::vector<QLMTest::SFrameDrawn> frames;
        bool fits;
    };
    const SCase cases[] = {
        {"on the parchment", Boxed(Text("Fits", kInk), 430.0f), {Frame(440.0f)}, true},
        {"inside its box but over the rim", Boxed(Text("Spills", kInk), 430.0f), {Frame(400.0f)}, false},
        {"a text of no box over the rim", Text("Spills", kInk), {Frame(400.0f)}, false},
        {"beside a window, on the island",
         moved(Text("Island", kInk), 500.0f, 620.0f),
         {Frame(440.0f)},
         true},
        {"under a frame drawn after it", Text("Below", kInk), {Frame(400.0f, 1)}, true},
        {"on a plate laid over the rim", Text("Title", kInk), {Frame(400.0f), plate}, true},
        {"over the rim of the plate",
         moved(Text("Spills", kInk), 300.0f, 478.0f),
         {Frame(440.0f), plate},
         false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        SPictures pictures = Ground(kParchment, kParchment);
        Write(pictures, c.text, ECover::None);
        const ::testing::AssertionResult verdict =
            QLMTest::TextsReadAndFit({c.text}, pictures.shown, pictures.behind, pictures.probe, c.frames);
        EXPECT_EQ(static_cast<bool>(verdict), c.fits) << verdict.message();
        EXPECT_EQ(std::string(verdict.message()).find(c.text.text) != std::string::npos, !c.fits)
            << verdict.message();
    }
}

} // namespace
