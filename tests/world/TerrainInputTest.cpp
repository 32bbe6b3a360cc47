/*
 * Drives a headless engine with mouse and key input and checks how one island world answers:
 * orders to the selected person, selection, dragging, hints and developer keys. The fixture boots
 * a session, activates a profile and adds the world; a test then places people and objects, sends
 * input that runs frames, and reads the person's command queue, idea bubble and refusal. Two
 * table-driven suites derive from that fixture: one maps the clicked thing to its order, the other
 * maps obstacles to whether a click gets through. Profiles, the current task and the mini-game
 * registry live in global managers, so they have to be emptied when a test ends. People have to
 * exist before a table row arranges its scene, because one of the helpers changes the first human.
 */
#include "world/TerrainEntity.h"

#include "campaign/NewTaskScreen.h"
#include "campaign/Task.h"
#include "campaign/TaskManager.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/sound/AudioManager.h"
#include "framework/sound/Track.h"
#include "frontend/PlayScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/HumanLook.h"
#include "gamedata/MiniGameRegistry.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/UniqueObject.h"
#include "objects/Camp.h"
#include "objects/Garden.h"
#include "objects/Hut.h"
#include "objects/Object.h"
#include "objects/Palm.h"
#include "objects/PreciousStone.h"
#include "objects/Stable.h"
#include "objects/Tools.h"
#include "platform/InputState.h"
#include "support/HeadlessSession.h"
#include "tribe/HumanEntity.h"
#include "ui/HintGlobalScreen.h"
#include "world/AmbientSound.h"
#include "world/ChooseRegionEntity.h"
#include "world/PlayerAttention.h"
#include "world/TerrainScreen.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMPlatform::KEY_LBUTTON;
using QLMPlatform::KEY_RBUTTON;

// Used both as the sample rate in the WAV header and to derive the length of the data.
constexpr std::uint32_t kRate = 44100;
const char* const kSoundNames[] = {"Question", "Alarm"};

// Where the person who takes the orders stands: far from the clicked cell and its neighbours.
const CVector kPersonPosition(500.0f, 380.0f);
// The cell every order case clicks, and a point inside its 20 x 20 picture.
const CVector kTargetCell(5.0f, 5.0f);
// Cell (5, 5) covers pixels 100 to 120 both ways, so 110 is its middle and lies well inside the
// picture.
constexpr float kTargetX = 110.0f;
constexpr float kTargetY = 110.0f;
// Open ground for plain walking orders.
constexpr float kGroundX = 210.0f;
// 210 / 20 truncates to 10, so the ground clicks fall on cell (10, 10), away from the target cell
// and the two building sites.
constexpr float kGroundY = 210.0f;
// Buildings that only have to stand somewhere on the island.
const CVector kElsewhere(15.0f, 12.0f);
// A third site, apart from the target cell and the other building site, for an object that has to
// stay out of a right click's reach.
const CVector kFarAway(20.0f, 3.0f);

// A silent mono 16-bit WAV of a quarter second; the header's numbers are little-endian.
void WriteSilentWav(const std::string& path)
{
    // Two bytes a sample: 44100 / 2 = 22050 bytes hold 11025 samples, which is a quarter of a
    // second.
    const std::uint32_t bytes = kRate / 2;
    // The size that follows RIFF counts everything after itself: the other nine words of this
    // array, 36 bytes, plus the samples, so 36 + 22050 = 22086. Some words pack two 16-bit fields,
    // so a change of sample width or channel count touches several of them together.
    const std::uint32_t header[] = {36 + bytes, 0x45564157u, 0x20746D66u, 16,          0x00010001u,
                                    kRate,      2 * kRate,   0x00100002u, 0x61746164u, bytes};
    // Binary mode keeps the stream from translating bytes that happen to look like line ends,
    // which would shift the data against the sizes in the header.
    std::ofstream out(path, std::ios::binary);
    out << "RIFF";
    // The words go out as they lie in memory, so the byte order the format asks for comes from a
    // little-endian host.
    out.write(reinterpret_cast<const char*>(header), sizeof(header));
    out << std::string(bytes, '\0');
}

// Counts how often the campaign asked it.
struct STaskCalls
{
    // Raised by Update, so it equals the number of frames in which the current task was tested.
    int updates = 0;
    int completions = 0;
};

// Stands in for a real campaign task: it accepts whatever element it is loaded from and only
// counts the calls it gets, so a test can tell how often the frame loop reached it.
class CProbeTask : public CTask
{
public:
    // Keeps a reference, so the counters have to outlive the task. They belong to the fixture, and
    // TearDown drops the current task while the fixture still exists.
    explicit CProbeTask(STaskCalls& calls) : m_Calls(calls) {}
    bool Load(const TiXmlElement& /*task*/) override { return true; }
    void Update(float /*dt*/) override { ++m_Calls.updates; }
    bool Complete() override
    {
        ++m_Calls.completions;
        return true;
    }

private:
    STaskCalls& m_Calls;
};

