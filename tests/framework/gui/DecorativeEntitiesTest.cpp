/*
 * Checks the decorative entities of the interface by what they draw and how they react: the
 * turnable human figure, the text box, the scrolling water, the swaying twig and the clouds. The
 * fixture writes white textures, fonts and a generated resource script, boots a headless engine on
 * them, and maps each part's texture back to its name. Tests add entities to the manager, step
 * frames with simulated mouse input, and then read the quads of the last picture, the entities'
 * fields or the listener's record. Positions are worked out from the frame sizes and hotspots in
 * the script, so changing a declaration there changes the expected numbers.
 */
#include "framework/gui/BestTextEntity.h"
#include "framework/gui/BodyRotatedEntity.h"
#include "framework/gui/SceneryEntities.h"

#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/Listeners.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/HumanLook.h"
#include "kit/Animation.h"
#include "kit/Font.h"
#include "kit/FontRegistry.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "platform/InputState.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMPlatform::KEY_LBUTTON;

namespace fs = std::filesystem;

using Names = std::vector<std::string>;

class CRecordingListener : public CButtonListener
{
public:
    // Keeps each press in order, so a comparison with the whole list also catches a press reported
    // twice or not at all.
    void OnButtonPress(const std::string& name) override { heard.push_back(name + " press"); }

    Names heard;
};

// Every figure part the tests build. Adult parts have 16 frames of 16 x 32 drawn 200 pixels right
// of and 30 above the anchor, as the game's figure is; baby parts 8 x 16 frames elsewhere.
const Names kAdultParts = {
    "WomanBodyInterface",          "WomanFace_0_Interface",     "WomanFace_11_Interface",
    "WomanHairFront_1_Interface",  "WomanHairBack_1_Interface", "WomanHairFront_2_Interface",
    "WomanHairBack_2_Interface",   "WomanDress_1_Interface",    "WomanDress_3_Interface",
    "WomanHairFlower_2_Interface", "ManBodyInterface",          "ManFace_6_Interface",
    "ManHairFront_3_Interface",    "ManHairBack_3_Interface",   "ManDress_2_Interface",
    "ManHairBone_0_Interface",
};
const Names kBabyParts = {"BabyBodyInterface", "BabyHairInterface", "BabyBowInterface"};

// Fonts have two 8 x 10 glyphs side by side on a 16 x 16 texture: "?", which stands in for every
// other character, and "%".
const char* const kFontFile =
    "[HGEFONT]\nBitmap=font.png\nChar=\"?\",0,0,8,10,0,0\nChar=\"%\",8,0,8,10,0,0\n";

struct SBox
{
    float x1, y1, x2, y2;
};

// Vertices 0 and 2 are opposite corners, which describe the quad only while it is not rotated. A
// mirrored quad would give x1 greater than x2.
SBox BoxOf(const SQuad& quad)
{
    return {quad.v[0].x, quad.v[0].y, quad.v[2].x, quad.v[2].y};
}

void ExpectRect(const CRect& rect, const SBox& box)
{
    EXPECT_FLOAT_EQ(rect.x1, box.x1);
    EXPECT_FLOAT_EQ(rect.y1, box.y1);
    EXPECT_FLOAT_EQ(rect.x2, box.x2);
    EXPECT_FLOAT_EQ(rect.y2, box.y2);
}

SDress Variant(std::int32_t type, std::uint32_t color, const char* correction = "")
{
    return SDress{type, color, correction};
}

// The session's folder doubles as the game folder: each part animation on a texture of its own, so
// drawn quads tell the parts apart; the water and twig sprites; the font "Text" in the registry and
// "Main" in the resource script.
class DecorativeEntitiesTest : public ::testing::Test
{
protected:
    // The order matters: the folder is entered before files are written by relative path, the
    // script is complete before the engine boots on it, and fonts and textures are looked up only
    // in the booted engine.
    void SetUp() override
    {
        m_OldCwd = fs::current_path();
        fs::current_path(m_Session.Folder());
        std::string script;
        // Writes one part's texture and appends its declarations to the script. Sixteen adult
        // frames of 16 pixels fill the 256-pixel width exactly; the baby's 8-pixel frames use half
        // of it.
        auto declare = [&](const std::string& name, const char* frame)
        {
            QLMTest::WriteWhiteTexture("data/Texture/" + name + ".png", 256, 32);
            script += "Texture " + name + "Tex { filename = \"data\\Texture\\" + name + ".png\" }\n";
            script +=
                "Animation " + name + " { texture = " + name + "Tex " + frame + " frames = 16 fps = 10 }\n";
        };
        // A negative hotspot pushes the picture away from the anchor. For a figure at (100, 200)
        // the left edge is 100 + 200 = 300 and the top is 200 - 30 = 170.
        for (const std::string& name : kAdultParts)
            declare(name, "rect = 0, 0, 16, 32 hotspot = -200, 30");
        // With the same anchor a baby part starts at 100 + 100 = 200 and 200 + 50 = 250.
        for (const std::string& name : kBabyParts)
            declare(name, "rect = 0, 0, 8, 16 hotspot = -100, -50");
        QLMTest::WriteWhiteTexture("data/Texture/scenery.png", 1024, 64);
        // The water's hotspot is its centre, so it reaches 400 pixels to either side of its
        // position. The twig names no hotspot and hangs by its top left corner.
        script += "Texture Scenery { filename = \"data\\Texture\\scenery.png\" }\n"
                  "Sprite DynamicWater { texture = Scenery rect = 0, 0, 800, 64 hotspot = 400, 32 }\n"
                  "Sprite TwigMenu { texture = Scenery rect = 0, 0, 40, 10 }\n"
                  "Font Main { filename = \"data\\Font\\main.fnt\" }\n";
        QLMTest::WriteTextFile("data/Resource/main.res", script);
        QLMTest::WriteWhiteTexture("data/Font/font.png", 16, 16);
        QLMTest::WriteTextFile("data/Font/main.fnt", kFontFile);
        QLMTest::WriteTextFile("data/Font/text.fnt", kFontFile);
        ASSERT_TRUE(m_Session.Boot<CEngine>(
            [](CEngine& engine)
            {
                engine.m_sResourceScript = "data\\Resource\\main.res";
                engine.m_OpenAudioDevice = [] { return nullptr; };
            }));
        GetFontRegistry().AddFont("Text", "data\\Font\\text.fnt");
        m_pFont = GetFontRegistry().GetFont("Text");
        m_pScriptFont = Resources().GetFont("Main");
        ASSERT_NE(m_pScriptFont, nullptr);
        for (const Names* names : {&kAdultParts, &kBabyParts})
        {
            // The handles exist only once the engine has loaded the script, so the map is filled
            // last. It works because no two parts share a texture.
            for (const std::string& name : *names)
                m_PartOfTexture[Resources().GetTexture(name + "Tex")] = name;
        }
    }
    void TearDown() override
    {
        m_Session.Shutdown();
        // The registry is reached through a global function and outlives the session, so the font
        // added in SetUp is taken out here before another test adds its own.
        GetFontRegistry().Clear();
        fs::current_path(m_OldCwd);
    }

