/*
 * Runs the game's windows in a simulated session and checks what they draw, how they answer clicks
 * and Enter, and when they are gone. A typical test opens a window, advances the session by half a
 * second so that it is fully faded in, then reads the last picture back as quads, texts and clips
 * and compares them with literal screen coordinates. Closing starts a fade after which the window
 * is destroyed, so the tests hold a CEntityRef and ask the session about that instead of using the
 * raw pointer afterwards. Loops that open a window per case share one session, so a pass has to
 * remove its window and objects before the next one starts.
 */
#include "ui/BuildScreen.h"
#include "ui/HintGlobalScreen.h"
#include "ui/InfoHumanScreen.h"
#include "ui/InfoMainHumanScreen.h"
#include "ui/StatusObjectEntity.h"
#include "ui/ToolsScreen.h"

#include "framework/util/ResGroupCounter.h"
#include "gamedata/UniqueObject.h"
#include "objects/ButtonBuildEntity.h"
#include "objects/MouseBuildObject.h"
#include "objects/Object.h"
#include "objects/Palm.h"
#include "ui/UiFixture.h"
#include "ui/WindowSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMPlatform::KEY_ENTER;
using QLMPlatform::SDrawCall;

// The clipping rectangles of the last picture, as x, y, width, height.
struct SClip
{
    float x, y, width, height;
};

// Draws one need bar at (100, 200) every picture.
class CBarProbe : public CEntity
{
public:
    CBarProbe(float value, float maximum) : m_fValue(value), m_fMaximum(maximum) {}
    // Calls the drawing helper directly, so a bar can be fed values no living person would have,
    // without a window's alpha or position getting in the way.
    void Render() override { DrawNeedBar(CVector(100.0f, 200.0f), m_fValue, m_fMaximum, 1.0f); }

    float m_fValue, m_fMaximum;
};

// Adds to the shared fixture the readers of the last picture and the makers of objects and panels.
// The session, the world, the island and the profile used throughout come from the base class.
class UiWindowsTest : public QLMTest::CUiFixture
{
protected:
    std::vector<SClip> Clips()
    {
        std::vector<SClip> clips;
        // Keeps the drawing order, on which callers rely: a bar with a fill gives two entries, its
        // own clip and then the 800 wide one that ends it. For a CLIP call x2 and y2 are taken as
        // width and height, not as the opposite corner.
        for (const SDrawCall& call : m_Session.Core().GetDrawCalls())
        {
            if (call.kind == SDrawCall::CLIP)
                clips.push_back({call.x1, call.y1, call.x2, call.y2});
        }
        return clips;
    }
    // A placed object of that kind on the island.
    CObject* AddObject(std::int32_t kind)
    {
        // The object is built with a pointer to this prototype, so the prototype must stay at its
        // address for as long as the object may use it; see m_Prototypes.
        SUniqueObject& prototype = m_Prototypes.emplace_back();
        prototype.m_nKind = kind;
        return AddToWorld(new CObject(&prototype, 0.0f, CVector(100.0f, 100.0f)));
    }
    // Returns the pointer with its own type, so a caller can still set members of the derived
    // class, as the fern test does. The object is handed to the manager here; tests end its life
    // with Kill(), never with delete.
    template <class TObject> TObject* AddToWorld(TObject* object)
    {
        object->SetParent(m_pWorld);
        Manager().AddEntity(object);
        return object;
    }
    CInfoHumanScreen* OpenInfoHuman(const CHumanEntity& person)
    {
        // The panel gets its person by reference but is hung under the island, not under the
        // person, so it can go on fading after the person has been removed.
        auto* window = new CInfoHumanScreen(person);
        window->SetParent(m_pIsland);
        return Open(window, 32.0f);
    }
    // The centre of the only quad drawn with the sprite's texture.
    CVector CentreOf(const std::string& sprite)
    {
        const std::vector<SQuad> quads = QuadsOf(sprite);
        // Any count but one is reported as a failure. ADD_FAILURE is used because the ASSERT
        // macros return without a value and so cannot stand in a function that returns a vector;
        // the test goes on with a default one.
        if (quads.size() != 1)
        {
            ADD_FAILURE() << sprite << " drawn " << quads.size() << " times";
            return {};
        }
        // Corners 0 and 2 lie opposite each other, so their midpoint is the centre even when the
        // quad is turned, as the lance's picture is.
        return CVector((quads[0].v[0].x + quads[0].v[2].x) / 2, (quads[0].v[0].y + quads[0].v[2].y) / 2);
    }
    // Turns the left edge of a text into its centre, because the windows centre their texts and
    // the left edge moves with the length. Assumes one line of equally wide glyphs, scaled by
    // height / kGlyphHeight. For "Bo" at height 8 the centre lies 2 * kGlyphWidth * 8 /
    // kGlyphHeight / 2 to the right of x.
    static float CentreX(const QLMTest::SDrawnText& text)
    {
        return text.x + static_cast<float>(text.text.size()) * kGlyphWidth * text.height / kGlyphHeight / 2;
    }

    // A deque, because emplace_back leaves the earlier elements where they are. A vector would
    // move them as it grows and leave the objects made by AddObject with dangling prototype
    // pointers.
    std::deque<SUniqueObject> m_Prototypes;
};

// --- The person's small panel -----------------------------------------------------------------

