/*
 * Checks how a person's picture is put together from layers of named animations, and how a basket
 * layer adds a load to its own picture. A fixture writes a resource script with the animations a
 * test declares and boots a headless engine on it, so a name the layer builds either finds an
 * animation or finds nothing. Tests then set a direction and an action, step frames and read back
 * the unhidden animations. Boot has to come before a layer is made, because layers join the
 * running engine's entity manager. The basket tests reuse this and pass in a body animation for
 * the load to follow.
 */
#include "tribe/PartBodyEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/Enums.h"
#include "kit/Animation.h"
#include "kit/ResourceManager.h"
#include "support/HeadlessSession.h"
#include "tribe/AnimStateBody.h"
#include "tribe/BodyBacketEntity.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// Expected where the colour given to BuildParts must have no effect, as on a child's hair, and on
// whatever a basket shows.
constexpr std::uint32_t kUntinted = 0xFFFFFFFF;
constexpr std::uint32_t kOchre = 0xFFC08040;
// Frames count from 0, so the last frame of a default animation is 7.
constexpr int kWalkFrames = 8;
// Sets the time step only; the script text in Boot spells out its own "fps = 10", and the two must
// change together for one step to stay one frame long.
constexpr float kFps = 10.0f;

// One animation to write into the script. Naming it alone is enough, since the frame count falls
// back to kWalkFrames.
struct SDeclared
{
    std::string name;
    int frames = kWalkFrames;
};

// The right-hand facings have no word because they mirror the left ones. The order here is not the
// direction code: "LeftUp" is at index 3, but its code is 4, and "LeftDown" has code 6.
const char* const kDirectionWords[] = {"Left", "Up", "Down", "LeftUp", "LeftDown"};

// Every direction word after the base name.
std::vector<SDeclared> AllDirections(const std::string& baseName, int frames = kWalkFrames)
{
    std::vector<SDeclared> declared;
    for (const char* word : kDirectionWords)
        declared.push_back({baseName + word, frames});
    return declared;
}

// The engine over a resource script of the test's own: one white strip whose animations differ
// only by name and frame count, run from the temporary folder that the script names files in.
class PartBodyEntityTest : public ::testing::Test
{
protected:
    // The engine goes down while the folder it ran from is still the current one. An empty
    // m_OldCwd means Boot was not reached, so there is no folder to go back to.
    void TearDown() override
    {
        m_Session.Shutdown();
        if (!m_OldCwd.empty())
            std::filesystem::current_path(m_OldCwd);
    }

    // Writes the texture and the script into the session's folder, then starts the engine there.
    // It has to run before Manager, Add or Layer, which reach into the engine.
    void Boot(const std::vector<SDeclared>& declared)
    {
        m_OldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_Session.Folder());
        // The strip holds sixteen 4-pixel frames side by side, so the 8 frames of the longest
        // declared animation (32 pixels) fit in its one row.
        QLMTest::WriteWhiteTexture(m_Session.Folder() + "strip.png", 64, 4);
        std::string script;
        std::set<std::string> names;
        for (const SDeclared& d : declared)
        {
            // Case tables may repeat a name, so each name is written once. The first declaration
            // wins, frame count included.
            if (names.insert(d.name).second)
                script += "Animation " + d.name + " { texture = \"strip.png\" rect = 0, 0, 4, 4 frames = " +
                          std::to_string(d.frames) + " fps = 10 }\n";
        }
        QLMTest::WriteTextFile(m_Session.Folder() + "main.res", script);
        ASSERT_TRUE(m_Session.Boot<CEngine>(
            [](CEngine& engine)
            {
                engine.m_sResourceScript = "main.res";
                // The tests need no sound, so the engine is given no audio device.
                engine.m_OpenAudioDevice = [] { return nullptr; };
            }));
        // A tenth of a second a step matches the script's 10 frames a second: a playing animation
        // moves on by about one frame per Step.
        m_Session.SetDt(1.0f / kFps);
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }

    // The layer is handed to the entity manager and is not deleted by the tests: they either Kill
    // it or leave it to the session.
    template <class TLayer = CPartBodyEntity> TLayer* Add()
    {
        auto* layer = new TLayer();
        Manager().AddEntity(layer);
        return layer;
    }

    // The default variant 1 matters to names that carry a number, such as "ManWalkDress_1_Left"; a
    // Body layer's names leave it out, so body tests need not pass 0.
    CPartBodyEntity* Layer(bool isMan, float age, const std::string& name, int variant = 1,
                           std::uint32_t color = kOchre)
    {
        CPartBodyEntity* layer = Add();
        layer->BuildParts(isMan, age, name, variant, color);
        return layer;
    }

    // The living direction animations under the entity that are not hidden, in child order.
    static std::vector<CAnimEntity*> Visible(const CEntity& entity)
    {
        // Walks down from the layer through its state parts to the animations. The hidden flag is
        // looked at on the animations alone, so a part in between cannot mask what is under it.
        std::vector<CAnimEntity*> visible;
        for (CEntity* child : entity.m_Children)
        {
            // A killed child can still hang in m_Children until a later frame takes it out, and it
            // must not count as shown.
            if (child->m_bDead)
                continue;
            if (auto* animation = dynamic_cast<CAnimEntity*>(child))
            {
                if (!child->m_bHidden)
                    visible.push_back(animation);
            }
            else
            {
                for (CAnimEntity* below : Visible(*child))
                    visible.push_back(below);
            }
        }
        return visible;
    }
    // The name of the one animation the layer shows, or "" when it shows none.
    static std::string Shown(const CEntity& layer)
    {
        // A second visible animation is reported as a failure, yet the first name is still
        // returned so the caller's comparison runs. A basket with a load shows two, so use Visible
        // for that.
        const std::vector<CAnimEntity*> visible = Visible(layer);
        EXPECT_LE(visible.size(), 1u);
        return visible.empty() ? "" : visible.front()->GetName();
    }

    QLMTest::CHeadlessSession m_Session;
    // Stays empty until Boot stores the folder to return to.
    std::filesystem::path m_OldCwd;
};

