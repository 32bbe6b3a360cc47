#include "ui/InfoMainHumanScreen.h"

#include "framework/gui/GUIEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/Enums.h"
#include "gamedata/FamilyMember.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Sprite.h"
#include "kit/TextWatch.h"
#include "support/Screenshot.h"
#include "tribe/HumanEntity.h"
#include "ui/HintGlobalScreen.h"
#include "ui/InfoFamilyEntity.h"
#include "ui/RenameHumanScreen.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// The game on the real core with the shaman's window open: married to a woman of the tribe, some
// experience to spend and skills at every level. With the rename flag the rename window opens over
// it with a name half typed and its lesson pointing at OK.
class CHumanWindowCamera : public QLMTest::CScreenshotCamera
{
public:
    explicit CHumanWindowCamera(bool rename, std::int32_t lesson = HINT_FAST_INFO_MAIN_HUMAN_SCREEN_BTTN_OK)
        : m_bRename(rename), m_nLesson(lesson)
    {
    }

    CInfoMainHumanScreen* m_pWindow = nullptr;
    CRenameHumanScreen* m_pRename = nullptr;
    std::string m_sSpouse;

    const std::vector<CEntity*>& Entities() const { return m_pEntityManager->GetEntities(); }

protected:
    bool Stage() override
    {
        CTerrainEntity* world = OpenStartingIsland();
        if (!world || !world->m_pProfile)
            return false;
        m_pWorld = world;
        // The eldest man is the shaman, the eldest woman his wife.
        CHumanEntity* shaman = nullptr;
        CHumanEntity* wife = nullptr;
        for (CHumanEntity* person : world->m_Humans)
        {
            CHumanEntity*& eldest = person->IsMale() ? shaman : wife;
            if (!eldest || person->GetAge() > eldest->GetAge())
                eldest = person;
        }
        if (!shaman || !wife)
            return false;
        shaman->SetShaman(true);
        m_sSpouse = wife->GetName();
        shaman->Clear();
        shaman->AddMember(SFamilyMember(WIFE, wife->GetId()));
        shaman->m_fLumberer = 1.4f;
        shaman->m_fBuilder = 2.75f;
        shaman->m_fGatherer = 0.3f;
        shaman->m_fFisherman = 3.0f;
        world->m_pProfile->SetExperience(37);
        world->m_pProfile->use_hint = m_bRename || m_nLesson != HINT_FAST_INFO_MAIN_HUMAN_SCREEN_BTTN_OK;
        world->m_PendingHints = {m_nLesson};
        m_pWindow = new CInfoMainHumanScreen(shaman->GetId());
        m_pWindow->SetLayer(35.0f);
        m_pEntityManager->AddEntity(m_pWindow);
        // The mouse rests on the island's edge, over nothing the windows answer.
        m_fMouseX = 795.0f;
        m_fMouseY = 595.0f;
        return true;
    }

    // The rename window opens once the person's window is fully shown, as a click on the name
    // would open it; its lesson opens once it is fully shown in turn.
    bool IsReadyToKeep() override
    {
        if (m_pWindow->GetWorldAlpha() != 1.0f)
            return false;
        if (!m_bRename && !m_pWorld->m_pProfile->use_hint)
            return ++m_nShown >= 3;
        if (m_bRename && !m_pRename)
        {
            m_pRename = new CRenameHumanScreen(m_pWindow, "Tomo");
            m_pRename->SetLayer(36.0f);
            m_pEntityManager->AddEntity(m_pRename);
            return false;
        }
        CHintGlobalScreen* hint = m_pWorld->GetCurrentHint();
        return hint && hint->GetWorldAlpha() == 1.0f && ++m_nShown >= 3;
    }

private:
    bool m_bRename;
    std::int32_t m_nLesson;
    CTerrainEntity* m_pWorld = nullptr;
    int m_nShown = 0;
};

using InfoMainHumanScreenshotTest = QLMTest::CScreenshotTest;

// The shaman's window: figure, portrait, the wife's card, needs, five skills with their levels and
// buttons, and the experience in its box.
TEST_F(InfoMainHumanScreenshotTest, TheShamansWindowShowsTheWifesCardTheSkillsAndTheFigure)
{
    auto* game = new CHumanWindowCamera(false);
    std::vector<std::uint32_t> frame;
    std::string cardName, spouse;
    bool figure = false;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/human_info.png", frame,
                      [&]
                      {
                          spouse = game->m_sSpouse;
                          const auto& cards = game->m_pWindow->GetFamilyCards();
                          cardName = cards.size() == 1 ? cards[0]->GetMemberName() : "";
                          figure = game->m_pWindow->GetFigure() != nullptr;
                      }));
    EXPECT_EQ(cardName, spouse);
    EXPECT_TRUE(figure);
}