TEST_F(UiWindowsTest, InfoHumanFadesInOffTheStackWithNameLabelsAndBars)
{
    CHumanEntity* person = AddPerson(7, "Ada");
    // The values are chosen against a maximum of 7 and a fill of 70 pixels: 7 gives 70, 3.5 gives
    // 35, 0 gives no fill at all and 1.4 gives 14. These are the widths expected below.
    person->m_fHunger = 7.0f;
    person->m_fThirst = 3.5f;
    person->m_fVivacity = 0.0f;
    person->m_fTiredness = 1.4f;
    CInfoHumanScreen* window = OpenInfoHuman(*person);
    const CEntityRef held(window);
    EXPECT_EQ(window->GetHumanId(), 7);
    // This panel is opened beside the screen stack, unlike the full window further down, which
    // must be its top entry.
    EXPECT_FALSE(m_Session.IsOnStack(held));

    // Just opened, the panel is still nearly transparent; half a second later it must have reached
    // full alpha exactly.
    EXPECT_LT(window->GetWorldAlpha(), 0.3f);
    m_Session.Advance(0.5f);
    EXPECT_FLOAT_EQ(window->GetWorldAlpha(), 1.0f);

    struct SLabel
    {
        const char* text;
        float x, y;
    };
    const SLabel labels[] = {
        {"Hunger", 397, 516}, {"Thirst", 397, 538}, {"Joy", 484, 516}, {"Rest", 484, 538}};
    const std::vector<QLMTest::SDrawnText> small = TextsOf("Small");
    for (const SLabel& label : labels)
    {
        SCOPED_TRACE(label.text);
        const QLMTest::SDrawnText* drawn = FindText(small, label.text);
        // Stops the test here when the label is missing, since the next lines dereference the
        // pointer.
        ASSERT_NE(drawn, nullptr);
        EXPECT_NEAR(CentreX(*drawn), label.x, 1.0f);
        EXPECT_FLOAT_EQ(drawn->y, label.y);
        EXPECT_FLOAT_EQ(drawn->height, 8.0f);
    }
    const std::vector<QLMTest::SDrawnText> names = TextsOf("Zombi_1");
    const QLMTest::SDrawnText* name = FindText(names, "Ada");
    ASSERT_NE(name, nullptr);
    EXPECT_FLOAT_EQ(name->height, 12.0f);
    EXPECT_NEAR(CentreX(*name), 361.0f + 75.0f, 1.0f);

    // Four plates; the empty vivacity bar has no fill. The fill is 70 wide, 5 in from the plate.
    EXPECT_EQ(QuadsOf("InterfaceBoneBasis").size(), 4u);
    // Three fills for four plates: the need that stands at 0 draws its plate alone.
    EXPECT_EQ(QuadsOf("InterfaceBoneMaska").size(), 3u);
    // Thirst wears down a hair while the window fades in, so a bar may lose its last pixel.
    std::vector<float> widths;
    for (const SClip& clip : Clips())
    {
        // Drops the 800 wide clips that end a bar. What remains is one width per filled bar in
        // drawing order: hunger, thirst, tiredness.
        if (clip.width < 800.0f)
            widths.push_back(clip.width);
    }
    const std::vector<float> expected = {70.0f, 35.0f, 14.0f};
    // Has to be an ASSERT: the loop below indexes widths by the size of expected and would run
    // past its end if a bar were missing.
    ASSERT_EQ(widths.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(widths[i], expected[i], 1.0f) << i;

    // The portrait's frame, centred on its place.
    EXPECT_EQ(CentreOf("IndicatorMan"), CVector(289.0f, 544.0f));
}

// Tests the bar by itself, one probe per case, with the plate at the position the probe passes in.
TEST_F(UiWindowsTest, NeedBarCutsItsFillToTheShareOfTheMaximum)
{
    struct SCase
    {
        float value, maximum;
        int fills;   // quads of the fill
        float width; // of the clip, when there is a fill
    };
    // The clip is value / maximum * 70 wide: 3.5 / 7 and 0.5 / 1 both give 35, and 9 / 7 gives 90
    // with no upper limit. 0.09 / 7 gives 0.9, less than a pixel, so nothing is filled. NaN has to
    // end up without a fill too; since every ordered comparison with NaN is false, a test such as
    // "width below 1" would not catch it by itself.
    const SCase cases[] = {
        {7.0f, 7.0f, 1, 70.0f},
        {3.5f, 7.0f, 1, 35.0f},
        {0.5f, 1.0f, 1, 35.0f},
        {9.0f, 7.0f, 1, 90.0f}, // the clip is wider than the fill, which keeps its own width
        {0.0f, 7.0f, 0, 0.0f},
        {0.09f, 7.0f, 0, 0.0f}, // narrower than a pixel
        {-2.0f, 7.0f, 0, 0.0f},
        {3.0f, 0.0f, 0, 0.0f}, // no maximum: no division
        {std::numeric_limits<float>::quiet_NaN(), 7.0f, 0, 0.0f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.value);
        auto* probe = new CBarProbe(c.value, c.maximum);
        Manager().AddEntity(probe);
        // One step draws the picture that the checks below read.
        m_Session.Step();
        const std::vector<SQuad> plates = QuadsOf("InterfaceBoneBasis");
        // Exactly one plate also proves that the probe of the previous case is gone.
        ASSERT_EQ(plates.size(), 1u);
        EXPECT_FLOAT_EQ(plates[0].v[0].x, 100.0f);
        EXPECT_FLOAT_EQ(plates[0].v[0].y, 200.0f);
        const std::vector<SQuad> fills = QuadsOf("InterfaceBoneMaska");
        ASSERT_EQ(fills.size(), static_cast<std::size_t>(c.fills));
        const std::vector<SClip> clips = Clips();
        if (c.fills == 1)
        {
            EXPECT_FLOAT_EQ(fills[0].v[0].x, 105.0f);
            // The fill quad is 70 wide whatever the value is; the clip alone makes the bar look
            // shorter. Both start at 105, so a half full bar shows the left half of the picture.
            EXPECT_FLOAT_EQ(fills[0].v[2].x - fills[0].v[0].x, 70.0f);
            // One clip for the fill and one to end it. Were the second missing, whatever is drawn
            // after the bar would be cut to the bar's rectangle.
            ASSERT_EQ(clips.size(), 2u);
            EXPECT_FLOAT_EQ(clips[0].x, 105.0f);
            EXPECT_FLOAT_EQ(clips[0].y, 205.0f);
            EXPECT_FLOAT_EQ(clips[0].width, c.width);
            EXPECT_FLOAT_EQ(clips[0].height, 6.0f);
            // Clipping ends with the bar.
            EXPECT_FLOAT_EQ(clips[1].width, 800.0f);
        }
        else
        {
            // Without a fill the clipping is not touched at all, so there is nothing to restore
            // either.
            EXPECT_TRUE(clips.empty());
        }
        // Kill and step together clear the picture for the next case, which would otherwise count
        // two plates.
        probe->Kill();
        m_Session.Step();
    }
}

// One person and one panel go through all the cases, so this also checks that an open panel
// follows changes of its person from one picture to the next.
TEST_F(UiWindowsTest, InfoHumanMarksShamanAndIllness)
{
    // A shaman's illness comes with its age: past 43 it is ill.
    struct SCase
    {
        bool shaman, ill;
        float age;
        std::size_t shamanMarks;
        std::size_t illMarks;
        CVector illCentre;
        float illSize;
    };
    // The two marks compete for the place at (240, 480). Illness alone gets it at size 16; beside
    // a shaman's mark it moves to (252, 496) and shrinks to 8. The last case needs age 44 to be a
    // shaman who is ill.
    const SCase cases[] = {
        {false, false, 20.0f, 0, 0, {}, 0.0f},
        {true, false, 20.0f, 1, 0, {}, 0.0f},
        {false, true, 20.0f, 0, 1, {240.0f, 480.0f}, 16.0f},
        {true, true, 44.0f, 1, 1, {252.0f, 496.0f}, 8.0f},
    };
    CHumanEntity* person = AddPerson(4, "Eli");
    OpenInfoHuman(*person);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.shaman) + std::to_string(c.ill));
        // All three are set before the step, so the picture shows the finished combination and
        // none of the states in between.
        person->SetShaman(c.shaman);
        person->SetAge(c.age);
        person->SetIll(c.ill);
        m_Session.Step();
        ASSERT_EQ(QuadsOf("SmileShaman").size(), c.shamanMarks);
        if (c.shamanMarks)
        {
            EXPECT_EQ(CentreOf("SmileShaman"), CVector(240.0f, 480.0f));
        }
        const std::vector<SQuad> ill = QuadsOf("SmileIll");
        ASSERT_EQ(ill.size(), c.illMarks);
        if (c.illMarks)
        {
            EXPECT_EQ(CentreOf("SmileIll"), c.illCentre);
            // Corner 2 minus corner 0 is the width, as the mark is drawn upright.
            EXPECT_FLOAT_EQ(ill[0].v[2].x - ill[0].v[0].x, c.illSize);
        }
    }
}

// The island screen closes the panel of a person who died and left the island; the panel then
// fades out for half a second and must not go blank at once.
TEST_F(UiWindowsTest, InfoHumanOfAPersonWhoLeftTheIslandFadesOutWithItsLastPicture)
{
    CHumanEntity* person = AddPerson(9, "Gus");
    person->m_fHunger = 7.0f;
    person->m_fThirst = 3.5f;
    person->SetShaman(true);
    CInfoHumanScreen* window = OpenInfoHuman(*person);
    const CEntityRef held(window);
    m_Session.Advance(0.5f);
    // The bars as they stood while the person was still on the island. The fading panel must
    // repeat these widths, as it has nobody left to read them from.
    const std::vector<SClip> bars = Clips();

    // Removal comes before Close, so the whole fade runs without the person. The test does not
    // touch the person pointer after this line.
    m_pWorld->RemoveHuman(9);
    window->Close();
    m_Session.Step(2);
    // The pauses add up: the first look comes right after the two steps, the second 0.3 seconds
    // later, still inside the half second fade.
    for (const float seconds : {0.0f, 0.3f})
    {
        SCOPED_TRACE(seconds);
        m_Session.Advance(seconds);
        EXPECT_TRUE(m_Session.Holds(held));
        EXPECT_TRUE(Shows("Zombi_1", "Gus"));
        EXPECT_EQ(TextsOf("Small").size(), 4u);
        EXPECT_EQ(QuadsOf("InterfaceBoneBasis").size(), 4u);
        EXPECT_EQ(QuadsOf("SmileShaman").size(), 1u);
        EXPECT_EQ(QuadsOf("IndicatorMan").size(), 1u);
        const std::vector<SClip> clips = Clips();
        // Compared before the loop because both vectors are indexed with the same i.
        ASSERT_EQ(clips.size(), bars.size());
        for (std::size_t i = 0; i < clips.size(); ++i)
            EXPECT_FLOAT_EQ(clips[i].width, bars[i].width) << i;
    }
    // Together with the 0.3 seconds above this passes the end of the fade, so the panel must now
    // be destroyed and its picture gone.
    m_Session.Advance(0.3f);
    EXPECT_FALSE(m_Session.Holds(held));
    EXPECT_TRUE(TextsOf("Zombi_1").empty());
    EXPECT_TRUE(QuadsOf("IndicatorMan").empty());
}

