/*
 * Plays a new game on a headless core and checks what the bottom band shows through the live
 * entities' state and the quads of the last picture drawn. The fixture's SetUp has to finish
 * before a test body runs, since the bodies use the panel, the status line and the wood depot it
 * prepares. A test then changes the selection, the stock or the mouse, lets the session run, and
 * reads the result. Changes that show only in the picture need at least one step before the quads
 * are read.
 */
#include "world/TerrainScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/BestTextEntity.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/Cargo.h"
#include "gamedata/Enums.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Font.h"
#include "kit/FontRegistry.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "objects/Object.h"
#include "objects/Palm.h"
#include "platform/HeadlessCore.h"
#include "support/GameStart.h"
#include "support/HeadlessSession.h"
#include "tribe/HumanEntity.h"
#include "tribe/HumanRules.h"
#include "tribe/SymbolEntity.h"
#include "ui/InfoHumanScreen.h"
#include "ui/PanelScreen.h"
#include "ui/PanelSmileEntity.h"
#include "ui/StatusHumanEntity.h"
#include "ui/StatusObjectEntity.h"
#include "ui/WindowSupport.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using namespace QLMFramework::HumanRules;

// A new game on the starting island with its wood depot built: the band at the bottom of the
// screen follows what the player selects and what the tribe holds.
class BandOnAPreparedIslandTest : public QLMTest::CIslandGameTest
{
protected:
    void SetUp() override
    {
        CIslandGameTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the code below would run on a game that never started.
        if (HasFatalFailure())
            return;
        StartNewGameWithEveryTool();
        ASSERT_NE(QLMTest::BuildNearMiddle(*m_pWorld, HUT_DEPOT_WOOD), nullptr);
        // The screen fades in.
        m_Session.Advance(1.0f);
        ASSERT_NE(m_pScreen->GetPanel(), nullptr);
        // Borrowed from the panel: the fixture only reads it and does not delete it.
        m_pStatus = m_pScreen->GetPanel()->GetStatusLine();
        ASSERT_NE(m_pStatus, nullptr);
    }

    // Returns the first match in the tribe's own order, or null. For the shaman the sex and age
    // are not looked at, so the second argument has no effect; anyone else must match the sex and
    // be at least 16.
    CHumanEntity* FindPerson(bool shaman, bool man) const
    {
        for (CHumanEntity* person : m_pWorld->m_Humans)
        {
            if (person->IsShaman() == shaman &&
                (shaman || (person->IsMale() == man && person->GetAge() >= 16.0f)))
                return person;
        }
        return nullptr;
    }

    // Selects the person or object alone, as a click on it does.
    void Select(CHumanEntity* person, CObject* object)
    {
        // Both lists are walked in full so that whatever was selected before is cleared. A null
        // argument equals no entry, so passing null twice leaves nothing selected.
        for (CHumanEntity* other : m_pWorld->m_Humans)
            other->SetSelected(other == person);
        for (CObject* other : m_pWorld->m_Objects)
            other->SetSelected(other == object);
        // One step lets the screen react to the new selection before the caller checks it.
        m_Session.Step();
    }

    // The visible quads of the last picture that show the sprite's own part of its texture.
    std::vector<SQuad> QuadsOf(const std::string& name)
    {
        std::vector<SQuad> quads;
        const CSprite* sprite = m_Session.Engine().m_pResourceManager->GetSprite(name);
        if (!sprite)
            return quads;
        // The first vertex's texture coordinates are fractions of the texture, so they are scaled
        // to texels and compared with the corner of the sprite's rectangle. With a texture 256
        // wide, 0.25 becomes 64 and matches a sprite starting at x 64. Half a texel of slack
        // absorbs rounding, and quads with zero alpha are left out.
        float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
        sprite->GetTextureRect(&x, &y, &w, &h);
        for (const SQuad& quad : m_Session.Core().GetQuads())
        {
            if (quad.tex == sprite->GetTexture() && (quad.v[0].col >> 24) != 0 &&
                std::fabs(quad.v[0].tx * static_cast<float>(m_Session.Core().Texture_GetWidth(quad.tex)) -
                          x) < 0.5f &&
                std::fabs(quad.v[0].ty * static_cast<float>(m_Session.Core().Texture_GetHeight(quad.tex)) -
                          y) < 0.5f)
                quads.push_back(quad);
        }
        return quads;
    }

    CStatusHumanEntity* m_pStatus = nullptr;
};

