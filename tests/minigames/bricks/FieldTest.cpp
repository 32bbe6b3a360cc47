#include "minigames/bricks/BricksField.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/Timer.h"
#include "framework/scene/VisualEntities.h"
#include "kit/Font.h"
#include "kit/FontRegistry.h"
#include "kit/Sprite.h"
#include "minigames/bricks/BrickEntity.h"
#include "platform/InputState.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"
#include "support/Tones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// A power of two, so the animations' sums of frame times are exact.
constexpr float kDt = 1.0f / 64.0f;
constexpr int kGlyphWidth = 8;
// The field stands here, away from the mouse, which rests at the screen's corner.
constexpr float kFieldX = 100.0f, kFieldY = 100.0f;
constexpr int kF1 = 112;

class CFieldOwner : public CFieldListener
{
public:
    void OnFieldClosed() override { ++m_nClosed; }
    void OnLevelComplete() override { ++m_nCompleted; }
    void OnLevelFailed() override { ++m_nFailed; }

    int m_nClosed = 0;
    int m_nCompleted = 0;
    int m_nFailed = 0;
};

// One brick of a test's layout, at field coordinates.
struct SBrickAt
{
    char kind;
    float x, y, depth;
    const char* content = "";
};

// A bricks field on its own, in an engine with white art: the brick's two looks, the trail's
// sprite and particle file, the unit textures (four that pay nothing or a resource), a font whose
// every character is a glyph of its own and the bonus texts, the stone's holding a stray "%".
// The engine has the bricks' sounds, so they can be heard.
class BricksFieldTest : public QLMTest::CScriptedEngineTest
{
protected:
    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        std::string script = QLMTest::WhiteSpriteScript("Brick", 50, 64, 25, 32) +
                             QLMTest::WhiteSpriteScript("BrickBack", 50, 64, 25, 32) +
                             QLMTest::WhiteSpriteScript("Part01", 8, 8, 4, 4);
        for (const char* texture : {"ItemWood", "ItemStone", "ItemSkin", "ItemEgg"})
        {
            QLMTest::WriteWhiteTexture(std::string("data/Texture/") + texture + ".png", 50, 50);
            script += std::string("Texture ") + texture + " { filename = \"data\\Texture\\" + texture +
                      ".png\" }\n";
        }
        script += "Sprite ItemSkin { texture = ItemSkin rect = 0, 0, 40, 30 }\n";
        QLMTest::WriteTextFile("data/Resource/main.res", script);
        QLMTest::WriteParticleFile("data/Particle/trail02.psi", -1.0f, 50, 0.3f);
        QLMTest::WriteGlyphFont("zombi_0", kGlyphWidth, 10);
        QLMTest::WriteTextFile("data/Text/English.txt",
                               "[HGESTRINGTABLE]\nTEXT_MATCH3_WOOD_BONUS=\"Wood\"\n"
                               "TEXT_MATCH3_STONE_BONUS=\"Stone %s%d\"\nTEXT_MATCH3_SKINES_BONUS=\"Skin\"\n"
                               "TEXT_MATCH3_BANANAS_BONUS=\"Banana\"\nTEXT_MATCH3_COCO_BONUS=\"Coconut\"\n"
                               "TEXT_MATCH3_FISH_BONUS=\"Fish\"\n");
        ASSERT_TRUE(QLMTest::BootWithTones(
            m_Session, {"BrickSelect", "BrickDes", "BrickYesCombi", "BrickNoCombi"},
            [](CEngine& engine) { engine.m_sResourceScript = "data\\Resource\\main.res"; }));
        m_Session.SetDt(kDt);
        GetFontRegistry().AddFont("Zombi_0", "data\\Font\\zombi_0.fnt");
    }
    void TearDown() override
    {
        CScriptedEngineTest::TearDown();
        GetFontRegistry().Clear();
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }

    // Units 'w' wood, 's' stone, 'k' skin, 'e' and 'f' eggs (two plain pictures), then the bricks.
    CBricksField* AddField(const std::vector<SBrickAt>& bricks)
    {
        auto* field = new CBricksField("BricksField", m_Owner);
        field->SetPosition(kFieldX, kFieldY);
        field->SetLayer(30.0f);
        Manager().AddEntity(field);
        const struct
        {
            char kind;
            const char* texture;
        } units[] = {
            {'w', "ItemWood"}, {'s', "ItemStone"}, {'k', "ItemSkin"}, {'e', "ItemEgg"}, {'f', "ItemEgg"}};
        for (const auto& unit : units)
        {
            SBrickUnit& added = field->AddUnit();
            added.m_cChar = unit.kind;
            added.m_sTexture = unit.texture;
        }
        for (const SBrickAt& at : bricks)
        {
            CBrickEntity* brick = field->AddBrick(at.x, at.y, at.depth, at.kind);
            EXPECT_NE(brick, nullptr) << at.kind;
            if (brick)
                brick->SetContent(at.content);
        }
        return field;
    }

    // Entities added between frames join at the end of the next one and are first updated in the
    // frame after.
    void FirstUpdate() { m_Session.Step(2); }

    // A click on the brick's centre, or on a point of the field.
    void Click(const CBrickEntity& brick) { ClickAt(brick.m_fX, brick.m_fY); }
    void ClickAt(float x, float y) { m_Session.Click(kFieldX + x, kFieldY + y); }

    // The brick has finished turning over and the field has compared what it had to.
    void AwaitTurn() { m_Session.Advance(0.75f); }
    // Two different pictures have shown their 2 s and turned back.
    void AwaitMismatch() { m_Session.Advance(2.05f); }
    // A removal (0.6 s) has ended and the brick left the field.
    void AwaitRemoval() { m_Session.Advance(0.65f); }

    // The "+1" texts floating now, in creation order.
    std::vector<std::string> BonusTexts()
    {
        std::vector<std::string> texts;
        for (const CBonusBrickEntity* bonus : m_Session.Live<CBonusBrickEntity>())
            texts.push_back(bonus->GetText());
        return texts;
    }

    // The visible texts of "Zombi_0" in the last picture, one per run of adjoining glyphs.
    std::vector<std::string> DrawnTexts()
    {
        const HTEXTURE font = GetFontRegistry().GetFont("Zombi_0")->GetSprite('A')->GetTexture();
        std::vector<std::string> texts;
        float right = 0.0f;
        for (const SQuad& quad : m_Session.QuadsOf(font))
        {
            if ((quad.v[0].col >> 24) == 0)
                continue;
            if (texts.empty() || std::fabs(quad.v[0].x - right) > 0.01f)
                texts.emplace_back();
            texts.back() += static_cast<char>(32 + std::lround(quad.v[0].tx * 1024.0f / kGlyphWidth));
            right = quad.v[1].x;
        }
        return texts;
    }

    static const CSpriteEntity* Face(const CBrickEntity& brick)
    {
        for (const CEntity* child : brick.m_Children)
        {
            if (const auto* sprite = dynamic_cast<const CSpriteEntity*>(child))
                return sprite;
        }
        return nullptr;
    }

    CFieldOwner m_Owner;
};

