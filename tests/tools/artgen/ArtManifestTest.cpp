/*
 * Checks how the text of an .art file is read into entries, and what is reported when a line is
 * wrong. ParseArtFile is given a text, a file name for its messages and an error list that it adds
 * to, and it returns the entries it could read. One long sample covers the fields of good entries.
 * A table of faulty texts then shows that a fault yields one message with its place and costs one
 * entry while reading goes on. The last test calls the functions that turn blend and mode
 * constants into bits directly.
 */
#include "artgen/ArtManifest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace QLMArtGen;

// Compares names exactly, case included, and returns the first match or null. The pointer leads
// into the file's own Entries, so the SArtFile must outlive it.
const SArtEntry* Find(const SArtFile& file, const std::string& name)
{
    for (const SArtEntry& e : file.Entries)
        if (e.sName == name)
            return &e;
    return nullptr;
}

const char* const kGoodFile = R"(# a comment line
texture Sheet   # a comment after the header
    group = 3
    size  = 256x128
    draw  = rect box=0,0,10,10 fill=FF0000

sprite cursorDot
    group   = 3
    texture = Sheet
    rect    = 32, 0, 16, 8
    hotspot = center
    blend   = COLORADD, ALPHAADD, ZWRITE

animation Walk
    group   = 3
    size    = 40x60
    frames  = 8
    fps     = 12.5
    mode    = REVERSE, PINGPONG, NOLOOP
    columns = 4
    hotspot = 20, 58
    draw    = ellipse box=2,4,36,50 fill=radial:FFFFFFFF..00FFFFFF outline=80102030 line=1.5 spin=45 move=1,-2
    draw    = text label=frame font=14
    draw    = text label="two words" fill=vertical:FFFFFF..000000
    draw    = path d="M 1,2 L 3,4 Q 5,6 7,8 C 9,10 11,12 13,14 Z" outline=000000 frames=2..5 turn=-30,12.5

texture Button
    group  = 2
    size   = 120x40
    layout = button
    file   = Textures/Ui/button.png
    draw   = roundrect radius=8 fill=horizontal:3060C0..2040A0 only=hover

particle fire
    group     = 3
    sprite    = cursorDot
    emission  = 45
    lifetime  = forever
    life      = 0.4..0.8
    direction = -30
    spread    = 25
    relative  = yes
    speed     = 25
    gravity   = -50..-30
    size      = 0.7 -> 0.2 var 0.25
    spin      = 1 -> 3
    colour    = FFFFE070 -> 00FF3000 var 0.1 alphavar 0.5
)";

