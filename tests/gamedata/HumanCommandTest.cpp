/*
 * Pins how a SHumanCommand is built, copied, ticked and carried through XML. Each test builds
 * commands, sets fields directly or through setters, and compares the outcome with literal values,
 * so a changed default, attribute name or attribute order fails here. ExpectSavedFields covers the
 * five fields that travel through XML; started, running, timer, counter and partnerId are not
 * written, so the tests check them separately. Saving and loading meet on one TiXmlElement, which
 * SaveToXml fills and LoadFromXml reads.
 */
#include "gamedata/HumanCommand.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cstdint>
#include <optional>
#include <string>

namespace
{

using QLMFramework::CVector;
using QLMFramework::SHumanCommand;

// The printer visits the node in its default mode, which ends the element with a line break; the
// expected texts therefore end in a newline.
std::string Print(const TiXmlNode& node)
{
    TiXmlPrinter printer;
    node.Accept(&printer);
    return printer.Str();
}

// Uses EXPECT rather than ASSERT, so one call reports each field that differs. A failure points at
// a line in here, not at the case that caused it.
void ExpectSavedFields(const SHumanCommand& command, std::int32_t humanState, CVector pos, std::int32_t state,
                       CVector approach, CVector cell)
{
    EXPECT_EQ(command.humanState, humanState);
    EXPECT_EQ(command.pos, pos);
    EXPECT_EQ(command.state, state);
    EXPECT_EQ(command.approach, approach);
    EXPECT_EQ(command.cell, cell);
}

TEST(HumanCommandTest, ConstructorsSetTheirFieldsAndLeaveTheRestAtDefaults)
{
    const SHumanCommand plain;
    // The first argument ends up in state and the second in humanState: 1 and EAT_STATE are
    // expected below as state 1 and humanState 2.
    const SHumanCommand atPoint(1, QLMFramework::EAT_STATE, CVector(40.0f, 60.5f));
    // Passing an optional selects the constructor that takes a partner; the position then stays at
    // -1, -1.
    const SHumanCommand withPartner(0, QLMFramework::INTERCOURSE_STATE, std::optional<std::int32_t>(7));

    struct SCase
    {
        const SHumanCommand* command;
        std::int32_t humanState;
        CVector pos;
        std::int32_t state;
        std::optional<std::int32_t> partnerId;
    } const cases[] = {
        {&plain, 100, CVector(-1.0f, -1.0f), 0, std::nullopt},
        {&atPoint, 2, CVector(40.0f, 60.5f), 1, std::nullopt},
        {&withPartner, 19, CVector(-1.0f, -1.0f), 0, 7},
    };
    for (const auto& c : cases)
    {
        ExpectSavedFields(*c.command, c.humanState, c.pos, c.state, CVector(-1.0f, -1.0f),
                          CVector(0.0f, 0.0f));
        EXPECT_FALSE(c.command->started);
        EXPECT_FALSE(c.command->running);
        EXPECT_EQ(c.command->timer, 0.0f);
        EXPECT_EQ(c.command->counter, 0);
        EXPECT_EQ(c.command->partnerId, c.partnerId);
    }
}

TEST(HumanCommandTest, CopyKeepsEveryFieldPartnerIncluded)
{
    // Apart from state, which stays 0, each field gets a value unlike its default, so a field the
    // copy forgot would show.
    SHumanCommand original(0, QLMFramework::INTERCOURSE_STATE, std::optional<std::int32_t>(12));
    original.SetTargetPoint(CVector(3.0f, 4.0f));
    original.approach = CVector(5.0f, 6.0f);
    // The getter returns a reference, so this assignment writes the cell field itself.
    original.GetCellPoint() = CVector(7.0f, 8.0f);
    original.SetStarted(true);
    original.SetRunning(true);
    original.SetTimer(2.5f);
    original.counter = 3;

    const SHumanCommand copy(original);
    ExpectSavedFields(copy, 19, CVector(3.0f, 4.0f), 0, CVector(5.0f, 6.0f), CVector(7.0f, 8.0f));
    EXPECT_TRUE(copy.started);
    EXPECT_TRUE(copy.running);
    EXPECT_EQ(copy.timer, 2.5f);
    EXPECT_EQ(copy.counter, 3);
    EXPECT_EQ(copy.partnerId, std::optional<std::int32_t>(12));
}

// A tick subtracts dt and clamps at zero; the counter grows only when dt is larger than what was
// left. With 0.3 left, a tick of 0.5 gives timer 0 and counter 1, while 0.5 against 0.5 lands
// exactly on zero and counts nothing. A timer already at 0 counts again for a positive dt, but not
// for a dt of 0.
TEST(HumanCommandTest, TickTimerStopsAtZeroAndCountsOnlyAnOverrun)
{
    struct SCase
    {
        float timer;
        float dt;
        float timerAfter;
        std::int32_t counterAfter;
    } const cases[] = {
        {0.3f, 0.5f, 0.0f, 1},  {0.5f, 0.5f, 0.0f, 0}, {2.0f, 0.5f, 1.5f, 0},
        {0.0f, 0.25f, 0.0f, 1}, {0.0f, 0.0f, 0.0f, 0},
    };
    for (const auto& c : cases)
    {
        // A fresh command for each case starts the counter at 0, so counterAfter is the effect of
        // a single tick.
        SHumanCommand command;
        command.SetTimer(c.timer);
        command.TickTimer(c.dt);
        EXPECT_EQ(command.timer, c.timerAfter) << c.timer << " - " << c.dt;
        EXPECT_EQ(command.counter, c.counterAfter) << c.timer << " - " << c.dt;
    }
}

TEST(HumanCommandTest, TickTimerCountsEveryOverrunOfARepeatedTimer)
{
    SHumanCommand command;
    // Setting the timer again leaves the counter alone, so three overruns of 0.1 by 0.2 add up to
    // 3.
    for (int i = 0; i < 3; ++i)
    {
        command.SetTimer(0.1f);
        command.TickTimer(0.2f);
    }
    EXPECT_EQ(command.timer, 0.0f);
    EXPECT_EQ(command.counter, 3);
}

TEST(HumanCommandTest, SavesEightAttributesInOrderAndReadsThemBack)
{
    SHumanCommand cellCommand(1, QLMFramework::WALK_STATE, CVector(120.5f, 80.0f));
    cellCommand.GetCellPoint() = CVector(6.0f, 4.0f);
    cellCommand.approach = CVector(7.0f, 4.0f);

    struct SCase
    {
        SHumanCommand command;
        // Compared as a whole string, so attribute order counts too. Whole floats print without a
        // decimal point: 80.0f becomes 80, while 120.5f keeps its fraction.
        const char* printed;
    } const cases[] = {
        {SHumanCommand(),
         "<commands HumanState=\"100\" pos_x=\"-1\" pos_y=\"-1\" cell_x=\"0\" cell_y=\"0\" State=\"0\" "
         "approach_x=\"-1\" approach_y=\"-1\" />\n"},
        {cellCommand,
         "<commands HumanState=\"0\" pos_x=\"120.5\" pos_y=\"80\" cell_x=\"6\" cell_y=\"4\" State=\"1\" "
         "approach_x=\"7\" approach_y=\"4\" />\n"},
        {SHumanCommand(0, QLMFramework::INTERCOURSE_STATE, std::optional<std::int32_t>(3)),
         "<commands HumanState=\"19\" pos_x=\"-1\" pos_y=\"-1\" cell_x=\"0\" cell_y=\"0\" State=\"0\" "
         "approach_x=\"-1\" approach_y=\"-1\" />\n"},
    };
    for (const auto& c : cases)
    {
        TiXmlElement element("commands");
        c.command.SaveToXml(element);
        EXPECT_EQ(Print(element), c.printed);

        SHumanCommand read;
        read.LoadFromXml(element);
        ExpectSavedFields(read, c.command.humanState, c.command.pos, c.command.state, c.command.approach,
                          c.command.cell);
        // The third case was saved with partner 3, yet nothing in the XML carries it, so the
        // loaded command has none.
        EXPECT_EQ(read.partnerId, std::nullopt);
    }
}

TEST(HumanCommandTest, LoadKeepsRunTimeFieldsAndPartner)
{
    SHumanCommand command(0, QLMFramework::INTERCOURSE_STATE, std::optional<std::int32_t>(4));
    command.SetStarted(true);
    command.SetRunning(true);
    command.SetTimer(1.5f);
    command.counter = 2;

    TiXmlElement element("commands");
    // The element comes from a command with no partner and cleared run-time fields; if loading
    // replaced the whole record, the values set above would be lost.
    SHumanCommand(1, QLMFramework::EAT_STATE, CVector(10.0f, 20.0f)).SaveToXml(element);
    command.LoadFromXml(element);

    ExpectSavedFields(command, 2, CVector(10.0f, 20.0f), 1, CVector(-1.0f, -1.0f), CVector(0.0f, 0.0f));
    EXPECT_TRUE(command.started);
    EXPECT_TRUE(command.running);
    EXPECT_EQ(command.timer, 1.5f);
    EXPECT_EQ(command.counter, 2);
    EXPECT_EQ(command.partnerId, std::optional<std::int32_t>(4));
}

// An absent attribute resets its field to the default, but one that is present and not a number
// reads as 0. In the last case pos_x "abc" gives 0 while the missing pos_y gives -1.
TEST(HumanCommandTest, MissingAttributesReadAsDefaultsWhateverTheRecordHeld)
{
    struct SCase
    {
        const char* xml;
        std::int32_t humanState;
        CVector pos;
        std::int32_t state;
        CVector approach;
        CVector cell;
    } const cases[] = {
        {"<commands />", 100, CVector(-1.0f, -1.0f), 0, CVector(-1.0f, -1.0f), CVector(0.0f, 0.0f)},
        {"<commands HumanState=\"2\" cell_y=\"9\" />", 2, CVector(-1.0f, -1.0f), 0, CVector(-1.0f, -1.0f),
         CVector(0.0f, 9.0f)},
        {"<commands pos_x=\"33\" State=\"1\" approach_y=\"5\" />", 100, CVector(33.0f, -1.0f), 1,
         CVector(-1.0f, 5.0f), CVector(0.0f, 0.0f)},
        {"<commands HumanState=\"walk\" pos_x=\"abc\" State=\"\" />", 0, CVector(0.0f, -1.0f), 0,
         CVector(-1.0f, -1.0f), CVector(0.0f, 0.0f)},
    };
    for (const auto& c : cases)
    {
        TiXmlDocument document;
        document.Parse(c.xml);
        // Must be fatal, because the root is dereferenced below.
        ASSERT_NE(document.RootElement(), nullptr) << c.xml;

        // Starts from values unlike the defaults, so a field that loading merely left alone would
        // fail.
        SHumanCommand command(1, QLMFramework::INTERCOURSE_STATE, CVector(50.0f, 50.0f));
        command.approach = CVector(8.0f, 8.0f);
        command.GetCellPoint() = CVector(3.0f, 3.0f);
        command.LoadFromXml(*document.RootElement());
        // Names the XML of the case in failures raised inside the shared helper.
        SCOPED_TRACE(c.xml);
        ExpectSavedFields(command, c.humanState, c.pos, c.state, c.approach, c.cell);
    }
}

} // namespace
