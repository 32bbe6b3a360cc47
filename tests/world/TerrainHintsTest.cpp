/*
 * Checks the island tutorial: which pending hint opens in which situation, what holds it back, and
 * how a hint window glides in, shows, follows its target and goes. The fixture builds an island
 * with the world's own updating switched off, so a test arranges entities, the profile and the
 * pending list, calls UpdateTutorialHints itself and then runs frames to let glides and fades play
 * out. Table-driven tests call ResetIsland before each arrangement, since the world, the profile
 * and the open windows are shared by the cases of one test. A test that takes the game controller
 * or its island screen away puts it back before it goes on to code that needs it.
 */
#include "world/PlayerAttention.h"
#include "world/TerrainEntity.h"

#include "campaign/Task.h"
#include "campaign/TaskManager.h"
#include "framework/gui/BestTextEntity.h"
#include "framework/gui/GUIEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/StringManager.h"
#include "frontend/PlayScreen.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/UniqueObject.h"
#include "kit/Font.h"
#include "kit/ParticleSystem.h"
#include "objects/Object.h"
#include "objects/Pterodactyl.h"
#include "objects/Tools.h"
#include "objects/Totem.h"
#include "platform/InputState.h"
#include "tribe/HumanEntity.h"
#include "ui/HintGlobalScreen.h"
#include "world/TerrainScreen.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

// The tests read the world, its windows and its records throughout.
using namespace QLMFramework;

// The island screen's buttons the tutorial's rows point at: without one, a row's window has nothing
// to point at and shows no arrow.
const std::pair<const char*, CRect> kIslandButtons[] = {{"Tools", CRect(692.0f, 571.0f, 782.0f, 601.0f)},
                                                        {"Task", CRect(5.0f, 5.0f, 95.0f, 35.0f)},
                                                        {"Map", CRect(142.0f, 573.0f, 222.0f, 599.0f)},
                                                        {"Build", CRect(586.0f, 571.0f, 676.0f, 601.0f)}};

// The four buildings whose permission opens the build button's hint.
const std::int32_t kFirstBuildings[] = {HUT_1, HUT_DEPOT_EAT, HUT_DEPOT_WOOD, SWING};

// A task that loads from any XML element and never reports completion, so once StartTask has made
// it current it stays current until DeleteCurrentTask is called. Rows that need a running task can
// rely on it across frames.
class CProbeTask : public CTask
{
public:
    bool Load(const TiXmlElement&) override { return true; }
    void Update(float) override {}
    bool Complete() override { return false; }
};

// Holds the island, the helpers that populate it and the means to find hint windows. The helpers
// keep the world's raw pointer lists (m_Humans, m_Objects, m_Tools) in step with the entities they
// create; code that kills an entity must take it off its list as well, as ResetIsland does.
class TerrainHintsTest : public QLMTest::CWorldFixture
{
protected:
    void SetUp() override
    {
        // The base fixture creates the session and the world, so it has to run before anything
        // below touches m_pWorld or m_Session.
        CWorldFixture::SetUp();
        // The world's own frame update (clicks, the task, the tutorial) stays out of these tests;
        // each test runs the tutorial step itself.
        m_pWorld->m_bUpdatable = false;
        // The size is in pixels. With cells of 20 pixels, cell (60, 40) lies at (1200, 800), well
        // inside the island.
        m_pWorld->ResizeGrids(3060, 2120);
        // The world reads the profile through a pointer to this fixture's member. Tests can
        // therefore change m_Profile directly, and ResetIsland may assign a whole new value to it
        // without setting the pointer again.
        m_pWorld->m_pProfile = &m_Profile;
        // The hint rules look for a game controller whose m_pTerrainScreen is set; the lines below
        // link controller, screen and world by hand. Leaving out one of the links makes hints
        // refuse to open.
        m_pController = Manage(new CPlayScreen());
        m_pScreen = Manage(new CTerrainScreen());
        m_pScreen->m_pWorld = m_pWorld;
        m_pController->m_pTerrainScreen = m_pScreen;
        // The island screen's buttons the lessons point at, where it lays them out.
        for (const auto& [name, box] : kIslandButtons)
        {
            // The rectangle is set directly, so the buttons have a place on the screen without a
            // real layout. A row's window finds its button by the name given here.
            auto* button = Manage(new CMyButtonEntity(name, nullptr));
            button->m_Rect = box;
        }

        // Loads the three fixed keys. A test that needs more keys calls the helper again with its
        // own list.
        GiveKeysTheirOwnTexts({});
        m_Session.Step();
    }

    // A string table in which every key's text is the key itself, so a window's text names the key
    // it was opened with.
    void GiveKeysTheirOwnTexts(std::vector<std::string> keys)
    {
        // The fixed keys are added to whatever the caller passes: the footer of click-to-continue
        // windows, the damaged save message and the text used by ShowPlain and ShowArrow. The list
        // is taken by value because it is extended here.
        keys.insert(keys.end(), {"CLICK_TO_CONTINUE", "M_SAVE_FILE_IS_CORRUPTED", "TEXT_TEST"});
        std::string table = "[HGESTRINGTABLE]\n";
        // For TEXT_TEST this writes the line TEXT_TEST="TEXT_TEST". A key that is not in the table
        // shows an empty text, so a wrong key in a window is caught by comparing the text with the
        // key.
        for (const std::string& key : keys)
            table += key + "=\"" + key + "\"\n";
        const std::string path = m_Session.Folder() + "strings.txt";
        QLMTest::WriteTextFile(path, table);
        m_Session.Engine().m_pStringManager->LoadTable(path);
    }

    void TearDown() override
    {
        // Ends a task that StartTask may have left running, so that it does not outlast the test
        // that started it.
        GetTaskManager().DeleteCurrentTask();
        // The profile is a member of this fixture and is destroyed with it, so the world must not
        // keep pointing at it.
        m_pWorld->m_pProfile = nullptr;
    }

    template <class T> T* Manage(T* entity)
    {
        m_Session.Engine().m_pEntityManager->AddEntity(entity);
        return entity;
    }

    // Handed to the entity manager and hung under the world, as the world's own placement does.
    template <class T> T* Adopt(T* entity)
    {
        // Parenting under the world makes the entity move with the island when the view scrolls. A
        // window that follows such an entity then scrolls along too.
        Manage(entity)->SetParent(m_pWorld);
        return entity;
    }

    // The person's number is the count of people already on the list, so people added after a
    // reset are numbered from 0 again. A cell is passed, not a pixel position, and the shaman flag
    // is what tells the shaman's lessons from those about other people.
    CHumanEntity* AddPerson(const CVector& cell, bool shaman = false)
    {
        auto* person =
            Adopt(new CHumanEntity(m_pWorld->m_pNet, static_cast<std::int32_t>(m_pWorld->m_Humans.size()), {},
                                   20.0f, false, cell, "Person"));
        person->SetShaman(shaman);
        m_pWorld->m_Humans.push_back(person);
        return person;
    }

    // T picks the class of the entity while kind picks its number, and the two are independent: a
    // test can make a plain CObject that carries a nest's or a totem's kind to show that the kind
    // alone is not enough.
    template <class T = CObject> T* AddObject(std::int32_t kind, const CVector& cell)
    {
        // The object is given a raw pointer to this record, so the fixture keeps it alive.
        // ResetIsland leaves m_Prototypes alone, which means an object that is killed but not yet
        // deleted still points at a valid record. Holding unique_ptr keeps the addresses stable
        // when the vector grows.
        auto prototype = std::make_unique<SUniqueObject>();
        prototype->m_nKind = kind;
        m_Prototypes.push_back(std::move(prototype));
        // Cells become pixels at 20 per cell: cell (80, 50) gives (1600, 1000). A view that
        // centres this point on the 800 by 600 screen is (400 - 1600, 300 - 1000) = (-1200, -700),
        // and the expected views in the rows are worked out the same way.
        auto* object = Adopt(new T(m_Prototypes.back().get(), 0.0f, CVector(cell.x * 20.0f, cell.y * 20.0f)));
        object->SetCell(cell);
        m_pWorld->m_Objects.push_back(object);
        // The object is entered in the grid as well as in the list, so that a lookup by cell and a
        // walk over the list both find it. The cell must lie inside the grid made by ResizeGrids.
        m_pWorld->m_ObjectGrid.At(static_cast<std::uint32_t>(cell.x), static_cast<std::uint32_t>(cell.y)) =
            object;
        return object;
    }

    // With shown false the tool is on the world's list but still hidden, a state in which the
    // tutorial has nothing to point at.
    CToolsEntity* AddTools(std::int32_t tool, const CVector& cell, bool shown)
    {
        auto* tools = Adopt(new CToolsEntity(tool));
        tools->SetCell(cell);
        if (shown)
            tools->Show();
        m_pWorld->m_Tools.push_back(tools);
        return tools;
    }

    // The hint windows alive now, found through the region button each of them holds.
    std::vector<CHintGlobalScreen*> LiveWindows() const
    {
        std::vector<CHintGlobalScreen*> windows;
        for (CGUIEntity* gui : CGUIEntity::GetAll())
        {
            // The button's parent is the window's background and the background's parent is the
            // window. The dynamic_cast drops buttons named "region" that belong to something else,
            // and the null checks cover a button that has no parent.
            CEntity* background = gui->GetName() == "region" ? gui->m_pParent : nullptr;
            auto* window = background ? dynamic_cast<CHintGlobalScreen*>(background->m_pParent) : nullptr;
            // A killed window can still be registered until the manager deletes it, so dead ones
            // are left out.
            if (window && window->IsAlive())
                windows.push_back(window);
        }
        return windows;
    }

    // Null stands for no window and also for several at once. Where the difference matters, use
    // GetOpenCount or LiveWindows instead.
    CHintGlobalScreen* OnlyWindow() const
    {
        const std::vector<CHintGlobalScreen*> windows = LiveWindows();
        return windows.size() == 1 ? windows.front() : nullptr;
    }

