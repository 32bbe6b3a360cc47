/*
 * Turns a text table of figures and keyed actions into the art entries of every animation they
 * need. The table is parsed line by line into figures and actions, each checked when the next
 * header or the end of the text closes it, and the whole table is checked once more at the end.
 * One error anywhere empties the result, so expansion works on complete tables. Expansion goes
 * through action, figure and facing, eases the keys into a pose for each frame and lets one
 * painter per frame add draw lines to the entries of all layers. Style counts and key order
 * enforced while reading are relied on while expanding.
 */
#include "artgen/BodyPoses.h"

#include "artgen/ArtManifest.h"
#include "artgen/BodyPainter.h"
#include "artgen/ManifestValues.h"

#include <algorithm>
#include <map>
#include <set>

namespace QLMArtGen
{

namespace
{

// The error messages further down spell out these limits as plain text, so a changed limit needs
// its message changed too.
constexpr int MAX_SIZE = 1024;
constexpr int MAX_FRAMES = 256;
constexpr double MAX_MEASURE = 200.0;
constexpr double MAX_FPS = 60.0;
// Dress and hair variants of an adult, numbered from 1 in the names.
constexpr int ADULT_STYLES = 3;
constexpr const char* CHILD = "Child";
// Stands in the animation names where an adult's name would stand; the table itself says Child.
constexpr const char* CHILD_WORD = "Baby12";
// The order matters: a child's hair animations are created in this order and filled from the
// figure's hair list in its order, so the boy's style comes first in the table.
constexpr const char* SEX_WORDS[] = {"Man", "Woman"};

bool IsAdult(const std::string& figure)
{
    return figure == SEX_WORDS[0] || figure == SEX_WORDS[1];
}

bool IsWord(const std::string& text)
{
    // The length test counts bytes, and the ranges below admit plain ASCII letters and digits
    // only, so a name can hold no blank, underscore or accent.
    if (text.empty() || text.size() > 40)
        return false;
    return std::all_of(
        text.begin(), text.end(),
        [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

// Comma-separated words, blanks round them ignored.
std::vector<std::string> ListOf(const std::string& text)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    // The test is <= so that text ending in a comma still gives its last, empty item: "a," yields
    // "a" and "". Empty text yields one empty item, which leaves it to the callers' checks of each
    // item to refuse it.
    while (start <= text.size())
    {
        const std::size_t comma = text.find(',', start);
        items.push_back(
            Trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return items;
}

bool ReadMeasures(const std::string& text, std::size_t count, std::vector<double>& values)
{
    if (!ReadNumbers(text, count, values))
        return false;
    // Zero is refused along with negatives, so every measure taken this way is above 0.
    return std::all_of(values.begin(), values.end(), [](double v) { return v > 0.0 && v <= MAX_MEASURE; });
}

bool ReadLimb(const std::string& text, SLimbPose& limb)
{
    std::vector<double> v;
    // Passes 0 as the count because two or three values are both fine, and checks the number of
    // values itself.
    if (!ReadNumbers(text, 0, v) || v.size() < 2 || v.size() > 3)
        return false;
    if (std::any_of(v.begin(), v.end(), [](double a) { return a < -360.0 || a > 360.0; }))
        return false;
    // The limb is replaced as a whole: "30,10" sets swing 30, bend 10 and spread 0, even when the
    // previous key had given this limb a spread.
    limb = {v[0], v[1], v.size() == 3 ? v[2] : 0.0};
    return true;
}

bool ReadAngle(const std::string& text, double& angle)
{
    return ReadNumber(text, angle) && angle >= -360.0 && angle <= 360.0;
}

// "legs L R", "arms L R", "lean d", "nod d", "twist d", "tool d" in any order, each once.
std::string ReadPoseWords(const std::string& text, SBodyPose& pose)
{
    // Returns an empty string on success, otherwise the message. Words not named leave their part
    // of the pose as the caller set it, and on failure the pose may be half changed, so the caller
    // has to drop it.
    std::vector<std::string> words;
    SplitWords(text, words);
    if (words.empty())
        return "expected legs, arms, lean, nod, twist or tool with their values";
    std::set<std::string> seen;
    std::size_t i = 0;
    // The index steps over a word with its values: in "legs 20,5 -20,5 lean 10" it goes 0, 3, 5
    // and stops. A limb's numbers must therefore stand together without blanks.
    while (i < words.size())
    {
        const std::string& name = words[i];
        if (!seen.insert(name).second)
            return "'" + name + "' given twice";
        if (name == "legs" || name == "arms")
        {
            // The last word needed is at i + 2, so this test has to come before either limb is
            // read.
            if (i + 2 >= words.size())
                return name + " needs the left and the right limb: swing,bend[,spread] twice";
            SLimbPose& left = name == "legs" ? pose.LegLeft : pose.ArmLeft;
            SLimbPose& right = name == "legs" ? pose.LegRight : pose.ArmRight;
            if (!ReadLimb(words[i + 1], left) || !ReadLimb(words[i + 2], right))
                return name + ": expected swing,bend[,spread] in degrees for the left and the right limb";
            i += 3;
            continue;
        }
        // The remaining words all take a single angle, so they share one path through a pointer to
        // the field; null marks an unknown word.
        double* angle = name == "lean"    ? &pose.fLean
                        : name == "nod"   ? &pose.fNod
                        : name == "twist" ? &pose.fTwist
                        : name == "tool"  ? &pose.fTool
                                          : nullptr;
        if (!angle)
            return "unknown pose word '" + name + "': expected legs, arms, lean, nod, twist or tool";
        if (i + 1 >= words.size() || !ReadAngle(words[i + 1], *angle))
            return name + ": expected degrees";
        i += 2;
    }
    return {};
}

bool ReadToolName(const std::string& text, ETool& tool)
{
    // The tool is written only when the word is known, so a failed read leaves the caller's value
    // alone.
    static const std::map<std::string, ETool> tools = {
        {"none", ETool::NONE},   {"axe", ETool::AXE},     {"pick", ETool::PICK}, {"hammer", ETool::HAMMER},
        {"spear", ETool::SPEAR}, {"dummy", ETool::DUMMY}, {"food", ETool::FOOD}};
    const auto found = tools.find(text);
    if (found == tools.end())
        return false;
    tool = found->second;
    return true;
}

bool ReadBasketPlace(const std::string& text, EBasketAt& at)
{
    static const std::map<std::string, EBasketAt> places = {{"none", EBasketAt::NONE},
                                                            {"head", EBasketAt::HEAD},
                                                            {"ground", EBasketAt::GROUND},
                                                            {"hands", EBasketAt::HANDS}};
    const auto found = places.find(text);
    if (found == places.end())
        return false;
    at = found->second;
    return true;
}

bool IsContent(const std::string& word)
{
    return std::find(std::begin(CONTENT_WORDS), std::end(CONTENT_WORDS), word) != std::end(CONTENT_WORDS);
}

// Reads the table line by line: a "figure" or "action" opens at the left margin, its settings
// follow indented.
class CPoseReader
{
public:
    CPoseReader(const std::string& fileName, std::vector<std::string>& errors) : m_Errors(errors)
    {
        // Set before any line is read, because each error message takes its file name from here.
        m_Poses.sFile = fileName;
    }

    void ReadLine(const std::string& rawLine, int lineNumber);
    SBodyPoses Finish();

private:
    void Fail(const std::string& message) { Fail(m_nLine, message); }
    // The checks that run when an entry closes pass the line of its header, since by then the
    // current line is already that of the next header or the last of the text.
    void Fail(int line, const std::string& message)
    {
        m_Errors.push_back(FormatError({m_Poses.sFile, line}, message));
        // Stays set for the rest of the run; reading goes on so that one pass reports as many
        // errors as it can, but Finish then returns an empty table.
        m_bFailed = true;
    }
    void Open(const std::string& line);
    void Close();
    std::string ReadFigureSetting(const std::string& key, const std::string& value, SBodyFigure& f);
    std::string ReadActionSetting(const std::string& key, const std::string& value, SBodyAction& a);
    void CheckFigure(const SBodyFigure& f);
    void CheckAction(const SBodyAction& a);
    void CheckTable();

    // Held by reference: the caller's list must outlive the reader, and messages are appended to
    // what it already contains.
    std::vector<std::string>& m_Errors;
    SBodyPoses m_Poses;
    int m_nLine = 0;
    enum EOpen
    {
        NOTHING,
        FIGURE,
        ACTION,
        BROKEN // an unreadable header: its settings are skipped
    };
    EOpen m_eOpen = NOTHING;
    SBodyFigure m_Figure;
    SBodyAction m_Action;
    // The keys given so far in the open entry, used both to refuse repeats and to find missing
    // settings when the entry closes.
    std::set<std::string> m_Seen;
    bool m_bFailed = false;
};

void CPoseReader::ReadLine(const std::string& rawLine, int lineNumber)
{
    m_nLine = lineNumber;
    std::string line = rawLine;
    // A # cuts the line wherever it stands, so no value can contain one. A line with nothing but a
    // comment counts as blank.
    const std::size_t hash = line.find('#');
    if (hash != std::string::npos)
        line.resize(hash);
    if (Trim(line).empty())
        return;
    // The blank test above guarantees a first character here. It alone decides between a header
    // and a setting, so an indented "figure" is read as a setting.
    if (line[0] != ' ' && line[0] != '\t')
    {
        Open(Trim(line));
        return;
    }
    // Happens only before the first header, since every later header leaves a figure, an action or
    // a broken entry open.
    if (m_eOpen == NOTHING)
    {
        Fail("a setting outside a figure or an action (those start at the left margin)");
        return;
    }
    // A bad header has already been reported; skipping its settings keeps it from causing an error
    // on each of them.
    if (m_eOpen == BROKEN)
        return;
    const std::string setting = Trim(line);
    const std::size_t equals = setting.find('=');
    if (equals == std::string::npos)
    {
        Fail("expected 'key = value'");
        return;
    }
    const std::string key = Trim(setting.substr(0, equals));
    const std::string value = Trim(setting.substr(equals + 1));
    // Pose keys are exempt because their frame order is checked where they are read. Other keys
    // are noted before their value is read, so a setting with a bad value is not reported as
    // missing as well.
    if (key.compare(0, 4, "key ") != 0 && !m_Seen.insert(key).second)
    {
        Fail("'" + key + "' given twice");
        return;
    }
    const std::string error =
        m_eOpen == FIGURE ? ReadFigureSetting(key, value, m_Figure) : ReadActionSetting(key, value, m_Action);
    if (!error.empty())
        Fail(key + " = " + value + ": " + error);
}

void CPoseReader::Open(const std::string& line)
{
    // Must come before the set of seen keys is cleared, because the checks of the entry being
    // closed still look up its settings there.
    Close();
    m_Seen.clear();
    std::vector<std::string> words;
    SplitWords(line, words);
    // Assumed broken until the header proves good, so each early return below leaves the settings
    // that follow to be skipped.
    m_eOpen = BROKEN;
    if (words.size() != 2 || (words[0] != "figure" && words[0] != "action"))
    {
        Fail("expected 'figure <Man, Woman or Child>' or 'action <word>'");
        return;
    }
    if (!IsWord(words[1]))
    {
        Fail("a name of letters and digits, up to 40");
        return;
    }
    if (words[0] == "figure")
    {
        if (!IsAdult(words[1]) && words[1] != CHILD)
        {
            Fail("the figures are Man, Woman and Child");
            return;
        }
        // Starts from a fresh figure so that nothing set for the previous one carries over.
        m_Figure = SBodyFigure();
        m_Figure.Pos = {m_Poses.sFile, m_nLine};
        m_Figure.sName = words[1];
        m_eOpen = FIGURE;
        return;
    }
    m_Action = SBodyAction();
    m_Action.Pos = {m_Poses.sFile, m_nLine};
    m_Action.sWord = words[1];
    // Both adults are the default; a "for" setting replaces the list rather than adding to it.
    m_Action.Figures = {SEX_WORDS[0], SEX_WORDS[1]};
    m_eOpen = ACTION;
}

void CPoseReader::Close()
{
    // A broken entry is neither checked nor stored. Setting the state to NOTHING afterwards keeps
    // an entry from being stored twice.
    if (m_eOpen == FIGURE)
        CheckFigure(m_Figure);
    else if (m_eOpen == ACTION)
        CheckAction(m_Action);
    m_eOpen = NOTHING;
}

// Returns an empty string on success, otherwise the message, which ReadLine reports with the key
// and value in front. A refused value may already be in the figure, but the error makes Finish
// drop the whole table.
std::string CPoseReader::ReadFigureSetting(const std::string& key, const std::string& v, SBodyFigure& f)
{
    std::vector<double> n;
    if (key == "group")
        return ReadInt(v, f.nGroup) && f.nGroup > 0 ? std::string() : "expected a resource group above 0";
    if (key == "atlas" || key == "coloured")
    {
        (key == "atlas" ? f.sAtlas : f.sColouredAtlas) = v;
        return IsWord(v) ? std::string() : "expected an atlas's name";
    }
    if (key == "size")
        return ReadSize(v, f.nWidth, f.nHeight) && f.nWidth <= MAX_SIZE && f.nHeight <= MAX_SIZE
                   ? std::string()
                   : "expected WxH, each 1 to 1024";
    if (key == "hotspot")
    {
        if (!ReadNumbers(v, 2, n))
            return "expected x, y";
        f.fHotX = n[0];
        f.fHotY = n[1];
        return {};
    }
    struct SMeasures
    {
        const char* key;
        std::vector<double*> values;
        const char* what;
    };
    // Each row ties a key to the fields its numbers fill, in order: "legs = 12, 10, 5" sets thigh
    // 12, shin 10 and foot 5. The number of fields is also the number of values demanded, and
    // nothing is stored until all of them pass.
    const SMeasures measures[] = {
        {"legs", {&f.fThigh, &f.fShin, &f.fFoot}, "thigh, shin, foot"},
        {"torso", {&f.fTorso, &f.fShoulders, &f.fHips}, "length, shoulders, hips"},
        {"arms", {&f.fUpperArm, &f.fForearm}, "upper arm, forearm"},
        {"head", {&f.fHead, &f.fNeck}, "diameter, neck"},
        {"limb", {&f.fLimb}, "thickness"},
    };
    for (const SMeasures& m : measures)
        if (key == m.key)
        {
            if (!ReadMeasures(v, m.values.size(), n))
                return std::string("expected ") + m.what + ": pixels above 0, up to 200";
            for (std::size_t i = 0; i < n.size(); ++i)
                *m.values[i] = n[i];
            return {};
        }
    if (key == "dresses" || key == "hairs")
    {
        std::vector<std::string>& styles = key == "dresses" ? f.Dresses : f.Hairs;
        // Only the style names are checked here; how many there must be depends on the figure and
        // is checked when it closes.
        styles = ListOf(v);
        for (const std::string& style : styles)
            if (key == "dresses" ? !IsDressStyle(style) : !IsHairStyle(style))
                return "unknown style '" + style + "'";
        return {};
    }
    return "'" + key + "' is no setting of a figure";
}

std::string CPoseReader::ReadActionSetting(const std::string& key, const std::string& v, SBodyAction& a)
{
    if (key == "for")
    {
        a.Figures = ListOf(v);
        for (const std::string& figure : a.Figures)
            if (!IsAdult(figure) && figure != CHILD)
                return "expected Man, Woman or Child, comma-separated";
        // A set drops repeats, so "Man, Man" gives 1 name against 2 in the list. A repeat would
        // create the same animations twice.
        if (std::set<std::string>(a.Figures.begin(), a.Figures.end()).size() != a.Figures.size())
            return "a figure named twice";
        return {};
    }
    if (key == "frames")
        return ReadInt(v, a.nFrames) && a.nFrames >= 1 && a.nFrames <= MAX_FRAMES
                   ? std::string()
                   : "expected 1 to 256 frames";
    if (key == "fps")
        return ReadNumber(v, a.fFps) && a.fFps > 0.0 && a.fFps <= MAX_FPS
                   ? std::string()
                   : "expected frames per second, up to 60";
    if (key == "directions")
    {
        a.Facings.clear();
        if (v == "all")
        {
            a.Facings.assign(std::begin(FACING_WORDS), std::end(FACING_WORDS));
            return {};
        }
        for (const std::string& word : ListOf(v))
        {
            const bool known =
                std::find_if(std::begin(FACING_WORDS), std::end(FACING_WORDS),
                             [&](const char* facing) { return word == facing; }) != std::end(FACING_WORDS);
            if (!known || std::find(a.Facings.begin(), a.Facings.end(), word) != a.Facings.end())
                return "expected all, or some of Left, Up, Down, LeftUp, LeftDown, each once";
            // Added one by one so that the test above also finds a facing repeated within this
            // same list.
            a.Facings.push_back(word);
        }
        return {};
    }
    if (key == "tool")
        return ReadToolName(v, a.eTool) ? std::string()
                                        : "expected none, axe, pick, hammer, spear, dummy or food";
    if (key == "basket")
        return ReadBasketPlace(v, a.eBasket) ? std::string() : "expected none, head, ground or hands";
    if (key == "loads")
        return ReadYesNo(v, a.bLoads) ? std::string() : "expected yes or no";
    if (key == "filled")
    {
        a.sFilled = v;
        return IsContent(v) ? std::string() : "expected a content: Banana, Coco, Wood, Stone, Fish, ...";
    }
    if (key == "hair")
    {
        // Only the form is checked, because the action named may come later in the table;
        // CheckTable looks it up.
        a.sHeadFrom = v;
        return IsWord(v) ? std::string() : "expected the word of the action whose hair is shown";
    }
    if (key.compare(0, 4, "key ") == 0)
    {
        SPoseKey poseKey;
        if (!ReadInt(Trim(key.substr(4)), poseKey.nFrame) || poseKey.nFrame < 0)
            return "expected 'key <frame from 0> = pose'";
        // Frames must rise strictly: PoseAt searches the keys in order and divides by the distance
        // between neighbours.
        if (!a.Keys.empty() && poseKey.nFrame <= a.Keys.back().nFrame)
            return "keys go in the order of their frames, each frame once";
        if (a.Keys.empty() && poseKey.nFrame != 0)
            return "the first key is frame 0";
        // A key starts as a copy of the one before, so it need only name what changes: after "key
        // 0 = lean 10", "key 5 = nod 8" still leans by 10.
        poseKey.Pose = a.Keys.empty() ? SBodyPose() : a.Keys.back().Pose;
        const std::string error = ReadPoseWords(v, poseKey.Pose);
        if (!error.empty())
            return error;
        // Only a key read without error is added. If key 0 fails, the next key is therefore told
        // that the first key is frame 0.
        a.Keys.push_back(poseKey);
        return {};
    }
    return "'" + key + "' is no setting of an action";
}

void CPoseReader::CheckFigure(const SBodyFigure& f)
{
    // "coloured" is left out because it is optional, and "dresses" because it depends on whether
    // the figure is a child.
    for (const char* key :
         {"group", "atlas", "size", "hotspot", "legs", "torso", "arms", "head", "limb", "hairs"})
        if (!m_Seen.count(key))
            Fail(f.Pos.nLine, "figure " + f.sName + " needs '" + key + "'");
    const bool child = f.sName == CHILD;
    if (!child && !m_Seen.count("dresses"))
        Fail(f.Pos.nLine, "figure " + f.sName + " needs 'dresses'");
    if (child && m_Seen.count("dresses"))
        Fail(f.Pos.nLine, "children wear no dress");
    // ExpandFacing creates one entry per style by these same counts and then fills them from the
    // style lists, so a list of another length would put draw lines into the wrong entries.
    const std::size_t hairs = child ? std::size(SEX_WORDS) : ADULT_STYLES;
    if (m_Seen.count("hairs") && f.Hairs.size() != hairs)
        Fail(f.Pos.nLine,
             child ? "a child has two hair styles: the boy's, the girl's" : "an adult has three hair styles");
    if (m_Seen.count("dresses") && f.Dresses.size() != ADULT_STYLES)
        Fail(f.Pos.nLine, "an adult has three dress styles");
    // The figure is stored after this search, so it can't match itself, and stored even if it
    // failed, so that CheckTable doesn't also call it lacking.
    for (const SBodyFigure& other : m_Poses.Figures)
        if (other.sName == f.sName)
            Fail(f.Pos.nLine, "figure " + f.sName + " given twice");
    m_Poses.Figures.push_back(f);
}

void CPoseReader::CheckAction(const SBodyAction& a)
{
    // Other settings may be left out and keep their defaults; the pose keys are checked on their
    // own below because each has a key of its own.
    for (const char* key : {"frames", "fps", "directions"})
        if (!m_Seen.count(key))
            Fail(a.Pos.nLine, "action " + a.sWord + " needs '" + key + "'");
    if (a.Keys.empty())
        Fail(a.Pos.nLine, "action " + a.sWord + " needs a 'key 0 = ...' pose");
    else if (a.nFrames > 0 && a.Keys.back().nFrame >= a.nFrames)
        Fail(a.Pos.nLine, "action " + a.sWord + " has a key past its last frame");
    const bool child = std::find(a.Figures.begin(), a.Figures.end(), CHILD) != a.Figures.end();
    if (child && a.Figures.size() > 1)
        Fail(a.Pos.nLine, "children and adults do an action apart");
    if (child && (a.eBasket != EBasketAt::NONE || !a.sHeadFrom.empty()))
        Fail(a.Pos.nLine, "a child carries no basket and wears its own hair");
    if ((a.bLoads || !a.sFilled.empty()) && a.eBasket == EBasketAt::NONE)
        Fail(a.Pos.nLine, "loads and filled belong to an action with a basket");
    if (a.bLoads && !a.sFilled.empty())
        Fail(a.Pos.nLine, "a basket either takes loads or is filled");
    // One word may head several actions as long as no figure is in two of them, so Man and Woman
    // can do the same thing with different poses.
    for (const SBodyAction& other : m_Poses.Actions)
        if (other.sWord == a.sWord)
            for (const std::string& figure : a.Figures)
                if (std::find(other.Figures.begin(), other.Figures.end(), figure) != other.Figures.end())
                    Fail(a.Pos.nLine, "action " + a.sWord + " given twice for " + figure);
    m_Poses.Actions.push_back(a);
}

// What needs the whole table: the figures every action names, and the action whose hair it shows.
void CPoseReader::CheckTable()
{
    for (const SBodyAction& a : m_Poses.Actions)
    {
        for (const std::string& figure : a.Figures)
            if (std::none_of(m_Poses.Figures.begin(), m_Poses.Figures.end(),
                             [&](const SBodyFigure& f) { return f.sName == figure; }))
                Fail(a.Pos.nLine, "action " + a.sWord + " is for " + figure + ", a figure the table lacks");
        if (a.sHeadFrom.empty())
            continue;
        const auto from = std::find_if(m_Poses.Actions.begin(), m_Poses.Actions.end(),
                                       [&](const SBodyAction& b) { return b.sWord == a.sHeadFrom; });
        // The action named must draw its own hair, which rules out chains and also an action
        // naming itself.
        if (from == m_Poses.Actions.end() || !from->sHeadFrom.empty() || from->Figures != a.Figures)
        {
            Fail(a.Pos.nLine,
                 "hair = " + a.sHeadFrom + ": no action of that word for the same figures draws hair");
            continue;
        }
        // The hair plays beside the body, so it has to keep its step.
        const bool facings = std::all_of(
            a.Facings.begin(), a.Facings.end(),
            [&](const std::string& facing)
            { return std::find(from->Facings.begin(), from->Facings.end(), facing) != from->Facings.end(); });
        // The other action may have further facings, but it must have every one this action uses.
        if (from->nFrames != a.nFrames || from->fFps != a.fFps || !facings)
            Fail(a.Pos.nLine,
                 "hair = " + a.sHeadFrom + ": that action needs the same frames, fps and directions");
    }
}

SBodyPoses CPoseReader::Finish()
{
    // No header follows the last entry, so it is closed here, and it must be stored before the
    // table is checked.
    Close();
    CheckTable();
    if (m_bFailed)
        return {m_Poses.sFile, {}, {}};
    return m_Poses;
}

double Ease(double t)
{
    // Smooth at both ends: 0 gives 0, 0.25 gives about 0.16, 0.5 gives 0.5 and 1 gives 1. Movement
    // slows into each key and starts gently out of it.
    return t * t * (3.0 - 2.0 * t);
}

double Mix(double a, double b, double t)
{
    // Angles are mixed as plain numbers, not by the shorter way round: halfway from 350 to 10 is
    // 180. Keys can use this to choose the direction of a turn.
    return a + (b - a) * t;
}

SLimbPose Mix(const SLimbPose& a, const SLimbPose& b, double t)
{
    return {Mix(a.fSwing, b.fSwing, t), Mix(a.fBend, b.fBend, t), Mix(a.fSpread, b.fSpread, t)};
}

// A layer that keeps its own colours goes into the figure's atlas for them, if it names one.
SArtEntry NewEntry(const SBodyFigure& figure, const SBodyAction& action, const std::string& name,
                   bool coloured = false)
{
    SArtEntry e;
    e.Pos = action.Pos;
    e.eKind = EKind::ANIMATION;
    e.sName = name;
    e.nGroup = figure.nGroup;
    e.bHasSize = true;
    e.nWidth = figure.nWidth;
    e.nHeight = figure.nHeight;
    e.fHotX = figure.fHotX;
    e.fHotY = figure.fHotY;
    e.nFrames = action.nFrames;
    e.fFps = action.fFps;
    e.sAtlas = coloured && !figure.sColouredAtlas.empty() ? figure.sColouredAtlas : figure.sAtlas;
    e.bTrim = true;
    return e;
}

// Every animation of one action, figure and facing, painted frame by frame.
void ExpandFacing(const SBodyFigure& figure, const SBodyAction& action, const std::string& facing,
                  std::vector<SArtEntry>& out)
{
    // Works in two passes that must keep the same order and conditions: first an empty entry is
    // added for each layer, then every frame walks those entries by a running index. A layer added
    // to one pass needs adding to the other at the same place.
    const bool child = figure.sName == CHILD;
    const std::string sex = child ? std::string() : figure.sName;
    // For an action Walk facing Left this gives "ManWalkBodyLeft" for a man, "Baby12WalkBodyLeft"
    // for a child and "WomanBaby12WalkHairLeft" for the girl's hair.
    const std::string base = sex + (child ? CHILD_WORD : "") + action.sWord;
    // An action that shows another's hair gets no hair, bone or flower of its own.
    const bool head = !child && action.sHeadFrom.empty();
    // The list already holds the entries of earlier facings. An index is kept rather than a
    // reference, since growing the list can move its entries.
    const std::size_t first = out.size();
    out.push_back(NewEntry(figure, action, base + "Body" + facing));
    if (child)
        for (const char* childSex : SEX_WORDS)
            out.push_back(NewEntry(figure, action, childSex + base + "Hair" + facing, true));
    else
    {
        for (int v = 1; v <= ADULT_STYLES; ++v)
            out.push_back(NewEntry(figure, action, base + "Dress_" + std::to_string(v) + "_" + facing));
        if (head)
        {
            for (int v = 1; v <= ADULT_STYLES; ++v)
                out.push_back(NewEntry(figure, action, base + "Hair_" + std::to_string(v) + "_" + facing));
            out.push_back(NewEntry(figure, action, base + "Bone" + facing, true));
            out.push_back(NewEntry(figure, action, base + "Flower" + facing, true));
        }
    }
    if (action.eBasket != EBasketAt::NONE)
        out.push_back(NewEntry(figure, action, base + "Backet" + facing, true));
    if (action.bLoads)
        for (const char* content : CONTENT_WORDS)
            out.push_back(NewEntry(figure, action, base + "BacketWith" + content + facing, true));

    // The reader admits only facings from this list, so the search finds one; its position is the
    // index the painter expects.
    const int facingIndex = static_cast<int>(std::find_if(std::begin(FACING_WORDS), std::end(FACING_WORDS),
                                                          [&](const char* w) { return facing == w; }) -
                                             std::begin(FACING_WORDS));
    for (int frame = 0; frame < action.nFrames; ++frame)
    {
        // One painter serves all layers of a frame, so they share the same skeleton and fit over
        // each other.
        const CBodyPainter painter(figure, PoseAt(action, frame), facingIndex, action.eTool, action.eBasket);
        // Back to the body's entry for each frame, so that an entry gathers the draw lines of all
        // its frames.
        std::size_t at = first;
        painter.PaintBody(frame, out[at++].Draws);
        if (child)
            for (const std::string& style : figure.Hairs)
                painter.PaintHair(style, true, frame, out[at++].Draws);
        else
        {
            for (const std::string& style : figure.Dresses)
                painter.PaintDress(style, frame, out[at++].Draws);
            if (head)
            {
                for (const std::string& style : figure.Hairs)
                    painter.PaintHair(style, false, frame, out[at++].Draws);
                painter.PaintBone(frame, out[at++].Draws);
                painter.PaintFlower(frame, out[at++].Draws);
            }
        }
        if (action.eBasket != EBasketAt::NONE)
            painter.PaintBasket(action.sFilled, frame, out[at++].Draws);
        if (action.bLoads)
            for (const char* content : CONTENT_WORDS)
                painter.PaintLoad(content, frame, out[at++].Draws);
    }
}

} // namespace

SBodyPoses ReadBodyPoses(const std::string& text, const std::string& fileName,
                         std::vector<std::string>& errors)
{
    // Messages go to the caller's list. After any error the table returned has no figures and no
    // actions, only its file name.
    CPoseReader reader(fileName, errors);
    ForEachLine(text, [&reader](const std::string& content, int line) { reader.ReadLine(content, line); });
    return reader.Finish();
}

SBodyPose PoseAt(const SBodyAction& action, int frame)
{
    const std::vector<SPoseKey>& keys = action.Keys;
    if (keys.empty())
        return {};
    std::size_t k = 0;
    // Finds the last key at or before the frame: with keys at 0, 4 and 8, frame 6 stops at the key
    // of frame 4.
    while (k + 1 < keys.size() && keys[k + 1].nFrame <= frame)
        ++k;
    // After the last key the pose eases back into the first, which comes again after the last frame.
    const bool wraps = k + 1 == keys.size();
    const SBodyPose& from = keys[k].Pose;
    const SBodyPose& to = wraps ? keys[0].Pose : keys[k + 1].Pose;
    // With keys at 0, 4 and 8 in 12 frames, frame 10 lies halfway from key 8 to frame 12, where
    // key 0 comes round again. A single key mixes with itself and holds still.
    const int toFrame = wraps ? action.nFrames : keys[k + 1].nFrame;
    // Keeps the division below from a zero or negative span, which a last key at or past the frame
    // count would give.
    if (toFrame <= keys[k].nFrame)
        return from;
    const double t = Ease(static_cast<double>(frame - keys[k].nFrame) / (toFrame - keys[k].nFrame));
    SBodyPose pose;
    pose.ArmLeft = Mix(from.ArmLeft, to.ArmLeft, t);
    pose.ArmRight = Mix(from.ArmRight, to.ArmRight, t);
    pose.LegLeft = Mix(from.LegLeft, to.LegLeft, t);
    pose.LegRight = Mix(from.LegRight, to.LegRight, t);
    pose.fLean = Mix(from.fLean, to.fLean, t);
    pose.fNod = Mix(from.fNod, to.fNod, t);
    pose.fTwist = Mix(from.fTwist, to.fTwist, t);
    pose.fTool = Mix(from.fTool, to.fTool, t);
    return pose;
}

SArtFile ExpandBodyPoses(const SBodyPoses& poses)
{
    SArtFile file;
    const std::size_t slash = poses.sFile.find_last_of('/');
    // The path is split at the last slash and then the last dot: "art/people.txt" gives the stem
    // "people" and the extension ".txt", dot included.
    file.sStem = poses.sFile.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::size_t dot = file.sStem.find_last_of('.');
    if (dot != std::string::npos)
    {
        // The extension has to be taken before the stem is cut short.
        file.sExtension = file.sStem.substr(dot);
        file.sStem.resize(dot);
    }
    for (const SBodyAction& action : poses.Actions)
        for (const std::string& name : action.Figures)
        {
            const auto figure = std::find_if(poses.Figures.begin(), poses.Figures.end(),
                                             [&](const SBodyFigure& f) { return f.sName == name; });
            // Tables from ReadBodyPoses have every figure their actions name; in a table built
            // otherwise, a missing one is passed over without a message.
            if (figure == poses.Figures.end())
                continue;
            for (const std::string& facing : action.Facings)
                ExpandFacing(*figure, action, facing, file.Entries);
        }
    return file;
}

} // namespace QLMArtGen
