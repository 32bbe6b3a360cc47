/*
 * Checks how the island screen behaves in a running game, driving a headless engine frame by frame
 * with pretended mouse and keys. The fixture boots the engine, makes a profile, opens the
 * controller with its screen and world, and gives the tests raw pointers to them. A test then
 * arranges people, objects, tasks or hints, runs frames, and reads the state of the entities and
 * the screen stack. Selections are picked up by the screen in its next frame, so a step stands
 * between a change and its check. The managers for tasks and game data live outside the fixture,
 * so what a test leaves in them is taken back at the end.
 */
#include "world/TerrainScreen.h"

#include "campaign/NewTaskScreen.h"
#include "campaign/Task.h"
#include "campaign/TaskButtonEntity.h"
#include "campaign/TaskManager.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/sound/AudioManager.h"
#include "frontend/PlayMenuScreen.h"
#include "frontend/PlayScreen.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "gamedata/UniqueObject.h"
#include "objects/GameIsland.h"
#include "objects/MouseBuildObject.h"
#include "objects/Object.h"
#include "platform/AudioDevice.h"
#include "platform/InputState.h"
#include "platform/SoundFixture.h"
#include "support/HeadlessSession.h"
#include "tribe/HumanEntity.h"
#include "ui/BuildScreen.h"
#include "ui/HintGlobalScreen.h"
#include "ui/InfoHumanScreen.h"
#include "ui/PanelScreen.h"
#include "ui/PanelSmileEntity.h"
#include "ui/StatusObjectEntity.h"
#include "world/ChooseRegionEntity.h"
#include "world/MovePointerEntity.h"
#include "world/PlayerAttention.h"
#include "world/TerrainEntity.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

using QLMFramework::CEngine;
using QLMFramework::CEntity;
using QLMFramework::CHintGlobalScreen;
using QLMFramework::CHumanEntity;
using QLMFramework::CMyButtonEntity;
using QLMFramework::CNewTaskScreen;
using QLMFramework::CObject;
using QLMFramework::CPanelSmileEntity;
using QLMFramework::CPlayScreen;
using QLMFramework::CScreenEntity;
using QLMFramework::CTask;
using QLMFramework::CTaskManager;
using QLMFramework::CTerrainEntity;
using QLMFramework::CTerrainScreen;
using QLMFramework::CVector;
using QLMFramework::GameDataManager;
using QLMFramework::GetGameDataManager;
using QLMFramework::GetTaskManager;
using QLMFramework::SPlayerProfile;
using QLMFramework::SUniqueObject;

// One frame is a hundredth of a second, so 100 steps make one second at normal speed. The expected
// scroll of 350 a second is therefore 3.5 a frame.
constexpr float kDt = 0.01f;
// The screen fades in from 0.2 at 2 a second; presses count only once it is fully shown.
constexpr int kFadeInFrames = 50;
// A scroll offset with room on all four sides: one second of scrolling ends at -650 or -1350
// without meeting the edge of the island.
const CVector kMidView(-1000.0f, -1000.0f);

// A task that never ends, so a loaded one stays current.
class CIdleTask : public CTask
{
public:
    // Reads nothing from the element, so a bare task tag with a type is enough for a file.
    bool Load(const TiXmlElement&) override { return true; }
    void Update(float) override {}
    bool Complete() override { return false; }
};

// A window that covers the island while it sits on the screen stack.
class CCover : public CScreenEntity
{
};

// A window whose Okay lies over the middle of the bottom bar, where the new-tool window's does; a
// press on it takes the window away.
class COkayWindow : public CScreenEntity, public QLMFramework::CButtonListener
{
public:
    // Opens above the island's layer 30 and goes on the stack, which makes it the top screen. The
    // button spans 340 to 460 across and 420 to 450 down, so a click at (400, 435) hits its
    // middle.
    void Open(QLMFramework::EntityManager& manager)
    {
        SetLayer(35.0f);
        manager.AddEntity(this);
        manager.PushScreen(this);
        auto* okay = new CMyButtonEntity("Okay", this);
        okay->SetParent(this);
        okay->SetPosition(400.0f, 435.0f);
        okay->SetRectCentered(120.0f, 30.0f);
        manager.AddEntity(okay);
    }

    // The name is not looked at because the window has one button. Leaving the stack puts the
    // screen below back on top; Kill then ends the window itself.
    void OnButtonPress(const std::string&) override
    {
        m_pEngine->m_pEntityManager->RemoveScreen(this);
        Kill();
    }
};

