/*
 * Turns a task's XML element into a picture, text keys and two command lists, and carries those
 * commands out on the running game. Load hands the lists to LoadCommands, which resolves names to
 * numbers through the game data, so running a list later needs no XML. Each command has two
 * halves: Change alters the profile or the island, Show presents that to the player. A start list
 * runs both halves command by command. A victory list runs Change alone and leaves Show to
 * ShowTaskCommands, which is static and works from the current game data instead of a task's
 * members.
 */
#include "campaign/Task.h"

#include "campaign/TaskManager.h"
#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/util/Conversions.h"
#include "frontend/PlayScreen.h"
#include "gamedata/DataReading.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"
#include "objects/Tools.h"
#include "ui/HintGlobalScreen.h"
#include "ui/NewPairHumanScreen.h"
#include "world/PlayerAttention.h"
#include "world/TerrainEntity.h"
#include "world/TerrainScreen.h"

#include <tinyxml.h>

#include <cstring>
#include <string>

namespace QLMFramework
{

namespace
{

// The element's text; empty for a missing element or one without text.
std::string TextOf(const TiXmlElement* element)
{
    // GetText returns null when the element has no leading text, and a std::string must not be
    // built from null.
    const char* text = element ? element->GetText() : nullptr;
    return text ? text : "";
}

} // namespace

// The engine and the world are bound once, here. Without a game controller both stay null, and
// with a controller that has no island screen the world alone is null, so code using them tests
// them first.
CTask::CTask()
{
    GameDataManager& data = GetGameDataManager();
    m_pProfile = data.GetActiveProfile();
    if (const CPlayScreen* controller = data.m_pGameController)
    {
        m_pEngine = controller->m_pEngine;
        m_pWorld = controller->m_pTerrainScreen ? controller->m_pTerrainScreen->m_pWorld : nullptr;
    }
}

// Defined here because the header only forward-declares CSprite, and destroying the unique_ptr
// needs the complete type.
CTask::~CTask() = default;

bool CTask::Load(const TiXmlElement& task)
{
    if (const TiXmlElement* sprite = task.FirstChildElement("sprite"))
        LoadPicture(*sprite);
    m_sTaskText = TextOf(task.FirstChildElement("text_task"));
    m_sWinText = TextOf(task.FirstChildElement("text_win"));
    m_sTaskHintText = TextOf(task.FirstChildElement("text_task_hint"));
    m_sWinHintText = TextOf(task.FirstChildElement("text_win_hint"));
    // LoadCommands appends, so Load belongs to a fresh task: a second call would add the same
    // commands again. A missing list leaves its vector empty, and running it does nothing.
    if (const TiXmlElement* start = task.FirstChildElement("start"))
        LoadCommands(start->FirstChildElement(), m_StartCommands);
    if (const TiXmlElement* victory = task.FirstChildElement("victory"))
        LoadCommands(victory->FirstChildElement(), m_VictoryCommands);
    return true;
}

// A cut of the named sprite's texture when the file gives a rectangle, else the sprite itself.
void CTask::LoadPicture(const TiXmlElement& sprite)
{
    // The children may come in any order, so their values are collected first and the sprite is
    // built after the loop. If a name is repeated, the last one counts.
    std::string texture;
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f, hotX = 0.0f, hotY = 0.0f;
    for (const TiXmlElement* child = sprite.FirstChildElement(); child; child = child->NextSiblingElement())
    {
        const std::string name = child->Value();
        const std::string text = TextOf(child);
        if (name == "texture")
            texture = text;
        else if (name == "scale")
            m_fPictureScale = StringToFloat(text);
        else if (name == "x")
            x = StringToFloat(text);
        else if (name == "y")
            y = StringToFloat(text);
        else if (name == "width")
            width = StringToFloat(text);
        else if (name == "height")
            height = StringToFloat(text);
        else if (name == "hot_spot_x")
            hotX = StringToFloat(text);
        else if (name == "hot_spot_y")
            hotY = StringToFloat(text);
    }
    ResourceManager* resources = m_pEngine ? m_pEngine->m_pResourceManager : nullptr;
    const CSprite* named = resources ? resources->GetSprite(texture) : nullptr;
    // A task whose picture the art lacks shows none.
    if (!named)
        return;
    // One non-zero value is enough to choose the cut: x 0, y 0, width 64 and height 32 takes this
    // branch. The hot spot is applied to a cut alone; without a rectangle the values read for it
    // are dropped.
    if (x != 0.0f || y != 0.0f || width != 0.0f || height != 0.0f)
    {
        m_pPicture = std::make_unique<CSprite>(named->GetTexture(), x, y, width, height);
        m_pPicture->SetHotSpot(hotX, hotY);
    }
    else
        m_pPicture = std::make_unique<CSprite>(*named);
}

void CTask::LoadCommands(const TiXmlElement* first, std::vector<STaskCommand>& commands)
{
    const GameDataManager& data = GetGameDataManager();
    // The family count starts at zero on each call, while the bound on all commands looks at the
    // vector's size and so includes what it already held.
    int refused = 0, refusedFamilies = 0, families = 0;
    for (const TiXmlElement* element = first; element; element = element->NextSiblingElement())
    {
        if (std::strcmp(element->Value(), "cell") != 0)
            continue;
        const char* word = element->Attribute("command");
        const bool family = word && std::strcmp(word, "CREATE_FAMILY") == 0;
        // This bound comes first, so a CREATE_FAMILY past it is counted in refused and not in
        // refusedFamilies.
        if (commands.size() >= kMaxCommands)
        {
            ++refused;
            continue;
        }
        // Tested before anything is appended, so a refused family takes no place in the list. Ten
        // cells with six CREATE_FAMILY among them leave eight commands: the fifth and sixth
        // families are refused and refusedFamilies ends at 2.
        if (family && ++families > kMaxFamilies)
        {
            ++refusedFamilies;
            continue;
        }
        // A cell without a "command" attribute still takes a place; its empty word matches no
        // branch in Change or Show. The reference holds for this pass only, since the next
        // emplace_back may move the vector's storage.
        STaskCommand& command = commands.emplace_back();
        if (word)
            command.command = word;
        if (const char* name = element->Attribute("cell"))
            command.cell = data.GetObjectKindByName(name);
        if (const char* name = element->Attribute("state"))
            command.state = data.GetHumanStateByName(name);
        if (const char* name = element->Attribute("tools"))
            command.tools = data.GetToolByName(name);
        if (const char* name = element->Attribute("want_eat"))
            command.wantEat = data.GetWantEatByName(name);
        if (const char* name = element->Attribute("hint"))
            command.hint = data.GetHintByName(name);
        if (const char* number = element->Attribute("param"))
            command.param = StringToInt(number);
        if (const char* number = element->Attribute("offset_x"))
            command.offset.x = StringToFloat(number);
        if (const char* number = element->Attribute("offset_y"))
            command.offset.y = StringToFloat(number);
    }
    // The parent is the list element itself, which gives the log its name and line. For an empty
    // list first is null, but then nothing was refused and neither string is used.
    const std::string list = first && first->Parent() ? first->Parent()->ValueStr() : "";
    const std::string row = first && first->Parent() ? std::to_string(first->Parent()->Row()) : "";
    // The refusals are summed up after the loop, so a list writes at most two log lines however
    // many commands it holds.
    if (refused > 0)
        LogDataProblem("ERROR: Task's " + list + " list at line " + row + ": " + std::to_string(refused) +
                       " commands past the first " + std::to_string(kMaxCommands) + " are refused");
    if (refusedFamilies > 0)
        LogDataProblem("ERROR: Task's " + list + " list at line " + row + ": " +
                       std::to_string(refusedFamilies) + " CREATE_FAMILY commands past the first " +
                       std::to_string(kMaxFamilies) + " are refused");
}

// The pointers lead into the caller's document and hold only as long as it does. The manager's
// document ends with LoadTask, so a task kind must copy what it needs during Load.
std::vector<const TiXmlElement*> CTask::TypeElements(const TiXmlElement& task)
{
    std::vector<const TiXmlElement*> elements;
    const TiXmlElement* types = task.FirstChildElement("types");
    const TiXmlNode* first = types ? types->FirstChild() : nullptr;
    std::size_t refused = 0;
    // Only the first node is tested with ToElement, which gives null for a comment or text and so
    // ends the loop at once. Comments further on are skipped by NextSiblingElement.
    for (const TiXmlElement* element = first ? first->ToElement() : nullptr; element;
         element = element->NextSiblingElement())
    {
        if (elements.size() < kMaxTypes)
            elements.push_back(element);
        else
            ++refused;
    }
    // Something can be refused only if the loop ran, so types is not null here.
    if (refused > 0)
        LogDataProblem("ERROR: Task's types list at line " + std::to_string(types->Row()) + ": " +
                       std::to_string(refused) + " types past the first " + std::to_string(kMaxTypes) +
                       " are refused");
    return elements;
}

// The base has no goal of its own, so it never asks for the victory window.
void CTask::Update(float /*dt*/) {}

bool CTask::Complete()
{
    // A refused window leaves m_bDone as it was. Once set it stays set, so a later call returns
    // true even if the window is refused then. The victory commands are not run here.
    if (GetTaskManager().ShowTaskWindow(1))
        m_bDone = true;
    return m_bDone;
}

void CTask::RunStartCommands()
{
    RunTaskCommands(m_StartCommands);
}

void CTask::RunVictoryCommands()
{
    RunTaskCommands(m_VictoryCommands, ERun::ChangesOnly);
}

void CTask::RunTaskCommands(const std::vector<STaskCommand>& commands, ERun run)
{
    for (const STaskCommand& command : commands)
    {
        // Change must come before Show: for OPEN_TOOLS, Show reads the cell and the hidden flag
        // that Change has just updated, and in the other order the view would go by the tool's old
        // state.
        Change(command);
        if (run == ERun::Everything)
            Show(command);
    }
}

void CTask::ShowTaskCommands(const std::vector<STaskCommand>& commands)
{
    for (const STaskCommand& command : commands)
        Show(command);
}

// At most one branch runs for a command, and a branch whose world, profile or controller is
// missing does nothing. The profile is fetched at each call, so the change goes to the one active
// now and not to the one bound by the constructor.
void CTask::Change(const STaskCommand& command)
{
    GameDataManager& data = GetGameDataManager();
    const std::string& word = command.command;
    SPlayerProfile* profile = data.GetActiveProfile();
    if (word == "OPEN_TOOLS")
    {
        CToolsEntity* tool = m_pWorld ? m_pWorld->FindToolsById(command.tools) : nullptr;
        if (!tool)
            return;
        // The hidden flag is tested after the move, so the first spawn cell is the fallback for a
        // tool the move left hidden. The test for an empty list matters because front() on one is
        // undefined.
        tool->RelocateRandomly();
        if (tool->m_bHidden && !tool->m_SpawnPositions.empty())
            tool->ShowAtCell(tool->m_SpawnPositions.front());
    }
    else if (word == "OPEN_BUILD" || word == "CLOSE_BUILD")
    {
        // One call serves both words: the last argument is true for OPEN_BUILD and false for
        // CLOSE_BUILD.
        if (profile)
            profile->SetBuildPermission(command.cell, word == "OPEN_BUILD");
    }
    else if (word == "CREATE_FAMILY")
    {
        // The couple is created here and its window is left to Show, so a victory adds the people
        // before any window tells of them.
        if (m_pWorld)
            m_pWorld->CreateNewFamily();
    }
    else if (word == "OPEN_PRECIOUS_STONE")
    {
        if (m_pWorld)
            m_pWorld->OpenPuzzleParts(command.param);
    }
    else if (word == "OPEN_WANT_EAT")
    {
        if (profile)
            profile->m_Cargo.SetWantEat(command.wantEat, true);
    }
    else if (word == "FAST_HINT")
    {
        // Show has no branch for this word: the hint is queued here and nothing more is done with
        // it in a command list.
        if (CTerrainEntity* world = data.GetTerrain())
            world->m_PendingHints.push_back(command.hint);
    }
    else if (word == "MINI_GAME")
    {
        if (CPlayScreen* controller = data.m_pGameController)
            controller->OweMiniGameLead(command.cell, command.offset);
    }
    else if (word == "FAST_MINI_GAME")
    {
        // Open from now on, also for a player who leaves before it could be played.
        if (profile && data.m_pGameController)
            profile->OpenMiniGame(command.cell);
    }
    else if (word == "END_GAME")
    {
        // Won now: a player who leaves before or during the closing story or the credits never
        // meets this command again.
        if (profile)
        {
            profile->win = true;
            // Written out at once, because the closing story that Show starts may come much later
            // or not at all.
            data.SaveUsers();
        }
    }
}

// Uses no members, so it works after the task that held the commands is gone. OPEN_BUILD,
// CLOSE_BUILD, OPEN_PRECIOUS_STONE, OPEN_WANT_EAT and FAST_HINT have no branch here and show
// nothing.
void CTask::Show(const STaskCommand& command)
{
    GameDataManager& data = GetGameDataManager();
    const std::string& word = command.command;
    CPlayScreen* controller = data.m_pGameController;
    CTerrainEntity* world = data.GetTerrain();
    EntityManager* manager =
        controller && controller->m_pEngine ? controller->m_pEngine->m_pEntityManager : nullptr;
    if (word == "OPEN_TOOLS")
    {
        // The task only says the tool has turned up: the view goes to it, or the player would
        // scan the island for it. With several, the last one is shown.
        const CToolsEntity* tool = world ? world->FindToolsById(command.tools) : nullptr;
        // A tool that is still hidden after Change gets no glide, as there would be nothing to see
        // at its cell.
        if (CPlayerAttention* attention = GetPlayerAttention(); tool && !tool->m_bHidden && attention)
            attention->GlideUnasked("glide to a tool", CToolsEntity::PositionOf(tool->m_Cell));
    }
    else if (word == "CREATE_FAMILY")
    {
        // The window is created inside the lambda, so none exists until Bring calls it. The
        // manager pointer is captured by value and stays usable if that call comes after Show has
        // returned.
        if (CPlayerAttention* attention = GetPlayerAttention(); manager && world && attention)
            attention->Bring(
                "new couple",
                [manager]() -> CEntity*
                {
                    auto* message = new CNewPairHumanScreen();
                    manager->AddEntity(message);
                    return message;
                },
                CPlayerAttention::kWindow);
    }
    else if (word == "MINI_GAME")
    {
        if (world)
            CHintScreenTotem::BringLead(command.cell, command.offset.x, command.offset.y);
    }
    else if (word == "FAST_MINI_GAME")
    {
        // Change has already opened the game in the profile; this opens it on the screen.
        if (controller)
            controller->OpenMiniGame(command.cell);
    }
    else if (word == "END_GAME")
    {
        if (controller)
            controller->ShowEndStory();
    }
}

} // namespace QLMFramework
