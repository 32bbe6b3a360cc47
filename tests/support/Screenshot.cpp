#include "support/Screenshot.h"

#include "framework/app/Engine.h"
#include "framework/scene/Entity.h"
#include "framework/scene/EntityManager.h"
#include "gamedata/GameDataManager.h"
#include "platform/SdlCore.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <stb_image_write.h>

#include <cstdlib>

#include <algorithm>
#include <filesystem>

namespace QLMTest
{

SScreenPoint ScreenPointOf(QLMFramework::CEntity& entity)
{
    return {static_cast<int>(entity.GetWorldX()), static_cast<int>(entity.GetWorldY())};
}

std::vector<std::uint32_t> ReadScreen(QLMPlatform::CSdlCore& core, int width, int height)
{
    // One read of the whole picture is far quicker than a read a pixel.
    std::vector<std::uint32_t> frame = core.ReadPicture();
    if (frame.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return frame;
    frame.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            frame[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)] = core.ReadPixel(x, y);
    return frame;
}

bool CScreenshotCamera::OnFrame(float dt)
{
    CGameApp::OnFrame(dt);
    if (!m_bOpened)
    {
        m_bOpened = true;
        m_bStaged = Stage();
    }
    return false;
}

bool CScreenshotCamera::OnRender()
{
    constexpr int kMaxPictures = 1000;
    ++m_nPictures;
    if (m_bStaged && m_Frame.empty() && IsReadyToKeep())
    {
        m_Frame = ReadScreen(*static_cast<QLMPlatform::CSdlCore*>(m_pCore), kScreenWidth, kScreenHeight);
        m_bQuit = true;
    }
    if (m_nPictures >= kMaxPictures || (m_bOpened && !m_bStaged))
        m_bQuit = true;
    return false;
}

QLMFramework::CTerrainEntity* CScreenshotCamera::OpenNewGameIsland()
{
    QLMFramework::CTerrainEntity* world = OpenStartingIsland();
    if (world)
        world->PrepareNewGame();
    return world;
}

QLMFramework::CTerrainEntity* CScreenshotCamera::OpenStartingIsland()
{
    constexpr int kSeed = 7;
    m_pCore->Random_Seed(kSeed);
    std::srand(static_cast<unsigned>(kSeed));
    if (!SkipToPlayer(*this))
        return nullptr;
    QLMFramework::CTerrainScreen* screen = OpenIslandScreen(*this);
    if (!screen || !screen->m_pWorld->LoadFromFile("data\\Map\\island_1.xml"))
        return nullptr;
    screen->SetAlpha(1.0f);
    return screen->m_pWorld;
}

bool CScreenshotCamera::IsReadyToKeep()
{
    constexpr int kShownPictures = 3;
    return ++m_nShownPictures == kShownPictures;
}

bool WriteScreenshot(const std::string& path, int width, int height, const std::vector<std::uint32_t>& frame)
{
    if (frame.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return false;
    std::vector<std::uint8_t> rgba;
    rgba.reserve(frame.size() * 4);
    for (const std::uint32_t color : frame)
        rgba.insert(rgba.end(), {Channel(color, 16), Channel(color, 8), Channel(color, 0), 0xFF});
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

::testing::AssertionResult HasHueOf(std::uint32_t color, std::uint32_t tint)
{
    const int c[3] = {Channel(color, 16), Channel(color, 8), Channel(color, 0)};
    const int t[3] = {Channel(tint, 16), Channel(tint, 8), Channel(tint, 0)};
    bool sameOrder = true;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            sameOrder = sameOrder && ((t[i] > t[j]) == (c[i] > c[j]));
    const int spread = *std::max_element(c, c + 3) - *std::min_element(c, c + 3);
    if (sameOrder && spread >= 48)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << "0x" << color << " is not of the hue of 0x" << tint;
}

void CScreenshotTest::SetUp()
{
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    m_OldCwd = std::filesystem::current_path();
    std::filesystem::current_path(VELMORIN_GAME_DIR);
    m_sOldUserFolder = QLMFramework::GetGameDataManager().m_sUserFolder;
}

::testing::AssertionResult CScreenshotTest::Shoot(CScreenshotCamera* game, const std::string& file,
                                                  std::vector<std::uint32_t>& frame,
                                                  const std::function<void()>& keep)
{
    const bool started = game->Init();
    if (started)
        game->Run();
    const bool staged = game->m_bStaged;
    const int pictures = game->m_nPictures;
    frame = game->m_Frame;
    if (keep)
        keep();
    delete game;
    if (!started)
        return ::testing::AssertionFailure()
               << "the game did not start: " << ReadFile(m_Home.Path() + "QLM Brundt/Tuskvale/app.log");
    if (!staged)
        return ::testing::AssertionFailure() << "the scene could not be laid out";
    if (frame.size() != static_cast<std::size_t>(kScreenWidth * kScreenHeight))
        return ::testing::AssertionFailure() << "no picture after " << pictures << " pictures";
    if (!WriteScreenshot(file, kScreenWidth, kScreenHeight, frame))
        return ::testing::AssertionFailure() << "cannot write " << file;
    return ::testing::AssertionSuccess();
}

void CScreenshotTest::TearDown()
{
    ForgetGame();
    QLMFramework::GetGameDataManager().m_sUserFolder = m_sOldUserFolder;
    std::filesystem::current_path(m_OldCwd);
}

} // namespace QLMTest
