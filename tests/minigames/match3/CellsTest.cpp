#include "minigames/match3/CellEntity.h"
#include "minigames/match3/Match3Effects.h"
#include "minigames/match3/StoneEntity.h"

#include "framework/scene/Effectors.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "framework/sound/AudioManager.h"
#include "framework/sound/Track.h"
#include "kit/FontRegistry.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "minigames/match3/Match3Listeners.h"
#include "platform/InputState.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"
#include "support/Tones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMPlatform::KEY_LBUTTON;

constexpr float kDt = 1.0f / 64.0f;
// An animation ends in its owner's update a frame or two after its last key.
constexpr float kLate = 4 * kDt;
constexpr float kPitch = 50.0f;
constexpr float kFieldX = 100.0f, kFieldY = 80.0f;
constexpr float kPi = std::numbers::pi_v<float>;

// What the cells told the field, in order, as "pressed 1 0" and the like.
class CRecordingField : public CCellListener, public CStoneListener
{
public:
    void OnCellPressed(int column, int row) override { Note("pressed", column, row); }
    void OnCellReleased(int column, int row) override { Note("released", column, row); }
    void OnCellEnter(int column, int row) override { Note("enter", column, row); }
    void OnCellLeave(int column, int row) override { Note("leave", column, row); }
    void OnCellOpened(int column, int row) override { Note("opened", column, row); }
    void OnCellClosed(int column, int row) override { Note("closed", column, row); }

    std::vector<std::string> m_Reports;

private:
    void Note(const char* what, int column, int row)
    {
        m_Reports.push_back(std::string(what) + " " + std::to_string(column) + " " + std::to_string(row));
    }
};

// Cells, stones and bonus texts on a stand-in field, in an engine whose resource script has the
// board's sprites, each white on a texture of its own, the glyph font "Zombi_0" and the sound
// "StoneDes".
class CellsTest : public QLMTest::CScriptedEngineTest
{
protected:
    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        std::string script;
        for (const char* name :
             {"Cell", "CellSelect", "PathTurn", "PathDirect", "PathPoint", "StoneReplace_1"})
            script += QLMTest::WhiteSpriteScript(name, 50, 50, 25, 25);
        script += QLMTest::WhiteSpriteScript("Part08", 8, 8, 4, 4);
        QLMTest::WriteTextFile("data/Resource/main.res", script);
        QLMTest::WriteParticleFile("data/Particle/piece_expl.psi", 0.2f, 50, 0.3f);
        QLMTest::WriteGlyphFont("Zombi_0", 8, 10);
        ASSERT_TRUE(QLMTest::BootWithTones(m_Session, {"StoneDes"},
                                           [](CEngine& engine)
                                           { engine.m_sResourceScript = "data\\Resource\\main.res"; }));
        GetFontRegistry().AddFont("Zombi_0", "data\\Font\\Zombi_0.fnt");
        m_Session.SetDt(kDt);
        m_pField = AddEntity(new CEntity(), nullptr);
        m_pField->SetPosition(kFieldX, kFieldY);
        m_Session.Step();
    }
    void TearDown() override
    {
        CScriptedEngineTest::TearDown();
        GetFontRegistry().Clear();
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    ResourceManager& Resources() { return *m_Session.Engine().m_pResourceManager; }
    HTEXTURE TextureOf(const char* sprite) { return Resources().GetSprite(sprite)->GetTexture(); }

    template <class T> T* AddEntity(T* entity, CEntity* parent)
    {
        entity->SetParent(parent);
        Manager().AddEntity(entity);
        return entity;
    }
    CCellEntity* AddCell(int column, int row)
    {
        CCellEntity* cell = AddEntity(new CCellEntity(&m_Field, column, row), m_pField);
        m_Session.Step();
        return cell;
    }
    CStoneEntity* AddStone(CCellEntity& cell)
    {
        CStoneEntity* stone = AddEntity(new CStoneEntity(&m_Field, "StoneReplace_1", 'a', "wood"), &cell);
        stone->SetDepth(5.0f);
        m_Session.Step();
        return stone;
    }

    // Seconds of frames until the field hears the report, or -1 within the limit.
    float SecondsUntil(const std::string& report, float limit = 3.0f)
    {
        for (float t = kDt; t <= limit; t += kDt)
        {
            m_Session.Step();
            if (std::find(m_Field.m_Reports.begin(), m_Field.m_Reports.end(), report) !=
                m_Field.m_Reports.end())
                return t;
        }
        return -1.0f;
    }

    CRecordingField m_Field;
    CEntity* m_pField = nullptr;
};

