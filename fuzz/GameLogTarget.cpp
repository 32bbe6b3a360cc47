// The human-readable log "Log.html" that every start reads back: the earlier runs it keeps are
// found in whatever file is there, then the new run's header and a row are written after them.

#include "FuzzOutcome.h"
#include "FuzzScratch.h"

#include "framework/log/GameLog.h"

#include <cstdint>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = QLMFuzz::CFuzzScratch::Get().Write("Log.html", data, size);
    QLMFramework::CGameLog log;
    log.SetFile(path);
    // A fixed clock and machine: a run is a function of its input.
    log.SetClock([] { return std::tm{}; });
    log.WriteHeader({"fuzz", "os", "language", "processor", "video", "memory"});
    log.LogInfo("row");
    // Sound when an earlier run was kept: the new header is not the first one in the file.
    std::ifstream file(path, std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const std::string mark = "Computername: ";
    QLMFuzz::ReportRead(written.find(mark) != written.rfind(mark));
    return 0;
}
