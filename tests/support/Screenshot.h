#pragma once

#include "framework/app/GameApp.h"
#include "framework/scene/EntityManager.h"
#include "kit/TextWatch.h"
#include "platform/SdlCore.h"
#include "support/GameStart.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Pictures read back from the real core: written to the build folder to be looked at, and
// checked by colour rather than pixel for pixel, since the art may be repainted.
namespace QLMFramework
{
class CEngine;
class CEntity;
class CHintMiniGameScreen;
class CMatch3Screen;
class CReplaceField;
class CStartHintMiniGameScreen;
class CTerrainEntity;
class CTerrainScreen;
} // namespace QLMFramework

namespace QLMTest
{

// The game window's size.
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// One byte of an ARGB colour: 16 red, 8 green, 0 blue.
inline std::uint8_t Channel(std::uint32_t color, int shift)
{
    return static_cast<std::uint8_t>((color >> shift) & 0xFFu);
}

inline bool IsWhite(std::uint32_t color)
{
    return Channel(color, 16) > 225 && Channel(color, 8) > 225 && Channel(color, 0) > 225;
}

// Within a few steps of the RGB colour on each channel: a text's colour where its glyph is solid;
// the glyph's edges blend into what lies behind.
inline bool IsNear(std::uint32_t color, std::uint32_t rgb)
{
    for (const int shift : {16, 8, 0})
    {
        if (std::abs(Channel(color, shift) - Channel(rgb, shift)) > 24)
            return false;
    }
    return true;
}

// The dark brown ink of the texts on the parchment and the light buttons, far darker than the
// parchment and browner than the twigs' green.
inline bool IsInk(std::uint32_t color)
{
    const int red = Channel(color, 16), green = Channel(color, 8), blue = Channel(color, 0);
    return red < 120 && green < 90 && blue < 60 && red > green && green >= blue;
}

// The pixels of the box, clipped to the screen, that are of the kind.
inline int CountWhere(const std::vector<std::uint32_t>& frame, int left, int top, int right, int bottom,
                      bool (*kind)(std::uint32_t))
{
    int count = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, kScreenHeight); ++y)
    {
        for (int x = std::max(left, 0); x < std::min(right, kScreenWidth); ++x)
            count += kind(frame[static_cast<std::size_t>(y * kScreenWidth + x)]) ? 1 : 0;
    }
    return count;
}

// The white pixels of the box: a picture missing from the art shows as a white square.
inline int CountWhite(const std::vector<std::uint32_t>& frame, int left, int top, int right, int bottom)
{
    return CountWhere(frame, left, top, right, bottom, IsWhite);
}

// The pixels of the box written in the dark ink.
inline int CountInk(const std::vector<std::uint32_t>& frame, int left, int top, int right, int bottom)
{
    return CountWhere(frame, left, top, right, bottom, IsInk);
}

// A point of the screen, in pixels.
struct SScreenPoint
{
    int x = 0;
    int y = 0;
};

// Where the entity is drawn on the screen, cut to whole pixels.
SScreenPoint ScreenPointOf(QLMFramework::CEntity& entity);

// What the core's window shows, rows top first.
std::vector<std::uint32_t> ReadScreen(QLMPlatform::CSdlCore& core, int width, int height);

// The colour is clearly coloured and its red, green and blue rank as the tint's do: the tint shows
// through whatever shading the art adds.
::testing::AssertionResult HasHueOf(std::uint32_t color, std::uint32_t tint);

// The contrast ratio of two colours by their relative luminance, (L1 + 0.05) / (L2 + 0.05) with the
// lighter one above, from 1 (alike) to 21 (black on white).
double ContrastRatio(std::uint32_t a, std::uint32_t b);
// A part of the screen, in pixels.
struct SScreenArea
{
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
};
// A window's frame as it was drawn: the box its picture covers, the parts of that inside the frame's
// wooden rim (its parchment or board, and the boards its art lays over the rim for a title or a
// button) and how many texts of the picture were drawn before it.
struct SFrameDrawn
{
    std::string art;
    SScreenArea drawn;
    std::vector<SScreenArea> inside;
    std::size_t textsBefore = 0;
};