// The counterpart of the test above: the person is removed before the panel opens, so there is no
// earlier picture to fall back on. The panel still reports the id it was made for but must draw no
// names, plates or portrait.
TEST_F(UiWindowsTest, InfoHumanOfAPersonNeverFoundOnTheIslandDrawsNothingOfIt)
{
    CHumanEntity* person = AddPerson(9, "Gus");
    m_pWorld->RemoveHuman(9);
    CInfoHumanScreen* window = OpenInfoHuman(*person);
    m_Session.Step(2);
    EXPECT_EQ(window->GetHumanId(), 9);
    EXPECT_TRUE(TextsOf("Small").empty());
    EXPECT_TRUE(TextsOf("Zombi_1").empty());
    EXPECT_TRUE(QuadsOf("InterfaceBoneBasis").empty());
    EXPECT_TRUE(QuadsOf("IndicatorMan").empty());
}

// Brackets the length of the fade-out: after 0.3 seconds the window still exists and draws its
// labels, after 0.6 it is destroyed.
TEST_F(UiWindowsTest, InfoHumanClosesByFadingOut)
{
    CInfoHumanScreen* window = OpenInfoHuman(*AddPerson(2, "Ivo"));
    const CEntityRef held(window);
    m_Session.Advance(0.5f);
    window->Close();
    m_Session.Advance(0.3f);
    EXPECT_TRUE(m_Session.Holds(held));
    EXPECT_FALSE(TextsOf("Small").empty());
    m_Session.Advance(0.3f);
    EXPECT_FALSE(m_Session.Holds(held));
    EXPECT_TRUE(TextsOf("Small").empty());
}

// --- The person's full window -----------------------------------------------------------------

TEST_F(UiWindowsTest, InfoMainHumanOpensOnTheStackWithFrameTitlePersonAndExperience)
{
    // The age of 30.5 is expected to read as 30 whole years, and a thirst of 3.5 out of 7 gives a
    // bar half full.
    AddPerson(3, "Bo", {5.0f, 5.0f}, 30.5f)->m_fThirst = 3.5f;
    m_pProfile->SetExperience(25);
    auto* window = Open(new CInfoMainHumanScreen(3));
    // The full window joins the screen stack and must be its top entry as soon as it is opened.
    EXPECT_EQ(Manager().GetScreenStack().back(), window);
    EXPECT_LT(window->GetWorldAlpha(), 0.3f);
    m_Session.Advance(0.5f);
    EXPECT_EQ(CentreOf("WindowUser"), CVector(400.0f, 300.0f));

    struct SText
    {
        const char* font;
        const char* text;
        float centreX, y, height;
    };
    // The first number is the centre of the text and not its left edge, so an entry keeps its
    // place when the wording gets longer or shorter.
    const SText texts[] = {
        {"Zombi_0", "Profile", 395, 15, 14},       {"Zombi_0", "Bo", 185, 135, 8},
        {"Zombi_0", "Age - 30 years", 185, 88, 7}, {"Zombi_0", "Points", 637, 437, 6},
        {"Zombi_0", "25", 636, 452, 13},           {"Small", "Thirst", 382, 270, 9},
    };
    for (const SText& t : texts)
    {
        SCOPED_TRACE(t.text);
        const std::vector<QLMTest::SDrawnText> drawn = TextsOf(t.font);
        const QLMTest::SDrawnText* found = FindText(drawn, t.text);
        ASSERT_NE(found, nullptr);
        EXPECT_NEAR(CentreX(*found), t.centreX, 1.0f);
        EXPECT_FLOAT_EQ(found->y, t.y);
        EXPECT_FLOAT_EQ(found->height, t.height);
    }
    // The thirst bar at (343, 285): half full, less what thirst wore down while the window opened.
    bool thirstBar = false;
    // Searches all clips, because the other bars of the window clip as well. The position looked
    // for is the bar's corner plus 5 both ways, 343 + 5 and 285 + 5, the same inset as in the
    // probe test.
    for (const SClip& clip : Clips())
        thirstBar =
            thirstBar || (clip.x == 348.0f && clip.y == 290.0f && std::fabs(clip.width - 35.0f) <= 1.0f);
    EXPECT_TRUE(thirstBar);
}

TEST_F(UiWindowsTest, InfoMainHumanAgeReadsInYearsOrMonths)
{
    struct SCase
    {
        float age;
        const char* text;
    };
    const SCase cases[] = {
        {0.05f, "Age - 1 months"}, {0.5f, "Age - 6 months"},  {1.0f, "Age - 12 months"},
        {1.5f, "Age - 1 years"},   {30.9f, "Age - 30 years"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CInfoMainHumanScreen::GetAgeText(c.age), c.text) << c.age;
}

// OK does several things at once, and the hidden case tells them apart: the old selection is
// dropped and the view moves whether or not the person can be selected.
TEST_F(UiWindowsTest, InfoMainHumanOkLeavesTheStackSelectsThePersonAndCentresTheView)
{
    struct SCase
    {
        bool hidden;
        bool selected;
    };
    // A hidden person is the exception: the view still goes there, but the person must not become
    // selected.
    const SCase cases[] = {{false, true}, {true, false}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.hidden);
        CHumanEntity* other = AddPerson(1, "Cy");
        other->SetSelected(true);
        CHumanEntity* person = AddPerson(2, "Di", {60.0f, 50.0f});
        person->m_bHidden = c.hidden;
        const CEntityRef window = Open(new CInfoMainHumanScreen(2));
        m_Session.Advance(0.5f);
        ClickAt(405.0f, 560.0f);
        // The window leaves the stack with the click, although it is still held and fading. Code
        // that asks for the top screen must not find it during the fade.
        EXPECT_FALSE(m_Session.IsOnStack(window));
        EXPECT_FALSE(other->IsSelected());
        EXPECT_EQ(person->IsSelected(), c.selected);
        EXPECT_FLOAT_EQ(m_pWorld->m_fX, -800.0f);
        EXPECT_FLOAT_EQ(m_pWorld->m_fY, -700.0f);
        EXPECT_TRUE(m_Session.Holds(window));
        m_Session.Advance(0.6f);
        EXPECT_FALSE(m_Session.Holds(window));
        m_pWorld->RemoveHuman(1);
        m_pWorld->RemoveHuman(2);
        // Puts the view back, so that the second case cannot pass on the scroll offset left by the
        // first. The two people are removed for a similar reason: the next case adds the same ids
        // again.
        m_pWorld->SetScrollOffset(CVector(0.0f, 0.0f));
        m_Session.Step();
    }
}

// Enter has to take the same way as the click on OK: off the stack at once, destroyed after the
// fade.
TEST_F(UiWindowsTest, InfoMainHumanEnterPressesOk)
{
    AddPerson(5, "Fay");
    const CEntityRef window = Open(new CInfoMainHumanScreen(5));
    m_Session.Advance(0.5f);
    m_Session.Tap(KEY_ENTER);
    EXPECT_FALSE(m_Session.IsOnStack(window));
    m_Session.Advance(0.6f);
    EXPECT_FALSE(m_Session.Holds(window));
}

