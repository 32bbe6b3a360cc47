/*
 * Drives a script-based resource manager against a headless core and checks which objects it
 * makes, shares, keeps and frees. The tests write small asset files and a script into a temporary
 * folder, build the manager from that script, then ask for objects by name. Results are read back
 * through the objects, the manager's descriptors, the core's texture handles and the core's log.
 * The core has to exist before a manager is built and to outlive it, since textures are held by
 * the core. Several tests compare the whole log, so one additional message is enough to fail them.
 */
#include "kit/ResourceManager.h"

#include "kit/Animation.h"
#include "kit/DistortionMesh.h"
#include "kit/Font.h"
#include "kit/ParticleSystem.h"
#include "kit/Sprite.h"
#include "kit/StringTable.h"
#include "platform/HeadlessCore.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace QLMFramework;

// Runs inside the temporary folder, where the script names its files relative to the working
// directory as the game does.
class ResourceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before the switch below; once the directory has changed, TearDown would have no
        // way to learn where to return.
        m_OldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_Folder.Path());
        // Held through one reference, which TearDown gives back with Release. The destruction test
        // counts on this being the only reference left once the manager is gone.
        m_pCore = new QLMPlatform::CHeadlessCore;
        // Log() builds the same path, so the two must change together.
        m_pCore->System_SetState(QLMPlatform::CORE_LOGFILE, m_Folder.Path() + "core.log");
        // The two pictures differ in size, 32 by 16 against 8 by 8, so a texture's width tells
        // which file it came from.
        WriteTexture("tex.png", 32, 16);
        WriteTexture("other.png", 8, 8);
    }
    void TearDown() override
    {
        // The manager goes before the core is released, because its destruction still frees
        // textures in that core.
        m_pManager.reset();
        m_pCore->Release();
        // Leaves the temporary folder before m_Folder is destroyed, which happens only after
        // TearDown has returned.
        std::filesystem::current_path(m_OldCwd);
    }

    static void WriteTexture(const std::string& name, int width, int height)
    {
        // One 32-bit value for each pixel with every bit set. The product is computed as an int
        // before the cast, which is ample for the tiny pictures used here.
        const std::vector<std::uint32_t> texels(static_cast<std::size_t>(width * height), 0xFFFFFFFF);
        QLMTest::WritePng(name, width, height, texels.data());
    }
    static void Write(const std::string& name, const std::string& bytes)
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and can be read at once. Binary mode keeps zero bytes and line ends as given.
        std::ofstream(name, std::ios::binary) << bytes;
    }
    // Reads the file afresh on each call, so a test sees what has been logged up to that moment.
    std::string Log() const { return QLMTest::ReadFile(m_Folder.Path() + "core.log"); }
    static int CountOf(const std::string& text, const std::string& part)
    {
        int count = 0;
        // The search resumes one character after the last match's start, so overlapping matches
        // count too: "aa" is found twice in "aaa".
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
    // Writes the script to a fixed name and builds the manager from it. The returned reference is
    // good only until m_pManager is reset or Load is called again.
    ResourceManager& Load(const std::string& script)
    {
        Write("main.res", script);
        m_pManager = std::make_unique<ResourceManager>("main.res");
        return *m_pManager;
    }
    // True while the core still holds the texture.
    bool IsLoaded(HTEXTURE tex) const { return m_pCore->Texture_GetWidth(tex) != 0; }
    // Looks at the descriptor instead of calling a getter, since a getter would make the object
    // and spoil the answer. False covers both an undeclared name and a declared one not made yet;
    // tests that must tell these apart also call FindDescriptor.
    bool IsMade(int list, const std::string& name) const
    {
        const ResDesc* desc = m_pManager->FindDescriptor(list, name);
        return desc && desc->IsMade();
    }

    QLMTest::CTempFolder m_Folder;
    std::filesystem::path m_OldCwd;
    QLMPlatform::CHeadlessCore* m_pCore = nullptr;
    std::unique_ptr<ResourceManager> m_pManager;
};

