#include "support/Screenshot.h"

#include "framework/app/Engine.h"
#include "framework/scene/Entity.h"
#include "framework/scene/EntityManager.h"
#include "framework/sound/AudioManager.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/ResourceManager.h"
#include "minigames/frame/HintMiniGameScreen.h"
#include "minigames/frame/StartHintMiniGameScreen.h"
#include "minigames/match3/Match3Parser.h"
#include "minigames/match3/Match3Screen.h"
#include "minigames/match3/ReplaceField.h"
#include "platform/SdlCore.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <stb_image_write.h>

#include <cstdlib>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

namespace QLMTest
{

namespace
{

// The frame art the windows are drawn on, by texture, and the parts of it inside the wooden rim in
// the art's texels: the parchment or board, and the boards the art lays over its rim for a title or
// a button.
struct SFrameArt
{
    const char* texture;
    std::vector<SScreenArea> inside;
};
const SFrameArt kFrameArts[] = {
    {"WindowOptimal", {{34, 34, 474, 474}}},
    {"HintBG", {{19, 19, 297, 196}}},
    {"WindowMenuGame", {{18, 18, 222, 322}}},
    {"WindowUser", {{28, 44, 750, 524}, {255, 0, 525, 62}, {112, 500, 230, 550}, {310, 530, 480, 584}}},
    {"WindowTools", {{24, 24, 754, 528}, {300, 528, 480, 584}}},
    {"WindowMap", {{33, 38, 774, 542}, {290, 0, 510, 38}, {310, 548, 490, 596}}},
    {"ButtonBuildScreen", {{11, 11, 187, 111}, {10, 117, 190, 142}}},
    {"BilletFamily", {{3, 3, 145, 54}}},
};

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

// The window's frame the quad draws, or nothing for any other picture. Frames are drawn upright, so
// the quad's first corner is the top left of its texels and its third the bottom right.
std::optional<SFrameDrawn> FrameOf(const SQuad& quad, const QLMFramework::ResourceManager& resources,
                                   const QLMPlatform::CCore& core)
{
    for (const SFrameArt& art : kFrameArts)
    {
        const ResDesc* texture = resources.FindDescriptor(RES_TEXTURE, art.texture);
        if (!texture || !texture->IsMade() || texture->handle != quad.tex)
            continue;
        const SVertex &a = quad.v[0], &b = quad.v[2];
        const auto width = static_cast<float>(core.Texture_GetWidth(quad.tex));
        const auto height = static_cast<float>(core.Texture_GetHeight(quad.tex));
        const float u1 = a.tx * width, v1 = a.ty * height, u2 = b.tx * width, v2 = b.ty * height;
        if (u1 == u2 || v1 == v2)
            return std::nullopt;
        const auto x = [&](float u) { return a.x + (u - u1) / (u2 - u1) * (b.x - a.x); };
        const auto y = [&](float v) { return a.y + (v - v1) / (v2 - v1) * (b.y - a.y); };
        SFrameDrawn frame{art.texture,
                          {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)},
                          {},
                          0};
        // A frame drawn in part (a strip of its texels) keeps what of each part it shows.
        for (const SScreenArea& area : art.inside)
        {
            const SScreenArea shown{std::max(std::min(x(area.x1), x(area.x2)), frame.drawn.x1),
                                    std::max(std::min(y(area.y1), y(area.y2)), frame.drawn.y1),
                                    std::min(std::max(x(area.x1), x(area.x2)), frame.drawn.x2),
                                    std::min(std::max(y(area.y1), y(area.y2)), frame.drawn.y2)};
            if (shown.x1 < shown.x2 && shown.y1 < shown.y2)
                frame.inside.push_back(shown);
        }
        return frame;
    }
    return std::nullopt;
}

// The texts drawn in the probe's fill whose pixels are not read yet, by their place among the texts
// and their cell, and the pixels read so far.
struct SInking
{
    std::vector<std::pair<std::size_t, SCell>> pending;
    std::vector<bool> filled;
    InkedPixels inked;

