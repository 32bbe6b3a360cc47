/*
 * Reads pose tables, small fixtures as well as the shipped one, and checks the faults, poses and
 * art entries they give. A table goes through ReadBodyPoses, and ExpandBodyPoses turns the result
 * into one entry per layer, facing and figure, whose names the tests take apart to tell layers and
 * actions. The fixture tests join shared figure and walk text with a few lines of their own, so
 * expected line numbers follow from the lengths of those strings. The shipped table is expanded
 * once and shared by the tests of its fixture.
 */
#include "artgen/BodyPoses.h"

#include "artgen/ArtCatalog.h"
#include "artgen/TextureCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace
{

using namespace QLMArtGen;

// Each figure lists three dresses and three hairs, which the expected entry counts rely on. The
// first atlas line belongs to Man, and a later test depends on that when it inserts a setting
// after it.
const std::string kFigures = "figure Man\n"
                             "    group = 106\n    atlas = People\n    size = 120x116\n    hotspot = 60, 48\n"
                             "    legs = 15, 14, 5.5\n    torso = 22, 17, 12.5\n    arms = 12, 11.5\n"
                             "    head = 15, 3\n    limb = 6\n"
                             "    dresses = loincloth, tunic, spotted\n    hairs = short, mane, beard\n"
                             "figure Woman\n"
                             "    group = 106\n    atlas = People\n    size = 120x116\n    hotspot = 60, 48\n"
                             "    legs = 14, 13.5, 5\n    torso = 20.5, 14.5, 13.5\n    arms = 11, 10.5\n"
                             "    head = 14, 3\n    limb = 5.4\n"
                             "    dresses = wrap, gown, spotted\n    hairs = long, bun, braids\n";
// Twelve lines for each of the two figures. It must change with the text above, because the
// expected fault positions are counted from it.
constexpr int kFigureLines = 24;

// Six lines long, and it ends inside the action, so a line appended after it is read as one more
// setting of Walk. Key 4 swaps the left and right limbs of key 0, which makes the second half of
// the cycle mirror the first.
const std::string kWalk = "action Walk\n"
                          "    frames = 8\n    fps = 12\n    directions = all\n"
                          "    key 0 = legs 25,4 -22,12  arms -18,12,6 22,28,6\n"
                          "    key 4 = legs -22,12 25,4  arms 22,28,6 -18,12,6\n";

SBodyPoses Read(const std::string& text, std::vector<std::string>& errors)
{
    // The path does more than label faults: the expanded file takes its stem and extension from
    // it.
    return ReadBodyPoses(text, "art/people.poses", errors);
}

std::string ShippedTable()
{
    // A file that cannot be opened is not reported here; the function then returns an empty
    // string.
    std::ifstream in(std::string(ARTGEN_MANIFEST) + "/bodies.poses", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(BodyPosesTest, AFaultStopsTheTableNamingFileAndLine)
{
    struct SCase
    {
        std::string text;
        int line;
        const char* says;
    };
    const int walk = kFigureLines + 1;
    const SCase cases[] = {
        {kFigures + kWalk + "    key 6 = legs 10,2\n", walk + 6, "legs needs the left and the right limb"},
        {kFigures + kWalk + "    key 2 = arms 1,2 3,4\n", walk + 6, "keys go in the order of their frames"},
        {kFigures + kWalk + "    key 7 = nod 5  wave 3\n", walk + 6, "unknown pose word 'wave'"},
        {kFigures + kWalk + "    key 9 = nod 5\n", walk, "has a key past its last frame"},
        {kFigures + kWalk + "    directions = Left\n", walk + 6, "'directions' given twice"},
        {kFigures +
             "action Walk\n    frames = 8\n    fps = 12\n    directions = Left, Right\n    key 0 = nod 1\n",
         walk + 3, "some of Left, Up, Down, LeftUp, LeftDown"},
        {kFigures + "action Carry\n    frames = 8\n    fps = 12\n    directions = all\n    hair = Walk\n"
                    "    key 0 = nod 1\n",
         walk, "hair = Walk: no action of that word"},
        {kFigures + kWalk +
             "action Carry\n    frames = 6\n    fps = 12\n    directions = all\n    hair = Walk\n"
             "    key 0 = nod 1\n",
         walk + 6, "the same frames, fps and directions"},
        {kFigures + kWalk +
             "action Walk\n    for = Woman\n    frames = 8\n    fps = 12\n    directions = all\n"
             "    key 0 = nod 1\n",
         walk + 6, "action Walk given twice for Woman"},
        {kFigures + "action Eat\n    frames = 8\n    fps = 12\n    directions = all\n    loads = yes\n"
                    "    key 0 = nod 1\n",
         walk, "loads and filled belong to an action with a basket"},
        {"figure Man\n    group = 106\n    hairs = short, curly, beard\n", 3, "unknown style 'curly'"},
        {kFigures + "action Walk\n    for = Child\n    frames = 8\n    fps = 12\n    directions = all\n"
                    "    key 0 = nod 1\n",
         walk, "for Child, a figure the table lacks"},
        {"    frames = 3\n", 1, "a setting outside a figure or an action"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.says);
        std::vector<std::string> errors;
        const SBodyPoses poses = Read(c.text, errors);
        const std::string where = "art/people.poses:" + std::to_string(c.line) + ": ";
        // One fault with the right place and wording is enough, so a table may report others
        // beside it.
        const bool found =
            std::any_of(errors.begin(), errors.end(),
                        [&](const std::string& e)
                        { return e.rfind(where, 0) == 0 && e.find(c.says) != std::string::npos; });
        EXPECT_TRUE(found) << (errors.empty() ? std::string("no fault") : errors.front());
        EXPECT_TRUE(poses.Actions.empty()) << "a faulty table draws nothing";
    }
}

TEST(BodyPosesTest, CarryingExpandsIntoItsLayersBasketAndLoadsButWalkingHair)
{
    // Two facings keep the expected list short. The action gives its hair as Walk, so it should
    // bring no hair layers of its own.
    const std::string carry = "action Carry\n"
                              "    frames = 8\n    fps = 12\n    directions = Left, Up\n"
                              "    basket = head\n    loads = yes\n    hair = Walk\n"
                              "    key 0 = legs 25,4 -22,12  arms 158,34,14 158,34,14\n";
    std::vector<std::string> errors;
    const SArtFile file = ExpandBodyPoses(Read(kFigures + kWalk + carry, errors));
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(file.sStem, "people");
    EXPECT_EQ(file.sExtension, ".poses");
    // A set ignores order but also hides duplicates; the total number of entries at the end of the
    // test would show those.
    std::set<std::string> carried;
    for (const SArtEntry& e : file.Entries)
        if (e.sName.find("Carry") != std::string::npos)
        {
            carried.insert(e.sName);
            EXPECT_EQ(e.nFrames, 8) << e.sName;
            EXPECT_EQ(e.fFps, 12.0) << e.sName;
        }
    // Hair, bone and flower are left out on purpose, because the walking ones serve for carrying.
    // If the expansion made any for Carry, the two sets would differ.
    std::set<std::string> expected;
    for (const std::string sex : {"Man", "Woman"})
        for (const std::string facing : {"Left", "Up"})
        {
            expected.insert(sex + "CarryBody" + facing);
            expected.insert(sex + "CarryBacket" + facing);
            // Dresses are named by their place in the figure's list, counted from 1, and not by
            // style, so ManCarryDress_2_Left is the tunic.
            for (const std::string n : {"1", "2", "3"})
                expected.insert(sex + "CarryDress_" + n + "_" + facing);
            for (const char* content : CONTENT_WORDS)
                expected.insert(sex + "CarryBacketWith" + content + facing);
        }
    EXPECT_EQ(carried, expected);
    // The layers Carry borrows must exist under Walk. Hair 3 is the last of the woman's list, and
    // Down is a facing that Carry itself lacks.
    const bool walkingHair =
        std::any_of(file.Entries.begin(), file.Entries.end(),
                    [](const SArtEntry& e) { return e.sName == "WomanWalkHair_3_Down"; });
    EXPECT_TRUE(walkingHair);
    // Walk: 5 facings x (body, 3 dresses, 3 hairs, bone, flower); Carry: 2 x (body, 3 dresses,
    // basket, 12 loads); for both sexes.
    EXPECT_EQ(file.Entries.size(), 2u * (5u * 9u + 2u * 17u));
}

// Whether a layer keeps its own colours or takes the game's tint, from its name.
bool KeepsItsColours(const std::string& name)
{
    // The test for Body is needed because a child's body carries Baby12 in its name and still
    // takes the tint: Baby12StampBodyUp gives false, while a name with Baby12 and no Body gives
    // true. Backet also matches the loads, whose names contain it.
    for (const char* word : {"Bone", "Flower", "Backet", "Baby12"})
        if (name.find(word) != std::string::npos && name.find("Body") == std::string::npos)
            return true;
    return false;
}

// A man's figure names an atlas for the layers in their own colours, a woman's does not.
TEST(BodyPosesTest, LayersInTheirOwnColoursGoToTheFiguresColouredAtlas)
{
    const std::string carry = "action Carry\n"
                              "    frames = 8\n    fps = 12\n    directions = Left\n"
                              "    basket = head\n    loads = yes\n    hair = Walk\n"
                              "    key 0 = legs 25,4 -22,12  arms 158,34,14 158,34,14\n";
    std::string figures = kFigures;
    // The 15 is the length of the searched text with its line break, so the setting lands on a
    // line of its own right after it. The search stops at the first match, which leaves the
    // woman's figure unchanged.
    figures.insert(figures.find("atlas = People\n") + 15, "    coloured = Creatures\n");
    std::vector<std::string> errors;
    const SArtFile file = ExpandBodyPoses(Read(figures + kWalk + carry, errors));
    ASSERT_TRUE(errors.empty()) << errors.front();
    int coloured = 0;
    for (const SArtEntry& e : file.Entries)
    {
        // The name must start with Man, as both figures' layers are in the same file.
        const bool man = e.sName.rfind("Man", 0) == 0;
        EXPECT_EQ(e.sAtlas, man && KeepsItsColours(e.sName) ? "Creatures" : "People") << e.sName;
        // Counted so that the loop cannot pass merely because no coloured layer was made.
        coloured += man && KeepsItsColours(e.sName) ? 1 : 0;
    }
    // The walk's bone and flower in its five facings, the carry's basket and loads facing left.
    EXPECT_EQ(coloured, 5 * 2 + 1 + static_cast<int>(std::size(CONTENT_WORDS)));
}

TEST(BodyPosesTest, KeysEaseIntoEachOtherAndTheLastBackIntoTheFirst)
{
    std::vector<std::string> errors;
    // Key 4 gives no nod, so the test can see what happens to a value that a key leaves out.
    const SBodyPoses poses =
        Read(kFigures + "action Bow\n    frames = 8\n    fps = 8\n    directions = Left\n"
                        "    key 0 = lean 0  nod 10\n    key 4 = lean 40\n",
             errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    const SBodyAction& bow = poses.Actions.at(0);
    EXPECT_EQ(PoseAt(bow, 0).fLean, 0.0);
    EXPECT_EQ(PoseAt(bow, 4).fLean, 40.0);
    EXPECT_EQ(PoseAt(bow, 2).fLean, 20.0) << "halfway, eased alike from both ends";
    EXPECT_GT(PoseAt(bow, 1).fLean, 0.0);
    // Frame 1 is a quarter of the way to key 4, where a straight line would give exactly 10.
    EXPECT_LT(PoseAt(bow, 1).fLean, 10.0) << "easing out of a key starts slowly";
    // The cycle closes at frame 8, which is frame 0 again, so frame 6 is halfway from lean 40 back
    // to 0.
    EXPECT_EQ(PoseAt(bow, 6).fLean, 20.0) << "on its way back to key 0";
    EXPECT_EQ(PoseAt(bow, 6).fNod, 10.0) << "what key 4 left out stayed as key 0 had it";
}

// The shipped table: every layer, basket and load of an action moves with the body, so all share
// its frames, fps, hot spot and frame; the game's effects fire on the frames each action has.
class ShippedBodiesTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, because expanding the whole table for each
    // test would repeat the same work. Faults are only stored here; SetUp then asserts on them, so
    // each test fails with the message and its body does not run on a broken table.
    static void SetUpTestSuite()
    {
        std::vector<std::string> errors;
        s_File = ExpandBodyPoses(ReadBodyPoses(ShippedTable(), "bodies.poses", errors));
        s_Errors = errors;
    }
    void SetUp() override { ASSERT_TRUE(s_Errors.empty()) << s_Errors.front(); }

    // Shared by all tests of the fixture and only read by them. The layer test keeps pointers into
    // its entries, so changing the list while it runs would leave them dangling.
    static SArtFile s_File;
    static std::vector<std::string> s_Errors;
};

SArtFile ShippedBodiesTest::s_File;
std::vector<std::string> ShippedBodiesTest::s_Errors;

TEST_F(ShippedBodiesTest, EveryLayerOfAnActionSharesTheBodysFramesFpsAndHotSpot)
{
    // The exact number ties this test to the table: adding an action, facing, dress or hair
    // changes it, and the count at the end of the loop as well.
    EXPECT_EQ(s_File.Entries.size(), 926u);
    // Sex and action word, from a body name, for every layer's name of that action.
    std::map<std::string, const SArtEntry*> bodies;
    // ManChopBodyLeft gives the key ManChop. The other facings of that action give the same key
    // and replace the pointer, so one facing's body stands for the whole action.
    for (const SArtEntry& e : s_File.Entries)
        if (e.sName.find("Body") != std::string::npos)
            bodies[e.sName.substr(0, e.sName.find("Body"))] = &e;
    int checked = 0;
    for (const SArtEntry& e : s_File.Entries)
    {
        SCOPED_TRACE(e.sName);
        EXPECT_EQ(e.nGroup, 107);
        EXPECT_EQ(e.sAtlas, KeepsItsColours(e.sName) ? "Creatures" : "People");
        EXPECT_TRUE(e.bTrim);
        std::string key;
        // The longest matching prefix wins, so where one action word begins with another, a layer
        // goes to its own action and not to the shorter one.
        for (const auto& [prefix, body] : bodies)
            if (e.sName.rfind(prefix, 0) == 0 && prefix.size() > key.size())
                key = prefix;
        if (key.empty())
        {
            // A child's hair: the sex word comes before the body's name.
            const std::size_t baby = e.sName.find("Baby12");
            // Takes the text from Baby12 up to Hair, which is the form the child's body keys have.
            // If Baby12 is not in the name, substr throws, so a layer that belongs to no body
            // fails the test and is not skipped.
            key = e.sName.substr(baby, e.sName.find("Hair") - baby);
        }
        // Carrying shows the walking hair and ornaments, which step alike.
        const SArtEntry* body = bodies.at(key);
        // The lookup above throws when no body has this key, so the pointer is never null here.
        EXPECT_EQ(e.nFrames, body->nFrames);
        EXPECT_EQ(e.fFps, body->fFps);
        EXPECT_EQ(std::tie(e.fHotX, e.fHotY, e.nWidth, e.nHeight),
                  std::tie(body->fHotX, body->fHotY, body->nWidth, body->nHeight));
        ++checked;
    }
    EXPECT_EQ(checked, 926);
    struct SLeast
    {
        const char* body;
        int frames;
    };
    // These are lower limits, so an action may gain frames but not drop below them. The limits
    // belong to a figure and not just to an action: fishing needs 13 frames for the man and 27 for
    // the woman.
    const SLeast least[] = {{"ManChopBodyLeft", 16},     {"WomanQuarryStoneBodyLeft", 15},
                            {"ManEatBodyDown", 15},      {"WomanDrinkBodyUp", 19},
                            {"ManBuildBodyLeftDown", 9}, {"ManFishBodyLeft", 13},
                            {"WomanFishBodyLeft", 27}};
    for (const SLeast& l : least)
    {
        const auto found = std::find_if(s_File.Entries.begin(), s_File.Entries.end(),
                                        [&](const SArtEntry& e) { return e.sName == l.body; });
        // Stops the test before found is read, since the end iterator must not be dereferenced.
        ASSERT_NE(found, s_File.Entries.end()) << l.body;
        EXPECT_GE(found->nFrames, l.frames) << l.body;
    }
}

TEST_F(ShippedBodiesTest, APersonStandsSolidOnItsAnchorWithTheSolesFiftyPixelsBelow)
{
    struct SCase
    {
        const char* name;
        int headTop; // pixels above the hot spot, roughly
    };
    // Rows count downwards, so the child's -10 puts the top of its head 10 pixels below the hot
    // spot. The solid check further down climbs from y + 15 in steps of 3 while the row is above y
    // - headTop + 4 in number: for 22 that is y + 15 to y - 15, and for the child just the row y +
    // 15, because y + 14 is the limit.
    const SCase cases[] = {{"ManStampBodyDown", 22},
                           {"WomanStampBodyLeft", 18},
                           {"ManWalkBodyLeftUp", 22},
                           {"Baby12StampBodyUp", -10}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto e = std::find_if(s_File.Entries.begin(), s_File.Entries.end(),
                                    [&](const SArtEntry& entry) { return entry.sName == c.name; });
        ASSERT_NE(e, s_File.Entries.end());
        // The canvas has the entry's own size and the picture is painted untrimmed at its corner,
        // so the entry's hot spot can be used as a canvas position without any shift.
        CTextureCanvas canvas(e->nWidth, e->nHeight);
        canvas.PaintCell(WholeCell(*e, 0, 0, 0, EState::ANY));
        const int x = static_cast<int>(e->fHotX), y = static_cast<int>(e->fHotY);
        SRect box;
        // An empty picture has no box, and the checks below would then read meaningless numbers.
        ASSERT_TRUE(canvas.FindVisibleBox(box));
        // Top plus height is the first row below the figure, so this compares the lower edge of
        // the soles and allows two pixels either way.
        EXPECT_NEAR(box.nY + box.nH, y + 50, 2) << "the soles";
        EXPECT_NEAR(box.nY, y - c.headTop, 3) << "the top of the head";
        EXPECT_LE(box.nX, x - 5);
        EXPECT_GE(box.nX + box.nW, x + 5) << "the figure stands about its axis";
        // Solid from the hips to the head, as the game's hit test reads alpha.
        for (int row = y + 15; row > y - c.headTop + 4; row -= 3)
            EXPECT_EQ(canvas.Texel(x, row) >> 24, 255u) << "row " << row;
        // A texel by the corner must stay clear, which a filled background would break even though
        // the solid rows above would still pass.
        EXPECT_EQ(canvas.Texel(1, 1), 0u);
    }
}

} // namespace