// The picture is the top-left corner of the unit's texture, as large as the sprite of the same
// name, or the whole texture when there is no such sprite; it shows only while the brick is up.
TEST_F(BricksFieldTest, TheFaceIsCutToTheSpriteOfTheTexturesNameAndShowsOnlyFaceUp)
{
    CBricksField* field =
        AddField({{'k', 0.0f, 0.0f, 0.0f}, {'w', 100.0f, 0.0f, 0.0f}, {'w', 200.0f, 0.0f, 0.0f}});
    m_Session.Step();
    const struct
    {
        float width, height;
    } sizes[] = {{40.0f, 30.0f}, {50.0f, 50.0f}};
    for (std::size_t i = 0; i < std::size(sizes); ++i)
    {
        CBrickEntity* brick = field->GetBricks()[i];
        const CSpriteEntity* face = Face(*brick);
        ASSERT_NE(face, nullptr);
        ASSERT_NE(face->GetSprite(), nullptr);
        EXPECT_EQ(face->GetSprite()->GetWidth(), sizes[i].width);
        EXPECT_EQ(face->GetSprite()->GetHeight(), sizes[i].height);
        EXPECT_TRUE(face->m_bHidden);
    }
    CBrickEntity* skin = field->GetBricks()[0];
    CBrickEntity* wood = field->GetBricks()[1];
    Click(*skin);
    EXPECT_FALSE(Face(*skin)->m_bHidden);
    Click(*wood);
    AwaitMismatch();
    EXPECT_TRUE(Face(*skin)->m_bHidden);
    EXPECT_TRUE(Face(*wood)->m_bHidden);
}

