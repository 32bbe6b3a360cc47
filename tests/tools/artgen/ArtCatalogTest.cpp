/*
 * Checks how parsed art entries are resolved together into texture plans with their cells, into
 * placements of sprites on textures, and into error messages with a file and line. Fixture texts
 * go through Build, which parses them one by one and hands them all to BuildCatalog, with both
 * steps adding to the same error list. Tests then find plans by name, or placements by the address
 * of an entry inside the returned catalog. The last test needs no catalog: it compares
 * FramePosition with the texture coordinates that the game's CAnimation draws on a headless core.
 */
#include "artgen/ArtCatalog.h"

#include "kit/Animation.h"
#include "platform/HeadlessCore.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace QLMArtGen;

// Reads each text as one .art file, in order, and resolves them together.
SCatalog Build(const std::vector<std::pair<std::string, std::string>>& files,
               std::vector<std::string>& errors, EPacking packing = EPacking::LOOSE)
{
    // All texts are parsed before any name is looked up, which lets an entry refer to one declared
    // in a later file.
    std::vector<SArtFile> parsed;
    for (const auto& [name, text] : files)
        parsed.push_back(ParseArtFile(text, name, errors));
    // A passing check here means that whatever a caller later finds in errors came from
    // BuildCatalog, so the caller must pass in an empty list. The streamed text is evaluated only
    // on failure, so front() is not reached on an empty vector.
    EXPECT_TRUE(errors.empty()) << "the fixtures themselves must read cleanly: " << errors.front();
    return BuildCatalog(std::move(parsed), packing, errors);
}

// Compares names exactly and returns the first match, or null when there is none. The pointer
// leads into the catalog's own Textures, so the catalog must outlive it and stay unchanged while
// it is used.
const STexturePlan* FindPlan(const SCatalog& catalog, const std::string& name)
{
    for (const STexturePlan& plan : catalog.Textures)
        if (plan.sName == name)
            return &plan;
    return nullptr;
}