// Cells fly in from the field's corner within 0.7 s plus their delay, the field's delay being
// column x 0.015 x row; they close within 2 s less column x 0.02 x row (never sooner than 1.05 s)
// and then go, their stone with them.
TEST_F(CellsTest, CellsFlyInAndCloseInTheirTime)
{
    const struct
    {
        int column, row;
        float openSeconds, closeSeconds;
    } cases[] = {
        {0, 0, 0.7f, 2.0f},
        {3, 0, 0.7f, 2.0f},
        {5, 5, 1.075f, 1.5f},
        {9, 9, 1.915f, 1.05f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.column << ", " << c.row);
        CCellEntity* cell = AddCell(c.column, c.row);
        CStoneEntity* stone = AddStone(*cell);
        m_Field.m_Reports.clear();
        const std::string where = " " + std::to_string(c.column) + " " + std::to_string(c.row);

        cell->Open(c.column * 0.015f * c.row);
        m_Session.Step();
        EXPECT_FLOAT_EQ(cell->m_fX, 0.0f);
        EXPECT_FLOAT_EQ(cell->m_fScaleX, 0.0f);
        const float opened = SecondsUntil("opened" + where);
        EXPECT_GE(opened, c.openSeconds - kDt);
        EXPECT_LE(opened, c.openSeconds + kLate);
        EXPECT_FLOAT_EQ(cell->m_fX, c.column * kPitch);
        EXPECT_FLOAT_EQ(cell->m_fY, c.row * kPitch);
        EXPECT_FLOAT_EQ(cell->m_fScaleX, 1.0f);
        EXPECT_FLOAT_EQ(cell->m_fAlpha, 1.0f);
        EXPECT_FLOAT_EQ(cell->m_fAngle, 0.0f);
        EXPECT_FLOAT_EQ(cell->m_Rect.x1, kFieldX + c.column * kPitch - kPitch / 2);

        cell->Close(c.column * 0.02f * c.row);
        m_Session.Step();
        const float closed = SecondsUntil("closed" + where);
        EXPECT_GE(closed, c.closeSeconds - kDt);
        EXPECT_LE(closed, c.closeSeconds + kLate);
        EXPECT_TRUE(cell->m_bDead);
        EXPECT_TRUE(stone->m_bDead);
        EXPECT_EQ(m_Field.m_Reports, (std::vector<std::string>{"opened" + where, "closed" + where}));
        m_Session.Step();
    }
}

// A press reaches the cell under the mouse; its release reaches that same cell wherever the mouse
// has gone meanwhile, and no other cell.
TEST_F(CellsTest, TheCellThatTookThePressHearsTheRelease)
{
    const struct
    {
        const char* what;
        float releaseX, releaseY;
        std::vector<std::string> reports; // after the press
    } cases[] = {
        {"over the same cell", kFieldX, kFieldY, {"released 0 0"}},
        {"over the neighbour", kFieldX + kPitch, kFieldY, {"leave 0 0", "enter 1 0", "released 0 0"}},
        {"off the board", 500.0f, 500.0f, {"leave 0 0", "released 0 0"}},
    };
    CCellEntity* cells[] = {AddCell(0, 0), AddCell(1, 0)};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Session.MoveMouse(kFieldX, kFieldY);
        m_Session.Step();
        m_Field.m_Reports.clear();
        m_Session.Press(KEY_LBUTTON);
        m_Session.Step();
        EXPECT_EQ(m_Field.m_Reports, std::vector<std::string>{"pressed 0 0"});
        m_Field.m_Reports.clear();
        m_Session.MoveMouse(c.releaseX, c.releaseY);
        m_Session.Step();
        m_Session.Release(KEY_LBUTTON);
        m_Session.Step();
        EXPECT_EQ(m_Field.m_Reports, c.reports);
        m_Session.MoveMouse(500.0f, 500.0f);
        m_Session.Step();
    }
    EXPECT_FALSE(cells[0]->IsHovered());
    EXPECT_FALSE(cells[1]->IsHovered());
}

