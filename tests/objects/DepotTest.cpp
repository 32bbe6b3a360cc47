/*
 * Runs depots on a headless engine and checks them by what they draw and which window they open.
 * The fixture boots the game in a temporary session, adds its own depot prototypes, a profile and
 * an island world, and undoes this afterwards. A test places depots, sets the active profile's
 * cargo through the shared stock pointer and steps a frame. Only then does it read back the quads
 * and lines that the core recorded, since these describe the last frame and not the current stock.
 * The deletion test instead asks a depot to go and inspects the top of the screen stack.
 */
#include "objects/Depot.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/Cargo.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/UniqueObject.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "objects/DeleteWindows.h"
#include "platform/HeadlessCore.h"
#include "support/HeadlessSession.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// The pictures the depots draw, each on a white texture of its own, so a quad's texture tells
// which picture it is. The own sprite and the building pictures overlap in part, so an outline
// shows whose box it follows.
constexpr QLMTest::SWhiteSprite kSprites[] = {
    {"DepotBody", 40, 30, 20, 20},
    {"Hut_Depot_Eat", 30, 40, 10, 30},
    {"Hut_Depot_Eat_Basis_2_Roof", 30, 10, 0, 30},
    {"BasketInDepotEat", 6, 4, 0, 0},
    {"GasipaesInDepotEat", 2, 2, 0, 0},
    {"CoconutInDepotEat", 2, 2, 0, 0},
    {"FishInDepotEat", 2, 2, 0, 0},
    {"EggsInDepotEat", 2, 2, 0, 0},
    {"BreadInDepotEat", 2, 2, 0, 0},
    {"WoodInDepot", 8, 4, 0, 0},
    {"StoneInDepot", 8, 4, 0, 0},
    {"SkinInDepot", 8, 4, 0, 0},
};

// Serves both as amounts of material and, in the pile cases, as numbers of piles. The order wood,
// stones, skins matters because the tables fill it by position, and {} means none of the three.
struct SStock
{
    std::int32_t wood, stones, skins;
};

// A running game on the headless core: an active profile, an island world of 40 x 30 cells and
// the prototypes of the food depot with its stages and of the wood depot, each a single cell.
// Each food depot holds 60 of every food but 40 eggs; each wood depot 100 wood, 100 stones and
// 30 skins.
class DepotTest : public ::testing::Test
{
protected:
    // Ids given to the prototypes that AddPrototype registers; Place looks a depot up by them, so
    // they must differ from each other and from those already in the game data.
    static constexpr std::int32_t kFoodDepotId = 921, kFoodStage1Id = 922, kFoodStage2Id = 923;
    static constexpr std::int32_t kWoodDepotId = 924;

    void SetUp() override
    {
        // The old working directory has to be saved before the change, because the script and text
        // paths below are relative and TearDown must be able to return.
        m_OldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_Session.Folder());
        QLMTest::WriteWhiteSpritesScript(kSprites);
        // The two depot texts are repeated word for word as refusals in the deletion test, so a
        // change here has to be made there too.
        QLMTest::WriteTextFile("data/Text/English.txt", "[HGESTRINGTABLE]\nQ_HUT_DELETE=\"Pull down?\"\n"
                                                        "Q_DEPOT_EAT_DELETE=\"Food stays\"\n"
                                                        "Q_DEPOT_WOOD_DELETE=\"Wood stays\"\n");
        ASSERT_TRUE(m_Session.Boot<CEngine>(
            [](CEngine& engine)
            {
                engine.m_sResourceScript = "data\\Resource\\main.res";
                // The engine gets an opener that yields no audio device, so the tests run without
                // sound.
                engine.m_OpenAudioDevice = [] { return nullptr; };
            }));

