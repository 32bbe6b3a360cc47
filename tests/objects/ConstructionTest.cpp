/*
 * Tests how a building site grows: each call of BuildStep adds work, takes the matching share of
 * the materials from the player's cargo and, once the work is done, replaces the site with its
 * next stage. SetUp boots a headless engine on generated sprites, registers prototypes for the
 * stages of a hut and a mill, and links a game controller, an island screen and a world. The tests
 * set a cost on the prototype being built and a stock in the cargo, place a site and step it. They
 * then look at the record, the cargo, the progress bar, the refusal mark or the saved document.
 */
#include "objects/NoBuildEntity.h"
#include "objects/Object.h"
#include "objects/ProgressBuildEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "frontend/PlayScreen.h"
#include "gamedata/BuildProgress.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "gamedata/LevelProgress.h"
#include "gamedata/MiniGameRegistry.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/UniqueObject.h"
#include "kit/ResourceManager.h"
#include "objects/Hut.h"
#include "platform/FilePath.h"
#include "platform/HeadlessCore.h"
#include "support/HeadlessSession.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using QLMFramework::CObject;
using QLMFramework::CVector;
using QLMFramework::SBuildProgress;
using QLMFramework::SUniqueObject;

// The sprites the construction draws, each on a white texture of its own.
struct SSpriteFile
{
    // Serves as file name, texture name and sprite name alike, so the bar test can ask the
    // resource manager for a texture by the sprite's name.
    const char* pName;
    int nWidth, nHeight;
};
// SetUp puts the hot spot in the middle of the picture, at (30, 5) for the bars. The bar test
// counts on both that point and the width of 60.
constexpr SSpriteFile kSprites[] = {
    {"IndicatorBuildEmpty", 60, 10},
    {"IndicatorBuildFull", 60, 10},
    {"CastleNoBuild", 40, 40},
};

// The cost of a stage: what building the stage's target prototype takes.
struct SCost
{
    // Also used for the player's stock, in the same order: wood, stones, skins.
    std::int32_t wood, stones, skins;
};

// A running game on the headless core: an active profile, a game controller with an island screen
// and its world, and the prototypes of a dwelling hut's and a mill's stages.
class ConstructionTest : public ::testing::Test
{
protected:
    // The number in a name is the stage that stands on the island. A site of stage 1 is building
    // stage 2, and a site of stage 2 is building the finished hut.
    static constexpr std::int32_t kHutId = 901, kHutStage1Id = 902, kHutStage2Id = 903;
    static constexpr std::int32_t kMillStage1Id = 904, kMillStage2Id = 905;
    const CVector kCell{5.0f, 6.0f};

    void SetUp() override
    {
        // The files are written under relative paths, so the test moves into the session's folder
        // before it creates any, and remembers where to return.
        m_OldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_Session.Folder());
        std::ostringstream script;
        for (const SSpriteFile& sprite : kSprites)
        {
            const std::string file = std::string("data/Texture/") + sprite.pName + ".png";
            QLMTest::WriteWhiteTexture(file, sprite.nWidth, sprite.nHeight);
            script << "Texture " << sprite.pName << " { filename = \"" << file << "\" }\n"
                   << "Sprite " << sprite.pName << " { texture = " << sprite.pName << " rect = 0, 0, "
                   << sprite.nWidth << ", " << sprite.nHeight << " hotspot = " << sprite.nWidth / 2 << ", "
                   << sprite.nHeight / 2 << " }\n";
        }
        QLMTest::WriteTextFile("data/Resource/main.res", script.str());
        ASSERT_TRUE(m_Session.Boot<QLMFramework::CEngine>(
            [](QLMFramework::CEngine& engine)
            {
                engine.m_sResourceScript = "data\\Resource\\main.res";
                // Opens no sound device, so the tests run without audio.
                engine.m_OpenAudioDevice = [] { return nullptr; };
            }));

