/*
 * Checks game objects from creation to removal in a headless session: which class the factory
 * picks for a prototype's kind, what is saved, when the mouse counts as over an object, and how
 * the outline, flash, progress bar, delete question and shared resources behave. A small fixture
 * boots the session before each test, and a second one adds a tiny texture with known texels so
 * that the expected hits can be worked out by hand. Timed tests set the frame length first, which
 * turns durations into frame counts. Objects given to the entity manager live through frames
 * there, while the others are owned by the test and called directly.
 */
#include "objects/Object.h"

#include "framework/scene/EntityManager.h"
#include "frontend/QuestionScreen.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/UniqueObject.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "objects/Camp.h"
#include "objects/Depot.h"
#include "objects/Garden.h"
#include "objects/Hut.h"
#include "objects/ObjectFactory.h"
#include "objects/Palm.h"
#include "objects/ProgressBuildEntity.h"
#include "objects/Pterodactyl.h"
#include "objects/Stable.h"
#include "objects/Tools.h"
#include "objects/Totem.h"
#include "objects/Well.h"
#include "support/HeadlessSession.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{

using QLMFramework::CEntity;
using QLMFramework::CObject;
using QLMFramework::CSprite;
using QLMFramework::CVector;
using QLMFramework::SUniqueObject;

// GoogleTest builds a new fixture for each test, so every test has its own session. Data reached
// through GetGameDataManager() is not part of the fixture, and a test that changes it has to undo
// the change itself.
class ObjectTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
    // engine without checking the boot again.
    void SetUp() override { ASSERT_TRUE(m_Session.Boot()); }

    QLMTest::CHeadlessSession m_Session;
};

// The id is 7 unless a test overwrites it, which is where the 7 in the factory and saving tests
// comes from. Objects receive the prototype by address, so the tests declare it before the object
// and it is destroyed after it.
SUniqueObject PrototypeOfKind(std::int32_t kind)
{
    SUniqueObject prototype;
    prototype.m_nId = 7;
    prototype.m_nKind = kind;
    return prototype;
}

struct SFactoryCase
{
    std::int32_t kind;
    // A plain function pointer, so that instances of Is<T> and IsPlainObject can stand in the same
    // table.
    bool (*isExpectedClass)(CObject*);
};

// Accepts T and anything derived from T, so it can't tell a plain object from a special one;
// IsPlainObject does that.
template <class T> bool Is(CObject* object)
{
    return dynamic_cast<T*>(object) != nullptr;
}

// Compares the dynamic type exactly, so an object of a derived class fails. A null pointer would
// make typeid throw std::bad_typeid, which is why the caller asserts that the object exists first.
bool IsPlainObject(CObject* object)
{
    return typeid(*object) == typeid(CObject);
}

