/*
 * Checks a portrait by the quads of the last picture: its frame, the ring of 34 beads that shows
 * how much of a life is lived, and the layers of face, hair and ornament. A portrait is made
 * either from a person's id, and then follows that person, or from a bare look with nobody behind
 * it. Show places it, adds it to the manager and steps the session once, after which the helpers
 * read back sprites, tints and places. People are frozen so that their ages, and with them the
 * expected bead counts, hold still. Loops over cases reuse id 1, so Remove must run before the
 * next case.
 */
#include "tribe/SymbolEntity.h"

#include "ui/UiFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// The fixture's face, hair and ornament pictures; their hot spots are their top-left corners.
const char* const kFaceSprites[] = {
    "PortraitManFace0",   "PortraitWomanFace3",  "PortraitManBack1",    "PortraitManFront1",
    "PortraitWomanBack2", "PortraitWomanFront2", "PortraitBabyFace",    "PortraitBabyForelock",
    "PortraitBabyBow",    "PortraitManBone",     "PortraitWomanFlower",
};

// The tints of the ring's 34 beads when all are lit.
const std::uint32_t kRingColors[] = {
    0xFFFF0000, 0xFFFF1A00, 0xFFFF3400, 0xFFFF4E00, 0xFFFF6800, 0xFFFF8200, 0xFFFFA000,
    0xFFFFAF00, 0xFFFFBE00, 0xFFFFCD00, 0xFFFFDC00, 0xFFFFEB00, 0xFFFFFF00, 0xFFD5FF00,
    0xFFABFF00, 0xFF81FF00, 0xFF57FF00, 0xFF2DFF00, 0xFF00FF00, 0xFF00F72A, 0xFF00EF54,
    0xFF00E77E, 0xFF00DFA8, 0xFF00D7D2, 0xFF00CCFF, 0xFF00AAFF, 0xFF0088FF, 0xFF0066FF,
    0xFF0044FF, 0xFF0022FF, 0xFF0000FF, 0xFF1700FF, 0xFF2E00FF, 0xFF4500FF,
};

// The tint of a picture drawn in its own colours: ornaments and a child's hair take nothing from
// the look's tints.
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
// Hair and skin tints carry an alpha of their own, which the portrait replaces by its own.
constexpr std::uint32_t kHairTint = 0x803C2819, kHairDrawn = 0xFF3C2819;
constexpr std::uint32_t kBodyTint = 0x40C08060, kBodyDrawn = 0xFFC08060;

// Expected points are absolute and hang on this place: an adult's face is 5 left of it and 9
// below, at (195, 309), a child's straight below at (200, 309).
const CVector kAt{200.0f, 300.0f};

// One drawn picture of the face. The defaulted comparison lets whole lists be compared at once, so
// sprite, tint and drawing order are all checked together.
struct SLayer
{
    std::string sprite;
    std::uint32_t color;

    bool operator==(const SLayer&) const = default;
};

// GoogleTest finds this function through the type's namespace and uses it in failure messages,
// where the tint is easier to read in hex.
void PrintTo(const SLayer& layer, std::ostream* out)
{
    *out << layer.sprite << " 0x" << std::hex << layer.color;
}

// The face and hair numbers end up in the sprite names. The correction names an ornament, "bone"
// or "flower", or is "without" for no hair; the tints are the same for every look.
SHumanLook MakeLook(bool man, std::int32_t face, std::int32_t hair, const std::string& correction)
{
    SHumanLook look;
    look.m_bSex = man;
    look.m_nFace = face;
    look.m_nBodyColor = kBodyTint;
    look.m_Hair = SDress{hair, kHairTint, correction};
    return look;
}

// v[0] and v[2] are opposite corners, so their midpoint is the centre however the quad is turned.
CVector Centre(const SQuad& quad)
{
    return CVector((quad.v[0].x + quad.v[2].x) / 2, (quad.v[0].y + quad.v[2].y) / 2);
}

