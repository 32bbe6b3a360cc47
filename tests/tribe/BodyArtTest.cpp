/*
 * Loads the body art the build produced and checks that the layers, baskets, loads and dinosaurs
 * have the animations their states call for. The fixture creates entities in a headless session,
 * asks them for parts by state and facing, and gathers shortcomings as text, so one run lists them
 * together. Two kinds of check run on this: presence of each required facing, and agreement of
 * each layer with the bare body in frame count, speed and hot spot. Hot spots are compared last,
 * by animation name, from a second copy of the art in another folder. Entities are dropped as soon
 * as they have been examined.
 */
#include "tribe/PartBodyEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/Enums.h"
#include "kit/Animation.h"
#include "kit/ResourceManager.h"
#include "support/GameArtTest.h"
#include "support/HeadlessSession.h"
#include "tribe/AnimStateBody.h"
#include "tribe/BodyBacketEntity.h"
#include "tribe/BodyDinoEntity.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// Links a facing's mask bit, used to say which facings a part needs, to the direction number used
// to fetch its animation. The numbers skip 1 and 5, so they cannot serve as an index into the
// table.
struct SFacing
{
    int mask;
    int direction;
    const char* word;
};
const SFacing kFacings[] = {
    {CAnimStateBody::MASK_LEFT, 0, "Left"},          {CAnimStateBody::MASK_UP, 2, "Up"},
    {CAnimStateBody::MASK_DOWN, 3, "Down"},          {CAnimStateBody::MASK_LEFT_UP, 4, "LeftUp"},
    {CAnimStateBody::MASK_LEFT_DOWN, 6, "LeftDown"},
};

// A state to look up, a label for reports and the facings that must exist. A facing outside the
// mask is not demanded by the presence tests.
struct SPart
{
    int state; // one of the states the part plays
    const char* what;
    int mask;
};
constexpr int kAll = CAnimStateBody::MASK_ALL;
constexpr int kLeft = CAnimStateBody::MASK_LEFT;
// Drinking takes every facing but down: clearing that bit from the full mask leaves the other four
// in the table to be checked.
const SPart kAdultParts[] = {
    {WALK_STATE, "walk", kAll},
    {CHOP_STATE, "chop", kLeft},
    {EAT_STATE, "eat", kAll},
    {DRINK_STATE, "drink", kAll & ~CAnimStateBody::MASK_DOWN},
    {TAKE_GATHER_STATE, "carry", kAll},
    {GATHER_FRUITS_BANANAS, "gather fruit", kLeft},
    {QUARRY_STONE, "quarry stone", kLeft},
    {BUILD_STATE, "build", kAll},
    {STAMP, "stamp", kAll},
    {CURTSEY, "curtsey", kAll},
    {INTERCOURSE_STATE, "intercourse", kAll},
    {FISH_STATE, "fish", kLeft},
};
const SPart kChildParts[] = {
    {WALK_STATE, "walk", kAll},
    {STAMP, "stamp", kAll},
    {SUCK_DUMMY, "suck dummy", kAll},
};

// The layers and parts that one age has to provide. The part list is a pointer to one of the
// arrays above, so its length travels with it.
struct SAgeGroup
{
    const char* what;
    float age;
    std::vector<std::string> layers;
    const SPart* parts;
    std::size_t partCount;
};
// The ages are passed to BuildParts as examples of a child and an adult. Taking the counts from
// the arrays keeps them right when a part is added.
const SAgeGroup kAgeGroups[] = {
    {"child", 5.0f, {"Body", "Hair"}, kChildParts, std::size(kChildParts)},
    {"adult", 20.0f, {"Body", "Dress", "Hair", "Bone", "Flower"}, kAdultParts, std::size(kAdultParts)},
};

// Each of the basket's parts and the state that shows it with a load.
const SPart kBasketParts[] = {
    {GATHER_FRUITS_BANANAS, "gathering basket", kLeft},
    {TAKE_GATHER_STATE, "carrying basket", kAll},
    {FISH_STATE, "fishing basket", kLeft},
};
// Loads are numbered 0 to 11; the loops use this as an exclusive bound.
constexpr std::int32_t kLoadKinds = 12;
// The one load that is checked in the fishing basket.
constexpr std::int32_t kFish = 4;

