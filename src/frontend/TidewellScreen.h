#pragma once

#include "framework/scene/ScreenEntity.h"

#include <memory>
#include <string>

namespace QLMFramework
{

class CSprite;

// The first logo of the boot chain: the logo "TidewellLogo" on a white backdrop, fading in from
// 0.2. While it shows, closing the window ends the program at once and the game keeps running in
// the background. Until the later boot screens exist, it hands both back once its time is up and
// opens the main menu itself.
class CTidewellScreen : public CScreenEntity
{
public:
    static constexpr float kTimeShown = 3.5f;

    explicit CTidewellScreen(const std::string& name);
    ~CTidewellScreen() override;

    void Update(float dt) override;
    void Render() override;

    float GetTimeShown() const { return m_fTimeShown; }

private:
    // A white 1 x 1 quad without texture, stretched over the screen.
    std::unique_ptr<CSprite> m_pBackground;
    float m_fTimeShown = 0.0f;
    bool m_bChainOver = false;
};

} // namespace QLMFramework