// The hovered cell alone lays a faint white square of one pitch over itself.
TEST_F(CellsTest, OnlyTheHoveredCellIsLit)
{
    AddCell(0, 0);
    CCellEntity* second = AddCell(1, 0);
    const auto lights = [this] { return m_Session.QuadsOf(0); };
    EXPECT_TRUE(lights().empty());

    m_Session.MoveMouse(kFieldX + kPitch + 10.0f, kFieldY - 10.0f);
    m_Session.Step();
    EXPECT_TRUE(second->IsHovered());
    ASSERT_EQ(lights().size(), 1u);
    const SQuad light = lights()[0];
    EXPECT_FLOAT_EQ(light.v[0].x, kFieldX + kPitch / 2);
    EXPECT_FLOAT_EQ(light.v[2].x, kFieldX + kPitch * 1.5f);
    EXPECT_FLOAT_EQ(light.v[0].y, kFieldY - kPitch / 2);
    EXPECT_EQ(light.v[0].col, 0x14FFFFFFu);

    m_Session.MoveMouse(500.0f, 500.0f);
    m_Session.Step();
    EXPECT_TRUE(lights().empty());
}

// The rules' drawing codes become a path piece over the cell, turned on top of the cell's angle.
TEST_F(CellsTest, PathCodesDrawTheirPieceTurned)
{
    const struct
    {
        int code;
        const char* sprite; // null: no path drawn
        float turn;
    } cases[] = {
        {1, "PathTurn", kPi / 2},    {2, "PathTurn", 0.0f},     {3, "PathDirect", -kPi / 2},
        {4, "PathTurn", kPi},        {5, "PathTurn", -kPi / 2}, {6, "PathDirect", 0.0f},
        {10, "PathPoint", 0.0f},     {11, "PathPoint", kPi},    {12, "PathPoint", kPi / 2},
        {13, "PathPoint", -kPi / 2}, {0, nullptr, 0.0f},        {7, nullptr, 0.0f},
    };
    CCellEntity* cell = AddCell(2, 1);
    const float cx = kFieldX + 2 * kPitch, cy = kFieldY + kPitch;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        cell->m_nPathShape = c.code;
        m_Session.Step();
        std::vector<SQuad> paths;
        for (const char* sprite : {"PathTurn", "PathDirect", "PathPoint"})
        {
            const std::vector<SQuad> quads = m_Session.QuadsOf(TextureOf(sprite));
            if (c.sprite && std::string(sprite) == c.sprite)
                paths = quads;
            else
                EXPECT_TRUE(quads.empty()) << sprite;
        }
        if (!c.sprite)
            continue;
        ASSERT_EQ(paths.size(), 1u);
        // The texture's top-left corner sits up-left of the centre before the turn.
        const float turned =
            std::atan2(paths[0].v[0].y - cy, paths[0].v[0].x - cx) - std::atan2(-1.0f, -1.0f);
        EXPECT_NEAR(std::cos(turned), std::cos(c.turn), 1e-4f);
        EXPECT_NEAR(std::sin(turned), std::sin(c.turn), 1e-4f);
        EXPECT_EQ(paths[0].v[0].col, 0xA0FFFFFFu);
    }
}

