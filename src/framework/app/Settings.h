#pragma once

#include <string>
#include <vector>

namespace QLMPlatform
{
class CCore;
}

namespace QLMFramework
{

// A settings file that is not one (random bytes, a document of another kind) is kept beside it as
// "<path>.bad" and replaced by a copy of the defaults file, or by none when that cannot be copied.
// Returns the lines to log; none when the file is a settings file or missing.
std::vector<std::string> ReplaceGarbledSettings(const std::string& path, const std::string& defaultsPath);

// Every number the game reads from the core's settings that lies outside its range is clamped to
// it, and one that is no number at all (or a language out of range) takes its default; the mended
// value is written back. Returns one line to log for each key mended.
std::vector<std::string> BoundSettings(QLMPlatform::CCore& core);

} // namespace QLMFramework
