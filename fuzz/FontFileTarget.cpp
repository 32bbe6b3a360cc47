// A bitmap font file ("[HGEFONT]"), read as the font registry and the resource script read one,
// then measured and drawn as the game's texts are. The file's "Bitmap" line names its texture
// beside it; the scratch folder holds one under the name the dictionary gives.

#include "FuzzCore.h"
#include "FuzzOutcome.h"
#include "FuzzScratch.h"

#include "kit/Font.h"

#include <cstdint>
#include <string>

namespace
{

// Words with line breaks and double spaces for the wrapping, then every byte value but zero.
std::string EveryByte()
{
    std::string text = "Velmorin tribe\nwide words wrap  here\n";
    for (int c = 1; c < 256; ++c)
        text += static_cast<char>(c);
    return text;
}

void Exercise(QLMFramework::CFontBase& font, const std::string& text)
{
    QLMPlatform::CHeadlessCore& core = QLMFuzz::StartFuzzCore();
    core.Gfx_BeginScene();
    font.SetTracking(-1.0f);
    font.Render(10.0f, 10.0f, QLMFramework::TEXT_CENTER, text);
    font.SetScale(1.5f);
    font.SetRotation(0.3f);
    font.RenderInBox(0.0f, 0.0f, 120.0f, 80.0f, QLMFramework::TEXT_RIGHT | QLMFramework::TEXT_MIDDLE, text);
    font.GetStringWidth(text);
    font.GetTextWidth(text, true);
    for (const int code : {0x00, 0x41, 0x7F, 0xFF})
        font.GetSprite(code);
    core.Gfx_EndScene();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QLMFuzz::StartFuzzCore();
    QLMFuzz::CFuzzScratch::Get().WritePng("font.png", 64, 64);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string text = EveryByte();
    const std::string path = QLMFuzz::CFuzzScratch::Get().Write("font.fnt", data, size);
    QLMFramework::CFont font(path);
    QLMFuzz::ReportRead(font.GetHeight() > 0.0f);
    Exercise(font, text);
    QLMFramework::CScriptFont scriptFont(path);
    Exercise(scriptFont, text);
    return 0;
}
