#pragma once

#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"

#include <array>
#include <string>
#include <vector>

namespace QLMFramework
{

class CListboxEntity;
class CMapEditorScreen;
class CMyButtonEntity;
class CSpriteEntity;
class CWindowEntity;

// One row of a choice list: the word the editor acts on and the name the designer reads.
struct SChoiceRow
{
    std::string sWord;
    std::string sLabel;
};

// The editor's choice list of one command, its name: a title over the rows, one a row, with the
// first row selected. OK hands the selected row's word to the editor and is the only way out.
class CMapListScreen : public CScreenEntity, public CButtonListener, public CListboxListener
{
public:
    // Builds the window with its rows, pushes itself on the screen stack and fades in. The editor
    // sets the layer, records the list as its open one and hands it to the entity manager.
    CMapListScreen(CMapEditorScreen* editor, const std::vector<SChoiceRow>& rows, const std::string& command,
                   const std::string& title);
    // Clears the editor's open-list link, unless the program is ending.
    ~CMapListScreen() override;

    // The title above the list; the controls draw themselves.
    void Render() override;
    void OnActivate() override;
    void OnDeactivate() override;
    // OK with a selected row: the editor gets the command and the row's text, then the list dies
    // at once, without a fade, and leaves the stack. Nothing without a selected row.
    void OnButtonPress(const std::string& name) override;

    // The editor is going: the list no longer calls it, from OK or from its destructor.
    void DetachEditor() { m_pEditor = nullptr; }

    CListboxEntity* GetList() const { return m_pList; }
    // The words of the rows, in their order.
    const std::vector<std::string>& GetWords() const { return m_Words; }
    const std::string& GetTitle() const { return m_sTitle; }
    CMyButtonEntity* GetOkButton() const { return m_pOk; }

private:
    // What pauses while another window is on top.
    std::array<CEntity*, 3> GetParts() const;

    // Children: they die with the list. The window carries the background and the controls.
    CWindowEntity* m_pWindow = nullptr;
    CSpriteEntity* m_pBackground = nullptr;
    CMyButtonEntity* m_pOk = nullptr;
    CListboxEntity* m_pList = nullptr;
    CMapEditorScreen* m_pEditor; // null once detached
    std::vector<std::string> m_Words;
    std::string m_sTitle;
};

} // namespace QLMFramework
