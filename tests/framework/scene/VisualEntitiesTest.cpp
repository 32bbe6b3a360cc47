/*
 * Drives the sprite, animation and particle entities through a headless session and checks what
 * they draw, read back as quads with corner positions and colours. A test adds entities to the
 * session's manager, links them to parents, steps a frame and compares numbers worked out by hand
 * from position, hot spot, scale, angle and alpha. One fixture boots without a resource manager
 * and hands pictures over by pointer; the other boots with a small script and looks them up by
 * name. Both rest on the same ownership rule: the Use calls borrow a picture and the Set calls
 * copy it.
 */
#include "framework/scene/VisualEntities.h"

#include "framework/scene/EntityManager.h"
#include "kit/Animation.h"
#include "kit/ParticleSystem.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <vector>

namespace
{

using QLMFramework::CAnimEntity;
using QLMFramework::CEntity;
using QLMFramework::CParticleEntity;
using QLMFramework::CParticleEntityEx;
using QLMFramework::CParticleSystem;
using QLMFramework::CSprite;
using QLMFramework::CSpriteEntity;

// Long-lived particles that stand still where they are born.
QLMFramework::SParticleSystemInfo StillParticles(CSprite* sprite, float lifetime)
{
    // Particles live 100 s, longer than any test runs, so none dies and a count of live particles
    // equals the number born. Equal start and end sizes and colours keep the look constant. Only
    // the emitter's own lifetime varies; tests that do not wait for it to run out pass -1 or 10.
    QLMFramework::SParticleSystemInfo info;
    info.sprite = sprite;
    info.nEmission = 1000;
    info.fLifetime = lifetime;
    info.fParticleLifeMin = info.fParticleLifeMax = 100.0f;
    info.fSizeStart = info.fSizeEnd = 1.0f;
    info.colColorStart.Set(1.0f, 1.0f, 1.0f, 1.0f);
    info.colColorEnd.Set(1.0f, 1.0f, 1.0f, 1.0f);
    return info;
}

class VisualEntitiesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Session.Boot());
        // 1/16 s has an exact binary form, so sums of frame times carry no rounding error and can
        // be compared with equality. It also matches one frame of the 16 frames a second animation
        // below.
        m_Session.SetDt(0.0625f);
        // 20 x 10 without texture, hot spot in the middle.
        m_pSprite = std::make_unique<CSprite>(0, 0.0f, 0.0f, 20.0f, 10.0f);
        // With this hot spot an unscaled entity at (110, 50) covers x from 100 to 120 and y from
        // 45 to 55.
        m_pSprite->SetHotSpot(10, 5);
    }
    QLMFramework::EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    // The parent is set before the entity goes to the manager. The returned pointer is for use
    // during the test; no test deletes it, and those that need an entity gone call Kill.
    template <class T> T* Add(CEntity* parent = nullptr)
    {
        auto* e = new T();
        if (parent)
            e->SetParent(parent);
        Manager().AddEntity(e);
        return e;
    }
    // Not a passive look: it steps a whole frame, so entities are updated and time moves on by dt
    // before the quads are read. The result holds that one frame's quads, returned by value so
    // that a later step cannot change them.
    std::vector<SQuad> Picture()
    {
        m_Session.Step();
        return m_Session.Core().GetQuads();
    }

    QLMTest::CHeadlessSession m_Session;
    // Declared after the session, so it is destroyed first. An entity that still borrows it then
    // holds a dead pointer while the session shuts down, and nothing may draw after that point.
    std::unique_ptr<CSprite> m_pSprite;
};