        QLMFramework::GameDataManager& data = QLMFramework::GetGameDataManager();
        // The test's prototypes are appended behind the ones already there; TearDown cuts the list
        // back to this length.
        m_nOldPrototypes = data.m_Prototypes.size();
        // A stage's record is made from the prototype it leads to: building the finished hut
        // starts with one of its two stages done.
        AddPrototype(kHutId, QLMFramework::HUT_1, 1);
        // The 0 means that no stage is finished yet when this prototype is the one being built,
        // unlike the finished hut above with its 1.
        AddPrototype(kHutStage1Id, QLMFramework::HUT_1_BASIS_1, 0);
        AddPrototype(kHutStage2Id, QLMFramework::HUT_1_BASIS_2, 0);
        AddPrototype(kMillStage1Id, QLMFramework::MILL_BASIS_1, 0);
        AddPrototype(kMillStage2Id, QLMFramework::MILL_BASIS_2, 0);
        ASSERT_TRUE(data.CreateProfile("Tester", QLMFramework::SHumanLook()));
        ASSERT_TRUE(data.SetActiveProfile("Tester"));
        m_pProfile = data.GetActiveProfile();

        m_pController = new QLMFramework::CPlayScreen();
        Manager().AddEntity(m_pController);
        auto* island = new QLMFramework::CTerrainScreen();
        // The controller has to know the island screen and the screen its world: the mill tests
        // see by this pointer whether the island has been left.
        m_pController->m_pTerrainScreen = island;
        Manager().AddEntity(island);
        m_pWorld = new QLMFramework::CTerrainEntity();
        m_pWorld->SetParent(island);
        // The world does not update by itself, so the changes seen by a test come from its own
        // calls and from the entities it placed.
        m_pWorld->m_bUpdatable = false;
        m_pWorld->ResizeGrids(800, 600);
        island->m_pWorld = m_pWorld;
        Manager().AddEntity(m_pWorld);
    }
    void TearDown() override
    {
        // The session ends first, while the profile and the prototypes that the sites were made
        // from still exist. The working directory goes back last.
        m_Session.Shutdown();
        QLMFramework::GameDataManager& data = QLMFramework::GetGameDataManager();
        data.ClearProfiles();
        data.m_Prototypes.resize(m_nOldPrototypes);
        std::filesystem::current_path(m_OldCwd);
    }

    QLMFramework::EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }

    // Of a building in two stages.
    static void AddPrototype(std::int32_t id, std::int32_t kind, std::int32_t currState)
    {
        auto prototype = std::make_unique<SUniqueObject>();
        prototype->m_nId = id;
        prototype->m_nKind = kind;
        prototype->m_nCurrStateBuild = currState;
        prototype->SetFieldSize(1, 1);
        prototype->m_Field[0][0] = 'X';
        // The refusal mark appears exactly at this offset from the site and the progress bar 50
        // lower, at -110 + 50 = -60. Two tests below expect these numbers.
        prototype->m_fOffProgressBuildX = 10.0f;
        prototype->m_fOffProgressBuildY = -110.0f;
        QLMFramework::GetGameDataManager().m_Prototypes.push_back(std::move(prototype));
    }
    static void SetCost(std::int32_t id, const SCost& cost)
    {
        // Lookups hand out prototypes as const, but the test has to change the cost of one it
        // registered itself. The cost belongs to the stage being built: for a site of stage 1 it
        // is set on the prototype of stage 2.
        auto& prototype =
            const_cast<SUniqueObject&>(*QLMFramework::GetGameDataManager().GetPrototypeById(id));
        prototype.m_BuildCost.Clear();
        prototype.m_BuildCost.AddWood(cost.wood);
        prototype.m_BuildCost.AddStones(cost.stones);
        prototype.m_BuildCost.AddSkins(cost.skins);
    }
    void SetStock(const SCost& stock)
    {
        // Replaces the stock instead of adding to it, so the amounts are exact whatever an earlier
        // case left behind.
        m_pProfile->m_Cargo.Clear();
        m_pProfile->m_Cargo.AddWood(stock.wood);
        m_pProfile->m_Cargo.AddStones(stock.stones);
        m_pProfile->m_Cargo.AddSkins(stock.skins);
    }

    // A site placed as the island places one, with construction start.
    CObject* PlaceSite(std::int32_t prototypeId)
    {
        // The last argument starts the construction and so gives the site its record and bar. With
        // false the object is placed without them, as the save and load test does.
        CObject* site = m_pWorld->PlaceObject(prototypeId, kCell, true);
        EXPECT_NE(site, nullptr);
        return site;
    }

    QLMTest::CHeadlessSession m_Session;
    QLMFramework::SPlayerProfile* m_pProfile = nullptr;
    QLMFramework::CPlayScreen* m_pController = nullptr;
    QLMFramework::CTerrainEntity* m_pWorld = nullptr;

