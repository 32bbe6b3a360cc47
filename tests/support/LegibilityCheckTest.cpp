#include "support/Screenshot.h"

#include "kit/TextWatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace
{

using QLMFramework::STextDrawn;
using QLMTest::kScreenHeight;
using QLMTest::kScreenWidth;

constexpr std::uint32_t kParchment = 0xFFE8D5A8u;
constexpr std::uint32_t kInk = 0xFF3B2A1Au;

// The pictures of one text, the pixels its glyphs filled as they were drawn and the windows' frames.
struct SPictures
{
    std::vector<std::uint32_t> shown, behind, probe;
    std::vector<std::size_t> inked;
    std::vector<QLMTest::SFrameDrawn> frames;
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

// What is drawn over a text after it: nothing, a window, a board or a window opened over the right
// three fifths of its cell, or the shade of a message window.
enum class ECover
{
    None,
    Window,
    Board,
    WindowInPart,
    Shade,
};
constexpr std::uint32_t kShade = 0xB0000000u;
constexpr std::uint32_t kBoard = 0xFF6B4A2Bu;

// The text's glyphs as strokes over every other column of its cell, its inked pixels as they are
// drawn: in the colour drawn (its own, unless a faulty draw shows another) over the ground in the
// picture shown, in the probe's fill in the probe; a window drawn after it hides them in both, a
// board or a window's frame hides those under it and the ground there, a shade darkens both.
void Write(SPictures& pictures, const STextDrawn& text, ECover cover, std::uint32_t drawn)
{
    const int boardLeft = static_cast<int>(text.x1 + (text.x2 - text.x1) * 2.0f / 5.0f);
    for (int y = static_cast<int>(text.y1); y < static_cast<int>(text.y2); ++y)
        for (int x = static_cast<int>(text.x1); x < static_cast<int>(text.x2); x += 2)
        {
            const auto i = static_cast<std::size_t>(y * kScreenWidth + x);
            pictures.inked.push_back(i);
            if (cover == ECover::Window)
                continue;
            pictures.shown[i] = Over(drawn, pictures.behind[i]);
            pictures.probe[i] = QLMTest::kProbeFill;
            if (cover == ECover::Shade)
            {
                pictures.shown[i] = Over(kShade, pictures.shown[i]);
                pictures.probe[i] = Over(kShade, pictures.probe[i]);
            }
        }
    if (cover == ECover::Board || cover == ECover::WindowInPart)
    {
        const int top = static_cast<int>(text.y1) - 4, right = static_cast<int>(text.x2) + 4,
                  bottom = static_cast<int>(text.y2) + 4;
        for (int y = top; y < bottom; ++y)
            for (int x = boardLeft; x < right; ++x)
            {
                const auto i = static_cast<std::size_t>(y * kScreenWidth + x);
                pictures.shown[i] = pictures.behind[i] = pictures.probe[i] = kBoard;
            }
        if (cover == ECover::WindowInPart)
            pictures.frames.push_back({"WindowOptimal",
                                       {static_cast<float>(boardLeft), static_cast<float>(top),
                                        static_cast<float>(right), static_cast<float>(bottom)},
                                       {},
                                       1});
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

// The check is handed texts a player cannot read, sees only in part or that leave their box, each
// beside one that passes, so that it is known to fail where it must. A text is judged by the pixels
// drawn, so a draw that does not show the text's colour, or a ground as busy as its letters, fails.
TEST(LegibilityCheckTest, FailsOnTextsAPlayerCannotReadAndPassesTheReadableOnes)
{
    struct SCase
    {
        const char* what;
        std::uint32_t ground, busy;
        STextDrawn text;
        ECover cover;
        bool reads;
        // The colour its glyphs show, when a faulty draw shows another than the text's own.
        std::optional<std::uint32_t> drawn = std::nullopt;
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
        {"dark ink three fifths under a board drawn after it", kParchment, kParchment, Text("Halved", kInk),
         ECover::Board, false},
        {"a text of its ground's colour three fifths under a board drawn after it", kParchment, kParchment,
         Text("Hidden", kParchment), ECover::Board, false},
        {"dark ink three fifths behind a window opened over it", kParchment, kParchment, Text("Behind", kInk),
         ECover::WindowInPart, true},
        {"dark ink that does not show", kParchment, kParchment, Text("Blank", kInk), ECover::None, false,
         0x00000000u},
        {"dark ink drawn white, its colour lost", kParchment, kParchment, Text("Untinted", kInk),
         ECover::None, false, 0xFFFFFFFFu},
        {"black on a busy ground of black and white", 0xFF000000u, 0xFFFFFFFFu, Text("Checker", 0xFF000000u),
         ECover::None, false},
        {"black on a busy ground of white and light grey", 0xFFFFFFFFu, 0xFFC0C0C0u,
         Text("Checker", 0xFF000000u), ECover::None, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        SPictures pictures = Ground(c.ground, c.busy);
        Write(pictures, c.text, c.cover, c.drawn.value_or(c.text.color));
        const ::testing::AssertionResult verdict = QLMTest::TextsReadAndFit(
            {c.text}, pictures.shown, pictures.behind, pictures.probe, {pictures.inked}, pictures.frames);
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
// The letters are judged, not the cell round them, which a font makes reach well past its ink.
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
        // Where the cell round the letters ends below, when it reaches past them.
        float cellBottom = 0.0f;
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
        {"its cell past its box and the rim, its letters inside both",
         Boxed(Text("Tall", kInk), 430.0f),
         {Frame(440.0f)},
         true,
         290.0f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        SPictures pictures = Ground(kParchment, kParchment);
        Write(pictures, c.text, ECover::None, c.text.color);
        STextDrawn cell = c.text;
        cell.y2 = std::max(cell.y2, c.cellBottom);
        const ::testing::AssertionResult verdict = QLMTest::TextsReadAndFit(
            {cell}, pictures.shown, pictures.behind, pictures.probe, {pictures.inked}, c.frames);
        EXPECT_EQ(static_cast<bool>(verdict), c.fits) << verdict.message();
        EXPECT_EQ(std::string(verdict.message()).find(c.text.text) != std::string::npos, !c.fits)
            << verdict.message();
    }
}

} // namespace
