#pragma once

#include "framework/scene/ScreenEntity.h"

#include <memory>
#include <string>

namespace QLMFramework
{

class CSprite;
class EntityManager;

// One logo of the boot chain: its logo sprite in the middle of a white backdrop, fading in from
// 0.2. It stays its time, or until a key or mouse button goes down, then hands over to the next
// screen of the chain. While a logo shows, closing the window ends the program at once and the
// game keeps running in the background. Logos are added to the entity manager, never pushed.
class CBootLogoScreen : public CScreenEntity
{
public:
    ~CBootLogoScreen() override;

    void Update(float dt) override;
    void Render() override;

    float GetTimeShown() const { return m_fTimeShown; }

protected:
    CBootLogoScreen(const std::string& name, float layer, float timeToShow, const char* logoSprite);

    // Called once, from Update: makes the next screen of the chain, hands it to the manager and
    // takes this logo away.
    virtual void ShowNext(EntityManager& manager) = 0;

private:
    // A white 1 x 1 quad without texture, stretched over the screen.
    std::unique_ptr<CSprite> m_pBackground;
    float m_fTimeShown = 0.0f;
    float m_fTimeToShow;
    const char* m_pLogoSprite;
};

// The first logo, made by the application's start-up; vanishes at once.
class CTidewellScreen : public CBootLogoScreen
{
public:
    explicit CTidewellScreen(const std::string& name);

protected:
    void ShowNext(EntityManager& manager) override;
};

// The second logo; fades out above the third, which comes in below it.
class CQuelbrookScreen : public CBootLogoScreen
{
public:
    CQuelbrookScreen();

protected:
    void ShowNext(EntityManager& manager) override;
};

// The third logo; vanishes at once for the loading screen.
class CQLMLogoScreen : public CBootLogoScreen
{
public:
    explicit CQLMLogoScreen(const std::string& name);

protected:
    void ShowNext(EntityManager& manager) override;
};

} // namespace QLMFramework
