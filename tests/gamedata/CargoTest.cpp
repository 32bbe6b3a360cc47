/*
 * Checks the arithmetic, food selection, wanted-food flags and XML form of a stock of goods.
 * SCargo extends SFood: wood, stones and skins are whole counts that may go negative, while
 * additions to the foods and grass stop at zero. Grass is the odd one out, since it is saved and
 * limited like the rest but is left out when stocks are added or a food is picked. Sample supplies
 * a stock with known amounts and flags for the tests of copying, limiting, saving and loading, and
 * kFoods lets one loop run the same check on each food.
 */
#include "gamedata/Cargo.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>
#include <string>

namespace
{

using QLMFramework::SCargo;
using QLMFramework::SFood;

using Flags = std::map<std::int32_t, bool>;

// The keys are food kinds, and kinds 0 and 1 start out wanted. Kind 4 has no entry at all, which
// is different from an entry set to false.
const Flags kClearedFlags = {{0, true}, {1, true}, {2, false}, {3, false}, {5, false}};

std::string Print(const TiXmlNode& node)
{
    TiXmlPrinter printer;
    node.Accept(&printer);
    return printer.Str();
}

// The element parsed from the text; the document keeps it alive.
const TiXmlElement* Parse(TiXmlDocument& doc, const char* text)
{
    doc.Parse(text);
    // ASSERT cannot be used in a function that returns a value, so a parse error is recorded here
    // and the test carries on.
    EXPECT_FALSE(doc.Error()) << text;
    return doc.RootElement();
}

// A stock with every amount different, so a mix-up shows.
SCargo Sample()
{
    SCargo cargo;
    cargo.AddWood(12);
    cargo.AddStones(-3);
    cargo.AddSkins(4);
    cargo.AddBananas(2.5f);
    cargo.AddCoco(1.0f);
    cargo.AddEggs(0.125f);
    cargo.AddFish(7.0f);
    cargo.AddGrass(5);
    // More digits than the XML form keeps: copies must preserve the value exactly, while saving
    // shortens it to 1.23457.
    cargo.AddBake(1.23456789f);
    // Both flags are the opposite of their starting values, so a reset or a lost flag shows.
    cargo.SetWantEat(1, false);
    cargo.SetWantEat(3, true);
    return cargo;
}

// One food with its add operation and getter.
struct SFoodField
{
    const char* name;
    void (SFood::*add)(float);
    float (SFood::*get)() const;
    std::int32_t kind;
};

// Grass is missing because it is a whole count, so its operations do not fit these float member
// pointers.
const SFoodField kFoods[] = {
    {"bananas", &SFood::AddBananas, &SFood::GetBananas, 0}, {"coco", &SFood::AddCoco, &SFood::GetCoco, 1},
    {"eggs", &SFood::AddEggs, &SFood::GetEggs, 2},          {"fish", &SFood::AddFish, &SFood::GetFish, 3},
    {"bake", &SFood::AddBake, &SFood::GetBake, 5},
};

TEST(CargoTest, NewAndClearedRecordsHoldNothingAndTheStartingFlags)
{
    SCargo cargo = Sample();
    cargo.Clear();
    for (const SCargo& c : {SCargo(), cargo})
    {
        EXPECT_EQ(c.GetWood(), 0);
        EXPECT_EQ(c.GetStones(), 0);
        EXPECT_EQ(c.GetSkins(), 0);
        EXPECT_EQ(c.GetGrass(), 0);
        for (const SFoodField& food : kFoods)
            EXPECT_EQ((c.*food.get)(), 0.0f) << food.name;
        EXPECT_EQ(c.GetWantEat(), kClearedFlags);
    }
    EXPECT_EQ(SFood().GetWantEat(), kClearedFlags);
}

// An addition that would end below zero gives exactly zero: 3 - 5 becomes 0, not -2. Grass follows
// the same floor but is checked separately as a whole count.
TEST(CargoTest, FoodsNeverFallBelowZero)
{
    struct SCase
    {
        float start;
        float add;
        float result;
    } const cases[] = {{3.0f, -5.0f, 0.0f}, {3.0f, -3.0f, 0.0f}, {3.0f, 2.5f, 5.5f}, {0.0f, -0.5f, 0.0f}};
    for (const SFoodField& food : kFoods)
    {
        for (const SCase& c : cases)
        {
            SFood stock;
            (stock.*food.add)(c.start);
            (stock.*food.add)(c.add);
            EXPECT_EQ((stock.*food.get)(), c.result) << food.name << " " << c.start << " + " << c.add;
        }
    }
    SFood stock;
    stock.AddGrass(3);
    stock.AddGrass(-5);
    EXPECT_EQ(stock.GetGrass(), 0);
}

// Unlike the foods, these counts can record a debt: 3 - 5 stays at -2.
TEST(CargoTest, CountsHaveNoLowerBound)
{
    struct SCount
    {
        const char* name;
        void (SCargo::*add)(std::int32_t);
        std::int32_t (SCargo::*get)() const;
    } const counts[] = {
        {"wood", &SCargo::AddWood, &SCargo::GetWood},
        {"stones", &SCargo::AddStones, &SCargo::GetStones},
        {"skins", &SCargo::AddSkins, &SCargo::GetSkins},
    };
    for (const SCount& count : counts)
    {
        SCargo cargo;
        (cargo.*count.add)(3);
        (cargo.*count.add)(-5);
        EXPECT_EQ((cargo.*count.get)(), -2) << count.name;
    }
}

TEST(CargoTest, HugeCountsSaturateInsteadOfOverflowing)
{
    const std::int32_t top = std::numeric_limits<std::int32_t>::max();
    const std::int32_t bottom = std::numeric_limits<std::int32_t>::min();
    SCargo cargo;
    cargo.AddWood(top);
    cargo.AddWood(65);
    cargo.AddStones(bottom);
    cargo.AddStones(-1);
    cargo.AddGrass(top);
    cargo.AddGrass(5);
    EXPECT_EQ(cargo.GetWood(), top);
    EXPECT_EQ(cargo.GetStones(), bottom);
    EXPECT_EQ(cargo.GetGrass(), top);

    // Subtracting the lowest value means 10 + 2147483648, which is beyond the 32-bit maximum and
    // must stop there. Negating the debt first would already overflow, as its positive counterpart
    // does not fit.
    SCargo debt;
    debt.AddSkins(bottom);
    SCargo stock;
    stock.AddSkins(10);
    stock.Subtract(debt);
    EXPECT_EQ(stock.GetSkins(), top);
    // The argument is the stock itself, so Add must cope with reading from the record it is
    // changing.
    stock.Add(stock);
    EXPECT_EQ(stock.GetSkins(), top);
}

// Wood goes to 6 - 10 = -4 and remembers the shortage, while bananas stop at 0 and the missing 3
// are forgotten. Subtract does not refuse a cost the stock cannot cover.
TEST(CargoTest, SubtractingACostLeavesDebtsOnlyInTheCounts)
{
    SCargo stock;
    stock.AddWood(6);
    stock.AddBananas(1.0f);
    SCargo cost;
    cost.AddWood(10);
    cost.AddBananas(4.0f);
    stock.Subtract(cost);
    EXPECT_EQ(stock.GetWood(), -4);
    EXPECT_EQ(stock.GetBananas(), 0.0f);
}

// Amounts are summed, debts included, so stones go from -3 to -1. The reward's 7 grass is ignored
// and the stock keeps its own 5.
TEST(CargoTest, AddingCombinesEverythingButGrass)
{
    SCargo stock = Sample();
    SCargo reward;
    reward.AddWood(1);
    reward.AddStones(2);
    reward.AddSkins(3);
    reward.AddFish(0.5f);
    reward.AddGrass(7);
    stock.Add(reward);
    EXPECT_EQ(stock.GetWood(), 13);
    EXPECT_EQ(stock.GetStones(), -1);
    EXPECT_EQ(stock.GetSkins(), 7);
    EXPECT_EQ(stock.GetFish(), 7.5f);
    EXPECT_EQ(stock.GetGrass(), 5);

    // Adding a plain SFood changes the foods alone: eggs become 0.125 + 2 = 2.125, and wood stays
    // at 13.
    SFood food;
    food.AddEggs(2.0f);
    food.AddGrass(7);
    stock.Add(food);
    EXPECT_EQ(stock.GetEggs(), 2.125f);
    EXPECT_EQ(stock.GetGrass(), 5);
    EXPECT_EQ(stock.GetWood(), 13);
}

// Each amount becomes the smaller of stock and capacity: wood 12 drops to 10, while stones at -3
// are not raised. Grass is limited too, from 5 to 2, although Add skips it. The capacity's own
// flags must not replace those of the stock.
TEST(CargoTest, LimitLowersEveryAmountIncludingGrassButNotTheFlags)
{
    SCargo stock = Sample();
    SCargo capacity;
    capacity.AddWood(10);
    capacity.AddStones(10);
    capacity.AddSkins(1);
    capacity.AddBananas(1.0f);
    capacity.AddCoco(5.0f);
    capacity.AddEggs(5.0f);
    capacity.AddFish(5.0f);
    capacity.AddGrass(2);
    capacity.AddBake(5.0f);
    stock.LimitTo(capacity);
    EXPECT_EQ(stock.GetWood(), 10);
    EXPECT_EQ(stock.GetStones(), -3);
    EXPECT_EQ(stock.GetSkins(), 1);
    EXPECT_EQ(stock.GetBananas(), 1.0f);
    EXPECT_EQ(stock.GetCoco(), 1.0f);
    EXPECT_EQ(stock.GetEggs(), 0.125f);
    EXPECT_EQ(stock.GetFish(), 5.0f);
    EXPECT_EQ(stock.GetGrass(), 2);
    EXPECT_EQ(stock.GetBake(), 1.23456789f);
    EXPECT_EQ(stock.GetWantEat(), Sample().GetWantEat());
}

// The 2 grass are present throughout, so HasAny returning false for the kinds that are no food
// shows that grass does not count as something to eat.
TEST(CargoTest, KindOperationsCoverTheFoodsButNotGrass)
{
    struct SCase
    {
        std::int32_t kind;
        bool isFood;
    } const cases[] = {{0, true},  {1, true}, {2, true},  {3, true},
                       {4, false}, {5, true}, {6, false}, {-1, false}};
    for (const SCase& c : cases)
    {
        SFood stock;
        stock.AddGrass(2);
        EXPECT_FALSE(stock.HasKind(c.kind)) << c.kind;
        EXPECT_EQ(stock.AddByKind(c.kind, 1.5f), c.isFood) << c.kind;
        EXPECT_EQ(stock.HasKind(c.kind), c.isFood) << c.kind;
        EXPECT_EQ(stock.HasAny(), c.isFood) << c.kind;
        EXPECT_EQ(stock.GetGrass(), 2) << c.kind;
        // The result says whether the kind is a food, not whether the full amount was taken: 1.5 -
        // 4 stops at 0 and still returns true.
        EXPECT_EQ(stock.AddByKind(c.kind, -4.0f), c.isFood) << c.kind;
        EXPECT_FALSE(stock.HasKind(c.kind)) << c.kind;
    }
    SFood fish;
    fish.AddByKind(3, 2.0f);
    EXPECT_EQ(fish.GetFish(), 2.0f);
}

TEST(CargoTest, RandomFoodComesOnlyFromWhatIsThere)
{
    SFood empty;
    empty.AddGrass(9);
    // 6 is the answer for no food at all, a value that AddByKind rejects as a kind. Callers must
    // check for it before using the result.
    EXPECT_EQ(empty.PickRandomAvailable(), 6);

    SFood fish;
    fish.AddFish(0.5f);
    std::srand(7);
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(fish.PickRandomAvailable(), 3);

    SFood two;
    two.AddBananas(1.0f);
    two.AddBake(1.0f);
    // A set shows both halves of the rule: each food in stock turns up at some point, and nothing
    // else does.
    std::set<std::int32_t> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(two.PickRandomAvailable());
    EXPECT_EQ(seen, (std::set<std::int32_t>{0, 5}));
}

// Setting a kind without a flag must not insert one. Writing through the map's index operator
// would add keys 4, 6 and -1 and break the comparison.
TEST(CargoTest, OnlyFoodsWithAFlagCanBeWanted)
{
    SFood food;
    food.SetWantEat(4, true);
    food.SetWantEat(6, true);
    food.SetWantEat(-1, true);
    EXPECT_EQ(food.GetWantEat(), kClearedFlags);
    food.SetWantEat(3, true);
    food.SetWantEat(0, false);
    const Flags expected = {{0, false}, {1, true}, {2, false}, {3, true}, {5, false}};
    EXPECT_EQ(food.GetWantEat(), expected);
}

TEST(CargoTest, CopiesCarryAmountsAndFlags)
{
    const SCargo original = Sample();
    SCargo copy;
    copy = original;
    EXPECT_EQ(copy.GetWood(), 12);
    EXPECT_EQ(copy.GetBake(), 1.23456789f);
    EXPECT_EQ(copy.GetWantEat(), original.GetWantEat());
    SFood food;
    // Assigning to the base type keeps the foods and flags and drops wood, stones and skins.
    food = original;
    EXPECT_EQ(food.GetFish(), 7.0f);
    EXPECT_EQ(food.GetWantEat(), original.GetWantEat());
}

// SaveToXml adds its own Cargo element under the parent it is given. The tags are the ones loading
// looks for, so the spellings Skines and Banans are part of the save format.
TEST(CargoTest, SavesItsXmlForm)
{
    TiXmlElement player("player");
    Sample().SaveToXml(player);
    EXPECT_EQ(Print(player), "<player>\n"
                             "    <Cargo>\n"
                             "        <Wood>12</Wood>\n"
                             "        <Stones>-3</Stones>\n"
                             "        <Skines>4</Skines>\n"
                             "        <Food>\n"
                             "            <Banans>2.5</Banans>\n"
                             "            <Coco>1</Coco>\n"
                             "            <Eggs>0.125</Eggs>\n"
                             "            <Fish>7</Fish>\n"
                             "            <Grass>5</Grass>\n"
                             "            <Bake>1.23457</Bake>\n"
                             "            <WantEat>\n"
                             "                <WANT_EAT_BANAN>1</WANT_EAT_BANAN>\n"
                             "                <WANT_EAT_COCO>0</WANT_EAT_COCO>\n"
                             "                <WANT_EAT_EGGS>0</WANT_EAT_EGGS>\n"
                             "                <WANT_EAT_FISH>1</WANT_EAT_FISH>\n"
                             "                <WANT_EAT_BAKE>0</WANT_EAT_BAKE>\n"
                             "            </WantEat>\n"
                             "        </Food>\n"
                             "    </Cargo>\n"
                             "</player>\n");
}

TEST(CargoTest, WrittenAndReadBackGivesTheSameRecord)
{
    TiXmlElement player("player");
    const SCargo original = Sample();
    original.SaveToXml(player);
    SCargo read;
    // Loading takes the Cargo element itself, whereas saving takes its parent.
    read.LoadFromXml(player.FirstChildElement("Cargo"));
    EXPECT_EQ(read.GetWood(), 12);
    EXPECT_EQ(read.GetStones(), -3);
    EXPECT_EQ(read.GetSkins(), 4);
    EXPECT_EQ(read.GetBananas(), 2.5f);
    EXPECT_EQ(read.GetCoco(), 1.0f);
    EXPECT_EQ(read.GetEggs(), 0.125f);
    EXPECT_EQ(read.GetFish(), 7.0f);
    EXPECT_EQ(read.GetGrass(), 5);
    // Compared with the shortened text value, because the original differs from it by about
    // 0.000002, more than the tolerance.
    EXPECT_NEAR(read.GetBake(), 1.23457f, 1e-6f);
    EXPECT_EQ(read.GetWantEat(), original.GetWantEat());
}

// The floor at zero belongs to the add operations, not to loading, so -3 bananas are read as they
// stand. The next addition applies it: -3 + 1 = -2 becomes 0.
TEST(CargoTest, ReadValuesAreTakenAsTheyAre)
{
    TiXmlDocument doc;
    SFood food;
    food.LoadFromXml(Parse(doc, "<Food><Banans>-3</Banans><Grass>-2</Grass><Fish>1.5</Fish></Food>"));
    EXPECT_EQ(food.GetBananas(), -3.0f);
    EXPECT_EQ(food.GetGrass(), -2);
    EXPECT_EQ(food.GetFish(), 1.5f);
    food.AddBananas(1.0f);
    EXPECT_EQ(food.GetBananas(), 0.0f);
}

// Starting from Sample instead of an empty record makes an unwanted reset to zero visible. Missing
// tags, tags without text and lower-case names, which XML treats as different names, all leave the
// old values in place.
TEST(CargoTest, MissingPartsLeaveTheRecordAsItWas)
{
    const char* const documents[] = {
        "<Cargo />",
        "<Cargo><Wood></Wood><Food><Banans /><WantEat /></Food></Cargo>",
        "<Cargo><Food><WantEat><WANT_EAT_COCO /></WantEat></Food></Cargo>",
        "<Cargo><food><Banans>9</Banans></food><wood>9</wood></Cargo>",
    };
    for (const char* document : documents)
    {
        // Parse adds to what a TiXmlDocument already holds, so reusing one would keep returning
        // the first case's root element.
        TiXmlDocument doc;
        SCargo cargo = Sample();
        cargo.LoadFromXml(Parse(doc, document));
        EXPECT_EQ(cargo.GetWood(), 12) << document;
        EXPECT_EQ(cargo.GetBananas(), 2.5f) << document;
        EXPECT_EQ(cargo.GetWantEat(), Sample().GetWantEat()) << document;
    }
    SCargo cargo = Sample();
    cargo.LoadFromXml(nullptr);
    // The base version has to be named explicitly because SCargo's own LoadFromXml hides it; both
    // must accept null and change nothing.
    cargo.SFood::LoadFromXml(nullptr);
    EXPECT_EQ(cargo.GetWood(), 12);
    EXPECT_EQ(cargo.GetBananas(), 2.5f);
}

// Flags accept 1, true and false, and tags not named in the text keep their starting values.
// Unknown names, and kinds without a flag such as WANT_EAT_GRASS, are passed over. A comment
// between flags does no harm, as WANT_EAT_BAKE is still read after one, but text or a comment in
// first place makes the whole element count for nothing.
TEST(CargoTest, WantEatReadsOnlyKnownFlaggedFoods)
{
    struct SCase
    {
        const char* wantEat;
        Flags flags;
    } const cases[] = {
        {"<WantEat><WANT_EAT_EGGS>1</WANT_EAT_EGGS><WANT_EAT_BANAN>false</WANT_EAT_BANAN></WantEat>",
         {{0, false}, {1, true}, {2, true}, {3, false}, {5, false}}},
        {"<WantEat><WANT_EAT_GRASS>1</WANT_EAT_GRASS><WANT_EAT_PIE>1</WANT_EAT_PIE><!-- x "
         "--><WANT_EAT_BAKE>true"
         "</WANT_EAT_BAKE></WantEat>",
         {{0, true}, {1, true}, {2, false}, {3, false}, {5, true}}},
        {"<WantEat><want_eat_fish>1</want_eat_fish><WANT_EAT_NONE>1</WANT_EAT_NONE></WantEat>",
         kClearedFlags},
        // Flags count only when they open the element.
        {"<WantEat>text<WANT_EAT_FISH>1</WANT_EAT_FISH></WantEat>", kClearedFlags},
        {"<WantEat><!-- x --><WANT_EAT_FISH>1</WANT_EAT_FISH></WantEat>", kClearedFlags},
    };
    for (const SCase& c : cases)
    {
        TiXmlDocument doc;
        SFood food;
        food.LoadFromXml(Parse(doc, (std::string("<Food>") + c.wantEat + "</Food>").c_str()));
        EXPECT_EQ(food.GetWantEat(), c.flags) << c.wantEat;
    }
}

} // namespace
