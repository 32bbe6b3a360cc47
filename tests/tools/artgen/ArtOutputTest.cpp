/*
 * Checks what the art generator produces: the textures, scripts, particle files and byte table in
 * the packed and the loose game folder, plus a few direct runs of the tool through the shell.
 * Expected values come from the catalog that ReadManifest builds, from tables kept here, or from
 * comparing two outputs. ReadScript parses the scripts back into blocks, while pictures and
 * particle systems go through the kit's own classes on a headless core, so they are judged as the
 * game would load and draw them. The fixture's tests share two catalogs, and a test that needs a
 * core creates its own and releases it at the end.
 */
#include "artgen/ArtGenerator.h"

#include "kit/Animation.h"
#include "kit/ParticleSystem.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "platform/HeadlessCore.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{

using namespace QLMArtGen;
using QLMPlatform::CHeadlessCore;

// Returns the tool's exit code, or -1 when the shell did not end normally. The paths stand in
// single quotes, so spaces are fine but a quote inside a path would break the command. flags goes
// in bare and may hold several words or none.
int RunTool(const std::string& manifest, const std::string& game, const std::string& errorFile,
            const std::string& flags = "", const std::string& outputFile = "/dev/null")
{
    // Messages and printed output go to separate files, so a test can read the errors without the
    // byte table mixed in.
    const std::string command = std::string("'") + ARTGEN_TOOL + "' " + flags + " '" + manifest + "' '" +
                                game + "' 2>'" + errorFile + "' >'" + outputFile + "'";
    // std::system gives a wait status, not the exit code: on Linux an exit with 1 arrives as 256,
    // and WEXITSTATUS turns it back into 1.
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A newline at the very end adds no empty line, but empty lines inside the text are kept:
// "a\n\nb\n" gives three entries and an empty text none.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A file the game names ("data\X\y.z") inside a game folder.
std::string Local(const std::string& game, std::string gamePath)
{
    // Scripts spell paths with backslashes, which are ordinary characters in a Linux file name;
    // data\Particle\puzzle.psi has to become data/Particle/puzzle.psi to be found.
    for (char& c : gamePath)
        if (c == '\\')
            c = '/';
    // Joined without a separator, so game must end in a slash, as Game() and Loose() do.
    return game + gamePath;
}

// The blocks of a script as the generator writes them: a type and a quoted name at the left
// margin, then "key = value" lines up to "}".
struct SBlock
{
    std::string sType, sName;
    // Holds the raw text right of the equals sign. Strings keep their quotes and need Unquote,
    // while a number such as resgroup can go straight to std::stoi. A key repeated in a block
    // keeps its last value.
    std::map<std::string, std::string> Values;
};

struct SScript
{
    std::vector<SBlock> Blocks;
    // Kept as the script spells them, with backslashes; Local turns them into real paths.
    std::vector<std::string> Includes;
};

// Anything that is not wrapped in quotes comes back empty, so a missing quote shows up as an empty
// name or path instead of slipping through. The length test keeps a lone quote character from
// counting as both ends.
std::string Unquote(const std::string& text)
{
    return text.size() >= 2 && text.front() == '"' && text.back() == '"' ? text.substr(1, text.size() - 2)
                                                                         : "";
}

// Walks the lines with one piece of state, the block that is open. Inside a block a line is a key
// and value; outside it is an Include or the header of a new block. Lines that fit neither form
// are reported as test failures, and reading goes on.
SScript ReadScript(const std::string& text)
{
    SScript script;
    // Points into script.Blocks, which may move its elements when it grows. That is harmless
    // because a block is added only while open is null, and open is then set to the new last
    // element.
    SBlock* open = nullptr;
    for (const std::string& line : Lines(text))
    {
        // The empty test must come first, since line[0] is read next. The opening brace can be
        // skipped because the header line has already opened the block.
        if (line.empty() || line[0] == ';' || line == "{")
            continue;
        if (line == "}")
            open = nullptr;
        else if (open)
        {
            // Keys are indented by four characters. In a line with filename as its key, " = " is
            // found at 12, so the key is the 8 characters from 4 and the value starts at 15. Only
            // the first " = " splits the line, so a value may contain another.
            const std::size_t equals = line.find(" = ");
            EXPECT_NE(equals, std::string::npos) << line;
            if (equals != std::string::npos)
                open->Values[line.substr(4, equals - 4)] = line.substr(equals + 3);
        }
        else if (line.rfind("Include ", 0) == 0)
            script.Includes.push_back(Unquote(line.substr(8)));
        else
        {
            // Texture "Cursor" splits into the type Texture and the name Cursor. Without a space,
            // find gives npos and npos + 1 wraps to 0, so the whole line goes to Unquote, comes
            // back empty and fails the check below.
            const std::size_t space = line.find(' ');
            script.Blocks.push_back({line.substr(0, space), Unquote(line.substr(space + 1)), {}});
            EXPECT_FALSE(script.Blocks.back().sName.empty()) << "a quoted name: " << line;
            open = &script.Blocks.back();
        }
    }
    return script;
}

// The art the build wrote into its game folders, packed and --loose, from the shipped manifest;
// one test runs the tool afresh and finds the same bytes. The catalogs are read when a test first
// asks for them.
class ArtOutputTest : public ::testing::Test
{
protected:
    // Runs once after the suite's last test. Resetting the pointers also makes Catalog read the
    // manifest again if the suite is repeated in the same process.
    static void TearDownTestSuite()
    {
        s_pPacked.reset();
        s_pLoose.reset();
    }

    // The trailing slash matters: callers append relative paths directly.
    static std::string Game() { return std::string(ARTGEN_SHIPPED_FOLDER) + "/"; }
    static std::string Loose() { return std::string(ARTGEN_SHIPPED_LOOSE_FOLDER) + "/"; }
    static const SCatalog& Catalog(EPacking packing)
    {
        // A reference to the static pointer itself, so the catalog made below stays there for
        // later tests.
        std::unique_ptr<SCatalog>& catalog = packing == EPacking::ATLASES ? s_pPacked : s_pLoose;
        if (!catalog)
        {
            std::vector<std::string> errors;
            catalog = std::make_unique<SCatalog>(ReadManifest(ARTGEN_MANIFEST, packing, errors));
            // The streamed message is evaluated only when the check fails, so front() is never
            // called on an empty list. The catalog is kept even after errors, so they are reported
            // only by the test that asked first.
            EXPECT_TRUE(errors.empty()) << errors.front();
        }
        return *catalog;
    }
    // The stamp holds one path a line, relative to the game folder, in the order the tool wrote
    // them down.
    static std::vector<std::string> Written() { return Lines(QLMTest::ReadFile(Game() + ART_STAMP)); }
    // Every block of main.res and the scripts it includes.
    static std::vector<SBlock> AllBlocks(const std::string& game = Game())
    {
        const SScript main = ReadScript(QLMTest::ReadFile(game + "data/Resource/main.res"));
        std::vector<SBlock> blocks = main.Blocks;
        for (const std::string& include : main.Includes)
        {
            const SScript part = ReadScript(QLMTest::ReadFile(Local(game, include)));
            EXPECT_FALSE(part.Blocks.empty()) << include;
            // Only one level of Include is followed. A nested one would leave its blocks out of
            // the result, so it is reported here.
            EXPECT_TRUE(part.Includes.empty());
            blocks.insert(blocks.end(), part.Blocks.begin(), part.Blocks.end());
        }
        return blocks;
    }

    static std::unique_ptr<SCatalog> s_pPacked, s_pLoose;
};

std::unique_ptr<SCatalog> ArtOutputTest::s_pPacked;
std::unique_ptr<SCatalog> ArtOutputTest::s_pLoose;

// Each folder is checked against the catalog of its own packing, because the two plan different
// textures.
TEST_F(ArtOutputTest, EveryTextureLoadsThroughTheCoreWithItsDeclaredSize)
{
    auto* core = new CHeadlessCore();
    for (const EPacking packing : {EPacking::ATLASES, EPacking::LOOSE})
    {
        const SCatalog& catalog = Catalog(packing);
        const std::string game = packing == EPacking::ATLASES ? Game() : Loose();
        // With no textures planned, the loop below would check nothing and still pass.
        ASSERT_FALSE(catalog.Textures.empty());
        for (const STexturePlan& plan : catalog.Textures)
        {
            SCOPED_TRACE(game + plan.sFile);
            const HTEXTURE tex = core->Texture_Load(game + "data/" + plan.sFile);
            ASSERT_NE(tex, 0u);
            EXPECT_EQ(core->Texture_GetWidth(tex, true), plan.nWidth);
            EXPECT_EQ(core->Texture_GetHeight(tex, true), plan.nHeight);
            core->Texture_Free(tex);
        }
    }
    core->Release();
}

TEST_F(ArtOutputTest, PicturesHaveSolidAlphaInsideAndNoneOutside)
{
    struct SProbe
    {
        const char* file;
        int x, y;
        bool opaque;
    };
    // The particle pictures sit on a grid of 32 texels and are probed at a centre and a corner.
    // The stone chip covers 96 to 127 across and 32 to 63 down, so 112,48 is its middle and 96,32
    // its top-left corner.
    const SProbe probes[] = {
        {"Cursor.png", 4, 12, true},      {"Cursor.png", 10, 18, true},       {"Cursor.png", 30, 2, false},
        {"Cursor.png", 2, 30, false},     {"Particles.png", 112, 48, true}, // the stone chip
        {"Particles.png", 96, 32, false}, {"Particles.png", 80, 48, true},  // the leaf
        {"Particles.png", 64, 32, false}, {"Particles.png", 16, 16, true},  // the glow's heart
        {"Particles.png", 0, 0, false},   {"Particles.png", 127, 127, false},
    };
    auto* core = new CHeadlessCore();
    for (const SProbe& p : probes)
    {
        SCOPED_TRACE(testing::Message() << p.file << " " << p.x << "," << p.y);
        const HTEXTURE tex = core->Texture_Load(Game() + "data/Textures/" + p.file);
        ASSERT_NE(tex, 0u);
        // Alpha is the top byte of a texel: 0xFF102030 >> 24 gives 255.
        const std::uint32_t alpha = core->Texture_Lock(tex).Texel(p.x, p.y) >> 24;
        // An opaque probe needs more than 200 and a clear one exactly 0. A half-clear value such
        // as 100 fails either way: here if the probe should be opaque, in the check below if it
        // should be clear.
        EXPECT_EQ(alpha > 200u, p.opaque) << "alpha " << alpha;
        if (!p.opaque)
        {
            EXPECT_EQ(alpha, 0u);
        }
        core->Texture_Free(tex);
    }
    core->Release();
}

TEST_F(ArtOutputTest, TheScriptsDeclareEveryManifestNameAndPointAtWrittenFiles)
{
    for (const bool packed : {true, false})
    {
        const std::string game = packed ? Game() : Loose();
        SCOPED_TRACE(game);
        // Names are kept apart by block type, because a sprite and its texture may share a name;
        // only a repeat within one type is an error.
        std::map<std::string, std::set<std::string>> declared;
        for (const SBlock& block : AllBlocks(game))
        {
            SCOPED_TRACE(block.sType + " " + block.sName);
            EXPECT_TRUE(declared[block.sType].insert(block.sName).second) << "declared twice";
            // The font file comes from the font generator, not from this run.
            if (block.Values.count("filename") && block.sType != "Font")
            {
                EXPECT_TRUE(std::filesystem::exists(Local(game, Unquote(block.Values.at("filename")))));
            }
            EXPECT_EQ(block.Values.count("resgroup"), 1u);
        }
        // Compares the whole set, so a second font fails as much as a missing one.
        EXPECT_EQ(declared["Font"], std::set<std::string>{"Main"});
        // The loose catalog supplies the names for both folders. What differs between them is
        // decided by packed in the cases below.
        for (const SArtFile& file : Catalog(EPacking::LOOSE).Files)
            for (const SArtEntry& e : file.Entries)
            {
                // Only the packed output has the atlases; only the loose one the packed pictures'
                // own textures.
                switch (e.eKind)
                {
                case EKind::TEXTURE:
                    EXPECT_TRUE(declared["Texture"].count(e.sName)) << e.sName;
                    break;
                case EKind::ATLAS:
                    EXPECT_EQ(declared["Texture"].count(e.sName), packed ? 1u : 0u) << e.sName;
                    break;
                case EKind::SPRITE:
                case EKind::ANIMATION:
                    EXPECT_TRUE(declared[e.eKind == EKind::SPRITE ? "Sprite" : "Animation"].count(e.sName))
                        << e.sName;
                    // A picture with a size of its own has a texture under its own name, unless
                    // the packed output put it on an atlas. An entry with an atlas is thus
                    // expected 0 times packed and once loose; one without an atlas once in both.
                    if (e.bHasSize)
                    {
                        EXPECT_EQ(declared["Texture"].count(e.sName), packed && !e.sAtlas.empty() ? 0u : 1u)
                            << e.sName;
                    }
                    break;
                case EKind::PARTICLE:
                    EXPECT_TRUE(declared["Particle"].count(e.sName)) << e.sName;
                    break;
                case EKind::PAINTING:
                    EXPECT_EQ(declared["Texture"].count(e.sName), 0u) << e.sName << ": only its cuts";
                    break;
                }
            }
        // A name fixed here instead of taken from the catalog, so losing the entry from the
        // manifest fails the test too.
        EXPECT_TRUE(declared["Sprite"].count("Cursor"));
    }
}

struct SParticleCase
{
    // Serves as the .psi file's name without its extension and as the name of the Particle block
    // in the scripts.
    const char* name;
    const char* sprite; // the sprite the code draws it with
    bool ends;          // the emitter stops by itself
    int motion;         // -1 rises, +1 falls, 0 either
};

// This is the complete list: the particle folder must hold exactly these files, so a new effect
// needs a row here. Rows with motion 0 have their mean height left unchecked.
const SParticleCase kParticles[] = {
    {"choping", "PartChop", true, 0},
    {"fire_camp", "PartFireCamp", false, -1},
    {"fire_oven", "PartFireOven", false, -1},
    {"part_create_tool", "PartCreateTools", true, 0},
    {"part_spray_mill", "PartSprayMill", false, 1},
    {"piece_expl", "Part09", true, 1},
    {"pollen", "Part02", false, 0},
    {"puzzle", "PartPreciousStone", true, 0},
    {"sleeping", "PartSleeping", false, -1},
    {"smoke_oven", "PartSmokeOven", false, -1},
    {"totem_start_mini_game", "PartTotemStartMiniGame", false, 0},
    {"trail02", "Part01", false, 0},
    {"trail_nest_pterodactyl", "PartNestPterodactyl", false, 0},
    {"trail_replace_path", "Trace", false, 0},
};

TEST_F(ArtOutputTest, TheFourteenParticleFilesAreOneRecordEachWithTheCodesSprites)
{
    // Sets, because a directory is listed in no particular order.
    std::set<std::string> files;
    for (const auto& item : std::filesystem::directory_iterator(Game() + "data/Particle"))
        files.insert(item.path().filename().string());
    std::set<std::string> expected;
    for (const SParticleCase& c : kParticles)
        expected.insert(std::string(c.name) + ".psi");
    EXPECT_EQ(files, expected);

    std::map<std::string, std::string> sprites;
    for (const SBlock& block : AllBlocks())
        if (block.sType == "Particle")
        {
            // at() throws when the key is missing, which fails the test instead of comparing an
            // empty value.
            sprites[block.sName] = Unquote(block.Values.at("sprite"));
            EXPECT_EQ(Unquote(block.Values.at("filename")), "data\\Particle\\" + block.sName + ".psi");
        }
    for (const SParticleCase& c : kParticles)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::filesystem::file_size(Game() + "data/Particle/" + c.name + ".psi"), 128u);
        // An effect without a Particle block gets an empty string from operator[], which then
        // differs from the expected sprite.
        EXPECT_EQ(sprites[c.name], c.sprite);
    }
}