// A booted engine with a 20 x 20 picture "Box" for clickable things and the task button's picture,
// the quarter-second sounds "Question" and "Alarm", an active profile that owns every tool, and a 30 x 20
// cell island of open ground in the view's home position, so island pixels are screen pixels.
class TerrainInputTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        // Remembered before the change, because TearDown has to put the process back for the tests
        // that follow.
        m_OldCwd = std::filesystem::current_path();
        // The resource script, its texture and tasks.xml are later named without a folder, so the
        // session's folder becomes the current one before the engine boots.
        std::filesystem::current_path(m_Session.Folder());
        const std::string folder = m_Session.Folder();
        // The texture has to cover the largest rectangles cut from it below: 100 wide for the task
        // button and 95 high for the bodies.
        QLMTest::WriteWhiteTexture(folder + "input.png", 128, 128);
        // People are hit on the box of their standing body's frame: 30 x 95 around the anchor.
        std::string script = "Texture Input { filename = \"input.png\" }\n"
                             "Sprite Box { texture = Input rect = 0, 0, 20, 20 }\n"
                             "Sprite BgTaskBttn { texture = Input rect = 0, 0, 100, 40 }\n";
        // With the hotspot at 15, 45 a person at (x, y) is hit from x - 15 to x + 15 and from y -
        // 45 to y + 50. A person at (300, 300) therefore covers 285 to 315 across and 255 to 350
        // down, and the click points in the tests are chosen from that.
        for (const char* body : {"WomanStampBodyDown", "ManStampBodyDown", "Baby12StampBodyDown"})
            script += std::string("Animation ") + body +
                      " { texture = Input rect = 0, 0, 30, 95 hotspot = 15, 45 frames = 1 fps = 1 }\n";
        QLMTest::WriteTextFile(folder + "input.res", script);
        // The callback names the script on the engine object as part of the boot, so the pictures
        // are known before the world is built.
        ASSERT_TRUE(m_Session.Boot<CEngine>([](CEngine& engine) { engine.m_sResourceScript = "input.res"; }));
        ASSERT_TRUE(Audio().GetDevice());
        // The log goes to the session's folder, where the developer key test reads it back to see
        // that no mini-game was mentioned.
        m_Session.Core().System_SetState(QLMPlatform::CORE_LOGFILE, m_Session.Folder() + "app.log");
        for (const char* name : kSoundNames)
        {
            const std::string path = folder + name + ".wav";
            WriteSilentWav(path);
            // Registered under the plain name, which is also the name Heard compares with.
            ASSERT_TRUE(Audio().LoadSound(name, path, 1.0f)) << name;
        }

        GameDataManager& data = GetGameDataManager();
        ASSERT_TRUE(data.CreateProfile("Input", SHumanLook()));
        ASSERT_TRUE(data.SetActiveProfile("Input"));
        m_pProfile = data.GetActiveProfile();
        // Progress is reset before the tools are handed out, so the reset cannot take them back.
        m_pProfile->ResetProgress();
        // Walks the enumerators from TOOLS_AX to TOOLS_LASSO inclusive, so it relies on the tools
        // being numbered without gaps between those two.
        for (std::int32_t tool = TOOLS_AX; tool <= TOOLS_LASSO; ++tool)
            m_pProfile->SetToolOwned(tool, true);

        // The entity manager takes the world over; the fixture keeps a plain pointer and never
        // deletes it.
        m_pWorld = new CTerrainEntity();
        Manager().AddEntity(m_pWorld);
        // Twenty rows of thirty characters give the 30 x 20 grid, so valid cells run from (0, 0)
        // to (29, 19).
        QLMTest::BuildIsland(*m_pWorld, std::vector<std::string>(20, std::string(30, '.')));
        // Entities join the update in the frame after they were added.
        m_Session.Step();
    }

    void TearDown() override
    {
        // The session goes down first, while the profile and the task that its entities may refer
        // to still exist. The profiles and the task sit in global managers, so without the last
        // two calls they would carry over into the next test.
        m_Session.Shutdown();
        std::filesystem::current_path(m_OldCwd);
        GetGameDataManager().ClearProfiles();
        GetTaskManager().DeleteCurrentTask();
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    AudioManager& Audio() { return *m_Session.Engine().m_pAudioManager; }

    // Hands out one shared description for each kind, made on first request. Objects keep the
    // plain pointer, and since the map holds unique_ptr, adding further kinds never moves an
    // existing description.
    SUniqueObject* Prototype(std::int32_t kind)
    {
        // Indexing the map creates an empty pointer for a kind not asked for yet, which the test
        // below then fills.
        std::unique_ptr<SUniqueObject>& prototype = m_Prototypes[kind];
        if (!prototype)
        {
            prototype = std::make_unique<SUniqueObject>();
            // The kind is added to a fixed base, so two kinds never share an id.
            prototype->m_nId = 92000 + kind;
            prototype->m_nKind = kind;
        }
        return prototype.get();
    }

    // Registered at the cell as the world's placement would; a clickable one shows "Box" there.
    template <class TObject = CObject>
    TObject* AddObject(std::int32_t kind, const CVector& cell, bool clickable = true, float depth = 1.0f)
    {
        // Cells are 20 pixels wide, so cell (5, 5) puts the object's corner at (100, 100). The
        // manager owns the object once it is added.
        auto* object = new TObject(Prototype(kind), depth, CVector(cell.x * 20.0f, cell.y * 20.0f));
        Manager().AddEntity(object);
        object->SetParent(m_pWorld);
        object->m_pTerrain = m_pWorld;
        object->SetCell(cell);
        if (clickable)
            object->SetSpriteByName("Box");
        // The cell indexes the grids directly as an unsigned number, so it must be non-negative
        // and inside the island.
        const auto x = static_cast<std::uint32_t>(cell.x);
        const auto y = static_cast<std::uint32_t>(cell.y);
        // The list keeps every object added, while the two grids have room for one object a cell.
        // A second object on the same cell replaces the first in the grids, yet both stay in the
        // list and can be hit by the mouse.
        m_pWorld->m_Objects.push_back(object);
        m_pWorld->m_ObjectGrid.At(x, y) = object;
        // Stores the kind beside the object. SetCellKind can later change the kind alone and leave
        // this pointer as it is.
        m_pWorld->m_CellGrid.At(x, y) = {kind, object};
        return object;
    }

    // A loose item of one of the world's lists, clickable at the cell.
    template <class TItem> TItem* AddLoose(TItem* item, std::vector<TItem*>& list, float depth = 1.0f)
    {
        // A loose item is reached through the given list and not through the grids, so the cell
        // below keeps its ground kind. That is why a row with a hidden item expects a plain walk.
        Manager().AddEntity(item);
        item->SetParent(m_pWorld);
        item->m_pTerrain = m_pWorld;
        item->SetCell(kTargetCell);
        item->SetPosition(kTargetCell.x * 20.0f, kTargetCell.y * 20.0f);
        // Depth decides between overlapping things under the mouse, so a row can put the item
        // above or below an object on the same cell.
        item->SetDepth(depth);
        item->SetSpriteByName("Box");
        list.push_back(item);
        return item;
    }

    CHumanEntity* AddPerson(const CVector& position, float age)
    {
        // Truncates pixels to a cell: (500, 380) becomes (25, 19). The division has to be cut off
        // and not rounded, or 380 + 15 would land in the next row.
        const CVector cell(static_cast<float>(static_cast<int>(position.x / 20.0f)),
                           static_cast<float>(static_cast<int>(position.y / 20.0f)));
        CHumanEntity* person =
            m_pWorld->AddHuman(cell, m_pWorld->GetNextHumanId(), age, false, SHumanLook(), "Person", 1);
        // AddHuman places by cell, so the exact pixel is set afterwards. Two people at x 300 and
        // 310 share cell 15 and still differ in what the mouse hits.
        person->SetPosition(position.x, position.y);
        return person;
    }

    // A window of the world's open hint list, as a hint without click-to-continue leaves it.
    CHintGlobalScreen* OpenWorldHint(std::int32_t id)
    {
        auto* window = new CHintGlobalScreen();
        window->m_nHintId = id;
        Manager().AddEntity(window);
        // Membership in this list is what makes the hint the world's own; a hint window known only
        // to the manager blocks clicks, as one of the blocking rows shows. A test that drops the
        // window by hand has to take it off this list too.
        m_pWorld->m_OpenHints.push_back(window);
        return window;
    }

    // Searches the manager's entities and not the world's list, so it finds a window the game
    // opened by itself. Windows already marked dead are passed over, and the answer is null when
    // none with that id is left.
    CHintGlobalScreen* FindHintWindow(std::int32_t id)
    {
        for (CEntity* entity : Manager().GetEntities())
        {
            auto* window = dynamic_cast<CHintGlobalScreen*>(entity);
            if (window && !window->m_bDead && window->m_nHintId == id)
                return window;
        }
        return nullptr;
    }

    // A running game whose island screen shows this world.
    void StartGame()
    {
        // The controller is added before its screen, and both are linked first, so no frame sees a
        // game without its island screen; that state would refuse clicks.
        auto* controller = new CPlayScreen();
        auto* screen = new CTerrainScreen();
        // Points the screen at the world that receives the input, so both agree on which island is
        // played.
        screen->m_pWorld = m_pWorld;
        controller->m_pTerrainScreen = screen;
        Manager().AddEntity(controller);
        Manager().AddEntity(screen);
    }

    // The game's own island screen, whose task button shows once the screen has run a frame; the
    // clicks still go to the fixture's world.
    void StartGameOnAWholeIslandScreen()
    {
        auto* controller = new CPlayScreen();
        Manager().AddEntity(controller);
        // Unlike StartGame this uses the constructor that takes a name and leaves the screen's
        // world alone, since the case is about the task button and not about a shared world.
        auto* screen = new CTerrainScreen("terrain");
        controller->m_pTerrainScreen = screen;
        Manager().AddEntity(screen);
        // One frame lets the screens join the update, the next is a frame they have run, after
        // which the button is up.
        m_Session.Step(2);
    }

    // The sound started at the person's place and is still heard there.
    bool Heard(const char* sound, CEntity& emitter) { return QLMTest::HeardAt(*m_pWorld, emitter) == sound; }

    // Writes a task file and a list naming it, ties the type "InputProbe" to the counting task,
    // then loads it through the manager's normal path. The kind has to be registered before
    // LoadTask, which needs it to create the task.
    void LoadProbeTask()
    {
        QLMTest::WriteTextFile(m_Session.Folder() + "probe.xml", "<task type=\"InputProbe\"/>\n");
        QLMTest::WriteTextFile(m_Session.Folder() + "tasks.xml",
                               "<locations><task>probe.xml</task></locations>\n");
        CTaskManager& tasks = GetTaskManager();
        tasks.RegisterTaskKind("InputProbe", [this] { return std::make_unique<CProbeTask>(m_TaskCalls); });
        ASSERT_TRUE(tasks.LoadLocations("tasks.xml"));
        // Takes the last path listed, so the probe is found even if others stand before it; with
        // this single entry the index is 1 - 1 = 0.
        ASSERT_TRUE(tasks.LoadTask(static_cast<int>(tasks.GetTaskPaths().size()) - 1));
        ASSERT_NE(tasks.GetCurrentTask(), nullptr);
    }

    // The value is set in the core's settings while the engine runs, so the tests choose it after
    // the boot and before the keys are pressed.
    void SetDebugInfo(int value) { m_Session.Core().Ini_SetInt("DEBUG", "DebugInfo", value); }

    // Leaves the button held, so a drag can be followed across frames until Release. The mouse
    // moves first so that the press is seen at the new place.
    void Press(float x, float y)
    {
        m_Session.MoveMouse(x, y);
        m_Session.Press(KEY_LBUTTON);
        m_Session.Step();
    }

    // The move and the release fall into the same frame, so the distance from the press is judged
    // at this point, without a frame of dragging in between.
    void Release(float x, float y)
    {
        m_Session.MoveMouse(x, y);
        m_Session.Release(KEY_LBUTTON);
        m_Session.Step();
    }

    // Tap presses, releases and runs the frames itself, so no Step follows here.
    void RightClick(float x, float y)
    {
        m_Session.MoveMouse(x, y);
        m_Session.Tap(KEY_RBUTTON);
    }

    // Declared before the session, so they outlive the objects pointing at them.
    std::map<std::int32_t, std::unique_ptr<SUniqueObject>> m_Prototypes;
    STaskCalls m_TaskCalls;
    std::filesystem::path m_OldCwd;
    QLMTest::CHeadlessSession m_Session;
    // Belongs to the game data manager and stops being valid when TearDown clears the profiles.
    SPlayerProfile* m_pProfile = nullptr;
    // Belongs to the entity manager and goes with the session.
    CTerrainEntity* m_pWorld = nullptr;
};

// The order table ----------------------------------------------------------------------------------

enum class EOutcome
{
    Ordered,  // the player's order with its bubble
    Queued,   // the person's own need or walk, first in the queue, with the bubble it brings
    Question, // the question bubble and sound, nothing queued
    Nothing,
};

// What a click should lead to, and who clicks.
struct SExpect
{
    SExpect Aged(float years) const
    {
        // The change is made on a copy, so the shared constants such as kQuestion can be the base
        // of many rows and the calls can be chained.
        SExpect copy = *this;
        copy.age = years;
        return copy;
    }
    SExpect Shaman() const
    {
        SExpect copy = *this;
        copy.shaman = true;
        return copy;
    }
    SExpect At(const CVector& target) const
    {
        SExpect copy = *this;
        // Replaces the cell the order is expected to lead to; the click itself stays on the target
        // cell.
        copy.cell = target;
        return copy;
    }
    // The world shows that hint when the click comes, and the order closes it.
    SExpect Closes(std::int32_t id) const
    {
        SExpect copy = *this;
        copy.hint = id;
        return copy;
    }
    // The question, for that reason.
    SExpect Because(const char* why) const
    {
        SExpect copy = *this;
        copy.reason = why;
        return copy;
    }
    // The question, because the person is too young.
    SExpect TooYoung(float years) const
    {
        // A refusal for age needs both the age and its reason, so they are set together and a row
        // cannot forget one of them.
        SExpect copy = Aged(years);
        copy.reason = "REFUSED_TOO_YOUNG";
        return copy;
    }

    // Ordered and Queued fill the outcome, state and idea by position, so these three have to stay
    // first and in this order. The fields after them take their defaults unless a row changes
    // them.
    EOutcome outcome;
    // Compared only for an order or a queued need; the other outcomes leave it at NONE_STATE.
    std::int32_t state = NONE_STATE;
    const char* idea = "";
    // Twenty counts as grown here. From ten years on the test also gives the person a love command
    // before the click.
    float age = 20.0f;
    bool shaman = false;
    CVector cell = kTargetCell;
    std::int32_t hint = HINT_NONE;
    // Why a question turns the order down, as the status line says it.
    const char* reason = "REFUSED_NOTHING_THERE";
};

SExpect Ordered(std::int32_t state, const char* idea)
{
    return {EOutcome::Ordered, state, idea};
}

