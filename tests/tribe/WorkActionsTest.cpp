#include "tribe/WorkEffects.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/BuildProgress.h"
#include "gamedata/Cargo.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/HumanLook.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Animation.h"
#include "objects/GameIsland.h"
#include "objects/Object.h"
#include "objects/Palm.h"
#include "objects/PreciousStone.h"
#include "objects/Stable.h"
#include "objects/Tools.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"
#include "support/Tones.h"
#include "tribe/HumanEntity.h"
#include "tribe/HumanRules.h"
#include "tribe/PartBodyEntity.h"
#include "ui/HintGlobalScreen.h"
#include "ui/ToolsScreen.h"
#include "world/TerrainEntity.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using namespace QLMFramework::HumanRules;

// A construction site that records the work it is given and, while a material is missing, names
// the builder's idea for it.
class CRecordingSite : public CObject
{
public:
    CRecordingSite() { m_pBuildProgress = std::make_unique<SBuildProgress>(); }

    CObject* BuildStep(float work, std::string& idea) override
    {
        m_Work.push_back(work);
        if (!m_sMissing.empty())
            idea = m_sMissing;
        else if (m_bLastStep && work > 0.0f)
            m_pBuildProgress.reset();
        return nullptr;
    }

    std::vector<float> m_Work;
    std::string m_sMissing;
    // The next step with all its materials finishes the building.
    bool m_bLastStep = false;
};

// A running game on an open island of 30 x 16 cells with its island screen, the sounds as
// quarter-second tones, and a profile with an empty stock. The bending, eating, building
// and carrying of both sexes play two frames at 16 frames a second; the work the sounds follow has
// the frames its strokes need. A stroke of felling takes 16 frames at 12 a second, of quarrying 15
// at 16 and of gathering 12 at 8, as in the game, so that no stroke ends at the ten seconds a load
// takes.
class WorkActionsTest : public QLMTest::CScriptedEngineTest
{
protected:
    // Not a power of two, so a wait of whole seconds runs out below zero, as the game's clock does.
    static constexpr float kDt = 0.05f;

    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        m_Session.SetDt(kDt);
        std::string script = PersonScript() + QLMTest::WhiteSpriteScript("PartChop", 8, 8, 4, 4) +
                             "Animation ManQuarryStoneEffect { texture = BodyTex rect = 0, 0, 30, 20 "
                             "hotspot = 20, 5 frames = 3 fps = 16 mode = FORWARD, NOPINGPONG, NOLOOP }\n";
        for (const char* sex : {"Man", "Woman"})
        {
            for (const char* action : {"Walk", "Stamp", "Curtsey", "Eat", "Build", "Carry"})
                script += Animations(std::string(sex) + action + "Body", 2);
            script += Animations(std::string(sex) + "FishBody", 30);
            script += Animations(std::string(sex) + "ChopBody", 16, kChopFps);
            script += Animations(std::string(sex) + "QuarryStoneBody", 15);
            script += Animations(std::string(sex) + "GatherFruitBody", 12, 8);
        }
        QLMTest::WriteTextFile("data/Resource/main.res", script);
        ASSERT_TRUE(QLMTest::BootWithTones(m_Session,
                                           {"Alarm", "Question", "TakeWithGround", "Fishing_1", "Fishing_2",
                                            "Chop_1", "Chop_2", "QuarryStone_1", "QuarryStone_2"},
                                           [](CEngine& engine)
                                           { engine.m_sResourceScript = "data\\Resource\\main.res"; }));

        for (const std::int32_t kind : {HUT_SHAMAN, CAMP, HUT_DEPOT_WOOD, HUT_DEPOT_EAT, PALM_1_BANAN})
            QLMTest::AddTestPrototype(kFirstPrototype + kind, kind, {"XG"});
        QLMTest::AddTestPrototype(kFirstPrototype + STABLE, STABLE, {"X"});
        ASSERT_NE(QLMTest::StartTestPlayer("Worker"), nullptr);

