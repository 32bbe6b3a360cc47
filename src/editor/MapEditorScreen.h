#pragma once

#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"
#include "kit/Geometry.h"
#include "platform/InputState.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace QLMFramework
{

class EntityManager;
class CGopherEntity;
class CGrassEntity;
class CBestTextEntity;
class CMapListScreen;
class CMouseTypeEntity;
class CMyButtonEntity;
class CObject;
class CPterodactylEntity;
class CPuzzlePartEntity;
class CSkinesEntity;
class CTerrainEntity;
class CToolsEntity;
class CWaveEntity;
class CWindowEntity;
struct SUniqueObject;

// Who the person tool adds: sex (1 man, 0 woman) and age in years.
struct SHumanTemplate
{
    char sex = 0;
    float age = 0.0f;
};

// The map editor: an island of its own that the designer composes with one tool at a time, chosen
// from the palette ("Create") and the choice lists, and saves or opens as an island document under
// "data\Map\". Keys S, O and M open the save, open and cell-kind lists, R rebuilds every object,
// U the wave list, Esc leaves for the main menu. A click that places nothing says why at the bottom
// of the screen for a few seconds.
class CMapEditorScreen : public CScreenEntity, public CButtonListener, public CQuestionListener
{
public:
    static constexpr int kIslandWidth = 3072;
    static constexpr int kIslandHeight = 2128;
    // Above the island's objects and people (10), so that the stones and previews the editor
    // draws itself show over them; below its "Create" button (12) and the palette (20).
    static constexpr float kLayer = 11.0f;

    // The core's code of a capital letter's key.
    static constexpr int LetterKey(char letter) { return QLMPlatform::KEY_A + (letter - 'A'); }

    // Builds the island world, the "Create" button, pushes the editor on the screen stack and
    // fades it in from 0.2. The creator sets the layer and hands it to the entity manager.
    explicit CMapEditorScreen(const std::string& name);
    // Kills the previews that are no children of the editor and detaches an open choice list.
    ~CMapEditorScreen() override;

    // Esc, the notice's time, the wave tool, painting, edge scrolling, the clicks of the tool, then
    // the list keys.
    // Leaving with Esc closes the editor from inside its own update, which is safe.
    void Update(float dt) override;
    // Moves the previews to the mouse and draws the previews and precious stones the island hides.
    void Render() override;
    // The palette or a choice list on top pauses the editor and its island; back on top they run.
    void OnActivate() override;
    void OnDeactivate() override;
    // "Create" discards the tool and opens the palette.
    void OnButtonPress(const std::string& name) override;
    // The palette's pressed button: a choice list, or a tool at once. The sender is not looked at.
    void OnQuestion(const std::string& sender, const std::string& text) override;
    // Yes to saving an island a new game cannot start on writes it.
    void OnQuestionAnswer(const std::string& question, bool yes) override;

    // Tools ----------------------------------------------------------------------------------------
    // A command and its item word become a tool, or save or open the island; forgets the open list.
    // Called by a choice list from its own button handler, before the list dies.
    void OnChoice(const std::string& command, const std::string& item);
    // Discards the tool and opens a choice list of the words for the command.
    void ShowChoiceList(const std::vector<std::string>& items, const std::string& command);
    // Kills every preview and forgets the person template and the dinosaur type.
    void ClearTool();
    void ChooseGopher();
    void ChoosePterodactyl();
    // The wave preview follows the mouse, turns with numpad 3 and 9, adds or removes a wave; U opens
    // the wave list whatever the tool.
    void UpdateWaveTool(float dt);
    // A left press with the mask tool paints the cell under the mouse, with Shift its eight
    // neighbours too, clearing what stands on the painted cells.
    void PaintMask();
    bool HasTool() const;

    // The view and the island document -------------------------------------------------------------
    // Only while a tool is chosen: 350 pixels a second toward the edge the mouse is near.
    void ScrollAtEdges(float dt);
    void ShowSaveList();
    void ShowOpenList();
    void ShowMaskList();
    // Every object is removed and placed again from its prototype at its cell, in order.
    void ReplaceAllObjects();

    // The choice list tells the editor it is gone; only the list the editor opened is forgotten.
    void ForgetChoiceList(const CMapListScreen* list);

    CTerrainEntity* GetWorld() const { return m_pWorld; }
    CMyButtonEntity* GetCreateButton() const { return m_pCreateButton; }
    CMapListScreen* GetOpenChoiceList() const { return m_pOpenList; }
    CObject* GetObjectPreview() const { return m_pObjectPreview; }
    CMouseTypeEntity* GetMaskBrush() const { return m_pMaskBrush; }
    const std::optional<SHumanTemplate>& GetHumanTemplate() const { return m_HumanTemplate; }
    CWaveEntity* GetWavePreview() const { return m_pWavePreview; }
    // 0 while the dinosaur tool is not chosen.
    std::int32_t GetDinoType() const { return m_nDinoType; }
    CGrassEntity* GetGrassPreview() const { return m_pGrassPreview; }
    CToolsEntity* GetToolsPreview() const { return m_pToolsPreview; }
    CSkinesEntity* GetSkinsPreview() const { return m_pSkinsPreview; }
    CGopherEntity* GetGopherPreview() const { return m_pGopherPreview; }
    CPterodactylEntity* GetPterodactylPreview() const { return m_pPterodactylPreview; }
    CPuzzlePartEntity* GetPreciousStonePreview() const { return m_pPreciousStonePreview; }
    std::int32_t GetTotemNumber() const { return m_nTotemNumber; }
    // The notice at the bottom of the screen with the text of the key: replaces the one up, if
    // any, and gives it its full time.
    void ShowNotice(const char* textKey);
    // The text of the notice on the screen, or null.
    CBestTextEntity* GetNotice() const { return m_pNoticeText; }

    // How long a notice stays, in seconds of game time: about four at the game's pace.
    static constexpr float kNoticeTime = 6.0f;

private:
    // The left-button placements of the chosen tool and the gopher tool's middle button.
    void PlaceWithTool();
    // Places nothing where the footprint would leave the island or cover ground that is taken.
    void PlaceObjectIfVacant(const SUniqueObject& prototype, const CVector& cell);
    // A log line and the notice of the reason's key: nothing was placed at the cell.
    void RefusePlacement(const std::string& what, const CVector& cell, const char* reasonKey);

    void ChooseObject(const std::string& item, bool palm);
    void ChooseHuman(char sex, float age);
    // Both tell the designer in a message window how it went. An island a new game cannot start on
    // is saved only once the designer says yes to the question; a failed opening leaves the island
    // as it was.
    void SaveIsland(const std::string& item);
    void WriteIsland(const std::string& item);
    void OpenIsland(const std::string& item);
    // The message window of that name with the file's name over the text of the key.
    void ShowMessage(const char* name, const char* textKey, const std::string& file);
    // Hands a preview to the entity manager as a child of the editor at the previews' layer.
    void AddPreview(CEntity& preview, float layer);

    CTerrainEntity* m_pWorld = nullptr; // child
    CObject* m_pObjectPreview = nullptr;
    CMouseTypeEntity* m_pMaskBrush = nullptr;
    std::optional<SHumanTemplate> m_HumanTemplate;
    CWaveEntity* m_pWavePreview = nullptr;
    // The dinosaur tool needs nothing but the type, so no dinosaur is built for it.
    std::int32_t m_nDinoType = 0;
    CGrassEntity* m_pGrassPreview = nullptr;
    CToolsEntity* m_pToolsPreview = nullptr;
    CSkinesEntity* m_pSkinsPreview = nullptr;
    // Not children of the editor: the editor kills them itself.
    CGopherEntity* m_pGopherPreview = nullptr;
    CPterodactylEntity* m_pPterodactylPreview = nullptr;
    CPuzzlePartEntity* m_pPreciousStonePreview = nullptr;
    std::int32_t m_nTotemNumber = 1;
    CMyButtonEntity* m_pCreateButton = nullptr; // child
    CMapListScreen* m_pOpenList = nullptr;
    // The file the save question is about.
    std::string m_sUnplayableSave;
    // Children, made on demand: the notice's frame carries its text.
    CWindowEntity* m_pNotice = nullptr;
    CBestTextEntity* m_pNoticeText = nullptr;
    float m_fNoticeLeft = 0.0f;
};

// A new map editor named "MapEditor" on its layer, handed to the entity manager.
CMapEditorScreen* OpenMapEditor(EntityManager& manager);

} // namespace QLMFramework