        GameDataManager& data = GetGameDataManager();
        // The game data manager outlives a single test, so the count from before the additions
        // tells TearDown where this test's prototypes begin.
        m_nOldPrototypes = data.m_Prototypes.size();
        SCargo food;
        // Eggs come last in FoodOf, so the 40 is the egg storage and the four 60s are bananas,
        // coconuts, fish and bread.
        food.Add(FoodOf(60.0f, 60.0f, 60.0f, 60.0f, 40.0f));
        AddPrototype(kFoodDepotId, HUT_DEPOT_EAT, food);
        AddPrototype(kFoodStage1Id, HUT_DEPOT_EAT_BASIS_1, food);
        AddPrototype(kFoodStage2Id, HUT_DEPOT_EAT_BASIS_2, food);
        AddPrototype(kWoodDepotId, HUT_DEPOT_WOOD, Materials({100, 100, 30}));
        ASSERT_TRUE(data.CreateProfile("Tester", SHumanLook()));
        ASSERT_TRUE(data.SetActiveProfile("Tester"));
        // Points into the active profile, so it is valid only until TearDown clears the profiles.
        // Clearing the cargo makes each test start with empty stores.
        m_pStock = &data.GetActiveProfile()->m_Cargo;
        m_pStock->Clear();

        m_pWorld = new CTerrainEntity();
        m_pWorld->m_bUpdatable = false;
        m_pWorld->SetAlpha(1.0f);
        // The size is in world units: at 20 units a cell, 800 x 600 gives the 40 x 30 cells, which
        // bounds the columns that tests may pass to Place.
        m_pWorld->ResizeGrids(800, 600);
        Manager().AddEntity(m_pWorld);
    }
    void TearDown() override
    {
        // The session goes down first, while the profile and prototypes that the depots work with
        // still exist; only then is the game data taken back.
        m_Session.Shutdown();
        GameDataManager& data = GetGameDataManager();
        data.ClearProfiles();
        // Prototypes are only ever appended by the fixture, so cutting the list to its old length
        // drops exactly those of this test.
        data.m_Prototypes.resize(m_nOldPrototypes);
        std::filesystem::current_path(m_OldCwd);
    }

    EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }

    // The parameter order is bananas, coconuts, fish, bread, eggs, which differs from the order of
    // kFoodCases, where eggs precede bread.
    static SFood FoodOf(float bananas, float coco, float fish, float bread, float eggs)
    {
        SFood food;
        food.AddBananas(bananas);
        food.AddCoco(coco);
        food.AddFish(fish);
        food.AddBake(bread);
        food.AddEggs(eggs);
        return food;
    }
    // Only the three materials are filled in. Tests that also need food add it to the result
    // afterwards.
    static SCargo Materials(const SStock& amounts)
    {
        SCargo cargo;
        cargo.AddWood(amounts.wood);
        cargo.AddStones(amounts.stones);
        cargo.AddSkins(amounts.skins);
        return cargo;
    }
    // The kind decides which sort of depot is placed, and the storage is what one such depot adds
    // to the island's capacity. All share the DepotBody sprite and a field of a single cell.
    static void AddPrototype(std::int32_t id, std::int32_t kind, const SCargo& storage)
    {
        auto prototype = std::make_unique<SUniqueObject>();
        prototype->m_nId = id;
        prototype->m_nKind = kind;
        prototype->m_sTexture = "DepotBody";
        prototype->m_Field = {"X"};
        prototype->m_Resources = storage;
        GetGameDataManager().m_Prototypes.push_back(std::move(prototype));
    }

    // Placed as the island places a finished building, on a cell of the row.
    CObject* Place(std::int32_t id, int column)
    {
        // The row is always 10, so depots standing at the same time need different columns.
        CObject* depot = m_pWorld->PlaceObject(id, CVector(static_cast<float>(column), 10.0f), false);
        EXPECT_NE(depot, nullptr);
        return depot;
    }

    HTEXTURE Texture(const char* sprite)
    {
        // The name must be one listed in kSprites. As no two of those share a texture, comparing
        // textures is enough to identify a picture.
        return m_Session.Engine().m_pResourceManager->GetSprite(sprite)->GetTexture();
    }

    // The top-left corners of the last picture's quads of the sprite, relative to the object.
    std::vector<CVector> Drawn(const char* sprite, CObject& object)
    {
        std::vector<CVector> corners;
        for (const SQuad& quad : m_Session.Core().GetQuads())
        {
            // Matching goes by texture alone, so quads from other depots are included too,
            // measured from this object. A test that expects exact corners therefore keeps just
            // one depot showing the sprite. The corners come in drawing order, and for a sprite
            // hung on (0, 0) the corner is the very place it was drawn at.
            if (quad.tex == Texture(sprite))
                corners.emplace_back(quad.v[0].x - object.GetWorldX(), quad.v[0].y - object.GetWorldY());
        }
        return corners;
    }

    // The last picture's quads of the sprite.
    int Count(const char* sprite)
    {
        // Both iterators must come from the same list, hence the named copy.
        const std::vector<SQuad> quads = m_Session.Core().GetQuads();
        return static_cast<int>(std::count_if(
            quads.begin(), quads.end(), [&](const SQuad& quad) { return quad.tex == Texture(sprite); }));
    }

    // The box round the last picture's outline points, relative to the object; empty without one.
    std::vector<float> OutlineBox(CObject& object)
    {
        std::vector<float> box;
        for (const QLMPlatform::SDrawCall& call : m_Session.Core().GetDrawCalls())
        {
            if (call.kind != QLMPlatform::SDrawCall::LINE)
                continue;
            // Only the start of each line is read, which is enough for a closed outline, where
            // every corner is the start of some line.
            const float x = call.x1 - object.GetWorldX(), y = call.y1 - object.GetWorldY();
            // The first point seeds the box. Starting from zeros instead would pull the depot's
            // own origin into every box.
            if (box.empty())
                box = {x, y, x, y};
            box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
        }
        return box;
    }

    // The window on top of the screen stack, taken off again.
    QLMTest::CHeadlessSession m_Session;
    // The cargo that the depots show and that AskDelete weighs against the storage; tests change
    // it directly between frames.
    SCargo* m_pStock = nullptr;
    CTerrainEntity* m_pWorld = nullptr;

