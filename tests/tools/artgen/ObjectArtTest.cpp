#include "artgen/ArtGenerator.h"

#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "kit/Animation.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "platform/HeadlessCore.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace
{

using namespace QLMArtGen;
using QLMFramework::GameDataManager;
using QLMFramework::SDress;
using QLMFramework::SUniqueObject;

const std::string kData = VELMORIN_DATA_DIR;

// The groups the loading screen loads that no window purges: art that several screens hold, or
// that placed objects keep for the whole game, lives in one of these.
const std::set<int> kLastingGroups = {101, 102, 103, 104, 105, 114, 118, 120, 121, 122, 137,
                                      138, 139, 140, 156, 157, 158, 167, 168, 177, 179, 180,
                                      181, 182, 183, 184, 185, 207, 208, 209, 210};

// The atlases the objects of each group are packed into.
const std::map<int, std::string> kObjectAtlases = {
    {101, "IslandBuildings"}, {102, "IslandNature"}, {103, "IslandTotems"}};

// The shipped manifest next to the game data it has to match, read with the game's own readers.
class ObjectArtTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pCore = new QLMPlatform::CHeadlessCore();
        m_pCore->System_SetState(QLMPlatform::CORE_LOGFILE, m_Folder.Path() + "core.log");
        std::vector<std::string> errors;
        m_Catalog = ReadManifest(ARTGEN_MANIFEST, EPacking::LOOSE, errors);
        ASSERT_TRUE(errors.empty()) << errors.front();
        for (const SArtFile& file : m_Catalog.Files)
            for (const SArtEntry& e : file.Entries)
                if (e.eKind == EKind::SPRITE || e.eKind == EKind::ANIMATION)
                    m_Pictures[e.sName] = &e;
        for (const char* map : {"map_hut", "map_tree", "map_totem"})
            ASSERT_TRUE(m_Data.LoadObjectPrototypes(kData + "/Map/" + map + ".xml")) << map;
        ASSERT_TRUE(m_Data.LoadDressCodes(true, kData + "/Dress/dress_man.xml"));
        ASSERT_TRUE(m_Data.LoadDressCodes(false, kData + "/Dress/dress_woman.xml"));
        ASSERT_TRUE(m_Data.LoadLevelList(kData + "/Location/brick.xml", 690));
    }
    void TearDown() override
    {
        m_pShipped.reset();
        if (!m_OldDir.empty())
            std::filesystem::current_path(m_OldDir);
        m_pCore->Release();
    }

    // The resources of the game folder the build wrote, read as the game reads them.
    QLMFramework::ResourceManager& Shipped()
    {
        if (!m_pShipped)
        {
            m_OldDir = std::filesystem::current_path();
            std::filesystem::current_path(ARTGEN_SHIPPED_FOLDER);
            m_pShipped = std::make_unique<QLMFramework::ResourceManager>("data\\Resource\\main.res");
        }
        return *m_pShipped;
    }

    const SArtEntry* Picture(const std::string& name) const
    {
        const auto it = m_Pictures.find(name);
        return it == m_Pictures.end() ? nullptr : it->second;
    }

    QLMTest::CTempFolder m_Folder;
    QLMPlatform::CHeadlessCore* m_pCore = nullptr;
    SCatalog m_Catalog;
    std::map<std::string, const SArtEntry*> m_Pictures;
    GameDataManager m_Data;
    std::filesystem::path m_OldDir;
    std::unique_ptr<QLMFramework::ResourceManager> m_pShipped;
};