private:
    std::size_t m_nOldPrototypes = 0;
    std::filesystem::path m_OldCwd;
};

TEST_F(ConstructionTest, EachStepTakesItsShareOfTheCostInWholeUnitsAndCarriesTheFraction)
{
    struct SCase
    {
        float work;
        std::vector<int> taken; // units of wood per step
    };
    // A step owes cost times work. At 0.25 that is 2.5 units of 10: the first step takes 2 and
    // carries 0.5, the second owes 3.0 and takes 3, and so on to 10. At 0.1 it is one unit a step,
    // and ten steps must complete the stage although 0.1 has no exact float value.
    const SCase cases[] = {
        {0.25f, {2, 3, 2, 3}},
        {0.1f, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    SetCost(kHutStage2Id, {10, 0, 0});
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.work);
        SetStock({100, 0, 0});
        CObject* site = PlaceSite(kHutStage1Id);
        ASSERT_NE(site, nullptr);
        CObject* next = nullptr;
        for (std::size_t step = 0; step < c.taken.size(); ++step)
        {
            SCOPED_TRACE(step);
            const std::int32_t before = m_pProfile->m_Cargo.GetWood();
            std::string idea;
            // Overwritten in each round, so after the loop it holds the last step's result: the
            // next stage's object, or null if the work did not reach 1.
            next = site->BuildStep(c.work, idea);
            EXPECT_EQ(before - m_pProfile->m_Cargo.GetWood(), c.taken[step]);
            EXPECT_EQ(idea, "");
        }
        ASSERT_NE(next, nullptr) << "the stage's work is done";
        EXPECT_EQ(m_pProfile->m_Cargo.GetWood(), 90);
        // The next stage stands in the same cell as the site it replaced; taking it away frees the
        // cell for the next case.
        m_pWorld->RemoveObjectAt(kCell);
    }
}

TEST_F(ConstructionTest, AMissingMaterialStopsTheStepBeforeItsWorkCounts)
{
    struct SCase
    {
        SCost cost, stock;
        const char* idea;
    };
    // A quarter of 10 owes 2.5 units, which a stock of 0 cannot pay. The first three cases have
    // enough of the other materials, so the idea must name the one that is missing.
    const SCase cases[] = {
        {{10, 0, 0}, {0, 5, 5}, "IdeasNoWood"},
        {{0, 10, 0}, {5, 0, 5}, "IdeasNoStones"},
        {{0, 0, 10}, {5, 5, 0}, "IdeasNoSkines"},
        // Wood is asked for first.
        {{10, 10, 10}, {0, 0, 0}, "IdeasNoWood"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.idea);
        SetCost(kHutStage2Id, c.cost);
        SetStock(c.stock);
        CObject* site = PlaceSite(kHutStage1Id);
        ASSERT_NE(site, nullptr);
        std::string idea;
        EXPECT_EQ(site->BuildStep(0.25f, idea), nullptr);
        EXPECT_EQ(idea, c.idea);
        const SBuildProgress& record = *site->m_pBuildProgress;
        EXPECT_EQ(record.Building, 0.0f);
        // The amounts owed are not kept either. Otherwise repeated attempts with an empty stock
        // would pile up a debt to be paid once material arrives.
        EXPECT_EQ(record.Wood + record.Stones + record.Skines, 0.0f);
        EXPECT_EQ(m_pProfile->m_Cargo.GetWood(), c.stock.wood);
        m_pWorld->RemoveObjectAt(kCell);
    }
}

