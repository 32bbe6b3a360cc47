#include "artgen/ArtGenerator.h"

#include "kit/ParticleSystem.h"
#include "kit/Sprite.h"
#include "platform/HeadlessCore.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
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

int RunTool(const std::string& manifest, const std::string& game, const std::string& errorFile)
{
    const std::string command =
        std::string("'") + ARTGEN_TOOL + "' '" + manifest + "' '" + game + "' 2>'" + errorFile + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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
    for (char& c : gamePath)
        if (c == '\\')
            c = '/';
    return game + gamePath;
}

// The blocks of a script as the generator writes them: a type and a quoted name at the left
// margin, then "key = value" lines up to "}".
struct SBlock
{
    std::string sType, sName;
    std::map<std::string, std::string> Values;
};

struct SScript
{
    std::vector<SBlock> Blocks;
    std::vector<std::string> Includes;
};

std::string Unquote(const std::string& text)
{
    return text.size() >= 2 && text.front() == '"' && text.back() == '"' ? text.substr(1, text.size() - 2)
                                                                         : "";
}

SScript ReadScript(const std::string& text)
{
    SScript script;
    SBlock* open = nullptr;
    for (const std::string& line : Lines(text))
    {
        if (line.empty() || line[0] == ';' || line == "{")
            continue;
        if (line == "}")
            open = nullptr;
        else if (open)
        {
            const std::size_t equals = line.find(" = ");
            EXPECT_NE(equals, std::string::npos) << line;
            if (equals != std::string::npos)
                open->Values[line.substr(4, equals - 4)] = line.substr(equals + 3);
        }
        else if (line.rfind("Include ", 0) == 0)
            script.Includes.push_back(Unquote(line.substr(8)));
        else
        {
            const std::size_t space = line.find(' ');
            script.Blocks.push_back({line.substr(0, space), Unquote(line.substr(space + 1)), {}});
            EXPECT_FALSE(script.Blocks.back().sName.empty()) << "a quoted name: " << line;
            open = &script.Blocks.back();
        }
    }
    return script;
}

// One run of the tool on the shipped manifest for the whole suite.
class ArtOutputTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pFolder = std::make_unique<QLMTest::CTempFolder>();
        s_nStatus = RunTool(ARTGEN_MANIFEST, Game(), s_pFolder->Path() + "errors.txt");
    }
    static void TearDownTestSuite() { s_pFolder.reset(); }
    void SetUp() override { ASSERT_EQ(s_nStatus, 0) << QLMTest::ReadFile(s_pFolder->Path() + "errors.txt"); }

    static std::string Game() { return s_pFolder->Path() + "game/"; }
    static std::vector<std::string> Written() { return Lines(QLMTest::ReadFile(Game() + ART_STAMP)); }
    // Every block of main.res and the scripts it includes.
    static std::vector<SBlock> AllBlocks()
    {
        const SScript main = ReadScript(QLMTest::ReadFile(Game() + "data/Resource/main.res"));
        std::vector<SBlock> blocks = main.Blocks;
        for (const std::string& include : main.Includes)
        {
            const SScript part = ReadScript(QLMTest::ReadFile(Local(Game(), include)));
            EXPECT_FALSE(part.Blocks.empty()) << include;
            EXPECT_TRUE(part.Includes.empty());
            blocks.insert(blocks.end(), part.Blocks.begin(), part.Blocks.end());
        }
        return blocks;
    }

    static std::unique_ptr<QLMTest::CTempFolder> s_pFolder;
    static int s_nStatus;
};

std::unique_ptr<QLMTest::CTempFolder> ArtOutputTest::s_pFolder;
int ArtOutputTest::s_nStatus = -1;

TEST_F(ArtOutputTest, EveryTextureLoadsThroughTheCoreWithItsDeclaredSize)
{
    std::vector<std::string> errors;
    const SCatalog catalog = ReadManifest(ARTGEN_MANIFEST, errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_FALSE(catalog.Textures.empty());
    auto* core = new CHeadlessCore();
    for (const STexturePlan& plan : catalog.Textures)
    {
        SCOPED_TRACE(plan.sName);
        const HTEXTURE tex = core->Texture_Load(Game() + "data/" + plan.sFile);
        ASSERT_NE(tex, 0u);
        EXPECT_EQ(core->Texture_GetWidth(tex, true), plan.nWidth);
        EXPECT_EQ(core->Texture_GetHeight(tex, true), plan.nHeight);
        core->Texture_Free(tex);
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
        const std::uint32_t alpha = core->Texture_Lock(tex).Texel(p.x, p.y) >> 24;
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
    std::vector<std::string> errors;
    const SCatalog catalog = ReadManifest(ARTGEN_MANIFEST, errors);
    std::map<std::string, std::set<std::string>> declared;
    for (const SBlock& block : AllBlocks())
    {
        SCOPED_TRACE(block.sType + " " + block.sName);
        EXPECT_TRUE(declared[block.sType].insert(block.sName).second) << "declared twice";
        // The font file comes from the font generator, not from this run.
        if (block.Values.count("filename") && block.sType != "Font")
        {
            EXPECT_TRUE(std::filesystem::exists(Local(Game(), Unquote(block.Values.at("filename")))));
        }
        EXPECT_EQ(block.Values.count("resgroup"), 1u);
    }
    EXPECT_EQ(declared["Font"], std::set<std::string>{"Main"});
    const char* const types[] = {"Texture", "Sprite", "Animation", "Particle"};
    for (const SArtFile& file : catalog.Files)
        for (const SArtEntry& e : file.Entries)
            EXPECT_TRUE(declared[types[static_cast<int>(e.eKind)]].count(e.sName)) << e.sName;
    EXPECT_TRUE(declared["Sprite"].count("Cursor"));
}

struct SParticleCase
{
    const char* name;
    const char* sprite; // the sprite the code draws it with
    bool ends;          // the emitter stops by itself
    int motion;         // -1 rises, +1 falls, 0 either
};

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
            sprites[block.sName] = Unquote(block.Values.at("sprite"));
            EXPECT_EQ(Unquote(block.Values.at("filename")), "data\\Particle\\" + block.sName + ".psi");
        }
    for (const SParticleCase& c : kParticles)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::filesystem::file_size(Game() + "data/Particle/" + c.name + ".psi"), 128u);
        EXPECT_EQ(sprites[c.name], c.sprite);
    }
}