TEST_F(ResourceManagerTest, SpriteIsMadeOnFirstUseWithItsScriptValuesAndKept)
{
    ResourceManager& rm =
        Load("Texture Tex { filename = \"tex.png\" }\n"
             "Sprite Cursor { texture = Tex rect = 4, 2, 8, 6 hotspot = 1, 3 blendmode = COLORADD\n"
             "  color = \"80FF0000\" zorder = 0.25 flip = true, false }\n");
    // Reading the script only records the declaration; the object comes into being at the first
    // GetSprite below, and the second call has to return the same pointer.
    EXPECT_FALSE(IsMade(RES_SPRITE, "Cursor"));
    CSprite* cursor = rm.GetSprite("Cursor");
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(rm.GetSprite("Cursor"), cursor);
    EXPECT_EQ(cursor->GetTexture(), rm.GetTexture("Tex"));
    EXPECT_EQ(m_pCore->Texture_GetWidth(cursor->GetTexture(), true), 32);
    float x = 0, y = 0, w = 0, h = 0;
    cursor->GetTextureRect(&x, &y, &w, &h);
    EXPECT_EQ(x, 4.0f);
    EXPECT_EQ(y, 2.0f);
    EXPECT_EQ(w, 8.0f);
    EXPECT_EQ(h, 6.0f);
    cursor->GetHotSpot(&x, &y);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 3.0f);
    // Each flag starts as the opposite of what is expected, so a getter that left one unwritten
    // would be caught.
    bool flipX = false, flipY = true, flipHotSpot = true;
    cursor->GetFlip(&flipX, &flipY, &flipHotSpot);
    EXPECT_TRUE(flipX);
    EXPECT_FALSE(flipY);
    EXPECT_FALSE(flipHotSpot);
    EXPECT_EQ(cursor->GetBlendMode(), 3);
    for (int corner = 0; corner < 4; ++corner)
    {
        EXPECT_EQ(cursor->GetColor(corner), 0x80FF0000u);
        EXPECT_EQ(cursor->GetZ(corner), 0.25f);
    }
    // Wrong case, a trailing space, a name that belongs to a texture and an empty name all have to
    // miss.
    for (const char* name : {"cursor", "CURSOR", "Cursor ", "Tex", ""})
        EXPECT_EQ(rm.GetSprite(name), nullptr) << name;
    // Also shows that the five failed lookups above write nothing to the log.
    EXPECT_EQ(Log(), "");
}

