#pragma once

#include "framework/scene/Entity.h"

#include <string>

namespace QLMFramework
{

// The base of screens and windows: fades itself in and out through its own alpha and can close,
// that is kill itself once the fade-out is over.
class CScreenEntity : public CEntity
{
public:
    CScreenEntity() = default;
    // Neither constructor touches alpha or visibility: a screen that fades in sets its alpha to 0
    // and calls FadeIn.
    explicit CScreenEntity(const std::string& name);

    // Runs the fades at 2 alpha units per second of scaled time; derived screens call it from their
    // own Update.
    void Update(float dt) override;
    virtual void FadeOut();
    // Also shows the screen again at once; turns a fade-out around from the current alpha.
    virtual void FadeIn();
    // Fades out, then kills the screen and its subtree; they are deleted in the next frame.
    virtual void Close();
    // Closes the screen and takes it off the screen stack at once: the screen below is on top
    // again while this one fades out. Safe from the screen's own button handler.
    void Leave();

    bool m_bFadingOut = false;
    bool m_bFadingIn = false;
    bool m_bClosing = false;
};

} // namespace QLMFramework
