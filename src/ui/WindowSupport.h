#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QLMFramework
{

class CButtonListener;
class CEntity;
class CFont;
class CHumanEntity;
class CMyButtonEntity;
class CScreenEntity;
class CSprite;
class CTerrainEntity;
class CWindowEntity;

// What the in-game windows share: colours, fonts, texts and sprites by name, sounds, their push
// buttons, and the way they reach the running game's world and people.

// The alpha byte is trunc(alpha x factor), kept within the byte.
std::uint32_t ColorWithAlpha(float alpha, std::uint32_t rgb = 0x00FFFFFFu, float factor = 255.0f);

// The messages' pink, darkened to plum so that it reads on the cream parchment and the victory band.
constexpr std::uint32_t kParchmentAccentInk = 0x007A1F6Eu;

// Cut toward zero; amounts read from files may be anything, so the result stays within an int
// (and is 0 for a value that is not a number).
int TruncToInt(float value);

// The registry's font, or null.
CFont* GetWindowFont(const std::string& name);
// The string table's text, or an empty text for a missing key or table.
std::string GetWindowText(const std::string& key);
// The resource manager's sprite, or null.
CSprite* GetWindowSprite(const std::string& name);
// Not looping; nothing while the game runs silent.
void PlayWindowSound(const std::string& name);
// The windows' own music, faded in.
void PlayWindowMusic();

// Draws a text in a shared font at that scale and colour, then puts the scale back to 1.
void PrintText(CFont& font, float x, float y, int align, float scale, std::uint32_t color,
               std::string_view text);

// A level screen's picture: the named background centred on the screen, then, when there is a level,
// "Level n" (n counted from 1, the text no format) centred at the point in "Zombi_0"; both white at
// the alpha.
void DrawLevelScreen(const std::string& background, float alpha, std::optional<std::int32_t> level, float x,
                     float y);

// A level map's spot of a level not yet open: greyed and a little faded, so the spots a player may
// choose stand out.
std::uint32_t ClosedLevelColor(float alpha);

// The world of the running game, or null while none runs.
CTerrainEntity* GetGameWorld();
// The running game's person with that id, or null. Windows hold ids, never people: a person can
// die while a window shows it.
CHumanEntity* FindGameHuman(std::int32_t id);

// Hands the entity to the entity manager, which owns it from then on. Windows only open inside a
// running engine.
void AddWindowEntity(CEntity* entity);

// A window's frame, child of the window at the screen point and depth, carrying the whole texture
// "WindowOptimal" at its centre, scaled, just behind the frame's other children.
struct SWindowPlate
{
    float x, y;
    float frameDepth;
    float scaleX, scaleY;
};
CWindowEntity* AddWindowPlate(CEntity& window, const SWindowPlate& plate);

// A push button of a window, as the windows' tables describe them.
struct SWindowButton
{
    const char* pName;
    float x, y; // relative to the parent
    float fDepth;
    const char* pSprite;
    const char* pCaptionKey; // empty for none
    std::uint32_t nColor;
    float fHitWidth, fHitHeight;
    float fScaleX = 1.0f, fScaleY = 1.0f;
    float fCaptionScale = 1.0f;
    float fCaptionX = 0.0f, fCaptionY = 0.0f;
    std::vector<int> Hotkeys = {};
};

// Creates the button as the parent's child, places it, gives it its hit rectangle and hands it to
// the entity manager.
CMyButtonEntity* AddWindowButton(const SWindowButton& look, CButtonListener* listener, CEntity& parent);

// A window back on top of the screen stack runs again with its buttons; under another window it
// stands still with them. A closing window is left to its fade.
void SetWindowRunning(CScreenEntity& window, std::initializer_list<CEntity*> buttons, bool running);

} // namespace QLMFramework