TEST_F(ObjectTest, TheFactoryMakesTheClassOfThePrototypesKind)
{
    const SFactoryCase cases[] = {
        {QLMFramework::PALM_3_COCO, &Is<QLMFramework::CPalmEntity>},
        {QLMFramework::HUT_1, &Is<QLMFramework::CHutEntity>},
        {QLMFramework::HUT_3, &Is<QLMFramework::CHutEntity>},
        // A dwelling hut's construction stage is a plain object; the shaman hut's stages are not.
        {QLMFramework::HUT_1_BASIS_1, &IsPlainObject},
        {QLMFramework::HUT_SHAMAN_BASIS_2, &Is<QLMFramework::CHutShamanEntity>},
        {QLMFramework::HUT_DEPOT_EAT_BASIS_1, &Is<QLMFramework::CDepotEatEntity>},
        {QLMFramework::HUT_DEPOT_WOOD_BASIS_2, &Is<QLMFramework::CDepotWoodEntity>},
        {QLMFramework::WELL, &Is<QLMFramework::CWellEntity>},
        {QLMFramework::WELL_BASIS_1, &IsPlainObject},
        {QLMFramework::KINDER_GARTEN, &Is<QLMFramework::CKinderGartenEntity>},
        {QLMFramework::STABLE, &Is<QLMFramework::CStableEntity>},
        {QLMFramework::GARTEN, &Is<QLMFramework::CGardenEntity>},
        {QLMFramework::MILL, &Is<QLMFramework::CMillEntity>},
        {QLMFramework::OVEN, &Is<QLMFramework::COvenEntity>},
        {QLMFramework::BRIDGE_BASIS_1, &Is<QLMFramework::CBridgeEntity>},
        {QLMFramework::TOTEM_3_BASIS_2, &Is<QLMFramework::CTotemEntity>},
        {QLMFramework::CAMP, &Is<QLMFramework::CCampEntity>},
        {QLMFramework::SHIPYARD, &Is<QLMFramework::CShipyardEntity>},
        {QLMFramework::WATER_TOWER, &Is<QLMFramework::CWaterTowerEntity>},
        {QLMFramework::SWING, &Is<QLMFramework::CSwingEntity>},
        {QLMFramework::PTERODACTYL_NEST, &Is<QLMFramework::CNestPterodactlyEntity>},
        {QLMFramework::MAGIC_PLACE_PUZZLE, &IsPlainObject},
    };
    for (const SFactoryCase& c : cases)
    {
        // Names the kind in a failure message, since all cases share the same checks.
        SCOPED_TRACE(c.kind);
        const SUniqueObject prototype = PrototypeOfKind(c.kind);
        // The factory returns a raw pointer that the caller must delete. The object is declared
        // after the prototype inside the loop, so it goes first at the end of each round.
        std::unique_ptr<CObject> object(
            QLMFramework::GetObjectFactory().Create(&prototype, 0.70005f, CVector(100.0f, 140.0f)));
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(c.isExpectedClass(object.get()));
        EXPECT_EQ(object->GetKind(), c.kind);
        EXPECT_EQ(object->m_nUniqueId, 7);
        EXPECT_EQ(object->m_fLayer, 10.0f);
        // The swing sits a hair above its own row, over the kindergarten's ground.
        EXPECT_FLOAT_EQ(object->m_fDepth, c.kind == QLMFramework::SWING ? 0.70006f : 0.70005f);
        EXPECT_EQ(object->m_fX, 100.0f);
        EXPECT_EQ(object->m_fY, 140.0f);
    }
}

// Registers a garden for the well's kind. The shared factory gives CWellEntity for that kind, so
// the cast to CGardenEntity can succeed just through the new registration.
TEST_F(ObjectTest, ALaterRegistrationOfAKindReplacesTheClass)
{
    // A factory of the test's own, so the class of a well is not changed in the one that
    // GetObjectFactory() returns.
    QLMFramework::CObjectFactory factory;
    factory.Register(QLMFramework::WELL,
                     [](const SUniqueObject* prototype, float depth, const CVector& position) -> CObject*
                     { return new QLMFramework::CGardenEntity(prototype, depth, position); });
    const SUniqueObject prototype = PrototypeOfKind(QLMFramework::WELL);
    std::unique_ptr<CObject> object(factory.Create(&prototype, 0.0f, CVector(0.0f, 0.0f)));
    EXPECT_NE(dynamic_cast<QLMFramework::CGardenEntity*>(object.get()), nullptr);
}

// Without a prototype to read the kind from, a plain object answers NONE, while the derived
// classes answer a kind of their own.
TEST_F(ObjectTest, KindsOfObjectsWithoutAPrototype)
{
    EXPECT_EQ(CObject().GetKind(), QLMFramework::NONE);
    // The tool passed in is TOOLS_PICK, yet the kind is TOOLS_OBJECT: the kind names the entity,
    // not the tool it holds.
    EXPECT_EQ(QLMFramework::CToolsEntity(QLMFramework::TOOLS_PICK).GetKind(), QLMFramework::TOOLS_OBJECT);
    EXPECT_EQ(QLMFramework::CSkinesEntity().GetKind(), QLMFramework::SKINS);
    EXPECT_EQ(QLMFramework::CGrassEntity().GetKind(), QLMFramework::FERN_HEALTH);
    // Tools lie hidden until they are revealed.
    EXPECT_TRUE(QLMFramework::CToolsEntity(QLMFramework::TOOLS_PICK).m_bHidden);
}