// The direction of the edge from v[0] to v[1] in radians, from -pi to pi; an unturned quad gives
// 0.
float Angle(const SQuad& quad)
{
    return std::atan2(quad.v[1].y - quad.v[0].y, quad.v[1].x - quad.v[0].x);
}

class SymbolEntityTest : public QLMTest::CUiFixture
{
protected:
    // Places the portrait at kAt, hands it to the manager and draws one picture.
    CSymbolEntity* Show(CSymbolEntity* portrait)
    {
        // The step both brings the portrait in and draws the picture that the helpers read.
        portrait->SetWorldPosition(kAt.x, kAt.y);
        Manager().AddEntity(portrait);
        m_Session.Step();
        return portrait;
    }
    // A person of the island whose age and life span stay as set: it is not updated.
    CHumanEntity* AddFrozenPerson(std::int32_t id, float age, float lifeSpan, const SHumanLook& look)
    {
        CHumanEntity* person = m_pWorld->AddHuman({5.0f, 5.0f}, id, age, false, look, "Pat", 1);
        person->SetLifeSpan(lifeSpan);
        person->m_bUpdatable = false;
        return person;
    }
    // The face, hair and ornament drawn in the last picture, in drawing order; each must have its
    // hot spot at the point.
    std::vector<SLayer> FaceLayers(const CVector& hotSpot)
    {
        std::vector<SLayer> layers;
        // The outer loop runs over the picture's quads and not over the sprites, since only that
        // keeps the order in which different sprites were drawn.
        for (const SQuad& quad : m_Session.Core().GetQuads())
        {
            for (const char* sprite : kFaceSprites)
            {
                if (quad.tex != Resources().GetTexture(sprite) || !IsVisible(quad))
                    continue;
                layers.push_back({sprite, quad.v[0].col});
                // The hot spot of these sprites is the top-left corner, so the first vertex is the
                // hot spot on the screen.
                EXPECT_EQ(CVector(quad.v[0].x, quad.v[0].y), hotSpot) << sprite;
            }
        }
        return layers;
    }
    // The tints of the lit beads, in drawing order.
    std::vector<std::uint32_t> LitColors()
    {
        std::vector<std::uint32_t> colors;
        for (const SQuad& quad : QuadsOf("PartIndicatorWhite"))
            colors.push_back(quad.v[0].col);
        return colors;
    }
    // True if no part of a portrait is in the last picture; other things of the scene may still be
    // drawn.
    bool DrewNothing()
    {
        bool nothing = QuadsOf("IndicatorMan").empty() && QuadsOf("PartIndicator").empty() &&
                       QuadsOf("PartIndicatorWhite").empty();
        for (const char* sprite : kFaceSprites)
            nothing = nothing && QuadsOf(sprite).empty();
        return nothing;
    }
    // The step sweeps the portrait away, so the next case finds only its own quads and can use the
    // id again. Look portraits pass an id that nobody bears.
    void Remove(CSymbolEntity* portrait, std::int32_t id)
    {
        portrait->Kill();
        m_pWorld->RemoveHuman(id);
        m_Session.Step();
    }
};

TEST_F(SymbolEntityTest, RingLightsTheWholeYearsLivedOfTheWholeLifeSpan)
{
    struct SCase
    {
        float age, lifeSpan;
        std::size_t lit;
    };
    // Age and life span are both cut to whole years before the division: 21 x 34 / 43 = 16.6 gives
    // 16 beads. With 43.9 left uncut the second case would give 33 instead of 34. At 60 the result
    // of 47 is held to 34, and a life span of 0 lights nothing.
    const SCase cases[] = {
        {21.9f, 43.0f, 16}, // 21 x 34 / 43
        {43.0f, 43.9f, 34}, // the end of life: 43 of 43 whole years
        {60.0f, 43.0f, 34}, // never more than the ring
        {30.0f, 0.0f, 0},   {0.5f, 43.0f, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.age);
        CSymbolEntity* portrait = Show(new CSymbolEntity(AddFrozenPerson(1, c.age, c.lifeSpan, {})->GetId()));
        EXPECT_EQ(QuadsOf("IndicatorMan").size(), 1u);
        // The ring's own 34 beads are drawn whatever the age; the lit ones come as further quads.
        EXPECT_EQ(QuadsOf("PartIndicator").size(), 34u);
        // Beads light from the first one on, so the lit tints are the first part of the full list.
        EXPECT_EQ(LitColors(), std::vector<std::uint32_t>(kRingColors, kRingColors + c.lit));
        Remove(portrait, 1);
    }
}

