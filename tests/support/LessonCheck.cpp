#include "support/LessonCheck.h"

#include "campaign/PanelTaskEntity.h"
#include "framework/app/Engine.h"
#include "framework/gui/BestTextEntity.h"
#include "framework/gui/GUIEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/VisualEntities.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "kit/Sprite.h"
#include "objects/Object.h"
#include "objects/Palm.h"
#include "objects/Pterodactyl.h"
#include "objects/Tools.h"
#include "tribe/HumanEntity.h"
#include "tribe/HumanRules.h"
#include "ui/HintGlobalScreen.h"
#include "ui/InfoFamilyEntity.h"
#include "ui/InfoHumanScreen.h"
#include "ui/InfoMainHumanScreen.h"
#include "ui/PanelScreen.h"
#include "ui/RenameHumanScreen.h"
#include "ui/StatusHumanEntity.h"
#include "ui/StatusObjectEntity.h"
#include "ui/ToolsScreen.h"
#include "ui/WindowSupport.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>

namespace QLMTest
{

using namespace QLMFramework;

namespace
{

// Something on the screen a lesson means or leaves in sight, by what a player would call it.
struct SPart
{
    std::string what;
    CRect box;
};

// What a lesson's arrow points at, looked up anew where the lesson stands; none for a lesson that
// points at nothing.
using Thing = std::function<std::optional<SPart>(CHintGlobalScreen&)>;
// What else a lesson's text names on the screen, for its board and arrows to leave in sight; the
// texts drawn in the picture are at hand.
using Named = std::function<std::vector<SPart>(CHintGlobalScreen&, const std::vector<STextDrawn>&)>;

std::optional<SPart> Nothing(CHintGlobalScreen&)
{
    return std::nullopt;
}

std::vector<SPart> NothingMore(CHintGlobalScreen&, const std::vector<STextDrawn>&)
{
    return {};
}

std::string Describe(const CRect& box)
{
    std::ostringstream text;
    text << "(" << box.x1 << ", " << box.y1 << " to " << box.x2 << ", " << box.y2 << ")";
    return text.str();
}

float Distance(const CRect& box, const CVector& point)
{
    return std::hypot(std::max({box.x1 - point.x, 0.0f, point.x - box.x2}),
                      std::max({box.y1 - point.y, 0.0f, point.y - box.y2}));
}

bool Holds(const CRect& box, const CVector& point, float margin)
{
    return point.x >= box.x1 - margin && point.x <= box.x2 + margin && point.y >= box.y1 - margin &&
           point.y <= box.y2 + margin;
}

EntityManager& Manager(CHintGlobalScreen& window)
{
    return *window.m_pEngine->m_pEntityManager;
}

CEntity* TopScreen(CHintGlobalScreen& window)
{
    const auto& stack = Manager(window).GetScreenStack();
    return stack.empty() ? nullptr : stack.back();
}

bool IsUnder(const CEntity& entity, const CEntity* ancestor)
{
    for (const CEntity* node = &entity; node; node = node->m_pParent)
    {
        if (node == ancestor)
            return true;
    }
    return false;
}

bool IsShown(CEntity* entity)
{
    return entity && !entity->m_bDead && entity->IsWorldVisible() && entity->GetWorldAlpha() > 0.0f;
}

// The island screen, when it is the screen on top: no window lies over the island.
CTerrainScreen* IslandOnTop(CHintGlobalScreen& window)
{
    return dynamic_cast<CTerrainScreen*>(TopScreen(window));
}

// The island's part of the screen, above the panel.
const CRect kIslandView(0.0f, 0.0f, 800.0f, 468.0f);

// The screen boxes of everything on the island a lesson may mean.
using Candidates = std::function<std::vector<CRect>(CTerrainEntity&)>;

// A lesson about the island means the one of its candidates nearest the arrow's tip: looked up on
// the island, not taken from the window, so a board that follows the wrong thing is caught. With
// none on the island, the lesson means something that is nowhere, which no tip reaches.
Thing OnTheIsland(const char* what, Candidates candidates)
{
    return [what, candidates](CHintGlobalScreen& window) -> std::optional<SPart>
    {
        CTerrainEntity* world = CHintGlobalScreen::GetTerrain();
        const std::vector<CRect> boxes = world ? candidates(*world) : std::vector<CRect>{};
        if (boxes.empty())
            return SPart{std::string(what) + ", found nowhere on the island",
                         CRect(-1.0e6f, -1.0e6f, -1.0e6f, -1.0e6f)};
        CSpriteEntity* pointer = window.GetPointer();
        const CVector tip = pointer ? TipOf(*pointer) : CVector(boxes.front().x1, boxes.front().y1);
        return SPart{what, *std::min_element(boxes.begin(), boxes.end(),
                                             [&tip](const CRect& a, const CRect& b)
                                             { return Distance(a, tip) < Distance(b, tip); })};
    };
}

template <class Which> Candidates People(Which which)
{
    return [which](CTerrainEntity& world)
    {
        std::vector<CRect> boxes;
        CRect body;
        for (CHumanEntity* person : world.m_Humans)
        {
            if (which(*person) && person->GetBodyBox(body))
                boxes.push_back(body);
        }
        return boxes;
    };
}

template <class Which> Candidates Objects(Which which)
{
    return [which](CTerrainEntity& world)
    {
        std::vector<CRect> boxes;
        for (CObject* object : world.m_Objects)
        {
            if (object->m_pSprite && which(*object))
                boxes.push_back(object->GetDrawnBox(*object->m_pSprite));
        }
        return boxes;
    };
}

Candidates ObjectsOf(std::vector<std::int32_t> kinds)
{
    return Objects([kinds](CObject& object)
                   { return std::find(kinds.begin(), kinds.end(), object.GetKind()) != kinds.end(); });
}

Candidates ToolsOf(std::int32_t tool)
{
    return [tool](CTerrainEntity& world)
    {
        CToolsEntity* tools = world.FindToolsById(tool);
        return tools && tools->m_pSprite ? std::vector<CRect>{tools->GetDrawnBox(*tools->m_pSprite)}
                                         : std::vector<CRect>{};
    };
}

std::vector<CRect> ShamanFerns(CTerrainEntity& world)
{
    std::vector<CRect> boxes;
    for (CGrassEntity* grass : world.m_Grass)
    {
        if (grass->IsShamanFern() && grass->m_pSprite)
            boxes.push_back(grass->GetDrawnBox(*grass->m_pSprite));
    }
    return boxes;
}

// The ground a press and a drag move the view from: every free cell.
std::vector<CRect> FreeCells(CTerrainEntity& world)
{
    const float size = static_cast<float>(CTerrainEntity::kCellSize);
    std::vector<CRect> cells;
    for (int row = 0; row < world.GetRows(); ++row)
    {
        for (int column = 0; column < world.GetColumns(); ++column)
        {
            const float left = world.GetWorldX() + column * size, top = world.GetWorldY() + row * size;
            if (world.IsCellFree(column, row))
                cells.emplace_back(left, top, left + size, top + size);
        }
    }
    return cells;
}

// What the window follows, a person or an object, where it is drawn while it stands in sight on the
// island; a lesson about one out of sight follows nothing and points at nothing. Only who or what it
// is comes from the window, not where it is.
Thing InSight(const char* what)
{
    return [what](CHintGlobalScreen& window) -> std::optional<SPart>
    {
        CEntity* target = window.m_pTarget.Get();
        if (!target || !Holds(kIslandView, CVector(target->GetWorldX(), target->GetWorldY()), 0.0f))
            return std::nullopt;
        CRect box;
        if (auto* person = dynamic_cast<CHumanEntity*>(target); person && person->GetBodyBox(box))
            return SPart{what, box};
        auto* object = dynamic_cast<CObject*>(target);
        if (!object || !object->m_pSprite)
            return std::nullopt;
        return SPart{what, object->GetDrawnBox(*object->m_pSprite)};
    };
}

// The one the window follows, who must have grown past the age, where they are drawn. The lesson
// waits for the player to rest, so others may have grown since: who it is comes from the window.
Thing GrownPast(const char* what, float age)
{
    return [what, age](CHintGlobalScreen& window) -> std::optional<SPart>
    {
        auto* person = dynamic_cast<CHumanEntity*>(window.m_pTarget.Get());
        CRect box;
        if (!person || person->GetAge() < age || !person->GetBodyBox(box))
            return SPart{std::string(what) + ", found nowhere on the island",
                         CRect(-1.0e6f, -1.0e6f, -1.0e6f, -1.0e6f)};
        return SPart{what, box};
    };
}

// The button of that name a player sees, the one on the screen on top first.
std::optional<CRect> FindButton(CHintGlobalScreen& window, const std::string& name)
{
    const CEntity* top = TopScreen(window);
    std::optional<CRect> found;
    for (CEntity* entity : Manager(window).GetEntities())
    {
        auto* button = dynamic_cast<CGUIEntity*>(entity);
        if (!button || button->GetName() != name || !IsShown(button))
            continue;
        if (IsUnder(*button, top))
            return button->m_Rect;
        found = button->m_Rect;
    }
    return found;
}

Thing Button(const char* name, const char* what)
{
    return [name, what](CHintGlobalScreen& window) -> std::optional<SPart>
    {
        const std::optional<CRect> box = FindButton(window, name);
        return SPart{box ? what : std::string(what) + ", found nowhere on the screen",
                     box.value_or(CRect(-1.0e6f, -1.0e6f, -1.0e6f, -1.0e6f))};
    };
}

// A part of the screen that no entity of its own marks.
Thing Area(const char* what, const CRect& box)
{
    return [what, box](CHintGlobalScreen&) { return SPart{what, box}; };
}

// The panel at the bottom of the island screen, as its art lays it out: the food counters at its
// left end, those of stones, wood, precious stones and skins at its right, the people and the score
// in the middle's foot; above them the selected person's portrait, name and needs, the shaman's or
// the sick person's sign at the portrait's top left corner, and the status line risen above the
// middle while a person is selected.
const CRect kFoodCounters(32.0f, 500.0f, 198.0f, 572.0f);
const CRect kStoreCounters(596.0f, 506.0f, 764.0f, 560.0f);
const CRect kPeopleAndScore(338.0f, 562.0f, 544.0f, 580.0f);
const CRect kScore(448.0f, 561.0f, 546.0f, 581.0f);
const CRect kPersonPanel(228.0f, 468.0f, 564.0f, 596.0f);
const CRect kSign(228.0f, 468.0f, 252.0f, 492.0f);
// The status line's plate and the person's panel under it, as one.
const CRect kStatusAndPanel(228.0f, 460.0f, 564.0f, 596.0f);
// The left edge of the island, where the mouse pushes the view.
const CRect kLeftEdge(0.0f, 40.0f, 30.0f, 480.0f);

// The status line's plate while it is risen above the panel.
std::optional<CRect> StatusLine(CTerrainScreen& island)
{
    CPanelScreen* panel = island.GetPanel();
    CStatusHumanEntity* status = panel ? panel->GetStatusLine() : nullptr;
    const CSprite* plate = GetWindowSprite("PanelStatus");
    if (!status || !plate || status->m_fY >= CStatusHumanEntity::kHiddenY || !IsShown(status))
        return std::nullopt;
    float hotX = 0.0f, hotY = 0.0f;
    plate->GetHotSpot(&hotX, &hotY);
    const float left = status->GetWorldX() - hotX, top = status->GetWorldY() - hotY;
    return CRect(left, top, left + plate->GetWidth(), top + plate->GetHeight());
}

std::optional<SPart> SelectedPerson(CTerrainScreen& island)
{
    CRect body;
    CHumanEntity* selected = island.m_pWorld ? island.m_pWorld->FindSelectedHuman() : nullptr;
    if (!selected || !selected->GetBodyBox(body))
        return std::nullopt;
    return SPart{"the selected person", body};
}

bool IsSame(const CRect& a, const CRect& b)
{
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

// The panel's counters, which no lesson's board covers; its arrows are judged by the numbers.
std::vector<SPart> Counters()
{
    return {{"the food counters", kFoodCounters},
            {"the store counters", kStoreCounters},
            {"the People and Score counters", kPeopleAndScore}};
}

// What the island screen's panel tells, which no lesson's board covers.
std::vector<SPart> IslandReadouts(CTerrainScreen& island)
{
    std::vector<SPart> parts = Counters();
    if (const std::optional<CRect> status = StatusLine(island))
        parts.push_back({"the status line", *status});
    if (IsShown(island.GetHumanInfo()) || IsShown(island.GetObjectInfo()))
        parts.push_back({"the selected person's panel", kPersonPanel});
    return parts;
}

// The island screen's buttons, which no arrow but the one pointing at it crosses.
std::vector<SPart> IslandButtons(CHintGlobalScreen& window)
{
    std::vector<SPart> parts;
    for (const char* name : {"Task", "SkipTutorial", "Menu", "Map", "Build", "Tools", "Info", "NextHuman",
                             "Locate", "DestroyObject"})
    {
        if (const std::optional<CRect> box = FindButton(window, name))
            parts.push_back({std::string("the ") + name + " button", *box});
    }
    return parts;
}

Named Parts(std::vector<SPart> parts)
{
    return [parts](CHintGlobalScreen&, const std::vector<STextDrawn>&) { return parts; };
}

Named Together(Named first, Named second)
{
    return [first, second](CHintGlobalScreen& window, const std::vector<STextDrawn>& texts)
    {
        std::vector<SPart> parts = first(window, texts);
        const std::vector<SPart> more = second(window, texts);
        parts.insert(parts.end(), more.begin(), more.end());
        return parts;
    };
}

// The pictures of the tools the tribe owns, on the Tools button's board.
std::vector<SPart> ToolsOnTheBoard(CHintGlobalScreen& window, const std::vector<STextDrawn>&)
{
    std::vector<SPart> parts;
    for (CEntity* entity : Manager(window).GetEntities())
    {
        auto* board = dynamic_cast<CToolsScreen*>(entity);
        if (!board || board->m_bDead)
            continue;
        for (CEntity* child : board->m_Children)
        {
            auto* picture = dynamic_cast<CSpriteEntity*>(child);
            if (picture && picture->GetSprite())
                parts.push_back({"a tool on the board", DrawnBox(*picture)});
        }
    }
    return parts;
}

// On the person's window: the portrait, the four needs with their bars, and the column of the
// skills' icons.
const CRect kPortrait(378.0f, 95.0f, 490.0f, 215.0f);
const CRect kNeeds(328.0f, 230.0f, 522.0f, 300.0f);
const CRect kSkillIcons(538.0f, 155.0f, 580.0f, 410.0f);

CInfoMainHumanScreen* PersonWindow(CHintGlobalScreen& window)
{
    for (CEntity* entity : Manager(window).GetEntities())
    {
        if (auto* person = dynamic_cast<CInfoMainHumanScreen*>(entity); person && !person->m_bDead)
            return person;
    }
    return nullptr;
}

// The family's cards on the person's window: each portrait in its ring, and the plate with the name
// and the relation to its right.
std::vector<SPart> FamilyCards(CHintGlobalScreen& window, const std::vector<STextDrawn>&)
{
    constexpr float kRingRadius = 46.0f, kPlateX = 100.0f;
    const CSprite* plate = GetWindowSprite("BilletFamily");
    std::vector<SPart> parts;
    CInfoMainHumanScreen* person = PersonWindow(window);
    for (CInfoFamilyEntity* card : person ? person->GetFamilyCards() : std::vector<CInfoFamilyEntity*>{})
    {
        if (!card)
            continue;
        const float x = card->GetWorldX(), y = card->GetWorldY();
        parts.push_back(
            {"a family portrait", CRect(x - kRingRadius, y - kRingRadius, x + kRingRadius, y + kRingRadius)});
        if (plate)
            parts.push_back({"a family name plate",
                             CRect(x + kPlateX - plate->GetWidth() / 2.0f, y - plate->GetHeight() / 2.0f,
                                   x + kPlateX + plate->GetWidth() / 2.0f, y + plate->GetHeight() / 2.0f)});
    }
    return parts;
}

// Each skill's row on the person's window: its name over its bar and its level marks, left of the
// button that spends experience on it.
std::vector<SPart> SkillRows(CHintGlobalScreen& window, const std::vector<STextDrawn>&)
{
    constexpr float kLeft = 124.0f, kRight = 12.0f, kAbove = 40.0f, kBelow = 18.0f;
    std::vector<SPart> parts{{"the skills' icons", kSkillIcons}};
    CInfoMainHumanScreen* person = PersonWindow(window);
    for (int profession = 0; person && profession < CInfoMainHumanScreen::PROFESSION_COUNT; ++profession)
    {
        if (const CMyButtonEntity* button =
                person->GetProfessionButton(static_cast<CInfoMainHumanScreen::EProfession>(profession)))
        {
            const float x = (button->m_Rect.x1 + button->m_Rect.x2) / 2.0f;
            const float y = (button->m_Rect.y1 + button->m_Rect.y2) / 2.0f;
            parts.push_back(
                {"a skill's name and level", CRect(x - kLeft, y - kAbove, x - kRight, y + kBelow)});
        }
    }
    return parts;
}

// The skills' column: the icons, the names and levels and the buttons.
std::optional<SPart> Skills(CHintGlobalScreen& window)
{
    constexpr float kIconsLeft = 186.0f, kAbove = 40.0f, kBelow = 22.0f;
    CInfoMainHumanScreen* person = PersonWindow(window);
    const CMyButtonEntity* first =
        person ? person->GetProfessionButton(CInfoMainHumanScreen::PROFESSION_LUMBERER) : nullptr;
    const CMyButtonEntity* last =
        person ? person->GetProfessionButton(CInfoMainHumanScreen::PROFESSION_GETTER) : nullptr;
    if (!first || !last)
        return SPart{"the skills, found nowhere on the screen", CRect(-1.0e6f, -1.0e6f, -1.0e6f, -1.0e6f)};
    const float middle = (first->m_Rect.x1 + first->m_Rect.x2) / 2.0f;
    return SPart{"the skills",
                 CRect(middle - kIconsLeft, (first->m_Rect.y1 + first->m_Rect.y2) / 2.0f - kAbove,
                       first->m_Rect.x2, (last->m_Rect.y1 + last->m_Rect.y2) / 2.0f + kBelow)};
}

// The skills' buttons that spend experience on them.
std::vector<SPart> SkillButtons(CHintGlobalScreen& window, const std::vector<STextDrawn>&)
{
    std::vector<SPart> parts;
    CInfoMainHumanScreen* person = PersonWindow(window);
    for (int profession = 0; person && profession < CInfoMainHumanScreen::PROFESSION_COUNT; ++profession)
    {
        if (const CMyButtonEntity* button =
                person->GetProfessionButton(static_cast<CInfoMainHumanScreen::EProfession>(profession)))
            parts.push_back({"the button of the skill " + button->GetName(), button->m_Rect});
    }
    return parts;
}

// What the person's window shows of the person: the portrait, the needs, the family and the skills.
const Named kPersonWindow =
    Together(Together(Parts({{"the portrait", kPortrait}, {"the needs", kNeeds}}), FamilyCards), SkillRows);

// The rename window's plate, over the person's window.
std::vector<SPart> RenameWindow(CHintGlobalScreen& window, const std::vector<STextDrawn>&)
{
    for (CEntity* entity : Manager(window).GetEntities())
    {
        auto* rename = dynamic_cast<CRenameHumanScreen*>(entity);
        if (!rename || rename->m_bDead)
            continue;
        for (CEntity* frame : rename->m_Children)
        {
            for (CEntity* child : frame->m_Children)
            {
                if (auto* plate = dynamic_cast<CSpriteEntity*>(child); plate && plate->GetSprite())
                    return {{"the rename window", DrawnBox(*plate)}};
            }
        }
    }
    return {};
}

// The materials a build task's window lists at its foot: each one's picture and its count.
std::optional<SPart> Materials(CHintGlobalScreen& window)
{
    constexpr float kLeft = -65.0f, kRight = 230.0f, kTop = 180.0f, kBottom = 220.0f;
    for (CEntity* entity : Manager(window).GetEntities())
    {
        if (auto* task = dynamic_cast<CPanelTaskEntity*>(entity); task && IsShown(task))
        {
            const float x = task->GetWorldX(), y = task->GetWorldY();
            return SPart{"the materials", CRect(x + kLeft, y + kTop, x + kRight, y + kBottom)};
        }
    }
    return SPart{"the materials, found nowhere on the screen", CRect(-1.0e6f, -1.0e6f, -1.0e6f, -1.0e6f)};
}

// The text with the lines a box broke it into joined again.
std::string Unwrapped(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// The texts of the task's window round the materials, the lesson's own aside: the task, the hint
// and the materials' heading, which the lesson asks the player to read.
std::vector<SPart> TaskTexts(CHintGlobalScreen& window, const std::vector<STextDrawn>& texts)
{
    constexpr float kLeft = -250.0f, kTop = -130.0f, kRight = 420.0f, kBottom = 280.0f;
    std::vector<std::string> own;
    for (const CBestTextEntity* line : {window.GetTextEntity(), window.GetFooter()})
    {
        if (line)
            own.push_back(line->m_sText);
    }
    std::vector<SPart> parts;
    for (CEntity* entity : Manager(window).GetEntities())
    {
        auto* task = dynamic_cast<CPanelTaskEntity*>(entity);
        if (!task || !IsShown(task))
            continue;
        const CRect around(task->GetWorldX() + kLeft, task->GetWorldY() + kTop, task->GetWorldX() + kRight,
                           task->GetWorldY() + kBottom);
        for (const STextDrawn& text : texts)
        {
            const CVector middle((text.x1 + text.x2) / 2.0f, (text.y1 + text.y2) / 2.0f);
            if (!text.text.empty() && (text.color >> 24) != 0 && Holds(around, middle, 0.0f) &&
                std::none_of(own.begin(), own.end(),
                             [&text](const std::string& line)
                             { return line.find(Unwrapped(text.text)) != std::string::npos; }))
                parts.push_back(
                    {"the text \"" + text.text + "\"", CRect(text.x1, text.y1, text.x2, text.y2)});
        }
    }
    return parts;
}

// The place on the map the last lesson of the map asks the player to click.
const CRect kMapPlace(180.0f, 315.0f, 230.0f, 365.0f);

// What a lesson's arrow points at and what it names, by the lesson.
struct SLessonAim
{
    std::int32_t id;
    // The lesson as a player would call it.
    const char* name;
    Thing thing;
    Named named = NothingMore;
    // What a lesson about two things points its second arrow at.
    Thing second = Nothing;
};

const Thing kShaman =
    OnTheIsland("the shaman", People([](const CHumanEntity& person) { return person.IsShaman(); }));
const Thing kShamanHut =
    OnTheIsland("the shaman's hut", ObjectsOf({HUT_SHAMAN_BASIS_1, HUT_SHAMAN_BASIS_2, HUT_SHAMAN}));

const SLessonAim kLessonAims[] = {
    {HINT_FAST_LEFT_BUTTON, "the shaman lesson", kShaman},
    {HINT_FAST_SELECT_HUMAN, "the shaman lesson", kShaman},
    {HINT_FAST_RIGHT_BUTTON, "the hammer lesson", OnTheIsland("the hammer", ToolsOf(TOOLS_MOLOT))},
    {HINT_FAST_HUMAN_PANEL, "the panel lesson", Area("the selected person's panel", kStatusAndPanel)},
    {HINT_FAST_SHAMAN_SYMBOL, "the shaman's sign lesson", Area("the shaman's sign", kSign)},
    {HINT_FAST_ILL_SYMBOL, "the sick person's sign lesson", Area("the sick person's sign", kSign)},
    {HINT_FAST_NEXT_HUMAN_BTTN, "the next person lesson", Button("NextHuman", "the next person button")},
    {HINT_FAST_NEXT_HUMAN_QUICKLY, "the every person lesson", Button("NextHuman", "the next person button")},
    {HINT_FAST_OWN_NEEDS, "the own needs lesson", Nothing},
    {HINT_FAST_INFORMATION_BUTTON, "the (i) lesson", Button("Info", "the (i) button")},
    {HINT_FAST_BTTN_TOOL, "the Tools lesson", Button("Tools", "the Tools button")},
    {HINT_BTTN_TASK, "the Task lesson", Button("Task", "the Task button")},
    {HINT_FAST_RESOURCE_PANEL, "the stores lesson", Area("the food counters", kFoodCounters), NothingMore,
     Area("the store counters", kStoreCounters)},
    {HINT_FAST_ENOUGH_RESOURCE, "the enough stores lesson", Nothing},
    {HINT_FAST_SHAMAN_HUT, "the shaman's hut lesson", kShamanHut},
    {HINT_FAST_SELECT_ANOTHER_HUMAN, "the helper lesson",
     OnTheIsland(
         "someone to help the shaman",
         People([](const CHumanEntity& person) { return !person.IsShaman() && !person.IsSelected(); }))},
    {HINT_FAST_SHAMAN_HUT_HELP, "the hut help lesson", kShamanHut},
    {HINT_FAST_DESELECT_HUMAN, "the let go lesson", Nothing},
    {HINT_FAST_LOOK_AROUND, "the look around lesson", Nothing},
    {HINT_FAST_HOLD_LEFT_CLICK, "the drag lesson", OnTheIsland("the free ground", FreeCells)},
    {HINT_FAST_EDGE_SCREEN, "the screen's edge lesson", Area("the screen's left edge", kLeftEdge)},
    {HINT_FAST_MOVE_AROUND, "the move around lesson", Nothing},
    {HINT_FAST_BTTN_MAP, "the map lesson", Button("Map", "the Map button")},
    {HINT_FAST_MAP_QUICKLY_MOVE, "the map's first lesson", Nothing},
    {HINT_FAST_MAP_QUICKLY_GO, "the map's place lesson", Area("the place on the map", kMapPlace)},
    {HINT_NEST_GOLD, "the nest lesson",
     OnTheIsland("the nest", Objects([](CObject& object)
                                     { return dynamic_cast<CNestPterodactlyEntity*>(&object) != nullptr; }))},
    {HINT_BTTN_SCORE, "the score lesson", Area("the Score counter", kScore)},
    {HINT_FAST_HAVE_FUN, "the have fun lesson", Nothing},
    {HINT_FAST_EAT_PANEL, "the needs lesson", Area("the selected person's panel", kStatusAndPanel)},
    {HINT_FAST_BASKET, "the basket lesson", OnTheIsland("the basket", ToolsOf(TOOLS_BASKET))},
    {HINT_FAST_FRUIT_TREE, "the bananas lesson",
     OnTheIsland("a banana palm", ObjectsOf({PALM_1_BANAN, PALM_2_BANAN, PALM_3_BANAN}))},
    {HINT_FAST_COCONUT_TREE, "the coconuts lesson",
     OnTheIsland("a coconut palm", ObjectsOf({PALM_1_COCO, PALM_2_COCO, PALM_3_COCO}))},
    {HINT_FAST_MAGIC_FLOWER, "the fern lesson", OnTheIsland("the fern of long life", ShamanFerns)},
    {HINT_FAST_BTTN_BUILD, "the Build lesson", Button("Build", "the Build button")},
    {HINT_FAST_BUILD_SWING, "the swing card lesson", Button("SWING", "the swing's card")},
    {HINT_FAST_TOTEM_1, "the totem lesson", OnTheIsland("the totem's site", ObjectsOf({TOTEM_1_BASIS_1}))},
    {HINT_TOTEM_1_RETURN_TO_GAME, "the totem's game lesson", OnTheIsland("the totem", ObjectsOf({TOTEM_1}))},
    {HINT_FAST_WATER_TOWER, "the water tower lesson",
     OnTheIsland("the water tower's site", ObjectsOf({WATER_TOWER_BASIS_1}))},
    {HINT_FAST_SELECT_SWING, "the swing lesson", OnTheIsland("the swing", ObjectsOf({SWING}))},
    {HINT_FAST_DELETE_SWING, "the pull down lesson", Button("DestroyObject", "the pull down button")},
    {HINT_FAST_KINDER_GROWTH, "the youth lesson", GrownPast("the new youth", HumanRules::kChildAge)},
    {HINT_FAST_YOUTH_GROWTH, "the grown up lesson", GrownPast("the new grown-up", HumanRules::kAdultAge)},
    {HINT_FAST_NO_TOOLS, "the no tools lesson", InSight("the person turned down")},
    {HINT_FAST_NO_BUILD, "the no build lesson", InSight("the building refused")},
    {HINT_FAST_TOOL_SCREEN, "the tools board lesson", Nothing, ToolsOnTheBoard},
    {HINT_FAST_INFO_MAIN_HUMAN_SCREEN, "the person window lesson", Nothing, kPersonWindow},
    {HINT_FAST_RENAME_HUMAN, "the rename lesson", Button("Rename", "the name"), kPersonWindow},
    {HINT_FAST_SKILLS, "the skills lesson", Skills, Together(kPersonWindow, SkillButtons)},
    {HINT_FAST_INFO_MAIN_HUMAN_SCREEN_BTTN_OK, "the Okay lesson", Button("OK", "the rename window's Okay"),
     Together(RenameWindow, kPersonWindow)},
    {HINT_FAST_NEW_TASK_SCREEN, "the task window lesson", Nothing},
    {HINT_FAST_CERTAIN_MATERAIL, "the materials lesson", Materials, TaskTexts},
};

} // namespace

std::vector<STextDrawn> TextsInSight(EntityManager& manager, const std::vector<STextDrawn>& texts,
                                     const std::vector<float>& layers)
{
    const auto& stack = manager.GetScreenStack();
    CEntity* top = stack.empty() ? nullptr : stack.back();
    const float under = top && !dynamic_cast<CTerrainScreen*>(top) ? top->GetWorldLayer() : 0.0f;
    std::vector<STextDrawn> seen;
    for (std::size_t i = 0; i < texts.size() && i < layers.size(); ++i)
    {
        if (layers[i] >= under)
            seen.push_back(texts[i]);
    }
    return seen;
}

std::vector<std::string> JudgeLesson(CHintGlobalScreen& window, const std::vector<STextDrawn>& texts)
{
    // The arrow's tip may stop this short of its thing: the pulse draws it back a little.
    constexpr float kTipReach = 6.0f;
    const auto aim =
        std::find_if(std::begin(kLessonAims), std::end(kLessonAims),
                     [&window](const SLessonAim& lesson) { return lesson.id == window.m_nHintId; });
    if (aim == std::end(kLessonAims))
        return {"lesson " + std::to_string(window.m_nHintId) + ": the check does not know what it points at"};
    const std::string lesson = aim->name;
    std::vector<std::string> faults;
    const auto fault = [&faults, &lesson](const std::string& text)
    { faults.push_back(lesson + ": " + text); };

    const CRect board = DrawnBox(*window.GetBackground());
    if (board.x1 < 0.0f || board.y1 < 0.0f || board.x2 > window.m_pEngine->m_fWidth ||
        board.y2 > window.m_pEngine->m_fHeight)
        fault("the board " + Describe(board) + " leaves the screen");

    std::vector<CVector> arrows;
    for (CSpriteEntity* pointer : {window.GetPointer(), window.GetSecondPointer()})
    {
        const std::vector<CVector> body = pointer ? ArrowBody(*pointer) : std::vector<CVector>{};
        arrows.insert(arrows.end(), body.begin(), body.end());
    }
    const std::optional<SPart> thing = aim->thing(window), second = aim->second(window);
    // A part an arrow may cross: one a thing lies in (the panel round a button) or one that lies in
    // a thing.
    const auto belongs = [](const CRect& part, const CRect& to)
    {
        return Holds(part, CVector((to.x1 + to.x2) / 2.0f, (to.y1 + to.y2) / 2.0f), 0.0f) ||
               Holds(to, CVector((part.x1 + part.x2) / 2.0f, (part.y1 + part.y2) / 2.0f), 0.0f);
    };
    const auto onAThing = [&](const CRect& box)
    { return (thing && belongs(box, thing->box)) || (second && belongs(box, second->box)); };

    // The tips on their things, outside the board, which leaves the things in sight.
    const struct
    {
        const std::optional<SPart>& part;
        CSpriteEntity* pointer;
        const char* which;
    } pointings[] = {{thing, window.GetPointer(), "the arrow"},
                     {second, window.GetSecondPointer(), "the second arrow"}};
    for (const auto& pointing : pointings)
    {
        if (!pointing.part)
        {
            if (pointing.pointer)
                fault(std::string(pointing.which) + " points at nothing");
            continue;
        }
        if (!pointing.pointer)
        {
            fault("shows no arrow at " + pointing.part->what);
            continue;
        }
        const CVector tip = TipOf(*pointing.pointer);
        const std::string at = "(" + std::to_string(static_cast<int>(tip.x)) + ", " +
                               std::to_string(static_cast<int>(tip.y)) + ")";
        if (Holds(board, tip, 0.0f))
            fault(std::string(pointing.which) + "'s tip at " + at + " lies under the board");
        if (!Holds(pointing.part->box, tip, kTipReach))
            fault(std::string(pointing.which) + "'s tip at " + at + " misses " + pointing.part->what + " " +
                  Describe(pointing.part->box) + " by " +
                  std::to_string(static_cast<int>(Distance(pointing.part->box, tip))) + " px");
        if (board.Intersect(pointing.part->box))
            fault("the board " + Describe(board) + " covers " + pointing.part->what + " " +
                  Describe(pointing.part->box));
    }

    // What the lesson names in sight of both; over the island the board also leaves in sight the
    // selected person and what the panel tells, and the arrows the selected person and the buttons
    // but the one they end on. The panel's counters and lines are judged by their texts below.
    const std::vector<SPart> named = aim->named(window, texts);
    std::vector<SPart> boardClear = named, arrowClear = named;
    if (CTerrainScreen* island = IslandOnTop(window))
    {
        const std::vector<SPart> readouts = IslandReadouts(*island);
        boardClear.insert(boardClear.end(), readouts.begin(), readouts.end());
        if (const std::optional<SPart> selected = SelectedPerson(*island);
            selected && !(thing && IsSame(thing->box, selected->box)))
        {
            boardClear.push_back(*selected);
            arrowClear.push_back(*selected);
        }
        const std::vector<SPart> buttons = IslandButtons(window);
        arrowClear.insert(arrowClear.end(), buttons.begin(), buttons.end());
    }
    for (const SPart& part : boardClear)
    {
        if (board.Intersect(part.box))
            fault("the board " + Describe(board) + " covers " + part.what + " " + Describe(part.box));
    }
    for (const SPart& part : arrowClear)
    {
        if (onAThing(part.box))
            continue;
        const auto over = std::count_if(arrows.begin(), arrows.end(),
                                        [&part](const CVector& at) { return Holds(part.box, at, 0.0f); });
        if (over > 0)
            fault("an arrow covers " + part.what + " " + Describe(part.box));
    }
    // A text line on the way to the thing stays clear of the arrows: the board's own lines, the
    // lines they point at and unseen ones aside.
    for (const STextDrawn& text : texts)
    {
        const CRect line(text.x1, text.y1, text.x2, text.y2);
        const CVector middle((line.x1 + line.x2) / 2.0f, (line.y1 + line.y2) / 2.0f);
        const bool unseen = text.text.empty() || (text.color >> 24) == 0;
        if (unseen || Holds(board, middle, 0.0f) || (thing && Holds(thing->box, middle, 0.0f)) ||
            (second && Holds(second->box, middle, 0.0f)))
            continue;
        const auto crossing = std::count_if(
            arrows.begin(), arrows.end(), [&line](const CVector& at) { return line.TestPoint(at.x, at.y); });
        if (crossing > 0)
            fault("an arrow crosses the text \"" + text.text + "\" " + Describe(line));
    }
    return faults;
}

} // namespace QLMTest