// Compares the whole printed element, so an added attribute or a changed order fails as well as a
// wrong value.
TEST_F(ObjectTest, AFinishedObjectSavesOnlyItsCellAndPrototypeId)
{
    const SUniqueObject prototype = PrototypeOfKind(QLMFramework::WELL);
    CObject object(&prototype, 0.0f, CVector(0.0f, 0.0f));
    // The cell is set apart from the position, which stays at (0, 0); the saved i and j must come
    // from the cell.
    object.SetCell(CVector(12.0f, 34.0f));
    TiXmlElement element("object");

    EXPECT_TRUE(object.SaveToXml(element));

    TiXmlPrinter printer;
    element.Accept(&printer);
    EXPECT_EQ(std::string(printer.CStr()), "<object i=\"12\" j=\"34\" id=\"7\" />\n");
}

// The cargo is read through the prototype's resources: 40 wood put there shows up on the object,
// and an object with no prototype gives a null pointer that callers have to check for.
TEST_F(ObjectTest, AnObjectGivesItsPrototypesStorage)
{
    SUniqueObject prototype = PrototypeOfKind(QLMFramework::HUT_DEPOT_WOOD);
    prototype.m_Resources.AddWood(40);
    const CObject object(&prototype, 0.0f, CVector(0.0f, 0.0f));
    // Fatal, because the next check dereferences the pointer.
    ASSERT_NE(object.GetResourceCargo(), nullptr);
    EXPECT_EQ(object.GetResourceCargo()->GetWood(), 40);
    EXPECT_EQ(CObject().GetResourceCargo(), nullptr);
}

// Objects whose picture is the 4 x 2 cut at (1, 1) of a 6 x 3 texture. The texels around the cut
// are opaque, so a texel read beside the cut shows. Inside the cut, top row: opaque, clear white,
// alpha 1, clear black; bottom row: three clear, then opaque.
class ObjectPictureTest : public ObjectTest
{
protected:
    // Colours are written alpha first: 0xFF at the front is fully opaque, so 0x00FFFFFF is white
    // but clear and 0x01000000 is black with alpha 1.
    static constexpr std::uint32_t kOpaque = 0xFF336699;
    static constexpr std::uint32_t kBorder = 0xFFFFFFFF;

    // The base class has to boot first, since the session's folder and core are used to write and
    // load the picture.
    void SetUp() override
    {
        ObjectTest::SetUp();
        // Row by row, six texels each. The cut starts at index 1 * 6 + 1 = 7, and its second row
        // at index 13.
        const std::uint32_t texels[] = {
            kBorder, kBorder, kBorder,    kBorder,    kBorder, kBorder, //
            kBorder, kOpaque, 0x00FFFFFF, 0x01000000, 0,       kBorder, //
            kBorder, 0,       0,          0,          kOpaque, kBorder,
        };
        const std::string path = m_Session.Folder() + "picture.png";
        QLMTest::WritePng(path, 6, 3, texels);
        m_hTexture = m_Session.Core().Texture_Load(path);
        ASSERT_NE(m_hTexture, 0u);
    }

    // At (100, 100) with the hot spot one texel into the cut: its box is x 99..103, y 99..101,
    // and x 97..101 when it is turned round.
    std::unique_ptr<CObject> MakeObject()
    {
        // Built without a prototype, so the sprite is set by hand. The caller owns the object;
        // tests that step frames use AddObject instead.
        auto object = std::make_unique<CObject>();
        object->m_pSprite = std::make_unique<CSprite>(m_hTexture, 1.0f, 1.0f, 4.0f, 2.0f);
        object->m_pSprite->SetHotSpot(1.0f, 1.0f);
        object->SetPosition(100.0f, 100.0f);
        return object;
    }

    // Objects that live through frames belong to the entity manager.
    CObject* AddObject()
    {
        // Ownership passes to the entity manager here, so the returned pointer is borrowed and
        // must not be deleted.
        CObject* object = MakeObject().release();
        m_Session.Engine().m_pEntityManager->AddEntity(object);
        return object;
    }

    // The mouse as the next direct call sees it.
    void PointAt(float x, float y)
    {
        // Writes the engine's mouse position directly, without a frame. Tests that step frames go
        // through the session's MoveMouse instead.
        m_Session.Engine().m_fMouseX = x;
        m_Session.Engine().m_fMouseY = y;
    }