// The size in an entry is that of one cell, and the texture grows to hold them all. A button
// stacks hover under rest, so 100x40 becomes 100x80. Wide has 12 frames at five to a row, which
// makes three rows and 1000x150. Few fills one row of three and is no wider than that, 300x50.
// Ruled sets three columns itself, so its seven frames take three rows with one frame in the last,
// 30x30.
TEST(ArtCatalogTest, OwnTexturesGetTheirSizeAndCells)
{
    std::vector<std::string> errors;
    const SCatalog catalog =
        Build({{"a.art", "texture Panel\n    group = 2\n    size = 64x32\n"
                         "texture Ok\n    group = 2\n    size = 100x40\n    layout = button\n"
                         "texture Box\n    group = 2\n    size = 24x24\n    layout = checkbox\n"
                         "animation Wide\n    group = 2\n    size = 200x50\n    frames = 12\n"
                         "    fps = 10\n    draw = rect fill=FFFFFF\n"
                         "animation Few\n    group = 2\n    size = 100x50\n    frames = 3\n"
                         "    fps = 10\n    draw = rect fill=FFFFFF\n"
                         "animation Ruled\n    group = 2\n    size = 10x10\n    frames = 7\n"
                         "    fps = 10\n    columns = 3\n    draw = rect fill=FFFFFF\n"}},
              errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    // The cells are top left corners in the order the plan must list them. The states run parallel
    // to them and are read with the same index, so a new case needs as many states as cells.
    struct SCase
    {
        const char* name;
        int width, height;
        std::vector<std::pair<int, int>> cells;
        std::vector<EState> states;
    };
    const SCase cases[] = {
        {"Panel", 64, 32, {{0, 0}}, {EState::ANY}},
        {"Ok", 100, 80, {{0, 0}, {0, 40}}, {EState::REST, EState::HOVER}},
        {"Box", 24, 48, {{0, 0}, {0, 24}}, {EState::OFF, EState::ON}},
        // Five 200-pixel frames fit in a 1024-pixel row.
        {"Wide",
         1000,
         150,
         {{0, 0},
          {200, 0},
          {400, 0},
          {600, 0},
          {800, 0},
          {0, 50},
          {200, 50},
          {400, 50},
          {600, 50},
          {800, 50},
          {0, 100},
          {200, 100}},
         std::vector<EState>(12, EState::ANY)},
        {"Few", 300, 50, {{0, 0}, {100, 0}, {200, 0}}, std::vector<EState>(3, EState::ANY)},
        {"Ruled",
         30,
         30,
         {{0, 0}, {10, 0}, {20, 0}, {0, 10}, {10, 10}, {20, 10}, {0, 20}},
         std::vector<EState>(7, EState::ANY)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const STexturePlan* plan = FindPlan(catalog, c.name);
        // A fatal check, since the lines below dereference the plan; it ends the whole test and
        // not just this case.
        ASSERT_NE(plan, nullptr);
        EXPECT_EQ(plan->nWidth, c.width);
        EXPECT_EQ(plan->nHeight, c.height);
        // None of these entries gives a file, so the path is made from the name.
        EXPECT_EQ(plan->sFile, std::string("Textures/") + c.name + ".png");
        EXPECT_EQ(plan->nGroup, 2);
        // The counts must agree before the loop, which takes its bound from the expected cells and
        // indexes the plan's with it.
        ASSERT_EQ(plan->Cells.size(), c.cells.size());
        for (std::size_t i = 0; i < c.cells.size(); ++i)
        {
            EXPECT_EQ(plan->Cells[i].nX, c.cells[i].first) << "cell " << i;
            EXPECT_EQ(plan->Cells[i].nY, c.cells[i].second) << "cell " << i;
            EXPECT_EQ(plan->Cells[i].eState, c.states[i]) << "cell " << i;
            // More than two cells means an animation in this table, whose cells count their frames
            // from 0. The two cells of a button or checkbox are states of a still picture and both
            // have frame 0. An animation of exactly two frames added to the table would be taken
            // for a still one here.
            EXPECT_EQ(plan->Cells[i].nFrame, static_cast<int>(c.cells.size() > 2 ? i : 0)) << "cell " << i;
        }
    }
}

// Sheet is declared in the second file but used in the first. Blink starts at 32,16 with frames 16
// wide: the first two stand at x 32 and 48, the third would start at 64, the edge of the sheet, so
// it moves to 0,32 and the fourth follows at 16,32.
TEST(ArtCatalogTest, SpritesPaintOnTheTextureTheyNameEvenInALaterFile)
{
    std::vector<std::string> errors;
    const SCatalog catalog =
        Build({{"a.art", "sprite Dot\n    group = 1\n    texture = Sheet\n    rect = 16, 0, 16, 16\n"
                         "    draw = ellipse fill=FFFFFF\n"
                         "sprite SameDot\n    group = 1\n    texture = Sheet\n    rect = 16, 0, 16, 16\n"},
               {"b.art", "texture Sheet\n    group = 1\n    size = 64x64\n"
                         "animation Blink\n    group = 1\n    texture = Sheet\n    rect = 32, 16, 16, 16\n"
                         "    frames = 4\n    fps = 8\n    draw = rect fill=FF0000\n"}},
              errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    const STexturePlan* sheet = FindPlan(catalog, "Sheet");
    ASSERT_NE(sheet, nullptr);
    // The texture's own entry has no draw lines; the dot paints once (its twin shows the same
    // pixels), the animation's frames run to the right edge and on from the left of the next row.
    std::vector<std::pair<int, int>> cells;
    for (const SCell& cell : sheet->Cells)
        cells.emplace_back(cell.nX, cell.nY);
    // The order counts as well: the texture's own cell comes first, though its entry is read after
    // the dot's, and the painters follow in the order of their files.
    const std::vector<std::pair<int, int>> expected = {{0, 0},   {16, 0}, {32, 16},
                                                       {48, 16}, {0, 32}, {16, 32}};
    EXPECT_EQ(cells, expected);
    // Placements are keyed by the address of an entry in the catalog's own Files, so an equal
    // entry parsed elsewhere would not be found. Entries[1] is SameDot, which adds no cell but
    // still needs a place to be shown from.
    const SPlacement& twin = catalog.Placements.at(&catalog.Files[0].Entries[1]);
    EXPECT_EQ(twin.sTexture, "Sheet");
    EXPECT_EQ(twin.Rect, (SRect{16, 0, 16, 16}));
}

// Files that parse without complaint one by one and hold a single fault that shows when they are
// resolved together. The position is where the message must point.
struct SCrossCase
{
    std::vector<std::pair<std::string, std::string>> files;
    const char* position; // "file:line"
    const char* fragment;
};

const char* const kSheet = "texture Sheet\n    group = 1\n    size = 64x64\n";
const char* const kDotSprite = "sprite Dot\n    group = 1\n    size = 8x8\n";
const char* const kAtlas = "atlas Pack\n    group = 1\n    width = 64\n";
// Gives the atlas a picture. An atlas that no picture names is a fault itself, and would add a
// second error to cases that look for another one.
const char* const kPacked = "sprite P\n    group = 1\n    size = 8x8\n    atlas = Pack\n";
const char* const kScene = "painting Scene\n    size = 10x10\n";

// The sizes are chosen to overstep a limit. A rectangle at 60 and 8 wide ends at 68 on a sheet of
// 64. Frames of 32 from 0,32 fill that row with two, so frame 2 would start at y 64, below the
// sheet. Five frames of 1024x1024 go one to a row and make a texture 5120 high, over 4096. In P,
// which is 8x8, a rectangle at 4 and 8 wide ends at 12. Leaf and leaf clash because file names are
// compared without regard to case.
const SCrossCase kCrossCases[] = {
    {{{"a.art", kDotSprite}, {"b.art", std::string("\n") + kDotSprite}},
     "b.art:2",
     "already declared at a.art:1"},
    {{{"a.art", "sprite S\n    group = 1\n    texture = Nowhere\n    rect = 0,0,4,4\n"}},
     "a.art:1",
     "texture 'Nowhere' is not declared"},
    {{{"a.art", std::string(kSheet) + "sprite S\n    group = 5\n    texture = Sheet\n    rect = 0,0,4,4\n"}},
     "a.art:4",
     "group 5 differs from texture 'Sheet'"},
    {{{"a.art", std::string(kSheet) + "sprite S\n    group = 1\n    texture = Sheet\n    rect = 60,0,8,8\n"}},
     "a.art:4",
     "the rectangle runs past the edge"},
    {{{"a.art", std::string(kSheet) +
                    "animation A\n    group = 1\n    texture = Sheet\n    rect = 0,32,32,32\n"
                    "    frames = 3\n    fps = 5\n"}},
     "a.art:4",
     "frame 2 runs past the edge"},
    {{{"a.art", "particle p\n    group = 1\n    sprite = Missing\n    emission = 1\n    lifetime = 1\n"
                "    life = 1\n"}},
     "a.art:1",
     "sprite 'Missing' is not declared"},
    {{{"a.art",
       "animation Dot\n    group = 1\n    size = 8x8\n    frames = 2\n    fps = 2\n"
       "particle p\n    group = 1\n    sprite = Dot\n    emission = 1\n    lifetime = 1\n    life = 1\n"}},
     "a.art:6",
     "sprite 'Dot' is not declared"},
    {{{"a.art", std::string(kDotSprite) + "particle p\n    group = 4\n    sprite = Dot\n    emission = 1\n"
                                          "    lifetime = 1\n    life = 1\n"}},
     "a.art:4",
     "group 4 differs from sprite 'Dot'"},
    {{{"a.art",
       "texture Leaf\n    group = 1\n    size = 8x8\ntexture leaf\n    group = 1\n    size = 8x8\n"}},
     "a.art:4",
     "file Textures/leaf.png is also written for 'Leaf'"},
    {{{"a.art", std::string(kSheet) + "sprite Sheet\n    group = 1\n    size = 8x8\n"}},
     "a.art:4",
     "texture 'Sheet' is already declared at a.art:1"},
    {{{"a.art", "animation Long\n    group = 1\n    size = 1024x1024\n    frames = 5\n    fps = 5\n"}},
     "a.art:1",
     "over 4096"},
    {{{"a.art", std::string(kAtlas) + "sprite S\n    group = 2\n    size = 8x8\n    atlas = Pack\n"}},
     "a.art:4",
     "group 2 differs from atlas 'Pack'"},
    {{{"a.art", "sprite S\n    group = 1\n    size = 8x8\n    atlas = Nowhere\n"}},
     "a.art:1",
     "atlas 'Nowhere' is not declared"},
    {{{"a.art", std::string("sprite S\n    group = 1\n    size = 8x8\n\n") + kAtlas}},
     "a.art:5",
     "atlas 'Pack' holds no pictures"},
    {{{"a.art", std::string(kAtlas) + "sprite S\n    group = 1\n    size = 80x8\n    atlas = Pack\n"}},
     "a.art:4",
     "frames 80 pixels wide do not fit atlas 'Pack' (64 wide)"},
    {{{"a.art",
       std::string(kAtlas) + kPacked + "sprite S\n    group = 1\n    texture = Pack\n    rect = 0,0,4,4\n"}},
     "a.art:8",
     "texture 'Pack' is an atlas"},
    {{{"a.art",
       std::string(kAtlas) + kPacked +
           "sprite S\n    group = 1\n    texture = P\n    rect = 0,0,4,4\n    draw = rect fill=FFFFFF\n"}},
     "a.art:8",
     "the draw lines would paint on 'P'"},
    {{{"a.art",
       std::string(kAtlas) + kPacked +
           "animation A\n    group = 1\n    texture = P\n    rect = 0,0,4,4\n    frames = 2\n    fps = 2\n"}},
     "a.art:8",
     "an animation cannot step through 'P'"},
    {{{"a.art",
       std::string(kAtlas) +
           "animation P\n    group = 1\n    size = 8x8\n    frames = 2\n    fps = 2\n    trim = yes\n"
           "sprite S\n    group = 1\n    texture = P\n    rect = 0,0,4,4\n"
           "sprite Other\n    group = 1\n    size = 8x8\n    atlas = Pack\n"}},
     "a.art:10",
     "'P' is a packed or trimmed animation"},
    {{{"a.art",
       std::string(kAtlas) + kPacked + "sprite S\n    group = 1\n    texture = P\n    rect = 4,4,8,8\n"}},
     "a.art:8",
     "the rectangle runs past the edge of picture 'P' (8x8)"},
    {{{"a.art",
       std::string(kAtlas) + kPacked + "sprite S\n    group = 3\n    texture = P\n    rect = 0,0,4,4\n"}},
     "a.art:8",
     "group 3 differs from picture 'P'"},
    {{{"a.art", std::string(kSheet) + "atlas Sheet\n    group = 1\n"}},
     "a.art:4",
     "texture 'Sheet' is already declared at a.art:1"},
    {{{"a.art", "texture T\n    group = 1\n    painting = Nowhere\n    rect = 0,0,4,4\n"}},
     "a.art:1",
     "painting 'Nowhere' is not declared"},
    {{{"a.art",
       std::string(kScene) + "texture T\n    group = 1\n    painting = Scene\n    rect = 6,0,8,8\n"}},
     "a.art:3",
     "the rectangle runs past the edge of painting 'Scene' (10x10)"},
    {{{"a.art", kScene}, {"b.art", kScene}}, "b.art:1", "painting 'Scene' is already declared at a.art:1"},
};

// Packing or not, a manifest has the same faults: the loose output must build wherever the packed
// one does.
TEST(ArtCatalogTest, FaultsAcrossEntriesAndFilesNameTheirPlace)
{
    for (const EPacking packing : {EPacking::LOOSE, EPacking::ATLASES})
        for (const SCrossCase& c : kCrossCases)
        {
            SCOPED_TRACE(c.fragment);
            std::vector<std::string> errors;
            // The catalog itself is dropped, as the errors are what this test reads.
            Build(c.files, errors, packing);
            // Exactly one error also shows that a fault does not set off others. When the check
            // fails with a non-empty list there are at least two errors, so errors[1] exists.
            ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[1]);
            // Searching backwards from position 0 can match at the very start and nowhere else, so
            // this tests for a prefix.
            EXPECT_EQ(errors[0].rfind(std::string(c.position) + ": ", 0), 0u) << errors[0];
            EXPECT_NE(errors[0].find(c.fragment), std::string::npos) << errors[0];
        }
}

// The same manifest gives two sets of textures. Loose output plans P as a texture of its own and
// does not plan the atlas; atlas output plans Pack alone and leaves P and Corner without a
// placement, as their position in the atlas is not settled yet.
TEST(ArtCatalogTest, PackedPicturesLeaveTheirOwnTexturesToTheLooseOutput)
{
    const std::vector<std::pair<std::string, std::string>> files = {
        {"a.art", std::string(kAtlas) + kPacked +
                      "sprite Corner\n    group = 1\n    texture = P\n"
                      "    rect = 2, 3, 4, 5\n    hotspot = 1, 1\n"}};
    struct SCase
    {
        EPacking packing;
        std::vector<std::string> textures;
        bool placed; // the packed picture and its corner have their place before packing
    };
    const SCase cases[] = {{EPacking::LOOSE, {"P"}, true}, {EPacking::ATLASES, {"Pack"}, false}};
    for (const SCase& c : cases)
    {
        std::vector<std::string> errors;
        const SCatalog catalog = Build(files, errors, c.packing);
        EXPECT_TRUE(errors.empty()) << errors.front();
        std::vector<std::string> textures;
        for (const STexturePlan& plan : catalog.Textures)
            textures.push_back(plan.sName);
        EXPECT_EQ(textures, c.textures);
        // Entry 0 is the atlas, entry 1 the packed picture P and entry 2 Corner, a rectangle cut
        // from P.
        const auto& entries = catalog.Files.at(0).Entries;
        EXPECT_EQ(catalog.Placements.count(&entries.at(1)), c.placed ? 1u : 0u);
        EXPECT_EQ(catalog.Placements.count(&entries.at(2)), c.placed ? 1u : 0u);
        if (c.placed)
        {
            // Corner names P as its texture, so its rectangle counts from the top left of P and is
            // taken over unchanged.
            const SPlacement& corner = catalog.Placements.at(&entries.at(2));
            EXPECT_EQ(corner.sTexture, "P");
            EXPECT_EQ(corner.Rect, (SRect{2, 3, 4, 5}));
            EXPECT_EQ(corner.fHotX, 1.0);
        }
    }
}

// The generator lays the frames out and the game steps through them: both must agree, or an
// animation would show slices of two frames.
TEST(ArtCatalogTest, FramesLieWhereTheGamesAnimationLooksForThem)
{
    QLMTest::CTempFolder folder;
    auto* core = new QLMPlatform::CHeadlessCore();
    struct SCase
    {
        int imageWidth, imageHeight, x, y, w, h, frames;
    };
    // In the first case 144 / 48 gives three columns, so seven frames need three rows of 32, just
    // the 96 of the image. In the second two frames fit to the right of x 128 before the row ends
    // at 256. In the third the first row holds frames at 30, 50 and 70, as one at 90 would end at
    // 110 in an image 100 wide.
    const SCase cases[] = {
        {144, 96, 0, 0, 48, 32, 7},    // an own texture of three columns, not a power of two wide
        {256, 128, 128, 0, 64, 32, 9}, // a first frame halfway along the first row
        {100, 60, 30, 10, 20, 10, 11}, // frames that do not fill the width
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.imageWidth << " wide, first frame at " << c.x);
        // The pixels do not matter, since the test compares texture coordinates and not colours.
        const std::vector<std::uint32_t> texels(static_cast<std::size_t>(c.imageWidth) * c.imageHeight,
                                                0xFFFFFFFF);
        const std::string path = folder.Path() + "sheet.png";
        QLMTest::WritePng(path, c.imageWidth, c.imageHeight, texels.data());
        const HTEXTURE tex = core->Texture_Load(path);
        ASSERT_NE(tex, 0u);
        // A quad's coordinates are fractions of the texture as the core stores it, whose size need
        // not be that of the image. Multiplying by the stored size turns them back into pixels;
        // the image's own size would give wrong positions wherever the two differ.
        const float storedWidth = static_cast<float>(core->Texture_GetWidth(tex));
        const float storedHeight = static_cast<float>(core->Texture_GetHeight(tex));
        QLMFramework::CAnimation anim(tex, c.frames, 10.0f, c.x, c.y, c.w, c.h);
        for (int n = 0; n < c.frames; ++n)
        {
            anim.SetFrame(n);
            core->Gfx_BeginScene();
            anim.Render(0.0f, 0.0f);
            // Taken while the scene is still open. The check for one quad below relies on the list
            // holding this scene's quads and none from the frames before.
            const std::vector<SQuad> quads = core->GetQuads();
            core->Gfx_EndScene();
            ASSERT_EQ(quads.size(), 1u);
            // No frame can lie at -1, so a position that is not filled in fails the comparison.
            int frameX = -1, frameY = -1;
            FramePosition(c.imageWidth, c.x, c.y, c.w, c.h, n, frameX, frameY);
            EXPECT_FLOAT_EQ(quads[0].v[0].tx * storedWidth, static_cast<float>(frameX)) << "frame " << n;
            EXPECT_FLOAT_EQ(quads[0].v[0].ty * storedHeight, static_cast<float>(frameY)) << "frame " << n;
            // Agreement is not enough, as both sides could step off the image together.
            EXPECT_LE(frameX + c.w, c.imageWidth);
            EXPECT_LE(frameY + c.h, c.imageHeight);
        }
        core->Texture_Free(tex);
    }
    core->Release();
}

} // namespace
