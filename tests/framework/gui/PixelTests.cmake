# Pixel probes of the framework's widgets on the real core; see tests/platform/SdlTests.cmake for the
# display and leak-check notes.
add_executable(framework_pixel_tests ${CMAKE_CURRENT_LIST_DIR}/ButtonPixelTest.cpp)
target_link_libraries(framework_pixel_tests PRIVATE framework platform_sdl test_support GTest::gtest_main)
gtest_discover_tests(framework_pixel_tests PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen"
  ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=set:detect_leaks=0")