    // Back to an empty island with hints on, no window, no task and the first buildings forbidden.
    void ResetIsland()
    {
        // Remove takes a window away without the fade that Close plays. LiveWindows returns a
        // copy, so the loop is not disturbed by windows leaving.
        for (CHintGlobalScreen* window : LiveWindows())
            window->Remove();
        for (CHumanEntity* person : m_pWorld->m_Humans)
            person->Kill();
        for (CObject* object : m_pWorld->m_Objects)
            object->Kill();
        for (CToolsEntity* tools : m_pWorld->m_Tools)
            tools->Kill();
        // These lists hold raw pointers. They must be emptied before the frames below, in which
        // the manager deletes the killed entities and the pointers would be left dangling.
        m_pWorld->m_Humans.clear();
        m_pWorld->m_Objects.clear();
        m_pWorld->m_Tools.clear();
        // Entities killed while still waiting to join the manager go one frame later.
        m_Session.Step(2);
        // The grids are set up again because AddObject writes object pointers into one of them and
        // row 13 changes cell kinds in another. Without this, one case's cells could decide the
        // outcome of the next.
        m_pWorld->ResizeGrids(3060, 2120);
        m_pWorld->SetScrollOffset(CVector(0.0f, 0.0f));
        m_pWorld->m_PendingHints.clear();
        // Assigned in place, so the world's pointer to the profile stays valid. Task number,
        // experience, owned tools and permissions set by an earlier case go with it.
        m_Profile = SPlayerProfile();
        m_Profile.use_hint = true;
        // A permission for one of these buildings is the situation row 24 waits for, so they are
        // forbidden until that row allows one.
        for (std::int32_t kind : kFirstBuildings)
            m_Profile.SetBuildPermission(kind, false);
        GetTaskManager().DeleteCurrentTask();
        // Also catches a window that LiveWindows cannot find. A failed ASSERT here leaves only
        // this helper, and the calling test goes on. Mouse state, the controller's links and the
        // world's save flags are not reset here.
        ASSERT_EQ(CHintGlobalScreen::GetOpenCount(), 0);
    }

    // Makes a probe task current by the same route as a real one: a list file names a task file,
    // whose type attribute is matched against the registered kinds. Both files are written afresh
    // on each call.
    void StartTask()
    {
        const std::string task = m_Session.Folder() + "task.xml";
        const std::string list = m_Session.Folder() + "tasks.xml";
        QLMTest::WriteTextFile(task, "<task type=\"hints_probe\"/>");
        QLMTest::WriteTextFile(list, "<locations><task>" + task + "</task></locations>");
        CTaskManager& manager = GetTaskManager();
        manager.RegisterTaskKind("hints_probe", [] { return std::make_unique<CProbeTask>(); });
        // Loading a list appends its tasks, so the count taken beforehand is the index of the one
        // about to be added. With three paths already known, the new task gets index 3. Taking the
        // count after LoadLocations would point past the end.
        const int index = static_cast<int>(manager.GetTaskPaths().size());
        ASSERT_TRUE(manager.LoadLocations(list));
        ASSERT_TRUE(manager.LoadTask(index));
        ASSERT_NE(manager.GetCurrentTask(), nullptr);
    }

    // The scroll offset is zero or negative: (-800, -500) means that island point (800, 500) is at
    // the top left corner of the screen.
    CVector ViewOffset() const { return CVector(m_pWorld->m_fX, m_pWorld->m_fY); }

    // A plain hint of id at the island point; the window follows nothing.
    // Lessons come once the player has left the island alone a moment: the tests' own clicks are
    // let rest first.
    void LetThePlayerRest()
    {
        // Waits a little longer than the quiet time, and only when needed, so that a test that
        // made no clicks loses no time. It asks m_pScreen directly, which keeps it working in
        // cases where the controller or its link to the screen has been taken away.
        if (!m_pScreen->GetAttention()->IsQuiet())
            m_Session.Advance(CPlayerAttention::kQuietSeconds + 0.1f);
    }

    // Asks for a hint without click-to-continue, so the world keeps the window on its open list.
    // The view glides until focus, given in island pixels, is at the screen's centre. The result
    // is null when the opening rules refuse the hint.
    CHintGlobalScreen* ShowPlain(std::int32_t id, const CVector& focus)
    {
        LetThePlayerRest();
        return m_pWorld->ShowHint(id, "TEXT_TEST", CVector(0.0f, -20.0f), false, 0.6f, focus,
                                  CVector(0.0f, 0.0f));
    }

    // Asks for a hint at a fixed place on the screen, its centre, so there is no glide and the
    // window begins to fade in at once. That makes it the quicker choice for tests that only need
    // a visible window.
    CHintGlobalScreen* ShowArrow(std::int32_t id, bool clickToContinue = false)
    {
        LetThePlayerRest();
        return m_pWorld->ShowHintWithPointer(id, "TEXT_TEST", CVector(0.0f, -20.0f), clickToContinue, 0.6f,
                                             CVector(400.0f, 300.0f), CVector(0.0f, 50.0f), 0.0f);
    }

    // Builds the situation a row of the tutorial answers to; returns what its window should follow.
    CEntity* ArrangeRow(int row)
    {
        // Rows without a case here need nothing on the island: with their hint pending and the
        // earlier one gone they can open, and their window follows nothing. The default branch
        // stands for these.
        switch (row)
        {
        case 1:
            // The player has touched the mouse.
            m_Session.MoveMouse(10.0f, 10.0f);
            // The move has to pass through a frame before the tutorial can see it. A move alone
            // does not count as the player being busy, as a press would, so the row can open
            // straight afterwards.
            m_Session.Step();
            return AddPerson(CVector(60.0f, 40.0f), true);
        case 2:
            return AddTools(TOOLS_MOLOT, CVector(70.0f, 45.0f), true);
        case 4:
            // The same shaman as in row 1 but without moving the mouse. What separates rows 1 and
            // 4 here is the pending hint, and their windows show the same text.
            return AddPerson(CVector(60.0f, 40.0f), true);
        case 8:
            return AddObject(HUT_SHAMAN_BASIS_2, CVector(80.0f, 50.0f));
        case 9:
            return AddPerson(CVector(62.0f, 41.0f));
        case 10:
            // Someone other than the shaman is selected, but the window is to follow the hut, so
            // the person is not the value returned.
            AddPerson(CVector(62.0f, 41.0f))->SetSelected(true);
            return AddObject(HUT_SHAMAN_BASIS_2, CVector(80.0f, 50.0f));
        // Blocks the nine cells from (95, 56) to (97, 58) and then reopens (95, 58). That leaves
        // one possible answer, whose pixel point (1900, 1160) gives the expected view (-1500,
        // -860). With more free cells the expected view would depend on the order of the search.
        case 13:
            // Only one cell beside the lookout is free.
            for (int y = 56; y <= 58; ++y)
                for (int x = 95; x <= 97; ++x)
                    m_pWorld->m_CellGrid.At(x, y).kind = IMPASSABILITY;
            m_pWorld->m_CellGrid.At(95, 58).kind = PASSABILITY;
            // The lesson is about a piece of ground, not an entity, so its window is tied to the
            // world itself and scrolls with it.
            return m_pWorld;
        case 17:
            return AddObject<CNestPterodactlyEntity>(PTERODACTYL_NEST, CVector(35.0f, 58.0f));
        case 18:
            m_Profile.SetExperience(5);
            return nullptr;
        case 19:
            // The view glides to the hut, but the window does not follow it and stays on the
            // screen; hence the null target although an object has been added.
            AddObject(HUT_SHAMAN_BASIS_2, CVector(80.0f, 50.0f));
            return nullptr;
        case 21:
            return AddTools(TOOLS_BASKET, CVector(40.0f, 30.0f), true);
        case 22:
            // Four things have to hold together for this row: the task number, an owned basket, a
            // store for the food and a fruit tree. The window follows the tree, so that is what is
            // returned.
            m_Profile.SetTask(1);
            m_Profile.SetToolOwned(TOOLS_BASKET, true);
            AddObject(HUT_DEPOT_EAT, CVector(30.0f, 35.0f));
            return AddObject(PALM_1_BANAN, CVector(45.0f, 35.0f));
        case 23:
            return AddObject(PALM_3_COCO, CVector(50.0f, 36.0f));
        case 24:
            // One of the buildings ResetIsland has forbidden. The hint points at the build button,
            // so there is no entity to follow.
            m_Profile.SetBuildPermission(SWING, true);
            return nullptr;
        case 25:
            m_Profile.SetTask(4);
            return AddObject<CTotemEntity>(TOTEM_1, CVector(55.0f, 20.0f));
        // The stage's task has opened it.
        case 26:
            // Needs a current task, a permission for the stage and an object of the totem's own
            // class. The test on classes and places below shows what happens with a plain object
            // or without a task.
            StartTask();
            m_Profile.SetBuildPermission(TOTEM_1_BASIS_1, true);
            return AddObject<CTotemEntity>(TOTEM_1_BASIS_1, CVector(65.0f, 25.0f));
        case 27:
            StartTask();
            m_Profile.SetBuildPermission(WATER_TOWER_BASIS_1, true);
            return AddObject(WATER_TOWER_BASIS_1, CVector(75.0f, 30.0f));
        default:
            return nullptr;
        }
    }

    // The world's m_pProfile points here from SetUp to TearDown.
    SPlayerProfile m_Profile;
    // Handed to the entity manager, not owned here. The tests also use this pointer and m_pScreen
    // to restore the links that a case has cut.
    CPlayScreen* m_pController = nullptr;
    CTerrainScreen* m_pScreen = nullptr;
    // Owns the records that the objects refer to and only grows during a test, so a record is
    // never freed while its object may still be in the manager.
    std::vector<std::unique_ptr<SUniqueObject>> m_Prototypes;
};

