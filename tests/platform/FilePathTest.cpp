/*
 * Asks ResolvePath for a file with backslashes and other letter case, and expects the path as it
 * is spelled on disk.
 */
#include "platform/FilePath.h"

#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

TEST(FilePathTest, WindowsPathsFindFilesWhateverTheirCase)
{
    QLMTest::CTempFolder folder;
    const std::string root = folder.Path();
    std::filesystem::create_directories(root + "data/Map");
    std::ofstream(root + "data/Map/island_1.xml") << "x";

    struct Case
    {
        std::string asked;
        std::string found;
    } cases[] = {
        {root + "data\\Map\\island_1.xml", root + "data/Map/island_1.xml"},
        {root + "DATA\\map\\Island_1.XML", root + "data/Map/island_1.xml"},
        {root + "data/map/island_1.xml", root + "data/Map/island_1.xml"},
        // Missing files come back with their separators turned and nothing else changed.
        {root + "data\\map\\island_9.xml", root + "data/map/island_9.xml"},
        {"", ""},
    };
    // In the missing case the folder stays "map" although "Map" exists: a path is corrected as a
    // whole or not at all.
    for (const Case& c : cases)
        EXPECT_EQ(QLMPlatform::ResolvePath(c.asked), c.found) << c.asked;
}

} // namespace
