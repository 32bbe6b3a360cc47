#include "tribe/HumanEntity.h"

#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/LiveChild.h"
#include "framework/scene/Timer.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/Random.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "kit/Animation.h"
#include "objects/Hut.h"
#include "objects/Stable.h"
#include "tribe/HumanRules.h"
#include "tribe/PartBodyEntity.h"
#include "ui/HintGlobalScreen.h"
#include "ui/InfoHumanScreen.h"
#include "ui/PanelScreen.h"
#include "ui/StatusHumanEntity.h"
#include "world/Net.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace QLMFramework
{

using namespace HumanRules;

namespace
{

constexpr int kWalkTries = 9;
constexpr int kIdleTexts = 5;
// Chances are drawn from 0 to this.
constexpr int kPercent = 99;
// The boxes of cells the walks draw from.
constexpr int kIdleWalkBox = 70;
constexpr int kKindergartenWalkBox = 20;
constexpr int kChildWalkBox = 20;
constexpr int kChildFarWalkBox = 50;
// In the kindergarten an idle person wanders off only on a draw above this, 4 times in 100.
constexpr int kKindergartenStay = 95;
// Hint windows draw their texts at one size whatever they are asked.
constexpr float kHintScale = 0.6f;
// Where a panel hint's board stands and its arrow until they are placed.
const CVector kHintPlace{400.0f, 300.0f};
const CVector kPointerUp{0.0f, 50.0f};

// What the panel hints ask of the selected person and the island screen.
struct SPanelState
{
    bool needsWindowShown;
    bool shaman;
    bool nextHumanShown;
    bool quicklyDone;
    bool infoShown;
    bool illShown;
};

// Where on the island screen a panel hint points: true with the box of what it points at.
using PanelThing = bool (*)(CTerrainScreen&, CRect&);

// The person's panel with the status line risen above it.
bool PersonPanel(CTerrainScreen& screen, CRect& box)
{
    const CPanelScreen* panel = screen.GetPanel();
    if (panel)
        box = panel->GetPersonArea();
    return panel != nullptr;
}

// The shaman's or the sick person's sign at the portrait's corner.
bool Sign(CTerrainScreen&, CRect& box)
{
    box = CInfoHumanScreen::GetSign();
    return true;
}

bool NextHumanButton(CTerrainScreen& screen, CRect& box)
{
    const CMyButtonEntity* next = screen.GetNextHumanButton();
    if (next)
        box = next->m_Rect;
    return next != nullptr;
}

bool InfoButton(CTerrainScreen& screen, CRect& box)
{
    const CMyButtonEntity* info = screen.GetInfoButton();
    if (info)
        box = info->m_Rect;
    return info != nullptr;
}

// A tutorial hint about the selected person's panels; it opens only where its condition holds.
struct SPanelHint
{
    bool SPanelState::*applies;
    std::int32_t id;
    const char* key;
    float textY;
    bool clickToContinue;
    // What its arrow points at; none for a board about nothing.
    PanelThing aim;
};

// In the order they are offered.
const SPanelHint kPanelHints[] = {
    {&SPanelState::needsWindowShown, HINT_FAST_HUMAN_PANEL, "TEXT_HINT_FAST_HUMAN_PANEL", -65.0f, true,
     PersonPanel},
    {&SPanelState::shaman, HINT_FAST_SHAMAN_SYMBOL, "TEXT_HINT_FAST_SHAMAN_SYMBOL", -45.0f, true, Sign},
    {&SPanelState::nextHumanShown, HINT_FAST_NEXT_HUMAN_BTTN, "TEXT_HINT_FAST_NEXT_HUMAN_BTTN", -40.0f, false,
     NextHumanButton},
    {&SPanelState::needsWindowShown, HINT_FAST_NEXT_HUMAN_QUICKLY, "TEXT_HINT_FAST_NEXT_HUMAN_QUICKLY",
     -80.0f, true, NextHumanButton},
    {&SPanelState::quicklyDone, HINT_FAST_OWN_NEEDS, "TEXT_HINT_FAST_OWN_NEEDS", -35.0f, true, nullptr},
    {&SPanelState::infoShown, HINT_FAST_INFORMATION_BUTTON, "TEXT_HINT_FAST_INFORMATION_BUTTON", -45.0f,
     false, InfoButton},
    {&SPanelState::illShown, HINT_FAST_ILL_SYMBOL, "TEXT_HINT_FAST_ILL_SYMBOL", -85.0f, true, Sign},
};

// Present, visible and fully faded in.
bool IsShown(CEntity* entity)
{
    return entity && entity->IsWorldVisible() && entity->GetWorldAlpha() == 1.0f;
}

} // namespace

void CHumanEntity::WalkToRandomCell(int width, int height)
{
    CTerrainEntity* world = GetWorld();
    if (!GetGameDataManager().m_pGameController || !world || !m_pNet)
        return;
    CancelJointCommands();
    ClearCommands();
    const int column = static_cast<int>(m_Cell.x);
    const int row = static_cast<int>(m_Cell.y);
    const int left = std::max(0, column - width / 2);
    const int right = std::min(column + width / 2, world->GetColumns() - 1);
    const int top = std::max(0, row - height / 2);
    const int bottom = std::min(row + height / 2, world->GetRows() - 1);
    if (left > right || top > bottom)
        return;
    for (int attempt = 0; attempt < kWalkTries; ++attempt)
    {
        // The column is drawn first: the order of a call's arguments is left to the compiler.
        const int x = DrawRandomInt(left, right);
        const int y = DrawRandomInt(top, bottom);
        const CVector cell(static_cast<float>(x), static_cast<float>(y));
        // Whoever stands in the stable's paddock keeps the dinosaurs from the decoy: only people
        // sent there go in.
        if ((world->m_pStable && world->m_pStable->IsEnclosureCell(cell)) ||
            !m_pNet->IsReachable(m_Cell, cell))
            continue;
        // A stroll of its own leaves the site a builder gave up in its mind.
        std::optional<SAwaitedSite> awaited = std::move(m_AwaitedSite);
        if (AddCommand(std::make_unique<SHumanCommand>(kOrder, WALK_STATE, cell)))
            ShowIdea("IdeasWalk", kIdeaSeconds);
        m_AwaitedSite = std::move(awaited);
        return;
    }
}

void CHumanEntity::WalkToKindergarten()
{
    const CTerrainEntity* world = GetWorld();
    if (!world || !world->m_pKinderGarten || !m_pNet)
        return;
    std::vector<CVector> cells = world->m_pKinderGarten->m_Cells;
    while (!cells.empty())
    {
        const auto pick = static_cast<std::size_t>(DrawRandomInt(0, static_cast<int>(cells.size()) - 1));
        if (m_pNet->IsReachable(m_Cell, cells[pick]))
        {
            if (AddCommand(std::make_unique<SHumanCommand>(kOrder, WALK_KINDERGARTEN_STATE, cells[pick])))
                ShowIdea("IdeasWalkKindergarten", kIdeaSeconds);
            return;
        }
        cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(pick));
    }
}

