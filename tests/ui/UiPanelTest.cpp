/*
 * Checks the island's bottom panel, its hover areas with their tooltips, and the status line that
 * slides out from behind it, by reading back what a headless engine drew. A test fills the
 * profile's cargo and the world's capacity, opens the panel, moves the mouse or lets time pass,
 * and then looks at the visible quads, the drawn texts and the entities' own fields. Texts and
 * quads come from the last picture, so a frame has to run after a change before they show it.
 * Expected places follow from the sprite sizes, hot spots and 8 x 10 glyphs of the shared fixture,
 * and change with them.
 */
#include "ui/PanelScreen.h"
#include "ui/PanelSmileEntity.h"
#include "ui/StatusHumanEntity.h"

#include "gamedata/HumanCommand.h"
#include "ui/UiFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kGreen = 0xD74AF049u; // 215 of alpha over the green of a full store

// Helpers shared by the tests below: open the panel on the fixture's island, collect its hover
// areas, find a drawn number by its centre and move the mouse with a frame to notice it.
class UiPanelTest : public QLMTest::CUiFixture
{
protected:
    // The parent is set before the manager gets the panel. Open then runs one frame, so a test can
    // read the picture at once. The world may be null.
    CPanelScreen* OpenPanel(CTerrainEntity* world)
    {
        auto* panel = new CPanelScreen(world);
        panel->SetParent(m_pIsland);
        return Open(panel, 25.0f);
    }
    // The hover areas of the panel, in the order it made them.
    static std::vector<CPanelSmileEntity*> AreasOf(CPanelScreen& panel)
    {
        std::vector<CPanelSmileEntity*> areas;
        for (CEntity* child : panel.m_Children)
        {
            // The status line is a child of the panel too, so the children are filtered by type.
            if (auto* area = dynamic_cast<CPanelSmileEntity*>(child))
                areas.push_back(area);
        }
        return areas;
    }
    // The drawn text whose centre lies at the point.
    static const QLMTest::SDrawnText* TextAt(const std::vector<QLMTest::SDrawnText>& texts, float centreX,
                                             float y)
    {
        for (const QLMTest::SDrawnText& text : texts)
        {
            // Glyph height is 10 x the font's scale, so dividing it by 10 gives the scale for the
            // width. "10" at height 10 is 2 * 8 * 10 / 10 = 16 wide, and its centre lies 8 right
            // of its first glyph.
            const float width =
                static_cast<float>(text.text.size()) * kGlyphWidth * text.height / kGlyphHeight;
            // The centre may be a pixel off, but y must match exactly and is the top of the
            // glyphs, not their middle.
            if (std::fabs(text.x + width / 2 - centreX) <= 1.0f && text.y == y)
                return &text;
        }
        return nullptr;
    }
    // Runs one frame after the move, so that frame already counts towards a tooltip's fade.
    void MoveTo(float x, float y)
    {
        m_Session.MoveMouse(x, y);
        m_Session.Step();
    }
};

// --- The panel -------------------------------------------------------------------------------------

