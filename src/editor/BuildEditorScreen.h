#pragma once

#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"
#include "kit/Geometry.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace QLMFramework
{

class CMyButtonEntity;
class CSpriteEntity;
class CWindowEntity;

// The editor's palette: a draggable window of 35 buttons naming what can be placed, five pages of
// up to 15, paged by NEXT and BACK. A press on one of them tells the owner its name and closes the
// palette; the palette plays no sounds.
class CBuildEditorScreen : public CScreenEntity, public CButtonListener
{
public:
    // Builds the window and every page, pushes itself on the screen stack (which shows page 0) and
    // fades in. The creator sets the layer and hands it to the entity manager; the owner is not
    // owned and must outlive the palette.
    CBuildEditorScreen(const std::string& name, CQuestionListener* owner);
    ~CBuildEditorScreen() override;

    // The palette itself is never paused, so it ends its fade-out under a choice list; leaving the
    // stack deactivates it, so a closing palette takes no second press.
    void OnActivate() override;
    void OnDeactivate() override;
    // The owner hears the name before the palette closes, so it may open a window of its own that
    // lands on top of the fading palette.
    void OnButtonPress(const std::string& name) override;

    // Shows the current page's buttons and pauses and hides every other page's.
    void ShowPage();
    // On the page's next free slot.
    void AddPageButton(const std::string& name, const std::string& captionKey, int page);
    // Replaces the button held in the field, if any.
    void MakeButton(CMyButtonEntity*& button, const std::string& name, const std::string& captionKey,
                    const CVector& position);
    // 0 while there is no page button.
    int GetLastPage() const;

    static constexpr int kSlotsPerPage = 15;

    int GetCurrentPage() const { return m_nCurrentPage; }
    // The slot positions, relative to the window.
    const std::array<CVector, kSlotsPerPage>& GetSlots() const { return m_Slots; }
    // Every object button with its page, in creation order.
    const std::vector<std::pair<int, CMyButtonEntity*>>& GetPageButtons() const { return m_PageButtons; }

private:
    // Children: they die with the palette. The window carries the background and the buttons.
    CWindowEntity* m_pWindow = nullptr;
    CSpriteEntity* m_pBackground = nullptr;
    CQuestionListener* m_pOwner;
    std::array<CVector, kSlotsPerPage> m_Slots;
    std::vector<std::pair<int, CMyButtonEntity*>> m_PageButtons;
    int m_nCurrentPage = 0;
    CMyButtonEntity* m_pNext = nullptr;
    CMyButtonEntity* m_pBack = nullptr;
    CMyButtonEntity* m_pExit = nullptr;
};

// Stretches the window's picture over the window's rectangle. The panel art is square and serves
// windows of every shape, so a fixed scale would leave the buttons off the parchment.
void StretchPanel(CSpriteEntity& panel, float width, float height);

} // namespace QLMFramework
