#include "world/TerrainEntity.h"

#include "framework/scene/EntityManager.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/StaleTemporaries.h"
#include "support/HeadlessSession.h"
#include "world/TerrainScreen.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMTest::ReadFile;

namespace fs = std::filesystem;

constexpr int kKills = 40;
// Writes past this size fail as on a full disk: both files are larger, the child's log stays
// smaller.
constexpr rlim_t kFullDiskBytes = 1024;
constexpr uid_t kNobody = 65534;

struct SFiles
{
    std::string island;
    std::string users;
};

enum EFault
{
    FAULT_FULL_DISK,
    FAULT_READ_ONLY_FOLDER,
};

int CountOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Whether the name is the file's own or one of its temporary files: the name, a dot and six more.
bool IsFileOrItsTemporary(const std::string& name, const std::string& file)
{
    return name == file || (name.size() == file.size() + 7 && name.rfind(file + ".", 0) == 0);
}

// The body's exit status, or -1 when the child did not exit on its own.
int RunInChild(const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Run in the child: writes past kFullDiskBytes fail, or the folder can be read but not written,
// also by a root who first becomes another user, since file permissions do not stop root.
bool EnterFault(EFault fault, const std::string& folder)
{
    if (fault == FAULT_FULL_DISK)
    {
        const rlimit limit = {kFullDiskBytes, kFullDiskBytes};
        return ::signal(SIGXFSZ, SIG_IGN) != SIG_ERR && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
                             ::setresuid(kNobody, kNobody, kNobody) != 0))
        return false;
    return ::access(folder.c_str(), R_OK | X_OK) == 0 && ::access(folder.c_str(), W_OK) != 0;
}

// The per-user folder read-only, and the session's folder above it open for another user to pass
// through, for as long as it lives.
class CReadOnlyFolder
{
public:
    CReadOnlyFolder(const std::string& session, const std::string& folder)
        : m_sSession(session), m_sFolder(folder)
    {
        fs::permissions(m_sSession, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        fs::permissions(m_sFolder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
    }
    ~CReadOnlyFolder()
    {
        std::error_code ignored;
        fs::permissions(m_sFolder, fs::perms::owner_all, ignored);
        fs::permissions(m_sSession, fs::perms::owner_all, ignored);
    }
    CReadOnlyFolder(const CReadOnlyFolder&) = delete;
    CReadOnlyFolder& operator=(const CReadOnlyFolder&) = delete;

private:
    std::string m_sSession;
    std::string m_sFolder;
};

// An island screen on a small island and the active profile "Ayla", which saves into slot 1, in a
// per-user folder of its own.
class SaveFaultsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Session.Boot());
        m_Session.Core().System_SetState(QLMPlatform::CORE_LOGFILE, m_Session.Folder() + "app.log");
        GameDataManager& data = GetGameDataManager();
        m_sOldUserFolder = data.m_sUserFolder;
        data.m_sUserFolder = UserFolder();
        fs::create_directories(UserFolder());
        ASSERT_TRUE(data.CreateProfile("Ayla", SHumanLook()));
        ASSERT_TRUE(data.SetActiveProfile("Ayla"));

        m_pScreen = new CTerrainScreen("terrain");
        m_Session.Engine().m_pEntityManager->AddEntity(m_pScreen);
        // Water and rock alternating down three columns: a line of the document for each cell.
        std::vector<std::string> lines(30, std::string(40, '.'));
        for (std::size_t y = 0; y < lines.size(); ++y)
            lines[y].replace(10, 3, y % 2 == 0 ? "~#~" : "#~#");
        QLMTest::BuildIsland(World(), lines);
    }
    void TearDown() override
    {
        m_Session.Shutdown();
        GameDataManager& data = GetGameDataManager();
        data.ClearProfiles();
        data.m_sUserFolder = m_sOldUserFolder;
    }

    CTerrainEntity& World() { return *m_pScreen->m_pWorld; }
    static SPlayerProfile& Profile() { return *GetGameDataManager().GetActiveProfile(); }
    std::string UserFolder() const { return m_Session.Folder() + "Tuskvale/"; }
    static std::string IslandPath() { return Profile().GetSaveFile(); }
    static std::string UsersPath() { return GetGameDataManager().GetProfileFilePath(); }
    static SFiles Files() { return {ReadFile(IslandPath()), ReadFile(UsersPath())}; }
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(UserFolder()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Two states of the island and the profile that save differently.
    void SetVersion(int version)
    {
        World().SetScrollOffset(CVector(-20.0f - 20.0f * static_cast<float>(version), -10.0f));
        Profile().SetExperience(10 + 10 * version);
    }
    // As the game saves: the island, which writes the profile file too, then the profile file.
    bool Save(int version)
    {
        SetVersion(version);
        return World().SaveToFile(IslandPath()) && GetGameDataManager().SaveUsers();
    }
    // Through the game's reader with its checksum; the profiles in memory stay as they are.
    static bool ProfileFileLoads()
    {
        GameDataManager& data = GetGameDataManager();
        std::vector<std::unique_ptr<SPlayerProfile>> kept = std::move(data.m_Profiles);
        data.m_Profiles.clear();
        const bool loaded = data.LoadUsers();
        data.m_Profiles = std::move(kept);
        return loaded;
    }

    QLMTest::CHeadlessSession m_Session;
    CTerrainScreen* m_pScreen = nullptr;
    std::string m_sOldUserFolder;
};

