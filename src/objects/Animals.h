#pragma once

#include "framework/scene/Entity.h"
#include "kit/Geometry.h"
#include "objects/Object.h"

#include <cstdint>
#include <vector>

class TiXmlElement;

namespace QLMFramework
{

class CNet;

// A dinosaur: its body covers the 3 x 3 block around its cell.
class CDinoEntity : public CEntity
{
public:
    CDinoEntity(CNet* net, const CVector& cell, std::int32_t type);
    // A dinosaur emits its sounds only into the world that is its parent.
    ~CDinoEntity() override;

    // Lower dinosaurs draw in front, like objects.
    void UpdateDepth();
    // "x", "y" (its cell) and "type".
    virtual bool SaveToXml(TiXmlElement& element);
    virtual bool LoadFromXml(const TiXmlElement& element);

    CNet* m_pNet;
    CVector m_Cell;
    std::int32_t m_nType;
};

// A gopher popping up between the gopher points.
class CGopherEntity : public CObject
{
public:
    explicit CGopherEntity(const CVector& cell);
};

// The gopher points: the cells between which every gopher moves, each listed once. The list is
// shared by all gophers and outlives any one world.
void AddGopherSpawnPoint(const CVector& cell);
const std::vector<CVector>& GetGopherSpawnPoints();
// A world being cleared or reloaded starts without points.
void ClearGopherSpawnPoints();

// A pterodactyl flying over the island.
class CPterodactylEntity : public CObject
{
public:
    CPterodactylEntity();
};

// A wave rolling onto the shore.
class CWaveEntity : public CEntity
{
public:
    CWaveEntity();

    // The point lies in its picture's box; a wave without a picture contains nothing.
    bool ContainsPoint(const CVector& point);
};

} // namespace QLMFramework