        m_pWorld = QLMTest::OpenGameIsland(Manager());
        QLMTest::BuildIsland(*m_pWorld, std::vector<std::string>(16, std::string(30, '.')));
        m_Session.Step();
    }

    // The named body animation in the five facings that are drawn.
    static std::string Animations(const std::string& name, int frames, int fps = 16)
    {
        std::string lines;
        for (const char* facing : {"Left", "Up", "Down", "LeftUp", "LeftDown"})
            lines += "Animation " + name + facing +
                     " { texture = BodyTex rect = 0, 0, 30, 90 hotspot = 15, 40 frames = " +
                     std::to_string(frames) + " fps = " + std::to_string(fps) + " }\n";
        return lines;
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    static SCargo& Stock() { return GetGameDataManager().GetActiveProfile()->m_Cargo; }

    CHumanEntity* AddPerson(const CVector& cell, float age = 25.0f, bool man = true)
    {
        return QLMTest::AddSteppedPerson(m_Session, *m_pWorld, cell, age, man);
    }

    // The person's order at the target, started where the person stands, its body in that action.
    static SHumanCommand& Begin(CHumanEntity& person, std::int32_t state, const CVector& target,
                                std::int32_t body, std::int32_t mode)
    {
        EXPECT_TRUE(person.AddCommand(std::make_unique<SHumanCommand>(kOrder, state, target)));
        SHumanCommand& command = *person.GetCommands().front();
        command.cell = person.GetCell();
        command.SetStarted(true);
        person.SetBodyAction(body, mode);
        return command;
    }

    // A site on the island's object grid, as the island places a building under construction.
    CRecordingSite* AddSite(const CVector& cell)
    {
        auto* site = new CRecordingSite();
        site->SetParent(m_pWorld);
        Manager().AddEntity(site);
        site->SetCell(cell);
        m_pWorld->m_ObjectGrid.At(static_cast<std::uint32_t>(cell.x), static_cast<std::uint32_t>(cell.y)) =
            site;
        return site;
    }

    CObject* Place(std::int32_t kind, const CVector& cell)
    {
        CObject* object = m_pWorld->PlaceObject(kFirstPrototype + kind, cell, false);
        EXPECT_NE(object, nullptr);
        return object;
    }

    // The island's stable, its nest holding eggs at the egg cell: the stable stands ten columns
    // right of it and five rows up, beyond the island's edge where need be.
    CStableEntity* AddStable(const CVector& eggCell)
    {
        const CVector cell(eggCell.x + 10.0f, eggCell.y - 5.0f);
        auto* stable = new CStableEntity(GetGameDataManager().GetPrototypeById(kFirstPrototype + STABLE),
                                         0.0f, CVector(cell.x * 20.0f, cell.y * 20.0f));
        stable->SetParent(m_pWorld);
        Manager().AddEntity(stable);
        stable->GetNest()->AddEggs();
        m_pWorld->m_pStable = stable;
        return stable;
    }

    void RemoveStable()
    {
        KillChild(m_pWorld->m_pStable);
        m_Session.Step();
    }

    std::string Heard(const CEntity& emitter) const { return QLMTest::HeardAt(*m_pWorld, emitter); }
    int StepUntil(const std::function<bool()>& done, int limit) { return m_Session.StepUntil(done, limit); }
    static float Seconds(int frames) { return static_cast<float>(frames) * kDt; }

    // The body's animation of its action in the person's facing; null without one.
    static CAnimation* Shown(const CHumanEntity& person)
    {
        CAnimEntity* part = person.GetBody()->GetPartAnimation(person.GetBodyAction(), person.GetDirection());
        return part ? part->GetAnimation() : nullptr;
    }

    // The body's animation steps onto that frame from the one before, as playing does, after the
    // person's work effects have seen where it stood.
    static void EnterFrame(CHumanEntity& person, int frame)
    {
        CAnimation* shown = Shown(person);
        ASSERT_NE(shown, nullptr);
        shown->SetFrame(frame - 1);
        person.UpdateWorkEffects();
        shown->Update(1.0f / shown->GetSpeed());
        ASSERT_EQ(shown->GetFrame(), frame);
    }

    // Steps the session once; true when the person started a sound in that frame. The sound's
    // emitter is taken away, so the next sound counts again.
    bool StepAndHear(CHumanEntity& person)
    {
        m_Session.Step();
        const bool heard = !Heard(person).empty();
        m_pWorld->RemoveAmbientSoundEmitter(&person);
        return heard;
    }

    // The effect entities of that kind hanging from the object.
    template <class T> static std::vector<T*> EffectsOn(const CObject& object)
    {
        std::vector<T*> effects;
        for (CEntity* child : object.m_Children)
        {
            if (auto* effect = dynamic_cast<T*>(child); effect && !effect->m_bDead)
                effects.push_back(effect);
        }
        return effects;
    }

    static constexpr std::int32_t kFirstPrototype = 97000;
    static constexpr int kChopFps = 12;
    const CVector kDecoyCell{12.0f, 14.0f};
    // Given back as found once the test is over.
    QLMTest::CGameDataScope m_GameData;
    CTerrainEntity* m_pWorld = nullptr;

private:
};

// Building ---------------------------------------------------------------------------------------