// A row of the tutorial and the window it opens.
struct SChainRow
{
    // The number ArrangeRow takes, which ties the expected window to the situation that opens it.
    int row;
    std::int32_t id;
    // A hint that, still pending, holds the row back; -1 when the row waits for none.
    std::int32_t waitsFor;
    const char* key;
    // The height of the text relative to the board it hangs on; negative values lie above the
    // board's centre.
    float textY;
    bool clickToContinue;
    // True for a window that glides the view to an island point and sits on layer 24; false for
    // one placed on the screen at once, on layer 35.
    bool plain;
    // Where the view ends up.
    CVector view;
    // Where its board and arrow stand is judged on the lessons' pictures, with the art that gives
    // them their sizes.
    bool arrow;
};

// For rows that glide to a point on the island, so the caller gives the view it should end at:
// (400 - x, 300 - y) for island point (x, y), as long as the island's edge does not stop it. The
// arrow is expected unless the row says otherwise.
SChainRow PlainRow(int row, std::int32_t id, std::int32_t waitsFor, const char* key, float textY,
                   bool clickToContinue, const CVector& view, bool arrow = true)
{
    return {row, id, waitsFor, key, textY, clickToContinue, true, view, arrow};
}

// For rows whose window is placed on the screen. Nothing scrolls, so the view is expected to
// remain at (0, 0), where ResetIsland put it.
SChainRow ArrowRow(int row, std::int32_t id, std::int32_t waitsFor, const char* key, float textY,
                   bool clickToContinue)
{
    return {row, id, waitsFor, key, textY, clickToContinue, false, CVector(0.0f, 0.0f), true};
}

// Like ArrowRow, but the window is expected to have lost its arrow by the time the tutorial step
// returns, since these lessons point at nothing. Such rows wait for a click by default; row 11
// overrides that.
SChainRow ArrowRemovedRow(int row, std::int32_t id, std::int32_t waitsFor, const char* key, float textY,
                          bool clickToContinue = true)
{
    return {row, id, waitsFor, key, textY, clickToContinue, false, CVector(0.0f, 0.0f), false};
}

// Runs each row twice: first in a state that should hold it back, then in the one that should open
// it. The window is examined right after opening and once more when glide and fade are over.
TEST_F(TerrainHintsTest, EachRowOfTheTutorialOpensItsHintInItsSituation)
{
    const SChainRow rows[] = {
        PlainRow(1, HINT_FAST_LEFT_BUTTON, -1, "TEXT_HINT_FAST_LEFT_BUTTON", -15.0f, false,
                 CVector(-800.0f, -500.0f)),
        PlainRow(2, HINT_FAST_RIGHT_BUTTON, -1, "TEXT_HINT_FAST_RIGHT_BUTTON", -35.0f, false,
                 CVector(-1000.0f, -600.0f)),
        ArrowRow(3, HINT_FAST_BTTN_TOOL, HINT_FAST_RIGHT_BUTTON, "TEXT_HINT_FAST_BTTN_TOOL", -20.0f, false),
        PlainRow(4, HINT_FAST_SELECT_HUMAN, -1, "TEXT_HINT_FAST_LEFT_BUTTON", -15.0f, false,
                 CVector(-800.0f, -500.0f)),
        ArrowRow(5, HINT_BTTN_TASK, HINT_FAST_RIGHT_BUTTON, "HINT_BTTN_TASK", -45.0f, false),
        ArrowRow(6, HINT_FAST_RESOURCE_PANEL, HINT_BTTN_TASK, "TEXT_HINT_FAST_RESOURCE_PANEL", -45.0f, true),
        ArrowRemovedRow(7, HINT_FAST_ENOUGH_RESOURCE, HINT_FAST_RESOURCE_PANEL,
                        "TEXT_HINT_FAST_ENOUGH_RESOURCE", -25.0f),
        PlainRow(8, HINT_FAST_SHAMAN_HUT, HINT_FAST_ENOUGH_RESOURCE, "TEXT_HINT_FAST_SHAMAN_HUT", -55.0f,
                 false, CVector(-1200.0f, -700.0f)),
        PlainRow(9, HINT_FAST_SELECT_ANOTHER_HUMAN, HINT_FAST_SHAMAN_HUT,
                 "TEXT_HINT_FAST_SELECT_ANOTHER_HUMAN", -35.0f, false, CVector(-840.0f, -520.0f)),
        PlainRow(10, HINT_FAST_SHAMAN_HUT_HELP, HINT_FAST_SELECT_ANOTHER_HUMAN,
                 "TEXT_HINT_FAST_SHAMAN_HUT_HELP", -55.0f, false, CVector(-1200.0f, -700.0f)),
        ArrowRemovedRow(11, HINT_FAST_DESELECT_HUMAN, HINT_FAST_SHAMAN_HUT_HELP,
                        "TEXT_HINT_FAST_DESELECT_HUMAN", -35.0f, false),
        ArrowRemovedRow(12, HINT_FAST_LOOK_AROUND, HINT_FAST_DESELECT_HUMAN, "TEXT_HINT_FAST_LOOK_AROUND",
                        -45.0f),
        PlainRow(13, HINT_FAST_HOLD_LEFT_CLICK, HINT_FAST_LOOK_AROUND, "TEXT_HINT_FAST_HOLD_LEFT_CLICK",
                 -45.0f, false, CVector(-1500.0f, -860.0f)),
        ArrowRow(14, HINT_FAST_EDGE_SCREEN, HINT_FAST_HOLD_LEFT_CLICK, "TEXT_HINT_FAST_EDGE_SCREEN", -55.0f,
                 false),
        ArrowRemovedRow(15, HINT_FAST_MOVE_AROUND, HINT_FAST_EDGE_SCREEN, "TEXT_HINT_FAST_MOVE_AROUND",
                        -45.0f),
        ArrowRow(16, HINT_FAST_BTTN_MAP, HINT_FAST_MOVE_AROUND, "TEXT_HINT_FAST_BTTN_MAP", -25.0f, false),
        PlainRow(17, HINT_NEST_GOLD, HINT_FAST_MAP_QUICKLY_GO, "TEXT_HINT_NEST_GOLD", -25.0f, false,
                 CVector(-300.0f, -860.0f)),
        ArrowRow(18, HINT_BTTN_SCORE, HINT_NEST_GOLD, "TEXT_HINT_BTTN_SCORE", -50.0f, true),
        PlainRow(19, HINT_FAST_HAVE_FUN, HINT_NEST_GOLD, "TEXT_HINT_FAST_HAVE_FUN", -45.0f, true,
                 CVector(-1200.0f, -700.0f), false),
        ArrowRow(20, HINT_FAST_EAT_PANEL, -1, "TEXT_HINT_FAST_EAT_PANEL", -50.0f, true),
        PlainRow(21, HINT_FAST_BASKET, -1, "TEXT_HINT_FAST_BASKET", -35.0f, false, CVector(-400.0f, -300.0f)),
        PlainRow(22, HINT_FAST_FRUIT_TREE, -1, "TEXT_HINT_FAST_FRUIT_TREE", -35.0f, false,
                 CVector(-500.0f, -400.0f)),
        PlainRow(23, HINT_FAST_COCONUT_TREE, HINT_FAST_FRUIT_TREE, "TEXT_HINT_FAST_COCONUT_TREE", -35.0f,
                 false, CVector(-615.0f, -400.0f)),
        ArrowRow(24, HINT_FAST_BTTN_BUILD, -1, "TEXT_HINT_FAST_BTTN_BUILD", -25.0f, false),
        PlainRow(25, HINT_TOTEM_1_RETURN_TO_GAME, -1, "TEXT_HINT_TOTEM_1_RETURN_TO_GAME", -65.0f, true,
                 CVector(-700.0f, -100.0f)),
        PlainRow(26, HINT_FAST_TOTEM_1, -1, "TEXT_HINT_FAST_TOTEM_1", -15.0f, false,
                 CVector(-900.0f, -200.0f)),
        PlainRow(27, HINT_FAST_WATER_TOWER, -1, "TEXT_HINT_FAST_WATER_TOWER", -15.0f, false,
                 CVector(-1100.0f, -300.0f)),
    };
    // Guards the table against a row dropped by mistake, which the loop below would not notice.
    ASSERT_EQ(std::size(rows), 27u);
    std::vector<std::string> keys;
    for (const SChainRow& r : rows)
        keys.push_back(r.key);
    // The rows' own keys must be in the table before a window opens, as a missing key gives an
    // empty text.
    GiveKeysTheirOwnTexts(keys);

    for (const SChainRow& r : rows)
    {
        SCOPED_TRACE("row " + std::to_string(r.row));

        // Held back: by its earlier hint, or else by a missing situation. The eat panel's hint has
        // nothing to wait for.
        if (r.id != HINT_FAST_EAT_PANEL)
        {
            ResetIsland();
            m_pWorld->m_PendingHints = {r.id};
            // With an earlier hint to wait for, the situation is arranged in full, so the pending
            // hint alone must hold the row back. Without one, the situation is left out instead
            // and its absence must do so.
            if (r.waitsFor >= 0)
            {
                m_pWorld->m_PendingHints.push_back(r.waitsFor);
                ArrangeRow(r.row);
            }
            m_pWorld->UpdateTutorialHints(0.01f);
            // Compares ids and does not ask for an empty screen, because the earlier hint may open
            // itself: with row 6, the pending HINT_BTTN_TASK is free to show its own window.
            for (const CHintGlobalScreen* window : LiveWindows())
                EXPECT_NE(window->m_nHintId, r.id);
        }

        ResetIsland();
        m_pWorld->m_PendingHints = {r.id};
        // The target is null for rows whose window follows nothing, and the checks on the target
        // and the parent below then expect exactly that.
        CEntity* target = ArrangeRow(r.row);
        m_pWorld->UpdateTutorialHints(0.01f);
        CHintGlobalScreen* window = OnlyWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->m_nHintId, r.id);
        EXPECT_EQ(window->m_pTarget.Get(), target);
        ASSERT_NE(window->GetTextEntity(), nullptr);
        EXPECT_EQ(window->GetTextEntity()->m_sText, r.key);
        EXPECT_EQ(window->GetTextEntity()->m_fY, r.textY);
        EXPECT_EQ(window->IsClickToContinue(), r.clickToContinue);
        // The world keeps only windows that it closes itself. One that closes on a click is not
        // its current hint, though it is open.
        EXPECT_EQ(m_pWorld->GetCurrentHint(), r.clickToContinue ? nullptr : window);
        EXPECT_EQ(window->m_fLayer, r.plain ? 24.0f : 35.0f);
        EXPECT_EQ(window->GetGlide() != nullptr, r.plain);
        ASSERT_EQ(window->GetPointer() != nullptr, r.arrow);

        // Long enough for the longest glide in the table and the fade after it: row 13 travels
        // about 1729 pixels, which at 400 pixels a second takes about 4.3 seconds.
        m_Session.Advance(8.0f);
        EXPECT_EQ(ViewOffset(), r.view);
        EXPECT_EQ(window->GetWorldAlpha(), 1.0f);
        // During the glide the target is only remembered; the window becomes its child once the
        // view has arrived.
        EXPECT_EQ(window->m_pParent, target);
        EXPECT_EQ(window->GetPointer() != nullptr, r.arrow);
        EXPECT_TRUE(m_pWorld->IsHintPending(r.id)) << "pending until the window goes";
    }
}