// An object draws the sprite its prototype names as the script declares it: the sprite carries
// the prototype's hot spot, the top-left corner of the anchor cell, and is not trimmed, so the
// picture keeps its size round the footprint.
TEST_F(ObjectArtTest, EveryPrototypeSpriteHangsOnThePrototypesHotSpotOverItsFootprint)
{
    int checked = 0;
    for (const auto& prototype : m_Data.m_Prototypes)
    {
        if (prototype->m_sTexture.empty())
            continue;
        SCOPED_TRACE(prototype->m_sTexture);
        const SArtEntry* e = Picture(prototype->m_sTexture);
        ASSERT_NE(e, nullptr) << "no sprite of that name";
        ++checked;
        EXPECT_EQ(e->eKind, EKind::SPRITE);
        EXPECT_TRUE(e->bHasSize) << "a picture of its own";
        EXPECT_FALSE(e->bTrim);
        EXPECT_FALSE(prototype->HasTextureRect()) << "the object takes the sprite whole";
        EXPECT_EQ(e->fHotX, prototype->m_fHotX);
        EXPECT_EQ(e->fHotY, prototype->m_fHotY);
        EXPECT_TRUE(kLastingGroups.count(e->nGroup)) << "group " << e->nGroup;
        EXPECT_GE(e->fHotX, 0.0);
        EXPECT_LT(e->fHotX, e->nWidth);
        EXPECT_GE(e->fHotY, 0.0);
        EXPECT_LT(e->fHotY, e->nHeight);
        // The footprint's columns lie under the picture.
        const double anchorRow = prototype->FindAnchorCell().x;
        EXPECT_GE(e->fHotX - 20.0 * anchorRow, -20.0);
        EXPECT_LE(e->fHotX + 20.0 * (prototype->m_nFieldRows - anchorRow), e->nWidth + 20.0);
    }
    EXPECT_GE(checked, 60);
    const SArtEntry* roof = Picture("Hut_Depot_Eat_Basis_2_Roof");
    ASSERT_NE(roof, nullptr);
    const SArtEntry* stage = Picture("Hut_Depot_Eat_Basis_2");
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(roof->nWidth, stage->nWidth);
    EXPECT_EQ(roof->nHeight, stage->nHeight);
    EXPECT_EQ(roof->fHotX, stage->fHotX);
    EXPECT_EQ(roof->fHotY, stage->fHotY);
}

TEST_F(ObjectArtTest, EveryObjectStandsOnItsAnchorRowAndIsClearAtItsCorners)
{
    for (const auto& prototype : m_Data.m_Prototypes)
    {
        const SArtEntry* e = Picture(prototype->m_sTexture);
        if (!e || prototype->m_Field.empty())
            continue;
        SCOPED_TRACE(e->sName);
        const QLMFramework::CSprite* sprite = Shipped().GetSprite(e->sName);
        ASSERT_NE(sprite, nullptr);
        // The island draws its objects from one texture a group.
        EXPECT_EQ(sprite->GetTexture(), Shipped().GetTexture(kObjectAtlases.at(e->nGroup)));
        float tx = 0.0f, ty = 0.0f, w = 0.0f, h = 0.0f;
        sprite->GetTextureRect(&tx, &ty, &w, &h);
        const QLMPlatform::STexelView texels = m_pCore->Texture_Lock(sprite->GetTexture());
        // The sprite's own rectangle only: around it an atlas holds other pictures.
        auto alpha = [&](int x, int y)
        {
            if (x < 0 || y < 0 || x >= static_cast<int>(w) || y >= static_cast<int>(h))
                return 0u;
            return texels.Texel(static_cast<int>(tx) + x, static_cast<int>(ty) + y) >> 24;
        };
        // Hit tests count a texel above 100 as solid: the ground the object stands on, the row of
        // cells through its anchor, has some; the corners of the picture have none.
        const int columns = static_cast<int>(prototype->m_Field.size());
        const int left =
            static_cast<int>(prototype->m_fHotX) - 20 * static_cast<int>(prototype->FindAnchorCell().x);
        const int top = static_cast<int>(prototype->m_fHotY);
        int solid = 0;
        for (int y = top; y < top + 20; ++y)
            for (int x = left; x < left + 20 * columns; ++x)
                solid += alpha(x, y) > 100;
        EXPECT_GE(solid, 40) << "solid texels on the anchor row";
        const int right = e->nWidth - 1, bottom = e->nHeight - 1;
        EXPECT_EQ(static_cast<int>(w), e->nWidth);
        EXPECT_EQ(static_cast<int>(h), e->nHeight);
        for (const auto& [x, y] : {std::pair{0, 0}, {right, 0}, {0, bottom}, {right, bottom}})
            EXPECT_EQ(alpha(x, y), 0u) << x << "," << y;
    }
}

