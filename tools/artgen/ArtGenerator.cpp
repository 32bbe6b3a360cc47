/*
 * Turns a folder of art descriptions into game files: PNG textures, particle records, resource
 * scripts, a table of texture bytes and a list of the files written. ReadManifest parses the
 * folder in a fixed order and has the catalog built, trimmed and packed. GenerateArt writes
 * nothing if that added a fault; otherwise it paints and writes through one COutput, which
 * remembers each success. The caller's error list may already hold faults, so both judge by
 * whether it grew, not by whether it is empty.
 */
#include "artgen/ArtGenerator.h"

#include "artgen/AtlasPlanner.h"
#include "artgen/BodyPoses.h"
#include "artgen/ParticleRecord.h"
#include "artgen/ScriptWriter.h"
#include "artgen/TerrainMap.h"
#include "artgen/TextureCanvas.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace QLMArtGen
{

namespace
{

namespace fs = std::filesystem;

// The stem names the file's script in the game folder.
bool IsGoodStem(const std::string& stem)
{
    // The loop below would let an empty stem through.
    if (stem.empty())
        return false;
    for (char c : stem)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-'))
            return false;
    return true;
}

// Keeps the successful writes in order; GenerateArt turns that record into the closing list.
class COutput
{
public:
    COutput(const std::string& gameFolder, std::vector<std::string>& errors)
        : m_Root(gameFolder), m_Errors(errors)
    {
    }

    // file is under data/; false with a fault when it cannot be written.
    template <class F> bool Write(const std::string& file, F&& write)
    {
        const fs::path path = m_Root / "data" / file;
        std::error_code ignored;
        // The error is dropped because a folder that could not be made shows up as a failed write
        // just below.
        fs::create_directories(path.parent_path(), ignored);
        if (!write(path.string()))
        {
            m_Errors.push_back(path.string() + ": cannot be written");
            return false;
        }
        m_Written.push_back("data/" + file);
        return true;
    }

    bool WriteBytes(const std::string& file, const std::string& bytes)
    {
        return Write(file,
                     [&](const std::string& path)
                     {
                         std::ofstream out(path, std::ios::binary | std::ios::trunc);
                         out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                         // Flushing first brings out failures of buffered writes. A file that did
                         // not open also ends up here as false.
                         return static_cast<bool>(out.flush());
                     });
    }

    const std::vector<std::string>& Written() const { return m_Written; }

private:
    fs::path m_Root;
    std::vector<std::string>& m_Errors;
    std::vector<std::string> m_Written;
};

} // namespace

SCatalog ReadManifest(const std::string& artFolder, EPacking packing, std::vector<std::string>& errors)
{
    std::vector<fs::path> paths;
    std::error_code error;
    // With an error code, a folder that cannot be opened yields no items instead of throwing, and
    // the fault is added after the loop.
    for (const auto& item : fs::directory_iterator(artFolder, error))
        if (item.is_regular_file() &&
            (item.path().extension() == ".art" || item.path().extension() == ".poses"))
            paths.push_back(item.path());
    if (error)
        errors.push_back(artFolder + ": " + error.message());
    // Directory order is unspecified. Sorting keeps the output repeatable and settles which of two
    // clashing entries counts as the first.
    std::sort(paths.begin(), paths.end());
    std::vector<SArtFile> files;
    for (const fs::path& path : paths)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // Tests the file, not the string stream: copying an empty file sets the fail bit on text,
        // yet such a file is not unreadable.
        if (!in)
        {
            errors.push_back(path.string() + ": cannot be read");
            continue;
        }
        // A pose table draws its people as the entries of a file of their own.
        SArtFile file = path.extension() == ".poses"
                            ? ExpandBodyPoses(ReadBodyPoses(text.str(), path.string(), errors))
                            : ParseArtFile(text.str(), path.string(), errors);
        if (!IsGoodStem(file.sStem))
            errors.push_back(path.string() + ": name the file with letters, digits, '_' and '-' only");
        // Compares across .art and .poses files alike, because the script's file name is made from
        // the stem alone and two equal stems would write the same script.
        for (const SArtFile& other : files)
            if (other.sStem == file.sStem)
                errors.push_back(path.string() + ": another file of the folder is named " + file.sStem +
                                 ", and each names its own script");
        // Kept even when faulty, so BuildCatalog can report further faults in the same run.
        files.push_back(std::move(file));
    }
    AttachTerrainMaps(files, errors);
    // Taken after parsing, so only faults from BuildCatalog hold back TrimAndPack, which needs a
    // catalog whose names and rectangles were resolved.
    const std::size_t before = errors.size();
    SCatalog catalog = BuildCatalog(std::move(files), packing, errors);
    if (errors.size() == before)
        TrimAndPack(catalog, errors);
    return catalog;
}