TEST_F(UiPanelTest, PanelShowsStockAgainstCapacityPeopleAndExperience)
{
    // The stock belongs to the profile and the capacity to the world. The amounts cover stock
    // below its capacity (3 of 10 coconuts), equal to it (5 of 5 grass) and above it (2 of 1
    // skins); the last two are expected in green.
    SCargo& stock = m_pProfile->m_Cargo;
    stock.AddBananas(4.9f);
    stock.AddCoco(3.0f);
    stock.AddEggs(2.0f);
    // A fraction here as well: 1.5 is expected to read "1", in white against a capacity of 5.
    stock.AddBake(1.5f);
    stock.AddGrass(5);
    stock.AddStones(7);
    stock.AddWood(10);
    stock.AddSkins(2);
    SCargo& capacity = m_pWorld->m_StorageCapacity;
    capacity.AddBananas(4.0f);
    capacity.AddCoco(10.0f);
    capacity.AddEggs(5.0f);
    capacity.AddBake(5.0f);
    capacity.AddGrass(5);
    capacity.AddStones(20);
    capacity.AddWood(10);
    capacity.AddSkins(1);
    // The third person is only 2 years old and still counts towards the "3" on the panel.
    for (std::int32_t id = 1; id <= 3; ++id)
        AddPerson(id, "P" + std::to_string(id), {5.0f, 5.0f}, id == 3 ? 2.0f : 20.0f);
    m_pProfile->SetExperience(12);
    OpenPanel(m_pWorld);

    const std::vector<SQuad> background = QuadsOf("PanelInfo");
    ASSERT_EQ(background.size(), 1u);
    // The fixture's PanelInfo is 64 x 32 with its hot spot in the middle, so a panel centred on
    // (400, 535) has its corner 32 left and 16 up.
    EXPECT_FLOAT_EQ(background[0].v[0].x, 400.0f - 32.0f);
    EXPECT_FLOAT_EQ(background[0].v[0].y, 535.0f - 16.0f);

    struct SNumber
    {
        const char* text;
        float x, y;
        std::uint32_t color;
    };
    // Fish: none in store and no room counts as full. Bananas are cut to whole ones.
    const SNumber numbers[] = {
        {"4", 81, 501, kGreen},    {"3", 81, 528, kWhite},  {"0", 81, 552, kGreen},  {"2", 177, 501, kWhite},
        {"1", 177, 528, kWhite},   {"5", 177, 552, kGreen}, {"7", 645, 507, kWhite}, {"10", 645, 540, kGreen},
        {"0/0", 742, 507, kWhite}, {"2", 742, 540, kGreen}, {"3", 427, 562, kWhite}, {"12", 530, 562, kWhite},
    };
    const std::vector<QLMTest::SDrawnText> texts = TextsOf("Small");
    for (const SNumber& n : numbers)
    {
        SCOPED_TRACE(std::string(n.text) + " at " + std::to_string(n.x));
        const QLMTest::SDrawnText* drawn = TextAt(texts, n.x, n.y);
        // Stops the test here, since the next checks read through the pointer.
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn->text, n.text);
        EXPECT_EQ(drawn->color, n.color);
    }
    // The labels end where their numbers begin.
    const QLMTest::SDrawnText* people = FindText(texts, "People");
    ASSERT_NE(people, nullptr);
    // Six glyphs of 8 pixels at full scale: the label starts at 352 and ends at 400.
    EXPECT_FLOAT_EQ(people->x + 6 * 8, 400.0f);
    const QLMTest::SDrawnText* score = FindText(texts, "Score");
    ASSERT_NE(score, nullptr);
    EXPECT_FLOAT_EQ(score->x + 5 * 8, 498.0f);
}

TEST_F(UiPanelTest, PanelCountsThePreciousStonesOfTheProfilesTotem)
{
    struct SStone
    {
        std::int32_t totem;
        bool found;
    };
    // Totem 1 has two stones, totem 2 three and totem 3 one, with one found in each group. Totem 4
    // has none, which gives the "0/0" case.
    const SStone stones[] = {{1, true}, {1, false}, {2, true}, {2, false}, {2, false}, {3, true}};
    int n = 0;
    for (const SStone& s : stones)
        m_pWorld->AddPuzzlePart("Stone" + std::to_string(++n), CVector(10.0f, 10.0f), s.found, false,
                                s.totem);
    CPanelScreen* panel = OpenPanel(m_pWorld);

    struct SCase
    {
        std::int32_t totem;
        int total, found;
        const char* text;
    };
    const SCase cases[] = {{1, 2, 1, "1/2"}, {2, 3, 1, "1/3"}, {3, 1, 1, "1/1"}, {4, 0, 0, "0/0"}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.totem);
        m_pProfile->SetTotem(c.totem);
        // Starts from -1 so that a count left unwritten shows up, even for totem 4, where both
        // must become 0.
        int total = -1, found = -1;
        panel->CountPreciousStones(total, found);
        EXPECT_EQ(total, c.total);
        EXPECT_EQ(found, c.found);
        // The pair is read from the last picture, so the new totem needs a frame to reach it.
        m_Session.Step();
        const std::vector<QLMTest::SDrawnText> texts = TextsOf("Small");
        const QLMTest::SDrawnText* pair = TextAt(texts, 742.0f, 507.0f);
        ASSERT_NE(pair, nullptr);
        EXPECT_EQ(pair->text, c.text);
        // Never green, however many are found.
        EXPECT_EQ(pair->color, kWhite);
    }
}