// Checks the limits of each loaded record first, then simulates about six seconds and judges the
// effect by the age, number and mean height of its particles.
TEST_F(ArtOutputTest, ParticleSystemsBehaveAsTheirNamesSay)
{
    auto* core = new CHeadlessCore();
    // A fixed seed keeps the random course of the particles, and with it the measured heights, the
    // same from run to run.
    core->Random_Seed(7);
    const HTEXTURE tex = core->Texture_Load(Game() + "data/Textures/Particles.png");
    ASSERT_NE(tex, 0u);
    // One sprite serves all the systems, since no pixels are looked at here. Its hot spot is the
    // middle of the 32 by 32 picture.
    QLMFramework::CSprite sprite(tex, 0.0f, 0.0f, 32.0f, 32.0f);
    sprite.SetHotSpot(16.0f, 16.0f);
    constexpr float dt = 0.03f;
    for (const SParticleCase& c : kParticles)
    {
        SCOPED_TRACE(c.name);
        QLMFramework::CParticleSystem system(Game() + "data/Particle/" + c.name + ".psi", &sprite);
        const QLMFramework::SParticleSystemInfo& info = system.info;
        EXPECT_GT(info.nEmission, 0);
        EXPECT_GT(info.fParticleLifeMin, 0.0f);
        EXPECT_LE(info.fParticleLifeMin, info.fParticleLifeMax);
        EXPECT_LE(info.fParticleLifeMax, 4.0f);
        EXPECT_GE(info.fSizeStart, 0.0f);
        EXPECT_LE(info.fSizeStart, 2.0f);
        EXPECT_EQ(info.colColorEnd.a, 0.0f) << "particles fade out instead of vanishing";
        EXPECT_GT(info.colColorStart.a, 0.5f);
        EXPECT_EQ(info.fLifetime > 0.0f, c.ends);
        // A lifetime is either positive, for an emitter that stops, or exactly -1 for one that
        // runs on. Zero and other negative values fail.
        EXPECT_TRUE(info.fLifetime > 0.0f || info.fLifetime == -1.0f);

        // Run it a while, watching where the particles go.
        system.FireAt(400.0f, 300.0f);
        int mostAlive = 0;
        double heightSum = 0.0;
        int heightCount = 0;
        for (float t = 0.0f; t < 6.0f; t += dt)
        {
            system.Update(dt);
            mostAlive = std::max(mostAlive, system.GetParticlesAlive());
            for (int i = 0; i < system.GetParticlesAlive(); ++i)
            {
                // y grows down the screen and the emitter stands at 300, so a particle at 280 adds
                // -20 and a rising effect gets a negative mean. Each living particle is counted
                // again at every step, so long-lived ones weigh more.
                heightSum += system.GetParticle(i).vecLocation.y - 300.0;
                ++heightCount;
            }
        }
        EXPECT_GT(mostAlive, 0);
        // Reaching the limit already fails; the peak must stay below it.
        EXPECT_LT(mostAlive, QLMFramework::MAX_PARTICLES);
        if (c.ends)
        {
            // The ages -2 and -1 are marks for a finished and an endless system, not measured
            // times, so comparing the floats exactly is right.
            EXPECT_EQ(system.GetAge(), -2.0f) << "the effect ends by itself";
            EXPECT_EQ(system.GetParticlesAlive(), 0);
        }
        else
        {
            EXPECT_EQ(system.GetAge(), -1.0f);
            EXPECT_GT(system.GetParticlesAlive(), 0);
        }
        // Guards the division below; with no particle seen there is no mean.
        ASSERT_GT(heightCount, 0);
        const double meanHeight = heightSum / heightCount;
        // The margin of 5 pixels keeps a slight drift from passing as a direction.
        if (c.motion < 0)
        {
            EXPECT_LT(meanHeight, -5.0) << "rises";
        }
        else if (c.motion > 0)
        {
            EXPECT_GT(meanHeight, 5.0) << "falls";
        }
    }
    core->Release();
}

