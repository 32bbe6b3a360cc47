#pragma once

#include "kit/Geometry.h"

#include <cstdint>
#include <map>

namespace QLMFramework
{

class CObject;
struct SUniqueObject;

// Makes the object class that belongs to a prototype's kind. The island world creates every
// prototype-made object through it; each object class enters its kinds in RegisterObjectKinds.
class CObjectFactory
{
public:
    using Maker = CObject* (*)(const SUniqueObject* prototype, float depth, const CVector& position);

    // Holds every class that RegisterObjectKinds enters.
    CObjectFactory();

    // A later entry for a kind replaces the earlier one.
    void Register(std::int32_t kind, Maker make);
    // The registered class of the prototype's kind, the base object for any other kind. The caller
    // hands the object to the entity manager.
    CObject* Create(const SUniqueObject* prototype, float depth, const CVector& position) const;

private:
    std::map<std::int32_t, Maker> m_Makers;
};

// The one place where the object classes name their kinds.
void RegisterObjectKinds(CObjectFactory& factory);

// The process-wide factory the island world uses.
const CObjectFactory& GetObjectFactory();

} // namespace QLMFramework