SExpect Queued(std::int32_t state, const char* idea = "")
{
    return {EOutcome::Queued, state, idea};
}

// These shared values are built during static initialisation and copied into the table below, so
// they have to stay above it in the file.
const SExpect kQuestion{EOutcome::Question};
const SExpect kNothing{EOutcome::Nothing};
const SExpect kWalk = Ordered(WALK_STATE, "IdeasWalk");

struct SOrderCase
{
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must be unique within the table.
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; what they
    // need comes through the fixture passed in. Because they take auto&, a call with explicit
    // template arguments has to be written t.template AddObject.
    void (*arrange)(TerrainInputTest&);
    SExpect expect;
};

// GoogleTest finds this by argument lookup when it describes a failing parameter; without it the
// row would be printed as raw bytes. It has to stay in the same namespace as the type.
void PrintTo(const SOrderCase& c, std::ostream* out)
{
    *out << c.name;
}

void SetCellKind(TerrainInputTest& t, std::int32_t kind)
{
    // The indices are those of kTargetCell written out, so moving the target cell means changing
    // them too. Only the kind changes: on bare ground this gives a kind without an object behind
    // it.
    t.m_pWorld->m_CellGrid.At(5, 5).kind = kind;
}

// The clicked object, with a building of the other kind standing somewhere else.
void Beside(TerrainInputTest& t, std::int32_t kind, std::int32_t standing)
{
    t.AddObject(kind, kTargetCell);
    // The second building has no picture, so the mouse cannot hit it; its mere presence on the
    // island is what the row is about.
    t.AddObject(standing, kElsewhere, false);
}

void Permitted(TerrainInputTest& t, std::int32_t kind)
{
    // The permission is given for exactly the stage that is placed; the rows for a forbidden stage
    // use AddObject alone.
    t.m_pProfile->SetBuildPermission(kind, true);
    t.AddObject(kind, kTargetCell);
}

void Palm(TerrainInputTest& t, std::int32_t kind, float fruit)
{
    // The kind names the fruit and this field says how much hangs there. A banana palm with 0
    // therefore ends in a question, while one with 2 is gathered.
    t.AddObject<CPalmEntity>(kind, kTargetCell)->m_fFruit = fruit;
}

void Hut(TerrainInputTest& t, bool occupied)
{
    auto* hut = t.AddObject<CHutEntity>(HUT_2, kTargetCell);
    // Somewhere to stand at the door, so the sleeper keeps its way there.
    hut->m_ApproachCells = {CVector(kTargetCell.x, kTargetCell.y + 1.0f)};
    // One entry is enough to make the hut occupied, which turns the sleep order into a question.
    if (occupied)
        hut->m_Occupants.push_back(7);
}

// The island's stable, its nest or its lasso shown over the clicked cell. Its egg cell is (5, 17).
void Stable(TerrainInputTest& t, bool eggs, bool clickLasso, bool decoy)
{
    // The stable itself stands on the other site without a picture, so the click can only reach
    // the part that is shown over the target cell.
    auto* stable = t.AddObject<CStableEntity>(STABLE, kElsewhere, false);
    t.m_pWorld->m_pStable = stable;
    // The nest and the lasso have different types, so one branch is cast to the common base for
    // the conditional to have a type.
    CObject* clicked = clickLasso ? static_cast<CObject*>(stable->GetLasso()) : stable->GetNest();
    clicked->SetSpriteByName("Box");
    // Only the picture is moved under the mouse. The order still goes by the stable's own place,
    // which is why the rows expect cell (5, 17) for the eggs and (15, 12) for the decoy and not
    // the clicked (5, 5).
    clicked->SetWorldPosition(kTargetCell.x * 20.0f, kTargetCell.y * 20.0f);
    // Eggs turn the click on the nest into an order and, at the same time, make a click on the
    // lasso a question.
    if (eggs)
        stable->GetNest()->AddEggs();
    if (decoy)
        stable->GetLasso()->ShowDecoy();
}

void Garden(TerrainInputTest& t, std::uint32_t growState, bool mill)
{
    // Ripeness and a mill are both needed for the harvest; the rows leave out one at a time and
    // expect the question.
    t.AddObject<CGardenEntity>(GARTEN, kTargetCell)->SetState(growState);
    if (mill)
        t.AddObject(MILL, kElsewhere, false);
}

void Water(TerrainInputTest& t, bool well)
{
    SetCellKind(t, DEEP_WATER);
    // Follows the change of kind, so that the shore cells are collected from an island that
    // already has this water.
    t.m_pWorld->CollectShoreCells();
    if (well)
        t.AddObject(WELL, kElsewhere, false);
}

// A deck cell keeps no kind of its own; a post cell carries the bridge's kind.
void Bridge(TerrainInputTest& t, bool deck)
{
    // AddObject writes the bridge's kind into the cell, which is the post; clearing the kind
    // afterwards makes the same object a deck and the click a walk.
    t.AddObject(BRIDGE, kTargetCell);
    if (deck)
        SetCellKind(t, NONE);
}

void Camp(TerrainInputTest& t, const CVector& cell, bool lit, bool clickable)
{
    auto* camp = t.AddObject<CCampEntity>(CAMP, cell, clickable);
    // The fire is lit after the camp has been placed in the world, as it would be in play.
    if (lit)
        camp->LightFire();
}

void Fern(TerrainInputTest& t, bool shaman, bool lit, std::int32_t stock)
{
    // AddLoose returns the item with its own type, so the flag can be set in the same statement.
    t.AddLoose(new CGrassEntity(), t.m_pWorld->m_Grass)->m_bShaman = shaman;
    Camp(t, kElsewhere, lit, false);
    // The rows bracket the stock's limit: with 4 the fern is still taken, with 5 the click is
    // answered by a question.
    t.m_pProfile->m_Cargo.AddGrass(stock);
}

void IllPersonAtCamp(TerrainInputTest& t, bool ill, std::int32_t stock)
{
    Camp(t, kTargetCell, false, true);
    // Changes the first human of the world, so the clicking person has to be added before the
    // scene is arranged, and before anybody else.
    t.m_pWorld->m_Humans.front()->SetIll(ill);
    t.m_pProfile->m_Cargo.AddGrass(stock);
}

void PreciousStone(TerrainInputTest& t, bool hidden, bool shamanHut)
{
    t.AddLoose(new CPuzzlePartEntity(), t.m_pWorld->m_PuzzleParts)->m_bHidden = hidden;
    // The hut only has to exist, so it gets no picture; without it the same stone ends in a
    // question.
    if (shamanHut)
        t.AddObject(HUT_SHAMAN, kElsewhere, false);
}

// A building people serve themselves at, with a cell to stand at below it.
void Served(TerrainInputTest& t, std::int32_t kind)
{
    // The cell below the target, (5, 6), is where the person stands to be served.
    t.AddObject(kind, kTargetCell)->m_ApproachCells = {CVector(kTargetCell.x, kTargetCell.y + 1.0f)};
}

// The tribe craves bananas alone, so the person thinks of them.
void FoodDepot(TerrainInputTest& t)
{
    // With coconuts switched off the remaining wish is bananas, which fixes the expected bubble to
    // "IdeasEatBanan" instead of leaving it to a choice.
    Served(t, HUT_DEPOT_EAT);
    t.m_pProfile->m_Cargo.SetWantEat(WANT_EAT_COCO, false);
}

void Kindergarten(TerrainInputTest& t)
{
    auto* kindergarten = t.AddObject<CKinderGartenEntity>(KINDER_GARTEN, kElsewhere, false);
    // The target belongs to the kindergarten's ground although the building stands elsewhere and
    // cannot be hit. The same click sends a child of 5 there and lets a grown person walk.
    kindergarten->m_Cells = {kElsewhere, kTargetCell};
    t.m_pWorld->m_pKinderGarten = kindergarten;
}

// The kindergarten itself clicked; its ground lies elsewhere.
void KindergartenClicked(TerrainInputTest& t)
{
    auto* kindergarten = t.AddObject<CKinderGartenEntity>(KINDER_GARTEN, kTargetCell);
    // The clicked cell is kept out of the ground list, so the child's way there comes from hitting
    // the building and not from its ground.
    kindergarten->m_Cells = {kElsewhere};
    t.m_pWorld->m_pKinderGarten = kindergarten;
}

// A bare palm and a stone object on the same cell.
void PalmAndStone(TerrainInputTest& t, float palmDepth, float stoneDepth)
{
    // The stone comes second and therefore owns the grid cell. With depths 2 and 1 the palm is
    // still chopped, so depth decides and not the grid; with 1 and 1 the later stone wins.
    t.AddObject(PALM_1_EMPTY, kTargetCell, true, palmDepth);
    t.AddObject(STONE, kTargetCell, true, stoneDepth);
}

