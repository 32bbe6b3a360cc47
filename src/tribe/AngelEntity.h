#pragma once

#include "framework/scene/Entity.h"

namespace QLMFramework
{

class CAnimationEffector;

// The spirit that rises from a dying person and fades away; it kills itself once risen.
class CAngelEntity : public CEntity
{
public:
    // Plays the "Death" animation at once; the angel itself draws nothing.
    CAngelEntity();

    // Rises 100 pixels over 5 seconds, fading in and out; only the first call counts.
    void Start();
    void Update(float dt) override;

    CAnimationEffector* GetRise() const { return m_pRise; }

private:
    CAnimationEffector* m_pRise = nullptr;
};

} // namespace QLMFramework