// Work 0.6 on a stage of 10 wood owes 6 and then 6 again: the second step takes the last 4 units
// and the 2 owed beyond the cost must not count as missing once the stock is empty.
TEST_F(ConstructionTest, AFullyPaidStageIsNotStalledByAnEmptyStock)
{
    SetCost(kHutStage2Id, {10, 0, 0});
    SetStock({10, 0, 0});
    CObject* site = PlaceSite(kHutStage1Id);
    ASSERT_NE(site, nullptr);
    std::string idea;
    EXPECT_EQ(site->BuildStep(0.6f, idea), nullptr);
    EXPECT_EQ(m_pProfile->m_Cargo.GetWood(), 4);

    // The work now comes to 1.2. Anything from 1 upwards ends the stage, so the step returns the
    // next one with the cargo empty.
    CObject* next = site->BuildStep(0.6f, idea);
    EXPECT_EQ(idea, "");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetKind(), QLMFramework::HUT_1_BASIS_2);
    EXPECT_EQ(m_pProfile->m_Cargo.GetWood(), 0);
}

// Work of 0 owes nothing, so the empty stock brings no idea even though the stage has a cost. What
// remains is the bar's alpha going from 0 to 1, and the bar test uses such a step for just that.
TEST_F(ConstructionTest, AStepWithoutWorkDividesByNothingAndOnlyShowsTheBar)
{
    SetCost(kHutStage2Id, {10, 10, 10});
    SetStock({0, 0, 0});
    CObject* site = PlaceSite(kHutStage1Id);
    ASSERT_NE(site, nullptr);
    ASSERT_NE(site->m_pProgressBar, nullptr);
    EXPECT_EQ(site->m_pProgressBar->m_fAlpha, 0.0f);

    std::string idea;
    EXPECT_EQ(site->BuildStep(0.0f, idea), nullptr);
    EXPECT_EQ(idea, "");
    const SBuildProgress& record = *site->m_pBuildProgress;
    EXPECT_EQ(record.Building, 0.0f);
    EXPECT_EQ(record.Wood, 0.0f);
    EXPECT_EQ(record.WoodTimer, 0);
    EXPECT_EQ(site->m_pProgressBar->m_fAlpha, 1.0f);
}

TEST_F(ConstructionTest, EachStageIsReplacedByTheNextAndTheFinishedHutHasNoRecordOrBar)
{
    // Free stages need no stock, so a single step with work 1 completes one.
    SetCost(kHutStage2Id, {0, 0, 0});
    SetCost(kHutId, {0, 0, 0});
    CObject* first = PlaceSite(kHutStage1Id);
    ASSERT_NE(first, nullptr);
    std::string idea;

    CObject* second = first->BuildStep(1.0f, idea);
    ASSERT_NE(second, nullptr);
    // Read before any frame runs, while the replaced object is only marked dead and its pointer
    // can still be used.
    EXPECT_TRUE(first->m_bDead);
    EXPECT_EQ(second->GetKind(), QLMFramework::HUT_1_BASIS_2);
    ASSERT_TRUE(second->IsUnderConstruction());
    // The new record describes the stage after this one: its id is the finished hut's, and its one
    // completed stage comes from that hut's prototype.
    EXPECT_EQ(second->m_pBuildProgress->id, kHutId);
    EXPECT_EQ(second->m_pBuildProgress->CurrState, 1);
    EXPECT_NE(second->m_pProgressBar, nullptr);

    CObject* hut = second->BuildStep(1.0f, idea);
    ASSERT_NE(hut, nullptr);
    EXPECT_TRUE(second->m_bDead);
    EXPECT_NE(dynamic_cast<QLMFramework::CHutEntity*>(hut), nullptr);
    EXPECT_EQ(hut->GetKind(), QLMFramework::HUT_1);
    EXPECT_FALSE(hut->IsUnderConstruction());
    EXPECT_EQ(hut->m_pProgressBar, nullptr);
    EXPECT_EQ(m_pWorld->GetObjectAt(5, 6), hut);
    EXPECT_EQ(idea, "");
}

