/*
 * Drives a dinosaur body through states and facings and checks which one of its child animations
 * is shown, playing and drawn. The fixture writes a resource script, boots a headless engine on it
 * and steps it one animation frame at a time. A test boots first, then adds a body and builds its
 * parts, then sets a facing and an action, and reads the result back from the tree of body, parts
 * and animations. Most checks read that tree straight after the call; a step comes first where
 * entity counts, render flags or frames matter.
 */
#include "tribe/BodyDinoEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/Enums.h"
#include "kit/Animation.h"
#include "support/HeadlessSession.h"
#include "tribe/AnimStateBody.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

constexpr int kFrames = 8;
// Must agree with the "fps = 10" written into the script, since the step length is derived from
// it.
constexpr float kFps = 10.0f;
constexpr int kLoop = CAnimation::ANIM_LOOP;

// There are no words for the right-hand facings: those show the left-hand animation mirrored.
const char* const kDirectionWords[] = {"Left", "Up", "Down", "LeftUp", "LeftDown"};

// Every direction word after each base name.
std::vector<std::string> AllDirections(const std::vector<std::string>& baseNames)
{
    std::vector<std::string> names;
    for (const std::string& base : baseNames)
    {
        for (const char* word : kDirectionWords)
            names.push_back(base + word);
    }
    return names;
}

// The engine over a resource script of the test's own: one white strip whose animations differ
// only by name, run from the temporary folder that the script names files in.
class BodyDinoEntityTest : public ::testing::Test
{
protected:
    // The session goes down while its folder is still the current one. The old path stays empty
    // until Boot runs, so a test that never booted leaves the current folder alone.
    void TearDown() override
    {
        m_Session.Shutdown();
        if (!m_OldCwd.empty())
            std::filesystem::current_path(m_OldCwd);
    }

    // Has to run before Body or Manager, which need the booted engine.
    void Boot(const std::vector<std::string>& declared)
    {
        m_OldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_Session.Folder());
        // Eight frames of 4 x 4 pixels take 32 pixels in a row, so the strip of 64 has room for
        // them.
        QLMTest::WriteWhiteTexture(m_Session.Folder() + "strip.png", 64, 4);
        std::string script;
        // The set drops repeated names, so a caller may list an animation twice and it is still
        // declared once.
        for (const std::string& name : std::set<std::string>(declared.begin(), declared.end()))
            script += "Animation " + name +
                      " { texture = \"strip.png\" rect = 0, 0, 4, 4 frames = " + std::to_string(kFrames) +
                      " fps = 10 }\n";
        QLMTest::WriteTextFile(m_Session.Folder() + "main.res", script);
        ASSERT_TRUE(m_Session.Boot<CEngine>(
            [](CEngine& engine)
            {
                engine.m_sResourceScript = "main.res";
                // With no audio device to open, the test does not depend on the machine's sound.
                engine.m_OpenAudioDevice = [] { return nullptr; };
            }));
        // One step is 0.1 seconds, which is one frame of a 10 fps animation, so step counts can be
        // read as frame counts.
        m_Session.SetDt(1.0f / kFps);
    }

    // Every direction of every part of the variant.
    void BootVariant(int variant)
    {
        const std::string base = "Dino" + std::to_string(variant) + "_";
        Boot(AllDirections(
            {base + "WalkBody", base + "FeedTreeBody", base + "FeedGroundBody", base + "LayEggBody"}));
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }

    // The body joins the manager before its parts are built. Tests do not delete it: they kill it
    // or leave it in place until the session shuts down.
    CBodyDinoEntity* Body(const std::string& name = "Dino", int variant = 1)
    {
        auto* body = new CBodyDinoEntity();
        Manager().AddEntity(body);
        body->CreateParts(name, variant);
        return body;
    }

    // The living direction animations under the entity that are not hidden along the way.
    static std::vector<CAnimEntity*> Visible(const CEntity& entity)
    {
        std::vector<CAnimEntity*> visible;
        for (CEntity* child : entity.m_Children)
        {
            // Skipping a child skips all that is below it, so a hidden part counts as showing
            // nothing even if its animation is not hidden itself.
            if (child->m_bDead || child->m_bHidden)
                continue;
            if (auto* animation = dynamic_cast<CAnimEntity*>(child))
                visible.push_back(animation);
            else
            {
                // A part is no animation itself, so the search goes on among its children.
                for (CAnimEntity* below : Visible(*child))
                    visible.push_back(below);
            }
        }
        return visible;
    }
    // The name of the one animation the body shows, or "" when it shows none.
    static std::string Shown(const CEntity& body)
    {
        const std::vector<CAnimEntity*> visible = Visible(body);
        // A second visible animation fails the test here without stopping it, and the first one
        // found is still returned.
        EXPECT_LE(visible.size(), 1u);
        return visible.empty() ? "" : visible.front()->GetName();
    }

    QLMTest::CHeadlessSession m_Session;
    std::filesystem::path m_OldCwd;
};

