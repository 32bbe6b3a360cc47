/*
 * Runs one sprout level from the first click to the result window. A level is set up in order: the
 * constructor makes the field and scenery, the field then gets its level number, and LoadLevel has
 * the parser fill m_Grid through ResizeGrid, CreatePiece and SetBonus before the pieces are
 * scrambled. From then on Update drives play: it takes clicks, grows m_pCurrent and, once that
 * piece is full, either wins or passes the surplus growth to the neighbour through MoveOn. The
 * flags m_bStarted, m_bWon, m_bLost and m_bClosing decide which of these steps still run.
 */
#include "minigames/sprout/SproutScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/BestTextEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/LiveChild.h"
#include "framework/util/Conversions.h"
#include "framework/xml/XMLParser.h"
#include "frontend/PlayScreen.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/DataReading.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Font.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "minigames/sprout/PieceEntity.h"
#include "minigames/sprout/SproutParser.h"
#include "minigames/sprout/SproutScenery.h"
#include "minigames/sprout/StartSproutScreen.h"
#include "platform/InputState.h"
#include "ui/WindowSupport.h"

#include <cstdint>
#include <cstdlib>

namespace QLMFramework
{

namespace
{

// Serves both as the name of the result window and as the question OnQuestionAnswer compares with,
// so the two uses must stay the same text.
const char* const kWinScreen = "WinScreen";
const char* const kEscapeQuestion = "Q_ESCAPE_MINI_GAME";
const SWindowButton kBackLook{"Menu", 70.0f,      45.0f,  1.0f,  "ButtonWhite",
                              "BACK", 0xFFB0DE18, 130.0f, 60.0f, 1.0f,
                              1.0f,   1.0f,       0.0f,   0.0f,  {QLMPlatform::KEY_ESCAPE}};
constexpr float kStartAlpha = 0.2f;
constexpr float kFieldLayer = 3.0f;
constexpr float kPieceLayer = 41.0f;
constexpr float kStartTextLayer = 41.5f;
constexpr float kResultLayer = 43.0f;
constexpr float kStartLayer = 47.0f;
constexpr std::uint32_t kStartTextShade = 0xA0000000u;
// Under the widest and tallest field a level places, so the invitation covers no pipe.
constexpr float kStartTextX = 486.0f;
constexpr float kStartTextY = 560.0f;
constexpr float kScreenLayer = 40.0f;
constexpr float kSkyDepth = -100.0f;
constexpr float kCloudBand = 70.0f;
constexpr std::uint32_t kSkyTop = 0xFF4265BA;
constexpr std::uint32_t kSkyBottom = 0xFF62B6DB;
constexpr int kButterflies = 5;
constexpr float kButterflyDepth = 100.0f;
constexpr float kBonusDepth = 1.0f;
// The seed begins half full, so at speed 10 the sprout leaves it 1.5 seconds after the starting
// click instead of 3.
constexpr float kSeedStart = 0.5f;
// At speed 10 a piece takes 3 seconds.
constexpr float kSpeedPerPiece = 10.0f * 3.0f;
// Thirty seconds of growth make 60 points. Counting stops with the win, so the score on the panel
// stays the one ShowResult has paid.
constexpr float kScorePerSecond = 2.0f;
// Bounds the search in LoadLevel for a south end: a piece that refuses to turn, or has no such
// end, would otherwise keep the loop running.
constexpr int kMaxSeedTurns = 4;
constexpr float kResultTextY = -110.0f;

// The bonus keys that pay, and what they pay into.
struct SBonusPay
{
    const char* key;
    void (SCargo::*add)(std::int32_t);
};
// CollectBonus looks the piece's key up here and calls the matching member of SCargo with 1. A key
// missing from the table still shows its floating text but adds nothing to the cargo.
const SBonusPay kBonusPays[] = {
    {"TEXT_MATCH3_WOOD_BONUS", &SCargo::AddWood},
    {"TEXT_MATCH3_STONE_BONUS", &SCargo::AddStones},
    {"TEXT_MATCH3_SKINES_BONUS", &SCargo::AddSkins},
};

// Decides whether the level is played for gain. Without a controller the score does not count, the
// panel hides it, and neither experience nor cargo is paid, while a win still unlocks the next
// level.
bool HasController()
{
    return GetGameDataManager().m_pGameController != nullptr;
}

} // namespace

// When this returns early for want of an entity manager, m_pField and the button references stay
// unset. That is why later methods test m_pField before reading the level number.
CMiniGame_1_Screen::CMiniGame_1_Screen(const std::string& name) : CScreenEntity(name)
{
    EntityManager* manager = ManagerOf(*this);
    // Without an entity manager nobody would own the parts, and there is no screen stack.
    if (!manager)
        return;
    m_pBackButton = AddWindowButton(kBackLook, this, *this);
    SetAlpha(kStartAlpha);
    FadeIn();
    manager->PushScreen(this);
    CreateField();

    auto* sky = new CBackgroundSproutEntity("Clouds", kCloudBand, kSkyTop, kSkyBottom);
    sky->SetParent(this);
    sky->SetDepth(kSkyDepth);
    manager->AddEntity(sky);
    // They fly over the background and under the pieces.
    for (int i = 0; i < kButterflies; ++i)
    {
        // The remainder gives 0 to 4, exactly the kinds that have an animation; a larger divisor
        // would let some butterflies fly unseen.
        auto* butterfly = new CButterfly(std::rand() % 5);
        butterfly->SetParent(this);
        // Depths run from 100 to 104, so no two butterflies share one and their drawing order
        // among themselves is settled.
        butterfly->SetDepth(kButterflyDepth + static_cast<float>(i));
        manager->AddEntity(butterfly);
    }

    auto* startText = new CBestTextEntity();
    startText->SetParent(this);
    startText->SetLayer(kStartTextLayer);
    startText->SetPosition(kStartTextX, kStartTextY);
    ResourceManager* resources = ResourcesOf(*this);
    startText->m_pScriptFont = resources ? resources->GetFont("Main") : nullptr;
    startText->SetText(GetWindowText("TEXT_SPROUT_CLICK_TO_START"));
    // White alone is lost on the light pipes it may lie over.
    startText->m_nShade = kStartTextShade;
    manager->AddEntity(startText);
    m_pStartText = startText;
}

CMiniGame_1_Screen::~CMiniGame_1_Screen() = default;

CMyButtonEntity* CMiniGame_1_Screen::GetBackButton() const
{
    return LiveChild(*this, m_pBackButton);
}

CBestTextEntity* CMiniGame_1_Screen::GetStartText() const
{
    return LiveChild(*this, m_pStartText);
}

void CMiniGame_1_Screen::CreateField()
{
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    m_pField = new CFieldScreen("SeedField", *this);
    m_pField->SetParent(this);
    m_pField->SetLayer(kFieldLayer);
    manager->AddEntity(m_pField);
}

// Needs the field's m_nLevel set beforehand and builds on the grid as it stands, so it belongs
// right after the screen is made. A missing level entry is logged and leaves the grid as it was.
void CMiniGame_1_Screen::LoadLevel()
{
    const std::int32_t level = m_pField ? m_pField->m_nLevel : 0;
    const SLevelEntry* entry =
        level < 0 ? nullptr : GetGameDataManager().GetLevelEntry(MAGIC_PLACE_SPROUT, level);
    if (!entry)
    {
        LogDataProblem("The sprout level list has no level " + IntToString(level));
        return;
    }
    {
        // The parser writes the speed, the centre and the pieces into this screen. The inner block
        // ends its life before the scrambling starts, when the grid is complete.
        CMiniGame_1_Parser parser(*this);
        LoadXmlFile(entry->m_sPath, &parser);
    }
    // The draws are made for the seed and the stones too, which refuse every turn.
    for (const auto& column : m_Grid)
    {
        for (CPieceEntity* piece : column)
        {
            if (!piece || piece->GetRole() == CPieceEntity::ROLE_FLOWER)
                continue;
            // One to three turns, so the loop body runs at least once for every piece that is not
            // a flower. The flower is skipped because its place in the path is the goal.
            for (int turns = std::rand() % 3 + 1; turns > 0; --turns)
                piece->Rotate(false);
        }
    }
    // The first piece faces the seed whenever it can turn to.
    for (const auto& column : m_Grid)
    {
        // Starts at row 1 because the piece looked at lies in row - 1, directly above the seed.
        // Rows count downwards, so that piece must have an end to the south to meet the seed; a
        // seed in the top row has nothing above it and is passed over.
        for (std::size_t row = 1; row < column.size(); ++row)
        {
            if (!column[row] || column[row]->GetRole() != CPieceEntity::ROLE_SEED)
                continue;
            if (CPieceEntity* first = column[row - 1])
            {
                // Either end may point south, since MoveOn swaps entry and exit when the sprout
                // comes in by the exit. The loop stops at the first fitting position and makes no
                // turn when the piece already fits.
                for (int turns = 0;
                     turns < kMaxSeedTurns && first->GetEntryEnd() != CPieceEntity::END_SOUTH &&
                     first->GetExitEnd() != CPieceEntity::END_SOUTH;
                     ++turns)
                    first->Rotate(false);
            }
            break;
        }
    }
}

// Negative sizes count as 0. Added cells start as null, which the rest of the code reads as an
// empty cell, and cells that remain keep their pointers.
void CMiniGame_1_Screen::ResizeGrid(int columns, int rows)
{
    m_Grid.resize(static_cast<std::size_t>(std::max(columns, 0)));
    for (auto& column : m_Grid)
        column.resize(static_cast<std::size_t>(std::max(rows, 0)), nullptr);
}

// The grid must already have its final size and m_fCentreX and m_fCentreY their final values,
// because the position is worked out here once from all of them. A cell outside the grid is
// ignored.
void CMiniGame_1_Screen::CreatePiece(int column, int row, int role, int type)
{
    EntityManager* manager = ManagerOf(*this);
    const int columns = GetColumnCount();
    const int rows = GetRowCount();
    if (!manager || column < 0 || column >= columns || row < 0 || row >= rows)
        return;
    ResourceManager* resources = ResourcesOf(*this);
    // The sprite is used just for the cell size. Without it width and height are 0 and every piece
    // lands on the centre point.
    const CSprite* cell = resources ? resources->GetSprite("SproutLine") : nullptr;
    const float width = cell ? cell->GetWidth() : 0.0f;
    const float height = cell ? cell->GetHeight() : 0.0f;

    // A reference to the grid's own pointer, so the assignment to slot further down is what puts
    // the new piece into the grid.
    CPieceEntity*& slot = m_Grid[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
    // A second field over the same cell replaces its piece; the sprout never stays in a dead one.
    if (slot)
    {
        if (slot == m_pCurrent)
            m_pCurrent = nullptr;
        slot->Kill();
    }
    auto* piece = new CPieceEntity(role, type);
    // Half the grid is taken off the centre, then whole cells are added. With 3 columns of width
    // 60 around 400 the columns come out at 310, 370 and 430.
    piece->SetPosition(
        m_fCentreX - static_cast<float>(columns) * width / 2.0f + static_cast<float>(column) * width,
        m_fCentreY - static_cast<float>(rows) * height / 2.0f + static_cast<float>(row) * height);
    piece->SetLayer(kPieceLayer);
    piece->SetParent(this);
    manager->AddEntity(piece);
    slot = piece;
    // The seed becomes the current piece, where the growth begins. Should a level place two seeds,
    // the one created last is used.
    if (role == CPieceEntity::ROLE_SEED)
    {
        piece->SetProgress(kSeedStart);
        m_pCurrent = piece;
    }
    else if (role == CPieceEntity::ROLE_FLOWER)
    {
        // Takes the flower from the same table as the level map, so the goal looks like the flower
        // the player picked there.
        piece->SetFlowerSprite(
            CStartSproutScreen::GetFlowerForLevel(m_pField ? m_pField->m_nLevel : 0).first);
    }
}

void CMiniGame_1_Screen::SetBonus(int column, int row, const std::string& key)
{
    if (CPieceEntity* piece = GetPieceAt(static_cast<float>(column), static_cast<float>(row)))
        piece->SetBonusKey(key);
}

CPieceEntity* CMiniGame_1_Screen::GetPieceAt(float column, float row) const
{
    // Written as a negated "inside" test so that NaN, which fails every comparison, is refused
    // too. It must come before the casts, since a negative float has no valid value as
    // std::size_t. Fractions are cut off: column 2.7 reads column 2.
    if (!(column >= 0.0f && row >= 0.0f && column < static_cast<float>(GetColumnCount()) &&
          row < static_cast<float>(GetRowCount())))
        return nullptr;
    return m_Grid[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
}

// The order matters: the click is handled before the growth, so the starting click already grows
// the seed in the same update, and a full piece is dealt with after the growth that filled it.
void CMiniGame_1_Screen::Update(float dt)
{
    CScreenEntity::Update(dt);
    // Closing is a wait. OnQuestionAnswer has already taken this screen off the stack, so the top
    // entry is the screen that replaces it; this one is killed when that reaches full alpha, or at
    // once when the stack is empty.
    if (m_bClosing && !m_bFadingOut)
    {
        EntityManager* manager = ManagerOf(*this);
        CEntity* next =
            manager && !manager->GetScreenStack().empty() ? manager->GetScreenStack().back() : nullptr;
        if (!next || next->GetWorldAlpha() == 1.0f)
            Kill();
        return;
    }
    // Once the level has ended there are no more clicks, growth or score. This also keeps Win from
    // running twice, which would pay the experience and cargo twice.
    if (m_bLost || m_bWon || m_bClosing)
        return;
    QLMPlatform::CCore* core = m_pEngine ? m_pEngine->m_pCore : nullptr;
    if (core && core->Input_KeyDown(QLMPlatform::KEY_LBUTTON))
        HandleClick();

    float excess = 0.0f;
    // Grow takes a share of a piece, here dt * speed / 30: at speed 10 a step of 0.03 seconds adds
    // 0.01. Its return value is the growth that no longer fitted, which MoveOn gives to the next
    // piece.
    if (m_pCurrent && m_bStarted)
        excess = m_pCurrent->Grow(dt * m_fSpeed / kSpeedPerPiece);
    // A shortcut for testing: with DebugInfo set in the ini file, holding F1 wins the level
    // whatever the sprout has reached, even before it has started.
    if (core && core->Ini_GetInt("DEBUG", "DebugInfo", 0) != 0 && core->Input_KeyDown(QLMPlatform::KEY_F1))
        Win();
    else if (m_pCurrent && m_pCurrent->GetProgress() == 1.0f)
    {
        if (m_pCurrent->GetRole() == CPieceEntity::ROLE_FLOWER)
            Win();
        else
            MoveOn(excess);
    }
    // The score is experience to come, so it counts only where the island pays it.
    if (m_bStarted && !m_bWon && HasController())
        m_fScore += kScorePerSecond * dt;
}

void CMiniGame_1_Screen::HandleClick()
{
    // The click that starts the sprout only starts it: a player clicking the invitation away does
    // not mean to turn the piece under the mouse.
    if (!m_bStarted)
    {
        Start();
        return;
    }
    // Cells do not overlap, so at most the piece under the mouse turns.
    for (const auto& column : m_Grid)
    {
        for (CPieceEntity* piece : column)
        {
            if (piece && piece->IsMouseOver())
            {
                piece->Rotate(true);
                // Leaves the inner loop alone, so the remaining columns are still looked through.
                // That turns nothing further as long as the cells do not overlap.
                break;
            }
        }
    }
}

// Sets the flag that lets Update grow the sprout and count the score. Dropping the reference after
// the kill makes GetStartText return null from here on.
void CMiniGame_1_Screen::Start()
{
    m_bStarted = true;
    if (CBestTextEntity* text = GetStartText())
        text->Kill();
    m_pStartText.Reset();
}

// Pieces do not know their cell here, so the grid is searched for the address. On failure column
// and row are left untouched, and the caller has to go by the return value.
bool CMiniGame_1_Screen::FindCell(const CPieceEntity& piece, int& column, int& row) const
{
    for (std::size_t c = 0; c < m_Grid.size(); ++c)
    {
        for (std::size_t r = 0; r < m_Grid[c].size(); ++r)
        {
            if (m_Grid[c][r] == &piece)
            {
                column = static_cast<int>(c);
                row = static_cast<int>(r);
                return true;
            }
        }
    }
    return false;
}

// Expects a current piece that is full. It enters at most one new piece per update; if the surplus
// fills that one as well, the next update carries on from there.
void CMiniGame_1_Screen::MoveOn(float excess)
{
    CPieceEntity* next = nullptr;
    int column = 0, row = 0;
    if (FindCell(*m_pCurrent, column, row))
    {
        switch (m_pCurrent->GetExitEnd())
        {
        case CPieceEntity::END_NORTH:
            --row;
            break;
        case CPieceEntity::END_SOUTH:
            ++row;
            break;
        case CPieceEntity::END_EAST:
            ++column;
            break;
        case CPieceEntity::END_WEST:
            --column;
            break;
        default:
            // An exit in none of the four directions moves the column outside the grid, so
            // GetPieceAt returns null and the level is lost, just as when the sprout runs over the
            // edge.
            column = -1;
            break;
        }
        next = GetPieceAt(static_cast<float>(column), static_cast<float>(row));
    }
    // The side of the neighbour that touches the exit: leaving to the east, the sprout needs a
    // west end in the next piece.
    const int facing = m_pCurrent->OppositeOfExit();
    // Only a piece not grown at all is entered: a path that loops back into its own grown pieces
    // ends there instead of running through them for ever.
    if (!next || next->GetProgress() > 0.0f || next->IsTurning() ||
        (next->GetEntryEnd() != facing && next->GetExitEnd() != facing))
    {
        m_bLost = true;
        ShowResult(false);
        return;
    }
    // Pieces grow from entry to exit. When it is the exit that touches the current piece, the ends
    // change places, so that the other end becomes the one the sprout leaves by.
    if (next->GetEntryEnd() != facing)
        next->SwapEnds();
    m_pCurrent = next;
    // Passing the surplus on keeps the pace independent of the frame length. If 0.01 did not fit
    // into the last piece, the new one starts at 0.01 instead of losing that time at every joint.
    next->Grow(excess);
    // The bonus is taken as the sprout enters, not when the piece is full, so it counts even if
    // the path ends in this piece.
    CollectBonus(*next);
}

void CMiniGame_1_Screen::CollectBonus(CPieceEntity& piece)
{
    // A copy, because the piece's own key is emptied at the end while the text and the table
    // lookup still need it.
    const std::string key = piece.GetBonusKey();
    EntityManager* manager = ManagerOf(*this);
    if (key.empty() || !manager)
        return;
    auto* text = new CTextBonusEntity(piece.GetWorldX(), piece.GetWorldY(), key);
    text->SetParent(this);
    text->SetDepth(kBonusDepth);
    manager->AddEntity(text);
    if (HasController())
    {
        for (const SBonusPay& pay : kBonusPays)
        {
            if (key == pay.key)
                (m_Cargo.*pay.add)(1);
        }
    }
    // The empty key is what makes a second call return early.
    piece.SetBonusKey("");
}

// Paying lies in ShowResult, while unlocking needs just an active profile and the field. A win
// without a controller therefore still opens the next level.
void CMiniGame_1_Screen::Win()
{
    ShowResult(true);
    m_bWon = true;
    if (SPlayerProfile* profile = GetGameDataManager().GetActiveProfile(); profile && m_pField)
        profile->UnlockNextLevel(MAGIC_PLACE_SPROUT, m_pField->m_nLevel);
}

void CMiniGame_1_Screen::ShowResult(bool won)
{
    std::string text = GetWindowText(won ? "LEVELCOMPLETE" : "GAME_OVER");
    if (won && HasController())
    {
        // The fraction is dropped as in the panel, so 41.9 is shown and paid as 41.
        const int points = TruncToInt(m_fScore);
        // The text is no format: only the score is the code's.
        text = FormatText(GetWindowText("LEVEL_COMPLETE_SKILL"), {points});
        if (SPlayerProfile* profile = GetGameDataManager().GetActiveProfile())
        {
            // Experience and cargo go into the profile here, before the player answers the result
            // window. A loss pays nothing and the units picked up are gone with the screen.
            profile->AddExperience(points);
            profile->m_Cargo.Add(m_Cargo);
        }
    }
    if (EntityManager* manager = ManagerOf(*this))
    {
        // This screen is handed over as the listener, and the answer arrives in OnQuestionAnswer
        // under the name kWinScreen.
        auto* result = new CWinMiniGameScreen(kWinScreen, this);
        result->SetText(text, 0.0f, kResultTextY);
        result->SetLayer(kResultLayer);
        manager->AddEntity(result);
    }
    PlaySound(*this, won ? "LevelComplete" : "GameOver");
    // The result window pauses this screen as it opens, which would stop a fade half way.
    if (CMyButtonEntity* back = GetBackButton())
        back->Kill();
    // With the reference empty, OnButtonPress returns at once, so a late press cannot leave the
    // level behind the result window.
    m_pBackButton.Reset();
}

void CMiniGame_1_Screen::OnButtonPress(const std::string& /*name*/)
{
    // The back button is the screen's only button.
    if (!m_pBackButton.IsSet())
        return;
    PlaySound(*this, "ButtonPress");
    // Answers the escape question with yes on the player's behalf, so leaving by the button takes
    // the same path as leaving by the result window.
    OnQuestionAnswer(kEscapeQuestion, true);
}

void CMiniGame_1_Screen::OnButtonOver(const std::string& /*name*/)
{
    PlaySound(*this, "MouseOver");
}

void CMiniGame_1_Screen::OnQuestionAnswer(const std::string& question, bool yes)
{
    // A second answer while the screen already fades out would open the start screen twice.
    if (m_bClosing || !(question == kWinScreen || (question == kEscapeQuestion && yes)))
        return;
    // The screen stays whole under the one that opens next and goes once that one is whole: a fade
    // out under its fade in let the main menu or the island below them show through.
    m_bClosing = true;
    // Must come before the next screen opens: Update takes the top of the stack for the
    // replacement and would otherwise look at the wrong one.
    if (EntityManager* manager = ManagerOf(*this))
        manager->RemoveScreen(this);
    // A result window has paused this screen, and the wait in Update has to go on. OnActivate and
    // OnDeactivate leave the flag alone from here on for the same reason.
    m_bPaused = false;
    // With a controller the start screen is opened through it; without one it is made here and
    // handed to the entity manager directly.
    if (CPlayScreen* controller = GetGameDataManager().m_pGameController)
    {
        controller->OpenMiniGame(MAGIC_PLACE_SPROUT);
        return;
    }
    if (EntityManager* manager = ManagerOf(*this))
    {
        auto* start = new CStartSproutScreen("terrain");
        start->SetLayer(kStartLayer);
        manager->AddEntity(start);
    }
}

void CMiniGame_1_Screen::OnActivate()
{
    if (!m_bClosing)
        m_bPaused = false;
}

void CMiniGame_1_Screen::OnDeactivate()
{
    if (!m_bClosing)
        m_bPaused = true;
}

void CMiniGame_1_Screen::Render()
{
    const float alpha = GetWorldAlpha();
    if (CSprite* background = GetWindowSprite("BackgroundSprout"))
    {
        background->SetColor(ColorWithAlpha(alpha));
        background->Render(400.0f, 300.0f);
    }
    RenderPanel(alpha);
}

void CMiniGame_1_Screen::RenderPanel(float alpha)
{
    ResourceManager* resources = ResourcesOf(*this);
    // Without a campaign there is no score to earn, so none is shown.
    const bool scored = HasController();
    if (CScriptFont* main = scored && resources ? resources->GetFont("Main") : nullptr)
    {
        // A light red: pure red does not read on the dark board, and the thin strokes of this font
        // blend into their dark outline.
        main->SetColor(ColorWithAlpha(alpha, 0x00FF8070u));
        main->Render(100.0f, 235.0f, TEXT_CENTER, GetWindowText("TEXT_SCORE"));
    }
    CFont* font = GetWindowFont("Zombi_0");
    if (!font)
        return;
    if (scored)
        PrintText(*font, 100.0f, 275.0f, TEXT_CENTER, 1.0f, ColorWithAlpha(alpha, 0x00FFFF00u),
                  IntToString(TruncToInt(m_fScore)));
    // Levels count from 0 and are shown from 1. The sum is made in long long, so even the largest
    // 32-bit number does not overflow.
    const std::int32_t level = m_pField ? m_pField->m_nLevel : 0;
    PrintText(*font, 100.0f, 320.0f, TEXT_CENTER, 0.8f, ColorWithAlpha(alpha),
              GetWindowText("TEXT_MATCH3_LEVEL") + " " + std::to_string(static_cast<long long>(level) + 1));
}

CTextBonusEntity::CTextBonusEntity(float x, float y, const std::string& key) : m_sKey(key)
{
    SetLayer(45.0f);
    SetPosition(x, y);
    // The text is fully visible at 0.5 seconds, starts to rise then and is gone at 1.5, while the
    // rise runs on to 2.0; the last half second passes unseen.
    if (EntityManager* manager = ManagerOf(*this))
        m_pEffector = StartOneShotEffector(*this, *manager,
                                           {{CAnimationEffector::TRACK_ALPHA, 0.0f, 0.0f},
                                            {CAnimationEffector::TRACK_ALPHA, 0.5f, 1.0f},
                                            {CAnimationEffector::TRACK_ALPHA, 1.5f, 0.0f},
                                            {CAnimationEffector::TRACK_Y, 0.5f, y},
                                            {CAnimationEffector::TRACK_Y, 2.0f, y - 50.0f}});
}

CTextBonusEntity::~CTextBonusEntity() = default;

void CTextBonusEntity::Update(float dt)
{
    CEntity::Update(dt);
    // A finished effector is recognised by being paused. If none was started, for want of an
    // entity manager, the text goes at its first update.
    CAnimationEffector* effector = LiveChild(*this, m_pEffector);
    if (!effector || effector->IsWorldPaused())
        Kill();
}

void CTextBonusEntity::Render()
{
    CFont* font = GetWindowFont("Zombi_0");
    if (m_sKey.empty() || !font)
        return;
    // The 1 is fixed text and has to match the 1 CollectBonus hands to the cargo.
    PrintText(*font, GetWorldX(), GetWorldY(), TEXT_CENTER, 0.6f, ColorWithAlpha(GetWorldAlpha()),
              "+1 " + GetWindowText(m_sKey));
}

CMiniGame_1_Screen* OpenSproutLevel(std::int32_t level)
{
    auto* screen = new CMiniGame_1_Screen("sprout");
    EntityManager* manager = ManagerOf(*screen);
    if (!manager)
    {
        // No entity manager has taken the screen over, so it is still owned here and has to be
        // deleted directly.
        delete screen;
        return nullptr;
    }
    screen->SetLayer(kScreenLayer);
    // The number goes in before LoadLevel, which reads it from the field to find the level file
    // and choose the flower.
    if (CFieldScreen* field = screen->GetField())
        field->m_nLevel = level;
    screen->LoadLevel();
    manager->AddEntity(screen);
    return screen;
}

} // namespace QLMFramework
