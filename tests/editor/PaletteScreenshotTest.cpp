#include "editor/BuildEditorScreen.h"
#include "editor/MapEditorScreen.h"
#include "editor/MapListScreen.h"

#include "framework/gui/ListboxEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/util/StringManager.h"
#include "kit/Font.h"
#include "kit/FontRegistry.h"
#include "support/GameStart.h"
#include "support/Screenshot.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMTest::Channel;
using QLMTest::CountWhite;
using QLMTest::HasHueOf;
using QLMTest::kScreenWidth;

// The pebble of "ButtonWhite" is 130 pixels wide with rounded ends; a caption keeps clear of them.
constexpr float kCaptionRoom = 104.0f;

// The editor over the starting island, faded in, as the designer opens it.
class CEditorCamera : public QLMTest::CScreenshotCamera
{
public:
    CMapEditorScreen* m_pEditor = nullptr;

protected:
    bool Stage() override
    {
        QLMTest::DropBootLogo(*this);
        m_pEditor = new CMapEditorScreen("MapEditor");
        m_pEditor->SetLayer(1.0f);
        m_pEntityManager->AddEntity(m_pEditor);
        m_pEditor->SetAlpha(1.0f);
        return m_pEditor->GetWorld()->LoadFromFile("data\\Map\\island_1.xml") && StageWindow();
    }
    // Opens the window to keep over the editor.
    virtual bool StageWindow() = 0;
    // The top of the screen stack once it has faded in.
    bool IsReadyToKeep() override
    {
        const CEntity* top = m_pEntityManager->GetScreenStack().back();
        return top != m_pEditor && const_cast<CEntity*>(top)->GetWorldAlpha() == 1.0f &&
               CScreenshotCamera::IsReadyToKeep();
    }
};

// The palette turned to its fullest page, opened by the editor's "Create" button.
class CPaletteCamera : public CEditorCamera
{
public:
    CBuildEditorScreen* m_pPalette = nullptr;

protected:
    bool StageWindow() override
    {
        m_pEditor->OnButtonPress("Create");
        m_pPalette = dynamic_cast<CBuildEditorScreen*>(m_pEntityManager->GetScreenStack().back());
        if (!m_pPalette)
            return false;
        m_pPalette->OnButtonPress("next");
        return true;
    }
};

// The list of the palette's "Hut_1" button, six words.
class CHutListCamera : public CEditorCamera
{
public:
    CMapListScreen* m_pList = nullptr;

protected:
    bool StageWindow() override
    {
        m_pEditor->OnQuestion("BuildEditorScreen", "Hut_1");
        m_pList = m_pEditor->GetOpenChoiceList();
        return m_pList != nullptr;
    }
};

struct SButtonSeen
{
    std::string caption;
    int x, y;
    float width; // of the caption as the button's font draws it
};

SButtonSeen Look(CMyButtonEntity& button, const StringManager& strings)
{
    CFont* font = GetFontRegistry().GetFont("Zombi_0");
    const std::string caption = strings.GetText(button.GetLabel());
    font->SetScale(button.m_fCaptionScale);
    const float width = font->GetStringWidth(caption);
    font->SetScale(1.0f);
    return {caption, static_cast<int>(button.GetWorldX()), static_cast<int>(button.GetWorldY()), width};
}

using PaletteScreenshotTest = QLMTest::CScreenshotTest;