// Uses the two rows that point at a tool lying on the island. Both must hold back while the tool's
// appearing effect is playing, even though the tool is already shown.
TEST_F(TerrainHintsTest, AToolRowWaitsUntilTheToolsGoldenBurstHasEnded)
{
    for (const int row : {2, 21})
    {
        SCOPED_TRACE("row " + std::to_string(row));
        ResetIsland();
        m_pWorld->m_PendingHints = {row == 2 ? HINT_FAST_RIGHT_BUTTON : HINT_FAST_BASKET};
        auto* tools = static_cast<CToolsEntity*>(ArrangeRow(row));
        tools->ShowCreateEffect();
        ASSERT_NE(tools->m_pCreateEffect, nullptr);
        // A one-second burst of a few particles that live a second.
        SParticleSystemInfo& burst = tools->m_pCreateEffect->GetSystem()->info;
        // Emission lasts one second and a particle lives one more, so the effect ends after about
        // two seconds. The checks below fall at 0 and 1 second, and the last one at 2.5 seconds,
        // clear of the boundary.
        burst.nEmission = 10;
        burst.fLifetime = 1.0f;
        burst.fParticleLifeMin = burst.fParticleLifeMax = 1.0f;
        m_Session.Step();
        for (int second = 0; second < 2; ++second)
        {
            m_pWorld->UpdateTutorialHints(0.01f);
            EXPECT_EQ(OnlyWindow(), nullptr) << "during second " << second;
            m_Session.Advance(1.0f);
        }
        m_Session.Advance(0.5f);
        // Confirms that the burst has really ended, so the window that opens next is explained by
        // that and not by chance.
        EXPECT_FALSE(tools->IsAppearing());
        m_pWorld->UpdateTutorialHints(0.01f);
        ASSERT_NE(OnlyWindow(), nullptr);
        EXPECT_EQ(OnlyWindow()->m_pTarget.Get(), tools);
    }
}

// When several rows could open, the tutorial's own row order decides. The first half shows that
// the later row can open by itself, so its silence in the second half is due to the earlier row.
TEST_F(TerrainHintsTest, TheFirstRowWhoseHintCanOpenWinsTheFrame)
{
    ResetIsland();
    AddPerson(CVector(60.0f, 40.0f), true);
    m_pWorld->m_PendingHints = {HINT_FAST_SELECT_HUMAN};
    m_pWorld->UpdateTutorialHints(0.01f);
    ASSERT_NE(OnlyWindow(), nullptr);
    EXPECT_EQ(OnlyWindow()->m_nHintId, HINT_FAST_SELECT_HUMAN);

    ResetIsland();
    AddPerson(CVector(60.0f, 40.0f), true);
    // The later row's hint is put first in the list on purpose: if the list's order decided,
    // HINT_FAST_SELECT_HUMAN would win.
    m_pWorld->m_PendingHints = {HINT_FAST_SELECT_HUMAN, HINT_FAST_LEFT_BUTTON};
    m_Session.MoveMouse(20.0f, 20.0f);
    m_Session.Step();
    m_pWorld->UpdateTutorialHints(0.01f);
    ASSERT_NE(OnlyWindow(), nullptr);
    EXPECT_EQ(OnlyWindow()->m_nHintId, HINT_FAST_LEFT_BUTTON);

    // One window at a time: the next step opens nothing more.
    m_pWorld->UpdateTutorialHints(0.01f);
    EXPECT_EQ(LiveWindows().size(), 1u);
}

// The shaman's lesson opens the tutorial: while it waits for the player to touch the mouse, rows that
// could open hold still; a touch in the middle of a press does not bring it before the player's hands
// rest, and a hammer turned up meanwhile waits its turn.
TEST_F(TerrainHintsTest, TheShamansLessonComesBeforeAnyOtherRowOnceTheMouseMoves)
{
    ResetIsland();
    AddPerson(CVector(60.0f, 40.0f), true);
    AddTools(TOOLS_MOLOT, CVector(70.0f, 45.0f), true);
    // The second and third hints have all they need, the shown hammer and the shaman. That nothing
    // opens in the frames below is therefore due to the first hint still waiting for the mouse.
    m_pWorld->m_PendingHints = {HINT_FAST_LEFT_BUTTON, HINT_FAST_RIGHT_BUTTON, HINT_FAST_SELECT_HUMAN};
    for (int frame = 0; frame < 3; ++frame)
    {
        m_Session.Step();
        m_pWorld->UpdateTutorialHints(0.01f);
        EXPECT_EQ(OnlyWindow(), nullptr) << "frame " << frame;
    }
    // The button goes down before the mouse moves, so the touch that the lesson waits for arrives
    // while the player is busy. It is remembered: no further move is made before the window opens.
    m_Session.Press(QLMPlatform::KEY_RBUTTON);
    m_Session.MoveMouse(30.0f, 30.0f);
    m_Session.Step();
    m_pWorld->UpdateTutorialHints(0.01f);
    EXPECT_EQ(OnlyWindow(), nullptr) << "in the middle of a press";
    m_Session.Release(QLMPlatform::KEY_RBUTTON);
    m_Session.Step();
    m_pWorld->UpdateTutorialHints(0.01f);
    EXPECT_EQ(OnlyWindow(), nullptr) << "right after the press";
    // Nothing changes on the island here; the quiet time running out is what lets the lesson open.
    m_Session.Advance(CPlayerAttention::kQuietSeconds + 0.1f);
    m_pWorld->UpdateTutorialHints(0.01f);
    ASSERT_NE(OnlyWindow(), nullptr);
    EXPECT_EQ(OnlyWindow()->m_nHintId, HINT_FAST_LEFT_BUTTON);
}

// Two lessons wait for the situation they speak to: the hut's asks to send the shaman, so it waits
// while another person is selected; the last word of the opening waits for the lessons on the
// person that are still to come.
TEST_F(TerrainHintsTest, TheHutsLessonAndTheLastWordWaitForTheirSituation)
{
    struct SCase
    {
        const char* what;
        int row;
        std::int32_t id;
        // Runs after ArrangeRow and adds to its island, so a case states only how it differs from
        // the row's normal situation.
        std::function<void()> arrange;
        bool opens;
    };
    const SCase cases[] = {
        {"the hut with the shaman selected", 8, HINT_FAST_SHAMAN_HUT,
         [this] { AddPerson(CVector(61.0f, 40.0f), true)->SetSelected(true); }, true},
        {"the hut with another selected", 8, HINT_FAST_SHAMAN_HUT,
         [this]
         {
             AddPerson(CVector(61.0f, 40.0f), true);
             AddPerson(CVector(62.0f, 40.0f))->SetSelected(true);
         },
         false},
        {"the last word after the person's lessons", 19, HINT_FAST_HAVE_FUN, [] {}, true},
        {"the last word before the info button's lesson", 19, HINT_FAST_HAVE_FUN,
         [this] { m_pWorld->m_PendingHints.push_back(HINT_FAST_INFORMATION_BUTTON); }, false},
        {"the last word before the next person's lesson", 19, HINT_FAST_HAVE_FUN,
         [this] { m_pWorld->m_PendingHints.push_back(HINT_FAST_NEXT_HUMAN_BTTN); }, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        ResetIsland();
        m_pWorld->m_PendingHints = {c.id};
        ArrangeRow(c.row);
        c.arrange();
        m_pWorld->UpdateTutorialHints(0.01f);
        const CHintGlobalScreen* window = OnlyWindow();
        // Counts as open only if the window belongs to the hint in question. Another pending hint
        // opening instead is a valid way for this one to wait.
        EXPECT_EQ(window && window->m_nHintId == c.id, c.opens);
    }
}

// The hammer holds the task button's lesson back in two ways: first its own hint is still pending,
// and later, with that hint gone, the hammer itself is still on the world's list of tools.
TEST_F(TerrainHintsTest, TheTaskButtonHintWaitsWhileTheHammerLiesOnTheIsland)
{
    ResetIsland();
    CToolsEntity* hammer = AddTools(TOOLS_MOLOT, CVector(70.0f, 45.0f), false);
    m_pWorld->m_PendingHints = {HINT_BTTN_TASK, HINT_FAST_RIGHT_BUTTON};

    // Still hidden: nothing to point at yet.
    m_pWorld->UpdateTutorialHints(0.01f);
    EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), 0);

    hammer->Show();
    m_pWorld->UpdateTutorialHints(0.01f);
    ASSERT_NE(m_pWorld->GetCurrentHint(), nullptr);
    EXPECT_EQ(m_pWorld->GetCurrentHint()->m_nHintId, HINT_FAST_RIGHT_BUTTON);

    EXPECT_TRUE(m_pWorld->CloseHint(HINT_FAST_RIGHT_BUTTON));
    // CloseHint starts the fade of a visible window; the id leaves the pending list when the
    // window has gone. The second is there to let the fade finish.
    m_Session.Advance(1.0f);
    EXPECT_FALSE(m_pWorld->IsHintPending(HINT_FAST_RIGHT_BUTTON));
    m_pWorld->UpdateTutorialHints(0.01f);
    EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), 0) << "the hammer is still on the island";

    // The world looks for the hammer in this list, so emptying it stands for the tool having been
    // picked up. No frame is run afterwards, and none is needed for the next step to see the
    // change.
    m_pWorld->m_Tools.clear();
    hammer->Kill();
    m_pWorld->UpdateTutorialHints(0.01f);
    ASSERT_NE(m_pWorld->GetCurrentHint(), nullptr);
    EXPECT_EQ(m_pWorld->GetCurrentHint()->m_nHintId, HINT_BTTN_TASK);
}