// The garden draws its growing maize instead of the sown bed, outlined under the mouse like it: the
// pictures keep the bed's whole frame and hot spot.
TEST_F(ObjectArtTest, TheGardensGrowthPicturesTakeTheSownBedsWholeFrame)
{
    const QLMFramework::CSprite* bed = Shipped().GetSprite("Garten");
    ASSERT_NE(bed, nullptr);
    float bedX = 0.0f, bedY = 0.0f;
    bed->GetHotSpot(&bedX, &bedY);
    for (const char* name : {"Maize_0", "Maize_1"})
    {
        SCOPED_TRACE(name);
        const SArtEntry* e = Picture(name);
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->bTrim);
        const QLMFramework::CSprite* growth = Shipped().GetSprite(name);
        ASSERT_NE(growth, nullptr);
        EXPECT_EQ(growth->GetWidth(), 120.0f);
        EXPECT_EQ(growth->GetHeight(), 100.0f);
        float hotX = 0.0f, hotY = 0.0f;
        growth->GetHotSpot(&hotX, &hotY);
        EXPECT_EQ(hotX, bedX);
        EXPECT_EQ(hotY, bedY);
        EXPECT_EQ(growth->GetTexture(), bed->GetTexture());
    }
}

// What the island's objects draw besides their own sprite: the fruit and swaying twigs of palms,
// the shaman fern's blooms, the growing maize, the mill's turning parts, the oven's bread, the
// grass on the camp's rack and the stable's gate, lasso and nest. They live as long as the objects,
// drawn from their neighbours' atlas; the animations run in a loop.
TEST_F(ObjectArtTest, EveryPictureThatObjectsAddLoadsFromALastingAtlas)
{
    struct SAdded
    {
        const char* name;
        EKind kind;
    };
    const SAdded added[] = {
        {"Banan", EKind::SPRITE},           {"Coco", EKind::SPRITE},
        {"FernShamanBloom", EKind::SPRITE}, {"InterfaceBread", EKind::SPRITE},
        {"Maize_0", EKind::SPRITE},         {"Maize_1", EKind::SPRITE},
        {"Maize_2", EKind::ANIMATION},      {"Blades", EKind::ANIMATION},
        {"Interior", EKind::ANIMATION},     {"Wheel", EKind::ANIMATION},
        {"TwigAnim_1", EKind::ANIMATION},   {"TwigAnim_2", EKind::ANIMATION},
        {"TwigAnim_3", EKind::ANIMATION},   {"WellDroplet", EKind::SPRITE},
        {"WellSkin", EKind::SPRITE},        {"CampGrass", EKind::SPRITE},
        {"StableBarrier", EKind::SPRITE},   {"StableLasso", EKind::SPRITE},
        {"StableNest", EKind::SPRITE},
    };
    for (const SAdded& picture : added)
    {
        SCOPED_TRACE(picture.name);
        const SArtEntry* e = Picture(picture.name);
        ASSERT_NE(e, nullptr) << "no picture of that name";
        EXPECT_EQ(e->eKind, picture.kind);
        EXPECT_TRUE(kLastingGroups.count(e->nGroup)) << "group " << e->nGroup;
        ASSERT_TRUE(kObjectAtlases.count(e->nGroup)) << "group " << e->nGroup;
        const HTEXTURE atlas = Shipped().GetTexture(kObjectAtlases.at(e->nGroup));
        if (picture.kind == EKind::SPRITE)
        {
            const QLMFramework::CSprite* sprite = Shipped().GetSprite(picture.name);
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->GetTexture(), atlas);
            continue;
        }
        const QLMFramework::CAnimation* animation = Shipped().GetAnimation(picture.name);
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->GetTexture(), atlas);
        EXPECT_GT(animation->GetFrames(), 1);
        EXPECT_NE(animation->GetMode() & QLMFramework::CAnimation::ANIM_LOOP, 0) << "loops";
        EXPECT_EQ(animation->GetMode() & QLMFramework::CAnimation::ANIM_PINGPONG, 0)
            << "the game sets a plain loop, so the frames must come round by themselves";
    }
}

