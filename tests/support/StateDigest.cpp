/*
 * Turns the running game into lines of text, records them frame by frame and finds the first frame
 * at which two recordings part. DescribeGameState builds the lines from the engine, the active
 * profile, the island and the entity trees. CDigestWriter stores only the lines that changed since
 * the frame before, so CDigestReader has to rebuild the frames in order from the start.
 * FirstDifference reads two such files in step. Reals are written with their bit patterns and
 * entities by kind, id or position rather than by address, so that separate runs can be compared.
 */
#include "support/StateDigest.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "gamedata/BuildProgress.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/PlayerProfile.h"
#include "objects/Animals.h"
#include "objects/Object.h"
#include "objects/Palm.h"
#include "objects/PreciousStone.h"
#include "objects/Tools.h"
#include "platform/Core.h"
#include "tribe/HumanEntity.h"
#include "ui/HintGlobalScreen.h"
#include "world/TerrainEntity.h"

#include <tinyxml.h>

#include <cxxabi.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace QLMTest
{

namespace
{

using QLMFramework::CEntity;

// A real to its last bit, readable too: "1.5(3fc00000)".
std::string Exact(float value)
{
    // %g keeps six significant digits, so 1.0 and the next float above it both print as "1"; the
    // bits, 3f800000 and 3f800001, tell them apart.
    char text[48];
    std::snprintf(text, sizeof text, "%g(%08x)", static_cast<double>(value),
                  std::bit_cast<std::uint32_t>(value));
    return text;
}

std::string Cell(const QLMFramework::CVector& cell)
{
    return Exact(cell.x) + "," + Exact(cell.y);
}

// The element as one line of XML.
std::string Print(const TiXmlElement& element)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    element.Accept(&printer);
    return printer.CStr();
}

// Takes any list of pointers to commands, so persons and animals share it. The commands stay in
// list order, and an empty list gives an empty string.
std::string Commands(const auto& commands)
{
    std::ostringstream text;
    for (const auto& command : commands)
    {
        text << " [" << command->humanState << " mode " << command->state << " to " << Cell(command->pos)
             << " cell " << Cell(command->cell) << " approach " << Cell(command->approach)
             << (command->started ? " started" : "") << (command->running ? " running" : "") << " timer "
             << Exact(command->timer) << " count " << command->counter;
        if (command->partnerId)
            text << " with " << *command->partnerId;
        text << "]";
    }
    return text.str();
}

// Joins the person's live values with the element SaveToXml fills, so a change in either changes
// the line. Flags such as "hidden inside" add a word only while they are set.
std::string Person(const QLMFramework::CHumanEntity& person)
{
    TiXmlElement saved("human");
    person.SaveToXml(saved);
    std::ostringstream text;
    text << "person " << person.GetId() << " " << person.GetName() << ": cell " << Cell(person.GetCell())
         << " at " << Exact(person.m_fX) << "," << Exact(person.m_fY) << " facing " << person.GetDirection()
         << " doing " << person.GetBodyAction() << " age " << Exact(person.GetAge())
         << (person.IsHidden() ? " inside" : "") << (person.IsSelected() ? " selected" : "")
         << (person.IsDying() ? " dying" : "") << " load " << Exact(person.m_fLoad) << " of "
         << person.m_nGatherState << " commands" << Commands(person.GetCommands()) << " " << Print(saved);
    return text.str();
}

// The part names the list the object came from, since several of the island's lists pass through
// here. Building figures appear only while the object holds a build progress.
std::string Object(const char* part, QLMFramework::CObject& object)
{
    std::ostringstream text;
    text << part << " " << object.m_nUniqueId << " kind " << object.GetKind() << " cell "
         << Cell(object.m_Cell) << " at " << Exact(object.m_fX) << "," << Exact(object.m_fY)
         << (object.m_bDead ? " dead" : "") << (object.m_bHidden ? " hidden" : "")
         << (object.m_bPaused ? " paused" : "");
    if (const QLMFramework::SBuildProgress* site = object.m_pBuildProgress.get())
        text << " building stage " << site->CurrState << "/" << site->MaxState << " work "
             << Exact(site->Building) << " wood " << Exact(site->Wood) << " stones " << Exact(site->Stones)
             << " skins " << Exact(site->Skines);
    if (!object.m_sLacking.empty())
        text << " lacking " << object.m_sLacking;
    return text.str();
}

// 64-bit FNV-1a over the bytes.
class CHash
{
public:
    void Add(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        // The product is meant to wrap at 64 bits; unsigned arithmetic makes that well defined and
        // the same in each run.
        for (std::size_t i = 0; i < size; ++i)
            m_nHash = (m_nHash ^ bytes[i]) * 1099511628211ull;
    }
    // Hashes the value's own bytes, so it suits plain numbers and flags. A pointer would bring in
    // an address, and a struct its padding, and both can change between runs. A std::string takes
    // the overload below, which hashes its characters.
    template <class T> void Add(const T& value) { Add(&value, sizeof value); }
    void Add(const std::string& text) { Add(text.data(), text.size()); }
    std::uint64_t Get() const { return m_nHash; }

private:
    std::uint64_t m_nHash = 14695981039346656037ull;
};

// The entity's class as its source names it.
const std::string& KindOf(const CEntity& entity)
{
    // Each class is demangled once and then looked up. The returned reference stays good as the
    // map grows, because an unordered_map does not move its elements when it rehashes.
    static std::unordered_map<std::type_index, std::string> s_Names;
    const std::type_info& type = typeid(entity);
    auto [found, added] = s_Names.try_emplace(type);
    if (added)
    {
        int status = 0;
        char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
        found->second = status == 0 && name ? name : type.name();
        // __cxa_demangle allocates the name with malloc, so it is freed here once copied; on
        // failure it is null, which free accepts.
        std::free(name);
        // Drops the namespaces: "QLMFramework::CObject" becomes "CObject".
        if (const std::size_t colons = found->second.rfind("::"); colons != std::string::npos)
            found->second.erase(0, colons + 2);
    }
    return found->second;
}

// What an entity is and where it stands, and the same of everything under it.
void HashTree(const CEntity& entity, CHash& hash, int& count)
{
    ++count;
    hash.Add(KindOf(entity));
    hash.Add(entity.m_sName);
    for (const float value : {entity.m_fX, entity.m_fY, entity.m_fAlpha, entity.m_fAngle, entity.m_fScaleX,
                              entity.m_fScaleY, entity.m_fDepth, entity.m_fLayer})
        hash.Add(value);
    for (const bool flag : {entity.m_bDead, entity.m_bHidden, entity.m_bPaused, entity.m_bRenderable})
        hash.Add(flag);
    // The number of children keeps the shape of the tree in the hash. Without it, a parent with
    // two children would feed the same bytes as a parent, child and grandchild in a chain.
    hash.Add(entity.m_Children.size());
    for (const CEntity* child : entity.m_Children)
        HashTree(*child, hash, count);
}

// The count includes the entity itself, so one without children reads "1 entities".
std::string Tree(const std::string& part, const CEntity& entity)
{
    CHash hash;
    int count = 0;
    HashTree(entity, hash, count);
    char text[64];
    std::snprintf(text, sizeof text, ": %d entities, %016llx", count,
                  static_cast<unsigned long long>(hash.Get()));
    return "tree " + part + text;
}

// Every root entity and each of its children that has children of its own, numbered by kind in the
// manager's order, so a new window shows as a new line rather than a shift of every other.
void AddTrees(const QLMFramework::EntityManager& manager, std::vector<std::string>& lines)
{
    std::map<std::string, int> roots;
    for (const CEntity* entity : manager.GetEntities())
    {
        // An entity with a parent is reached through its root's children, so it gets no root line
        // of its own.
        if (entity->m_pParent)
            continue;
        // Numbers start at 0 for each kind: two roots of one class become "#0" and "#1", whatever
        // other kinds stand between them.
        const std::string root = KindOf(*entity) + "#" + std::to_string(roots[KindOf(*entity)]++);
        std::map<std::string, int> children;
        int leaves = 0;
        CHash leafHash;
        for (const CEntity* child : entity->m_Children)
        {
            // Childless children share one running hash and count instead of taking a line each,
            // which keeps the digest short.
            if (child->m_Children.empty())
            {
                HashTree(*child, leafHash, leaves);
                continue;
            }
            const std::string name = KindOf(*child) + "#" + std::to_string(children[KindOf(*child)]++);
            lines.push_back(Tree(root + "/" + name, *child));
        }
        char text[64];
        std::snprintf(text, sizeof text, " %d leaves, %016llx", leaves,
                      static_cast<unsigned long long>(leafHash.Get()));
        // The root's own hash covers the whole tree, so a change deep inside shows here as well as
        // in the child's line. The leaf hash beside it tells whether a direct childless child
        // changed.
        lines.push_back(Tree(root, *entity) + text);
    }
}

} // namespace