// Sets up row 22 in full except for the food store, then adds the store. The same pending hint
// goes from held back to open, so the store is shown to be the deciding condition.
TEST_F(TerrainHintsTest, TheFruitTreeLessonWaitsForAStoreThatTakesTheFruit)
{
    ResetIsland();
    m_Profile.SetTask(1);
    m_Profile.SetToolOwned(TOOLS_BASKET, true);
    AddObject(PALM_1_BANAN, CVector(45.0f, 35.0f));
    m_pWorld->m_PendingHints = {HINT_FAST_FRUIT_TREE};

    m_pWorld->UpdateTutorialHints(0.01f);
    EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), 0) << "a gatherer would wander off with the fruit";

    AddObject(HUT_DEPOT_EAT, CVector(30.0f, 35.0f));
    m_pWorld->UpdateTutorialHints(0.01f);
    ASSERT_NE(m_pWorld->GetCurrentHint(), nullptr);
    EXPECT_EQ(m_pWorld->GetCurrentHint()->m_nHintId, HINT_FAST_FRUIT_TREE);
}

TEST_F(TerrainHintsTest, TheNestAndTheTotemStageCountOnlyAsTheirOwnClassesInTheirPlaces)
{
    ResetIsland();
    m_pWorld->m_PendingHints = {HINT_NEST_GOLD};
    // Two near misses on one island: the right cell with the wrong class, and the right class one
    // cell to the side. Neither may stand in for the nest at (35, 58).
    AddObject(PTERODACTYL_NEST, CVector(35.0f, 58.0f));
    AddObject<CNestPterodactlyEntity>(PTERODACTYL_NEST, CVector(36.0f, 58.0f));
    m_pWorld->UpdateTutorialHints(0.01f);
    EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), 0) << "a plain object at the nest's cell, a nest elsewhere";

    ResetIsland();
    m_pWorld->m_PendingHints = {HINT_FAST_TOTEM_1};
    StartTask();
    AddObject(TOTEM_1_BASIS_1, CVector(65.0f, 25.0f));
    m_pWorld->UpdateTutorialHints(0.01f);
    EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), 0) << "a plain object of the totem's kind";

    ResetIsland();
    m_pWorld->m_PendingHints = {HINT_FAST_TOTEM_1};
    // Here the class and the cell are right, but ResetIsland has deleted the task that the case
    // before had started.
    AddObject<CTotemEntity>(TOTEM_1_BASIS_1, CVector(65.0f, 25.0f));
    m_pWorld->UpdateTutorialHints(0.01f);
    EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), 0) << "no task";
}

// Tries the same rules on both ways of opening a window, plain and with pointer. Each case spoils
// one condition, and the first spoils none, which shows that the rest of the arrangement is sound.
TEST_F(TerrainHintsTest, AHintOpensOnlyUnderTheOpeningRules)
{
    struct SCase
    {
        const char* what;
        std::function<void()> arrange;
        bool opens;
    };
    const SCase cases[] = {
        {"everything in place", [] {}, true},
        {"no game controller", [] { GetGameDataManager().m_pGameController = nullptr; }, false},
        {"a controller without its island screen", [this] { m_pController->m_pTerrainScreen = nullptr; },
         false},
        {"the hint is not pending", [this] { m_pWorld->m_PendingHints = {HINT_FAST_EAT_PANEL}; }, false},
        {"hints are switched off", [this] { m_Profile.use_hint = false; }, false},
        {"a click-to-continue window is open",
         [this] { ASSERT_NE(ShowArrow(HINT_FAST_EAT_PANEL, true), nullptr); }, false},
        {"a window the world keeps is open", [this] { ASSERT_NE(ShowArrow(HINT_FAST_EAT_PANEL), nullptr); },
         false},
        {"another part's window is open", [this] { Manage(new CHintGlobalScreen()); }, false},
    };
    for (const bool withPointer : {false, true})
    {
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(std::string(c.what) + (withPointer ? ", with pointer" : ", plain"));
            ResetIsland();
            // The second id is listed because two of the cases open its window as their obstacle,
            // and a hint that is not pending would be refused.
            m_pWorld->m_PendingHints = {HINT_FAST_BASKET, HINT_FAST_EAT_PANEL};
            c.arrange();
            // Counted after arranging, since some cases already have a window open. The hint under
            // test must then add one or nothing.
            const int before = CHintGlobalScreen::GetOpenCount();
            CHintGlobalScreen* window = withPointer ? ShowArrow(HINT_FAST_BASKET)
                                                    : ShowPlain(HINT_FAST_BASKET, CVector(500.0f, 500.0f));
            // Both links are restored before the checks and before the next round, whose
            // ResetIsland and hints expect a complete game.
            GetGameDataManager().m_pGameController = m_pController;
            m_pController->m_pTerrainScreen = m_pScreen;
            EXPECT_EQ(window != nullptr, c.opens);
            EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), before + (c.opens ? 1 : 0));
        }
    }
}

TEST_F(TerrainHintsTest, APlainHintNeedsAFocusPointLeftOfTheIslandsLastScreen)
{
    struct SCase
    {
        float x;
        bool opens;
    };
    // The view can scroll to -2272 at most and the screen's centre is at 400, so the centre
    // reaches x = 2272 + 400 = 2672. A point at 2671 can still be centred short of the last
    // screen, while 2672 is refused. There is no such limit on the left: 0 opens, and the view
    // simply stays at the edge.
    const SCase cases[] = {{2671.0f, true}, {2672.0f, false}, {3000.0f, false}, {0.0f, true}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.x);
        ResetIsland();
        m_pWorld->m_PendingHints = {HINT_FAST_BASKET};
        EXPECT_EQ(ShowPlain(HINT_FAST_BASKET, CVector(c.x, 300.0f)) != nullptr, c.opens);
    }
}

TEST_F(TerrainHintsTest, CloseHintOnAWindowThatNeverShowedRemovesItAtOnce)
{
    ResetIsland();
    m_pWorld->m_PendingHints = {HINT_FAST_BASKET};
    // Far away: the glide takes seconds, and the window stays invisible meanwhile.
    CHintGlobalScreen* window = ShowPlain(HINT_FAST_BASKET, CVector(2000.0f, 1500.0f));
    ASSERT_NE(window, nullptr);
    m_Session.Step(3);
    ASSERT_EQ(window->GetWorldAlpha(), 0.0f);

    EXPECT_TRUE(m_pWorld->CloseHint(HINT_FAST_BASKET));
    // With nothing on the screen to fade, the window is marked dead at once and taken off the open
    // list in the same call. The count of open windows and the pending entry follow with the next
    // frame.
    EXPECT_TRUE(window->m_bDead);
    EXPECT_TRUE(m_pWorld->m_OpenHints.empty());
    m_Session.Step();
    EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), 0);
    EXPECT_FALSE(m_pWorld->IsHintPending(HINT_FAST_BASKET));
}

// Leaving the game closes the island screen and its hints: one still gliding in must not come in
// over the next game and hold its island.
TEST_F(TerrainHintsTest, AWindowStillGlidingInGoesAtOnceWhenTheIslandScreenCloses)
{
    ResetIsland();
    m_pWorld->m_PendingHints = {HINT_FAST_BASKET};
    CHintGlobalScreen* window = ShowPlain(HINT_FAST_BASKET, CVector(2000.0f, 1500.0f));
    ASSERT_NE(window, nullptr);
    m_Session.Step(3);
    ASSERT_NE(window->GetGlide(), nullptr);

    m_pScreen->Close();
    EXPECT_TRUE(window->m_bDead);
    // The glide would have taken 5 seconds, so after 8 the window would have been visible had it
    // survived the closing of the screen.
    m_Session.Advance(8.0f);
    EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), 0);
}

TEST_F(TerrainHintsTest, CloseHintOnAVisibleWindowFadesItOut)
{
    ResetIsland();
    // Listed twice so that the end of the test can tell removing one entry from removing all
    // entries with that id.
    m_pWorld->m_PendingHints = {HINT_FAST_BASKET, HINT_FAST_BASKET};
    CHintGlobalScreen* window = ShowArrow(HINT_FAST_BASKET);
    ASSERT_NE(window, nullptr);
    m_Session.Advance(1.0f);
    ASSERT_EQ(window->GetWorldAlpha(), 1.0f);

    // A hint that is pending but has no open window gives false, as does a second call for a
    // window that is already closing. True means that this call has begun the closing.
    EXPECT_FALSE(m_pWorld->CloseHint(HINT_FAST_EAT_PANEL));
    EXPECT_TRUE(m_pWorld->CloseHint(HINT_FAST_BASKET));
    EXPECT_FALSE(window->m_bDead);
    EXPECT_TRUE(window->m_bClosing);
    EXPECT_EQ(m_pWorld->GetCurrentHint(), nullptr);
    EXPECT_FALSE(m_pWorld->CloseHint(HINT_FAST_BASKET)) << "already off the list";
    EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), 1) << "still fading out";

    m_Session.Advance(1.0f);
    EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), 0);
    EXPECT_EQ(m_pWorld->m_PendingHints, std::vector<std::int32_t>{HINT_FAST_BASKET}) << "one occurrence goes";
}