TEST_F(UiPanelTest, PanelWithoutAWorldShowsOnlyItsBackground)
{
    // The island still has its world here, so this shows that the panel goes by the pointer it was
    // given and does not look one up for its counters.
    OpenPanel(nullptr);
    EXPECT_EQ(QuadsOf("PanelInfo").size(), 1u);
    EXPECT_TRUE(TextsOf("Small").empty());
}

TEST_F(UiPanelTest, PanelCarriesTheStatusLineHiddenBehindIt)
{
    CPanelScreen* panel = OpenPanel(m_pWorld);
    CStatusHumanEntity* status = panel->GetStatusLine();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->m_pParent, panel);
    // One less in depth than the panel is what puts the line behind it.
    EXPECT_FLOAT_EQ(status->GetWorldDepth(), panel->GetWorldDepth() - 1.0f);
    const std::vector<SQuad> plate = QuadsOf("PanelStatus");
    ASSERT_EQ(plate.size(), 1u);
    // The plate is 32 x 16 with a centred hot spot, so its middle lies at (404, 490) while hidden.
    EXPECT_FLOAT_EQ(plate[0].v[0].x, 404.0f - 16.0f);
    EXPECT_FLOAT_EQ(plate[0].v[0].y, 490.0f - 8.0f);
    // One for each of the ten store counters, the precious stones included; people and points have
    // none.
    EXPECT_EQ(AreasOf(*panel).size(), 10u);
}

// --- Hover areas and tooltips ----------------------------------------------------------------------

TEST_F(UiPanelTest, CounterAreaReachesHalfBeforeAndAWholeSizePastItsAnchor)
{
    CPanelScreen* panel = OpenPanel(m_pWorld);
    // Relies on the panel making the bananas' area first.
    CPanelSmileEntity* bananas = AreasOf(*panel).front();
    ASSERT_NE(bananas->GetDetail(), nullptr);
    struct SCase
    {
        float x, y;
        bool inside;
    };
    // Anchor (41, 510), 16 x 16: x from 33 up to 57, y from 502 up to 526.
    const SCase cases[] = {{33, 502, true},     {56.9f, 525.9f, true}, {41, 510, true},    {57, 510, false},
                           {32.9f, 510, false}, {41, 526, false},      {41, 501.9f, false}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        MoveTo(c.x, c.y);
        // A tooltip gains 2 of alpha a second, so half a second takes it from 0 to 1.
        m_Session.Advance(0.5f);
        EXPECT_FLOAT_EQ(bananas->GetDetail()->m_fAlpha, c.inside ? 1.0f : 0.0f);
        // Leaves the area and lets the tooltip fade out fully, so the next case starts from 0
        // again.
        MoveTo(0.0f, 0.0f);
        m_Session.Advance(0.5f);
    }
}