// Every text of the picture reads and fits. A text reads when the pixels its glyphs show stand apart
// from the ground under them, the picture drawn again without the texts: three in four of them reach
// a contrast ratio of 4.5:1, or 3:1 for a title (a line of kTitleLineHeight pixels or more), so a text
// drawn fainter than its colour, or on a ground as busy as its letters, fails whatever colour it was
// given. Where the glyphs show comes from the pixels each text filled in the probe's fill as it was
// drawn (see InkedPixels) that are still in the fill in the probe, the picture drawn with every text
// so: a text of its ground's colour is judged, not taken for covered. A text hidden (under a window,
// or a shade that dims it) is not judged; one covered in part by what is drawn after it (a board, a
// leaf) fails, as a player would read half a word there, but not where a window opened over it (a
// frame drawn after it) covers it: what lies behind a window is not the player's to read. The pixels
// of later texts' cells, whose letters those may be, and texts of no alpha are not judged. The
// letters of a text laid out in a box stay inside it (a box of no height only wraps, so only its
// sides bound the text); those of a text drawn on a window's frame stay inside the frame's rim: the
// frame is the last one drawn before the text whose box holds the middle of the text, and a text
// drawn on no frame (on the island, the menu) is not bound so. The failure names each text that does
// not read or fit.
constexpr float kTitleLineHeight = 30.0f;
// The fill of the probe: a colour no art of the game uses.
constexpr std::uint32_t kProbeFill = 0xFFFF00FFu;
// For each text, in the order drawn, the pixels its glyphs filled in the probe's fill the moment they
// were drawn, before what is drawn after them could cover them, as indices into the picture; a pixel
// an earlier text had filled stays the earlier one's.
using InkedPixels = std::vector<std::vector<std::size_t>>;
::testing::AssertionResult TextsReadAndFit(const std::vector<QLMFramework::STextDrawn>& texts,
                                           const std::vector<std::uint32_t>& shown,
                                           const std::vector<std::uint32_t>& behind,
                                           const std::vector<std::uint32_t>& probe, const InkedPixels& inked,
                                           const std::vector<SFrameDrawn>& frames = {});
// The captions, each found once among the texts drawn, were drawn at one size: neighbouring
// buttons of a window show their captions alike. Fails naming a caption not drawn or its size.
::testing::AssertionResult DrawnAtOneSize(const std::vector<QLMFramework::STextDrawn>& texts,
                                          const std::vector<std::string>& captions);
// The pixels of the box where a text shows: where the picture differs from the same picture drawn
// without its texts. Found so by place, a letter cannot be taken for art of its colour.
int CountTextPixels(const std::vector<std::uint32_t>& shown, const std::vector<std::uint32_t>& behind,
                    int left, int top, int right, int bottom);
// The text pixels on the wooden rim of a frame centred on the column, between the rows: the rim's
// columns on both sides, the outermost pixel and the inner two left out for the art's blending.
int CountTextOnRim(const std::vector<std::uint32_t>& shown, const std::vector<std::uint32_t>& behind,
                   int middleX, int halfWidth, int rim, int top, int bottom);

// The window's core, telling a watcher the box of every quad and line before it is drawn: a camera
// reads what a text drew before anything drawn after it covers it, and only then.
class CDrawWatchingCore : public QLMPlatform::CSdlCore
{
public:
    void Gfx_RenderQuad(const SQuad* quad) override;
    void Gfx_RenderLine(float x1, float y1, float x2, float y2, std::uint32_t color, float z) override;

    // Empty while nothing watches.
    std::function<void(const SScreenArea&)> m_BeforeDraw;
};

// One picture a camera kept: what it showed, the same drawn without its texts and with its texts in
// the probe's fill, what each text filled as it was drawn, the texts and the windows' frames.
struct SShot
{
    std::vector<std::uint32_t> shown, behind, probe;
    InkedPixels inked;
    std::vector<QLMFramework::STextDrawn> texts;
    std::vector<SFrameDrawn> frames;
};
// The environment variable that names another folder for the pictures, in place of the build's
// screenshots folder: two runs of a test keep their pictures apart to be compared.
constexpr const char* kScreenshotFolderVariable = "VELMORIN_SCREENSHOT_FOLDER";
// Where the picture meant for the file is written: the file itself, or the same place under the
// folder the variable names (a file outside the screenshots folder goes to its top).
std::string WhereToKeep(const std::string& file);
// Every picture of the tests passes here: written where it is kept (see WhereToKeep) as an opaque
// PNG (the folders on the way are made), and judged by TextsReadAndFit. Fails when it cannot be
// written or a text does not read or fit; the texts that do not are also written beside it, as
// <file>.texts.txt.
::testing::AssertionResult KeepScreenshot(const std::string& file, const SShot& shot);

// The screen on top of the stack when it is of that type and fully faded in; null otherwise.
template <class T> T* ShownOnTop(QLMFramework::EntityManager& manager)
{
    const auto& stack = manager.GetScreenStack();
    T* top = stack.empty() ? nullptr : dynamic_cast<T*>(stack.back());
    return top && top->GetWorldAlpha() == 1.0f ? top : nullptr;
}

// The game time every frame of a screenshot moves the game on by, as on a player's machine at 60
// frames a second, and the seed the C library's generator starts from.
constexpr float kScreenshotFrameSeconds = 1.0f / 60.0f;
constexpr unsigned kScreenshotSeed = 7;

// The game on the real core, for one picture: on its first frame it lays out its scene, and once
// the scene is ready to be kept the screen is read back and the game quits. A scene that cannot be
// laid out ends the run at once; a run gives up after a thousand pictures. Its sound plays on the
// stepped device, each frame mixing the core's frame time.
class CScreenshotCamera : public QLMFramework::CGameApp
{
public:
    CScreenshotCamera();
    bool OnFrame(float dt) override;
    bool OnRender() override;

    ~CScreenshotCamera() override;