// The pending list may hold the same id more than once, and each entry stands for one showing. The
// basket's hint lies between the two and stays, because there is no basket on the island for it to
// point at.
TEST_F(TerrainHintsTest, AHintListedTwiceIsShownTwice)
{
    ResetIsland();
    m_pWorld->m_PendingHints = {HINT_FAST_EAT_PANEL, HINT_FAST_BASKET, HINT_FAST_EAT_PANEL};
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        m_pWorld->UpdateTutorialHints(0.01f);
        CHintGlobalScreen* window = OnlyWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->m_nHintId, HINT_FAST_EAT_PANEL);
        // Lets the window finish fading in, as a click before that is ignored.
        m_Session.Advance(1.0f);
        m_Session.Press(QLMPlatform::KEY_LBUTTON);
        m_Session.Step();
        m_Session.Release(QLMPlatform::KEY_LBUTTON);
        // The next comes once the player has left the island alone a moment.
        m_Session.Advance(2.0f);
        EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), 0);
    }
    EXPECT_EQ(m_pWorld->m_PendingHints, std::vector<std::int32_t>{HINT_FAST_BASKET});
}

// While a hint is the world's current one, its id decides whether the player may act on the
// island. ShowArrow is used for all the ids so that no glide or target has to be arranged.
TEST_F(TerrainHintsTest, InputIsAllowedUnderTheHintsThatAskForADrag)
{
    struct SCase
    {
        std::int32_t id;
        bool allowed;
    };
    const SCase cases[] = {
        {HINT_FAST_BASKET, true},          {HINT_FAST_FRUIT_TREE, true},
        {HINT_FAST_COCONUT_TREE, true},    {HINT_FAST_HOLD_LEFT_CLICK, true},
        {HINT_FAST_TOTEM_1, true},         {HINT_FAST_WATER_TOWER, true},
        {HINT_FAST_NEXT_HUMAN_BTTN, true}, {HINT_FAST_INFORMATION_BUTTON, true},
        {HINT_FAST_RIGHT_BUTTON, true},    {HINT_FAST_SHAMAN_HUT, true},
        {HINT_FAST_SHAMAN_HUT_HELP, true}, {HINT_FAST_LEFT_BUTTON, false},
        {HINT_NEST_GOLD, false},           {HINT_FAST_EDGE_SCREEN, false},
    };
    ResetIsland();
    EXPECT_TRUE(m_pWorld->IsInputAllowed()) << "no window";
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.id);
        ResetIsland();
        m_pWorld->m_PendingHints = {c.id};
        ASSERT_NE(ShowArrow(c.id), nullptr);
        EXPECT_EQ(m_pWorld->IsInputAllowed(), c.allowed);
    }
    // A click-to-continue window is never the world's current hint.
    ResetIsland();
    // The basket's hint allows input in the table above. Opened as click-to-continue it blocks
    // input, so the manner of opening counts as well as the id.
    m_pWorld->m_PendingHints = {HINT_FAST_BASKET};
    ASSERT_NE(ShowArrow(HINT_FAST_BASKET, true), nullptr);
    EXPECT_FALSE(m_pWorld->IsInputAllowed());
}

// Done means that the id is no longer pending or that hints are off. The first check relies on a
// fresh profile having hints switched on, as this test does not call ResetIsland.
TEST_F(TerrainHintsTest, TheToolsHintIsDoneWhenShownOrWhenHintsAreOff)
{
    m_pWorld->m_PendingHints = {HINT_FAST_EAT_PANEL, HINT_FAST_BTTN_TOOL};
    EXPECT_FALSE(m_pWorld->IsToolsHintDone());
    m_Profile.use_hint = false;
    EXPECT_TRUE(m_pWorld->IsToolsHintDone());
    m_Profile.use_hint = true;
    m_pWorld->m_PendingHints = {HINT_FAST_EAT_PANEL};
    EXPECT_TRUE(m_pWorld->IsToolsHintDone());
}

// Plain numbers serve here because the list is handled without looking at what an id stands for.
// Removing 9, which is absent, must change nothing; removing 5 from {5, 7, 5} leaves {7, 5}.
TEST_F(TerrainHintsTest, RemovePendingHintTakesTheFirstOccurrenceOnly)
{
    m_pWorld->m_PendingHints = {5, 7, 5};
    m_pWorld->RemovePendingHint(9);
    EXPECT_EQ(m_pWorld->m_PendingHints, (std::vector<std::int32_t>{5, 7, 5}));
    m_pWorld->RemovePendingHint(5);
    EXPECT_EQ(m_pWorld->m_PendingHints, (std::vector<std::int32_t>{7, 5}));
    EXPECT_TRUE(m_pWorld->IsHintPending(5));
    m_pWorld->RemovePendingHint(5);
    EXPECT_FALSE(m_pWorld->IsHintPending(5));
}

TEST_F(TerrainHintsTest, ResetPendingHintsAppendsTheTutorialInOrder)
{
    const std::vector<std::int32_t> tutorial = {
        52, 7,  6,  14, 15, 16, 17, 13, 8,  9,  0,  2,  11, 12, 3,  4,  5,  18, 19, 20, 21, 1,  22, 23, 24,
        26, 27, 28, 29, 30, 31, 32, 33, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 56, 57, 25};
    ASSERT_EQ(tutorial.size(), 49u);
    // An entry already in the list shows that the tutorial is appended to it: the result is 58
    // followed by the 49 ids, not the 49 ids alone.
    m_pWorld->m_PendingHints = {58};
    m_pWorld->ResetPendingHints();
    std::vector<std::int32_t> expected = {58};
    expected.insert(expected.end(), tutorial.begin(), tutorial.end());
    EXPECT_EQ(m_pWorld->m_PendingHints, expected);

    GetGameDataManager().m_pGameController = nullptr;
    m_pWorld->m_PendingHints.clear();
    m_pWorld->ResetPendingHints();
    // Restored before the check, so that a failure does not leave the rest of the test without a
    // controller.
    GetGameDataManager().m_pGameController = m_pController;
    EXPECT_TRUE(m_pWorld->m_PendingHints.empty()) << "no game, no tutorial";
}

// For one kind of work the tools are asked for in a fixed order, and the person gets an idea that
// names the first one missing. STONE shows it: with nothing the pick is named, with a pick the
// basket, although the basket was missing both times.
TEST_F(TerrainHintsTest, CheckToolsForWorkNamesTheFirstMissingTool)
{
    struct SCase
    {
        std::int32_t kind;
        std::vector<std::int32_t> owned;
        // Whether a WELL stands on the island. DEEP_WATER asks for a basket and then a lance when
        // there is one, and for no tool when there is none.
        bool well;
        bool permitted;
        bool answer;
        const char* idea;
        // Expected in the one case where the hammer is missing and the building is not permitted.
        // Having the hammer gives no mark even without permission, as WATER_TOWER_BASIS_1 shows,
        // and a permitted building gives none either.
        bool noBuildMark;
    };
    const SCase cases[] = {
        {PALM_1_EMPTY, {}, false, true, false, "IdeasNoToolsAx", false},
        {PALM_2_EMPTY, {TOOLS_AX}, false, true, false, "IdeasNoToolsBasket", false},
        {PALM_3_EMPTY, {TOOLS_AX, TOOLS_BASKET}, false, true, true, "", false},
        {PALM_3_COCO, {TOOLS_AX}, false, true, false, "IdeasNoToolsBasket", false},
        {PALM_1_BANAN, {TOOLS_BASKET}, false, true, true, "", false},
        {SKINS, {}, false, true, false, "IdeasNoToolsBasket", false},
        {HUT_1_BASIS_1, {}, false, true, false, "IdeasNoToolsMolot", false},
        {HUT_DEPOT_EAT_BASIS_1, {}, false, false, false, "IdeasNoToolsMolot", true},
        {WATER_TOWER_BASIS_1, {TOOLS_MOLOT}, false, false, true, "", false},
        {HUT_SHAMAN_BASIS_2, {}, false, true, false, "IdeasNoToolsMolot", false},
        {TOTEM_3_BASIS_2, {}, false, true, false, "IdeasNoToolsMolot", false},
        {TOTEM_3_BASIS_1, {}, false, false, true, "", false},
        {HUT_1_BASIS_2, {}, false, true, true, "", false},
        {SWING_BASIS_1, {}, false, true, true, "", false},
        {STABLE_LASSO, {}, false, true, false, "IdeasNoToolsLasso", false},
        {STABLE, {TOOLS_LASSO}, false, true, true, "", false},
        {GARTEN, {}, false, true, false, "IdeasNoToolsBag", false},
        {STONE, {}, false, true, false, "IdeasNoToolsPick", false},
        {STONE, {TOOLS_PICK}, false, true, false, "IdeasNoToolsBasket", false},
        {DEEP_WATER, {}, false, true, true, "", false},
        {DEEP_WATER, {}, true, true, false, "IdeasNoToolsBasket", false},
        {DEEP_WATER, {TOOLS_BASKET}, true, true, false, "IdeasNoToolsLance", false},
        {DEEP_WATER, {TOOLS_BASKET, TOOLS_LANCE}, true, true, true, "", false},
        {HUT_1, {}, false, true, true, "", false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.kind) + " with " + std::to_string(c.owned.size()) + " tools");
        ResetIsland();
        CHumanEntity* person = AddPerson(CVector(5.0f, 5.0f));
        // Runs from TOOLS_AX to TOOLS_LASSO inclusive, so a tool whose number lies outside that
        // range would not be cleared here. Clearing comes before granting the tools of the case.
        for (std::int32_t tool = TOOLS_AX; tool <= TOOLS_LASSO; ++tool)
            m_Profile.SetToolOwned(tool, false);
        for (std::int32_t tool : c.owned)
            m_Profile.SetToolOwned(tool, true);
        m_Profile.SetBuildPermission(c.kind, c.permitted);
        if (c.well)
            AddObject(WELL, {10.0f, 10.0f});
        CObject* target = AddObject(c.kind, {20.0f, 20.0f});

        EXPECT_EQ(m_pWorld->CheckToolsForWork(*person, c.kind, target), c.answer);
        EXPECT_EQ(person->GetIdea(), c.idea);
        // A new idea is shown for 5 seconds. The person is created anew for each case, so 0 means
        // that no idea was given and not that an old one has run out.
        EXPECT_EQ(person->GetIdeaTime(), c.answer ? 0.0f : 5.0f);
        EXPECT_EQ(target->m_pNoBuildMark != nullptr, c.noBuildMark);
    }
}

