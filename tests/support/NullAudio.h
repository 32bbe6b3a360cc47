#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

namespace QLMTest
{

// Every test program that opens the default audio device gets OpenAL's null driver: nothing reaches
// the speakers, and the tests behave alike on machines with and without a sound card.
class CNullAudioDriver : public ::testing::Environment
{
public:
    void SetUp() override { ::setenv("ALSOFT_DRIVERS", "null", 1); }
};

inline const ::testing::Environment* const g_pNullAudioDriver =
    ::testing::AddGlobalTestEnvironment(new CNullAudioDriver);

} // namespace QLMTest