// A row gives a name, a scene around cell (5, 5) and the expected result of one click at (110,
// 110). The clicker is 20 years old and no shaman unless the row says otherwise. Rows that share a
// scene and differ in one condition mark where an order turns into a refusal.
const SOrderCase kOrderCases[] = {
    {"BarePalmIsChopped", [](auto& t) { Palm(t, PALM_2_EMPTY, 0.0f); }, Ordered(CHOP_STATE, "IdeasChop")},
    {"BananasAreGathered", [](auto& t) { Palm(t, PALM_1_BANAN, 2.0f); },
     Ordered(GATHER_FRUITS_BANANAS, "IdeasCollectBanan").Closes(HINT_FAST_FRUIT_TREE)},
    {"BananaPalmWithoutFruit", [](auto& t) { Palm(t, PALM_3_BANAN, 0.0f); }, kQuestion},
    {"BananaCellWithoutPalmObject", [](auto& t) { SetCellKind(t, PALM_1_BANAN); },
     Ordered(GATHER_FRUITS_BANANAS, "IdeasCollectBanan")},
    {"CoconutsAreGathered", [](auto& t) { Palm(t, PALM_3_COCO, 1.0f); },
     Ordered(GATHER_FRUITS_COCO, "IdeasCollectCoconut").Closes(HINT_FAST_COCONUT_TREE)},
    {"CoconutPalmWithoutFruit", [](auto& t) { Palm(t, PALM_2_COCO, 0.0f); }, kQuestion},
    {"AdultSleepsInAnEmptyHut", [](auto& t) { Hut(t, false); }, Queued(SLEEPING_STATE, "IdeasSleep")},
    {"HutSomebodySleepsIn", [](auto& t) { Hut(t, true); }, kQuestion},
    {"ChildAtAnEmptyHut", [](auto& t) { Hut(t, false); }, kQuestion.TooYoung(5.0f)},
    {"HutCellWithoutHutObject", [](auto& t) { SetCellKind(t, HUT_1); }, kQuestion},
    {"StageAlwaysPermitted", [](auto& t) { t.AddObject(HUT_2_BASIS_1, kTargetCell); },
     Ordered(BUILD_STATE, "IdeasBuild")},
    {"StagePermittedByTheProfile", [](auto& t) { Permitted(t, WATER_TOWER_BASIS_1); },
     Ordered(BUILD_STATE, "IdeasBuild").Closes(HINT_FAST_WATER_TOWER)},
    {"StageTheProfileForbids", [](auto& t) { t.AddObject(HUT_DEPOT_EAT_BASIS_1, kTargetCell); }, kQuestion},
    {"ShamanHutStagePermitted", [](auto& t) { Permitted(t, HUT_SHAMAN_BASIS_2); },
     Ordered(BUILD_STATE, "IdeasBuild")},
    {"ShamanHutStageForbidden", [](auto& t) { t.AddObject(HUT_SHAMAN_BASIS_2, kTargetCell); }, kQuestion},
    {"AdultEatsAtTheFoodDepot", [](auto& t) { FoodDepot(t); }, Queued(EAT_STATE, "IdeasEatBanan")},
    {"ChildAtTheFoodDepot", [](auto& t) { FoodDepot(t); }, kQuestion.TooYoung(9.9f)},
    {"AdultDrinksAtTheWell", [](auto& t) { Served(t, WELL); }, Queued(DRINK_STATE, "IdeasDrink").Aged(10.0f)},
    {"ChildAtTheWell", [](auto& t) { Served(t, WELL); }, kQuestion.TooYoung(5.0f)},
    {"ChildGoesToTheKindergarten", [](auto& t) { KindergartenClicked(t); },
     Queued(WALK_KINDERGARTEN_STATE, "IdeasWalkKindergarten").Aged(5.0f)},
    {"AdultAtTheKindergarten", [](auto& t) { t.AddObject(KINDER_GARTEN, kTargetCell); }, kQuestion},
    {"Stable", [](auto& t) { t.template AddObject<CStableEntity>(STABLE, kTargetCell); }, kQuestion},
    {"Shipyard", [](auto& t) { t.AddObject(SHIPYARD, kTargetCell); }, kQuestion},
    {"WaterTower", [](auto& t) { t.AddObject(WATER_TOWER, kTargetCell); }, kQuestion},
    {"TotemIcon", [](auto& t) { t.AddObject(TOTEM_ICON_BRICK, kTargetCell); }, kQuestion},
    {"EggsAreTakenAtTheNestsEggCell", [](auto& t) { Stable(t, true, false, false); },
     Ordered(CURTSEY_EGGS, "IdeasCollectEgg").At(CVector(5.0f, 17.0f))},
    {"NestWithoutEggs", [](auto& t) { Stable(t, false, false, false); }, kQuestion},
    {"BananasForTheDecoy", [](auto& t) { Stable(t, false, true, false); },
     Ordered(GATHER_BANAN_FOR_DECOY, "IdeasTake").At(kElsewhere)},
    {"LassoHoldsADecoy", [](auto& t) { Stable(t, false, true, true); }, kQuestion},
    {"LassoWhileTheNestHasEggs", [](auto& t) { Stable(t, true, true, false); }, kQuestion},
    {"RipeGardenWithAMill", [](auto& t) { Garden(t, CGardenEntity::kRipe, true); },
     Ordered(PLANT_COLLECT_STATE, "IdeasCollectCorn")},
    {"RipeGardenWithoutAMill", [](auto& t) { Garden(t, CGardenEntity::kRipe, false); }, kQuestion},
    {"GreenGardenWithAMill", [](auto& t) { Garden(t, 1, true); }, kQuestion},
    {"MillWithAnOven", [](auto& t) { Beside(t, MILL, OVEN); }, Ordered(CARRY_MEAL_STATE, "IdeasGivePutMeal")},
    {"MillWithoutAnOven", [](auto& t) { t.AddObject(MILL, kTargetCell); }, kQuestion},
    {"OvenWithBread", [](auto& t) { t.template AddObject<COvenEntity>(OVEN, kTargetCell)->SetBreadCount(2); },
     Ordered(CARRY_BAKE_STATE, "IdeasGivePutBread")},
    {"OvenWithMealStillToBake",
     [](auto& t) { t.template AddObject<COvenEntity>(OVEN, kTargetCell)->SetMealCount(2); }, kQuestion},
    {"OvenWithoutBread", [](auto& t) { t.template AddObject<COvenEntity>(OVEN, kTargetCell); }, kQuestion},
    {"ChildOnTheSwing", [](auto& t) { t.template AddObject<CSwingEntity>(SWING, kTargetCell); },
     Ordered(SWING_STATE, "IdeasSwing").Aged(9.0f)},
    {"AdultAtTheSwing", [](auto& t) { t.template AddObject<CSwingEntity>(SWING, kTargetCell); }, kQuestion},
    {"StoneIsQuarried", [](auto& t) { SetCellKind(t, STONE); }, Ordered(QUARRY_STONE, "IdeasStones")},
    {"BareRockSaysItIsNoQuarry", [](auto& t) { SetCellKind(t, IMPASSABILITY); },
     kQuestion.Because("REFUSED_SOLID_ROCK")},
    {"WaterWithoutAWellIsDrunk", [](auto& t) { Water(t, false); }, Ordered(DRINK_FROM_RIVER, "IdeasDrink")},
    {"WaterWithAWellIsFished", [](auto& t) { Water(t, true); }, Ordered(FISH_STATE, "IdeasFish")},
    {"BridgeDeckIsWalkedOn", [](auto& t) { Bridge(t, true); }, kWalk},
    {"BridgePost", [](auto& t) { Bridge(t, false); }, kNothing},
    {"TotemIsPlayed", [](auto& t) { t.AddObject(TOTEM_2, kTargetCell); },
     Ordered(PLAY_TOTEM_STATE, "IdeasGame")},
    {"FirstTotemStagePermitted", [](auto& t) { Permitted(t, TOTEM_1_BASIS_1); },
     Ordered(BUILD_STATE, "IdeasBuild").Closes(HINT_FAST_TOTEM_1)},
    {"ThirdTotemStageForbidden", [](auto& t) { t.AddObject(TOTEM_3_BASIS_1, kTargetCell); }, kQuestion},
    {"SecondTotemSecondStage", [](auto& t) { t.AddObject(TOTEM_2_BASIS_2, kTargetCell); },
     Ordered(BUILD_STATE, "IdeasBuild")},
    {"PreciousStoneWithAShamanHut", [](auto& t) { PreciousStone(t, false, true); },
     Ordered(CURTSEY_PRECIOUS_STONE, "IdeasTake")},
    {"PreciousStoneWithoutAShamanHut", [](auto& t) { PreciousStone(t, false, false); }, kQuestion},
    {"HiddenPreciousStoneIsNotPicked", [](auto& t) { PreciousStone(t, true, true); }, kWalk},
    {"SkinsAreTaken", [](auto& t) { t.AddLoose(new CSkinesEntity(), t.m_pWorld->m_Skins); },
     Ordered(CURTSEY_SKINS, "IdeasTake")},
    {"HiddenSkinsAreNotPicked",
     [](auto& t) { t.AddLoose(new CSkinesEntity(), t.m_pWorld->m_Skins)->m_bHidden = true; }, kWalk},
    {"IllPersonEatsGrassAtTheCamp", [](auto& t) { IllPersonAtCamp(t, true, 1); },
     Ordered(EAT_HEALTH_GRASS, "IdeasEatGrass")},
    {"HealthyPersonAtTheCamp", [](auto& t) { IllPersonAtCamp(t, false, 1); }, kQuestion},
    {"IllPersonAtTheCampWithoutGrass", [](auto& t) { IllPersonAtCamp(t, true, 0); }, kQuestion},
    {"ShamanLightsTheFire", [](auto& t) { Camp(t, kTargetCell, false, true); },
     Ordered(FIRE_CAMP, "IdeasFire").Shaman()},
    {"ShamanAtABurningCamp", [](auto& t) { Camp(t, kTargetCell, true, true); }, kQuestion.Shaman()},
    {"ToolsArePickedUp", [](auto& t) { t.AddLoose(new CToolsEntity(TOOLS_BAG), t.m_pWorld->m_Tools); },
     Ordered(CURTSEY_TOOLS, "IdeasTake")},
    {"ChildAtTools", [](auto& t) { t.AddLoose(new CToolsEntity(TOOLS_BAG), t.m_pWorld->m_Tools); },
     kQuestion.TooYoung(5.0f)},
    {"YouthAtAStage", [](auto& t) { t.AddObject(HUT_2_BASIS_1, kTargetCell); }, kQuestion.TooYoung(14.0f)},
    {"ToolsStillFadingInAreNotPicked",
     [](auto& t) { t.AddLoose(new CToolsEntity(TOOLS_BAG), t.m_pWorld->m_Tools)->SetAlpha(0.5f); }, kWalk},
    {"FernWithALitCampAndRoomInStock", [](auto& t) { Fern(t, false, true, 4); },
     Ordered(CURTSEY_GRASS, "IdeasTake")},
    {"FernWithAFullStock", [](auto& t) { Fern(t, false, true, 5); }, kQuestion},
    {"FernWithACampNotLit", [](auto& t) { Fern(t, false, false, 0); }, kQuestion},
    {"ShamanEatsTheFernOfLongevity", [](auto& t) { Fern(t, true, false, 0); },
     Ordered(EAT_LONGEVITY_GRASS, "IdeasTake").Shaman()},
    {"OthersMayNotEatTheFernOfLongevity", [](auto& t) { Fern(t, true, true, 0); }, kQuestion},
    {"OutsideTheGrid", [](auto& t) { t.m_pWorld->ResizeGrids(80, 80); }, kNothing},
    {"PterodactylNest", [](auto& t) { t.AddObject(PTERODACTYL_NEST, kTargetCell); }, kNothing},
    {"OpenGroundIsWalkedOn", [](auto&) {}, kWalk},
    {"WoodDepotIsWalkedTo", [](auto& t) { t.AddObject(HUT_DEPOT_WOOD, kTargetCell); }, kWalk},
    {"ChildOnKindergartenGround", [](auto& t) { Kindergarten(t); },
     Queued(WALK_KINDERGARTEN_STATE, "IdeasWalkKindergarten").Aged(5.0f)},
    {"AdultOnKindergartenGround", [](auto& t) { Kindergarten(t); }, kWalk},
    {"DeeperOfTwoObjectsIsTheTarget", [](auto& t) { PalmAndStone(t, 2.0f, 1.0f); },
     Ordered(CHOP_STATE, "IdeasChop")},
    {"LaterOfTwoEquallyDeepObjectsIsTheTarget", [](auto& t) { PalmAndStone(t, 1.0f, 1.0f); },
     Ordered(QUARRY_STONE, "IdeasStones")},
    {"ObjectDeeperThanTheFernWins",
     [](auto& t)
     {
         // Mixes the two ways of placing: the palm comes from the grids at depth 3 and the fern
         // from its loose list at depth 2, so the comparison runs across both kinds of thing.
         t.AddObject(PALM_1_EMPTY, kTargetCell, true, 3.0f);
         t.AddLoose(new CGrassEntity(), t.m_pWorld->m_Grass, 2.0f);
     },
     Ordered(CHOP_STATE, "IdeasChop")},
};

