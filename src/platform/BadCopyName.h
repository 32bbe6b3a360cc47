#pragma once

#include <string>

namespace QLMPlatform
{

// How many copies of one damaged file are kept beside it at most.
constexpr int kMaxBadCopies = 99;

// The name under which a damaged file is kept beside itself: "<path>.bad", or when an earlier copy
// has that name "<path>.2.bad", "<path>.3.bad" and so on, so no earlier copy is written over; past
// kMaxBadCopies the last name comes again. Anything there counts as taken, a link or a folder too.
// The path is used as it is.
std::string FreeBadCopyName(const std::string& path);

} // namespace QLMPlatform
