#include "artgen/TextureCanvas.h"

#include "artgen/ScriptWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace QLMArtGen;

std::uint32_t Alpha(std::uint32_t argb)
{
    return argb >> 24;
}

int Channel(std::uint32_t argb, int shift)
{
    return static_cast<int>((argb >> shift) & 0xFF);
}

// Labels load fonts into caches that live as long as the process; free them after the last test.
class CFontCacheRelease : public ::testing::Environment
{
public:
    void TearDown() override { ReleaseFontCaches(); }
};

const ::testing::Environment* const kFontCacheRelease =
    ::testing::AddGlobalTestEnvironment(new CFontCacheRelease);

// Reads an entry from manifest text and paints its own texture.
class TextureCanvasTest : public ::testing::Test
{
protected:
    const STexturePlan& Paint(const std::string& text)
    {
        std::vector<std::string> errors;
        std::vector<SArtFile> files = {ParseArtFile(text, "canvas.art", errors)};
        m_Catalog = BuildCatalog(std::move(files), EPacking::LOOSE, errors);
        EXPECT_TRUE(errors.empty()) << errors.front();
        const STexturePlan& plan = m_Catalog.Textures.at(0);
        m_pCanvas = std::make_unique<CTextureCanvas>(plan.nWidth, plan.nHeight);
        m_pCanvas->PaintPlan(plan);
        return plan;
    }
    std::uint32_t Texel(int x, int y) const { return m_pCanvas->Texel(x, y); }

    SCatalog m_Catalog;
    std::unique_ptr<CTextureCanvas> m_pCanvas;
};