// Follows the order of the steps at the start of a game: one call of UpdateTutorialHints reports
// the damaged save, the next does the new game step, and lessons begin only when the windows of
// both are gone.
TEST_F(TerrainHintsTest, ADamagedSaveIsReportedOnceTheIslandShowsThenTheNewGameStepPasses)
{
    ResetIsland();
    m_pWorld->m_PendingHints = {HINT_FAST_EAT_PANEL};
    m_pWorld->m_bSaveCorrupt = true;
    m_pWorld->m_bNewGame = true;

    // Still fading in: both wait, and so does the chain.
    m_pWorld->SetAlpha(0.5f);
    m_pWorld->UpdateTutorialHints(0.01f);
    EXPECT_TRUE(m_pWorld->m_bSaveCorrupt);
    EXPECT_TRUE(m_pWorld->m_bNewGame);
    EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), 0);

    m_pWorld->SetAlpha(1.0f);
    m_pWorld->UpdateTutorialHints(0.01f);
    EXPECT_FALSE(m_pWorld->m_bSaveCorrupt);
    EXPECT_TRUE(m_pWorld->m_bNewGame);
    // The message becomes part of the manager's list with the next frame, so the search below
    // would miss it without this step.
    m_Session.Step();
    std::vector<CWinMiniGameScreen*> messages;
    for (CEntity* entity : m_Session.Engine().m_pEntityManager->GetEntities())
    {
        if (auto* message = dynamic_cast<CWinMiniGameScreen*>(entity))
            messages.push_back(message);
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.front()->GetName(), "SaveFileIsCorrupted");
    EXPECT_EQ(messages.front()->m_fLayer, 43.0f);
    ASSERT_NE(messages.front()->GetText(), nullptr);
    EXPECT_EQ(messages.front()->GetText()->m_sText, "M_SAVE_FILE_IS_CORRUPTED");
    EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), 0);

    m_pWorld->UpdateTutorialHints(0.01f);
    EXPECT_FALSE(m_pWorld->m_bNewGame);
    EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), 0);

    // Both flags are down by now, so what still holds the lesson back is the windows on the screen
    // stack.
    m_pWorld->UpdateTutorialHints(0.01f);
    EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), 0) << "no lesson over the message and the question";
    m_Session.Step();
    // Stands for the player dismissing the windows. The step after it removes them, and the same
    // pending hint can then open.
    for (CEntity* window : m_Session.Engine().m_pEntityManager->GetScreenStack())
        window->Kill();
    m_Session.Step();
    m_pWorld->UpdateTutorialHints(0.01f);
    EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), 1) << "the chain runs from now on";
}

// Whatever stops the tutorial must leave the pending list as it is, so that the lessons can go on
// when the obstacle is gone.
TEST_F(TerrainHintsTest, NoTutorialRunsWithoutAGameOrWithHintsOff)
{
    struct SCase
    {
        const char* what;
        std::function<void()> arrange;
    };
    const SCase cases[] = {
        {"no controller", [] { GetGameDataManager().m_pGameController = nullptr; }},
        {"no island screen", [this] { m_pController->m_pTerrainScreen = nullptr; }},
        {"hints off", [this] { m_Profile.use_hint = false; }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        ResetIsland();
        m_pWorld->m_PendingHints = {HINT_FAST_EAT_PANEL};
        c.arrange();
        m_pWorld->UpdateTutorialHints(0.01f);
        GetGameDataManager().m_pGameController = m_pController;
        m_pController->m_pTerrainScreen = m_pScreen;
        EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), 0);
        EXPECT_EQ(m_pWorld->m_PendingHints.size(), 1u) << "the list stays for later";
    }
}

// The window itself ----------------------------------------------------------------------------------

TEST_F(TerrainHintsTest, TheWindowCountsItselfAndShowsTheSkipTutorialButtonWhileAlive)
{
    // A whole island screen, whose "SkipTutorial" button hangs from the game controller.
    auto* screen = Manage(new CTerrainScreen("terrain"));
    // This replaces the bare screen from SetUp, so the windows created below act on the button of
    // the whole screen.
    m_pController->m_pTerrainScreen = screen;
    CEntity* skip = screen->GetSkipTutorialButton();
    ASSERT_NE(skip, nullptr);
    ASSERT_TRUE(skip->m_bHidden);

    // The button is shown and unpaused while windows are open. With two windows the count is 2,
    // and the button is hidden and paused again when both have gone.
    auto* first = Manage(new CHintGlobalScreen());
    auto* second = Manage(new CHintGlobalScreen());
    EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), 2);
    EXPECT_FALSE(skip->m_bHidden);
    EXPECT_FALSE(skip->m_bPaused);
    EXPECT_EQ(first->GetWorldAlpha(), 0.0f) << "invisible until placed";
    EXPECT_EQ(first->m_nHintId, HINT_NONE);

    // Placing the second window lets it fade in, so its Close has something to fade out. The first
    // is never placed, remains invisible and is taken away with Remove.
    second->SetWindowPosition(CVector(400.0f, 300.0f));
    m_Session.Advance(1.0f);
    first->Remove();
    second->Close();
    m_Session.Advance(1.0f);
    EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), 0);
    EXPECT_TRUE(skip->m_bHidden);
    EXPECT_TRUE(skip->m_bPaused);
}

TEST_F(TerrainHintsTest, TheWindowsPartsSitWhereTheyBelong)
{
    ResetIsland();
    auto* window = Manage(new CHintGlobalScreen());
    window->SetWindowPosition(CVector(300.0f, 400.0f));
    window->SetText("TEXT_TEST", CVector(0.0f, -35.0f), 0.55f);
    window->ShowPointer(CVector(120.0f, 40.0f), -0.5f);

    const CSpriteEntity* background = window->GetBackground();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->m_pParent, window);
    EXPECT_EQ(CVector(background->m_fX, background->m_fY), CVector(0.0f, -140.0f));
    EXPECT_EQ(background->m_fDepth, -10.0f);

    const CBestTextEntity* text = window->GetTextEntity();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_pParent, background);
    EXPECT_EQ(text->m_sText, "TEXT_TEST");
    EXPECT_EQ(CVector(text->m_fX, text->m_fY), CVector(0.0f, -35.0f));
    // The caller asked for 0.55, so the scale handed to SetText does not decide the size of the
    // text.
    EXPECT_EQ(text->m_fScaleX, 0.85f) << "every hint text has one size";
    ASSERT_TRUE(text->m_Box.has_value());
    EXPECT_EQ(text->m_Box->fWidth, 264.0f) << "narrower than the leather sheet";
    EXPECT_EQ(text->m_Box->fHeight, 100.0f);
    EXPECT_EQ(text->m_nAlign, TEXT_CENTER | TEXT_MIDDLE);

    const CSpriteEntity* pointer = window->GetPointer();
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->m_pParent, background);
    EXPECT_EQ(CVector(pointer->m_fX, pointer->m_fY), CVector(120.0f, 40.0f));
    EXPECT_EQ(pointer->m_fAngle, -0.5f);
    EXPECT_EQ(pointer->m_fDepth, -5.0f);

    // The region around the board swallows clicks on the window.
    const CMyButtonEntity* region = window->GetRegion();
    ASSERT_NE(region, nullptr);
    // The window stands at (300, 400) and its board 140 higher, at (300, 260). The region is 300
    // by 140 around the board's centre: x from 150 to 450, y from 190 to 330.
    EXPECT_EQ(region->m_Rect.x1, 150.0f);
    EXPECT_EQ(region->m_Rect.y1, 190.0f);
    EXPECT_EQ(region->m_Rect.x2, 450.0f);
    EXPECT_EQ(region->m_Rect.y2, 330.0f);

    // A missing key shows nothing.
    window->SetText("NO_SUCH_KEY", CVector(0.0f, 0.0f), 1.0f);
    EXPECT_EQ(window->GetTextEntity()->m_sText, "");
    // The old text is marked dead but is deleted only when the manager runs, and no frame has
    // passed, so it can still be read here.
    EXPECT_TRUE(text->m_bDead) << "the old text goes";
}

TEST_F(TerrainHintsTest, TheArrowPulsesAndCanBeRemoved)
{
    ResetIsland();
    auto* window = Manage(new CHintGlobalScreen());
    window->SetWindowPosition(CVector(400.0f, 300.0f));
    CSpriteEntity* pointer = window->GetPointer();
    ASSERT_NE(pointer, nullptr) << "a new window has its arrow";
    EXPECT_EQ(CVector(pointer->m_fX, pointer->m_fY), CVector(0.0f, 50.0f));

    struct SSample
    {
        float seconds;
        float scaleY;
    };
    // A frame or so late: the effector starts with the next frame and a loop drops its leftover.
    const SSample samples[] = {{0.35f, 0.95f}, {0.35f, 0.9f}, {0.7f, 1.0f}, {0.7f, 0.9f}};
    for (const SSample& s : samples)
    {
        SCOPED_TRACE(s.seconds);
        m_Session.Advance(s.seconds);
        EXPECT_NEAR(pointer->m_fScaleY, s.scaleY, 0.01f);
    }

    window->HidePointer();
    EXPECT_EQ(window->GetPointer(), nullptr);
    EXPECT_TRUE(pointer->m_bDead);
    // Hiding an arrow that is already gone must do no harm. The frame that follows lets the
    // manager delete the arrow while its window lives on.
    window->HidePointer();
    m_Session.Step();
}

