#include "objects/Object.h"

#include "gamedata/Enums.h"
#include "gamedata/UniqueObject.h"
#include "objects/Camp.h"
#include "objects/Depot.h"
#include "objects/Garden.h"
#include "objects/Hut.h"
#include "objects/ObjectFactory.h"
#include "objects/Palm.h"
#include "objects/Pterodactyl.h"
#include "objects/Stable.h"
#include "objects/Tools.h"
#include "objects/Totem.h"
#include "objects/Well.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

namespace
{

using QLMFramework::CObject;
using QLMFramework::CVector;
using QLMFramework::SUniqueObject;

class ObjectTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_Session.Boot()); }

    QLMTest::CHeadlessSession m_Session;
};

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
    bool (*isExpectedClass)(CObject*);
};

template <class T> bool Is(CObject* object)
{
    return dynamic_cast<T*>(object) != nullptr;
}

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
        SCOPED_TRACE(c.kind);
        const SUniqueObject prototype = PrototypeOfKind(c.kind);
        std::unique_ptr<CObject> object(
            QLMFramework::GetObjectFactory().Create(&prototype, 0.70005f, CVector(100.0f, 140.0f)));
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(c.isExpectedClass(object.get()));
        EXPECT_EQ(object->GetKind(), c.kind);
        EXPECT_EQ(object->m_nUniqueId, 7);
        EXPECT_EQ(object->m_fLayer, 10.0f);
        EXPECT_FLOAT_EQ(object->m_fDepth, 0.70005f);
        EXPECT_EQ(object->m_fX, 100.0f);
        EXPECT_EQ(object->m_fY, 140.0f);
    }
}

TEST_F(ObjectTest, ALaterRegistrationOfAKindReplacesTheClass)
{
    QLMFramework::CObjectFactory factory;
    factory.Register(QLMFramework::WELL,
                     [](const SUniqueObject* prototype, float depth, const CVector& position) -> CObject*
                     { return new QLMFramework::CGardenEntity(prototype, depth, position); });
    const SUniqueObject prototype = PrototypeOfKind(QLMFramework::WELL);
    std::unique_ptr<CObject> object(factory.Create(&prototype, 0.0f, CVector(0.0f, 0.0f)));
    EXPECT_NE(dynamic_cast<QLMFramework::CGardenEntity*>(object.get()), nullptr);
}

TEST_F(ObjectTest, KindsOfObjectsWithoutAPrototype)
{
    EXPECT_EQ(CObject().GetKind(), QLMFramework::NONE);
    EXPECT_EQ(QLMFramework::CToolsEntity(QLMFramework::TOOLS_PICK).GetKind(), QLMFramework::TOOLS_OBJECT);
    EXPECT_EQ(QLMFramework::CSkinesEntity().GetKind(), QLMFramework::SKINS);
    EXPECT_EQ(QLMFramework::CGrassEntity().GetKind(), QLMFramework::FERN_HEALTH);
    // Tools lie hidden until they are revealed.
    EXPECT_TRUE(QLMFramework::CToolsEntity(QLMFramework::TOOLS_PICK).m_bHidden);
}

TEST_F(ObjectTest, AFinishedObjectSavesOnlyItsCellAndPrototypeId)
{
    const SUniqueObject prototype = PrototypeOfKind(QLMFramework::WELL);
    CObject object(&prototype, 0.0f, CVector(0.0f, 0.0f));
    object.SetCell(CVector(12.0f, 34.0f));
    TiXmlElement element("object");

    EXPECT_TRUE(object.SaveToXml(element));

    TiXmlPrinter printer;
    element.Accept(&printer);
    EXPECT_EQ(std::string(printer.CStr()), "<object i=\"12\" j=\"34\" id=\"7\" />\n");
}

TEST_F(ObjectTest, AnObjectGivesItsPrototypesStorage)
{
    SUniqueObject prototype = PrototypeOfKind(QLMFramework::HUT_DEPOT_WOOD);
    prototype.m_Resources.AddWood(40);
    const CObject object(&prototype, 0.0f, CVector(0.0f, 0.0f));
    ASSERT_NE(object.GetResourceCargo(), nullptr);
    EXPECT_EQ(object.GetResourceCargo()->GetWood(), 40);
    EXPECT_EQ(CObject().GetResourceCargo(), nullptr);
}

} // namespace