    // The last quad of the picture's texture drawn in the last picture.
    SQuad LastPictureQuad()
    {
        // Later quads overwrite earlier ones, so the last match wins. The check after the loop
        // reports a picture in which the texture was not drawn at all.
        SQuad found;
        for (const SQuad& quad : m_Session.Core().GetQuads())
        {
            if (quad.tex == m_hTexture)
                found = quad;
        }
        EXPECT_EQ(found.tex, m_hTexture);
        return found;
    }

    HTEXTURE m_hTexture = 0;
};

// Combines the box test with the alpha of the texel under the mouse. The box is half open: its
// left and top edges belong to it, its right and bottom edges don't.
TEST_F(ObjectPictureTest, TheMouseIsOverAnObjectOnlyOverAnOpaqueTexelInsideItsBox)
{
    struct SCase
    {
        float scaleX;
        float x, y;
        bool over;
        const char* what;
    };
    // Upright, (102.5, 100.5) lies 3.5 and 1.5 from the box's corner (99, 99), which is column 3
    // of the bottom row, an opaque texel. Turned round, the columns run backwards from x 97: x 99
    // is 2 further on and reads column 3 - 2 = 1, the clear white texel, where an unmirrored
    // reading would hit the alpha 1 texel in column 2.
    const SCase cases[] = {
        {1.0f, 99.0f, 99.0f, true, "opaque texel at the box's corner"},
        {1.0f, 100.9f, 99.5f, false, "clear texel, white in colour"},
        {1.0f, 101.0f, 99.0f, true, "alpha 1 is not clear"},
        {1.0f, 102.0f, 99.0f, false, "clear black texel"},
        {1.0f, 102.5f, 100.5f, true, "opaque texel at the far corner"},
        {1.0f, 98.9f, 99.0f, false, "left of the box, over an opaque texel beside the cut"},
        {1.0f, 103.0f, 99.0f, false, "the box's right edge lies outside"},
        {1.0f, 99.0f, 101.0f, false, "the box's bottom edge lies outside"},
        {-1.0f, 97.0f, 99.0f, false, "turned round: the clear black texel comes first"},
        {-1.0f, 97.0f, 100.0f, true, "turned round: the bottom row's opaque texel comes first"},
        {-1.0f, 99.0f, 99.0f, false, "turned round: the clear texel, not the faint one beside it"},
        {-1.0f, 100.0f, 99.0f, true, "turned round: the top row's opaque texel comes last"},
        {-1.0f, 101.0f, 99.0f, false, "right of the turned box"},
    };
    // One object serves all cases, so each case sets the scale again instead of relying on the one
    // before.
    const std::unique_ptr<CObject> object = MakeObject();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        object->SetScaleX(c.scaleX);
        PointAt(c.x, c.y);
        EXPECT_EQ(object->IsMouseOver(), c.over);
    }
    // Without its sprite the object can't be hit, even at (99, 99), where the first case found an
    // opaque texel.
    object->ReleaseSprite();
    PointAt(99.0f, 99.0f);
    EXPECT_FALSE(object->IsMouseOver());
}

