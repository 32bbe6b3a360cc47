/*
 * Loads the shipped game folder through the game's own ResourceManager and holds the result
 * against the manifest. The manifest is read again into a catalog, every group it uses is
 * precached, and each entry is then looked up by name and compared with its settings and
 * placement. The core's log goes to a temporary file that must still be empty at the end, so a
 * complaint that leaves the objects intact fails the test too.
 */
#include "artgen/ArtGenerator.h"

#include "kit/ResourceManager.h"

#include "kit/Animation.h"
#include "kit/Font.h"
#include "kit/ParticleSystem.h"
#include "kit/Sprite.h"
#include "platform/HeadlessCore.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace
{

using namespace QLMArtGen;

// The game's own reader over the game folder the build wrote: the script must read without a
// single complaint, and every name of the manifest must come out as an object.
class ResourceLoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The working directory belongs to the whole process, so the old one is kept before the
        // change and put back in TearDown; otherwise later tests would run inside the game folder.
        m_OldDir = std::filesystem::current_path();
        // The script names its files relative to the game folder, as the game runs there.
        std::filesystem::current_path(ARTGEN_SHIPPED_FOLDER);
        m_pCore = new QLMPlatform::CHeadlessCore();
        // The log path is set before a ResourceManager exists, so whatever the script reader
        // reports lands in the file the test reads at the end.
        m_pCore->System_SetState(QLMPlatform::CORE_LOGFILE, LogPath());
    }
    void TearDown() override
    {
        m_pCore->Release();
        std::filesystem::current_path(m_OldDir);
    }
    std::string LogPath() const { return m_Folder.Path() + "core.log"; }

    QLMTest::CTempFolder m_Folder;
    std::filesystem::path m_OldDir;
    QLMPlatform::CHeadlessCore* m_pCore = nullptr;
};

// A sprite or an animation's first frame where the catalog placed it.
void ExpectPlaced(QLMFramework::ResourceManager& manager, const QLMFramework::CSprite& sprite,
                  const SPlacement& placed)
{
    // Both sides are texture handles, so this holds only if the manager gives the same handle for
    // the same name on each request.
    EXPECT_EQ(sprite.GetTexture(), manager.GetTexture(placed.sTexture)) << placed.sTexture;
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    sprite.GetTextureRect(&x, &y, &w, &h);
    // The placement keeps whole numbers and the sprite floats; whole numbers of this size convert
    // exactly, so plain equality is enough.
    EXPECT_EQ(x, static_cast<float>(placed.Rect.nX));
    EXPECT_EQ(y, static_cast<float>(placed.Rect.nY));
    EXPECT_EQ(w, static_cast<float>(placed.Rect.nW));
    EXPECT_EQ(h, static_cast<float>(placed.Rect.nH));
    float hotX = 0.0f, hotY = 0.0f;
    sprite.GetHotSpot(&hotX, &hotY);
    EXPECT_EQ(hotX, static_cast<float>(placed.fHotX));
    EXPECT_EQ(hotY, static_cast<float>(placed.fHotY));
}

TEST_F(ResourceLoadTest, TheGeneratedScriptLoadsEveryManifestNameInEveryGroup)
{
    std::vector<std::string> errors;
    // The packing has to be the one the shipped script was written with, because the placements
    // computed here are compared with the rectangles loaded from that script.
    const SCatalog catalog = ReadManifest(ARTGEN_MANIFEST, EPacking::ATLASES, errors);
    // The message is evaluated only on failure, so front() is not called on an empty list.
    ASSERT_TRUE(errors.empty()) << errors.front();
    {
        // The block ends the manager before the log is read and before TearDown releases the core.
        QLMFramework::ResourceManager manager("data\\Resource\\main.res");
        // Group 1 is there from the start because the main script puts the font in it, whatever
        // the manifest holds. The set keeps a group shared by many entries from being precached
        // more than once.
        std::set<int> groups = {1};
        for (const SArtFile& file : catalog.Files)
            for (const SArtEntry& e : file.Entries)
                if (e.eKind != EKind::PAINTING)
                    groups.insert(e.nGroup);
        for (int group : groups)
            EXPECT_TRUE(manager.Precache(group)) << "group " << group;

        EXPECT_NE(manager.GetFont("Main"), nullptr);
        int names = 0;
        for (const SArtFile& file : catalog.Files)
            for (const SArtEntry& e : file.Entries)
            {
                // Adds the entry's name to any failure below, including those raised inside
                // ExpectPlaced.
                SCOPED_TRACE(e.sName);
                ++names;
                switch (e.eKind)
                {
                case EKind::TEXTURE:
                    EXPECT_NE(manager.FindDescriptor(RES_TEXTURE, e.sName), nullptr);
                    EXPECT_NE(manager.GetTexture(e.sName), 0u);
                    break;
                case EKind::SPRITE:
                {
                    QLMFramework::CSprite* sprite = manager.GetSprite(e.sName);
                    ASSERT_NE(sprite, nullptr);
                    EXPECT_NE(sprite->GetTexture(), 0u);
                    // Placements are keyed by the address of the entry, so the loop must take
                    // entries by reference from this very catalog. A copied entry would have
                    // another address and at() would throw.
                    ExpectPlaced(manager, *sprite, catalog.Placements.at(&e));
                    EXPECT_EQ(sprite->GetBlendMode(), e.nBlend);
                    break;
                }
                case EKind::ANIMATION:
                {
                    QLMFramework::CAnimation* anim = manager.GetAnimation(e.sName);
                    ASSERT_NE(anim, nullptr);
                    ExpectPlaced(manager, *anim, catalog.Placements.at(&e));
                    EXPECT_EQ(anim->GetFrames(), e.nFrames);
                    EXPECT_EQ(anim->GetMode(), e.nMode);
                    break;
                }
                case EKind::PARTICLE:
                {
                    QLMFramework::CParticleSystem* system = manager.GetParticleSystem(e.sName);
                    ASSERT_NE(system, nullptr);
                    // Compares pointers: the system must share the sprite object that the manager
                    // hands out under that name.
                    EXPECT_EQ(system->info.sprite, manager.GetSprite(e.sSprite));
                    EXPECT_EQ(system->info.nEmission, e.Particle.nEmission);
                    break;
                }
                case EKind::ATLAS:
                    EXPECT_NE(manager.GetTexture(e.sName), 0u);
                    break;
                case EKind::PAINTING:
                    // A painting has no texture of its own name, which is also why its group was
                    // not collected above.
                    EXPECT_EQ(manager.FindDescriptor(RES_TEXTURE, e.sName), nullptr) << "only its cuts";
                    break;
                }
            }
        // Guards against an empty pass: with a manifest of no entries the loop above would check
        // nothing. Paintings are counted too.
        EXPECT_GT(names, 30);
        EXPECT_EQ(manager.GetSprite("cursor"), nullptr) << "names are case-sensitive";
    }
    // The lookups above that are expected to find nothing must therefore leave no line in the log
    // either.
    EXPECT_EQ(QLMTest::ReadFile(LogPath()), "") << "the script reads without a complaint";
}

} // namespace