    ResourceManager& Resources() { return *m_Session.Engine().m_pResourceManager; }
    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }

    // A figure anchored at (100, 200): its body frame covers (300, 170) to (316, 202).
    CBodyRotatedEntity* AddFigure()
    {
        auto* figure = new CBodyRotatedEntity(&m_Listener, "body");
        figure->SetPosition(100, 200);
        figure->SetLayer(10);
        Manager().AddEntity(figure);
        return figure;
    }
    // The part names in the order the last picture drew them.
    Names DrawnParts()
    {
        // Quads come in drawing order, so this list is also the back-to-front order. Quads with a
        // texture outside the map, such as text or water, are passed over.
        Names drawn;
        for (const SQuad& quad : m_Session.Core().GetQuads())
        {
            auto found = m_PartOfTexture.find(quad.tex);
            if (found != m_PartOfTexture.end())
                drawn.push_back(found->second);
        }
        return drawn;
    }
    // Frames come in the order of EPart, with absent parts skipped. The length is therefore the
    // number of parts present, and comparing with a vector of five equal values checks the count
    // as well as the frames.
    std::vector<int> PartFrames(CBodyRotatedEntity& figure)
    {
        std::vector<int> frames;
        for (int i = 0; i < CBodyRotatedEntity::PART_COUNT; ++i)
        {
            if (CAnimEntity* part = figure.GetPart(static_cast<CBodyRotatedEntity::EPart>(i)))
                frames.push_back(part->GetAnimation()->GetFrame());
        }
        return frames;
    }
    std::vector<SQuad> QuadsOf(HTEXTURE tex)
    {
        std::vector<SQuad> quads;
        for (const SQuad& quad : m_Session.Core().GetQuads())
        {
            if (quad.tex == tex)
                quads.push_back(quad);
        }
        return quads;
    }
    // Both glyphs of a font lie on one texture, so the handle found through "?" picks out the
    // whole text.
    HTEXTURE GlyphTexture(const CFontBase& font) const { return font.GetSprite('?')->GetTexture(); }
    std::string AppLog() const { return QLMTest::ReadFile(m_Session.Folder() + "app.log"); }
    // Drawn alone, so the picture holds only this entity.
    template <class TEntity> TEntity* AddAlone(TEntity* entity)
    {
        // One step both takes the entity in and draws it. The picture is its own only if the
        // caller has left no other living entity behind.
        Manager().AddEntity(entity);
        m_Session.Step();
        return entity;
    }

    QLMTest::CHeadlessSession m_Session;
    // Figures are given a pointer to this listener. Members are destroyed in reverse order, so it
    // goes before m_Session; TearDown has shut the session down by then.
    CRecordingListener m_Listener;
    CFont* m_pFont = nullptr;
    CScriptFont* m_pScriptFont = nullptr;
    std::map<HTEXTURE, std::string> m_PartOfTexture;
    fs::path m_OldCwd;
};

