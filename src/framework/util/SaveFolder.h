#pragma once

#include <string>

namespace QLMFramework
{

// True when a file can be created and written in the folder (empty: the working directory). The
// probe "writetest.dat" is removed again whatever the outcome.
bool CanWriteToFolder(const std::string& folder);

} // namespace QLMFramework