TEST_F(UiPanelTest, TooltipFadesInAndOutFromWhereverItIs)
{
    auto* area = new CPanelSmileEntity(100.0f, 100.0f, 150.0f, 150.0f);
    area->SetDetailText("Hi");
    Manager().AddEntity(area);
    // A fixed frame of 0.05 s makes each frame worth 0.1 of alpha, which the numbers below count
    // on.
    m_Session.SetDt(0.05f);
    m_Session.Step();
    EXPECT_FLOAT_EQ(area->GetDetail()->m_fAlpha, 0.0f);
    // The area draws nothing itself and is not moved by its entity position.
    EXPECT_FALSE(area->m_bRenderable);
    MoveTo(120.0f, 120.0f);
    m_Session.Step(4);
    // Five frames under the mouse, one inside MoveTo and four after it: 5 * 0.1 = 0.5.
    EXPECT_NEAR(area->GetDetail()->m_fAlpha, 0.5f, 1e-4f);
    MoveTo(10.0f, 10.0f);
    m_Session.Step(1);
    // Two frames outside take 0.2 off the 0.5 reached so far; the fade turns round at once without
    // first reaching 1.
    EXPECT_NEAR(area->GetDetail()->m_fAlpha, 0.3f, 1e-4f);
    // Three frames would be enough from 0.3; the others check that alpha stops at 0.
    m_Session.Step(10);
    EXPECT_FLOAT_EQ(area->GetDetail()->m_fAlpha, 0.0f);
}

TEST_F(UiPanelTest, NewTooltipTextReplacesTheOldTooltip)
{
    auto* area = new CPanelSmileEntity(100.0f, 100.0f, 150.0f, 150.0f);
    area->SetDetailText("One");
    Manager().AddEntity(area);
    MoveTo(120.0f, 120.0f);
    m_Session.Advance(0.6f);
    CPanelDetailEntity* first = area->GetDetail();
    ASSERT_FLOAT_EQ(first->m_fAlpha, 1.0f);
    area->SetDetailText("Two");
    // Read before another frame runs: the old tooltip is only marked dead so far and is still
    // there to look at.
    EXPECT_TRUE(first->m_bDead);
    ASSERT_NE(area->GetDetail(), first);
    // The new tooltip starts unseen although the old one was fully shown and the mouse has not
    // moved.
    EXPECT_FLOAT_EQ(area->GetDetail()->m_fAlpha, 0.0f);
    m_Session.Advance(0.6f);
    // By now the dead tooltip has left the children, so replacing texts does not pile up entities.
    EXPECT_EQ(area->m_Children.size(), 1u);
    EXPECT_TRUE(Shows("Zombi_0", "Two"));
    EXPECT_FALSE(Shows("Zombi_0", "One"));
}

TEST_F(UiPanelTest, TooltipOfAKilledDetailIsForgotten)
{
    auto* area = new CPanelSmileEntity(100.0f, 100.0f, 150.0f, 150.0f);
    area->SetDetailText("Gone");
    Manager().AddEntity(area);
    m_Session.Step();
    area->GetDetail()->Kill();
    // The area gives null as soon as its tooltip is dead, without waiting for a frame.
    EXPECT_EQ(area->GetDetail(), nullptr);
    MoveTo(120.0f, 120.0f);
    // Hovering an area whose tooltip is gone must neither use the old one nor make another.
    m_Session.Advance(0.2f);
    EXPECT_EQ(area->GetDetail(), nullptr);
}

