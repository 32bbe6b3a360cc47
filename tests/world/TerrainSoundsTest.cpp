/*
 * Exercises the positional sound of a terrain world: entities register as emitters of a track, the
 * world keeps one record per track, and each record derives the track's volume from where its
 * emitters lie on the screen. Objects emit through an ambient track they hold and register during
 * their update, while people start a sound with a direct call. The fixture boots a headless
 * engine, loads short tones and hands out entities attached to one world. Tests then step frames
 * or call the world directly and look at both the records and the sound streams, because a stream
 * can outlive its record. The expected volumes assume a screen centre of (400, 300) and a radius
 * of 300 pixels.
 */
#include "world/AmbientSound.h"
#include "world/TerrainEntity.h"

#include "framework/scene/EntityManager.h"
#include "framework/sound/AudioManager.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "gamedata/PlayerProfile.h"
#include "objects/Object.h"
#include "platform/SoundFixture.h"
#include "support/HeadlessSession.h"
#include "tribe/HumanEntity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

using QLMFramework::CAmbientSound;
using QLMFramework::CEngine;
using QLMFramework::CEntity;
using QLMFramework::CHumanEntity;
using QLMFramework::CObject;
using QLMFramework::CSoundTrack;
using QLMFramework::CTerrainEntity;
using QLMFramework::CVector;

constexpr int kRate = 44100;
// Every fixture sound lasts this long.
constexpr double kSoundSeconds = 0.25;
// Each name serves both as the file name of the generated tone and as the key for Track(). The
// stream helpers of the fixture dereference what Track() finds, so a test may pass them only names
// listed here.
const char* const kSoundNames[] = {"FlowWater", "FireCamp", "Question", "Alarm"};

// A booted engine, whose sounds play as the frames step, and one island world in the view's home
// position. Entities join the update from the frame after they were added, so objects register in
// the second step.
class TerrainSoundsTest : public ::testing::Test
{
protected:
    // The order matters: Audio() and Manager() dereference the booted engine, and the tones must
    // exist on disk before they are loaded. A failed ASSERT here keeps the test body from running
    // with missing sounds.
    void SetUp() override
    {
        ASSERT_TRUE(m_Session.Boot<CEngine>());
        ASSERT_TRUE(Audio().GetDevice());
        for (const char* name : kSoundNames)
        {
            const std::string path = m_Session.Folder() + name + ".wav";
            // The length is counted in samples: 0.25 * 44100 = 11025.
            QLMTest::WriteTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, kRate,
                               static_cast<int>(kSoundSeconds * kRate), 0.25f);
            ASSERT_TRUE(Audio().LoadSound(name, path, 0.999f)) << name;
        }
        m_pWorld = new CTerrainEntity();
        Manager().AddEntity(m_pWorld);
    }

    // The game data manager is reached through a global accessor, not through the session, so a
    // profile left active would leak into later tests. One of them requires that no profile is
    // active.
    void TearDown() override { QLMFramework::GetGameDataManager().ClearProfiles(); }

    QLMFramework::AudioManager& Audio() { return *m_Session.Engine().m_pAudioManager; }
    QLMFramework::EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    CSoundTrack* Track(const std::string& name) { return Audio().FindSound(name); }
    // Reads the volume that finally reaches the stream, after falloff, the player's sound volume
    // and the track's clamp have been applied.
    float StreamVolume(const std::string& name) { return Track(name)->GetStream()->GetVolume(); }
    bool IsPlaying(const std::string& name) { return Track(name)->GetStream()->IsPlaying(); }

    // An object of the world at that island pixel; the view starts at the island's top-left corner,
    // so that is also its screen position.
    CObject* AddObject(const CVector& position)
    {
        // The manager receives the raw pointer and the tests never delete it; they end an entity
        // with Kill(). Both the parent and m_pTerrain are set here, and an object given neither
        // stays silent even when it has a track.
        auto* object = new CObject();
        Manager().AddEntity(object);
        object->SetParent(m_pWorld);
        object->m_pTerrain = m_pWorld;
        object->SetPosition(position.x, position.y);
        return object;
    }

    CHumanEntity* AddPerson(const CVector& position)
    {
        const std::int32_t id = ++m_nLastId;
        // The world's m_pNet is passed on because a person built with a null one cannot make a
        // sound, even as a child of the world. Ids count up from 1, so the first person is "P1".
        auto* person = new CHumanEntity(m_pWorld->m_pNet, id, QLMFramework::SHumanLook(), 20.0f, false,
                                        CVector(0.0f, 0.0f), "P" + std::to_string(id));
        Manager().AddEntity(person);
        person->SetParent(m_pWorld);
        person->SetPosition(position.x, position.y);
        return person;
    }

    // Matches records by track pointer and returns nullptr when the world has none for it. The
    // world's list keeps ownership, so the result must not be held across an update or a clear,
    // which may drop the record.
    CAmbientSound* RecordOf(const std::string& name)
    {
        for (const auto& sound : m_pWorld->m_AmbientSounds)
            if (sound->GetTrack() == Track(name))
                return sound.get();
        return nullptr;
    }

    // Returns a copy, empty both when there is no record and when the record has no emitters.
    // Tests that must tell these apart ask RecordOf() as well.
    std::vector<CEntity*> EmittersOf(const std::string& name)
    {
        const CAmbientSound* record = RecordOf(name);
        return record ? record->GetEmitters() : std::vector<CEntity*>();
    }

    QLMTest::CHeadlessSession m_Session;
    CTerrainEntity* m_pWorld = nullptr;
    std::int32_t m_nLastId = 0;
};