// A name is sex or child prefix, action, layer, variant and facing in a row. A woman of 20
// chopping in dress 2 and facing 0 gives "Woman" + "Chop" + "Dress" + "_2_" + "Left". At 9.99 the
// prefix turns into "Baby12", or "ManBaby12" and "WomanBaby12" for hair, which then drops its
// variant number too.
TEST_F(PartBodyEntityTest, AnimationNamesFollowSexAgeLayerAndVariant)
{
    struct SCase
    {
        bool isMan;
        float age;
        const char* layer;
        int variant;
        int state;
        int direction;
        // What SetAction must return. It tells whether the layer has a part for the state, which
        // can be true while the facing has no animation and nothing shows.
        bool hasPart;
        const char* shown; // "" for nothing
        std::uint32_t color;
    };
    // The age limit lies between 9.99 and 10: at exactly 10 the adult names apply. Carrying has
    // its own pictures for Body and Dress, while Hair and Flower fall back to the walking ones.
    // Children have no dress and no chopping, adults no dummy, and layer names are case-sensitive,
    // so "body" finds nothing.
    const SCase cases[] = {
        {true, 20.0f, "Body", 0, WALK_STATE, 0, true, "ManWalkBodyLeft", kOchre},
        {false, 20.0f, "Dress", 2, CHOP_STATE, 0, true, "WomanChopDress_2_Left", kOchre},
        {true, 20.0f, "Hair", 1, WALK_STATE, 4, true, "ManWalkHair_1_LeftUp", kOchre},
        {true, 20.0f, "Body", 0, TAKE_GATHER_STATE, 4, true, "ManCarryBodyLeftUp", kOchre},
        {false, 20.0f, "Dress", 3, TAKE_GATHER_STATE, 3, true, "WomanCarryDress_3_Down", kOchre},
        {true, 20.0f, "Hair", 1, TAKE_GATHER_STATE, 4, true, "ManWalkHair_1_LeftUp", kOchre},
        {true, 20.0f, "Bone", 0, STAMP, 3, true, "ManStampBoneDown", kOchre},
        {false, 20.0f, "Flower", 0, DRINK_STATE, 2, true, "WomanDrinkFlowerUp", kOchre},
        {false, 20.0f, "Flower", 0, TAKE_GATHER_STATE, 2, true, "WomanWalkFlowerUp", kOchre},
        {false, 20.0f, "Body", 0, PLANT_COLLECT_STATE, 0, true, "WomanGatherFruitBodyLeft", kOchre},
        {false, 10.0f, "Body", 0, STAMP, 3, true, "WomanStampBodyDown", kOchre},
        {false, 9.99f, "Body", 0, STAMP, 3, true, "Baby12StampBodyDown", kOchre},
        {true, 9.99f, "Hair", 2, WALK_STATE, 0, true, "ManBaby12WalkHairLeft", kUntinted},
        {false, 9.99f, "Hair", 1, SUCK_DUMMY, 6, true, "WomanBaby12SuckDummyHairLeftDown", kUntinted},
        {false, 9.99f, "Dress", 1, STAMP, 3, false, "", kOchre},
        {true, 9.99f, "Body", 0, CHOP_STATE, 0, false, "", kOchre},
        {true, 20.0f, "Body", 0, SUCK_DUMMY, 3, false, "", kOchre},
        {true, 20.0f, "body", 0, WALK_STATE, 0, false, "", kOchre},
        {true, 20.0f, "Cape", 1, WALK_STATE, 0, false, "", kOchre},
        {true, 20.0f, "Body", 0, SLEEPING_STATE, 0, false, "", kOchre},
        // A part without that facing's animation shows nothing.
        {true, 20.0f, "Body", 0, CHOP_STATE, 2, true, "", kOchre},
        {true, 20.0f, "Body", 0, DRINK_FROM_RIVER, 3, true, "", kOchre},
    };
    // The expected names and the tempting wrong ones go into one script, so an empty result comes
    // from the layer's rules and not from a missing resource. "ManChopBodyUp", for one, is
    // declared and still must not show, because chopping has no upward facing.
    std::vector<SDeclared> declared;
    for (const SCase& c : cases)
    {
        if (*c.shown)
            declared.push_back({c.shown});
    }
    // What a wrong rule would build instead.
    for (const char* trap : {"ManSuckDummyBodyDown", "ManChopBodyLeft", "ManChopBodyUp", "ManDrinkBodyDown",
                             "ManCarryHair_1_LeftUp", "WomanCarryFlowerUp", "WomanStampDress_1_Down",
                             "ManWalkbodyLeft", "ManWalkCapeLeft"})
        declared.push_back({trap});
    Boot(declared);

    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.layer) + " age " + std::to_string(c.age) + " state " +
                     std::to_string(c.state));
        // The same ochre goes to every layer, so a child's untinted hair shows that the layer
        // itself ignored the colour.
        CPartBodyEntity* layer = Layer(c.isMan, c.age, c.layer, c.variant, kOchre);
        layer->SetDirection(c.direction);
        EXPECT_EQ(layer->SetAction(c.state, CAnimation::ANIM_LOOP), c.hasPart);
        // A refused action leaves the layer in NONE_STATE, not in the state that was asked for.
        EXPECT_EQ(layer->GetState(), c.hasPart ? c.state : NONE_STATE);
        EXPECT_EQ(Shown(*layer), c.shown);
        for (const CAnimEntity* visible : Visible(*layer))
            EXPECT_EQ(visible->m_nColor, c.color);
    }
}