    // Each pending text takes the pixels of its cell in the probe's fill in the picture that no
    // earlier text took.
    void Read(const std::vector<std::uint32_t>& picture)
    {
        for (const auto& [index, cell] : pending)
        {
            for (int y = cell.top; y < cell.bottom; ++y)
                for (int x = cell.left; x < cell.right; ++x)
                {
                    const auto i = static_cast<std::size_t>(y * kScreenWidth + x);
                    if (!filled[i] && IsNear(picture[i], kProbeFill))
                    {
                        filled[i] = true;
                        inked[index].push_back(i);
                    }
                }
        }
        pending.clear();
    }
    // Whether the box covers a pending text's cell.
    bool Covers(const SScreenArea& area) const
    {
        return std::any_of(pending.begin(), pending.end(),
                           [&area](const auto& text)
                           {
                               const SCell& c = text.second;
                               return area.x1 < static_cast<float>(c.right) &&
                                      area.x2 > static_cast<float>(c.left) &&
                                      area.y1 < static_cast<float>(c.bottom) &&
                                      area.y2 > static_cast<float>(c.top);
                           });
    }
};

} // namespace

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
    QLMFramework::WatchSprites(nullptr);
}

void CScreenshotCamera::WatchPicture()
{
    m_Texts.clear();
    m_TextLayers.clear();
    m_Frames.clear();
    QLMFramework::WatchTexts(
        [this](const QLMFramework::STextDrawn& text)
        {
            m_Texts.push_back(text);
            QLMFramework::CEntity* drawing = m_pEntityManager ? m_pEntityManager->GetActiveEntity() : nullptr;
            m_TextLayers.push_back(drawing ? drawing->GetWorldLayer() : 0.0f);
        });
    QLMFramework::WatchSprites(
        [this](const SQuad& quad)
        {
            if (!m_pResourceManager || !m_pCore)
                return;
            if (std::optional<SFrameDrawn> frame = FrameOf(quad, *m_pResourceManager, *m_pCore))
            {
                frame->textsBefore = m_Texts.size();
                m_Frames.push_back(std::move(*frame));
            }
        });
}

void CDrawWatchingCore::Gfx_RenderQuad(const SQuad* quad)
{
    if (m_BeforeDraw)
    {
        SScreenArea area{quad->v[0].x, quad->v[0].y, quad->v[0].x, quad->v[0].y};
        for (const SVertex& v : quad->v)
            area = {std::min(area.x1, v.x), std::min(area.y1, v.y), std::max(area.x2, v.x),
                    std::max(area.y2, v.y)};
        m_BeforeDraw(area);
    }
    CSdlCore::Gfx_RenderQuad(quad);
}

void CDrawWatchingCore::Gfx_RenderLine(float x1, float y1, float x2, float y2, std::uint32_t color, float z)
{
    // A line is a pixel wide.
    if (m_BeforeDraw)
        m_BeforeDraw({std::min(x1, x2) - 1.0f, std::min(y1, y2) - 1.0f, std::max(x1, x2) + 1.0f,
                      std::max(y1, y2) + 1.0f});
    CSdlCore::Gfx_RenderLine(x1, y1, x2, y2, color, z);
}

CScreenshotCamera::CScreenshotCamera()
{
    m_OpenAudioDevice = CSteppedAudio::Open;
    m_CreateCore = [] { return new CDrawWatchingCore(); };
}

bool CScreenshotCamera::OnFrame(float dt)
{
    CGameApp::OnFrame(dt);
    // Sounds play in real time: the core's frame time, not the game's scaled dt.
    m_Audio.Mix(m_pAudioManager->GetDevice().get(), m_pCore->Timer_GetDelta());
    // The texts and frames of the next picture, until one was kept.
    if (m_Frame.empty())
        WatchPicture();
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
        ReadPicture(m_Frame, m_Behind, m_Probe, m_Inked);
        m_bQuit = true;
    }
    if (m_nPictures >= kMaxPictures || (m_bOpened && !m_bStaged))
        m_bQuit = true;
    return false;
}