TEST_F(ArtOutputTest, ParticleSystemsBehaveAsTheirNamesSay)
{
    auto* core = new CHeadlessCore();
    core->Random_Seed(7);
    const HTEXTURE tex = core->Texture_Load(Game() + "data/Textures/Particles.png");
    ASSERT_NE(tex, 0u);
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
                heightSum += system.GetParticle(i).vecLocation.y - 300.0;
                ++heightCount;
            }
        }
        EXPECT_GT(mostAlive, 0);
        EXPECT_LT(mostAlive, QLMFramework::MAX_PARTICLES);
        if (c.ends)
        {
            EXPECT_EQ(system.GetAge(), -2.0f) << "the effect ends by itself";
            EXPECT_EQ(system.GetParticlesAlive(), 0);
        }
        else
        {
            EXPECT_EQ(system.GetAge(), -1.0f);
            EXPECT_GT(system.GetParticlesAlive(), 0);
        }
        ASSERT_GT(heightCount, 0);
        const double meanHeight = heightSum / heightCount;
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
    auto info = [](const char* name)
    { return QLMFramework::CParticleSystem(Game() + "data/Particle/" + name + ".psi", nullptr).info; };
    for (const char* fire : {"fire_camp", "fire_oven"})
    {
        const auto i = info(fire);
        EXPECT_EQ(i.colColorStart.r, 1.0f) << fire;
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
    EXPECT_LT(sparks.fLifetime + sparks.fParticleLifeMax, 1.0f) << "gone before the effect is removed";
    const auto sleeping = info("sleeping");
    EXPECT_LE(sleeping.nEmission, 2);
    EXPECT_LT(sleeping.fSpeedMax, 25.0f);
    EXPECT_LE(info("trail02").fParticleLifeMax, 0.3f) << "the brick trail is removed 0.3 s after it stops";
    core->Release();
}

TEST_F(ArtOutputTest, TwoRunsWriteTheSameBytes)
{
    QLMTest::CTempFolder second;
    ASSERT_EQ(RunTool(ARTGEN_MANIFEST, second.Path(), second.Path() + "errors.txt"), 0);
    const std::vector<std::string> files = Written();
    EXPECT_GT(files.size(), 3u);
    EXPECT_EQ(Lines(QLMTest::ReadFile(second.Path() + ART_STAMP)), files);
    for (const std::string& file : files)
    {
        SCOPED_TRACE(file);
        const std::string first = QLMTest::ReadFile(Game() + file);
        EXPECT_FALSE(first.empty());
        EXPECT_TRUE(first == QLMTest::ReadFile(second.Path() + file));
    }
}

TEST_F(ArtOutputTest, TheBuildWroteTheSameArtIntoTheGameFolder)
{
    const std::string shipped = std::string(ARTGEN_SHIPPED_FOLDER) + "/";
    EXPECT_EQ(Lines(QLMTest::ReadFile(shipped + ART_STAMP)), Written());
    for (const std::string& file : Written())
        EXPECT_TRUE(QLMTest::ReadFile(shipped + file) == QLMTest::ReadFile(Game() + file)) << file;
}

TEST(ArtToolTest, AFaultyManifestFailsTheRunNamingFileAndLineAndWritesNothing)
{
    QLMTest::CTempFolder folder;
    const std::string manifest = folder.Path() + "art/";
    std::filesystem::create_directories(manifest);
    std::ofstream(manifest + "a.art")
        << "sprite Fine\n    group = 1\n    size = 4x4\n    draw = rect fill=FFFFFF\n";
    std::ofstream(manifest + "b.art") << "# second file\nsprite Broken\n    size = 4xx4\n    group = 1\n";
    std::ofstream(manifest + "notes.txt") << "not a manifest file: ignored\n";
    const std::string errorFile = folder.Path() + "errors.txt";
    EXPECT_EQ(RunTool(manifest, folder.Path() + "game", errorFile), 1);
    const std::string errors = QLMTest::ReadFile(errorFile);
    EXPECT_NE(errors.find("b.art:3: size = 4xx4: expected WxH"), std::string::npos) << errors;
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "game"));
}

TEST(ArtToolTest, AMissingManifestFolderFailsTheRun)
{
    QLMTest::CTempFolder folder;
    EXPECT_EQ(RunTool(folder.Path() + "nowhere", folder.Path() + "game", folder.Path() + "errors.txt"), 1);
    EXPECT_NE(QLMTest::ReadFile(folder.Path() + "errors.txt").find("nowhere"), std::string::npos);
}

} // namespace
