// Runs a screenshot test program twice, each run keeping its pictures in a folder of its own, and
// compares the two runs' pictures pixel for pixel: one seed and one frame time make one game, so
// the pictures must be the same. Fails naming each picture that differs, how many of its pixels do
// and the box they lie in; the pictures stay in the folders to be looked at.
//
//     screenshots_twice <folder> <test program> [<gtest filter>]

#include "support/Screenshot.h"

#include <stb_image.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Runs the program with its pictures kept in the folder; true when it passed.
bool RunKeepingPicturesIn(const std::string& program, const std::string& filter, const fs::path& folder)
{
    std::cout << "running " << program << " with its pictures in " << folder.string() << std::endl;
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        ::setenv(QLMTest::kScreenshotFolderVariable, folder.c_str(), 1);
        const std::string filterArgument = "--gtest_filter=" + filter;
        std::vector<char*> arguments = {const_cast<char*>(program.c_str())};
        if (!filter.empty())
            arguments.push_back(const_cast<char*>(filterArgument.c_str()));
        arguments.push_back(nullptr);
        ::execv(program.c_str(), arguments.data());
        std::perror(program.c_str());
        std::_Exit(127);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The pictures under the folder, by their path inside it.
std::set<fs::path> PicturesIn(const fs::path& folder)
{
    std::set<fs::path> pictures;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    {
        if (entry.is_regular_file() && entry.path().extension() == ".png")
            pictures.insert(entry.path().lexically_relative(folder));
    }
    return pictures;
}

struct SImage
{
    int width = 0, height = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels{nullptr, stbi_image_free};
};

SImage Load(const fs::path& file)
{
    SImage image;
    int channels = 0;
    image.pixels.reset(stbi_load(file.c_str(), &image.width, &image.height, &channels, 4));
    return image;
}

// Empty when the two pictures are alike pixel for pixel; otherwise what differs.
std::string Difference(const fs::path& first, const fs::path& second)
{
    const SImage a = Load(first), b = Load(second);
    if (!a.pixels || !b.pixels)
        return "cannot be read";
    if (a.width != b.width || a.height != b.height)
        return "is " + std::to_string(a.width) + "x" + std::to_string(a.height) + " once and " +
               std::to_string(b.width) + "x" + std::to_string(b.height) + " once";
    int differing = 0, left = a.width, top = a.height, right = -1, bottom = -1;
    for (int y = 0; y < a.height; ++y)
    {
        for (int x = 0; x < a.width; ++x)
        {
            const std::size_t at = (static_cast<std::size_t>(y) * a.width + x) * 4;
            if (std::equal(a.pixels.get() + at, a.pixels.get() + at + 4, b.pixels.get() + at))
                continue;
            ++differing;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    }
    if (differing == 0)
        return {};
    return std::to_string(differing) + " of " + std::to_string(a.width * a.height) +
           " pixels differ, within x " + std::to_string(left) + "-" + std::to_string(right) + ", y " +
           std::to_string(top) + "-" + std::to_string(bottom);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4)
    {
        std::cerr << "usage: " << argv[0] << " <folder> <test program> [<gtest filter>]\n";
        return 2;
    }
    const fs::path folder = argv[1];
    const std::string program = argv[2];
    const std::string filter = argc == 4 ? argv[3] : "";
    const fs::path runs[2] = {folder / "first", folder / "second"};
    for (const fs::path& run : runs)
    {
        fs::remove_all(run);
        fs::create_directories(run);
        if (!RunKeepingPicturesIn(program, filter, run))
        {
            std::cerr << program << " failed with its pictures in " << run.string() << "\n";
            return 1;
        }
    }

    const std::set<fs::path> first = PicturesIn(runs[0]), second = PicturesIn(runs[1]);
    std::set<fs::path> all = first;
    all.insert(second.begin(), second.end());
    if (all.empty())
    {
        std::cerr << program << " kept no pictures\n";
        return 1;
    }
    int differing = 0;
    for (const fs::path& picture : all)
    {
        std::string difference;
        if (!first.contains(picture) || !second.contains(picture))
            difference = "was kept by one run only";
        else
            difference = Difference(runs[0] / picture, runs[1] / picture);
        if (difference.empty())
            continue;
        ++differing;
        std::cerr << picture.string() << ": " << difference << "\n";
    }
    std::cout << differing << " of " << all.size() << " pictures differ between the two runs ("
              << runs[0].string() << ", " << runs[1].string() << ")" << std::endl;
    return differing == 0 ? 0 : 1;
}