// The arrows go round the tribe as a ring: next from 3 leads to 1 and previous from 1 leads to 3.
// In a tribe of one both arrows come back to the same person.
TEST_F(UiWindowsTest, InfoMainHumanStepsRoundTheTribe)
{
    struct SCase
    {
        std::vector<std::int32_t> tribe;
        std::int32_t shown;
        bool next;
        std::int32_t after;
        const char* name;
    };
    const SCase cases[] = {
        {{1, 2, 3}, 3, true, 1, "P1"},  {{1, 2, 3}, 1, false, 3, "P3"}, {{1, 2, 3}, 2, true, 3, "P3"},
        {{1, 2, 3}, 2, false, 1, "P1"}, {{4}, 4, true, 4, "P4"},        {{4}, 4, false, 4, "P4"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.shown) + (c.next ? " next" : " previous"));
        for (std::int32_t id : c.tribe)
            AddPerson(id, "P" + std::to_string(id));
        const CEntityRef window = Open(new CInfoMainHumanScreen(c.shown));
        m_Session.Advance(0.5f);
        // The arrow for the next person is at x = 480 and the one for the previous at x = 369, on
        // the same height.
        if (c.next)
            ClickAt(480.0f, 225.0f);
        else
            ClickAt(369.0f, 225.0f);
        EXPECT_TRUE(Shows("Zombi_0", c.name));
        // OK now picks the person shown.
        m_Session.Tap(KEY_ENTER);
        // Checks the id behind the window and not just the name drawn: the selection must fall on
        // the person stepped to, not on the one the window was opened for.
        EXPECT_TRUE(m_pWorld->FindHumanById(c.after)->IsSelected());
        m_Session.Advance(0.6f);
        EXPECT_FALSE(m_Session.Holds(window));
        // The cases use the same ids, so the tribe has to be empty again before the next one fills
        // it.
        for (std::int32_t id : c.tribe)
            m_pWorld->RemoveHuman(id);
        m_Session.Step();
    }
}

// --- The object's small window ------------------------------------------------------------------

TEST_F(UiWindowsTest, ObjectInfoShowsIconNameAndDescriptionByKindAndPermission)
{
    struct SCase
    {
        std::int32_t kind;
        bool permitted; // the kind's build permission
        const char* icon;
        const char* name;
        const char* description;
        CVector offset; // of the description
    };
    // Kinds that show a building site have icons of their own. Permission changes the description:
    // the shaman's site reads "Magic" or "No magic yet". The offset can go with the text, as the
    // food depot's site shows: (10, -2) when permitted, none when refused.
    const SCase cases[] = {
        {HUT_1, true, "Hut_1_Icon", "Hut", "A home", {}},
        {HUT_1_BASIS_1, true, "Hut_1_Basis1_Icon", "Hut", "A home", {}},
        {HUT_SHAMAN_BASIS_2, true, "Shaman_Basis2_Icon", "Site", "Magic", {10, 2}},
        {HUT_SHAMAN_BASIS_2, false, "Shaman_Basis2_Icon", "Site", "No magic yet", {10, 2}},
        {HUT_DEPOT_EAT_BASIS_1, false, "Depot_Eat_Basis1_Icon", "Pantry", "No food yet", {}},
        {HUT_DEPOT_EAT_BASIS_1, true, "Depot_Eat_Basis1_Icon", "Pantry", "Food", {10, -2}},
        {HUT_DEPOT_WOOD_BASIS_2, true, "Depot_Wood_Basis2_Icon", "Shed frame", "Logs", {}},
        {PALM_2_COCO, true, "Palm_Coco_Icon", "Coco palm", "Nuts", {}},
        {KINDER_GARTEN, true, "Kindergarten_Icon", "Nursery", "Kids", {10, 10}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.kind);
        m_pProfile->SetBuildPermission(c.kind, c.permitted);
        CObject* object = AddObject(c.kind);
        auto* window = new CStatusObjectEntity(object);
        window->SetParent(m_pIsland);
        Open(window, 32.0f);
        m_Session.Advance(0.5f);
        EXPECT_EQ(window->GetObject(), object);
        EXPECT_EQ(CentreOf(c.icon), CVector(300.0f, 540.0f));

        const std::vector<QLMTest::SDrawnText> names = TextsOf("Zombi_1");
        // Just one name in this font: a window left over from the case before would show up here
        // as a second one.
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0].text, c.name);
        EXPECT_NEAR(CentreX(names[0]), 434.0f, 1.0f);
        EXPECT_FLOAT_EQ(names[0].y, 501.0f);
        EXPECT_FLOAT_EQ(names[0].height, 11.0f);

        // Wrapped into a 180 x 40 box centred on (428, 538) plus the offset.
        const std::vector<QLMTest::SDrawnText> descriptions = TextsOf("Zombi_0");
        ASSERT_EQ(descriptions.size(), 1u);
        EXPECT_EQ(descriptions[0].text, c.description);
        EXPECT_NEAR(CentreX(descriptions[0]), 428.0f + c.offset.x, 1.0f);
        // The top of the box: 538 less half of its height of 40 is 518, moved by the offset.
        EXPECT_FLOAT_EQ(descriptions[0].y, 518.0f + c.offset.y);
        EXPECT_FLOAT_EQ(descriptions[0].height, 4.0f);

        const CEntityRef held(window);
        // The window is closed first and its object killed while it fades. After 0.6 seconds it
        // must be gone, even though its object died before the fade had ended.
        window->Close();
        object->Kill();
        m_Session.Advance(0.6f);
        EXPECT_FALSE(m_Session.Holds(held));
    }
}

// Height and width are scaled by one factor, 72 / 140, which keeps the proportions: 140 becomes 72
// and 100 becomes about 51.4.
TEST_F(UiWindowsTest, ObjectInfoShrinksALargeIconIntoItsRoom)
{
    Open(new CStatusObjectEntity(AddObject(HUT_1)), 32.0f);
    m_Session.Advance(0.5f);
    const std::vector<SQuad> icon = QuadsOf("Hut_1_Icon");
    ASSERT_EQ(icon.size(), 1u);
    // 100 x 140 into 72 pixels.
    EXPECT_NEAR(icon[0].v[2].y - icon[0].v[0].y, 72.0f, 1e-3f);
    EXPECT_NEAR(icon[0].v[2].x - icon[0].v[0].x, 100.0f * 72.0f / 140.0f, 1e-3f);
}

// Both ferns are of the same class and differ in the flag alone, so the window cannot go by the
// type of the object. The flag is set before the window is made.
TEST_F(UiWindowsTest, ObjectInfoTellsTheShamansFernFromAnOrdinaryOne)
{
    struct SCase
    {
        bool longevity;
        const char* icon;
        const char* name;
        const char* description;
    };
    const SCase cases[] = {{false, "Fern_Icon", "Fern", "Green"},
                           {true, "Fern_Shaman_Icon", "Old fern", "Long life"}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* fern = AddToWorld(new CGrassEntity());
        fern->m_bShaman = c.longevity;
        auto* window = Open(new CStatusObjectEntity(fern), 32.0f);
        m_Session.Advance(0.5f);
        EXPECT_EQ(window->GetObject(), fern);
        EXPECT_EQ(QuadsOf(c.icon).size(), 1u);
        EXPECT_TRUE(Shows("Zombi_1", c.name));
        EXPECT_TRUE(Shows("Zombi_0", c.description));
        window->Kill();
        fern->Kill();
        m_Session.Step();
    }
}

// The island screen keeps such a window while its object stays selected: it must not look like a
// window of nothing, or the screen would close and open it again every frame.
TEST_F(UiWindowsTest, ObjectInfoWithNothingToSayStaysEmptyButKeepsItsObject)
{
    // Kinds for which the window has no icon and no text. It must then create no children, yet
    // still answer GetObject with the object it was given.
    for (const std::int32_t kind :
         {std::int32_t{STABLE_NEST}, std::int32_t{SKINS}, std::int32_t{NONE}, std::int32_t{93}})
    {
        SCOPED_TRACE(kind);
        CObject* object = AddObject(kind);
        auto* window = Open(new CStatusObjectEntity(object), 32.0f);
        m_Session.Advance(0.5f);
        EXPECT_EQ(window->GetObject(), object);
        EXPECT_TRUE(window->m_Children.empty());
        EXPECT_TRUE(TextsOf("Zombi_0").empty());
        window->Kill();
        object->Kill();
        m_Session.Step();
    }
    // A null object is accepted as well, and here GetObject does return null.
    auto* empty = Open(new CStatusObjectEntity(nullptr), 32.0f);
    EXPECT_EQ(empty->GetObject(), nullptr);
}

