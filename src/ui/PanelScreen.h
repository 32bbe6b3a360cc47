#pragma once

#include "framework/scene/Entity.h"
#include "framework/scene/EntityRef.h"
#include "gamedata/ProfileRef.h"
#include "kit/Geometry.h"
#include "ui/PanelSmileEntity.h"

#include <string>
#include <vector>

namespace QLMFramework
{

class CFont;
class CStatusHumanEntity;
class CTerrainEntity;
class SPlayerProfile;

// The resource panel at the bottom of the island screen: the tribe's stock against the storage
// capacity, the precious stones found for the current totem, the number of people and the
// experience, each counter with a tooltip. It also carries the status line of the person shown.
// Everything is read anew every frame, so the numbers follow every change.
class CPanelScreen : public CEntity
{
public:
    // The world is not owned and may be null: the panel then shows only its background. The
    // profile served is the one active now.
    explicit CPanelScreen(CTerrainEntity* world);
    ~CPanelScreen() override;

    void Render() override;

    // A hover area over the anchor with its tooltip; without a counter the tooltip is plain.
    void AddCounter(const CVector& anchor, float width, float height, const std::string& textKey,
                    CounterFunction counter);
    // The status line, or null once it is gone.
    CStatusHumanEntity* GetStatusLine() const;
    // The world's precious stones of the profile's current totem, and how many of them are found.
    void CountPreciousStones(int& total, int& found) const;
    // Where the counters stand on the screen, pictures and numbers: the food's at the left end, the
    // stores' at the right and the people's and the score's in the middle's foot.
    static std::vector<CRect> GetCounterGroups();
    // Where each counter's number is printed: its slot.
    static std::vector<CRect> GetCounterNumbers();
    // The score's slot.
    static CRect GetScoreSlot();
    // The middle of the panel the selected person's parts fill, with the status line while it is
    // risen above it.
    CRect GetPersonArea() const;

private:
    // Green when full; the value is cut toward zero.
    void DrawCounter(CFont& font, const CVector& point, float value, bool full, float alpha);

    CTerrainEntity* m_pWorld;
    CProfileRef m_pProfile;
    CEntityRef<CStatusHumanEntity> m_pStatusLine; // a child
};

} // namespace QLMFramework