TEST_F(SymbolEntityTest, BeadsSitAtTheirPlacesTurnedAndTheFaceAtItsOffset)
{
    struct SPlace
    {
        std::size_t index;
        CVector point;
        float angle;
    };
    // The angles are in radians. With 23 beads lit, places 0 and 17 are checked for both kinds of
    // bead, 24 and 33 only for the plain one.
    const SPlace places[] = {
        {0, {213.0f, 271.0f}, 1.55f},
        {17, {173.0f, 343.0f}, -1.7f},
        {24, {221.0f, 335.0f}, -3.0f},
        {33, {219.0f, 275.0f}, -1.51f},
    };
    // 30 x 34 / 43: 23 beads lit.
    CHumanEntity* person = AddFrozenPerson(1, 30.0f, 43.0f, MakeLook(true, 0, 1, ""));
    auto* portrait = new CSymbolEntity(person->GetId());
    portrait->SetAlpha(0.5f);
    Show(portrait);

    const std::vector<SQuad> frame = QuadsOf("IndicatorMan");
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(Centre(frame[0]), kAt);
    const std::vector<SQuad> beads = QuadsOf("PartIndicator");
    const std::vector<SQuad> lit = QuadsOf("PartIndicatorWhite");
    ASSERT_EQ(beads.size(), 34u);
    ASSERT_EQ(lit.size(), 23u);
    for (const SPlace& place : places)
    {
        SCOPED_TRACE(place.index);
        EXPECT_NEAR(Centre(beads[place.index]).x, place.point.x, 1e-3f);
        EXPECT_NEAR(Centre(beads[place.index]).y, place.point.y, 1e-3f);
        EXPECT_NEAR(Angle(beads[place.index]), place.angle, 1e-4f);
        if (place.index < lit.size())
        {
            EXPECT_NEAR(Centre(lit[place.index]).x, place.point.x, 1e-3f);
            EXPECT_NEAR(Angle(lit[place.index]), place.angle, 1e-4f);
        }
    }
    // Every picture at half the portrait's alpha: trunc(0.5 x 255).
    const std::vector<SLayer> layers = FaceLayers({195.0f, 309.0f});
    EXPECT_EQ(layers.size(), 3u);
    // The top byte is the alpha. The look's tints bring 0x80 and 0x40 of their own, so 127 on
    // every layer shows that the portrait's alpha replaced them.
    for (const SLayer& layer : layers)
        EXPECT_EQ(layer.color >> 24, 127u) << layer.sprite;
    for (const std::vector<SQuad>* ring : {&frame, &beads, &lit})
    {
        for (const SQuad& quad : *ring)
            EXPECT_EQ(quad.v[0].col >> 24, 127u);
    }
}

