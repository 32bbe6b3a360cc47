/*
 * Checks two small records of a person, the five trained skills with the shaman flag and the load
 * being carried, first as plain values and then as XML under a human element. Apart from the round
 * trip, each test runs a table of rows and builds a fresh record for each row, so nothing passes
 * from one row to the next and a trace names the row that failed. The reading tests first fill the
 * record with known values, because they must tell a value that was kept from one that was read or
 * reset.
 */
#include "tribe/StructProfession.h"

#include "gamedata/Enums.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <tinyxml.h>

namespace
{

using namespace QLMFramework;

// Slack for values that come out of float sums, such as 2.95 + 0.1. It is far below the 0.1 a
// training row adds, so it cannot hide a wrong step. Values that are only stored and have an exact
// binary form, such as 0.75, are compared with EXPECT_EQ instead.
constexpr float kTolerance = 1e-5f;

// The five skills in the document's order: lumberer, builder, gatherer, fisherman, getter.
struct SSkills
{
    float lumberer;
    float builder;
    float gatherer;
    float fisherman;
    float getter;
};

// Goes through the public setters, so the cap at three applies to starting values too. The skills
// are given by position, so the initializers in the tables depend on the field order of SSkills.
StructProfession MakeProfession(const SSkills& skills, bool shaman)
{
    StructProfession profession;
    profession.SetLumberer(skills.lumberer);
    profession.SetBuilder(skills.builder);
    profession.SetGatherer(skills.gatherer);
    profession.SetFisherman(skills.fisherman);
    profession.SetGetter(skills.getter);
    profession.SetShaman(shaman);
    return profession;
}

// Compares all five skills even where a test changes one, so training or reading into the wrong
// skill fails too. EXPECT rather than ASSERT lets one run report each skill that differs.
void ExpectSkills(const StructProfession& profession, const SSkills& expected)
{
    EXPECT_NEAR(profession.GetLumberer(), expected.lumberer, kTolerance);
    EXPECT_NEAR(profession.GetBuilder(), expected.builder, kTolerance);
    EXPECT_NEAR(profession.GetGatherer(), expected.gatherer, kTolerance);
    EXPECT_NEAR(profession.GetFisherman(), expected.fisherman, kTolerance);
    EXPECT_NEAR(profession.GetGetter(), expected.getter, kTolerance);
}

// "name=value" for every attribute, in the order written.
std::vector<std::string> Attributes(const TiXmlElement* element)
{
    std::vector<std::string> written;
    // A null element gives an empty list, so an element that was not written shows up as a failed
    // comparison instead of a crash.
    for (const TiXmlAttribute* attribute = element ? element->FirstAttribute() : nullptr; attribute;
         attribute = attribute->Next())
        written.push_back(std::string(attribute->Name()) + "=" + attribute->Value());
    return written;
}

// Skills -------------------------------------------------------------------------------------------

TEST(StructProfessionTest, EverySkillStopsAtThreeButNotAtZeroAndItsLevelIsCutTowardZero)
{
    // Member pointers let one loop put the same checks to each skill. A setter paired with another
    // skill's getter would fail, since the record is new for each case and the stored values
    // differ.
    struct SSkill
    {
        const char* name;
        void (StructProfession::*set)(float);
        float (StructProfession::*get)() const;
        int (StructProfession::*level)() const;
        float (StructProfession::*progress)() const;
    };
    const SSkill skills[] = {
        {"lumberer", &StructProfession::SetLumberer, &StructProfession::GetLumberer,
         &StructProfession::GetLumbererLevel, &StructProfession::GetLumbererProgress},
        {"builder", &StructProfession::SetBuilder, &StructProfession::GetBuilder,
         &StructProfession::GetBuilderLevel, &StructProfession::GetBuilderProgress},
        {"gatherer", &StructProfession::SetGatherer, &StructProfession::GetGatherer,
         &StructProfession::GetGathererLevel, &StructProfession::GetGathererProgress},
        {"fisherman", &StructProfession::SetFisherman, &StructProfession::GetFisherman,
         &StructProfession::GetFishermanLevel, &StructProfession::GetFishermanProgress},
        {"getter", &StructProfession::SetGetter, &StructProfession::GetGetter,
         &StructProfession::GetGetterLevel, &StructProfession::GetGetterProgress},
    };
    struct SCase
    {
        float set;
        float stored;
        int level;
        float progress;
    };
    // 3.7 is capped to 3, leaving level 3 and no progress; 2.25 splits into level 2 and progress
    // 0.25. There is no lower cap: -0.5 is stored as it is, its level is 0 where rounding down
    // would give -1, and its progress is the positive 0.5.
    const SCase cases[] = {
        {3.7f, 3.0f, 3, 0.0f},
        {2.25f, 2.25f, 2, 0.25f},
        {0.75f, 0.75f, 0, 0.75f},
        {-0.5f, -0.5f, 0, 0.5f},
    };
    for (const SSkill& skill : skills)
    {
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(std::string(skill.name) + " " + std::to_string(c.set));
            StructProfession profession;
            (profession.*skill.set)(c.set);
            EXPECT_EQ((profession.*skill.get)(), c.stored);
            EXPECT_EQ((profession.*skill.level)(), c.level);
            EXPECT_NEAR((profession.*skill.progress)(), c.progress, kTolerance);
        }
    }
}

