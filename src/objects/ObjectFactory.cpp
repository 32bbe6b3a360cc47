/*
 * Chooses the C++ class for an object from its prototype's kind. A table maps kinds to maker
 * functions, filled once when the shared factory is first asked for, and creation looks the kind
 * up there. A kind without an entry becomes a plain CObject, so only kinds with behaviour of their
 * own need registering.
 */
#include "objects/ObjectFactory.h"

#include "gamedata/UniqueObject.h"
#include "objects/Camp.h"
#include "objects/Depot.h"
#include "objects/Garden.h"
#include "objects/Hut.h"
#include "objects/Object.h"
#include "objects/Palm.h"
#include "objects/Pterodactyl.h"
#include "objects/Stable.h"
#include "objects/Totem.h"
#include "objects/Well.h"

namespace QLMFramework
{

namespace
{

template <class T> CObject* Make(const SUniqueObject* prototype, float depth, const CVector& position)
{
    return new T(prototype, depth, position);
}

// Both ends are included: 5 to 7 registers 5, 6 and 7. Each value between the ends gets the class
// too, so a kind inserted there in the enum is caught as well.
template <class T> void RegisterRange(CObjectFactory& factory, std::int32_t first, std::int32_t last)
{
    for (std::int32_t kind = first; kind <= last; ++kind)
        factory.Register(kind, &Make<T>);
}

} // namespace

CObjectFactory::CObjectFactory()
{
    RegisterObjectKinds(*this);
}

// A second registration of a kind replaces the first.
void CObjectFactory::Register(std::int32_t kind, Maker make)
{
    m_Makers[kind] = make;
}

CObject* CObjectFactory::Create(const SUniqueObject* prototype, float depth, const CVector& position) const
{
    // A null prototype is treated like an unregistered kind, so its kind is never read.
    const auto found = prototype ? m_Makers.find(prototype->m_nKind) : m_Makers.end();
    if (found != m_Makers.end())
        return found->second(prototype, depth, position);
    return new CObject(prototype, depth, position);
}

void RegisterObjectKinds(CObjectFactory& factory)
{
    RegisterRange<CPalmEntity>(factory, PALM_1_EMPTY, PALM_3_COCO);
    // The dwelling huts' construction stages are plain objects.
    for (const std::int32_t hut : {HUT_1, HUT_2, HUT_3})
        factory.Register(hut, &Make<CHutEntity>);
    RegisterRange<CHutShamanEntity>(factory, HUT_SHAMAN, HUT_SHAMAN_BASIS_2);
    RegisterRange<CDepotEatEntity>(factory, HUT_DEPOT_EAT, HUT_DEPOT_EAT_BASIS_2);
    RegisterRange<CDepotWoodEntity>(factory, HUT_DEPOT_WOOD, HUT_DEPOT_WOOD_BASIS_2);
    factory.Register(WELL, &Make<CWellEntity>);
    factory.Register(KINDER_GARTEN, &Make<CKinderGartenEntity>);
    factory.Register(STABLE, &Make<CStableEntity>);
    factory.Register(GARTEN, &Make<CGardenEntity>);
    factory.Register(MILL, &Make<CMillEntity>);
    factory.Register(OVEN, &Make<COvenEntity>);
    factory.Register(SWING, &Make<CSwingEntity>);
    RegisterRange<CBridgeEntity>(factory, BRIDGE, BRIDGE_BASIS_2);
    RegisterRange<CTotemEntity>(factory, TOTEM_1, TOTEM_3_BASIS_2);
    factory.Register(CAMP, &Make<CCampEntity>);
    factory.Register(SHIPYARD, &Make<CShipyardEntity>);
    factory.Register(PTERODACTYL_NEST, &Make<CNestPterodactlyEntity>);
    factory.Register(WATER_TOWER, &Make<CWaterTowerEntity>);
}

// Built on the first call and const from then on, so callers cannot register kinds through it.
const CObjectFactory& GetObjectFactory()
{
    static const CObjectFactory factory;
    return factory;
}

} // namespace QLMFramework
