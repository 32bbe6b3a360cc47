#include "minigames/frame/FieldScreen.h"

#include "framework/scene/EntityManager.h"
#include "framework/sound/AudioManager.h"
#include "framework/sound/Track.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"
#include "support/Tones.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{

using namespace QLMFramework;

// A sixteenth of a second is exact in binary, so the bar's sums land on whole seconds of level time.
constexpr float kDt = 1.0f / 16.0f;

// The owner of the board: what it heard, and when.
class CFieldOwner : public CFieldListener
{
public:
    void OnFieldClosed() override { m_Closed.push_back(m_bInsideClear); }
    void OnTimeCounted() override { m_CountedAt.push_back(m_fClock); }

    // For each OnFieldClosed: whether it came from inside the call to Clear.
    std::vector<bool> m_Closed;
    // For each OnTimeCounted: the seconds of frames since the count-down started.
    std::vector<float> m_CountedAt;
    float m_fClock = 0.0f;
    bool m_bInsideClear = false;
};

// A field on its own at the top of the entity tree, in an engine with its tick, "ScoreCnt".
class FieldScreenTest : public QLMTest::CScriptedEngineTest
{
protected:
    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        QLMTest::WriteTextFile("data/Resource/main.res", "");
        ASSERT_TRUE(QLMTest::BootWithTones(m_Session, {"ScoreCnt"},
                                           [](CEngine& engine)
                                           { engine.m_sResourceScript = "data\\Resource\\main.res"; }));
        m_Session.SetDt(kDt);
    }

    CFieldScreen* AddField(CFieldOwner& owner)
    {
        auto* field = new CFieldScreen("SeedField", owner);
        m_Session.Engine().m_pEntityManager->AddEntity(field);
        m_Session.Step();
        return field;
    }

    // Steps the frames of that many seconds; the ticks played meanwhile.
    int Run(float seconds, CFieldOwner& owner)
    {
        const QLMPlatform::OutputStreamPtr tick =
            m_Session.Engine().m_pAudioManager->FindSound("ScoreCnt")->GetStream();
        const int before = tick->GetPlayCount();
        for (int frame = 0; frame < static_cast<int>(seconds / kDt); ++frame)
        {
            owner.m_fClock += kDt;
            m_Session.Step();
        }
        return tick->GetPlayCount() - before;
    }
};

// The bar fills in a second whatever the level time; the count-down takes the unspent time off at
// one level time a second, ticking each 0.2 s, and ends on exactly the unspent time; whatever the
// clock did, Clear closes a plain field at once.
TEST_F(FieldScreenTest, TheBarFillsInASecondAndCountsDownTheUnspentTime)
{
    const struct
    {
        const char* what;
        float levelTime;
        float elapsed;
        bool countDown; // started by the owner once the bar is full
        float seconds;  // of frames after the start (or after the count-down's start)
        std::optional<float> bar;
        bool filling;
        bool counting;
        int ticks;
        std::optional<float> countedAt; // none: never counted
        bool timeOver;
    } cases[] = {
        {"half a second of filling", 120.0f, 0.0f, false, 0.5f, -60.0f, true, false, 0, std::nullopt, false},
        {"a second fills the bar", 120.0f, 0.0f, false, 1.0f, 0.0f, false, false, 0, std::nullopt, false},
        {"a full bar stays full", 120.0f, 0.0f, false, 3.0f, 0.0f, false, false, 0, std::nullopt, false},
        {"a short level fills as slowly", 10.0f, 0.0f, false, 0.5f, -5.0f, true, false, 0, std::nullopt,
         false},
        {"90 unspent seconds of 120", 120.0f, 30.0f, true, 2.0f, -90.0f, false, false, 3, 0.75f, false},
        {"level time 0", 0.0f, 0.0f, true, 1.0f, 0.0f, false, false, 0, kDt, false},
        {"all the time spent", 120.0f, 120.0f, true, 1.0f, 0.0f, false, false, 0, kDt, false},
        {"more than the time spent", 120.0f, 150.0f, true, 1.0f, std::nullopt, false, false, 0, kDt, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CFieldOwner owner;
        CFieldScreen* field = AddField(owner);
        field->SetLevelTime(c.levelTime);
        field->m_fElapsedTime = c.elapsed;
        int ticks = 0;
        if (c.countDown)
        {
            ticks += Run(1.0f, owner);
            ASSERT_FALSE(field->m_bFilling);
            field->m_bCounting = true;
            field->m_fBarValue = 0.0f;
            owner.m_fClock = 0.0f;
        }
        ticks += Run(c.seconds, owner);

        if (c.bar)
        {
            EXPECT_EQ(field->m_fBarValue, *c.bar);
        }
        EXPECT_EQ(field->m_bFilling, c.filling);
        EXPECT_EQ(field->m_bCounting, c.counting);
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_EQ(owner.m_CountedAt, c.countedAt ? std::vector<float>{*c.countedAt} : std::vector<float>{});
        EXPECT_EQ(field->IsTimeOver(), c.timeOver);
        EXPECT_FALSE(field->IsComplete());

        owner.m_bInsideClear = true;
        field->Clear();
        owner.m_bInsideClear = false;
        EXPECT_EQ(owner.m_Closed, std::vector<bool>{true});
        field->Kill();
    }
}

} // namespace