TEST(StructProfessionTest, AHundredSecondsOfWorkTrainItsSkillByATenthUpToThree)
{
    struct SCase
    {
        const char* what;
        std::int32_t state;
        SSkills from;
        SSkills to;
    };
    constexpr SSkills kNone{0, 0, 0, 0, 0};
    // A tenth in 100 seconds is 0.001 a second. Bananas, coconuts and maize share the gatherer
    // skill. In the last row 2.95 + 0.1 would be 3.05, so the cap must hold for training as well
    // as for the setters.
    const SCase cases[] = {
        {"felling", CHOP_STATE, kNone, {0.1f, 0, 0, 0, 0}},
        {"building", BUILD_STATE, kNone, {0, 0.1f, 0, 0, 0}},
        {"bananas", GATHER_FRUITS_BANANAS, kNone, {0, 0, 0.1f, 0, 0}},
        {"coconuts", GATHER_FRUITS_COCO, kNone, {0, 0, 0.1f, 0, 0}},
        {"maize", PLANT_COLLECT_STATE, kNone, {0, 0, 0.1f, 0, 0}},
        {"fishing", FISH_STATE, kNone, {0, 0, 0, 0.1f, 0}},
        {"quarrying", QUARRY_STONE, kNone, {0, 0, 0, 0, 0.1f}},
        {"carrying trains nothing", TAKE_GATHER_STATE, kNone, kNone},
        {"walking trains nothing", WALK_STATE, kNone, kNone},
        {"a master stays at three", CHOP_STATE, {2.95f, 0, 0, 0, 0}, {3.0f, 0, 0, 0, 0}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        StructProfession profession = MakeProfession(c.from, false);
        profession.AddExperience(c.state, 100.0f);
        ExpectSkills(profession, c.to);
    }
}

// Gathering ----------------------------------------------------------------------------------------

TEST(StructGatherTest, TheResourceKindNumbersWhatWasGatheredAndTwelveIsNothing)
{
    struct SCase
    {
        std::int32_t state;
        std::int32_t kind;
    };
    // Twelve is shared by picked-up tools, the carrying state itself and no state at all, so it
    // does not tell these apart.
    const SCase cases[] = {
        {GATHER_FRUITS_BANANAS, 0},  {GATHER_FRUITS_COCO, 1}, {CHOP_STATE, 2},
        {QUARRY_STONE, 3},           {FISH_STATE, 4},         {CARRY_BAKE_STATE, 5},
        {PLANT_COLLECT_STATE, 6},    {CURTSEY_GRASS, 7},      {CURTSEY_SKINS, 8},
        {CURTSEY_PRECIOUS_STONE, 9}, {CURTSEY_EGGS, 10},      {CARRY_MEAL_STATE, 11},
        {CURTSEY_TOOLS, 12},         {TAKE_GATHER_STATE, 12}, {NONE_STATE, 12},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.state);
        StructGather gather;
        gather.Set(c.state, 1.0f);
        EXPECT_EQ(gather.GetResourceKind(), c.kind);
    }
}

TEST(StructGatherTest, FernsGoToTheCampSkinsAndEggsToTheirDepotsAndAllElseToTheShaman)
{
    struct SCase
    {
        std::int32_t state;
        // Compared as a whole vector, so the order of the kinds counts as well as their presence.
        std::vector<std::int32_t> kinds;
    };
    const SCase cases[] = {
        {CURTSEY_GRASS, {CAMP}},
        {CURTSEY_SKINS, {HUT_DEPOT_WOOD_BASIS_1, HUT_DEPOT_WOOD_BASIS_2, HUT_DEPOT_WOOD}},
        {CURTSEY_EGGS, {HUT_DEPOT_EAT_BASIS_1, HUT_DEPOT_EAT_BASIS_2, HUT_DEPOT_EAT}},
        {CURTSEY_PRECIOUS_STONE, {HUT_SHAMAN}},
        {NONE_STATE, {HUT_SHAMAN}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.state);
        StructGather gather;
        gather.Set(c.state, 1.0f);
        // Filled beforehand with two kinds no row expects, which proves that GetDepotKinds
        // replaces the contents of the list and does not append to them.
        std::vector<std::int32_t> kinds = {MILL, OVEN};
        gather.GetDepotKinds(kinds);
        EXPECT_EQ(kinds, c.kinds);
    }
}

// The document -------------------------------------------------------------------------------------

