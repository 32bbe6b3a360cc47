#include "minigames/match3/ItemEntity.h"

#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "framework/sound/AudioManager.h"
#include "framework/sound/Track.h"
#include "kit/Animation.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "minigames/match3/Match3Effects.h"
#include "minigames/match3/Match3Listeners.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"
#include "support/Tones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

constexpr float kDt = 1.0f / 64.0f;
// An animation ends in the piece's update a frame or two after its last key.
constexpr float kLate = 4 * kDt;
constexpr float kPitch = 50.0f;
constexpr float kFieldX = 100.0f, kFieldY = 80.0f;

// What the pieces told the field, in order: "appeared", "moved" or "destroyed" and the cell.
struct SReport
{
    std::string what;
    int column, row;
    bool operator==(const SReport&) const = default;
};

class CRecordingField : public CItemListener
{
public:
    void OnItemAppeared(int column, int row) override { m_Reports.push_back({"appeared", column, row}); }
    void OnItemMoved(int column, int row) override { m_Reports.push_back({"moved", column, row}); }
    void OnItemDestroyed(int column, int row) override { m_Reports.push_back({"destroyed", column, row}); }

    std::vector<SReport> m_Reports;
};

// Pieces on a stand-in field, in an engine whose resource script has the board's sprites and the
// walker's animations, each white on a texture of its own, and the pieces' sounds.
class PiecesTest : public QLMTest::CScriptedEngineTest
{
protected:
    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        std::string script = QLMTest::WhiteSpriteScript("Cell", 50, 50, 25, 25);
        for (const char* name : {"ItemWood", "Chain", "Chest", "ChestOpen", "Shock", "Part09"})
            script += QLMTest::WhiteSpriteScript(name, 64, 64, 32, 32);
        for (const char* name : {"TigerWait", "TigerForward", "TigerRight", "TigerBack"})
            script += WhiteTexture(name, 120, 60) + "Animation " + name + " { texture = " + name +
                      "Tex rect = 0, 0, 60, 60 frames = 2 fps = 8 hotspot = 30, 30 }\n";
        QLMTest::WriteTextFile("data/Resource/main.res", script);
        QLMTest::WriteParticleFile("data/Particle/piece_expl.psi", 0.2f, 50, 0.3f);
        ASSERT_TRUE(QLMTest::BootWithTones(m_Session, {"LockOpen", "ChestOpn"},
                                           [](CEngine& engine)
                                           { engine.m_sResourceScript = "data\\Resource\\main.res"; }));
        m_Session.SetDt(kDt);
        m_pField = new CEntity();
        m_pField->SetPosition(kFieldX, kFieldY);
        Manager().AddEntity(m_pField);
        m_Session.Step();
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    ResourceManager& Resources() { return *m_Session.Engine().m_pResourceManager; }

    template <class TPiece, class... TArgs> TPiece* Add(TArgs... args)
    {
        auto* piece = new TPiece(&m_Field, args...);
        piece->SetParent(m_pField);
        Manager().AddEntity(piece);
        m_Session.Step();
        return piece;
    }
    CCasualItem* AddCasual(int column = 2, int row = 3)
    {
        return Add<CCasualItem>(column, row, 'w', "ItemWood");
    }

    // Seconds of frames until the field hears something more, or -1 within the limit.
    float SecondsUntilReport(float limit = 2.0f)
    {
        const std::size_t before = m_Field.m_Reports.size();
        for (float t = kDt; t <= limit; t += kDt)
        {
            m_Session.Step();
            if (m_Field.m_Reports.size() > before)
                return t;
        }
        return -1.0f;
    }
    static CAnimationEffector* RunningAnimation(const CEntity& piece)
    {
        for (CEntity* child : piece.m_Children)
        {
            if (auto* animation = dynamic_cast<CAnimationEffector*>(child);
                animation && !animation->m_bPaused)
                return animation;
        }
        return nullptr;
    }
    // The picture's offset from its rest point.
    static float PictureOffset(const CEntity& piece)
    {
        for (CEntity* child : piece.m_Children)
        {
            if (auto* picture = dynamic_cast<CSpriteEntity*>(child))
                return std::abs(picture->m_fX) + std::abs(picture->m_fY);
        }
        return -1.0f;
    }

