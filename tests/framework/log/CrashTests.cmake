# The crash tests run each case in crash_child, a fresh process, because crash handlers belong to the
# whole process and install once. The tests read the reports back with libzip, which checks them as
# strictly as it can.
add_executable(crash_child ${CMAKE_CURRENT_LIST_DIR}/CrashChild.cpp)
target_link_libraries(crash_child PRIVATE gameapp)

add_dependencies(framework_tests crash_child)
target_compile_definitions(framework_tests PRIVATE VELMORIN_CRASH_CHILD="$<TARGET_FILE:crash_child>")
target_link_libraries(framework_tests PRIVATE PkgConfig::LIBZIP)