TEST_F(ResourceManagerTest, EveryKindOfObjectIsMadeFromItsDeclaration)
{
    WriteTexture("atlas.png", 16, 16);
    // The font description names atlas.png itself, so that picture has to be on disk by the time
    // the font is made.
    Write("main.fnt", "[HGEFONT]\nBitmap=atlas.png\nChar=\"A\",0,0,8,8,0,0\n");
    Write("fire.psi", std::string(128, '\0'));
    Write("English.txt", "[HGESTRINGTABLE]\nHELLO=\"Hello\"\n");
    Write("raw.bin", "raw bytes");
    // Quoted and bare values are mixed on purpose of coverage, and the textures are given by file
    // name with no Texture declaration, which leaves the manager to load and register them.
    ResourceManager& rm =
        Load("Sprite Spark { texture = \"tex.png\" rect = 0, 0, 4, 4 }\n"
             "Animation Walk { texture = \"tex.png\" rect = 0, 0, 8, 8 frames = 4 fps = 8\n"
             "  mode = REVERSE }\n"
             "Font Main { filename = \"main.fnt\" color = FF00FF00 zorder = 0.1 blendmode = COLORADD\n"
             "  scale = 2 proportion = 0.5 rotation = 0.25 tracking = -3 spacing = 1.5 }\n"
             "Particle Fire { filename = \"fire.psi\" sprite = Spark }\n"
             "Distortion Water { texture = \"other.png\" rect = 0, 0, 8, 4 mesh = 3, 5\n"
             "  color = 80FFFFFF zorder = 0.75 }\n"
             "StringTable Text { filename = \"English.txt\" }\n"
             "Resource Raw { filename = \"raw.bin\" }\n");

    CAnimation* walk = rm.GetAnimation("Walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->GetFrames(), 4);
    EXPECT_EQ(walk->GetSpeed(), 8.0f);
    // The script says only REVERSE, yet the loop flag is expected as well: the mode word does not
    // clear looping.
    EXPECT_EQ(walk->GetMode(), CAnimation::ANIM_REVERSE | CAnimation::ANIM_LOOP);
    // A reversed animation starts at its last frame, index 3 of 0 to 3.
    EXPECT_EQ(walk->GetFrame(), 3);
    // The same handle comes back for the file name, so the picture is shared and not loaded a
    // second time.
    EXPECT_EQ(walk->GetTexture(), rm.GetTexture("tex.png"));

    CScriptFont* font = rm.GetFont("Main");
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->GetSprite('A'), nullptr);
    EXPECT_EQ(font->GetColor(), 0xFF00FF00u);
    EXPECT_EQ(font->GetZ(), 0.1f);
    EXPECT_EQ(font->GetBlendMode(), 3);
    EXPECT_EQ(font->GetScale(), 2.0f);
    EXPECT_EQ(font->GetProportion(), 0.5f);
    EXPECT_EQ(font->GetRotation(), 0.25f);
    EXPECT_EQ(font->GetTracking(), -3.0f);
    EXPECT_EQ(font->GetSpacing(), 1.5f);

    CParticleSystem* fire = rm.GetParticleSystem("Fire");
    ASSERT_NE(fire, nullptr);
    // The particle system points at the manager's own sprite, not at a copy. That sharing is why
    // purging has to respect users in other groups.
    EXPECT_EQ(fire->info.sprite, rm.GetSprite("Spark"));

    CDistortionMesh* water = rm.GetDistortionMesh("Water");
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->GetCols(), 3);
    EXPECT_EQ(water->GetRows(), 5);
    EXPECT_EQ(water->GetTexture(), rm.GetTexture("other.png"));
    float x = 0, y = 0, w = 0, h = 0;
    water->GetTextureRect(&x, &y, &w, &h);
    EXPECT_EQ(w, 8.0f);
    EXPECT_EQ(h, 4.0f);
    // An inner node and, below, the last one: with 3 columns and 5 rows the highest indices are 2
    // and 4. Together they show that the values reach the whole mesh and not just its first node.
    EXPECT_EQ(water->GetColor(1, 1), 0x80FFFFFFu);
    EXPECT_EQ(water->GetZ(2, 4), 0.75f);

    CStringTable* text = rm.GetStringTable("Text");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->GetString("HELLO"), "Hello");
    const char* raw = static_cast<const char*>(rm.GetResource("Raw"));
    ASSERT_NE(raw, nullptr);
    // The file holds nine bytes and no terminator, so this comparison depends on a zero byte
    // following the loaded data.
    EXPECT_STREQ(raw, "raw bytes");
    EXPECT_EQ(Log(), "");
}

TEST_F(ResourceManagerTest, UndeclaredTextureJoinsTheSpritesGroupAndGoesWithItsPurge)
{
    ResourceManager& rm = Load("Sprite A { texture = \"tex.png\" rect = 0, 0, 4, 4 resgroup = 5 }\n"
                               "Sprite B { texture = \"tex.png\" rect = 4, 0, 4, 4 resgroup = 5 }\n"
                               "Sprite Other { texture = \"other.png\" resgroup = 6 }\n");
    CSprite* a = rm.GetSprite("A");
    ASSERT_NE(a, nullptr);
    // The handle is copied out now because the purge destroys the sprite, after which the pointer
    // must not be used.
    const HTEXTURE tex = a->GetTexture();
    EXPECT_EQ(rm.GetSprite("B")->GetTexture(), tex);
    ASSERT_NE(rm.GetSprite("Other"), nullptr);
    const ResDesc* texture = rm.FindDescriptor(RES_TEXTURE, "tex.png");
    ASSERT_NE(texture, nullptr);
    // Nothing in the script declares this texture; it takes group 5 from the sprites that asked
    // for it.
    EXPECT_EQ(texture->resgroup, 5);

    rm.Purge(5);
    EXPECT_FALSE(IsMade(RES_SPRITE, "A"));
    EXPECT_FALSE(IsMade(RES_SPRITE, "B"));
    EXPECT_FALSE(IsLoaded(tex));
    EXPECT_TRUE(IsMade(RES_SPRITE, "Other"));
    // The declarations stay: asking again makes a new sprite over a newly loaded texture.
    CSprite* again = rm.GetSprite("A");
    ASSERT_NE(again, nullptr);
    // A different handle shows that the file was loaded again and the freed one not handed out
    // anew.
    EXPECT_NE(again->GetTexture(), tex);
    EXPECT_TRUE(IsLoaded(again->GetTexture()));
    // The second call finds the group already empty and has to pass without harm.
    rm.Purge(5);
    rm.Purge(5);
    EXPECT_FALSE(IsMade(RES_SPRITE, "A"));
}