// The action is set once and then only the direction changes, so turning alone has to pick the
// animation and its scale. Codes 1, 5 and 7 flip the pictures of 0, 4 and 6; up and down are not
// mirrored.
TEST_F(PartBodyEntityTest, RightFacingsMirrorTheLeftAnimationsAndUnknownCodesShowNothing)
{
    Boot(AllDirections("ManWalkBody"));
    CPartBodyEntity* layer = Layer(true, 20.0f, "Body");
    ASSERT_TRUE(layer->SetAction(WALK_STATE, CAnimation::ANIM_LOOP));
    struct SCase
    {
        int direction;
        const char* shown;
        float scaleX;
    };
    // Mirrored facings come before their own, so the scale is seen going back to 1.
    const SCase cases[] = {
        {1, "ManWalkBodyLeft", -1.0f},
        {0, "ManWalkBodyLeft", 1.0f},
        {5, "ManWalkBodyLeftUp", -1.0f},
        {4, "ManWalkBodyLeftUp", 1.0f},
        {7, "ManWalkBodyLeftDown", -1.0f},
        {6, "ManWalkBodyLeftDown", 1.0f},
        {2, "ManWalkBodyUp", 1.0f},
        {3, "ManWalkBodyDown", 1.0f},
        {8, "", 1.0f},
        {-1, "", 1.0f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.direction);
        layer->SetDirection(c.direction);
        EXPECT_EQ(layer->GetDirection(), c.direction);
        EXPECT_EQ(Shown(*layer), c.shown);
        // Nothing is visible for codes 8 and -1, so the scale is not looked at there.
        for (const CAnimEntity* visible : Visible(*layer))
        {
            EXPECT_EQ(visible->GetScaleX(), c.scaleX);
            EXPECT_EQ(visible->GetScaleY(), 1.0f);
        }
        // An unknown facing does not count as playing, even though the layer is still in the
        // walking state.
        EXPECT_EQ(layer->IsPlaying(WALK_STATE, c.direction), *c.shown != '\0');
    }
}

// A name the script lacks gives a null animation for that facing, not an error, and the rest of
// the state goes on working.
TEST_F(PartBodyEntityTest, AnUndeclaredNameLeavesItsDirectionAbsent)
{
    Boot({{"ManBuildBodyLeft"}});
    CPartBodyEntity* layer = Layer(true, 20.0f, "Body");
    EXPECT_NE(layer->GetPartAnimation(BUILD_STATE, 0), nullptr);
    EXPECT_EQ(layer->GetPartAnimation(BUILD_STATE, 3), nullptr);
    EXPECT_EQ(layer->GetPartAnimation(WALK_STATE, 0), nullptr);
    layer->SetDirection(3);
    // The state has a part thanks to its left animation, so the action is accepted although facing
    // 3 has nothing to show.
    EXPECT_TRUE(layer->SetAction(BUILD_STATE, 0));
    EXPECT_EQ(Shown(*layer), "");
    EXPECT_FALSE(layer->IsPlaying(BUILD_STATE, 3));
    // Facing 1 borrows the left animation, so declaring the left one serves both sides.
    layer->SetDirection(1);
    EXPECT_EQ(Shown(*layer), "ManBuildBodyLeft");
    EXPECT_TRUE(layer->IsPlaying(BUILD_STATE, 1));
    EXPECT_FALSE(layer->IsPlaying(SLEEPING_STATE, 1));
}

