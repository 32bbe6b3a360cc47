/*
 * Pins the defaults of SLevelProgress, its list of pending hints, its reset, the condition on
 * opening a level and its XML form. The hints behave as an ordered set that Reset leaves alone but
 * loading replaces. SetOpen depends on shared state, the game controller pointer in the
 * process-wide GameDataManager, so the test that sets this pointer also clears it. The XML tests
 * compare exact text for writing and prefill the record before reading, to tell a field that was
 * read from one that was kept.
 */
#include "gamedata/LevelProgress.h"

#include "gamedata/GameDataManager.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

namespace
{

using QLMFramework::EHint;
using QLMFramework::GetGameDataManager;
using QLMFramework::SLevelProgress;

// Stream printing leaves out line breaks and indentation, so the expected text needs none.
std::string Print(const TiXmlNode& node)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    node.Accept(&printer);
    return printer.Str();
}

// The element is copied out because the document and its nodes end with this function. Pass only
// text that has a root element.
TiXmlElement Parse(const std::string& text)
{
    TiXmlDocument document;
    document.Parse(text.c_str());
    return *document.RootElement();
}

TEST(LevelProgressTest, StartsLockedAtTheFirstLevelWithTheRulesHintDue)
{
    const SLevelProgress progress;
    EXPECT_EQ(progress.level_cur, 0);
    EXPECT_FALSE(progress.open);
    EXPECT_TRUE(progress.hint);
    EXPECT_FALSE(progress.complete);
    EXPECT_TRUE(progress.VecHint.empty());
}

TEST(LevelProgressTest, HintsKeepTheirOrderWithoutDuplicates)
{
    SLevelProgress progress;
    progress.AddHint(QLMFramework::HINT_MATCH3_CHAIN);
    progress.AddHint(QLMFramework::HINT_MATCH3_MOTION);
    // Adding a hint that is already pending does nothing; it keeps its first place and does not
    // move to the end.
    progress.AddHint(QLMFramework::HINT_MATCH3_CHAIN);
    EXPECT_EQ(progress.VecHint,
              (std::vector<EHint>{QLMFramework::HINT_MATCH3_CHAIN, QLMFramework::HINT_MATCH3_MOTION}));
    EXPECT_TRUE(progress.HasHint(QLMFramework::HINT_MATCH3_MOTION));
    EXPECT_FALSE(progress.HasHint(QLMFramework::HINT_NONE));

    progress.RemoveHint(QLMFramework::HINT_MATCH3_CHAIN);
    // Removing a hint that is not in the list leaves the others untouched.
    progress.RemoveHint(QLMFramework::HINT_NONE);
    EXPECT_EQ(progress.VecHint, std::vector<EHint>{QLMFramework::HINT_MATCH3_MOTION});
}

TEST(LevelProgressTest, ResetKeepsThePendingHints)
{
    SLevelProgress progress;
    // All four plain fields are moved off their defaults first, so one that Reset skipped would
    // show.
    progress.level_cur = 5;
    progress.open = true;
    progress.hint = false;
    progress.complete = true;
    progress.AddHint(QLMFramework::HINT_LEVELS_COMPLETE_BRICKS);
    progress.Reset();
    EXPECT_EQ(progress.level_cur, 0);
    EXPECT_FALSE(progress.open);
    EXPECT_TRUE(progress.hint);
    EXPECT_FALSE(progress.complete);
    EXPECT_EQ(progress.VecHint, std::vector<EHint>{QLMFramework::HINT_LEVELS_COMPLETE_BRICKS});
}

TEST(LevelProgressTest, SetOpenTakesEffectOnlyWhileAGameRuns)
{
    SLevelProgress progress;
    // Relies on no game controller being set at this point; the call is then ignored and open
    // stays false.
    progress.SetOpen(true);
    EXPECT_FALSE(progress.open);

    // Only compared with null: any address stands for a running game.
    int runningGame = 0;
    GetGameDataManager().m_pGameController = reinterpret_cast<QLMFramework::CPlayScreen*>(&runningGame);
    progress.SetOpen(true);
    // The outcomes are stored and checked only after the pointer is null again, so the address of
    // a local variable is not left in the manager for later tests.
    const bool openedWhileRunning = progress.open;
    progress.SetOpen(false);
    const bool closedWhileRunning = !progress.open;
    GetGameDataManager().m_pGameController = nullptr;
    EXPECT_TRUE(openedWhileRunning);
    EXPECT_TRUE(closedWhileRunning);
}