TEST_F(UiPanelTest, SpriteAreaIsDrawnAndHoverTestedWhereItsEntityIs)
{
    // Half faded and twice the size, 10 pixels right of its holder: the 16 x 16 sprite's middle
    // lands at (320, 200), so the area covers 304 up to 336 and 184 up to 216.
    auto* holder = new CEntity();
    holder->SetPosition(300.0f, 200.0f);
    holder->SetAlpha(0.5f);
    holder->SetScale(2.0f);
    Manager().AddEntity(holder);
    auto* area = new CPanelSmileEntity(Resources().GetSprite("SmileShaman"));
    area->SetParent(holder);
    // The holder's scale also stretches this offset: 300 + 2 * 10 = 320.
    area->SetPosition(10.0f, 0.0f);
    area->SetDetailText("Hi");
    Manager().AddEntity(area);
    m_Session.Step();
    const std::vector<SQuad> drawn = QuadsOf("SmileShaman");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(drawn[0].v[0].x, 304.0f);
    EXPECT_FLOAT_EQ(drawn[0].v[0].y, 184.0f);
    EXPECT_FLOAT_EQ(drawn[0].v[2].x, 336.0f);
    EXPECT_FLOAT_EQ(drawn[0].v[2].y, 216.0f);
    // Half of 255 is 127.5, cut to 127, which is 0x7F; the colour itself stays white.
    EXPECT_EQ(drawn[0].v[0].col, 0x7FFFFFFFu);

    struct SCase
    {
        float x, y;
        bool inside;
    };
    // The left and top edges belong to the area, the right and bottom ones do not: 304 is inside,
    // 336 is not.
    const SCase cases[] = {{304, 184, true},  {335.9f, 215.9f, true}, {330, 200, true},
                           {336, 200, false}, {303.9f, 200, false},   {320, 216, false}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        MoveTo(c.x, c.y);
        m_Session.Advance(0.5f);
        EXPECT_FLOAT_EQ(area->GetDetail()->m_fAlpha, c.inside ? 1.0f : 0.0f);
        MoveTo(0.0f, 0.0f);
        m_Session.Advance(0.5f);
    }

    auto* blank = new CPanelSmileEntity(nullptr);
    blank->SetParent(holder);
    blank->SetPosition(10.0f, 0.0f);
    blank->SetDetailText("Never");
    Manager().AddEntity(blank);
    // The middle of the drawn sprite, where an area with a picture in the same place would react.
    MoveTo(320.0f, 200.0f);
    m_Session.Advance(0.5f);
    EXPECT_FLOAT_EQ(blank->GetDetail()->m_fAlpha, 0.0f) << "without a sprite the area covers nothing";
}

TEST_F(UiPanelTest, CounterTooltipShowsItsNameAndTheStockAgainstCapacity)
{
    // 4.9 in store against room for 8 should read "4/8", cut to whole ones as on the panel.
    m_pProfile->m_Cargo.AddBananas(4.9f);
    m_pWorld->m_StorageCapacity.AddBananas(8.0f);
    OpenPanel(m_pWorld);
    MoveTo(41.0f, 510.0f);
    m_Session.Advance(0.5f);
    const std::vector<SQuad> background = QuadsOf("InterfaceDetailEx");
    ASSERT_EQ(background.size(), 1u);
    // This sprite's hot spot is its top-left corner, so the quad starts right at the counter's
    // anchor.
    EXPECT_FLOAT_EQ(background[0].v[0].x, 41.0f);
    EXPECT_FLOAT_EQ(background[0].v[0].y, 510.0f);
    const std::vector<QLMTest::SDrawnText> texts = TextsOf("Zombi_0");
    const QLMTest::SDrawnText* name = FindText(texts, "Bananas");
    ASSERT_NE(name, nullptr);
    // Heights are 10 x the scale: the name is drawn at 0.47 and the stock line below at 0.45.
    EXPECT_NEAR(name->height, 4.7f, 1e-4f);
    EXPECT_FLOAT_EQ(name->y, 462.0f);
    const QLMTest::SDrawnText* line = FindText(texts, "4/8");
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(line->height, 4.5f, 1e-4f);
    EXPECT_FLOAT_EQ(line->y, 478.0f);
    EXPECT_EQ(line->color, 0xFFFF9BFFu);

    // Without a running game the tooltip keeps its name and drops the line.
    m_pController->m_pTerrainScreen = nullptr;
    m_Session.Step();
    EXPECT_TRUE(Shows("Zombi_0", "Bananas"));
    EXPECT_FALSE(Shows("Zombi_0", "4/8"));
    // Puts the chain back, so the fixture ends with the game it started.
    m_pController->m_pTerrainScreen = m_pIsland;
}

