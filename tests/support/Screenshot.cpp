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
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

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

CScreenshotCamera::~CScreenshotCamera()
{
    QLMFramework::WatchTexts(nullptr);
}

bool CScreenshotCamera::OnFrame(float dt)
{
    CGameApp::OnFrame(dt);
    // The texts of the next picture, until one was kept.
    if (m_Frame.empty())
    {
        m_Texts.clear();
        QLMFramework::WatchTexts([this](const QLMFramework::STextDrawn& text) { m_Texts.push_back(text); });
    }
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
        ReadPicture(m_Frame, m_Behind, m_Probe);
        m_bQuit = true;
    }
    if (m_nPictures >= kMaxPictures || (m_bOpened && !m_bStaged))
        m_bQuit = true;
    return false;
}

SShot CScreenshotCamera::ReadShot()
{
    SShot shot;
    ReadPicture(shot.shown, shot.behind, shot.probe);
    shot.texts = m_Texts;
    return shot;
}

void CScreenshotCamera::ReadPicture(std::vector<std::uint32_t>& shown, std::vector<std::uint32_t>& behind,
                                    std::vector<std::uint32_t>& probe)
{
    auto& core = *static_cast<QLMPlatform::CSdlCore*>(m_pCore);
    shown = ReadScreen(core, kScreenWidth, kScreenHeight);
    // The same scene once more without its texts, for what lies behind them, and once with them in
    // the probe's fill, for where they can be seen.
    QLMFramework::WatchTexts(nullptr);
    QLMFramework::HideTexts(true);
    m_pCore->Gfx_Clear(m_nClearColor);
    m_pEntityManager->Render();
    behind = ReadScreen(core, kScreenWidth, kScreenHeight);
    QLMFramework::HideTexts(false);
    QLMFramework::ProbeTexts(kProbeFill);
    m_pCore->Gfx_Clear(m_nClearColor);
    m_pEntityManager->Render();
    probe = ReadScreen(core, kScreenWidth, kScreenHeight);
    QLMFramework::ProbeTexts(std::nullopt);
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

namespace
{

// The picture, rows top first, as an opaque PNG; the folders on the way are made.
bool WriteScreenshot(const std::string& path, const std::vector<std::uint32_t>& frame)
{
    if (frame.size() != static_cast<std::size_t>(kScreenWidth) * static_cast<std::size_t>(kScreenHeight))
        return false;
    std::vector<std::uint8_t> rgba;
    rgba.reserve(frame.size() * 4);
    for (const std::uint32_t color : frame)
        rgba.insert(rgba.end(), {Channel(color, 16), Channel(color, 8), Channel(color, 0), 0xFF});
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return stbi_write_png(path.c_str(), kScreenWidth, kScreenHeight, 4, rgba.data(), kScreenWidth * 4) != 0;
}

double Linear(std::uint8_t channel)
{
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(std::uint32_t color)
{
    return 0.2126 * Linear(Channel(color, 16)) + 0.7152 * Linear(Channel(color, 8)) +
           0.0722 * Linear(Channel(color, 0));
}

// The pixels of the text's cell, clipped to the screen.
struct SCell
{
    int left, top, right, bottom;
    bool IsEmpty() const { return left >= right || top >= bottom; }
};

SCell CellOf(const QLMFramework::STextDrawn& text)
{
    return {std::max(static_cast<int>(std::floor(text.x1)), 0),
            std::max(static_cast<int>(std::floor(text.y1)), 0),
            std::min(static_cast<int>(std::ceil(text.x2)), kScreenWidth),
            std::min(static_cast<int>(std::ceil(text.y2)), kScreenHeight)};
}

// The part of the cell where the text can be seen: the box round the pixels of the probe in its fill,
// leaving out the cells of the texts drawn after it, whose letters those may be; empty when none is.
// What is drawn over a text after it, a window or a shade, takes the fill away there.
SCell SeenPart(const std::vector<std::uint32_t>& probe, const SCell& cell, const std::vector<SCell>& later)
{
    const auto isLater = [&later](int x, int y)
    {
        return std::any_of(later.begin(), later.end(),
                           [x, y](const SCell& c)
                           { return x >= c.left && x < c.right && y >= c.top && y < c.bottom; });
    };
    SCell part{cell.right, cell.bottom, cell.left, cell.top};
    for (int y = cell.top; y < cell.bottom; ++y)
        for (int x = cell.left; x < cell.right; ++x)
        {
            const auto i = static_cast<std::size_t>(y * kScreenWidth + x);
            if (IsNear(probe[i], kProbeFill) && !isLater(x, y))
                part = {std::min(part.left, x), std::min(part.top, y), std::max(part.right, x + 1),
                        std::max(part.bottom, y + 1)};
        }
    return part;
}

// The colour a text of the alpha shows over the ground.
std::uint32_t Blend(std::uint32_t color, std::uint32_t alpha, std::uint32_t ground)
{
    std::uint32_t blended = 0xFF000000u;
    for (const int shift : {16, 8, 0})
    {
        const std::uint32_t mixed =
            (Channel(color, shift) * alpha + Channel(ground, shift) * (255u - alpha) + 127u) / 255u;
        blended |= mixed << shift;
    }
    return blended;
}

// The mean colour of the picture over the cell.
std::uint32_t MeanColor(const std::vector<std::uint32_t>& picture, const SCell& cell)
{
    double sum[3] = {};
    for (int y = cell.top; y < cell.bottom; ++y)
    {
        for (int x = cell.left; x < cell.right; ++x)
        {
            const std::uint32_t color = picture[static_cast<std::size_t>(y * kScreenWidth + x)];
            for (int c = 0; c < 3; ++c)
                sum[c] += Channel(color, 16 - 8 * c);
        }
    }
    const double count = static_cast<double>(cell.right - cell.left) * (cell.bottom - cell.top);
    std::uint32_t mean = 0xFF000000u;
    for (int c = 0; c < 3; ++c)
        mean |= static_cast<std::uint32_t>(std::lround(sum[c] / count)) << (16 - 8 * c);
    return mean;
}

} // namespace

::testing::AssertionResult DrawnAtOneSize(const std::vector<QLMFramework::STextDrawn>& texts,
                                          const std::vector<std::string>& captions)
{
    ::testing::Message sizes;
    float first = 0.0f;
    bool alike = true;
    for (const std::string& caption : captions)
    {
        const auto drawn =
            std::find_if(texts.begin(), texts.end(),
                         [&caption](const QLMFramework::STextDrawn& text) { return text.text == caption; });
        if (drawn == texts.end())
            return ::testing::AssertionFailure() << "\"" << caption << "\" was not drawn";
        if (caption == captions.front())
            first = drawn->lineHeight;
        alike = alike && std::abs(drawn->lineHeight - first) < 0.01f;
        sizes << " \"" << caption << "\" " << drawn->lineHeight;
    }
    if (alike)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "line heights:" << sizes;
}

int CountTextPixels(const std::vector<std::uint32_t>& shown, const std::vector<std::uint32_t>& behind,
                    int left, int top, int right, int bottom)
{
    int count = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, kScreenHeight); ++y)
        for (int x = std::max(left, 0); x < std::min(right, kScreenWidth); ++x)
        {
            const auto i = static_cast<std::size_t>(y * kScreenWidth + x);
            count += shown[i] != behind[i] ? 1 : 0;
        }
    return count;
}