TEST_F(TextureCanvasTest, ShapesAreOpaqueInsideAndTransparentOutside)
{
    struct SCase
    {
        const char* draw;
        std::vector<std::pair<int, int>> inside, outside;
    };
    const SCase cases[] = {
        {"rect box=8,8,16,8", {{8, 8}, {23, 15}}, {{7, 8}, {24, 12}, {16, 16}}},
        {"ellipse", {{16, 16}, {1, 16}, {16, 30}}, {{1, 1}, {30, 30}}},
        {"roundrect radius=10", {{16, 16}, {0, 16}, {16, 0}}, {{0, 0}, {31, 31}}},
        {"star tips=4 inner=0.2", {{16, 16}, {16, 8}, {24, 16}}, {{4, 4}, {27, 27}}},
        {"polygon points=0,0,31,0,0,31", {{2, 2}, {20, 5}}, {{28, 28}, {20, 20}}},
        {"rect box=14,0,4,32 angle=90", {{2, 16}, {29, 15}}, {{16, 2}, {16, 29}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.draw);
        Paint(std::string("sprite S\n    group = 1\n    size = 32x32\n    draw = ") + c.draw +
              " fill=FF2040\n");
        for (const auto& [x, y] : c.inside)
            EXPECT_EQ(Texel(x, y), 0xFFFF2040u) << x << "," << y;
        for (const auto& [x, y] : c.outside)
            EXPECT_EQ(Alpha(Texel(x, y)), 0u) << x << "," << y;
    }
}

TEST_F(TextureCanvasTest, FillsAndOutlinesTakeTheirColours)
{
    Paint("sprite S\n    group = 1\n    size = 40x40\n"
          "    draw = rect box=0,0,40,20 fill=vertical:FF0000..0000FF\n"
          "    draw = rect box=0,20,20,20 fill=horizontal:00FF00..FFFFFF\n"
          "    draw = ellipse box=20,20,20,20 fill=radial:FFFFFF..00FFFFFF outline=000000 line=2\n");
    // The gradients run from their first colour at the top or left to the second.
    EXPECT_GT(Channel(Texel(10, 0), 16), 230);
    EXPECT_LT(Channel(Texel(10, 0), 0), 25);
    EXPECT_LT(Channel(Texel(10, 19), 16), 25);
    EXPECT_GT(Channel(Texel(10, 19), 0), 230);
    EXPECT_EQ(Channel(Texel(0, 30), 8), 0xFF);
    EXPECT_LT(Channel(Texel(0, 30), 16), 25);
    EXPECT_GT(Channel(Texel(19, 22), 16), 230);
    // A radial fill is solid at the centre and fades out towards the rim; the outline is drawn on top.
    EXPECT_GE(Alpha(Texel(30, 30)), 220u);
    EXPECT_LT(Alpha(Texel(30, 37)), Alpha(Texel(30, 32)));
    EXPECT_EQ(Texel(30, 39) & 0x00FFFFFFu, 0u);
    EXPECT_GT(Alpha(Texel(30, 39)), 100u);
}

TEST_F(TextureCanvasTest, HalfTransparentPaintKeepsItsStraightColour)
{
    Paint("sprite S\n    group = 1\n    size = 8x8\n    draw = rect fill=80FF8000\n");
    const std::uint32_t texel = Texel(4, 4);
    EXPECT_EQ(Alpha(texel), 0x80u);
    EXPECT_EQ(Channel(texel, 16), 0xFF);
    EXPECT_NEAR(Channel(texel, 8), 0x80, 1);
    EXPECT_EQ(Channel(texel, 0), 0);
}

TEST_F(TextureCanvasTest, AButtonIsLighterBelowWhereTheMouseIsOver)
{
    const STexturePlan& plan = Paint("texture B\n    group = 1\n    size = 40x20\n    layout = button\n"
                                     "    draw = roundrect box=2,2,36,16 radius=6 fill=305090\n"
                                     "    draw = rect box=4,4,4,4 fill=FF0000 only=rest\n");
    ASSERT_EQ(plan.nHeight, 40);
    const std::uint32_t rest = Texel(20, 10), hover = Texel(20, 30);
    EXPECT_EQ(rest, 0xFF305090u);
    EXPECT_EQ(Alpha(hover), 0xFFu);
    for (int shift : {16, 8, 0})
        EXPECT_GT(Channel(hover, shift), Channel(rest, shift) + 20);
    // Only what is painted gets lighter: the corners stay clear in both halves.
    EXPECT_EQ(Alpha(Texel(0, 0)), 0u);
    EXPECT_EQ(Alpha(Texel(0, 20)), 0u);
    EXPECT_EQ(Texel(5, 5), 0xFFFF0000u);
    EXPECT_NE(Channel(Texel(5, 25), 16), 0xFF) << "the rest-only layer is missing below";
}

// With "hover = drawn" the look under the mouse is the picture as it is at rest, in its own
// colours, with only what the hover's own draw lines add.
TEST_F(TextureCanvasTest, AButtonWhoseHoverIsDrawnKeepsItsColoursAndAddsItsHoverLines)
{
    Paint("texture B\n    group = 1\n    size = 40x20\n    layout = button\n    hover = drawn\n"
          "    draw = roundrect box=2,2,36,16 radius=6 fill=305090\n"
          "    draw = rect box=4,4,4,4 fill=FFD040 only=hover\n");
    EXPECT_EQ(Texel(20, 10), 0xFF305090u);
    EXPECT_EQ(Texel(20, 30), 0xFF305090u) << "not lightened";
    EXPECT_EQ(Texel(5, 25), 0xFFFFD040u) << "the hover's own line";
    EXPECT_EQ(Texel(5, 5), 0xFF305090u) << "only under the mouse";
}

TEST_F(TextureCanvasTest, ACheckBoxShowsItsTickOnlyWhenOn)
{
    Paint("texture C\n    group = 1\n    size = 24x24\n    layout = checkbox\n"
          "    draw = rect box=1,1,22,22 fill=F0F0F0 outline=202020\n");
    // The tick passes through the lower middle of the box.
    const int x = 10, y = 17;
    EXPECT_EQ(Texel(x, y), 0xFFF0F0F0u);
    const std::uint32_t on = Texel(x, 24 + y);
    EXPECT_GT(Channel(on, 8), Channel(on, 16) + 40) << "green tick";
    EXPECT_EQ(Texel(3, 3), Texel(3, 27)) << "the rest of the box is the same";
}

TEST_F(TextureCanvasTest, AnimationFramesChangeAndStayInsideTheirCell)
{
    Paint("animation A\n    group = 1\n    size = 20x20\n    frames = 3\n    fps = 5\n"
          "    draw = rect box=0,8,4,4 move=8,0 fill=FFFFFF\n"
          "    draw = rect box=15,15,20,20 fill=0000FF\n");
    // The square moves 8 pixels a frame, each frame within its own 20-pixel cell.
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        const int left = frame * 20;
        EXPECT_EQ(Texel(left + frame * 8 + 1, 9), 0xFFFFFFFFu);
        EXPECT_EQ(Alpha(Texel(left + ((frame + 1) % 3) * 8 + 1, 9)), 0u);
    }
    // A square that runs past its cell is cut at the edge instead of painting into the next frame.
    EXPECT_EQ(Texel(19, 16), 0xFF0000FFu);
    EXPECT_EQ(Alpha(Texel(21, 16)), 0u);
}