TEST_F(BodyDinoEntityTest, AnimationNamesFollowVariantPartAndDirection)
{
    struct SCase
    {
        int variant;
        int state;
        int direction;
        // What SetAction must return: whether the body has a part for the state, not whether
        // anything is seen. FEED_TREE facing 2 is accepted and still shows nothing.
        bool hasPart;
        const char* shown; // "" for nothing
        float scaleX;
    };
    // Facings 1, 5 and 7 use the animations of 0, 4 and 6 with a horizontal scale of -1, while 2
    // and 3 have animations of their own. So facing 7 of variant 2 gives Dino2_WalkBodyLeftDown,
    // mirrored.
    const SCase cases[] = {
        {1, WALK_STATE, 4, true, "Dino1_WalkBodyLeftUp", 1.0f},
        {2, WALK_STATE, 7, true, "Dino2_WalkBodyLeftDown", -1.0f},
        {12, WALK_STATE, 2, true, "Dino12_WalkBodyUp", 1.0f},
        {1, FEED_TREE, 0, true, "Dino1_FeedTreeBodyLeft", 1.0f},
        {3, FEED_TREE, 1, true, "Dino3_FeedTreeBodyLeft", -1.0f},
        {1, FEED_GROUND, 3, true, "Dino1_FeedGroundBodyDown", 1.0f},
        {2, FEED_GROUND, 5, true, "Dino2_FeedGroundBodyLeftUp", -1.0f},
        {1, LAY_EGG_STATE, 3, true, "Dino1_LayEggBodyDown", 1.0f},
        // Facings outside the part's directions show nothing.
        {1, FEED_TREE, 2, true, "", 1.0f},
        {1, FEED_TREE, 6, true, "", 1.0f},
        {1, LAY_EGG_STATE, 0, true, "", 1.0f},
        {1, WALK_STATE, 8, true, "", 1.0f},
        {1, GO_IN_DECOY_STATE, 3, false, "", 1.0f},
        {1, EAT_STATE, 3, false, "", 1.0f},
        {1, NONE_STATE, 3, false, "", 1.0f},
    };
    std::vector<std::string> declared;
    for (const SCase& c : cases)
    {
        if (*c.shown)
            declared.push_back(c.shown);
    }
    // What a wrong mask or a wrong name would build instead.
    for (const char* trap : {"Dino1_FeedTreeBodyUp", "Dino1_FeedTreeBodyLeftDown", "Dino1_LayEggBodyLeft",
                             "Dino1_WalkBodyDown", "Dino1WalkBodyDown", "DinoWalkBodyDown"})
        declared.push_back(trap);
    Boot(declared);

    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.variant) + " state " + std::to_string(c.state) + " facing " +
                     std::to_string(c.direction));
        CBodyDinoEntity* body = Body("Dino", c.variant);
        body->SetDirection(c.direction);
        EXPECT_EQ(body->SetAction(c.state, kLoop), c.hasPart);
        // A state without a part is not remembered: the body reports NONE_STATE.
        EXPECT_EQ(body->GetState(), c.hasPart ? c.state : NONE_STATE);
        EXPECT_EQ(Shown(*body), c.shown);
        // Runs zero times for rows that show nothing, so the scale given in those rows is not
        // compared.
        for (const CAnimEntity* visible : Visible(*body))
        {
            EXPECT_EQ(visible->m_nColor, CAnimStateBody::kUntinted);
            EXPECT_EQ(visible->GetScaleX(), c.scaleX);
        }
        // An accepted action whose facing has no animation does not count as playing.
        EXPECT_EQ(body->IsPlaying(c.state, c.direction), *c.shown != '\0');
        body->Kill();
    }
}