// The fixture keeps its own base and gains the parameter through WithParamInterface, so the plain
// tests and the table share one setup.
class TerrainOrderTableTest : public TerrainInputTest, public ::testing::WithParamInterface<SOrderCase>
{
};

// Sets up the person first, then the scene, then a hint if the row names one, and clicks once.
// What is expected of the queue, bubble, sound and refusal depends on the outcome.
TEST_P(TerrainOrderTableTest, ClickedKindGivesItsOrder)
{
    const SOrderCase& c = GetParam();
    const SExpect& e = c.expect;
    CHumanEntity* person = AddPerson(kPersonPosition, e.age);
    person->SetShaman(e.shaman);
    person->SetSelected(true);
    // A grown person is in love when the click comes: an order takes the place of that, a need of the
    // person's own goes before it. A child is never in love.
    if (e.age >= 10.0f)
        person->AddCommand(std::make_unique<SHumanCommand>(1, IN_LOVE_STATE, std::optional<std::int32_t>(7)));
    // Runs after the person was added and selected, since the camp scene reaches for the first
    // human.
    c.arrange(*this);
    // The window goes up just before the click, so its absence afterwards is the order's doing.
    if (e.hint != HINT_NONE)
        OpenWorldHint(e.hint);

    // An ordered person stands still through the click's frame, so the order is seen as it was
    // given, before the person sets about it; so does a child, which would otherwise find itself
    // something to play at.
    if (e.outcome == EOutcome::Ordered || e.outcome == EOutcome::Queued || e.age < 10.0f)
        person->Pause();
    m_Session.Click(kTargetX, kTargetY);

    // Rows without a hint pass here at once; for the others the world must have no open hint left.
    EXPECT_TRUE(e.hint == HINT_NONE || m_pWorld->GetCurrentHint() == nullptr);
    // A reference to the person's live queue, so it shows the state after the click.
    const auto& commands = person->GetCommands();
    switch (e.outcome)
    {
    case EOutcome::Ordered:
        // Exactly one command: a grown person had the love command queued, so a size of 1 proves
        // that the order replaced it and did not join it.
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands.front()->state, 1);
        EXPECT_EQ(commands.front()->humanState, e.state);
        // The command stores a cell and not pixels, so it is compared with the row's cell, (5, 5)
        // unless At changed it.
        EXPECT_EQ(commands.front()->pos.x, e.cell.x);
        EXPECT_EQ(commands.front()->pos.y, e.cell.y);
        EXPECT_EQ(person->GetIdea(), e.idea);
        // The bubble is set for three seconds and has already run for the frames of the click,
        // hence the tolerance of 0.05.
        EXPECT_NEAR(person->GetIdeaTime(), 3.0f, 0.05f);
        break;
    case EOutcome::Queued:
        // A need goes in front and whatever was queued may stay behind it, so only the head is
        // compared and not the size.
        ASSERT_FALSE(commands.empty());
        EXPECT_EQ(commands.front()->humanState, e.state);
        EXPECT_EQ(person->GetIdea(), e.idea);
        break;
    case EOutcome::Question:
        // Grown people had a love command before the click, so an empty queue also says that this
        // one is gone.
        EXPECT_TRUE(commands.empty());
        EXPECT_EQ(person->GetIdea(), "IdeasQuestion");
        EXPECT_NEAR(person->GetIdeaTime(), 3.0f, 0.05f);
        EXPECT_TRUE(Heard("Question", *person));
        // Tells one refusal from another: the bubble and the sound are the same whether the person
        // is too young, the rock is solid or nothing is there.
        EXPECT_EQ(person->GetRefusal(), e.reason);
        break;
    case EOutcome::Nothing:
        EXPECT_TRUE(commands.empty());
        EXPECT_EQ(person->GetIdea(), "");
        // Silence matters here, since an empty queue alone would look the same as a refused order.
        EXPECT_FALSE(Heard("Question", *person));
        break;
    }
    // Holds for all four outcomes: neither an order nor a refusal takes the selection away.
    EXPECT_TRUE(person->IsSelected());
}

INSTANTIATE_TEST_SUITE_P(Rows, TerrainOrderTableTest, ::testing::ValuesIn(kOrderCases),
                         [](const ::testing::TestParamInfo<SOrderCase>& info) { return info.param.name; });

// Clicks ------------------------------------------------------------------------------------------

TEST_F(TerrainInputTest, PressAndReleaseCloserThanTenPixelsIsAClick)
{
    struct SCase
    {
        float pressX, pressY;
        float releaseX, releaseY;
        bool dragStarted;
        bool click;
    };
    // The limit is exclusive: 9.9 pixels across is a click, exactly 10 is not, in either
    // direction. The last two rows release at the same place, but a press at y 468 starts no drag
    // while 467 does, and without a drag there is no click even at 7 pixels.
    const SCase cases[] = {
        {205.0f, 460.0f, 214.9f, 460.0f, true, true},   {205.0f, 460.0f, 215.0f, 460.0f, true, false},
        {205.0f, 460.0f, 205.0f, 450.0f, true, false},  {205.0f, 467.0f, 205.0f, 461.0f, true, true},
        {205.0f, 468.0f, 205.0f, 461.0f, false, false},
    };
    // The body covers x 190 to 220 and y 425 to 520, so all the points of the table lie on the
    // person and a missing selection cannot come from missing the picture.
    CHumanEntity* person = AddPerson(CVector(205.0f, 470.0f), 20.0f);
    for (const SCase& c : cases)
    {
        // The person is shared by the rows, so a selection left from the row before has to go
        // first.
        person->SetSelected(false);
        Press(c.pressX, c.pressY);
        EXPECT_EQ(m_pWorld->m_pDragController != nullptr, c.dragStarted) << c.pressY;
        Release(c.releaseX, c.releaseY);
        EXPECT_EQ(person->IsSelected(), c.click) << c.releaseX << ", " << c.releaseY;
        // The world lets go of the drag in the release frame; the count of drag entities is looked
        // at one frame later, when the entity itself has gone.
        EXPECT_EQ(m_pWorld->m_pDragController, nullptr);
        m_Session.Step();
        EXPECT_EQ(CChooseRegionEntity::GetDragCount(), 0);
    }
}

// A hint that holds the view stops the scrolling, but the drag keeps following the mouse, so the
// island does not jump once the hint goes.
TEST_F(TerrainInputTest, DragMovesTheIslandWithTheMouseUnlessAHintHoldsIt)
{
    // Stands under the point of the press, so the test can also show that a long drag does not
    // select the person it began on.
    CHumanEntity* person = AddPerson(CVector(400.0f, 330.0f), 20.0f);
    OpenWorldHint(HINT_FAST_DESELECT_HUMAN);
    Press(400.0f, 300.0f);
    m_Session.MoveMouse(350.0f, 280.0f);
    m_Session.Step();
    // The mouse went 50 left and 20 up, but the hint holds the view and the island stays at 0.
    EXPECT_EQ(m_pWorld->m_fX, 0.0f);
    EXPECT_EQ(m_pWorld->m_fY, 0.0f);

    ASSERT_TRUE(m_pWorld->CloseHint(HINT_FAST_DESELECT_HUMAN));
    m_Session.MoveMouse(340.0f, 275.0f);
    m_Session.Step();
    // Measured from the last mouse place and not from the press: 350 to 340 is -10 and 280 to 275
    // is -5. Had the held part been kept, the island would have jumped by -60 and -25.
    EXPECT_EQ(m_pWorld->m_fX, -10.0f);
    EXPECT_EQ(m_pWorld->m_fY, -5.0f);
    m_Session.MoveMouse(320.0f, 265.0f);
    m_Session.Step();
    // Adds the next move to the last one: -10 - 20 = -30 and -5 - 10 = -15.
    EXPECT_EQ(m_pWorld->m_fX, -30.0f);
    EXPECT_EQ(m_pWorld->m_fY, -15.0f);

    Release(320.0f, 265.0f);
    EXPECT_FALSE(person->IsSelected());
    EXPECT_EQ(m_pWorld->m_pDragController, nullptr);
}