// What a screen asks for by a name that gives nothing, and a picture kept past its group's purge,
// reach the headless core's reports, so a test of a whole game can name them.
TEST_F(ResourceManagerTest, NamesThatGiveNothingAndPicturesOfAPurgedGroupAreReported)
{
    ResourceManager& rm = Load("Sprite A { texture = \"tex.png\" rect = 0, 0, 4, 4 resgroup = 5 }\n"
                               "Sprite Lost { texture = \"missing.png\" rect = 0, 0, 4, 4 }\n");
    // The core calls this to learn who is asking or drawing; its text appears after "by" in the
    // reports.
    m_pCore->SetReportSubject([] { return std::string("CBoard"); });
    EXPECT_EQ(rm.GetSprite("Nowhere"), nullptr);
    EXPECT_EQ(rm.GetAnimation("Nowhere"), nullptr);
    // The sprite is made although its file does not exist, so the fault is reported for the
    // texture and not for the sprite.
    ASSERT_NE(rm.GetSprite("Lost"), nullptr);
    // The copy carries the texture handle but is unknown to the manager, so it does not hold the
    // texture back when group 5 is purged.
    CSprite kept(*rm.GetSprite("A"));
    rm.Purge(5);
    m_pCore->Gfx_BeginScene();
    kept.Render(10.0f, 10.0f);
    m_pCore->Gfx_EndScene();

    // The reports come sorted by their text, not in order of events: the animation stands first
    // although the sprite was asked for before it.
    const std::vector<std::string> expected = {
        "animation Nowhere asked for by CBoard: 1 time in 1 picture",
        "sprite Nowhere asked for by CBoard: 1 time in 1 picture",
        "texture missing.png asked for by CBoard: 1 time in 1 picture",
        "texture tex.png (freed) drawn by CBoard: 1 time in 1 picture",
    };
    EXPECT_EQ(m_pCore->TakeResourceFaults(), expected);
}

TEST_F(ResourceManagerTest, PurgingOneSpritesGroupKeepsATextureAnotherLiveSpriteDraws)
{
    ResourceManager& rm = Load("Sprite A { texture = \"tex.png\" rect = 0, 0, 4, 4 resgroup = 1 }\n"
                               "Sprite B { texture = \"tex.png\" rect = 4, 0, 4, 4 resgroup = 2 }\n");
    // A is made first, so the texture joins group 1 even though B of group 2 draws it too.
    const HTEXTURE tex = rm.GetSprite("A")->GetTexture();
    EXPECT_EQ(rm.GetSprite("B")->GetTexture(), tex);

    // Group 1 includes the texture, but B still uses it, so only A goes and the texture's free is
    // put off.
    rm.Purge(1);
    EXPECT_FALSE(IsMade(RES_SPRITE, "A"));
    EXPECT_TRUE(IsLoaded(tex));
    // Made again while B still holds it: the put-off free is cancelled.
    EXPECT_EQ(rm.GetSprite("A")->GetTexture(), tex);
    // B was the user that had delayed the free. Were that free still pending, B's going would take
    // the texture away from under the new A.
    rm.Purge(2);
    EXPECT_TRUE(IsLoaded(tex));
    // Now the texture's own group is purged and no sprite is left using it, so it goes at once.
    rm.Purge(1);
    EXPECT_FALSE(IsLoaded(tex));
}

