/*
 * Checks how a build record takes its limits from a prototype, gathers work up to a maximum,
 * passes through XML and adds the next stage's cost to its own. The loading tests save
 * FilledRecord through SavedElement, sometimes damage the element, and read it into a second
 * record to compare. The stage tests depend on the process-wide prototype list, which their
 * fixture swaps out before the test body and back afterwards, with NextHutStage deciding which
 * kind follows which.
 */
#include "gamedata/BuildProgress.h"

#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/UniqueObject.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace
{

using QLMFramework::SBuildProgress;
using QLMFramework::SUniqueObject;

std::string Print(const TiXmlNode& node)
{
    TiXmlPrinter printer;
    // Stream printing leaves out the printer's default indentation and line breaks, so the
    // expected text can be one unbroken run of tags.
    printer.SetStreamPrinting();
    node.Accept(&printer);
    return printer.Str();
}

// Every field set apart from its default, with few enough digits to survive the text form.
SBuildProgress FilledRecord()
{
    SBuildProgress record;
    record.MaxWood = 3.0f;
    record.MaxStones = 2.0f;
    record.MaxSkines = 1.0f;
    record.Building = 2.5f;
    record.MaxBuilding = 10.0f;
    record.id = 42;
    record.Wood = 0.75f;
    record.Stones = 0.5f;
    record.Skines = 0.25f;
    record.WoodTimer = 1;
    record.StonesTimer = 2;
    record.SkinesTimer = 4;
    record.CurrState = 1;
    record.MaxState = 3;
    return record;
}

// Plain equality works for the floats because the values used come back from text unchanged. A
// field added to the record needs a line here and a value in FilledRecord, or its loss goes
// unnoticed.
void ExpectSameRecord(const SBuildProgress& actual, const SBuildProgress& expected)
{
    EXPECT_EQ(actual.MaxWood, expected.MaxWood);
    EXPECT_EQ(actual.MaxStones, expected.MaxStones);
    EXPECT_EQ(actual.MaxSkines, expected.MaxSkines);
    EXPECT_EQ(actual.Building, expected.Building);
    EXPECT_EQ(actual.MaxBuilding, expected.MaxBuilding);
    EXPECT_EQ(actual.id, expected.id);
    EXPECT_EQ(actual.Wood, expected.Wood);
    EXPECT_EQ(actual.Stones, expected.Stones);
    EXPECT_EQ(actual.Skines, expected.Skines);
    EXPECT_EQ(actual.WoodTimer, expected.WoodTimer);
    EXPECT_EQ(actual.StonesTimer, expected.StonesTimer);
    EXPECT_EQ(actual.SkinesTimer, expected.SkinesTimer);
    EXPECT_EQ(actual.CurrState, expected.CurrState);
    EXPECT_EQ(actual.MaxState, expected.MaxState);
}

// Copying a TiXmlElement clones its children, so each caller gets a tree of its own that it may
// cut up freely.
TiXmlElement SavedElement(const SBuildProgress& record)
{
    TiXmlElement element("build_obj");
    record.SaveToXml(element);
    return element;
}

TEST(BuildProgressTest, StartsAtStageZeroOfTwoWithNothingDone)
{
    const SBuildProgress record;
    EXPECT_EQ(record.CurrState, 0);
    EXPECT_EQ(record.MaxState, 2);
    EXPECT_EQ(record.Building, 0.0f);
    EXPECT_EQ(record.MaxBuilding, 0.0f);
    EXPECT_EQ(record.id, 0);
    EXPECT_EQ(record.WoodTimer, 0);
}

TEST(BuildProgressTest, InitFromPrototypeTakesTheLimitsAndStartsFromNothing)
{
    SUniqueObject prototype;
    prototype.m_nId = 7;
    prototype.m_fMaxBuild = 12.5f;
    prototype.m_BuildCost.AddWood(6);
    prototype.m_BuildCost.AddStones(4);
    prototype.m_BuildCost.AddSkins(2);
    prototype.m_nCurrStateBuild = 1;
    prototype.m_nMaxStateBuild = 3;

    // A filled record makes the resets visible: Building must fall from 2.5 to 0 and the timers
    // from 1, 2 and 4 to 0, while a new record would hold zeros anyway.
    SBuildProgress record = FilledRecord();
    record.InitFromPrototype(prototype);

    EXPECT_EQ(record.Building, 0.0f);
    EXPECT_EQ(record.MaxBuilding, 12.5f);
    EXPECT_EQ(record.MaxWood, 6.0f);
    EXPECT_EQ(record.MaxStones, 4.0f);
    EXPECT_EQ(record.MaxSkines, 2.0f);
    EXPECT_EQ(record.id, 7);
    EXPECT_EQ(record.CurrState, 1);
    EXPECT_EQ(record.MaxState, 3);
    EXPECT_EQ(record.Wood, 0.0f);
    EXPECT_EQ(record.Stones, 0.0f);
    EXPECT_EQ(record.Skines, 0.0f);
    EXPECT_EQ(record.WoodTimer, 0);
    EXPECT_EQ(record.StonesTimer, 0);
    EXPECT_EQ(record.SkinesTimer, 0);
}

// The sum is capped at MaxBuilding, and reaching the cap counts as complete. With a limit of 10,
// steps 4 + 4 + 2 land exactly on it, and 6 + 6 = 12 is cut back to 10.
TEST(BuildProgressTest, ProgressStopsAtTheWorkNeededAndCompletesThere)
{
    struct SCase
    {
        const char* what;
        float steps[3];
        float building;
        bool complete;
    };
    const SCase cases[] = {
        {"nothing yet", {0.0f, 0.0f, 0.0f}, 0.0f, false},
        {"part of the way", {1.5f, 2.0f, 0.0f}, 3.5f, false},
        {"exactly to the end", {4.0f, 4.0f, 2.0f}, 10.0f, true},
        {"past the end", {6.0f, 6.0f, 0.0f}, 10.0f, true},
        {"one huge step", {1000.0f, 0.0f, 0.0f}, 10.0f, true},
    };
    for (const SCase& c : cases)
    {
        SBuildProgress record;
        record.MaxBuilding = 10.0f;
        for (const float work : c.steps)
            record.AddProgress(work);
        EXPECT_EQ(record.Building, c.building) << c.what;
        EXPECT_EQ(record.IsComplete(), c.complete) << c.what;
    }
}

// Comparing the whole text pins tag names, order and number format, with 3.0 written as 3.
// LoadFromXml looks up these same tags, so renaming one makes records saved earlier unreadable.
TEST(BuildProgressTest, SaveWritesTheFourteenValuesInTheirOrder)
{
    EXPECT_EQ(Print(SavedElement(FilledRecord())),
              "<build_obj><MaxWood>3</MaxWood><MaxStones>2</MaxStones><MaxSkines>1</MaxSkines>"
              "<Building>2.5</Building><MaxBuilding>10</MaxBuilding><id>42</id><Wood>0.75</Wood>"
              "<Stones>0.5</Stones><Skines>0.25</Skines><WoodTimer>1</WoodTimer>"
              "<StonesTimer>2</StonesTimer><SkinesTimer>4</SkinesTimer><CurrState>1</CurrState>"
              "<MaxState>3</MaxState></build_obj>");
}

TEST(BuildProgressTest, ARecordSavedAndReadBackIsIdentical)
{
    const SBuildProgress saved = FilledRecord();
    SBuildProgress loaded;
    ASSERT_TRUE(loaded.LoadFromXml(SavedElement(saved)));
    ExpectSameRecord(loaded, saved);
}

TEST(BuildProgressTest, OnlyTheCountsOfUnitsTakenMayBeMissing)
{
    struct SCase
    {
        const char* missing;
        bool read;
    };
    const SCase cases[] = {
        {"MaxWood", false},     {"MaxStones", false}, {"MaxSkines", false},  {"Building", false},
        {"MaxBuilding", false}, {"id", false},        {"Wood", false},       {"Stones", false},
        {"Skines", false},      {"WoodTimer", true},  {"StonesTimer", true}, {"SkinesTimer", true},
        {"CurrState", false},   {"MaxState", false},
    };
    const SBuildProgress saved = FilledRecord();
    for (const SCase& c : cases)
    {
        TiXmlElement element = SavedElement(saved);
        // RemoveChild deletes the node, so the element is rebuilt for each case; otherwise the
        // gaps would pile up and later cases would fail because of an earlier tag.
        element.RemoveChild(element.FirstChildElement(c.missing));
        SBuildProgress loaded;
        // 9 is neither the default 0 nor one of the saved 1, 2 and 4, so finding it afterwards
        // shows the old value was kept. Without StonesTimer the three end as 1, 9 and 4.
        loaded.WoodTimer = loaded.StonesTimer = loaded.SkinesTimer = 9;
        EXPECT_EQ(loaded.LoadFromXml(element), c.read) << c.missing;
        if (!c.read)
            continue;
        SBuildProgress expected = saved;
        const std::string missing = c.missing;
        if (missing == "WoodTimer")
            expected.WoodTimer = 9;
        if (missing == "StonesTimer")
            expected.StonesTimer = 9;
        if (missing == "SkinesTimer")
            expected.SkinesTimer = 9;
        ExpectSameRecord(loaded, expected);
    }
}

// The record is filled in place, in the saved order, up to the first required value that is
// missing. A false result therefore does not mean an unchanged record: here the fields up to Wood
// are already new.
TEST(BuildProgressTest, AFailedReadKeepsWhatWasReadBeforeTheMissingValue)
{
    TiXmlElement element = SavedElement(FilledRecord());
    element.RemoveChild(element.FirstChildElement("Stones"));
    SBuildProgress loaded;
    EXPECT_FALSE(loaded.LoadFromXml(element));
    EXPECT_EQ(loaded.MaxWood, 3.0f);
    EXPECT_EQ(loaded.MaxBuilding, 10.0f);
    EXPECT_EQ(loaded.id, 42);
    EXPECT_EQ(loaded.Wood, 0.75f);
    // From the missing value on nothing is taken.
    EXPECT_EQ(loaded.Stones, 0.0f);
    // Skines, WoodTimer and both states are still present in the element, so their default values
    // show that reading stops at the gap instead of skipping it.
    EXPECT_EQ(loaded.Skines, 0.0f);
    EXPECT_EQ(loaded.WoodTimer, 0);
    EXPECT_EQ(loaded.CurrState, 0);
    EXPECT_EQ(loaded.MaxState, 2);
}

TEST(BuildProgressTest, AValueWithoutTextCountsAsMissing)
{
    TiXmlElement element = SavedElement(FilledRecord());
    // ReplaceChild stores a clone, so a temporary will do. The tag is present but empty, and
    // CurrState keeps its default 0 instead of the saved 1.
    element.ReplaceChild(element.FirstChildElement("CurrState"), TiXmlElement("CurrState"));
    SBuildProgress loaded;
    EXPECT_FALSE(loaded.LoadFromXml(element));
    EXPECT_EQ(loaded.CurrState, 0);
}

// The next-stage rule of the island world, for the prototypes below: first stage 10 -> second
// stage 11 -> finished hut 9.
std::int32_t NextHutStage(std::int32_t kind)
{
    // The finished hut and kinds outside this chain give NONE, which the sums must take as having
    // no next stage.
    switch (kind)
    {
    case QLMFramework::HUT_1_BASIS_1:
        return QLMFramework::HUT_1_BASIS_2;
    case QLMFramework::HUT_1_BASIS_2:
        return QLMFramework::HUT_1;
    default:
        return QLMFramework::NONE;
    }
}

// The process-wide prototype list holds only this test's prototypes while it runs.
class BuildProgressStagesTest : public ::testing::Test
{
protected:
    // m_Saved starts empty in each new fixture, so this swap empties the shared list and parks the
    // real one. The same swap in TearDown restores it, and the test's prototypes are freed with
    // the fixture.
    void SetUp() override { std::swap(m_Saved, Prototypes()); }
    void TearDown() override { std::swap(m_Saved, Prototypes()); }

    static QLMFramework::PrototypeList& Prototypes()
    {
        return QLMFramework::GetGameDataManager().m_Prototypes;
    }

    static void AddPrototype(std::int32_t id, std::int32_t kind, std::int32_t wood, std::int32_t stones,
                             std::int32_t skins)
    {
        auto prototype = std::make_unique<SUniqueObject>();
        prototype->m_nId = id;
        prototype->m_nKind = kind;
        prototype->m_BuildCost.AddWood(wood);
        prototype->m_BuildCost.AddStones(stones);
        prototype->m_BuildCost.AddSkins(skins);
        Prototypes().push_back(std::move(prototype));
    }

    // Costs 3, 2 and 1, with 0.75, 0.5 and 0.25 owed.
    static SBuildProgress RecordOf(std::int32_t id)
    {
        SBuildProgress record = FilledRecord();
        record.id = id;
        return record;
    }

    QLMFramework::PrototypeList m_Saved;
};

// The id leads to a prototype, its kind goes through the rule, and the prototype of the resulting
// kind supplies the extra cost. Id 100 leads to 101, so wood is 3 + 5 = 8, stones 2 + 7 = 9 and
// skins 1 + 11 = 12. A broken chain yields just the owed 0.75, 0.5 and 0.25, not this stage's full
// cost.
TEST_F(BuildProgressStagesTest, SumsAddTheNextStagesCostOrFallBackToTheOwedShare)
{
    AddPrototype(100, QLMFramework::HUT_1_BASIS_1, 3, 2, 1);
    AddPrototype(101, QLMFramework::HUT_1_BASIS_2, 5, 7, 11);
    AddPrototype(102, QLMFramework::HUT_2_BASIS_1, 3, 2, 1);

    struct SCase
    {
        const char* what;
        std::int32_t id;
        SBuildProgress::NextStageRule rule;
        float wood, stones, skins;
    };
    // Each fallback breaks the chain at another link: a null rule, no prototype with id 555, none
    // of kind HUT_1 to follow 101, and NONE from the rule for HUT_2_BASIS_1.
    const SCase cases[] = {
        {"first stage", 100, NextHutStage, 8.0f, 9.0f, 12.0f},
        {"no world", 100, nullptr, 0.75f, 0.5f, 0.25f},
        {"unknown prototype", 555, NextHutStage, 0.75f, 0.5f, 0.25f},
        {"next stage without a prototype", 101, NextHutStage, 0.75f, 0.5f, 0.25f},
        {"no next stage", 102, NextHutStage, 0.75f, 0.5f, 0.25f},
    };
    for (const SCase& c : cases)
    {
        const SBuildProgress record = RecordOf(c.id);
        EXPECT_EQ(record.GetWoodIncludingNextStage(c.rule), c.wood) << c.what;
        EXPECT_EQ(record.GetStonesIncludingNextStage(c.rule), c.stones) << c.what;
        EXPECT_EQ(record.GetSkinsIncludingNextStage(c.rule), c.skins) << c.what;
    }
}

// The rule gives NONE for HUT_1, and prototype 101 has that very kind. NONE must be ruled out
// before searching by kind, or the sums would become 3 + 40 = 43, 2 + 50 = 52 and 1 + 60 = 61.
TEST_F(BuildProgressStagesTest, ALastStageDoesNotCountAPrototypeOfUnknownKindAsItsNextStage)
{
    AddPrototype(100, QLMFramework::HUT_1, 3, 2, 1);
    AddPrototype(101, QLMFramework::NONE, 40, 50, 60);
    const SBuildProgress record = RecordOf(100);
    EXPECT_EQ(record.GetWoodIncludingNextStage(NextHutStage), 0.75f);
    EXPECT_EQ(record.GetStonesIncludingNextStage(NextHutStage), 0.5f);
    EXPECT_EQ(record.GetSkinsIncludingNextStage(NextHutStage), 0.25f);
}

} // namespace
