/*
 * Gives the process one folder of its own and writes inputs and textures into it. The first Get()
 * makes the folder and sets XDG_DATA_HOME, so it must come before code that reads that variable.
 * Writing a name again replaces the earlier file. Failures end in abort, which runs no destructor,
 * so the folder then stays on disk.
 */
#include "FuzzScratch.h"

#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace QLMFuzz
{

namespace
{

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz scratch folder: %s\n", what.c_str());
    std::abort();
}

// An empty variable counts as unset; without /dev/shm the system's temporary folder is used.
std::filesystem::path ScratchBase()
{
    if (const char* chosen = std::getenv("VELMORIN_FUZZ_SCRATCH"); chosen && *chosen)
        return chosen;
    std::error_code ignored;
    if (std::filesystem::is_directory("/dev/shm", ignored))
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

} // namespace

CFuzzScratch& CFuzzScratch::Get()
{
    static CFuzzScratch scratch;
    return scratch;
}

CFuzzScratch::CFuzzScratch()
{
    std::error_code failure;
    const std::filesystem::path base = ScratchBase();
    std::filesystem::create_directories(base, failure);
    std::string pattern = (base / "velmorin-fuzz-XXXXXX").string();
    // mkdtemp replaces the six X in place, so pattern holds the real folder name afterwards.
    if (failure || !::mkdtemp(pattern.data()))
        Fail("cannot make a folder in " + base.string());
    m_sPath = pattern + "/";
    ::setenv("XDG_DATA_HOME", m_sPath.c_str(), 1);
}

CFuzzScratch::~CFuzzScratch()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_sPath, ignored);
}

std::string CFuzzScratch::Write(const std::string& name, const std::uint8_t* data, std::size_t size) const
{
    const std::string path = m_sPath + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
    {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
        file = std::fopen(path.c_str(), "wb");
    }
    if (!file)
        Fail("cannot write " + path);
    // An empty input may come without any bytes to point at.
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    // Closing flushes buffered bytes, so a full disk may show only here. It is tested first so
    // that a short write still closes the file.
    if (std::fclose(file) != 0 || !written)
        Fail("cannot write " + path);
    return path;
}

std::string CFuzzScratch::Write(const std::string& name, const std::string& text) const
{
    return Write(name, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

std::string CFuzzScratch::WritePng(const std::string& name, int width, int height) const
{
    // Squares of 8 texels alternate opaque white and clear, so hit tests and outlines find both.
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4, 0xFF);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // Texel (8, 0) gives 1 + 0, odd, so its alpha at byte 8 * 4 + 3 = 35 is cleared; (8,
            // 8) gives 2 and stays opaque.
            if (((x / 8) + (y / 8)) % 2 != 0)
                rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3] = 0;
        }
    }
    const std::string path = m_sPath + name;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4))
        Fail("cannot write " + path);
    return path;
}

} // namespace QLMFuzz