TEST_F(SymbolEntityTest, FaceHairAndOrnamentFollowSexAgeAndHair)
{
    struct SCase
    {
        const char* what;
        bool lookOnly; // a look portrait, with nobody behind it
        float age;
        SHumanLook look;
        CVector hotSpot;
        std::vector<SLayer> layers;
    };
    // The layers run from back to front: back hair, face, front hair, ornament. Below ten whole
    // years, so still at 9.9, the child's face replaces all of it: the boy loses his bone and gets
    // the forelock, and the girl gets her bow even with "without". A look portrait has an adult
    // face, and its age here goes unused.
    const SCase cases[] = {
        {"man",
         false,
         30.0f,
         MakeLook(true, 0, 1, ""),
         {195.0f, 309.0f},
         {{"PortraitManBack1", kHairDrawn},
          {"PortraitManFace0", kBodyDrawn},
          {"PortraitManFront1", kHairDrawn}}},
        {"woman with a flower",
         false,
         30.0f,
         MakeLook(false, 3, 2, "flower"),
         {195.0f, 309.0f},
         {{"PortraitWomanBack2", kHairDrawn},
          {"PortraitWomanFace3", kBodyDrawn},
          {"PortraitWomanFront2", kHairDrawn},
          {"PortraitWomanFlower", kWhite}}},
        {"woman with a bone",
         false,
         30.0f,
         MakeLook(false, 3, 2, "bone"),
         {195.0f, 309.0f},
         {{"PortraitWomanBack2", kHairDrawn},
          {"PortraitWomanFace3", kBodyDrawn},
          {"PortraitWomanFront2", kHairDrawn},
          {"PortraitManBone", kWhite}}},
        {"woman without hair",
         false,
         30.0f,
         MakeLook(false, 3, 2, "without"),
         {195.0f, 309.0f},
         {{"PortraitWomanFace3", kBodyDrawn}}},
        {"boy",
         false,
         5.0f,
         MakeLook(true, 0, 1, "bone"),
         {200.0f, 309.0f},
         {{"PortraitBabyFace", kBodyDrawn}, {"PortraitBabyForelock", kWhite}}},
        {"girl without hair",
         false,
         9.9f,
         MakeLook(false, 3, 2, "without"),
         {200.0f, 309.0f},
         {{"PortraitBabyFace", kBodyDrawn}, {"PortraitBabyBow", kWhite}}},
        // Ten whole years make an adult face.
        {"man of ten",
         false,
         10.0f,
         MakeLook(true, 0, 1, ""),
         {195.0f, 309.0f},
         {{"PortraitManBack1", kHairDrawn},
          {"PortraitManFace0", kBodyDrawn},
          {"PortraitManFront1", kHairDrawn}}},
        {"look of a man with a bone",
         true,
         0.0f,
         MakeLook(true, 0, 1, "bone"),
         {195.0f, 309.0f},
         {{"PortraitManBack1", kHairDrawn},
          {"PortraitManFace0", kBodyDrawn},
          {"PortraitManFront1", kHairDrawn},
          {"PortraitManBone", kWhite}}},
        {"look of a woman without hair",
         true,
         0.0f,
         MakeLook(false, 3, 2, "without"),
         {195.0f, 309.0f},
         {{"PortraitWomanFace3", kBodyDrawn}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CSymbolEntity* portrait =
            c.lookOnly ? Show(new CSymbolEntity(c.look))
                       : Show(new CSymbolEntity(AddFrozenPerson(1, c.age, 43.0f, c.look)->GetId()));
        EXPECT_EQ(FaceLayers(c.hotSpot), c.layers);
        EXPECT_EQ(QuadsOf("IndicatorMan").size(), 1u);
        // Only a portrait with a person behind it has anything to follow, so a look portrait is
        // not updated.
        EXPECT_EQ(portrait->m_bUpdatable, !c.lookOnly);
        if (c.lookOnly)
        {
            // A bare look has no age, so its ring stays unlit.
            EXPECT_TRUE(LitColors().empty());
        }
        Remove(portrait, 1);
    }
}

TEST_F(SymbolEntityTest, RingColorsStepThroughTheRainbowAndFallBackToRed)
{
    struct SCase
    {
        int index;
        std::uint32_t color;
    };
    // The colours come without alpha. Valid indices run to 35, two past the last of the 34 beads;
    // -1 and 36 lie outside and give the first colour, red.
    const SCase cases[] = {{0, 0xFF0000},  {5, 0xFF8200},  {6, 0xFFA000},
                           {35, 0x7300FF}, {-1, 0xFF0000}, {36, 0xFF0000}};
    for (const SCase& c : cases)
        EXPECT_EQ(CSymbolEntity::GetIndicatorColor(c.index), c.color) << c.index;

    // A falling and a rising channel at once.
    std::vector<std::uint32_t> gradient;
    // Each channel moves by its difference divided by the count, cut to a whole number: green
    // falls by 51 / 6 = 8 and blue rises by 255 / 6 = 42, or 0x2A. The end colour itself is not
    // among the six.
    CSymbolEntity::MakeGradient(0x00FF00, 0x00CCFF, 6, gradient);
    EXPECT_EQ(gradient, std::vector<std::uint32_t>(
                            {0xFF00FF00, 0xFF00F72A, 0xFF00EF54, 0xFF00E77E, 0xFF00DFA8, 0xFF00D7D2}));
    // A count of zero must not divide, and it leaves the list as it was, with the six colours of
    // the call before.
    CSymbolEntity::MakeGradient(0xFF0000, 0x0000FF, 0, gradient);
    EXPECT_EQ(gradient.size(), 6u);
}

TEST_F(SymbolEntityTest, SpriteNamesCarryTheLooksNumbersInDecimal)
{
    // Two digits, and different numbers for face and hair, so a mix-up of the two would show in
    // the names.
    const SHumanLook woman = MakeLook(false, 11, 10, "");
    EXPECT_EQ(CSymbolEntity::GetFaceSpriteName(woman), "PortraitWomanFace11");
    EXPECT_EQ(CSymbolEntity::GetBackSpriteName(woman), "PortraitWomanBack10");
    EXPECT_EQ(CSymbolEntity::GetFrontSpriteName(woman), "PortraitWomanFront10");
}

TEST_F(SymbolEntityTest, PortraitOfNobodyStaysEmptyEvenWhenThatIdArrivesLater)
{
    // Nobody bears id 8 when the portrait is made and first drawn. It does not pick up the person
    // who arrives afterwards.
    Show(new CSymbolEntity(8));
    EXPECT_TRUE(DrewNothing());
    AddFrozenPerson(8, 30.0f, 43.0f, MakeLook(true, 0, 1, ""));
    m_Session.Step();
    EXPECT_TRUE(DrewNothing());
}

TEST_F(SymbolEntityTest, PortraitOfAPersonWhoLeftTheIslandKeepsItsLastPicture)
{
    CHumanEntity* person = AddFrozenPerson(1, 21.9f, 43.0f, MakeLook(true, 0, 1, ""));
    Show(new CSymbolEntity(1));
    EXPECT_EQ(LitColors().size(), 16u);

    // The portrait follows its person while it is there.
    person->SetAge(30.0f);
    // Age and look change while the portrait is shown: 30 x 34 / 43 = 23.7 lights 23 beads, and
    // the man's layers give way to the woman's.
    person->SetLook(MakeLook(false, 3, 2, "flower"));
    m_Session.Step();
    const std::vector<SLayer> woman = {{"PortraitWomanBack2", kHairDrawn},
                                       {"PortraitWomanFace3", kBodyDrawn},
                                       {"PortraitWomanFront2", kHairDrawn},
                                       {"PortraitWomanFlower", kWhite}};
    EXPECT_EQ(LitColors().size(), 23u);
    EXPECT_EQ(FaceLayers({195.0f, 309.0f}), woman);

    m_pWorld->RemoveHuman(1);
    // Two steps, so that a picture is drawn with the person already gone.
    m_Session.Step(2);
    EXPECT_EQ(m_pWorld->FindHumanById(1), nullptr);
    // The frame, beads and face all stay as last seen, so the portrait must draw from what it took
    // over earlier and not from the deleted person.
    EXPECT_EQ(QuadsOf("IndicatorMan").size(), 1u);
    EXPECT_EQ(LitColors().size(), 23u);
    EXPECT_EQ(FaceLayers({195.0f, 309.0f}), woman);
}

} // namespace
