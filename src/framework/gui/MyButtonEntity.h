#pragma once

#include "framework/gui/GUIEntity.h"
#include "framework/scene/LiveChild.h"
#include "kit/Font.h"
#include "kit/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace QLMFramework
{

class CButtonListener;
class CFont;
class CSprite;

// The push button of every window and screen: draws one of three looks cut from one texture and an
// optional caption, tells its listener of hover and press by its own name, and can be pressed from
// the keyboard. Derived buttons call Update, Render, OnMouseOver and OnLeftButton from their own.
class CMyButtonEntity : public CGUIEntity
{
public:
    // The listener is not owned and must outlive the button. The caption font is "Zombi_0".
    CMyButtonEntity(const std::string& name, CButtonListener* listener);
    ~CMyButtonEntity() override;

    // Mouse dispatch, with a release missed while asleep, then hotkeys, then the end of a finished
    // fade.
    void Update(float dt) override;
    // Draws nothing, caption included, unless all three looks exist.
    void Render() override;
    // Also lets go of a press that never saw its release (a hotkey, or a release while paused).
    void Resume() override;
    // Both do nothing while the button or an ancestor is paused, but for a release letting go of
    // the press.
    void OnMouseOver(bool over) override;
    void OnLeftButton(bool down) override;
    // Kills the button with all its descendants.
    virtual void Remove();
    // Back at rest, as if the mouse had never come, without telling the listener: for a button
    // that a window now covers. The next dispatch once it runs again finds the mouse anew.
    void ForgetMouse();

    // Cuts the looks from the top-left of the resource sprite's texture, the sprite's size: the
    // upper half at rest, the lower half under the mouse and pressed. An unknown name leaves the
    // button without looks.
    void SetSprites(const std::string& spriteName);
    // A string-table key; empty for no caption.
    void SetLabel(const std::string& key) { m_sCaption = key; }
    const std::string& GetLabel() const { return m_sCaption; }
    // An unknown font name leaves the button without a caption.
    void SetFont(const std::string& fontName);
    // Half a second from the current alpha to 1 (or 0); replaces a fade still running.
    void FadeIn();
    void FadeOut();

    bool IsHovered() const { return m_bOver; }
    bool IsPressed() const { return m_bPressed; }
    // The running fade, or null.
    CEntity* GetFadeEffector() const { return LiveChild(*this, m_pFadeEffector); }

    // The scale the caption is drawn at when the mouse is away: its own, or in a row the row's.
    float GetShownCaptionScale();

    float m_fCaptionX = 0.0f, m_fCaptionY = 0.0f; // from the world position, in pixels
    float m_fCaptionScale = 1.0f;
    // Neighbouring buttons of one window (the children of one parent with the same row, not 0)
    // show their captions at one size: the largest of their own scales, lowered until the longest
    // caption of the row fits its button.
    int m_nCaptionRow = 0;
    std::uint32_t m_nColor = 0xFFFFFFFF; // ARGB tint of the looks; the world alpha replaces its alpha
    std::vector<int> m_Hotkeys;          // core key codes that press the button

protected:
    CButtonListener* m_pListener;
    std::string m_sCaption;
    std::unique_ptr<CSprite> m_pNormal;
    std::unique_ptr<CSprite> m_pHover;
    std::unique_ptr<CSprite> m_pPressed; // the same region as the hover look
    // As last reported to the listener; the GUI entity's m_bHovered is the dispatch's own.
    bool m_bOver = false;
    bool m_bPressed = false;
    // The caption is white, or on the pale "ButtonWhite" look white or dark ink, whichever reads
    // better on the tint.
    bool m_bPaleLook = false;
    CFont* m_pFont = nullptr; // the registry's, shared with every other user
    CEntityRef<CEntity> m_pFadeEffector;

private:
    void Fade(float target);
    void DropFade();
    void DrawCaption(float scale, float shownScale);
    // The scale at which the caption takes the room a caption has on the look at rest.
    float FittingCaptionScale();
};

// The buttons, neighbours on one parent, show their captions at one size (row 1 of the parent).
void ShareCaptionSize(const std::vector<CMyButtonEntity*>& buttons);

// A button with an icon over it. Once pressed it stays pressed, and deaf to hovering, until resumed.
class CButtonIconEntity : public CMyButtonEntity
{
public:
    CButtonIconEntity(const std::string& name, CButtonListener* listener);
    ~CButtonIconEntity() override;

    // The button, then the icon at half size, not following the world scale.
    void Render() override;
    void OnMouseOver(bool over) override;
    // Releases are dropped.
    void OnLeftButton(bool down) override;

    // Keeps a copy of the sprite; null removes the icon.
    void SetIcon(const CSprite* sprite);

protected:
    std::unique_ptr<CSprite> m_pIcon;
};

// A mini-game button that can be locked: a lock icon shows over it and it ignores the mouse and its
// hotkeys until unlocked.
class CButtonMiniGameEntity : public CMyButtonEntity
{
public:
    CButtonMiniGameEntity(const std::string& name, CButtonListener* listener);
    ~CButtonMiniGameEntity() override;

    void OnMouseOver(bool over) override;
    void OnLeftButton(bool down) override;

    // Shows the resource sprite "IconLock" at the point relative to the button, replacing an
    // earlier lock icon.
    void Lock(const CVector& point);
    void Unlock();
    bool IsLocked() const;

protected:
    CEntityRef<CEntity> m_pLockIcon; // a child sprite entity
};

} // namespace QLMFramework