// Puts a state's animation at frame 3, leaves for a state without a part, comes back and looks at
// the frame. No Step runs in between, so a change of frame can come only from SetAction.
TEST_F(PartBodyEntityTest, EachActionRewindsOrGoesOnFromItsFrameAsItsStateSays)
{
    std::vector<SDeclared> declared = {{"Baby12SuckDummyBodyLeft"}, {"Baby12StampBodyLeft"}};
    for (const char* action : {"Walk", "Chop", "Drink", "Carry", "GatherFruit", "QuarryStone", "Build",
                               "Stamp", "Curtsey", "Intercourse", "Fish"})
        declared.push_back({std::string("Man") + action + "BodyLeft"});
    // Six frames rather than eight, so a reversed meal has to start at 5 and cannot pass by
    // accident with the usual last frame, 7.
    declared.push_back({"ManEatBodyLeft", 6});
    Boot(declared);
    struct SCase
    {
        int state;
        int mode;
        int frame; // after coming back to the state that stood at frame 3
        float age = 20.0f;
    };
    constexpr int kLoop = CAnimation::ANIM_LOOP, kReverse = CAnimation::ANIM_REVERSE;
    // Three outcomes are told apart: 0 for a forward rewind, the last frame for a reverse one, and
    // 3 where the action goes on. Drinking ends up in reverse mode but at frame 0, unlike the
    // reversed meals, so its mode must not affect where it rewinds to.
    const SCase cases[] = {
        // The meals take the mode at once, which rewinds a reverse one to its last frame.
        {EAT_STATE, kLoop, 0},
        {EAT_HEALTH_GRASS, kReverse, 5},
        {EAT_LONGEVITY_GRASS, kReverse, 5},
        {DRINK_STATE, kReverse, 0},
        {DRINK_FROM_RIVER, kLoop, 0},
        {CHOP_STATE, kLoop, 0},
        {GATHER_FRUITS_BANANAS, kLoop, 0},
        {GATHER_FRUITS_COCO, kLoop, 0},
        {QUARRY_STONE, kLoop, 0},
        {SUCK_DUMMY, kLoop, 0, 5.0f},
        {DIVERT_STATE, kLoop, 0},
        {BUILD_STATE, kLoop, 0},
        {INTERCOURSE_STATE, kLoop, 0},
        {CURTSEY_DOWN, 0, 0},
        {FISH_STATE, kLoop, 0},
        {CURTSEY_UP, kReverse, kWalkFrames - 1},
        {WALK_STATE, kLoop, 3},
        {CHILD_THINK, kLoop, 3},
        {TAKE_GATHER_STATE, kLoop, 3},
        {STAMP, kLoop, 3},
        {CURTSEY, 0, 3},
        {PLANT_COLLECT_STATE, kLoop, 3},
        {DEATH, 0, 3},
        {NONE_STATE, kLoop, 3},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.state);
        CPartBodyEntity* layer = Layer(true, c.age, "Body");
        ASSERT_TRUE(layer->SetAction(c.state, c.mode));
        CAnimEntity* left = layer->GetPartAnimation(c.state, 0);
        ASSERT_NE(left, nullptr);
        left->GetAnimation()->SetFrame(3);
        // An adult or child body has no sleeping part, so this hides the current animation without
        // touching its frame.
        layer->SetAction(SLEEPING_STATE, kLoop);
        EXPECT_EQ(Shown(*layer), "");
        ASSERT_TRUE(layer->SetAction(c.state, c.mode));
        EXPECT_EQ(left->GetAnimation()->GetFrame(), c.frame);
        // The mode has to reach both the animation and the layer, including for actions that keep
        // their frame.
        EXPECT_EQ(left->GetAnimation()->GetMode(), c.mode);
        EXPECT_EQ(layer->GetMode(), c.mode);
        EXPECT_TRUE(left->GetAnimation()->IsPlaying());
    }
}

// Going down and coming up share the one declared animation; only the mode tells them apart.
TEST_F(PartBodyEntityTest, CurtseyUpPlaysBackwardsFromItsLastFrameAndEnds)
{
    Boot({{"WomanCurtseyBodyLeft"}});
    CPartBodyEntity* layer = Layer(false, 20.0f, "Body");
    ASSERT_TRUE(layer->SetAction(CURTSEY_DOWN, 0));
    // Sixteen steps are twice the animation's length, so a one-shot run has surely ended.
    m_Session.Step(2 * kWalkFrames);
    EXPECT_FALSE(layer->IsPlaying(CURTSEY_DOWN, 0));
    ASSERT_TRUE(layer->SetAction(CURTSEY_UP, CAnimation::ANIM_REVERSE));
    const CAnimation* curtsey = layer->GetPartAnimation(CURTSEY_UP, 0)->GetAnimation();
    EXPECT_EQ(curtsey->GetFrame(), kWalkFrames - 1);
    // Few enough steps that the reverse run has left frame 7 but not yet reached 0.
    m_Session.Step(3);
    EXPECT_LT(curtsey->GetFrame(), kWalkFrames - 1);
    EXPECT_TRUE(layer->IsPlaying(CURTSEY_UP, 0));
    m_Session.Step(2 * kWalkFrames);
    EXPECT_EQ(curtsey->GetFrame(), 0);
    EXPECT_FALSE(layer->IsPlaying(CURTSEY_UP, 0));
}

