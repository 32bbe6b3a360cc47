#pragma once

#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace QLMFramework
{

class CFont;
class CMyButtonEntity;
class CSpriteEntity;
class CWindowEntity;
class EntityManager;

// A modal yes / no question: its text comes from the string table, and the answer goes to the
// owner under the window's name while the question is still on the screen stack.
class CQuestionScreen : public CScreenEntity, public CButtonListener
{
public:
    // Builds the framed window with YES (Enter) and NO (Esc), pushes it on the screen stack and
    // fades it in. The creator sets the text key and the layer and hands it to the entity manager.
    CQuestionScreen(const std::string& name, CQuestionListener* owner);
    ~CQuestionScreen() override;

    // The question text over the frame; the frame and the buttons draw themselves.
    void Render() override;
    void OnActivate() override;
    // The buttons ignore the mouse and their keys while another window is on top.
    void OnDeactivate() override;
    // YES or NO answers the owner, then the window closes and leaves the stack.
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;

    // A key the string table lacks shows no text.
    void SetTextKey(const std::string& key) { m_sTextKey = key; }
    const std::string& GetTextKey() const { return m_sTextKey; }

private:
    // What pauses while another window is on top.
    std::array<CEntity*, 3> GetParts() const;

    CQuestionListener* m_pOwner;
    // Children: they die with the window. The anchor carries the frame and the buttons.
    CWindowEntity* m_pAnchor = nullptr;
    CSpriteEntity* m_pFrame = nullptr;
    CMyButtonEntity* m_pYes = nullptr;
    CMyButtonEntity* m_pNo = nullptr;
    CFont* m_pFont = nullptr; // the registry's, shared
    std::string m_sTextKey;
};

// The parts the question and message windows are built of. Each is made a child, placed and
// handed to the entity manager.

// The width of the box a question's text wraps in.
constexpr float kQuestionTextWidth = 320.0f;

// A push button whose name is also its caption's string-table key.
struct SQuestionButton
{
    const char* pName;
    float x, y; // from the anchor
    std::uint32_t nColor;
    std::vector<int> Hotkeys;
};

// Carries the window's parts at the middle of the screen; draws nothing.
CWindowEntity* AddQuestionAnchor(CScreenEntity& window, EntityManager& manager);
// The framed panel at that height, as wide as its parchment must be to hold a text box that wide.
CSpriteEntity* AddQuestionFrame(CWindowEntity& anchor, float textWidth, float scaleY, EntityManager& manager);
CMyButtonEntity* AddQuestionButton(const SQuestionButton& look, CButtonListener& listener,
                                   CWindowEntity& anchor, EntityManager& manager);

// The string-table text of the key, as it stands, white at the window's alpha, wrapped and centred
// in a box of the text width and 200 high, its top-left 160 left of the anchor and `top` below it.
// Nothing without an anchor, a font or a string table.
void DrawQuestionText(CEntity& window, CWindowEntity* anchor, CFont* font, const std::string& key, float top);
// A window that comes on top of the stack plays the windows' music and gives its parts the mouse and
// their keys back; one that loses the top takes them away. Null parts are skipped.
void ActivateQuestionParts(const CEntity& window, std::span<CEntity* const> parts);
void PauseQuestionParts(std::span<CEntity* const> parts);

} // namespace QLMFramework