TEST_F(WorkActionsTest, ABuilderGivesWorkByItsLevelAndNoneWhileAHintWindowIsOpen)
{
    CRecordingSite* site = AddSite(CVector(10.0f, 5.0f));
    struct SCase
    {
        const char* name;
        float skill;
        bool hint;
        float work;
    };
    const SCase cases[] = {
        {"level 0", 0.9f, false, 0.015f},
        {"level 3", 3.0f, false, 0.06f},
        {"level 3 under a hint window", 3.0f, true, 0.0f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CHumanEntity* builder = AddPerson(CVector(10.0f, 7.0f));
        builder->SetBuilder(c.skill);
        Begin(*builder, BUILD_STATE, site->m_Cell, BUILD_STATE, kPlayLoop);
        CHintGlobalScreen* hint = c.hint ? new CHintGlobalScreen() : nullptr;
        if (hint)
            Manager().AddEntity(hint);

        builder->UpdateAction(1.0f);
        ASSERT_FALSE(site->m_Work.empty());
        EXPECT_FLOAT_EQ(site->m_Work.back(), c.work);
        EXPECT_EQ(builder->GetBodyAction(), BUILD_STATE);
        EXPECT_TRUE(builder->HasCommand(BUILD_STATE));
        if (hint)
            hint->Kill();
        m_pWorld->RemoveHuman(builder->GetId());
        m_Session.Step();
    }
}

TEST_F(WorkActionsTest, ABuilderShortOfMaterialStandsUpAlarmedAndComesBackAfterFifteenSecondsThreeTimes)
{
    CRecordingSite* site = AddSite(CVector(10.0f, 5.0f));
    site->m_sMissing = "IdeasNoWood";
    CHumanEntity* builder = AddPerson(CVector(10.0f, 7.0f));
    Begin(*builder, BUILD_STATE, site->m_Cell, BUILD_STATE, kPlayLoop);

    m_Session.Step();
    ASSERT_EQ(site->m_Work.size(), 1u);
    EXPECT_EQ(builder->GetBodyAction(), CURTSEY_UP);
    EXPECT_EQ(builder->GetIdea(), "IdeasNoWood");
    EXPECT_EQ(Heard(*builder), "Alarm");
    ASSERT_EQ(builder->GetCommands().size(), 1u);
    EXPECT_FALSE(builder->GetCommands().front()->started);

    for (std::size_t back = 2; back <= 4; ++back)
    {
        SCOPED_TRACE(back);
        const int frames = StepUntil([&] { return site->m_Work.size() == back; }, 400);
        ASSERT_NE(frames, -1);
        // The wait, then bending down.
        EXPECT_GE(Seconds(frames), 15.0f);
        EXPECT_LT(Seconds(frames), 15.5f);
        EXPECT_EQ(builder->GetIdea(), "IdeasNoWood");
    }
    ASSERT_NE(StepUntil([&] { return !builder->HasCommand(BUILD_STATE); }, 20), -1);
    m_Session.Advance(16.0f);
    EXPECT_EQ(site->m_Work.size(), 4u);
}

TEST_F(WorkActionsTest, ABuilderWaitingOutItsRetryNoLongerKeepsBuildingASiteAnotherFinishedOnAPreparedIsland)
{
    struct SCase
    {
        const char* name;
        float dt;
        CVector site;
    };
    const SCase cases[] = {
        {"a player's frames", 1.55f / 60.0f, {6.0f, 5.0f}},
        {"a slow machine's frames", 0.2f * 1.55f, {20.0f, 5.0f}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Session.SetDt(c.dt);
        CRecordingSite* site = AddSite(c.site);
        site->m_sMissing = "IdeasNoWood";
        CHumanEntity* waiting = AddPerson(c.site + CVector(0.0f, 2.0f));
        Begin(*waiting, BUILD_STATE, site->m_Cell, BUILD_STATE, kPlayLoop);
        m_Session.Step();
        ASSERT_FALSE(waiting->GetCommands().front()->started);
        ASSERT_GT(waiting->GetCommands().front()->timer, 0.0f);

        // The wood came meanwhile; a second builder lays the last of it.
        site->m_sMissing.clear();
        site->m_bLastStep = true;
        CHumanEntity* finisher = AddPerson(c.site + CVector(2.0f, 2.0f));
        Begin(*finisher, BUILD_STATE, site->m_Cell, BUILD_STATE, kPlayLoop);
        ASSERT_NE(StepUntil([&] { return !site->IsUnderConstruction(); }, 5), -1);
        const int frames = StepUntil([&] { return !waiting->HasCommand(BUILD_STATE); }, 100);
        EXPECT_GE(frames, 0);
        EXPECT_LE(frames, 1);
        EXPECT_TRUE(waiting->GetCommands().empty());
        EXPECT_EQ(waiting->GetBodyAction(), NONE_STATE);
        EXPECT_EQ(waiting->GetIdleText().rfind("NOTNING_STATE_", 0), 0u) << waiting->GetIdleText();
        m_pWorld->RemoveHuman(waiting->GetId());
        m_pWorld->RemoveHuman(finisher->GetId());
        m_Session.Step();
    }
}

// The last try is set by hand. A stocked material is said from the site it lacks, so the builder keeps
// the site in mind and its own remark stays plain; precious stones, found rather than stocked, are said
// in its remark until it does something else.
TEST_F(WorkActionsTest, ABuilderWhoGaveUpForWantOfAMaterialSaysWhichUntilItDoesSomethingElseOnAPreparedIsland)
{
    struct SCase
    {
        const char* idea;
        // Empty where the remark stays plain.
        const char* remark;
        bool keepsSite;
    };
    const SCase cases[] = {
        {"IdeasNoWood", "", true},
        {"IdeasNoStones", "", true},
        {"IdeasNoSkines", "", true},
        {"IdeasNoJewel", "BUILD_NO_JEWEL", false},
    };
    CRecordingSite* site = AddSite(CVector(10.0f, 5.0f));
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.idea);
        site->m_sMissing = c.idea;
        CHumanEntity* builder = AddPerson(CVector(10.0f, 7.0f));
        Begin(*builder, BUILD_STATE, site->m_Cell, BUILD_STATE, kPlayLoop).counter = 3;

        ASSERT_NE(StepUntil([&] { return !builder->HasCommand(BUILD_STATE); }, 40), -1);
        EXPECT_TRUE(builder->GetCommands().empty());
        EXPECT_EQ(builder->GetIdea(), c.idea);
        EXPECT_EQ(builder->GetAwaitedSite().has_value(), c.keepsSite);
        const auto saysRemark = [&]
        {
            return *c.remark ? builder->GetIdleText() == c.remark
                             : builder->GetIdleText().rfind("NOTNING_STATE_", 0) == 0u;
        };
        EXPECT_TRUE(saysRemark()) << builder->GetIdleText();
        m_Session.Advance(5.0f);
        EXPECT_TRUE(saysRemark()) << builder->GetIdleText();

        ASSERT_TRUE(
            builder->AddCommand(std::make_unique<SHumanCommand>(kOrder, WALK_STATE, CVector(12.0f, 7.0f))));
        ASSERT_NE(StepUntil([&] { return builder->GetCommands().empty(); }, 200), -1);
        EXPECT_EQ(builder->GetIdleText().rfind("NOTNING_STATE_", 0), 0u) << builder->GetIdleText();
        m_pWorld->RemoveHuman(builder->GetId());
        m_Session.Step();
    }
}

