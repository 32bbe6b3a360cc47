# The island screen on the game folder the build makes: the generated art, texts and starting
# island, booted like the game. They read the built folder, so the game's content is built first.
add_executable(island_end_to_end_tests ${CMAKE_CURRENT_LIST_DIR}/IslandEndToEndTest.cpp)
target_link_libraries(island_end_to_end_tests PRIVATE game_start_support PkgConfig::TINYXML GTest::gtest_main)
add_dependencies(island_end_to_end_tests game_folder)
gtest_discover_tests(island_end_to_end_tests)

# The island screen, kept as a picture.
velmorin_screenshot_test(island_screenshot_tests ${CMAKE_CURRENT_LIST_DIR}/IslandScreenshotTest.cpp)
target_compile_definitions(island_screenshot_tests PRIVATE VELMORIN_LOOSE_GAME_DIR="${CMAKE_BINARY_DIR}/game-loose"
  VELMORIN_SCREENSHOT="${CMAKE_BINARY_DIR}/screenshots/island_screen.png")

# The game's data with every picture in a texture of its own, untrimmed: the pixel test compares the
# island drawn from it with the island drawn from the packed textures.
set(LOOSE_GAME_DIR ${CMAKE_BINARY_DIR}/game-loose)
set(LOOSE_ART_STAMP ${LOOSE_GAME_DIR}/data/Resource/art.list)
file(GLOB LOOSE_ART_INPUTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/art/* ${PROJECT_SOURCE_DIR}/data/island/*.terrain)
add_custom_command(
  OUTPUT ${LOOSE_ART_STAMP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${LOOSE_GAME_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_BINARY_DIR}/game/data ${LOOSE_GAME_DIR}/data
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/game/app.ini ${LOOSE_GAME_DIR}/
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${LOOSE_GAME_DIR}/data/Textures ${LOOSE_GAME_DIR}/data/Resource
  COMMAND artgen --loose ${PROJECT_SOURCE_DIR}/data/art ${LOOSE_GAME_DIR}
  DEPENDS artgen ${CMAKE_BINARY_DIR}/game/data/Resource/art.list ${CMAKE_BINARY_DIR}/game/data/Music/sounds.list
    ${CMAKE_BINARY_DIR}/game/data/Map/island_1.xml ${LOOSE_ART_INPUTS}
  COMMENT "Drawing the game's art one texture per picture"
  VERBATIM)
add_custom_target(game_loose DEPENDS ${LOOSE_ART_STAMP})
add_dependencies(game_loose game_folder)
add_dependencies(island_screenshot_tests game_loose)

# Building a hut on the starting island, from the placement ghost to pulling it down.
target_sources(island_end_to_end_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/BuildingEndToEndTest.cpp)

# Goods carried home on the starting island while the player clicks the carrier off to other work.
target_sources(island_end_to_end_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/CarryEndToEndTest.cpp)

# The tribe looking after itself on the starting island: eating, drinking, refusing, dying.
target_sources(island_end_to_end_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/TribeLifeEndToEndTest.cpp)

# The village on the starting island: sleeping, a couple's baby, the swing, the depots' stock.
target_sources(island_end_to_end_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/VillageEndToEndTest.cpp)

# A hut's placement ghost over a half-built hut on the starting island, kept as a picture.
velmorin_screenshot_test(building_screenshot_tests ${CMAKE_CURRENT_LIST_DIR}/BuildingScreenshotTest.cpp)
target_compile_definitions(building_screenshot_tests PRIVATE
  VELMORIN_SCREENSHOT="${CMAKE_BINARY_DIR}/screenshots/building.png")

# The village on the starting island, kept as a picture: curtains, the depots' stock, a child
# swinging.
velmorin_screenshot_test(village_screenshot_tests ${CMAKE_CURRENT_LIST_DIR}/VillageScreenshotTest.cpp)
target_compile_definitions(village_screenshot_tests PRIVATE
  VELMORIN_SCREENSHOT="${CMAKE_BINARY_DIR}/screenshots/village.png")

# What grows and is made on the starting island: palms, ferns, the garden, the mill, the oven and
# the precious stones.
target_sources(island_end_to_end_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ProduceEndToEndTest.cpp)

# Palms with fruit, a ripe garden, the working mill and oven and a sparkling stone, kept as a
# picture.
velmorin_screenshot_test(produce_screenshot_tests ${CMAKE_CURRENT_LIST_DIR}/ProduceScreenshotTest.cpp)
target_compile_definitions(produce_screenshot_tests PRIVATE
  VELMORIN_SCREENSHOT="${CMAKE_BINARY_DIR}/screenshots/produce.png")

# The tribe at work on the starting island: felling, gathering, building, a stone brought home and
# maize baked into bread.
target_sources(island_end_to_end_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/WorkEndToEndTest.cpp)

# The tribe living by itself on the starting island: idle walks, a child's play, a couple's
# courtship, marriage and baby, the voice and the selected person's hints.
target_sources(island_end_to_end_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/IdleLifeEndToEndTest.cpp)

# The band at the bottom of the island screen: the status line, the panel's counters and tooltips,
# the object window and the portrait.
target_sources(island_end_to_end_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/BandEndToEndTest.cpp)

# The band at the bottom of the island screen, kept as pictures: the selected shaman's status line,
# portrait and needs, the object window of a site, and the counters' tooltips.
velmorin_screenshot_test(band_screenshot_tests ${CMAKE_CURRENT_LIST_DIR}/BandScreenshotTest.cpp)
target_compile_definitions(band_screenshot_tests PRIVATE VELMORIN_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")

# The island's landmarks: dripping wells, tools turning up, skins moving unseen, the first totem
# waiting for its stones and leading to its game, and the camp fire.
target_sources(island_end_to_end_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/LandmarksEndToEndTest.cpp)

# The island's landmarks kept as a picture: a well, the camp fire ablaze and the first totem.
velmorin_screenshot_test(landmarks_screenshot_tests ${CMAKE_CURRENT_LIST_DIR}/LandmarksScreenshotTest.cpp)

# The game's guidance on the starting island: the question whether to help, the build and tools
# windows' lessons, the news of a death and the totem hint's way to its game.
target_sources(island_end_to_end_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/GuidanceEndToEndTest.cpp)

# A person's full window on the starting island: training, stepping round the tribe, renaming.
target_sources(island_end_to_end_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/HumanWindowEndToEndTest.cpp)

# The dinosaurs and the stable on the starting island: roaming and feeding, the decoy that lures one
# in to lay its eggs, the eggs collected, and a person inside keeping them away.
target_sources(island_end_to_end_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/DinosaurEndToEndTest.cpp)

# The stable with a dinosaur shut in, kept as a picture.
velmorin_screenshot_test(dinosaur_screenshot_tests ${CMAKE_CURRENT_LIST_DIR}/DinosaurScreenshotTest.cpp)
target_compile_definitions(dinosaur_screenshot_tests PRIVATE VELMORIN_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")

# The pterodactyls' nest with its stone and a pterodactyl overhead, kept as a picture.
velmorin_screenshot_test(pterodactyl_screenshot_tests ${CMAKE_CURRENT_LIST_DIR}/PterodactylScreenshotTest.cpp)
target_compile_definitions(pterodactyl_screenshot_tests PRIVATE VELMORIN_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")

# The island's small animals on the starting island: the new game's stone taken from the
# pterodactyls' nest for its points, and the gopher and the top left cell kept by a save.
target_sources(island_end_to_end_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/IslandAnimalsEndToEndTest.cpp)

# The same stretches of play on a prepared island at the cap's, a screen's and slow machines' frame
# times: work, walking, building, eating and drinking, what grows and is made, the decoy and the
# lasso's calls.
target_sources(island_end_to_end_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/FrameRateEndToEndTest.cpp)

# The player's clicks on the starting island keep their aim: the view moves by itself and windows
# open by themselves only between clicks.
target_sources(island_end_to_end_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ClickAimEndToEndTest.cpp)

# Windows, lessons and glides that come unasked, each made due while the player clicks about.
target_sources(island_end_to_end_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/AttentionEndToEndTest.cpp)

# The owner of the player's attention, asked directly on the starting island.
target_sources(island_end_to_end_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/PlayerAttentionTest.cpp)
