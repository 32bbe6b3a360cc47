// Runs a fuzz target without libFuzzer: every file of the folders (or the files) named on the
// command line, in name order, each once, as libFuzzer would hand it over. Used by ctest on the
// committed regression inputs; a crash or a sanitizer report ends the run at the named input.
// Each file after "--good" is a known-good input, run first: the run fails unless the target
// reports it read as sound, so a target that stopped reaching its reader cannot pass unnoticed.

#include "FuzzOutcome.h"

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

bool ReadInput(const std::filesystem::path& input, std::vector<char>& bytes)
{
    std::ifstream file(input, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (!file.good() && !file.eof())
    {
        std::fprintf(stderr, "%s: cannot be read\n", input.c_str());
        return false;
    }
    return true;
}

void Run(const std::filesystem::path& input, const std::vector<char>& bytes)
{
    std::fprintf(stderr, "Running %s (%zu bytes)\n", input.c_str(), bytes.size());
    QLMFuzz::ForgetRead();
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::filesystem::path> good;
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i)
    {
        if (std::string(argv[i]) == "--good" && i + 1 < argc)
            good.emplace_back(argv[++i]);
        else if (!CollectInputs(argv[i], inputs))
            return 2;
    }
    if (inputs.empty() && good.empty())
    {
        std::fprintf(stderr, "usage: %s [--good <known-good input>]... <input folder or file>...\n", argv[0]);
        return 2;
    }
    std::sort(inputs.begin(), inputs.end());

    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    std::vector<char> bytes;
    for (const auto& input : good)
    {
        if (!ReadInput(input, bytes))
            return 1;
        Run(input, bytes);
        if (!QLMFuzz::WasReadSound())
        {
            std::fprintf(stderr,
                         "%s: a known-good input is not read as sound: the target misses its reader\n",
                         input.c_str());
            return 1;
        }
    }
    for (const auto& input : inputs)
    {
        if (!ReadInput(input, bytes))
            return 1;
        Run(input, bytes);
    }
    std::fprintf(stderr, "%zu known-good and %zu other inputs passed\n", good.size(), inputs.size());
    return 0;
}
