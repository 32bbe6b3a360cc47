/*
 * Draws the island screen's bottom panel from one table of counters. The constructor turns each
 * row into a hover area with a tooltip and adds the status line as another child; Render walks the
 * same rows each frame and prints the live numbers. The static box functions measure from that
 * table too and need no panel instance. Positions are fixed screen pixels, not offsets from the
 * panel.
 */
#include "ui/PanelScreen.h"

#include "framework/scene/LiveChild.h"
#include "gamedata/Cargo.h"
#include "gamedata/GameDataManager.h"
#include "kit/Font.h"
#include "kit/Sprite.h"
#include "objects/PreciousStone.h"
#include "ui/InfoHumanScreen.h"
#include "ui/StatusHumanEntity.h"
#include "ui/WindowSupport.h"
#include "world/TerrainEntity.h"

#include <boost/bind/bind.hpp>

#include <string>
#include <vector>

namespace QLMFramework
{

namespace
{

// One counter: its tooltip, its hover area round the anchor and where its number goes. The
// precious stones have no stock getter: their tooltip is plain and their number a pair.
struct SCounterRow
{
    const char* pTextKey;
    CVector anchor;
    float fWidth, fHeight;
    CVector number;
    // Applied to the profile's cargo it gives the stock, and to the world's storage capacity the
    // limit, so one getter serves both. Empty marks the row of the precious stones.
    CounterFunction stock;
};

// Built on the first call and then shared by the constructor, Render and the box functions. The
// order matters: GetCounterGroups takes the first kFoodRows rows as food, so a new food row goes
// before the stones and raises that constant.
const std::vector<SCounterRow>& Counters()
{
    using boost::placeholders::_1;
    static const std::vector<SCounterRow> counters = {
        {"TEXT_GASIPAES", {41, 510}, 16, 16, {81, 501}, boost::bind(&SFood::GetBananas, _1)},
        {"TEXT_COCO", {41, 538}, 16, 16, {81, 528}, boost::bind(&SFood::GetCoco, _1)},
        {"TEXT_FISH", {41, 565}, 16, 16, {81, 552}, boost::bind(&SFood::GetFish, _1)},
        {"TEXT_EGGS", {138, 511}, 16, 16, {177, 501}, boost::bind(&SFood::GetEggs, _1)},
        {"TEXT_BREAD", {138, 538}, 18, 16, {177, 528}, boost::bind(&SFood::GetBake, _1)},
        {"TEXT_GRASS", {138, 565}, 18, 16, {177, 552}, boost::bind(&SFood::GetGrass, _1)},
        {"TEXT_STONES", {605, 517}, 18, 18, {645, 507}, boost::bind(&SCargo::GetStones, _1)},
        {"TEXT_WOOD", {605, 552}, 18, 18, {645, 540}, boost::bind(&SCargo::GetWood, _1)},
        {"TEXT_DIAMOND", {702, 518}, 16, 14, {742, 507}, CounterFunction()},
        {"TEXT_SKINES_2", {703, 551}, 18, 18, {742, 540}, boost::bind(&SCargo::GetSkins, _1)},
    };
    return counters;
}

// The background sprite and the entity use this point, but counters, labels and slots have screen
// positions of their own: changing it alone would part the picture from the numbers.
const CVector kPanelPoint{400.0f, 535.0f};
constexpr float kCounterDepth = 0.0001f;
constexpr float kStatusLineDepth = -1.0f;
constexpr std::uint32_t kFullColor = 0x004AF049u;
constexpr float kFullAlpha = 215.0f;
const CVector kPeopleLabel{400.0f, 562.0f};
const CVector kPeople{427.0f, 562.0f};
const CVector kScoreLabel{498.0f, 562.0f};
const CVector kScore{530.0f, 562.0f};
// The slots the numbers are printed in: a number's point is the top middle of its line.
constexpr float kSlotHalfWidth = 22.0f, kSlotAbove = 2.0f, kSlotBelow = 20.0f;
// A counter's picture reaches this far round its anchor.
constexpr float kIconHalf = 12.0f;
// The people's label reaches this far left of its point, which is its right end.
constexpr float kPeopleLabelWidth = 64.0f;
// The food counters are the first six rows, the stores' the rest.
constexpr std::size_t kFoodRows = 6;

// The number {81, 501} gets the slot from 59 to 103 across and from 499 to 521 down.
CRect SlotOf(const CVector& number)
{
    return CRect(number.x - kSlotHalfWidth, number.y - kSlotAbove, number.x + kSlotHalfWidth,
                 number.y + kSlotBelow);
}

void Take(CRect& group, const CRect& box)
{
    group.Encapsulate(box.x1, box.y1);
    group.Encapsulate(box.x2, box.y2);
}

} // namespace

CPanelScreen::CPanelScreen(CTerrainEntity* world)
    : m_pWorld(world), m_pProfile(GetGameDataManager().GetActiveProfile())
{
    SetWorldPosition(kPanelPoint.x, kPanelPoint.y);
    for (const SCounterRow& row : Counters())
        AddCounter(row.anchor, row.fWidth, row.fHeight, row.pTextKey, row.stock);
    auto* statusLine = new CStatusHumanEntity();
    statusLine->SetParent(this);
    statusLine->SetDepth(kStatusLineDepth);
    AddWindowEntity(statusLine);
    m_pStatusLine = statusLine;
}

// The hover areas and the status line are children and die with the panel.
CPanelScreen::~CPanelScreen() = default;

// The right and bottom edges lie a whole width and height past the anchor, the left and top
// half of them before it: the areas reach further right and down than left and up.
void CPanelScreen::AddCounter(const CVector& anchor, float width, float height, const std::string& textKey,
                              CounterFunction counter)
{
    // For the bananas, anchor {41, 510} and 16 by 16, the area runs from 33 to 57 across and from
    // 502 to 526 down.
    auto* area = new CPanelSmileEntity(anchor.x - width / 2, anchor.y - height / 2, anchor.x + width,
                                       anchor.y + height);
    area->SetParent(this);
    // The hover rectangle is already in screen pixels and ignores this position; it is the
    // tooltip, a child of the area, that is placed by it.
    area->SetWorldPosition(anchor.x, anchor.y);
    area->SetDepth(kCounterDepth);
    // Looked up once, here, so a tooltip keeps the wording it had when the panel was built, unlike
    // the labels Render looks up every frame.
    const std::string text = GetWindowText(textKey);
    if (counter)
        area->SetDetailCallback(text, std::move(counter));
    else
        area->SetDetailText(text);
    AddWindowEntity(area);
}

std::vector<CRect> CPanelScreen::GetCounterGroups()
{
    CRect food, stores;
    // Both start empty, so the first box taken in sets the bounds. The food rows end up as 29 to
    // 199 across and 498 to 577 down.
    food.Clear();
    stores.Clear();
    for (std::size_t i = 0; i < Counters().size(); ++i)
    {
        const SCounterRow& row = Counters()[i];
        CRect& group = i < kFoodRows ? food : stores;
        Take(group, CRect(row.anchor.x - kIconHalf, row.anchor.y - kIconHalf, row.anchor.x + kIconHalf,
                          row.anchor.y + kIconHalf));
        Take(group, SlotOf(row.number));
    }
    // The score's slot and the people's label are the outer ends; the people's number and the
    // score's label lie between them, so the box from 336 to 552 covers all four.
    CRect middle = SlotOf(kScore);
    Take(middle, CRect(kPeopleLabel.x - kPeopleLabelWidth, kPeopleLabel.y - kSlotAbove, kPeopleLabel.x,
                       kPeopleLabel.y + kSlotBelow));
    return {food, stores, middle};
}

std::vector<CRect> CPanelScreen::GetCounterNumbers()
{
    std::vector<CRect> slots{SlotOf(kPeople), SlotOf(kScore)};
    for (const SCounterRow& row : Counters())
        slots.push_back(SlotOf(row.number));
    return slots;
}

CRect CPanelScreen::GetScoreSlot()
{
    return SlotOf(kScore);
}

CRect CPanelScreen::GetPersonArea() const
{
    CRect area = CInfoHumanScreen::GetArea();
    if (CStatusHumanEntity* line = GetStatusLine(); line && line->IsUp())
        Take(area, line->GetRisenBox());
    return area;
}

CStatusHumanEntity* CPanelScreen::GetStatusLine() const
{
    return LiveDescendant(*this, m_pStatusLine);
}

void CPanelScreen::CountPreciousStones(int& total, int& found) const
{
    // Zeroed before the early return, so without a world or profile the caller reads 0 of 0.
    total = 0;
    found = 0;
    if (!m_pWorld || !m_pProfile)
        return;
    for (const CPuzzlePartEntity* stone : m_pWorld->m_PuzzleParts)
    {
        if (!stone || stone->m_nTotem != m_pProfile->GetTotem())
            continue;
        ++total;
        if (stone->m_bFound)
            ++found;
    }
}

void CPanelScreen::Render()
{
    const float alpha = GetWorldAlpha();
    if (CSprite* panel = GetWindowSprite("PanelInfo"))
    {
        panel->SetColor(ColorWithAlpha(alpha));
        panel->Render(kPanelPoint.x, kPanelPoint.y);
    }
    CFont* font = GetWindowFont("Small");
    if (!m_pWorld || !m_pProfile || !font)
        return;
    int total = 0, found = 0;
    CountPreciousStones(total, found);
    const std::uint32_t white = ColorWithAlpha(alpha);
    PrintText(*font, kPeopleLabel.x, kPeopleLabel.y, TEXT_RIGHT, 1.0f, white, GetWindowText("TEXT_PEOPLES"));
    PrintText(*font, kScoreLabel.x, kScoreLabel.y, TEXT_RIGHT, 1.0f, white, GetWindowText("TEXT_SCORE"));
    PrintText(*font, kPeople.x, kPeople.y, TEXT_CENTER, 1.0f, white,
              std::to_string(m_pWorld->m_Humans.size()));
    PrintText(*font, kScore.x, kScore.y, TEXT_CENTER, 1.0f, white,
              std::to_string(m_pProfile->GetExperience()));
    for (const SCounterRow& row : Counters())
    {
        if (!row.stock)
        {
            PrintText(*font, row.number.x, row.number.y, TEXT_CENTER, 1.0f, white,
                      std::to_string(found) + "/" + std::to_string(total));
            continue;
        }
        // Compared before the cut to a whole number: a stock of 49.9 against a capacity of 50
        // prints 49 and stays white, and at 50 it turns green.
        const float stock = row.stock(m_pProfile->m_Cargo);
        DrawCounter(*font, row.number, stock, stock >= row.stock(m_pWorld->m_StorageCapacity), alpha);
    }
}

void CPanelScreen::DrawCounter(CFont& font, const CVector& point, float value, bool full, float alpha)
{
    const std::uint32_t color = full ? ColorWithAlpha(alpha, kFullColor, kFullAlpha) : ColorWithAlpha(alpha);
    PrintText(font, point.x, point.y, TEXT_CENTER, 1.0f, color, std::to_string(TruncToInt(value)));
    // Puts the plain colour back, so the green does not stay in the font after this number.
    font.SetColor(ColorWithAlpha(alpha));
}

} // namespace QLMFramework