TEST_F(ArtOutputTest, FireIsWarmSmokeGreyAndPollenYellow)
{
    auto* core = new CHeadlessCore();
    // No sprite is needed because only the loaded record is read; info is returned by value, so it
    // outlives the temporary system.
    auto info = [](const char* name)
    { return QLMFramework::CParticleSystem(Game() + "data/Particle/" + name + ".psi", nullptr).info; };
    for (const char* fire : {"fire_camp", "fire_oven"})
    {
        const auto i = info(fire);
        EXPECT_EQ(i.colColorStart.r, 1.0f) << fire;
        // The margin separates orange from white or grey: green 0.6 with blue 0.2 passes, green
        // 0.6 with blue 0.4 does not.
        EXPECT_GT(i.colColorStart.g, i.colColorStart.b + 0.3f) << fire;
        EXPECT_GT(i.colColorEnd.r, i.colColorEnd.g) << fire;
        EXPECT_LT(i.fParticleLifeMax, 1.0f) << "short life: " << fire;
    }
    const auto smoke = info("smoke_oven");
    EXPECT_EQ(smoke.colColorStart.r, smoke.colColorStart.g);
    EXPECT_EQ(smoke.colColorStart.g, smoke.colColorStart.b);
    EXPECT_GT(smoke.fSizeEnd, 2.0f * smoke.fSizeStart) << "grows";
    EXPECT_LT(smoke.fSpeedMax, 40.0f) << "slow";
    const auto pollen = info("pollen");
    EXPECT_GT(pollen.colColorStart.g, pollen.colColorStart.b + 0.5f);
    EXPECT_GT(pollen.colColorStart.r, pollen.colColorStart.b + 0.5f);
    const auto sparks = info("piece_expl");
    EXPECT_FLOAT_EQ(sparks.fSpread, 2.0f * std::numbers::pi_v<float>) << "every direction";
    // The last particle can be born when the emitter stops and then live its full time, so the two
    // add up: 0.25 s of emission and lives of up to 0.5 s end by 0.75 s.
    EXPECT_LT(sparks.fLifetime + sparks.fParticleLifeMax, 1.0f) << "gone before the effect is removed";
    const auto sleeping = info("sleeping");
    EXPECT_LE(sleeping.nEmission, 2);
    EXPECT_LT(sleeping.fSpeedMax, 25.0f);
    EXPECT_LE(info("trail02").fParticleLifeMax, 0.3f) << "the brick trail is removed 0.3 s after it stops";
    core->Release();
}

