#include "minigames/puzzle/PuzzleScreen.h"

#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/LiveChild.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/Conversions.h"
#include "framework/xml/XmlDocumentFile.h"
#include "frontend/PlayScreen.h"
#include "frontend/QuestionScreen.h"
#include "frontend/WinMiniGameScreen.h"
#include "gamedata/DataReading.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/PlayerProfile.h"
#include "kit/ResourceManager.h"
#include "minigames/frame/SkipButtonEntity.h"
#include "minigames/frame/StartHintMiniGameScreen.h"
#include "minigames/puzzle/PuzzleEntity.h"
#include "minigames/puzzle/PuzzleField.h"
#include "platform/FilePath.h"
#include "platform/InputState.h"
#include "ui/WindowSupport.h"

#include <tinyxml.h>

#include <algorithm>
#include <array>
#include <map>

namespace QLMFramework
{

namespace
{

// Only the puzzle draws the pictures of its group.
constexpr int kResourceGroup = 106;
constexpr float kLayer = 29.0f;
constexpr float kFieldLayer = 30.0f;
constexpr float kQuestionLayer = 45.0f;
// The result window stands this far above the pieces.
constexpr float kWinLayerAbove = 1.0f;
constexpr float kWinTextX = 0.0f, kWinTextY = -110.0f;
constexpr std::int32_t kWinExperience = 50;

const char* const kSkip = "Skip";
const char* const kEscapeQuestion = "Q_ESCAPE_MINI_GAME";
const char* const kWinScreen = "WinScreen";

// The Skip button at the top left, above the pieces, with its hit box and its caption's place.
constexpr float kSkipLayerAbove = 1.4f;
constexpr float kSkipCaptionScale = 0.6f, kSkipCaptionY = 8.0f;

constexpr float kBackgroundX = 400.0f, kBackgroundY = 300.0f;
constexpr float kBackgroundDepth = 10.0f;

// What a part element must carry; without any of them the piece could not be placed or drawn.
constexpr std::array<const char*, 5> kPartAttributes = {"x", "y", "kx", "ky", "texture"};
// The grid's columns and rows run from 0 to this, far beyond any picture's; a cell holds one part.
constexpr std::int32_t kMaxPartIndex = 31;

CPlayScreen* Controller()
{
    return GetGameDataManager().m_pGameController;
}

// The parts a level skips, by reason: a level of thousands of bad parts logs one line a reason.
class CSkippedParts
{
public:
    void Note(const std::string& reason, const std::string& where)
    {
        SReason& noted = m_Reasons[reason];
        if (noted.count++ == 0)
            noted.first = where;
    }
    void Log(const std::string& path) const
    {
        for (const auto& [reason, noted] : m_Reasons)
            LogDataProblem("ERROR: Puzzle parts skipped, " + reason + ": " + std::to_string(noted.count) +
                           ", the first " + noted.first + " (" + path + ")");
    }

private:
    struct SReason
    {
        int count = 0;
        std::string first;
    };
    std::map<std::string, SReason> m_Reasons;
};

void ReadPart(CPuzzleField& field, const TiXmlElement& part, CSkippedParts& skipped)
{
    for (const char* attribute : kPartAttributes)
    {
        if (!part.Attribute(attribute))
        {
            skipped.Note("without \"" + std::string(attribute) + "\"",
                         "at line " + std::to_string(part.Row()));
            return;
        }
    }
    const std::int32_t kx = StringToInt(part.Attribute("kx")), ky = StringToInt(part.Attribute("ky"));
    // Appended rather than added: g++ -O3 warns of an overlap that cannot happen in "(" + string.
    std::string cell = "(";
    cell.append(std::to_string(kx)).append(", ").append(std::to_string(ky)).append(")");
    if (std::max(kx, ky) > kMaxPartIndex || std::min(kx, ky) < 0)
    {
        skipped.Note("outside the grid", cell);
        return;
    }
    if (field.FindPiece(kx, ky))
    {
        skipped.Note("on a cell already taken", cell);
        return;
    }
    const char* texture = part.Attribute("texture");
    CPuzzleEntity* piece = field.AddPiece(texture, kx, ky);
    if (!piece)
    {
        skipped.Note("no texture", cell + " " + CutForLog(texture));
        return;
    }
    const float x = StringToFloat(part.Attribute("x"));
    const float y = StringToFloat(part.Attribute("y"));
    piece->SetWorldPosition(x, y);
    piece->SetHome(x, y);
}

} // namespace

CTheGameScreenPuzzle::CTheGameScreenPuzzle()
{
    SetLayer(kLayer);
    if (ResourceManager* resources = ResourcesOf(*this))
        resources->Precache(kResourceGroup);
    // Without an entity manager nobody would own the children, and there is no screen stack.
    EntityManager* manager = ManagerOf(*this);
    if (manager)
    {
        auto* skip = CSkipButtonEntity::MakeFor(*this, this, kSkip, kSkipCaptionScale, kSkipCaptionY);
        skip->SetLayer(GetWorldLayer() + kSkipLayerAbove);
        manager->AddEntity(skip);
        m_pSkip = skip;

        m_pBackground = new CSpriteEntity();
        m_pBackground->SetParent(this);
        m_pBackground->SetSpriteFromTexture("Background_Puzzle");
        m_pBackground->SetPosition(kBackgroundX, kBackgroundY);
        m_pBackground->SetDepth(kBackgroundDepth);
        manager->AddEntity(m_pBackground);
    }
    SetAlpha(1.0f);
    FadeIn();
    if (manager)
        manager->PushScreen(this);
    // Offered in the main menu's list from now on; only a running campaign records it.
    if (SPlayerProfile* profile = GetGameDataManager().GetActiveProfile())
        profile->OpenMiniGame(MAGIC_PLACE_PUZZLE);
}

CTheGameScreenPuzzle::~CTheGameScreenPuzzle()
{
    if (ResourceManager* resources = ResourcesOf(*this))
        resources->Purge(kResourceGroup);
}

CPuzzleField* CTheGameScreenPuzzle::GetField() const
{
    return LiveChild(*this, m_pField);
}

CSkipButtonEntity* CTheGameScreenPuzzle::GetSkipButton() const
{
    return LiveChild(*this, m_pSkip);
}

void CTheGameScreenPuzzle::Update(float dt)
{
    CScreenEntity::Update(dt);
    OpenRulesOnce(*this, MAGIC_PLACE_PUZZLE, "TEXT_START_MINI_GAME_3");
    const CSkipButtonEntity* skip = GetSkipButton();
    const CPuzzleField* field = GetField();
    if (skip && !skip->m_bHidden && field && field->IsComplete())
        HideSkipButton();
}

void CTheGameScreenPuzzle::OnActivate()
{
    if (m_bClosing)
        return;
    Resume();
    // A button hidden by a whole picture stays deaf to its hotkey.
    if (CSkipButtonEntity* skip = GetSkipButton(); skip && !skip->m_bHidden)
        skip->Resume();
}

void CTheGameScreenPuzzle::OnDeactivate()
{
    if (m_bClosing)
        return;
    Pause();
    if (CSkipButtonEntity* skip = GetSkipButton())
        skip->Pause();
}

void CTheGameScreenPuzzle::OnButtonPress(const std::string& name)
{
    const CPuzzleField* field = GetField();
    if (name != kSkip || !GetSkipButton() || !field || field->IsClosing())
        return;
    PlaySound(*this, "ButtonPress");
    EntityManager* manager = ManagerOf(*this);
    if (!Controller() || !manager)
    {
        OnQuestionAnswer(kEscapeQuestion, true);
        return;
    }
    auto* question = new CQuestionScreen(kEscapeQuestion, this);
    question->SetTextKey(kEscapeQuestion);
    question->SetLayer(kQuestionLayer);
    manager->AddEntity(question);
}

void CTheGameScreenPuzzle::OnButtonOver(const std::string& /*name*/)
{
    PlaySound(*this, "MouseOver");
}

void CTheGameScreenPuzzle::OnQuestionAnswer(const std::string& question, bool yes)
{
    const bool leave = question == kEscapeQuestion && yes;
    if (question != kWinScreen && !leave)
        return;
    if (CPuzzleField* field = GetField())
        field->FadeOutAll();
    if (leave)
        HideSkipButton();
}

void CTheGameScreenPuzzle::OnLevelComplete()
{
    HideSkipButton();
    std::string text = GetWindowText("LEVELCOMPLETE");
    if (Controller())
    {
        // The text is no format: only the code's number goes into it.
        text = FormatText(GetWindowText("LEVEL_COMPLETE_SKILL"), {kWinExperience});
        if (SPlayerProfile* profile = GetGameDataManager().GetActiveProfile())
            profile->AddExperience(kWinExperience);
    }
    if (EntityManager* manager = ManagerOf(*this))
    {
        CPuzzleField* field = GetField();
        auto* message = new CWinMiniGameScreen(kWinScreen, this);
        message->SetText(text, kWinTextX, kWinTextY);
        message->SetLayer((field ? field->GetWorldLayer() : GetWorldLayer()) + kWinLayerAbove);
        manager->AddEntity(message);
    }
    PlaySound(*this, "LevelComplete");
    if (CSkipButtonEntity* skip = GetSkipButton())
        skip->FadeOut();
    m_pSkip.Reset();
}

void CTheGameScreenPuzzle::OnFieldClosed()
{
    if (CPuzzleField* field = GetField())
        field->Kill();
    m_pField.Reset();
    Leave();
    if (CPlayScreen* controller = Controller())
        controller->OpenTerrainScreen();
}

void CTheGameScreenPuzzle::HideSkipButton()
{
    if (CSkipButtonEntity* skip = GetSkipButton())
        skip->HideAndPause();
}

void CTheGameScreenPuzzle::LoadLevel(const std::string& path)
{
    if (CPuzzleField* old = GetField())
        old->Kill();
    m_pField.Reset();
    EntityManager* manager = ManagerOf(*this);
    if (!manager)
        return;
    auto* field = new CPuzzleField(*this);
    field->SetParent(this);
    field->SetLayer(kFieldLayer);
    manager->AddEntity(field);
    m_pField = field;

    // The level's own encoding declaration decides, as for the other lists the game reads.
    TiXmlDocument document;
    std::string problem;
    if (ReadXmlDocument(QLMPlatform::ResolvePath(path), document, TIXML_DEFAULT_ENCODING,
                        QLMPlatform::kMaxFileBytes, &problem) != XML_FILE_PARSED)
    {
        LogDataProblem("ERROR: Can't load XML file (" + path + "): " + problem);
        return;
    }
    const TiXmlElement* level = document.FirstChildElement("level");
    if (!level)
    {
        LogDataProblem("ERROR: No level in the puzzle file (" + path + ")");
        return;
    }
    // Every element from the first part on is a part, whatever its name.
    CSkippedParts skipped;
    for (const TiXmlElement* part = level->FirstChildElement("part"); part; part = part->NextSiblingElement())
        ReadPart(*field, *part, skipped);
    skipped.Log(path);
    field->LinkAndScatter();
}

CTheGameScreenPuzzle* OpenPuzzleLevel(std::int32_t level)
{
    const SLevelEntry* entry =
        level < 0 ? nullptr
                  : GetGameDataManager().GetLevelEntry(MAGIC_PLACE_PUZZLE, static_cast<std::uint32_t>(level));
    if (!entry)
        return nullptr;
    auto* screen = new CTheGameScreenPuzzle();
    EntityManager* manager = ManagerOf(*screen);
    // Nobody would own the screen.
    if (!manager)
    {
        delete screen;
        return nullptr;
    }
    screen->LoadLevel(entry->m_sPath);
    manager->AddEntity(screen);
    return screen;
}

} // namespace QLMFramework
