#pragma once

#include "framework/log/SystemInfo.h"

#include <ctime>
#include <functional>
#include <string>

namespace QLMFramework
{

// The human-readable log "Log.html": each run opens a section with the date and a description of
// the machine, then every message is one table row. The file keeps up to five earlier runs. It is
// open only while a header or a row is written. Used from the main thread only.
class CGameLog
{
public:
    CGameLog();
    CGameLog(const CGameLog&) = delete;
    CGameLog& operator=(const CGameLog&) = delete;

    void SetFile(const std::string& path);
    // Replaces the local clock the dates and row times come from; an empty function restores it.
    void SetClock(std::function<std::tm()> clock);

    // Begins the run's section, called once at start-up after SetFile. Rewrites the file, keeping
    // at most the five latest earlier runs.
    void WriteHeader();
    // The same with the machine description given instead of read from the system.
    void WriteHeader(const SSystemInfo& info);

    // One row each, the level's label before the text. Markup characters in the text are escaped.
    void LogInfo(const std::string& message);
    void LogDebug(const std::string& message);
    void LogError(const std::string& message);
    void LogWarning(const std::string& message);
    // One row holding the text as it is, written over the tail and followed by it again. Rows
    // written before the header go to the end of whatever file is at the path; a file that cannot
    // be opened loses the row.
    void WriteRow(const std::string& text);

private:
    std::tm Now() const;

    std::string m_sPath;
    std::string m_sTail;
    std::function<std::tm()> m_Clock;
};

// The one log of the process, created on first use.
CGameLog& GetGameLog();

} // namespace QLMFramework
