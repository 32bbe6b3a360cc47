/*
 * Runs a game of two sides in turn on top of CField, whose board decides where stones lie; the
 * cell entities only show it. Update gives both sides their chance, and the state and the busy
 * flag together decide which may act. A move is placed in the rules, shown as an egg, followed by
 * a pause and checked for lines, which hatch and are recorded as rows. A line does not end the
 * game: play goes on until the board is full. Setup has to run before a move, since it creates the
 * rules and the cells.
 */
#include "minigames/gomoku/GomokuField.h"

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/LiveChild.h"
#include "framework/scene/Timer.h"
#include "kit/ResourceManager.h"
#include "minigames/gomoku/GomokuEntity.h"
#include "platform/InputState.h"

#include <algorithm>
#include <numbers>

namespace QLMFramework
{

namespace
{

// Both timers share this id; OnTimer tells them apart by the event.
constexpr int kTimerId = 1;
constexpr int kBusyEnd = 102;
constexpr int kWinEvent = 101;
constexpr float kAppearStep = 0.01f;
constexpr float kVanishStep = 0.015f;

// Per direction 1..4: the sprite of a line's ends and of its middle.
constexpr const char* kLineSprites[4][2] = {
    {"EW", "EW_2"}, {"SN", "SN_2"}, {"SW_NE", "SW_NE_2"}, {"SE_NW", "SE_NW_2"}};
// Opaque colours taken in turn; DrawLine wraps the index at 10, so that number and the length here
// must agree.
constexpr std::uint32_t kLineColours[10] = {0xFFD40606, 0xFF040EDA, 0xFF04DA13, 0xFFE24D04, 0xFFE204D0,
                                            0xFF9604E2, 0xFF04E2D5, 0xFFDFE204, 0xFFEF9800, 0xFFF0FF00};

} // namespace

CGomokuField::CGomokuField(CQuestionListener* owner) : m_pOwner(owner)
{
    // This value lies outside 0..2, so no win timer starts here.
    SetState(kPlayerTurn);
    if (ResourceManager* resources = ResourcesOf(*this))
    {
        for (std::size_t d = 0; d < m_LineEnds.size(); ++d)
        {
            m_LineEnds[d] = resources->GetSprite(kLineSprites[d][0]);
            m_LineMiddles[d] = resources->GetSprite(kLineSprites[d][1]);
        }
    }
    // The board has no picture of its own; the cells are separate entities and draw themselves.
    SetRenderable(false);
}

CGomokuField::~CGomokuField() = default;

void CGomokuField::Update(float dt)
{
    CEntity::Update(dt);
    // With no cells at all the test holds at once, so an empty board still reports.
    if (m_bVanishing && std::all_of(m_Cells.begin(), m_Cells.end(),
                                    [](const CGomokuEntity* cell) { return cell->HasVanished(); }))
    {
        Tell("Destroy");
        // Paused, the board reports only once.
        Pause();
        return;
    }
    // The computer comes first, yet the player cannot answer in the same update: its move sets the
    // busy flag, which PlayerMove checks.
    ComputerMove();
    PlayerMove();
}

void CGomokuField::ComputerMove()
{
    // Any laid egg will do: waiting for one still unhatched would stall a board whose every egg
    // has hatched.
    const bool anyEgg =
        std::any_of(m_Cells.begin(), m_Cells.end(),
                    [](const CGomokuEntity* cell) { return cell->GetOwner() != CField::kEmpty; });
    if (m_nState != kComputerTurn || m_bBusy || !anyEgg || !m_pRules)
        return;
    // The returned score is not needed; at ply 0 the search leaves its choice in GetBestMove.
    m_pRules->Search(CField::kComputer, m_pRules->GetDepth(), 0, -CField::kWinScore, CField::kWinScore);
    const SGomokuPos move = m_pRules->GetBestMove();
    // If the rules refuse the cell, the turn stays with the computer and the next update searches
    // again.
    if (m_pRules->Place(move.m_nI, move.m_nJ, CField::kComputer))
    {
        // Set before EndIfFull, which overwrites it with game over when this stone was the last.
        m_nState = kPlayerTurn;
        PlaceEgg(move.m_nI, move.m_nJ, CField::kComputer);
        StartTimer(m_pBusyTimer, kBusyEnd, kBusyPause);
        m_bBusy = true;
        if (m_pRules->IsWinningMove(move.m_nI, move.m_nJ, CField::kComputer))
        {
            // Every direction the move completes hatches and is a row, as for the player.
            std::vector<SGomokuPos> line;
            for (int d = 1; d <= 4; ++d)
            {
                // Directions are asked one by one because dir 0 would stop at the first line; a
                // stone that completes two lines gives two rows.
                if (const int found = m_pRules->CollectLine(CField::kComputer, move.m_nI, move.m_nJ, line, d))
                {
                    HatchLine(line);
                    RecordRow(m_ComputerRows, line, found);
                }
            }
            PlaySound(*this, "Eggs_Collect_2");
        }
    }
    EndIfFull();
}

void CGomokuField::PlayerMove()
{
    const QLMPlatform::CCore* core = m_pRules && m_pEngine ? m_pEngine->m_pCore : nullptr;
    if (!core || !core->Input_KeyDown(QLMPlatform::KEY_LBUTTON) || m_nState != kPlayerTurn || m_bBusy)
        return;
    const float x = m_pEngine->m_fMouseX, y = m_pEngine->m_fMouseY;
    // Takes the first cell in creation order whose egg rectangle holds the mouse.
    const auto clicked = std::find_if(m_Cells.begin(), m_Cells.end(),
                                      [x, y](CGomokuEntity* cell) { return cell->ContainsPoint(x, y); });
    if (clicked == m_Cells.end())
        return;
    const int i = (*clicked)->GetI(), j = (*clicked)->GetJ();
    // A click on a taken cell ends here, leaving turn, timer and eggs as they were.
    if (!m_pRules->Place(i, j, CField::kPlayer))
        return;
    m_nState = kComputerTurn;
    PlaceEgg(i, j, CField::kPlayer);
    StartTimer(m_pBusyTimer, kBusyEnd, kBusyPause);
    m_bBusy = true;
    if (m_pRules->IsWinningMove(i, j, CField::kPlayer))
    {
        // Every direction the move completes hatches and gets a colour of its own.
        std::vector<SGomokuPos> line;
        for (int d = 1; d <= 4; ++d)
        {
            // When the direction holds no line, found is 0 and the list is empty, so neither of
            // the next two calls does anything.
            const int found = m_pRules->CollectLine(CField::kPlayer, i, j, line, d);
            HatchLine(line);
            DrawLine(line, found);
        }
        PlaySound(*this, "Eggs_Collect");
    }
    EndIfFull();
}

// Both callers have checked m_pRules already. After game over neither side's turn is set, so no
// further move comes here and the owner is told once.
void CGomokuField::EndIfFull()
{
    if (!m_pRules->IsFull())
        return;
    SetState(kGameOver);
    Tell("SkipDisable");
}

void CGomokuField::OnTimer(int timerId, int eventId)
{
    if (timerId != kTimerId)
        return;
    if (eventId == kBusyEnd)
    {
        // Opens the board for the next move, whichever side it belongs to.
        m_bBusy = false;
        if (CTimer* timer = LiveChild(*this, m_pBusyTimer))
            timer->Kill();
        m_pBusyTimer.Reset();
    }
    else if (eventId == kWinEvent)
    {
        if (CTimer* timer = LiveChild(*this, m_pWinTimer))
            timer->Kill();
        m_pWinTimer.Reset();
        // SetState starts this timer for states 1 and 2 as well, and those stay silent here.
        if (m_nState == kGameOver)
            Tell("win");
    }
}

void CGomokuField::Setup(int n, const std::string& playerHatch, const std::string& computerHatch,
                         const std::string& playerEgg, const std::string& computerEgg,
                         const std::string& difficulty)
{
    m_pRules = std::make_unique<CField>(n);
    m_pRules->SetDifficulty(difficulty);
    // The cells of an earlier game would stand under the new ones and be found first. Others may
    // have killed some, which the manager then deleted: the cells still here are found among the
    // children, never by a kept address.
    for (CEntity* child : m_Children)
    {
        if (dynamic_cast<CGomokuEntity*>(child))
            child->Kill();
    }
    m_Cells.clear();
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    // The rules may have cut n, so the cells follow their size and not the argument.
    const int size = m_pRules->GetSize();
    for (int i = 0; i < size; ++i)
    {
        for (int j = 0; j < size; ++j)
        {
            auto* cell = new CGomokuEntity(i, j);
            cell->SetParent(this);
            cell->SetNames(playerHatch, computerHatch, playerEgg, computerEgg);
            // Column first, then row: cell (2, 3) gets 203.1. Rows stay below 100, as a side is at
            // most 22, so no two cells share a depth.
            cell->SetDepth(100.0f * static_cast<float>(i) + static_cast<float>(j) + 0.1f);
            cell->SetPosition(kCellWidth * static_cast<float>(i), kCellHeight * static_cast<float>(j));
            cell->StartAppear(kAppearStep * static_cast<float>(size * i + j));
            manager->AddEntity(cell);
            m_Cells.push_back(cell);
        }
    }
}

void CGomokuField::StartVanish()
{
    m_bVanishing = true;
    for (CGomokuEntity* cell : m_Cells)
        cell->StartVanish(kVanishStep * static_cast<float>(cell->GetI() * cell->GetJ()));
}

// The computer's rows add nothing here: the flag is set only in AddLineSprite, which DrawLine
// calls for the player's lines.
int CGomokuField::CountCollected() const
{
    return static_cast<int>(std::count_if(m_Cells.begin(), m_Cells.end(),
                                          [](const CGomokuEntity* cell) { return cell->IsCollected(); }));
}

void CGomokuField::SetState(int state)
{
    m_nState = state;
    // Only 0..2 go on to start the win timer; the two turns are 3 and 4.
    if (state < 0 || state > 2)
        return;
    StartTimer(m_pWinTimer, kWinEvent, kWinDelay);
}

CGomokuEntity* CGomokuField::FindCell(int i, int j) const
{
    const auto found =
        std::find_if(m_Cells.begin(), m_Cells.end(),
                     [i, j](const CGomokuEntity* cell) { return cell->GetI() == i && cell->GetJ() == j; });
    return found == m_Cells.end() ? nullptr : *found;
}

void CGomokuField::PlaceEgg(int i, int j, int who)
{
    if (CGomokuEntity* cell = FindCell(i, j))
    {
        // The owner goes first because ShowEgg picks the sprite by it.
        cell->SetOwner(who);
        cell->ShowEgg();
    }
}

void CGomokuField::HatchLine(const std::vector<SGomokuPos>& cells)
{
    for (const SGomokuPos& pos : cells)
    {
        if (CGomokuEntity* cell = FindCell(pos.m_nI, pos.m_nJ))
            cell->Hatch();
    }
}

void CGomokuField::DrawLine(const std::vector<SGomokuPos>& cells, int dir)
{
    if (dir < 1 || dir > 4)
        return;
    RecordRow(m_PlayerRows, cells, dir);
    const std::size_t d = static_cast<std::size_t>(dir - 1);
    for (std::size_t k = 0; k < cells.size(); ++k)
    {
        CGomokuEntity* cell = FindCell(cells[k].m_nI, cells[k].m_nJ);
        if (!cell)
            continue;
        // CollectLine lists the cells from one end to the other, so the first and the last get the
        // end sprite, the last one turned by half a circle.
        if (k == 0)
            cell->AddLineSprite(m_LineEnds[d], 0.0f, GetLineColour(), dir - 1);
        else if (k + 1 == cells.size())
            cell->AddLineSprite(m_LineEnds[d], std::numbers::pi_v<float>, GetLineColour(), dir - 1);
        else
            cell->AddLineSprite(m_LineMiddles[d], 0.0f, GetLineColour(), dir - 1);
    }
    // Moved on after the loop, so a whole line shares one colour; index 9 is followed by 0.
    m_nColourIndex = (m_nColourIndex + 1) % 10;
}

void CGomokuField::RecordRow(std::vector<SRow>& rows, const std::vector<SGomokuPos>& cells, int dir)
{
    // A longer line through a row's cell in its direction holds the whole row.
    std::erase_if(rows,
                  [&cells, dir](const SRow& row)
                  {
                      // A row of five extended to six shares cells with the new line, so the old
                      // entry goes and the count stays 1. A crossing row shares a cell as well but
                      // is kept, since its direction differs.
                      return row.m_nDir == dir &&
                             std::find_first_of(row.m_Cells.begin(), row.m_Cells.end(), cells.begin(),
                                                cells.end()) != row.m_Cells.end();
                  });
    // Stores a copy, because the callers reuse one vector for all four directions.
    rows.push_back({dir, cells});
}

std::uint32_t CGomokuField::GetLineColour() const
{
    return kLineColours[m_nColourIndex];
}

// Starting again replaces the running timer, so an earlier event of that kind cannot fire late.
void CGomokuField::StartTimer(CEntityRef<CTimer>& held, int eventId, float time)
{
    if (CTimer* old = LiveChild(*this, held))
        old->Kill();
    held.Reset();
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    auto* timer = new CTimer(kTimerId, this);
    timer->SetParent(this);
    timer->m_nMode = 0;
    timer->AddEvent(eventId, time);
    timer->Resume();
    manager->AddEntity(timer);
    held = timer;
}

// The name is the whole message: the screen compares it as text in OnQuestionAnswer, so a change
// to a name here needs the same change there.
void CGomokuField::Tell(const std::string& name)
{
    if (m_pOwner)
        m_pOwner->OnQuestionAnswer(name, false);
}

} // namespace QLMFramework