// The entity sits at local (10, 0) under a parent that carries the transform, so the numbers prove
// that position, angle, scale and alpha are all taken from the parent and not just from the entity
// itself.
TEST_F(VisualEntitiesTest, SpriteEntityDrawsAtWorldPositionAngleScaleAndAlpha)
{
    struct SCase
    {
        const char* what;
        float parentX, parentY, parentAngle, parentScale, parentAlpha;
        std::uint32_t color;
        float x0, y0, x2, y2;
        std::uint32_t drawn;
    };
    // Scaled case: the local 10 becomes 20, giving (120, 50), and the 40 x 20 picture around it
    // spans (100, 40) to (140, 60); alpha 0x80 halves to 0x40. Turned case: the local offset
    // points down, giving (100, 110), and the corner offset (-10, -5) turns into (5, -10), hence
    // (105, 100).
    const SCase cases[] = {
        {"plain", 100, 50, 0, 1, 1, 0xFF102030, 100, 45, 120, 55, 0xFF102030},
        {"scaled, alpha 128 at half", 100, 50, 0, 2, 0.5f, 0x80FF0000, 100, 40, 140, 60, 0x40FF0000},
        {"turned a quarter", 100, 100, std::numbers::pi_v<float> / 2, 1, 1, 0xFFFFFFFF, 105, 100, 95, 120,
         0xFFFFFFFF},
    };
    for (const SCase& c : cases)
    {
        auto* parent = Add<CEntity>();
        parent->SetPosition(c.parentX, c.parentY);
        parent->SetAngle(c.parentAngle);
        parent->SetScale(c.parentScale);
        parent->SetAlpha(c.parentAlpha);
        auto* entity = Add<CSpriteEntity>(parent);
        entity->UseSprite(m_pSprite.get());
        entity->m_nColor = c.color;
        entity->SetPosition(10, 0);
        const std::vector<SQuad> quads = Picture();
        ASSERT_EQ(quads.size(), 1u) << c.what;
        // Corners 0 and 2 are opposite ends of the quad, so together they fix its place, size and
        // turn. The tolerance covers the rounding of sine and cosine in the turned case.
        EXPECT_NEAR(quads[0].v[0].x, c.x0, 1e-3f) << c.what;
        EXPECT_NEAR(quads[0].v[0].y, c.y0, 1e-3f) << c.what;
        EXPECT_NEAR(quads[0].v[2].x, c.x2, 1e-3f) << c.what;
        EXPECT_NEAR(quads[0].v[2].y, c.y2, 1e-3f) << c.what;
        for (const SVertex& v : quads[0].v)
            EXPECT_EQ(v.col, c.drawn) << c.what;
        // Killing the parent must take the child along: the next case expects exactly one quad,
        // and a surviving child would add a second.
        parent->Kill();
    }
}

// A new entity starts white and stays out of the update pass, yet it is in the render list after a
// frame. Having no sprite is therefore handled when drawing and not by leaving the entity off the
// list.
TEST_F(VisualEntitiesTest, SpriteEntityIsNeverUpdatedAndDrawsNothingWithoutASprite)
{
    auto* entity = Add<CSpriteEntity>();
    EXPECT_FALSE(entity->m_bUpdatable);
    EXPECT_EQ(entity->m_nColor, 0xFFFFFFFFu);
    EXPECT_TRUE(Picture().empty());
    EXPECT_TRUE(entity->m_bInRenderList);
}

// The colour belongs to the entity and not to the shared sprite. If drawing used whatever colour
// the sprite held, both quads would come out alike.
TEST_F(VisualEntitiesTest, TwoEntitiesSharingOneSpriteEachDrawInTheirOwnColour)
{
    auto* red = Add<CSpriteEntity>();
    auto* green = Add<CSpriteEntity>();
    red->UseSprite(m_pSprite.get());
    green->UseSprite(m_pSprite.get());
    red->m_nColor = 0xFFFF0000;
    green->m_nColor = 0xFF00FF00;
    // The depths fix the drawing order, so quad 0 is known to be the red one and quad 1 the green
    // one.
    red->SetDepth(1);
    green->SetDepth(2);
    const std::vector<SQuad> quads = Picture();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].v[0].col, 0xFFFF0000u);
    EXPECT_EQ(quads[1].v[0].col, 0xFF00FF00u);
}