TEST_F(SaveFaultsTest, KilledAtRandomMomentsEachFileIsTheWholeOldOrTheWholeNewVersion)
{
    // Both versions load through the game's readers with their checksums, so a file equal to one of
    // them byte for byte loads too.
    auto* reader = new CTerrainEntity();
    m_Session.Engine().m_pEntityManager->AddEntity(reader);
    SFiles versions[2];
    for (const int version : {0, 1})
    {
        ASSERT_TRUE(Save(version));
        versions[version] = Files();
        ASSERT_TRUE(reader->LoadFromFile(IslandPath()));
        ASSERT_TRUE(ProfileFileLoads());
    }
    ASSERT_NE(versions[0].island, versions[1].island);
    ASSERT_NE(versions[0].users, versions[1].users);
    // The child's loop saves both versions of both files; a round takes about as long as this one.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Save(0) && Save(1));
    const auto loopTime =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);

    std::mt19937 random(20240611);
    // A kill falls anywhere in the child's first round, at any step of either file.
    std::uniform_int_distribution<std::int64_t> delay(0, loopTime.count());
    for (int attempt = 0; attempt < kKills; ++attempt)
    {
        SCOPED_TRACE("kill " + std::to_string(attempt));
        int channel[2];
        ASSERT_EQ(::pipe(channel), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            ::close(channel[0]);
            const char started = 1;
            if (::write(channel[1], &started, 1) != 1)
                ::_exit(2);
            for (int version = 0;; version = 1 - version)
            {
                if (!Save(version))
                    ::_exit(1);
            }
        }
        ::close(channel[1]);
        char started = 0;
        const bool running = ::read(channel[0], &started, 1) == 1;
        ::close(channel[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(running);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "a save failed: " << status;

        const SFiles files = Files();
        EXPECT_TRUE(files.island == versions[0].island || files.island == versions[1].island);
        EXPECT_TRUE(files.users == versions[0].users || files.users == versions[1].users);
        for (const std::string& name : Entries())
            EXPECT_TRUE(IsFileOrItsTemporary(name, "1.xml") || IsFileOrItsTemporary(name, "users.xml"))
                << name;
    }
    // What the kills left behind is what the next start removes.
    const int left = static_cast<int>(Entries().size()) - 2;
    EXPECT_EQ(RemoveStaleTemporaries(GetGameDataManager()), left);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"1.xml", "users.xml"}));
}

TEST_F(SaveFaultsTest, AFullDiskOrAReadOnlyFolderFailsTheSaveAndKeepsTheOldFiles)
{
    ASSERT_TRUE(Save(0));
    const SFiles old = Files();
    ASSERT_GT(old.island.size(), kFullDiskBytes);
    ASSERT_GT(old.users.size(), kFullDiskBytes);
    SetVersion(1);
    const std::function<bool()> saveIsland = [this] { return World().SaveToFile(IslandPath()); };
    const std::function<bool()> saveProfiles = [] { return GetGameDataManager().SaveUsers(); };
    // The game's own save, which marks the profile as having a saved game only after writing it.
    const std::function<bool()> autosave = [this]
    {
        m_pScreen->OnTimer(CTerrainScreen::kSaveTimerId, CTerrainScreen::kTimerEvent);
        return Profile().HasSave();
    };
    struct SCase
    {
        const char* what;
        EFault fault;
        const std::function<bool()>& save;
        std::string file;
        const char* step;
    };
    const SCase cases[] = {
        {"the island on a full disk", FAULT_FULL_DISK, saveIsland, IslandPath(), "writing"},
        {"the profile file on a full disk", FAULT_FULL_DISK, saveProfiles, UsersPath(), "writing"},
        {"the autosave on a full disk", FAULT_FULL_DISK, autosave, IslandPath(), "writing"},
        {"the island in a read-only folder", FAULT_READ_ONLY_FOLDER, saveIsland, IslandPath(),
         "creating the temporary file"},
        {"the profile file in a read-only folder", FAULT_READ_ONLY_FOLDER, saveProfiles, UsersPath(),
         "creating the temporary file"},
        {"the autosave in a read-only folder", FAULT_READ_ONLY_FOLDER, autosave, IslandPath(),
         "creating the temporary file"},
    };
    const std::string childLog = m_Session.Folder() + "child.log";
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::optional<CReadOnlyFolder> readOnly;
        if (c.fault == FAULT_READ_ONLY_FOLDER)
            readOnly.emplace(m_Session.Folder(), UserFolder());
        const int status = RunInChild(
            [&]
            {
                m_Session.Core().System_SetState(QLMPlatform::CORE_LOGFILE, childLog);
                if (!EnterFault(c.fault, UserFolder()))
                    return 2;
                return c.save() ? 1 : 0;
            });
        readOnly.reset();

        EXPECT_EQ(status, 0) << "0: failure reported, 1: success reported, 2: no fault";
        const SFiles files = Files();
        EXPECT_EQ(files.island, old.island);
        EXPECT_EQ(files.users, old.users);
        EXPECT_EQ(Entries(), (std::vector<std::string>{"1.xml", "users.xml"}));
        const std::string log = ReadFile(childLog);
        EXPECT_EQ(CountOf(log, "Can't write file (" + c.file + ")"), 1) << log;
        EXPECT_EQ(CountOf(log, "Can't write file (" + c.file + "), " + c.step + " failed"), 1) << log;
    }
}

} // namespace
