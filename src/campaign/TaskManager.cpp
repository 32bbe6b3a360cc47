#include "campaign/TaskManager.h"

#include "campaign/Task.h"
#include "framework/util/Conversions.h"
#include "framework/xml/XmlDocumentFile.h"
#include "frontend/PlayScreen.h"
#include "gamedata/DataReading.h"
#include "gamedata/GameDataManager.h"
#include "platform/Core.h"
#include "platform/FilePath.h"
#include "world/TerrainScreen.h"

#include <tinyxml.h>

#include <cstring>

namespace QLMFramework
{

namespace
{

// The campaign's task files and their list hold a kilobyte or two; a larger one is refused before
// it is parsed, whatever it holds.
constexpr std::size_t kMaxTaskFileBytes = 256 * 1024;

// Task files say their encoding in their declaration.
bool ReadDocument(const std::string& path, TiXmlDocument& document)
{
    std::string problem;
    if (ReadXmlDocument(QLMPlatform::ResolvePath(path), document, TIXML_DEFAULT_ENCODING, kMaxTaskFileBytes,
                        &problem) == XML_FILE_PARSED)
        return true;
    LogDataProblem("ERROR: Can't read the task file (" + CutForLog(path) + "): " + problem);
    return false;
}

} // namespace

CTaskManager::~CTaskManager() = default;

bool CTaskManager::LoadLocations(const std::string& path)
{
    TiXmlDocument document;
    if (!ReadDocument(path, document))
        return false;
    const TiXmlElement* locations = document.FirstChildElement("locations");
    const TiXmlNode* first = locations ? locations->FirstChild() : nullptr;
    // Only a list that opens with an element is walked: a comment or text in front hides it all.
    for (const TiXmlElement* element = first ? first->ToElement() : nullptr; element;
         element = element->NextSiblingElement())
    {
        if (std::strcmp(element->Value(), "task") != 0)
            continue;
        // A task without a path keeps its place, so the numbers of the tasks after it still hold;
        // loading it simply fails.
        const char* text = element->GetText();
        if (!text)
        {
            if (QLMPlatform::CCore* core = QLMPlatform::CCore::Acquire())
            {
                core->System_Log("Task list %s: task %d has no path.", path.c_str(),
                                 static_cast<int>(m_TaskPaths.size()));
                core->Release();
            }
        }
        m_TaskPaths.emplace_back(text ? text : "");
    }
    return true;
}

bool CTaskManager::LoadTask(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_TaskPaths.size())
        return false;
    DeleteCurrentTask();
    TiXmlDocument document;
    if (!ReadDocument(m_TaskPaths[static_cast<std::size_t>(index)], document))
        return false;
    const TiXmlElement* root = document.FirstChildElement("task");
    if (!root)
        return true;
    const char* type = root->Attribute("type");
    const auto kind = type ? m_TaskKinds.find(type) : m_TaskKinds.end();
    if (kind == m_TaskKinds.end())
        return true;
    m_pCurrentTask = kind->second().release();
    if (m_pCurrentTask)
        m_pCurrentTask->Load(*root);
    return true;
}

bool CTaskManager::ShowTaskWindow(int kind)
{
    const CPlayScreen* controller = GetGameDataManager().m_pGameController;
    CTerrainScreen* island = controller ? controller->m_pTerrainScreen : nullptr;
    return island && island->OpenTaskWindow(kind, false);
}

void CTaskManager::RegisterTaskKind(const std::string& type, TaskMaker make)
{
    m_TaskKinds[type] = std::move(make);
}

void CTaskManager::DeleteCurrentTask()
{
    delete m_pCurrentTask;
    m_pCurrentTask = nullptr;
}

CTaskManager& GetTaskManager()
{
    static CTaskManager manager;
    return manager;
}

} // namespace QLMFramework