TEST_F(ResourceManagerTest, PurgingASpritesGroupKeepsTheSpriteAParticleSystemOfAnotherGroupDraws)
{
    Write("fire.psi", std::string(128, '\0'));
    ResourceManager& rm = Load("Sprite Spark { texture = \"tex.png\" rect = 0, 0, 4, 4 resgroup = 1 }\n"
                               "Particle Fire { filename = \"fire.psi\" sprite = Spark resgroup = 2 }\n");
    CParticleSystem* fire = rm.GetParticleSystem("Fire");
    ASSERT_NE(fire, nullptr);
    CSprite* spark = rm.GetSprite("Spark");
    EXPECT_EQ(fire->info.sprite, spark);

    // Spark belongs to this group, but Fire of group 2 points at it, so both the sprite and its
    // texture have to survive.
    rm.Purge(1);
    EXPECT_TRUE(IsMade(RES_SPRITE, "Spark"));
    EXPECT_TRUE(IsLoaded(spark->GetTexture()));
    // Runs and draws the system after the purge, to use the sprite pointer and not merely compare
    // it.
    fire->FireAt(100, 100);
    fire->Update(0.1f);
    m_pCore->Gfx_BeginScene();
    fire->Render();
    m_pCore->Gfx_EndScene();

    // Taken before the purge, which is about to destroy the sprite it is read from.
    const HTEXTURE tex = spark->GetTexture();
    rm.Purge(2);
    EXPECT_FALSE(IsMade(RES_PARTICLE, "Fire"));
    // Spark is of group 1, yet it goes with group 2: its put-off free is carried out once its last
    // user is gone, and its texture follows.
    EXPECT_FALSE(IsMade(RES_SPRITE, "Spark"));
    EXPECT_FALSE(IsLoaded(tex));
}

TEST_F(ResourceManagerTest, ParticleSystemWhoseSpriteIsNotDeclaredDrawsNothing)
{
    Write("fire.psi", std::string(128, '\0'));
    ResourceManager& rm = Load("Particle Fire { filename = \"fire.psi\" sprite = Nothing }\n");
    CParticleSystem* fire = rm.GetParticleSystem("Fire");
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->info.sprite, nullptr);
    // The settings file is all zeros, so emission and life are set by hand; otherwise an empty
    // picture would prove nothing about the absent sprite.
    fire->info.nEmission = 100;
    fire->info.fLifetime = -1.0f;
    fire->info.fParticleLifeMin = fire->info.fParticleLifeMax = 1.0f;
    fire->FireAt(10, 10);
    fire->Update(0.1f);
    // Two pictures are drawn so that the log check below also proves the message is written once,
    // not once a frame.
    for (int i = 0; i < 2; ++i)
    {
        m_pCore->Gfx_BeginScene();
        fire->Render();
        m_pCore->Gfx_EndScene();
        EXPECT_TRUE(m_pCore->GetQuads().empty());
    }
    EXPECT_EQ(Log(), "Particle system has no sprite; its particles are not drawn.\n");
}

TEST_F(ResourceManagerTest, PrecacheMakesTheWholeGroupEvenPastAFailingEntry)
{
    ResourceManager& rm = Load("Texture Good { filename = \"tex.png\" resgroup = 1 }\n"
                               "Texture Broken { filename = \"missing.png\" resgroup = 1 }\n"
                               "Texture Late { filename = \"other.png\" resgroup = 1 }\n"
                               "Sprite S { texture = Good resgroup = 1 }\n"
                               "Sprite NoTexture { texture = \"none.png\" resgroup = 1 }\n"
                               "Sprite Elsewhere { texture = Good resgroup = 2 }\n");
    // False reports that Broken failed, but the walk goes on: Late, declared after it, is made as
    // well.
    EXPECT_FALSE(rm.Precache(1));
    for (const char* name : {"Good", "Late"})
        EXPECT_TRUE(IsMade(RES_TEXTURE, name)) << name;
    EXPECT_FALSE(IsMade(RES_TEXTURE, "Broken"));
    EXPECT_TRUE(IsMade(RES_SPRITE, "S"));
    EXPECT_FALSE(IsMade(RES_SPRITE, "Elsewhere"));
    // A sprite whose texture cannot be loaded is made all the same, drawn in its colours.
    ASSERT_TRUE(IsMade(RES_SPRITE, "NoTexture"));
    EXPECT_EQ(rm.GetSprite("NoTexture")->GetTexture(), 0u);
    // A file that could not be loaded leaves no descriptor behind when the script never declared
    // it.
    EXPECT_EQ(rm.FindDescriptor(RES_TEXTURE, "none.png"), nullptr);
    // Broken gets two lines, one for the file and one for the entry that failed. The file none.png
    // gets only the first, because its sprite was made regardless.
    EXPECT_EQ(Log(), "ERROR: Can't load texture file (missing.png)\n"
                     "Resource 'Broken' of group 1 cannot be made.\n"
                     "ERROR: Can't load texture file (none.png)\n");

    // Group 0 stands for all groups here: Elsewhere of group 2 gets made. The result is false
    // again because Broken still cannot be loaded.
    EXPECT_FALSE(rm.Precache(0));
    EXPECT_TRUE(IsMade(RES_SPRITE, "Elsewhere"));
    // A group whose entries are already made succeeds, and so does group 9, which has no entries.
    EXPECT_TRUE(rm.Precache(2));
    EXPECT_TRUE(rm.Precache(9));
}