// Page 1 shows fourteen yellow buttons in three columns over the island, NEXT, BACK and EXIT below
// them; every caption of the palette fits its button, and no button is missing its look.
TEST_F(PaletteScreenshotTest, TheFullestPageShowsFourteenButtonsWithTheirCaptionsInside)
{
    auto* game = new CPaletteCamera();
    std::vector<std::uint32_t> frame;
    std::vector<SButtonSeen> shown, all;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/editor_palette.png", frame,
                      [&]
                      {
                          const StringManager& strings = *game->m_pStringManager;
                          for (const auto& [page, button] : game->m_pPalette->GetPageButtons())
                          {
                              all.push_back(Look(*button, strings));
                              if (page == 1)
                                  shown.push_back(all.back());
                          }
                          all.push_back(Look(*game->m_pEditor->GetCreateButton(), strings));
                      }));
    ASSERT_EQ(all.size(), 36u);
    ASSERT_EQ(shown.size(), 14u);
    for (const SButtonSeen& button : all)
    {
        SCOPED_TRACE(button.caption);
        EXPECT_LT(button.width, kCaptionRoom);
    }
    const auto at = [&](int x, int y) { return frame[static_cast<std::size_t>(y * kScreenWidth + x)]; };
    for (const SButtonSeen& button : shown)
    {
        SCOPED_TRACE(button.caption);
        // The pebble's left end, clear of the caption, shows the palette's yellow.
        EXPECT_TRUE(HasHueOf(at(button.x - 57, button.y), 0xFFFFE40E));
        // The white of the caption, far less than a missing look would show.
        const int white =
            QLMTest::CountInk(frame, button.x - 60, button.y - 25, button.x + 60, button.y + 25);
        EXPECT_GT(white, 20);
        EXPECT_LT(white, 120 * 50 / 4);
    }
    for (const int x : {180, 400, 620})
        EXPECT_TRUE(HasHueOf(at(x - 57, 500), 0xFFFFE40E)) << "BACK, EXIT and NEXT at " << x;
}

// The six names of "hut_1" hang one under another from the list's top, the first on its selection
// bar, under the title and above OK.
TEST_F(PaletteScreenshotTest, AChoiceListShowsItsWordsWithTheFirstSelected)
{
    auto* game = new CHutListCamera();
    std::vector<std::uint32_t> frame;
    int rows = 0, listTop = 0, rowHeight = 0, selected = -1;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/editor_choice_list.png", frame,
                      [&]
                      {
                          CListboxEntity& list = *game->m_pList->GetList();
                          rows = list.GetItemCount();
                          listTop = static_cast<int>(list.m_Rect.y1);
                          rowHeight = static_cast<int>(list.GetRowHeight());
                          selected = list.m_nSelectedIndex;
                      }));
    ASSERT_EQ(rows, 6);
    ASSERT_EQ(selected, 0);
    ASSERT_GT(rowHeight, 10);
    const auto at = [&](int x, int y) { return frame[static_cast<std::size_t>(y * kScreenWidth + x)]; };
    // The bar's brown under the first row, at its left end clear of the word, darker than the
    // parchment under the second.
    const std::uint32_t bar = at(220, listTop + rowHeight / 2);
    const std::uint32_t parchment = at(220, listTop + rowHeight + rowHeight / 2);
    const auto brightness = [](std::uint32_t c) { return Channel(c, 16) + Channel(c, 8) + Channel(c, 0); };
    EXPECT_TRUE(HasHueOf(bar, 0xFF823C14));
    EXPECT_LT(brightness(bar) + 100, brightness(parchment));
    EXPECT_TRUE(HasHueOf(at(400 - 57, 450), 0xFFFFE40E)) << "OK";
}

// The list's title sat on the frame's wooden top rim: it now heads the parchment, below the rim
// (the 480-pixel window's top at y 40, its rim 30 pixels deep) and above the list.
TEST_F(PaletteScreenshotTest, AChoiceListsTitleLiesOnItsParchmentNotOnTheFrame)
{
    auto* game = new CHutListCamera();
    std::vector<std::uint32_t> frame;
    int listTop = 0;
    std::string heading;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/editor_choice_list.png", frame,
                      [&]
                      {
                          listTop = static_cast<int>(game->m_pList->GetList()->m_Rect.y1);
                          heading = game->m_pList->GetTitle();
                      }));
    EXPECT_EQ(heading, "Huts and stores");
    const auto title = std::find_if(m_LastTexts.begin(), m_LastTexts.end(),
                                    [&heading](const STextDrawn& text) { return text.text == heading; });
    ASSERT_NE(title, m_LastTexts.end());
    EXPECT_GT(title->y1, 40.0f + 30.0f);
    EXPECT_LT(title->y2, static_cast<float>(listTop));
    EXPECT_GT(title->x1, 170.0f);
    EXPECT_LT(title->x2, 630.0f);
}

} // namespace