private:
    std::size_t m_nOldPrototypes = 0;
    std::filesystem::path m_OldCwd;
};

// Each food of the stock, where its basket stands and what it shows.
struct SFoodCase
{
    // The name under which GetBasket finds the food's basket.
    const char* pKey;
    // Points to a member of SFood but is called on the SCargo stock, so one table can drive all
    // five foods.
    void (SFood::*add)(float);
    const char* pFoodSprite;
    // The top-left corner relative to the depot, expected for the basket and for the food in it
    // alike.
    CVector basket;
};
const SFoodCase kFoodCases[] = {
    {"banana", &SFood::AddBananas, "GasipaesInDepotEat", CVector(-38.0f, 61.0f)},
    {"coco", &SFood::AddCoco, "CoconutInDepotEat", CVector(2.0f, 61.0f)},
    {"fish", &SFood::AddFish, "FishInDepotEat", CVector(-48.0f, 35.0f)},
    {"eggs", &SFood::AddEggs, "EggsInDepotEat", CVector(-9.0f, 32.0f)},
    {"bread", &SFood::AddBake, "BreadInDepotEat", CVector(27.0f, 40.0f)},
};

// Takes one depot through 0.99, 1.0 and 0.5 of each food, so a basket must appear at exactly one
// and vanish again on the same object. Both the finished depot and its first stage are held to
// this.
TEST_F(DepotTest, ABasketShowsInTheFrameItsFoodReachesOneAndGoesBelowIt)
{
    struct SStage
    {
        std::int32_t id;
        int column;
    };
    const SStage stages[] = {{kFoodDepotId, 5}, {kFoodStage1Id, 20}};
    SCargo& stock = *m_pStock;
    // Clearing first matters because the add methods accumulate. It also leaves a single food in
    // stock, so exactly one basket may be drawn.
    const auto SetStock = [&stock](const SFoodCase& c, float amount)
    {
        stock.Clear();
        (stock.*c.add)(amount);
    };
    for (const SStage& stage : stages)
    {
        CObject* object = Place(stage.id, stage.column);
        ASSERT_NE(object, nullptr);
        auto* depot = dynamic_cast<CDepotEatEntity*>(object);
        ASSERT_NE(depot, nullptr);
        for (const SFoodCase& c : kFoodCases)
        {
            SCOPED_TRACE(testing::Message() << "kind " << depot->GetKind() << ", " << c.pKey);
            SetStock(c, 0.99f);
            m_Session.Step();
            EXPECT_EQ(depot->GetBasket(c.pKey), nullptr);
            EXPECT_TRUE(Drawn(c.pFoodSprite, *depot).empty());

            SetStock(c, 1.0f);
            m_Session.Step();
            EXPECT_NE(depot->GetBasket(c.pKey), nullptr);
            EXPECT_EQ(Drawn(c.pFoodSprite, *depot), std::vector<CVector>{c.basket});
            EXPECT_EQ(Drawn("BasketInDepotEat", *depot), std::vector<CVector>{c.basket});

            SetStock(c, 0.5f);
            m_Session.Step();
            EXPECT_EQ(depot->GetBasket(c.pKey), nullptr);
            EXPECT_TRUE(Drawn(c.pFoodSprite, *depot).empty());
            EXPECT_TRUE(Drawn("BasketInDepotEat", *depot).empty());
        }
        // The first depot must be gone before the next is measured, as Drawn would count the quads
        // of both.
        m_pWorld->RemoveObjectAt(depot->m_Cell);
        m_Session.Step();
    }
}