// The tutorial's boards share one sprite: a board drawn as it faded out left its faint alpha in the
// sprite, and every board made later took that alpha as its own colour and never showed again.
TEST_F(VisualEntitiesTest, AnEntityTakingUpASharedSpriteGetsItsOwnColourNotTheFadedOneLastDrawn)
{
    m_pSprite->SetColor(0xC0123456);
    auto* parent = Add<CEntity>();
    auto* fading = Add<CSpriteEntity>(parent);
    fading->UseSprite(m_pSprite.get());
    // The world alpha of 0.01 takes 0xC0, which is 192, down to about 1. The frame is drawn just
    // for its effect on the sprite, whose own colour must read the same afterwards.
    parent->SetAlpha(0.01f);
    Picture();
    EXPECT_EQ(m_pSprite->GetColor(), 0xC0123456u);

    parent->Kill();
    auto* next = Add<CSpriteEntity>();
    // UseSprite copies the sprite's current colour into m_nColor, so a colour left behind by an
    // earlier draw would be picked up here and kept.
    next->UseSprite(m_pSprite.get());
    EXPECT_EQ(next->m_nColor, 0xC0123456u);
    const std::vector<SQuad> quads = Picture();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].v[0].col, 0xC0123456u);
}

// UseSprite keeps the caller's pointer and leaves ownership with the caller; SetSprite makes a
// copy that the entity owns. Both take the entity's colour from the sprite given, replacing the
// one it had.
TEST_F(VisualEntitiesTest, UseSpriteSharesAndSetSpriteOwnsACopy)
{
    m_pSprite->SetColor(0xC0123456);
    auto* entity = Add<CSpriteEntity>();
    entity->UseSprite(m_pSprite.get());
    EXPECT_EQ(entity->GetSprite(), m_pSprite.get());
    EXPECT_FALSE(entity->OwnsSprite());
    EXPECT_EQ(entity->m_nColor, 0xC0123456u);

    // A second colour shows that SetSprite reads the sprite anew: m_nColor must move from
    // 0xC0123456 to 0xFFABCDEF.
    m_pSprite->SetColor(0xFFABCDEF);
    entity->SetSprite(m_pSprite.get());
    ASSERT_NE(entity->GetSprite(), m_pSprite.get());
    EXPECT_TRUE(entity->OwnsSprite());
    EXPECT_EQ(entity->m_nColor, 0xFFABCDEFu);
    EXPECT_EQ(entity->GetSprite()->GetWidth(), 20.0f);

    // Passing null drops the owned copy, and the ownership flag must go with it, or the entity
    // would claim a sprite it no longer has.
    entity->UseSprite(nullptr);
    EXPECT_EQ(entity->GetSprite(), nullptr);
    EXPECT_FALSE(entity->OwnsSprite());
}

// The argument is the very copy the entity owns, so deleting the old sprite before reading the new
// one would read freed memory. UseSprite with that pointer must also leave ownership in place,
// since nobody else would delete the copy.
TEST_F(VisualEntitiesTest, SetSpriteWithItsOwnSpriteDoesNotUseFreedMemory)
{
    auto* entity = Add<CSpriteEntity>();
    entity->SetSprite(m_pSprite.get());
    entity->SetSprite(entity->GetSprite());
    ASSERT_NE(entity->GetSprite(), nullptr);
    EXPECT_TRUE(entity->OwnsSprite());
    entity->UseSprite(entity->GetSprite());
    ASSERT_NE(entity->GetSprite(), nullptr);
    EXPECT_TRUE(entity->OwnsSprite());
    // Drawing afterwards reads the sprite once more, which proves that it is still alive and
    // usable.
    EXPECT_EQ(Picture().size(), 1u);
}

// A draw call that takes a vertical scale of 0 to mean "same as the horizontal one" would show all
// 10 units of height here. Zero has to mean no picture, while 0.5 gives 10 x 0.5 = 5.
TEST_F(VisualEntitiesTest, SpriteSqueezedToZeroHeightIsNotDrawnAtFullHeight)
{
    auto* entity = Add<CSpriteEntity>();
    entity->UseSprite(m_pSprite.get());
    entity->SetScaleY(0);
    EXPECT_TRUE(Picture().empty());
    entity->SetScaleY(0.5f);
    const std::vector<SQuad> quads = Picture();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].v[2].y - quads[0].v[0].y, 5.0f);
}