TEST_F(BodyDinoEntityTest, OnlyTheNameDinoBuildsParts)
{
    // The animations of variant 1 all exist, so a body without children can only be down to its
    // name. The match is exact: lower case or a trailing space is enough to miss.
    BootVariant(1);
    for (const char* name : {"dino", "Dino ", "Ptero", ""})
    {
        SCOPED_TRACE(name);
        CBodyDinoEntity* body = Body(name, 1);
        EXPECT_TRUE(body->m_Children.empty());
        for (int state : {WALK_STATE, FEED_TREE, FEED_GROUND, LAY_EGG_STATE})
        {
            EXPECT_FALSE(body->SetAction(state, kLoop));
            EXPECT_EQ(body->GetState(), NONE_STATE);
        }
    }
}

TEST_F(BodyDinoEntityTest, OnlyTheCurrentPartShowsAndActingCreatesNothing)
{
    BootVariant(1);
    CBodyDinoEntity* body = Body();
    // A frame passes before the count is taken, so that the new body and its parts are already
    // among the manager's entities.
    m_Session.Step();
    const std::size_t entities = Manager().GetEntities().size();
    struct SMove
    {
        int state;
        int direction;
        const char* shown;
    };
    // The moves go into and out of both ways of showing nothing: a state without a part
    // (GO_IN_DECOY_STATE) and a facing its part lacks (FEED_TREE facing 3).
    const SMove moves[] = {
        {WALK_STATE, 6, "Dino1_WalkBodyLeftDown"},  {FEED_TREE, 0, "Dino1_FeedTreeBodyLeft"},
        {FEED_GROUND, 2, "Dino1_FeedGroundBodyUp"}, {GO_IN_DECOY_STATE, 2, ""},
        {LAY_EGG_STATE, 3, "Dino1_LayEggBodyDown"}, {FEED_TREE, 3, ""},
        {WALK_STATE, 3, "Dino1_WalkBodyDown"},
    };
    for (const SMove& move : moves)
    {
        SCOPED_TRACE(move.shown);
        body->SetDirection(move.direction);
        body->SetAction(move.state, kLoop);
        m_Session.Step();
        EXPECT_EQ(Shown(*body), move.shown);
        int updatable = 0, drawn = 0;
        // Body and parts are mere containers that neither update nor draw. Among the animations
        // two levels down, just the shown one may do either.
        for (const CEntity* part : body->m_Children)
        {
            EXPECT_FALSE(part->m_bRenderable);
            EXPECT_FALSE(part->m_bUpdatable);
            for (const CEntity* animation : part->m_Children)
            {
                updatable += animation->m_bUpdatable ? 1 : 0;
                drawn += animation->m_bInRenderList ? 1 : 0;
            }
        }
        const int expected = *move.shown ? 1 : 0;
        EXPECT_EQ(updatable, expected);
        EXPECT_EQ(drawn, expected);
        EXPECT_FALSE(body->m_bRenderable);
        EXPECT_FALSE(body->m_bUpdatable);
        // Changing action reuses the animations built by CreateParts, so the number of entities
        // stays as it was.
        EXPECT_EQ(Manager().GetEntities().size(), entities);
    }
}

TEST_F(BodyDinoEntityTest, FeedingStartsOverOnEveryActionAndTurnWhileWalkingAndLayingGoOn)
{
    BootVariant(1);
    struct SCase
    {
        int state;
        // The second facing shows the same animation as the first.
        int direction;
        int turnedDirection;
        bool restarts;
    };
    // The facing pairs 0 and 1, 6 and 7, 4 and 5 share an animation and differ in mirroring.
    // Laying repeats facing 3, so its turn is to the same facing.
    const SCase cases[] = {
        {FEED_TREE, 0, 1, true},
        {FEED_GROUND, 6, 7, true},
        {WALK_STATE, 4, 5, false},
        {LAY_EGG_STATE, 3, 3, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.state);
        CBodyDinoEntity* body = Body();
        body->SetDirection(c.direction);
        ASSERT_TRUE(body->SetAction(c.state, kLoop));
        // This pointer stays the right one to watch after the turn, because both facings of a row
        // lead to the same animation.
        const CAnimation* shown = body->GetPartAnimation(c.state, c.direction)->GetAnimation();
        // The first frame adds the body; the next ones play it.
        m_Session.Step(5);
        const int before = shown->GetFrame();
        // At frame 0 a restart could not be told from going on. Four of the five steps play,
        // giving about frame 4; three more make about 7 of 8, so a loop that goes on has not yet
        // wrapped to 0.
        ASSERT_GT(before, 0);
        ASSERT_TRUE(body->SetAction(c.state, kLoop));
        EXPECT_EQ(shown->GetFrame(), c.restarts ? 0 : before);

        m_Session.Step(3);
        const int walked = shown->GetFrame();
        ASSERT_GT(walked, 0);
        body->SetDirection(c.turnedDirection);
        EXPECT_EQ(body->GetState(), c.state);
        EXPECT_EQ(shown->GetFrame(), c.restarts ? 0 : walked);
        EXPECT_TRUE(shown->IsPlaying());
        body->Kill();
    }
}