// Lines come in a fixed order, from the general to the detailed, because the writer and the
// comparison match them by index. Parts that do not exist yet, such as the profile or the island,
// are left out, and the later lines move up.
std::vector<std::string> DescribeGameState(QLMFramework::CEngine& engine)
{
    std::vector<std::string> lines;
    if (engine.m_pCore)
        lines.push_back("random draws " + std::to_string(engine.m_pCore->GetRandomDraws()));
    const QLMFramework::EntityManager* manager = engine.m_pEntityManager;
    if (!manager)
        return lines;
    std::string screens = "screens";
    for (const CEntity* screen : manager->GetScreenStack())
        screens += " " + KindOf(*screen) + "(" + Exact(screen->m_fAlpha) + ")";
    lines.push_back(screens + " entities " + std::to_string(manager->GetEntities().size()));

    QLMFramework::GameDataManager& data = QLMFramework::GetGameDataManager();
    if (const QLMFramework::SPlayerProfile* profile = data.GetActiveProfile())
    {
        TiXmlElement saved("player");
        profile->SaveToXml(saved);
        lines.push_back("profile " + Print(saved));
    }
    if (QLMFramework::CTerrainEntity* world = data.GetTerrain())
    {
        lines.push_back("view " + Exact(world->m_fX) + "," + Exact(world->m_fY));
        for (const QLMFramework::CHumanEntity* person : world->m_Humans)
            lines.push_back(Person(*person));
        // Animals are told apart by their place in the island's list, so a removal renumbers those
        // after it.
        int dino = 0;
        for (const QLMFramework::CDinoEntity* animal : world->m_Dinos)
            lines.push_back("dino " + std::to_string(dino++) + ": at " + Exact(animal->m_fX) + "," +
                            Exact(animal->m_fY) + " commands" + Commands(animal->GetCommands()));
        for (QLMFramework::CObject* object : world->m_Objects)
            lines.push_back(Object("object", *object));
        for (QLMFramework::CObject* tool : world->m_Tools)
            lines.push_back(Object("tool", *tool));
        for (QLMFramework::CObject* skins : world->m_Skins)
            lines.push_back(Object("skins", *skins));
        for (QLMFramework::CObject* stone : world->m_PuzzleParts)
            lines.push_back(Object("precious stone", *stone));
        for (QLMFramework::CObject* grass : world->m_Grass)
            lines.push_back(Object("grass", *grass));
    }
    // Lesson windows stand beside the screens: whether the island they teach still lists them matters.
    const QLMFramework::CTerrainEntity* world = data.GetTerrain();
    for (CEntity* entity : manager->GetEntities())
    {
        const auto* hint = dynamic_cast<const QLMFramework::CHintGlobalScreen*>(entity);
        if (!hint)
            continue;
        // The window is looked up by its address, but only the yes or no goes into the line, so
        // the text does not depend on where it was allocated.
        const bool listed = world && std::find(world->m_OpenHints.begin(), world->m_OpenHints.end(), hint) !=
                                         world->m_OpenHints.end();
        lines.push_back("hint " + std::to_string(hint->m_nHintId) + ": alpha " + Exact(hint->m_fAlpha) +
                        (hint->m_bClosing ? " closing" : "") + (hint->m_bDead ? " dead" : "") +
                        (listed ? " listed by the island" : "") + " under " +
                        (hint->m_pParent ? KindOf(*hint->m_pParent) : std::string("nothing")));
    }
    AddTrees(*manager, lines);
    return lines;
}