// Without a clamp, 1.5 x 255 = 382 would not fit in eight bits and would spill into the rest of
// the colour. The product is cut and not rounded: 0.5 x 255 = 127.5 gives 0x7F.
TEST_F(VisualEntitiesTest, AlphaWrittenOutsideZeroToOneStaysWithinTheAlphaByte)
{
    struct SCase
    {
        float alpha;
        std::uint32_t drawn;
    };
    const SCase cases[] = {{1.5f, 0xFF102030}, {-0.5f, 0x00102030}, {0.5f, 0x7F102030}};
    auto* entity = Add<CSpriteEntity>();
    entity->UseSprite(m_pSprite.get());
    entity->m_nColor = 0xFF102030;
    for (const SCase& c : cases)
    {
        // Written straight to the field, so SetAlpha has no part in this and the limit must hold
        // at drawing time.
        entity->m_fAlpha = c.alpha;
        const std::vector<SQuad> quads = Picture();
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].v[0].col, c.drawn) << c.alpha;
    }
}

TEST_F(VisualEntitiesTest, AnimEntityPlaysItsAnimationAndDrawsLikeASprite)
{
    const std::string path = m_Session.Folder() + "strip.png";
    const std::vector<std::uint32_t> texels(40 * 10, 0xFFFFFFFF);
    QLMTest::WritePng(path, 40, 10, texels.data());
    const HTEXTURE texture = m_Session.Core().Texture_Load(path);
    ASSERT_NE(texture, 0u);
    // Four frames of 10 x 10 fill the 40 x 10 strip. At 16 frames a second each lasts 1/16 s,
    // exactly one step of the session.
    QLMFramework::CAnimation animation(texture, 4, 16.0f, 0, 0, 10, 10);
    animation.SetHotSpot(5, 5);
    animation.SetColor(0x80FFFFFF);
    // Started before it is handed over; the entity's copy then runs without a Play call of its own
    // in this test.
    animation.Play();

    auto* parent = Add<CEntity>();
    parent->SetPosition(200, 100);
    parent->SetAlpha(0.5f);
    auto* entity = Add<CAnimEntity>(parent);
    entity->SetAnimation(&animation);
    EXPECT_TRUE(entity->OwnsAnimation());
    EXPECT_TRUE(entity->m_bUpdatable);
    EXPECT_EQ(entity->m_nColor, 0x80FFFFFFu);

    // The first update leaves the animation on frame 0. The hot spot (5, 5) puts the corner at
    // (195, 95), and alpha 0x80 under a parent at 0.5 becomes 0x40.
    const std::vector<SQuad> quads = Picture();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].v[0].x, 195.0f);
    EXPECT_EQ(quads[0].v[0].y, 95.0f);
    EXPECT_EQ(quads[0].v[0].col, 0x40FFFFFFu);
    EXPECT_EQ(entity->GetAnimation()->GetFrame(), 0);
    m_Session.Step(3); // a frame each 1/16 s, from the first update on
    EXPECT_EQ(entity->GetAnimation()->GetFrame(), 3);
    // The original stays on frame 0 because the entity advanced its own copy, so entities given
    // the same animation through SetAnimation do not share a position in it.
    EXPECT_EQ(animation.GetFrame(), 0);

    entity->UseAnimation(&animation);
    EXPECT_FALSE(entity->OwnsAnimation());
    EXPECT_EQ(entity->GetAnimation(), &animation);
    // The borrowed animation still refers to the freed texture, so the entity lets go of it before
    // the next frame is drawn.
    m_Session.Core().Texture_Free(texture);
    entity->UseAnimation(nullptr);
    EXPECT_TRUE(Picture().empty());
}

