/*
 * Drives a story screen through a headless session and checks which key presses turn its slides,
 * when it ends and what its end sets off. Each test builds a story from name and text key pairs,
 * lets time pass so that a slide is fully shown, then taps a key and reads the screen's state. The
 * answers that the story and the credits give are collected in one recorder, so their number and
 * order can be checked.
 */
#include "campaign/HistoryScreen.h"

#include "campaign/CampaignWindowFixture.h"
#include "framework/gui/MyButtonEntity.h"
#include "framework/scene/Listeners.h"
#include "frontend/CreditsScreen.h"
#include "platform/InputState.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace QLMFramework;
using QLMPlatform::KEY_ESCAPE;

// Keeps every answer in the order it arrives, repeats included, so a second answer to the same
// question shows up as a larger count.
class CAnswers : public CQuestionListener
{
public:
    void OnQuestionAnswer(const std::string& question, bool yes) override
    {
        answers.emplace_back(question, yes);
    }

    std::vector<std::pair<std::string, bool>> answers;
};

class HistoryScreenTest : public QLMTest::CCampaignWindowTest
{
protected:
    // As the game controller tells a story.
    CHistoryScreen* Tell(const std::string& name,
                         const std::vector<std::pair<std::string, std::string>>& slides)
    {
        auto* story = new CHistoryScreen(name, &m_Owner);
        // The slides go in before the manager gets the story, since its first frame already shows
        // the first one.
        for (const auto& slide : slides)
            story->AddSlide(slide);
        Manager().AddEntity(story);
        // Taken in, then its first frame.
        m_Session.Step(2);
        return story;
    }
    std::string SlideOf(const CHistoryScreen& story)
    {
        // A story with no current slide gives an empty string, so a comparison fails instead of
        // reading through null.
        return story.GetSlide() ? story.GetSlide()->GetTextKey() : "";
    }
    CCreditsScreen* Credits()
    {
        for (CEntity* entity : Manager().GetEntities())
        {
            // A dead screen may still be in the entity list, so it is passed over.
            if (auto* credits = dynamic_cast<CCreditsScreen*>(entity); credits && !credits->m_bDead)
                return credits;
        }
        return nullptr;
    }

    // Stories keep a pointer to this recorder; TearDown shuts the session down before the
    // fixture's members are destroyed.
    CAnswers m_Owner;
};

// Esc is Continue, and it turns only a fully shown slide; after the last one the story answers
// its owner once.
TEST_F(HistoryScreenTest, EscTurnsOnlyAFullyShownSlideAndTheLastOneEndsTheStory)
{
    CHistoryScreen* story = Tell("start_history", {{"History1", "TEXT_1"}, {"History2", "TEXT_2"}});
    EXPECT_EQ(story->m_fLayer, 40.0f);
    EXPECT_EQ(Manager().GetScreenStack().back(), story);
    ASSERT_EQ(SlideOf(*story), "TEXT_1") << "the first slide comes in the first frame";

    m_Session.Tap(KEY_ESCAPE);
    EXPECT_EQ(SlideOf(*story), "TEXT_1") << "the slide is still fading in";
    m_Session.Advance(1.0f);
    m_Session.Tap(KEY_ESCAPE);
    EXPECT_EQ(SlideOf(*story), "TEXT_2");
    // The second slide has only just come in, so this press must leave it there and end nothing.
    m_Session.Tap(KEY_ESCAPE);
    EXPECT_EQ(SlideOf(*story), "TEXT_2");
    EXPECT_TRUE(m_Owner.answers.empty());

    m_Session.Advance(1.0f);
    m_Session.Tap(KEY_ESCAPE);
    EXPECT_TRUE(story->m_bClosing);
    ASSERT_EQ(m_Owner.answers.size(), 1u);
    EXPECT_EQ(m_Owner.answers.front(), std::make_pair(std::string("start_history"), true));
    m_Session.Tap(KEY_ESCAPE);
    EXPECT_EQ(m_Owner.answers.size(), 1u) << "once";
}

TEST_F(HistoryScreenTest, AStoryWithoutSlidesEndsAtTheFirstPress)
{
    CHistoryScreen* story = Tell("start_history", {});
    EXPECT_EQ(story->GetSlide(), nullptr);
    m_Session.Advance(1.0f);
    m_Session.Tap(KEY_ESCAPE);
    EXPECT_TRUE(story->m_bClosing);
    EXPECT_EQ(m_Owner.answers.size(), 1u);
}

// Only the closing story leads to the credits, five layers above it and reporting to the story's
// owner.
TEST_F(HistoryScreenTest, OnlyTheClosingStoryLeadsToTheCredits)
{
    const struct
    {
        const char* name;
        bool credits;
    } stories[] = {{"start_history", false}, {"end_history", true}};
    for (const auto& c : stories)
    {
        SCOPED_TRACE(c.name);
        // The recorder is shared by both rounds, so the counts below hold only if it starts empty.
        m_Owner.answers.clear();
        Tell(c.name, {{"History5", "TEXT_5"}});
        m_Session.Advance(1.0f);
        m_Session.Tap(KEY_ESCAPE);
        m_Session.Advance(1.0f);
        CCreditsScreen* credits = Credits();
        ASSERT_EQ(credits != nullptr, c.credits);
        if (!credits)
            continue;
        EXPECT_EQ(credits->GetName(), "credits");
        EXPECT_EQ(credits->GetWorldLayer(), 45.0f);
        m_Session.Tap(QLMPlatform::KEY_ENTER);
        // The story's own answer comes first and the credits' second, hence two.
        ASSERT_EQ(m_Owner.answers.size(), 2u);
        EXPECT_EQ(m_Owner.answers.back(), std::make_pair(std::string("credits"), false));
        m_Session.Advance(1.0f);
    }
}

} // namespace