TEST_F(DepotTest, TheBuildingPictureFlashesWithTheDepot)
{
    m_Session.SetDt(0.01f);
    CObject* depot = Place(kFoodDepotId, 5);
    ASSERT_NE(depot, nullptr);
    m_Session.Step();
    // Returns the last matching quad of the frame, or a default one if the picture was not drawn.
    auto picture = [this]
    {
        SQuad found;
        for (const SQuad& quad : m_Session.Core().GetQuads())
        {
            if (quad.tex == Texture("Hut_Depot_Eat"))
                found = quad;
        }
        return found;
    };

    depot->StartBlink();
    m_Session.Step();
    // At the start the picture adds a grey of 0x33 to its colours instead of being multiplied by
    // it. Half way the grey is 0x19, which is 51 halved to 25, and after 46 frames of 0.01 seconds
    // it is plain white with the normal blend.
    EXPECT_EQ(picture().v[0].col, 0xFF333333u);
    EXPECT_EQ(picture().blend, BLEND_COLORADD | BLEND_ALPHABLEND);
    // The picture takes its colour as the frame's updates begin, before the flash's clock moves
    // on, so it reaches half way a frame after the depot's own sprite.
    m_Session.Step(21);
    EXPECT_EQ(picture().v[0].col, 0xFF191919u) << "half way";
    m_Session.Step(24);
    EXPECT_EQ(picture().v[0].col, 0xFFFFFFFFu) << "over";
    EXPECT_EQ(picture().blend, BLEND_ALPHABLEND);
}

