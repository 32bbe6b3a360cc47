#pragma once

#include "editor/BuildEditorScreen.h"
#include "editor/MapEditorScreen.h"
#include "editor/MapListScreen.h"
#include "framework/app/GameApp.h"
#include "framework/gui/ListboxEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "frontend/QuestionScreen.h"
#include "gamedata/GameDataManager.h"
#include "kit/Geometry.h"
#include "platform/HeadlessCore.h"
#include "platform/InputState.h"
#include "support/GameStart.h"
#include "support/HeadlessSession.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace QLMTest
{

// The game's application opening on the map editor, as the editor's own executable starts it.
class CEditorApp : public QLMFramework::CGameApp
{
public:
    CEditorApp() : CGameApp(EFirstScreen::MapEditor) {}
};

// The editor started on the headless core from a working folder of its own that mirrors the
// build's game folder: "data/Map" is a copy, so saving never touches the shipped island; the rest
// of the data is linked. Frames are a fiftieth of a second.
class CEditorTest : public ::testing::Test
{
protected:
    static constexpr float kDt = 0.02f;

    void SetUp() override
    {
        namespace fs = std::filesystem;
        m_OldCwd = fs::current_path();
        m_sOldUserFolder = QLMFramework::GetGameDataManager().m_sUserFolder;
        const fs::path game = VELMORIN_GAME_DIR;
        m_Work = fs::path(m_Session.Folder()) / "game";
        fs::create_directories(m_Work / "data");
        fs::copy_file(game / "app.ini", m_Work / "app.ini");
        for (const fs::directory_entry& entry : fs::directory_iterator(game / "data"))
        {
            const fs::path target = m_Work / "data" / entry.path().filename();
            if (entry.path().filename() == "Map")
                fs::copy(entry.path(), target, fs::copy_options::recursive);
            else
                fs::create_directory_symlink(entry.path(), target);
        }
        fs::current_path(m_Work);
        m_Session.SetDt(kDt);
        ASSERT_TRUE(m_Session.Boot<CEditorApp>([this](CEditorApp& app) { Configure(app); }));
        m_Session.Step();
        const std::vector<QLMFramework::CMapEditorScreen*> editors =
            m_Session.Live<QLMFramework::CMapEditorScreen>();
        ASSERT_EQ(editors.size(), 1u);
        m_pEditor = editors.front();
    }

    void TearDown() override
    {
        m_Session.Shutdown();
        ForgetGame();
        QLMFramework::GetGameDataManager().m_sUserFolder = m_sOldUserFolder;
        std::filesystem::current_path(m_OldCwd);
    }

    // Called on the editor's program before it starts.
    virtual void Configure(CEditorApp& /*app*/) {}

    QLMFramework::CMapEditorScreen& Editor() { return *m_pEditor; }
    QLMFramework::CTerrainEntity& World() { return *m_pEditor->GetWorld(); }
    QLMFramework::EntityManager& Manager() { return *m_Session.Engine().m_pEntityManager; }
    QLMFramework::CEntity* Top()
    {
        const auto& stack = Manager().GetScreenStack();
        return stack.empty() ? nullptr : stack.back();
    }

    // The middle of the cell on the screen, with the view where it is now.
    QLMFramework::CVector CellOnScreen(const QLMFramework::CVector& cell)
    {
        QLMFramework::CTerrainEntity& world = World();
        const float half = QLMFramework::CTerrainEntity::kCellSize / 2.0f;
        return QLMFramework::CVector(world.m_fX + cell.x * QLMFramework::CTerrainEntity::kCellSize + half,
                                     world.m_fY + cell.y * QLMFramework::CTerrainEntity::kCellSize + half);
    }
    void MoveMouseToCell(const QLMFramework::CVector& cell)
    {
        const QLMFramework::CVector point = CellOnScreen(cell);
        m_Session.MoveMouse(point.x, point.y);
    }
    // The keys (or buttons) go down together in one frame and come up in the next.
    void PressTogether(std::initializer_list<int> keys)
    {
        for (int key : keys)
            m_Session.Press(key);
        m_Session.Step();
        for (int key : keys)
            m_Session.Release(key);
        m_Session.Step();
    }
    void ClickCell(const QLMFramework::CVector& cell, int button = QLMPlatform::KEY_LBUTTON)
    {
        MoveMouseToCell(cell);
        PressTogether({button});
    }
    void PressLetter(char letter) { PressTogether({QLMFramework::CMapEditorScreen::LetterKey(letter)}); }

    // The choice lists that are up and not dying.
    std::vector<QLMFramework::CMapListScreen*> Lists()
    {
        return m_Session.Live<QLMFramework::CMapListScreen>();
    }
    // The words the rows stand for, and what the rows show.
    static std::vector<std::string> WordsOf(const QLMFramework::CMapListScreen& list)
    {
        return list.GetWords();
    }
    static std::vector<std::string> LabelsOf(const QLMFramework::CMapListScreen& list)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < list.GetList()->GetItemCount(); ++i)
            rows.push_back(list.GetList()->GetItemAt(i)->text);
        return rows;
    }
    // The index of the first row that stands for the word, or -1.
    static int RowOfWord(const QLMFramework::CMapListScreen& list, const std::string& word)
    {
        const std::vector<std::string>& words = list.GetWords();
        const auto found = std::find(words.begin(), words.end(), word);
        return found == words.end() ? -1 : static_cast<int>(found - words.begin());
    }
    // Selects the row of the word in the open list and presses its OK button with the mouse once the
    // list has faded in; the mouse stays where it was before.
    void ChooseRow(const std::string& row)
    {
        QLMFramework::CMapListScreen* list = Editor().GetOpenChoiceList();
        ASSERT_NE(list, nullptr);
        const int index = RowOfWord(*list, row);
        ASSERT_GE(index, 0) << row;
        list->GetList()->m_nSelectedIndex = index;
        m_Session.Advance(0.5f);
        QLMFramework::CMyButtonEntity& ok = *list->GetOkButton();
        const float x = m_Session.Engine().m_fMouseX;
        const float y = m_Session.Engine().m_fMouseY;
        m_Session.Click(ok.GetWorldX(), ok.GetWorldY());
        m_Session.MoveMouse(x, y);
        m_Session.Step();
    }

    // As the designer picks the row of the word: once the list on top has faded in, a click on the
    // row and then on OK.
    void ClickRow(const std::string& row)
    {
        QLMFramework::CMapListScreen* list = Editor().GetOpenChoiceList();
        ASSERT_NE(list, nullptr);
        QLMFramework::CListboxEntity& rows = *list->GetList();
        const int index = RowOfWord(*list, row);
        ASSERT_GE(index, 0) << row;
        m_Session.Advance(0.5f);
        m_Session.Click(rows.GetWorldX(),
                        rows.m_Rect.y1 + (static_cast<float>(index) + 0.5f) * rows.GetRowHeight());
        ASSERT_EQ(rows.GetSelectedItem(), rows.GetItemAt(index)) << row;
        QLMFramework::CMyButtonEntity& ok = *list->GetOkButton();
        m_Session.Click(ok.GetWorldX(), ok.GetWorldY());
        m_Session.Step();
    }
    // As the designer chooses a tool: "Create", the palette turned to the button's page with NEXT,
    // the button, then the row of the list it opens.
    void ChooseFromPalette(const std::string& button, const std::string& row)
    {
        QLMFramework::CMyButtonEntity& create = *Editor().GetCreateButton();
        m_Session.Click(create.GetWorldX(), create.GetWorldY());
        const std::vector<QLMFramework::CBuildEditorScreen*> palettes =
            m_Session.Live<QLMFramework::CBuildEditorScreen>();
        ASSERT_EQ(palettes.size(), 1u);
        QLMFramework::CBuildEditorScreen& palette = *palettes.front();
        m_Session.Advance(0.6f);
        const auto& buttons = palette.GetPageButtons();
        const auto found =
            std::find_if(buttons.begin(), buttons.end(),
                         [&button](const auto& entry) { return entry.second->GetName() == button; });
        ASSERT_NE(found, buttons.end()) << button;
        while (palette.GetCurrentPage() != found->first)
        {
            const std::vector<QLMFramework::CMyButtonEntity*> shown =
                m_Session.Live<QLMFramework::CMyButtonEntity>();
            const auto next =
                std::find_if(shown.begin(), shown.end(),
                             [](const QLMFramework::CMyButtonEntity* b) { return b->GetName() == "next"; });
            ASSERT_NE(next, shown.end());
            m_Session.Click((*next)->GetWorldX(), (*next)->GetWorldY());
        }
        m_Session.Click(found->second->GetWorldX(), found->second->GetWorldY());
        ClickRow(row);
    }

    // As the designer answers the question on top once it has faded in: Enter for yes, Esc for no.
    void AnswerQuestion(const std::string& name, bool yes)
    {
        m_Session.Advance(0.5f);
        const auto* question = dynamic_cast<QLMFramework::CQuestionScreen*>(Top());
        ASSERT_NE(question, nullptr) << name;
        ASSERT_EQ(question->GetName(), name);
        m_Session.Tap(yes ? QLMPlatform::KEY_ENTER : QLMPlatform::KEY_ESCAPE);
        m_Session.Step();
    }

    // The log the editor writes into the per-user folder, beside the game's.
    std::string GameLog() { return ReadFile(m_Session.Folder() + "QLM Brundt/Tuskvale/editor.html"); }

    CHeadlessSession m_Session;
    std::filesystem::path m_OldCwd;
    std::filesystem::path m_Work;
    std::string m_sOldUserFolder;
    QLMFramework::CMapEditorScreen* m_pEditor = nullptr;
};

} // namespace QLMTest