// A missing texture once drew white rectangles without a word in the log; asked for again every
// frame, it must not flood the log either.
TEST_F(ResourceManagerTest, AMissingTextureFileIsLoggedByNameOnceHoweverOftenItIsAskedFor)
{
    ResourceManager& rm =
        Load("Texture Gone { filename = \"gone.png\" resgroup = 1 }\n"
             "Sprite FromGone { texture = Gone rect = 0, 0, 8, 8 resgroup = 1 }\n"
             "Sprite AlsoFromGone { texture = Gone rect = 0, 0, 4, 4 resgroup = 1 }\n"
             "Sprite FromAbsent { texture = \"absent.png\" rect = 0, 0, 8, 8 resgroup = 1 }\n"
             "Sprite Plain { rect = 0, 0, 8, 8 resgroup = 1 }\n"
             "Sprite Fine { texture = \"tex.png\" rect = 0, 0, 8, 8 resgroup = 1 }\n");
    const char* const sprites[] = {"FromGone", "AlsoFromGone", "FromAbsent", "Plain", "Fine"};
    // Each frame draws every sprite and asks for the textures by name as a screen made anew would;
    // every other frame the group is purged, so the next one makes it all again.
    for (int frame = 0; frame < 6; ++frame)
    {
        m_pCore->Gfx_BeginScene();
        for (const char* name : sprites)
        {
            CSprite* sprite = rm.GetSprite(name);
            ASSERT_NE(sprite, nullptr) << name;
            sprite->Render(10, 10);
        }
        // The first name is declared, the second is known only through a sprite, and the third is
        // asked for nowhere else, so each way to a failed load is covered.
        for (const char* name : {"Gone", "absent.png", "also-absent.png"})
            EXPECT_EQ(rm.GetTexture(name), 0u) << name;
        m_pCore->Gfx_EndScene();
        // Five sprites give five quads, with or without a texture.
        EXPECT_EQ(m_pCore->GetQuads().size(), std::size(sprites));
        // Purges after frames 1, 3 and 5, so the failed names are tried again from scratch and
        // still must not be logged anew.
        if (frame % 2 == 1)
            rm.Purge(1);
    }
    const std::string log = Log();
    // Expected number of times each line occurs in the whole log. The two zero rows catch a
    // complaint about a file that does load and one with an empty name, which Plain, having no
    // texture, could cause.
    const struct
    {
        const char* line;
        int count;
    } lines[] = {
        {"ERROR: Can't load texture file (gone.png)\n", 1},
        {"ERROR: Can't load texture file (absent.png)\n", 1},
        {"ERROR: Can't load texture file (also-absent.png)\n", 1},
        {"ERROR: Can't load texture file (tex.png)\n", 0},
        {"ERROR: Can't load texture file ()\n", 0},
    };
    for (const auto& expected : lines)
        EXPECT_EQ(CountOf(log, expected.line), expected.count) << expected.line << log;
}

TEST_F(ResourceManagerTest, LoadingByNameRegistersOnlyWhatItCouldLoad)
{
    Write("raw.bin", "abc");
    Write("Other.txt", "[HGESTRINGTABLE]\nK=\"v\"\n");
    // An empty script declares nothing, so every descriptor found below was registered by a
    // getter.
    ResourceManager& rm = Load("");
    const HTEXTURE tex = rm.GetTexture("tex.png", 3);
    ASSERT_NE(tex, 0u);
    // Asking again with another group returns the same texture and leaves it in group 3, where the
    // first request put it.
    EXPECT_EQ(rm.GetTexture("tex.png", 4), tex);
    EXPECT_EQ(rm.FindDescriptor(RES_TEXTURE, "tex.png")->resgroup, 3);
    EXPECT_EQ(rm.GetTexture("missing.png", 3), 0u);
    EXPECT_EQ(rm.FindDescriptor(RES_TEXTURE, "missing.png"), nullptr);

    void* raw = rm.GetResource("raw.bin", 3);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(rm.GetResource("raw.bin"), raw);
    EXPECT_EQ(rm.GetResource("missing.bin"), nullptr);
    EXPECT_EQ(rm.FindDescriptor(RES_RESOURCE, "missing.bin"), nullptr);

    CStringTable* table = rm.GetStringTable("Other.txt", 3);
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table->GetString("K"), "v");
    EXPECT_EQ(rm.GetStringTable("Other.txt"), table);
    // An unreadable table is an empty one, registered all the same.
    CStringTable* empty = rm.GetStringTable("missing.txt");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetString("K"), nullptr);
    EXPECT_NE(rm.FindDescriptor(RES_STRTABLE, "missing.txt"), nullptr);

    rm.Purge(3);
    EXPECT_FALSE(IsLoaded(tex));
    EXPECT_FALSE(IsMade(RES_RESOURCE, "raw.bin"));
    EXPECT_FALSE(IsMade(RES_STRTABLE, "Other.txt"));
    // This table was asked for without a group, so purging group 3 leaves it alone.
    EXPECT_TRUE(IsMade(RES_STRTABLE, "missing.txt"));
}