// The selection mark pops in over the cell once however often it is asked for, and goes when the
// selection is taken away.
TEST_F(CellsTest, TheSelectionMarkPopsInOnce)
{
    CCellEntity* cell = AddCell(1, 1);
    const auto marks = [cell]
    {
        std::vector<CSpriteEntity*> found;
        for (CEntity* child : cell->m_Children)
        {
            if (auto* sprite = dynamic_cast<CSpriteEntity*>(child); sprite && !sprite->m_bDead)
                found.push_back(sprite);
        }
        return found;
    };
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        cell->SetSelected(true);
        cell->SetSelected(true);
        EXPECT_TRUE(cell->IsSelected());
        ASSERT_EQ(marks().size(), 1u);
        CSpriteEntity* mark = marks()[0];
        EXPECT_EQ(mark->GetSprite()->GetTexture(), TextureOf("CellSelect"));
        EXPECT_FLOAT_EQ(mark->GetWorldDepth() - cell->GetWorldDepth(), 20.0f);
        m_Session.Step();
        m_Session.Step();
        EXPECT_GT(mark->m_fScaleX, 1.2f);
        m_Session.Advance(0.15f);
        EXPECT_FLOAT_EQ(mark->m_fScaleX, 1.0f);
        EXPECT_FLOAT_EQ(mark->m_fAlpha, 1.0f);

        cell->SetSelected(false);
        EXPECT_FALSE(cell->IsSelected());
        EXPECT_TRUE(marks().empty());
        m_Session.Step();
    }
}

// A stone shows only once it has popped in. Broken twice in one frame, it sparks and sounds once;
// it goes at once, and its sparks stay on their own for a second.
TEST_F(CellsTest, AStoneBreaksOnceAndItsSparksOutliveIt)
{
    CCellEntity* cell = AddCell(3, 2);
    const CEntityRef heldCell(cell);
    CStoneEntity* stone = AddStone(*cell);
    const CEntityRef heldStone(stone);
    const HTEXTURE texture = TextureOf("StoneReplace_1");
    m_Session.Step();
    EXPECT_TRUE(m_Session.QuadsOf(texture).empty());
    stone->Appear(0.0f);
    m_Session.Advance(0.6f);
    EXPECT_FLOAT_EQ(stone->m_fScaleX, 1.0f);
    EXPECT_EQ(m_Session.QuadsOf(texture).size(), 1u);
    EXPECT_EQ(stone->GetContent(), "wood");
    EXPECT_EQ(stone->GetLetter(), 'a');
    const float x = stone->GetWorldX(), y = stone->GetWorldY();

    stone->Break();
    EXPECT_TRUE(m_Session.SoundPlayed("StoneDes"));
    stone->Break();
    EXPECT_FALSE(m_Session.SoundPlayed("StoneDes"));
    m_Session.Step();
    EXPECT_FALSE(m_Session.Holds(heldStone));
    const std::vector<CParticleEntity*> sparks = m_Session.Live<CParticleEntity>();
    ASSERT_EQ(sparks.size(), 1u);
    EXPECT_FLOAT_EQ(sparks[0]->GetWorldX(), x);
    EXPECT_FLOAT_EQ(sparks[0]->GetWorldY(), y);
    EXPECT_FLOAT_EQ(sparks[0]->GetWorldLayer(), 20.0f);
    m_Session.Advance(0.9f);
    EXPECT_EQ(m_Session.Live<CParticleEntity>().size(), 1u);
    m_Session.Advance(0.2f);
    EXPECT_TRUE(m_Session.Live<CParticleEntity>().empty());
    EXPECT_TRUE(m_Session.Holds(heldCell));
}

// A stone's shake dies down over two seconds and leaves the stone where it lay.
TEST_F(CellsTest, AStonesShakeEndsWhereItBegan)
{
    CCellEntity* cell = AddCell(1, 1);
    CStoneEntity* stone = AddStone(*cell);
    stone->Appear(0.0f);
    m_Session.Advance(0.6f);
    const auto shakes = [stone]
    {
        return std::count_if(stone->m_Children.begin(), stone->m_Children.end(),
                             [](CEntity* child)
                             { return dynamic_cast<CShakeEffector*>(child) && !child->m_bDead; });
    };
    stone->Shake();
    m_Session.Advance(0.3f);
    EXPECT_EQ(shakes(), 1);
    EXPECT_GT(std::abs(stone->m_fX) + std::abs(stone->m_fY), 0.0f);
    m_Session.Advance(2.0f);
    EXPECT_EQ(shakes(), 0);
    EXPECT_FLOAT_EQ(stone->m_fX, 0.0f);
    EXPECT_FLOAT_EQ(stone->m_fY, 0.0f);
}

