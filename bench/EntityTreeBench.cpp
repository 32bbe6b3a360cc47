#include "framework/app/Engine.h"
#include "framework/scene/Entity.h"
#include "framework/scene/EntityManager.h"
#include "platform/HeadlessCore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace
{

using QLMFramework::CEngine;
using QLMFramework::CEntity;

// An engine on the headless core whose logs go to a throw-away folder.
struct SBenchEngine
{
    SBenchEngine()
    {
        std::string folder = (std::filesystem::temp_directory_path() / "velmorin-bench-XXXXXX").string();
        if (!::mkdtemp(folder.data()))
            std::abort();
        m_Folder = folder;
        m_pEngine = std::make_unique<CEngine>();
        m_pEngine->m_sSaveFolder = folder + "/";
        m_pEngine->m_CreateCore = [this]()
        {
            m_pCore = new QLMPlatform::CHeadlessCore();
            m_pCore->SetFrameDelta(0.01f);
            return m_pCore;
        };
        if (!m_pEngine->Init())
            std::abort();
    }
    ~SBenchEngine()
    {
        m_pEngine.reset();
        std::filesystem::remove_all(m_Folder);
    }

    // Chains of ten: every tenth entity is a root, the others hang below the one before, so the
    // world values walk real parent chains.
    void BuildTree(int count)
    {
        auto* manager = m_pEngine->m_pEntityManager;
        CEntity* previous = nullptr;
        for (int i = 0; i < count; ++i)
        {
            auto* e = new CEntity();
            e->SetPosition(static_cast<float>(i % 800), static_cast<float>(i % 600));
            e->SetLayer(static_cast<float>(i % 7));
            e->SetDepth(static_cast<float>(i % 13) * 0.01f);
            if (i % 10 != 0)
                e->SetParent(previous);
            manager->AddEntity(e);
            previous = e;
        }
        m_pCore->StepFrame();
    }

    std::filesystem::path m_Folder;
    std::unique_ptr<CEngine> m_pEngine;
    QLMPlatform::CHeadlessCore* m_pCore = nullptr;
};

void BM_FrameOfPlainTree(benchmark::State& state)
{
    SBenchEngine bench;
    bench.BuildTree(static_cast<int>(state.range(0)));
    for (auto _ : state)
        bench.m_pCore->StepFrame();
    state.SetLabel("time per frame: update + render");
}
BENCHMARK(BM_FrameOfPlainTree)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A depth change anywhere re-sorts the whole render list in the next picture.
void BM_FrameWithResort(benchmark::State& state)
{
    SBenchEngine bench;
    bench.BuildTree(static_cast<int>(state.range(0)));
    CEntity* moving = bench.m_pEngine->m_pEntityManager->GetEntities().front();
    float depth = 0.0f;
    for (auto _ : state)
    {
        depth += 0.001f;
        moving->SetDepth(depth);
        bench.m_pCore->StepFrame();
    }
}
BENCHMARK(BM_FrameWithResort)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
