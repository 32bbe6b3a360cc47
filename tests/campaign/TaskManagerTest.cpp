/*
 * Checks how a task manager collects task paths from list files and turns one path at a time into
 * the current task. The fixture registers five kinds whose factories all make a CProbeTask, which
 * records the kind, the name it read and how many probes are alive. A test writes its XML files
 * into a temporary folder, loads a list, and then loads tasks by their index in it. The live count
 * shows whether a replaced or dropped task was deleted or merely forgotten.
 */
#include "campaign/TaskManager.h"

#include "campaign/Task.h"
#include "framework/xml/OddXmlDocuments.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using QLMFramework::CTask;
using QLMFramework::CTaskManager;

namespace fs = std::filesystem;

// Remembers what it was given and how many of its kind are alive.
class CProbeTask : public CTask
{
public:
    // The live count goes up here and down in the destructor.
    explicit CProbeTask(std::string kind) : m_sKind(std::move(kind)) { ++s_nLive; }
    ~CProbeTask() override { --s_nLive; }
    bool Load(const TiXmlElement& task) override
    {
        const char* name = task.Attribute("name");
        // Attribute gives null when the name is missing, and a string must not be made from null.
        m_sLoaded = name ? name : "";
        return false;
    }
    void Update(float) override {}
    bool Complete() override { return false; }

    // Shared by all tests of the program, so each test has to leave it at 0; TearDown sees to
    // that.
    static int s_nLive;
    std::string m_sKind;
    std::string m_sLoaded;
};

int CProbeTask::s_nLive = 0;

// Works in a fresh folder that doubles as the working directory, so the game's Windows-style
// relative paths find the files written there.
class TaskManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Remembered before the change, so TearDown can put the process back for the tests that
        // follow.
        m_OldCwd = fs::current_path();
        fs::current_path(m_Folder.Path());
        // The lambda copies the pointer, and a string literal lives as long as the program, so the
        // factory still works long after this loop.
        for (const char* kind : {"collection", "build", "fire", "clear_maize", "gather_all"})
            m_Manager.RegisterTaskKind(kind, [kind] { return std::make_unique<CProbeTask>(kind); });
    }
    void TearDown() override
    {
        m_Manager.DeleteCurrentTask();
        // The folder is left before m_Folder is destroyed, which happens after TearDown.
        fs::current_path(m_OldCwd);
    }
    static void Write(const std::string& path, const std::string& text)
    {
        // A bare file name such as "one.xml" has no folder to create.
        if (fs::path(path).has_parent_path())
            fs::create_directories(fs::path(path).parent_path());
        // Binary mode keeps the size on disk equal to the text's length. The unnamed stream closes
        // at the end of the statement, so the file is complete when the manager reads it.
        std::ofstream(path, std::ios::binary) << text;
    }
    // A list of the given task files.
    void WriteList(const std::vector<std::string>& files)
    {
        std::string text = "<locations>";
        for (const std::string& file : files)
            text += "<task>" + file + "</task>";
        Write("data/Task/list.xml", text + "</locations>");
        // Adds to the list m_Manager already has, so indexes start at 0 only on the first call in
        // a test. A failure here leaves just this helper; the test goes on.
        ASSERT_TRUE(m_Manager.LoadLocations("data\\Task\\list.xml"));
    }
    // Null when there is no current task, so tests check it before reading the probe.
    const CProbeTask* Current() const { return dynamic_cast<const CProbeTask*>(m_Manager.GetCurrentTask()); }

    QLMTest::CTempFolder m_Folder;
    fs::path m_OldCwd;
    CTaskManager m_Manager;
};

TEST_F(TaskManagerTest, TheListTakesTheTaskElementsThatFollowTheFirstChildOfLocations)
{
    // Loose text or a comment as the first child of locations leaves the list empty, even though
    // task elements follow. Once the first child is a task, later comments and elements of another
    // name, "Task" included, are stepped over. Line breaks and spaces before the first task do no
    // harm.
    const struct
    {
        const char* text;
        std::vector<std::string> paths;
    } cases[] = {
        {"<locations><task>a.xml</task><task>b.xml</task><!-- later --><task>c.xml</task></locations>",
         {"a.xml", "b.xml", "c.xml"}},
        {"<locations><!-- first --><task>a.xml</task><task>b.xml</task></locations>", {}},
        {"<locations>loose text<task>a.xml</task></locations>", {}},
        {"<?xml version=\"1.0\"?>\n<!-- about -->\n<locations>\n  <task>data\\Task\\t1.xml</task>\n"
         "  <level>x.xml</level>\n  <Task>y.xml</Task>\n  <task>data\\Task\\t2.xml</task>\n</locations>\n",
         {"data\\Task\\t1.xml", "data\\Task\\t2.xml"}},
        {"<list><task>a.xml</task></list>", {}},
        {"<locations></locations>", {}},
    };
    for (const auto& c : cases)
    {
        // A new manager for each case, since a second list would be appended to the first.
        CTaskManager manager;
        Write("data/Task/locations_task.xml", c.text);
        // True means that the file was read, not that it gave any path.
        EXPECT_TRUE(manager.LoadLocations("data\\Task\\locations_task.xml")) << c.text;
        EXPECT_EQ(manager.GetTaskPaths(), c.paths) << c.text;
    }
}