TEST_F(ResourceManagerTest, SoundMusicStreamAndTargetAreDeclaredButNeverMade)
{
    ResourceManager& rm = Load("Sound Click { filename = click.wav resgroup = 1 }\n"
                               "Sound Splash { filename = splash.wav resgroup = 1 }\n"
                               "Music Song { filename = song.ogg resgroup = 1 }\n"
                               "Stream Wind { filename = wind.ogg resgroup = 1 }\n"
                               "Target Canvas { resgroup = 1 }\n"
                               "Texture Tex { filename = \"tex.png\" resgroup = 1 }\n");
    // Kinds the manager does not provide do not count as failures. The second call is there to
    // show that their messages are not repeated.
    EXPECT_TRUE(rm.Precache(1));
    EXPECT_TRUE(rm.Precache(1));
    EXPECT_TRUE(IsMade(RES_TEXTURE, "Tex"));
    struct SCase
    {
        int list;
        const char* name;
    };
    // A script's Sound entries are kept in the list RES_EFFECT.
    const SCase cases[] = {{RES_EFFECT, "Click"},
                           {RES_EFFECT, "Splash"},
                           {RES_MUSIC, "Song"},
                           {RES_STREAM, "Wind"},
                           {RES_TARGET, "Canvas"}};
    for (const SCase& c : cases)
    {
        EXPECT_NE(rm.FindDescriptor(c.list, c.name), nullptr) << c.name;
        EXPECT_FALSE(IsMade(c.list, c.name)) << c.name;
    }
    // One line for each kind, not for each entry: five entries and two calls give four lines. Of
    // the two sounds, the one declared later is named.
    EXPECT_EQ(Log(),
              "Sound resources are not provided by the resource manager; 'Splash' and the others stay "
              "unmade.\n"
              "Music resources are not provided by the resource manager; 'Song' and the others stay "
              "unmade.\n"
              "Stream resources are not provided by the resource manager; 'Wind' and the others stay "
              "unmade.\n"
              "Target resources are not provided by the resource manager; 'Canvas' and the others stay "
              "unmade.\n");
}

TEST_F(ResourceManagerTest, ChangeScriptDropsEverythingAndReadsTheNewScript)
{
    Write("second.res", "Sprite Second { texture = \"other.png\" }\n");
    ResourceManager& rm = Load("Sprite First { texture = \"tex.png\" }\n");
    // Only the handle may be used after the script change; the sprite itself is destroyed with
    // everything else.
    const HTEXTURE tex = rm.GetSprite("First")->GetTexture();
    rm.ChangeScript("second.res");
    EXPECT_FALSE(IsLoaded(tex));
    EXPECT_EQ(rm.GetSprite("First"), nullptr);
    EXPECT_NE(rm.GetSprite("Second"), nullptr);
    // The list of read scripts is forgotten after each loading, so a script may be read again.
    rm.ChangeScript("second.res");
    EXPECT_NE(rm.GetSprite("Second"), nullptr);
    EXPECT_EQ(Log(), "");
}