TEST_F(TerrainInputTest, OnlyADragLongerThanTenPixelsClosesTheHoldHint)
{
    struct SCase
    {
        float releaseX;
        bool closed;
    };
    // Exactly 10 pixels is not enough here and 10.5 is, so a movement of 10 is neither a click nor
    // a drag long enough for this hint.
    for (const SCase& c : {SCase{410.0f, false}, SCase{410.5f, true}})
    {
        CHintGlobalScreen* hint = OpenWorldHint(HINT_FAST_HOLD_LEFT_CLICK);
        Press(400.0f, 300.0f);
        Release(c.releaseX, 300.0f);
        m_Session.Step();
        EXPECT_EQ(m_pWorld->GetCurrentHint() == nullptr, c.closed) << c.releaseX;
        // The list is emptied before the window is killed, so the world holds no pointer to it
        // when the next round opens its own.
        m_pWorld->m_OpenHints.clear();
        hint->Kill();
        m_Session.Step();
    }
}

TEST_F(TerrainInputTest, DeeperPersonWinsTheClickAndTheLaterOneOnATie)
{
    struct SCase
    {
        float firstDepth;
        float secondDepth;
        bool secondSelected;
    };
    const SCase cases[] = {{1.0f, 2.0f, true}, {2.0f, 1.0f, false}, {1.5f, 1.5f, true}};
    // The bodies cover x 285 to 315 and 295 to 325, so the click at x 305 hits both and only depth
    // or order can decide.
    CHumanEntity* first = AddPerson(CVector(300.0f, 300.0f), 20.0f);
    CHumanEntity* second = AddPerson(CVector(310.0f, 300.0f), 20.0f);
    for (const SCase& c : cases)
    {
        first->SetSelected(false);
        second->SetSelected(false);
        first->SetDepth(c.firstDepth);
        second->SetDepth(c.secondDepth);
        m_Session.Click(305.0f, 280.0f);
        EXPECT_EQ(second->IsSelected(), c.secondSelected) << c.firstDepth << " " << c.secondDepth;
        // Together with the line above this demands that exactly one of the two is selected.
        EXPECT_NE(first->IsSelected(), c.secondSelected) << c.firstDepth << " " << c.secondDepth;
    }
}

TEST_F(TerrainInputTest, SelectingAPersonClearsOtherSelectionsAndOrdersNobody)
{
    CHumanEntity* clicked = AddPerson(CVector(300.0f, 300.0f), 20.0f);
    CHumanEntity* before = AddPerson(kPersonPosition, 20.0f);
    before->SetSelected(true);
    // An object on the target cell that starts out selected, to show that choosing a person clears
    // objects as well as people.
    CObject* hut = AddObject(HUT_1, kTargetCell);
    hut->SetSelected(true);

    m_Session.Click(300.0f, 280.0f);

    EXPECT_TRUE(clicked->IsSelected());
    EXPECT_FALSE(before->IsSelected());
    EXPECT_FALSE(hut->m_bSelected);
    // The person selected before the click must not take it as an order to walk there.
    EXPECT_TRUE(before->GetCommands().empty());
    EXPECT_TRUE(clicked->GetCommands().empty());
}

struct SBlockCase
{
    const char* name;
    void (*arrange)(TerrainInputTest&);
    // Where the row clicks, since the task button lies elsewhere than the open ground.
    float x, y;
    bool ordered;
};

void PrintTo(const SBlockCase& c, std::ostream* out)
{
    *out << c.name;
}

class TerrainClickBlockTest : public TerrainInputTest, public ::testing::WithParamInterface<SBlockCase>
{
};

// Except for the task button, the rows click the same open ground. The first one shows that this
// click gives a walk, so where the walk is missing the arranged obstacle is the cause.
const SBlockCase kBlockCases[] = {
    {"NothingInTheWay", [](auto&) {}, kGroundX, kGroundY, true},
    {"GlideRuns",
     [](auto& t)
     {
         // The scene sets the world's pointer directly; a running glide of the view is recognised
         // by it.
         auto* glide = new CAnimationEffector();
         t.Manager().AddEntity(glide);
         t.m_pWorld->m_pGlideEffector = glide;
     },
     kGroundX, kGroundY, false},
    {"BuildingBeingPlaced",
     [](auto& t)
     {
         // A bare entity is enough, because the world only has to have something in its placement
         // slot.
         auto* ghost = new CEntity();
         t.Manager().AddEntity(ghost);
         t.m_pWorld->m_pPlacementGhost = ghost;
     },
     kGroundX, kGroundY, false},
    {"GameWithItsIslandScreen", [](auto& t) { t.StartGame(); }, kGroundX, kGroundY, true},
    {"OnTheTaskButton", [](auto& t) { t.StartGameOnAWholeIslandScreen(); }, 50.0f, 20.0f, false},
    {"GameWithoutAnIslandScreen", [](auto& t) { t.Manager().AddEntity(new CPlayScreen()); }, kGroundX,
     kGroundY, false},
    {"OtherHintWindowOpen", [](auto& t) { t.Manager().AddEntity(new CHintGlobalScreen()); }, kGroundX,
     kGroundY, false},
    {"WorldsOwnHintOpen", [](auto& t) { t.OpenWorldHint(HINT_FAST_SELECT_ANOTHER_HUMAN); }, kGroundX,
     kGroundY, true},
};

TEST_P(TerrainClickBlockTest, ClickOrdersOnlyWhileTheIslandAcceptsIt)
{
    const SBlockCase& c = GetParam();
    CHumanEntity* person = AddPerson(kPersonPosition, 20.0f);
    person->SetSelected(true);
    c.arrange(*this);

    m_Session.Click(c.x, c.y);

    // Looks for the walk anywhere in the queue, as the person is not paused here and may add
    // something of its own.
    EXPECT_EQ(person->HasCommand(WALK_STATE), c.ordered);
}

INSTANTIATE_TEST_SUITE_P(Cases, TerrainClickBlockTest, ::testing::ValuesIn(kBlockCases),
                         [](const ::testing::TestParamInfo<SBlockCase>& info) { return info.param.name; });

TEST_F(TerrainInputTest, CoupleOnItsWayToBedIgnoresClicksOnlyWhileTheTribeHasNoChild)
{
    struct SCase
    {
        std::int32_t need;
        bool child;
        bool obeys;
    };
    // Both steps of the couple's need ignore the click in a tribe without a child; the third row
    // repeats the first with a child present and expects obedience.
    const SCase cases[] = {
        {INTERCOURSE_STATE, false, false}, {SEX_STATE, false, false}, {INTERCOURSE_STATE, true, true}};
    for (const SCase& c : cases)
    {
        CHumanEntity* person = AddPerson(kPersonPosition, 20.0f);
        CHumanEntity* partner = AddPerson(CVector(100.0f, 380.0f), 20.0f);
        person->SetSelected(true);
        // Under way, so the person is not sent to a hut this island does not have.
        auto need = std::make_unique<SHumanCommand>(0, c.need, std::optional<std::int32_t>(partner->GetId()));
        // Set before the command is handed over, because ownership moves into the queue with it.
        need->SetStarted(true);
        person->AddCommand(std::move(need));
        // The row's child is the only one on the island, since the people of earlier rounds are
        // removed; null when the row wants none.
        CHumanEntity* child = c.child ? AddPerson(CVector(560.0f, 200.0f), 5.0f) : nullptr;

        m_Session.Click(kGroundX, kGroundY);

        // Queued into an empty queue, the need brought a walk to the person's own cell along, so the
        // head of the queue tells the click's walk apart.
        const auto& commands = person->GetCommands();
        ASSERT_FALSE(commands.empty()) << c.need;
        // An obeyed click puts its walk at the head; an ignored one leaves the need there.
        EXPECT_EQ(commands.front()->humanState, c.obeys ? WALK_STATE : c.need) << c.need;
        EXPECT_EQ(person->HasCommand(c.need), !c.obeys) << c.need;
        // The tribe is emptied between rounds, or a child or a selected person left behind would
        // change the next one. The entry for the child can be null.
        for (const CHumanEntity* human : {person, partner, child})
        {
            if (human)
                m_pWorld->RemoveHuman(human->GetId());
        }
        m_Session.Step();
    }
}

// Tools, build permissions and hints ------------------------------------------------------------

TEST_F(TerrainInputTest, MissingToolSoundsTheAlarmAndOpensTheHintPointingAtThePerson)
{
    StartGame();
    // The world's pending hints are replaced by this single lesson, so no other can open in its
    // place.
    m_pWorld->m_PendingHints = {HINT_FAST_NO_TOOLS};
    // SetUp gave the person's tribe all the tools; taking the axe away leaves the bare palm
    // without the tool for chopping.
    m_pProfile->SetToolOwned(TOOLS_AX, false);
    CHumanEntity* person = AddPerson(kPersonPosition, 20.0f);
    person->SetSelected(true);
    AddObject(PALM_1_EMPTY, kTargetCell);

    m_Session.Click(kTargetX, kTargetY);

    EXPECT_TRUE(person->GetCommands().empty());
    EXPECT_TRUE(Heard("Alarm", *person));
    EXPECT_EQ(person->GetRefusal(), "REFUSED_NO_TOOL");
    EXPECT_EQ(m_pWorld->GetGlideEffector(), nullptr) << "the view stays under the player's clicks";
    EXPECT_EQ(FindHintWindow(HINT_FAST_NO_TOOLS), nullptr) << "the lesson waits for the player to rest";
    // Just past the quiet time, so the lesson that was held back at the click can open now.
    m_Session.Advance(CPlayerAttention::kQuietSeconds + 0.1f);
    const CHintGlobalScreen* hint = FindHintWindow(HINT_FAST_NO_TOOLS);
    ASSERT_NE(hint, nullptr);
    // The window remembers whom it is about, and its pointer is aimed at the person who was
    // refused.
    EXPECT_EQ(hint->m_pTarget.Get(), person);
    EXPECT_NE(hint->GetPointer(), nullptr);
    EXPECT_TRUE(hint->IsClickToContinue());
}

