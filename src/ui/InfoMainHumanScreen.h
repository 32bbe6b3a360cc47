#pragma once

#include "framework/scene/EntityRef.h"
#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"
#include "gamedata/ProfileRef.h"
#include "kit/Geometry.h"
#include "ui/HintPlacement.h"
#include "ui/RenameHumanScreen.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace QLMFramework
{

class CBodyRotatedEntity;
class CButtonRenameEntity;
class CHumanEntity;
class CInfoFamilyEntity;
class CMyButtonEntity;
class CSymbolEntity;
class CWindowEntity;
class SPlayerProfile;
struct StructProfession;

// The full window of one person of the tribe: the name, which opens the rename window when
// clicked, the age, the shaman and illness marks, the portrait, the figure that spins or stands
// still at the player's choice, up to two family cards, the four needs, the five professions with
// their levels, and the tribe's experience, which buys skill. Next and previous step through the
// tribe; OK closes the window, selects the person shown on the island and centres the view on it.
// Modal: while it is on top of the screen stack the island is paused, so the person shown cannot
// change meanwhile.
class CInfoMainHumanScreen : public CScreenEntity, public CButtonListener, public CRenameListener
{
public:
    // The professions in the order of their rows.
    enum EProfession : int
    {
        PROFESSION_LUMBERER,
        PROFESSION_BUILDER,
        PROFESSION_GATHERER,
        PROFESSION_FISHERMAN,
        PROFESSION_GETTER,
        PROFESSION_COUNT
    };
    // The family cards shown; further members of a large family are left out.
    static constexpr std::size_t kFamilyPlaces = 2;

    // Pushed on the screen stack, fading in from 0.2. The opener sets the layer and adds it.
    explicit CInfoMainHumanScreen(std::int32_t humanId);
    // OK already took the window off the screen stack.
    ~CInfoMainHumanScreen() override;

    // The profession buttons follow the experience and the person, then at full opacity the
    // window's lessons.
    void Update(float dt) override;
    // Everything but the frame, the buttons, the portrait, the cards and the figure, from the
    // person's live values. A person that is not on the island shows nothing of itself.
    void Render() override;
    // Both do nothing while the window closes.
    void OnActivate() override;
    void OnDeactivate() override;
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;
    // The rename window's new name for the person shown.
    void OnQuestion(const std::string& name, const std::string& text) override;

    // "Age - 3 years" in the English table; up to one year of age the months instead.
    static std::string GetAgeText(float age);

    std::int32_t GetHumanId() const { return m_nHumanId; }
    // Null when it is gone.
    CMyButtonEntity* GetProfessionButton(EProfession profession) const;
    // In the family's order; null for a card that is gone.
    std::vector<CInfoFamilyEntity*> GetFamilyCards() const;
    CBodyRotatedEntity* GetFigure() const;
    // What the window shows of the person, which its lessons and the rename window's leave in
    // sight: the portrait, the needs, the family cards, the skills, the tribe's experience and, if
    // asked, the buttons.
    SKeepClear GetLessonKeepClear(bool withButtons) const;
    // The skills' column: their icons, names, levels and buttons.
    CRect GetSkillsBox() const;
    bool IsFigurePlaying() const { return m_bFigurePlaying; }

private:
    CMyButtonEntity* AddCornerButton(CWindowEntity& frame, const char* name, float x, float y, float hitWidth,
                                     float hitHeight, float scaleX, float scaleY);
    void AddProfessionIcon(CWindowEntity& frame, const std::string& textureName, float x, float y);
    // Portrait, family cards and figure anew for the person shown, the figure on the frame it
    // showed, and the name.
    void Rebuild();
    void KillRebuiltParts();
    void UpdateProfessionButtons();
    // Hides the button of every profession the person cannot be trained in now.
    void HideUntrainable(const CHumanEntity& person);
    void ShowHints();
    // True while one of the window's lessons that can still show is pending: OK waits for it.
    bool IsLessonAwaited() const;
    // The skills lesson shows only when there is experience to spend and a button to spend it on.
    bool CanTrain() const;
    // Leaves the stack at once, selects the person shown and centres the view on its cell.
    void Accept();
    // Shows the person after (+1) or before (-1) the one shown, round the tribe's list.
    void Step(int direction);
    void OpenRenameWindow();
    void Train(EProfession profession);
    void RenderHeader(const CHumanEntity& person, float x, float y, float alpha);
    void RenderNeeds(const CHumanEntity& person, float x, float y, float alpha);
    void RenderProfessions(const CHumanEntity& person, float x, float y, float alpha);
    void RenderExperience(float x, float y, float alpha);
    // Three empty marks, then as many full ones over them as the level, up to three.
    void DrawLevelMarks(float x, float y, unsigned level, float alpha);

    CEntityRef<CWindowEntity> m_pFrame; // a child, the parent of every other part
    CEntityRef<CMyButtonEntity> m_pOkButton;
    CEntityRef<CButtonRenameEntity> m_pNameLabel;
    CEntityRef<CMyButtonEntity> m_pPlayButton;
    CEntityRef<CMyButtonEntity> m_pNextButton;
    CEntityRef<CMyButtonEntity> m_pPreviousButton;
    std::int32_t m_nHumanId;
    CProfileRef m_pProfile;
    std::array<CEntityRef<CMyButtonEntity>, PROFESSION_COUNT> m_ProfessionButtons;
    CEntityRef<CSymbolEntity> m_pPortrait;
    std::vector<CEntityRef<CInfoFamilyEntity>> m_Cards;
    CEntityRef<CBodyRotatedEntity> m_pFigure;
    // The play/stop button's state: it reads "STOP" while the figure spins.
    bool m_bFigurePlaying = true;
};

} // namespace QLMFramework