TEST_F(DecorativeEntitiesTest, PartNamesComeFromSexAndNumbersOfTheLook)
{
    struct SCase
    {
        bool sex;
        int face, hair, dress;
        const char *body, *faceName, *front, *back, *dressName;
    };
    // Hair gives one number to both the front and the back name. The last case uses two-digit
    // numbers with no animation in the script, which works because the names are built from the
    // look alone.
    const SCase cases[] = {
        {true, 6, 3, 2, "ManBodyInterface", "ManFace_6_Interface", "ManHairFront_3_Interface",
         "ManHairBack_3_Interface", "ManDress_2_Interface"},
        {false, 11, 1, 3, "WomanBodyInterface", "WomanFace_11_Interface", "WomanHairFront_1_Interface",
         "WomanHairBack_1_Interface", "WomanDress_3_Interface"},
        {false, 0, 12, 10, "WomanBodyInterface", "WomanFace_0_Interface", "WomanHairFront_12_Interface",
         "WomanHairBack_12_Interface", "WomanDress_10_Interface"},
    };
    for (const SCase& c : cases)
    {
        // The constructor takes the dress before the hair and the face last, unlike the order of
        // fields in SCase.
        const SHumanLook look(c.sex, 0xFFFFFFFF, Variant(c.dress, 0xFFFFFFFF), Variant(c.hair, 0xFFFFFFFF),
                              c.face);
        SCOPED_TRACE(c.body);
        EXPECT_EQ(CBodyRotatedEntity::GetBodyName(look), c.body);
        EXPECT_EQ(CBodyRotatedEntity::GetFaceName(look), c.faceName);
        EXPECT_EQ(CBodyRotatedEntity::GetHairFrontName(look), c.front);
        EXPECT_EQ(CBodyRotatedEntity::GetHairBackName(look), c.back);
        EXPECT_EQ(CBodyRotatedEntity::GetDressName(look), c.dressName);
    }
}

TEST_F(DecorativeEntitiesTest, HairCorrectionDecidesHairAndOrnamentAndPartsDrawByDepth)
{
    struct SCase
    {
        const char* what;
        bool sex;
        const char* correction;
        Names drawn; // back to front
    };
    // The lists follow the depths checked below: back hair 18, face 19, body 20, dress 21, front
    // hair 22 and ornament 23. Type numbers differ between the sexes, so a part taken from the
    // wrong set shows by name.
    const SCase cases[] = {
        {"woman with a flower",
         false,
         "flower",
         {"WomanHairBack_1_Interface", "WomanFace_0_Interface", "WomanBodyInterface",
          "WomanDress_1_Interface", "WomanHairFront_1_Interface", "WomanHairFlower_2_Interface"}},
        {"bald woman",
         false,
         "without",
         {"WomanFace_0_Interface", "WomanBodyInterface", "WomanDress_1_Interface"}},
        {"man with a bone",
         true,
         "bone",
         {"ManHairBack_3_Interface", "ManFace_6_Interface", "ManBodyInterface", "ManDress_2_Interface",
          "ManHairFront_3_Interface", "ManHairBone_0_Interface"}},
        {"man without ornament",
         true,
         "",
         {"ManHairBack_3_Interface", "ManFace_6_Interface", "ManBodyInterface", "ManDress_2_Interface",
          "ManHairFront_3_Interface"}},
    };
    // Three different tints, so a part coloured from the wrong field of the look fails the colour
    // check.
    const std::uint32_t skin = 0xFF806040, hairTint = 0xFF302010, dressTint = 0xFFC0A080;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const SHumanLook look(c.sex, skin, Variant(c.sex ? 2 : 1, dressTint),
                              Variant(c.sex ? 3 : 1, hairTint, c.correction), c.sex ? 6 : 0);
        CBodyRotatedEntity* figure = AddFigure();
        figure->BuildFigure(look);
        m_Session.Step();
        EXPECT_EQ(DrawnParts(), c.drawn);

        // The correction "without" removes both halves of the hair and any ornament. "flower" and
        // "bone" keep the hair and add an ornament, which stays white whatever the hair's tint.
        const bool bald = std::string(c.correction) == "without";
        const bool ornament = !bald && *c.correction;
        struct SPart
        {
            CBodyRotatedEntity::EPart part;
            bool present;
            float depth;
            std::uint32_t color;
        };
        const SPart parts[] = {
            {CBodyRotatedEntity::PART_BODY, true, 20, skin},
            {CBodyRotatedEntity::PART_FACE, true, 19, skin},
            {CBodyRotatedEntity::PART_HAIR_FRONT, !bald, 22, hairTint},
            {CBodyRotatedEntity::PART_HAIR_BACK, !bald, 18, hairTint},
            {CBodyRotatedEntity::PART_ACCESSORY, ornament, 23, 0xFFFFFFFF},
            {CBodyRotatedEntity::PART_DRESS, true, 21, dressTint},
        };
        for (const SPart& p : parts)
        {
            SCOPED_TRACE(p.part);
            CAnimEntity* part = figure->GetPart(p.part);
            // Checks presence and absence alike, and ends the test before a part that is wrongly
            // missing could be used.
            ASSERT_EQ(part != nullptr, p.present);
            if (!part)
                continue;
            EXPECT_EQ(part->m_pParent, figure);
            EXPECT_FLOAT_EQ(part->m_fDepth, p.depth);
            EXPECT_EQ(part->m_nColor, p.color);
            EXPECT_TRUE(part->GetAnimation()->IsPlaying());
        }
        // The figure must be gone before the next case, or its parts would mix into that case's
        // list. Killing marks it and the step clears it away.
        figure->Kill();
        m_Session.Step();
    }
}

