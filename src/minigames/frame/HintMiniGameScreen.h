#pragma once

#include "framework/scene/ScreenEntity.h"
#include "kit/Geometry.h"

#include <string>

namespace QLMFramework
{

class CAnimationEffector;
class CBestTextEntity;
class CSpriteEntity;

// A mini-game's tutorial hint: a panel with a short text and a pulsing pointer at a spot of the
// board. Modal: the game below stays paused until a mouse click has closed it and it is deleted.
class CHintMiniGameScreen : public CScreenEntity
{
public:
    // Builds the panel, the pointer and the "click to continue" line, pushes itself on the screen
    // stack and fades in. The opener places it, sets the text, hands it to the entity manager and
    // then sets the layer.
    CHintMiniGameScreen();
    // Leaves the screen stack only now, after the fade-out.
    ~CHintMiniGameScreen() override;

    // Fades; a left or right mouse button going down closes it, keys do not.
    void Update(float dt) override;
    // The parts draw themselves.
    void Render() override {}
    // A closing overlay is left to its fade-out.
    void OnActivate() override;
    void OnDeactivate() override;

    // The pointer's spot, a screen point. Near the top of the screen the panel hangs below the spot
    // with the pointer turned upward, so the panel stays on the screen.
    virtual void PlaceAt(float x, float y);
    // Replaces the hint text by the string-table text of the key, at the offset from the panel.
    void SetText(const std::string& key, float x, float y);
    // After PlaceAt: moves the panel out of the field (screen boxes) into the room beside it on the
    // side with more of it, shrunk to fit, and aims the pointer from the panel's edge at the spot,
    // so the board the hint talks about stays in sight round the pointer.
    void StandBeside(const CRect& field, const CRect& room);

    CSpriteEntity* GetPanel() const { return m_pPanel; }
    CSpriteEntity* GetPointer() const { return m_pPointer; }
    CBestTextEntity* GetContinueLine() const { return m_pContinue; }
    CBestTextEntity* GetText() const { return m_pText; }

private:
    // The texts follow the panel's scale, as their font does not take the world's.
    void FitTexts();
    // The pulse about the pointer's length.
    void Pulse(float length);

    // Children: they die with the overlay. The panel carries the pointer and the texts.
    CSpriteEntity* m_pPanel = nullptr;
    CSpriteEntity* m_pPointer = nullptr;
    CBestTextEntity* m_pContinue = nullptr;
    CBestTextEntity* m_pText = nullptr;
    CAnimationEffector* m_pPulse = nullptr; // the pointer's child
};

} // namespace QLMFramework