// Long frames once moved the particles by only 0.03 s each, so a slow machine's smoke lasted ten
// times as long and emitted a tenth as fast.
TEST_F(VisualEntitiesTest, AnEmitterRunsOutAfterItsLifetimeOfGameTimeWhateverTheFrameLength)
{
    // At 100 particles a second for 1 s about 100 are born whatever the frame length. They outlive
    // the emitter, so they can still be counted after it has stopped.
    QLMFramework::SParticleSystemInfo info = StillParticles(m_pSprite.get(), 1.0f);
    info.nEmission = 100;
    for (const float dt : {0.0625f, 0.0775f, 0.31f, 0.5f})
    {
        SCOPED_TRACE(dt);
        m_Session.SetDt(dt);
        auto* entity = Add<CParticleEntity>();
        entity->SetSystem(new CParticleSystem(info));
        m_Session.Step();
        entity->Fire();
        float seconds = 0.0f;
        // The 10 s limit ends the loop if the emitter does not stop; the upper bound below then
        // fails instead of the test hanging.
        while (!entity->GetSystem()->IsStopped() && seconds < 10.0f)
        {
            m_Session.Step();
            seconds += dt;
        }
        EXPECT_GE(seconds, 1.0f);
        // Stopping is noticed at the end of a frame, so it may come up to one frame late. With dt
        // 0.31 the fourth step ends at 1.24 s, inside the limit of 1.31 s.
        EXPECT_LE(seconds, 1.0f + dt);
        EXPECT_NEAR(entity->GetSystem()->GetParticlesAlive(), 100, 3);
        entity->Kill();
    }
}

// One frame of 0.5 s at 100 particles a second yields about 50. Spread evenly, their ages run from
// near 0 to near 0.5 s; a burst would give them all the same age and fail one of the two bounds.
TEST_F(VisualEntitiesTest, ParticlesBornInALongFrameAreSpreadOverItRatherThanBurstTogether)
{
    m_Session.SetDt(0.5f);
    QLMFramework::SParticleSystemInfo info = StillParticles(m_pSprite.get(), -1.0f);
    info.nEmission = 100;
    auto* entity = Add<CParticleEntity>();
    entity->SetSystem(new CParticleSystem(info));
    m_Session.Step();
    entity->Fire();
    m_Session.Step();
    const CParticleSystem& system = *entity->GetSystem();
    ASSERT_NEAR(system.GetParticlesAlive(), 50, 2);
    // Starts above any age possible after half a second, so the first particle replaces it.
    float youngest = 1.0f;
    float oldest = 0.0f;
    for (int i = 0; i < system.GetParticlesAlive(); ++i)
    {
        youngest = std::min(youngest, system.GetParticle(i).fAge);
        oldest = std::max(oldest, system.GetParticle(i).fAge);
    }
    EXPECT_LE(youngest, 0.03f);
    EXPECT_GE(oldest, 0.45f);
}

// The emitter's place is the parent's (100, 100) plus the local (5, 0). Moving the parent by 10
// moves the emitter in both runs, but particles already born move along only with m_bMoveParticles
// set.
TEST_F(VisualEntitiesTest, EmitterFollowsAMovingParentAndCarriesParticlesOnlyWhenAsked)
{
    for (const bool carry : {false, true})
    {
        auto* parent = Add<CEntity>();
        parent->SetPosition(100, 100);
        auto* entity = Add<CParticleEntity>(parent);
        entity->SetPosition(5, 0);
        entity->m_bMoveParticles = carry;
        entity->SetSystem(new CParticleSystem(StillParticles(m_pSprite.get(), -1.0f)));
        m_Session.Step();
        float x = 0, y = 0;
        entity->GetSystem()->GetPosition(&x, &y);
        EXPECT_EQ(x, 105.0f);
        EXPECT_EQ(y, 100.0f);
        entity->Fire();
        m_Session.Step();
        const CParticleSystem& system = *entity->GetSystem();
        ASSERT_GT(system.GetParticlesAlive(), 0);
        const float before = system.GetParticle(0).vecLocation.x;
        EXPECT_NEAR(before, 105.0f, 2.0f);

        // The system must follow at once, without a step. With no frame in between, particle 0 is
        // still the same particle and has not moved by itself, so any shift comes from the parent.
        parent->SetPosition(110, 100);
        system.GetPosition(&x, &y);
        EXPECT_EQ(x, 115.0f);
        EXPECT_NEAR(system.GetParticle(0).vecLocation.x, carry ? before + 10 : before, 1e-4f) << carry;
        parent->Kill();
    }
}