TEST_F(DecorativeEntitiesTest, RebuildingOnFrameFiveKeepsFrameFiveOnAllNewParts)
{
    CBodyRotatedEntity* figure = AddFigure();
    figure->BuildFigure(SHumanLook());
    m_Session.Step();
    CAnimEntity* oldBody = figure->GetPart(CBodyRotatedEntity::PART_BODY);
    figure->SetPartsFrame(5);

    figure->BuildFigure(
        SHumanLook(true, 0xFFFFFFFF, Variant(2, 0xFFFFFFFF), Variant(3, 0xFFFFFFFF, "bone"), 6));

    // BuildFigure marks the old parts dead at once but they stay in memory until the next step, so
    // this pointer may be read here and not after it.
    EXPECT_TRUE(oldBody->m_bDead);
    // Six parts, because this look adds the bone to the usual five. The bone had no forerunner in
    // the old figure, so its frame 5 must come from the figure's common frame.
    EXPECT_EQ(PartFrames(*figure), std::vector<int>(6, 5));
    m_Session.Step();
    EXPECT_EQ(DrawnParts().size(), 6u) << "the old parts are gone";
}

TEST_F(DecorativeEntitiesTest, DraggingTurnsOneFrameBackPerTenPixelsRightAndCarriesTheRest)
{
    struct SCase
    {
        const char* what;
        int startFrame;
        std::vector<float> moves; // mouse x offsets from the press, one frame each
        int frame;
        float grabOffset; // where the next step is counted from, from the press
    };
    // Each full 10 pixels to the right takes one frame off, and the remainder waits for the next
    // move. From frame 5, 25 pixels give frame 3 with the count restarting at 20; moving on to 30
    // completes another ten and gives 2. Frames wrap around 16: 1 - 2 becomes 15, 14 + 3 becomes
    // 1, and 5 - 34 = -29 becomes 3.
    const SCase cases[] = {
        {"25 pixels right", 5, {25}, 3, 20},   {"then 5 more", 5, {25, 30}, 2, 30},
        {"9 pixels right", 5, {9}, 5, 0},      {"past frame 0", 1, {25}, 15, 20},
        {"30 pixels left", 14, {-30}, 1, -30}, {"a long way right", 5, {340}, 3, 340},
    };
    // Inside the body's rectangle, (300, 170) to (316, 202), so the press reaches the figure. Most
    // of the moves then leave the rectangle, and the drag has to go on regardless.
    constexpr float pressX = 305, pressY = 180;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CBodyRotatedEntity* figure = AddFigure();
        figure->BuildFigure(SHumanLook());
        m_Session.Step();
        m_Session.MoveMouse(pressX, pressY);
        m_Session.Press(KEY_LBUTTON);
        m_Session.Step();
        ASSERT_TRUE(figure->m_bDragging);
        // Set only after the press has stopped the animation. Set earlier, the frame could still
        // run on before the first move.
        figure->SetPartsFrame(c.startFrame);
        for (float move : c.moves)
        {
            m_Session.MoveMouse(pressX + move, pressY);
            m_Session.Step();
        }
        EXPECT_EQ(PartFrames(*figure), std::vector<int>(5, c.frame));
        // The grab point moves by whole tens only, which is how the remainder survives: after 25
        // pixels it stands at 325 with the mouse at 330.
        EXPECT_FLOAT_EQ(figure->m_fGrabX, pressX + c.grabOffset);
        EXPECT_FALSE(figure->IsAnyPartRunning());

        m_Session.Release(KEY_LBUTTON);
        m_Session.Step();
        EXPECT_FALSE(figure->m_bDragging);
        figure->Kill();
        m_Session.Step();
    }
}

TEST_F(DecorativeEntitiesTest, PressStopsSpinningTheNextSetsItSpinningAndBothAreReported)
{
    CBodyRotatedEntity* figure = AddFigure();
    figure->BuildFigure(SHumanLook());
    m_Session.Step();
    ASSERT_TRUE(figure->IsAnyPartRunning());

    m_Session.Click(305, 180);
    EXPECT_FALSE(figure->IsAnyPartRunning());
    EXPECT_FALSE(figure->m_bDragging) << "the release ends the drag";
    const std::vector<int> stopped = PartFrames(*figure);
    // At 10 frames a second a running figure would move 10 frames on, which is not a full turn of
    // 16, so any movement would show.
    m_Session.Advance(1.0f);
    EXPECT_EQ(PartFrames(*figure), stopped);

    m_Session.Click(305, 180);
    EXPECT_TRUE(figure->IsAnyPartRunning());
    EXPECT_FALSE(figure->m_bDragging);
    // Half a second is about 5 of the 16 frames, too few to come round to the stopped frame again.
    m_Session.Advance(0.5f);
    EXPECT_NE(PartFrames(*figure), stopped);
    // One entry per click: the release adds nothing to the record.
    EXPECT_EQ(m_Listener.heard, (Names{"body press", "body press"}));
}

TEST_F(DecorativeEntitiesTest, WithTurningDisabledAPressOnlyReportsTheName)
{
    CBodyRotatedEntity* figure = AddFigure();
    figure->BuildFigure(SHumanLook());
    figure->m_bTurnEnabled = false;
    m_Session.Step();
    m_Session.MoveMouse(305, 180);
    m_Session.Press(KEY_LBUTTON);
    m_Session.Step();
    // 40 pixels would turn an enabled figure by four frames. Here the press must neither stop the
    // animation nor begin a drag, though it is still reported.
    m_Session.MoveMouse(345, 180);
    m_Session.Step();

    EXPECT_TRUE(figure->IsAnyPartRunning());
    EXPECT_FALSE(figure->m_bDragging);
    EXPECT_EQ(m_Listener.heard, Names{"body press"});
}