TEST_F(WorkActionsTest, ABuilderWhoGaveUpKeepsItsSiteInMindThroughItsOwnStrollButNotAnOrderOnAPreparedIsland)
{
    struct SCase
    {
        const char* what;
        bool stroll;
    };
    const SCase cases[] = {
        {"a stroll of its own", true},
        {"the player's order", false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CRecordingSite* site = AddSite(CVector(10.0f, 5.0f));
        site->m_sMissing = "IdeasNoStones";
        CHumanEntity* builder = AddPerson(CVector(10.0f, 7.0f));
        Begin(*builder, BUILD_STATE, site->m_Cell, BUILD_STATE, kPlayLoop).counter = 3;
        ASSERT_NE(StepUntil([&] { return builder->GetCommands().empty(); }, 40), -1);
        ASSERT_EQ(builder->GetAwaitedSite(), std::optional<CVector>(site->m_Cell));

        if (c.stroll)
            builder->WalkToRandomCell(4, 4);
        else
            builder->AddCommand(std::make_unique<SHumanCommand>(kOrder, WALK_STATE, CVector(12.0f, 7.0f)));
        ASSERT_FALSE(builder->GetCommands().empty());
        ASSERT_NE(StepUntil([&] { return builder->GetCommands().empty(); }, 400), -1);
        EXPECT_EQ(builder->GetAwaitedSite(),
                  c.stroll ? std::optional<CVector>(site->m_Cell) : std::optional<CVector>());
        m_pWorld->RemoveHuman(builder->GetId());
        m_pWorld->m_ObjectGrid.At(10, 5) = nullptr;
        site->Kill();
        m_Session.Step();
    }
}

// Eating the healing fern ------------------------------------------------------------------------

TEST_F(WorkActionsTest, TheHealingFernCuresOnlyWithGrassInStockButEndsEitherWay)
{
    for (const std::int32_t grass : {1, 0})
    {
        SCOPED_TRACE(grass);
        Stock().AddGrass(grass);
        CHumanEntity* person = AddPerson(CVector(6.0f, 6.0f));
        person->SetIll(true);
        Begin(*person, EAT_HEALTH_GRASS, CVector(6.0f, 5.0f), EAT_HEALTH_GRASS, kPlayOnce);

        ASSERT_NE(StepUntil([&] { return !person->HasCommand(EAT_HEALTH_GRASS); }, 20), -1);
        EXPECT_EQ(person->IsIll(), grass == 0);
        EXPECT_EQ(Stock().GetGrass(), 0);
        m_pWorld->RemoveHuman(person->GetId());
        m_Session.Step();
    }
}

// Picking up -------------------------------------------------------------------------------------

TEST_F(WorkActionsTest, APickUpTakesTheFirstThingOnTheCellAndCarriesItToItsBuilding)
{
    const CVector shamanHut(26.0f, 2.0f), camp(26.0f, 6.0f), woodDepot(26.0f, 10.0f), foodDepot(20.0f, 13.0f);
    Place(HUT_SHAMAN, shamanHut);
    Place(CAMP, camp);
    Place(HUT_DEPOT_WOOD, woodDepot);
    Place(HUT_DEPOT_EAT, foodDepot);
    enum EThing
    {
        STONE = 1,
        FERN = 2,
        SKINS = 4,
        EGGS = 8
    };
    struct SCase
    {
        const char* name;
        int things;
        std::int32_t taken;
        float load;
        CVector depot;
    };
    const SCase cases[] = {
        {"a precious stone and a fern", STONE | FERN, CURTSEY_PRECIOUS_STONE, 1.0f, shamanHut},
        {"a fern", FERN, CURTSEY_GRASS, 1.0f, camp},
        {"skins", SKINS, CURTSEY_SKINS, 5.0f, woodDepot},
        {"the nest's eggs", EGGS, CURTSEY_EGGS, 20.0f, foodDepot},
    };
    float row = 2.0f;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CVector cell(4.0f, row);
        row += 3.0f;
        // The skins move only where the shaman can walk.
        CHumanEntity* person = AddPerson(cell);
        person->SetShaman(true);
        CPuzzlePartEntity* stone = nullptr;
        if (c.things & STONE)
        {
            stone = m_pWorld->AddPuzzlePart("", cell, false, false, 0);
            stone->PlaceAtCell(cell);
        }
        if (c.things & FERN)
            m_pWorld->AddGrass()->SetCell(cell);
        if (c.things & SKINS)
            m_pWorld->AddSkins()->PlaceAtCell(cell);
        CNestEntity* nest = c.things & EGGS ? AddStable(cell)->GetNest() : nullptr;
        Begin(*person, CURTSEY, cell, CURTSEY_DOWN, kPlayOnce);

        ASSERT_NE(StepUntil([&] { return person->GetBodyAction() == CURTSEY_UP; }, 20), -1);
        EXPECT_EQ(person->GetGatherState(), c.taken);
        EXPECT_EQ(person->m_fLoad, c.load);
        EXPECT_EQ(Heard(*person), "TakeWithGround");
        EXPECT_TRUE(!stone || stone->IsTaken());
        EXPECT_EQ(m_pWorld->FindGrassAtCell(cell) != nullptr, c.things == (STONE | FERN));
        EXPECT_EQ(m_pWorld->FindSkinsAtCell(cell), nullptr);
        EXPECT_TRUE(!nest || !nest->HasEggs());

        // The carry takes the place of the pick-up, which is done.
        ASSERT_NE(StepUntil([&] { return person->HasCommand(TAKE_GATHER_STATE); }, 20), -1);
        const auto& commands = person->GetCommands();
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands.front()->humanState, TAKE_GATHER_STATE);
        EXPECT_EQ(commands.front()->state, kOrder);
        EXPECT_EQ(commands.front()->pos, c.depot);
        m_pWorld->RemoveHuman(person->GetId());
        if (nest)
            RemoveStable();
    }
}