// A particle system has a single scale while an entity has one for each axis, so the larger is
// used. World scale (2, 1) gives 2, then (2, 4) gives 4. Each change reaches the system
// immediately, with no step needed.
TEST_F(VisualEntitiesTest, ParticleSystemTakesTheLargerWorldScale)
{
    auto* parent = Add<CEntity>();
    auto* entity = Add<CParticleEntity>(parent);
    entity->SetSystem(new CParticleSystem(StillParticles(m_pSprite.get(), -1.0f)));
    EXPECT_EQ(entity->GetSystem()->GetScale(), 1.0f);
    parent->SetScaleX(2);
    EXPECT_EQ(entity->GetSystem()->GetScale(), 2.0f);
    entity->SetScaleY(4);
    EXPECT_EQ(entity->GetSystem()->GetScale(), 4.0f);
}

TEST_F(VisualEntitiesTest, DelayedFireHappensOnceTheDelayHasPassed)
{
    m_Session.SetDt(0.015625f); // one particle step a frame
    auto* entity = Add<CParticleEntity>();
    entity->SetSystem(new CParticleSystem(StillParticles(m_pSprite.get(), 10.0f)));
    m_Session.Step();
    // The delay of 1/32 s is two frames of 1/64 s. Both are exact in binary, so the clock reaches
    // the delay precisely on the second frame.
    entity->m_fFireDelay = 0.03125f;
    entity->Fire();
    // An age of -2 marks a system that is not running. It has to stay there through the first
    // frame, while the entity's own clock counts.
    EXPECT_EQ(entity->GetSystem()->GetAge(), -2.0f);
    m_Session.Step();
    EXPECT_EQ(entity->GetSystem()->GetAge(), -2.0f);
    EXPECT_EQ(entity->GetDelayClock(), 0.015625f);
    m_Session.Step();
    // Age 0 shows that the system starts in the frame that uses up the delay and is not advanced
    // in that frame. Delay and clock return to 0, so the wait applies to one Fire call.
    EXPECT_EQ(entity->GetSystem()->GetAge(), 0.0f);
    EXPECT_EQ(entity->m_fFireDelay, 0.0f);
    EXPECT_EQ(entity->GetDelayClock(), 0.0f);
}

TEST_F(VisualEntitiesTest, ParticleEntityDrawsItsLiveParticles)
{
    auto* entity = Add<CParticleEntity>();
    entity->SetPosition(300, 200);
    entity->SetSystem(new CParticleSystem(StillParticles(m_pSprite.get(), -1.0f)));
    m_Session.Step();
    entity->Fire();
    const std::vector<SQuad> quads = Picture();
    ASSERT_FALSE(quads.empty());
    // Updating comes before drawing within a step, so the count read afterwards matches what that
    // frame drew, one quad for each live particle.
    EXPECT_EQ(static_cast<int>(quads.size()), entity->GetSystem()->GetParticlesAlive());
    // The hot spot puts the left edge at 300 - 10 = 290; the tolerance leaves room for a particle
    // born slightly off the emitter's position.
    EXPECT_NEAR(quads[0].v[0].x, 290.0f, 2.0f);
}

// Position, scale, firing and drawing all have to cope with a missing system. Firing twice must
// leave a single line in the log, so a repeated call cannot fill it.
TEST_F(VisualEntitiesTest, ParticleEntityWithoutASystemDoesNothing)
{
    auto* entity = Add<CParticleEntity>();
    entity->SetPosition(10, 10);
    entity->SetScale(2);
    entity->Fire();
    entity->Fire();
    EXPECT_TRUE(Picture().empty());
    EXPECT_EQ(entity->GetSystem(), nullptr);
    const std::string log = QLMTest::ReadFile(m_Session.Folder() + "app.log");
    const std::string line = "A particle entity without a system was fired.";
    ASSERT_NE(log.find(line), std::string::npos);
    // The first and the last match are at the same offset only if the line occurs once.
    EXPECT_EQ(log.find(line), log.rfind(line));
}