// Facings 0 and 1 share one animation, so the pointer taken for the left facing also shows what
// turning right does to the frame.
TEST_F(PartBodyEntityTest, TurningRestartsARewindingActionButNotWalking)
{
    Boot({{"ManQuarryStoneBodyLeft"}, {"ManWalkBodyLeft"}});
    struct SCase
    {
        int state;
        bool restarts;
        const char* shown;
    };
    const SCase cases[] = {{QUARRY_STONE, true, "ManQuarryStoneBodyLeft"},
                           {WALK_STATE, false, "ManWalkBodyLeft"}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.state);
        CPartBodyEntity* layer = Layer(true, 20.0f, "Body");
        ASSERT_TRUE(layer->SetAction(c.state, CAnimation::ANIM_LOOP));
        const CAnimation* left = layer->GetPartAnimation(c.state, 0)->GetAnimation();
        // The first frame adds the layer; the next ones play it.
        m_Session.Step(5);
        const int before = left->GetFrame();
        // From frame 0 a restart could not be told from going on, so the animation must have moved
        // first.
        ASSERT_GT(before, 0);
        layer->SetDirection(1);
        EXPECT_EQ(left->GetFrame(), c.restarts ? 0 : before);
        EXPECT_EQ(Shown(*layer), c.shown);
        EXPECT_EQ(layer->GetPartAnimation(c.state, 1)->GetScaleX(), -1.0f);
        layer->Kill();
    }
}

// Parts for the states are built up front and then only hidden or shown. Acting must therefore
// leave the number of entities alone.
TEST_F(PartBodyEntityTest, OnlyTheShownDirectionDrawsOrUpdatesAndActingCreatesNothing)
{
    std::vector<SDeclared> declared = AllDirections("WomanWalkBody");
    for (const SDeclared& d : AllDirections("WomanStampBody"))
        declared.push_back(d);
    declared.push_back({"WomanChopBodyLeft"});
    Boot(declared);
    CPartBodyEntity* layer = Layer(false, 20.0f, "Body");
    // Lets the manager take in the newly built entities, so the count that follows is the settled
    // one.
    m_Session.Step();
    const std::size_t entities = Manager().GetEntities().size();
    CAnimEntity* walkDown = layer->GetPartAnimation(WALK_STATE, 3);

    // Goes through a state with a single facing and a mirrored facing, then back to the start,
    // where the very same walking animation must be found again.
    const std::pair<int, int> moves[] = {{WALK_STATE, 3}, {CHOP_STATE, 0}, {STAMP, 5}, {WALK_STATE, 3}};
    for (const auto& [state, direction] : moves)
    {
        layer->SetDirection(direction);
        ASSERT_TRUE(layer->SetAction(state, CAnimation::ANIM_LOOP));
        m_Session.Step();
        int updatable = 0, drawn = 0;
        // Children of the layer are its state parts, and their children are the animations. The
        // layer and the parts only group: neither draws or updates.
        for (const CEntity* part : layer->m_Children)
        {
            EXPECT_FALSE(part->m_bRenderable);
            EXPECT_FALSE(part->m_bUpdatable);
            for (const CEntity* animation : part->m_Children)
            {
                updatable += animation->m_bUpdatable ? 1 : 0;
                // Read after a Step, once the frame has brought the render list up to date.
                drawn += animation->m_bInRenderList ? 1 : 0;
            }
        }
        EXPECT_EQ(updatable, 1);
        EXPECT_EQ(drawn, 1);
        EXPECT_FALSE(layer->m_bRenderable);
        EXPECT_FALSE(layer->m_bUpdatable);
        EXPECT_EQ(Manager().GetEntities().size(), entities);
        EXPECT_EQ(Manager().GetPendingCount(), 0u);
    }
    EXPECT_EQ(layer->GetPartAnimation(WALK_STATE, 3), walkDown);
}

// Layers that shared one animation would drive each other's frames, so the copies are compared
// with each other and with the manager's resource.
TEST_F(PartBodyEntityTest, EveryLayerPlaysItsOwnCopyOfTheAnimation)
{
    Boot({{"ManWalkBodyLeft"}, {"ManWalkDress_1_Left"}});
    CPartBodyEntity* first = Layer(true, 20.0f, "Body");
    CPartBodyEntity* second = Layer(true, 20.0f, "Body");
    CPartBodyEntity* dress = Layer(true, 20.0f, "Dress");
    for (CPartBodyEntity* layer : {first, second, dress})
        ASSERT_TRUE(layer->SetAction(WALK_STATE, CAnimation::ANIM_LOOP));
    const CAnimation* resource = m_Session.Engine().m_pResourceManager->GetAnimation("ManWalkBodyLeft");
    const CAnimation* firstWalk = first->GetPartAnimation(WALK_STATE, 0)->GetAnimation();
    const CAnimation* secondWalk = second->GetPartAnimation(WALK_STATE, 0)->GetAnimation();
    EXPECT_NE(firstWalk, resource);
    EXPECT_NE(firstWalk, secondWalk);

    const CAnimation* dressWalk = dress->GetPartAnimation(WALK_STATE, 0)->GetAnimation();
    second->HideParts();
    // Gives the dress a lead of five frames, which must last while both layers play at the same
    // speed.
    dress->GetPart(WALK_STATE)->SetFrame(5);
    m_Session.Step(4);
    EXPECT_GT(firstWalk->GetFrame(), 0);
    const int frames = firstWalk->GetFrames();
    // Adding the length before the remainder keeps the difference positive after a wrap: with the
    // body at 4, the dress is at (5 + 4) % 8 = 1, and (1 - 4 + 8) % 8 is 5.
    EXPECT_EQ((dressWalk->GetFrame() - firstWalk->GetFrame() + frames) % frames, 5);
    EXPECT_EQ(secondWalk->GetFrame(), 0);
    EXPECT_FALSE(second->IsPlaying(WALK_STATE, 0));
    // Playing the copies must leave the shared resource where it was.
    EXPECT_EQ(resource->GetFrame(), 0);
    EXPECT_EQ(Shown(*second), "");
}