TEST_F(TaskManagerTest, AListThatCannotBeReadIsFalseAndLeavesTheListAsItWas)
{
    WriteList({"a.xml"});
    // The closing tag of locations is missing. The task inside is well formed, yet b.xml must not
    // reach the list.
    Write("data/Task/broken.xml", "<locations><task>b.xml</task>");
    for (const char* path : {"data\\Task\\missing.xml", "data\\Task\\broken.xml"})
    {
        EXPECT_FALSE(m_Manager.LoadLocations(path)) << path;
        EXPECT_EQ(m_Manager.GetTaskPaths(), std::vector<std::string>{"a.xml"}) << path;
    }
}

// Each file serves both as a list and as a task: neither adds a path nor makes a task.
TEST_F(TaskManagerTest, FoldersAndOddDocumentsGiveNoTaskPathAndNoTask)
{
    // A folder that carries a file's name and is not empty.
    fs::create_directories("data/Task/folder.xml/inside");
    std::vector<std::string> paths = {"data\\Task\\folder.xml"};
    for (const std::string& text : QLMTest::OddXmlDocuments())
    {
        // The size is taken before the name is added, so the files are odd1.xml, odd2.xml and so
        // on, and the number is also the index in paths.
        const std::string name = "odd" + std::to_string(paths.size()) + ".xml";
        Write("data/Task/" + name, text);
        paths.push_back("data\\Task\\" + name);
    }
    WriteList(paths);
    EXPECT_FALSE(m_Manager.LoadLocations(paths.front()));
    EXPECT_FALSE(m_Manager.LoadTask(0));
    for (std::size_t i = 0; i < paths.size(); ++i)
    {
        // The answer is left unchecked, because such a document may count as read; what matters is
        // that the list stays the same.
        m_Manager.LoadLocations(paths[i]);
        EXPECT_EQ(m_Manager.GetTaskPaths(), paths) << paths[i];
        m_Manager.LoadTask(static_cast<int>(i));
        EXPECT_EQ(m_Manager.GetCurrentTask(), nullptr) << paths[i];
    }
}

TEST_F(TaskManagerTest, ASecondListIsAppendedAfterTheFirst)
{
    WriteList({"a.xml", "b.xml"});
    Write("data/Task/more.xml", "<locations><task>c.xml</task></locations>");
    ASSERT_TRUE(m_Manager.LoadLocations("data\\Task\\more.xml"));
    EXPECT_EQ(m_Manager.GetTaskPaths(), (std::vector<std::string>{"a.xml", "b.xml", "c.xml"}));
}

TEST_F(TaskManagerTest, ATaskWithoutAPathKeepsItsNumberAndCannotBeLoaded)
{
    // The empty element takes index 1 with an empty path, so c.xml stays at index 2 instead of
    // moving up.
    Write("data/Task/list.xml", "<locations><task>a.xml</task><task/><task>c.xml</task></locations>");
    Write("c.xml", "<task type=\"fire\" name=\"third\"/>");
    ASSERT_TRUE(m_Manager.LoadLocations("data\\Task\\list.xml"));
    EXPECT_EQ(m_Manager.GetTaskPaths(), (std::vector<std::string>{"a.xml", "", "c.xml"}));
    EXPECT_FALSE(m_Manager.LoadTask(1));
    ASSERT_TRUE(m_Manager.LoadTask(2));
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->m_sLoaded, "third");
}

TEST_F(TaskManagerTest, EachTypeMakesItsKindAndTheKindReadsTheTaskElement)
{
    const char* types[] = {"collection", "build", "fire", "clear_maize", "gather_all"};
    std::vector<std::string> files;
    for (const char* type : types)
    {
        files.push_back(std::string("data\\Task\\") + type + ".xml");
        Write(std::string("data/Task/") + type + ".xml",
              std::string("<?xml version=\"1.0\"?>\n<task type=\"") + type + "\" name=\"" + type +
                  " task\"/>");
    }
    WriteList(files);
    for (int i = 0; i < 5; ++i)
    {
        // The kind's own answer to Load does not matter: the probe always says false.
        ASSERT_TRUE(m_Manager.LoadTask(i)) << types[i];
        ASSERT_NE(Current(), nullptr) << types[i];
        EXPECT_EQ(Current()->m_sKind, types[i]);
        EXPECT_EQ(Current()->m_sLoaded, std::string(types[i]) + " task");
        // Still 1 after each load, so the task of the round before was deleted.
        EXPECT_EQ(CProbeTask::s_nLive, 1);
    }
}