// Renders the object directly under a parent and looks for line draw calls, which make up the
// outline. The two paused cases keep the mouse on the opaque texel, so just the pause can explain
// a missing outline.
TEST_F(ObjectPictureTest, TheOutlineShowsUnderTheMouseUnlessTheObjectOrItsWorldIsPaused)
{
    struct SCase
    {
        float x, y;
        bool objectPaused, parentPaused;
        bool outlined;
        const char* what;
    };
    const SCase cases[] = {
        {99.0f, 99.0f, false, false, true, "over an opaque texel"},
        {100.9f, 99.5f, false, false, false, "over a clear texel in the box"},
        {99.0f, 99.0f, true, false, false, "the object paused"},
        {99.0f, 99.0f, false, true, false, "its world paused"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Declared before the object, so the child is destroyed before its parent.
        CEntity world;
        // Half alpha on the parent, not on the object, so the colours below also prove that the
        // parent's alpha reaches both the picture and the outline.
        world.SetAlpha(0.5f);
        world.m_bPaused = c.parentPaused;
        const std::unique_ptr<CObject> object = MakeObject();
        object->SetParent(&world);
        object->m_bPaused = c.objectPaused;
        PointAt(c.x, c.y);

        // Each case opens a scene of its own. The later cases expect no lines although the first
        // one draws some, so the count relies on the recorded calls starting afresh here.
        m_Session.Core().Gfx_BeginScene();
        object->Render();

        const auto& calls = m_Session.Core().GetDrawCalls();
        const auto lines = std::count_if(calls.begin(), calls.end(),
                                         [](const QLMPlatform::SDrawCall& call)
                                         { return call.kind == QLMPlatform::SDrawCall::LINE; });
        // Compares presence and not a number, so the outline may be made of any number of lines.
        EXPECT_EQ(lines > 0, c.outlined);
        for (const QLMPlatform::SDrawCall& call : calls)
        {
            // Half the world's alpha: 127 of 255 for the picture, 77 of 155 for the outline.
            if (call.kind == QLMPlatform::SDrawCall::LINE)
                EXPECT_EQ(call.color, 0x4DFFFFFFu);
            else
                EXPECT_EQ(call.quad.v[0].col, 0x7FFFFFFFu);
        }
    }
}

// Follows the flash by the colour and blend mode of the drawn quad. The grey starts at 0x33, which
// is 51, and falls in a line to nothing over 0.4 s; at 0.2 s it is 25.5, cut to 25 or 0x19.
TEST_F(ObjectPictureTest, TheFlashAddsAFadingGreyForPointFourSecondsAndRestartsOnASecondOrder)
{
    m_Session.SetDt(0.01f);
    CObject* object = AddObject();
    // Differs from the flash's blend mode, so the last checks can tell whether the sprite's own
    // mode came back.
    const int ownBlend = BLEND_ALPHABLEND | BLEND_ZWRITE;
    object->m_pSprite->SetBlendMode(ownBlend);
    auto grey = [this] { return LastPictureQuad().v[0].col; };
    auto blend = [this] { return LastPictureQuad().blend; };

    // The timer starts counting in the frame after the order, so that frame shows the full grey.
    object->StartBlink();
    m_Session.Step();
    EXPECT_EQ(blend(), BLEND_COLORADD | BLEND_ALPHABLEND);
    EXPECT_EQ(grey(), 0xFF333333u);
    m_Session.Step(20);
    EXPECT_EQ(grey(), 0xFF191919u) << "half way";

    // Ordered 0.2 s into the first flash. If the timer ran on instead of restarting, the flash
    // would be over long before the 35 frames stepped below.
    object->StartBlink();
    m_Session.Step();
    EXPECT_EQ(grey(), 0xFF333333u);
    m_Session.Step(35);
    EXPECT_EQ(blend(), BLEND_COLORADD | BLEND_ALPHABLEND) << "0.35 s after the second order";
    m_Session.Step(10);
    EXPECT_EQ(blend(), ownBlend) << "0.45 s after the second order";
    EXPECT_EQ(grey(), 0xFFFFFFFFu);
    // The timer pointer is cleared when the flash ends, so null means that no flash is running.
    EXPECT_EQ(object->m_pBlinkTimer, nullptr);
    EXPECT_EQ(object->m_pSprite->GetBlendMode(), ownBlend);
}

// The fade moves 0.01 / 0.5 = 0.02 a frame, up or down, and stops at 0 and 1.
TEST_F(ObjectPictureTest, TheProgressBarFadesInHalfASecondOverTheObjectAndOutElsewhere)
{
    struct SStep
    {
        float x, y;
        int frames;
        float alpha;
        const char* what;
    };
    // The steps build on each other: 25 frames raise the alpha to 0.5, 50 more would reach 1.5 but
    // stop at 1, 25 frames off the picture bring it back to 0.5, and 50 more end at 0. The third
    // step shows that a clear texel inside the box counts as elsewhere.
    const SStep steps[] = {
        {99.0f, 99.0f, 25, 0.5f, "a quarter second over an opaque texel"},
        {99.0f, 99.0f, 50, 1.0f, "held at full"},
        {100.9f, 99.5f, 25, 0.5f, "a quarter second over a clear texel in the box"},
        {200.0f, 200.0f, 50, 0.0f, "held at nothing away from the object"},
    };
    m_Session.SetDt(0.01f);
    CObject* object = AddObject();
    // The bar is linked three ways: its parent is the object, the entity manager updates it, and
    // the object's m_pProgressBar points at it.
    auto* bar = new QLMFramework::CProgressBuildEntity(nullptr);
    bar->SetParent(object);
    m_Session.Engine().m_pEntityManager->AddEntity(bar);
    object->m_pProgressBar = bar;
    // Entities added between frames start updating in the second frame.
    m_Session.Step();
    for (const SStep& step : steps)
    {
        SCOPED_TRACE(step.what);
        m_Session.MoveMouse(step.x, step.y);
        m_Session.Step(step.frames);
        // The tolerance takes up the rounding of summed float steps but not a missed frame, which
        // would be 0.02 off.
        EXPECT_NEAR(bar->m_fAlpha, step.alpha, 1e-3f);
    }
}

// The marked characters make no difference to the hit: the cells written as 0 count as much as X
// and G, while cells just beyond the rectangle on each side don't.
TEST_F(ObjectTest, TheFootprintTestCoversTheWholeFootprintRectangle)
{
    // Two rows along the island's columns, three characters along its rows; the anchor is the
    // first row's middle character, so an object at (5, 5) covers columns 5-6 and rows 4-6.
    SUniqueObject prototype = PrototypeOfKind(QLMFramework::WELL);
    prototype.m_Field = {"0X0", "G00"};
    CObject object(&prototype, 0.0f, CVector(100.0f, 100.0f));
    object.SetCell(CVector(5.0f, 5.0f));
    struct SCase
    {
        int column, row;
        bool over;
    };
    const SCase cases[] = {{5, 4, true},  {5, 5, true},  {6, 6, true},  {6, 4, true}, {4, 5, false},
                           {7, 5, false}, {5, 3, false}, {5, 7, false}, {7, 7, false}};
    auto pointAtCell = [this](int column, int row)
    {
        // Aims at the middle of a cell 20 units wide, away from its edges: column 5 gives 5 * 20 +
        // 10 = 110.
        m_Session.Engine().m_fMouseX = static_cast<float>(column) * 20.0f + 10.0f;
        m_Session.Engine().m_fMouseY = static_cast<float>(row) * 20.0f + 10.0f;
    };

    // The mouse is over the anchor cell, a hit once the world is set, so the missing world alone
    // makes this false.
    pointAtCell(5, 5);
    EXPECT_FALSE(object.IsMouseOverFootprint()) << "without a world";

    auto* world = new QLMFramework::CTerrainEntity();
    m_Session.Engine().m_pEntityManager->AddEntity(world);
    object.m_pTerrain = world;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.column << ", " << c.row);
        pointAtCell(c.column, c.row);
        EXPECT_EQ(object.IsMouseOverFootprint(), c.over);
    }
    // The object was linked to the world by hand and not placed in it, so the link is cut before
    // the object goes out of scope.
    object.m_pTerrain = nullptr;
}