// The dead flags are read before any Step, while the killed parts still hang under the layer.
TEST_F(PartBodyEntityTest, RebuildingReplacesThePartsAndRemovingKillsThem)
{
    Boot({{"ManWalkBodyLeft"}, {"Baby12WalkBodyLeft"}});
    CPartBodyEntity* layer = Layer(true, 5.0f, "Body");
    CAnimStateBody* child = layer->GetPart(WALK_STATE);
    ASSERT_NE(child, nullptr);
    // The person has grown from 5 to 16, so the child's parts give way to adult ones under the
    // same layer.
    layer->BuildParts(true, 16.0f, "Body", 0, kOchre);
    EXPECT_TRUE(child->m_bDead);
    ASSERT_NE(layer->GetPart(WALK_STATE), nullptr);
    EXPECT_EQ(layer->GetPartAnimation(WALK_STATE, 0)->GetName(), "ManWalkBodyLeft");
    CAnimStateBody* adult = layer->GetPart(WALK_STATE);
    layer->RemoveParts();
    EXPECT_TRUE(adult->m_bDead);
    // The layer forgets a removed part at once, before the entity itself is taken out of the tree.
    EXPECT_EQ(layer->GetPart(WALK_STATE), nullptr);
    EXPECT_FALSE(layer->SetAction(WALK_STATE, CAnimation::ANIM_LOOP));
    m_Session.Step(2);
    EXPECT_TRUE(layer->m_Children.empty());
}

// A basket's test bench: the bare body and the basket of one person.
class BodyBacketEntityTest : public PartBodyEntityTest
{
protected:
    // Declares baskets and bodies for both sexes and adds them after the test's own names.
    // "ManFishBacketLeft" is among them although a fishing man shows no basket, so its absence on
    // screen comes from the basket's rule.
    void BootBaskets(std::vector<SDeclared> declared)
    {
        for (const char* sex : {"Man", "Woman"})
        {
            for (const char* basket :
                 {"GatherFruitBacketLeft", "FishBacketLeft", "FishBodyLeft", "GatherFruitBodyLeft"})
                declared.push_back({std::string(sex) + basket});
            for (const SDeclared& d : AllDirections(std::string(sex) + "CarryBacket"))
                declared.push_back(d);
            for (const SDeclared& d : AllDirections(std::string(sex) + "CarryBody"))
                declared.push_back(d);
        }
        Boot(declared);
    }
    CBodyBacketEntity* Basket(bool isMan)
    {
        auto* basket = Add<CBodyBacketEntity>();
        basket->CreateParts(isMan);
        return basket;
    }
};

// A load's name is the basket's with "With" and the kind put before the facing: kind 2 carried by
// a woman facing 6 gives "WomanCarryBacket" + "WithWood" + "LeftDown". Fishing is the exception,
// where the load repeats the basket's own name.
TEST_F(BodyBacketEntityTest, TheLoadIsNamedByStateKindAndSexAndDrawnJustAboveTheBasket)
{
    struct SCase
    {
        bool isMan;
        int state;
        std::int32_t kind;
        int direction;
        const char* basket;
        const char* load; // "" for nothing
    };
    const SCase cases[] = {
        {false, TAKE_GATHER_STATE, 2, 6, "WomanCarryBacketLeftDown", "WomanCarryBacketWithWoodLeftDown"},
        {true, GATHER_FRUITS_BANANAS, 0, 0, "ManGatherFruitBacketLeft", "ManGatherFruitBacketWithBananaLeft"},
        {true, PLANT_COLLECT_STATE, 6, 1, "ManGatherFruitBacketLeft", "ManGatherFruitBacketWithCornLeft"},
        {true, TAKE_GATHER_STATE, 9, 3, "ManCarryBacketDown", "ManCarryBacketWithGemsDown"},
        {false, TAKE_GATHER_STATE, 11, 2, "WomanCarryBacketUp", "WomanCarryBacketWithMealUp"},
        {false, FISH_STATE, 4, 0, "WomanFishBacketLeft", "WomanFishBacketLeft"},
        // Gathering has only the left-facing load.
        {false, GATHER_FRUITS_COCO, 1, 2, "", ""},
        // A man's basket stays home while he fishes.
        {true, FISH_STATE, 4, 0, "", ""},
    };
    std::vector<SDeclared> declared;
    for (const SCase& c : cases)
    {
        // A fishing load has the basket's name, which BootBaskets already declares.
        if (*c.load && std::string(c.load) != c.basket)
            declared.push_back({c.load});
    }
    // Names that a looser rule might pick: an upward gathering load, a gathering name for fish,
    // and the left picture for a person facing down.
    for (const char* trap : {"WomanGatherFruitBacketWithCocoUp", "WomanGatherFruitBacketWithFishLeft",
                             "ManCarryBacketWithGemsLeft"})
        declared.push_back({trap});
    BootBaskets(declared);
    // One man's body serves every case, women's too, since it is only there to give the load an
    // animation to follow.
    CPartBodyEntity* body = Layer(true, 20.0f, "Body");
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.isMan ? "man " : "woman ") + std::to_string(c.state));
        CBodyBacketEntity* basket = Basket(c.isMan);
        basket->SetDepth(0.25f);
        basket->SetDirectionSynced(c.direction, nullptr);
        // The body's left animation exists for every state in the table, so a missing load is not
        // down to a missing animation to follow.
        basket->SetActionAndContent(c.state, CAnimation::ANIM_LOOP, c.kind,
                                    body->GetPartAnimation(c.state, 0));
        // The kind is remembered even when the state shows neither basket nor load.
        EXPECT_EQ(basket->GetContentKind(), c.kind);
        std::vector<std::string> shown;
        for (const CAnimEntity* visible : Visible(*basket))
        {
            shown.push_back(visible->GetName());
            EXPECT_EQ(visible->m_nColor, kUntinted);
        }
        // Order counts: the basket comes before its load among the children.
        EXPECT_EQ(shown,
                  *c.basket ? std::vector<std::string>({c.basket, c.load}) : std::vector<std::string>());
        if (*c.basket)
        {
            ASSERT_NE(basket->GetContent(), nullptr);
            EXPECT_EQ(basket->m_fDepth, 0.25f);
            // The load has this tiny depth of its own instead of repeating the basket's 0.25.
            EXPECT_EQ(basket->GetContent()->m_fDepth, 0.000001f);
        }
        basket->Kill();
    }
}