    // 0xFFRRGGBB, row by row from the top; empty until it was read.
    std::vector<std::uint32_t> m_Frame;
    // The same picture drawn again without its texts and with them in the probe's fill, what each
    // text filled as it was drawn, and the texts it drew.
    std::vector<std::uint32_t> m_Behind, m_Probe;
    InkedPixels m_Inked;
    std::vector<QLMFramework::STextDrawn> m_Texts;
    // The layer of what drew each of the texts.
    std::vector<float> m_TextLayers;
    std::vector<SFrameDrawn> m_Frames;
    int m_nPictures = 0;
    bool m_bStaged = false;

protected:
    // False when the scene cannot be laid out.
    virtual bool Stage() = 0;
    // Whether the picture just drawn is the one to keep: by default the third with the scene laid,
    // so that everything has been drawn a few times.
    virtual bool IsReadyToKeep();
    // Reads the picture just drawn, then draws the scene again without its texts and reads what lies
    // behind them, and once more with the texts in the probe's fill, reading what each text filled
    // before anything is drawn over it. The texts and frames of the picture are in m_Texts and
    // m_Frames; they are watched again from the next frame for as long as no picture was kept. The
    // camera's core is a CDrawWatchingCore; on any other no text's pixels are read, and the check
    // fails.
    void ReadPicture(std::vector<std::uint32_t>& shown, std::vector<std::uint32_t>& behind,
                     std::vector<std::uint32_t>& probe, InkedPixels& inked);
    // The picture just drawn, what lies behind its texts and the texts, for a camera that keeps more
    // than one.
    SShot ReadShot();
    // The player's game on the starting island, fully faded in, with both random generators seeded
    // again as it opens, so the island does not hang on what the way to it drew; null when it cannot
    // be opened.
    QLMFramework::CTerrainEntity* OpenStartingIsland();
    // The same island as a new game starts it: the stock filled, a shaman named after the player.
    QLMFramework::CTerrainEntity* OpenNewGameIsland();

private:
    // Watches the texts and the windows' frames of the next picture.
    void WatchPicture();

    bool m_bOpened = false;
    int m_nShownPictures = 0;
    CSteppedAudio m_Audio;
};

// A game's screen opened for a player who meets the game the first time, kept once its rules stand
// fully shown on top of it.
class CRulesCamera : public CScreenshotCamera
{
public:
    // Open makes the game's screen, which the camera hands to the entity manager.
    CRulesCamera(std::int32_t miniGame, std::function<QLMFramework::CEntity*()> open);

    QLMFramework::CStartHintMiniGameScreen* m_pRules = nullptr;

protected:
    bool Stage() override;
    bool IsReadyToKeep() override;

private:
    std::int32_t m_nMiniGame;
    std::function<QLMFramework::CEntity*()> m_Open;
};

// A match-three level opened with one of its board's lessons the only one due, kept once the lesson
// has faded in over the settled board. Prepare, if given, acts on the field once it plays, before
// the lesson comes.
class CBoardLessonCamera : public CScreenshotCamera
{
public:
    CBoardLessonCamera(std::int32_t level, std::int32_t hint,
                       std::function<void(QLMFramework::CReplaceField&)> prepare = nullptr);

    bool OnFrame(float dt) override;

    QLMFramework::CMatch3Screen* m_pScreen = nullptr;
    QLMFramework::CHintMiniGameScreen* m_pHint = nullptr;

protected:
    bool Stage() override;
    bool IsReadyToKeep() override;

private:
    std::int32_t m_nLevel;
    std::int32_t m_nHint;
    std::function<void(QLMFramework::CReplaceField&)> m_Prepare;
};

// Each test runs the game from the build's game folder in a home of its own; what a game leaves in
// the process is cleared after it, so the next starts as in a new process.
class CScreenshotTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the camera until it has kept its picture, lets keep copy what the test reads of the game,
    // deletes the game and keeps the picture in the file (see KeepScreenshot). Fails when the game did
    // not start, the scene could not be laid out, no whole picture was kept or one of its texts does
    // not read or fit. One seed, one frame time, one game: from its first frame the game is stepped
    // by kScreenshotFrameSeconds (a camera may set another) and both random generators are seeded
    // alike, so every run keeps the same picture.
    ::testing::AssertionResult Shoot(CScreenshotCamera* game, const std::string& file,
                                     std::vector<std::uint32_t>& frame,
                                     const std::function<void()>& keep = nullptr);

    // The one text of the last picture that holds the part, read and inside its frame.
    ::testing::AssertionResult TheTextReadsAndFits(const std::string& part) const;

    // Made first, so the game's per-user folder lies inside it.
    CTempFolder m_Home;
    std::vector<QLMFramework::STextDrawn> m_LastTexts;
    std::vector<std::uint32_t> m_LastShown;
    std::vector<std::uint32_t> m_LastBehind;
    std::vector<std::uint32_t> m_LastProbe;
    InkedPixels m_LastInked;
    std::filesystem::path m_OldCwd;
    std::string m_sOldUserFolder;
};

} // namespace QLMTest