// The mortal effector kills its parent once its lifetime has passed; a lifetime of 0 never kills.
TEST_F(CellsTest, TheMortalEffectorKillsItsParentAfterItsTime)
{
    const struct
    {
        float lifetime;
        float after;
        bool dead;
    } cases[] = {
        {0.5f, 0.4f, false},
        {0.5f, 0.6f, true},
        {2.0f, 2.1f, true},
        {0.0f, 5.0f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.lifetime << " after " << c.after);
        CEntity* parent = AddEntity(new CEntity(), nullptr);
        const CEntityRef held(parent);
        AddEntity(new CMortalEffector(c.lifetime), parent);
        m_Session.Advance(c.after);
        const bool alive = m_Session.Holds(held) && held.Get();
        EXPECT_EQ(!alive, c.dead);
        if (alive)
            parent->Kill();
        m_Session.Step();
    }
}

// A bonus text rises 20 pixels in two seconds, brightening for the first and fading for the
// second, then counts as finished; starting it again changes nothing.
TEST_F(CellsTest, ABonusTextRisesAndFades)
{
    auto* text = AddEntity(new CTextMatch3Entity("+1 Wood"), m_pField);
    text->SetPosition(50.0f, 100.0f);
    m_Session.Step();
    EXPECT_FALSE(text->IsFinished());
    text->Start();
    m_Session.Step();
    EXPECT_FLOAT_EQ(text->m_fAlpha, 0.2f);
    m_Session.Advance(1.0f);
    text->Start();
    EXPECT_NEAR(text->m_fAlpha, 1.0f, 0.05f);
    EXPECT_NEAR(text->m_fY, 90.0f, 0.5f);
    EXPECT_FALSE(text->IsFinished());
    m_Session.Advance(1.0f + kLate);
    EXPECT_TRUE(text->IsFinished());
    EXPECT_FLOAT_EQ(text->m_fAlpha, 0.0f);
    EXPECT_FLOAT_EQ(text->m_fY, 80.0f);
}

// Everything a board shows that it draws itself takes the board's alpha: half a board, half the
// alpha of each drawing.
TEST_F(CellsTest, EverythingDrawsWithTheBoardsAlpha)
{
    const struct
    {
        const char* what;
        std::function<void()> setUp;
        std::function<HTEXTURE()> texture;
        std::uint32_t alpha; // of each drawing at full alpha
    } cases[] = {
        {"cell", [this] { AddCell(0, 0); }, [this] { return TextureOf("Cell"); }, 255},
        {"hover light",
         [this]
         {
             AddCell(0, 0);
             m_Session.MoveMouse(kFieldX, kFieldY);
         },
         [] { return HTEXTURE{0}; }, 20},
        {"path", [this] { AddCell(0, 0)->m_nPathShape = 6; }, [this] { return TextureOf("PathDirect"); },
         160},
        {"stone", [this] { AddStone(*AddCell(0, 0))->Appear(0.0f); },
         [this] { return TextureOf("StoneReplace_1"); }, 255},
        {"bonus text",
         [this]
         {
             AddEntity(new CTextMatch3Entity("+1"), m_pField);
             m_Session.Step();
         },
         // The font's glyphs are the only other drawing.
         [this]
         {
             for (const SQuad& quad : m_Session.Core().GetQuads())
             {
                 if (quad.tex != TextureOf("Cell"))
                     return quad.tex;
             }
             return HTEXTURE{0};
         },
         255},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_pField->SetAlpha(0.5f);
        c.setUp();
        m_Session.Advance(0.6f);
        const std::vector<SQuad> drawn = m_Session.QuadsOf(c.texture());
        ASSERT_FALSE(drawn.empty());
        for (const SQuad& quad : drawn)
            EXPECT_EQ(quad.v[0].col >> 24, c.alpha / 2);
        for (CEntity* child : std::vector<CEntity*>(m_pField->m_Children.begin(), m_pField->m_Children.end()))
            child->Kill();
        m_Session.MoveMouse(500.0f, 500.0f);
        m_Session.Step();
    }
}

} // namespace