// Selecting a person raises the status line 24 pixels in 0.7 seconds; it says what the person
// does, and a worker bringing wood home says so with the load's own words.
TEST_F(BandOnAPreparedIslandTest, TheStatusLineRisesForTheSelectedPersonAndNamesTheLoadOfAnOrderGivenByHand)
{
    CHumanEntity* man = FindPerson(false, true);
    CPalmEntity* palm = QLMTest::FindPalm(*m_pWorld, CPalmEntity::YIELD_WOOD);
    ASSERT_NE(man, nullptr);
    ASSERT_NE(palm, nullptr);
    // The line has to start fully hidden, or the time measured below would cover only part of the
    // rise.
    ASSERT_FLOAT_EQ(m_pStatus->m_fY, CStatusHumanEntity::kHiddenY);
    Select(man, nullptr);
    // The comparison is exact, so the wait ends when the line lands on its final height, not when
    // it comes near it.
    const float rise =
        GameSecondsUntil([this] { return m_pStatus->m_fY == CStatusHumanEntity::kShownY; }, 2.0f);
    EXPECT_NEAR(rise, 0.7f, 0.1f);
    EXPECT_FLOAT_EQ(m_pStatus->GetWorldY(), 466.0f);
    EXPECT_EQ(m_pStatus->GetActionText(), GetWindowText(man->GetIdleText()));

    ASSERT_TRUE(man->AddCommand(std::make_unique<SHumanCommand>(kOrder, CHOP_STATE, palm->m_Cell)));
    // No step lies between the order and this check: the text has to follow the command queue at
    // once.
    EXPECT_EQ(m_pStatus->GetActionText(), GetWindowText("CHOP_STATE"));
    // The queue can be empty between orders, so that is tested before front() is used.
    const auto carrying = [man]
    { return !man->GetCommands().empty() && man->GetCommands().front()->humanState == TAKE_GATHER_STATE; };
    ASSERT_GT(GameSecondsUntil(carrying, 120.0f, [man] { man->Fill(); }), 0.0f);
    EXPECT_EQ(m_pStatus->GetActionText(), GetWindowText("TAKE_GATHER_STATE") + GetWindowText("BACKET_WOOD"));
    // The check above builds its expectation from the same text table; this literal also pins the
    // wording and the space between the two parts.
    EXPECT_EQ(m_pStatus->GetActionText(), "Carrying wood to the store");

    Select(nullptr, nullptr);
    EXPECT_GT(GameSecondsUntil([this] { return m_pStatus->m_fY == CStatusHumanEntity::kHiddenY; }, 2.0f),
              0.0f);
}

// The panel prints the stock as it changes and turns a counter green once the store is full; the
// bananas' tooltip fades in over half a second under the mouse.
TEST_F(BandOnAPreparedIslandTest, ThePanelFollowsTheStockFilledByHandAndItsTooltipFadesIn)
{
    const SCargo& room = m_pWorld->m_StorageCapacity;
    ASSERT_GT(room.GetWood(), 0);
    SCargo& stock = m_pProfile->m_Cargo;
    // Brings the stock to one below the room whatever it held: with room for 20 and 5 in store, 14
    // are added, making 19. The single unit added later then crosses the limit exactly.
    stock.AddWood(room.GetWood() - 1 - stock.GetWood());
    m_Session.Step();
    CFont* small = GetFontRegistry().GetFont("Small");
    ASSERT_NE(small, nullptr);
    // The digits are recognised by the texture of the glyph '0'; the position then tells the
    // wood's number from the other counters.
    const HTEXTURE glyphs = small->GetSprite('0')->GetTexture();
    // The wood's number, centred at (645, 540): green only at the store's room.
    const auto woodColour = [&]
    {
        for (const SQuad& quad : m_Session.Core().GetQuads())
        {
            if (quad.tex == glyphs && std::fabs(quad.v[0].y - 540.0f) < 1.0f && quad.v[0].x > 620.0f &&
                quad.v[0].x < 670.0f)
                return quad.v[0].col;
        }
        // Zero means no digit was found there, and it equals neither expected colour, so a missing
        // number fails the test.
        return 0u;
    };
    EXPECT_EQ(woodColour(), 0xFFFFFFFFu);
    stock.AddWood(1);
    m_Session.Step();
    EXPECT_EQ(woodColour(), 0xD74AF049u);

    CPanelSmileEntity* bananas = nullptr;
    for (CEntity* child : m_pScreen->GetPanel()->m_Children)
    {
        auto* area = dynamic_cast<CPanelSmileEntity*>(child);
        // The counter is found by its tooltip's text, and areas without a tooltip are passed over.
        if (area && area->GetDetail() && area->GetDetail()->GetText() == GetWindowText("TEXT_GASIPAES"))
            bananas = area;
    }
    ASSERT_NE(bananas, nullptr);
    m_Session.MoveMouse(45.0f, 515.0f);
    const float fade = GameSecondsUntil([bananas] { return bananas->GetDetail()->m_fAlpha == 1.0f; }, 2.0f);
    EXPECT_NEAR(fade, 0.5f, 0.05f);
    // Off the panel the tooltip has to fade all the way back to zero.
    m_Session.MoveMouse(400.0f, 200.0f);
    EXPECT_GT(GameSecondsUntil([bananas] { return bananas->GetDetail()->m_fAlpha == 0.0f; }, 2.0f), 0.0f);
}