// The falloff is linear, 1 - distance / 300. The point (490, 420) is 90 and 120 pixels off, so 150
// away, which gives 0.5; (580, 540) is exactly 300 away and gives 0. Only beyond that does the
// floor of 0.001 apply, as at (701, 300), so the value steps up slightly past the edge.
TEST(AmbientSoundFalloffTest, FallsFromOneAtTheScreenCentreToZeroAt300PixelsAndTheFloorBeyond)
{
    const struct
    {
        CVector point;
        float falloff;
    } cases[] = {
        {{400.0f, 300.0f}, 1.0f},  {{400.0f, 450.0f}, 0.5f},     {{490.0f, 420.0f}, 0.5f},
        {{700.0f, 300.0f}, 0.0f},  {{580.0f, 540.0f}, 0.0f},     {{701.0f, 300.0f}, 0.001f},
        {{400.0f, -1.0f}, 0.001f}, {{-900.0f, 2000.0f}, 0.001f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(CAmbientSound::GetFalloff(c.point), c.falloff, 1e-6f) << c.point.x << ", " << c.point.y;
}

// A cell is 20 pixels wide and high, and the scroll offset is added to its corner. Cell (25, 17)
// lies at (500, 340), and an offset of (-100, -40) brings it to (400, 300), hence 1. Unlike
// GetFalloff(), this gives 0 beyond the radius, as with the corner at (99, 300), 301 pixels away.
TEST_F(TerrainSoundsTest, FalloffAtACellMeasuresItsTopLeftCornerOnTheScreen)
{
    const struct
    {
        CVector offset;
        CVector cell;
        float falloff;
    } cases[] = {
        {{0.0f, 0.0f}, {20.0f, 15.0f}, 1.0f},      {{0.0f, 0.0f}, {20.0f, 22.5f}, 0.5f},
        {{-100.0f, -40.0f}, {25.0f, 17.0f}, 1.0f}, {{0.0f, 0.0f}, {35.0f, 15.0f}, 0.0f},
        {{-1.0f, 0.0f}, {5.0f, 15.0f}, 0.0f},      {{-2000.0f, -1500.0f}, {0.0f, 0.0f}, 0.0f},
    };
    for (const auto& c : cases)
    {
        m_pWorld->SetScrollOffset(c.offset);
        EXPECT_NEAR(m_pWorld->GetSoundFalloffAtCell(c.cell), c.falloff, 1e-6f)
            << c.offset.x << ", " << c.offset.y << " / " << c.cell.x << ", " << c.cell.y;
    }
}

TEST_F(TerrainSoundsTest, TheFirstEmitterStartsTheSoundOnceAtItsVolume)
{
    const struct
    {
        const char* what;
        CVector offset;
        CVector position;
        float volume;
    } cases[] = {
        {"at the centre, after the track's own clamp", {0.0f, 0.0f}, {400.0f, 300.0f}, 0.999f},
        {"150 pixels below", {0.0f, 0.0f}, {400.0f, 450.0f}, 0.5f},
        {"300 pixels to the right", {0.0f, 0.0f}, {700.0f, 300.0f}, 0.001f},
        {"far off the screen", {0.0f, 0.0f}, {2000.0f, 1800.0f}, 0.001f},
        {"brought to the centre by the view", {-100.0f, -100.0f}, {500.0f, 400.0f}, 0.999f},
    };
    for (const auto& c : cases)
    {
        // Stops the track and drops the previous case's record, so that the well added below is
        // again a first emitter and has to start the sound.
        m_pWorld->ClearAmbientSounds();
        m_pWorld->SetScrollOffset(c.offset);
        CObject* well = AddObject(c.position);
        m_pWorld->AddAmbientSoundEmitter(Track("FlowWater"), well);
        EXPECT_TRUE(IsPlaying("FlowWater")) << c.what;
        EXPECT_FALSE(Track("FlowWater")->IsLooping()) << c.what;
        // Half way out the volume is 0.5 and not 0.4995, so 0.999 acts as an upper limit and not
        // as a factor. At exactly 300 pixels the falloff is 0, yet the stream still gets 0.001.
        EXPECT_NEAR(StreamVolume("FlowWater"), c.volume, 1e-6f) << c.what;
        EXPECT_EQ(EmittersOf("FlowWater"), std::vector<CEntity*>{well}) << c.what;
        EXPECT_EQ(m_pWorld->m_AmbientSounds.size(), 1u) << c.what;
        well->Kill();
    }
}

TEST_F(TerrainSoundsTest, TwoWellsShareOneRecordAndTheNearerSetsTheVolume)
{
    // The near well is 150 pixels below the centre, giving 0.5, and the far one is well outside
    // the radius. Averaging or letting the last registered emitter decide would give another
    // volume.
    CObject* near = AddObject({400.0f, 450.0f});
    CObject* far = AddObject({1500.0f, 300.0f});
    near->SetAmbientTrack(Track("FlowWater"));
    far->SetAmbientTrack(Track("FlowWater"));
    m_Session.Step(2);
    EXPECT_EQ(m_pWorld->m_AmbientSounds.size(), 1u);
    EXPECT_EQ(EmittersOf("FlowWater"), (std::vector<CEntity*>{near, far}));
    EXPECT_NEAR(StreamVolume("FlowWater"), 0.5f, 1e-6f);

    // Scrolling brings the other well to the centre: now it decides.
    m_pWorld->SetScrollOffset({-1100.0f, 0.0f});
    // With the view moved by -1100, the far well appears at (400, 300) and the near one at (-700,
    // 450). One step is enough, since both are registered already and only the volume has to be
    // worked out again.
    m_Session.Step();
    EXPECT_NEAR(StreamVolume("FlowWater"), 0.999f, 1e-6f);
    EXPECT_TRUE(IsPlaying("FlowWater"));
}

TEST_F(TerrainSoundsTest, ARecordWithoutEmittersPlaysAtTheFloorVolume)
{
    // This record is built on its own and never joins the world's list, so no world update can
    // drop it before its volume is read.
    CAmbientSound record(Track("Alarm"));
    record.UpdateVolume();
    EXPECT_FLOAT_EQ(StreamVolume("Alarm"), 0.001f);
    EXPECT_FALSE(record.HasEmitters());
}

TEST_F(TerrainSoundsTest, AnEmitterIsListedOnceAndRemovingAnUnlistedOneChangesNothing)
{
    // These entities live on the stack and are never given to the manager. They serve only as
    // distinct pointers: the record keeps them in the order of their first registration, and
    // adding one again neither duplicates nor moves it.
    CEntity first;
    CEntity second;
    CEntity stranger;
    CAmbientSound record(Track("Alarm"));
    record.AddEmitter(&first);
    record.AddEmitter(&second);
    record.AddEmitter(&first);
    EXPECT_EQ(record.GetEmitters(), (std::vector<CEntity*>{&first, &second}));
    record.RemoveEmitter(&stranger);
    EXPECT_EQ(record.GetEmitters(), (std::vector<CEntity*>{&first, &second}));
    record.RemoveEmitter(&first);
    EXPECT_EQ(record.GetEmitters(), std::vector<CEntity*>{&second});
}

// A person emits one sound at a time, so the second call moves the person from the question's
// record to the alarm's. The emptied record stays in the list until the next update.
TEST_F(TerrainSoundsTest, AQuestionFollowedByAnAlarmLeavesTheQuestionPlayingWithoutItsRecord)
{
    CHumanEntity* person = AddPerson({400.0f, 300.0f});
    person->PlayPositionalSound(Track("Question"));
    person->PlayPositionalSound(Track("Alarm"));
    EXPECT_EQ(EmittersOf("Question"), std::vector<CEntity*>{});
    EXPECT_EQ(EmittersOf("Alarm"), std::vector<CEntity*>{person});

    m_pWorld->UpdateAmbientSounds();
    EXPECT_EQ(RecordOf("Question"), nullptr);
    EXPECT_TRUE(IsPlaying("Question"));
    // The update drops the emptied record without recalculating its volume. Had it done so, the
    // question would have fallen to the floor of 0.001 while still playing.
    EXPECT_NEAR(StreamVolume("Question"), 0.999f, 1e-6f);
    ASSERT_EQ(m_pWorld->m_AmbientSounds.size(), 1u);
    EXPECT_EQ(m_pWorld->m_AmbientSounds.front()->GetTrack(), Track("Alarm"));
}

TEST_F(TerrainSoundsTest, RegisteringWithoutATrackOrAWorldChangesNothing)
{
    CHumanEntity* person = AddPerson({400.0f, 300.0f});
    // Registers a valid sound first. A later call with a null track must leave the person in this
    // record, whereas a call with another real track would move the person out of it.
    person->PlayPositionalSound(Track("Question"));
    // This one is a child of the world but has no net, while the person below has the net but no
    // parent. Each lacks one of the two conditions for being heard.
    auto* homeless =
        new CHumanEntity(nullptr, 99, QLMFramework::SHumanLook(), 20.0f, false, {0.0f, 0.0f}, "H");
    Manager().AddEntity(homeless);
    homeless->SetParent(m_pWorld);
    // Not on the island: only the world's children can be taken out again when they go.
    CHumanEntity* outside = AddPerson({400.0f, 300.0f});
    outside->DetachFromParent();

    m_pWorld->AddAmbientSoundEmitter(nullptr, person);
    person->PlayPositionalSound(nullptr);
    homeless->PlayPositionalSound(Track("Alarm"));
    outside->PlayPositionalSound(Track("Alarm"));

    ASSERT_EQ(m_pWorld->m_AmbientSounds.size(), 1u);
    EXPECT_EQ(EmittersOf("Question"), std::vector<CEntity*>{person});
    EXPECT_FALSE(IsPlaying("Alarm"));
}

TEST_F(TerrainSoundsTest, ClearingStopsEveryTrackAndTheObjectsStartTheirsAgainOnTheirNextUpdate)
{
    CObject* camp = AddObject({400.0f, 300.0f});
    camp->SetAmbientTrack(Track("FireCamp"));
    AddPerson({100.0f, 100.0f})->PlayPositionalSound(Track("Question"));
    m_Session.Step(2);
    // Turns looping on, so that the checks below show that clearing resets the loop flag as well
    // as stopping the stream.
    Track("Question")->Play(true);
    ASSERT_EQ(m_pWorld->m_AmbientSounds.size(), 2u);

    m_pWorld->ClearAmbientSounds();
    EXPECT_TRUE(m_pWorld->m_AmbientSounds.empty());
    for (const char* name : {"FireCamp", "Question"})
    {
        EXPECT_FALSE(IsPlaying(name)) << name;
        EXPECT_FALSE(Track(name)->IsLooping()) << name;
    }

    // The camp still holds its ambient track and registers again in its update. The person's
    // question was a single call that nothing repeats, so it stays silent.
    m_Session.Step();
    EXPECT_TRUE(IsPlaying("FireCamp"));
    EXPECT_FALSE(IsPlaying("Question"));
    EXPECT_EQ(EmittersOf("FireCamp"), std::vector<CEntity*>{camp});
}

// Sounds end as the frames play them: the record of a quarter-second sound stays for the frames
// that cover 0.24 seconds and goes in the first update after frames covering 0.26 seconds, at one
// frame rate as at another.
TEST_F(TerrainSoundsTest, AnEndedSoundIsDroppedInTheFirstUpdateAfterTheFramesThatCoverItsLength)
{
    const struct
    {
        // Each pair covers 0.24 seconds: 12 * 0.02, 8 * 0.03 and 3 * 0.08. One more frame brings
        // them to 0.26, 0.27 and 0.32, all past the 0.25 seconds of the tone.
        float dt;
        int framesBeforeItsEnd; // then one frame plays past the end
    } cases[] = {{0.02f, 12}, {0.03f, 8}, {0.08f, 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dt);
        m_Session.SetDt(c.dt);
        AddPerson({400.0f, 300.0f})->PlayPositionalSound(Track("Question"));
        m_Session.Step(c.framesBeforeItsEnd);
        EXPECT_TRUE(IsPlaying("Question"));
        EXPECT_NE(RecordOf("Question"), nullptr);

        // Within a step the world updates before the sound advances. The frame in which the sound
        // ends therefore leaves its record in place, and the step after it removes the record.
        m_Session.Step();
        EXPECT_FALSE(IsPlaying("Question"));
        EXPECT_NE(RecordOf("Question"), nullptr) << "no update has seen it end yet";
        m_Session.Step();
        EXPECT_EQ(RecordOf("Question"), nullptr);
    }
}

TEST_F(TerrainSoundsTest, AnEndedSoundIsDroppedAndAnObjectThatKeepsItsTrackPlaysItAgain)
{
    CObject* well = AddObject({400.0f, 300.0f});
    well->SetAmbientTrack(Track("FlowWater"));
    AddPerson({400.0f, 300.0f})->PlayPositionalSound(Track("Question"));
    m_Session.Step(2);
    ASSERT_EQ(m_pWorld->m_AmbientSounds.size(), 2u);
    // Taken as a baseline, since a playing stream alone would not show whether the sound was
    // started a second time or had simply never ended.
    const int plays = Track("FlowWater")->GetStream()->GetPlayCount();

    // The question started a frame before the well's sound.
    const int framesToTheEnd = m_Session.StepUntil([this] { return !IsPlaying("FlowWater"); }, 100);
    ASSERT_GT(framesToTheEnd, 0);
    EXPECT_FALSE(IsPlaying("Question"));
    // In this step the world drops the ended record and the well, which still has its track,
    // registers anew, so the sound starts again within the same frame.
    m_Session.Step();
    EXPECT_EQ(RecordOf("Question"), nullptr);
    EXPECT_FALSE(IsPlaying("Question"));
    EXPECT_EQ(EmittersOf("FlowWater"), std::vector<CEntity*>{well});
    EXPECT_TRUE(IsPlaying("FlowWater"));
    EXPECT_EQ(Track("FlowWater")->GetStream()->GetPlayCount(), plays + 1) << "started again";
}

TEST_F(TerrainSoundsTest, RemovingASoundForgetsItsRecordWithoutStoppingIt)
{
    AddPerson({400.0f, 300.0f})->PlayPositionalSound(Track("Alarm"));
    // The result tells whether a record existed: true here, then false for the same track once it
    // is gone, and false for one that was never registered.
    EXPECT_TRUE(m_pWorld->RemoveAmbientSound(Track("Alarm")));
    EXPECT_TRUE(m_pWorld->m_AmbientSounds.empty());
    EXPECT_TRUE(IsPlaying("Alarm"));
    EXPECT_FALSE(m_pWorld->RemoveAmbientSound(Track("Alarm")));
    EXPECT_FALSE(m_pWorld->RemoveAmbientSound(Track("Question")));
}

TEST_F(TerrainSoundsTest, RemovingAnEmitterLetsItsSoundPlayOnAtItsLastVolume)
{
    CHumanEntity* person = AddPerson({400.0f, 450.0f});
    person->PlayPositionalSound(Track("Alarm"));
    m_pWorld->RemoveAmbientSoundEmitter(person);
    // Moving to the centre would raise the volume to 0.999 if the person were still listed. It
    // stays at 0.5, the value for 150 pixels, because the record without emitters is dropped
    // before it can set a new one.
    person->SetPosition(400.0f, 300.0f);
    m_pWorld->UpdateAmbientSounds();
    EXPECT_TRUE(m_pWorld->m_AmbientSounds.empty());
    EXPECT_TRUE(IsPlaying("Alarm"));
    EXPECT_NEAR(StreamVolume("Alarm"), 0.5f, 1e-6f);
}

// The world kept the pointer of an emitter that had been deleted and read its position in the next
// update.
TEST_F(TerrainSoundsTest, ADestroyedEmitterLeavesNoDanglingEntryInTheWorld)
{
    CObject* well = AddObject({400.0f, 300.0f});
    CObject* otherWell = AddObject({400.0f, 450.0f});
    well->SetAmbientTrack(Track("FlowWater"));
    otherWell->SetAmbientTrack(Track("FlowWater"));
    CHumanEntity* person = AddPerson({400.0f, 300.0f});
    person->PlayPositionalSound(Track("Alarm"));
    m_Session.Step(2);

    // Until now the well at the centre set the volume to 0.999. Once it is gone, the other well
    // alone decides, which gives 0.5. The alarm loses its only emitter and with it its record, but
    // its stream plays on.
    well->Kill();
    person->Kill();
    m_Session.Step();
    EXPECT_EQ(EmittersOf("FlowWater"), std::vector<CEntity*>{otherWell});
    EXPECT_NEAR(StreamVolume("FlowWater"), 0.5f, 1e-6f);
    EXPECT_EQ(RecordOf("Alarm"), nullptr);
    EXPECT_TRUE(IsPlaying("Alarm"));
}

// The world goes before its children in the same sweep: they must not call back into it.
TEST_F(TerrainSoundsTest, AWorldDestroyedWithItsEmittersStopsTheirSounds)
{
    AddObject({400.0f, 300.0f})->SetAmbientTrack(Track("FireCamp"));
    AddPerson({400.0f, 300.0f})->PlayPositionalSound(Track("Alarm"));
    m_Session.Step(2);
    ASSERT_TRUE(IsPlaying("FireCamp"));

    // The pointer must not be used after the following steps, so the checks go through the audio
    // manager only.
    m_pWorld->Kill();
    m_Session.Step(2);
    EXPECT_FALSE(IsPlaying("FireCamp"));
    EXPECT_FALSE(IsPlaying("Alarm"));
}

TEST_F(TerrainSoundsTest, AnObjectEmitsOnlyWithATrackAndAWorld)
{
    CObject* silent = AddObject({400.0f, 300.0f});
    auto* lost = new CObject();
    Manager().AddEntity(lost);
    lost->SetAmbientTrack(Track("FireCamp"));
    m_Session.Step(2);
    EXPECT_TRUE(m_pWorld->m_AmbientSounds.empty());
    EXPECT_FALSE(IsPlaying("FireCamp"));

    silent->SetAmbientTrack(Track("FlowWater"));
    // One step suffices here because the object joined the update during the earlier ones. It had
    // a world all along and lacked only the track.
    m_Session.Step();
    EXPECT_EQ(EmittersOf("FlowWater"), std::vector<CEntity*>{silent});
}

TEST_F(TerrainSoundsTest, ReleasingTheAmbientTrackStopsItsSoundAndForgetsIt)
{
    CObject* camp = AddObject({400.0f, 300.0f});
    camp->SetAmbientTrack(Track("FireCamp"));
    m_Session.Step(2);
    Track("FireCamp")->Play(true);

    // Replacing the track releases the old one at once, which stops it and clears its loop flag.
    // The new track starts only when the object next updates.
    camp->SetAmbientTrack(Track("FlowWater"));
    EXPECT_FALSE(IsPlaying("FireCamp"));
    EXPECT_FALSE(Track("FireCamp")->IsLooping());
    EXPECT_EQ(camp->m_pAmbientTrack, Track("FlowWater"));
    m_Session.Step();
    EXPECT_TRUE(IsPlaying("FlowWater"));
    EXPECT_EQ(EmittersOf("FlowWater"), std::vector<CEntity*>{camp});

    camp->ReleaseAmbientTrack();
    EXPECT_EQ(camp->m_pAmbientTrack, nullptr);
    EXPECT_FALSE(IsPlaying("FlowWater"));
    m_Session.Step();
    EXPECT_TRUE(m_pWorld->m_AmbientSounds.empty());
    // Releasing with no track held is allowed and leaves the pointer null.
    camp->ReleaseAmbientTrack();
    EXPECT_EQ(camp->m_pAmbientTrack, nullptr);
}

// The record multiplied by the profile's sound volume and the track again by the audio manager's,
// which the options set from the same value: the player's setting counted twice.
TEST_F(TerrainSoundsTest, ThePlayersSoundVolumeAppliesOnceNotTwice)
{
    QLMFramework::GameDataManager& data = QLMFramework::GetGameDataManager();
    ASSERT_TRUE(data.CreateProfile("Ann", QLMFramework::SHumanLook()));
    ASSERT_TRUE(data.SetActiveProfile("Ann"));
    data.GetActiveProfile()->m_Options.m_fSoundVolume = 0.5f;
    // Apply() passes the profile's setting on to the audio manager, which is where it takes effect
    // on the streams.
    data.GetActiveProfile()->m_Options.Apply();
    ASSERT_FLOAT_EQ(Audio().GetSoundVolume(), 0.5f);

    AddPerson({400.0f, 450.0f})->PlayPositionalSound(Track("Alarm"));
    // A falloff of 0.5 times a sound volume of 0.5 gives 0.25; applying the setting twice would
    // give 0.125.
    EXPECT_NEAR(StreamVolume("Alarm"), 0.25f, 1e-6f);
}

// Reading the profile's sound volume without a profile crashed the map editor and the tests.
TEST_F(TerrainSoundsTest, WithoutAnActiveProfileTheVolumeCountsAsFullInsteadOfCrashing)
{
    // Guards the precondition: with a profile left over from another test, the case without one
    // would not be exercised.
    ASSERT_EQ(QLMFramework::GetGameDataManager().GetActiveProfile(), nullptr);
    CObject* camp = AddObject({400.0f, 300.0f});
    camp->SetAmbientTrack(Track("FireCamp"));
    m_Session.Step(2);
    EXPECT_NEAR(StreamVolume("FireCamp"), 0.999f, 1e-6f);
}

} // namespace