// Tries the answers that must change nothing first, and then lets the real question remove the
// object.
TEST_F(ObjectTest, OnlyAYesToTheDeleteQuestionOfTheObjectAtItsCellPullsItDown)
{
    auto owned = std::make_unique<SUniqueObject>(PrototypeOfKind(QLMFramework::WELL));
    owned->m_nId = 90017;
    owned->m_Field = {"X"};
    // Taken before the pointer is moved into the list. Moving a unique_ptr leaves the prototype at
    // the same address, so this stays valid even if the list reallocates.
    const SUniqueObject* prototype = owned.get();
    auto& prototypes = QLMFramework::GetGameDataManager().m_Prototypes;
    // PlaceObject gets an id and not a prototype, so the prototype has to be in the manager's list
    // before the object is placed.
    prototypes.push_back(std::move(owned));
    auto* world = new QLMFramework::CTerrainEntity();
    m_Session.Engine().m_pEntityManager->AddEntity(world);
    // Sizes are in world units, so this makes 10 by 10 cells of 20, enough for the cell (3, 4).
    world->ResizeGrids(10 * 20, 10 * 20);
    CObject* object = world->PlaceObject(prototype->m_nId, CVector(3.0f, 4.0f), false);
    ASSERT_NE(object, nullptr);
    // Held to ask the session later whether the entity still exists; the raw pointer can't be used
    // once the object is deleted.
    const QLMFramework::CEntityRef held(object);

    // A no to the right question and a yes to another question: name and answer must both fit.
    object->OnQuestionAnswer("delete", false);
    object->OnQuestionAnswer("rename", true);
    EXPECT_FALSE(object->m_bDead);
    // The answer to a question that an object gone from the cell asked.
    CObject stale(prototype, 0.0f, CVector(60.0f, 80.0f));
    stale.m_pTerrain = world;
    stale.SetCell(CVector(3.0f, 4.0f));
    // Same prototype, same cell and a yes, but the world has another object at that cell, so the
    // answer must not pull that one down.
    stale.OnQuestionAnswer("delete", true);
    EXPECT_FALSE(object->m_bDead);

    // The player's answer: the question opens above the island's windows and Enter says yes.
    object->AskDelete();
    m_Session.Step();
    std::vector<QLMFramework::CQuestionScreen*> questions;
    for (CEntity* entity : m_Session.Engine().m_pEntityManager->GetEntities())
    {
        if (auto* question = dynamic_cast<QLMFramework::CQuestionScreen*>(entity))
            questions.push_back(question);
    }
    // Fatal, because the first element is read next. One question is also the most that may open
    // for one call.
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0]->GetName(), "delete");
    EXPECT_EQ(questions[0]->m_fLayer, 43.0f);
    // Thirty frames without an answer: the open question alone doesn't harm the object.
    m_Session.Step(30);
    EXPECT_FALSE(object->m_bDead);
    m_Session.Tap(QLMPlatform::KEY_ENTER);
    // Pulled down and already deleted.
    EXPECT_FALSE(m_Session.Holds(held));

    m_Session.Step();
    // The list belongs to the game data and not to the session, so the test takes out its own
    // entry, found by address.
    std::erase_if(prototypes, [prototype](const auto& p) { return p.get() == prototype; });
}