bool CHumanEntity::IsInKindergarten() const
{
    const CTerrainEntity* world = GetWorld();
    return world && world->m_pKinderGarten && world->m_pKinderGarten->ContainsCell(m_Cell);
}

void CHumanEntity::PickIdleText()
{
    if (m_Commands.empty())
        m_sIdleText = m_sGaveUpText.empty() ? "NOTNING_STATE_" + std::to_string(DrawRandomInt(1, kIdleTexts))
                                            : m_sGaveUpText;
    m_sGaveUpText.clear();
}

void CHumanEntity::OnTimer(int timerId, int eventId)
{
    if (timerId != kIdleWalkTimerId || eventId != kPersonTimerEvent || CHintGlobalScreen::GetOpenCount() != 0)
        return;
    // Inside a hut the body action is the sleep, which no body action call set: the timer still
    // runs, but a sleeper is not idle.
    if (m_nBodyAction != NONE_STATE && m_nBodyAction != STAMP)
        return;
    if (!IsInKindergarten())
        WalkToRandomCell(kIdleWalkBox, kIdleWalkBox);
    else if (DrawRandomInt(0, kPercent) > kKindergartenStay)
        WalkToRandomCell(kKindergartenWalkBox, kKindergartenWalkBox);
}

void CHumanEntity::RestartIdleTimer()
{
    if (CTimer* yawn = GetYawnTimer())
        yawn->SetTime(0.0f);
}

CTimer* CHumanEntity::GetIdleWalkTimer() const
{
    return LiveChild(*this, m_pIdleWalkTimer);
}

