# Pixel and loop tests of the SDL core. They need no display: SDL's offscreen driver renders
# through EGL and Mesa's software GL.
add_executable(platform_sdl_tests ${CMAKE_CURRENT_LIST_DIR}/SdlCoreTest.cpp)
target_link_libraries(platform_sdl_tests PRIVATE platform_sdl test_support PkgConfig::STB GTest::gtest_main)
# Mesa's driver is loaded and unloaded at run time and leaves allocations that LeakSanitizer can only
# report as unknown, so leak checks stay off where a real GL context is made.
gtest_discover_tests(platform_sdl_tests PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen"
  ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=set:detect_leaks=0")