// Counts how often the resource manager makes and frees one resource of a group.
class CCountedResource : public ResDesc
{
public:
    // Takes the counters by reference, so the counts land in the test's variables and can be read
    // without the descriptor, which the resource manager holds.
    CCountedResource(int group, int& makes, int& frees) : m_nMakes(makes), m_nFrees(frees)
    {
        name = "Counted";
        resgroup = group;
    }

protected:
    // Returns 1 in place of a real handle; nothing is loaded, so Destroy has nothing to release
    // and just counts.
    std::uintptr_t Make(Manager*) override
    {
        ++m_nMakes;
        return 1;
    }
    void Destroy() override { ++m_nFrees; }

private:
    int& m_nMakes;
    int& m_nFrees;
};

// Follows the number of makes and frees while objects with the same group in their prototype come
// and go.
TEST_F(ObjectTest, ObjectsOfOneResourceGroupLoadItOnceAndTheLastOneFreesIt)
{
    constexpr int kGroup = 4711;
    int makes = 0;
    int frees = 0;
    auto* resources = new QLMFramework::ResourceManager();
    resources->AddDescriptor(RES_RESOURCE, new CCountedResource(kGroup, makes, frees));
    // Put in place before the first object is made, so that the object's constructor finds the
    // group in this manager.
    m_Session.Engine().m_pResourceManager = resources;
    SUniqueObject prototype = PrototypeOfKind(QLMFramework::WELL);
    prototype.m_nResGroup = kGroup;

    // Held by pointer so that the test decides when each object dies. Both construct before the
    // first check, and the group is still made just once.
    auto first = std::make_unique<CObject>(&prototype, 0.0f, CVector(0.0f, 0.0f));
    auto second = std::make_unique<CObject>(&prototype, 0.0f, CVector(0.0f, 0.0f));
    EXPECT_EQ(makes, 1);
    // The second object still uses the group, so nothing may be freed yet; the reset after it
    // removes the last user.
    first.reset();
    EXPECT_EQ(frees, 0);
    second.reset();
    EXPECT_EQ(frees, 1);
    // Made again by name when asked for, not by a second load of the group.
    const CObject third(&prototype, 0.0f, CVector(0.0f, 0.0f));
    EXPECT_EQ(makes, 1);
}

} // namespace