// A running game in the temporary folder, which also serves as the per-user folder: a controller
// with its island screen (layer 30) on an island of 40 x 30 cells, an active profile whose task
// number loads nothing, and the screen's pictures on white textures.
class TerrainScreenTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        // The working folder belongs to the whole process, so the old one is kept for TearDown.
        // The change comes before the boot because the resource script and its pictures are given
        // by bare file names.
        m_OldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_Session.Folder());
        // The five pictures share one size, 136 x 120, which holds the largest sprite rectangle
        // cut from them below.
        for (const char* name : {"white", "info", "corner", "locate", "task"})
            QLMTest::WriteWhiteTexture(m_Session.Folder() + name + ".png", 136, 120);
        QLMTest::WriteTextFile(m_Session.Folder() + "screen.res",
                               "Texture White { filename = \"white.png\" }\n"
                               "Texture Info { filename = \"info.png\" }\n"
                               "Texture Corner { filename = \"corner.png\" }\n"
                               "Texture Locate { filename = \"locate.png\" }\n"
                               "Texture Task { filename = \"task.png\" }\n"
                               "Sprite ButtonWhite { texture = White rect = 0, 0, 136, 120 }\n"
                               "Sprite ButtonInfo { texture = Info rect = 0, 0, 30, 60 }\n"
                               "Sprite ButtonCorner { texture = Corner rect = 0, 0, 36, 72 }\n"
                               "Sprite ButtonLocate { texture = Locate rect = 0, 0, 30, 60 }\n"
                               "Sprite BgTaskBttn { texture = Task rect = 0, 0, 112, 46 }\n");
        // A fixed frame time makes frame counts exact: waits in these tests are counted in frames,
        // not in real time.
        m_Session.SetDt(kDt);
        ASSERT_TRUE(
            m_Session.Boot<CEngine>([](CEngine& engine) { engine.m_sResourceScript = "screen.res"; }));
        ASSERT_TRUE(Audio().GetDevice());

        GameDataManager& data = GetGameDataManager();
        // The data manager outlives the test, so its folder is remembered here and put back in
        // TearDown. The new folder must be set before the profile is made, so that the profile
        // belongs to the temporary folder.
        m_sOldUserFolder = data.m_sUserFolder;
        data.m_sUserFolder = m_Session.Folder();
        ASSERT_TRUE(data.CreateProfile("Ayla", QLMFramework::SHumanLook()));
        ASSERT_TRUE(data.SetActiveProfile("Ayla"));
        // This is the manager's own profile, not a copy: a test that sets a flag through the
        // pointer changes what the screen reads, and a save made by the screen shows up here.
        m_pProfile = data.GetActiveProfile();
        m_pProfile->SetTask(-1);

        // Returns the screen and hands back the controller through the second argument. The
        // profile is already active by now, as it would be when a player enters the island.
        m_pScreen = QLMTest::OpenIslandScreen(Manager(), &m_pController);
        m_pWorld = m_pScreen->m_pWorld;
        // One string stands for a row and one character for a cell: 30 rows of 40.
        QLMTest::BuildIsland(*m_pWorld, std::vector<std::string>(30, std::string(40, '.')));
        m_pWorld->SetScrollOffset(kMidView);
    }

    void TearDown() override
    {
        // The engine goes down first, while the profile its screens may still use exists. After
        // that come the things reached through global getters, which would otherwise carry over
        // into the next test, and the working folder last.
        m_Session.Shutdown();
        GetTaskManager().DeleteCurrentTask();
        GameDataManager& data = GetGameDataManager();
        data.ClearProfiles();
        // A failed save this test made would be told over the next test's island.
        data.NoteGameSave(true, "");
        data.m_sUserFolder = m_sOldUserFolder;
        std::filesystem::current_path(m_OldCwd);
    }

    QLMFramework::EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    QLMFramework::AudioManager& Audio() { return *m_Session.Engine().m_pAudioManager; }

    // The screen's button, or the controller's for "SkipTutorial".
    CMyButtonEntity* Button(const std::string& name) const
    {
        // Looks through direct children only, the screen's before the controller's. A killed
        // button that has not been deleted yet counts as absent. The result is null when no live
        // child has the name, or when the child that has it is no button, so callers assert before
        // using it where absence is possible.
        for (const CEntity* parent :
             {static_cast<const CEntity*>(m_pScreen), static_cast<const CEntity*>(m_pController)})
            for (CEntity* child : parent->m_Children)
                if (child->GetName() == name && !child->m_bDead)
                    return dynamic_cast<CMyButtonEntity*>(child);
        return nullptr;
    }

    // Lets the screen join and fade in fully.
    void Settle() { m_Session.Step(kFadeInFrames); }

    // The id decides the rest: odd ids get m_bSex set and even ones do not, and the name is "P"
    // with the id, so person 7 is "P7". The autosave test relies on that name.
    CHumanEntity* AddPerson(std::int32_t id, const CVector& cell, bool insideBuilding = false)
    {
        QLMFramework::SHumanLook look;
        look.m_bSex = id % 2 == 1;
        return m_pWorld->AddHuman(cell, id, 20.0f, insideBuilding, look, "P" + std::to_string(id), 1);
    }

    // Sets the flag on each person of the world, so nobody else stays selected, and null deselects
    // them all. The screen's windows and buttons follow in the next frame.
    void SelectOnly(CHumanEntity* person)
    {
        for (CHumanEntity* other : m_pWorld->m_Humans)
            other->SetSelected(other == person);
    }

    // Puts an object on the island by hand, without the game's own building steps. A cell is 20
    // units wide, so cell (10, 10) gives the position (200, 200).
    CObject* AddObject(std::int32_t kind, const CVector& cell)
    {
        auto prototype = std::make_unique<SUniqueObject>();
        // Numbers count up from 9000 with the prototypes made so far: the first object gets 9000,
        // the second 9001.
        prototype->m_nId = 9000 + static_cast<std::int32_t>(m_Prototypes.size());
        prototype->m_nKind = kind;
        auto* object = new CObject(prototype.get(), 0.0f, cell * 20.0f);
        // The object was given a plain pointer to its prototype, so the fixture keeps the
        // prototype alive. Moving the unique_ptr does not move what it points at, and neither does
        // growth of the vector, so the object's pointer stays good.
        m_Prototypes.push_back(std::move(prototype));
        Manager().AddEntity(object);
        object->SetParent(m_pWorld);
        object->m_pTerrain = m_pWorld;
        object->SetCell(cell);
        // The world keeps an object in three places: its list, the object grid and the kind in the
        // cell grid. They have to agree, so all three are filled here.
        m_pWorld->m_Objects.push_back(object);
        m_pWorld->m_ObjectGrid.At(static_cast<std::uint32_t>(cell.x), static_cast<std::uint32_t>(cell.y)) =
            object;
        m_pWorld->m_CellGrid.At(static_cast<std::uint32_t>(cell.x), static_cast<std::uint32_t>(cell.y)).kind =
            kind;
        return object;
    }

    void LoadIdleTask()
    {
        // The list file names the task file, and the type in the task file must match the kind
        // registered below, or there is nothing to build the task from.
        QLMTest::WriteTextFile(m_Session.Folder() + "idle.xml", "<task type=\"ScreenIdle\"/>\n");
        QLMTest::WriteTextFile(m_Session.Folder() + "idle_list.xml",
                               "<locations><task>idle.xml</task></locations>\n");
        CTaskManager& tasks = GetTaskManager();
        tasks.RegisterTaskKind("ScreenIdle", [] { return std::make_unique<CIdleTask>(); });
        ASSERT_TRUE(tasks.LoadLocations("idle_list.xml"));
        // The file just listed is the last path, so its index is the size less one, however many
        // paths the manager held before.
        const int index = static_cast<int>(tasks.GetTaskPaths().size()) - 1;
        ASSERT_TRUE(tasks.LoadTask(index));
        // SetUp gave the profile a number that loads nothing; it must now name the loaded task, so
        // that profile and task manager agree.
        m_pProfile->SetTask(index);
    }

    // Opens a window of the world's own hint list.
    CHintGlobalScreen* OpenHint(std::int32_t id)
    {
        // The id goes on the pending list before the window opens, as in the other tests here that
        // open a hint of the world.
        m_pWorld->m_PendingHints.push_back(id);
        return m_pWorld->ShowHintWithPointer(id, "TEXT_TEST", CVector(0.0f, 0.0f), false, 0.6f,
                                             CVector(400.0f, 200.0f), CVector(400.0f, 260.0f), 0.0f);
    }

    // The back of the stack is the screen on top. An empty stack gives null, which then fails a
    // comparison or a cast instead of crashing.
    const CEntity* TopScreen()
    {
        return Manager().GetScreenStack().empty() ? nullptr : Manager().GetScreenStack().back();
    }

    // How far the world is moved against the screen. It is zero at the top or left end and goes
    // negative as the view moves down or right, so showing more of the top raises y.
    CVector Offset() const { return CVector(m_pWorld->m_fX, m_pWorld->m_fY); }

    // The music whose track plays now; empty when none does.
    std::string PlayingMusic()
    {
        // Names are joined, so two tracks at once give "Music1Music2", which equals no single
        // expected name. A track that was not loaded is skipped.
        std::string playing;
        for (const char* name : {"Music1", "Music2", "Music3"})
            if (QLMFramework::CMusicTrack* track = Audio().FindMusic(name); track && track->IsPlaying())
                playing += name;
        return playing;
    }

    QLMTest::CHeadlessSession m_Session;
    std::filesystem::path m_OldCwd;
    std::string m_sOldUserFolder;
    // The profile belongs to the data manager and the next three to the engine's entities; none is
    // owned here. After a test kills the screen or the world, the matching pointer must not be
    // followed any more.
    SPlayerProfile* m_pProfile = nullptr;
    CPlayScreen* m_pController = nullptr;
    CTerrainScreen* m_pScreen = nullptr;
    CTerrainEntity* m_pWorld = nullptr;
    // Owns what the objects of AddObject point at, and so must last until TearDown has shut the
    // session down.
    std::vector<std::unique_ptr<SUniqueObject>> m_Prototypes;
};

// What a button should look like right after construction. The hit sizes are full widths and
// heights centred on x and y: Menu at 75 with a width of 90 reaches from 30 to 120.
struct SButtonCase
{
    const char* name;
    std::uint32_t color;
    float x, y;
    float hitWidth, hitHeight;
    float scaleX, scaleY;
    float captionScale, captionX, captionY;
    bool hidden; // and paused
};