TEST_F(DecorativeEntitiesTest, PausedFigureIgnoresPressesAndPausingEndsADrag)
{
    CBodyRotatedEntity* figure = AddFigure();
    figure->BuildFigure(SHumanLook());
    m_Session.Step();
    m_Session.MoveMouse(305, 180);
    m_Session.Press(KEY_LBUTTON);
    m_Session.Step();
    ASSERT_TRUE(figure->m_bDragging);

    // The mouse button is still held, so it is the pause and not a release that ends the drag.
    figure->Pause();
    EXPECT_FALSE(figure->m_bDragging);
    EXPECT_FALSE(figure->IsAnyPartRunning()) << "paused through their parent";
    // Called directly, past the mouse dispatch, to show that the figure itself turns the press
    // away. The record still holds only the first press.
    figure->OnLeftButton(true);
    EXPECT_FALSE(figure->m_bDragging);
    EXPECT_EQ(m_Listener.heard, Names{"body press"});

    // The button has not been released, yet resuming must not pick the old drag up again.
    figure->Resume();
    EXPECT_FALSE(figure->m_bDragging);
}

TEST_F(DecorativeEntitiesTest, HitRectangleIsTheBodyFrameAndFollowsTheFigureAtOnce)
{
    CBodyRotatedEntity* figure = AddFigure();
    // A rectangle set by hand does not last: building the figure replaces it with the body's
    // frame.
    figure->SetRect(0, 0, 50, 50);
    figure->BuildFigure(SHumanLook());
    ExpectRect(figure->m_Rect, {300, 170, 316, 202});
    m_Session.Step();

    // Pressed in the very frame after the move: the dispatch comes before the update's own fit.
    figure->SetPosition(50, 100);
    // The figure moved by (-50, -100) and the rectangle moves with it inside SetPosition, without
    // waiting for a step.
    ExpectRect(figure->m_Rect, {250, 70, 266, 102});
    // This point lies in the new rectangle and outside the old one, so the press is heard only if
    // the rectangle is already up to date.
    m_Session.MoveMouse(255, 80);
    m_Session.Press(KEY_LBUTTON);
    m_Session.Step();
    EXPECT_EQ(m_Listener.heard, Names{"body press"});
}

TEST_F(DecorativeEntitiesTest, BabyFigureHasABodyAndHairOrABowBySex)
{
    struct SCase
    {
        bool sex;
        const char* hair;
    };
    const SCase cases[] = {{true, "BabyHairInterface"}, {false, "BabyBowInterface"}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.hair);
        CBodyRotatedEntity* figure = AddFigure();
        // The adult figure comes first so that the baby has something to replace: frame 7 must
        // carry over to its parts, and the face must disappear from its slot.
        figure->BuildFigure(SHumanLook());
        figure->SetPartsFrame(7);
        SHumanLook look;
        look.m_bSex = c.sex;
        look.m_nBodyColor = 0xFF604020;
        figure->BuildBabyFigure(look);
        m_Session.Step();

        EXPECT_EQ(DrawnParts(), (Names{"BabyBodyInterface", c.hair}));
        CAnimEntity* body = figure->GetPart(CBodyRotatedEntity::PART_BODY);
        CAnimEntity* hair = figure->GetPart(CBodyRotatedEntity::PART_HAIR_FRONT);
        ASSERT_NE(body, nullptr);
        ASSERT_NE(hair, nullptr);
        // Only the body takes the skin colour. The hair or bow, which shares the front hair's
        // slot, stays white.
        EXPECT_EQ(body->m_nColor, 0xFF604020u);
        EXPECT_EQ(hair->m_nColor, 0xFFFFFFFFu);
        EXPECT_EQ(body->GetAnimation()->GetFrame(), 7);
        EXPECT_EQ(hair->GetAnimation()->GetFrame(), 7);
        EXPECT_EQ(figure->GetPart(CBodyRotatedEntity::PART_FACE), nullptr);
        // The rectangle now follows the baby's 8 x 16 frame at its own offset, not the adult one
        // at (300, 170).
        ExpectRect(figure->m_Rect, {200, 250, 208, 266});
        figure->Kill();
        m_Session.Step();
    }
}

TEST_F(DecorativeEntitiesTest, PartsModeIsSetOnEveryPartKeepingTheBodysFrame)
{
    CBodyRotatedEntity* figure = AddFigure();
    figure->BuildFigure(SHumanLook());
    // A frame in the middle of the animation, so a change of mode that jumped to the first or last
    // frame would be noticed.
    figure->SetPartsFrame(9);
    figure->SetPartsMode(CAnimation::ANIM_REVERSE);

    EXPECT_EQ(PartFrames(*figure), std::vector<int>(5, 9));
    for (int i = 0; i < CBodyRotatedEntity::PART_COUNT; ++i)
    {
        if (CAnimEntity* part = figure->GetPart(static_cast<CBodyRotatedEntity::EPart>(i)))
        {
            EXPECT_EQ(part->GetAnimation()->GetMode(), CAnimation::ANIM_REVERSE);
        }
    }
    EXPECT_EQ(figure->GetPartsFrame(), 9);
    EXPECT_EQ(figure->GetPartsFrameCount(), 16);
}