TEST_F(BodyBacketEntityTest, TheLoadStartsOnTheBodysFrameAndTime)
{
    BootBaskets({{"WomanCarryBacketWithStoneLeftDown"}, {"WomanCarryBacketWithStoneLeft"}});
    CPartBodyEntity* body = Layer(false, 20.0f, "Body");
    body->SetDirection(6);
    ASSERT_TRUE(body->SetAction(TAKE_GATHER_STATE, CAnimation::ANIM_LOOP));
    // Longer than one frame on purpose: 0.13 seconds is one frame of 0.1 and 0.03 over, so the
    // body is caught part-way through a frame and the time has something to prove.
    m_Session.SetDt(0.13f);
    m_Session.Step(5);
    const CAnimation* walk = body->GetPartAnimation(TAKE_GATHER_STATE, 6)->GetAnimation();
    ASSERT_GT(walk->GetFrame(), 0);
    ASSERT_GT(walk->GetTimeSinceFrame(), 0.0f);

    CBodyBacketEntity* basket = Basket(false);
    // The basket has no action yet, so there is nothing to follow here; the next call starts the
    // load.
    basket->SetDirectionSynced(6, nullptr);
    basket->SetActionAndContent(TAKE_GATHER_STATE, CAnimation::ANIM_LOOP, 3,
                                body->GetPartAnimation(TAKE_GATHER_STATE, 6));
    ASSERT_NE(basket->GetContent(), nullptr);
    const CAnimation* load = basket->GetContent()->GetAnimation(6)->GetAnimation();
    EXPECT_EQ(load->GetFrame(), walk->GetFrame());
    // Compared exactly, because the load has to take over the body's time as it is.
    EXPECT_EQ(load->GetTimeSinceFrame(), walk->GetTimeSinceFrame());
    EXPECT_TRUE(load->IsPlaying());

    // Turning rebuilds the load in the new facing, still in step.
    body->SetDirection(0);
    // The body turns first, so the animation passed here is already the one for the new facing.
    // The load is then fetched again through GetContent, as the earlier one belongs to the old
    // facing.
    basket->SetDirectionSynced(0, body->GetPartAnimation(TAKE_GATHER_STATE, 0));
    ASSERT_NE(basket->GetContent(), nullptr);
    EXPECT_EQ(basket->GetContent()->GetAnimation(0)->GetName(), "WomanCarryBacketWithStoneLeft");
    EXPECT_EQ(basket->GetContent()->GetAnimation(0)->GetAnimation()->GetFrame(),
              body->GetPartAnimation(TAKE_GATHER_STATE, 0)->GetAnimation()->GetFrame());

    // Without an animation to follow, or in a state without a basket, there is no load.
    basket->SetDirectionSynced(0, nullptr);
    // Losing the load changes neither the basket's picture nor its state.
    EXPECT_EQ(basket->GetContent(), nullptr);
    EXPECT_EQ(Shown(*basket), "WomanCarryBacketLeft");
    EXPECT_EQ(basket->GetState(), TAKE_GATHER_STATE);
    basket->SetActionAndContent(NONE_STATE, CAnimation::ANIM_LOOP, CBodyBacketEntity::kNothing, nullptr);
    EXPECT_EQ(basket->GetContent(), nullptr);
    EXPECT_EQ(Shown(*basket), "");
}

