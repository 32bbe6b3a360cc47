// A particle file (".psi"): the emitter's record, read as the resource script's particle systems
// are made, then fired, moved, run for a few seconds and drawn as the island's fires and sprays are.

#include "FuzzCore.h"
#include "FuzzOutcome.h"
#include "FuzzScratch.h"

#include "kit/ParticleSystem.h"
#include "kit/Sprite.h"

#include <cstdint>
#include <memory>
#include <string>

namespace
{

std::unique_ptr<QLMFramework::CSprite> g_pSprite;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QLMPlatform::CHeadlessCore& core = QLMFuzz::StartFuzzCore();
    const HTEXTURE texture = core.Texture_Load(QLMFuzz::CFuzzScratch::Get().WritePng("particle.png", 16, 16));
    g_pSprite = std::make_unique<QLMFramework::CSprite>(texture, 0.0f, 0.0f, 16.0f, 16.0f);
    g_pSprite->SetHotSpot(8.0f, 8.0f);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = QLMFuzz::CFuzzScratch::Get().Write("particle.psi", data, size);
    QLMPlatform::CHeadlessCore& core = QLMFuzz::StartFuzzCore();
    core.Random_Seed(1);

    QLMFramework::CParticleSystem system(path, g_pSprite.get());
    system.TrackBoundingBox(true);
    system.FireAt(400.0f, 300.0f);
    // A tenth of a second a step, moving, for three seconds; drawn every step.
    bool emitted = false;
    for (int step = 0; step < 30; ++step)
    {
        system.MoveTo(400.0f + static_cast<float>(step) * 4.0f, 300.0f);
        system.Update(0.1f);
        emitted = emitted || system.GetParticlesAlive() > 0;
        core.Gfx_BeginScene();
        system.Render();
        core.Gfx_EndScene();
    }
    QLMFuzz::ReportRead(emitted);
    QLMFramework::CRect box;
    system.GetBoundingBox(&box);
    system.Stop();
    return 0;
}