// Protects the window against a dangling pointer: it must let go of its object when that is
// killed, not when the object is finally destroyed.
TEST_F(UiWindowsTest, ObjectInfoForgetsAnObjectThatIsKilled)
{
    CObject* object = AddObject(HUT_1);
    const CEntityRef held(object);
    auto* window = Open(new CStatusObjectEntity(object), 32.0f);
    ASSERT_EQ(window->GetObject(), object);
    object->Kill();
    // Asked before any step has run, so the reference has to be cleared within Kill itself.
    EXPECT_EQ(window->GetObject(), nullptr);
    m_Session.Step(2);
    EXPECT_FALSE(m_Session.Holds(held));
    EXPECT_EQ(window->GetObject(), nullptr);
    // A new object, wherever it lands in memory, is not taken for the one shown.
    CObject* next = AddObject(HUT_1);
    m_Session.Step();
    EXPECT_NE(window->GetObject(), next);
    EXPECT_EQ(window->GetObject(), nullptr);
}

// The reverse order of the test above: the window dies first and the object lives on.
TEST_F(UiWindowsTest, ObjectInfoClosedBeforeItsObjectLeavesNothingOnIt)
{
    CObject* object = AddObject(HUT_1);
    const CEntityRef heldObject(object);
    auto* window = Open(new CStatusObjectEntity(object), 32.0f);
    const CEntityRef heldWindow(window);
    // Opening the window puts one child on the object. That child has to go with the window, or an
    // object looked at again and again would collect them.
    EXPECT_EQ(object->m_Children.size(), 1u);
    // 0.2 seconds into a fade of half a second the alpha is near 0.4, so this close turns round a
    // fade-in that is still under way.
    m_Session.Advance(0.2f);
    EXPECT_GT(window->GetWorldAlpha(), 0.3f);
    EXPECT_LT(window->GetWorldAlpha(), 0.5f);
    window->Close();
    m_Session.Advance(0.6f);
    EXPECT_FALSE(m_Session.Holds(heldWindow));
    EXPECT_TRUE(m_Session.Holds(heldObject));
    EXPECT_TRUE(object->m_Children.empty());
}

// The island screen closes a window that holds no object in the frame it opened it, while the
// window's alpha is still 0: there is nothing to fade, and a fade-out from 0 would never end.
TEST_F(UiWindowsTest, ObjectInfoClosedBeforeItWasEverSeenStillDies)
{
    CObject* object = AddObject(SKINS);
    auto* window = new CStatusObjectEntity(object);
    const CEntityRef held(window);
    // Added straight to the manager and closed before the session has made a step, so the alpha
    // has had no time to rise.
    Manager().AddEntity(window);
    window->Close();
    m_Session.Step(2);
    EXPECT_FALSE(m_Session.Holds(held));
}

// --- The tools windows ---------------------------------------------------------------------------

TEST_F(UiWindowsTest, ToolsWindowShowsTheBoardAndTheOwnedToolsAtTheirPlaces)
{
    struct STool
    {
        std::int32_t tool;
        const char* picture;
        CVector point;
    };
    const STool tools[] = {
        {TOOLS_AX, "AxTools", {323, 128}},       {TOOLS_BASKET, "BasketTools", {596, 281}},
        {TOOLS_PICK, "PickTools", {599, 125}},   {TOOLS_LANCE, "LanceTools", {124, 281}},
        {TOOLS_BAG, "BagTools", {332, 439}},     {TOOLS_MOLOT, "MolotTools", {332, 282}},
        {TOOLS_LASSO, "LassoTools", {601, 439}},
    };
    // No tools, two of them, and all seven. The last set uses plain numbers, 0 to 6 being the
    // whole range of known tools.
    const std::vector<std::vector<std::int32_t>> owned = {{}, {TOOLS_AX, TOOLS_LANCE}, {0, 1, 2, 3, 4, 5, 6}};
    for (const std::vector<std::int32_t>& set : owned)
    {
        SCOPED_TRACE(set.size());
        // Writes the flag of all seven tools, the false ones too, so nothing owned in one set is
        // carried into the next.
        for (const STool& t : tools)
            m_pProfile->SetToolOwned(t.tool, std::find(set.begin(), set.end(), t.tool) != set.end());
        auto* window = Open(new CToolsScreen());
        EXPECT_EQ(Manager().GetScreenStack().back(), window);
        m_Session.Advance(0.5f);
        EXPECT_EQ(CentreOf("WindowTools"), CVector(400.0f, 300.0f));
        EXPECT_TRUE(Shows("Zombi_0", "Ok"));
        for (const STool& t : tools)
        {
            SCOPED_TRACE(t.picture);
            const bool has = std::find(set.begin(), set.end(), t.tool) != set.end();
            // A tool that is not owned must leave its place empty: its picture may not be drawn at
            // all. As an ASSERT this also guards CentreOf below, which wants exactly one quad.
            ASSERT_EQ(QuadsOf(t.picture).size(), has ? 1u : 0u);
            if (has)
            {
                EXPECT_EQ(CentreOf(t.picture), t.point);
            }
        }
        window->Kill();
        m_Session.Step();
    }
}

TEST_F(UiWindowsTest, ToolsWindowClosesThroughDoneByClickOrEnter)
{
    for (const bool enter : {false, true})
    {
        SCOPED_TRACE(enter);
        auto* window = Open(new CToolsScreen());
        const CEntityRef held(window);
        m_Session.Advance(0.5f);
        if (enter)
            m_Session.Tap(KEY_ENTER);
        else
            ClickAt(400.0f, 560.0f);
        // The window is closing but still on the stack, and leaves it only by the end of the fade.
        // The person's full window behaves differently: it leaves the stack with the click.
        EXPECT_TRUE(window->m_bClosing);
        EXPECT_TRUE(m_Session.IsOnStack(held));
        m_Session.Advance(0.6f);
        EXPECT_FALSE(m_Session.Holds(held));
        EXPECT_FALSE(m_Session.IsOnStack(held));
    }
}

// The board's lesson opens above the window once it is fully shown, without an arrow, and the
// window stays until the lesson has been clicked away.
TEST_F(UiWindowsTest, ToolsWindowDoneWaitsUntilItsLessonHasBeenRead)
{
    // Replaces the whole list, so this lesson is the one hint waiting.
    m_pWorld->m_PendingHints = {HINT_FAST_TOOL_SCREEN};
    auto* window = Open(new CToolsScreen());
    EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), 0) << "shown while fading in";
    // Enter during the fade-in, before the lesson is even open: a pending lesson alone must be
    // enough to hold the window back.
    m_Session.Tap(KEY_ENTER);
    EXPECT_FALSE(window->m_bClosing);
    m_Session.Advance(0.5f);
    ASSERT_EQ(CHintGlobalScreen::GetOpenCount(), 1);
    const CHintGlobalScreen* hint = nullptr;
    // The window hands out no pointer to its lesson, so it is looked up by type among all
    // entities. With the open count just checked to be 1, the match is the right one.
    for (const CEntity* entity : Manager().GetEntities())
    {
        if (const auto* found = dynamic_cast<const CHintGlobalScreen*>(entity))
            hint = found;
    }
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->m_nHintId, HINT_FAST_TOOL_SCREEN);
    EXPECT_FLOAT_EQ(hint->m_fLayer, 36.0f);
    EXPECT_EQ(hint->GetPointer(), nullptr);
    EXPECT_TRUE(hint->IsClickToContinue());
    m_Session.Tap(KEY_ENTER);
    EXPECT_FALSE(window->m_bClosing);

    // Gives the lesson time to appear. The click lands away from the window's Ok button, as a
    // lesson that is clicked to continue takes it there too.
    m_Session.Advance(0.5f);
    ClickAt(100.0f, 100.0f);
    m_Session.Advance(0.6f);
    EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), 0);
    // A lesson that was read is struck off the pending list, and with that the same key which
    // failed twice above closes the window.
    EXPECT_FALSE(m_pWorld->IsHintPending(HINT_FAST_TOOL_SCREEN));
    m_Session.Tap(KEY_ENTER);
    EXPECT_TRUE(window->m_bClosing);
}