// On a faulty manifest textureBytes is left untouched. After a failed write the files already
// written stay on disk.
bool GenerateArt(const std::string& artFolder, const std::string& gameFolder, EPacking packing,
                 std::vector<std::string>& errors, std::string& textureBytes)
{
    const std::size_t before = errors.size();
    const SCatalog catalog = ReadManifest(artFolder, packing, errors);
    if (errors.size() != before)
        return false;
    COutput out(gameFolder, errors);
    bool ok = true;
    std::vector<STextureBytes> held;
    for (const STexturePlan& plan : catalog.Textures)
    {
        CTextureCanvas canvas(plan.nWidth, plan.nHeight);
        canvas.PaintPlan(plan);
        // The &= does not short-circuit, so the rest is still written and each file that fails
        // gets its own fault.
        ok &= out.Write(plan.sFile, [&](const std::string& path) { return canvas.WritePng(path); });
        const std::uint64_t texels = static_cast<std::uint64_t>(plan.nWidth) * plan.nHeight;
        // A grey texture counts 2 bytes a texel, others 4: 256x128 comes to 65536 or 131072 bytes.
        held.push_back({plan.nGroup, texels * (canvas.IsGrey() ? 2 : 4)});
    }
    std::vector<std::string> stems;
    for (const SArtFile& file : catalog.Files)
    {
        for (const SArtEntry& e : file.Entries)
            if (e.eKind == EKind::PARTICLE)
            {
                const ParticleRecord record = MakeParticleRecord(e.Particle);
                ok &= out.WriteBytes(ParticleFileOf(e), std::string(record.begin(), record.end()));
            }
        // Loose, a file of atlases alone declares nothing.
        const bool declares = std::any_of(
            file.Entries.begin(), file.Entries.end(),
            [&](const SArtEntry& e) { return e.eKind != EKind::ATLAS || packing == EPacking::ATLASES; });
        if (declares)
        {
            ok &= out.WriteBytes(ArtScriptFile(file.sStem), WriteArtScript(file, catalog));
            // Only files that got a script are passed on to the main script.
            stems.push_back(file.sStem);
        }
    }
    ok &= out.WriteBytes("Resource/main.res", WriteMainScript(stems));
    textureBytes = TextureBytesTable(held);
    // Write puts "data/" in front itself, hence the cut of five characters.
    ok &= out.WriteBytes(std::string(TEXTURE_BYTES).substr(5), textureBytes);
    // The list is written only after everything else succeeded, so a failed run does not write a
    // new one.
    if (!ok)
        return false;
    std::string list;
    // Built before the list itself is written, so it does not name itself.
    for (const std::string& file : out.Written())
        list += file + "\n";
    return out.WriteBytes(std::string(ART_STAMP).substr(5), list);
}

std::string TextureBytesTable(const std::vector<STextureBytes>& textures)
{
    struct STotal
    {
        int nTextures = 0;
        std::uint64_t nBytes = 0;
    };
    std::map<int, STotal> groups;
    STotal all;
    // Each texture is added to its group and to the grand total. Textures of 100 and 200 bytes in
    // group 1 and 50 in group 2 give 300, 50 and a total of 350. Looking a group up creates it at
    // zero, and the ordered map prints groups by ascending number.
    for (const STextureBytes& texture : textures)
        for (STotal* total : {&groups[texture.nGroup], &all})
        {
            ++total->nTextures;
            total->nBytes += texture.nBytes;
        }
    auto line = [](const std::string& label, const STotal& total)
    {
        char buffer[128];
        // The cast matches %llu on platforms where uint64_t is a different type, and the buffer
        // has room for the longest label and numbers.
        std::snprintf(buffer, sizeof buffer, "%-10s %4d textures %12llu bytes\n", label.c_str(),
                      total.nTextures, static_cast<unsigned long long>(total.nBytes));
        return std::string(buffer);
    };
    std::string table =
        "Texture bytes per resource group (width x height x 4 of each texture, x 2 where it is grey):\n";
    for (const auto& [group, total] : groups)
        table += line("group " + std::to_string(group), total);
    return table + line("total", all);
}

} // namespace QLMArtGen