// Feeding at a palm and laying eggs need a single facing each. The two feeding states are also
// tested for length.
const SPart kDinoParts[] = {
    {WALK_STATE, "walk", kAll},
    {FEED_TREE, "feed at a palm", kLeft},
    {FEED_GROUND, "feed on the ground", kAll},
    {LAY_EGG_STATE, "lay eggs", CAnimStateBody::MASK_DOWN},
};
// Dinosaur kinds count from 1, unlike loads, so loops over them include this value.
constexpr int kDinoKinds = 2;
// The stable's barrier closes at frame 7 of a meal on the ground and the bite sounds at frame 10.
constexpr int kMealFrames = 11;

// Finds every body animation the layers can ask for in the game folder the build wrote.
class BodyArtTest : public QLMTest::CGameArtTest
{
protected:
    BodyArtTest() : CGameArtTest(BODY_GAME_FOLDER) {}

    // The entity is handed to the manager, which deletes it later. Tests must release it through
    // Drop and not with delete.
    template <class TLayer = CPartBodyEntity> TLayer* Add()
    {
        auto* layer = new TLayer();
        m_Session.Engine().m_pEntityManager->AddEntity(layer);
        return layer;
    }
    // Builds one clothing or body layer without a tint, already registered with the manager.
    CPartBodyEntity* Layer(bool isMan, float age, const std::string& name, int variant)
    {
        CPartBodyEntity* layer = Add();
        layer->BuildParts(isMan, age, name, variant, CAnimStateBody::kUntinted);
        return layer;
    }
    CBodyBacketEntity* Basket(bool isMan)
    {
        auto* basket = Add<CBodyBacketEntity>();
        basket->CreateParts(isMan);
        return basket;
    }
    // Kills the entities and lets the manager delete them, so thousands do not pile up.
    void Drop(std::initializer_list<CEntity*> entities)
    {
        for (CEntity* entity : entities)
            entity->Kill();
        // The pointers passed in must not be used after this step. Anything needed later has to be
        // copied out first, as m_Pairs does with names.
        m_Session.Step();
    }

    // Records every facing of the mask that the part lacks.
    void ExpectFacings(const CAnimStateBody* part, int mask, const std::string& what)
    {
        // A missing part is reported once, not once per facing.
        if (!part)
        {
            m_Missing.push_back(what + ": no part");
            return;
        }
        for (const SFacing& facing : kFacings)
        {
            if ((mask & facing.mask) && !part->GetAnimation(facing.direction))
                m_Missing.push_back(what + " facing " + facing.word);
        }
    }
    // Records every way the animation could not play frame by frame with the bare body's, and keeps
    // the pair for the hot-spot check.
    void ExpectInStep(const CAnimEntity* body, const CAnimEntity* layer, const std::string& what)
    {
        // A missing animation is passed over here, because its absence is what the facing tests
        // report.
        if (!body || !layer)
            return;
        const CAnimation& a = *body->GetAnimation();
        const CAnimation& b = *layer->GetAnimation();
        // Both values matter: a layer of 8 frames on a body of 10 would part from it at the ninth
        // frame, and a different speed would pull them apart sooner.
        if (a.GetFrames() != b.GetFrames() || a.GetSpeed() != b.GetSpeed())
            m_Mismatched.push_back(layer->GetName() + " against " + body->GetName() + " (" + what +
                                   " frames)");
        // Names are stored and not pointers, since the entities are gone by the time hot spots are
        // compared.
        m_Pairs.push_back({body->GetName(), layer->GetName(), what});
    }
    // The packed art trims each picture and moves its hot spot with the cut, so the hot spots are
    // compared in the same art drawn one untrimmed picture per texture, read from its script alone.
    void ExpectSameHotSpots()
    {
        // The resource path below is relative, so the working folder of the whole process changes
        // here. Call this only after everything from the packed art has been built.
        std::filesystem::current_path(BODY_LOOSE_GAME_FOLDER);
        const ResourceManager untrimmed("data\\Resource\\main.res");
        // Gives null both for an unknown name and for a descriptor that is not an animation.
        auto declared = [&untrimmed](const std::string& name)
        { return dynamic_cast<const RAnimation*>(untrimmed.FindDescriptor(RES_ANIMATION, name)); };
        for (const SPair& pair : m_Pairs)
        {
            const RAnimation* body = declared(pair.body);
            const RAnimation* layer = declared(pair.layer);
            // An animation absent from the untrimmed art counts as a mismatch, so a pair cannot
            // drop out of the comparison unnoticed.
            if (!body || !layer)
                m_Mismatched.push_back(pair.layer + " or " + pair.body + " missing untrimmed");
            else if (body->sprite.hotx != layer->sprite.hotx || body->sprite.hoty != layer->sprite.hoty)
                m_Mismatched.push_back(pair.layer + " against " + pair.body + " (" + pair.what +
                                       " hot spot)");
        }
    }
    // Puts the full count first and lists at most 20 faults: 300 of them give "300 in all, first:"
    // and 20 lines.
    static std::string Report(const std::vector<std::string>& faults)
    {
        std::string report = std::to_string(faults.size()) + " in all, first:";
        for (std::size_t i = 0; i < faults.size() && i < 20; ++i)
            report += "\n  " + faults[i];
        return report;
    }