// Even 0.99 counts as not yet at full size, so the particles of a window that is still growing
// stay hidden until its scale is exactly 1.
TEST_F(VisualEntitiesTest, ParticleEntityExDrawsOnlyAtWorldScaleOne)
{
    auto* window = Add<CEntity>();
    auto* entity = Add<CParticleEntityEx>(window);
    entity->SetSystem(new CParticleSystem(StillParticles(m_pSprite.get(), -1.0f)));
    m_Session.Step();
    entity->Fire();
    window->SetScale(0.99f);
    EXPECT_TRUE(Picture().empty());
    // Particles exist although nothing was drawn: scale holds back the drawing and not the
    // emission, so they show as soon as the window reaches 1.
    EXPECT_GT(entity->GetSystem()->GetParticlesAlive(), 0);
    window->SetScale(1.0f);
    EXPECT_FALSE(Picture().empty());
}

// The game's resource script names files relative to the working directory, so these tests run
// inside the temporary folder.
class VisualEntitiesByNameTest : public ::testing::Test
{
protected:
    // The order matters: the old directory is saved first, the files are written once the folder
    // is current, and the engine boots last because it reads the script while starting.
    void SetUp() override
    {
        m_OldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_Session.Folder());
        // One buffer serves both images: its 480 texels cover the 240 of the window and the 400 of
        // the strip.
        const std::vector<std::uint32_t> texels(40 * 12, 0xFFFFFFFF);
        QLMTest::WritePng("window.png", 20, 12, texels.data());
        QLMTest::WritePng("strip.png", 40, 10, texels.data());
        std::ofstream("fire.psi", std::ios::binary) << std::string(128, '\0');
        // The strip is left out of the script on purpose of the by-file-name test, which needs an
        // image that no entry declares.
        std::ofstream("main.res") << "Texture Window { filename = \"window.png\" }\n"
                                     "Sprite Spark { texture = Window rect = 0, 0, 4, 4 }\n";
        ASSERT_TRUE(m_Session.Boot<QLMFramework::CEngine>([](QLMFramework::CEngine& e)
                                                          { e.m_sResourceScript = "main.res"; }));
        ASSERT_NE(Resources(), nullptr);
    }
    // Runs before the members are destroyed, so the process has left the temporary folder by the
    // time the session goes, and later tests find their usual directory again.
    void TearDown() override { std::filesystem::current_path(m_OldCwd); }
    QLMFramework::ResourceManager* Resources() { return m_Session.Engine().m_pResourceManager; }
    template <class T> T* Add()
    {
        auto* e = new T();
        m_Session.Engine().m_pEntityManager->AddEntity(e);
        return e;
    }

    QLMTest::CHeadlessSession m_Session;
    std::filesystem::path m_OldCwd;
};

// The hot spot is half the cut size, (8 / 2, 6 / 2) = (4, 3), measured from the corner of the cut
// and not of the texture. The entity's earlier colour gives way to the white of the new sprite.
TEST_F(VisualEntitiesByNameTest, CreateSpriteCutsTheNamedTextureAroundItsMiddle)
{
    auto* entity = Add<CSpriteEntity>();
    entity->m_nColor = 0x12345678;
    entity->CreateSprite("Window", 4, 2, 8, 6);
    const CSprite* sprite = entity->GetSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(entity->OwnsSprite());
    EXPECT_EQ(sprite->GetTexture(), Resources()->GetTexture("Window"));
    EXPECT_NE(sprite->GetTexture(), 0u);
    float x = 0, y = 0, w = 0, h = 0;
    sprite->GetTextureRect(&x, &y, &w, &h);
    EXPECT_EQ(x, 4.0f);
    EXPECT_EQ(y, 2.0f);
    EXPECT_EQ(w, 8.0f);
    EXPECT_EQ(h, 6.0f);
    sprite->GetHotSpot(&x, &y);
    EXPECT_EQ(x, 4.0f);
    EXPECT_EQ(y, 3.0f);
    EXPECT_EQ(entity->m_nColor, 0xFFFFFFFFu);

    entity->CreateSprite("", 0, 0, 2, 2);
    EXPECT_EQ(entity->GetSprite()->GetTexture(), 0u);
}

