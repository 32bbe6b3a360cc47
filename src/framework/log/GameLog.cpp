#include "framework/log/GameLog.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace QLMFramework
{

namespace
{

const char* const PAGE_HEAD = "<html>\n<head>\n<title>Game log</title></head>\n<body>\n"
                              "\t\t<P><FONT face=\"Arial\" color=\"#999999\">\n"
                              "\t\t\t<TABLE id=\"Table1\" cellSpacing=\"0\" cellPadding=\"0\" border=\"0\">\n"
                              "\t\t\t\t<TBODY>\n";
const int PAGE_HEAD_LINES = 7;

const char* const PAGE_TAIL = "</TBODY></TABLE></FONT><FONT color=\"#999999\"></P></FONT></body></html>";

const char* const COMPUTER_NAME_MARK = "Computername:";
const int KEPT_RUNS = 5;
// Of a longer file only its end is read and kept, from the first run that starts there: the file
// stays this size and every start reads no more, however many rows the earlier runs wrote.
const std::streamoff KEPT_BYTES = 1 << 20;
// The "Computername: " row starts two lines above the line holding the name.
const int ROW_START_ABOVE_NAME = 2;

const char* const DASHES_ROW_START = "\t\t\t\t\t<TR>\n\t\t\t\t\t\t<TD colSpan=\"2\" height=\"19\">"
                                     "<FONT color=\"#999999\" size=\"2\">";
const char* const DASHES_ROW_END = "</FONT>\n\t\t\t</TD></TR>\n";
const char* const VALUE_ROW_START = "\t\t\t<TR>\n\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">\n"
                                    "\t\t\t\t\t<P><FONT color=\"black\" size=\"2\">";
const char* const VALUE_ROW_END = "</FONT></P>\n\t\t\t\t</TD>\n\t\t\t</TR>\n";
// Two rows close without the indentation of the others; kept as the page has always had them.
const char* const FLAT_VALUE_ROW_END = "</FONT></P>\n\t\t\t\t</TD>\n</TR>\n";

const char* const MESSAGE_ROW_START =
    "<TR>\n\t<TD width=\"12\" height=\"8\" valign=\"TOP\"><FONT color=\"#999999\" size=\"2\">\n";
const char* const MESSAGE_ROW_MIDDLE = "\t\t</FONT></TD>\t<TD width=\"1800\" height=\"8\"><FONT size=\"2\">\n"
                                       "\t<FONT color=\"black\" size=\"2\">\n";
const char* const MESSAGE_ROW_END = "\t</FONT></TD>\n</TR>\n";

const char* const LABEL_INFO = "\t\t<STRONG><FONT color=\"black\">Info:</FONT>\n\t\t</STRONG></FONT>";
const char* const LABEL_DEBUG = "\t\t<STRONG><FONT color=\"green\">Debug:</FONT>\n\t\t</STRONG></FONT>";
const char* const LABEL_ERROR = "\t\t<STRONG><FONT color=\"red\">Error:</FONT>\n\t\t</STRONG></FONT>";
const char* const LABEL_WARNING = "\t\t<STRONG><FONT color=\"blue\">Warning:</FONT>\n\t\t</STRONG></FONT>";

std::string TwoDigits(int value)
{
    return std::string(1, static_cast<char>('0' + value / 10 % 10)) + static_cast<char>('0' + value % 10);
}

// Texts from outside the program must not turn into markup of the page.
std::string EscapeMarkup(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (const char c : text)
    {
        if (c == '&')
            result += "&amp;";
        else if (c == '<')
            result += "&lt;";
        else if (c == '>')
            result += "&gt;";
        else
            result += c;
    }
    return result;
}

std::string DashesRow()
{
    return DASHES_ROW_START + std::string(224, '-') + DASHES_ROW_END;
}

std::string SectionHeader(const std::tm& now, const SSystemInfo& info)
{
    const std::string date = TwoDigits(now.tm_mday) + "." + TwoDigits(now.tm_mon + 1) + "." +
                             std::to_string(now.tm_year + 1900) + ", " + TwoDigits(now.tm_hour) + ":" +
                             TwoDigits(now.tm_min);
    std::string text = DashesRow();
    text += "\t\t\t<TR>\n\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">\n"
            "\t\t\t\t\t<P><STRONG><FONT color=\"black\" size=\"2\">";
    text += date;
    text += "</FONT></STRONG></P>\n\t\t\t\t</TD>\n\t\t\t</TR>\n";
    text += DashesRow();
    text += VALUE_ROW_START + std::string("Computername: ") + EscapeMarkup(info.computerName) + VALUE_ROW_END;
    text += VALUE_ROW_START + std::string("OS: ") + EscapeMarkup(info.osText) + VALUE_ROW_END;
    text += VALUE_ROW_START + std::string("Language: ") + EscapeMarkup(info.language) + FLAT_VALUE_ROW_END;
    text += VALUE_ROW_START + std::string("Processor: ") + EscapeMarkup(info.processor) + FLAT_VALUE_ROW_END;
    text += VALUE_ROW_START + std::string("Video: ") + EscapeMarkup(info.video) + VALUE_ROW_END;
    text += "\t\t\t<TR>\n\t\t\t\t<TD colSpan=\"2\" height=\"1\">\n"
            "\t\t\t\t\t<P><FONT color=\"black\" size=\"2\">Memory status: ";
    text += EscapeMarkup(info.memory);
    text += "\t\t\t\t\t</FONT></P>\n\t\t\t\t</TD>\n\t\t\t</TR>\n"
            "\t\t\t<TR>\n\t\t\t\t<TD colSpan=\"2\" height=\"17\"><FONT color=\"#999999\" size=\"2\">";
    text += std::string(224, '-');
    text += "</FONT>\n\t\t\t\t</TD>\n\t\t\t</TR>\n";
    return text;
}

// The lines of the file's last KEPT_BYTES, as getline sees them: a last line without a line end is
// still a line, and a first one cut by the limit is dropped. fromStart tells whether they begin with
// the file's first line.
std::vector<std::string> ReadTailLines(const std::string& path, bool& fromStart)
{
    std::vector<std::string> lines;
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : 0;
    fromStart = size <= KEPT_BYTES;
    file.seekg(fromStart ? 0 : size - KEPT_BYTES);
    std::string line;
    if (!fromStart)
        std::getline(file, line);
    while (std::getline(file, line))
        lines.push_back(line);
    return lines;
}

bool HasComputerName(const std::string& line)
{
    return line.find(COMPUTER_NAME_MARK) != std::string::npos;
}

// The earlier runs worth keeping: everything from the "Computername: " row of the fifth latest run
// up to the line before the old tail. A file that never had a header is dropped. Lines that are
// not from the file's start begin with the first run whose row they hold.
std::string KeptLines(const std::vector<std::string>& lines, bool fromStart)
{
    const auto named = std::find_if(lines.begin(), lines.end(), HasComputerName);
    if (named == lines.end())
        return {};
    const std::ptrdiff_t head = fromStart ? PAGE_HEAD_LINES : 0;
    const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(lines.size()) - 2;
    std::ptrdiff_t first =
        fromStart ? head : std::max<std::ptrdiff_t>(0, (named - lines.begin()) - ROW_START_ABOVE_NAME);
    int found = 0;
    for (std::ptrdiff_t i = last; i >= head; --i)
    {
        if (HasComputerName(lines[i]) && ++found == KEPT_RUNS)
        {
            first = std::max<std::ptrdiff_t>(0, i - ROW_START_ABOVE_NAME);
            break;
        }
    }
    std::string kept;
    for (std::ptrdiff_t i = first; i <= last; ++i)
        kept += lines[i] + "\n";
    return kept;
}

} // namespace

CGameLog::CGameLog() = default;

void CGameLog::SetFile(const std::string& path)
{
    m_sPath = path;
}

void CGameLog::SetClock(std::function<std::tm()> clock)
{
    m_Clock = std::move(clock);
}

std::tm CGameLog::Now() const
{
    if (m_Clock)
        return m_Clock();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return local;
}

void CGameLog::WriteHeader()
{
    WriteHeader(ReadSystemInfo());
}

void CGameLog::WriteHeader(const SSystemInfo& info)
{
    bool fromStart = true;
    const std::vector<std::string> lines = ReadTailLines(m_sPath, fromStart);
    const std::string content = PAGE_HEAD + KeptLines(lines, fromStart) + SectionHeader(Now(), info);
    m_sTail = PAGE_TAIL;
    std::FILE* file = std::fopen(m_sPath.c_str(), "wb");
    if (!file)
        return;
    std::fwrite(content.data(), 1, content.size(), file);
    std::fwrite(m_sTail.data(), 1, m_sTail.size(), file);
    std::fclose(file);
}

void CGameLog::LogInfo(const std::string& message)
{
    WriteRow(LABEL_INFO + EscapeMarkup(message));
}

void CGameLog::LogDebug(const std::string& message)
{
    WriteRow(LABEL_DEBUG + EscapeMarkup(message));
}

void CGameLog::LogError(const std::string& message)
{
    WriteRow(LABEL_ERROR + EscapeMarkup(message));
}

void CGameLog::LogWarning(const std::string& message)
{
    WriteRow(LABEL_WARNING + EscapeMarkup(message));
}

void CGameLog::WriteRow(const std::string& text)
{
    const std::tm now = Now();
    const std::string row = MESSAGE_ROW_START + TwoDigits(now.tm_hour) + ":" + TwoDigits(now.tm_min) + ":" +
                            TwoDigits(now.tm_sec) + ":  " + MESSAGE_ROW_MIDDLE + text + MESSAGE_ROW_END;
    std::FILE* file = std::fopen(m_sPath.c_str(), "r+b");
    if (!file)
        return;
    // A file shorter than the tail is not ours: add the row at its end rather than over its start.
    if (std::fseek(file, -static_cast<long>(m_sTail.size()), SEEK_END) != 0)
        std::fseek(file, 0, SEEK_END);
    std::fwrite(row.data(), 1, row.size(), file);
    std::fwrite(m_sTail.data(), 1, m_sTail.size(), file);
    std::fclose(file);
}

CGameLog& GetGameLog()
{
    static CGameLog log;
    return log;
}

} // namespace QLMFramework
