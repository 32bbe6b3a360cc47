#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace QLMFuzz
{

// The folder a fuzz process writes its inputs to, so that every reader gets a path as it does in
// the game. Made on /dev/shm when that exists (a target writes thousands of files a second), or in
// $VELMORIN_FUZZ_SCRATCH when that names a folder; removed with everything in it when the process
// ends normally. XDG_DATA_HOME points at it, so no reader reaches the real per-user folder.
class CFuzzScratch
{
public:
    // The process's folder, made on first use; the process ends when it cannot be made.
    static CFuzzScratch& Get();
    ~CFuzzScratch();
    CFuzzScratch(const CFuzzScratch&) = delete;
    CFuzzScratch& operator=(const CFuzzScratch&) = delete;

    // Ends in '/'.
    const std::string& Path() const { return m_sPath; }
    // Writes the bytes as the file of that name (relative to the folder; folders on the way are
    // made) and returns its full path. A failed write ends the process: every later run would only
    // test a missing file.
    std::string Write(const std::string& name, const std::uint8_t* data, std::size_t size) const;
    std::string Write(const std::string& name, const std::string& text) const;
    // A small opaque-and-transparent chequered PNG, for readers that need a texture beside them.
    std::string WritePng(const std::string& name, int width, int height) const;

private:
    CFuzzScratch();

    std::string m_sPath;
};

} // namespace QLMFuzz