// With another hint window open the lesson could never open, and Done waited for it for ever: the
// window could not be closed. A hint window on its way out still lets the lesson come.
TEST_F(UiWindowsTest, ToolsWindowNoLongerStaysShutWhileAnotherHintWindowKeepsItsLessonAway)
{
    struct SCase
    {
        const char* name;
        bool useHint;
        bool otherLeaving;
        bool closes;
    };
    // The window may refuse to close only while its lesson can still come. A hint that stays keeps
    // the lesson away, and with hints off it never comes, so in both cases Done must work. With
    // the other hint leaving the lesson is on its way, and Done has to wait.
    const SCase cases[] = {
        {"other hint stays", true, false, true},
        {"other hint leaving", true, true, false},
        {"hints off", false, false, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Turned on again for every case, because the other hint needs it to open; the value under
        // test is set further down, once that hint is there.
        m_pProfile->use_hint = true;
        m_pWorld->m_PendingHints = {HINT_FAST_TOOL_SCREEN, HINT_FAST_BTTN_MAP};
        // It comes once the player has left the island alone a moment.
        ASSERT_GE(m_Session.StepUntil(
                      [this]
                      {
                          return m_pWorld->ShowHintWithPointer(HINT_FAST_BTTN_MAP, "TEXT_HINT_FAST_BTTN_MAP",
                                                               CVector(0.0f, -25.0f), false, 0.55f,
                                                               CVector(100.0f, 586.0f), CVector(0.0f, 50.0f),
                                                               0.0f) != nullptr;
                      },
                      200),
                  0);
        // Set before the tools window is opened, so its whole life runs under the setting of the
        // case.
        m_pProfile->use_hint = c.useHint;
        auto* window = Open(new CToolsScreen());
        m_Session.Advance(0.5f);
        if (c.otherLeaving)
            m_pWorld->CloseHint(HINT_FAST_BTTN_MAP);
        m_Session.Tap(KEY_ENTER);
        EXPECT_EQ(window->m_bClosing, c.closes);
        // The window goes before the other hint is closed, so it is not there to open its lesson
        // when the way becomes free. The count below confirms that no hint is carried into the
        // next case.
        window->Kill();
        m_pWorld->CloseHint(HINT_FAST_BTTN_MAP);
        m_Session.Advance(0.6f);
        ASSERT_EQ(CHintGlobalScreen::GetOpenCount(), 0);
    }
}

// All seven known tools, each with its own picture and message in the same two places.
TEST_F(UiWindowsTest, TakeToolsWindowShowsTheToolsPictureAndMessage)
{
    struct SCase
    {
        std::int32_t tool;
        const char* picture;
        const char* message;
        bool turned;
    };
    const SCase cases[] = {
        {TOOLS_AX, "AxTools", "An axe", false},        {TOOLS_BASKET, "BasketTools", "A basket", false},
        {TOOLS_PICK, "PickTools", "A pick", false},    {TOOLS_LANCE, "LanceTools", "A lance", true},
        {TOOLS_BAG, "BagTools", "A bag", false},       {TOOLS_MOLOT, "MolotTools", "A hammer", false},
        {TOOLS_LASSO, "LassoTools", "A lasso", false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.picture);
        auto* window = new CTakeToolsScreen(c.tool);
        // Read before Open is called, so this is the layer the constructor gives the window.
        EXPECT_FLOAT_EQ(window->m_fLayer, 20.0f);
        Open(window);
        EXPECT_EQ(Manager().GetScreenStack().back(), window);
        m_Session.Advance(0.5f);
        const std::vector<SQuad> picture = QuadsOf(c.picture);
        ASSERT_EQ(picture.size(), 1u);
        EXPECT_EQ(CentreOf(c.picture), CVector(410.0f, 220.0f));
        // The lance lies across: its 32 x 16 picture turned by a quarter.
        const float width = std::fabs(picture[0].v[1].x - picture[0].v[0].x) +
                            std::fabs(picture[0].v[2].x - picture[0].v[1].x);
        // The sum of the horizontal parts of two neighbouring edges is the width for any quarter
        // turn: 32 + 0 when the picture is upright and 0 + 16 when it is turned. Corner 2 minus
        // corner 0 alone could come out negative.
        EXPECT_NEAR(width, c.turned ? 16.0f : 32.0f, 1e-3f);

        const std::vector<QLMTest::SDrawnText> texts = TextsOf("Zombi_0");
        const QLMTest::SDrawnText* header = FindText(texts, "New tool");
        ASSERT_NE(header, nullptr);
        EXPECT_FLOAT_EQ(header->y, 110.0f);
        EXPECT_FLOAT_EQ(header->height, 11.0f);
        const QLMTest::SDrawnText* message = FindText(texts, c.message);
        ASSERT_NE(message, nullptr);
        EXPECT_FLOAT_EQ(message->y, 290.0f);
        EXPECT_FLOAT_EQ(message->height, 8.0f);
        // The mask drops the top byte, so the three colour bytes are compared and the opacity is
        // left out.
        EXPECT_EQ(message->color & 0x00FFFFFFu, kParchmentAccentInk);
        EXPECT_NEAR(CentreX(*message), 410.0f, 1.0f);
        window->Kill();
        m_Session.Step();
    }
}

// Takes the numbers just outside the known range on both sides and one far beyond it. Two texts,
// the header and Ok, mean that no message was made up for them.
TEST_F(UiWindowsTest, TakeToolsWindowOfAnUnknownToolShowsOnlyItsHeader)
{
    for (const std::int32_t tool : {-1, 7, 500})
    {
        SCOPED_TRACE(tool);
        auto* window = Open(new CTakeToolsScreen(tool));
        const std::vector<QLMTest::SDrawnText> texts = TextsOf("Zombi_0");
        EXPECT_EQ(texts.size(), 2u);
        EXPECT_NE(FindText(texts, "New tool"), nullptr);
        EXPECT_NE(FindText(texts, "Ok"), nullptr);
        EXPECT_TRUE(QuadsOf("AxTools").empty());
        window->Kill();
        m_Session.Step();
    }
}

// Enter does nothing here, although the tools window closes on it: the player has to click Ok.
TEST_F(UiWindowsTest, TakeToolsWindowClosesOnlyThroughAClickOnOk)
{
    auto* window = Open(new CTakeToolsScreen(TOOLS_AX));
    const CEntityRef held(window);
    m_Session.Advance(0.5f);
    m_Session.Tap(KEY_ENTER);
    EXPECT_FALSE(window->m_bClosing);
    ClickAt(410.0f, 440.0f);
    EXPECT_TRUE(window->m_bClosing);
    m_Session.Advance(0.6f);
    EXPECT_FALSE(m_Session.Holds(held));
    EXPECT_FALSE(m_Session.IsOnStack(held));
}

// Follows one key through two stacked windows. Enter must not reach the covered window, and must
// work there again once the upper one has gone.
TEST_F(UiWindowsTest, WindowOnTopPausesTheOneBelowUntilItCloses)
{
    auto* tools = Open(new CToolsScreen());
    m_Session.Advance(0.5f);
    auto* take = Open(new CTakeToolsScreen(TOOLS_BAG));
    const CEntityRef heldTake(take);
    m_Session.Advance(0.5f);
    EXPECT_EQ(Manager().GetScreenStack().back(), take);
    EXPECT_TRUE(tools->IsWorldPaused());
    // Enter is the tools window's hotkey, but that window is covered.
    m_Session.Tap(KEY_ENTER);
    // The upper window ignores Enter as well, so the key has no effect at all at this point.
    EXPECT_FALSE(tools->m_bClosing);

    ClickAt(410.0f, 440.0f);
    m_Session.Advance(0.6f);
    EXPECT_FALSE(m_Session.Holds(heldTake));
    EXPECT_EQ(Manager().GetScreenStack().back(), tools);
    // The pause must end together with the upper window; if it stayed, the window below could not
    // be closed any more.
    EXPECT_FALSE(tools->IsWorldPaused());
    m_Session.Tap(KEY_ENTER);
    EXPECT_TRUE(tools->m_bClosing);
}

// --- The build window ----------------------------------------------------------------------------

// The four cards in the window's order, where the window puts them on the screen.
struct SCard
{
    std::int32_t kind;
    const char* name;
    const char* caption;
    CVector point;
};
// The order matters: the tests compare this table entry by entry with the window's buttons and use
// index 0 for the hut and index 3 for the swing.
const SCard kCards[] = {
    {HUT_1, "HUT_1", "Hut", {270.0f, 200.0f}},
    {HUT_DEPOT_EAT, "HUT_DEPOT_EAT", "Pantry", {530.0f, 200.0f}},
    {HUT_DEPOT_WOOD, "HUT_DEPOT_WOOD", "Woodshed", {270.0f, 390.0f}},
    {SWING, "SWING", "Swing", {530.0f, 390.0f}},
};
// The window holds one count of this resource group while it lives; the count is expected to be 1
// when it is open and 0 after it is destroyed.
constexpr int kCardsGroup = 108;

// The build window over an island whose prototypes hold a one-cell building of each kind the
// window offers or places, with the cards' pictures in the resource script.
class BuildWindowTest : public UiWindowsTest
{
protected:
    void SetUp() override
    {
        // The base comes first, as the steps below use what it sets up. The script is written and
        // loaded here so that the pictures exist before a test builds its first window.
        UiWindowsTest::SetUp();
        QLMTest::WriteTextFile("data/Resource/build.res",
                               QLMTest::WhiteSpriteScript("ButtonBuildScreen", 200, 148, 100, 85) +
                                   QLMTest::WhiteSpriteScript("CastleButtonBuild", 200, 148, 100, 85));
        Resources().LoadScript("data/Resource/build.res");
        // Six kinds for four cards: HUT_2 and HUT_3 have no card of their own but can be placed
        // through the hut card.
        for (const std::int32_t kind : {HUT_1, HUT_2, HUT_3, HUT_DEPOT_EAT, HUT_DEPOT_WOOD, SWING})
        {
            auto prototype = std::make_unique<SUniqueObject>();
            // The offset keeps these ids in a range of their own, by which TearDown finds them
            // again. It holds for kinds from 0 to 999.
            prototype->m_nId = 95000 + kind;
            prototype->m_nKind = kind;
            // The field and the two sizes after it describe the same single cell and have to
            // agree.
            prototype->m_Field = {"X"};
            prototype->m_nFieldRows = 1;
            prototype->m_nFieldRowLength = 1;
            // The game data manager is reached through a function and is not part of this fixture,
            // so what is added here has to be taken out again in TearDown.
            GetGameDataManager().m_Prototypes.push_back(std::move(prototype));
        }
    }
    void TearDown() override
    {
        // The base is torn down while the prototypes still exist, so nothing it takes apart can
        // meet one that has been freed.
        UiWindowsTest::TearDown();
        // Removes the ids from 95000 to 95999 and leaves other prototypes alone. Erasing an entry
        // also destroys its prototype, as the list owns them.
        std::erase_if(GetGameDataManager().m_Prototypes, [](const std::unique_ptr<SUniqueObject>& prototype)
                      { return prototype->m_nId >= 95000 && prototype->m_nId < 96000; });
    }

    // The same sum as in SetUp; the two have to change together.
    static std::int32_t IdOf(std::int32_t kind) { return 95000 + kind; }

    void Permit(const std::vector<std::int32_t>& kinds)
    {
        // Sets all four cards, so a kind that is not listed becomes forbidden whatever an earlier
        // case allowed. HUT_2 and HUT_3 are not touched, as no card stands for them.
        for (const SCard& card : kCards)
            m_pProfile->SetBuildPermission(card.kind,
                                           std::find(kinds.begin(), kinds.end(), card.kind) != kinds.end());
    }
    // Opened and faded in.
    CBuildScreen* OpenBuildWindow()
    {
        auto* window = Open(new CBuildScreen());
        m_Session.Advance(0.5f);
        return window;
    }
    // A hint window of the island that stays until the island closes it.
    CHintGlobalScreen* OpenIslandHint()
    {
        // Put on the pending list before it is shown, next to whatever waits there already. The
        // result can be null, which is why the caller checks it.
        m_pWorld->m_PendingHints.push_back(HINT_FAST_BTTN_BUILD);
        return m_pWorld->ShowHintWithPointer(HINT_FAST_BTTN_BUILD, "TEXT_HINT_FAST_BTTN_BUILD",
                                             CVector(0.0f, -25.0f), false, 0.55f, CVector(631.0f, 586.0f),
                                             CVector(0.0f, 50.0f), 0.0f);
    }
    // Null when there is no ghost, and also when the ghost is not a CMouseBuildObject. Callers
    // check the result before they use it.
    CMouseBuildObject* Ghost() { return dynamic_cast<CMouseBuildObject*>(m_pWorld->m_pPlacementGhost); }
    void ClearIsland()
    {
        if (CEntity* ghost = m_pWorld->m_pPlacementGhost)
            ghost->Kill();
        // Reads the first object anew on each round, because a removal changes the list. The loop
        // relies on RemoveObjectAt taking an object off the cell it is given.
        while (!m_pWorld->m_Objects.empty())
            m_pWorld->RemoveObjectAt(m_pWorld->m_Objects.front()->m_Cell);
        m_Session.Step(2);
    }
};

TEST_F(BuildWindowTest, ShowsEveryCardAndLocksTheForbiddenOnes)
{
    Permit({HUT_1, SWING});
    // Hints are off, so no lesson can hold back the Enter at the end of the test.
    m_pProfile->use_hint = false;
    auto* window = OpenBuildWindow();
    const CEntityRef held(window);
    EXPECT_EQ(window->GetName(), "BuildScreen");
    EXPECT_EQ(Manager().GetScreenStack().back(), window);
    EXPECT_EQ(GetResGroupCounter().GetCount(kCardsGroup), 1);

    const std::vector<CButtonBuildEntity*>& buttons = window->GetBuildButtons();
    // An ASSERT, because the loop uses one index for both the buttons and the table.
    ASSERT_EQ(buttons.size(), std::size(kCards));
    const std::vector<QLMTest::SDrawnText> captions = TextsOf("Zombi_1");
    for (std::size_t i = 0; i < buttons.size(); ++i)
    {
        const SCard& card = kCards[i];
        SCOPED_TRACE(card.name);
        const bool permitted = card.kind == HUT_1 || card.kind == SWING;
        EXPECT_EQ(buttons[i]->GetName(), card.name);
        EXPECT_EQ(buttons[i]->GetUnitId(), IdOf(card.kind));
        EXPECT_EQ(buttons[i]->IsLocked(), !permitted);
        EXPECT_EQ(CVector(buttons[i]->GetWorldX(), buttons[i]->GetWorldY()), card.point);
        // A forbidden card shows no caption, so the player sees a locked card without a name.
        EXPECT_EQ(FindText(captions, card.caption) != nullptr, permitted);
    }
    const std::vector<QLMTest::SDrawnText> texts = TextsOf("Zombi_0");
    const QLMTest::SDrawnText* title = FindText(texts, "Build");
    ASSERT_NE(title, nullptr);
    EXPECT_FLOAT_EQ(title->y, 30.0f);
    EXPECT_FLOAT_EQ(title->height, 12.0f);
    EXPECT_NE(FindText(texts, "Ok"), nullptr);
    // Four cards, two of them under their locks.
    EXPECT_EQ(QuadsOf("ButtonBuildScreen").size(), 4u);
    EXPECT_EQ(QuadsOf("CastleButtonBuild").size(), 2u);
    // The plate behind everything and the small one behind the title.
    EXPECT_EQ(QuadsOf("WindowOptimal").size(), 2u);

    m_Session.Tap(KEY_ENTER);
    m_Session.Advance(0.6f);
    EXPECT_FALSE(m_Session.Holds(held));
    EXPECT_FALSE(m_Session.IsOnStack(held));
    EXPECT_EQ(GetResGroupCounter().GetCount(kCardsGroup), 0);
}

// Each card once forbidden and once permitted: the forbidden one neither closes the window nor
// puts anything on the island.
TEST_F(BuildWindowTest, AForbiddenCardIsDeafWhileAPermittedOnePutsItsGhostUnderTheWorld)
{
    m_pProfile->use_hint = false;
    for (const SCard& card : kCards)
    {
        // Forbidden comes first, so the second pass also shows that the same card wakes up once
        // permission is given.
        for (const bool permitted : {false, true})
        {
            SCOPED_TRACE(std::string(card.name) + (permitted ? " permitted" : " forbidden"));
            m_pProfile->SetBuildPermission(card.kind, permitted);
            auto* window = OpenBuildWindow();
            ClickAt(card.point.x, card.point.y);
            EXPECT_EQ(window->m_bClosing, permitted);
            CMouseBuildObject* ghost = Ghost();
            ASSERT_EQ(ghost != nullptr, permitted);
            if (permitted)
            {
                // The hut card gives HUT_1 here because the island is empty, which is why every
                // pass ends with ClearIsland.
                EXPECT_EQ(ghost->m_nUniqueId, IdOf(card.kind));
                EXPECT_EQ(ghost->m_pParent, m_pWorld);
                EXPECT_FLOAT_EQ(ghost->m_fLayer, 15.0f);
                // Swing and hut have ghost classes of their own; the ghosts of the two depots must
                // be neither.
                EXPECT_EQ(dynamic_cast<CMouseBuildSwing*>(ghost) != nullptr, card.kind == SWING);
                EXPECT_EQ(dynamic_cast<CMouseBuildHut*>(ghost) != nullptr, card.kind == HUT_1);
            }
            window->Kill();
            ClearIsland();
        }
    }
}

// The hut card counts the huts of each style and takes the rarest, the lowest style winning a tie.
// Standing HUT_1, HUT_1, HUT_3 count 2, 0, 1 and give HUT_2; HUT_1, HUT_2, HUT_2, HUT_3 count 1,
// 2, 1 and give HUT_1.
TEST_F(BuildWindowTest, TheHutCardPlacesTheStyleTheIslandHasFewestOf)
{
    struct SCase
    {
        std::vector<std::int32_t> standing;
        std::int32_t placed;
    };
    const SCase cases[] = {
        {{}, HUT_1},
        {{HUT_1}, HUT_2},
        {{HUT_1, HUT_2}, HUT_3},
        {{HUT_1, HUT_2, HUT_3}, HUT_1},
        {{HUT_2}, HUT_1},
        {{HUT_1, HUT_1, HUT_3}, HUT_2},
        {{HUT_1, HUT_2, HUT_2, HUT_3}, HUT_1},
    };
    // HUT_1 alone is permitted, yet HUT_2 and HUT_3 are expected below: the permission belongs to
    // the card, not to the style it places.
    Permit({HUT_1});
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.standing.size());
        float column = 2.0f;
        for (const std::int32_t kind : c.standing)
        {
            // The huts stand three columns apart, at 2, 5, 8 and 11, so that the one-cell
            // buildings do not get in each other's way.
            ASSERT_NE(m_pWorld->PlaceObject(IdOf(kind), CVector(column, 3.0f), false), nullptr);
            column += 3.0f;
        }
        auto* window = OpenBuildWindow();
        ClickAt(kCards[0].point.x, kCards[0].point.y);
        CMouseBuildObject* ghost = Ghost();
        ASSERT_NE(dynamic_cast<CMouseBuildHut*>(ghost), nullptr);
        EXPECT_EQ(ghost->m_nUniqueId, IdOf(c.placed));
        window->Kill();
        ClearIsland();
    }
}