// Names are looked up exactly, case and all, however many the script declares; each type has names
// of its own, and a name declared twice keeps its first declaration.
TEST_F(ResourceManagerTest, ManyDeclarationsAreFoundByTheirExactNameOnly)
{
    // Each sprite's width is its number plus one, so the width alone tells which declaration a
    // lookup found.
    constexpr int kSprites = 1500;
    std::string script;
    for (int i = 0; i < kSprites; ++i)
        script += "Sprite Spr" + std::to_string(i) + " { rect = 0, 0, " + std::to_string(i + 1) + ", 1 }\n";
    // Adds the awkward cases: two names differing only in case, a texture sharing a sprite's name,
    // a second Spr5 to be ignored, and a sprite that takes its values from Spr900.
    script += "Sprite Leaf { rect = 0, 0, 3000, 1 }\n"
              "Sprite leaf { rect = 0, 0, 3001, 1 }\n"
              "Texture Spr7 { filename = \"other.png\" }\n"
              "Sprite Spr5 { rect = 0, 0, 9999, 1 }\n"
              "Sprite Derived : Spr900 { }\n";
    ResourceManager& rm = Load(script);
    // Reads the width from the descriptor without making the sprite. The cast holds because the
    // sprite list is filled with RSprite objects.
    const auto width = [&rm](const std::string& name)
    {
        const auto* desc = static_cast<const RSprite*>(rm.FindDescriptor(RES_SPRITE, name));
        return desc ? desc->sprite.w : -1.0f;
    };
    // An assertion that stops the test is used here, so a broken lookup gives one failure and not
    // up to 1500.
    for (int i = 0; i < kSprites; ++i)
        ASSERT_EQ(width("Spr" + std::to_string(i)), static_cast<float>(i + 1)) << i;
    struct SCase
    {
        const char* name;
        float width; // -1: not declared
    };
    // Spr1500 is one past the last number, and Spr05 shows that digits are compared as text.
    // Derived is 901 wide, the width of Spr900; Spr5 keeps 6, not the 9999 of its second
    // declaration.
    const SCase cases[] = {
        {"Leaf", 3000}, {"leaf", 3001},  {"LEAF", -1},     {"Leaf ", -1},   {" Leaf", -1}, {"Spr5", 6},
        {"spr5", -1},   {"SPR5", -1},    {"Spr", -1},      {"Spr1500", -1}, {"Spr05", -1}, {"Spr1", 2},
        {"Spr10", 11},  {"Spr100", 101}, {"Derived", 901}, {"", -1},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(width(c.name), c.width) << '"' << c.name << '"';
    ASSERT_NE(rm.FindDescriptor(RES_TEXTURE, "Spr7"), nullptr);
    EXPECT_EQ(rm.FindDescriptor(RES_TEXTURE, "Spr8"), nullptr);
    EXPECT_NE(rm.GetSprite("Spr7"), nullptr);
    // The texture named Spr7 comes from other.png, which is 8 wide, so the sprite of the same name
    // does not get in its way.
    EXPECT_EQ(m_pCore->Texture_GetWidth(rm.GetTexture("Spr7"), true), 8);
    EXPECT_EQ(Log(), "main.res, line " + std::to_string(kSprites + 4) +
                         ": Resource 'Spr5' of the same type already has been defined.\n");

    // A descriptor added later under a taken name is the one found from then on.
    auto* later = new RSprite();
    later->name = "Spr3";
    rm.AddDescriptor(RES_SPRITE, later);
    // This is the reverse of the rule for scripts, where the first declaration of a name wins.
    EXPECT_EQ(rm.FindDescriptor(RES_SPRITE, "Spr3"), later);
}

TEST_F(ResourceManagerTest, DestructionFreesEveryObject)
{
    ResourceManager& rm = Load("Sprite A { texture = \"tex.png\" resgroup = 1 }\n"
                               "Texture T { filename = \"other.png\" resgroup = 2 }\n");
    // Both handles are copied out because the reset below leaves rm dangling. The two textures sit
    // in different groups, so destruction is seen to ignore groups.
    const HTEXTURE a = rm.GetSprite("A")->GetTexture();
    const HTEXTURE t = rm.GetTexture("T");
    // More than one reference means that the manager holds the core too; after the reset only the
    // fixture's own may remain.
    EXPECT_GT(m_pCore->GetRefCount(), 1);
    m_pManager.reset();
    EXPECT_FALSE(IsLoaded(a));
    EXPECT_FALSE(IsLoaded(t));
    EXPECT_EQ(m_pCore->GetRefCount(), 1);
}

} // namespace
