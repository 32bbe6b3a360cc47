/*
 * Turns the text of one draw line into an SDrawOp: the first word picks the shape, and each word
 * after it is a key=value setting. ReadDrawOp checks every key against the shape with Belongs,
 * then against the keys already seen, and only then lets ReadSetting parse the value into its
 * field. Once the words are used up it looks for what the shape cannot do without. An empty string
 * means success all the way down; any other string is the message, and the first one ends the
 * reading.
 */
#include "artgen/DrawOpReader.h"

#include "artgen/ManifestValues.h"

#include <set>

namespace QLMArtGen
{

namespace
{

struct SShapeName
{
    const char* sName;
    EShape eShape;
};

// Names match exactly, so "Rect" is unknown. The two messages in ReadDrawOp that list the shapes
// are written out by hand and have to follow a change here.
const SShapeName kShapes[] = {
    {"rect", EShape::RECT}, {"roundrect", EShape::ROUNDRECT}, {"ellipse", EShape::ELLIPSE},
    {"star", EShape::STAR}, {"polygon", EShape::POLYGON},     {"path", EShape::PATH},
    {"text", EShape::TEXT}, {"terrain", EShape::TERRAIN},
};

// Settings every shape takes; the rest belong to one shape each.
const std::set<std::string> kCommon = {"box",  "fill", "outline", "line", "angle", "spin",
                                       "move", "only", "frames",  "turn", "erase"};

// Decides by shape alone, before the value is looked at, so a star's "tips" on a rect is refused
// however well its number reads. A new setting needs a place here as well as a branch in
// ReadSetting.
bool Belongs(const std::string& key, EShape shape)
{
    // Terrain is painted texel by texel where its box lies: it neither turns, moves nor takes paint.
    if (shape == EShape::TERRAIN)
        return key == "box" || key == "map" || key == "origin" || key == "seed";
    if (kCommon.count(key))
        return true;
    switch (shape)
    {
    case EShape::ROUNDRECT:
        return key == "radius";
    case EShape::STAR:
        return key == "tips" || key == "inner";
    case EShape::POLYGON:
        return key == "points";
    case EShape::PATH:
        return key == "d";
    case EShape::TEXT:
        return key == "label" || key == "font";
    // RECT and ELLIPSE end here: they have no settings beyond the common ones.
    default:
        return false;
    }
}

// Leaves state as it was when the word is none of the four.
std::string ReadOnly(const std::string& v, EState& state)
{
    if (v == "rest")
        state = EState::REST;
    else if (v == "hover")
        state = EState::HOVER;
    else if (v == "off")
        state = EState::OFF;
    else if (v == "on")
        state = EState::ON;
    else
        return "expected rest, hover, off or on";
    return {};
}

// "name" and "frame" are reserved. Quotes are already gone by now, so label="frame" still selects
// the frame label and not the word itself. Anything else becomes literal text in sText.
std::string ReadLabel(const std::string& v, SDrawOp& op)
{
    if (v == "name")
        op.eLabel = SDrawOp::LABEL_NAME;
    else if (v == "frame")
        op.eLabel = SDrawOp::LABEL_FRAME;
    else
    {
        op.eLabel = SDrawOp::LABEL_TEXT;
        op.sText = v;
    }
    return v.empty() ? "expected name, frame or some words" : std::string();
}

// How many x,y points each path command takes.
int PointsOf(char command)
{
    switch (command)
    {
    case 'M':
    case 'L':
        return 1;
    case 'Q':
        return 2;
    case 'C':
        return 3;
    case 'Z':
        return 0;
    // Lower-case letters land here too. The -1 keeps an unknown command apart from Z, which is
    // known but takes no points.
    default:
        return -1;
    }
}

// "M x,y L x,y Q x,y x,y C x,y x,y x,y Z ...": absolute points, a command before each piece.
bool ReadPath(const std::string& v, std::vector<SPathStep>& path)
{
    std::vector<std::string> words;
    // The result can be ignored: the value comes out of an earlier SplitWords, which drops every
    // quote, so none can be left open here.
    SplitWords(v, words);
    path.clear();
    std::size_t i = 0;
    while (i < words.size())
    {
        // A command has to stand alone as one character; "M10,20" without a blank is refused.
        const int count = words[i].size() == 1 ? PointsOf(words[i][0]) : -1;
        // i + count is the index of the last point needed. For "Q 1,1" that is 0 + 2 with only 2
        // words, so the path is refused before words is read past its end. The negative count is
        // tested first because the cast would turn it into a huge number.
        if (count < 0 || i + static_cast<std::size_t>(count) >= words.size())
            return false;
        SPathStep step;
        step.cCommand = words[i][0];
        for (int k = 1; k <= count; ++k)
        {
            std::vector<double> xy;
            // Blanks have already cut the words apart, so a point must be written without one: "3,
            // 4" arrives as "3," and "4", and the first fails on its empty second number.
            if (!ReadNumbers(words[i + k], 2, xy))
                return false;
            step.Points.insert(step.Points.end(), xy.begin(), xy.end());
        }
        path.push_back(step);
        // Steps over the command and its points, so the next word has to be a command again.
        i += count + 1;
    }
    // A figure starts where a move puts the pen.
    return !path.empty() && path[0].cCommand == 'M';
}

std::string ReadFrames(const std::string& v, SDrawOp& op)
{
    SRange range;
    // ReadRange guarantees fMin <= fMax, so testing fMin for a negative covers both ends. Its
    // numbers are also bounded by MAX_NUMBER, which keeps the casts to int in range. "4" gives
    // first and last frame 4; "2..7" includes both ends.
    if (!ReadRange(v, range) || range.fMin < 0.0 || range.fMin != static_cast<int>(range.fMin) ||
        range.fMax != static_cast<int>(range.fMax))
        return "expected a frame number or first..last, from 0";
    op.nFirstFrame = static_cast<int>(range.fMin);
    op.nLastFrame = static_cast<int>(range.fMax);
    return {};
}

// One key=value of a draw line.
std::string ReadSetting(const std::string& key, const std::string& v, SDrawOp& op)
{
    std::vector<double> n;
    if (key == "box")
    {
        // ReadNumbers must come first: only its success promises the four elements that n[2] and
        // n[3] rely on.
        op.bHasBox = ReadNumbers(v, 4, n) && n[2] > 0.0 && n[3] > 0.0;
        if (op.bHasBox)
        {
            op.fX = n[0];
            op.fY = n[1];
            op.fW = n[2];
            op.fH = n[3];
        }
        return op.bHasBox ? std::string() : "expected x, y, w, h with some size";
    }
    if (key == "fill")
        return ReadPaint(v, op.Fill)
                   ? std::string()
                   : "expected a colour (RRGGBB, AARRGGBB) or vertical:, horizontal:, radial: C..C";
    if (key == "outline")
    {
        op.bHasOutline = ReadColour(v, op.Outline);
        return op.bHasOutline ? std::string() : "expected RRGGBB or AARRGGBB";
    }
    if (key == "line")
        return ReadNumber(v, op.fLine) && op.fLine > 0.0 ? std::string() : "expected a width above 0";
    if (key == "angle")
        return ReadNumber(v, op.fAngle) ? std::string() : "expected degrees";
    if (key == "spin")
        return ReadNumber(v, op.fSpin) ? std::string() : "expected degrees per frame";
    if (key == "move")
    {
        if (!ReadNumbers(v, 2, n))
            return "expected dx, dy per frame";
        op.fMoveX = n[0];
        op.fMoveY = n[1];
        return {};
    }
    if (key == "only")
        return ReadOnly(v, op.eOnly);
    if (key == "frames")
        return ReadFrames(v, op);
    if (key == "turn")
    {
        // A radius of 0 is allowed, a negative one is not. The angle may have either sign.
        op.bHasTurn = ReadNumbers(v, 2, n) && n[1] >= 0.0;
        op.fTurnAngle = op.bHasTurn ? n[0] : 0.0;
        op.fTurnRadius = op.bHasTurn ? n[1] : 0.0;
        return op.bHasTurn ? std::string() : "expected degrees, radius of 0 or more";
    }
    if (key == "erase")
        return ReadYesNo(v, op.bErase) ? std::string() : "expected yes or no";
    if (key == "radius")
        return ReadNumber(v, op.fRadius) && op.fRadius >= 0.0 ? std::string()
                                                              : "expected a radius of 0 or more";
    if (key == "tips")
        return ReadInt(v, op.nTips) && op.nTips >= 3 && op.nTips <= 32 ? std::string()
                                                                       : "expected 3 to 32 tips";
    if (key == "inner")
        return ReadNumber(v, op.fInner) && op.fInner > 0.0 && op.fInner < 1.0
                   ? std::string()
                   : "expected a share between 0 and 1";
    // A count of 0 lets ReadNumbers take a list of any length. Six numbers are three corners, as
    // in "0,0,10,0,5,8"; an odd number would leave an x without its y.
    if (key == "points")
        return ReadNumbers(v, 0, op.Points) && op.Points.size() >= 6 && op.Points.size() % 2 == 0
                   ? std::string()
                   : "expected three or more x, y pairs";
    if (key == "d")
        return ReadPath(v, op.Path) ? std::string()
                                    : "expected M x,y first, then L x,y, Q x,y x,y, C x,y x,y x,y or Z";
    if (key == "label")
        return ReadLabel(v, op);
    if (key == "font")
        return ReadNumber(v, op.fFont) && op.fFont > 0.0 ? std::string() : "expected a pixel size above 0";
    if (key == "map")
    {
        op.sMap = v;
        return v.empty() ? "expected the path of a terrain map" : std::string();
    }
    if (key == "origin")
    {
        // Negative origins are fine, fractions are not: "12,-40" is taken, "12.5,0" refused.
        const bool whole =
            ReadNumbers(v, 2, n) && n[0] == static_cast<int>(n[0]) && n[1] == static_cast<int>(n[1]);
        op.nOriginX = whole ? static_cast<int>(n[0]) : 0;
        op.nOriginY = whole ? static_cast<int>(n[1]) : 0;
        return whole ? std::string() : "expected x, y in whole island pixels";
    }
    if (key == "seed")
        return ReadInt(v, op.nSeed) && op.nSeed >= 0 ? std::string() : "expected a seed of 0 or more";
    // Every key that Belongs lets through has a branch above, so this is reached only when a key
    // is added there and forgotten here.
    return "unknown setting";
}

} // namespace

// Fills op as it goes, so after an error op holds the settings read up to that point. It should
// come in fresh, since the checks at the end judge by its fields.
std::string ReadDrawOp(const std::string& value, SDrawOp& op)
{
    std::vector<std::string> words;
    if (!SplitWords(value, words))
        return "a double quote is left open";
    if (words.empty())
        return "expected a shape: rect, roundrect, ellipse, star, polygon, path, text or terrain";
    bool known = false;
    for (const SShapeName& shape : kShapes)
        if (words[0] == shape.sName)
        {
            op.eShape = shape.eShape;
            known = true;
        }
    if (!known)
        return "unknown shape '" + words[0] +
               "': expected rect, roundrect, ellipse, star, polygon, path, text or terrain";
    // Catches repeated keys, and later tells whether a text was given its label.
    std::set<std::string> seen;
    for (std::size_t i = 1; i < words.size(); ++i)
    {
        // Only the first '=' divides the word, so label="a=b" has the key "label" and the value
        // "a=b".
        const std::size_t equals = words[i].find('=');
        if (equals == std::string::npos)
            return "expected key=value, found '" + words[i] + "'";
        const std::string key = words[i].substr(0, equals);
        if (!Belongs(key, op.eShape))
            return "'" + key + "' is no setting of " + words[0];
        if (!seen.insert(key).second)
            return "'" + key + "' given twice";
        const std::string error = ReadSetting(key, words[i].substr(equals + 1), op);
        if (!error.empty())
            return key + ": " + error;
    }
    // A "points" that read badly has already returned its own error, so an empty list here means
    // the key was missing.
    if (op.eShape == EShape::POLYGON && op.Points.empty())
        return "a polygon needs points";
    if (op.eShape == EShape::PATH && op.Path.empty())
        return "a path needs d";
    // Leaves before the fill and outline check below, which terrain could never pass because
    // Belongs refuses it both.
    if (op.eShape == EShape::TERRAIN)
        return op.sMap.empty() ? "terrain needs a map" : std::string();
    if (op.eShape == EShape::TEXT)
    {
        // Asks seen and not sText, which stays unset for label=name and label=frame.
        if (!seen.count("label"))
            return "text needs a label";
        // Text without a fill becomes opaque black, even if it has an outline, so it always passes
        // the last check.
        if (op.Fill.eKind == SPaint::NONE)
        {
            op.Fill.eKind = SPaint::SOLID;
            op.Fill.From = SColour{0.0, 0.0, 0.0, 1.0};
        }
    }
    // Holds for erasing shapes too: erase=yes does not replace a fill or an outline.
    if (op.Fill.eKind == SPaint::NONE && !op.bHasOutline)
        return "nothing to see: give a fill or an outline";
    return {};
}

} // namespace QLMArtGen