// Searches the whole document for the first element of that name.
const TiXmlElement* FindElement(const TiXmlElement* element, const char* name)
{
    // Goes depth first: the element itself, then everything inside it, then its next sibling. A
    // null start, such as the missing child of a leaf, skips the loop and gives null, which ends
    // the recursion.
    for (; element; element = element->NextSiblingElement())
    {
        if (element->ValueStr() == name)
            return element;
        if (const TiXmlElement* inner = FindElement(element->FirstChildElement(), name))
            return inner;
    }
    return nullptr;
}

std::string ChildText(const TiXmlElement& element, const char* name)
{
    const TiXmlElement* child = element.FirstChildElement(name);
    // A missing child and one without text both give an empty string, so comparing with an
    // expected value fails cleanly instead of reading through null.
    return child && child->GetText() ? child->GetText() : "";
}

// Leaving for the game saves the island, so the step must be finished first: the work counted
// once, the step's wood taken and the owed half unit kept.
TEST_F(ConstructionTest, TheFirstWorkOnAMillIsCountedOnceAndSavedFinishedBeforeItsGameOpens)
{
    SetCost(kMillStage2Id, {10, 0, 0});
    SetStock({100, 0, 0});
    // Points into the profile, so the same pointer shows below whether the step has opened the
    // game.
    const QLMFramework::SLevelProgress* game = m_pProfile->GetLevelProgress(QLMFramework::MAGIC_PLACE_TAILS);
    ASSERT_NE(game, nullptr);
    ASSERT_FALSE(game->open);
    // The mill's game opens as a plain entry screen.
    struct SRegistryScope
    {
        // The registry outlives the test, while the entry registered below refers to a local
        // counter. Clearing it in a destructor also works when an ASSERT leaves the test early.
        ~SRegistryScope() { QLMFramework::GetMiniGameRegistry().Clear(); }
    } scope;
    int entries = 0;
    QLMFramework::GetMiniGameRegistry().Register(QLMFramework::MAGIC_PLACE_TAILS,
                                                 {[&entries]
                                                  {
                                                      ++entries;
                                                      return new QLMFramework::CScreenEntity("entry");
                                                  },
                                                  nullptr, true});
    CObject* site = PlaceSite(kMillStage1Id);
    ASSERT_NE(site, nullptr);

    std::string idea;
    EXPECT_EQ(site->BuildStep(0.25f, idea), nullptr);
    EXPECT_EQ(site->m_pBuildProgress->Building, 0.25f);
    // A quarter of 10 wood owes 2.5: 2 units leave the cargo, 100 - 2 = 98, and 0.5 stays in the
    // record. The saved document must show the same state, with 2 as WoodTimer and 0.5 as Wood.
    EXPECT_EQ(m_pProfile->m_Cargo.GetWood(), 98);
    EXPECT_TRUE(game->open);
    EXPECT_EQ(m_pController->m_pTerrainScreen, nullptr) << "the island is left for the game";
    EXPECT_EQ(entries, 1);

    TiXmlDocument saved;
    // Loading also proves that the island was saved on leaving, since the test itself does not
    // save it.
    ASSERT_TRUE(saved.LoadFile(QLMPlatform::ResolvePath(m_pProfile->GetSaveFile())));
    const TiXmlElement* record = FindElement(saved.RootElement(), "build_obj");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(ChildText(*record, "Building"), "0.25");
    EXPECT_EQ(ChildText(*record, "WoodTimer"), "2");
    EXPECT_EQ(ChildText(*record, "Wood"), "0.5");
}

TEST_F(ConstructionTest, ASecondMillOpensNoGame)
{
    SetCost(kMillStage2Id, {10, 0, 0});
    SetStock({100, 0, 0});
    // The game counts as open before the first work is done, so the step has no reason to leave
    // the island and only counts its work.
    m_pProfile->GetLevelProgress(QLMFramework::MAGIC_PLACE_TAILS)->open = true;
    CObject* site = PlaceSite(kMillStage1Id);
    ASSERT_NE(site, nullptr);
    std::string idea;
    site->BuildStep(0.25f, idea);
    EXPECT_NE(m_pController->m_pTerrainScreen, nullptr);
    EXPECT_EQ(site->m_pBuildProgress->Building, 0.25f);
}