// Every file, the list of them and the printed table of texture bytes come out alike from a run of
// its own and from the build's.
TEST_F(ArtOutputTest, AFreshRunWritesTheSameBytesAsTheBuild)
{
    // Serves both as the run's game folder and as the place for its error and output files.
    QLMTest::CTempFolder fresh;
    ASSERT_EQ(
        RunTool(ARTGEN_MANIFEST, fresh.Path(), fresh.Path() + "errors.txt", "", fresh.Path() + "printed.txt"),
        0)
        << QLMTest::ReadFile(fresh.Path() + "errors.txt");
    const std::vector<std::string> files = Written();
    // A list that came out empty would let the loop below pass without comparing anything.
    EXPECT_GT(files.size(), 3u);
    EXPECT_EQ(Lines(QLMTest::ReadFile(fresh.Path() + ART_STAMP)), files);
    for (const std::string& file : files)
    {
        SCOPED_TRACE(file);
        const std::string built = QLMTest::ReadFile(Game() + file);
        // Two empty contents would compare equal, so an empty built file is ruled out first.
        EXPECT_FALSE(built.empty());
        // Compared as a bool on purpose: EXPECT_EQ would print both contents on a mismatch, and
        // these include binary files.
        EXPECT_TRUE(built == QLMTest::ReadFile(fresh.Path() + file));
    }
    EXPECT_EQ(QLMTest::ReadFile(fresh.Path() + "printed.txt"), QLMTest::ReadFile(Game() + TEXTURE_BYTES));
}

