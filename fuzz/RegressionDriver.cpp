// Runs a fuzz target without libFuzzer: every file of the folders (or the files) named on the
// command line, in name order, each once, as libFuzzer would hand it over. Used by ctest on the
// committed regression inputs; a crash or a sanitizer report ends the run at the named input.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace
{

bool CollectInputs(const std::filesystem::path& named, std::vector<std::filesystem::path>& inputs)
{
    std::error_code failure;
    if (std::filesystem::is_regular_file(named, failure))
    {
        inputs.push_back(named);
        return true;
    }
    if (!std::filesystem::is_directory(named, failure))
    {
        std::fprintf(stderr, "%s: neither a file nor a folder\n", named.c_str());
        return false;
    }
    for (const auto& entry : std::filesystem::directory_iterator(named, failure))
    {
        if (entry.is_regular_file(failure))
            inputs.push_back(entry.path());
    }
    return !failure;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <input folder or file>...\n", argv[0]);
        return 2;
    }
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i)
    {
        if (!CollectInputs(argv[i], inputs))
            return 2;
    }
    std::sort(inputs.begin(), inputs.end());

    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    for (const auto& input : inputs)
    {
        std::ifstream file(input, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (!file.good() && !file.eof())
        {
            std::fprintf(stderr, "%s: cannot be read\n", input.c_str());
            return 1;
        }
        std::fprintf(stderr, "Running %s (%zu bytes)\n", input.c_str(), bytes.size());
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::fprintf(stderr, "%zu inputs passed\n", inputs.size());
    return 0;
}