TEST_F(BodyDinoEntityTest, ABiteThatEndedPlaysAgainOnTheNextAction)
{
    BootVariant(1);
    CBodyDinoEntity* body = Body();
    body->SetDirection(3);
    // Mode 0 plays the animation once instead of looping it.
    ASSERT_TRUE(body->SetAction(FEED_GROUND, 0));
    EXPECT_EQ(body->GetMode(), 0);
    // Sixteen steps are twice the length of one pass of eight frames, so the bite is surely over.
    m_Session.Step(2 * kFrames);
    EXPECT_FALSE(body->IsPlaying(FEED_GROUND, 3));
    // State, facing and mode are the same as before, yet the ended animation must start again from
    // frame 0.
    ASSERT_TRUE(body->SetAction(FEED_GROUND, 0));
    EXPECT_TRUE(body->IsPlaying(FEED_GROUND, 3));
    EXPECT_EQ(body->GetPartAnimation(FEED_GROUND, 3)->GetAnimation()->GetFrame(), 0);
}

TEST_F(BodyDinoEntityTest, HidingKeepsTheActionAndRemovingOrRebuildingKillsTheParts)
{
    BootVariant(1);
    CBodyDinoEntity* body = Body();
    body->SetDirection(0);
    ASSERT_TRUE(body->SetAction(WALK_STATE, kLoop));
    // Hiding works on the parts and leaves the state alone, which is why a turn is enough to bring
    // the action back without another SetAction.
    body->HideParts();
    EXPECT_EQ(Shown(*body), "");
    EXPECT_FALSE(body->IsPlaying(WALK_STATE, 0));
    for (const CEntity* part : body->m_Children)
        EXPECT_TRUE(part->m_bHidden);
    // Turning shows the kept action again.
    EXPECT_EQ(body->GetState(), WALK_STATE);
    body->SetDirection(1);
    EXPECT_EQ(Shown(*body), "Dino1_WalkBodyLeft");

    CAnimStateBody* walk = body->GetPart(WALK_STATE);
    body->CreateParts("Dino", 1);
    // The killed part is read through its old pointer before another frame is stepped.
    EXPECT_TRUE(walk->m_bDead);
    ASSERT_NE(body->GetPart(WALK_STATE), nullptr);
    EXPECT_NE(body->GetPart(WALK_STATE), walk);

    // Collected beforehand, because GetPart gives null once the parts are removed.
    std::vector<CAnimStateBody*> parts;
    for (int state : {WALK_STATE, FEED_TREE, FEED_GROUND, LAY_EGG_STATE})
        parts.push_back(body->GetPart(state));
    body->RemoveParts();
    for (int state : {WALK_STATE, FEED_TREE, FEED_GROUND, LAY_EGG_STATE})
    {
        SCOPED_TRACE(state);
        EXPECT_EQ(body->GetPart(state), nullptr);
        EXPECT_EQ(body->GetPartAnimation(state, 3), nullptr);
        EXPECT_FALSE(body->SetAction(state, kLoop));
    }
    for (const CAnimStateBody* part : parts)
        EXPECT_TRUE(part->m_bDead);
    EXPECT_EQ(body->GetState(), NONE_STATE);
    // Killed parts leave the body's children as frames pass, not at the moment of removal.
    m_Session.Step(2);
    EXPECT_TRUE(body->m_Children.empty());
}

} // namespace