// One frame as the game draws it at the origin: where its top-left texel lands and its texels.
struct SDrawnFrame
{
    float fLeft = 0.0f, fTop = 0.0f;
    int nWidth = 0, nHeight = 0;
    // Row by row from the top: in a frame 4 texels wide, x 1 and y 2 is entry 9.
    std::vector<std::uint32_t> Texels;

    // Transparent outside the frame.
    std::uint32_t At(int x, int y) const
    {
        // Callers do ask outside the frame: a trimmed frame is compared over the area of the
        // untrimmed one.
        if (x < 0 || y < 0 || x >= nWidth || y >= nHeight)
            return 0;
        return Texels[static_cast<std::size_t>(y) * nWidth + x];
    }
};

// Renders the sprite in a scene of its own, takes the quad it produced and reads back the texels
// the quad covers. It copies one texel for each screen pixel, so it suits sprites drawn unscaled,
// unturned and unflipped.
SDrawnFrame Draw(CHeadlessCore& core, QLMFramework::CSprite& sprite)
{
    core.Gfx_BeginScene();
    sprite.Render(0.0f, 0.0f);
    const std::vector<SQuad> quads = core.GetQuads();
    core.Gfx_EndScene();
    SDrawnFrame frame;
    // The code below reads quads[0], so anything but a single quad is reported and an empty frame
    // returned.
    if (quads.size() != 1)
    {
        ADD_FAILURE() << quads.size() << " quads";
        return frame;
    }
    const SQuad& quad = quads[0];
    frame.fLeft = quad.v[0].x;
    frame.fTop = quad.v[0].y;
    // Corner 0 is the top left, 1 lies to its right and 3 below it. Rounding, not truncating,
    // keeps a width of 31.9999 at 32.
    frame.nWidth = static_cast<int>(std::lround(quad.v[1].x - quad.v[0].x));
    frame.nHeight = static_cast<int>(std::lround(quad.v[3].y - quad.v[0].y));
    // Texture coordinates are fractions of the texture's size: 0.25 on a width of 128 is texel 32.
    const int u = static_cast<int>(std::lround(quad.v[0].tx * core.Texture_GetWidth(quad.tex)));
    const int v = static_cast<int>(std::lround(quad.v[0].ty * core.Texture_GetHeight(quad.tex)));
    const QLMPlatform::STexelView texels = core.Texture_Lock(quad.tex);
    for (int y = 0; y < frame.nHeight; ++y)
        for (int x = 0; x < frame.nWidth; ++x)
            frame.Texels.push_back(texels.Texel(u + x, v + y));
    return frame;
}

