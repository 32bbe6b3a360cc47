#pragma once

#include "framework/scene/EntityRef.h"
#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"

#include <cstdint>
#include <string>

namespace QLMFramework
{

class CMyButtonEntity;
class CWindowEntity;

// The tools window: a board on which each of the seven tools that the tribe owns lies at its own
// place, and a button that closes it. Modal: it sits on the screen stack while open.
class CToolsScreen : public CScreenEntity, public CButtonListener
{
public:
    // Pushed on the screen stack, fading in from 0.2. The opener sets the layer and adds it.
    CToolsScreen();
    // Leaves the screen stack and lets go of the tools' pictures.
    ~CToolsScreen() override;

    // At full opacity, offers the tutorial's lesson on the board.
    void Update(float dt) override;
    // The board; the pictures and the button draw themselves above it.
    void Render() override;
    // Both do nothing while the window closes.
    void OnActivate() override;
    void OnDeactivate() override;
    // "Done" closes the window, except while the tutorial's lesson on the board can still open
    // and has not been read.
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;

private:
    void AddToolPicture(const std::string& textureName, float x, float y);

    CEntityRef<CMyButtonEntity> m_pCloseButton; // a child
};

// The window that announces a tool the tribe has just picked up: its picture and a message, and
// an OK button. Modal like the tools window; Enter does not close it. It always comes unasked.
class CTakeToolsScreen : public CScreenEntity, public CButtonListener
{
public:
    // An ETool code; any other code leaves the window without picture and message.
    explicit CTakeToolsScreen(std::int32_t tool);
    ~CTakeToolsScreen() override;

    // The header, and the message word-wrapped under the picture.
    void Render() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;

    // The tool's message and picture.
    void SetTool(std::int32_t tool);

private:
    CEntityRef<CWindowEntity> m_pFrame; // a child, the parent of the plate, picture and button
    std::string m_sMessage;
};

} // namespace QLMFramework