// The hammer's hint: the tutorial shows it once the hammer lies in view, unless another hint holds
// the screen, and then it waits.
TEST_F(WorkActionsTest, PickedUpToolsGiveNoLoadButOpenTheTakeToolsWindowAndEndTheHammersHint)
{
    const CVector cell(6.0f, 6.0f);
    SPlayerProfile& profile = *GetGameDataManager().GetActiveProfile();
    for (const bool hintShows : {true, false})
    {
        SCOPED_TRACE(hintShows ? "the hint shows" : "the hint waits");
        profile.SetToolOwned(TOOLS_MOLOT, false);
        CHumanEntity* person = AddPerson(cell);
        m_pWorld->GetOrAddTools(TOOLS_MOLOT)->ShowAtCell(cell);
        m_pWorld->m_PendingHints = {HINT_FAST_RIGHT_BUTTON};
        CHintGlobalScreen* other = hintShows ? nullptr : new CHintGlobalScreen();
        if (other)
        {
            other->m_nHintId = HINT_FAST_BASKET;
            Manager().AddEntity(other);
            m_pWorld->m_OpenHints.push_back(other);
        }
        Begin(*person, CURTSEY_TOOLS, cell, CURTSEY_DOWN, kPlayOnce);
        m_Session.Step();
        ASSERT_EQ(m_pWorld->GetCurrentHint()->m_nHintId,
                  hintShows ? HINT_FAST_RIGHT_BUTTON : HINT_FAST_BASKET);

        ASSERT_NE(StepUntil([&] { return person->GetBodyAction() == CURTSEY_UP; }, 20), -1);
        EXPECT_EQ(person->GetGatherState(), CURTSEY_TOOLS);
        EXPECT_EQ(person->m_fLoad, 0.0f);
        EXPECT_TRUE(profile.HasTool(TOOLS_MOLOT));
        EXPECT_EQ(m_pWorld->FindToolsAtCell(cell), nullptr);
        EXPECT_EQ(m_pWorld->IsHintPending(HINT_FAST_RIGHT_BUTTON), hintShows) << "a closing window drops it";
        const CHintGlobalScreen* current = m_pWorld->GetCurrentHint();
        EXPECT_TRUE(!current || current->m_nHintId != HINT_FAST_RIGHT_BUTTON);
        // The window comes once the hammer's lesson has faded out, never over it.
        ASSERT_NE(StepUntil([this] { return !Manager().GetScreenStack().empty(); }, 40), -1);
        auto* window = dynamic_cast<CTakeToolsScreen*>(Manager().GetScreenStack().back());
        ASSERT_NE(window, nullptr);

        // The window holds the island; once it is gone the person stands up with nothing to carry.
        window->Kill();
        ASSERT_NE(StepUntil([&] { return person->GetCommands().empty(); }, 20), -1);
        m_pWorld->m_OpenHints.clear();
        if (other)
            other->Kill();
        m_pWorld->RemoveHuman(person->GetId());
        m_Session.Step();
    }
}