// The packed frame lies inside the loose one, moved by whole texels, and every texel of the loose
// frame shows on the same screen pixel in the packed output; what trimming cut off is transparent.
void ExpectSamePixelsOnScreen(const SDrawnFrame& loose, const SDrawnFrame& packed, int& moved)
{
    const float dx = packed.fLeft - loose.fLeft, dy = packed.fTop - loose.fTop;
    // A fraction of a texel here would make the integer offsets below wrong, so the comparison
    // stops at once.
    ASSERT_EQ(dx, std::round(dx));
    ASSERT_EQ(dy, std::round(dy));
    // Example: a loose frame starts at -32 and the packed one at -20, so x0 is 12. Loose texel 15
    // is then compared with packed texel 3, and loose texels 0 to 11 must be transparent.
    const int x0 = static_cast<int>(dx), y0 = static_cast<int>(dy);
    EXPECT_GE(x0, 0);
    EXPECT_GE(y0, 0);
    EXPECT_LE(x0 + packed.nWidth, loose.nWidth);
    EXPECT_LE(y0 + packed.nHeight, loose.nHeight);
    // Adds 1 for a frame whose position or size changed, so the caller can tell that trimming
    // really took place.
    moved += x0 != 0 || y0 != 0 || packed.nWidth != loose.nWidth || packed.nHeight != loose.nHeight;
    // Counts all differing texels but prints only the first three, so one bad frame does not flood
    // the log.
    int wrong = 0;
    for (int y = 0; y < loose.nHeight; ++y)
        for (int x = 0; x < loose.nWidth; ++x)
            if (loose.At(x, y) != packed.At(x - x0, y - y0) && ++wrong <= 3)
                ADD_FAILURE() << "texel " << x << "," << y << ": loose " << std::hex << loose.At(x, y)
                              << ", packed " << packed.At(x - x0, y - y0);
    EXPECT_EQ(wrong, 0);
}

// The lead's comparison in small: every sprite and every frame of every animation, as the game
// steps through it, shows the same pixels on screen from both outputs.
TEST_F(ArtOutputTest, PackedAndLooseOutputsDrawEveryFrameAlike)
{
    // The working directory belongs to the whole process. It is switched back and forth below,
    // because both managers use the same relative script path, and put back at the end for other
    // tests.
    const std::filesystem::path oldDir = std::filesystem::current_path();
    auto* core = new CHeadlessCore();
    const SCatalog& catalog = Catalog(EPacking::LOOSE);
    // A set, so each group is loaded once however many entries name it.
    std::set<int> groups;
    for (const SArtFile& file : catalog.Files)
        for (const SArtEntry& e : file.Entries)
            groups.insert(e.nGroup);
    {
        // Each manager reads its script and its textures from its own game folder.
        std::filesystem::current_path(Loose());
        // Both managers live inside this block and are destroyed at its end, before the core is
        // released.
        QLMFramework::ResourceManager loose("data\\Resource\\main.res");
        std::filesystem::current_path(Game());
        QLMFramework::ResourceManager packed("data\\Resource\\main.res");
        int frames = 0, moved = 0;
        for (int group : groups)
        {
            // Loading a group opens its files by relative path, so the directory must match the
            // manager before each Precache.
            std::filesystem::current_path(Loose());
            EXPECT_TRUE(loose.Precache(group));
            std::filesystem::current_path(Game());
            EXPECT_TRUE(packed.Precache(group));
            for (const SArtFile& file : catalog.Files)
                for (const SArtEntry& e : file.Entries)
                {
                    if (e.nGroup != group || (e.eKind != EKind::SPRITE && e.eKind != EKind::ANIMATION))
                        continue;
                    const bool animation = e.eKind == EKind::ANIMATION;
                    for (int n = 0; n < e.nFrames; ++n)
                    {
                        SCOPED_TRACE(e.sName + " frame " + std::to_string(n));
                        // Filled by the loop below, loose first and packed second. A missing
                        // animation leaves its slot null, which the assertions then report.
                        QLMFramework::CSprite* sprites[2] = {};
                        for (auto [manager, sprite] :
                             {std::pair{&loose, &sprites[0]}, {&packed, &sprites[1]}})
                        {
                            if (animation)
                            {
                                QLMFramework::CAnimation* anim = manager->GetAnimation(e.sName);
                                if (anim)
                                    anim->SetFrame(n);
                                *sprite = anim;
                            }
                            else
                                *sprite = manager->GetSprite(e.sName);
                        }
                        ASSERT_NE(sprites[0], nullptr);
                        ASSERT_NE(sprites[1], nullptr);
                        // The two Draw calls may run in either order; each opens and closes its
                        // own scene, so the order does not matter.
                        ExpectSamePixelsOnScreen(Draw(*core, *sprites[0]), Draw(*core, *sprites[1]), moved);
                        ++frames;
                    }
                }
            loose.Purge(group);
            packed.Purge(group);
        }
        // These floors make sure the loops really compared something: an empty catalog or an
        // output without trimming would otherwise pass.
        EXPECT_GT(frames, 900);
        EXPECT_GT(moved, 500) << "the figure's parts are trimmed";
    }
    std::filesystem::current_path(oldDir);
    core->Release();
}