TEST(StructProfessionTest, BothRecordsComeBackFromTheElementsTheyWrite)
{
    TiXmlElement human("human");
    // Each skill is a multiple of one eighth, so it has an exact float value and a short decimal
    // text.
    MakeProfession({1.5f, 0.25f, 3.0f, 2.75f, 0.125f}, true).SaveToXml(human);
    StructGather carried;
    carried.Set(CURTSEY_EGGS, 20.0f);
    carried.SaveToXml(human);
    // Pins the names, spelling and order of the attributes. The element name must stay spelled
    // this way, or the lookup here finds nothing.
    EXPECT_EQ(Attributes(human.FirstChildElement("proffesion")),
              (std::vector<std::string>{"Lumberer=1.5", "Builder=0.25", "Gatherer=3", "Fisherman=2.75",
                                        "Getter=0.125", "Shaman=1"}));
    // The state is written by its name, not its number.
    EXPECT_EQ(Attributes(human.FirstChildElement("Gather")),
              (std::vector<std::string>{"State=CURTSEY_EGGS", "Value=20"}));

    // Reads into new records, so the values do not linger from the ones that were saved.
    StructProfession profession;
    ASSERT_TRUE(profession.LoadFromXml(human));
    ExpectSkills(profession, {1.5f, 0.25f, 3.0f, 2.75f, 0.125f});
    EXPECT_TRUE(profession.IsShaman());
    StructGather gather;
    ASSERT_TRUE(gather.LoadFromXml(human));
    EXPECT_EQ(gather.GetGatherState(), CURTSEY_EGGS);
    EXPECT_EQ(gather.m_fLoad, 20.0f);
}

// A saved file is untrusted: what is missing stays, a skill above 3 is capped, and a number no
// island could hold fails the read.
TEST(StructProfessionTest, AReadProfessionKeepsWhatIsMissingAndRefusesSkillsNoIslandTrains)
{
    struct SCase
    {
        const char* xml;
        bool read;
        SSkills skills;
        bool shaman;
    };
    // Ones instead of zeros, so a skill reset to zero by the read would be noticed.
    constexpr SSkills kBefore{1, 1, 1, 1, 1};
    // A missing element or attribute is no failure and keeps the old value. 3.7 is capped, but 2e7
    // is refused although a float can hold it, and 1e39 is beyond the float range. The read also
    // refuses -0.5, which the setter accepts. After a refused read the skills and the flag are as
    // before.
    const SCase cases[] = {
        {R"(<human/>)", true, kBefore, true},
        {R"(<human><proffesion Gatherer="3.7" Shaman="0"/></human>)", true, {1, 1, 3, 1, 1}, false},
        {R"(<human><proffesion Getter="0.5" Shaman="2"/></human>)", true, {1, 1, 1, 1, 0.5f}, true},
        {R"(<human><proffesion Lumberer="1e39"/></human>)", false, kBefore, true},
        {R"(<human><proffesion Builder="2e7"/></human>)", false, kBefore, true},
        {R"(<human><proffesion Fisherman="-0.5"/></human>)", false, kBefore, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.xml);
        TiXmlDocument document;
        document.Parse(c.xml);
        // The root is dereferenced below, so a row that does not parse has to end the test here.
        ASSERT_NE(document.RootElement(), nullptr);
        StructProfession profession = MakeProfession(kBefore, true);
        EXPECT_EQ(profession.LoadFromXml(*document.RootElement()), c.read);
        ExpectSkills(profession, c.skills);
        EXPECT_EQ(profession.IsShaman(), c.shaman);
    }
}

TEST(StructGatherTest, AGatherWhoseStateNamesNoStateReadsAsNothingAndABadLoadFailsTheRead)
{
    struct SCase
    {
        const char* xml;
        bool read;
        std::int32_t state;
        float load;
    };
    // An unknown or empty state name becomes NONE_STATE while the load beside it is still taken. A
    // missing Value keeps 0.75, and a missing element keeps both fields. In the two failing rows
    // CHOP_STATE is a valid name, yet FISH_STATE stays: a bad load must leave the state untouched
    // too.
    const SCase cases[] = {
        {R"(<human><Gather State="CHOPPING" Value="0.5"/></human>)", true, NONE_STATE, 0.5f},
        {R"(<human><Gather State="" Value="0"/></human>)", true, NONE_STATE, 0.0f},
        {R"(<human><Gather State="QUARRY_STONE"/></human>)", true, QUARRY_STONE, 0.75f},
        {R"(<human/>)", true, FISH_STATE, 0.75f},
        {R"(<human><Gather State="CHOP_STATE" Value="-1"/></human>)", false, FISH_STATE, 0.75f},
        {R"(<human><Gather State="CHOP_STATE" Value="1e39"/></human>)", false, FISH_STATE, 0.75f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.xml);
        TiXmlDocument document;
        document.Parse(c.xml);
        ASSERT_NE(document.RootElement(), nullptr);
        StructGather gather;
        // A state and load that no row's XML contains, so finding them afterwards means they were
        // kept.
        gather.Set(FISH_STATE, 0.75f);
        EXPECT_EQ(gather.LoadFromXml(*document.RootElement()), c.read);
        EXPECT_EQ(gather.GetGatherState(), c.state);
        EXPECT_EQ(gather.m_fLoad, c.load);
    }
}

} // namespace