// A texture may be larger than the image loaded into it. If 20 x 12 were padded to 32 x 16 and
// that size were used, the hot spot would land at (16, 8) instead of (10, 6).
TEST_F(VisualEntitiesByNameTest, SpriteFromTextureCoversTheSourceImageNotThePaddedTexture)
{
    auto* entity = Add<CSpriteEntity>();
    entity->SetSpriteFromTexture("Window");
    const CSprite* sprite = entity->GetSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetWidth(), 20.0f);
    EXPECT_EQ(sprite->GetHeight(), 12.0f);
    float x = 0, y = 0;
    sprite->GetHotSpot(&x, &y);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(y, 6.0f);

    entity->SetSpriteFromTexture("");
    sprite = entity->GetSprite();
    EXPECT_EQ(sprite->GetTexture(), 0u);
    EXPECT_EQ(sprite->GetWidth(), 1.0f);
    sprite->GetHotSpot(&x, &y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(entity->m_nColor, 0xFFFFFFFFu);
}

TEST_F(VisualEntitiesByNameTest, CreateAnimationTakesAFileNameTheScriptDoesNotDeclare)
{
    auto* entity = Add<CAnimEntity>();
    entity->CreateAnimation("strip.png", 4, 8.0f, 0, 0, 10, 10);
    const QLMFramework::CAnimation* animation = entity->GetAnimation();
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(entity->OwnsAnimation());
    // Asking the manager for the same file name must yield the same handle, so the image went
    // through the manager and was not loaded apart from it.
    EXPECT_EQ(animation->GetTexture(), Resources()->GetTexture("strip.png"));
    EXPECT_NE(animation->GetTexture(), 0u);
    EXPECT_EQ(animation->GetFrames(), 4);
    EXPECT_EQ(animation->GetSpeed(), 8.0f);
    // Creating an animation does not start it; that takes a separate Play.
    EXPECT_FALSE(animation->IsPlaying());
    float x = 0, y = 0;
    animation->GetHotSpot(&x, &y);
    EXPECT_EQ(x, 5.0f);
    EXPECT_EQ(y, 5.0f);
}

// The position is set before the system exists, so SetSystem itself must place the new system
// there; no frame is stepped. The sprite is the manager's own object, shared by pointer and not
// copied.
TEST_F(VisualEntitiesByNameTest, SetSystemDrawsWithTheNamedSpriteFromTheWorldPosition)
{
    auto* entity = Add<CParticleEntity>();
    entity->SetPosition(70, 80);
    entity->SetSystem("fire.psi", "Spark");
    ASSERT_NE(entity->GetSystem(), nullptr);
    EXPECT_EQ(entity->GetSystem()->info.sprite, Resources()->GetSprite("Spark"));
    float x = 0, y = 0;
    entity->GetSystem()->GetPosition(&x, &y);
    EXPECT_EQ(x, 70.0f);
    EXPECT_EQ(y, 80.0f);
}

// The plain Boot of this fixture makes no resource manager. Lookups by name then give texture 0 or
// a null sprite, but the sprite and the particle system themselves are still created, so callers
// need not check for them.
TEST_F(VisualEntitiesTest, ByNameWithoutAResourceManagerGivesUntexturedPictures)
{
    ASSERT_EQ(m_Session.Engine().m_pResourceManager, nullptr);
    auto* sprite = Add<CSpriteEntity>();
    sprite->CreateSprite("Window", 0, 0, 8, 8);
    EXPECT_EQ(sprite->GetSprite()->GetTexture(), 0u);
    auto* particles = Add<CParticleEntity>();
    particles->SetSystem("missing.psi", "Spark");
    ASSERT_NE(particles->GetSystem(), nullptr);
    EXPECT_EQ(particles->GetSystem()->info.sprite, nullptr);
}

} // namespace