TEST_F(ConstructionTest, TheBarFillsTheFinishedStagesAndTheCurrentStagesWork)
{
    struct SCase
    {
        std::int32_t siteId;
        float building;
        int width; // of the full picture's clip, of 60 pixels
        const char* what;
    };
    // The width is 60 times the finished stages plus the current work, divided by the two stages:
    // 0.5 / 2 gives 15, 1 / 2 gives 30 and 1.5 / 2 gives 45. At 0 the bar still shows one pixel.
    const SCase cases[] = {
        {kHutStage1Id, 0.0f, 1, "a new building shows a sliver"},
        {kHutStage1Id, 0.5f, 15, "half of the first of two stages"},
        {kHutStage2Id, 0.0f, 30, "the second stage starts half full"},
        {kHutStage2Id, 0.5f, 45, "half of the second stage"},
    };
    const HTEXTURE empty = m_Session.Engine().m_pResourceManager->GetTexture("IndicatorBuildEmpty");
    const HTEXTURE full = m_Session.Engine().m_pResourceManager->GetTexture("IndicatorBuildFull");
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CObject* site = PlaceSite(c.siteId);
        ASSERT_NE(site, nullptr);
        ASSERT_NE(site->m_pProgressBar, nullptr);
        // Set directly, so that the width depends on this number alone and no materials are
        // involved.
        site->m_pBuildProgress->Building = c.building;
        // The bar then keeps the alpha the step gives it instead of fading without the mouse.
        site->m_bUpdatable = false;
        m_Session.Step();
        for (const SQuad& quad : m_Session.Core().GetQuads())
            EXPECT_TRUE(quad.tex != empty && quad.tex != full) << "unseen until hovered or built on";

        std::string idea;
        // A step without work changes neither the record nor the cargo; it only makes the bar
        // visible for the next picture.
        site->BuildStep(0.0f, idea);
        m_Session.Step();
        std::vector<QLMPlatform::SDrawCall> clips;
        for (const QLMPlatform::SDrawCall& call : m_Session.Core().GetDrawCalls())
        {
            if (call.kind == QLMPlatform::SDrawCall::CLIP)
                clips.push_back(call);
        }
        // The first clip limits the full picture to its filled part and the second starts at the
        // origin again, so that later drawing is not cut off. Both are indexed below, so the count
        // has to be right first.
        ASSERT_EQ(clips.size(), 2u);
        const float x = site->m_pProgressBar->GetWorldX();
        const float y = site->m_pProgressBar->GetWorldY();
        // The bar is placed by its hot spot, so its left edge is 30 and its top 5 before the
        // position, cut to whole pixels. In a clip call x2 and y2 hold the width and height, not a
        // second corner.
        EXPECT_EQ(clips[0].x1, std::trunc(x - 30.0f));
        EXPECT_EQ(clips[0].y1, std::trunc(y - 5.0f));
        EXPECT_EQ(clips[0].x2, static_cast<float>(c.width));
        EXPECT_EQ(clips[0].y2, 10.0f);
        EXPECT_EQ(clips[1].x1, 0.0f);
        EXPECT_EQ(clips[1].y1, 0.0f);
        int drawn = 0;
        for (const SQuad& quad : m_Session.Core().GetQuads())
        {
            if (quad.tex != empty && quad.tex != full)
                continue;
            ++drawn;
            // The top byte is the alpha: 0xC8 is 200 of 255, although the bar's own alpha is 1.
            EXPECT_EQ(quad.v[0].col, 0xC8FFFFFFu) << "never fully opaque";
        }
        EXPECT_EQ(drawn, 2);
        m_pWorld->RemoveObjectAt(kCell);
        // One more frame lets the removed site go, so its bar cannot turn up in the pictures of
        // the next case.
        m_Session.Step();
    }
}