// The expected piles follow the thirds of the storage: any stock shows one, and each full third
// adds another, up to three. With 100 wood of storage, 33 gives one, 34 two and 67 three; 10 of 30
// skins is exactly a third and already gives two. Two depots double the storage, so 67 of 200
// gives two and 19 of 60 skins only one.
TEST_F(DepotTest, TheWoodDepotsPilesFollowHowFullTheWholeIslandsStorageIs)
{
    struct SCase
    {
        int depots;
        SStock stock;
        SStock piles; // on each depot
    };
    const SCase cases[] = {{1, {33, 0, 0}, {1, 0, 0}},   {1, {34, 0, 0}, {2, 0, 0}},
                           {1, {66, 0, 0}, {2, 0, 0}},   {1, {67, 0, 0}, {3, 0, 0}},
                           {1, {0, 1, 0}, {0, 1, 0}},    {1, {0, 100, 30}, {0, 3, 3}},
                           {1, {100, 0, 10}, {3, 0, 2}}, {2, {67, 67, 19}, {2, 2, 1}},
                           {2, {0, 0, 0}, {0, 0, 0}},    {2, {200, 134, 41}, {3, 3, 3}}};
    // Depots stay standing from case to case and are only added, so the cases must be sorted by
    // their number of depots.
    int depots = 0;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.depots << " depots holding " << c.stock.wood << " wood, "
                                        << c.stock.stones << " stones, " << c.stock.skins << " skins");
        for (; depots < c.depots; ++depots)
            ASSERT_NE(Place(kWoodDepotId, 5 + 10 * depots), nullptr);
        *m_pStock = Materials(c.stock);
        m_Session.Step();
        // Every depot shows the state of the whole island, so the total is the piles of one times
        // the number of depots.
        EXPECT_EQ(Count("WoodInDepot"), c.piles.wood * c.depots);
        EXPECT_EQ(Count("StoneInDepot"), c.piles.stones * c.depots);
        EXPECT_EQ(Count("SkinInDepot"), c.piles.skins * c.depots);
    }
}

TEST_F(DepotTest, ThePilesStandAtTheirPlacesAndGrowByTenPixels)
{
    CObject* depot = Place(kWoodDepotId, 5);
    ASSERT_NE(depot, nullptr);
    *m_pStock = Materials({100, 100, 30});
    m_Session.Step();
    // The comparison includes the drawing order: the lowest pile comes first and each higher one,
    // with a smaller y, is drawn over it.
    EXPECT_EQ(Drawn("WoodInDepot", *depot),
              (std::vector<CVector>{CVector(-14.0f, 45.0f), CVector(-14.0f, 35.0f), CVector(-14.0f, 25.0f)}));
    EXPECT_EQ(Drawn("StoneInDepot", *depot),
              (std::vector<CVector>{CVector(-69.0f, 35.0f), CVector(-69.0f, 25.0f), CVector(-69.0f, 15.0f)}));
    EXPECT_EQ(Drawn("SkinInDepot", *depot),
              (std::vector<CVector>{CVector(35.0f, 45.0f), CVector(35.0f, 35.0f), CVector(35.0f, 25.0f)}));
}

