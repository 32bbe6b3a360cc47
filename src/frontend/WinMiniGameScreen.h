#pragma once

#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"

#include <array>
#include <string>

namespace QLMFramework
{

class CBestTextEntity;
class EntityManager;
class StringManager;
class CMyButtonEntity;
class CSpriteEntity;
class CWindowEntity;

// A modal message with one OK button. OK (or Enter) closes it; the owner, if it has one, hears of it
// under the window's name once the message has left the screen stack.
class CWinMiniGameScreen : public CScreenEntity, public CButtonListener
{
public:
    // Builds the framed window with its OK button, pushes it on the screen stack and fades it in.
    // The owner may be null. The creator sets the text and the layer and hands it to the entity
    // manager.
    CWinMiniGameScreen(const std::string& name, CQuestionListener* owner);
    ~CWinMiniGameScreen() override;

    void OnActivate() override;
    // The parts ignore the mouse and their keys while another window is on top; a closing message
    // is left as it is.
    void OnDeactivate() override;
    // OK closes the message, takes it off the stack and then tells the owner; a closing message
    // takes no more presses.
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;

    // Replaces the text shown: one already looked up, drawn as it stands, wrapped to the frame's
    // width, its top line at the offset from the window's middle.
    void SetText(const std::string& text, float x, float y);
    CBestTextEntity* GetText() const { return m_pText; }
    // A frame of another size than the plain message's: the text, now or later, wraps to the width
    // and keeps its offset; OK moves to the height.
    void SetLayout(float frameScaleX, float frameScaleY, float textWidth, float okY);
    // The window's middle on the screen.
    void MoveTo(float x, float y);

private:
    // What pauses while another window is on top.
    std::array<CEntity*, 3> GetParts() const;

    CQuestionListener* m_pOwner;
    // Children: they die with the window. The anchor carries the frame, the button and the text.
    CWindowEntity* m_pAnchor = nullptr;
    CSpriteEntity* m_pFrame = nullptr;
    CMyButtonEntity* m_pOk = nullptr;
    CBestTextEntity* m_pText = nullptr;
    float m_fTextWidth;
};

// The message of a level map once the player has done every level: a larger frame with the text
// high up, one layer above the map, owned by it. Null without an entity manager.
CWinMiniGameScreen* OpenLevelsCompleteMessage(CScreenEntity& map, CQuestionListener* owner,
                                              const std::string& text, float textY, float okY);

// The path in lines that fit a message that names files, each broken after a '/'; the start of a
// path too long for three lines gives way to "...".
std::string BreakPathForMessage(std::string path);
// A message that names files: a larger frame than the plain message's, for the text and the paths
// in it. The owner may be null.
CWinMiniGameScreen* OpenPathMessage(EntityManager& manager, const std::string& name, CQuestionListener* owner,
                                    const std::string& text, float layer);
// The message that a game save failed, with the file it tried, when the game data holds one not
// told yet; it is told from now on. True when the message opened.
bool ShowUntoldSaveFailure(EntityManager& manager, const StringManager* strings, float layer);

} // namespace QLMFramework