TEST_F(TerrainInputTest, ForbiddenStageShowsTheNoBuildMarkAndOnlyBuildingsAskForTheHint)
{
    struct SCase
    {
        std::int32_t kind;
        bool hint;
    };
    // All three stages are forbidden and get the mark and the question; only the food depot also
    // asks for the lesson.
    const SCase cases[] = {
        {HUT_DEPOT_EAT_BASIS_1, true}, {TOTEM_3_BASIS_1, false}, {HUT_SHAMAN_BASIS_2, false}};
    StartGame();
    CHumanEntity* person = AddPerson(kPersonPosition, 20.0f);
    for (const SCase& c : cases)
    {
        // Put back in each round, so the result does not depend on whether the round before used
        // the lesson up.
        m_pWorld->m_PendingHints = {HINT_FAST_NO_BUILD};
        person->SetSelected(true);
        CObject* stage = AddObject(c.kind, kTargetCell);

        m_Session.Click(kTargetX, kTargetY);

        // The mark is checked directly after the click, the hint only after the pause, because the
        // two do not appear together.
        EXPECT_NE(stage->m_pNoBuildMark, nullptr) << c.kind;
        EXPECT_EQ(person->GetIdea(), "IdeasQuestion") << c.kind;
        // The lesson comes once the player has rested.
        m_Session.Advance(CPlayerAttention::kQuietSeconds + 0.1f);
        CHintGlobalScreen* hint = FindHintWindow(HINT_FAST_NO_BUILD);
        EXPECT_EQ(hint != nullptr, c.hint) << c.kind;
        if (hint)
            hint->Remove();
        // The cell has to be free before the next stage is placed there; otherwise two stages
        // would lie under the same click.
        ASSERT_TRUE(m_pWorld->RemoveObjectAt(kTargetCell));
        m_Session.Step();
    }
}

// The lesson names one helper and closes once that helper is sent; a youth, who cannot build yet, is
// never the one named, so it cannot hold the lesson open for good.
TEST_F(TerrainInputTest, ShamanHutHelpHintClosesOnceTheHelperItNamesIsSent)
{
    struct SCase
    {
        float helperAge;
        bool closed;
    };
    // The grown helper takes the order and the window closes; at 14 the order is refused, as in
    // the row YouthAtAStage, and the window stays.
    const SCase cases[] = {{20.0f, true}, {14.0f, false}};
    // With the permission given, age is the only thing that can keep a helper from building.
    m_pProfile->SetBuildPermission(HUT_SHAMAN_BASIS_2, true);
    AddObject<CHutShamanEntity>(HUT_SHAMAN_BASIS_2, kTargetCell);
    CHumanEntity* youth = AddPerson(CVector(560.0f, 200.0f), 14.0f);
    for (const SCase& c : cases)
    {
        CHumanEntity* helper = AddPerson(kPersonPosition, c.helperAge);
        // The lesson is listed as pending as well as open, so the world treats it as one still to
        // be settled.
        m_pWorld->m_PendingHints = {HINT_FAST_SHAMAN_HUT_HELP};
        CHintGlobalScreen* help = OpenWorldHint(HINT_FAST_SHAMAN_HUT_HELP);
        // It stands still, so its order is seen as given.
        helper->Pause();
        helper->SetSelected(true);

        m_Session.Click(kTargetX, kTargetY);

        EXPECT_EQ(helper->HasCommand(BUILD_STATE), c.closed) << c.helperAge;
        EXPECT_EQ(m_pWorld->GetCurrentHint() == nullptr, c.closed) << c.helperAge;
        // The bystander must not be sent in place of the selected helper.
        EXPECT_FALSE(youth->HasCommand(BUILD_STATE));
        // Taken off the world's list too, or the drag ending next frame would ask the gone window.
        if (!c.closed)
        {
            std::erase(m_pWorld->m_OpenHints, help);
            help->Remove();
        }
        // The helper stays on the island after its round, so it is deselected, or the next click
        // would give it an order too.
        helper->SetSelected(false);
        m_Session.Step();
    }
}

// The right button --------------------------------------------------------------------------------

TEST_F(TerrainInputTest, RightClickDeselectsPeopleAndSelectsTheDeepestObjectUnderTheMouse)
{
    struct SCase
    {
        float firstDepth;
        float secondDepth;
        bool secondSelected;
    };
    // The second row begins with the second object still selected from the first, so it also shows
    // that the old choice is cleared. Equal depth goes to the object added later.
    const SCase cases[] = {{1.0f, 2.0f, true}, {2.0f, 1.0f, false}, {1.0f, 1.0f, true}};
    CHumanEntity* person = AddPerson(kPersonPosition, 20.0f);
    CObject* first = AddObject(HUT_1, kTargetCell);
    CObject* second = AddObject(WELL, kTargetCell);
    // Lies far from the click and is selected anew each round, so only the clearing can take its
    // selection away.
    CObject* other = AddObject(OVEN, kFarAway);
    for (const SCase& c : cases)
    {
        person->SetSelected(true);
        other->SetSelected(true);
        first->SetDepth(c.firstDepth);
        second->SetDepth(c.secondDepth);

        RightClick(kTargetX, kTargetY);

        EXPECT_FALSE(person->IsSelected());
        EXPECT_FALSE(other->m_bSelected);
        EXPECT_EQ(second->m_bSelected, c.secondSelected) << c.firstDepth << " " << c.secondDepth;
        EXPECT_NE(first->m_bSelected, c.secondSelected) << c.firstDepth << " " << c.secondDepth;
    }
}

TEST_F(TerrainInputTest, RightClickClosesTheDeselectHint)
{
    OpenWorldHint(HINT_FAST_DESELECT_HUMAN);
    // Clicks empty ground with nobody selected, so closing the hint does not depend on an actual
    // deselection.
    RightClick(kGroundX, kGroundY);
    EXPECT_EQ(m_pWorld->GetCurrentHint(), nullptr);
}

TEST_F(TerrainInputTest, DuringTheSwingLessonsOnlyASwingStaysSelected)
{
    struct SCase
    {
        std::optional<std::int32_t> hint;
        std::int32_t kind;
        bool selected;
    };
    // Both swing lessons refuse a hut. Without a hint, or with one about something else, the same
    // hut can be selected.
    const SCase cases[] = {
        {HINT_FAST_SELECT_SWING, HUT_1, false}, {HINT_FAST_SELECT_SWING, SWING, true},
        {HINT_FAST_DELETE_SWING, HUT_1, false}, {std::nullopt, HUT_1, true},
        {HINT_FAST_MOVE_AROUND, HUT_1, true},
    };
    for (const SCase& c : cases)
    {
        CHintGlobalScreen* hint = c.hint ? OpenWorldHint(*c.hint) : nullptr;
        CObject* object = AddObject(c.kind, kTargetCell);

        RightClick(kTargetX, kTargetY);

        // The -1 only labels a row without a hint in the failure text.
        EXPECT_EQ(object->m_bSelected, c.selected) << c.kind << " " << c.hint.value_or(-1);
        ASSERT_TRUE(m_pWorld->RemoveObjectAt(kTargetCell));
        m_pWorld->m_OpenHints.clear();
        if (hint)
            hint->Kill();
        m_Session.Step();
    }
}

TEST_F(TerrainInputTest, RightClickDeselectsOnlyWhenTheShamanHutHelpIsNotWaiting)
{
    struct SCase
    {
        bool useHint;
        bool helpPending;
        bool canDeselect;
    };
    // Only hints in use together with the pending help hold the selection; the rows switch off one
    // condition at a time.
    const SCase cases[] = {{false, true, true}, {true, true, false}, {true, false, true}};
    CHumanEntity* person = AddPerson(kPersonPosition, 20.0f);
    for (const SCase& c : cases)
    {
        m_pProfile->use_hint = c.useHint;
        m_pWorld->m_PendingHints.clear();
        if (c.helpPending)
            m_pWorld->m_PendingHints.push_back(HINT_FAST_SHAMAN_HUT_HELP);
        person->SetSelected(true);

        // Asked before the click, so the rule and what the right button does are compared from the
        // same state.
        EXPECT_EQ(m_pWorld->CanDeselect(), c.canDeselect);
        RightClick(kGroundX, kGroundY);
        EXPECT_EQ(person->IsSelected(), !c.canDeselect);
    }
}

// The rest of the frame ---------------------------------------------------------------------------

TEST_F(TerrainInputTest, CurrentTaskIsTestedEachFrameOfAGameWithoutANewTaskWindow)
{
    LoadProbeTask();
    m_Session.Step(3);
    // The task is loaded but no game runs, so three frames pass without a call.
    EXPECT_EQ(m_TaskCalls.updates, 0);

    StartGame();
    m_Session.Step(3);
    // One update a frame: three steps give three calls.
    EXPECT_EQ(m_TaskCalls.updates, 3);

    auto* window = new CNewTaskScreen();
    Manager().AddEntity(window);
    m_Session.Step(3);
    // The count stands still at three while the new task window is open.
    EXPECT_EQ(m_TaskCalls.updates, 3);
}

// Every developer key at once, so any that acted would show.
void PressEveryDeveloperKey(QLMTest::CHeadlessSession& session)
{
    // Covers F1 to F11 and relies on their codes following one another. Nothing is released, so a
    // single frame sees the whole set held down.
    for (int key = QLMPlatform::KEY_F1; key <= QLMPlatform::KEY_F1 + 10; ++key)
        session.Press(key);
    session.Press(QLMPlatform::KEY_NUMLOCK);
    // Key codes are reached by distance from A, so 'N' is KEY_A + 13; this relies on the letters
    // being numbered in a row.
    for (const char letter : {'N', 'B', 'V', 'C', 'X', 'Z', 'A', 'W'})
        session.Press(QLMPlatform::KEY_A + (letter - 'A'));
    session.Step();
}