TEST_F(DecorativeEntitiesTest, MissingPartAnimationIsLeftOutAndLogged)
{
    CBodyRotatedEntity* figure = AddFigure();
    // The script has no face 5 for women.
    figure->BuildFigure(SHumanLook(false, 0xFFFFFFFF, Variant(1, 0xFFFFFFFF), Variant(1, 0xFFFFFFFF), 5));
    m_Session.Step();

    // A part whose animation is not in the script leaves its slot null, so users of GetPart must
    // be ready for that. The other four are built and drawn as usual.
    EXPECT_EQ(figure->GetPart(CBodyRotatedEntity::PART_FACE), nullptr);
    EXPECT_EQ(DrawnParts().size(), 4u);
    EXPECT_NE(AppLog().find("The figure 'body' is drawn without its part 'WomanFace_5_Interface'"),
              std::string::npos);
}

TEST_F(DecorativeEntitiesTest, BodyKilledElsewhereIsForgottenAndLeavesNoFramesToTurn)
{
    CBodyRotatedEntity* figure = AddFigure();
    figure->BuildFigure(SHumanLook());
    m_Session.Step();
    // Kills the part behind the figure's back. The two steps that follow let the manager remove it
    // and the figure drop its reference, so GetPart returns null and not a dead entity.
    figure->GetPart(CBodyRotatedEntity::PART_BODY)->Kill();
    m_Session.Step();
    m_Session.Step();

    EXPECT_EQ(figure->GetPart(CBodyRotatedEntity::PART_BODY), nullptr);
    // The body stands for the whole figure in both queries. Without it they answer 0, even though
    // four other parts still have frames.
    EXPECT_EQ(figure->GetPartsFrame(), 0);
    EXPECT_EQ(figure->GetPartsFrameCount(), 0);
    ExpectRect(figure->m_Rect, {300, 170, 316, 202}); // the last rectangle stays

    m_Session.MoveMouse(305, 180);
    m_Session.Press(KEY_LBUTTON);
    m_Session.Step();
    ASSERT_TRUE(figure->m_bDragging);
    const std::vector<int> frames = PartFrames(*figure);
    // 40 pixels would normally be four frames. With a frame count of 0 there is nothing to wrap
    // around, so the remaining parts must stay as they are.
    m_Session.MoveMouse(345, 180);
    m_Session.Step();
    EXPECT_EQ(PartFrames(*figure), frames);

    figure->BuildFigure(SHumanLook());
    // The new parts take the figure's frame, which is 0 while the body is missing, and not the
    // frame where the other old parts stood.
    EXPECT_EQ(PartFrames(*figure), std::vector<int>(5, 0));
}

TEST_F(DecorativeEntitiesTest, TextBoxOf200By100At400And300PrintsInto300And250To500And350)
{
    struct SCase
    {
        const char* what;
        int align;
        SBox first, last; // the first and last glyph
    };
    // The position is the centre of the box. The two glyphs are 16 wide and 10 high together, so
    // bottom right starts at 500 - 16 = 484 and 350 - 10 = 340, and centred at 400 - 8 = 392 and
    // 300 - 5 = 295.
    const SCase cases[] = {
        {"top left", TEXT_LEFT | TEXT_TOP, {300, 250, 308, 260}, {308, 250, 316, 260}},
        {"bottom right", TEXT_RIGHT | TEXT_BOTTOM, {484, 340, 492, 350}, {492, 340, 500, 350}},
        {"centred both ways", TEXT_CENTER | TEXT_MIDDLE, {392, 295, 400, 305}, {400, 295, 408, 305}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* text = new CBestTextEntity();
        text->m_pFont = m_pFont;
        text->m_sText = "ab";
        text->m_nAlign = c.align;
        text->SetBox(200, 100);
        text->SetPosition(400, 300);
        AddAlone(text);

        const std::vector<SQuad> glyphs = QuadsOf(GlyphTexture(*m_pFont));
        ASSERT_EQ(glyphs.size(), 2u);
        const SBox first = BoxOf(glyphs[0]), last = BoxOf(glyphs[1]);
        EXPECT_FLOAT_EQ(first.x1, c.first.x1);
        EXPECT_FLOAT_EQ(first.y1, c.first.y1);
        EXPECT_FLOAT_EQ(first.x2, c.first.x2);
        EXPECT_FLOAT_EQ(first.y2, c.first.y2);
        EXPECT_FLOAT_EQ(last.x1, c.last.x1);
        EXPECT_FLOAT_EQ(last.y1, c.last.y1);
        EXPECT_FLOAT_EQ(last.x2, c.last.x2);
        EXPECT_FLOAT_EQ(last.y2, c.last.y2);
        // No step of its own is needed: the next AddAlone steps once, and the old text has to be
        // out of that picture or four glyphs would be counted.
        text->Kill();
    }
}

TEST_F(DecorativeEntitiesTest, TextScaleIsTheEntitysOwnNotItsParents)
{
    struct SCase
    {
        float parentScale, scaleX, scaleY;
        float glyphW, glyphH;
    };
    // A glyph is 8 x 10 and has a single scale for both directions, the larger of the entity's
    // two. Scales 1 and 2 give 16 x 20, and 0.5 and 0.25 give 4 x 5. The parent's scale has no
    // part in it: with 2 counted in, the first case would be 24 x 30.
    const SCase cases[] = {
        {2.0f, 1.5f, 1.5f, 12, 15},
        {0.5f, 1.0f, 2.0f, 16, 20},
        {1.0f, 0.5f, 0.25f, 4, 5},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.parentScale);
        auto* window = new CEntity();
        window->SetScale(c.parentScale);
        Manager().AddEntity(window);
        auto* text = new CBestTextEntity();
        text->m_pFont = m_pFont;
        text->m_sText = "a";
        text->SetParent(window);
        text->SetScaleX(c.scaleX);
        text->SetScaleY(c.scaleY);
        AddAlone(text);

        const std::vector<SQuad> glyphs = QuadsOf(GlyphTexture(*m_pFont));
        ASSERT_EQ(glyphs.size(), 1u);
        const SBox glyph = BoxOf(glyphs[0]);
        EXPECT_FLOAT_EQ(glyph.x2 - glyph.x1, c.glyphW);
        EXPECT_FLOAT_EQ(glyph.y2 - glyph.y1, c.glyphH);
        EXPECT_FLOAT_EQ(m_pFont->GetScale(), 1.0f) << "the shared font gets its scale back";
        // Only the window is killed, and the text goes with its parent. If it stayed, the next
        // case would find two glyphs.
        window->Kill();
    }
}

