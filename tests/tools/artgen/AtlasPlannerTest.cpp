/*
 * Checks that trimming and packing change where a picture is stored but not what it shows on
 * screen. The helper class takes manifest text through parsing, catalog building and TrimAndPack,
 * paints the planned textures when a texel is first asked for, and reads texels back relative to
 * the hot spot. The texel tests resolve the same text twice, loose as the reference and with
 * atlases as the subject, and compare the two. The other tests compare placements for two manifest
 * orders and match the faults reported while trimming and packing.
 */
#include "artgen/AtlasPlanner.h"

#include "artgen/TextureCanvas.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace QLMArtGen;

// One manifest file resolved with or without packing, its textures painted.
class CResolved
{
public:
    // The errors vector belongs to the caller and must be empty on entry, because the check after
    // parsing fails on anything left in it. Later steps get the same vector and nothing here
    // checks it again, so each test looks at it once the object is built.
    CResolved(const std::string& text, EPacking packing, std::vector<std::string>& errors)
    {
        std::vector<SArtFile> files = {ParseArtFile(text, "pack.art", errors)};
        EXPECT_TRUE(errors.empty()) << "the fixture itself must read cleanly: " << errors.front();
        m_Catalog = BuildCatalog(std::move(files), packing, errors);
        TrimAndPack(m_Catalog, errors);
    }

    const SArtEntry& Entry(const std::string& name) const
    {
        for (const SArtEntry& e : m_Catalog.Files.at(0).Entries)
            if (e.sName == name)
                return e;
        // The throw fails the running test, so a misspelt entry name cannot pass as an empty
        // result.
        throw std::out_of_range(name);
    }
    const SPlacement& Placement(const std::string& name) const
    {
        // Placements are keyed by the address of the entry inside this catalog. A copy of the
        // entry would not be found, so the lookup goes through Entry, which returns a reference.
        return m_Catalog.Placements.at(&Entry(name));
    }
    const STexturePlan& Plan(const std::string& name) const
    {
        for (const STexturePlan& plan : m_Catalog.Textures)
            if (plan.sName == name)
                return plan;
        throw std::out_of_range(name);
    }
    const CTextureCanvas& Canvas(const std::string& texture)
    {
        // The reference is to the map's own slot, so filling it below caches the painted texture.
        // OnScreen comes here for each texel on a frame, and repainting every time would be very
        // slow.
        std::unique_ptr<CTextureCanvas>& canvas = m_Canvases[texture];
        if (!canvas)
        {
            const STexturePlan& plan = Plan(texture);
            canvas = std::make_unique<CTextureCanvas>(plan.nWidth, plan.nHeight);
            canvas->PaintPlan(plan);
        }
        return *canvas;
    }
    // The texel of frame n that lands (x, y) screen pixels from the point the picture is drawn at,
    // stepping through the frames as the game does; transparent off the frame.
    std::uint32_t OnScreen(const std::string& name, int n, int x, int y)
    {
        const SPlacement& placed = Placement(name);
        const SRect& r = placed.Rect;
        int frameX = r.nX, frameY = r.nY;
        // The wrap depends on the width of the texture that holds the run, so the width comes from
        // that plan. With 34x24 frames alone on the 96 wide sheet, two fit in a row (68) and the
        // third (102) starts the next row.
        FramePosition(Plan(placed.sTexture).nWidth, r.nX, r.nY, r.nW, r.nH, n, frameX, frameY);
        // Adding the hot spot turns a screen offset into a texel of the frame. If the cut starts
        // at column 9, hot spot 20 becomes 11, and x = -10 reads column 1 of the cut, which is
        // column 10 of the whole picture.
        const int u = x + static_cast<int>(placed.fHotX), v = y + static_cast<int>(placed.fHotY);
        // Without this check a trimmed frame would read its neighbours in the atlas. Returning 0
        // also lets the area cut away compare equal to the transparent texels of the whole
        // picture.
        if (u < 0 || v < 0 || u >= r.nW || v >= r.nH)
            return 0;
        return Canvas(placed.sTexture).Texel(frameX + u, frameY + v);
    }

    SCatalog m_Catalog;

private:
    std::map<std::string, std::unique_ptr<CTextureCanvas>> m_Canvases;
};

const char* const kAtlas = "atlas Sheet\n    group = 1\n    width = 96\n";