// The load has 4 frames and the body stands at 6, so the load starts at 6 % 4 = 2.
TEST_F(BodyBacketEntityTest, AShorterLoadAnimationWrapsTheBodysFrameInsteadOfReadingPastItsEnd)
{
    constexpr int kLoadFrames = 4;
    BootBaskets({{"ManGatherFruitBacketWithCocoLeft", kLoadFrames}});
    CPartBodyEntity* body = Layer(true, 20.0f, "Body");
    ASSERT_TRUE(body->SetAction(GATHER_FRUITS_COCO, CAnimation::ANIM_LOOP));
    body->GetPart(GATHER_FRUITS_COCO)->SetFrame(6);

    CBodyBacketEntity* basket = Basket(true);
    basket->SetActionAndContent(GATHER_FRUITS_COCO, CAnimation::ANIM_LOOP, 1,
                                body->GetPartAnimation(GATHER_FRUITS_COCO, 0));
    ASSERT_NE(basket->GetContent(), nullptr);
    const CAnimation* load = basket->GetContent()->GetAnimation(0)->GetAnimation();
    EXPECT_EQ(load->GetFrame(), 2);
    // Drawn alone, the load's picture is its own third frame, not a frame of the strip beyond it.
    body->HideParts();
    // Hides the basket's own facings and leaves the load, so that exactly one quad is drawn.
    basket->GetPart(GATHER_FRUITS_COCO)->HideDirections(nullptr);
    m_Session.Step();
    const std::vector<SQuad> quads = m_Session.Core().GetQuads();
    ASSERT_EQ(quads.size(), 1u);
    // Frame 2 begins 2 * 4 = 8 pixels into the 64-pixel strip. Unwrapped, frame 6 would begin at
    // 24.
    EXPECT_EQ(quads[0].v[0].tx * 64.0f, 8.0f);
    EXPECT_EQ(quads[0].v[0].ty, 0.0f);
}

// The kind is saved even in a state that shows no basket, and loading brings back the number
// without building a load.
TEST_F(BodyBacketEntityTest, TheBasketKeepsItsContentKindInTheIslandDocument)
{
    BootBaskets({});
    CBodyBacketEntity* basket = Basket(false);
    basket->SetActionAndContent(NONE_STATE, CAnimation::ANIM_LOOP, 9, nullptr);
    TiXmlElement human("human");
    EXPECT_TRUE(basket->SaveToXml(human));
    const TiXmlElement* saved = human.FirstChildElement("BodyBacket");
    ASSERT_NE(saved, nullptr);
    EXPECT_STREQ(saved->Attribute("backet_collect"), "9");
    // One basket writes one element and nothing after it.
    EXPECT_EQ(saved->NextSiblingElement(), nullptr);

    CBodyBacketEntity* loaded = Basket(false);
    EXPECT_TRUE(loaded->LoadFromXml(human));
    EXPECT_EQ(loaded->GetContentKind(), 9);
    EXPECT_EQ(loaded->GetContent(), nullptr);

    // A plain layer keeps nothing.
    CPartBodyEntity* body = Layer(false, 20.0f, "Body");
    TiXmlElement other("human");
    EXPECT_TRUE(body->SaveToXml(other));
    EXPECT_EQ(other.FirstChild(), nullptr);
    // A plain layer accepts a document that holds a basket's element and takes nothing from it.
    EXPECT_TRUE(body->LoadFromXml(human));
}

// Kinds 0 to 12 are accepted. A missing element or attribute is no error and keeps the old kind,
// while a value that is present but out of range or not a whole number fails the load. Of two
// elements the first counts.
TEST_F(BodyBacketEntityTest, ADamagedContentKindIsRefusedAndTheOldOneKept)
{
    BootBaskets({});
    struct SCase
    {
        const char* document;
        bool accepted;
        std::int32_t kind;
    };
    const SCase cases[] = {
        {"<human/>", true, 5},
        {"<human><BodyBacket/></human>", true, 5},
        {"<human><BodyBacket backet_collect=\"0\"/></human>", true, 0},
        {"<human><BodyBacket backet_collect=\"12\"/></human>", true, 12},
        {"<human><BodyBacket backet_collect=\"7\"/><BodyBacket backet_collect=\"1\"/></human>", true, 7},
        {"<human><BodyBacket backet_collect=\"13\"/></human>", false, 5},
        {"<human><BodyBacket backet_collect=\"-1\"/></human>", false, 5},
        {"<human><BodyBacket backet_collect=\"2147483648\"/></human>", false, 5},
        {"<human><BodyBacket backet_collect=\"3x\"/></human>", false, 5},
        {"<human><BodyBacket backet_collect=\"\"/></human>", false, 5},
        {"<human><BodyBacket backet_collect=\"wood\"/></human>", false, 5},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.document);
        TiXmlDocument document;
        document.Parse(c.document);
        ASSERT_NE(document.RootElement(), nullptr);
        CBodyBacketEntity* basket = Basket(true);
        // None of the documents holds a 5, so finding it afterwards means the old kind was kept.
        basket->SetActionAndContent(NONE_STATE, CAnimation::ANIM_LOOP, 5, nullptr);
        EXPECT_EQ(basket->LoadFromXml(*document.RootElement()), c.accepted);
        EXPECT_EQ(basket->GetContentKind(), c.kind);
        basket->Kill();
    }
}

} // namespace