// The nest's eggs are the whole texture "StableNestEgg" hung on its centre over the nest, which
// hangs on its centre too: the eggs' picture repeats the nest's rim, so both pictures are one size,
// and the eggs stay loaded as long as the nest.
TEST_F(ObjectArtTest, TheNestsEggsAreATextureOfTheirOwnOverTheWholeNest)
{
    const SArtEntry* eggs = nullptr;
    for (const SArtFile& file : m_Catalog.Files)
        for (const SArtEntry& e : file.Entries)
            if (e.sName == "StableNestEgg")
                eggs = &e;
    ASSERT_NE(eggs, nullptr);
    EXPECT_EQ(eggs->eKind, EKind::TEXTURE);
    const SArtEntry* nest = Picture("StableNest");
    ASSERT_NE(nest, nullptr);
    EXPECT_TRUE(nest->bHotCentre);
    EXPECT_EQ(eggs->nWidth, nest->nWidth);
    EXPECT_EQ(eggs->nHeight, nest->nHeight);
    EXPECT_EQ(eggs->nGroup, nest->nGroup);
    const HTEXTURE texture = Shipped().GetTexture("StableNestEgg");
    ASSERT_NE(texture, 0u);
    EXPECT_NE(texture, Shipped().GetTexture(kObjectAtlases.at(nest->nGroup)));
    EXPECT_EQ(m_pCore->Texture_GetWidth(texture, true), eggs->nWidth);
    EXPECT_EQ(m_pCore->Texture_GetHeight(texture, true), eggs->nHeight);
}

// The island's animals draw from the creatures' atlas, in the people's group. The pterodactyl's wings beat
// on and on; a wave and each of the gopher's moves play once, as the game starts the next when one ends,
// and getting up runs forward because the game reverses it to go down.
TEST_F(ObjectArtTest, TheIslandsAnimalsComeFromTheCreaturesAtlasAndOnlyTheWingsLoop)
{
    struct SAnimal
    {
        const char* name;
        bool loops;
    };
    const SAnimal animals[] = {
        {"PterodactylAnimFly", true}, {"WaveAnim", false},       {"MouseAnimSeek", false},
        {"MouseAnimEat", false},      {"MouseAnimGetUp", false},
    };
    const HTEXTURE creatures = Shipped().GetTexture("Creatures");
    ASSERT_NE(creatures, 0u);
    for (const SAnimal& animal : animals)
    {
        SCOPED_TRACE(animal.name);
        const SArtEntry* e = Picture(animal.name);
        ASSERT_NE(e, nullptr) << "no picture of that name";
        EXPECT_EQ(e->eKind, EKind::ANIMATION);
        const QLMFramework::CAnimation* animation = Shipped().GetAnimation(animal.name);
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->GetTexture(), creatures);
        EXPECT_GE(animation->GetFrames(), 4);
        EXPECT_EQ((animation->GetMode() & QLMFramework::CAnimation::ANIM_LOOP) != 0, animal.loops);
        EXPECT_EQ(animation->GetMode() & QLMFramework::CAnimation::ANIM_PINGPONG, 0);
        EXPECT_EQ(animation->GetMode() & QLMFramework::CAnimation::ANIM_REVERSE, 0);
    }
}

