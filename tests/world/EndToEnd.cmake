# The island screen on the game folder the build makes: the generated art, texts and starting
# island, booted like the game. They read the built folder, so the game's content is built first.
add_executable(island_end_to_end_tests ${CMAKE_CURRENT_LIST_DIR}/IslandEndToEndTest.cpp)
target_link_libraries(island_end_to_end_tests PRIVATE gameapp world test_support PkgConfig::TINYXML
  GTest::gtest_main)
target_compile_definitions(island_end_to_end_tests PRIVATE VELMORIN_GAME_DIR="${CMAKE_BINARY_DIR}/game")
add_dependencies(island_end_to_end_tests game)
gtest_discover_tests(island_end_to_end_tests)

# The island screen drawn by the real core in SDL's offscreen window and kept as a picture; see
# tests/platform/SdlTests.cmake for the display and leak-check notes.
add_executable(island_screenshot_tests ${CMAKE_CURRENT_LIST_DIR}/IslandScreenshotTest.cpp)
target_link_libraries(island_screenshot_tests PRIVATE gameapp world platform_sdl test_support PkgConfig::STB
  GTest::gtest_main)
target_compile_definitions(island_screenshot_tests PRIVATE VELMORIN_GAME_DIR="${CMAKE_BINARY_DIR}/game"
  VELMORIN_SCREENSHOT="${CMAKE_BINARY_DIR}/screenshots/island_screen.png")
add_dependencies(island_screenshot_tests game)
gtest_discover_tests(island_screenshot_tests PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen"
  ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=set:detect_leaks=0")
