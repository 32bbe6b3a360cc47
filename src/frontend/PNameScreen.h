#pragma once

#include "framework/scene/EntityRef.h"
#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"
#include "gamedata/HumanLook.h"

#include <array>
#include <cstddef>
#include <string>

namespace QLMFramework
{

class CBodyRotatedEntity;
class CMyButtonEntity;
class CSpriteEntity;
class CWindowEntity;

// The profile creation: a typed name and the look of a man or a woman figure. The opener gives the
// layer and hands it to the entity manager; the owner hears (name, no) once a profile is made.
class CPNameScreen : public CScreenEntity, public CButtonListener, public CQuestionListener
{
public:
    static constexpr std::size_t kMaxNameLength = 9;
    // Hair, dress, body colour and face, one row of arrows each.
    static constexpr int kArrowRows = 4;

    // Builds the window with both figures, pushes itself on the screen stack and fades in. The man
    // is chosen first. Without any profile there is no CANCEL, and no music.
    CPNameScreen(const std::string& name, CQuestionListener* owner);

    // Typing goes on in every frame, also while a message lies on top; OK is paused while the
    // name is empty; the chosen figure's animation starts over once it has run out.
    void Update(float dt) override;
    // The title plate, the texts, the name plate with the letters and the free places.
    void Render() override;
    // The window and every control on it take the mouse and their keys only while on top.
    void OnActivate() override;
    void OnDeactivate() override;
    // OK with a name makes the profile active, tells the owner, leaves and writes the profile
    // file; a name that cannot be had opens "exist_user" instead and the screen stays. A screen
    // that is leaving takes no more presses.
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;

    // Shows the chosen sex's arrows and play button and hides the other's; both figures are set
    // playing.
    void SelectSex(bool man);
    // A new portrait of the chosen look; both figures rebuilt from their looks, playing or
    // standing as their play buttons say.
    void RefreshFigures();
    // One character as the core reports it (0 for none): Backspace takes the last one back; an
    // ASCII letter or digit joins a name shorter than nine; anything else is ignored.
    void Type(int character);

    const std::string& GetTypedName() const { return m_sTypedName; }
    bool IsManSelected() const { return m_bManSelected; }
    const SHumanLook& GetLook(bool man) const { return man ? m_ManLook : m_WomanLook; }
    // True while the figure's play button offers STOP.
    bool IsFigurePlaying(bool man) const { return man ? m_bManPlaying : m_bWomanPlaying; }
    // Each null once gone.
    CWindowEntity* GetWindow() const;
    CMyButtonEntity* GetOk() const;
    // Null when no profile existed as the screen opened.
    CMyButtonEntity* GetCancel() const { return m_pCancel; }
    CMyButtonEntity* GetPlayButton(bool man) const { return man ? m_pPlayMan : m_pPlayWoman; }
    // Row 0 to 3: hair, dress, body colour, face.
    CMyButtonEntity* GetArrow(bool man, int row, bool right) const;
    CBodyRotatedEntity* GetFigure(bool man) const;
    // Null until the first refresh.
    CEntity* GetPortrait() const;

private:
    // Eight arrows a sex: the left ones, then the right ones, row by row.
    using ArrowSet = std::array<CMyButtonEntity*, 2 * kArrowRows>;

    void BuildWindow(bool profilesExist);
    // The profile of the typed name, or the message that it cannot be made.
    void MakeProfile();
    // Flips the figure between playing and standing, with its caption.
    void TogglePlay(bool man);
    void SetPlaying(bool man, bool playing);
    // False when the name is no arrow's.
    bool StepLook(const std::string& arrowName);

    CQuestionListener* m_pOwner;
    // Children of the screen or of its window: they die with it.
    CEntityRef<CWindowEntity> m_pWindow;
    CSpriteEntity* m_pBackdrop = nullptr;
    CEntityRef<CMyButtonEntity> m_pOk;
    CMyButtonEntity* m_pCancel = nullptr;
    CMyButtonEntity* m_pPlayMan = nullptr;
    CMyButtonEntity* m_pPlayWoman = nullptr;
    ArrowSet m_ManArrows{};
    ArrowSet m_WomanArrows{};
    std::string m_sTypedName;
    bool m_bManSelected = true;
    bool m_bManPlaying = true;
    bool m_bWomanPlaying = true;
    SHumanLook m_ManLook;
    SHumanLook m_WomanLook;
    CEntityRef<CBodyRotatedEntity> m_pManFigure;
    CEntityRef<CBodyRotatedEntity> m_pWomanFigure;
    CEntityRef<CEntity> m_pPortrait;
};

} // namespace QLMFramework