// The gopher is mirrored by moving its hot spot x to the frame's width less it: hung on the middle
// across, the mirrored gopher sits on the same mound. Its moves follow each other, so they share a
// frame and a hot spot, and the mound covers its two cells, the one under its point and the one to
// the left, solid enough to see.
TEST_F(ObjectArtTest, TheGophersMovesShareOneFrameHungOnTheMiddleOfItsTwoCells)
{
    const QLMFramework::CAnimation* seek = Shipped().GetAnimation("MouseAnimSeek");
    ASSERT_NE(seek, nullptr);
    float seekX = 0.0f, seekY = 0.0f;
    seek->GetHotSpot(&seekX, &seekY);
    for (const char* name : {"MouseAnimSeek", "MouseAnimEat", "MouseAnimGetUp"})
    {
        SCOPED_TRACE(name);
        const QLMFramework::CAnimation* move = Shipped().GetAnimation(name);
        ASSERT_NE(move, nullptr);
        EXPECT_EQ(move->GetWidth(), seek->GetWidth());
        EXPECT_EQ(move->GetHeight(), seek->GetHeight());
        float hotX = 0.0f, hotY = 0.0f;
        move->GetHotSpot(&hotX, &hotY);
        EXPECT_EQ(hotX, seekX);
        EXPECT_EQ(hotY, seekY);
        EXPECT_EQ(2.0f * hotX, move->GetWidth());
        float tx = 0.0f, ty = 0.0f, w = 0.0f, h = 0.0f;
        move->GetTextureRect(&tx, &ty, &w, &h);
        ASSERT_GE(hotX, 20.0f);
        ASSERT_GE(h - hotY, 10.0f) << "the mound lies below the point";
        const int rows = std::min(20, static_cast<int>(h - hotY));
        const QLMPlatform::STexelView texels = m_pCore->Texture_Lock(move->GetTexture());
        for (const int side : {-1, 1})
        {
            int solid = 0;
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < 20; ++x)
                {
                    const int column =
                        side < 0 ? static_cast<int>(hotX) - 20 + x : static_cast<int>(hotX) + x;
                    solid += (texels.Texel(static_cast<int>(tx) + column, static_cast<int>(ty + hotY) + y) >>
                              24) > 100;
                }
            EXPECT_GE(solid, 80) << (side < 0 ? "the left cell" : "the gopher's own cell");
        }
    }
}

// The pterodactyl and its shadow hang on the flyer's point, so the body lies on the hot spot. The
// nest lays its stone as the whole texture "PterodactylPart" on its centre, and the flight to the
// counter draws the sprite of that name: the same picture hung alike, so the stone does not jump as
// it takes off.
TEST_F(ObjectArtTest, ThePterodactylsBodyAndStoneLieOnTheirHotSpots)
{
    const HTEXTURE stone = Shipped().GetTexture("PterodactylPart");
    ASSERT_NE(stone, 0u);
    EXPECT_NE(stone, Shipped().GetTexture("People"));
    const QLMFramework::CSprite* part = Shipped().GetSprite("PterodactylPart");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetTexture(), stone);
    EXPECT_EQ(part->GetWidth(), static_cast<float>(m_pCore->Texture_GetWidth(stone, true)));
    EXPECT_EQ(part->GetHeight(), static_cast<float>(m_pCore->Texture_GetHeight(stone, true)));
    float hotX = 0.0f, hotY = 0.0f;
    part->GetHotSpot(&hotX, &hotY);
    EXPECT_EQ(2.0f * hotX, part->GetWidth());
    EXPECT_EQ(2.0f * hotY, part->GetHeight());
    const SArtEntry* e = Picture("PterodactylPart");
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(kLastingGroups.count(e->nGroup)) << "group " << e->nGroup;

    for (const QLMFramework::CSprite* picture :
         {part, static_cast<const QLMFramework::CSprite*>(Shipped().GetAnimation("PterodactylAnimFly"))})
    {
        ASSERT_NE(picture, nullptr);
        float tx = 0.0f, ty = 0.0f, w = 0.0f, h = 0.0f;
        picture->GetTextureRect(&tx, &ty, &w, &h);
        picture->GetHotSpot(&hotX, &hotY);
        const QLMPlatform::STexelView texels = m_pCore->Texture_Lock(picture->GetTexture());
        EXPECT_GT(texels.Texel(static_cast<int>(tx + hotX), static_cast<int>(ty + hotY)) >> 24, 100u);
    }
}

// A pick's stroke bursts on the stone, and the burst's entity ends with its last frame: a burst
// that looped or swung back and forth would never end.
TEST_F(ObjectArtTest, TheStoneBurstOfAPickStrokePlaysOnceFromALastingGroup)
{
    const SArtEntry* e = Picture("ManQuarryStoneEffect");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->eKind, EKind::ANIMATION);
    EXPECT_TRUE(kLastingGroups.count(e->nGroup)) << "group " << e->nGroup;
    const QLMFramework::CAnimation* burst = Shipped().GetAnimation("ManQuarryStoneEffect");
    ASSERT_NE(burst, nullptr);
    EXPECT_GT(burst->GetFrames(), 1);
    EXPECT_EQ(burst->GetMode() & QLMFramework::CAnimation::ANIM_LOOP, 0);
    EXPECT_EQ(burst->GetMode() & QLMFramework::CAnimation::ANIM_PINGPONG, 0);
}

