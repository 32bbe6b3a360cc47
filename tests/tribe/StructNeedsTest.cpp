/*
 * Checks a person's four needs: how they fall with time, which commands a critical one lets
 * through, which thought goes with it, and how they are saved. Most tests are tables: a case fills
 * a StructNeeds, makes one call and compares the values, the answer or the idea's name. Cravings
 * also depend on the active player's stock, so the test of picking one sets up a profile in the
 * shared game data and clears it again afterwards.
 */
#include "tribe/StructNeeds.h"

#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/HumanLook.h"
#include "gamedata/PlayerProfile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <tinyxml.h>

namespace
{

using namespace QLMFramework;

// Wide enough for float rounding, and far below the smallest expected loss of 0.15.
constexpr float kTolerance = 1e-4f;

// Listed in the order in which a critical need is looked for: hunger, thirst, vivacity, tiredness.
struct SNeeds
{
    float hunger;
    float thirst;
    float vivacity;
    float tiredness;
};

// Goes through the setters, so a test's starting values take the same way in as values set by
// other code.
StructNeeds MakeNeeds(const SNeeds& values)
{
    StructNeeds needs;
    needs.SetHunger(values.hunger);
    needs.SetThirst(values.thirst);
    needs.SetVivacity(values.vivacity);
    needs.SetTiredness(values.tiredness);
    return needs;
}

// Reads the fields directly and compares all four, so a change to a need that should have stayed
// still is caught too.
void ExpectNeeds(const StructNeeds& needs, const SNeeds& expected)
{
    EXPECT_NEAR(needs.m_fHunger, expected.hunger, kTolerance);
    EXPECT_NEAR(needs.m_fThirst, expected.thirst, kTolerance);
    EXPECT_NEAR(needs.m_fVivacity, expected.vivacity, kTolerance);
    EXPECT_NEAR(needs.m_fTiredness, expected.tiredness, kTolerance);
}

// A hundred seconds from 5 in every need: idle rates take 0.15; working ones 0.31 of hunger,
// 0.51 of thirst, 0.24 of tiredness and 0.31 of vivacity.
TEST(StructNeedsTest, NeedsFallByTheirRatesExceptTheOneServedAndHungerAndTirednessWaitForAHut)
{
    struct SCase
    {
        const char* what;
        // The job picks the rates, while the need being served picks which one stands still. The
        // two are passed apart because a person can drink while still on a job.
        std::int32_t work;
        std::int32_t need;
        // Without a hut hunger and tiredness stay as they are; thirst and vivacity fall all the
        // same.
        bool hut;
        SNeeds from;
        SNeeds to;
        // What m_fCheckTime must hold afterwards: 5 - 100 = -95 when no need is being served, and
        // still 5 while one is.
        float countdown;
    };
    constexpr SNeeds Five{5.0f, 5.0f, 5.0f, 5.0f};
    // Working costs thirst 0.51, so 5 becomes 4.49. Drinking at work holds thirst at 5 but leaves
    // the other three at working rates. In the last case thirst would reach 0.5 - 0.51 = -0.01 and
    // has to stop at 0.
    const SCase cases[] = {
        {"idle", NONE_STATE, NONE_STATE, true, Five, {4.85f, 4.85f, 4.85f, 4.85f}, -95.0f},
        {"working", CHOP_STATE, NONE_STATE, true, Five, {4.69f, 4.49f, 4.69f, 4.76f}, -95.0f},
        {"idle without a hut", NONE_STATE, NONE_STATE, false, Five, {5.0f, 4.85f, 4.85f, 5.0f}, -95.0f},
        {"working without a hut", BUILD_STATE, NONE_STATE, false, Five, {5.0f, 4.49f, 4.69f, 5.0f}, -95.0f},
        {"eating", NONE_STATE, EAT_STATE, true, Five, {5.0f, 4.85f, 4.85f, 4.85f}, 5.0f},
        {"drinking at work", QUARRY_STONE, DRINK_STATE, true, Five, {4.69f, 5.0f, 4.69f, 4.76f}, 5.0f},
        {"drinking from the river",
         NONE_STATE,
         DRINK_FROM_RIVER,
         true,
         Five,
         {4.85f, 5.0f, 4.85f, 4.85f},
         5.0f},
        {"sleeping", NONE_STATE, SLEEPING_STATE, true, Five, {4.85f, 4.85f, 4.85f, 5.0f}, 5.0f},
        {"courting", NONE_STATE, INTERCOURSE_STATE, true, Five, {4.85f, 4.85f, 5.0f, 4.85f}, 5.0f},
        {"making love serves no falling need",
         NONE_STATE,
         SEX_STATE,
         true,
         Five,
         {4.85f, 4.85f, 4.85f, 4.85f},
         5.0f},
        {"nothing falls below 0",
         TAKE_GATHER_STATE,
         NONE_STATE,
         true,
         {0.1f, 0.5f, 0.2f, 0.0f},
         {0, 0, 0, 0},
         -95.0f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        StructNeeds needs = MakeNeeds(c.from);
        // The hundred seconds pass in a single call, so the stop at 0 must also hold for one long
        // step.
        needs.Decay(100.0f, c.work, c.need, c.hut);
        ExpectNeeds(needs, c.to);
        EXPECT_FLOAT_EQ(needs.m_fCheckTime, c.countdown);
    }
}

// The first need below 2, in the order hunger, thirst, vivacity, tiredness, decides; a starving
// person still does what brings it the food it craves.
TEST(StructNeedsTest, TheFirstCriticalNeedDecidesWhichCommandsPassAndWhatThePersonThinks)
{
    // One command against one set of needs. The craving matters only in the cases where hunger
    // decides.
    struct SCase
    {
        const char* what;
        SNeeds needs;
        std::int32_t craving;
        std::int32_t state;
        bool accepted;
        // Hunger gives the craved food's idea when the command passes and "IdeasWantEat" when it
        // does not. The other needs give their idea only on a refusal and an empty one otherwise.
        const char* idea;
    };
    // Also the highest value that a need keeps when it is read from a file.
    constexpr float kFull = 7.0f;
    // The order decides, not the lowest value: hunger at 1 comes before thirst at 0. Critical
    // means below 2, so 1.99 already refuses drinking to a tired person, while four needs at
    // exactly 2 refuse nothing. Picking up tools shows that the needs differ, as thirst and
    // tiredness allow it and loneliness does not.
    const SCase cases[] = {
        {"banana craving gathers bananas",
         {1, kFull, kFull, kFull},
         WANT_EAT_BANAN,
         GATHER_FRUITS_BANANAS,
         true,
         "IdeasEatBanan"},
        {"banana craving gathers coconuts",
         {1, kFull, kFull, kFull},
         WANT_EAT_BANAN,
         GATHER_FRUITS_COCO,
         false,
         "IdeasWantEat"},
        {"coconut craving gathers coconuts",
         {1, kFull, kFull, kFull},
         WANT_EAT_COCO,
         GATHER_FRUITS_COCO,
         true,
         "IdeasEatCoco"},
        {"coconut craving fishes",
         {1, kFull, kFull, kFull},
         WANT_EAT_COCO,
         FISH_STATE,
         false,
         "IdeasWantEat"},
        {"egg craving carries its load",
         {1, kFull, kFull, kFull},
         WANT_EAT_EGGS,
         TAKE_GATHER_STATE,
         true,
         "IdeasEatEggs"},
        {"egg craving gathers bananas",
         {1, kFull, kFull, kFull},
         WANT_EAT_EGGS,
         GATHER_FRUITS_BANANAS,
         false,
         "IdeasWantEat"},
        {"fish craving fishes", {1, kFull, kFull, kFull}, WANT_EAT_FISH, FISH_STATE, true, "IdeasEatFish"},
        {"fish craving collects maize",
         {1, kFull, kFull, kFull},
         WANT_EAT_FISH,
         PLANT_COLLECT_STATE,
         false,
         "IdeasWantEat"},
        {"bread craving carries bread",
         {1, kFull, kFull, kFull},
         WANT_EAT_BAKE,
         CARRY_BAKE_STATE,
         true,
         "IdeasEatBake"},
        {"bread craving carries a meal",
         {1, kFull, kFull, kFull},
         WANT_EAT_BAKE,
         CARRY_MEAL_STATE,
         true,
         "IdeasEatBake"},
        {"bread craving sleeps",
         {1, kFull, kFull, kFull},
         WANT_EAT_BAKE,
         SLEEPING_STATE,
         false,
         "IdeasWantEat"},
        {"grass craving walks", {1, kFull, kFull, kFull}, WANT_EAT_GRASS, WALK_STATE, false, "IdeasWantEat"},
        {"no craving courts",
         {1, kFull, kFull, kFull},
         WANT_EAT_NONE,
         INTERCOURSE_STATE,
         false,
         "IdeasWantEat"},
        {"hunger over thirst", {1, 0, kFull, kFull}, WANT_EAT_COCO, GATHER_FRUITS_COCO, true, "IdeasEatCoco"},
        {"thirst picks up tools", {kFull, 1, kFull, kFull}, WANT_EAT_NONE, CURTSEY_TOOLS, true, ""},
        {"thirst over tiredness", {kFull, 1, kFull, 1}, WANT_EAT_NONE, SLEEPING_STATE, false, "IdeasDrink"},
        {"lonely walks", {kFull, kFull, 1, kFull}, WANT_EAT_NONE, WALK_STATE, true, ""},
        {"lonely picks up tools",
         {kFull, kFull, 1, kFull},
         WANT_EAT_NONE,
         CURTSEY_TOOLS,
         false,
         "SmileIntercourse"},
        {"tired picks up tools", {kFull, kFull, kFull, 1.99f}, WANT_EAT_NONE, CURTSEY_TOOLS, true, ""},
        {"tired drinks", {kFull, kFull, kFull, 1.99f}, WANT_EAT_NONE, DRINK_STATE, false, "IdeasSleep"},
        {"every need at exactly 2", {2, 2, 2, 2}, WANT_EAT_NONE, BUILD_STATE, true, ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        StructNeeds needs = MakeNeeds(c.needs);
        needs.m_nWantEat = c.craving;
        // Starts with text in it, so an expected empty idea shows that the call clears the string
        // and does not merely leave it alone.
        std::string idea = "stale";
        // Only the state changes from case to case; the other two arguments are the same
        // throughout.
        EXPECT_EQ(needs.AcceptsCommand(SHumanCommand(1, c.state, CVector(2.0f, 2.0f)), idea), c.accepted);
        EXPECT_EQ(idea, c.idea);
    }
}

// Each food has one idea for wanting it and one for there being none of it. Grass has neither,
// although it is a craving.
TEST(StructNeedsTest, EachCravingHasItsIdeasAndGrassOrNoneHasNone)
{
    struct SCase
    {
        std::int32_t craving;
        const char* want;
        const char* none;
    };
    const SCase cases[] = {
        {WANT_EAT_BANAN, "IdeasEatBanan", "IdeasNoEatBanan"},
        {WANT_EAT_COCO, "IdeasEatCoco", "IdeasNoEatCoco"},
        {WANT_EAT_EGGS, "IdeasEatEggs", "IdeasNoEatEggs"},
        {WANT_EAT_FISH, "IdeasEatFish", "IdeasNoEatFish"},
        {WANT_EAT_BAKE, "IdeasEatBake", "IdeasNoEatBake"},
        {WANT_EAT_GRASS, "", ""},
        {WANT_EAT_NONE, "", ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.craving);
        StructNeeds needs;
        needs.m_nWantEat = c.craving;
        // Asked first because GetWantEatIdea may pick a craving when there is none, which would
        // change what this call sees.
        EXPECT_EQ(needs.GetNoEatIdea(), c.none);
        EXPECT_EQ(needs.GetWantEatIdea(), c.want);
    }
}

// The active player's stock says which foods the tribe may crave.
class StructNeedsCravingTest : public ::testing::Test
{
protected:
    // Starts with a stock that wants none of the foods, so a test switches on just what it needs.
    void SetUp() override
    {
        GameDataManager& data = GetGameDataManager();
        ASSERT_TRUE(data.CreateProfile("Ayla", SHumanLook()));
        ASSERT_TRUE(data.SetActiveProfile("Ayla"));
        // Points into the active profile, so it is good only until TearDown clears the profiles.
        m_pStock = &data.GetActiveProfile()->m_Cargo;
        // Counts through the food codes and so relies on their following one another from
        // WANT_EAT_BANAN to WANT_EAT_BAKE.
        for (std::int32_t food = WANT_EAT_BANAN; food <= WANT_EAT_BAKE; ++food)
            m_pStock->SetWantEat(food, false);
    }
    // The game data outlives the test, and a profile left there would reach the tests that run
    // after it.
    void TearDown() override { GetGameDataManager().ClearProfiles(); }

    SCargo* m_pStock = nullptr;
};

// With a single food wanted the outcome is certain, whichever way a craving is chosen among
// several.
TEST_F(StructNeedsCravingTest, ACravingIsPickedOnlyAmongWantedFoodsAndOnlyWhenThereIsNone)
{
    StructNeeds needs;
    // With nothing wanted, picking leaves the person without a craving.
    needs.PickWantEat();
    EXPECT_EQ(needs.m_nWantEat, WANT_EAT_NONE);

    m_pStock->SetWantEat(WANT_EAT_FISH, true);
    // Asking for this idea must not pick a craving, even though fish is now wanted. Asking for the
    // other idea does, and the choice is stored.
    EXPECT_EQ(needs.GetNoEatIdea(), "");
    EXPECT_EQ(needs.GetWantEatIdea(), "IdeasEatFish");
    EXPECT_EQ(needs.m_nWantEat, WANT_EAT_FISH);

    m_pStock->SetWantEat(WANT_EAT_FISH, false);
    m_pStock->SetWantEat(WANT_EAT_EGGS, true);
    // The tribe now wants eggs and no longer fish, yet a craving once picked stays.
    needs.PickWantEat();
    EXPECT_EQ(needs.m_nWantEat, WANT_EAT_FISH);
}

// The "needs" element ------------------------------------------------------------------------------

TEST(StructNeedsTest, NeedsAndTheCravingComeBackFromTheirElement)
{
    // Four different values, so a mix-up of two needs would show. The fractions are exact in
    // binary and are written out short, as "1.25" and "3.5".
    StructNeeds saved = MakeNeeds({1.25f, 7.0f, 0.0f, 3.5f});
    saved.m_nWantEat = WANT_EAT_FISH;
    TiXmlElement human("human");
    saved.SaveToXml(human);
    const TiXmlElement* element = human.FirstChildElement("needs");
    ASSERT_NE(element, nullptr);
    std::vector<std::string> written;
    for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute;
         attribute = attribute->Next())
        written.push_back(std::string(attribute->Name()) + "=" + attribute->Value());
    // Fixes the names, their order and the number format of the saved element. The craving is
    // stored by name and not by number.
    EXPECT_EQ(written, (std::vector<std::string>{"Hunger=1.25", "Thirst=7", "Vivacity=0", "Tiredness=3.5",
                                                 "WantEat=WANT_EAT_FISH"}));

    StructNeeds loaded;
    // The countdown is not part of the element, so loading has to leave this value alone.
    loaded.m_fCheckTime = 1.0f;
    ASSERT_TRUE(loaded.LoadFromXml(human));
    ExpectNeeds(loaded, {1.25f, 7.0f, 0.0f, 3.5f});
    EXPECT_EQ(loaded.m_nWantEat, WANT_EAT_FISH);
    EXPECT_EQ(loaded.m_fCheckTime, 1.0f);
}

// A saved file is untrusted: values are clamped, an unknown craving is none, and a number far out of
// range fails the read.
TEST(StructNeedsTest, AReadNeedsElementIsClampedAndAnUnknownCravingIsNone)
{
    // Each document is read over needs of 4 and a craving for eggs, so the table shows what was
    // replaced and what was kept.
    struct SCase
    {
        const char* xml;
        bool read;
        SNeeds needs;
        std::int32_t craving;
    };
    // Needs are held between 0 and 7: -3 becomes 0 and 9.5 becomes 7. Craving names are
    // case-sensitive, so "want_eat_coco" counts as unknown and clears the craving, whereas a
    // missing attribute keeps the old value. The first of two elements is the one read, and a
    // document without the element succeeds and changes nothing. 1e39 is beyond a float, but 2e7
    // fits in one and fails the read as well instead of being clamped.
    const SCase cases[] = {
        {R"(<human><needs Hunger="-3" Thirst="9.5" Vivacity="7" Tiredness="0.25" WantEat="WANT_EAT_PIZZA"/></human>)",
         true,
         {0.0f, 7.0f, 7.0f, 0.25f},
         WANT_EAT_NONE},
        {R"(<human><needs WantEat="want_eat_coco"/></human>)", true, {4, 4, 4, 4}, WANT_EAT_NONE},
        {R"(<human><needs Thirst="1"/><needs Thirst="2"/></human>)", true, {4, 1, 4, 4}, WANT_EAT_EGGS},
        {R"(<human><need Thirst="1"/></human>)", true, {4, 4, 4, 4}, WANT_EAT_EGGS},
        {R"(<human><needs Tiredness="1e39"/></human>)", false, {4, 4, 4, 4}, WANT_EAT_EGGS},
        {R"(<human><needs Vivacity="2e7"/></human>)", false, {4, 4, 4, 4}, WANT_EAT_EGGS},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.xml);
        TiXmlDocument document;
        document.Parse(c.xml);
        ASSERT_NE(document.RootElement(), nullptr);
        // 4 lies inside the range and differs from both limits, so a kept value cannot be mistaken
        // for a clamped one.
        StructNeeds needs = MakeNeeds({4, 4, 4, 4});
        needs.m_nWantEat = WANT_EAT_EGGS;
        EXPECT_EQ(needs.LoadFromXml(*document.RootElement()), c.read);
        ExpectNeeds(needs, c.needs);
        EXPECT_EQ(needs.m_nWantEat, c.craving);
    }
}

} // namespace
