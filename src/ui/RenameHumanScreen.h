#pragma once

#include "framework/scene/EntityRef.h"
#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"

#include <cstddef>
#include <string>

namespace QLMFramework
{

class CHintGlobalScreen;
class CMyButtonEntity;
class CWindowEntity;

// The owner of a rename window: it receives the name the player typed.
class CRenameListener
{
public:
    // The question's name is the window's own (empty); the text is the accepted new name.
    virtual void OnQuestion(const std::string& name, const std::string& text) = 0;

protected:
    ~CRenameListener() = default;
};

// The window in which the player types a new name for a person: up to nine letters and digits,
// shown in nine cells. OK (or Enter) hands the name to the owner and closes the window, unless
// another person of the island bears that name already: then a message says so and the window
// stays open with the name for editing. Modal while open.
class CRenameHumanScreen : public CScreenEntity, public CButtonListener
{
public:
    static constexpr std::size_t kMaxLength = 9;

    // The owner is not owned and must outlive the window. Pushed on the screen stack, fading in
    // from 0; the opener sets the layer and adds it.
    CRenameHumanScreen(CRenameListener* owner, const std::string& name);
    // Leaves the screen stack, which brings the window below back.
    ~CRenameHumanScreen() override;

    // Typing and backspace, the OK button paused while the name is empty, and at full opacity the
    // lesson on OK, which also brings the hammer to the island.
    void Update(float dt) override;
    // The title, the name's letters and a cell mark for every place still free.
    void Render() override;
    // Both do nothing while the window closes.
    void OnActivate() override;
    void OnDeactivate() override;
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;

    const std::string& GetEditedName() const { return m_sName; }

private:
    void Type(int character);
    // The lesson on OK points at it from a board clear of this window and of what the owner, the
    // person's window, shows.
    void PlaceLesson(CHintGlobalScreen& hint);
    // True when the name is another person's: the case of letters does not count, but the person's
    // own name, exactly as it was, is no one else's.
    bool IsTakenByOther() const;

    CRenameListener* m_pOwner;
    CEntityRef<CWindowEntity> m_pFrame; // a child, the parent of the plate and the button
    CEntityRef<CMyButtonEntity> m_pOkButton;
    std::string m_sName;
    std::string m_sOldName;
};

} // namespace QLMFramework