SShot CScreenshotCamera::ReadShot()
{
    SShot shot;
    ReadPicture(shot.shown, shot.behind, shot.probe, shot.inked);
    shot.texts = m_Texts;
    shot.frames = m_Frames;
    return shot;
}

void CScreenshotCamera::ReadPicture(std::vector<std::uint32_t>& shown, std::vector<std::uint32_t>& behind,
                                    std::vector<std::uint32_t>& probe, InkedPixels& inked)
{
    auto& core = *static_cast<QLMPlatform::CSdlCore*>(m_pCore);
    shown = ReadScreen(core, kScreenWidth, kScreenHeight);
    // The same scene once more without its texts, for what lies behind them, and once with them in
    // the probe's fill, for where they can be seen and what each filled before anything drawn after
    // it covered it.
    QLMFramework::WatchTexts(nullptr);
    QLMFramework::WatchSprites(nullptr);
    QLMFramework::HideTexts(true);
    m_pCore->Gfx_Clear(m_nClearColor);
    m_pEntityManager->Render();
    behind = ReadScreen(core, kScreenWidth, kScreenHeight);
    QLMFramework::HideTexts(false);
    QLMFramework::ProbeTexts(kProbeFill);
    // A text's pixels are read once something is about to be drawn over its cell, or else from the
    // finished probe: far fewer reads than one a text.
    auto* watching = dynamic_cast<CDrawWatchingCore*>(m_pCore);
    SInking inking{{}, std::vector<bool>(behind.size()), {}};
    QLMFramework::WatchTexts(
        [&inking](const QLMFramework::STextDrawn& text)
        {
            inking.inked.emplace_back();
            const SCell cell = CellOf(text);
            // Texts of no alpha are not judged.
            if (text.color >> 24 != 0 && !cell.IsEmpty())
                inking.pending.emplace_back(inking.inked.size() - 1, cell);
        });
    if (watching)
        watching->m_BeforeDraw = [&inking, &core](const SScreenArea& area)
        {
            if (inking.Covers(area))
                inking.Read(ReadScreen(core, kScreenWidth, kScreenHeight));
        };
    m_pCore->Gfx_Clear(m_nClearColor);
    m_pEntityManager->Render();
    probe = ReadScreen(core, kScreenWidth, kScreenHeight);
    inking.Read(probe);
    if (watching)
        watching->m_BeforeDraw = nullptr;
    QLMFramework::WatchTexts(nullptr);
    QLMFramework::ProbeTexts(std::nullopt);
    inked = watching ? std::move(inking.inked) : InkedPixels();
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

// The box round the pixels a text's glyphs filled, and what of them a player sees, left out the pixels
// of the later texts' cells, whose letters those may be: how many they filled as they were drawn, how
// many of those were covered by what was drawn after them (a board, a shade, a leaf) other than a
// window opened over the text, which hides what lies behind it, and the contrast ratio against the
// ground under it of each pixel that still shows, with where it is.
struct SGlyphsSeen
{
    std::size_t inked = 0, covered = 0;
    SCell ink{kScreenWidth, kScreenHeight, 0, 0};
    std::vector<std::pair<double, std::size_t>> ratios;
};

SGlyphsSeen GlyphsSeen(const std::vector<std::size_t>& pixels, const std::vector<SCell>& later,
                       const std::vector<SScreenArea>& windows, const std::vector<std::uint32_t>& shown,
                       const std::vector<std::uint32_t>& behind, const std::vector<std::uint32_t>& probe)
{
    SGlyphsSeen seen;
    for (const std::size_t i : pixels)
    {
        const int x = static_cast<int>(i % kScreenWidth), y = static_cast<int>(i / kScreenWidth);
        seen.ink = {std::min(seen.ink.left, x), std::min(seen.ink.top, y), std::max(seen.ink.right, x + 1),
                    std::max(seen.ink.bottom, y + 1)};
        if (std::any_of(later.begin(), later.end(),
                        [x, y](const SCell& c)
                        { return x >= c.left && x < c.right && y >= c.top && y < c.bottom; }))
            continue;
        ++seen.inked;
        const auto fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
        if (IsNear(probe[i], kProbeFill))
            seen.ratios.emplace_back(ContrastRatio(shown[i], behind[i]), i);
        else if (std::none_of(windows.begin(), windows.end(),
                              [fx, fy](const SScreenArea& w)
                              { return fx >= w.x1 && fx < w.x2 && fy >= w.y1 && fy < w.y2; }))
            ++seen.covered;
    }
    return seen;
}

// The frame the text was drawn on: the last one drawn before it whose box holds the text's middle.
const SFrameDrawn* FrameUnder(const std::vector<SFrameDrawn>& frames, std::size_t textsBefore,
                              const QLMFramework::STextDrawn& text)
{
    const float x = (text.x1 + text.x2) / 2.0f, y = (text.y1 + text.y2) / 2.0f;
    const SFrameDrawn* under = nullptr;
    for (const SFrameDrawn& frame : frames)
    {
        if (frame.textsBefore <= textsBefore && x >= frame.drawn.x1 && x < frame.drawn.x2 &&
            y >= frame.drawn.y1 && y < frame.drawn.y2)
            under = &frame;
    }
    return under;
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
                                           const std::vector<std::uint32_t>& probe, const InkedPixels& inked,
                                           const std::vector<SFrameDrawn>& frames)
{
    // The letters' outline lies a few pixels past their fill.
    constexpr float kOutline = 3.0f;
    // A text that loses more than one pixel in this many to what is drawn over it, other than a
    // window opened over it, is covered in part.
    constexpr std::size_t kFewCovered = 20;
    // A camera that keeps only its picture leaves nothing to judge the texts against.
    const auto pixels = static_cast<std::size_t>(kScreenWidth * kScreenHeight);
    if (behind.size() != pixels || shown.size() != pixels || probe.size() != pixels)
        return ::testing::AssertionFailure() << "no picture of what lies behind the texts";
    if (inked.size() != texts.size())
        return ::testing::AssertionFailure()
               << "the pixels filled by " << inked.size() << " texts, not " << texts.size();
    std::ostringstream faults;
    for (std::size_t index = 0; index < texts.size(); ++index)
    {
        const QLMFramework::STextDrawn& text = texts[index];
        const SCell cell = CellOf(text);
        const std::uint32_t alpha = text.color >> 24;
        if (alpha == 0 || cell.IsEmpty())
            continue;
        std::vector<SCell> later;
        for (std::size_t next = index + 1; next < texts.size(); ++next)
        {
            const SCell c = CellOf(texts[next]);
            if (c.left < cell.right && cell.left < c.right && c.top < cell.bottom && cell.top < c.bottom)
                later.push_back(c);
        }
        std::vector<SScreenArea> windows;
        for (const SFrameDrawn& frame : frames)
        {
            if (frame.textsBefore > index)
                windows.push_back(frame.drawn);
        }
        SGlyphsSeen seen = GlyphsSeen(inked[index], later, windows, shown, behind, probe);
        if (seen.ratios.empty())
            continue;
        if (seen.covered * kFewCovered > seen.inked)
            faults << "\n  \"" << text.text << "\" is covered in part: " << seen.covered << " of its "
                   << seen.inked << " pixels lie under what is drawn after it";
        // Three in four of the pixels that show must stand apart from the ground under them: the
        // pixel at the lowest quarter of the ratios decides.
        const auto decisive = seen.ratios.begin() + static_cast<std::ptrdiff_t>(seen.ratios.size() / 4);
        std::nth_element(seen.ratios.begin(), decisive, seen.ratios.end());
        const double needed = text.lineHeight >= kTitleLineHeight ? 3.0 : 4.5;
        if (decisive->first < needed)
        {
            const auto reading = std::count_if(seen.ratios.begin(), seen.ratios.end(),
                                               [needed](const auto& pixel) { return pixel.first >= needed; });
            faults << "\n  \"" << text.text << "\" in " << std::hex << (shown[decisive->second] & 0xFFFFFFu)
                   << " on " << (behind[decisive->second] & 0xFFFFFFu) << std::dec << " reads "
                   << std::lround(decisive->first * 10) / 10.0 << ":1, not " << needed << ":1 (" << reading
                   << " of its " << seen.ratios.size() << " pixels seen do)";
        }
        // The letters, not the cells round them, which reach well past the ink, stay in their box and
        // on their frame.
        const SCell& ink = seen.ink;
        if (text.bBoxed && (ink.left < text.boxX1 - kOutline || ink.right > text.boxX2 + kOutline ||
                            (text.boxY2 > text.boxY1 &&
                             (ink.top < text.boxY1 - kOutline || ink.bottom > text.boxY2 + kOutline))))
            faults << "\n  \"" << text.text << "\" is written from " << ink.left << "," << ink.top << " to "
                   << ink.right << "," << ink.bottom << ", past its box " << text.boxX1 << "," << text.boxY1
                   << " to " << text.boxX2 << "," << text.boxY2;
        const auto holds = [&ink](const SScreenArea& area)
        {
            return ink.left >= area.x1 - kOutline && ink.right <= area.x2 + kOutline &&
                   ink.top >= area.y1 - kOutline && ink.bottom <= area.y2 + kOutline;
        };
        if (const SFrameDrawn* frame = FrameUnder(frames, index, text);
            frame && std::none_of(frame->inside.begin(), frame->inside.end(), holds))
        {
            faults << "\n  \"" << text.text << "\" is written from " << ink.left << "," << ink.top << " to "
                   << ink.right << "," << ink.bottom << ", over the rim of its frame " << frame->art
                   << " (inside it:";
            for (const SScreenArea& area : frame->inside)
                faults << " " << area.x1 << "," << area.y1 << " to " << area.x2 << "," << area.y2;
            faults << ")";
        }
    }
    if (faults.str().empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "texts that do not read or fit:" << faults.str();
}

std::string WhereToKeep(const std::string& file)
{
    const char* folder = std::getenv(kScreenshotFolderVariable);
    if (!folder || *folder == '\0')
        return file;
    const std::filesystem::path relative =
        std::filesystem::path(file).lexically_relative(VELMORIN_SCREENSHOT_DIR);
    const bool inside = !relative.empty() && *relative.begin() != "..";
    return (std::filesystem::path(folder) / (inside ? relative : std::filesystem::path(file).filename()))
        .string();
}

::testing::AssertionResult KeepScreenshot(const std::string& file, const SShot& shot)
{
    const std::string kept = WhereToKeep(file);
    if (!WriteScreenshot(kept, shot.shown))
        return ::testing::AssertionFailure() << "cannot write " << kept;
    const std::string verdict = kept + ".texts.txt";
    std::filesystem::remove(verdict);
    ::testing::AssertionResult legible =
        TextsReadAndFit(shot.texts, shot.shown, shot.behind, shot.probe, shot.inked, shot.frames);
    if (!legible)
        std::ofstream(verdict) << legible.message() << "\n";
    return legible << " (" << kept << ")";
}

void CScreenshotTest::SetUp()
{
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    m_OldCwd = std::filesystem::current_path();
    std::filesystem::current_path(VELMORIN_GAME_DIR);
    m_sOldUserFolder = QLMFramework::GetGameDataManager().m_sUserFolder;
}

CBoardLessonCamera::CBoardLessonCamera(std::int32_t level, std::int32_t hint,
                                       std::function<void(QLMFramework::CReplaceField&)> prepare)
    : m_nLevel(level), m_nHint(hint), m_Prepare(std::move(prepare))
{
}

bool CBoardLessonCamera::OnFrame(float dt)
{
    QLMFramework::CReplaceField* field = m_pScreen ? m_pScreen->GetField() : nullptr;
    if (field && m_Prepare && field->IsPlaying())
    {
        m_Prepare(*field);
        m_Prepare = nullptr;
    }
    return CScreenshotCamera::OnFrame(dt);
}

bool CBoardLessonCamera::Stage()
{
    if (!SkipToPlayer(*this))
        return false;
    QLMFramework::SPlayerProfile* profile = QLMFramework::GetGameDataManager().GetActiveProfile();
    profile->use_hint = true;
    QLMFramework::SLevelProgress* progress = profile->GetLevelProgress(QLMFramework::MAGIC_PLACE_REPLACE);
    progress->VecHint.clear();
    progress->AddHint(static_cast<QLMFramework::EHint>(m_nHint));
    m_pScreen = QLMFramework::OpenMatch3Level(m_nLevel);
    return m_pScreen && m_pScreen->GetField();
}

bool CBoardLessonCamera::IsReadyToKeep()
{
    m_pHint = ShownOnTop<QLMFramework::CHintMiniGameScreen>(*m_pEntityManager);
    return m_pHint && CScreenshotCamera::IsReadyToKeep();
}

CRulesCamera::CRulesCamera(std::int32_t miniGame, std::function<QLMFramework::CEntity*()> open)
    : m_nMiniGame(miniGame), m_Open(std::move(open))
{
}

bool CRulesCamera::Stage()
{
    if (!SkipToPlayer(*this))
        return false;
    QLMFramework::GetGameDataManager().GetActiveProfile()->GetLevelProgress(m_nMiniGame)->hint = true;
    m_pEntityManager->AddEntity(m_Open());
    return true;
}

bool CRulesCamera::IsReadyToKeep()
{
    m_pRules = ShownOnTop<QLMFramework::CStartHintMiniGameScreen>(*m_pEntityManager);
    return m_pRules && CScreenshotCamera::IsReadyToKeep();
}

::testing::AssertionResult CScreenshotTest::TheTextReadsAndFits(const std::string& part) const
{
    std::vector<QLMFramework::STextDrawn> drawn;
    InkedPixels inked;
    for (std::size_t i = 0; i < m_LastTexts.size(); ++i)
    {
        if (m_LastTexts[i].text.find(part) != std::string::npos)
        {
            drawn.push_back(m_LastTexts[i]);
            inked.push_back(m_LastInked[i]);
        }
    }
    if (drawn.size() != 1)
        return ::testing::AssertionFailure() << drawn.size() << " texts hold \"" << part << "\"";
    return TextsReadAndFit(drawn, m_LastShown, m_LastBehind, m_LastProbe, inked);
}

::testing::AssertionResult CScreenshotTest::Shoot(CScreenshotCamera* game, const std::string& file,
                                                  std::vector<std::uint32_t>& frame,
                                                  const std::function<void()>& keep)
{
    // The C library's generator was seeded from the time as the game was made, and the core's is
    // seeded from its clock as the game runs: with the frames stepped by a fixed time, that clock is
    // the game's own.
    std::srand(kScreenshotSeed);
    const bool started = game->Init();
    if (started)
    {
        static_cast<QLMPlatform::CSdlCore*>(game->m_pCore)->SetFrameDelta(kScreenshotFrameSeconds);
        game->Run();
    }
    const bool staged = game->m_bStaged;
    const int pictures = game->m_nPictures;
    frame = game->m_Frame;
    const std::vector<QLMFramework::STextDrawn> texts = game->m_Texts;
    const std::vector<SFrameDrawn> frames = game->m_Frames;
    const std::vector<std::uint32_t> behind = game->m_Behind;
    const std::vector<std::uint32_t> probe = game->m_Probe;
    const InkedPixels inked = game->m_Inked;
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
    m_LastInked = inked;
    return KeepScreenshot(file, {frame, behind, probe, inked, texts, frames});
}

void CScreenshotTest::TearDown()
{
    ForgetGame();
    QLMFramework::GetGameDataManager().m_sUserFolder = m_sOldUserFolder;
    std::filesystem::current_path(m_OldCwd);
}

} // namespace QLMTest