// A person's parts are drawn one over the other: each sex's from one texture, the baby's from
// another.
TEST_F(ObjectArtTest, EachFiguresPartsComeFromOneAtlas)
{
    int parts = 0;
    for (const auto& [name, e] : m_Pictures)
    {
        if (e->nGroup != 104 || e->eKind != EKind::ANIMATION)
            continue;
        SCOPED_TRACE(name);
        ++parts;
        const std::string atlas = name.rfind("Man", 0) == 0     ? "ManParts"
                                  : name.rfind("Woman", 0) == 0 ? "WomanParts"
                                                                : "BabyParts";
        const QLMFramework::CAnimation* part = Shipped().GetAnimation(name);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->GetTexture(), Shipped().GetTexture(atlas));
    }
    EXPECT_EQ(parts, 44) << "two bodies, 19 faces, 6 dresses, 12 hairs, 2 ornaments and 3 baby parts";
}

// The figure window fits its hit rectangle to the body's hot spot and frame: the adults' bodies
// keep the figure's whole 140 x 340 frame, untrimmed.
TEST_F(ObjectArtTest, TheAdultBodiesKeepTheFiguresWholeFrame)
{
    for (const char* name : {"ManBodyInterface", "WomanBodyInterface"})
    {
        SCOPED_TRACE(name);
        const QLMFramework::CAnimation* body = Shipped().GetAnimation(name);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetWidth(), 140.0f);
        EXPECT_EQ(body->GetHeight(), 340.0f);
        float hotX = 0.0f, hotY = 0.0f;
        body->GetHotSpot(&hotX, &hotY);
        EXPECT_EQ(hotX, -200.0f);
        EXPECT_EQ(hotY, 30.0f);
    }
}

TEST_F(ObjectArtTest, EveryLookOfTheDressFilesHasItsFigureParts)
{
    struct SSex
    {
        const char* word;
        const std::vector<SDress>& dresses;
        const std::vector<SDress>& hairs;
    };
    const SSex sexes[] = {{"Man", m_Data.m_ManDresses, m_Data.m_ManHairs},
                          {"Woman", m_Data.m_WomanDresses, m_Data.m_WomanHairs}};
    std::set<std::string> names;
    for (const SSex& sex : sexes)
    {
        ASSERT_FALSE(sex.dresses.empty());
        ASSERT_FALSE(sex.hairs.empty());
        for (const SDress& dress : sex.dresses)
            names.insert(std::string(sex.word) + "Dress_" + std::to_string(dress.m_nType) + "_Interface");
        for (const SDress& hair : sex.hairs)
        {
            names.insert(std::string(sex.word) + "HairFront_" + std::to_string(hair.m_nType) + "_Interface");
            names.insert(std::string(sex.word) + "HairBack_" + std::to_string(hair.m_nType) + "_Interface");
            if (hair.m_sCorrection == "bone")
                names.insert("ManHairBone_0_Interface");
            if (hair.m_sCorrection == "flower")
                names.insert("WomanHairFlower_2_Interface");
        }
    }
    EXPECT_EQ(names.size(), 20u) << "three dresses and three hairs a sex, and both ornaments";
    // The parts of one figure are laid over each other frame by frame.
    const SArtEntry* first = Picture(*names.begin());
    ASSERT_NE(first, nullptr);
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        const SArtEntry* e = Picture(name);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->eKind, EKind::ANIMATION);
        EXPECT_EQ(e->nFrames, first->nFrames);
        EXPECT_EQ(e->nWidth, first->nWidth);
        EXPECT_EQ(e->nHeight, first->nHeight);
        EXPECT_EQ(e->fHotX, first->fHotX);
        EXPECT_EQ(e->fHotY, first->fHotY);
        EXPECT_TRUE(kLastingGroups.count(e->nGroup)) << "group " << e->nGroup;
    }
}