// What counts is the storage left once the depot has gone. With two wood depots 101 wood fits now,
// but the remaining one holds 100, so the request is refused, while exactly 100 still gets the
// question. Each material and food is tried alone past its limit, and the other kind of goods must
// not matter.
TEST_F(DepotTest, PullingADepotDownIsRefusedWhileTheOtherStoresCannotHoldTheStock)
{
    struct SCase
    {
        const char* what;
        std::int32_t id;
        SStock materials;
        SFood food;
        const char* refusal; // null: the delete question
    };
    // Exactly what one food depot stores, so it is the largest stock that still allows the other
    // to go.
    const SFood fullFood = FoodOf(60.0f, 60.0f, 60.0f, 60.0f, 40.0f);
    const SFood noFood = FoodOf(0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    const SCase cases[] = {
        {"wood that fits, whatever the food",
         kWoodDepotId,
         {100, 100, 30},
         FoodOf(999.0f, 999.0f, 999.0f, 999.0f, 999.0f),
         nullptr},
        {"one wood too many", kWoodDepotId, {101, 0, 0}, noFood, "Wood stays"},
        {"one stone too many", kWoodDepotId, {0, 101, 0}, noFood, "Wood stays"},
        {"one skin too many", kWoodDepotId, {0, 0, 31}, noFood, "Wood stays"},
        {"food that fits, whatever the wood", kFoodDepotId, {999, 999, 999}, fullFood, nullptr},
        {"half a banana too many", kFoodDepotId, {}, FoodOf(60.5f, 0.0f, 0.0f, 0.0f, 0.0f), "Food stays"},
        {"one coconut too many", kFoodDepotId, {}, FoodOf(0.0f, 61.0f, 0.0f, 0.0f, 0.0f), "Food stays"},
        {"one fish too many", kFoodDepotId, {}, FoodOf(0.0f, 0.0f, 61.0f, 0.0f, 0.0f), "Food stays"},
        {"one bread too many", kFoodDepotId, {}, FoodOf(0.0f, 0.0f, 0.0f, 61.0f, 0.0f), "Food stays"},
        {"one egg too many", kFoodDepotId, {}, FoodOf(0.0f, 0.0f, 0.0f, 0.0f, 41.0f), "Food stays"},
    };
    // Two of each kind: one of them goes, the other keeps its storage.
    CObject* woodDepot = Place(kWoodDepotId, 5);
    Place(kWoodDepotId, 15);
    CObject* foodDepot = Place(kFoodDepotId, 25);
    Place(kFoodDepotId, 35);
    ASSERT_TRUE(woodDepot && foodDepot);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        *m_pStock = Materials(c.materials);
        m_pStock->Add(c.food);
        (c.id == kWoodDepotId ? woodDepot : foodDepot)->AskDelete();

        // Taking the window off also kills it, so each case finds its own window on top and not
        // the previous one. The height of -110 is compared only for a refusal; the question
        // ignores text and height.
        EXPECT_TRUE(QLMTest::IsDeleteWindow(QLMTest::TakeTopWindow(Manager()),
                                            c.refusal ? "no_delete" : nullptr, c.refusal ? c.refusal : "",
                                            -110.0f));
        m_Session.Step();
    }
}

// The expected boxes begin one pixel left of and above the pictures. A 30 x 40 picture hung on
// (10, 30) covers x from -10 to 20 and y from -30 to 10, giving -11, -31, 20, 10. In the second
// stage the own sprite covers x from -20 to 20 and the roof 0 to 30, so the joint box runs from
// -21 to 30. The point (-15, -25) lies within that box but over neither picture, so nothing may be
// outlined.
TEST_F(DepotTest, AFoodDepotUnderTheMouseIsOutlinedRoundItsBuildingPicture)
{
    struct SCase
    {
        const char* what;
        std::int32_t id;
        CVector mouse;          // from the depot
        std::vector<float> box; // the outline's, from the depot; empty: none
    };
    const SCase cases[] = {
        // Without an own sprite: round the 30 x 40 picture hung on (10, 30).
        {"over the picture", kFoodDepotId, CVector(15.0f, 5.0f), {-11.0f, -31.0f, 20.0f, 10.0f}},
        {"beside the picture", kFoodDepotId, CVector(25.0f, 5.0f), {}},
        // The second stage: its 40 x 30 own sprite on (20, 20) and the roof above it, both outlined
        // wherever the mouse is over either.
        {"over the roof only", kFoodStage2Id, CVector(25.0f, -25.0f), {-21.0f, -31.0f, 30.0f, 10.0f}},
        {"over the own sprite only", kFoodStage2Id, CVector(-15.0f, 5.0f), {-21.0f, -31.0f, 30.0f, 10.0f}},
        {"over neither", kFoodStage2Id, CVector(-15.0f, -25.0f), {}},
    };
    int column = 5;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CObject* depot = Place(c.id, column);
        ASSERT_NE(depot, nullptr);
        // A fresh column for each case keeps the new depot and the mouse away from the place of
        // the one just removed.
        column += 6;
        m_Session.MoveMouse(depot->GetWorldX() + c.mouse.x, depot->GetWorldY() + c.mouse.y);
        m_Session.Step();
        // An empty box stands for no outline, so it doubles as the expectation that the mouse is
        // not over the depot.
        EXPECT_EQ(depot->IsMouseOver(), !c.box.empty());
        EXPECT_EQ(OutlineBox(*depot), c.box);
        m_pWorld->RemoveObjectAt(depot->m_Cell);
    }
}

} // namespace
