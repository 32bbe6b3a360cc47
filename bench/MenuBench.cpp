#include "BenchMain.h"
#include "FreshHome.h"
#include "HeadlessStart.h"
#include "PictureTimer.h"
#include "framework/app/Engine.h"
#include "framework/app/GameApp.h"
#include "framework/gui/SceneryEntities.h"
#include "framework/scene/EntityManager.h"
#include "frontend/MenuBGScreen.h"
#include "frontend/MenuScreen.h"
#include "frontend/TotemMenuEntity.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanLook.h"
#include "platform/HeadlessCore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

// One frame of the main menu over its living background (58 palms, 26 twigs, five clouds, the
// water, three totem places with their stars), once the menu has faded in: update and drawing of
// game code on the headless core, and the whole picture on the real core drawing through the
// software renderer in SDL's offscreen window.
namespace
{

using QLMFramework::CEntity;
using QLMFramework::CGameApp;
using QLMFramework::CMenuScreen;
using QLMFramework::GetGameDataManager;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kTimedFrames = 3000;

// Opens the main menu on its first frame, as the boot leaves it for a new player.
class CMenuGame : public CGameApp
{
public:
    bool OnFrame(float dt) override
    {
        CGameApp::OnFrame(dt);
        if (!m_bOpened)
        {
            m_bOpened = true;
            OpenMenu();
        }
        return false;
    }

    bool IsShown() const { return m_pMenu && m_pMenu->GetBackground()->GetWorldAlpha() == 1.0f; }
    CMenuScreen* m_pMenu = nullptr;

private:
    // The boot's screens are taken away, whatever they are: the menu is measured alone.
    void OpenMenu()
    {
        for (CEntity* entity : m_pEntityManager->GetEntities())
            entity->Kill();
        QLMFramework::g_AppHandlesExit = true;
        QLMFramework::GameDataManager& data = GetGameDataManager();
        if (!data.CreateProfile("Ayla", QLMFramework::SHumanLook()) || !data.SetActiveProfile("Ayla"))
            return;
        m_pMenu = QLMFramework::OpenMainMenu(*m_pEntityManager, 1.2f);
    }

    bool m_bOpened = false;
};

int CountMenus(QLMFramework::EntityManager& manager)
{
    int menus = 0;
    for (CEntity* entity : manager.GetEntities())
        menus += dynamic_cast<CMenuScreen*>(entity) && !entity->m_bDead ? 1 : 0;
    return menus;
}

void BM_MainMenuFrame(benchmark::State& state)
{
    CFreshHome home;
    QLMPlatform::CHeadlessCore* core = nullptr;
    auto* game = new CMenuGame();
    if (!StartHeadless(state, game, kDt, core))
        return;
    if (!game->IsShown() || CountMenus(*game->m_pEntityManager) != 1)
        state.SkipWithError("the main menu was not shown alone");
    else
    {
        for (auto _ : state)
            core->StepFrame();
        const QLMFramework::CMenuBGScreen& background = *game->m_pMenu->GetBackground();
        int clouds = 0, stars = 0;
        for (const CEntity* child : background.m_Children)
            clouds += dynamic_cast<const QLMFramework::CCloudsEntity*>(child) ? 1 : 0;
        for (const QLMFramework::CTotemMenuEntity* totem : game->m_pMenu->GetTotems())
            stars += static_cast<int>(totem->GetStars().size());
        state.counters["palms"] = static_cast<double>(background.GetPalms().size());
        state.counters["twigs"] = static_cast<double>(background.GetTwigs().size());
        state.counters["clouds"] = clouds;
        state.counters["stars"] = stars;
        state.counters["quads"] = static_cast<double>(core->GetQuads().size());
        state.counters["entities"] = static_cast<double>(game->m_pEntityManager->GetEntities().size());
    }
    delete game;
    GetGameDataManager().ClearProfiles();
}
BENCHMARK(BM_MainMenuFrame)->Iterations(kTimedFrames)->Unit(benchmark::kMicrosecond);

// The real core: CPU and wall time per picture of the shown menu.
void BM_MainMenuPicture(benchmark::State& state)
{
    for (auto _ : state)
    {
        CFreshHome home;
        TimePictures(state, new TTimedPictures<CMenuGame>());
        GetGameDataManager().ClearProfiles();
    }
}
BENCHMARK(BM_MainMenuPicture)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInTheGameFolder(argc, argv);
}