// The hint here belongs to the island and not to the window, and must block Ok all the same. Both
// ways of pressing Ok go through the same steps.
TEST_F(BuildWindowTest, OkAndEnterAreIgnoredWhileAHintWindowIsOpen)
{
    Permit({HUT_1});
    for (const bool enter : {false, true})
    {
        SCOPED_TRACE(enter);
        auto* window = OpenBuildWindow();
        const CEntityRef held(window);
        ASSERT_NE(OpenIslandHint(), nullptr);
        const auto pressOk = [&]
        {
            if (enter)
                m_Session.Tap(KEY_ENTER);
            else
                ClickAt(400.0f, 510.0f);
        };
        pressOk();
        EXPECT_FALSE(window->m_bClosing);

        m_pWorld->CloseHint(HINT_FAST_BTTN_BUILD);
        // Closing a hint starts its fade; the wait lets the open count fall to 0, which the window
        // needs before it listens again.
        m_Session.Advance(0.6f);
        ASSERT_EQ(CHintGlobalScreen::GetOpenCount(), 0);
        pressOk();
        EXPECT_TRUE(window->m_bClosing);
        // Ok leaves without a choice, so nothing may be waiting to be placed.
        EXPECT_EQ(Ghost(), nullptr);
        m_Session.Advance(0.6f);
        EXPECT_FALSE(m_Session.Holds(held));
    }
}

