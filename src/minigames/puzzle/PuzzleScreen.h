#pragma once

#include "framework/scene/EntityRef.h"
#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"
#include "minigames/frame/FieldScreen.h"

#include <cstdint>
#include <string>

namespace QLMFramework
{

class CPuzzleField;
class CSkipButtonEntity;
class CSpriteEntity;

// The jigsaw puzzle's screen: the background, the Skip button and the field read from a level
// file. A whole picture pays 50 experience in a campaign and shows the result; once the pieces
// have faded out the screen closes and, with a game controller, the island opens again.
class CTheGameScreenPuzzle : public CScreenEntity,
                             public CButtonListener,
                             public CFieldListener,
                             public CQuestionListener
{
public:
    // Takes its layer, holds the puzzle's resource group, builds the Skip button (clickable at
    // once and reading "EXIT" without a game controller) and the background, and pushes itself on
    // the screen stack at full alpha. The opener loads a level and hands it to the entity manager.
    CTheGameScreenPuzzle();
    // Frees the puzzle's resource group.
    ~CTheGameScreenPuzzle() override;

    // The rules once per player; the Skip button goes as soon as the picture is whole.
    void Update(float dt) override;
    // A closing screen is left to its fade-out.
    void OnActivate() override;
    void OnDeactivate() override;
    // Skip leaves at once without a game controller and asks first with one.
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;
    // Called from the field's update: the screen kills the field, closes and opens the island.
    void OnFieldClosed() override;
    // Called from the field's timer, 3 s after the last join.
    void OnLevelComplete() override;
    // "WinScreen" and a yes to "Q_ESCAPE_MINI_GAME" fade the pieces out.
    void OnQuestionAnswer(const std::string& question, bool yes) override;

    // Replaces the field with the level of the file (a game path). A file that cannot be read
    // leaves the field empty, and an empty field closes the screen on its first update. A part
    // lacking one of its attributes or naming a texture that is not there is left out, with a
    // log line.
    void LoadLevel(const std::string& path);

    CPuzzleField* GetField() const;
    // Null after the level-complete report.
    CSkipButtonEntity* GetSkipButton() const;
    CSpriteEntity* GetBackground() const { return m_pBackground; }

private:
    void HideSkipButton();

    // Children: they die with the screen.
    CEntityRef<CPuzzleField> m_pField;
    CEntityRef<CSkipButtonEntity> m_pSkip;
    CSpriteEntity* m_pBackground = nullptr;
};

// Opens level number level (from 0) of the puzzle's level list: makes the screen, loads the level
// and hands the screen to the entity manager. Null when the list has no such level.
CTheGameScreenPuzzle* OpenPuzzleLevel(std::int32_t level);

} // namespace QLMFramework
