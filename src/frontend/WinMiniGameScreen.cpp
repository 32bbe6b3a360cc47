/*
 * Shows a message window with a single OK button and provides ready-made variants for finished
 * levels and for messages that name files. The constructor builds the parts around an anchor and
 * pushes the window on the screen stack; the creator then sets text, layout and layer and adds the
 * window to the entity manager. A press of OK leaves the stack first and then answers the owner,
 * if there is one. Long paths are shortened and broken into lines before they become message text.
 */
#include "frontend/WinMiniGameScreen.h"

#include "framework/gui/BestTextEntity.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/WindowEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/EntityServices.h"
#include "framework/scene/VisualEntities.h"
#include "framework/util/StringManager.h"
#include "frontend/QuestionScreen.h"
#include "gamedata/GameDataManager.h"
#include "kit/FontRegistry.h"
#include "platform/InputState.h"

namespace QLMFramework
{

namespace
{

// Names the button, keys its caption in the string table and is what OnButtonPress compares with,
// so all three change together.
const char* const kOk = "OK";
constexpr float kFrameScaleY = 0.6f;
constexpr float kTextScale = 0.8f;
constexpr float kTextDepth = 1.0f;
constexpr float kTextWidth = 290.0f;

const char* const kLevelsComplete = "complete";
constexpr float kLevelsCompleteScaleX = 0.6f, kLevelsCompleteScaleY = 0.7f;
constexpr float kLevelsCompleteTextWidth = 310.0f;

const char* const kGameNotSaved = "GameNotSaved";
constexpr float kPathMessageScaleX = 0.95f, kPathMessageScaleY = 0.8f;
constexpr float kPathMessageTextWidth = 400.0f, kPathMessageTextY = -110.0f, kPathMessageOkY = 120.0f;
// Characters of a path's line in a message, and its lines at most.
constexpr std::size_t kPathLineLength = 38, kPathLines = 3;

} // namespace

CWinMiniGameScreen::CWinMiniGameScreen(const std::string& name, CQuestionListener* owner)
    : CScreenEntity(name), m_pOwner(owner), m_fTextWidth(kTextWidth)
{
    // Without an entity manager nobody would own the parts, and there is no screen stack.
    if (EntityManager* manager = ManagerOf(*this))
    {
        // The frame and the button hang on the anchor, so it comes first. The push comes last,
        // when the parts that activation works on exist.
        m_pAnchor = AddQuestionAnchor(*this, *manager);
        m_pFrame = AddQuestionFrame(*m_pAnchor, kTextWidth, kFrameScaleY, *manager);
        m_pOk = AddQuestionButton({kOk, 0.0f, 77.0f, 0xFFFFE40E, {QLMPlatform::KEY_ENTER}}, *this, *m_pAnchor,
                                  *manager);
        manager->PushScreen(this);
    }
    SetAlpha(0.0f);
    FadeIn();
}

CWinMiniGameScreen::~CWinMiniGameScreen() = default;

// The text is null until SetText has run, which the functions taking these parts allow for. The
// frame is left out.
std::array<CEntity*, 3> CWinMiniGameScreen::GetParts() const
{
    return {m_pAnchor, m_pOk, m_pText};
}

void CWinMiniGameScreen::OnActivate()
{
    ActivateQuestionParts(*this, GetParts());
}

void CWinMiniGameScreen::OnDeactivate()
{
    if (!m_bClosing)
        PauseQuestionParts(GetParts());
}

void CWinMiniGameScreen::OnButtonPress(const std::string& name)
{
    // The OK button stays live during the fade-out; a second Enter must not tell the owner twice.
    if (m_bClosing)
        return;
    // Any press makes the sound, but only OK goes further.
    PlaySound(*this, "ButtonPress");
    if (name != kOk)
        return;
    // Leaving comes before the answer, so an owner that opens another window in its handler finds
    // this one already off the stack. The answer is always true, as there is no NO.
    Leave();
    if (m_pOwner)
        m_pOwner->OnQuestionAnswer(GetName(), true);
}

void CWinMiniGameScreen::OnButtonOver(const std::string& /*name*/)
{
    PlaySound(*this, "MouseOver");
}

void CWinMiniGameScreen::SetText(const std::string& text, float x, float y)
{
    // The old text goes even if no new one can be made, so a message never shows two texts.
    if (m_pText)
    {
        m_pText->Kill();
        m_pText = nullptr;
    }
    EntityManager* manager = ManagerOf(*this);
    if (!manager || !m_pAnchor)
        return;
    m_pText = new CBestTextEntity();
    m_pText->SetParent(m_pAnchor);
    m_pText->SetText(text);
    m_pText->SetDepth(kTextDepth);
    m_pText->SetPosition(x, y);
    m_pText->SetScale(kTextScale);
    m_pText->m_pFont = GetFontRegistry().GetFont("Zombi_0");
    m_pText->m_nColor = kParchmentInk;
    // Takes the width stored by the last SetLayout, or the plain message's if there was none.
    m_pText->SetBox(m_fTextWidth, 0.0f);
    manager->AddEntity(m_pText);
}

// May run before or after SetText with the same result: the width is stored for a later text and
// applied to a present one. The scales replace those the frame was built with.
void CWinMiniGameScreen::SetLayout(float frameScaleX, float frameScaleY, float textWidth, float okY)
{
    m_fTextWidth = textWidth;
    if (m_pFrame)
    {
        m_pFrame->SetScaleX(frameScaleX);
        m_pFrame->SetScaleY(frameScaleY);
    }
    if (m_pText)
        m_pText->SetBox(textWidth, 0.0f);
    if (m_pOk)
        m_pOk->SetPosition(0.0f, okY);
}

void CWinMiniGameScreen::MoveTo(float x, float y)
{
    // Frame, button and text are placed relative to the anchor, so moving it moves them together.
    if (m_pAnchor)
        m_pAnchor->SetPosition(x, y);
}

CWinMiniGameScreen* OpenLevelsCompleteMessage(CScreenEntity& map, CQuestionListener* owner,
                                              const std::string& text, float textY, float okY)
{
    // Checked before the window is made, since without a manager nothing would own it.
    EntityManager* manager = ManagerOf(map);
    if (!manager)
        return nullptr;
    auto* message = new CWinMiniGameScreen(kLevelsComplete, owner);
    message->SetText(text, 0.0f, textY);
    message->SetLayout(kLevelsCompleteScaleX, kLevelsCompleteScaleY, kLevelsCompleteTextWidth, okY);
    message->SetLayer(map.GetWorldLayer() + 1.0f);
    manager->AddEntity(message);
    return message;
}

std::string BreakPathForMessage(std::string path)
{
    // The end is kept because it holds the file name. A path of 120 characters loses its first 9:
    // "..." and the remaining 111 make 114, which is 3 times 38.
    if (path.size() > kPathLineLength * kPathLines)
        path = "..." + path.substr(path.size() - kPathLineLength * kPathLines + 3);
    std::string lines, line;
    for (std::size_t start = 0; start < path.size();)
    {
        const std::size_t slash = path.find('/', start);
        // The slash stays with the part before it; the last part runs to the end of the path. Each
        // part has at least one character, so the loop always moves on.
        const std::size_t end = slash == std::string::npos ? path.size() : slash + 1;
        const std::string part = path.substr(start, end - start);
        // A line of 30 takes a part of 8, making 38, but a part of 9 starts a new line. The check
        // for an empty line keeps a blank one from preceding a part longer than 38.
        if (!line.empty() && line.size() + part.size() > kPathLineLength)
        {
            lines += line + "\n";
            line.clear();
        }
        line += part;
        start = end;
    }
    return lines + line;
}

CWinMiniGameScreen* OpenPathMessage(EntityManager& manager, const std::string& name, CQuestionListener* owner,
                                    const std::string& text, float layer)
{
    auto* message = new CWinMiniGameScreen(name, owner);
    message->SetText(text, 0.0f, kPathMessageTextY);
    message->SetLayout(kPathMessageScaleX, kPathMessageScaleY, kPathMessageTextWidth, kPathMessageOkY);
    message->SetLayer(layer);
    manager.AddEntity(message);
    return message;
}

bool ShowUntoldSaveFailure(EntityManager& manager, const StringManager* strings, float layer)
{
    // Taking the failure also marks it as told, so a second call opens nothing until another save
    // fails.
    const std::string path = GetGameDataManager().TakeUntoldSaveFailure();
    if (path.empty())
        return false;
    const std::string text = strings ? strings->GetText("M_GAME_NOT_SAVED") : "";
    // No owner is needed, as nothing waits for the OK. Only the path goes through the line
    // breaking; the text wraps in its box.
    OpenPathMessage(manager, kGameNotSaved, nullptr, text + "\n" + BreakPathForMessage(path), layer);
    return true;
}

} // namespace QLMFramework