// Runs no frame of its own, so it sees the state construction leaves, before a selection, a task
// or a hint has changed a button. CurrHuman is the one button about a person that starts visible
// although nobody is selected.
TEST_F(TerrainScreenTest, ConstructionPlacesEveryButtonWithItsLookAndState)
{
    const SButtonCase cases[] = {
        {"Menu", 0xFFFF7200, 75, 586, 90, 30, 0.65f, 0.55f, 0.7f, -2, 7, false},
        {"Map", 0xFF8D70BF, 182, 586, 80, 26, 0.65f, 0.55f, 0.7f, -2, 7, false},
        {"Build", 0xFFB0DE18, 631, 586, 90, 30, 0.65f, 0.55f, 0.6f, -1, 8, false},
        {"Tools", 0xFFBF4899, 737, 586, 90, 30, 0.65f, 0.55f, 0.6f, -1, 8, false},
        {"Info", 0xFFFFFFFF, 543, 517, 30, 30, 1, 1, 1, 0, 0, true},
        {"NextHuman", 0xFFFFFFFF, 340, 547, 18, 18, -0.5f, -0.5f, 1, 0, 0, true},
        {"CurrHuman", 0xFFFFFFFF, 284, 547, 54, 70, 1, 1, 1, 0, 0, false},
        {"Task", 0xFF46A1D0, 50, 20, 90, 30, 0.65f, 0.55f, 0.7f, 0, 7, true},
        {"SkipTutorial", 0xFFF9DF00, 730, 30, 130, 60, 1, 1, 0.6f, 0, 0, true},
        {"Locate", 0xFFFFFFFF, 543, 547, 30, 30, 1, 1, 1, 0, 0, true},
    };
    for (const SButtonCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CMyButtonEntity* button = Button(c.name);
        // Stops here if the button is missing, since the checks below read through the pointer.
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->m_nColor, c.color);
        EXPECT_FLOAT_EQ(button->m_fX, c.x);
        EXPECT_FLOAT_EQ(button->m_fY, c.y);
        // For Info at (543, 517) with 30 x 30 this gives 528 to 558 across and 502 to 532 down.
        EXPECT_FLOAT_EQ(button->m_Rect.x1, c.x - c.hitWidth / 2);
        EXPECT_FLOAT_EQ(button->m_Rect.y1, c.y - c.hitHeight / 2);
        EXPECT_FLOAT_EQ(button->m_Rect.x2, c.x + c.hitWidth / 2);
        EXPECT_FLOAT_EQ(button->m_Rect.y2, c.y + c.hitHeight / 2);
        EXPECT_FLOAT_EQ(button->GetScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(button->GetScaleY(), c.scaleY);
        EXPECT_FLOAT_EQ(button->m_fCaptionScale, c.captionScale);
        EXPECT_FLOAT_EQ(button->m_fCaptionX, c.captionX);
        EXPECT_FLOAT_EQ(button->m_fCaptionY, c.captionY);
        EXPECT_FLOAT_EQ(button->m_fDepth, 1.0f);
        EXPECT_EQ(button->m_bHidden, c.hidden);
        EXPECT_EQ(button->m_bPaused, c.hidden);
    }
    // Compares the whole list, so a second key bound to Menu would fail as well.
    EXPECT_EQ(Button("Menu")->m_Hotkeys, std::vector<int>{QLMPlatform::KEY_ESCAPE});
    EXPECT_NE(dynamic_cast<QLMFramework::CTaskButtonEntity*>(Button("Task")), nullptr);
    // This button hangs on the controller though the screen holds a pointer to it. Its layer of 34
    // is above the screen's 30, and it does not go away with the screen's own children.
    EXPECT_EQ(Button("SkipTutorial")->m_pParent, m_pController);
    EXPECT_EQ(Button("SkipTutorial"), m_pScreen->GetSkipTutorialButton());
    EXPECT_FLOAT_EQ(Button("SkipTutorial")->GetWorldLayer(), 34.0f);
    // The destroy button is made when a suitable object gets selected, so a new screen has none.
    EXPECT_EQ(Button("DestroyObject"), nullptr);
}

// The world reports layer 1 though its parent is on 30, so a child's layer is its own and not
// added to the parent's. Drawing order follows from the numbers: world 1, panel 25, buttons 30.
TEST_F(TerrainScreenTest, ConstructionLayersTheWorldPanelAndArrowsAndPushesTheFadingScreen)
{
    EXPECT_EQ(m_pWorld->m_pParent, m_pScreen);
    EXPECT_FLOAT_EQ(m_pWorld->GetWorldLayer(), 1.0f);
    ASSERT_NE(m_pScreen->GetPanel(), nullptr);
    EXPECT_EQ(m_pScreen->GetPanel()->m_pParent, m_pScreen);
    EXPECT_FLOAT_EQ(m_pScreen->GetPanel()->GetWorldLayer(), 25.0f);
    EXPECT_FLOAT_EQ(Button("Menu")->GetWorldLayer(), 30.0f);

    const std::vector<QLMFramework::CMovePointerEntity*>& arrows = m_pScreen->GetEdgeArrows();
    // The sizes must match before the loop, which uses one index for both lists.
    ASSERT_EQ(arrows.size(), QLMFramework::kEdgeArrows.size());
    for (std::size_t i = 0; i < arrows.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(arrows[i]->m_pParent, m_pScreen);
        EXPECT_FLOAT_EQ(arrows[i]->m_Zone.x, QLMFramework::kEdgeArrows[i].zone.x);
        EXPECT_FLOAT_EQ(arrows[i]->m_Zone.y, QLMFramework::kEdgeArrows[i].zone.y);
    }

    EXPECT_EQ(TopScreen(), m_pScreen);
    // Checked before a frame has run, since each frame adds 0.02 to the starting 0.2. Full alpha
    // takes 40 frames, and Settle runs ten more.
    EXPECT_FLOAT_EQ(m_pScreen->m_fAlpha, 0.2f);
    EXPECT_TRUE(m_pScreen->m_bFadingIn);
    Settle();
    EXPECT_FLOAT_EQ(m_pScreen->GetWorldAlpha(), 1.0f);
}

// The points lie close to the edges of the tooltip areas. Info takes its corner (528, 502), while
// x 558 is already outside, so the far edge does not count. For NextHuman the point at y 557 is
// inside although the button's own rectangle ends at 556: a tooltip has its own area, apart from
// the button's.
TEST_F(TerrainScreenTest, TooltipsOfThePersonButtonsShowWhileTheMouseRestsInTheirRectangles)
{
    struct SCase
    {
        const char* button;
        float insideX, insideY;
        float outsideX, outsideY;
    };
    const SCase cases[] = {
        {"Info", 528.0f, 502.0f, 558.0f, 520.0f},
        {"NextHuman", 340.0f, 557.0f, 349.0f, 540.0f},
        {"Locate", 557.0f, 561.0f, 540.0f, 562.0f},
    };
    // Without a selected person these three buttons are hidden and paused, and there would be no
    // tooltip to see.
    SelectOnly(AddPerson(1, CVector(5.0f, 5.0f)));
    Settle();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.button);
        const CPanelSmileEntity* tooltip = nullptr;
        // The tooltip has no name to ask for, so it is found by its type among the button's
        // children.
        for (const CEntity* child : Button(c.button)->m_Children)
            if (const auto* area = dynamic_cast<const CPanelSmileEntity*>(child))
                tooltip = area;
        ASSERT_NE(tooltip, nullptr);
        EXPECT_FLOAT_EQ(tooltip->m_fLayer, 32.1f);
        ASSERT_NE(tooltip->GetDetail(), nullptr);

        m_Session.MoveMouse(c.insideX, c.insideY);
        // Long enough for the text to fade in completely; the same wait after leaving lets it fade
        // out to zero.
        m_Session.Advance(0.6f);
        EXPECT_FLOAT_EQ(tooltip->GetDetail()->m_fAlpha, 1.0f);
        m_Session.MoveMouse(c.outsideX, c.outsideY);
        m_Session.Advance(0.6f);
        EXPECT_FLOAT_EQ(tooltip->GetDetail()->m_fAlpha, 0.0f);
    }
}

