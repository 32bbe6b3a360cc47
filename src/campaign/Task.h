#pragma once

#include "gamedata/ProfileRef.h"
#include "kit/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace QLMFramework
{

class CEngine;
class CSprite;
class CTerrainEntity;
class SPlayerProfile;

// One command of a task's start or victory list, as its "cell" element gives it. A field whose
// attribute is missing keeps the value a name no table knows would give.
struct STaskCommand
{
    std::string command;
    std::int32_t cell = 500;  // an object kind, or a mini-game's identifier
    std::int32_t state = 100; // read and kept; no command uses it
    std::int32_t tools = 7;   // a tool
    std::int32_t param = 0;   // a number for the command
    std::int32_t wantEat = 6; // a food kind
    std::int32_t hint = 60;   // a tutorial hint
    CVector offset;           // island pixels
};

// One step of the campaign, read from its task file: a picture and four texts for the task
// windows, a completion rule (each kind of task derives from it and tests its own) and two lists of
// commands that change the game when the task starts and when it is won. The task manager creates
// it; it lives only while an island screen exists, so the world it binds outlives it.
class CTask
{
public:
    // Binds the active profile and, with a game controller, its engine and its island's world.
    CTask();
    CTask(const CTask&) = delete;
    CTask& operator=(const CTask&) = delete;
    virtual ~CTask();

    // Reads the shared part of a task file from its "task" element; each kind reads its own goal
    // after it. Always true.
    virtual bool Load(const TiXmlElement& task);
    // The completion test, run once a frame by the island world while no new-task window is open.
    virtual void Update(float dt);
    // Asks for the victory window; true, and the task done, when it opened.
    virtual bool Complete();

    // String-table keys, not the texts.
    const std::string& GetText(bool won) const { return won ? m_sWinText : m_sTaskText; }
    const std::string& GetHintText(bool won) const { return won ? m_sWinHintText : m_sTaskHintText; }
    // "build" for a build task, else empty.
    const std::string& GetTypeName() const { return m_sTypeName; }
    CSprite* GetPicture() const { return m_pPicture.get(); }
    float GetPictureScale() const { return m_fPictureScale; }
    bool IsDone() const { return m_bDone; }

    const std::vector<STaskCommand>& GetStartCommands() const { return m_StartCommands; }
    const std::vector<STaskCommand>& GetVictoryCommands() const { return m_VictoryCommands; }
    // What a command list is run for: all it does, or only what it changes in the game (which the
    // save keeps), leaving out how that shows to the player: a window, a glide of the view, the
    // lead to a mini-game or the game itself, the closing story. A victory changes the game at its
    // band's OK and shows it once the band has gone, if the player still plays that island; a
    // mini-game it leads to is owed meanwhile (CPlayScreen::OweMiniGameLead).
    enum class ERun
    {
        Everything,
        ChangesOnly,
    };

    void RunStartCommands();
    // Only what the victory changes: what it shows comes with ShowTaskCommands.
    void RunVictoryCommands();
    // In order, each finished before the next; a word none of the ten matches does nothing.
    void RunTaskCommands(const std::vector<STaskCommand>& commands, ERun run = ERun::Everything);
    // What the commands show, on the running game's island: for a task gone since the changes.
    static void ShowTaskCommands(const std::vector<STaskCommand>& commands);
    // Appends a command for every "cell" element from the first element on, up to the bounds; the
    // rest are refused with a log line.
    static void LoadCommands(const TiXmlElement* first, std::vector<STaskCommand>& commands);

    // Far above what any task of the campaign holds: each family is two more people and a window.
    static constexpr std::size_t kMaxCommands = 32;
    static constexpr int kMaxFamilies = 4;
    // The campaign's longest "types" list holds a handful; a build task counts them every frame.
    static constexpr std::size_t kMaxTypes = 32;

protected:
    // The "types" child's element children, from its first child node on (which must be an
    // element), up to kMaxTypes; empty without them. The rest are refused with one log line.
    static std::vector<const TiXmlElement*> TypeElements(const TiXmlElement& task);

    std::string m_sTypeName;
    CTerrainEntity* m_pWorld = nullptr;
    CProfileRef m_pProfile;
    CEngine* m_pEngine = nullptr;
    bool m_bDone = false;

private:
    void LoadPicture(const TiXmlElement& sprite);
    void Change(const STaskCommand& command);
    static void Show(const STaskCommand& command);

    std::string m_sTaskText;
    std::string m_sWinText;
    std::string m_sTaskHintText;
    std::string m_sWinHintText;
    std::unique_ptr<CSprite> m_pPicture;
    float m_fPictureScale = 1.0f;
    std::vector<STaskCommand> m_StartCommands;
    std::vector<STaskCommand> m_VictoryCommands;
};

} // namespace QLMFramework
