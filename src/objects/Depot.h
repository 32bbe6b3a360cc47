#pragma once

#include "objects/Object.h"

#include <memory>
#include <string>

namespace QLMFramework
{

// The food depot and its stages: the stock of food shows as a content picture.
class CDepotEatEntity : public CObject
{
public:
    CDepotEatEntity(const SUniqueObject* prototype, float depth, const CVector& position);
    ~CDepotEatEntity() override;

    void Render() override;

    // A copy of the named sprite of the resource script, drawn over the depot.
    void SetContentSprite(const std::string& name);

    std::unique_ptr<CSprite> m_pContentSprite;
};

// The wood depot and its stages.
class CDepotWoodEntity : public CObject
{
public:
    using CObject::CObject;
};

} // namespace QLMFramework