TEST_F(TaskManagerTest, AFileThatNamesNoKnownKindCountsAsReadWithNoTask)
{
    const char* files[] = {
        "<task type=\"Build\"/>",    // types compare case included
        "<task type=\"build \"/>",   // and whole
        "<task/>",                   // no type at all
        "<mission type=\"build\"/>", // the root must be "task"
    };
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < std::size(files); ++i)
    {
        paths.push_back("t" + std::to_string(i) + ".xml");
        Write(paths.back(), files[i]);
    }
    WriteList(paths);
    for (std::size_t i = 0; i < std::size(files); ++i)
    {
        // True with no task: the file was read, but nothing was made from it. Callers need both
        // LoadTask's answer and GetCurrentTask.
        EXPECT_TRUE(m_Manager.LoadTask(static_cast<int>(i))) << files[i];
        EXPECT_EQ(m_Manager.GetCurrentTask(), nullptr) << files[i];
    }
    EXPECT_EQ(CProbeTask::s_nLive, 0);
}

// A task file of a million types took seconds and hundreds of megabytes to parse: one past the
// bound is refused unread, while a long one within it loads.
TEST_F(TaskManagerTest, ATaskFileLargerThanAnyOfTheCampaignsIsRefusedUnparsed)
{
    const std::string open = "<task type=\"build\" name=\"long\"><types>";
    const std::string close = "</types></task>";
    const std::string type = "<type>HUT_1</type>";
    // The bound is 256 x 1024 = 262144 bytes. The opening takes 38, the closing 15 and each entry
    // 18, so (262144 - 53) / 18 rounds down to 14560 entries and the file has 262133 bytes, 11
    // under the bound.
    const std::size_t fits = (256 * 1024 - open.size() - close.size()) / type.size();
    std::string within = open;
    for (std::size_t i = 0; i < fits; ++i)
        within += type;
    // Two more entries make 262133 + 36 = 262169 bytes, 25 over the bound.
    const std::string beyond = within + type + type;
    Write("data/Task/within.xml", within + close);
    Write("data/Task/beyond.xml", beyond + close);
    WriteList({"data\\Task\\within.xml", "data\\Task\\beyond.xml"});
    EXPECT_TRUE(m_Manager.LoadTask(0));
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->m_sLoaded, "long");
    EXPECT_FALSE(m_Manager.LoadTask(1));
    // The refusal also drops the task loaded before it.
    EXPECT_EQ(Current(), nullptr);
}

TEST_F(TaskManagerTest, AnIndexOutsideTheListIsFalseAndKeepsTheCurrentTask)
{
    Write("one.xml", "<task type=\"build\" name=\"one\"/>");
    Write("two.xml", "<task type=\"fire\" name=\"two\"/>");
    WriteList({"one.xml", "two.xml"});
    ASSERT_TRUE(m_Manager.LoadTask(0));
    const CTask* current = m_Manager.GetCurrentTask();
    // One below the range, the first index past a list of two, and one far outside.
    for (int index : {-1, 2, 1000})
    {
        EXPECT_FALSE(m_Manager.LoadTask(index)) << index;
        EXPECT_EQ(m_Manager.GetCurrentTask(), current) << index;
    }
    // Reads through the kept pointer's task, which shows that it is the one loaded first.
    EXPECT_EQ(Current()->m_sLoaded, "one");
}

TEST_F(TaskManagerTest, WithAnEmptyListNoTaskLoads)
{
    EXPECT_FALSE(m_Manager.LoadTask(0));
    EXPECT_EQ(m_Manager.GetCurrentTask(), nullptr);
}

TEST_F(TaskManagerTest, LoadingAnotherTaskDeletesTheCurrentOneFirstEvenWhenTheNewFileFails)
{
    Write("one.xml", "<task type=\"build\" name=\"one\"/>");
    Write("two.xml", "<task type=\"fire\" name=\"two\"/>");
    // The start tag is cut off, so the file exists but cannot be parsed; missing.xml in the list
    // is not written at all.
    Write("broken.xml", "<task type=\"fire\"");
    WriteList({"one.xml", "two.xml", "missing.xml", "broken.xml"});
    // The list indexes of missing.xml and broken.xml.
    for (int failing : {2, 3})
    {
        // Also shows, in the second round, that the manager can load again after a failed file.
        ASSERT_TRUE(m_Manager.LoadTask(0));
        ASSERT_TRUE(m_Manager.LoadTask(1));
        EXPECT_EQ(CProbeTask::s_nLive, 1);
        EXPECT_EQ(Current()->m_sLoaded, "two");
        EXPECT_FALSE(m_Manager.LoadTask(failing));
        // There is no return to the earlier task: unlike a bad index, a file that fails leaves the
        // manager without one.
        EXPECT_EQ(m_Manager.GetCurrentTask(), nullptr);
        EXPECT_EQ(CProbeTask::s_nLive, 0);
    }
}

TEST_F(TaskManagerTest, DroppingTheCurrentTaskDeletesIt)
{
    Write("one.xml", "<task type=\"gather_all\"/>");
    WriteList({"one.xml"});
    ASSERT_TRUE(m_Manager.LoadTask(0));
    m_Manager.DeleteCurrentTask();
    EXPECT_EQ(m_Manager.GetCurrentTask(), nullptr);
    // A null current task alone would not prove the deletion; the count does.
    EXPECT_EQ(CProbeTask::s_nLive, 0);
}

} // namespace
