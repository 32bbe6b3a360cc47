#include "framework/app/Engine.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "support/GameArtTest.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

namespace
{

using namespace QLMFramework;

// The cloud and every idea a person can think: each a sprite on a texture of its own name, since
// the person's window covers the idea textures whole.
const char* const kIdeas[] = {
    "IdeasBackground",
    "IdeasBuild",
    "IdeasChop",
    "IdeasCollectAll",
    "IdeasCollectBanan",
    "IdeasCollectCoconut",
    "IdeasCollectCorn",
    "IdeasCollectEgg",
    "IdeasDivert",
    "IdeasDrink",
    "IdeasEatBake",
    "IdeasEatBanan",
    "IdeasEatCoco",
    "IdeasEatEggs",
    "IdeasEatFish",
    "IdeasEatGrass",
    "IdeasFire",
    "IdeasFish",
    "IdeasGame",
    "IdeasGivePutBread",
    "IdeasGivePutMeal",
    "IdeasIll",
    "IdeasIllShaman",
    "IdeasNoEatBake",
    "IdeasNoEatBanan",
    "IdeasNoEatCoco",
    "IdeasNoEatEggs",
    "IdeasNoEatFish",
    "IdeasNoJewel",
    "IdeasNoSkines",
    "IdeasNoStones",
    "IdeasNoToolsAx",
    "IdeasNoToolsBag",
    "IdeasNoToolsBasket",
    "IdeasNoToolsLance",
    "IdeasNoToolsLasso",
    "IdeasNoToolsMolot",
    "IdeasNoToolsPick",
    "IdeasNoWood",
    "IdeasOverloadDepotEat",
    "IdeasOverloadDepotWood",
    "IdeasQuestion",
    "IdeasSleep",
    "IdeasStones",
    "IdeasSwing",
    "IdeasTake",
    "IdeasWalk",
    "IdeasWalkKindergarten",
    "SmileIntercourse",
    "IdeasWantEat",
};
// The other marks a person hangs on itself or draws under itself.
const char* const kMarks[] = {"Choose", "PartLove", "ShadowHuman"};

// The ideas and marks of the game folder the build wrote.
class MarkArtTest : public QLMTest::CGameArtTest
{
protected:
    MarkArtTest() : CGameArtTest(MARK_GAME_FOLDER) {}
};

TEST_F(MarkArtTest, EveryIdeaIsASpriteOnATextureOfItsOwnName)
{
    for (const char* name : kIdeas)
    {
        const CSprite* sprite = Resources().GetSprite(name);
        ASSERT_NE(sprite, nullptr) << name;
        const HTEXTURE texture = Resources().GetTexture(name);
        EXPECT_NE(texture, 0u) << name;
        EXPECT_EQ(sprite->GetTexture(), texture) << name;
    }
}

// The bubble draws the cloud and the idea at one point: both must hang from their middles.
TEST_F(MarkArtTest, EveryIdeaSitsOnTheMiddleOfTheCloud)
{
    for (const char* name : kIdeas)
    {
        const CSprite* sprite = Resources().GetSprite(name);
        ASSERT_NE(sprite, nullptr) << name;
        float x = 0.0f, y = 0.0f;
        sprite->GetHotSpot(&x, &y);
        EXPECT_EQ(x, sprite->GetWidth() / 2) << name;
        EXPECT_EQ(y, sprite->GetHeight() / 2) << name;
    }
}

TEST_F(MarkArtTest, ThePersonsOtherMarksAreInTheGamesArt)
{
    for (const char* name : kMarks)
    {
        const CSprite* sprite = Resources().GetSprite(name);
        ASSERT_NE(sprite, nullptr) << name;
        EXPECT_NE(sprite->GetTexture(), 0u) << name;
    }
}

} // namespace
