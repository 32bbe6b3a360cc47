#include "framework/log/CrashReporter.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>

// Everything below that runs in a signal handler sticks to async-signal-safe calls: open, read,
// write, lseek, close, stat, rename, unlink, sigaction and backtrace once it is primed. Names are
// built at install and text is formatted by hand, because malloc and printf may deadlock or crash in
// a process whose heap is what just broke.

namespace QLMFramework
{
namespace
{

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kKeptReports = 6;
constexpr int kBacktraceFrames = 64;
// Logs grow over many runs; their end is what explains the crash, and it keeps the zip small.
constexpr off_t kLogTail = 8 * 1024 * 1024;
constexpr char kEarlyDumpName[] = "!mdmp.mdmp";

struct SReportState
{
    std::string baseName;
    std::array<std::string, kKeptReports> reports;
    // The logs' names in the report, and their paths.
    std::string appLogName;
    std::string htmlLogName;
    std::string appLog;
    std::string htmlLog;
    std::string appName;
};

// Set once by InstallCrashReporter and never freed, so a crash during exit still finds it.
std::atomic<const SReportState*> g_pReport{nullptr};
bool g_bFilterInstalled = false;
// The game runs one thread: a second crash while one is being reported is the reporter's own.
std::atomic<bool> g_bHandling{false};
char g_ExceptionText[512] = "none";

// What ended the program: a signal, or std::terminate when signal is 0.
struct SCrash
{
    int signal = 0;
    const siginfo_t* info = nullptr;
    const void* context = nullptr;
};

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0)
    {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Formats text for a descriptor; the C library's formatting may allocate.
class CFdOut
{
public:
    explicit CFdOut(int fd) : m_fd(fd) {}
    CFdOut(const CFdOut&) = delete;
    CFdOut& operator=(const CFdOut&) = delete;
    ~CFdOut() { Flush(); }

    CFdOut& Text(const char* text) { return Bytes(text, std::strlen(text)); }

    CFdOut& Bytes(const char* data, std::size_t size)
    {
        for (std::size_t i = 0; i < size; ++i)
        {
            if (m_nUsed == sizeof(m_Buffer))
                Flush();
            m_Buffer[m_nUsed++] = data[i];
        }
        return *this;
    }

    CFdOut& Dec(long long value)
    {
        char digits[24];
        int count = 0;
        unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
        do
        {
            digits[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0)
            digits[count++] = '-';
        while (count > 0)
            Bytes(&digits[--count], 1);
        return *this;
    }

    CFdOut& Hex(std::uint64_t value)
    {
        char digits[18] = {'0', 'x'};
        for (int i = 17; i >= 2; --i, value >>= 4)
            digits[i] = "0123456789abcdef"[value & 0xF];
        return Bytes(digits, sizeof(digits));
    }

    // False, with errno telling why, once any write has failed.
    bool Flush()
    {
        if (m_bOk && m_nUsed > 0)
            m_bOk = WriteAll(m_fd, m_Buffer, m_nUsed);
        m_nUsed = 0;
        return m_bOk;
    }

private:
    int m_fd;
    char m_Buffer[512];
    std::size_t m_nUsed = 0;
    bool m_bOk = true;
};

bool WriteText(int fd, const char* text)
{
    return WriteAll(fd, text, std::strlen(text));
}

const char* SignalName(int signal)
{
    switch (signal)
    {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "unknown";
    }
}

const char* CodeName(int signal, int code)
{
    struct SCode
    {
        int signal; // 0: the code means the same for every signal
        int code;
        const char* name;
    };
    static constexpr SCode kCodes[] = {
        {0, SI_USER, "SI_USER"},
        {0, SI_KERNEL, "SI_KERNEL"},
        {0, SI_QUEUE, "SI_QUEUE"},
        {0, SI_TKILL, "SI_TKILL"},
        {SIGSEGV, SEGV_MAPERR, "SEGV_MAPERR"},
        {SIGSEGV, SEGV_ACCERR, "SEGV_ACCERR"},
        {SIGBUS, BUS_ADRALN, "BUS_ADRALN"},
        {SIGBUS, BUS_ADRERR, "BUS_ADRERR"},
        {SIGBUS, BUS_OBJERR, "BUS_OBJERR"},
        {SIGILL, ILL_ILLOPC, "ILL_ILLOPC"},
        {SIGILL, ILL_ILLOPN, "ILL_ILLOPN"},
        {SIGILL, ILL_ILLADR, "ILL_ILLADR"},
        {SIGILL, ILL_PRVOPC, "ILL_PRVOPC"},
        {SIGFPE, FPE_INTDIV, "FPE_INTDIV"},
        {SIGFPE, FPE_INTOVF, "FPE_INTOVF"},
        {SIGFPE, FPE_FLTDIV, "FPE_FLTDIV"},
        {SIGFPE, FPE_FLTOVF, "FPE_FLTOVF"},
        {SIGFPE, FPE_FLTINV, "FPE_FLTINV"},
    };
    for (const SCode& entry : kCodes)
        if ((entry.signal == 0 || entry.signal == signal) && entry.code == code)
            return entry.name;
    return "unknown";
}

// appName may be null: the early dump is written before any name is known.
bool WriteCrashText(int fd, const SCrash& crash, const char* appName)
{
    CFdOut out(fd);
    if (appName)
        out.Text("application: ").Text(appName).Text("\n");
    if (crash.signal == 0)
        out.Text("signal: none (std::terminate)\nexception: ").Text(g_ExceptionText).Text("\n");
    else
    {
        const int code = crash.info->si_code;
        out.Text("signal: ").Dec(crash.signal).Text(" ").Text(SignalName(crash.signal)).Text("\n");
        out.Text("code: ").Dec(code).Text(" ").Text(CodeName(crash.signal, code)).Text("\n");
        // Only a fault the kernel raised has an address; for a sent signal the field holds the sender.
        if (code > 0)
            out.Text("address: ").Hex(reinterpret_cast<std::uintptr_t>(crash.info->si_addr)).Text("\n");
    }
    out.Text("pid: ").Dec(::getpid()).Text("\n");
    out.Text("time: ").Dec(static_cast<long long>(std::time(nullptr))).Text("\n");
    return out.Flush();
}

bool WriteRegisters(int fd, const void* context)
{
    CFdOut out(fd);
    if (!context)
        out.Text("unavailable: no signal context\n");
    else
    {
#if defined(__x86_64__)
        struct SRegister
        {
            const char* name;
            int index;
        };
        static constexpr SRegister kRegisters[] = {
            {"rip", REG_RIP}, {"rsp", REG_RSP}, {"rbp", REG_RBP},    {"rax", REG_RAX}, {"rbx", REG_RBX},
            {"rcx", REG_RCX}, {"rdx", REG_RDX}, {"rsi", REG_RSI},    {"rdi", REG_RDI}, {"r8", REG_R8},
            {"r9", REG_R9},   {"r10", REG_R10}, {"r11", REG_R11},    {"r12", REG_R12}, {"r13", REG_R13},
            {"r14", REG_R14}, {"r15", REG_R15}, {"eflags", REG_EFL}, {"err", REG_ERR}, {"trapno", REG_TRAPNO},
            {"cr2", REG_CR2},
        };
        const auto& registers = static_cast<const ucontext_t*>(context)->uc_mcontext.gregs;
        for (const SRegister& reg : kRegisters)
            out.Text(reg.name).Text(" ").Hex(static_cast<std::uint64_t>(registers[reg.index])).Text("\n");
#else
        out.Text("unavailable on this processor\n");
#endif
    }
    return out.Flush();
}

void WriteBacktrace(int fd)
{
    void* frames[kBacktraceFrames];
    const int count = ::backtrace(frames, kBacktraceFrames);
    ::backtrace_symbols_fd(frames, count, fd);
}

// Links are not followed: a planted link must not make a crash read or overwrite another file.
int OpenForReading(const char* path)
{
    return ::open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
}

int OpenForWriting(const char* path, int access)
{
    return ::open(path, access | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// Copies the last kLogTail bytes (all of a shorter file; /proc files report no size at all).
bool CopyTail(int from, int to)
{
    struct stat info;
    if (::fstat(from, &info) == 0 && info.st_size > kLogTail)
        ::lseek(from, info.st_size - kLogTail, SEEK_SET);
    char buffer[4096];
    for (;;)
    {
        const ssize_t count = ::read(from, buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return count == 0;
        if (!WriteAll(to, buffer, static_cast<std::size_t>(count)))
            return false;
    }
}

constexpr std::array<std::uint32_t, 256> MakeCrcTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n)
    {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

void PutLe(unsigned char* at, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i, value >>= 8)
        at[i] = static_cast<unsigned char>(value & 0xFF);
}

// Zip keeps local DOS time; UTC it is, since the time zone cannot be read safely in a signal handler.
void ToDosTime(std::time_t now, std::uint16_t& dosDate, std::uint16_t& dosTime)
{
    const long long seconds = std::max<long long>(now, 315532800); // 1980-01-01, the first DOS date
    const long long daytime = seconds % 86400;
    // Days since 1970 to a civil date, counting years from March so the leap day comes last.
    const long long shifted = seconds / 86400 + 719468;
    const long long era = shifted / 146097;
    const long long dayOfEra = shifted - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const long long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    dosDate = static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
    dosTime = static_cast<std::uint16_t>(((daytime / 3600) << 11) | ((daytime / 60 % 60) << 5) |
                                         (daytime % 60 / 2));
}

// A zip of stored (uncompressed) entries written with plain write calls, so it can be made inside the
// signal handler. An entry's size and CRC are known only once its data is out, so its local header is
// patched afterwards; the data may come from anything that writes to the descriptor, backtrace too.
class CZipWriter
{
public:
    // The descriptor must be open for reading as well: the CRC is computed from what landed on disk.
    CZipWriter(int fd, std::time_t now) : m_fd(fd) { ToDosTime(now, m_nDate, m_nTime); }

    template <class TWrite> void Entry(const char* name, TWrite&& write)
    {
        if (m_nEntries == kMaxEntries || !Begin(name))
            return;
        write(m_fd);
        End();
    }

    bool Finish()
    {
        const off_t directory = ::lseek(m_fd, 0, SEEK_CUR);
        for (int i = 0; i < m_nEntries && m_bOk; ++i)
        {
            const SEntry& entry = m_Entries[i];
            unsigned char header[46] = {};
            PutLe(header, 0x02014b50, 4);
            PutLe(header + 4, (3 << 8) | 20, 2); // made on Unix, so the mode below counts
            PutLe(header + 6, 10, 2);
            PutLe(header + 12, m_nTime, 2);
            PutLe(header + 14, m_nDate, 2);
            PutLe(header + 16, entry.crc, 4);
            PutLe(header + 20, entry.size, 4);
            PutLe(header + 24, entry.size, 4);
            PutLe(header + 28, static_cast<std::uint32_t>(std::strlen(entry.name)), 2);
            PutLe(header + 38, 0100600u << 16, 4);
            PutLe(header + 42, entry.offset, 4);
            m_bOk = WriteAll(m_fd, reinterpret_cast<const char*>(header), sizeof(header)) &&
                    WriteText(m_fd, entry.name);
        }
        const off_t end = ::lseek(m_fd, 0, SEEK_CUR);
        unsigned char record[22] = {};
        PutLe(record, 0x06054b50, 4);
        PutLe(record + 8, static_cast<std::uint32_t>(m_nEntries), 2);
        PutLe(record + 10, static_cast<std::uint32_t>(m_nEntries), 2);
        PutLe(record + 12, static_cast<std::uint32_t>(end - directory), 4);
        PutLe(record + 16, static_cast<std::uint32_t>(directory), 4);
        return m_bOk && directory >= 0 && end >= 0 &&
               WriteAll(m_fd, reinterpret_cast<const char*>(record), sizeof(record));
    }

private:
    static constexpr int kMaxEntries = 8;
    static constexpr off_t kLocalHeaderSize = 30;

    struct SEntry
    {
        const char* name;
        std::uint32_t offset;
        std::uint32_t crc;
        std::uint32_t size;
    };

    bool Begin(const char* name)
    {
        const off_t offset = ::lseek(m_fd, 0, SEEK_CUR);
        unsigned char header[kLocalHeaderSize] = {};
        PutLe(header, 0x04034b50, 4);
        PutLe(header + 4, 10, 2);
        PutLe(header + 10, m_nTime, 2);
        PutLe(header + 12, m_nDate, 2);
        PutLe(header + 26, static_cast<std::uint32_t>(std::strlen(name)), 2);
        m_bOk = m_bOk && offset >= 0 &&
                WriteAll(m_fd, reinterpret_cast<const char*>(header), sizeof(header)) &&
                WriteText(m_fd, name);
        if (m_bOk)
            m_Entries[m_nEntries] = {name, static_cast<std::uint32_t>(offset), 0, 0};
        return m_bOk;
    }

    void End()
    {
        SEntry& entry = m_Entries[m_nEntries];
        const off_t dataStart = entry.offset + kLocalHeaderSize + static_cast<off_t>(std::strlen(entry.name));
        const off_t end = ::lseek(m_fd, 0, SEEK_CUR);
        m_bOk = end >= dataStart && ::lseek(m_fd, dataStart, SEEK_SET) == dataStart;
        std::uint32_t crc = 0xFFFFFFFFu;
        unsigned char buffer[4096];
        for (off_t left = end - dataStart; m_bOk && left > 0;)
        {
            const ssize_t count =
                ::read(m_fd, buffer, static_cast<std::size_t>(std::min<off_t>(left, sizeof(buffer))));
            if (count < 0 && errno == EINTR)
                continue;
            m_bOk = count > 0;
            for (ssize_t i = 0; i < count; ++i)
                crc = kCrcTable[(crc ^ buffer[i]) & 0xFF] ^ (crc >> 8);
            left -= count;
        }
        entry.crc = crc ^ 0xFFFFFFFFu;
        entry.size = static_cast<std::uint32_t>(end - dataStart);
        unsigned char sizes[12];
        PutLe(sizes, entry.crc, 4);
        PutLe(sizes + 4, entry.size, 4);
        PutLe(sizes + 8, entry.size, 4);
        m_bOk = m_bOk && ::lseek(m_fd, entry.offset + 14, SEEK_SET) == entry.offset + 14 &&
                WriteAll(m_fd, reinterpret_cast<const char*>(sizes), sizeof(sizes)) &&
                ::lseek(m_fd, end, SEEK_SET) == end;
        if (m_bOk)
            ++m_nEntries;
    }

    int m_fd;
    std::uint16_t m_nDate = 0;
    std::uint16_t m_nTime = 0;
    SEntry m_Entries[kMaxEntries] = {};
    int m_nEntries = 0;
    bool m_bOk = true;
};

// A file that is missing gets no entry at all.
void AddFileEntry(CZipWriter& zip, const char* name, const char* path)
{
    const int from = OpenForReading(path);
    if (from < 0)
        return;
    zip.Entry(name, [from](int to) { CopyTail(from, to); });
    ::close(from);
}

bool IsExistingFile(const char* path)
{
    struct stat info;
    return ::stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

void Rotate(const SReportState& state)
{
    for (int n = kKeptReports - 2; n >= 0; --n)
    {
        const char* older = state.reports[static_cast<std::size_t>(n)].c_str();
        const char* newer = state.reports[static_cast<std::size_t>(n) + 1].c_str();
        if (!IsExistingFile(older))
            continue;
        if (IsExistingFile(newer))
            ::unlink(newer);
        ::rename(older, newer);
    }
}

void WriteCrashReport(const SReportState& state, const SCrash& crash)
{
    Rotate(state);
    const int fd = OpenForWriting(state.reports[0].c_str(), O_RDWR);
    if (fd < 0)
        return;
    CZipWriter zip(fd, std::time(nullptr));
    zip.Entry("signal.txt", [&](int to) { WriteCrashText(to, crash, state.appName.c_str()); });
    zip.Entry("registers.txt", [&](int to) { WriteRegisters(to, crash.context); });
    zip.Entry("backtrace.txt", WriteBacktrace);
    AddFileEntry(zip, "maps.txt", "/proc/self/maps");
    AddFileEntry(zip, state.appLogName.c_str(), state.appLog.c_str());
    AddFileEntry(zip, state.htmlLogName.c_str(), state.htmlLog.c_str());
    zip.Finish();
    ::close(fd);
}

// The program's own dump, in text; false with errno set when it could not be written.
bool WriteEarlyDump(const SCrash& crash)
{
    const int fd = OpenForWriting(kEarlyDumpName, O_WRONLY);
    if (fd < 0)
        return false;
    bool ok = WriteText(fd, "[crash]\n") && WriteCrashText(fd, crash, nullptr) &&
              WriteText(fd, "\n[registers]\n") && WriteRegisters(fd, crash.context) &&
              WriteText(fd, "\n[backtrace]\n");
    if (ok)
    {
        WriteBacktrace(fd);
        ok = WriteText(fd, "\n[maps]\n");
    }
    const int maps = ok ? OpenForReading("/proc/self/maps") : -1;
    ok = ok && maps >= 0 && CopyTail(maps, fd);
    const int error = errno;
    if (maps >= 0)
        ::close(maps);
    ::close(fd);
    errno = error;
    return ok;
}

// Before the reporter exists: dump, say so on the console and show the message; a message box is no
// option inside a signal handler, so the message goes to the error stream.
void ReportEarlyCrash(const SCrash& crash)
{
    const bool written = WriteEarlyDump(crash);
    const int error = errno;
    {
        CFdOut console(STDOUT_FILENO);
        if (written)
            console.Text("Successfully wrote crash dump\n");
        else
            console.Text("Failed to write crash dump (GetLastError() == ").Dec(error).Text("\n");
    }
    WriteText(STDERR_FILENO, "Exception write in file: Exception\n");
}

void Report(const SCrash& crash)
{
    if (const SReportState* state = g_pReport.load())
        WriteCrashReport(*state, crash);
    else
        ReportEarlyCrash(crash);
}

void RestoreDefault(int signal)
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

void OnCrashSignal(int signal, siginfo_t* info, void* context)
{
    if (!g_bHandling.exchange(true))
        Report({signal, info, context});
    // Raised again with the default action, so the process ends the way the crash would have ended it.
    RestoreDefault(signal);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    ::raise(signal);
}

void RememberException()
{
    // Held here so the text stays valid after the catch.
    const std::exception_ptr current = std::current_exception();
    const char* text = "none";
    try
    {
        if (current)
            std::rethrow_exception(current);
    }
    catch (const std::exception& exception)
    {
        text = exception.what();
    }
    catch (...)
    {
        text = "not derived from std::exception";
    }
    std::strncpy(g_ExceptionText, text, sizeof(g_ExceptionText) - 1);
}

[[noreturn]] void OnTerminate()
{
    if (!g_bHandling.exchange(true))
    {
        RememberException();
        Report({});
    }
    // Without this, abort would land in our SIGABRT handler and report the same crash again.
    RestoreDefault(SIGABRT);
    std::abort();
}

std::string FolderPrefix(const std::string& folder)
{
    const bool needsSeparator = !folder.empty() && folder.back() != '\\' && folder.back() != '/';
    return needsSeparator ? folder + "/" : folder;
}

void InstallAlternateStack()
{
    const long minimum = ::sysconf(_SC_MINSIGSTKSZ);
    const std::size_t size = 128 * 1024 + static_cast<std::size_t>(std::max(minimum, 0L));
    // A mapping of its own rather than a static array: a sanitizer runtime may unmap whatever
    // alternate stack it finds when a thread ends.
    void* stack = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (stack == MAP_FAILED)
        return;
    stack_t alternate = {};
    alternate.ss_sp = stack;
    alternate.ss_size = size;
    ::sigaltstack(&alternate, nullptr);
}

} // namespace

void InstallCrashFilter()
{
    if (g_bFilterInstalled)
        return;
    g_bFilterInstalled = true;
    // backtrace loads the unwinder on first use, which allocates; get that done outside any handler.
    void* frame[1];
    ::backtrace(frame, 1);
    InstallAlternateStack();
    struct sigaction action = {};
    action.sa_sigaction = OnCrashSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // A fault inside the handler then ends the process at once instead of recursing.
    sigemptyset(&action.sa_mask);
    for (int signal : kCrashSignals)
        sigaddset(&action.sa_mask, signal);
    for (int signal : kCrashSignals)
        ::sigaction(signal, &action, nullptr);
    std::set_terminate(OnTerminate);
}

void InstallCrashReporter(const std::string& folder, const std::string& appName, const std::string& coreLog,
                          const std::string& htmlLog)
{
    if (g_pReport.load())
        return;
    auto* state = new SReportState;
    state->baseName = MakeCrashReportBaseName(folder);
    // The game writes folders Windows-style; on disk every separator is '/'.
    std::string prefix = FolderPrefix(folder);
    std::replace(prefix.begin(), prefix.end(), '\\', '/');
    for (int n = 0; n < kKeptReports; ++n)
        state->reports[static_cast<std::size_t>(n)] = prefix + "memory.dmp" + std::to_string(n) + ".zip";
    state->appLogName = coreLog;
    state->htmlLogName = htmlLog;
    state->appLog = prefix + coreLog;
    state->htmlLog = prefix + htmlLog;
    state->appName = appName;
    InstallCrashFilter();
    g_pReport.store(state);
}

void RotateCrashReports()
{
    if (const SReportState* state = g_pReport.load())
        Rotate(*state);
}

std::string MakeCrashReportBaseName(const std::string& folder)
{
    return FolderPrefix(folder) + "memory.dmp";
}

std::string GetCrashReportBaseName()
{
    const SReportState* state = g_pReport.load();
    return state ? state->baseName : std::string();
}

} // namespace QLMFramework