// Exact comparison is used for numbers written in decimal, and a tolerance for colour channels,
// which are a byte divided by 255.
TEST(ArtManifestTest, GoodEntriesReadIntoTheirFields)
{
    std::vector<std::string> errors;
    const SArtFile file = ParseArtFile(kGoodFile, "dir/good.art", errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    // The stem is the file name without its directory and extension.
    EXPECT_EQ(file.sStem, "good");
    // Fatal on purpose: an entry that was dropped shows here before its fields are looked at.
    ASSERT_EQ(file.Entries.size(), 5u);

    const SArtEntry* sheet = Find(file, "Sheet");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->eKind, EKind::TEXTURE);
    EXPECT_EQ(sheet->Pos.nLine, 2);
    EXPECT_EQ(sheet->nGroup, 3);
    EXPECT_EQ(sheet->nWidth, 256);
    EXPECT_EQ(sheet->nHeight, 128);
    ASSERT_EQ(sheet->Draws.size(), 1u);
    EXPECT_EQ(sheet->Draws[0].Pos.nLine, 5);
    EXPECT_EQ(sheet->Draws[0].Fill.eKind, SPaint::SOLID);
    // Six digits are RRGGBB and the colour is opaque; with eight digits the first two are the
    // alpha.
    EXPECT_EQ(sheet->Draws[0].Fill.From, (SColour{1.0, 0.0, 0.0, 1.0}));

    const SArtEntry* dot = Find(file, "cursorDot");
    ASSERT_NE(dot, nullptr);
    // A name that differs in the case of one letter does not match.
    EXPECT_EQ(Find(file, "CursorDot"), nullptr);
    EXPECT_EQ(dot->sTexture, "Sheet");
    // The last two numbers of the rectangle give the width and height, so the entry has a size to
    // read although no size line was given and bHasSize stays false.
    EXPECT_TRUE(dot->bHasRect);
    EXPECT_FALSE(dot->bHasSize);
    EXPECT_EQ(dot->nRectX, 32);
    EXPECT_EQ(dot->nWidth, 16);
    EXPECT_EQ(dot->nHeight, 8);
    // center is worked out from the rectangle's own size, half of 16x8, and does not include its
    // position on the texture.
    EXPECT_EQ(dot->fHotX, 8.0);
    EXPECT_EQ(dot->fHotY, 4.0);
    // The constants act on the bits in turn: COLORADD sets 1, ALPHAADD clears 2 and ZWRITE sets 4,
    // which leaves 1 + 4 = 5.
    EXPECT_EQ(dot->nBlend, 5);

    const SArtEntry* walk = Find(file, "Walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->nFrames, 8);
    EXPECT_EQ(walk->fFps, 12.5);
    // REVERSE sets 1, PINGPONG sets 2 and NOLOOP clears 4, which leaves 3.
    EXPECT_EQ(walk->nMode, 3);
    EXPECT_EQ(walk->nColumns, 4);
    EXPECT_EQ(walk->fHotX, 20.0);
    EXPECT_EQ(walk->fHotY, 58.0);
    // Draw lines may be repeated, unlike the other settings, and keep the order of the text, so
    // the indexes below follow the sample from top to bottom.
    ASSERT_EQ(walk->Draws.size(), 4u);
    const SDrawOp& body = walk->Draws[0];
    EXPECT_EQ(body.eShape, EShape::ELLIPSE);
    EXPECT_TRUE(body.bHasBox);
    // A box is x, y, width, height: 2,4,36,50 is 36 wide and does not end at x 36.
    EXPECT_EQ(body.fW, 36.0);
    EXPECT_EQ(body.Fill.eKind, SPaint::RADIAL);
    // 00FFFFFF is white with alpha 0, so the gradient fades out without turning dark.
    EXPECT_EQ(body.Fill.To, (SColour{1.0, 1.0, 1.0, 0.0}));
    EXPECT_TRUE(body.bHasOutline);
    // 80102030 splits into alpha 80, red 10, green 20 and blue 30 in hexadecimal, so alpha is 128
    // / 255 and red 16 / 255.
    EXPECT_NEAR(body.Outline.a, 128.0 / 255.0, 1e-9);
    EXPECT_NEAR(body.Outline.r, 16.0 / 255.0, 1e-9);
    EXPECT_EQ(body.fLine, 1.5);
    EXPECT_EQ(body.fSpin, 45.0);
    EXPECT_EQ(body.fMoveY, -2.0);
    // The bare word frame asks for the frame's number, whereas a label in quotes is text to be
    // drawn as it stands and may hold spaces.
    EXPECT_EQ(walk->Draws[1].eLabel, SDrawOp::LABEL_FRAME);
    EXPECT_EQ(walk->Draws[1].Fill.From, (SColour{0.0, 0.0, 0.0, 1.0})) << "text is black unless told";
    EXPECT_EQ(walk->Draws[2].eLabel, SDrawOp::LABEL_TEXT);
    EXPECT_EQ(walk->Draws[2].sText, "two words");
    const SDrawOp& path = walk->Draws[3];
    EXPECT_EQ(path.eShape, EShape::PATH);
    // Checked before the five commands are indexed below.
    ASSERT_EQ(path.Path.size(), 5u);
    const std::string commands = {path.Path[0].cCommand, path.Path[1].cCommand, path.Path[2].cCommand,
                                  path.Path[3].cCommand, path.Path[4].cCommand};
    EXPECT_EQ(commands, "MLQCZ");
    // Points are a flat list of x and y in turn. M holds one pair, Q two (control point and end),
    // C three (two control points and end), and Z none.
    EXPECT_EQ(path.Path[0].Points, (std::vector<double>{1, 2}));
    EXPECT_EQ(path.Path[2].Points, (std::vector<double>{5, 6, 7, 8}));
    EXPECT_EQ(path.Path[3].Points, (std::vector<double>{9, 10, 11, 12, 13, 14}));
    EXPECT_TRUE(path.Path[4].Points.empty());
    // Both ends of the range belong to it and frames count from 0, so 2..5 means four of the eight
    // frames.
    EXPECT_EQ(path.nFirstFrame, 2);
    EXPECT_EQ(path.nLastFrame, 5);
    EXPECT_TRUE(path.bHasTurn);
    // The angle is kept in degrees with its sign, and the second number is the radius.
    EXPECT_EQ(path.fTurnAngle, -30.0);
    EXPECT_EQ(path.fTurnRadius, 12.5);
    // -1 stands for no limit, as the frame count may come from a line further down than the draw
    // line.
    EXPECT_EQ(body.nLastFrame, -1) << "every frame unless told";
    EXPECT_FALSE(body.bHasTurn);

    const SArtEntry* button = Find(file, "Button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->eLayout, ELayout::BUTTON);
    EXPECT_EQ(button->sFile, "Textures/Ui/button.png");
    // only ties the shape to one state of the button; the other state is painted without it.
    EXPECT_EQ(button->Draws[0].eOnly, EState::HOVER);
    EXPECT_EQ(button->Draws[0].Fill.eKind, SPaint::HORIZONTAL);

    const SArtEntry* fire = Find(file, "fire");
    ASSERT_NE(fire, nullptr);
    const SParticleSettings& p = fire->Particle;
    EXPECT_EQ(fire->sSprite, "cursorDot");
    EXPECT_EQ(p.nEmission, 45);
    // forever is stored as -1, which no written number can give, since a lifetime must be above 0.
    EXPECT_EQ(p.fLifetime, -1.0);
    EXPECT_EQ(p.Life.fMin, 0.4);
    EXPECT_EQ(p.Life.fMax, 0.8);
    EXPECT_EQ(p.fDirection, -30.0);
    EXPECT_TRUE(p.bRelative);
    // A single number sets both ends of a range, so a speed of 25 reads as 25..25.
    EXPECT_EQ(p.Speed.fMin, 25.0);
    EXPECT_EQ(p.Speed.fMax, 25.0);
    EXPECT_EQ(p.Gravity.fMin, -50.0);
    // The form is start -> end, with an optional var after it that stays 0 when left out, as for
    // the spin below.
    EXPECT_EQ(p.Size.fStart, 0.7);
    EXPECT_EQ(p.Size.fEnd, 0.2);
    EXPECT_EQ(p.Size.fVar, 0.25);
    EXPECT_EQ(p.Spin.fVar, 0.0);
    EXPECT_EQ(p.ColourStart.r, 1.0);
    // FFFFE070 is alpha FF, red FF, green E0 and blue 70, so green is 224 / 255 and blue 112 /
    // 255.
    EXPECT_NEAR(p.ColourStart.g, 224.0 / 255.0, 1e-9);
    EXPECT_NEAR(p.ColourStart.b, 112.0 / 255.0, 1e-9);
    EXPECT_EQ(p.ColourStart.a, 1.0);
    // The end colour 00FF3000 has alpha 0, so the particles fade out as they age, and its green 30
    // is 48 / 255.
    EXPECT_EQ(p.ColourEnd.a, 0.0);
    EXPECT_NEAR(p.ColourEnd.g, 48.0 / 255.0, 1e-9);
    EXPECT_EQ(p.fColourVar, 0.1);
    EXPECT_EQ(p.fAlphaVar, 0.5);
}

// Width is the one dimension an atlas is given, and it is kept in the same field as a picture's
// width. Plain gives none and gets 1024. Cut shows that an animation can be trimmed without naming
// an atlas.
TEST(ArtManifestTest, AtlasesAndThePicturesPackedIntoThemReadTheirSettings)
{
    std::vector<std::string> errors;
    const SArtFile file =
        ParseArtFile("atlas Plain\n    group = 7\n"
                     "atlas Wide\n    group = 7\n    width = 2048\n    file = Textures/Ui/wide.png\n"
                     "sprite Packed\n    group = 7\n    size = 30x20\n    atlas = Wide\n"
                     "animation Cut\n    group = 7\n    size = 30x20\n    frames = 2\n"
                     "    fps = 5\n    trim = yes\n",
                     "atlas.art", errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    // Empty strings stand for a setting that the entry does not give.
    struct SCase
    {
        const char* name;
        EKind kind;
        int width;
        const char* file;
        const char* atlas;
        bool trim;
    };
    const SCase cases[] = {
        {"Plain", EKind::ATLAS, 1024, "", "", false},
        {"Wide", EKind::ATLAS, 2048, "Textures/Ui/wide.png", "", false},
        {"Packed", EKind::SPRITE, 30, "", "Wide", false},
        {"Cut", EKind::ANIMATION, 30, "", "", true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const SArtEntry* e = Find(file, c.name);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->eKind, c.kind);
        EXPECT_EQ(e->nGroup, 7);
        EXPECT_EQ(e->nWidth, c.width);
        EXPECT_EQ(e->sFile, c.file);
        EXPECT_EQ(e->sAtlas, c.atlas);
        EXPECT_EQ(e->bTrim, c.trim);
    }
}

// A carriage return left on the end of a line would become part of its value, so 8x8 would no
// longer read as a size. Tabs indent a setting just as spaces do.
TEST(ArtManifestTest, WindowsLineEndsAndTabsReadLikeUnixOnes)
{
    std::vector<std::string> errors;
    const SArtFile file = ParseArtFile(
        "sprite Dot\r\n\tgroup = 1\r\n\tsize = 8x8\r\n\tdraw = ellipse fill=FFFFFF\r\n", "crlf.art", errors);
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(file.Entries.size(), 1u);
    EXPECT_EQ(file.Entries[0].nWidth, 8);
    EXPECT_EQ(file.Entries[0].Draws.size(), 1u);
}

struct SBadCase
{
    const char* text;
    int line;             // where the fault is reported
    const char* fragment; // part of the message
};

// A good entry follows each fault, so each case also shows that one fault drops one entry only.
const SBadCase kBadCases[] = {
    {"sprite\n", 1, "expected an entry"},
    {"widget Foo\n    group = 1\n", 1, "unknown kind 'widget'"},
    {"sprite \"Open\n", 1, "expected an entry"},
    {"    group = 1\n", 1, "outside an entry"},
    {"texture T\n    group 1\n    size = 4x4\n", 2, "expected 'key = value'"},
    {"texture T\n    group = one\n    size = 4x4\n", 2, "group = one: expected a resource group"},
    {"texture T\n    group = 1\n    size = 0x4\n", 3, "expected WxH"},
    {"texture T\n    group = 1\n    size = 5000x4\n", 3, "expected WxH"},
    {"texture T\n    group = 1\n    size = 4x4\n    frames = 3\n", 4, "'frames' is no setting of a texture"},
    {"texture T\n    group = 1\n    group = 2\n    size = 4x4\n", 3, "'group' given twice"},
    {"texture T\n    group = 1\n", 1, "needs 'size'"},
    {"sprite S\n    group = 1\n", 1, "give either 'size'"},
    {"sprite S\n    group = 1\n    size = 4x4\n    texture = T\n    rect = 0,0,4,4\n", 1,
     "give either 'size'"},
    {"sprite S\n    group = 1\n    texture = T\n", 1, "needs both 'texture' and 'rect'"},
    {"sprite S\n    group = 1\n    texture = T\n    rect = 0,0,4\n", 4, "expected x, y, w, h"},
    {"sprite S\n    group = 1\n    texture = T\n    rect = 0,0,4.5,4\n", 4, "whole pixels"},
    {"sprite S\n    group = 1\n    size = 4x4\n    blend = COLORMUL, SHINY\n", 4, "unknown constant 'SHINY'"},
    {"sprite S\n    group = 1\n    size = 4x4\n    hotspot = 1\n", 4, "expected x, y"},
    {"animation A\n    group = 1\n    size = 4x4\n    fps = 10\n", 1, "needs 'frames'"},
    {"animation A\n    group = 1\n    size = 4x4\n    frames = 2\n    fps = 0\n", 5, "frames per second"},
    {"animation A\n    group = 1\n    size = 4x4\n    frames = 2\n    fps = 8\n    mode = LOOP, BACKWARDS\n",
     6, "unknown constant 'BACKWARDS'"},
    {"sprite S\n    group = 1\n    size = 4x4\n    draw = blob\n", 4, "unknown shape 'blob'"},
    {"sprite S\n    group = 1\n    size = 4x4\n    draw = polygon points=1,1,2,2 fill=FFFFFF\n", 4,
     "three or more x, y pairs"},
    {"sprite S\n    group = 1\n    size = 4x4\n    draw = rect fill=GG0000\n", 4, "fill: expected a colour"},
    {"sprite S\n    group = 1\n    size = 4x4\n    draw = rect fill=radial:FFFFFF\n", 4,
     "fill: expected a colour"},
    {"sprite S\n    group = 1\n    size = 4x4\n    draw = rect tips=5 fill=FFFFFF\n", 4,
     "'tips' is no setting of rect"},
    {"sprite S\n    group = 1\n    size = 4x4\n    draw = rect\n", 4, "nothing to see"},
    {"sprite S\n    group = 1\n    size = 4x4\n    draw = path fill=FFFFFF\n", 4, "a path needs d"},
    {"sprite S\n    group = 1\n    size = 4x4\n    draw = path d=\"L 1,1 L 2,2\" fill=FFFFFF\n", 4,
     "d: expected M x,y first"},
    {"sprite S\n    group = 1\n    size = 4x4\n    draw = path d=\"M 1,1 C 2,2 3,3\" fill=FFFFFF\n", 4,
     "d: expected M x,y first"},
    {"sprite S\n    group = 1\n    size = 4x4\n    draw = path d=\"M 1,1 A 2,2\" fill=FFFFFF\n", 4,
     "d: expected M x,y first"},
    {"sprite S\n    group = 1\n    size = 4x4\n    draw = path d=\"M 1 L 2,2\" fill=FFFFFF\n", 4,
     "d: expected M x,y first"},
    {"sprite S\n    group = 1\n    size = 4x4\n    draw = rect fill=FFFFFF frames=0\n", 4,
     "frames belongs to animations"},
    {"animation A\n    group = 1\n    size = 4x4\n    frames = 2\n    fps = 8\n    draw = rect fill=FFFFFF "
     "frames=1..2\n",
     6, "a frame the animation does not have"},
    {"animation A\n    group = 1\n    size = 4x4\n    frames = 2\n    fps = 8\n    draw = rect fill=FFFFFF "
     "frames=0.5\n",
     6, "frames: expected a frame number"},
    {"sprite S\n    group = 1\n    size = 4x4\n    draw = rect fill=FFFFFF turn=10,5\n", 4,
     "turn belongs to animations"},
    {"animation A\n    group = 1\n    size = 4x4\n    frames = 2\n    fps = 8\n    draw = rect fill=FFFFFF "
     "turn=10,-5\n",
     6, "turn: expected degrees, radius"},
    {"sprite S\n    group = 1\n    size = 4x4\n    draw = text font=12\n", 4, "text needs a label"},
    {"sprite S\n    group = 1\n    size = 4x4\n    draw = text label=\"open\n", 4, "quote is left open"},
    {"sprite S\n    group = 1\n    size = 4x4\n    draw = text label=frame\n", 4,
     "label=frame belongs to animations"},
    {"texture T\n    group = 1\n    size = 4x4\n    draw = rect fill=FFFFFF only=hover\n", 4,
     "'only' names a state"},
    {"texture T\n    group = 1\n    size = 4x4\n    layout = button\n    hover = dim\n", 5,
     "expected lighter or drawn"},
    {"texture T\n    group = 1\n    size = 4x4\n    hover = drawn\n", 1, "'hover' belongs to layout button"},
    {"texture T\n    group = 1\n    size = 4x4\n    file = ../outside.png\n", 4, "a path under data/"},
    {"texture T\n    group = 1\n    size = 4x4\n    file = Textures/t.jpg\n", 4, "ending in .png"},
    {"texture \"Two words\"\n    group = 1\n    size = 4x4\n", 1, "give 'file'"},
    {"particle p\n    group = 1\n    sprite = S\n    emission = 5\n    lifetime = 0\n    life = 1\n", 5,
     "seconds above 0 or forever"},
    {"particle p\n    group = 1\n    sprite = S\n    emission = 5\n    lifetime = 1\n    life = 2..1\n", 6,
     "min..max"},
    {"particle p\n    group = 1\n    sprite = S\n    emission = 5\n    lifetime = 1\n    life = 1\n    "
     "spread = 400\n",
     7, "0 to 360 degrees"},
    {"particle p\n    group = 1\n    sprite = S\n    emission = 5\n    lifetime = 1\n    life = 1\n"
     "    size = 1 -> 2 var 1.5\n",
     7, "start -> end"},
    {"particle p\n    group = 1\n    sprite = S\n    emission = 5\n    lifetime = 1\n    life = 1\n"
     "    colour = FFFFFFFF -> 00FFFFFF alphavar 0.2 var 0.1\n",
     7, "AARRGGBB -> AARRGGBB"},
    {"particle p\n    group = 1\n    sprite = S\n    lifetime = 1\n    life = 1\n", 1, "needs 'emission'"},
    {"particle p\n    group = 1\n    sprite = S\n    emission = 5\n    lifetime = 1\n    life = 1e3\n", 6,
     "seconds above 0"},
    {"sprite S\n    group = 1\n    texture = T\n    rect = 0,0,4,4\n    atlas = A\n", 1,
     "'atlas' packs a picture of its own"},
    {"animation A\n    group = 1\n    texture = T\n    rect = 0,0,4,4\n    frames = 2\n    fps = 2\n    trim "
     "= yes\n",
     1, "'trim' cuts a picture of its own"},
    {"sprite S\n    group = 1\n    size = 4x4\n    trim = maybe\n", 4, "trim = maybe: expected yes or no"},
    {"texture T\n    group = 1\n    size = 4x4\n    atlas = A\n", 4, "'atlas' is no setting of a texture"},
    {"atlas A\n    group = 1\n    width = 5000\n", 3, "width = 5000: expected 1 to 4096 pixels"},
    {"atlas A\n    group = 1\n    size = 64x64\n", 3, "'size' is no setting of an atlas"},
    {"atlas A\n    width = 512\n", 1, "atlas A needs 'group'"},
    {"atlas A\n    group = 1\n    file = Textures/a.jpg\n", 3, "ending in .png"},
    {"painting P\n    group = 1\n    size = 4x4\n", 2, "'group' is no setting of a painting"},
    {"painting P\n    draw = rect fill=FFFFFF\n", 1, "painting P needs 'size'"},
    {"texture T\n    group = 1\n    painting = P\n", 1, "needs both 'painting' and 'rect'"},
    {"texture T\n    group = 1\n    rect = 0,0,4,4\n", 1, "needs both 'painting' and 'rect'"},
    {"texture T\n    group = 1\n    size = 4x4\n    painting = P\n    rect = 0,0,4,4\n", 1,
     "give either 'size'"},
    {"texture T\n    group = 1\n    painting = P\n    rect = 0,0,4,4\n    draw = rect fill=FFFFFF\n", 1,
     "draw on the painting"},
    {"texture T\n    group = 1\n    painting = P\n    rect = 0,0,4,4\n    layout = button\n", 1,
     "draw on the painting"},
};

TEST(ArtManifestTest, AFaultyLineIsReportedWithFileAndLineAndDropsOnlyItsEntry)
{
    // The leading newline leaves a blank line between the faulty text and the good entry, which
    // also shows that reading picks up again at the next header.
    const std::string good = "\nsprite Good\n    group = 1\n    size = 2x2\n    draw = rect fill=FFFFFF\n";
    for (const SBadCase& c : kBadCases)
    {
        SCOPED_TRACE(c.text);
        std::vector<std::string> errors;
        const SArtFile file = ParseArtFile(c.text + good, "art/bad.art", errors);
        // One message per fault, even where the dropped line leads to another lack. In the case
        // where 'group 1' has no equals sign, the entry ends up without a group, yet that is not
        // reported as well. Likewise the settings under an unknown kind are not called lines
        // outside an entry.
        ASSERT_EQ(errors.size(), 1u) << errors.front();
        // The name is repeated in messages just as it was passed in, directory included.
        const std::string prefix = "art/bad.art:" + std::to_string(c.line) + ": ";
        // Matching from position 0 makes this a test for a prefix, so the place has to open the
        // message.
        EXPECT_EQ(errors[0].rfind(prefix, 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.fragment), std::string::npos) << errors[0];
        // The faulty entry is dropped whole, including the settings in it that were read without
        // trouble.
        ASSERT_EQ(file.Entries.size(), 1u);
        EXPECT_EQ(file.Entries[0].sName, "Good");
    }
}

// Tests both sides of the limit: 127 characters are accepted, and one more is refused with a
// message on the header's line.
TEST(ArtManifestTest, NamesLongerThanTheResourceManagerKeepsAreRefused)
{
    std::vector<std::string> errors;
    // The parentheses matter: braces would make a string of two characters, the one with code 127
    // and an n.
    const std::string longest(127, 'n');
    ParseArtFile("sprite " + longest + "\n    group = 1\n    size = 2x2\n", "names.art", errors);
    EXPECT_TRUE(errors.empty());
    // The same error list is used again. It was empty after the first call, so the single error
    // counted below belongs to this one.
    ParseArtFile("sprite " + longest + "x\n    group = 1\n    size = 2x2\n", "names.art", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("names.art:1: a name is 1 to 127 characters"), std::string::npos);
}

// The functions change the bits they are given through a reference and return whether they know
// the name, so the outcome depends on the starting bits and on the order of the names.
TEST(ArtManifestTest, ConstantsChangeTheBitsInTurnLikeTheResourceScript)
{
    struct SCase
    {
        // Chooses between the two functions, as blend and mode constants have separate sets of
        // names.
        bool blend;
        int start;
        std::vector<std::string> constants;
        int expected;
    };
    // Traced through, 2 becomes 3 with COLORADD, 1 with ALPHAADD and 5 with ZWRITE. COLORMUL and
    // NOZWRITE clear 1 and 4, taking 7 to 6 and then 2. For modes, 4 becomes 5 with REVERSE and 7
    // with PINGPONG, while FORWARD, NOPINGPONG and NOLOOP take 7 to 6, 4 and 0. In the last case
    // the bit goes on, off and on again, so the last word on it wins.
    const SCase cases[] = {
        {true, 2, {"COLORADD", "ALPHAADD", "ZWRITE"}, 5},
        {true, 3, {"ALPHABLEND"}, 3},
        {true, 7, {"COLORMUL", "NOZWRITE"}, 2},
        {false, 4, {"REVERSE", "PINGPONG"}, 7},
        {false, 7, {"FORWARD", "NOPINGPONG", "NOLOOP"}, 0},
        {false, 4, {"LOOP", "NOLOOP", "LOOP"}, 4},
    };
    for (const SCase& c : cases)
    {
        int bits = c.start;
        for (const std::string& constant : c.constants)
            EXPECT_TRUE(c.blend ? ApplyBlendConstant(constant, bits) : ApplyModeConstant(constant, bits));
        EXPECT_EQ(bits, c.expected);
    }
    // A constant of the other kind is refused and leaves the bits as they were, so a name the
    // parser rejects cannot half apply.
    int bits = 2;
    EXPECT_FALSE(ApplyBlendConstant("LOOP", bits));
    EXPECT_FALSE(ApplyModeConstant("ZWRITE", bits));
    EXPECT_EQ(bits, 2);
}

} // namespace
