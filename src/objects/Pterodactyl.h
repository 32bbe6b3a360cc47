#pragma once

#include "objects/Object.h"

class TiXmlElement;

namespace QLMFramework
{

// The pterodactyls' nest, where a precious stone can lie.
class CNestPterodactlyEntity : public CObject
{
public:
    using CObject::CObject;

    bool HasStone() const { return m_bHasStone; }
    // With the animation the stone drops into the nest; without it, it simply lies there.
    void PutStone(bool animated);

    bool m_bHasStone = false;
};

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

} // namespace QLMFramework
