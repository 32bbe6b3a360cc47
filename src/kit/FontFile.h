#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace QLMFramework
{

// One line of a font file that does something, in file order.
struct SFontLine
{
    enum EKind
    {
        BITMAP,  // texture: the glyph texture's path, joined to the font file's folder
        GLYPH,   // code and the six numbers
        REJECTED // problem: the log line saying why the line was dropped
    };
    EKind kind = REJECTED;
    std::string texture;
    std::string problem;
    int code = 0;
    int x = 0, y = 0, w = 0, h = 0;
    int pre = 0, post = 0;
};

// A "[HGEFONT]" text split into its meaningful lines; lines the format ignores are left out.
struct SFontFile
{
    bool bHeaderOk = false;
    std::vector<SFontLine> lines;
};

// Longest line and texture path the format allows; longer ones are dropped with a log line.
constexpr std::size_t MAX_FONT_LINE_LENGTH = 255;
constexpr std::size_t MAX_FONT_PATH_LENGTH = 259;

// Reads the font file's text; filename names the file in log lines and anchors the texture path.
SFontFile ReadFontFile(const std::string& text, const std::string& filename);

// The name taken relative to the font file's folder: after its last "\", or with none its last "/".
std::string JoinFontPath(const std::string& filename, const std::string& name);

} // namespace QLMFramework