TEST_F(DecorativeEntitiesTest, TextIsDrawnAsItStandsInWhiteAtTheWorldAlpha)
{
    auto* text = new CBestTextEntity();
    text->m_pFont = m_pFont;
    // Six characters that would shrink or read missing arguments if they were used as a format
    // string. All six must reach the screen.
    text->m_sText = "%s%d%%";
    text->m_nAlign = TEXT_LEFT;
    text->SetPosition(100, 100);
    text->SetAlpha(0.5f);
    // The shared font is left black on purpose: white glyphs show that the text sets its own
    // colour before printing.
    m_pFont->SetColor(0xFF000000);
    AddAlone(text);

    const std::vector<SQuad> glyphs = QuadsOf(GlyphTexture(*m_pFont));
    ASSERT_EQ(glyphs.size(), 6u);
    std::string drawn;
    for (const SQuad& glyph : glyphs)
    {
        // The "%" glyph begins 8 pixels into the 16-pixel texture, so its left edge has the
        // coordinate 0.5. The letters s and d have no glyph and appear as "?".
        drawn += glyph.v[0].tx == 0.5f ? '%' : '?';
        // Alpha 0.5 x 255 is 127.5, cut to 0x7F.
        EXPECT_EQ(glyph.v[0].col, 0x7FFFFFFFu);
    }
    EXPECT_EQ(drawn, "%?%?%%");
    EXPECT_FALSE(text->m_bUpdatable);
}

TEST_F(DecorativeEntitiesTest, ResourceFontDrawsAtThePositionWithoutTheBoxAndNoFontDrawsNothing)
{
    auto* text = new CBestTextEntity();
    text->m_pScriptFont = m_pScriptFont;
    text->SetText("ab");
    text->m_nAlign = TEXT_LEFT;
    text->SetBox(200, 100);
    text->SetPosition(400, 300);
    text->SetScale(2.0f);
    AddAlone(text);

    const std::vector<SQuad> glyphs = QuadsOf(GlyphTexture(*m_pScriptFont));
    ASSERT_EQ(glyphs.size(), 2u);
    const SBox first = BoxOf(glyphs[0]);
    // The box is ignored for a font from the script: with it the text would start at (300, 250).
    // Scale 2 makes the 8 x 10 glyph 16 x 20, ending at (416, 320).
    EXPECT_FLOAT_EQ(first.x1, 400);
    EXPECT_FLOAT_EQ(first.y1, 300);
    EXPECT_FLOAT_EQ(first.x2, 416);
    EXPECT_FLOAT_EQ(first.y2, 320);
    EXPECT_FLOAT_EQ(m_pScriptFont->GetScale(), 1.0f);

    // With both font pointers null the entity stays in the scene and simply draws nothing.
    text->m_pScriptFont = nullptr;
    m_Session.Step();
    EXPECT_TRUE(m_Session.Core().GetQuads().empty());
}

TEST_F(DecorativeEntitiesTest, WaterBandAtZeroCoversTheScreenWithPlainAndMirroredCopies)
{
    auto* water = new CDynamicWaterEntity();
    water->SetPosition(0, 200);
    water->SetAlpha(0.6f);
    AddAlone(water);

    const std::vector<SQuad> copies = m_Session.Core().GetQuads();
    ASSERT_EQ(copies.size(), 4u);
    // The four copies are centred at 0, 800, -800 and -1600, alternately plain and mirrored.
    // Neighbours meet at like edges, for example both own right edges at 400, so the seams match.
    // Together they span -2000 to 1200, which leaves room on the left for the band to move right.
    struct SCopy
    {
        float left, right; // the x of the sprite's own left and right edges
    };
    // Mirrored copies have their own left edge on the right.
    const SCopy expected[] = {{-400, 400}, {1200, 400}, {-400, -1200}, {-2000, -1200}};
    for (std::size_t i = 0; i < copies.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(copies[i].v[0].x, expected[i].left);
        EXPECT_FLOAT_EQ(copies[i].v[1].x, expected[i].right);
        EXPECT_FLOAT_EQ(copies[i].v[0].y, 168);
        EXPECT_FLOAT_EQ(copies[i].v[2].y, 232);
        // Alpha 0.6 x 255 is 153, or 0x99.
        EXPECT_EQ(copies[i].v[0].col, 0x99FFFFFFu);
    }
}