// Overlap needs twice the distance of the centres to be less than the sum of the sizes (50 x 64)
// on both axes; only a greater depth covers.
TEST_F(BricksFieldTest, OnlyAnOverlappingBrickOfGreaterDepthCoversAnother)
{
    const struct
    {
        const char* what;
        float x, y, depth; // the other brick; the tested one lies at (0, 0) with depth 1
        bool free;
    } cases[] = {
        {"partly covered from the lower right", 30.0f, 40.0f, 2.0f, false},
        {"covered by one pixel across", 49.0f, 0.0f, 2.0f, false},
        {"covered by one pixel down", 0.0f, 63.0f, 2.0f, false},
        {"touching along the right edge", 50.0f, 0.0f, 2.0f, true},
        {"touching along the bottom edge", 0.0f, 64.0f, 2.0f, true},
        {"touching at a corner", -50.0f, -64.0f, 2.0f, true},
        {"overlapping at equal depth", 10.0f, 10.0f, 1.0f, true},
        {"overlapping from below", 10.0f, 10.0f, 0.0f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CBricksField* field = AddField({{'e', 0.0f, 0.0f, 1.0f}, {'f', c.x, c.y, c.depth}});
        m_Session.Step();
        EXPECT_EQ(field->GetBricks()[0]->IsFree(), c.free);
        field->Kill();
        m_Session.Step(2);
    }
}

// A brick whose removal has begun covers until it has gone: the one below is free only then.
TEST_F(BricksFieldTest, ARemovingBrickCoversUntilItIsGone)
{
    CBricksField* field =
        AddField({{'e', 0.0f, 0.0f, 0.0f}, {'w', 0.0f, 0.0f, 1.0f}, {'w', 200.0f, 0.0f, 0.0f}});
    m_Session.Step();
    CBrickEntity* below = field->GetBricks()[0];
    CBrickEntity* top = field->GetBricks()[1];
    CBrickEntity* partner = field->GetBricks()[2];
    Click(*top);
    Click(*partner);
    AwaitTurn();
    ASSERT_TRUE(top->IsRemoved());
    EXPECT_FALSE(below->IsFree());
    AwaitRemoval();
    EXPECT_TRUE(below->IsFree());
    EXPECT_EQ(field->GetBricks(), std::vector<CBrickEntity*>{below});
}

// Where two bricks overlap, only the one on top hears the click; a covered brick clicked where it
// shows, and a brick already face up, turn nothing.
TEST_F(BricksFieldTest, ClicksReachOnlyFreeFaceDownBricksAndOnlyTheTopmost)
{
    const struct
    {
        const char* what;
        float x, y; // of the second click
        bool topUp, belowUp, asideUp;
    } cases[] = {
        {"the overlap, where the top brick lies", 20.0f, 20.0f, true, false, false},
        {"the covered brick where it shows", -15.0f, -20.0f, false, false, true},
        {"the face-up brick again", 200.0f, 0.0f, false, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The brick aside is turned first, so that a second turned brick would be compared.
        CBricksField* field = AddField({{'e', 0.0f, 0.0f, 0.0f},
                                        {'f', 30.0f, 30.0f, 1.0f},
                                        {'w', 200.0f, 0.0f, 0.0f},
                                        {'w', 300.0f, 0.0f, 0.0f}});
        m_Session.Step();
        CBrickEntity* below = field->GetBricks()[0];
        CBrickEntity* top = field->GetBricks()[1];
        CBrickEntity* aside = field->GetBricks()[2];
        Click(*aside);
        ClickAt(c.x, c.y);
        EXPECT_EQ(top->IsSelected(), c.topUp);
        EXPECT_EQ(below->IsSelected(), c.belowUp);
        EXPECT_TRUE(aside->IsSelected());
        EXPECT_EQ(field->GetFirst(), aside);
        EXPECT_EQ(field->GetSecond(), c.topUp ? top : nullptr);
        AwaitMismatch();
        // Two different pictures turn back; a lone brick waits face up.
        EXPECT_EQ(aside->IsSelected(), c.asideUp);
        field->Kill();
        m_Session.Step(2);
    }
}

// A pair of resource pictures pays one unit for each brick, each showing its own "+1"; other
// pictures pay nothing. The stone's text carries a "%", which is shown as it is.
TEST_F(BricksFieldTest, APairOfResourcePicturesPaysOneUnitForEachBrick)
{
    const struct
    {
        char kind;
        int wood, stones, skins;
        const char* bonus;
    } cases[] = {
        {'w', 2, 0, 0, "+1 Wood"},
        {'s', 0, 2, 0, "+1 Stone %s%d"},
        {'k', 0, 0, 2, "+1 Skin"},
        {'e', 0, 0, 0, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        // A second pair keeps the level going.
        CBricksField* field = AddField({{c.kind, 0.0f, 0.0f, 0.0f},
                                        {c.kind, 100.0f, 0.0f, 0.0f},
                                        {'f', 200.0f, 0.0f, 0.0f},
                                        {'f', 300.0f, 0.0f, 0.0f}});
        m_Session.Step();
        CBrickEntity* first = field->GetBricks()[0];
        CBrickEntity* second = field->GetBricks()[1];
        Click(*first);
        Click(*second);
        EXPECT_TRUE(m_Session.SoundPlayed("BrickSelect"));
        AwaitTurn();
        EXPECT_TRUE(first->IsRemoved());
        EXPECT_TRUE(second->IsRemoved());
        EXPECT_TRUE(m_Session.SoundPlayed("BrickYesCombi"));
        EXPECT_TRUE(m_Session.SoundPlayed("BrickDes"));
        EXPECT_EQ(field->GetStock().GetWood(), c.wood);
        EXPECT_EQ(field->GetStock().GetStones(), c.stones);
        EXPECT_EQ(field->GetStock().GetSkins(), c.skins);
        const std::vector<std::string> expected =
            c.bonus ? std::vector<std::string>{c.bonus, c.bonus} : std::vector<std::string>{};
        EXPECT_EQ(BonusTexts(), expected);
        if (c.bonus)
        {
            const std::vector<std::string> drawn = DrawnTexts();
            EXPECT_EQ(std::count(drawn.begin(), drawn.end(), c.bonus), 2);
        }
        const std::vector<CBonusBrickEntity*> bonuses = m_Session.Live<CBonusBrickEntity>();
        for (std::size_t i = 0; i < bonuses.size(); ++i)
        {
            const CBrickEntity* over = i == 0 ? first : second;
            EXPECT_EQ(bonuses[i]->m_fX, kFieldX + over->m_fX);
            EXPECT_FLOAT_EQ(bonuses[i]->GetWorldLayer(), 30.4f);
        }
        // The texts go by themselves.
        m_Session.Advance(2.1f);
        EXPECT_TRUE(m_Session.Live<CBonusBrickEntity>().empty());
        EXPECT_EQ(m_Owner.m_nCompleted + m_Owner.m_nFailed, 0);
        field->Kill();
        m_Session.Step(2);
    }
}

// Two different pictures show 2 s of game time from the second click (0.7 s of turning and 1.3 s
// more), long enough to be remembered, and turn back. A third click while they turn turns nothing
// over; once both are up it turns them back at once and is the first of the next pair.
TEST_F(BricksFieldTest, TwoDifferentPicturesShowTwoSecondsThenTurnBackAndStay)
{
    const struct
    {
        const char* what;
        float thirdAt; // seconds after the second click; none when negative
        bool thirdUp;
    } cases[] = {
        {"left alone", -1.0f, false},
        {"a third click while they turn", 0.3f, false},
        {"a third click once they are up", 1.0f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CBricksField* field =
            AddField({{'e', 0.0f, 0.0f, 0.0f}, {'f', 100.0f, 0.0f, 0.0f}, {'e', 200.0f, 0.0f, 0.0f}});
        m_Session.Step();
        CBrickEntity* first = field->GetBricks()[0];
        CBrickEntity* second = field->GetBricks()[1];
        CBrickEntity* third = field->GetBricks()[2];
        Click(*first);
        Click(*second);
        float waited = 0.0f;
        if (c.thirdAt >= 0.0f)
        {
            m_Session.Advance(c.thirdAt);
            Click(*third);
            waited = c.thirdAt;
        }
        m_Session.Advance(1.9f - waited);
        EXPECT_EQ(second->IsSelected(), !c.thirdUp) << "up at 1.9 s unless a third click came";
        m_Session.Advance(0.2f);
        EXPECT_TRUE(m_Session.SoundPlayed("BrickNoCombi"));
        EXPECT_FALSE(first->IsSelected());
        EXPECT_FALSE(second->IsSelected());
        EXPECT_FALSE(first->IsRemoved());
        EXPECT_EQ(third->IsSelected(), c.thirdUp);
        EXPECT_EQ(field->GetFirst(), c.thirdUp ? third : nullptr);
        EXPECT_EQ(field->GetSecond(), nullptr);
        EXPECT_EQ(field->GetBricks().size(), 3u);
        field->Kill();
        m_Session.Step(2);
    }
}

// A bonus brick pays its unit alone and goes, even while another brick waits face up; it never
// pairs, not even with a brick of its own kind, which still waits for its partner afterwards.
TEST_F(BricksFieldTest, ABonusBrickPaysAloneEvenWhileAnotherWaitsFaceUp)
{
    CBricksField* field = AddField({{'e', 0.0f, 0.0f, 0.0f, ""},
                                    {'e', 100.0f, 0.0f, 0.0f, "fish"},
                                    {'e', 200.0f, 0.0f, 0.0f, ""},
                                    {'f', 300.0f, 0.0f, 0.0f}});
    m_Session.Step();
    CBrickEntity* waiting = field->GetBricks()[0];
    CBrickEntity* bonus = field->GetBricks()[1];
    CBrickEntity* partner = field->GetBricks()[2];
    Click(*waiting);
    Click(*bonus);
    AwaitTurn();
    EXPECT_TRUE(bonus->IsRemoved());
    EXPECT_EQ(bonus->GetContent(), "");
    EXPECT_EQ(field->GetStock().GetFish(), 1.0f);
    EXPECT_EQ(BonusTexts(), std::vector<std::string>{"+1 Fish"});
    EXPECT_TRUE(waiting->IsSelected());
    EXPECT_FALSE(waiting->IsRemoved());
    EXPECT_EQ(field->GetFirst(), waiting);
    EXPECT_EQ(field->GetSecond(), nullptr);

    Click(*partner);
    AwaitTurn();
    EXPECT_TRUE(waiting->IsRemoved());
    EXPECT_TRUE(partner->IsRemoved());
    EXPECT_EQ(field->GetStock().GetFish(), 1.0f);
    EXPECT_EQ(m_Owner.m_nCompleted + m_Owner.m_nFailed, 0);
}

// The last pair wins only once both bricks have played their removal and left the field.
TEST_F(BricksFieldTest, TheLevelIsWonOnlyWhenTheLastPairHasGone)
{
    CBricksField* field = AddField({{'e', 0.0f, 0.0f, 0.0f}, {'e', 100.0f, 0.0f, 0.0f}});
    m_Session.Step();
    Click(*field->GetBricks()[0]);
    Click(*field->GetBricks()[1]);
    AwaitTurn();
    ASSERT_TRUE(field->GetBricks()[0]->IsRemoved());
    m_Session.Advance(0.5f);
    EXPECT_EQ(field->GetBricks().size(), 2u);
    EXPECT_EQ(m_Owner.m_nCompleted, 0);
    EXPECT_TRUE(field->IsPlaying());
    AwaitRemoval();
    EXPECT_TRUE(field->GetBricks().empty());
    EXPECT_EQ(m_Owner.m_nCompleted, 1);
    EXPECT_EQ(m_Owner.m_nFailed, 0);
    EXPECT_FALSE(field->IsPlaying());
    // Nothing more is reported until the field is cleared.
    m_Session.Advance(1.0f);
    EXPECT_EQ(m_Owner.m_nCompleted, 1);
    EXPECT_EQ(m_Owner.m_nClosed, 0);
}

// Free bricks of different kinds lose at once, though the covered brick below would match one of
// them; a free bonus brick is still a move, until it has been taken.
TEST_F(BricksFieldTest, NoPairAndNoBonusLeftLosesTheLevel)
{
    const std::vector<SBrickAt> noPair = {
        {'e', 0.0f, 0.0f, 0.0f}, {'e', 0.0f, 0.0f, 1.0f}, {'f', 100.0f, 0.0f, 0.0f}};
    const struct
    {
        const char* what;
        bool withBonus;
        int failedAtOnce;
    } cases[] = {{"free bricks all different", false, 1}, {"and a free bonus brick", true, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Owner = CFieldOwner();
        std::vector<SBrickAt> bricks = noPair;
        if (c.withBonus)
            bricks.push_back({'w', 200.0f, 0.0f, 0.0f, "wood"});
        CBricksField* field = AddField(bricks);
        FirstUpdate();
        EXPECT_EQ(m_Owner.m_nFailed, c.failedAtOnce);
        EXPECT_EQ(field->IsPlaying(), !c.failedAtOnce);
        if (c.withBonus)
        {
            Click(*field->GetBricks()[3]);
            AwaitTurn();
            EXPECT_EQ(m_Owner.m_nFailed, 0);
            AwaitRemoval();
            EXPECT_EQ(m_Owner.m_nFailed, 1);
            EXPECT_EQ(field->GetStock().GetWood(), 1);
        }
        EXPECT_EQ(m_Owner.m_nCompleted, 0);
        EXPECT_EQ(field->GetBricks().size(), 3u);
        field->Kill();
        m_Session.Step(2);
    }
}

TEST_F(BricksFieldTest, AnEmptyFieldIsWonAtItsFirstFrame)
{
    AddField({});
    FirstUpdate();
    EXPECT_EQ(m_Owner.m_nCompleted, 1);
    EXPECT_EQ(m_Owner.m_nFailed, 0);
}

// F1 wins at once only while the ini's DEBUG/DebugInfo is not 0.
TEST_F(BricksFieldTest, F1WinsOnlyWithDebugInfo)
{
    for (const int debugInfo : {0, 1})
    {
        SCOPED_TRACE(debugInfo);
        m_Owner = CFieldOwner();
        m_Session.Core().Ini_SetInt("DEBUG", "DebugInfo", debugInfo);
        CBricksField* field = AddField({{'e', 0.0f, 0.0f, 0.0f}, {'e', 100.0f, 0.0f, 0.0f}});
        m_Session.Step();
        m_Session.Tap(kF1);
        EXPECT_EQ(m_Owner.m_nCompleted, debugInfo);
        EXPECT_EQ(field->IsPlaying(), debugInfo == 0);
        EXPECT_EQ(field->GetBricks().size(), 2u);
        field->Kill();
        m_Session.Step(2);
    }
}

// 16 s without a second click a possible pair shakes, until 20 s; a second click (and the
// comparison after it) starts the cycle again from 0.
TEST_F(BricksFieldTest, TheHintShakesAPairAfterSixteenQuietSecondsAndRestartsOnASecondClick)
{
    CBricksField* field = AddField({{'e', 0.0f, 0.0f, 0.0f},
                                    {'e', 100.0f, 0.0f, 0.0f},
                                    {'f', 200.0f, 0.0f, 0.0f},
                                    {'w', 300.0f, 0.0f, 0.0f}});
    const std::vector<CBrickEntity*> bricks = field->GetBricks();
    auto hinted = [&bricks]
    {
        std::vector<bool> flags;
        for (const CBrickEntity* brick : bricks)
            flags.push_back(brick->IsHinted());
        return flags;
    };
    const std::vector<bool> none(4, false), pair = {true, true, false, false};
    m_Session.Advance(15.9f);
    EXPECT_EQ(hinted(), none);
    m_Session.Advance(0.2f);
    EXPECT_EQ(hinted(), pair);
    // The shake moves the brick around its place and puts it back at the end.
    m_Session.Advance(1.0f);
    EXPECT_NE(std::make_pair(bricks[0]->m_fX, bricks[0]->m_fY), std::make_pair(0.0f, 0.0f));
    m_Session.Advance(3.0f);
    EXPECT_EQ(hinted(), none);
    EXPECT_EQ(std::make_pair(bricks[0]->m_fX, bricks[0]->m_fY), std::make_pair(0.0f, 0.0f));

    // 20.1 s into the cycle, a wrong pair at 30 s: its comparison at 32 s starts the cycle anew.
    m_Session.Advance(9.9f);
    Click(*bricks[2]);
    Click(*bricks[3]);
    AwaitMismatch();
    EXPECT_EQ(field->GetFirst(), nullptr);
    m_Session.Advance(15.7f);
    EXPECT_EQ(hinted(), none);
    m_Session.Advance(0.5f);
    EXPECT_EQ(hinted(), pair);

    // A second click stops the shaking at once.
    Click(*bricks[2]);
    Click(*bricks[3]);
    EXPECT_EQ(hinted(), none);
    EXPECT_LT(field->GetHintTimer()->m_fTime, 0.1f);
}

// Clear removes every brick, one already going without a second animation, and the field tells
// its owner once the last has gone, in every update until it is killed.
TEST_F(BricksFieldTest, ClearRemovesEveryBrickThenClosesTheField)
{
    CBricksField* field =
        AddField({{'e', 0.0f, 0.0f, 0.0f}, {'e', 100.0f, 0.0f, 0.0f}, {'f', 200.0f, 0.0f, 0.0f}});
    m_Session.Step();
    Click(*field->GetBricks()[0]);
    Click(*field->GetBricks()[1]);
    AwaitTurn();
    m_Session.Advance(0.3f);
    ASSERT_TRUE(field->GetBricks()[0]->IsRemoved());
    field->Clear();
    EXPECT_EQ(field->GetRemovalCount(), 3);
    EXPECT_FALSE(field->IsPlaying());
    EXPECT_TRUE(field->GetBricks()[2]->IsRemoved());
    // The pair goes 0.3 s later, the third brick 0.6 s after the Clear.
    m_Session.Advance(0.35f);
    EXPECT_EQ(field->GetRemovalCount(), 1);
    EXPECT_EQ(m_Owner.m_nClosed, 0);
    m_Session.Advance(0.3f);
    EXPECT_EQ(field->GetRemovalCount(), 0);
    EXPECT_GE(m_Owner.m_nClosed, 1);
    const int closed = m_Owner.m_nClosed;
    m_Session.Step();
    EXPECT_EQ(m_Owner.m_nClosed, closed + 1);
    EXPECT_EQ(m_Owner.m_nCompleted + m_Owner.m_nFailed, 0);
}

} // namespace