// Opening with "w" discards an earlier digest. When the file cannot be opened the pointer is null,
// and Write and the destructor then do nothing.
CDigestWriter::CDigestWriter(const std::string& path) : m_pFile(std::fopen(path.c_str(), "w")) {}

CDigestWriter::~CDigestWriter()
{
    // Output is buffered and not flushed per frame, so the file is sure to be complete only after
    // this close.
    if (m_pFile)
        std::fclose(m_pFile);
}

// "F <lines>", then "<index> <line>" for each line that is not what the frame before had there.
void CDigestWriter::Write(const std::vector<std::string>& lines)
{
    if (!m_pFile)
        return;
    std::fprintf(m_pFile, "F %zu\n", lines.size());
    // New slots start empty and dropped ones are forgotten. The reader resizes its lines the same
    // way, so both sides agree on what an unwritten line holds: after frames "x", "y" and then
    // "x", "z", the second frame is stored as "F 2" and "1 z".
    m_Last.resize(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        if (lines[i] == m_Last[i])
            continue;
        m_Last[i] = lines[i];
        // The reader takes one record per line; a line break left in the text would make it parse
        // the rest as an index.
        std::replace(m_Last[i].begin(), m_Last[i].end(), '\n', ' ');
        std::fprintf(m_pFile, "%zu %s\n", i, m_Last[i].c_str());
    }
}