TEST_F(WorkActionsTest, BendingOnAnEmptyCellNoLongerTakesTheEggsOfANestElsewhere)
{
    const CVector eggCell(8.0f, 4.0f);
    CNestEntity* nest = AddStable(eggCell)->GetNest();
    struct SCase
    {
        const char* name;
        CVector cell;
        bool taken;
    };
    const SCase cases[] = {{"an empty cell", CVector(14.0f, 9.0f), false}, {"the egg cell", eggCell, true}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CHumanEntity* person = AddPerson(c.cell);
        Begin(*person, CURTSEY_EGGS, c.cell, CURTSEY_DOWN, kPlayOnce);

        ASSERT_NE(StepUntil([&] { return person->GetBodyAction() == CURTSEY_UP; }, 20), -1);
        EXPECT_EQ(nest->HasEggs(), !c.taken);
        EXPECT_EQ(person->GetGatherState(), c.taken ? CURTSEY_EGGS : NONE_STATE);
        EXPECT_EQ(person->GetIdea(), c.taken ? "" : "IdeasQuestion");
        EXPECT_EQ(Heard(*person), c.taken ? "TakeWithGround" : "Question");
        EXPECT_EQ(person->GetCommands().empty(), !c.taken);
        m_pWorld->RemoveHuman(person->GetId());
    }
}

// The shaman's fern and the decoy ------------------------------------------------------------------

TEST_F(WorkActionsTest, TheLongevityFernCuresTheOldShamanAtOnceAndMakesHimSixteenAgain)
{
    const CVector cell(6.0f, 6.0f);
    CHumanEntity* shaman = AddPerson(cell, 30.0f);
    shaman->SetShaman(true);
    shaman->SetAge(60.0f);
    shaman->SetIll(true);
    shaman->SetDirection(kFacingLeft);
    m_pWorld->AddGrass()->SetCell(cell);
    Begin(*shaman, EAT_LONGEVITY_GRASS, cell, CURTSEY_DOWN, kPlayOnce);
    ASSERT_NE(StepUntil([&] { return shaman->GetBodyAction() == EAT_LONGEVITY_GRASS; }, 20), -1);

    // At 60 the shaman's age alone makes him ill again: eating must cure him after the years go.
    shaman->GetBody()->GetPartAnimation(EAT_LONGEVITY_GRASS, kFacingLeft)->GetAnimation()->Stop();
    shaman->UpdateAction(0.0f);
    EXPECT_FALSE(shaman->IsIll());
    EXPECT_EQ(shaman->GetAge(), 16.2f);
    EXPECT_EQ(m_pWorld->FindGrassAtCell(cell), nullptr);
    EXPECT_EQ(shaman->GetBodyAction(), CURTSEY_UP);

    ASSERT_NE(StepUntil([&] { return shaman->GetCommands().empty(); }, 20), -1);
    EXPECT_EQ(shaman->GetBodyAction(), STAMP);
    EXPECT_EQ(shaman->GetDirection(), kFacingLeft);
}

TEST_F(WorkActionsTest, DecoyBananasLeaveTheStockOnlyWithAnOrderToALassoThatStands)
{
    struct SCase
    {
        const char* name;
        bool stable;
        bool ill;
        bool ordered;
    };
    const SCase cases[] = {
        {"the lasso stands", true, false, true},
        {"the stable is gone", false, false, false},
        {"the bearer fell ill and may not go", true, true, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Stock().Clear();
        Stock().AddBananas(30.0f);
        // Its decoy cell is kDecoyCell.
        if (c.stable)
            AddStable(CVector(16.0f, 6.0f));
        CHumanEntity* person = AddPerson(CVector(6.0f, 6.0f));
        Begin(*person, GATHER_BANAN_FOR_DECOY, CVector(6.0f, 5.0f), CURTSEY_UP, kPlayBackwards);
        person->SetIll(c.ill);

        ASSERT_NE(StepUntil([&] { return !person->HasCommand(GATHER_BANAN_FOR_DECOY); }, 20), -1);
        EXPECT_EQ(Stock().GetBananas(), c.ordered ? 10.0f : 30.0f);
        ASSERT_EQ(person->HasCommand(CREATE_DECOY_STATE), c.ordered);
        EXPECT_TRUE(!c.ordered || person->GetCommands().front()->pos == kDecoyCell);
        m_pWorld->RemoveHuman(person->GetId());
        if (c.stable)
            RemoveStable();
    }
}

// Sounds and chips of work -------------------------------------------------------------------------

// Heard as the animation steps onto the frame, once: the updates while the frame shows are silent.
TEST_F(WorkActionsTest, AManFishesAudiblyOnEnteringFrameTwelveAndAWomanFrameTwentySixOnAPreparedBody)
{
    std::srand(7);
    struct SCase
    {
        bool man;
        int frame;
        bool heard;
    };
    const SCase cases[] = {{true, 12, true}, {true, 26, false}, {false, 26, true}, {false, 12, false}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.man ? "man" : "woman") << " at frame " << c.frame);
        CHumanEntity* fisher = AddPerson(CVector(6.0f, 6.0f), 25.0f, c.man);
        fisher->SetDirection(kFacingLeft);
        fisher->SetBodyAction(FISH_STATE, kPlayLoop);
        EnterFrame(*fisher, c.frame);
        int heard = 0;
        for (int update = 0; update < 20; ++update)
        {
            fisher->UpdateWorkEffects();
            const std::string sound = Heard(*fisher);
            if (sound.empty())
                continue;
            ++heard;
            EXPECT_TRUE(sound == "Fishing_1" || sound == "Fishing_2") << sound;
            m_pWorld->RemoveAmbientSoundEmitter(fisher);
        }
        EXPECT_EQ(heard, c.heard ? 1 : 0);
        m_pWorld->RemoveHuman(fisher->GetId());
        m_Session.Step();
    }
}

