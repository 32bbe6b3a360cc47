#include "framework/app/GameApp.h"
#include "framework/log/CrashReporter.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <sys/mman.h>

// The crashing half of the crash reporter's tests: a fresh process per case, since handlers belong to
// the whole process and the reporter installs only once. Its arguments are steps, run in order:
//   filter                   install the program's own filter
//   report <folder> <name>   install the reporter
//   program <game|editor>    make that program's application, which installs the reporter
//   base                     print the reporter's base name
//   rotate                   rotate the reports
//   raise <signal>           raise the signal
//   fault                    print the address of a page it may not touch, then write to it
//   throw <text>             throw an exception nobody catches
int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string step = argv[i];
        if (step == "filter")
            QLMFramework::InstallCrashFilter();
        else if (step == "report" && i + 2 < argc)
        {
            QLMFramework::InstallCrashReporter(argv[i + 1], argv[i + 2]);
            i += 2;
        }
        else if (step == "program" && i + 1 < argc)
        {
            using QLMFramework::CGameApp;
            const std::string program = argv[++i];
            // Kept to the end: the crash comes while the program runs.
            new CGameApp(program == "editor" ? CGameApp::EFirstScreen::MapEditor
                                             : CGameApp::EFirstScreen::Boot);
        }
        else if (step == "base")
            std::printf("%s", QLMFramework::GetCrashReportBaseName().c_str());
        else if (step == "rotate")
            QLMFramework::RotateCrashReports();
        else if (step == "raise" && i + 1 < argc)
            std::raise(std::atoi(argv[++i]));
        else if (step == "fault")
        {
            // A real fault at an address the test can check, and one the sanitizers let through.
            void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (page == MAP_FAILED)
                return 3;
            std::printf("0x%016llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(page)));
            std::fflush(stdout);
            *static_cast<volatile int*>(page) = 1;
        }
        else if (step == "throw" && i + 1 < argc)
            throw std::runtime_error(argv[++i]);
        else
        {
            std::fprintf(stderr, "unknown step: %s\n", argv[i]);
            return 2;
        }
        std::fflush(stdout);
    }
    return 0;
}