TEST_F(TerrainInputTest, WithDebugInfoZeroNoDeveloperKeyActs)
{
    // A running game, a loaded task and a selected person are all in place, so a key that acted
    // would have something to act on.
    StartGame();
    LoadProbeTask();
    CHumanEntity* person = AddPerson(kPersonPosition, 20.0f);
    person->SetSelected(true);
    SetDebugInfo(0);

    PressEveryDeveloperKey(m_Session);

    const SCargo& stock = m_pProfile->m_Cargo;
    EXPECT_EQ(stock.GetWood(), 0);
    EXPECT_EQ(stock.GetStones(), 0);
    EXPECT_EQ(stock.GetSkins(), 0);
    EXPECT_EQ(stock.GetBananas(), 0.0f);
    EXPECT_EQ(stock.GetGrass(), 0);
    EXPECT_EQ(person->m_fHunger, StructNeeds::kFull);
    EXPECT_EQ(person->GetAge(), 20.0f);
    // A stage that F11 would permit, as the test of the granting keys shows.
    EXPECT_FALSE(m_pProfile->IsBuildPermitted(HUT_DEPOT_EAT_BASIS_1));
    EXPECT_EQ(m_TaskCalls.completions, 0);
    // Covers the letter keys, whose mini-games are named MAGIC_PLACE.
    EXPECT_EQ(QLMTest::ReadFile(m_Session.Folder() + "app.log").find("MAGIC_PLACE"), std::string::npos);
}

TEST_F(TerrainInputTest, DeveloperKeysFillTheStockAndWearDownTheSelectedPeople)
{
    struct SCase
    {
        int function;
        std::int32_t wood, stones, skins;
        float food;
        std::int32_t grass;
        float hunger, tiredness, vivacity, thirst;
        float age;
    };
    // The first column is the number of the function key. F1, F2 and F4 add 50 of a material and
    // F3 adds 10 of each food and of grass. F5 takes 1 from all four needs, 7 - 1 = 6, F7 to F10
    // take it from one need each, and F6 adds 5 years.
    const SCase cases[] = {
        {1, 50, 0, 0, 0.0f, 0, 7.0f, 7.0f, 7.0f, 7.0f, 20.0f},
        {2, 0, 50, 0, 0.0f, 0, 7.0f, 7.0f, 7.0f, 7.0f, 20.0f},
        {3, 0, 0, 0, 10.0f, 10, 7.0f, 7.0f, 7.0f, 7.0f, 20.0f},
        {4, 0, 0, 50, 0.0f, 0, 7.0f, 7.0f, 7.0f, 7.0f, 20.0f},
        {5, 0, 0, 0, 0.0f, 0, 6.0f, 6.0f, 6.0f, 6.0f, 20.0f},
        {6, 0, 0, 0, 0.0f, 0, 7.0f, 7.0f, 7.0f, 7.0f, 25.0f},
        {7, 0, 0, 0, 0.0f, 0, 6.0f, 7.0f, 7.0f, 7.0f, 20.0f},
        {8, 0, 0, 0, 0.0f, 0, 7.0f, 6.0f, 7.0f, 7.0f, 20.0f},
        {9, 0, 0, 0, 0.0f, 0, 7.0f, 7.0f, 6.0f, 7.0f, 20.0f},
        {10, 0, 0, 0, 0.0f, 0, 7.0f, 7.0f, 7.0f, 6.0f, 20.0f},
    };
    CHumanEntity* selected = AddPerson(kPersonPosition, 20.0f);
    CHumanEntity* unselected = AddPerson(CVector(560.0f, 200.0f), 20.0f);
    selected->SetSelected(true);
    SetDebugInfo(1);
    // The frames of the tap wear the needs down and age the people by a hair.
    const float drift = 0.01f;
    for (const SCase& c : cases)
    {
        // A fresh stock and refilled people in each round make the expected numbers absolute and
        // independent of the keys before.
        m_pProfile->m_Cargo = SCargo();
        for (CHumanEntity* person : {selected, unselected})
        {
            person->Fill();
            person->SetAge(20.0f);
        }

        // The table counts from 1, so 1 gives KEY_F1 + 0.
        m_Session.Tap(QLMPlatform::KEY_F1 + c.function - 1);

        const SCargo& stock = m_pProfile->m_Cargo;
        EXPECT_EQ(stock.GetWood(), c.wood) << "F" << c.function;
        EXPECT_EQ(stock.GetStones(), c.stones) << "F" << c.function;
        EXPECT_EQ(stock.GetSkins(), c.skins) << "F" << c.function;
        for (const float food :
             {stock.GetBananas(), stock.GetCoco(), stock.GetFish(), stock.GetBake(), stock.GetEggs()})
            EXPECT_EQ(food, c.food) << "F" << c.function;
        EXPECT_EQ(stock.GetGrass(), c.grass) << "F" << c.function;
        // The person is read through its needs base, which holds the four values compared below.
        const StructNeeds& needs = *selected;
        EXPECT_NEAR(needs.m_fHunger, c.hunger, drift) << "F" << c.function;
        EXPECT_NEAR(needs.m_fTiredness, c.tiredness, drift) << "F" << c.function;
        EXPECT_NEAR(needs.m_fVivacity, c.vivacity, drift) << "F" << c.function;
        EXPECT_NEAR(needs.m_fThirst, c.thirst, drift) << "F" << c.function;
        EXPECT_NEAR(selected->GetAge(), c.age, drift) << "F" << c.function;
        // The person who is not selected keeps full needs and its age, whichever key was tapped.
        EXPECT_NEAR(unselected->m_fHunger, StructNeeds::kFull, drift) << "F" << c.function;
        EXPECT_NEAR(unselected->GetAge(), 20.0f, drift) << "F" << c.function;
    }
}

TEST_F(TerrainInputTest, DeveloperKeysGrantToolsAndPermissionsAndWinTheTask)
{
    LoadProbeTask();
    SetDebugInfo(1);

    m_Session.Tap(QLMPlatform::KEY_F1 + 10);
    for (std::int32_t tool = TOOLS_AX; tool <= TOOLS_LASSO; ++tool)
        EXPECT_TRUE(m_pProfile->HasTool(tool)) << tool;
    for (const std::int32_t kind : {HUT_1, HUT_DEPOT_EAT_BASIS_1, CAMP_BASIS_1, SWING, SHIPYARD_BASIS_1})
        EXPECT_TRUE(m_pProfile->IsBuildPermitted(kind)) << kind;
    // The key's grant stops short of the shaman hut, which stays forbidden.
    EXPECT_FALSE(m_pProfile->IsBuildPermitted(HUT_SHAMAN_BASIS_2));

    m_Session.Tap(QLMPlatform::KEY_NUMLOCK);
    // The task says it is complete whenever asked, so a count of 1 means that one tap asked it
    // once.
    EXPECT_EQ(m_TaskCalls.completions, 1);
}

// A mini-game's entry as these tests register it: a screen that knows which game made it.
class CMiniGameRecord : public CScreenEntity
{
public:
    // Remembers the id its factory was given, so the test can compare the screen that opened with
    // the key that was pressed.
    explicit CMiniGameRecord(std::int32_t miniGame) : CScreenEntity("record"), m_nMiniGame(miniGame) {}

    const std::int32_t m_nMiniGame;
};

// The island saves and closes, the game is marked open, and its own entry opens: one game a key.
TEST_F(TerrainInputTest, MiniGameKeysOpenTheirMiniGame)
{
    struct SCase
    {
        char letter;
        std::int32_t miniGame;
    };
    const SCase cases[] = {{'N', MAGIC_PLACE_PUZZLE},  {'B', MAGIC_PLACE_REPLACE}, {'V', MAGIC_PLACE_GOMOKU},
                           {'C', MAGIC_PLACE_SPROUT},  {'X', MAGIC_PLACE_ANIMALS}, {'Z', MAGIC_PLACE_TAILS},
                           {'A', MAGIC_PLACE_COMPARE}, {'W', MAGIC_PLACE_BRICK}};
    struct SRegistryScope
    {
        // Clears the global registry even when an ASSERT leaves the test early. The factories hold
        // a reference to a local vector, so they must not stay registered beyond this test.
        ~SRegistryScope() { GetMiniGameRegistry().Clear(); }
    } scope;
    std::vector<CMiniGameRecord*> made;
    for (const SCase& c : cases)
    {
        // The id is copied into the factory and not referred to, because the loop variable is gone
        // when the key calls it. The list of made screens is shared by reference.
        GetMiniGameRegistry().Register(c.miniGame, {[&made, game = c.miniGame]
                                                    {
                                                        made.push_back(new CMiniGameRecord(game));
                                                        return made.back();
                                                    },
                                                    nullptr, true});
    }
    SetDebugInfo(1);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.letter);
        // The fixture's island, left by the last key and held still, is the next game's island.
        m_pWorld->Resume();
        StartGame();
        // The controller made by StartGame is fetched from the global manager, the same place the
        // game finds it.
        CPlayScreen* controller = GetGameDataManager().m_pGameController;
        // Taken before the key is tapped, because afterwards the controller no longer points to
        // the screen.
        CTerrainScreen* island = controller->m_pTerrainScreen;
        // The file and the flag from the round before are removed, so finding both after the tap
        // proves that this key saved.
        std::filesystem::remove(m_pProfile->GetSaveFile());
        m_pProfile->SetHasSave(false);
        made.clear();
        m_Session.Tap(QLMPlatform::KEY_A + (c.letter - 'A'));
        EXPECT_EQ(controller->m_pTerrainScreen, nullptr);
        // The screen is still there and on its way out, so the pointer kept above can be read in
        // this frame.
        EXPECT_TRUE(island->m_bClosing);
        EXPECT_TRUE(m_pProfile->HasSave());
        EXPECT_TRUE(std::filesystem::exists(m_pProfile->GetSaveFile()));
        ASSERT_NE(m_pProfile->GetLevelProgress(c.miniGame), nullptr);
        EXPECT_TRUE(m_pProfile->GetLevelProgress(c.miniGame)->open);
        // All eight factories are registered, so one entry shows that the key opened its own game
        // and no other.
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made.front()->m_nMiniGame, c.miniGame);
        EXPECT_EQ(made.front()->m_fLayer, 47.0f);
        // The controller is removed and given two frames to go, so the next round starts a game of
        // its own.
        controller->Kill();
        m_Session.Step(2);
    }
}

} // namespace
