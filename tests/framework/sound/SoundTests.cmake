# The sound tests write their fixture sounds with libsndfile.
target_link_libraries(framework_tests PRIVATE PkgConfig::SNDFILE)