// The top edge of the plates drawn by the entity and its descendants, on the screen.
float TopOfPlates(CEntity& entity)
{
    float top = static_cast<float>(QLMTest::kScreenHeight);
    if (auto* plate = dynamic_cast<CSpriteEntity*>(&entity); plate && plate->GetSprite())
    {
        float hotX = 0.0f, hotY = 0.0f;
        plate->GetSprite()->GetHotSpot(&hotX, &hotY);
        top = plate->GetWorldY() - hotY * std::abs(plate->GetWorldScaleY());
    }
    for (CEntity* child : entity.m_Children)
        top = std::min(top, TopOfPlates(*child));
    return top;
}

// The rename window over the person's window, with its lesson pointing at OK and the
// skip-tutorial button under both windows. The person's window's title stays in sight above it:
// the rename window once hid most of "Tribe member".
TEST_F(InfoMainHumanScreenshotTest, TheRenameWindowShowsTheNameInItsCellsOverThePersonsWindow)
{
    auto* game = new CHumanWindowCamera(true);
    std::vector<std::uint32_t> frame;
    std::string name;
    float skipLayer = 0.0f, windowLayer = 0.0f, renameTop = 0.0f;
    bool skipShown = false;
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/rename.png", frame,
                      [&]
                      {
                          name = game->m_pRename->GetEditedName();
                          renameTop = TopOfPlates(*game->m_pRename);
                          windowLayer = game->m_pWindow->GetWorldLayer();
                          if (CTerrainScreen* island = GetGameDataManager().GetTerrainScreen())
                          {
                              CMyButtonEntity* skip = island->GetSkipTutorialButton();
                              skipShown = skip && !skip->IsWorldHidden();
                              skipLayer = skip ? skip->GetWorldLayer() : 0.0f;
                          }
                      }));
    EXPECT_EQ(name, "Tomo");
    // The lesson is open, but the windows lie over the island: the skip-tutorial button, which was
    // drawn over them once, hides under them.
    EXPECT_FALSE(skipShown);
    EXPECT_LT(skipLayer, windowLayer);
    const auto title = std::find_if(m_LastTexts.begin(), m_LastTexts.end(),
                                    [](const STextDrawn& text) { return text.text == "Tribe member"; });
    ASSERT_NE(title, m_LastTexts.end());
    EXPECT_LT(title->y2, renameTop) << "the title's letters end above the rename window";
}

// The lesson on the name, over the person's window: its arrow's tip on the name, outside its board,
// and clear of the age line below the name.
TEST_F(InfoMainHumanScreenshotTest, TheNameLessonPointsAtTheNameFromOutsideItsBoard)
{
    auto* game = new CHumanWindowCamera(false, HINT_FAST_RENAME_HUMAN);
    std::vector<std::uint32_t> frame;
    CRect name, board;
    CVector tip(-1.0f, -1.0f);
    ASSERT_TRUE(Shoot(game, std::string(VELMORIN_SCREENSHOT_DIR) + "/rename_lesson.png", frame,
                      [&]
                      {
                          CHintGlobalScreen* hint = GetGameDataManager().GetTerrain()->GetCurrentHint();
                          CSpriteEntity* pointer = hint ? hint->GetPointer() : nullptr;
                          if (!pointer)
                              return;
                          CSpriteEntity* background = hint->GetBackground();
                          float hotX = 0.0f, hotY = 0.0f;
                          background->GetSprite()->GetHotSpot(&hotX, &hotY);
                          board =
                              CRect(background->GetWorldX() - hotX, background->GetWorldY() - hotY,
                                    background->GetWorldX() - hotX + background->GetSprite()->GetWidth(),
                                    background->GetWorldY() - hotY + background->GetSprite()->GetHeight());
                          pointer->GetSprite()->GetHotSpot(&hotX, &hotY);
                          const float reach =
                              (pointer->GetSprite()->GetHeight() - hotY) * pointer->GetWorldScaleY();
                          tip = CVector(pointer->GetWorldX() - reach * std::sin(pointer->GetWorldAngle()),
                                        pointer->GetWorldY() + reach * std::cos(pointer->GetWorldAngle()));
                          for (CEntity* entity : game->Entities())
                          {
                              auto* label = dynamic_cast<CGUIEntity*>(entity);
                              if (label && label->GetName() == "Rename")
                                  name = label->m_Rect;
                          }
                      }));
    EXPECT_FALSE(board.TestPoint(tip.x, tip.y)) << tip.x << ", " << tip.y;
    EXPECT_TRUE(tip.x >= name.x1 - 6.0f && tip.x <= name.x2 + 6.0f && tip.y >= name.y1 - 6.0f &&
                tip.y <= name.y2 + 6.0f)
        << "the tip at " << tip.x << ", " << tip.y << ", the name from " << name.x1 << ", " << name.y1
        << " to " << name.x2 << ", " << name.y2;
}

} // namespace
