#include "campaign/VictoryTaskScreen.h"

#include "framework/app/Engine.h"
#include "framework/util/StringManager.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Font.h"
#include "kit/FontRegistry.h"

#include <algorithm>
#include <cstdint>

namespace QLMFramework
{

namespace
{

constexpr std::uint32_t kBandColor = 0xA4FFFFFF;
// Until tasks carry their own texts, the window hails every won task with this one.
const char* const kText = "TEXT_TASK_DONE";

} // namespace

CVictoryTaskScreen::CVictoryTaskScreen() : CSlidingBandScreen(kBandColor)
{
    // The island may announce the next task again.
    if (SPlayerProfile* profile = GetGameDataManager().GetActiveProfile())
        profile->SetShowTask(false);
}

void CVictoryTaskScreen::Render()
{
    CFont* font = GetFontRegistry().GetFont("Zombi_0");
    const StringManager* strings = m_pEngine ? m_pEngine->m_pStringManager : nullptr;
    if (!font || !strings)
        return;
    const auto alpha = static_cast<std::uint32_t>(std::clamp(GetWorldAlpha(), 0.0f, 1.0f) * 255.0f);
    // The registry's font is shared: its scale goes back to 1 after use.
    font->SetColor((alpha << 24) | 0x00FFFFFFu);
    font->SetScale(0.7f);
    font->Render(GetWorldX(), GetWorldY() + 15.0f, TEXT_CENTER, strings->GetText(kText));
    font->SetScale(1.0f);
}

} // namespace QLMFramework