// Flags are written as 0 or 1. Each hint becomes an empty element named after it, in the order
// added, and VecHint is left out altogether when no hint is pending.
TEST(LevelProgressTest, WritesTheFourValuesAndHintsOnlyWhenPending)
{
    SLevelProgress progress;
    TiXmlElement bare("element");
    progress.SaveToXml(bare);
    EXPECT_EQ(
        Print(bare),
        "<element><level_cur>0</level_cur><open>0</open><hint>1</hint><complete>0</complete></element>");

    progress.level_cur = 7;
    progress.open = true;
    progress.complete = true;
    progress.AddHint(QLMFramework::HINT_LEVELS_COMPLETE_SPROUT);
    progress.AddHint(QLMFramework::HINT_MATCH3_CHAIN);
    TiXmlElement full("element");
    progress.SaveToXml(full);
    EXPECT_EQ(Print(full),
              "<element><level_cur>7</level_cur><open>1</open><hint>1</hint><complete>1</complete>"
              "<VecHint><HINT_LEVELS_COMPLETE_SPROUT /><HINT_MATCH3_CHAIN /></VecHint></element>");
}

TEST(LevelProgressTest, ReadsBackWhatItWrote)
{
    SLevelProgress written;
    written.level_cur = 3;
    written.open = true;
    written.hint = false;
    written.AddHint(QLMFramework::HINT_MATCH3_MOTION);
    written.AddHint(QLMFramework::HINT_LEVELS_COMPLETE_MATCH3);
    TiXmlElement element("element");
    written.SaveToXml(element);

    SLevelProgress read;
    // These two values must not survive the load: the written 0 replaces complete, and the written
    // hints replace the old list instead of being appended to it.
    read.complete = true;
    read.AddHint(QLMFramework::HINT_NEST_GOLD);
    read.LoadFromXml(element);
    EXPECT_EQ(read.level_cur, 3);
    EXPECT_TRUE(read.open);
    EXPECT_FALSE(read.hint);
    EXPECT_FALSE(read.complete);
    EXPECT_EQ(read.VecHint, written.VecHint);
}

// An empty element such as open without text counts as not given, so its field stays. Flags may
// also be spelled true or false.
TEST(LevelProgressTest, ReadingKeepsWhatTheElementDoesNotSay)
{
    struct SCase
    {
        const char* xml;
        std::int32_t level;
        bool open;
        bool hint;
        bool complete;
        std::vector<EHint> hints;
    };
    const SCase cases[] = {
        // Nothing given: the fields stay, the hint list is emptied.
        {"<element/>", 2, true, false, true, {}},
        {"<element><level_cur/><open/><hint/><complete/></element>", 2, true, false, true, {}},
        {"<element><open>false</open><hint>true</hint></element>", 2, false, true, true, {}},
        // Unknown names read as HINT_NONE and duplicates collapse.
        {"<element><VecHint><NO_SUCH_HINT/><HINT_MATCH3_CHAIN/><HINT_MATCH3_CHAIN/></VecHint></element>",
         2,
         true,
         false,
         true,
         {QLMFramework::HINT_NONE, QLMFramework::HINT_MATCH3_CHAIN}},
    };
    for (const SCase& c : cases)
    {
        // Each case starts from the same non-default record with one pending hint, which is gone
        // after every load.
        SLevelProgress progress;
        progress.level_cur = 2;
        progress.open = true;
        progress.hint = false;
        progress.complete = true;
        progress.AddHint(QLMFramework::HINT_NEST_GOLD);
        progress.LoadFromXml(Parse(c.xml));
        EXPECT_EQ(progress.level_cur, c.level) << c.xml;
        EXPECT_EQ(progress.open, c.open) << c.xml;
        EXPECT_EQ(progress.hint, c.hint) << c.xml;
        EXPECT_EQ(progress.complete, c.complete) << c.xml;
        EXPECT_EQ(progress.VecHint, c.hints) << c.xml;
    }
}

TEST(LevelProgressTest, NegativeLevelFromAFileIsNotTaken)
{
    SLevelProgress progress;
    progress.level_cur = 4;
    // Only the negative level is refused; reading goes on, and open is still taken from the same
    // element.
    progress.LoadFromXml(Parse("<element><level_cur>-3</level_cur><open>1</open></element>"));
    EXPECT_EQ(progress.level_cur, 4);
    EXPECT_TRUE(progress.open);
}

} // namespace
