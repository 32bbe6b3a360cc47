# The sound layer's tests. Fixture sounds are written with libsndfile; the real device is OpenAL's
# null driver, so nothing reaches the speakers, and loopback devices let the tests hear the mix.
add_executable(platform_sound_tests
  ${CMAKE_CURRENT_LIST_DIR}/OutputStreamTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SampleSourceTest.cpp
)
target_link_libraries(platform_sound_tests PRIVATE platform_sound test_support PkgConfig::SNDFILE GTest::gtest_main)
velmorin_suite_tests(platform_sound_tests)