    CRecordingField m_Field;
    CEntity* m_pField = nullptr;
};

// The kinds answer the field's questions each their own way; only the ordinary and the chained
// piece take the shake flag and have a picture to jiggle.
TEST_F(PiecesTest, EachKindAnswersTheFieldsQuestions)
{
    const struct
    {
        const char* what;
        std::function<CItemEntity*()> make;
        int kind;
        bool movable; // swaps and falls
        bool shakes;
    } cases[] = {
        {"ordinary", [this] { return AddCasual(); }, 1, true, true},
        {"chained", [this] { return Add<CLockItem>(2, 3, 'w', "ItemWood"); }, 4, false, true},
        {"walker", [this] { return Add<CCrabItem>(2, 3, -107); }, 2, false, false},
        {"chest", [this] { return Add<CAimItem>(2, 3, -207); }, 3, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CItemEntity* piece = c.make();
        EXPECT_EQ(piece->GetKind(), c.kind);
        EXPECT_EQ(piece->CanSwap(), c.movable);
        EXPECT_EQ(piece->CanFall(), c.movable);
        EXPECT_TRUE(piece->m_bHidden);
        EXPECT_FLOAT_EQ(piece->GetWorldX(), kFieldX + 2 * kPitch);
        EXPECT_FLOAT_EQ(piece->GetWorldY(), kFieldY + 3 * kPitch);

        piece->SetSelected(true);
        piece->StartShake(30.0f, false);
        m_Session.Advance(0.2f);
        EXPECT_EQ(piece->IsSelected(), c.shakes);
        if (c.shakes)
        {
            EXPECT_GT(PictureOffset(*piece), 0.0f);
        }
        piece->Kill();
        m_Session.Step();
    }
}

// Every animation reports its end to the field after its own time, with the piece's cell; a
// second start while one runs changes nothing.
TEST_F(PiecesTest, AnimationsReportTheirEndAfterTheirTime)
{
    const struct
    {
        const char* what;
        std::function<CItemEntity*()> make;
        std::function<void(CItemEntity&)> act;
        float seconds;
        SReport report;
        float x, y; // cells, where the piece rests at the end
    } cases[] = {
        {"pop-in of a whole board's corner",
         [this] { return AddCasual(); },
         [](CItemEntity& p) { p.Appear(0.0f); },
         0.5f,
         {"appeared", 2, 3},
         2,
         3},
        {"pop-in stretched by its delay",
         [this] { return AddCasual(); },
         [](CItemEntity& p) { p.Appear(0.3f); },
         0.8f,
         {"appeared", 2, 3},
         2,
         3},
        {"a new piece's pop-in",
         [this] { return AddCasual(); },
         [](CItemEntity& p) { p.Appear(-0.1f); },
         0.4f,
         {"appeared", 2, 3},
         2,
         3},
        {"pop-in asked twice",
         [this] { return AddCasual(); },
         [this](CItemEntity& p)
         {
             p.Appear(0.0f);
             m_Session.Advance(0.25f);
             p.Appear(0.0f);
         },
         0.25f,
         {"appeared", 2, 3},
         2,
         3},
        {"left",
         [this] { return AddCasual(); },
         [](CItemEntity& p) { p.MoveInDirection('L'); },
         0.2f,
         {"moved", 1, 3},
         1,
         3},
        {"right",
         [this] { return AddCasual(); },
         [](CItemEntity& p) { p.MoveInDirection('R'); },
         0.2f,
         {"moved", 3, 3},
         3,
         3},
        {"up",
         [this] { return AddCasual(); },
         [](CItemEntity& p) { p.MoveInDirection('U'); },
         0.2f,
         {"moved", 2, 2},
         2,
         2},
        {"down",
         [this] { return AddCasual(); },
         [](CItemEntity& p) { p.MoveInDirection('D'); },
         0.2f,
         {"moved", 2, 4},
         2,
         4},
        {"down-left",
         [this] { return AddCasual(); },
         [](CItemEntity& p) { p.MoveInDirection('<'); },
         0.24f,
         {"moved", 1, 4},
         1,
         4},
        {"down-right",
         [this] { return AddCasual(); },
         [](CItemEntity& p) { p.MoveInDirection('>'); },
         0.24f,
         {"moved", 3, 4},
         3,
         4},
        {"move asked twice",
         [this] { return AddCasual(); },
         [](CItemEntity& p)
         {
             p.MoveInDirection('D');
             p.MoveInDirection('D');
         },
         0.2f,
         {"moved", 2, 4},
         2,
         4},
        {"the walker's step",
         [this] { return Add<CCrabItem>(2, 3, -107); },
         [](CItemEntity& p) { p.MoveInDirection('R'); },
         0.5f,
         {"moved", 3, 3},
         3,
         3},
        {"destruction",
         [this] { return AddCasual(); },
         [](CItemEntity& p) { p.Destroy(); },
         0.5f,
         {"destroyed", 2, 3},
         2,
         3.6f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CItemEntity* piece = c.make();
        m_Field.m_Reports.clear();
        c.act(*piece);
        EXPECT_FALSE(piece->IsIdle());
        const float seconds = SecondsUntilReport();
        EXPECT_GE(seconds, c.seconds);
        EXPECT_LE(seconds, c.seconds + kLate);
        EXPECT_EQ(m_Field.m_Reports, std::vector<SReport>{c.report});
        EXPECT_TRUE(piece->IsIdle());
        EXPECT_EQ(piece->GetColumn(), c.report.column);
        EXPECT_EQ(piece->GetRow(), c.report.row);
        EXPECT_NEAR(piece->m_fX, c.x * kPitch, 0.01f);
        EXPECT_NEAR(piece->m_fY, c.y * kPitch, 0.01f);
        const bool destroyed = c.report.what == "destroyed";
        EXPECT_EQ(piece->m_bDead, destroyed);
        if (!destroyed)
        {
            EXPECT_FLOAT_EQ(piece->m_fScaleX, 1.0f);
            EXPECT_FLOAT_EQ(piece->m_fAlpha, 1.0f);
            piece->Kill();
        }
        m_Session.Step();
    }
}

// A busy piece is not destroyed by the run search and stays marked; destruction takes over a
// running move and clears the mark.
TEST_F(PiecesTest, OnlyAnIdlePieceIsDestroyedWhenIdle)
{
    CCasualItem* piece = AddCasual();
    piece->m_bMarked = true;
    piece->MoveInDirection('D');
    piece->DestroyIfIdle();
    EXPECT_TRUE(piece->IsMoving());
    EXPECT_TRUE(piece->m_bMarked);

    piece->Destroy();
    EXPECT_FALSE(piece->IsMoving());
    EXPECT_FALSE(piece->m_bMarked);
    m_Session.Advance(1.0f);
    EXPECT_EQ(m_Field.m_Reports, (std::vector<SReport>{{"destroyed", 2, 4}}));
}

// A decaying shake dies down by itself within a quarter second; a steady one runs until the flag
// is cleared. Either way the picture comes back to its rest point, and a restart in mid-jiggle
// shakes around that point, not around wherever the picture was.
TEST_F(PiecesTest, AShakeEndsOnThePicturesRestPoint)
{
    const struct
    {
        const char* what;
        bool decaying;
        float after;
        bool stillShaking;
    } cases[] = {
        {"decaying, early", true, 0.1f, true},
        {"decaying, over", true, 0.3f, false},
        {"steady", false, 2.0f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CCasualItem* piece = AddCasual();
        piece->SetSelected(true);
        for (int restart = 0; restart < 5; ++restart)
        {
            piece->StartShake(30.0f, c.decaying);
            m_Session.Advance(0.05f);
        }
        m_Session.Advance(c.after);
        EXPECT_EQ(PictureOffset(*piece) > 0.0f, c.stillShaking);
        EXPECT_LE(PictureOffset(*piece), 4.0f);
        piece->SetSelected(false);
        EXPECT_FLOAT_EQ(PictureOffset(*piece), 0.0f);
        piece->Kill();
        m_Session.Step();
    }
}

// The walker turns towards its step: walking left is walking right mirrored; each step ends in
// waiting again.
TEST_F(PiecesTest, TheWalkerFacesItsStepAndWaitsAfterIt)
{
    const struct
    {
        char letter;
        const char* animation;
        bool mirrored;
    } cases[] = {
        {'L', "TigerRight", true},
        {'R', "TigerRight", false},
        {'U', "TigerBack", false},
        {'D', "TigerForward", false},
    };
    const auto shows = [this](const CCrabItem& walker, const char* animation)
    {
        return walker.GetFigure()->GetAnimation()->GetTexture() ==
               Resources().GetAnimation(animation)->GetTexture();
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.letter);
        auto* walker = Add<CCrabItem>(2, 3, -107);
        walker->Appear(0.0f);
        m_Session.Advance(0.6f);
        EXPECT_TRUE(shows(*walker, "TigerWait"));

        walker->MoveInDirection(c.letter);
        m_Session.Advance(0.25f);
        EXPECT_TRUE(shows(*walker, c.animation));
        EXPECT_TRUE(walker->GetFigure()->GetAnimation()->IsPlaying());
        // The drawn figure: its left edge lies right of its right edge when mirrored.
        const HTEXTURE texture = Resources().GetAnimation(c.animation)->GetTexture();
        const auto quads = m_Session.Core().GetQuads();
        const auto figure =
            std::find_if(quads.begin(), quads.end(), [&](const SQuad& q) { return q.tex == texture; });
        ASSERT_NE(figure, quads.end());
        EXPECT_EQ(figure->v[0].x > figure->v[1].x, c.mirrored);

        m_Session.Advance(0.3f);
        EXPECT_TRUE(shows(*walker, "TigerWait"));
        walker->Kill();
        m_Session.Step();
    }
}

// Each run takes one lock off, with "LockOpen" and a second of sparks where the piece stands; the
// piece stays put and unmarked until its last lock is gone, and only the run after that destroys it.
TEST_F(PiecesTest, RunsTakeTheLocksOffOneByOne)
{
    const struct
    {
        int locks;
        std::vector<int> kinds; // before each run
    } cases[] = {
        {1, {4, 1}},
        {2, {5, 4, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.locks);
        auto* piece = Add<CLockItem>(2, 3, 'w', "ItemWood");
        // A second call adds no third lock.
        for (int call = 0; call < (c.locks - 1) * 2; ++call)
            piece->AddSecondLock();
        m_Field.m_Reports.clear();
        for (std::size_t run = 0; run + 1 < c.kinds.size(); ++run)
        {
            SCOPED_TRACE(run);
            EXPECT_EQ(piece->GetKind(), c.kinds[run]);
            EXPECT_FALSE(piece->CanSwap());
            piece->m_bMarked = true;
            piece->DestroyIfIdle();
            EXPECT_FALSE(piece->m_bMarked);
            EXPECT_TRUE(m_Session.SoundPlayed("LockOpen"));
            m_Session.Step();
            const std::vector<CParticleEntity*> sparks = m_Session.Live<CParticleEntity>();
            ASSERT_EQ(sparks.size(), 1u);
            EXPECT_FLOAT_EQ(sparks[0]->GetWorldX(), piece->GetWorldX());
            EXPECT_FLOAT_EQ(sparks[0]->GetWorldY(), piece->GetWorldY());
            EXPECT_FLOAT_EQ(sparks[0]->GetWorldLayer(), 20.0f);
            m_Session.Advance(1.1f);
            EXPECT_TRUE(m_Session.Live<CParticleEntity>().empty());
            EXPECT_TRUE(piece->IsIdle());
            EXPECT_TRUE(m_Field.m_Reports.empty());
        }
        EXPECT_EQ(piece->GetKind(), 1);
        EXPECT_TRUE(piece->CanSwap());
        EXPECT_TRUE(piece->CanFall());
        piece->DestroyIfIdle();
        EXPECT_FALSE(m_Session.SoundPlayed("LockOpen"));
        m_Session.Advance(0.6f);
        EXPECT_EQ(m_Field.m_Reports, (std::vector<SReport>{{"destroyed", 2, 3}}));
    }
}

// Settling: an animation more than 95 % done ends at once, in its end state, and is reported; one
// less advanced runs on. A finished destruction takes the piece with it.
TEST_F(PiecesTest, OnlyNearlyDoneAnimationsAreFinishedEarly)
{
    const struct
    {
        const char* what;
        std::function<void(CItemEntity&)> act;
        float progress; // stepped at least this far before settling
        bool finished;
        SReport report;
    } cases[] = {
        {"half a move", [](CItemEntity& p) { p.MoveInDirection('D'); }, 0.5f, false, {"moved", 2, 4}},
        {"a move at 96 %", [](CItemEntity& p) { p.MoveInDirection('D'); }, 0.96f, true, {"moved", 2, 4}},
        {"a pop-in at 96 %", [](CItemEntity& p) { p.Appear(0.0f); }, 0.96f, true, {"appeared", 2, 3}},
        {"a destruction at 96 %", [](CItemEntity& p) { p.Destroy(); }, 0.96f, true, {"destroyed", 2, 3}},
    };
    m_Session.SetDt(1.0f / 1024.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CCasualItem* piece = AddCasual();
        m_Field.m_Reports.clear();
        c.act(*piece);
        m_Session.Step();
        CAnimationEffector* animation = RunningAnimation(*piece);
        ASSERT_NE(animation, nullptr);
        while (animation->m_fTime < c.progress * animation->m_fDuration)
            m_Session.Step();
        ASSERT_TRUE(m_Field.m_Reports.empty());

        piece->FinishIfNearlyDone();
        EXPECT_EQ(piece->IsIdle(), c.finished);
        EXPECT_EQ(m_Field.m_Reports.size(), c.finished ? 1u : 0u);
        if (c.finished)
        {
            EXPECT_EQ(m_Field.m_Reports[0], c.report);
            EXPECT_EQ(piece->m_bDead, c.report.what == "destroyed");
            if (c.report.what == "moved")
            {
                EXPECT_FLOAT_EQ(piece->m_fY, 4 * kPitch);
            }
        }
        piece->Kill();
        m_Session.Step();
    }
}

// The chest opens every time it is asked, with its sound each time, and then shows the open chest.
TEST_F(PiecesTest, TheChestOpensWithItsSoundEachTime)
{
    auto* chest = Add<CAimItem>(4, 4, -207);
    const auto chestTexture = [chest]
    {
        for (CEntity* child : chest->m_Children)
        {
            auto* sprite = dynamic_cast<CSpriteEntity*>(child);
            if (sprite && sprite->GetSprite() && sprite->m_fDepth == 0.0f)
                return sprite->GetSprite()->GetTexture();
        }
        return HTEXTURE{0};
    };
    EXPECT_EQ(chestTexture(), Resources().GetTexture("Chest"));
    EXPECT_FALSE(chest->IsOpen());
    for (int time = 0; time < 2; ++time)
    {
        chest->Open();
        EXPECT_TRUE(m_Session.SoundPlayed("ChestOpn"));
        EXPECT_TRUE(chest->IsOpen());
        EXPECT_EQ(chestTexture(), Resources().GetTexture("ChestOpen"));
    }
}

// A piece on a half-faded board draws its picture at half alpha.
TEST_F(PiecesTest, APieceDrawsWithTheBoardsAlpha)
{
    CCasualItem* piece = AddCasual();
    piece->Appear(0.0f);
    m_Session.Advance(0.6f);
    m_pField->SetAlpha(0.5f);
    m_Session.Step();
    const HTEXTURE texture = Resources().GetTexture("ItemWood");
    const auto quads = m_Session.Core().GetQuads();
    const auto picture =
        std::find_if(quads.begin(), quads.end(), [&](const SQuad& q) { return q.tex == texture; });
    ASSERT_NE(picture, quads.end());
    EXPECT_EQ(picture->v[0].col >> 24, 127u);
}

} // namespace