// The lesson points at the swing's card, so it makes sense only when that card can be clicked.
// With the swing forbidden it must not open, however long it has been pending.
TEST_F(BuildWindowTest, TheSwingLessonShowsAtFullOpacityOnlyWhileTheSwingIsPermitted)
{
    for (const bool permitted : {false, true})
    {
        SCOPED_TRACE(permitted);
        m_pWorld->m_PendingHints = {HINT_FAST_BUILD_SWING};
        Permit(permitted ? std::vector<std::int32_t>{SWING} : std::vector<std::int32_t>{});
        auto* window = Open(new CBuildScreen());
        EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), 0) << "shown while fading in";
        m_Session.Advance(0.5f);
        const CHintGlobalScreen* hint = m_pWorld->GetCurrentHint();
        ASSERT_EQ(hint != nullptr, permitted);
        if (permitted)
        {
            EXPECT_EQ(hint->m_nHintId, HINT_FAST_BUILD_SWING);
            EXPECT_FLOAT_EQ(hint->m_fLayer, 36.0f);
            // Unlike the lesson of the tools window this one has an arrow and is not clicked away:
            // the player ends it by making a choice.
            EXPECT_NE(hint->GetPointer(), nullptr);
            EXPECT_FALSE(hint->IsClickToContinue());
        }
        // The hint does not die with a window that is killed, so it is closed separately when
        // there is one.
        window->Kill();
        if (permitted)
            m_pWorld->CloseHint(HINT_FAST_BUILD_SWING);
        m_Session.Advance(0.6f);
    }
}

// Choosing the swing is what the lesson asks for, so it counts as learned: the hint closes and is
// no longer pending.
TEST_F(BuildWindowTest, ChoosingTheSwingEndsTheSwingLesson)
{
    Permit({HUT_1, SWING});
    m_pWorld->m_PendingHints = {HINT_FAST_BUILD_SWING};
    OpenBuildWindow();
    ASSERT_NE(m_pWorld->GetCurrentHint(), nullptr);
    ClickAt(kCards[3].point.x, kCards[3].point.y);
    // The hint stops being the current one with the click itself, while its window is counted as
    // open until the fade has ended.
    EXPECT_EQ(m_pWorld->GetCurrentHint(), nullptr);
    m_Session.Advance(0.6f);
    EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), 0);
    EXPECT_FALSE(m_pWorld->IsHintPending(HINT_FAST_BUILD_SWING));
    EXPECT_NE(dynamic_cast<CMouseBuildSwing*>(Ghost()), nullptr);
}

// The swing's lesson kept its window open over the island once another building was chosen: with
// a hint window open nobody builds, and the island's Build button stayed shut behind the lesson.
TEST_F(BuildWindowTest, AnotherChoiceNoLongerLeavesTheSwingLessonOpenOverTheIsland)
{
    Permit({HUT_1, SWING});
    m_pWorld->m_PendingHints = {HINT_FAST_BUILD_SWING};
    OpenBuildWindow();
    ASSERT_NE(m_pWorld->GetCurrentHint(), nullptr);
    // The hut instead of the swing: the lesson has to leave the screen but has not been learned.
    ClickAt(kCards[0].point.x, kCards[0].point.y);
    m_Session.Advance(0.6f);
    EXPECT_EQ(CHintGlobalScreen::GetOpenCount(), 0);
    EXPECT_NE(dynamic_cast<CMouseBuildHut*>(Ghost()), nullptr);
    // Takes away the hut's ghost, so the window opens over an empty island again.
    ClearIsland();

    // The lesson waits for the next time the window opens.
    OpenBuildWindow();
    const CHintGlobalScreen* hint = m_pWorld->GetCurrentHint();
    // Nothing put the lesson back on the list in between, so its return shows that it had stayed
    // pending.
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->m_nHintId, HINT_FAST_BUILD_SWING);
}

} // namespace