CTimer* CHumanEntity::GetYawnTimer() const
{
    return LiveChild(*this, m_pYawnTimer);
}

void CHumanEntity::QueueDivert()
{
    const CTerrainEntity* world = GetWorld();
    if (!world)
        return;
    const auto found = std::find_if(world->m_Humans.begin(), world->m_Humans.end(),
                                    [](const CHumanEntity* person) { return person->CanBeDiverted(); });
    if (found != world->m_Humans.end() &&
        AddCommand(std::make_unique<SHumanCommand>(kUrgent, DIVERT_STATE, (*found)->GetId())))
        ShowIdea("IdeasDivert", kIdeaSeconds);
}

// Once a cycle, however the frames of the stamping fell: for each time it came round to its first
// frame since the last update, until a draw gives the child something to do. Looked at while busy
// too, so that cycles played meanwhile do not count after.
void CHumanEntity::UpdateChild(float /*dt*/)
{
    const CAnimEntity* stamp = m_pBody ? m_pBody->GetPartAnimation(STAMP, m_nDirection) : nullptr;
    const CAnimation* animation = stamp ? stamp->GetAnimation() : nullptr;
    if (!animation)
    {
        m_StampWatch.Forget();
        return;
    }
    for (std::uint32_t cycles = m_StampWatch.Entered(*animation, 0); cycles > 0 && m_Commands.empty();
         --cycles)
        ChooseChildPlay();
}

void CHumanEntity::ChooseChildPlay()
{
    const CTerrainEntity* world = GetWorld();
    const bool kindergarten = world && world->m_pKinderGarten;
    const int draw = DrawRandomInt(0, kPercent);
    if (draw >= 1 && draw <= 4)
    {
        if (!kindergarten)
            WalkToRandomCell(kChildWalkBox, kChildWalkBox);
        else if (IsInKindergarten())
            WalkToKindergarten();
        else
            WalkToRandomCell(kChildFarWalkBox, kChildFarWalkBox);
    }
    else if (draw >= 11 && draw <= 19)
        AddCommand(std::make_unique<SHumanCommand>(kOrder, SUCK_DUMMY, m_Cell));
    else if (draw >= 31 && draw <= 39)
    {
        if (kindergarten && !IsInKindergarten())
            QueueDivert();
    }
    else if (draw >= 41 && draw <= 49)
        AddCommand(std::make_unique<SHumanCommand>(kOrder, CHILD_THINK, m_Cell));
    else if (draw >= 51 && draw <= 54)
    {
        CVector swing;
        if (m_pNet && m_pNet->PickRandomSwing(swing))
            AddCommand(std::make_unique<SHumanCommand>(kOrder, SWING_STATE, swing));
    }
}

void CHumanEntity::UpdateTutorialHints()
{
    // Only a running game has an island screen.
    CTerrainScreen* screen = GetGameDataManager().GetTerrainScreen();
    CTerrainEntity* world = GetWorld();
    if (!screen || !world)
        return;
    CInfoHumanScreen* needs = screen->GetHumanInfo();
    const CPanelScreen* panel = screen->GetPanel();
    const CStatusHumanEntity* status = panel ? panel->GetStatusLine() : nullptr;
    if (!IsShown(needs) || (status && status->IsSliding()) || world->IsHintPending(HINT_FAST_LEFT_BUTTON))
        return;
    const CHumanEntity* shown = world->FindHumanById(needs->GetHumanId());
    // The preconditions already hold the needs window shown.
    const SPanelState state{true,
                            IsShaman(),
                            IsShown(screen->GetNextHumanButton()),
                            !world->IsHintPending(HINT_FAST_NEXT_HUMAN_QUICKLY),
                            IsShown(screen->GetInfoButton()),
                            IsIll() && !IsShaman() && shown && shown->GetIllTime() != 0.0f};
    for (const SPanelHint& hint : kPanelHints)
    {
        CHintGlobalScreen* window =
            state.*hint.applies
                ? world->ShowHintWithPointer(hint.id, hint.key, CVector(0.0f, hint.textY),
                                             hint.clickToContinue, kHintScale, kHintPlace, kPointerUp, 0.0f)
                : nullptr;
        if (!window)
            continue;
        CRect box;
        if (hint.aim && hint.aim(*screen, box))
            window->PointAt(box);
        else
            window->StandClear();
        return;
    }
}

} // namespace QLMFramework