// A palm, the shaman's hut site and the pterodactyls' nest each show their picture, name and
// description in the object window.
TEST_F(BandOnAPreparedIslandTest, TheObjectWindowNamesAPalmTheShamansSiteAndTheNestSelectedByHand)
{
    // The site may stand at either of two stages, and the later checks choose the icon and
    // description by its kind.
    CObject* site = m_pWorld->FindObjectOfKind(HUT_SHAMAN_BASIS_2);
    if (!site)
        site = m_pWorld->FindObjectOfKind(HUT_SHAMAN_BASIS_1);
    CPalmEntity* palm = QLMTest::FindPalm(*m_pWorld, CPalmEntity::YIELD_BANANAS);
    CObject* nest = m_pWorld->FindObjectOfKind(PTERODACTYL_NEST);
    ASSERT_NE(site, nullptr);
    ASSERT_NE(palm, nullptr);
    ASSERT_NE(nest, nullptr);
    struct SCase
    {
        CObject* object;
        const char* icon;
        const char* name;
        const char* description;
    };
    // Kept in a named string because the table below holds only a pointer into it.
    const std::string siteIcon =
        site->GetKind() == HUT_SHAMAN_BASIS_1 ? "Shaman_Basis1_Icon" : "Shaman_Basis2_Icon";
    const SCase cases[] = {
        {palm, "Palm_Gasipaes_Icon", "TEXT_NAME_PALM_BANAN", "TEXT_DESCRIPTION_NAME_PALM_BANAN"},
        {site, siteIcon.c_str(), "TEXT_NAME_BUILDING",
         m_pProfile->IsBuildPermitted(site->GetKind()) ? "TEXT_DESCRIPTION_NAME_HUT_SHAMAN"
                                                       : "TEXT_DESCRIPTION_NAME_HUT_SHAMAN_IM"},
        {nest, "Nest_Icon", "TEXT_NAME_NEST", "TEXT_DESCRIPTION_NAME_NEST"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Select(nullptr, c.object);
        const CStatusObjectEntity* window = m_pScreen->GetObjectInfo();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetObject(), c.object);
        const CSprite* icon = m_Session.Engine().m_pResourceManager->GetSprite(c.icon);
        ASSERT_NE(icon, nullptr);
        std::vector<std::string> texts;
        bool iconShown = false;
        for (const CEntity* child : window->m_Children)
        {
            if (const auto* picture = dynamic_cast<const CSpriteEntity*>(child))
                iconShown = iconShown || (picture->GetSprite() &&
                                          picture->GetSprite()->GetTexture() == icon->GetTexture());
            if (const auto* text = dynamic_cast<const CBestTextEntity*>(child))
                texts.push_back(text->m_sText);
        }
        EXPECT_TRUE(iconShown);
        // Fatal, because the two lines below index the list; the name must come before the
        // description among the window's children.
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0], GetWindowText(c.name));
        EXPECT_EQ(texts[1], GetWindowText(c.description));
    }
}

// The shaman's portrait beside the needs lights one bead of its ring for every 34th of the life
// span lived, in whole years.
TEST_F(BandOnAPreparedIslandTest, TheShamansPortraitLightsTheYearsLivedWhenSelectedByHand)
{
    CHumanEntity* shaman = FindPerson(true, true);
    ASSERT_NE(shaman, nullptr);
    Select(shaman, nullptr);
    ASSERT_NE(m_pScreen->GetHumanInfo(), nullptr);
    // QuadsOf ignores quads with zero alpha, so the window is given a second to become visible.
    m_Session.Advance(1.0f);
    const int age = static_cast<int>(shaman->GetAge());
    const int span = static_cast<int>(shaman->GetLifeSpan());
    // The span is the divisor below, so zero must stop the test here.
    ASSERT_GT(span, 0);
    m_Session.Step();
    EXPECT_EQ(QuadsOf("IndicatorMan").size(), 1u);
    EXPECT_EQ(QuadsOf("PartIndicator").size(), 34u);
    // Multiplying before dividing keeps the integer result useful: age 40 of 70 gives 1360 / 70 =
    // 19 beads, while 40 / 70 alone would give 0. The cap covers a shaman older than the span.
    EXPECT_EQ(static_cast<int>(QuadsOf("PartIndicatorWhite").size()), std::min(34, age * 34 / span));
    // Without this, a ring with no lit bead could satisfy the check above as 0 equal to 0.
    EXPECT_GT(age * 34 / span, 0) << "a grown shaman has lived part of the span";
}

} // namespace