TEST_F(UiPanelTest, PreciousStonesTooltipIsPlain)
{
    OpenPanel(m_pWorld);
    MoveTo(702.0f, 518.0f);
    m_Session.Advance(0.5f);
    // The stones' tooltip has no line of stock against capacity, so it takes the smaller
    // background and holds a single text.
    EXPECT_TRUE(QuadsOf("InterfaceDetailEx").empty());
    const std::vector<SQuad> background = QuadsOf("InterfaceDetail");
    ASSERT_EQ(background.size(), 1u);
    EXPECT_FLOAT_EQ(background[0].v[0].x, 702.0f);
    const std::vector<QLMTest::SDrawnText> texts = TextsOf("Zombi_0");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Gems");
    EXPECT_FLOAT_EQ(texts[0].y, 482.0f);
}

// --- The status line ---------------------------------------------------------------------------------

TEST_F(UiPanelTest, StatusLineSlidesUpForAPersonAndBackDownWithout)
{
    CHumanEntity* person = AddPerson(1, "Ann");
    CStatusHumanEntity* status = OpenPanel(m_pWorld)->GetStatusLine();
    status->SetHuman(person);
    m_Session.Advance(0.4f);
    // Going up means a smaller y. After 0.4 s the line is still on its way, so only a range is
    // checked.
    EXPECT_LT(status->m_fY, -50.0f);
    EXPECT_GT(status->m_fY, -64.0f);
    m_Session.Advance(0.5f);
    EXPECT_FLOAT_EQ(status->m_fY, CStatusHumanEntity::kShownY);
    // 24 pixels above the 490 at which the hidden plate is drawn.
    EXPECT_FLOAT_EQ(status->GetWorldY(), 466.0f);
    status->SetHuman(nullptr);
    m_Session.Advance(1.0f);
    EXPECT_FLOAT_EQ(status->m_fY, CStatusHumanEntity::kHiddenY);
}

TEST_F(UiPanelTest, StatusLineFinishesItsSlideBeforeTurningBack)
{
    CHumanEntity* person = AddPerson(1, "Ann");
    CStatusHumanEntity* status = OpenPanel(m_pWorld)->GetStatusLine();
    status->SetHuman(person);
    m_Session.Advance(0.2f);
    // The person is taken away in the middle of the slide up; the line must still reach its top
    // before it goes back.
    status->SetHuman(nullptr);
    float highest = 0.0f;
    for (int frame = 0; frame < 200; ++frame)
    {
        m_Session.Step();
        // The smallest y is the highest place reached. Starting from 0 works because the shown
        // place lies above it.
        highest = std::min(highest, status->m_fY);
    }
    EXPECT_FLOAT_EQ(highest, CStatusHumanEntity::kShownY);
    EXPECT_FLOAT_EQ(status->m_fY, CStatusHumanEntity::kHiddenY);
}

TEST_F(UiPanelTest, StatusLineSaysWhatThePersonDoes)
{
    CHumanEntity* person = AddPerson(1, "Ann");
    CStatusHumanEntity* status = OpenPanel(m_pWorld)->GetStatusLine();
    status->SetHuman(person);
    // Lets the slide finish, so the text's y below is a fixed place.
    m_Session.Advance(1.0f);

    struct SCase
    {
        std::int32_t action; // NONE_STATE: an empty queue
        std::int32_t work;   // what the person gathered, and so carries
        const char* text;
    };
    // Carrying joins two texts, the state's and that of the goods: "Carrying " and "wood". With
    // nothing gathered only the first remains, with its space at the end.
    const SCase cases[] = {
        {EAT_STATE, NONE_STATE, "Eating"},
        {CHOP_STATE, NONE_STATE, "Chopping"},
        {TAKE_GATHER_STATE, CHOP_STATE, "Carrying wood"},
        {TAKE_GATHER_STATE, NONE_STATE, "Carrying "},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Drops the last case's command, which would otherwise still be in the queue.
        person->ClearCommands();
        person->Set(c.work, 3.0f);
        // Under way, so the next frame carries it on instead of looking for the place anew.
        auto command = std::make_unique<SHumanCommand>(1, c.action, CVector(3.0f, 3.0f));
        command->SetStarted(true);
        person->AddCommand(std::move(command));
        // The text follows the queue at once; only the drawn one checked below needs the frame.
        EXPECT_EQ(status->GetActionText(), c.text);
        m_Session.Step();
        const std::vector<QLMTest::SDrawnText> texts = TextsOf("Zombi_0");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, c.text);
        EXPECT_NEAR(texts[0].height, 6.2f, 1e-4f);
        EXPECT_FLOAT_EQ(texts[0].y, 466.0f - 4.0f);
        // White, a little of the board showing through.
        EXPECT_EQ(texts[0].color, 0xC8FFFFFFu);
    }
}