namespace
{

// Reads a digest file back frame by frame.
class CDigestReader
{
public:
    explicit CDigestReader(const std::string& path) : m_File(path) {}
    bool IsOpen() const { return m_File.is_open(); }

    // The next frame's lines; false at the end of the file.
    bool Next(std::vector<std::string>& lines)
    {
        std::string line;
        // A frame ends only where the next header is seen, so that header has already been read
        // and waits in m_sPending. Only the first frame, or the end of the file, gets as far as
        // getline here.
        if (m_sPending.empty() && !std::getline(m_File, m_sPending))
            return false;
        // "F 12" gives 12 lines. Lines without a record keep their text from the frame before, so
        // the caller must pass the same vector, unaltered, on each call.
        lines.resize(std::stoul(m_sPending.substr(2)));
        m_sPending.clear();
        while (std::getline(m_File, line))
        {
            // Change records begin with a digit, so a header cannot be mistaken for one.
            if (line.starts_with("F "))
            {
                m_sPending = line;
                break;
            }
            const std::size_t space = line.find(' ');
            const std::size_t index = std::stoul(line.substr(0, space));
            if (index < lines.size())
                lines[index] = line.substr(space + 1);
        }
        return true;
    }

private:
    std::ifstream m_File;
    std::string m_sPending;
};

// The lines of one run the other lacks, in their order.
std::string Lacking(const std::vector<std::string>& lines, std::vector<std::string> other)
{
    // Only the copy is sorted, for the binary search; the output follows the order of the run's
    // own lines.
    std::sort(other.begin(), other.end());
    std::string out;
    for (const std::string& line : lines)
    {
        if (!std::binary_search(other.begin(), other.end(), line))
            out += "\n    " + line;
    }
    return out.empty() ? " the same lines in another order" : out;
}

} // namespace

// Returns an empty string when both digests hold the same frames, otherwise a text naming the
// first frame that differs, counted from 0. A file that cannot be opened is reported as frame 0.
std::string FirstDifference(const std::string& firstPath, const std::string& secondPath)
{
    CDigestReader first(firstPath), second(secondPath);
    if (!first.IsOpen() || !second.IsOpen())
        return "frame 0: no digest in " + (first.IsOpen() ? secondPath : firstPath);
    std::vector<std::string> a, b;
    for (int frame = 0;; ++frame)
    {
        // Both readers advance before either result is tested, which keeps them on the same frame
        // and shows when one run is shorter.
        const bool hasA = first.Next(a), hasB = second.Next(b);
        if (!hasA && !hasB)
            return "";
        const std::string at = "frame " + std::to_string(frame) + ": ";
        if (!hasA || !hasB)
            return at + "the " + (hasA ? "second" : "first") + " run ended, the other went on";
        if (a != b)
            return at + "\n  first run:" + Lacking(a, b) + "\n  second run:" + Lacking(b, a);
    }
}

// Returns null when the path is unset or empty, so the caller must check before writing. The
// second variable counts as soon as it is set, whatever its value, but only when a digest is asked
// for.
std::unique_ptr<CDigestWriter> DigestAskedByTheEnvironment()
{
    const char* path = std::getenv("VELMORIN_STATE_DIGEST");
    if (!path || !*path)
        return nullptr;
    if (std::getenv("VELMORIN_DEFER_FREES"))
        DeferFrees();
    return std::make_unique<CDigestWriter>(path);
}

} // namespace QLMTest