TEST_F(ConstructionTest, TheNoBuildMarkFadesInForASecondOutForAnotherAndIsThenRemoved)
{
    struct SCheck
    {
        int frames; // since the previous check, at 0.01 s
        float alpha;
    };
    // Fifty frames of 0.01 s are half a second, so the alpha is checked halfway up, at its peak,
    // halfway down and at the end. The tolerance of 0.011 is a little more than the change of one
    // frame.
    const SCheck checks[] = {{50, 0.5f}, {50, 1.0f}, {50, 0.5f}, {50, 0.0f}};
    m_Session.SetDt(0.01f);
    CObject* site = PlaceSite(kHutStage1Id);
    ASSERT_NE(site, nullptr);
    site->ShowNoBuildMark();
    QLMFramework::CNoBuildEntity* first = site->m_pNoBuildMark;
    site->ShowNoBuildMark();
    QLMFramework::CNoBuildEntity* mark = site->m_pNoBuildMark;
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(first->m_bDead) << "a second refusal starts a new mark";
    EXPECT_EQ(mark->m_pParent, site);
    EXPECT_EQ(mark->m_fX, 10.0f);
    EXPECT_EQ(mark->m_fY, -110.0f);
    // Entities added between frames start updating in the second frame.
    m_Session.Step();
    for (const SCheck& check : checks)
    {
        SCOPED_TRACE(check.alpha);
        m_Session.Step(check.frames);
        // Even at the last check, with the alpha near 0, the mark is still the site's; it goes
        // only in the frames after that.
        ASSERT_EQ(site->m_pNoBuildMark, mark);
        EXPECT_NEAR(mark->m_fAlpha, check.alpha, 0.011f);
    }
    m_Session.Step(2);
    // The site must drop its pointer by itself when the mark is finished, or the next refusal
    // would reach for an entity that is gone.
    EXPECT_EQ(site->m_pNoBuildMark, nullptr);
    m_Session.Step();
    // Compares addresses only. The mark may be deleted by now, so it must not be read.
    for (const QLMFramework::CEntity* entity : Manager().GetEntities())
        EXPECT_NE(entity, mark);
}

TEST_F(ConstructionTest, AHalfBuiltSiteKeepsItsRecordAndBarThroughSaveAndLoad)
{
    SetCost(kHutStage2Id, {10, 4, 0});
    SetStock({100, 100, 0});
    CObject* site = PlaceSite(kHutStage1Id);
    ASSERT_NE(site, nullptr);
    std::string idea;
    site->BuildStep(0.25f, idea);
    site->BuildStep(0.25f, idea);
    TiXmlElement element("object");
    ASSERT_TRUE(site->SaveToXml(element));

    // Placed in another cell without starting construction, so the record and the bar found
    // afterwards can only come from the loaded element.
    CObject* loaded = m_pWorld->PlaceObject(kHutStage1Id, CVector(20.0f, 20.0f), false);
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(loaded->IsUnderConstruction()) << "only the document gives a placed site its record";
    ASSERT_TRUE(loaded->LoadFromXml(element));
    ASSERT_TRUE(loaded->IsUnderConstruction());
    const SBuildProgress& record = *loaded->m_pBuildProgress;
    EXPECT_EQ(record.Building, 0.5f);
    EXPECT_EQ(record.id, kHutStage2Id);
    // Counts the units already taken: two steps owe 2.5 wood each and take 2 and then 3, which
    // leaves no fraction. Of the 4 stones a quarter is 1, so two steps take 2.
    EXPECT_EQ(record.WoodTimer, 5);
    EXPECT_EQ(record.StonesTimer, 2);
    EXPECT_EQ(record.Wood, 0.0f);
    ASSERT_NE(loaded->m_pProgressBar, nullptr);
    EXPECT_EQ(loaded->m_pProgressBar->m_pParent, loaded);
    EXPECT_EQ(loaded->m_pProgressBar->m_fX, 10.0f);
    // The bar is built anew on loading and must get the same place as on a fresh site, 50 below
    // the prototype's offset of -110.
    EXPECT_EQ(loaded->m_pProgressBar->m_fY, -60.0f);
}

} // namespace