// An idle person says its own remark, drawn anew each time its queue runs empty.
TEST_F(UiPanelTest, StatusLineOfAnIdlePersonSaysItsOwnRemark)
{
    CHumanEntity* person = AddPerson(1, "Ann");
    CStatusHumanEntity* status = OpenPanel(m_pWorld)->GetStatusLine();
    status->SetHuman(person);
    // Each clearing draws a remark anew, so this repeats until the wanted one comes up. The limit
    // of 200 keeps it from running forever, and the check after the loop reports a failure to draw
    // it.
    for (int draw = 0; draw < 200 && person->GetIdleText() != "NOTNING_STATE_3"; ++draw)
        person->ClearCommands();
    ASSERT_EQ(person->GetIdleText(), "NOTNING_STATE_3");
    EXPECT_EQ(status->GetActionText(), "Resting");
    // Carrying nothing and an unknown kind both give an empty text.
    EXPECT_EQ(CStatusHumanEntity::GetResourceText(StructGather::LOAD_NOTHING), "");
    EXPECT_EQ(CStatusHumanEntity::GetResourceText(-1), "");
}

// A refused order puts its reason on the line while the "?" bubble shows, not what the person did
// before.
TEST_F(UiPanelTest, StatusLineSaysWhyAnOrderWasRefusedWhileItsBubbleShows)
{
    CHumanEntity* person = AddPerson(1, "Ann");
    CStatusHumanEntity* status = OpenPanel(m_pWorld)->GetStatusLine();
    status->SetHuman(person);
    // The person keeps eating throughout, which gives the line something to fall back on once the
    // reason goes.
    auto command = std::make_unique<SHumanCommand>(1, EAT_STATE, CVector(3.0f, 3.0f));
    command->SetStarted(true);
    person->AddCommand(std::move(command));
    person->Refuse("IdeasQuestion", "REFUSED_TOO_YOUNG", 3.0f);
    EXPECT_EQ(status->GetActionText(), "Too young");

    // No frame has run since the refusal, so it is the new bubble and not the 3 seconds running
    // out that removes the reason.
    person->ShowIdea("IdeasEatBanan", 3.0f);
    EXPECT_EQ(status->GetActionText(), "Eating") << "another bubble takes the reason away";
}

TEST_F(UiPanelTest, StatusLineOfAPersonWhoLeftTheIslandShowsOnlyThePlate)
{
    CHumanEntity* person = AddPerson(1, "Ann");
    CStatusHumanEntity* status = OpenPanel(m_pWorld)->GetStatusLine();
    status->SetHuman(person);
    m_Session.Advance(1.0f);
    // The line is not told that the person is gone and must find out by itself, giving an empty
    // text instead of using the removed person.
    m_pWorld->RemoveHuman(1);
    m_Session.Step(2);
    EXPECT_EQ(status->GetActionText(), "");
    EXPECT_TRUE(TextsOf("Zombi_0").empty());
    // The plate is still drawn, so an absent text does not mean that the whole line vanished.
    EXPECT_EQ(QuadsOf("PanelStatus").size(), 1u);
}

} // namespace
