#include "ui/InfoMainHumanScreen.h"

#include "framework/app/Engine.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/gui/WindowEntity.h"
#include "framework/scene/EntityManager.h"
#include "framework/util/ResGroupCounter.h"
#include "gamedata/GameDataManager.h"
#include "kit/Font.h"
#include "tribe/HumanEntity.h"
#include "ui/InfoHumanScreen.h"
#include "ui/WindowSupport.h"
#include "world/TerrainEntity.h"

#include <algorithm>

namespace QLMFramework
{

namespace
{

// The window's own picture.
constexpr int kWindowGroup = 310;
constexpr int kEnter = 13;

const CVector kFramePoint{400.0f, 300.0f};
constexpr float kFrameDepth = -2.0f;
const SWindowButton kOkButton{"Ok", 5,    260,  5,    "ButtonWhite", "OK", 0xFFB0DE18, 130,
                              56,   1.0f, 1.0f, 1.0f, 0.0f,          0.0f, {kEnter}};
constexpr float kCornerDepth = 1.0f;
constexpr float kCornerScale = 0.9f;
constexpr float kCornerHitWidth = 40.0f, kCornerHitHeight = 34.0f;

// Every point below is relative to the frame's centre.
const CVector kTitle{-5.0f, -285.0f};
constexpr float kTitleScale = 1.4f;
const CVector kName{-215.0f, -190.0f};
constexpr float kNameScale = 0.8f;
const CVector kAge{-215.0f, -182.0f};
constexpr float kAgeScale = 0.7f;
const CVector kMark{-90.0f, -185.0f};
const CVector kSecondMark{-78.0f, -169.0f};
constexpr float kNeedLabelScale = 0.9f;
const CVector kExperienceLabel{237.0f, 158.0f};
constexpr float kExperienceLabelScale = 0.6f;
const CVector kExperience{236.0f, 207.0f};
constexpr float kExperienceScale = 1.3f;

struct SNeedRow
{
    const char* pLabelKey;
    CVector label;
    CVector bar;
    float StructNeeds::*pValue;
};

const SNeedRow kNeeds[] = {
    {"TEXT_HUNGER", {-18.0f, -55.0f}, {-57.0f, -40.0f}, &StructNeeds::m_fHunger},
    {"TEXT_THIRST", {-18.0f, -30.0f}, {-57.0f, -15.0f}, &StructNeeds::m_fThirst},
    {"TEXT_VIVACITY", {69.0f, -55.0f}, {31.0f, -40.0f}, &StructNeeds::m_fVivacity},
    {"TEXT_TIREDNESS", {69.0f, -30.0f}, {31.0f, -15.0f}, &StructNeeds::m_fTiredness},
};

EntityManager* Manager()
{
    CEngine* engine = GetEngine();
    return engine ? engine->m_pEntityManager : nullptr;
}

} // namespace

CInfoMainHumanScreen::CInfoMainHumanScreen(std::int32_t humanId)
    : m_nHumanId(humanId), m_pProfile(GetGameDataManager().GetActiveProfile())
{
    GetResGroupCounter().Acquire(kWindowGroup);
    m_pFrame = new CWindowEntity();
    m_pFrame->SetParent(this);
    m_pFrame->SetSpriteName("WindowUser");
    m_pFrame->SetPosition(kFramePoint.x, kFramePoint.y);
    m_pFrame->SetDepth(kFrameDepth);
    AddWindowEntity(m_pFrame);

    m_pOkButton = AddWindowButton(kOkButton, this, *m_pFrame);
    m_pNextButton = AddCornerButton("HumanRight", 80.0f, -75.0f, -kCornerScale);
    m_pPreviousButton = AddCornerButton("HumanLeft", -31.0f, -75.0f, kCornerScale);
    SetAlpha(0.2f);
    FadeIn();
    if (EntityManager* manager = Manager())
        manager->PushScreen(this);
}

// The frame and everything on it are children and die with the window.
CInfoMainHumanScreen::~CInfoMainHumanScreen()
{
    GetResGroupCounter().Release(kWindowGroup);
}

CMyButtonEntity* CInfoMainHumanScreen::AddCornerButton(const char* name, float x, float y, float scaleX)
{
    const SWindowButton look{name,
                             x,
                             y,
                             kCornerDepth,
                             "ButtonCorner",
                             "",
                             0xFFFFFFFF,
                             kCornerHitWidth,
                             kCornerHitHeight,
                             scaleX,
                             kCornerScale};
    return AddWindowButton(look, this, *m_pFrame);
}

void CInfoMainHumanScreen::Render()
{
    const CHumanEntity* person = FindGameHuman(m_nHumanId);
    if (!person || !IsLiveDescendant(*this, m_pFrame))
        return;
    const float x = m_pFrame->GetWorldX(), y = m_pFrame->GetWorldY(), alpha = GetWorldAlpha();
    RenderHeader(*person, x, y, alpha);
    RenderNeeds(*person, x, y, alpha);
    RenderExperience(x, y, alpha);
}

void CInfoMainHumanScreen::RenderHeader(const CHumanEntity& person, float x, float y, float alpha)
{
    if (CFont* font = GetWindowFont("Zombi_0"))
    {
        const std::uint32_t white = ColorWithAlpha(alpha);
        PrintText(*font, x + kTitle.x, y + kTitle.y, TEXT_CENTER, kTitleScale, white,
                  GetWindowText("TEXT_PROFILE"));
        // Centred on its point, the way a button centres its caption.
        PrintText(*font, x + kName.x, y + kName.y - font->GetHeight() / 2, TEXT_CENTER, kNameScale, white,
                  person.GetName());
        PrintText(*font, x + kAge.x, y + kAge.y, TEXT_CENTER, kAgeScale, white, GetAgeText(person.GetAge()));
    }
    DrawHumanMarks(person, CVector(x, y) + kMark, CVector(x, y) + kSecondMark, alpha);
}

void CInfoMainHumanScreen::RenderNeeds(const CHumanEntity& person, float x, float y, float alpha)
{
    if (CFont* small = GetWindowFont("Small"))
    {
        for (const SNeedRow& row : kNeeds)
            PrintText(*small, x + row.label.x, y + row.label.y, TEXT_CENTER, kNeedLabelScale,
                      ColorWithAlpha(alpha), GetWindowText(row.pLabelKey));
    }
    for (const SNeedRow& row : kNeeds)
        DrawNeedBar(CVector(x, y) + row.bar, person.*row.pValue, StructNeeds::kFull, alpha);
}

void CInfoMainHumanScreen::RenderExperience(float x, float y, float alpha)
{
    CFont* font = GetWindowFont("Zombi_0");
    if (!font || !m_pProfile)
        return;
    const std::uint32_t white = ColorWithAlpha(alpha);
    PrintText(*font, x + kExperienceLabel.x, y + kExperienceLabel.y, TEXT_CENTER, kExperienceLabelScale,
              white, GetWindowText("TEXT_SCORE_INFO_HUMAN"));
    PrintText(*font, x + kExperience.x, y + kExperience.y, TEXT_CENTER, kExperienceScale, white,
              std::to_string(m_pProfile->GetExperience()));
}

std::string CInfoMainHumanScreen::GetAgeText(float age)
{
    int count = 0;
    std::string unit;
    if (age > 1.0f)
    {
        count = TruncToInt(age);
        unit = GetWindowText("TEXT_YEARS");
    }
    else
    {
        count = std::max(TruncToInt(age * 12.0f), 1);
        unit = GetWindowText("TEXT_MONTHS");
    }
    return GetWindowText("TEXT_AGE") + " - " + std::to_string(count) + " " + unit;
}

// A window deleted by the manager's sweep may be activated or deactivated on its way out; its
// children may already be gone then, so nothing is touched.
void CInfoMainHumanScreen::OnActivate()
{
    if (m_bClosing || m_bDead)
        return;
    PlayWindowMusic();
    Resume();
    for (CMyButtonEntity* button : {m_pOkButton, m_pNextButton, m_pPreviousButton})
    {
        if (IsLiveDescendant(*this, button))
            button->Resume();
    }
}

// Pausing the window pauses everything on it.
void CInfoMainHumanScreen::OnDeactivate()
{
    if (m_bClosing || m_bDead)
        return;
    Pause();
}

void CInfoMainHumanScreen::OnButtonPress(const std::string& name)
{
    PlayWindowSound("ButtonPress");
    if (name == "Ok")
        Accept();
    else if (name == "HumanRight")
        Step(1);
    else if (name == "HumanLeft")
        Step(-1);
}

void CInfoMainHumanScreen::OnButtonOver(const std::string&)
{
    PlayWindowSound("MouseOver");
}

// The island comes back at once, while the window still fades out above it.
void CInfoMainHumanScreen::Accept()
{
    Close();
    if (EntityManager* manager = Manager())
        manager->RemoveScreen(this);
    CTerrainEntity* world = GetGameWorld();
    if (!world)
        return;
    for (CHumanEntity* person : world->m_Humans)
        person->SetSelected(false);
    CHumanEntity* person = world->FindHumanById(m_nHumanId);
    if (!person)
        return;
    // A person inside a building cannot be picked on the island, but the view still goes there.
    if (!person->m_bHidden)
        person->SetSelected(true);
    const float cell = static_cast<float>(CTerrainEntity::kCellSize);
    world->CenterViewOn(CVector(person->GetCell().x * cell, person->GetCell().y * cell));
}

void CInfoMainHumanScreen::Step(int direction)
{
    const CTerrainEntity* world = GetGameWorld();
    if (!world || world->m_Humans.empty())
        return;
    const auto& people = world->m_Humans;
    const auto found =
        std::find_if(people.begin(), people.end(),
                     [this](const CHumanEntity* person) { return person->GetId() == m_nHumanId; });
    if (found == people.end())
        return;
    const auto count = static_cast<std::ptrdiff_t>(people.size());
    const std::ptrdiff_t next = ((found - people.begin()) + direction + count) % count;
    m_nHumanId = people[static_cast<std::size_t>(next)]->GetId();
}

} // namespace QLMFramework