// Every pair of pictures on an atlas keeps a gap of a texel, the frames of one never overlap, and
// nothing but the pictures shows on the atlas.
TEST_F(ArtOutputTest, AtlasPicturesKeepTheirGapsAndNothingShowsBetweenThem)
{
    const SCatalog& catalog = Catalog(EPacking::ATLASES);
    auto* core = new CHeadlessCore();
    int atlases = 0;
    for (const SArtFile& file : catalog.Files)
        for (const SArtEntry& atlas : file.Entries)
        {
            if (atlas.eKind != EKind::ATLAS)
                continue;
            SCOPED_TRACE(atlas.sName);
            ++atlases;
            const STexturePlan* plan = nullptr;
            for (const STexturePlan& p : catalog.Textures)
                if (p.sName == atlas.sName)
                    plan = &p;
            ASSERT_NE(plan, nullptr);
            const HTEXTURE tex = core->Texture_Load(Game() + "data/" + plan->sFile);
            ASSERT_NE(tex, 0u);
            const QLMPlatform::STexelView texels = core->Texture_Lock(tex);
            // One pointer for each texel of the atlas, null at first and later set to the entry
            // whose cell covers it. Both the gap test and the stray texel test read this map.
            std::vector<const SArtEntry*> owner(static_cast<std::size_t>(plan->nWidth) * plan->nHeight);
            int clashes = 0;
            for (const SCell& cell : plan->Cells)
            {
                // These four must be assertions that stop the test, because the loop below indexes
                // owner with no check of its own.
                ASSERT_GE(cell.nX, 0);
                ASSERT_GE(cell.nY, 0);
                ASSERT_LE(cell.nX + cell.Cut.nW, plan->nWidth);
                ASSERT_LE(cell.nY + cell.Cut.nH, plan->nHeight);
                for (int y = cell.nY; y < cell.nY + cell.Cut.nH; ++y)
                    for (int x = cell.nX; x < cell.nX + cell.Cut.nW; ++x)
                    {
                        // A reference to the map's slot, so the assignment below marks the texel.
                        // A slot already taken counts as a clash even when the same entry holds
                        // it, which catches overlapping frames of one animation.
                        const SArtEntry*& at = owner[static_cast<std::size_t>(y) * plan->nWidth + x];
                        clashes += at != nullptr;
                        at = cell.pEntry;
                    }
            }
            EXPECT_EQ(clashes, 0) << "overlapping frames";
            int touching = 0, shown = 0;
            for (int y = 0; y < plan->nHeight; ++y)
                for (int x = 0; x < plan->nWidth; ++x)
                {
                    const SArtEntry* at = owner[static_cast<std::size_t>(y) * plan->nWidth + x];
                    if (!at)
                    {
                        shown += (texels.Texel(x, y) >> 24) != 0;
                        continue;
                    }
                    // The eight neighbours belong to the same picture or to none.
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                        {
                            const int nx = x + dx, ny = y + dy;
                            if (nx < 0 || ny < 0 || nx >= plan->nWidth || ny >= plan->nHeight)
                                continue;
                            const SArtEntry* next = owner[static_cast<std::size_t>(ny) * plan->nWidth + nx];
                            // Only a different entry counts, so frames of one picture may touch.
                            // With a cell on columns 0 to 9, another picture starting at 10
                            // touches it, while one starting at 11 leaves column 10 free. A
                            // contact is counted from both sides, but only zero passes.
                            touching += next != nullptr && next != at;
                        }
                }
            EXPECT_EQ(touching, 0);
            EXPECT_EQ(shown, 0) << "texels with alpha outside every picture";
            core->Texture_Free(tex);
        }
    // A fixed number, so adding or removing an atlas in the manifest means changing it here.
    EXPECT_EQ(atlases, 12);
    core->Release();
}

// Red, green and blue are equal in every texel.
bool IsGrey(const QLMPlatform::STexelView& texels)
{
    for (int y = 0; y < texels.nHeight; ++y)
        for (int x = 0; x < texels.nWidth; ++x)
        {
            const std::uint32_t texel = texels.Texel(x, y);
            // Alpha plays no part: 0x80404040 is grey and 0x80404041 is not.
            if (((texel >> 16) & 0xFF) != ((texel >> 8) & 0xFF) || ((texel >> 8) & 0xFF) != (texel & 0xFF))
                return false;
        }
    return true;
}