TEST_F(TerrainScreenTest, ArrowKeysScrollTheViewByTheirWayAndAddUp)
{
    struct SCase
    {
        const char* name;
        std::vector<int> keys;
        CVector start;
        CVector expected; // after one second
    };
    const SCase cases[] = {
        {"up shows more of the top", {QLMPlatform::KEY_UP}, kMidView, CVector(-1000.0f, -650.0f)},
        {"down", {QLMPlatform::KEY_DOWN}, kMidView, CVector(-1000.0f, -1350.0f)},
        {"right", {QLMPlatform::KEY_RIGHT}, kMidView, CVector(-1350.0f, -1000.0f)},
        {"left", {QLMPlatform::KEY_LEFT}, kMidView, CVector(-650.0f, -1000.0f)},
        {"up and left together",
         {QLMPlatform::KEY_UP, QLMPlatform::KEY_LEFT},
         kMidView,
         CVector(-650.0f, -650.0f)},
        {"up and down cancel", {QLMPlatform::KEY_UP, QLMPlatform::KEY_DOWN}, kMidView, kMidView},
        {"up stops at the top", {QLMPlatform::KEY_UP}, CVector(-1000.0f, -200.0f), CVector(-1000.0f, 0.0f)},
    };
    // One frame is enough here: the keys scroll while the screen is still fading in, unlike button
    // presses, which wait for the end of the fade.
    m_Session.Step();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from its own offset, so what the case before it scrolled does not
        // matter.
        m_pWorld->SetScrollOffset(c.start);
        for (int key : c.keys)
            m_Session.Press(key);
        m_Session.Step(100);
        for (int key : c.keys)
            m_Session.Release(key);
        // The release is taken in by this frame, so the next case does not begin with a key still
        // down. It adds no scroll, which the expected values show.
        m_Session.Step();
        // The tolerance covers the rounding of 100 small additions. For the case that stops at the
        // top, -200 plus 350 would be 150, but the offset is held at 0.
        EXPECT_NEAR(Offset().x, c.expected.x, 0.05f);
        EXPECT_NEAR(Offset().y, c.expected.y, 0.05f);
    }
}

TEST_F(TerrainScreenTest, ArrowKeysCountScaledTime)
{
    m_Session.Step();
    // At double speed, 50 frames of 0.01 s count as one second, so the view moves the full 350
    // from -1000.
    m_Session.Engine().m_fTimeScale = 2.0f;
    m_Session.Press(QLMPlatform::KEY_DOWN);
    m_Session.Step(50);
    EXPECT_NEAR(Offset().y, -1350.0f, 0.05f);
}

// The arrange step is a plain function pointer, so the lambdas in the table cannot capture. They
// get the fixture as an argument instead, which works because its members are public.
struct SRestCase
{
    const char* name;
    void (*arrange)(TerrainScreenTest&);
    float rise; // of the offset's y in one frame with the up key held
};

class TerrainScreenRestTest : public TerrainScreenTest, public ::testing::WithParamInterface<SRestCase>
{
};

TEST_P(TerrainScreenRestTest, ArrowKeysRestDuringAGlideADragOrAnEdgeScroll)
{
    const SRestCase& c = GetParam();
    m_Session.MoveMouse(0.0f, 0.0f);
    m_Session.Step();
    c.arrange(*this);
    // Read after the arrangement, which may itself move the view; only the one frame with the key
    // down is measured.
    const float before = Offset().y;
    m_Session.Press(QLMPlatform::KEY_UP);
    m_Session.Step();
    EXPECT_NEAR(Offset().y - before, c.rise, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TerrainScreenRestTest,
    ::testing::Values(SRestCase{"NothingInTheWay", [](TerrainScreenTest&) {}, 3.5f},
                      SRestCase{"ViewGlide",
                                // Sideways only, so any rise is the key's.
                                [](TerrainScreenTest& t) {
                                    // The middle of the screen is at (400, 300), and 300 less the
                                    // offset of -1000 is 1300, the island height now in the
                                    // middle. Gliding to that height leaves y where it is, while x
                                    // travels.
                                    t.m_pScreen->GetAttention()->GlideForPlayer(
                                        CVector(2000.0f, 300.0f - t.m_pWorld->m_fY));
                                },
                                0.0f},
                      SRestCase{"Drag",
                                [](TerrainScreenTest& t)
                                { t.Manager().AddEntity(new QLMFramework::CChooseRegionEntity(t.m_pWorld)); },
                                0.0f},
                      // The top arrow scrolls 3.5 of its own once it is fully shown; the key adds nothing.
                      SRestCase{"EdgeArrowScrolling",
                                [](TerrainScreenTest& t)
                                {
                                    // The mouse rests in the top zone for 0.3 s so that the arrow
                                    // is fully shown. The view has scrolled up by then and is put
                                    // back to have room again. If the key counted too, the next
                                    // frame would rise by 7 and not 3.5.
                                    t.m_Session.MoveMouse(400.0f, 10.0f);
                                    t.m_Session.Step(30);
                                    t.m_pWorld->SetScrollOffset(kMidView);
                                },
                                3.5f}),
    [](const ::testing::TestParamInfo<SRestCase>& info) { return info.param.name; });

// The screen follows the selection once a frame. Changing from one person to another makes a new
// window and lets the old one close, so the pointer to the first can still be read one frame
// later.
TEST_F(TerrainScreenTest, SelectingAPersonOpensItsInfoAndShowsItsButtonsDeselectingClosesIt)
{
    CHumanEntity* first = AddPerson(1, CVector(5.0f, 5.0f));
    CHumanEntity* second = AddPerson(2, CVector(8.0f, 5.0f));
    m_Session.Step();
    EXPECT_EQ(m_pScreen->GetHumanInfo(), nullptr);

    SelectOnly(first);
    m_Session.Step();
    QLMFramework::CInfoHumanScreen* info = m_pScreen->GetHumanInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetHumanId(), 1);
    EXPECT_EQ(info->m_pParent, m_pScreen);
    EXPECT_FLOAT_EQ(info->m_fLayer, 32.0f);
    for (const char* name : {"Info", "Locate", "NextHuman"})
    {
        EXPECT_FALSE(Button(name)->m_bHidden) << name;
        EXPECT_FALSE(Button(name)->m_bPaused) << name;
    }
    // CurrHuman is not hidden and shown like the other three; the selection only pauses it or lets
    // it run, as the last check shows.
    EXPECT_FALSE(Button("CurrHuman")->m_bPaused);

    SelectOnly(second);
    m_Session.Step();
    ASSERT_NE(m_pScreen->GetHumanInfo(), nullptr);
    EXPECT_NE(m_pScreen->GetHumanInfo(), info);
    EXPECT_EQ(m_pScreen->GetHumanInfo()->GetHumanId(), 2);
    EXPECT_TRUE(info->m_bClosing);

    SelectOnly(nullptr);
    m_Session.Step();
    EXPECT_EQ(m_pScreen->GetHumanInfo(), nullptr);
    for (const char* name : {"Info", "Locate", "NextHuman"})
    {
        EXPECT_TRUE(Button(name)->m_bHidden) << name;
        EXPECT_TRUE(Button(name)->m_bPaused) << name;
    }
    EXPECT_TRUE(Button("CurrHuman")->m_bPaused);
}

// From 1 the next walker is 3, because 2 is inside, and from 3 it goes round to 1. With 2 selected
// the press leaves the selection as it is.
TEST_F(TerrainScreenTest, NextHumanGoesRoundTheWalkersAndSkipsPeopleInsideBuildings)
{
    struct SCase
    {
        std::int32_t selected;
        std::int32_t expected; // the one selected afterwards
    };
    // People 1 and 3 walk the island; 2 is inside a building.
    const SCase cases[] = {{1, 3}, {3, 1}, {2, 2}};
    AddPerson(1, CVector(5.0f, 5.0f));
    AddPerson(2, CVector(6.0f, 5.0f), true);
    AddPerson(3, CVector(7.0f, 5.0f));
    Settle();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.selected);
        SelectOnly(m_pWorld->FindHumanById(c.selected));
        // This frame opens the person's info window, which NextHuman needs: without one it selects
        // nobody.
        m_Session.Step();
        m_pScreen->OnButtonPress("NextHuman");
        // Compares the flag of each person, so a second selected person would fail just as a wrong
        // one would.
        for (const CHumanEntity* person : m_pWorld->m_Humans)
            EXPECT_EQ(person->IsSelected(), person->GetId() == c.expected) << person->GetId();
    }
}