TEST_F(TextureCanvasTest, PathsFollowTheirLinesAndCurves)
{
    struct SCase
    {
        const char* draw;
        std::vector<std::pair<int, int>> inside, outside;
    };
    const SCase cases[] = {
        // A square drawn with lines, and two figures in one path.
        {"path d=\"M 4,4 L 12,4 L 12,12 L 4,12 Z M 20,20 L 28,20 L 28,28 Z\" fill=FF2040",
         {{5, 5}, {11, 11}, {27, 21}},
         {{14, 8}, {21, 27}, {2, 2}}},
        // A cubic arch over the base line bulges up to three quarters of its control height.
        {"path d=\"M 2,30 C 2,2 30,2 30,30 Z\" fill=FF2040", {{16, 12}, {6, 26}}, {{16, 6}, {2, 2}}},
        // A quadratic reaches half its control height.
        {"path d=\"M 0,30 Q 16,2 32,30 Z\" fill=FF2040", {{16, 18}}, {{16, 13}, {2, 20}}},
        // An open path with only an outline is a stroke with round ends.
        {"path d=\"M 8,16 L 24,16\" outline=FF2040 line=4",
         {{16, 15}, {16, 17}, {7, 16}},
         {{16, 20}, {4, 16}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.draw);
        Paint(std::string("sprite S\n    group = 1\n    size = 32x32\n    draw = ") + c.draw + "\n");
        for (const auto& [x, y] : c.inside)
            EXPECT_EQ(Texel(x, y), 0xFFFF2040u) << x << "," << y;
        for (const auto& [x, y] : c.outside)
            EXPECT_EQ(Alpha(Texel(x, y)), 0u) << x << "," << y;
    }
}

TEST_F(TextureCanvasTest, ALayerGivenFramesIsPaintedOnlyInThem)
{
    Paint("animation A\n    group = 1\n    size = 10x10\n    frames = 4\n    fps = 1\n"
          "    draw = rect fill=0000FF\n"
          "    draw = rect box=2,2,6,6 fill=FF0000 frames=1..2\n"
          "    draw = rect box=4,4,2,2 fill=00FF00 frames=3\n");
    const std::uint32_t expected[] = {0xFF0000FFu, 0xFFFF0000u, 0xFFFF0000u, 0xFF00FF00u};
    for (int frame = 0; frame < 4; ++frame)
        EXPECT_EQ(Texel(frame * 10 + 5, 5), expected[frame]) << frame;
    EXPECT_EQ(Texel(35, 3), 0xFF0000FFu) << "frame 3 has no red square";
}

TEST_F(TextureCanvasTest, AnErasingLayerClearsOnlyWhatWasPaintedBeforeIt)
{
    Paint("sprite Cut\n    group = 1\n    size = 30x10\n"
          "    draw = rect fill=0000FF\n"
          "    draw = rect box=0,0,10,10 fill=000000 erase=yes\n"
          "    draw = rect box=10,0,10,10 fill=80FFFFFF erase=yes\n"
          "    draw = rect box=5,0,10,10 fill=FF0000\n");
    EXPECT_EQ(Texel(2, 5), 0u) << "erased";
    EXPECT_EQ(Texel(7, 5), 0xFFFF0000u) << "painted again after the cut";
    EXPECT_NEAR(Alpha(Texel(17, 5)), 128u, 2u) << "half erased, as the eraser's alpha says";
    EXPECT_EQ(Texel(25, 5), 0xFF0000FFu) << "beyond the cut";
}

// The pieces of a puzzle: each texture cut from a painting holds exactly its rectangle of the
// painting painted whole, so the shapes running across the cuts meet again without a seam, and the
// painting itself becomes no texture. The painting may come after the textures cut from it.
TEST(PaintingCutTest, TexturesCutFromAPaintingHoldItsTexelsAndMeetWithoutASeam)
{
    struct SPiece
    {
        const char* name;
        int x, y, w, h;
    };
    const SPiece pieces[] = {
        {"Piece_0_0", 0, 0, 13, 8},
        {"Piece_1_0", 13, 0, 17, 8},
        {"Piece_0_1", 0, 8, 13, 12},
        {"Piece_1_1", 13, 8, 17, 12},
    };
    std::string text;
    for (const SPiece& p : pieces)
        text += std::string("texture ") + p.name +
                "\n    group = 5\n    painting = Scene\n    rect = " + std::to_string(p.x) + ", " +
                std::to_string(p.y) + ", " + std::to_string(p.w) + ", " + std::to_string(p.h) + "\n";
    text += "painting Scene\n    size = 30x20\n"
            "    draw = rect fill=vertical:F0A040..2060C0\n"
            "    draw = ellipse box=6,3,18,14 fill=radial:FFFFE080..C0802040 outline=301008 line=1.5\n"
            "    draw = path d=\"M 0,19 Q 15,-6 30,19\" outline=20A040 line=2.5\n";
    std::vector<std::string> errors;
    std::vector<SArtFile> files = {ParseArtFile(text, "pieces.art", errors)};
    const SCatalog catalog = BuildCatalog(std::move(files), EPacking::ATLASES, errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    CTextureCanvas whole(30, 20);
    whole.PaintPicture(WholeCell(catalog.Files[0].Entries.back(), 0, 0, 0, EState::ANY));
    ASSERT_EQ(catalog.Textures.size(), std::size(pieces));
    for (std::size_t i = 0; i < std::size(pieces); ++i)
    {
        const SPiece& p = pieces[i];
        const STexturePlan& plan = catalog.Textures[i];
        SCOPED_TRACE(p.name);
        EXPECT_EQ(plan.sName, p.name);
        ASSERT_EQ(plan.nWidth, p.w);
        ASSERT_EQ(plan.nHeight, p.h);
        CTextureCanvas canvas(plan.nWidth, plan.nHeight);
        canvas.PaintPlan(plan);
        int differing = 0, seeThrough = 0;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
            {
                differing += canvas.Texel(x, y) != whole.Texel(p.x + x, p.y + y);
                seeThrough += Alpha(canvas.Texel(x, y)) != 255u;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(seeThrough, 0) << "the painting is opaque all over";
    }
    const std::string script = WriteArtScript(catalog.Files[0], catalog);
    EXPECT_NE(script.find("Texture \"Piece_1_1\""), std::string::npos) << script;
    EXPECT_EQ(script.find("Scene"), std::string::npos) << script;
}

TEST_F(TextureCanvasTest, ATurningLayerGoesRoundItsAxisAndHidesBehindIt)
{
    // Eight frames, an eighth of a turn each; an 8-pixel mark on a radius of 10 about x = 20.
    Paint("animation Spin\n    group = 1\n    size = 40x20\n    frames = 8\n    fps = 8\n"
          "    draw = rect box=16,8,8,4 fill=FFFFFF turn=0,10\n");
    struct SCase
    {
        int frame;
        double centreX; // where the mark's middle lies; unused while it is hidden
        int width;      // how many pixels of its row it covers
    };
    const SCase cases[] = {
        {0, 20.0, 8},  // facing the viewer
        {1, 27.07, 6}, // 10 x sin 45 to the right, narrowed to 8 x cos 45
        {2, 0.0, 0},   // edge-on
        {4, 0.0, 0},   // behind
        {7, 12.93, 6}, // coming round from the other side
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.frame);
        const int left = (c.frame % 8) * 40;
        int covered = 0, sum = 0;
        for (int x = 0; x < 40; ++x)
            if (Alpha(Texel(left + x, 10)) > 128)
            {
                ++covered;
                sum += x;
            }
        EXPECT_EQ(covered, c.width);
        if (covered > 0)
        {
            EXPECT_NEAR(static_cast<double>(sum) / covered + 0.5, c.centreX, 0.6);
        }
    }
}

TEST_F(TextureCanvasTest, LabelsDrawTheFrameNumberAndTheName)
{
    Paint("animation Count\n    group = 1\n    size = 24x24\n    frames = 2\n    fps = 5\n"
          "    draw = text label=frame font=20\n");
    std::vector<std::uint32_t> frames[2];
    int inked[2] = {0, 0};
    for (int f = 0; f < 2; ++f)
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
            {
                frames[f].push_back(Texel(f * 24 + x, y));
                inked[f] += Alpha(frames[f].back()) > 128;
            }
    EXPECT_GT(inked[0], 20);
    EXPECT_GT(inked[1], 10);
    EXPECT_NE(frames[0], frames[1]) << "a 0 and a 1";
    // Ink stays near the middle: the label is centred.
    for (int y = 0; y < 24; ++y)
        EXPECT_EQ(Alpha(frames[0][y * 24]), 0u);
}

} // namespace