    // Faults are collected and judged at the end of a test, so the first one does not hide the
    // others.
    std::vector<std::string> m_Missing;
    std::vector<std::string> m_Mismatched;
    struct SPair
    {
        std::string body, layer, what;
    };
    // Body and layer animations that were both found, in the order they were examined.
    std::vector<SPair> m_Pairs;
};

// Goes through 42 layers: for each sex, two for the child and five for the adult, in three
// variants each.
TEST_F(BodyArtTest, EveryLayerOfEverySexAndAgeHasEveryFacingOfItsParts)
{
    for (const bool isMan : {true, false})
    {
        for (const SAgeGroup& group : kAgeGroups)
        {
            for (const std::string& name : group.layers)
            {
                for (int variant = 1; variant <= 3; ++variant)
                {
                    CPartBodyEntity* layer = Layer(isMan, group.age, name, variant);
                    for (std::size_t i = 0; i < group.partCount; ++i)
                    {
                        const SPart& part = group.parts[i];
                        // The label identifies the picture to draw, for example "man adult Hair 2
                        // walk facing Up".
                        ExpectFacings(layer->GetPart(part.state), part.mask,
                                      std::string(isMan ? "man " : "woman ") + group.what + " " + name + " " +
                                          std::to_string(variant) + " " + part.what);
                    }
                    Drop({layer});
                }
            }
        }
    }
    EXPECT_TRUE(m_Missing.empty()) << Report(m_Missing);
}

TEST_F(BodyArtTest, EveryBasketAndEveryLoadHasItsFacings)
{
    for (const bool isMan : {true, false})
    {
        const std::string sex = isMan ? "man " : "woman ";
        CBodyBacketEntity* basket = Basket(isMan);
        for (const SPart& part : kBasketParts)
        {
            // The fishing basket is required for women only.
            if (isMan && part.state == FISH_STATE)
                continue;
            ExpectFacings(basket->GetPart(part.state), part.mask, sex + part.what);
        }
        // The gathering and carrying baskets are tried with all twelve loads, 24 combinations for
        // each sex.
        for (const SPart& part : {kBasketParts[0], kBasketParts[1]})
        {
            for (std::int32_t kind = 0; kind < kLoadKinds; ++kind)
            {
                // GetContent is read straight after each CreateContent, so every check sees the
                // load just requested.
                basket->CreateContent(part.state, kind);
                ExpectFacings(basket->GetContent(), part.mask,
                              sex + part.what + " with load " + std::to_string(kind));
            }
        }
        // Fishing is tested apart from the loop above because it needs just one load and one
        // facing.
        if (!isMan)
        {
            basket->CreateContent(FISH_STATE, kFish);
            ExpectFacings(basket->GetContent(), kLeft, sex + "fishing basket with fish");
        }
        Drop({basket});
    }
    EXPECT_TRUE(m_Missing.empty()) << Report(m_Missing);
}

