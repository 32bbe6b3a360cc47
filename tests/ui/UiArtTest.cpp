#include "ui/StatusObjectEntity.h"

#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/UniqueObject.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "objects/Object.h"
#include "objects/Palm.h"
#include "support/GameArtTest.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace
{

using namespace QLMFramework;

// The pictures the panel and the windows ask the resource manager for by name.
const char* const kSpritesInUse[] = {
    "PanelInfo",          "PanelStatus", "InterfaceDetail", "InterfaceDetailEx", "InterfaceBoneBasis",
    "InterfaceBoneMaska", "SmileShaman", "SmileIll",        "WindowUser",        "WindowTools",
    "WindowOptimal",      "ButtonWhite", "ButtonCorner",    "AxTools",           "BasketTools",
    "PickTools",          "LanceTools",  "BagTools",        "MolotTools",        "LassoTools",
};
// The pictures the windows cover whole as textures.
const char* const kTexturesInUse[] = {
    "WindowOptimal", "AxTools",  "BasketTools", "PickTools",
    "LanceTools",    "BagTools", "MolotTools",  "LassoTools",
};

// The windows' pictures in the game folder the build wrote.
class UiArtTest : public QLMTest::CGameArtTest
{
protected:
    UiArtTest() : CGameArtTest(UI_GAME_FOLDER) {}

    // The icon the object window made, or null.
    static const CSprite* IconOf(const CStatusObjectEntity& window)
    {
        for (const CEntity* child : window.m_Children)
        {
            if (const auto* icon = dynamic_cast<const CSpriteEntity*>(child))
                return icon->GetSprite();
        }
        return nullptr;
    }
};

TEST_F(UiArtTest, EveryPictureTheWindowsAskForByNameIsInTheGamesArt)
{
    for (const char* name : kSpritesInUse)
    {
        const CSprite* sprite = Resources().GetSprite(name);
        ASSERT_NE(sprite, nullptr) << name;
        EXPECT_NE(sprite->GetTexture(), 0u) << name;
    }
    for (const char* name : kTexturesInUse)
        EXPECT_NE(Resources().GetTexture(name), 0u) << name;
}

TEST_F(UiArtTest, EveryObjectTheObjectWindowDescribesGetsItsIconFromTheGamesArt)
{
    std::deque<SUniqueObject> prototypes;
    int described = 0;
    auto check = [&](CObject* object, const std::string& what)
    {
        auto* window = new CStatusObjectEntity(object);
        m_Session.Engine().m_pEntityManager->AddEntity(object);
        m_Session.Engine().m_pEntityManager->AddEntity(window);
        // A window with nothing to say about its object has no parts.
        if (!window->m_Children.empty())
        {
            ++described;
            const CSprite* icon = IconOf(*window);
            ASSERT_NE(icon, nullptr) << what;
            EXPECT_NE(icon->GetTexture(), 0u) << what;
        }
        window->Kill();
        object->Kill();
        m_Session.Step();
    };
    for (std::int32_t kind = 0; kind <= WATER_TOWER_BASIS_2; ++kind)
    {
        SUniqueObject& prototype = prototypes.emplace_back();
        prototype.m_nKind = kind;
        check(new CObject(&prototype, 0.0f, CVector(0.0f, 0.0f)), "kind " + std::to_string(kind));
    }
    for (const bool longevity : {false, true})
    {
        auto* fern = new CGrassEntity();
        fern->m_bShaman = longevity;
        check(fern, longevity ? "fern of long life" : "fern");
    }
    // 9 palms, 20 buildings with two stages each, the rock, the nest, the fern kind in the loop and
    // the two ferns.
    EXPECT_EQ(described, 9 + 60 + 2 + 1 + 2);
}

} // namespace
