/*
 * Gives a pixel test a configured core, textures passed through temporary PNG files and a colour
 * check with some tolerance. SetUp only sets the core's states; the test itself must call Initiate
 * before it draws.
 */
#include "support/SdlFixture.h"

#include <cstdlib>

namespace QLMTest
{

::testing::AssertionResult ColorNear(std::uint32_t actual, std::uint32_t expected, int tolerance)
{
    // Each 8-bit channel is compared on its own: with tolerance 2, 0xFF808080 against 0xFF828080
    // passes and against 0xFF838080 fails.
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int a = static_cast<int>((actual >> shift) & 0xFF),
                  e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure()
                   << std::hex << "got 0x" << actual << ", expected 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

void CSdlCoreTest::SetUp()
{
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The states are set here, ahead of the System_Initiate call that a test makes through
    // Initiate.
    m_pCore = new QLMPlatform::CSdlCore;
    m_pCore->System_SetState(QLMPlatform::CORE_WINDOWED, true);
    m_pCore->System_SetState(QLMPlatform::CORE_HIDEMOUSE, false);
    m_pCore->System_SetState(QLMPlatform::CORE_TEXTUREFILTER, false);
    m_pCore->System_SetState(QLMPlatform::CORE_LOGFILE, m_Folder.Path() + "core.log");
}

void CSdlCoreTest::TearDown()
{
    m_pCore->Release();
}

::testing::AssertionResult CSdlCoreTest::Initiate()
{
    if (m_pCore->System_Initiate())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the SDL core did not start; its log says: " << Log();
}

std::string CSdlCoreTest::Log() const
{
    return ReadFile(m_Folder.Path() + "core.log");
}

HTEXTURE CSdlCoreTest::LoadTexture(int width, int height, const std::vector<std::uint32_t>& argb)
{
    // The counter gives each texture its own file, tex1.png first, so a later one does not
    // overwrite an earlier one.
    const std::string path = m_Folder.Path() + "tex" + std::to_string(++m_nTextures) + ".png";
    WritePng(path, width, height, argb.data());
    return m_pCore->Texture_Load(path);
}

} // namespace QLMTest
