/*
 * Gives windows shared access to fonts, texts, sprites, sound and the game world, along with
 * helpers that build and draw their parts. The lookups ask the engine or the game data anew on
 * each call and keep nothing; where the engine or the manager they need is absent, they return
 * null or an empty text, or do nothing, so callers test what they get. The builders create an
 * entity, set its parent and looks, and then pass it to AddWindowEntity, which hands it to the
 * entity manager.
 */
#include "ui/WindowSupport.h"

#include "framework/app/Engine.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/WindowEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/ScreenEntity.h"
#include "framework/scene/VisualEntities.h"
#include "framework/sound/AudioManager.h"
#include "framework/util/StringManager.h"
#include "gamedata/GameDataManager.h"
#include "kit/Font.h"
#include "kit/FontRegistry.h"
#include "kit/ResourceManager.h"
#include "tribe/HumanEntity.h"
#include "world/TerrainEntity.h"

#include <algorithm>
#include <cmath>

namespace QLMFramework
{

std::uint32_t ColorWithAlpha(float alpha, std::uint32_t rgb, float factor)
{
    const float byte = std::clamp(alpha * factor, 0.0f, 255.0f);
    return static_cast<std::uint32_t>(byte) << 24 | (rgb & 0x00FFFFFFu);
}

// Casting NaN or a value outside the range of int is undefined in C++, so NaN becomes 0 and the
// rest is clamped first: -2.7 gives -2, and 3e9 gives 2147483520.
int TruncToInt(float value)
{
    constexpr float kLimit = 2147483520.0f; // the largest float below 2^31
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

CFont* GetWindowFont(const std::string& name)
{
    return GetFontRegistry().GetFont(name);
}

std::string GetWindowText(const std::string& key)
{
    const CEngine* engine = GetEngine();
    if (!engine || !engine->m_pStringManager)
        return {};
    return engine->m_pStringManager->GetText(key);
}

CSprite* GetWindowSprite(const std::string& name)
{
    const CEngine* engine = GetEngine();
    return engine && engine->m_pResourceManager ? engine->m_pResourceManager->GetSprite(name) : nullptr;
}

void PlayWindowSound(const std::string& name)
{
    const CEngine* engine = GetEngine();
    if (engine && engine->m_pAudioManager)
        engine->m_pAudioManager->PlaySound(name, false);
}

void PlayWindowMusic()
{
    const CEngine* engine = GetEngine();
    if (engine && engine->m_pAudioManager)
        engine->m_pAudioManager->PlayMusic("Music2", true);
}

void PrintText(CFont& font, float x, float y, int align, float scale, std::uint32_t color,
               std::string_view text)
{
    font.SetColor(color);
    font.SetScale(scale);
    font.Render(x, y, align, text);
    // The scale goes back to 1 for the next text in this font; the colour stays as set.
    font.SetScale(1.0f);
}

CTerrainEntity* GetGameWorld()
{
    return GetGameDataManager().GetTerrain();
}

CHumanEntity* FindGameHuman(std::int32_t id)
{
    const CTerrainEntity* world = GetGameWorld();
    return world ? world->FindHumanById(id) : nullptr;
}

void DrawLevelScreen(const std::string& background, float alpha, std::optional<std::int32_t> level, float x,
                     float y)
{
    const std::uint32_t white = ColorWithAlpha(alpha);
    if (CSprite* picture = GetWindowSprite(background))
    {
        picture->SetColor(white);
        picture->Render(400.0f, 300.0f);
    }
    CFont* font = GetWindowFont("Zombi_0");
    // Levels count from 0 and are shown from 1, so 4 reads as 5; widening before the addition
    // keeps the largest value from overflowing. Without a level only the picture is drawn.
    if (level && font)
        PrintText(*font, x, y, TEXT_CENTER, 1.0f, white,
                  GetWindowText("TEXT_MATCH3_LEVEL") + " " +
                      std::to_string(static_cast<long long>(*level) + 1));
}

CMyButtonEntity* AddWindowButton(const SWindowButton& look, CButtonListener* listener, CEntity& parent)
{
    auto* button = new CMyButtonEntity(look.pName, listener);
    button->SetParent(&parent);
    button->SetDepth(look.fDepth);
    button->SetSprites(look.pSprite);
    button->SetLabel(look.pCaptionKey);
    button->m_nColor = look.nColor;
    button->m_fCaptionScale = look.fCaptionScale;
    button->m_fCaptionX = look.fCaptionX;
    button->m_fCaptionY = look.fCaptionY;
    button->m_Hotkeys = look.Hotkeys;
    button->SetScaleX(look.fScaleX);
    button->SetScaleY(look.fScaleY);
    button->SetPosition(look.x, look.y);
    button->SetRectCentered(look.fHitWidth, look.fHitHeight);
    AddWindowEntity(button);
    return button;
}

void SetWindowRunning(CScreenEntity& window, std::initializer_list<CEntity*> buttons, bool running)
{
    // A closing window is left alone, so a pause cannot stall its way out.
    if (window.m_bClosing)
        return;
    running ? window.Resume() : window.Pause();
    for (CEntity* button : buttons)
    {
        if (button)
            running ? button->Resume() : button->Pause();
    }
}

std::uint32_t ClosedLevelColor(float alpha)
{
    constexpr std::uint32_t kGrey = 0x00707070u;
    constexpr float kFaded = 0.8f;
    return ColorWithAlpha(alpha * kFaded, kGrey);
}

void AddWindowEntity(CEntity* entity)
{
    const CEngine* engine = GetEngine();
    if (engine && engine->m_pEntityManager)
        engine->m_pEntityManager->AddEntity(entity);
}

CWindowEntity* AddWindowPlate(CEntity& window, const SWindowPlate& plate)
{
    constexpr float kPlateDepth = -0.1f;
    auto* frame = new CWindowEntity();
    frame->SetParent(&window);
    frame->SetPosition(plate.x, plate.y);
    frame->SetDepth(plate.frameDepth);
    AddWindowEntity(frame);

    auto* sprite = new CSpriteEntity();
    sprite->SetParent(frame);
    sprite->SetSpriteFromTexture("WindowOptimal");
    sprite->SetDepth(kPlateDepth);
    // The scale goes on the sprite and not on the frame, so that a button or picture hung on the
    // returned frame is not stretched with the plate.
    sprite->SetScaleX(plate.scaleX);
    sprite->SetScaleY(plate.scaleY);
    AddWindowEntity(sprite);
    return frame;
}

} // namespace QLMFramework