// The player's own glide takes the place of whatever glide runs.
TEST_F(TerrainScreenTest, LocateGlidesToTheSelectedPerson)
{
    CHumanEntity* person = AddPerson(1, CVector(30.0f, 20.0f));
    SelectOnly(person);
    Settle();
    QLMFramework::CPlayerAttention& attention = *m_pScreen->GetAttention();
    for (const bool gliding : {false, true})
    {
        SCOPED_TRACE(gliding ? "a glide runs" : "no glide");
        // Ends the glide left by the round before, so the first round starts with none and the
        // second with exactly the one set up below.
        attention.StopGlide();
        if (gliding)
            attention.GlideForPlayer(CVector(1500.0f, 1500.0f));

        m_pScreen->OnButtonPress("Locate");

        QLMFramework::CAnimationEffector* glide = m_pWorld->GetGlideEffector();
        ASSERT_NE(glide, nullptr);
        // The person in cell (30, 20) stands at (600, 400). The keys at the end of the glide must
        // hold the view centred there, not the one centred on (1500, 1500) from the glide that was
        // running. Both sides come from the same calculation, so they are compared exactly.
        const CVector end = attention.ViewCentredOn(person->GetCell() * 20.0f);
        EXPECT_EQ(glide->FindKey(QLMFramework::CAnimationEffector::TRACK_X, glide->m_fDuration)->m_fValue,
                  end.x);
        EXPECT_EQ(glide->FindKey(QLMFramework::CAnimationEffector::TRACK_Y, glide->m_fDuration)->m_fValue,
                  end.y);
    }
}

// There is a person to go to, but nobody is selected and no info window is open, so the press has
// nobody to count from.
TEST_F(TerrainScreenTest, NextHumanWithoutAPersonInfoSelectsNobody)
{
    AddPerson(1, CVector(5.0f, 5.0f));
    Settle();
    m_pScreen->OnButtonPress("NextHuman");
    EXPECT_EQ(m_pWorld->FindSelectedHuman(), nullptr);
}

// One row of the table: a hint to open first, and whether Build should still open its window.
struct SBuildCase
{
    const char* name;
    std::int32_t hint; // the world's open hint; HINT_NONE for none
    bool opens;
};

class TerrainScreenBuildTest : public TerrainScreenTest, public ::testing::WithParamInterface<SBuildCase>
{
};

