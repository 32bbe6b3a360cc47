#include "BenchMain.h"
#include "FreshHome.h"
#include "HeadlessStart.h"
#include "framework/app/Engine.h"
#include "framework/app/GameApp.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/ScreenEntity.h"
#include "minigames/frame/FieldScreen.h"
#include "minigames/match3/ReplaceField.h"
#include "platform/HeadlessCore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

// The match-three board on the game's own art: filling a 10 x 10 board without runs, and one frame
// (update and drawing on the headless core) while a cascade settles after a move.
namespace
{

using QLMFramework::CEntity;
using QLMFramework::CGameApp;
using QLMFramework::CReplaceField;
using QLMFramework::SMatch3Pos;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kSize = 10;
const char* const kTextures[] = {"ItemWood", "ItemStone", "ItemSkin", "ItemBanana", "ItemCoco", "ItemFish"};

// A board that can be emptied again between fills; not opened, it grows nothing by itself.
class CBenchField : public CReplaceField
{
public:
    using CReplaceField::CReplaceField;

    void Empty()
    {
        for (int row = 0; row < kSize; ++row)
        {
            for (int column = 0; column < kSize; ++column)
                RemoveItem(column, row);
        }
    }
};

class CBoardOwner : public QLMFramework::CScreenEntity, public QLMFramework::CFieldListener
{
};

// Puts a 10 x 10 board of six units on its first frame, alone; opened for play when asked.
class CBoardGame : public CGameApp
{
public:
    explicit CBoardGame(bool open) : m_bOpen(open) {}

    bool OnFrame(float dt) override
    {
        CGameApp::OnFrame(dt);
        if (!m_pField)
            MakeBoard();
        return false;
    }

    bool IsShown() const
    {
        return m_pField && (!m_bOpen || (m_pField->IsPlaying() && m_pField->IsSettled()));
    }
    CBenchField* m_pField = nullptr;

private:
    void MakeBoard()
    {
        for (CEntity* entity : m_pEntityManager->GetEntities())
            entity->Kill();
        QLMFramework::g_AppHandlesExit = true;
        auto* owner = new CBoardOwner();
        owner->SetLayer(15.0f);
        m_pEntityManager->AddEntity(owner);
        m_pEntityManager->PushScreen(owner);
        m_pField = new CBenchField("ReplaceField", *owner);
        m_pField->SetParent(owner);
        m_pField->SetPosition(175.0f, 75.0f);
        m_pEntityManager->AddEntity(m_pField);
        for (int i = 0; i < 6; ++i)
        {
            QLMFramework::SMatch3Unit& unit = m_pField->AddUnit();
            unit.m_cChar = static_cast<char>('a' + i);
            unit.m_sTexture = kTextures[i];
        }
        m_pField->SetSize(kSize, kSize);
        for (int row = 0; row < kSize; ++row)
        {
            for (int column = 0; column < kSize; ++column)
                m_pField->AddCell(column, row);
        }
        // A chest that no walker reaches keeps the level from ever being complete.
        m_pField->AddChest(kSize - 1, kSize - 1);
        if (m_bOpen)
            m_pField->OpenCells();
    }

    bool m_bOpen;
};

void BM_FillWithoutMatches(benchmark::State& state)
{
    CFreshHome home;
    QLMPlatform::CHeadlessCore* core = nullptr;
    auto* game = new CBoardGame(false);
    if (!StartHeadless(state, game, kDt, core))
        return;
    std::srand(1);
    for (auto _ : state)
    {
        game->m_pField->FillWithoutMatches();
        state.PauseTiming();
        game->m_pField->Empty();
        core->StepFrame();
        state.ResumeTiming();
    }
    delete game;
}
BENCHMARK(BM_FillWithoutMatches)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// A legal move whenever the board has settled, so that nearly every timed frame is part of a
// cascade: runs breaking, pieces falling and growing in.
void BM_CascadeFrame(benchmark::State& state)
{
    CFreshHome home;
    QLMPlatform::CHeadlessCore* core = nullptr;
    auto* game = new CBoardGame(true);
    if (!StartHeadless(state, game, kDt, core))
        return;
    if (!game->IsShown())
    {
        state.SkipWithError(game->m_pField && game->m_pField->IsPlaying() ? "the board never settled"
                                                                          : "the board never came into play");
        delete game;
        return;
    }
    std::srand(1);
    CReplaceField& field = *game->m_pField;
    int moves = 0, cascadeFrames = 0;
    double longest = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        SMatch3Pos first, second;
        if (field.IsSettled() && !field.GetSwapA().IsSet() && field.FindMove(first, second) &&
            field.Swap(first.m_nColumn, first.m_nRow, second.m_nColumn, second.m_nRow))
            ++moves;
        const bool cascading = !field.IsSettled();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        core->StepFrame();
        const double us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        if (cascading)
        {
            ++cascadeFrames;
            longest = std::max(longest, us);
        }
    }
    state.counters["moves"] = moves;
    state.counters["cascade_frames"] = cascadeFrames;
    state.counters["longest_us"] = longest;
    delete game;
}
BENCHMARK(BM_CascadeFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInTheGameFolder(argc, argv);
}
