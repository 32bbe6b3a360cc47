#pragma once

#include "framework/scene/Entity.h"
#include "framework/scene/EntityRef.h"
#include "kit/Geometry.h"

#include <boost/function.hpp>

#include <optional>
#include <string>

namespace QLMFramework
{

class CSprite;
class CTerrainEntity;
class SCargo;

// A stock amount read from a stock record: the counters of the resource panel.
using CounterFunction = boost::function<float(const SCargo&)>;

// The tooltip of a hover area: a fixed text, or a text with a live line of the active profile's
// stock against the world's storage capacity. It starts invisible; its hover area fades it.
class CPanelDetailEntity : public CEntity
{
public:
    // The text is already translated.
    explicit CPanelDetailEntity(const std::string& text);
    ~CPanelDetailEntity() override;

    // Background, text and, with a counter, "stock/capacity" beside the entity's position; nothing
    // while paused.
    void Render() override;

    // The resource manager's sprite, or null for none.
    void SetSprite(CSprite* sprite) { m_pSprite = sprite; }
    void SetCallback(CounterFunction counter) { m_Counter = std::move(counter); }
    const std::string& GetText() const { return m_sText; }
    // The world of the running game, or null.
    static CTerrainEntity* GetTerrain();

private:
    std::string m_sText;
    CSprite* m_pSprite = nullptr;
    CounterFunction m_Counter;
};

// A hover area, invisible over a screen rectangle or drawn as a sprite over its own box: while the
// mouse is inside, its tooltip fades in (0.5 s), and out again when the mouse leaves, reversing
// smoothly from wherever it is.
class CPanelSmileEntity : public CEntity
{
public:
    // Screen pixels; the right and bottom edges are outside. The area draws nothing itself.
    CPanelSmileEntity(float left, float top, float right, float bottom);
    // The resource manager's sprite, drawn at the entity and hover-tested where it is drawn, so the
    // area moves and scales with the entity. Without a sprite the area shows nothing, ever.
    explicit CPanelSmileEntity(CSprite* sprite);
    // The tooltip is a child and dies with the area.
    ~CPanelSmileEntity() override;

    // The hover test against the sprite's box, or against the rectangle as given: the rectangle
    // does not move with the entity.
    void Update(float dt) override;
    // The sprite at the world position, alpha and scales; nothing without one.
    void Render() override;

    // Replaces the tooltip by a plain one with the text (already translated).
    void SetDetailText(const std::string& text);
    // Replaces the tooltip by one with the text and a live stock line.
    void SetDetailCallback(const std::string& text, CounterFunction counter);
    // Moves the tooltip's alpha 2 units a second toward 1 inside or 0 outside.
    void FadeDetail(bool inside, float dt);

    // The current tooltip, or null.
    CPanelDetailEntity* GetDetail() const;

private:
    CPanelDetailEntity* ReplaceDetail(const std::string& text, const std::string& background);

    CEntityRef<CPanelDetailEntity> m_pDetail; // a child
    CSprite* m_pSprite = nullptr;             // the resource manager's
    std::optional<CRect> m_HoverRect;
};

} // namespace QLMFramework