TEST_P(TerrainScreenBuildTest, BuildWaitsForTheTutorialsOwnHint)
{
    const SBuildCase& c = GetParam();
    Settle();
    if (c.hint != QLMFramework::HINT_NONE)
    {
        // If the hint failed to open, the blocked case would lose its meaning, so the test stops
        // here.
        ASSERT_NE(OpenHint(c.hint), nullptr);
    }

    m_pScreen->OnButtonPress("Build");

    // The cast gives null while the island is still on top, so a refused press and an opened
    // window are told apart by one pointer.
    const auto* build = dynamic_cast<const QLMFramework::CBuildScreen*>(TopScreen());
    EXPECT_EQ(build != nullptr, c.opens);
    if (build)
    {
        EXPECT_FLOAT_EQ(build->m_fLayer, 35.0f);
        // Opening the build window also closes the hint that asked for it, so the tutorial does
        // not stay open beneath it.
        EXPECT_EQ(m_pWorld->GetCurrentHint(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TerrainScreenBuildTest,
    ::testing::Values(SBuildCase{"NoHint", QLMFramework::HINT_NONE, true},
                      SBuildCase{"ShamanHutHint", QLMFramework::HINT_FAST_SHAMAN_HUT, false},
                      SBuildCase{"BuildButtonHint", QLMFramework::HINT_FAST_BTTN_BUILD, true}),
    [](const ::testing::TestParamInfo<SBuildCase>& info) { return info.param.name; });

// This hint window was not opened through the world, so the world's current hint says nothing
// about it. Build has to wait all the same.
TEST_F(TerrainScreenTest, BuildWaitsWhileAHintWindowOfAnotherOwnerIsOpen)
{
    Settle();
    Manager().AddEntity(new CHintGlobalScreen());
    m_pScreen->OnButtonPress("Build");
    EXPECT_EQ(TopScreen(), m_pScreen);
}

// After one frame the alpha is 0.22 and the press is ignored; the same press opens the window once
// the fade is over.
TEST_F(TerrainScreenTest, PressesCountOnlyOnceTheScreenHasFadedIn)
{
    m_Session.Step();
    m_pScreen->OnButtonPress("Build");
    EXPECT_EQ(TopScreen(), m_pScreen);
    Settle();
    m_pScreen->OnButtonPress("Build");
    EXPECT_NE(dynamic_cast<const QLMFramework::CBuildScreen*>(TopScreen()), nullptr);
}

TEST_F(TerrainScreenTest, EscPressesMenuWhichOpensTheGameMenuOnLayer45)
{
    // The hot key goes through the button, so the press is also ignored before the fade has ended.
    Settle();
    m_Session.Press(QLMPlatform::KEY_ESCAPE);
    m_Session.Step();
    m_Session.Release(QLMPlatform::KEY_ESCAPE);

    const auto* menu = dynamic_cast<const QLMFramework::CPlayMenuScreen*>(TopScreen());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetName(), "MENU");
    EXPECT_FLOAT_EQ(menu->m_fLayer, 45.0f);
    EXPECT_TRUE(m_pScreen->m_bPaused);
    EXPECT_TRUE(Button("Menu")->m_bPaused);
}

// One row of the table: what is there before the press, and whether a window should come of it.
struct STaskCase
{
    const char* name;
    bool taskLoaded;
    bool otherWindowOpen;
    bool opens;
};

class TerrainScreenTaskTest : public TerrainScreenTest, public ::testing::WithParamInterface<STaskCase>
{
};

// The profile already counts the task as shown, which stops the timer but not the button: the
// player may ask for the window again.
TEST_P(TerrainScreenTaskTest, TaskButtonReopensTheNewTaskWindowOnlyWithATaskAndNoOtherOpen)
{
    const STaskCase& c = GetParam();
    if (c.taskLoaded)
        LoadIdleTask();
    m_pProfile->SetShowTask(true);
    Settle();
    if (c.otherWindowOpen)
    {
        // Open, but no longer on top: the island goes on below nothing.
        auto* other = new CNewTaskScreen();
        Manager().AddEntity(other);
        Manager().RemoveScreen(other);
    }
    // The other window left the stack but still exists and still counts as open, so the count is 1
    // there before the press. The difference shows whether a new one was made.
    const int before = CNewTaskScreen::GetOpenCount();

    m_pScreen->OnButtonPress("Task");

    EXPECT_EQ(CNewTaskScreen::GetOpenCount() - before, c.opens ? 1 : 0);
    const auto* window = dynamic_cast<const CNewTaskScreen*>(TopScreen());
    EXPECT_EQ(window != nullptr, c.opens);
    if (window)
    {
        EXPECT_FLOAT_EQ(window->m_fX, 400.0f);
        EXPECT_FLOAT_EQ(window->m_fY, 300.0f);
        EXPECT_FLOAT_EQ(window->m_fLayer, 35.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TerrainScreenTaskTest,
                         ::testing::Values(STaskCase{"TaskAlreadyShown", true, false, true},
                                           STaskCase{"NoTask", false, false, false},
                                           STaskCase{"AnotherNewTaskWindowOpen", true, true, false}),
                         [](const ::testing::TestParamInfo<STaskCase>& info) { return info.param.name; });

// The first try, at 9 s, finds the task already shown and opens nothing. By then 9.51 s have
// passed; 8 s more make 17.51, still before the second try, and one more second passes 18 s, where
// the window opens.
TEST_F(TerrainScreenTest, TaskTimerAnnouncesTheTaskNineSecondsInAndRetriesEveryNineSeconds)
{
    LoadIdleTask();
    m_pProfile->SetShowTask(true);
    m_Session.Step();
    m_Session.Advance(9.5f);
    EXPECT_EQ(CNewTaskScreen::GetOpenCount(), 0) << "the task was shown already";

    m_pProfile->SetShowTask(false);
    m_Session.Advance(8.0f);
    EXPECT_EQ(CNewTaskScreen::GetOpenCount(), 0);
    m_Session.Advance(1.0f);
    EXPECT_EQ(CNewTaskScreen::GetOpenCount(), 1);
    EXPECT_NE(dynamic_cast<const CNewTaskScreen*>(TopScreen()), nullptr);
}

// The task window that comes by itself waits while the mouse is in use: the building in hand stays
// there and the next click is the player's. The building is put in hand by hand; it is put away
// with the right button.
TEST_F(TerrainScreenTest, TaskTimerWaitsWhileTheMouseIsInUseAndLeavesAPreparedBuildingInHand)
{
    // Tries are nine seconds apart, so a stretch of ten seconds always holds at least one. Each
    // part below relies on that to be sure a try was made and turned down.
    LoadIdleTask();
    Settle();
    // The left button held on the island across the first nine seconds.
    m_Session.MoveMouse(300.0f, 200.0f);
    m_Session.Press(QLMPlatform::KEY_LBUTTON);
    m_Session.Advance(10.0f);
    m_Session.Release(QLMPlatform::KEY_LBUTTON);
    EXPECT_EQ(CNewTaskScreen::GetOpenCount(), 0) << "opened under a held button";

    // Clicks about once a second across the next try.
    for (int second = 0; second < 10; ++second)
    {
        // The button is up for nearly all of each second, so a try most likely falls between two
        // clicks. It must still see the mouse as being in use.
        m_Session.Click(300.0f, 200.0f);
        m_Session.Advance(1.0f);
    }
    EXPECT_EQ(CNewTaskScreen::GetOpenCount(), 0) << "opened between clicks";

    auto* ghost = new QLMFramework::CMouseBuildObject(0);
    Manager().AddEntity(ghost);
    ghost->SetParent(m_pWorld);
    // The world knows the building in hand through this pointer; adding the entity and giving it a
    // parent does not put it in hand.
    m_pWorld->m_pPlacementGhost = ghost;
    // Twenty seconds hold at least two tries, and neither may open the window or take the building
    // away.
    m_Session.Advance(20.0f);
    EXPECT_EQ(CNewTaskScreen::GetOpenCount(), 0) << "opened over a building in hand";
    EXPECT_EQ(m_pWorld->m_pPlacementGhost, ghost);

    m_Session.Tap(QLMPlatform::KEY_RBUTTON);
    m_Session.Step();
    // The last wait proves something only if the hand is empty, so the test stops here otherwise.
    ASSERT_EQ(m_pWorld->m_pPlacementGhost, nullptr);
    m_Session.Advance(10.0f);
    EXPECT_EQ(CNewTaskScreen::GetOpenCount(), 1);
}

// Twenty seconds take in the tries at 9 and 18 s; both have to wait for the hint window.
TEST_F(TerrainScreenTest, TaskTimerWaitsWhileAHintWindowIsOpen)
{
    LoadIdleTask();
    Manager().AddEntity(new CHintGlobalScreen());
    m_Session.Step();
    m_Session.Advance(20.0f);
    EXPECT_EQ(CNewTaskScreen::GetOpenCount(), 0);
}

// An activation is the moment the screen comes back on top, made here by pushing a cover and
// taking it away. No frame runs in between, so nothing but the choice of music should draw random
// numbers.
TEST_F(TerrainScreenTest, ActivationPlaysMusic1TwiceAsOftenAsEachOther)
{
    const std::string path = m_Session.Folder() + "tune.wav";
    QLMTest::WriteTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 2205);
    // All three names may share one file, since the test tells the tracks apart by name and not by
    // sound.
    for (const char* name : {"Music1", "Music2", "Music3"})
        ASSERT_TRUE(Audio().LoadMusic(name, path, 1.0f));
    // The draws of Random_Int(0, 3) name the music in this order.
    const char* const kMusicOfDraw[] = {"Music1", "Music2", "Music3", "Music1"};
    constexpr int kActivations = 400;
    QLMPlatform::CCore& core = m_Session.Core();
    // The sequence is drawn once for the expected names and then started again from the same seed.
    // The screen must make the same single draw per activation; one draw more or less would shift
    // the names that follow.
    core.Random_Seed(77);
    std::vector<std::string> expected;
    for (int i = 0; i < kActivations; ++i)
        expected.push_back(kMusicOfDraw[core.Random_Int(0, 3)]);
    core.Random_Seed(77);

    std::map<std::string, int> counts;
    CCover cover;
    for (int i = 0; i < kActivations; ++i)
    {
        Manager().PushScreen(&cover);
        Manager().RemoveScreen(&cover);
        const std::string playing = PlayingMusic();
        ASSERT_EQ(playing, expected[static_cast<std::size_t>(i)]) << i;
        ++counts[playing];
    }
    // Two of the four draws name Music1 and one each the others, hence a half and two quarters.
    // The fixed seed gives the same counts on each run.
    EXPECT_NEAR(counts["Music1"] / static_cast<float>(kActivations), 0.5f, 0.1f);
    EXPECT_NEAR(counts["Music2"] / static_cast<float>(kActivations), 0.25f, 0.1f);
    EXPECT_NEAR(counts["Music3"] / static_cast<float>(kActivations), 0.25f, 0.1f);
}

TEST_F(TerrainScreenTest, SaveCountdownIsNotRestartedByWindowsOpeningAndClosing)
{
    AddPerson(1, CVector(5.0f, 5.0f));
    m_Session.Step();
    // Ten seconds of island time a frame; a window covers the island for a while every 50 s.
    m_Session.Engine().m_fTimeScale = 10.0f;
    CCover cover;
    for (int i = 0; i < 3; ++i)
    {
        // At ten times the speed a frame counts 0.1 s, so 500 frames are 50 s. Three rounds make
        // 150 s and the 290 frames after them 29 s more. The 100 covered frames do not count, as
        // the world is paused then; counted, they would bring the save 30 s earlier.
        m_Session.Step(500);
        Manager().PushScreen(&cover);
        m_Session.Step(100);
        Manager().RemoveScreen(&cover);
    }
    m_Session.Step(290);
    EXPECT_FALSE(std::filesystem::exists(m_pProfile->GetSaveFile())) << "179 s of island time";
    EXPECT_FALSE(m_pProfile->HasSave());

    // Two more seconds carry the countdown past 180 s. Had the cover restarted it, only about 31 s
    // would have passed since the last window closed, and no file would exist yet.
    m_Session.Step(20);
    EXPECT_TRUE(std::filesystem::exists(m_pProfile->GetSaveFile())) << "181 s of island time";
    EXPECT_TRUE(m_pProfile->HasSave());
}

TEST_F(TerrainScreenTest, AutosaveWritesTheIslandThatLoadsBackAndThenTheProfileFile)
{
    AddPerson(7, CVector(5.0f, 5.0f));
    m_Session.Step();
    // Calls the timer's handler directly, which spares the three minutes of island time the
    // countdown takes.
    m_pScreen->OnTimer(CTerrainScreen::kSaveTimerId, CTerrainScreen::kTimerEvent);

    EXPECT_TRUE(m_pProfile->HasSave());
    // The profile file must already hold the mark when the handler returns, because a game started
    // anew learns from that file that there is an island to load.
    const std::string users = QLMTest::ReadFile(GetGameDataManager().GetProfileFilePath());
    EXPECT_NE(users.find("<save>1</save>"), std::string::npos) << users;

    // A second world reads the file, so the checks below cannot be met by what the first one still
    // has in memory.
    auto* copy = new CTerrainEntity();
    Manager().AddEntity(copy);
    ASSERT_TRUE(copy->LoadFromFile(m_pProfile->GetSaveFile()));
    ASSERT_NE(copy->FindHumanById(7), nullptr);
    EXPECT_EQ(copy->FindHumanById(7)->GetName(), "P7");
}

TEST_F(TerrainScreenTest, FailedAutosaveLeavesTheProfileWithoutASave)
{
    m_Session.Step();
    // The folder does not exist, so the save file cannot be written. The profile must then not
    // claim a save that no later game could load.
    GetGameDataManager().m_sUserFolder = m_Session.Folder() + "missing/";
    m_pScreen->OnTimer(CTerrainScreen::kSaveTimerId, CTerrainScreen::kTimerEvent);
    EXPECT_FALSE(m_pProfile->HasSave());
}

// One row of the table: a kind of object, and whether the player may pull it down.
struct SObjectCase
{
    const char* name;
    std::int32_t kind;
    bool destroyable;
};

class TerrainScreenObjectTest : public TerrainScreenTest, public ::testing::WithParamInterface<SObjectCase>
{
};

TEST_P(TerrainScreenObjectTest, SelectedObjectGetsItsInfoAndADestroyButtonWhenItMayBePulledDown)
{
    const SObjectCase& c = GetParam();
    CObject* object = AddObject(c.kind, CVector(10.0f, 10.0f));
    // Lets the object join the world before it is selected.
    m_Session.Step();
    object->SetSelected(true);
    m_Session.Step();
    const QLMFramework::CStatusObjectEntity* info = m_pScreen->GetObjectInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetObject(), object);
    EXPECT_FLOAT_EQ(info->m_fLayer, 32.0f);
    // The same window stays while the object stays selected, even one with nothing to say.
    m_Session.Step(2);
    // Compares the pointer and not just the contents, so a window made afresh in each frame would
    // fail.
    EXPECT_EQ(m_pScreen->GetObjectInfo(), info);
    const CMyButtonEntity* destroy = m_pScreen->GetDestroyButton();
    EXPECT_EQ(destroy != nullptr, c.destroyable);
    if (destroy)
    {
        EXPECT_EQ(destroy->GetName(), "DestroyObject");
        EXPECT_EQ(destroy->m_pParent, m_pScreen);
        EXPECT_EQ(destroy->m_nColor, 0xFFFF0000u);
        EXPECT_FLOAT_EQ(destroy->m_fX, 524.0f);
        EXPECT_FLOAT_EQ(destroy->m_fY, 554.0f);
        EXPECT_FLOAT_EQ(destroy->m_fCaptionY, 11.0f);
    }

    // One frame after the deselection both the info and the destroy button must be gone, also for
    // the kinds that had no button.
    object->SetSelected(false);
    m_Session.Step();
    EXPECT_EQ(m_pScreen->GetObjectInfo(), nullptr);
    EXPECT_EQ(m_pScreen->GetDestroyButton(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, TerrainScreenObjectTest,
                         ::testing::Values(SObjectCase{"Hut", QLMFramework::HUT_1, true},
                                           SObjectCase{"Rock", QLMFramework::STONE, false},
                                           SObjectCase{"StableNest", QLMFramework::STABLE_NEST, false}),
                         [](const ::testing::TestParamInfo<SObjectCase>& info) { return info.param.name; });

TEST_F(TerrainScreenTest, RemovingTheShownObjectClosesItsInfoAndDestroyButton)
{
    CObject* hut = AddObject(QLMFramework::HUT_1, CVector(10.0f, 10.0f));
    m_Session.Step();
    hut->SetSelected(true);
    m_Session.Step();
    ASSERT_NE(m_pScreen->GetObjectInfo(), nullptr);
    ASSERT_NE(m_pScreen->GetDestroyButton(), nullptr);

    // No frame runs between the removal and the checks: the screen has to let go of the object at
    // once, not when it next looks at the selection.
    ASSERT_TRUE(m_pWorld->RemoveObjectAt(CVector(10.0f, 10.0f)));
    EXPECT_EQ(m_pScreen->GetObjectInfo(), nullptr);
    EXPECT_EQ(m_pScreen->GetDestroyButton(), nullptr);
    // Two more frames show that the removed object, which was still selected, does not bring its
    // window back.
    m_Session.Step(2);
    EXPECT_EQ(m_pScreen->GetObjectInfo(), nullptr);
}

// The button's own hit rectangle reaches from 5 to 95 across and 5 to 35 down, so (100, 40) lies
// outside it but still on the backdrop of 112 x 46. The answer follows the backdrop, also while
// the button is hidden.
TEST_F(TerrainScreenTest, MouseIsOverTheTaskButtonsBackdropWhateverTheButtonsState)
{
    struct SCase
    {
        const char* name;
        bool toolsHintPending;
        float x, y;
        bool over;
    };
    const SCase cases[] = {
        {"on the backdrop", false, 100.0f, 40.0f, true},
        {"beside the backdrop", false, 120.0f, 40.0f, false},
        {"button hidden by the tutorial", true, 100.0f, 40.0f, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The pending list is emptied for each case, so the hint of one does not reach into the
        // next.
        m_pWorld->m_PendingHints.clear();
        if (c.toolsHintPending)
            m_pWorld->m_PendingHints.push_back(QLMFramework::HINT_FAST_BTTN_TOOL);
        m_Session.MoveMouse(c.x, c.y);
        m_Session.Step(2);
        EXPECT_EQ(m_pScreen->IsMouseOverTaskButton(), c.over);
    }
}

TEST_F(TerrainScreenTest, HideAndShowButtonsAroundAFullScreenDisplay)
{
    // A person is selected so that there is an info window to hide along with the buttons.
    SelectOnly(AddPerson(1, CVector(5.0f, 5.0f)));
    m_Session.Step(2);
    m_pScreen->HideButtons();
    for (const char* name : {"Info", "NextHuman", "Task", "Menu", "Map", "Build", "Tools", "Locate"})
        EXPECT_TRUE(Button(name)->m_bHidden) << name;
    EXPECT_TRUE(m_pScreen->GetHumanInfo()->m_bHidden);
    EXPECT_TRUE(m_pScreen->GetPanel()->m_bHidden);
    // CurrHuman is left out of the hiding, so it is checked by itself.
    EXPECT_FALSE(Button("CurrHuman")->m_bHidden);

    m_pScreen->ShowButtons();
    for (const char* name : {"Info", "NextHuman", "Task", "Menu", "Map", "Build", "Tools", "Locate"})
        EXPECT_FALSE(Button(name)->m_bHidden) << name;
    EXPECT_FALSE(m_pScreen->GetHumanInfo()->m_bHidden);
    EXPECT_FALSE(m_pScreen->GetPanel()->m_bHidden);
}

// The checks follow the push and the removal with no frame between, so the pause and its end must
// take effect at once. Afterwards only the four buttons that need no selection or task are
// expected to run again.
TEST_F(TerrainScreenTest, CoveredScreenPausesTheIslandAndItsButtonsUntilItIsOnTopAgain)
{
    m_Session.Step();
    CCover cover;
    Manager().PushScreen(&cover);
    EXPECT_TRUE(m_pScreen->m_bPaused);
    EXPECT_TRUE(m_pWorld->m_bPaused);
    for (const char* name : {"Info", "CurrHuman", "Task", "Menu", "Map", "Build", "Tools", "Locate"})
        EXPECT_TRUE(Button(name)->m_bPaused) << name;

    Manager().RemoveScreen(&cover);
    EXPECT_FALSE(m_pScreen->m_bPaused);
    EXPECT_FALSE(m_pWorld->m_bPaused);
    for (const char* name : {"Menu", "Map", "Build", "Tools"})
        EXPECT_FALSE(Button(name)->m_bPaused) << name;
}

// Closing a window with its button in an edge zone leaves the view still until the mouse moves.
TEST_F(TerrainScreenTest, AWindowsButtonOverAnEdgeZoneScrollsTheViewOnlyOnceTheMouseMoves)
{
    Settle();
    SelectOnly(AddPerson(1, CVector(20.0f, 15.0f)));
    auto* window = new COkayWindow();
    // The window deletes itself after the press, so its pointer cannot be asked later. The
    // reference lets the session tell whether it still exists.
    const QLMFramework::CEntityRef held(window);
    window->Open(Manager());
    m_Session.Step();
    const CVector before = Offset();

    m_Session.Click(400.0f, 435.0f);
    // Two seconds would scroll the view far if the resting mouse counted, so an unchanged offset
    // is no accident of timing.
    m_Session.Advance(2.0f);
    ASSERT_FALSE(m_Session.Holds(held));
    EXPECT_EQ(Offset(), before) << "the mouse rests where it pressed Okay";

    // A move of two units across and one down stays in the same zone; it is the movement, not the
    // new place, that starts the scrolling.
    m_Session.MoveMouse(402.0f, 436.0f);
    m_Session.Advance(1.0f);
    EXPECT_LT(Offset().y, before.y) << "once moved, the mouse at the bottom edge scrolls south";
}

// Both effects are checked without a frame between: the profile turns hints off for later, and the
// hint now open is closed.
TEST_F(TerrainScreenTest, SkipTutorialTurnsTheHintsOffAndClosesTheOpenHint)
{
    Settle();
    ASSERT_NE(OpenHint(QLMFramework::HINT_FAST_EDGE_SCREEN), nullptr);
    m_pScreen->OnButtonPress("SkipTutorial");
    EXPECT_FALSE(m_pProfile->use_hint);
    EXPECT_EQ(m_pWorld->GetCurrentHint(), nullptr);
}

// The button is the controller's child and would not go with the screen by itself. Left behind, it
// would pass its next press to a deleted screen.
TEST_F(TerrainScreenTest, SkipTutorialButtonDoesNotOutliveTheScreenItCalls)
{
    m_Session.Step();
    ASSERT_NE(Button("SkipTutorial"), nullptr);
    // From here on m_pScreen must not be followed, and the Button helper goes through it, so the
    // checks below search the controller's children themselves.
    m_pScreen->Kill();
    m_Session.Step(2);
    // The screen is gone: only the controller is asked.
    EXPECT_TRUE(std::none_of(m_pController->m_Children.begin(), m_pController->m_Children.end(),
                             [](const CEntity* child) { return child->GetName() == "SkipTutorial"; }));
    EXPECT_EQ(m_pController->m_pTerrainScreen, nullptr);
}

// Closing takes a little time, for which one second is allowed. Then neither the task nor the data
// manager's pointer to the screen may be left.
TEST_F(TerrainScreenTest, ClosingTheScreenDropsTheCurrentTask)
{
    LoadIdleTask();
    m_Session.Step();
    m_pScreen->Close();
    m_Session.Advance(1.0f);
    EXPECT_EQ(GetTaskManager().GetCurrentTask(), nullptr);
    EXPECT_EQ(GetGameDataManager().GetTerrainScreen(), nullptr);
}

} // namespace

// The window, its person and the world go in one sweep, the world first: the window's bookkeeping
// must not reach into the world through the island screen that still names it.
TEST_F(TerrainScreenTest, AHintAttachedToAPersonTouchesNoWorldDeletedInTheSameSweep)
{
    Settle();
    m_pProfile->use_hint = true;
    CHumanEntity* person = AddPerson(1, CVector(20.0f, 15.0f));
    m_pWorld->m_PendingHints = {QLMFramework::HINT_FAST_EAT_PANEL};
    // The point given is 400 and 300 less the offset, which is the island spot now in the middle
    // of the screen: (1400, 1300) for an offset of -1000 both ways.
    CHintGlobalScreen* window =
        m_pWorld->ShowHint(QLMFramework::HINT_FAST_EAT_PANEL, "TEXT_TEST", CVector(0.0f, -20.0f), false, 0.6f,
                           CVector(400.0f - m_pWorld->m_fX, 300.0f - m_pWorld->m_fY), CVector(0.0f, 0.0f));
    ASSERT_NE(window, nullptr);
    // The view is already there: the window attaches to its person at once.
    window->m_pTarget = person;
    m_Session.Step(10);
    // The rest of the test depends on the window being the person's child; otherwise it would not
    // go in the same sweep.
    ASSERT_EQ(window->m_pParent, person);
    ASSERT_EQ(CHintGlobalScreen::GetOpenCount(), 1);

    // The world first, while its screen stays: the window goes with its person in that sweep.
    m_pWorld->Kill();
    m_Session.Step(2);
    // The screen lives on without its world, so it must have dropped its pointer and got through
    // these frames without one.
    EXPECT_EQ(m_pScreen->m_pWorld, nullptr);
    EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), 0);
}

// The tutorial's skip button stands in the island's top edge while a hint shows: resting on it or
// pressing it is the button's business, not the island's.
TEST_F(TerrainScreenTest, TheSkipTutorialButtonKeepsItsPressAndItsEdgeFromTheIsland)
{
    Settle();
    m_pProfile->use_hint = true;
    CHumanEntity* person = AddPerson(1, CVector(20.0f, 15.0f));
    // With a person selected, a click on the island could give an order, which is what the check
    // on the commands looks for.
    SelectOnly(person);
    m_pWorld->m_PendingHints = {QLMFramework::HINT_FAST_EAT_PANEL};
    ASSERT_NE(m_pWorld->ShowHint(QLMFramework::HINT_FAST_EAT_PANEL, "TEXT_TEST", CVector(0.0f, -20.0f), false,
                                 0.6f, CVector(400.0f - m_pWorld->m_fX, 300.0f - m_pWorld->m_fY),
                                 CVector(0.0f, 0.0f)),
              nullptr);
    m_Session.Step(2);
    CMyButtonEntity* skip = Button("SkipTutorial");
    ASSERT_NE(skip, nullptr);
    // A hidden button would not cover anything, and the checks below would then test the bare
    // island edge.
    ASSERT_TRUE(skip->IsWorldVisible());
    // The top of the screen shows the island, with room to scroll further up.
    m_pWorld->SetScrollOffset(CVector(0.0f, -100.0f));

    const CVector view(m_pWorld->m_fX, m_pWorld->m_fY);
    // The button is centred at (730, 30) and 60 high, so y 10 lies both on it and in the top edge
    // zone.
    m_Session.MoveMouse(skip->GetWorldX(), 10.0f);
    // At 3.5 a frame, 60 frames would use up the whole 100 of room above, so any scrolling would
    // show clearly.
    m_Session.Step(60);
    EXPECT_EQ(CVector(m_pWorld->m_fX, m_pWorld->m_fY), view) << "the top edge scrolled under the button";

    // The tutorial is skipped; the selected person is sent nowhere.
    m_Session.Click(skip->GetWorldX(), 10.0f);
    m_Session.Step(2);
    EXPECT_TRUE(person->GetCommands().empty());

    // Beside the button the edge scrolls as ever, once the closing hint has gone.
    m_Session.MoveMouse(400.0f, 10.0f);
    m_Session.Step(150);
    EXPECT_NE(CVector(m_pWorld->m_fX, m_pWorld->m_fY), view);
}