// The portrait lays its pictures over each other at one point. Both sexes' faces are drawn at
// one offset and the ornament follows the hair, not the sex, so every adult picture shares one
// frame. The panel, the person's window and the profile screen all show it: the pictures stay
// loaded, drawn from one texture.
TEST_F(ObjectArtTest, EveryPortraitALookCanShowIsALastingSpriteLaidOverItsFellows)
{
    struct SSex
    {
        const char* word;
        bool man;
        const std::vector<SDress>& hairs;
    };
    const SSex sexes[] = {{"Man", true, m_Data.m_ManHairs}, {"Woman", false, m_Data.m_WomanHairs}};
    std::set<std::string> adult;
    for (const SSex& sex : sexes)
    {
        ASSERT_FALSE(sex.hairs.empty());
        const std::string portrait = std::string("Portrait") + sex.word;
        for (int face = 0; face < QLMFramework::SHumanLook::FaceCount(sex.man); ++face)
            adult.insert(portrait + "Face" + std::to_string(face));
        for (const SDress& hair : sex.hairs)
        {
            adult.insert(portrait + "Back" + std::to_string(hair.m_nType));
            adult.insert(portrait + "Front" + std::to_string(hair.m_nType));
            if (hair.m_sCorrection == "bone")
                adult.insert("PortraitManBone");
            if (hair.m_sCorrection == "flower")
                adult.insert("PortraitWomanFlower");
        }
    }
    EXPECT_EQ(adult.size(), 33u) << "7 and 12 faces, three hairs a sex front and back, both ornaments";
    // Each set's pictures are drawn at one point, over each other.
    const std::set<std::string> sets[] = {
        adult,
        {"PortraitBabyFace", "PortraitBabyForelock", "PortraitBabyBow"},
        {"PartIndicator", "PartIndicatorWhite"},
        {"IndicatorMan"},
    };
    const QLMFramework::CSprite* frame = Shipped().GetSprite("IndicatorMan");
    ASSERT_NE(frame, nullptr);
    for (const std::set<std::string>& layers : sets)
    {
        const QLMFramework::CSprite* first = Shipped().GetSprite(*layers.begin());
        ASSERT_NE(first, nullptr) << *layers.begin();
        float firstX = 0.0f, firstY = 0.0f;
        first->GetHotSpot(&firstX, &firstY);
        for (const std::string& name : layers)
        {
            SCOPED_TRACE(name);
            const SArtEntry* e = Picture(name);
            ASSERT_NE(e, nullptr) << "no picture of that name";
            EXPECT_EQ(e->eKind, EKind::SPRITE);
            // Group 1 is loaded at start; the person's window purges 310 and 211 when it closes.
            EXPECT_TRUE(e->nGroup == 1 || kLastingGroups.count(e->nGroup)) << "group " << e->nGroup;
            const QLMFramework::CSprite* sprite = Shipped().GetSprite(name);
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->GetTexture(), frame->GetTexture());
            EXPECT_EQ(sprite->GetWidth(), first->GetWidth());
            EXPECT_EQ(sprite->GetHeight(), first->GetHeight());
            float hotX = 0.0f, hotY = 0.0f;
            sprite->GetHotSpot(&hotX, &hotY);
            EXPECT_EQ(hotX, firstX);
            EXPECT_EQ(hotY, firstY);
        }
    }
}

TEST_F(ObjectArtTest, EveryBricksLevelHasAPictureThatRevealsItselfOnce)
{
    const int levels = m_Data.GetLevelCount(690);
    ASSERT_EQ(levels, 12);
    for (int level = 1; level <= levels; ++level)
    {
        SCOPED_TRACE(level);
        const SArtEntry* e = Picture("Brick_Icon_" + std::to_string(level));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->eKind, EKind::ANIMATION);
        // A finished level's icon starts two frames on: it needs a third frame, and must stop there.
        EXPECT_GE(e->nFrames, 3);
        EXPECT_EQ(e->nMode & 4, 0) << "no loop";
        // The bricks start screen's own group, which it acquires and releases.
        EXPECT_EQ(e->nGroup, 345);
    }
}

} // namespace