// A trimmed picture keeps the box its frames show and a transparent texel round it where the frame
// has room, moves its hot spot with the cut, and shows every texel where the whole picture did.
TEST(AtlasPlannerTest, TrimmingKeepsWhatTheFramesShowWhereItWasOnScreen)
{
    struct SCase
    {
        const char* what;
        const char* entry; // named P, hot spot 20, 12
        SRect cut;
    };
    // The first rectangle covers columns 10 to 17 and rows 5 to 10, and a texel more on each side
    // gives 9, 4, 10, 8. The moving one stands at 2,2, then 5,3, then 8,4, so its frames together
    // cover columns 2 to 11 and rows 2 to 7, which grow to 1, 1, 12, 8. The ellipse spans 10.5 to
    // 18.5, touches columns 10 to 18 and keeps 9 to 19.
    const SCase cases[] = {
        {"a box in the middle",
         "sprite P\n    size = 40x30\n    draw = rect box=10,5,8,6 fill=FF2040\n",
         {9, 4, 10, 8}},
        {"a box in the corner has no margin past the edge",
         "sprite P\n    size = 40x30\n    draw = rect box=0,0,5,5 fill=FF2040\n",
         {0, 0, 6, 6}},
        {"soft edges count while they show at all",
         "sprite P\n    size = 40x30\n    draw = ellipse box=10.5,5.5,8,6 fill=radial:FF2040..10FF2040\n",
         {9, 4, 11, 9}},
        {"the frames' boxes together",
         "animation P\n    size = 40x30\n    frames = 3\n    fps = 5\n    draw = rect box=2,2,4,4 "
         "fill=FF2040 "
         "move=3,1\n",
         {1, 1, 12, 8}},
        {"every frame shows what it has",
         "animation P\n    size = 40x30\n    frames = 3\n    fps = 5\n    draw = rect box=30,20,6,6 "
         "fill=FF2040 "
         "frames=0\n    draw = ellipse box=4,4,10,10 fill=4020FF frames=2\n",
         {3, 3, 34, 24}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string picture = std::string(c.entry) + "    group = 1\n    hotspot = 20, 12\n";
        for (const bool packed : {true, false})
        {
            SCOPED_TRACE(packed ? "in the atlas" : "on its own texture");
            const std::string text = packed ? kAtlas + picture + "    trim = yes\n    atlas = Sheet\n"
                                            : picture + "    trim = yes\n";
            std::vector<std::string> errors;
            // The text asks for trimming here too, but LOOSE leaves the picture whole, which makes
            // it the reference.
            CResolved whole(text, EPacking::LOOSE, errors);
            CResolved trimmed(text, EPacking::ATLASES, errors);
            ASSERT_TRUE(errors.empty()) << errors.front();
            SRect cut;
            // The cut is worked out from the entry itself, so it can be checked before looking at
            // what the packer did with it.
            ASSERT_TRUE(FindTrim(whole.Entry("P"), cut));
            EXPECT_EQ(cut, c.cut);
            const SPlacement& placed = trimmed.Placement("P");
            EXPECT_EQ(placed.sTexture, packed ? "Sheet" : "P");
            EXPECT_EQ(placed.Rect.nW, c.cut.nW);
            EXPECT_EQ(placed.Rect.nH, c.cut.nH);
            EXPECT_EQ(placed.fHotX, 20.0 - c.cut.nX);
            EXPECT_EQ(placed.fHotY, 12.0 - c.cut.nY);
            const SArtEntry& e = whole.Entry("P");
            int shown = 0;
            // With hot spot 20, 12 in a 40x30 picture, these ranges visit each texel of the whole
            // frame once, including those the trim removed.
            for (int n = 0; n < e.nFrames; ++n)
                for (int y = -12; y < 18; ++y)
                    for (int x = -20; x < 20; ++x)
                    {
                        const std::uint32_t texel = whole.OnScreen("P", n, x, y);
                        // Counts visible texels, since two blank pictures would also compare
                        // equal.
                        shown += (texel >> 24) != 0;
                        ASSERT_EQ(trimmed.OnScreen("P", n, x, y), texel)
                            << "frame " << n << " at " << x << "," << y;
                    }
            EXPECT_GT(shown, 0);
        }
    }
}

// A sprite showing part of a packed picture shows the same texels, wherever the picture went.
TEST(AtlasPlannerTest, ASpriteShowingPartOfAPackedPictureFollowsIt)
{
    // P keeps 9, 4, 22, 18 after trimming, and the part's rectangle 12, 8, 6, 4 lies inside that.
    // Its corner is therefore at 3, 4 in the trimmed picture, and both that shift and P's place on
    // the sheet must reach the part.
    const std::string text =
        std::string(kAtlas) +
        "sprite Wide\n    group = 1\n    size = 60x10\n    atlas = Sheet\n"
        "    draw = rect fill=30FF30\n"
        "sprite P\n    group = 1\n    size = 40x30\n    atlas = Sheet\n    trim = yes\n"
        "    draw = rect box=10,5,20,16 fill=horizontal:FF2040..2040FF\n"
        "sprite Part\n    group = 1\n    texture = P\n    rect = 12, 8, 6, 4\n    hotspot = 3, 2\n";
    std::vector<std::string> errors;
    CResolved whole(text, EPacking::LOOSE, errors);
    CResolved packed(text, EPacking::ATLASES, errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(packed.Placement("Part").sTexture, "Sheet");
    // The part has no trim of its own, so its hot spot stays as written although P's picture was
    // cut.
    EXPECT_EQ(packed.Placement("Part").fHotX, 3.0);
    for (int y = -2; y < 2; ++y)
        for (int x = -3; x < 3; ++x)
        {
            ASSERT_EQ(packed.OnScreen("Part", 0, x, y), whole.OnScreen("Part", 0, x, y)) << x << "," << y;
            ASSERT_NE(whole.OnScreen("Part", 0, x, y) >> 24, 0u);
        }
}

// Sorted by size and name, the pictures land in the same places whatever order the manifest
// lists them in.
TEST(AtlasPlannerTest, TheOrderOfTheEntriesDoesNotMoveThePictures)
{
    // A and B have the same size, so only their names can decide which is placed first.
    const std::string a =
        "sprite A\n    group = 1\n    size = 20x20\n    atlas = Sheet\n    draw = rect fill=FF0000\n";
    const std::string b =
        "sprite B\n    group = 1\n    size = 20x20\n    atlas = Sheet\n    draw = rect fill=00FF00\n";
    const std::string c = "animation C\n    group = 1\n    size = 30x12\n    frames = 5\n    fps = 5\n"
                          "    atlas = Sheet\n    draw = rect fill=0000FF\n";
    std::vector<std::string> errors;
    CResolved first(std::string(kAtlas) + a + b + c, EPacking::ATLASES, errors);
    // The atlas entry stands between its pictures here, so two of them name it before it is
    // declared.
    CResolved second(c + b + kAtlas + a, EPacking::ATLASES, errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    for (const char* name : {"A", "B", "C"})
    {
        EXPECT_EQ(first.Placement(name).Rect, second.Placement(name).Rect) << name;
    }
    EXPECT_EQ(first.Plan("Sheet").nHeight, second.Plan("Sheet").nHeight);
}

TEST(AtlasPlannerTest, FaultsFoundWhilePackingNameTheirPlace)
{
    struct SCase
    {
        const char* text;
        const char* position;
        const char* fragment;
    };
    const SCase cases[] = {
        {"atlas Tall\n    group = 1\n    width = 64\n"
         "sprite A\n    group = 1\n    size = 64x4000\n    atlas = Tall\n"
         "sprite B\n    group = 1\n    size = 64x200\n    atlas = Tall\n",
         "pack.art:1", "atlas 'Tall' would be 4201 pixels high, over 4096"},
        {"sprite Empty\n    group = 1\n    size = 8x8\n    trim = yes\n", "pack.art:1",
         "trim = yes, but 'Empty' shows nothing to keep"},
        {"sprite P\n    group = 1\n    size = 40x30\n    trim = yes\n    draw = rect box=10,5,8,6 "
         "fill=FFFFFF\n"
         "sprite Corner\n    group = 1\n    texture = P\n    rect = 0, 0, 12, 12\n",
         "pack.art:6", "the rectangle reaches past what trimming keeps of 'P' (9, 4, 10, 8)"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.fragment);
        std::vector<std::string> errors;
        CResolved resolved(c.text, EPacking::ATLASES, errors);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind(std::string(c.position) + ": ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.fragment), std::string::npos) << errors[0];
        // The expected fault has to go first, or the check in the next constructor would take it
        // for a parsing error.
        errors.clear();
        CResolved loose(c.text, EPacking::LOOSE, errors);
        EXPECT_TRUE(errors.empty()) << "loose, nothing is packed or trimmed: " << errors.front();
    }
}

} // namespace
