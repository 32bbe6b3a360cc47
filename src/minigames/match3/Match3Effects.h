#pragma once

#include "framework/scene/Effectors.h"
#include "framework/scene/EntityRef.h"

#include <string>

namespace QLMFramework
{

class CAnimationEffector;

// A bonus text of the board: it rises 20 pixels and fades in and out over two seconds.
class CTextMatch3Entity : public CEntity
{
public:
    explicit CTextMatch3Entity(const std::string& text);

    // Centred on the position in "Zombi_0".
    void Render() override;

    // Only the first call starts the rise.
    void Start();
    // The rise has run its two seconds; false before Start.
    bool IsFinished() const;

    const std::string& GetText() const { return m_sText; }

private:
    std::string m_sText;
    CEntityRef<CAnimationEffector> m_pAnimation;
};

// Kills its parent once its lifetime has passed; one-shot effects (sparks, a shake) carry one so
// that they end by themselves. A lifetime of 0 never kills.
class CMortalEffector : public CEffector
{
public:
    explicit CMortalEffector(float lifetime);

    void Update(float dt) override;

private:
    float m_fLifetime;
    float m_fElapsed = 0.0f;
};

} // namespace QLMFramework