// The game folder carries the bytes each group's textures take, counted from the PNG files the
// scripts name: four a texel, two where every texel is grey.
TEST_F(ArtOutputTest, TheRunPrintsAndWritesTheTextureBytesOfEachGroup)
{
    auto* core = new CHeadlessCore();
    for (const bool packed : {true, false})
    {
        const std::string game = packed ? Game() : Loose();
        // Maps a group number to its count of textures and their bytes. New pairs start at zero,
        // so the sums can be added to straight away.
        std::map<int, std::pair<int, std::uint64_t>> groups;
        std::pair<int, std::uint64_t> total;
        for (const SBlock& block : AllBlocks(game))
        {
            if (block.sType != "Texture")
                continue;
            const HTEXTURE tex = core->Texture_Load(Local(game, Unquote(block.Values.at("filename"))));
            ASSERT_NE(tex, 0u) << block.sName;
            const int width = core->Texture_GetWidth(tex, true), height = core->Texture_GetHeight(tex, true);
            // The 64-bit factor stands first, so the whole product is worked out in 64 bits. A 256
            // by 128 texture takes 131072 bytes in colour and 65536 when grey.
            const std::uint64_t bytes = (IsGrey(core->Texture_Lock(tex)) ? 2ull : 4ull) * width * height;
            core->Texture_Free(tex);
            auto& group = groups[std::stoi(block.Values.at("resgroup"))];
            // Adds the texture to its group and to the grand total in one go.
            for (auto* sum : {&group, &total})
            {
                ++sum->first;
                sum->second += bytes;
            }
        }
        const std::vector<std::string> table = Lines(QLMTest::ReadFile(game + TEXTURE_BYTES));
        ASSERT_EQ(table.size(), groups.size() + 2) << "a heading, a line a group and the total";
        // Starts at 1 to pass over the heading. expectLine moves it on, so the calls must follow
        // the table's order: groups ascending, as the map yields them, then the total.
        std::size_t line = 1;
        auto expectLine = [&](const std::string& label, const std::pair<int, std::uint64_t>& sum)
        {
            std::istringstream words(table.at(line++));
            std::string word, textures, bytes;
            std::vector<std::string> all;
            while (words >> word)
                all.push_back(word);
            ASSERT_GE(all.size(), 4u) << table.at(line - 1);
            // Counted from the end, because the label can be one word, as in total, or two, as in
            // group 104. In a line of six words the count is the third and the bytes the fifth.
            EXPECT_EQ(all[all.size() - 4], std::to_string(sum.first));
            EXPECT_EQ(all[all.size() - 2], std::to_string(sum.second));
            EXPECT_EQ(table.at(line - 1).rfind(label, 0), 0u) << table.at(line - 1);
        };
        for (const auto& [group, sum] : groups)
            expectLine("group " + std::to_string(group), sum);
        expectLine("total", total);
        if (packed)
        {
            // at() throws if the scripts declare no texture in group 104, so a vanished group
            // fails here too.
            EXPECT_EQ(groups.at(104).first, 3) << "the figure's parts come from three atlases";
            const HTEXTURE people = core->Texture_Load(game + "data/Textures/People.png");
            EXPECT_TRUE(IsGrey(core->Texture_Lock(people))) << "the people's tinted layers are grey";
            core->Texture_Free(people);
        }
    }
    core->Release();
}

TEST(ArtToolTest, AFaultyManifestFailsTheRunNamingFileAndLineAndWritesNothing)
{
    QLMTest::CTempFolder folder;
    const std::string manifest = folder.Path() + "art/";
    std::filesystem::create_directories(manifest);
    // A correct file beside the faulty one shows that one error is enough to stop all output. The
    // temporary stream closes at the end of the statement, so the text is on disk before the tool
    // runs.
    std::ofstream(manifest + "a.art")
        << "sprite Fine\n    group = 1\n    size = 4x4\n    draw = rect fill=FFFFFF\n";
    std::ofstream(manifest + "b.art") << "# second file\nsprite Broken\n    size = 4xx4\n    group = 1\n";
    std::ofstream(manifest + "notes.txt") << "not a manifest file: ignored\n";
    const std::string errorFile = folder.Path() + "errors.txt";
    EXPECT_EQ(RunTool(manifest, folder.Path() + "game", errorFile), 1);
    const std::string errors = QLMTest::ReadFile(errorFile);
    EXPECT_NE(errors.find("b.art:3: size = 4xx4: expected WxH"), std::string::npos) << errors;
    // Not even the folder may be created, so the errors must be found before any writing starts.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "game"));
}

TEST(ArtToolTest, AMissingManifestFolderFailsTheRun)
{
    QLMTest::CTempFolder folder;
    EXPECT_EQ(RunTool(folder.Path() + "nowhere", folder.Path() + "game", folder.Path() + "errors.txt"), 1);
    // The message must name the missing folder; the exit code alone would not tell which path was
    // wrong.
    EXPECT_NE(QLMTest::ReadFile(folder.Path() + "errors.txt").find("nowhere"), std::string::npos);
}

} // namespace