TEST_F(WorkActionsTest, AnAxeStrokeThrowsChipsFromTheTreeOnceForTwoSecondsOnAPreparedBody)
{
    CRecordingSite* tree = AddSite(CVector(10.0f, 5.0f));
    for (const std::int32_t facing : {kFacingLeft, kFacingRight})
    {
        SCOPED_TRACE(facing);
        CHumanEntity* lumberer = AddPerson(CVector(12.0f, 7.0f));
        Begin(*lumberer, CHOP_STATE, tree->m_Cell, CHOP_STATE, kPlayLoop);
        lumberer->SetDirection(facing);
        EnterFrame(*lumberer, 14);
        lumberer->UpdateWorkEffects();
        EXPECT_TRUE(EffectsOn<CParticalChopEntity>(*tree).empty());

        EnterFrame(*lumberer, 15);
        lumberer->UpdateWorkEffects();
        lumberer->UpdateWorkEffects();
        EXPECT_NE(Heard(*lumberer).rfind("Chop_", 0), std::string::npos);
        const std::vector<CParticalChopEntity*> chips = EffectsOn<CParticalChopEntity>(*tree);
        ASSERT_EQ(chips.size(), 1u);
        ASSERT_NE(chips[0]->GetParticles(), nullptr);
        EXPECT_FLOAT_EQ(chips[0]->GetParticles()->GetWorldX(),
                        lumberer->GetWorldX() + (facing == kFacingRight ? 80.0f : -80.0f));
        EXPECT_FLOAT_EQ(chips[0]->GetParticles()->GetWorldY(), lumberer->GetWorldY());

        m_pWorld->RemoveHuman(lumberer->GetId());
        m_Session.Advance(1.9f);
        EXPECT_EQ(EffectsOn<CParticalChopEntity>(*tree).size(), 1u);
        m_Session.Advance(0.2f);
        EXPECT_TRUE(EffectsOn<CParticalChopEntity>(*tree).empty());
    }
}