TEST_F(DecorativeEntitiesTest, WaterScrollsTenPixelsASecondAndStartsOverAfter160Seconds)
{
    auto* water = new CDynamicWaterEntity();
    // An x other than 0, to show that StartScroll begins from 0 wherever the band stood.
    water->SetPosition(-400, 200);
    Manager().AddEntity(water);
    water->StartScroll();
    EXPECT_FLOAT_EQ(water->m_fX, 0);
    // Kept as a plain pointer and read again before any step, while the replaced effector is dead
    // but not yet removed.
    CEntity* first = water->m_pScrollEffector.Get();
    water->StartScroll();
    EXPECT_TRUE(first->m_bDead) << "a restart replaces the scroll";

    m_Session.Advance(16.0f);
    EXPECT_NEAR(water->m_fX, 160, 1);
    // 170 seconds in all: after 160 the band has gone 1600 pixels and returns to 0, and 10 more
    // seconds bring it to 100. 1600 is the width of one plain and one mirrored copy, so the
    // picture looks the same before and after the jump.
    m_Session.Advance(154.0f);
    EXPECT_NEAR(water->m_fX, 100, 1);
}

TEST_F(DecorativeEntitiesTest, TwigSwaysFromItsStartAngleByItsSwingAndBack)
{
    // Start angle 0.2, swing 0.3, and 10 seconds for the way there and back. The twig is therefore
    // at 0.2 + 0.3 = 0.5 after 5 seconds, halfway at 0.35 after 2.5 and 7.5, and home at 10.
    auto* twig = new CTwigEntity(0.2f, 0.3f, 10.0f);
    EXPECT_FALSE(twig->m_bUpdatable);
    twig->SetPosition(300, 100);
    twig->SetScale(2.0f);
    Manager().AddEntity(twig);
    const float times[] = {2.5f, 2.5f, 2.5f, 2.5f};
    const float angles[] = {0.35f, 0.5f, 0.35f, 0.2f};
    for (int i = 0; i < 4; ++i)
    {
        m_Session.Advance(times[i]);
        EXPECT_NEAR(twig->m_fAngle, angles[i], 2e-3f) << i;
    }

    twig->SetAlpha(0.2f);
    m_Session.Step();
    const std::vector<SQuad> quads = m_Session.Core().GetQuads();
    ASSERT_EQ(quads.size(), 1u);
    // The twig turns about its hotspot, the top left corner, so that vertex stays at the position
    // whatever the angle.
    EXPECT_NEAR(quads[0].v[0].x, 300, 1e-3f);
    EXPECT_NEAR(quads[0].v[0].y, 100, 1e-3f);
    // The quad may be tilted, so the width is measured along its top edge and not as a difference
    // in x.
    EXPECT_NEAR(std::hypot(quads[0].v[1].x - 300, quads[0].v[1].y - 100), 80, 1e-3f) << "twice 40 wide";
    EXPECT_EQ(quads[0].v[0].col, 0x33FFFFFFu);
}

TEST_F(DecorativeEntitiesTest, TwigSqueezedToNoHeightDrawsNothingRatherThanFullHeight)
{
    auto* twig = new CTwigEntity(0.0f, 0.1f, 8.0f);
    // Only the vertical scale is zero and the horizontal one is untouched, so the entity has to
    // treat this as nothing to draw.
    twig->SetScaleY(0.0f);
    AddAlone(twig);
    EXPECT_TRUE(m_Session.Core().GetQuads().empty());
}

TEST_F(DecorativeEntitiesTest, CloudsStartBesideTheScreenWithRandomDepthSizeAndAlpha)
{
    // A fixed seed makes the random clouds the same on each run with a given C library.
    std::srand(7);
    int left = 0, right = 0;
    for (int i = 0; i < 40; ++i)
    {
        CCloudsEntity cloud;
        SCOPED_TRACE(cloud.m_fX);
        // A cloud starts either in -800 to 0 or in 800 to 1600. One between 0 and 800 lands in the
        // other branch and fails there, as it would pop up in the middle of the screen.
        if (cloud.m_fX <= 0)
        {
            EXPECT_GE(cloud.m_fX, -800);
            ++left;
        }
        else
        {
            EXPECT_GE(cloud.m_fX, 800);
            EXPECT_LE(cloud.m_fX, 1600);
            ++right;
        }
        EXPECT_EQ(cloud.m_fY, 0);
        EXPECT_GE(cloud.m_fDepth, 0.01f);
        EXPECT_LE(cloud.m_fDepth, 0.05f);
        // One random size serves both directions, so clouds are never stretched.
        EXPECT_EQ(cloud.m_fScaleX, cloud.m_fScaleY);
        EXPECT_GE(cloud.m_fScaleX, 0.8f);
        EXPECT_LE(cloud.m_fScaleX, 1.2f);
        EXPECT_GE(cloud.m_fAlpha, 0.5f);
        EXPECT_LE(cloud.m_fAlpha, 1.0f);
        EXPECT_FALSE(cloud.m_bUpdatable);
    }
    // The range checks alone would pass if every cloud came from one side, so both sides must have
    // occurred among the 40.
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
}

} // namespace
