#pragma once

#include "platform/SdlCore.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace QLMTest
{

// The rasteriser and 8-bit rounding may differ by a step or two from exact arithmetic.
::testing::AssertionResult ColorNear(std::uint32_t actual, std::uint32_t expected, int tolerance = 2);

// A windowed real core for pixel probes. Tests run without a display: SDL's offscreen driver
// renders through EGL and Mesa's software GL. Texture filtering starts off so probes are exact.
class CSdlCoreTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the window; a failure says what the core logged.
    ::testing::AssertionResult Initiate();
    std::string Log() const;
    // A texture of the given ARGB texels (top row first), loaded through a file.
    HTEXTURE LoadTexture(int width, int height, const std::vector<std::uint32_t>& argb);

    CTempFolder m_Folder;
    QLMPlatform::CSdlCore* m_pCore = nullptr;
    int m_nTextures = 0;
};

} // namespace QLMTest