int CountTextOnRim(const std::vector<std::uint32_t>& shown, const std::vector<std::uint32_t>& behind,
                   int middleX, int halfWidth, int rim, int top, int bottom)
{
    return CountTextPixels(shown, behind, middleX - halfWidth + 1, top, middleX - halfWidth + rim - 2,
                           bottom) +
           CountTextPixels(shown, behind, middleX + halfWidth - rim + 3, top, middleX + halfWidth, bottom);
}

double ContrastRatio(std::uint32_t a, std::uint32_t b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

::testing::AssertionResult TextsReadAndFit(const std::vector<QLMFramework::STextDrawn>& texts,
                                           const std::vector<std::uint32_t>& shown,
                                           const std::vector<std::uint32_t>& behind,
                                           const std::vector<std::uint32_t>& probe)
{
    // A glyph's cell holds its outline too, a few pixels past the ink.
    constexpr float kOutline = 3.0f;
    // A camera that keeps only its picture leaves nothing to judge the texts against.
    const auto pixels = static_cast<std::size_t>(kScreenWidth * kScreenHeight);
    if (behind.size() != pixels || shown.size() != pixels || probe.size() != pixels)
        return ::testing::AssertionFailure() << "no picture of what lies behind the texts";
    std::vector<SCell> later;
    for (const QLMFramework::STextDrawn& text : texts)
        later.push_back(CellOf(text));
    std::ostringstream faults;
    for (const QLMFramework::STextDrawn& text : texts)
    {
        later.erase(later.begin());
        const SCell cell = CellOf(text);
        const std::uint32_t alpha = text.color >> 24;
        if (alpha == 0 || cell.IsEmpty())
            continue;
        // What can be seen of the text is judged against what lies behind that part. A text seen over
        // less than half its cell's width or height lies under a window drawn after it, and no
        // player reads it there.
        const SCell part = SeenPart(probe, cell, later);
        if (part.IsEmpty() || 2 * (part.right - part.left) < cell.right - cell.left ||
            2 * (part.bottom - part.top) < cell.bottom - cell.top)
            continue;
        const double share = CountTextPixels(shown, behind, cell.left, cell.top, cell.right, cell.bottom) /
                             (static_cast<double>(cell.right - cell.left) * (cell.bottom - cell.top));
        const std::uint32_t mean = MeanColor(behind, part);
        const std::uint32_t seen = Blend(text.color, alpha, mean);
        const double ratio = ContrastRatio(seen, mean);
        const double needed = text.lineHeight >= kTitleLineHeight ? 3.0 : 4.5;
        if (ratio < needed)
            faults << "\n  \"" << text.text << "\" in " << std::hex << (seen & 0xFFFFFFu) << " on "
                   << (mean & 0xFFFFFFu) << std::dec << " reads " << std::lround(ratio * 10) / 10.0
                   << ":1, not " << needed << ":1 (" << share << " of its cell shows it)";
        if (text.bBoxed && (text.x1 < text.boxX1 - kOutline || text.x2 > text.boxX2 + kOutline ||
                            (text.boxY2 > text.boxY1 &&
                             (text.y1 < text.boxY1 - kOutline || text.y2 > text.boxY2 + kOutline))))
            faults << "\n  \"" << text.text << "\" covers " << text.x1 << "," << text.y1 << " to " << text.x2
                   << "," << text.y2 << ", past its box " << text.boxX1 << "," << text.boxY1 << " to "
                   << text.boxX2 << "," << text.boxY2;
    }
    if (faults.str().empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "texts that do not read or fit:" << faults.str();
}

::testing::AssertionResult KeepScreenshot(const std::string& file, const SShot& shot)
{
    if (!WriteScreenshot(file, shot.shown))
        return ::testing::AssertionFailure() << "cannot write " << file;
    const std::string verdict = file + ".texts.txt";
    std::filesystem::remove(verdict);
    ::testing::AssertionResult legible = TextsReadAndFit(shot.texts, shot.shown, shot.behind, shot.probe);
    if (!legible)
        std::ofstream(verdict) << legible.message() << "\n";
    return legible << " (" << file << ")";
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
    const std::vector<QLMFramework::STextDrawn> texts = game->m_Texts;
    const std::vector<std::uint32_t> behind = game->m_Behind;
    const std::vector<std::uint32_t> probe = game->m_Probe;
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
    m_LastTexts = texts;
    m_LastShown = frame;
    m_LastBehind = behind;
    m_LastProbe = probe;
    return KeepScreenshot(file, {frame, behind, probe, texts});
}

void CScreenshotTest::TearDown()
{
    ForgetGame();
    QLMFramework::GetGameDataManager().m_sUserFolder = m_sOldUserFolder;
    std::filesystem::current_path(m_OldCwd);
}

} // namespace QLMTest
