/*
 * Runs the compare game on twelve spots, six on each half of one picture. The constructor loads
 * the pictures and fills two parallel lists in which equal indices form a pair. A press arrives by
 * spot name in OnButtonPress, which marks both spots of the pair, and Update polls the circles and
 * opens the win window when all of them stand still. Found state lives in the spots, so the
 * counter and the win test both read it from there.
 */
#include "minigames/compare/CompareScreen.h"

#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/util/Conversions.h"
#include "gamedata/Enums.h"
#include "kit/Font.h"
#include "kit/ResourceManager.h"
#include "minigames/compare/BttnCompare.h"
#include "minigames/frame/StartHintMiniGameScreen.h"
#include "ui/WindowSupport.h"

#include <algorithm>
#include <cstddef>

namespace QLMFramework
{

namespace
{

// Only this game draws the pictures of its group.
constexpr int kResourceGroup = 212;
constexpr float kSpotDepth = 10.0f;
// The clicked spot is circled at once, its partner this much later.
constexpr float kPartnerDelay = 0.3f;
constexpr float kCounterX = 670.0f, kCounterY = 500.0f;
constexpr float kCounterScale = 1.6f;

// Where the six differences lie on the two halves of the picture "CompareBG", pair by pair: the
// picture is drawn around these points.
constexpr SComparePoint CompareLeftSpots[] = {{300.0f, 332.0f}, {126.0f, 508.0f}, {123.0f, 303.0f},
                                              {188.0f, 366.0f}, {250.0f, 420.0f}, {261.0f, 510.0f}};
// Entry i belongs to entry i on the left and shares its "Circle_" sprite, so both tables need the
// same length and order.
constexpr SComparePoint CompareRightSpots[] = {{682.0f, 200.0f}, {471.0f, 320.0f}, {524.0f, 128.0f},
                                               {566.0f, 205.0f}, {624.0f, 282.0f}, {583.0f, 383.0f}};

bool IsSettled(const CBttnCompare* spot)
{
    return spot->IsFound() && !spot->IsAnimating();
}

} // namespace

CCompareScreen::CCompareScreen() : COneLevelScreen(MAGIC_PLACE_COMPARE)
{
    // Loaded before the spots are made, because each one asks for its circle's sprite as it is
    // built.
    if (ResourceManager* resources = ResourcesOf(*this))
        resources->Precache(kResourceGroup);
    SetBackground("CompareBG");
    for (std::size_t i = 0; i < std::size(CompareLeftSpots); ++i)
    {
        const std::string number = std::to_string(i + 1);
        // AddSpot returns null only when there is no entity manager, which holds for every spot
        // alike, so the two lists never drift out of step.
        if (CBttnCompare* spot = AddSpot("Left_" + number, "Circle_" + number, CompareLeftSpots[i]))
            m_LeftSpots.push_back(spot);
    }
    for (std::size_t i = 0; i < std::size(CompareRightSpots); ++i)
    {
        const std::string number = std::to_string(i + 1);
        if (CBttnCompare* spot = AddSpot("Right_" + number, "Circle_" + number, CompareRightSpots[i]))
            m_RightSpots.push_back(spot);
    }
}

CCompareScreen::~CCompareScreen()
{
    if (ResourceManager* resources = ResourcesOf(*this))
        resources->Purge(kResourceGroup);
}

CBttnCompare* CCompareScreen::AddSpot(const std::string& name, const std::string& circleSprite,
                                      SComparePoint at)
{
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return nullptr;
    auto* spot = new CBttnCompare(name, this);
    spot->SetParent(this);
    spot->SetDepth(kSpotDepth);
    spot->SetPosition(at.x, at.y);
    spot->SetCircleSprite(GetWindowSprite(circleSprite));
    manager->AddEntity(spot);
    return spot;
}

// The left list alone is enough: a press marks both spots of a pair together.
int CCompareScreen::CountFound() const
{
    return static_cast<int>(std::count_if(m_LeftSpots.begin(), m_LeftSpots.end(),
                                          [](const CBttnCompare* spot) { return spot->IsFound(); }));
}

void CCompareScreen::Update(float dt)
{
    COneLevelScreen::Update(dt);
    OpenRulesOnce(*this, MAGIC_PLACE_COMPARE, "TEXT_START_COMPARE_GAME");
    // A game without spots would count as solved.
    if (m_bClosing || m_LeftSpots.empty())
        return;
    // Both lists are needed here although one is enough for counting. After a click on the left,
    // that circle settles at 0.8 s and its partner on the right only at 1.1 s.
    const bool solved = std::all_of(m_LeftSpots.begin(), m_LeftSpots.end(), IsSettled) &&
                        std::all_of(m_RightSpots.begin(), m_RightSpots.end(), IsSettled);
    if (!solved)
        return;
    // The win window pauses the screen, so this runs once.
    HideSkipButton();
    ShowWin();
}

void CCompareScreen::Render()
{
    CFont* font = GetWindowFont("Zombi_0");
    if (!font)
        return;
    // Two pairs found out of six print "2/6". The total comes from the list, so it follows the
    // tables.
    PrintText(*font, kCounterX, kCounterY, TEXT_CENTER, kCounterScale, ColorWithAlpha(GetWorldAlpha()),
              FormatText("%d/%d", {CountFound(), static_cast<int>(m_LeftSpots.size())}));
}

void CCompareScreen::OnButtonPress(const std::string& name)
{
    // The base class sees every press first. A name that is not a spot's passes through the loop
    // below without effect.
    COneLevelScreen::OnButtonPress(name);
    // The shorter list sets the bound, so indexing both stays in range even if their lengths
    // differ.
    const std::size_t pairs = std::min(m_LeftSpots.size(), m_RightSpots.size());
    for (std::size_t i = 0; i < pairs; ++i)
    {
        CBttnCompare* left = m_LeftSpots[i];
        CBttnCompare* right = m_RightSpots[i];
        // Skipping found pairs keeps a repeated click from restarting a circle.
        if (left->IsFound() || right->IsFound())
            continue;
        if (left->GetName() == name)
        {
            left->SetFound(true, 0.0f);
            right->SetFound(true, kPartnerDelay);
            return;
        }
        if (right->GetName() == name)
        {
            left->SetFound(true, kPartnerDelay);
            right->SetFound(true, 0.0f);
            return;
        }
    }
}

} // namespace QLMFramework
