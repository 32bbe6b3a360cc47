#pragma once

#include <string>

namespace QLMFramework
{

// Crash reports. The entry point installs the program's own filter first thing: until the reporter is
// installed, a crash writes "!mdmp.mdmp" into the working directory and tells the player. The
// application's constructor then installs the reporter; from then on each crash is kept as a zip,
// memory.dmp0.zip in the per-user folder, the older ones moved up as far as memory.dmp5.zip.

// Handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT (on a stack of their own, so a stack
// overflow is reported too) and for std::terminate. Each handler ends the process with the signal's
// default action, so the exit status still shows what happened. Later calls do nothing.
void InstallCrashFilter();

// Sends every later crash to a report in the folder (empty: the working directory); the application
// name heads each report, and the program's two logs in that folder go with it under their own
// names: another program may keep its logs in the same folder. Only the first call counts. Installs
// the filter too if it is not yet.
void InstallCrashReporter(const std::string& folder, const std::string& appName,
                          const std::string& coreLog = "app.log", const std::string& htmlLog = "Log.html");

// Moves memory.dmpN.zip to N + 1 for N from 4 down to 0, deleting the old number 5; gaps stay gaps.
// Runs before each report is written and is safe inside a signal handler. Does nothing before the
// reporter is installed.
void RotateCrashReports();

// The folder, a '/' unless it is empty or already ends in '/' or '\', and "memory.dmp".
std::string MakeCrashReportBaseName(const std::string& folder);

// The base name the installed reporter uses; empty before it is installed.
std::string GetCrashReportBaseName();

} // namespace QLMFramework