TEST_F(BodyArtTest, EveryDinosaurKindHasEveryFacingOfItsPartsAndMealsLongEnoughToBite)
{
    std::vector<std::string> shortMeals;
    for (int kind = 1; kind <= kDinoKinds; ++kind)
    {
        auto* body = Add<CBodyDinoEntity>();
        body->CreateParts("Dino", kind);
        const std::string dinosaur = "dinosaur " + std::to_string(kind) + " ";
        for (const SPart& part : kDinoParts)
        {
            ExpectFacings(body->GetPart(part.state), part.mask, dinosaur + part.what);
            // Only the two feeding states have a minimum length.
            if (part.state != FEED_TREE && part.state != FEED_GROUND)
                continue;
            for (const SFacing& facing : kFacings)
            {
                const CAnimEntity* meal = body->GetPartAnimation(part.state, facing.direction);
                // Frames count from 0, so frame 10 exists only in a meal of at least 11 frames;
                // one of 10 would end before the bite sounds. A missing meal has been reported by
                // ExpectFacings already.
                if ((part.mask & facing.mask) && meal && meal->GetAnimation()->GetFrames() < kMealFrames)
                    shortMeals.push_back(meal->GetName());
            }
        }
        Drop({body});
    }
    EXPECT_TRUE(m_Missing.empty()) << Report(m_Missing);
    EXPECT_TRUE(shortMeals.empty()) << Report(shortMeals);
}

TEST_F(BodyArtTest, EveryLayerAndLoadSharesTheBareBodysFramesSpeedAndHotSpot)
{
    for (const bool isMan : {true, false})
    {
        for (const SAgeGroup& group : kAgeGroups)
        {
            // The first body variant is the yardstick for every layer of this sex and age,
            // including the other body variants.
            CPartBodyEntity* body = Layer(isMan, group.age, "Body", 1);
            for (const std::string& name : group.layers)
            {
                for (int variant = 1; variant <= 3; ++variant)
                {
                    CPartBodyEntity* layer = Layer(isMan, group.age, name, variant);
                    for (std::size_t i = 0; i < group.partCount; ++i)
                    {
                        // Facings are tried without regard to the part's mask, so art beyond the
                        // required set is compared too wherever both sides have it.
                        for (const SFacing& facing : kFacings)
                        {
                            const int state = group.parts[i].state;
                            ExpectInStep(body->GetPartAnimation(state, facing.direction),
                                         layer->GetPartAnimation(state, facing.direction),
                                         group.parts[i].what);
                        }
                    }
                    Drop({layer});
                }
            }
            // The reference body has to stay alive until the last layer of its group has been
            // compared.
            Drop({body});
        }
        // Baskets are compared with an adult body only, at the age used for the adult group.
        CPartBodyEntity* body = Layer(isMan, 20.0f, "Body", 1);
        CBodyBacketEntity* basket = Basket(isMan);
        for (const SPart& part : kBasketParts)
        {
            for (const SFacing& facing : kFacings)
            {
                const CAnimEntity* bare = body->GetPartAnimation(part.state, facing.direction);
                ExpectInStep(bare, basket->GetPartAnimation(part.state, facing.direction), part.what);
                for (std::int32_t kind = 0; kind < kLoadKinds; ++kind)
                {
                    // Other loads are skipped for the fishing basket, matching the presence test.
                    if (part.state == FISH_STATE && kind != kFish)
                        continue;
                    basket->CreateContent(part.state, kind);
                    // There may be no content for this state, in which case a null goes on to
                    // ExpectInStep and is passed over.
                    const CAnimStateBody* load = basket->GetContent();
                    ExpectInStep(bare, load ? load->GetAnimation(facing.direction) : nullptr,
                                 std::string(part.what) + " load");
                }
            }
        }
        Drop({body, basket});
    }
    // Runs once, after both sexes are finished, because it leaves the process in the other art
    // folder.
    ExpectSameHotSpots();
    // Without the art nothing would be compared at all.
    EXPECT_FALSE(m_Pairs.empty());
    EXPECT_TRUE(m_Mismatched.empty()) << Report(m_Mismatched);
}

} // namespace