TEST_F(TerrainHintsTest, FocusOnGlidesTheIslandThenShowsTheWindowOnItsTarget)
{
    ResetIsland();
    m_pWorld->m_PendingHints = {HINT_FAST_BASKET};
    CHumanEntity* person = AddPerson(CVector(10.0f, 10.0f));
    // The point (1000, 600) comes to the centre at view (-600, -300): 670.8 pixels, 1.68 seconds.
    CHintGlobalScreen* window =
        m_pWorld->ShowHint(HINT_FAST_BASKET, "TEXT_TEST", CVector(0.0f, -15.0f), false, 0.5f,
                           CVector(1000.0f, 600.0f), CVector(10.0f, -60.0f));
    ASSERT_NE(window, nullptr);
    // ShowHint leaves the target empty; the one who opens the window sets it before the glide
    // ends, which is when the window attaches to it.
    window->m_pTarget = person;
    ASSERT_NE(window->GetGlide(), nullptr);
    EXPECT_NEAR(window->GetGlide()->m_fDuration, 1.677f, 0.001f);
    // The window is put at its final place right away: island point (1000, 600) in view (-600,
    // -300) is the screen's centre (400, 300), and the offset (10, -60) gives (410, 240).
    EXPECT_EQ(CVector(window->m_fX, window->m_fY), CVector(410.0f, 240.0f));

    m_Session.Advance(1.5f);
    EXPECT_EQ(window->GetWorldAlpha(), 0.0f) << "hidden while the view moves";
    EXPECT_LT(m_pWorld->m_fX, -500.0f);
    EXPECT_GT(m_pWorld->m_fX, -600.0f);

    m_Session.Advance(1.0f);
    EXPECT_EQ(ViewOffset(), CVector(-600.0f, -300.0f));
    EXPECT_EQ(window->GetGlide(), nullptr);
    EXPECT_EQ(window->GetWorldAlpha(), 1.0f);
    EXPECT_EQ(window->m_pParent, person);
    // The person stands at island point (200, 200), far from the window. Becoming its child must
    // not move the window, so its place relative to the person is worked out afresh when it
    // attaches.
    EXPECT_NEAR(window->GetWorldX(), 410.0f, 1e-3f);
    EXPECT_NEAR(window->GetWorldY(), 240.0f, 1e-3f);

    // From now on it moves with the island.
    m_pWorld->ScrollBy(CVector(50.0f, 20.0f));
    EXPECT_NEAR(window->GetWorldX(), 460.0f, 1e-3f);
    EXPECT_NEAR(window->GetWorldY(), 260.0f, 1e-3f);
    // The click region moves with the window: its centre is now at x = 460, and half of its width,
    // 150, gives a left edge at 310.
    EXPECT_NEAR(window->GetRegion()->m_Rect.x1, 310.0f, 1e-3f);
}

TEST_F(TerrainHintsTest, FocusOnStopsAtTheIslandsEdgeAndACentredPointShowsAtOnce)
{
    struct SCase
    {
        CVector point;
        CVector view;
        float duration;
    };
    const SCase cases[] = {
        {{100.0f, 100.0f}, {0.0f, 0.0f}, 0.0f},
        {{400.0f, 300.0f}, {0.0f, 0.0f}, 0.0f},
        {{3000.0f, 100.0f}, {-2272.0f, 0.0f}, 5.68f},
        {{800.0f, 2100.0f}, {-400.0f, -1528.0f}, 3.9487f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.point.x) + ", " + std::to_string(c.point.y));
        ResetIsland();
        auto* window = Manage(new CHintGlobalScreen());
        window->FocusOn(c.point, 0.0f, 0.0f);
        // A glide exists even when its duration is zero; it is finished by the next updates, so a
        // centred point takes the same path through the code as a distant one.
        ASSERT_NE(window->GetGlide(), nullptr);
        EXPECT_NEAR(window->GetGlide()->m_fDuration, c.duration, 0.001f);
        m_Session.Step(2);
        if (c.duration == 0.0f)
        {
            EXPECT_TRUE(window->m_bFadingIn) << "fades in on the next update";
        }
        m_Session.Advance(c.duration + 0.6f);
        EXPECT_EQ(ViewOffset(), c.view);
        EXPECT_EQ(window->GetWorldAlpha(), 1.0f);
        EXPECT_EQ(window->m_pParent, nullptr) << "no target: stays on the screen";
    }
}

TEST_F(TerrainHintsTest, AClickToContinueWindowIgnoresClicksUntilFullyShown)
{
    ResetIsland();
    // Listed twice to show that closing the window by a click uses up one entry.
    m_pWorld->m_PendingHints = {HINT_FAST_EAT_PANEL, HINT_FAST_EAT_PANEL};
    CHintGlobalScreen* window = ShowArrow(HINT_FAST_EAT_PANEL, true);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->GetFooter(), nullptr);
    EXPECT_EQ(window->GetFooter()->m_sText, "CLICK_TO_CONTINUE");
    EXPECT_EQ(CVector(window->GetFooter()->m_fX, window->GetFooter()->m_fY), CVector(0.0f, 40.0f));
    EXPECT_TRUE(m_pWorld->m_OpenHints.empty()) << "the world does not keep it";
    EXPECT_FALSE(m_pWorld->CloseHint(HINT_FAST_EAT_PANEL));
    // Ten frames are enough to start the fade but not to finish it, so the clicks that follow fall
    // within it.
    m_Session.Step(10);
    ASSERT_LT(window->GetWorldAlpha(), 1.0f);

    for (const int key : {QLMPlatform::KEY_LBUTTON, QLMPlatform::KEY_RBUTTON})
    {
        SCOPED_TRACE(key);
        m_Session.Tap(key);
        EXPECT_FALSE(window->m_bClosing) << "still fading in";
    }
    m_Session.Advance(1.0f);
    ASSERT_EQ(window->GetWorldAlpha(), 1.0f);
    // The right button closes the window just as the left one does.
    m_Session.Tap(QLMPlatform::KEY_RBUTTON);
    EXPECT_TRUE(window->m_bClosing);
    m_Session.Advance(1.0f);
    EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), 0);
    EXPECT_EQ(m_pWorld->m_PendingHints, std::vector<std::int32_t>{HINT_FAST_EAT_PANEL});

    // A window the world keeps does not close on a click.
    m_pWorld->m_PendingHints = {HINT_FAST_BASKET};
    window = ShowArrow(HINT_FAST_BASKET);
    m_Session.Advance(1.0f);
    m_Session.Tap(QLMPlatform::KEY_LBUTTON);
    EXPECT_FALSE(window->m_bClosing);
}

TEST_F(TerrainHintsTest, AWindowKilledElsewhereLeavesTheOpenHintList)
{
    ResetIsland();
    m_pWorld->m_PendingHints = {HINT_FAST_BASKET};
    CHumanEntity* person = AddPerson(CVector(20.0f, 15.0f));
    // The person at cell (20, 15) stands at (400, 300), which is the screen's centre already.
    // There is no glide to wait for, and a few frames are enough for the window to attach to the
    // person.
    CHintGlobalScreen* window = ShowPlain(HINT_FAST_BASKET, CVector(400.0f, 300.0f));
    ASSERT_NE(window, nullptr);
    window->m_pTarget = person;
    m_Session.Step(3);
    ASSERT_EQ(window->m_pParent, person);

    // The window dies with the person it follows, without the world closing it.
    person->Kill();
    m_pWorld->m_Humans.clear();
    m_Session.Step();
    EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), 0);
    EXPECT_TRUE(m_pWorld->m_OpenHints.empty());
    EXPECT_EQ(m_pWorld->GetCurrentHint(), nullptr);
    EXPECT_FALSE(m_pWorld->CloseHint(HINT_FAST_BASKET));
}

TEST_F(TerrainHintsTest, ATargetDeletedDuringTheGlideIsForgotten)
{
    ResetIsland();
    m_pWorld->m_PendingHints = {HINT_FAST_BASKET};
    CHumanEntity* person = AddPerson(CVector(20.0f, 15.0f));
    // View (-1000, -600) is about 1166 pixels away, roughly 2.9 seconds, so the person is killed
    // while the view is still moving and the window is not yet their child.
    CHintGlobalScreen* window = ShowPlain(HINT_FAST_BASKET, CVector(1400.0f, 900.0f));
    ASSERT_NE(window, nullptr);
    window->m_pTarget = person;
    m_Session.Step();

    person->Kill();
    m_pWorld->m_Humans.clear();
    m_Session.Step(2);
    // The target is held in a handle that turns null when the entity is deleted. The window then
    // finishes its glide, shows and stays on the screen with no parent.
    EXPECT_EQ(window->m_pTarget.Get(), nullptr);

    m_Session.Advance(5.0f);
    EXPECT_TRUE(window->IsAlive());
    EXPECT_EQ(window->m_pParent, nullptr);
    EXPECT_EQ(window->GetWorldAlpha(), 1.0f);
}

TEST_F(TerrainHintsTest, AWindowWithoutAnIslandShowsAtOnce)
{
    ResetIsland();
    m_pController->m_pTerrainScreen = nullptr;
    auto* window = Manage(new CHintGlobalScreen());
    // With no island screen to scroll there is nothing to glide, so the point is disregarded: the
    // window goes to the screen's centre plus the offset, (400 + 20, 300 + 30).
    window->FocusOn(CVector(1000.0f, 1000.0f), 20.0f, 30.0f);
    // Restored straight after the call, which shows that the choice is made inside FocusOn: the
    // island's return does not start a glide later.
    m_pController->m_pTerrainScreen = m_pScreen;
    EXPECT_EQ(window->GetGlide(), nullptr);
    EXPECT_EQ(CVector(window->m_fX, window->m_fY), CVector(420.0f, 330.0f));
    m_Session.Advance(1.0f);
    EXPECT_EQ(window->GetWorldAlpha(), 1.0f);
    EXPECT_EQ(ViewOffset(), CVector(0.0f, 0.0f));
}

} // namespace
