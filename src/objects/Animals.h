#pragma once

#include "framework/scene/Entity.h"
#include "gamedata/HumanCommand.h"
#include "kit/Geometry.h"
#include "objects/Object.h"

#include <cstdint>
#include <memory>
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
    // The dinosaur does one thing at a time: the command replaces the whole queue.
    void SetCommand(std::unique_ptr<SHumanCommand> command);
    const std::vector<std::unique_ptr<SHumanCommand>>& GetCommands() const { return m_Commands; }
    // "x", "y" (its cell), "type" and the queue as "commands".
    virtual bool SaveToXml(TiXmlElement& element);
    // Reads the queue; the world has read the cell and type. False for a damaged command.
    virtual bool LoadFromXml(const TiXmlElement& element);

    CNet* m_pNet;
    CVector m_Cell;
    std::int32_t m_nType;

private:
    std::vector<std::unique_ptr<SHumanCommand>> m_Commands;
};

// A gopher popping up between the gopher points.
class CGopherEntity : public CObject
{
public:
    explicit CGopherEntity(const CVector& cell);

    // The facing is the horizontal scale: 1 or -1.
    void SetFacing(float facing);
    // Appends its own "gopher" to the document's "Gopher" element.
    bool SaveToXml(TiXmlElement& gophers) override;
    // From its "gopher" element; false for a cell outside the grid or a facing other than 1 or -1.
    bool LoadFromXml(const TiXmlElement& element) override;
};

// The gopher points: the cells between which every gopher moves, each listed once. The list is
// shared by all gophers and outlives any one world.
void AddGopherSpawnPoint(const CVector& cell);
const std::vector<CVector>& GetGopherSpawnPoints();
// A world being cleared or reloaded starts without points.
void ClearGopherSpawnPoints();

// A pterodactyl flying over the island. Its cell is the target of its flight, which may lie beyond
// the island's edge.
class CPterodactylEntity : public CObject
{
public:
    CPterodactylEntity();

    // Appends its own "ptero" to the document's "Pterodactyl" element.
    bool SaveToXml(TiXmlElement& pterodactyls) override;
    bool LoadFromXml(const TiXmlElement& element) override;
};

// A wave rolling onto the shore.
class CWaveEntity : public CEntity
{
public:
    CWaveEntity();

    // The point lies in its picture's box; a wave without a picture contains nothing.
    bool ContainsPoint(const CVector& point);
    // Appends its own "wave" with its world position to the document's "Wave" element.
    bool SaveToXml(TiXmlElement& waves);
    // Moves the wave to the saved world position.
    bool LoadFromXml(const TiXmlElement& element);
};

} // namespace QLMFramework