TEST_F(WorkActionsTest, APickStrokeBurstsOnTheStoneOnceMirroredForARightFacingManAndNearerForAWoman)
{
    CRecordingSite* stone = AddSite(CVector(10.0f, 5.0f));
    struct SCase
    {
        const char* name;
        bool man;
        std::int32_t facing;
        float scaleX;
        float hotX;
        float hotY;
    };
    const SCase cases[] = {
        {"a man facing left", true, kFacingLeft, 1.0f, 20.0f, 5.0f},
        {"a man facing right", true, kFacingRight, -1.0f, 20.0f, 5.0f},
        {"a woman facing left", false, kFacingLeft, 1.0f, 10.0f, 15.0f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CHumanEntity* quarrier = AddPerson(CVector(12.0f, 7.0f), 25.0f, c.man);
        Begin(*quarrier, QUARRY_STONE, stone->m_Cell, QUARRY_STONE, kPlayLoop);
        quarrier->SetDirection(c.facing);
        EnterFrame(*quarrier, 14);
        quarrier->UpdateWorkEffects();
        quarrier->UpdateWorkEffects();
        EXPECT_NE(Heard(*quarrier).rfind("QuarryStone_", 0), std::string::npos);
        const std::vector<CParticalMineStoneEntity*> bursts = EffectsOn<CParticalMineStoneEntity>(*stone);
        ASSERT_EQ(bursts.size(), 1u);
        const CAnimEntity* effect = bursts[0]->GetEffect();
        ASSERT_NE(effect, nullptr);
        ASSERT_NE(effect->GetAnimation(), nullptr);
        EXPECT_TRUE(effect->GetAnimation()->IsPlaying());
        EXPECT_EQ(effect->m_fScaleX, c.scaleX);
        float hotX = 0.0f, hotY = 0.0f;
        effect->GetAnimation()->GetHotSpot(&hotX, &hotY);
        EXPECT_EQ(hotX, c.hotX);
        EXPECT_EQ(hotY, c.hotY);
        EXPECT_FLOAT_EQ(bursts[0]->GetWorldX(), quarrier->GetWorldX());
        EXPECT_FLOAT_EQ(bursts[0]->GetWorldY(), quarrier->GetWorldY());

        // Three frames at 16 a second, played once.
        m_pWorld->RemoveHuman(quarrier->GetId());
        ASSERT_NE(StepUntil([&] { return EffectsOn<CParticalMineStoneEntity>(*stone).empty(); }, 10), -1);
    }
}

// Frame rates ------------------------------------------------------------------------------------

// The island's frame times: a machine at its 300 fps cap, at 60 fps, at 20, a slow one at 0.2 s, and
// that 0.2 s as the island scales it.
constexpr float kFrameTimes[] = {1.0f / 300.0f, 1.0f / 60.0f, 1.0f / 20.0f, 0.2f, 0.31f};

// The work starts with an empty load; ten seconds fill it, and the worker sets off at the end of the
// stroke that follows, carrying it to the depot. Felling strokes end every 4/3 s, so at 10.67 s;
// quarrying strokes every 0.9375 s, at 10.31 s; gathering strokes every 1.5 s, at 10.5 s. The body's
// animations update before the person or, once the body is rebuilt, after it: the time is the same.
TEST_F(WorkActionsTest, AWorkersTripTakesTheSameGameTimeAtEveryFrameTimeOnAPreparedIsland)
{
    const CVector woodDepot(26.0f, 10.0f), foodDepot(20.0f, 13.0f);
    Place(HUT_DEPOT_WOOD, woodDepot);
    Place(HUT_DEPOT_EAT, foodDepot);
    const CVector palmCell(6.0f, 4.0f);
    auto* palm = dynamic_cast<CPalmEntity*>(Place(PALM_1_BANAN, palmCell));
    ASSERT_NE(palm, nullptr);
    struct SWork
    {
        const char* name;
        std::int32_t state;
        float tripSeconds;
        CVector depot;
    };
    const SWork works[] = {
        {"felling", CHOP_STATE, 32.0f / 3.0f, woodDepot},
        {"quarrying", QUARRY_STONE, 10.3125f, woodDepot},
        {"gathering", GATHER_FRUITS_BANANAS, 10.5f, foodDepot},
    };
    for (const SWork& work : works)
    {
        for (const bool rebuilt : {false, true})
        {
            for (const float dt : kFrameTimes)
            {
                SCOPED_TRACE(testing::Message() << work.name << (rebuilt ? ", body rebuilt" : "")
                                                << ", frames of " << dt << " s");
                m_Session.SetDt(dt);
                palm->SetFruit(CPalmEntity::kFullCrop);
                CHumanEntity* worker = AddPerson(CVector(4.0f, 4.0f));
                if (rebuilt)
                {
                    worker->SetLook(SHumanLook(worker->GetLook()));
                    m_Session.Step();
                }
                Begin(*worker, work.state, palmCell, work.state, kPlayLoop);
                worker->SetDirection(kFacingLeft);
                ASSERT_NE(Shown(*worker), nullptr);

                const int frames = StepUntil([&] { return worker->HasCommand(TAKE_GATHER_STATE); },
                                             static_cast<int>(20.0f / dt));
                ASSERT_NE(frames, -1);
                // A stroke's end is seen up to a frame late, so it may be one that ended just
                // before the load was full.
                const float seconds = static_cast<float>(frames) * dt;
                EXPECT_NEAR(seconds, work.tripSeconds, dt + 0.05f * work.tripSeconds);
                EXPECT_EQ(worker->GetCommands().front()->pos, work.depot);
                EXPECT_GE(worker->m_fLoad, 1.0f);
                m_pWorld->RemoveHuman(worker->GetId());
                m_Session.Step();
            }
        }
    }
}

// Over 9 s of work the sound's frame is entered six times in felling, at 1.25 s and every 4/3 s
// after, and nine times in quarrying, at 0.875 s and every 0.9375 s after; each time one sound
// starts, and in felling one burst of chips flies.
TEST_F(WorkActionsTest, EveryStrokeIsHeardOnceAtEveryFrameTimeOnAPreparedIsland)
{
    CRecordingSite* site = AddSite(CVector(10.0f, 5.0f));
    struct SWork
    {
        const char* name;
        std::int32_t state;
        int soundFrame;
        std::uint32_t strokes;
    };
    const SWork works[] = {{"felling", CHOP_STATE, 15, 6u}, {"quarrying", QUARRY_STONE, 14, 9u}};
    for (const SWork& work : works)
    {
        for (const float dt : kFrameTimes)
        {
            SCOPED_TRACE(testing::Message() << work.name << ", frames of " << dt << " s");
            m_Session.SetDt(dt);
            CHumanEntity* worker = AddPerson(CVector(12.0f, 7.0f));
            Begin(*worker, work.state, site->m_Cell, work.state, kPlayLoop);
            worker->SetDirection(kFacingLeft);
            const CAnimation* shown = Shown(*worker);
            ASSERT_NE(shown, nullptr);
            const std::uint32_t before = shown->GetEntries(work.soundFrame);

            int heard = 0, chips = 0;
            const int frames = static_cast<int>(std::lround(9.0 / dt));
            for (int frame = 0; frame < frames; ++frame)
            {
                heard += StepAndHear(*worker) ? 1 : 0;
                for (CParticalChopEntity* burst : m_Session.Live<CParticalChopEntity>())
                {
                    ++chips;
                    burst->Kill();
                }
            }
            ASSERT_EQ(worker->GetCommands().front()->humanState, work.state) << "still at work";
            const std::uint32_t strokes = shown->GetEntries(work.soundFrame) - before;
            EXPECT_EQ(strokes, work.strokes);
            EXPECT_EQ(heard, static_cast<int>(strokes));
            EXPECT_EQ(chips, work.state == CHOP_STATE ? static_cast<int>(strokes) : 0);
            m_pWorld->RemoveHuman(worker->GetId());
            m_Session.Step();
        }
    }
}

} // namespace
