/*
 * Plays courtships on a small headless island and checks what they leave behind: queued commands,
 * family relations, heart animations and hut occupants. Further tests cover the family's XML form
 * and the order of a person's voice tracks. The island fixture boots the engine on a script it
 * writes itself and adds one terrain, which NewIsland clears and rebuilds; cases that call it
 * place their people and huts afterwards. CourtToTheEnd is the common path: it sets both
 * vivacities, queues the courtship and steps frames until neither side holds that command, after
 * which the tests read the commands at the head of each queue. The voice fixture boots tones only
 * and has no world.
 */
#include "tribe/HumanEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/AnimationEffector.h"
#include "framework/scene/EntityManager.h"
#include "framework/sound/Track.h"
#include "gamedata/Enums.h"
#include "gamedata/FamilyMember.h"
#include "gamedata/HumanCommand.h"
#include "objects/GameIsland.h"
#include "objects/Hut.h"
#include "support/HeadlessSession.h"
#include "support/ScriptedEngineTest.h"
#include "support/Tones.h"
#include "tribe/HumanMusic.h"
#include "tribe/HumanRules.h"
#include "tribe/LoveEntity.h"
#include "world/TerrainEntity.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <tinyxml.h>

namespace
{

using namespace QLMFramework;
using namespace QLMFramework::HumanRules;

using SRelation = std::pair<std::int32_t, std::int32_t>;

// Pairs the role with the id, as in {WIFE, 7}, and keeps the order of m_Members, so a comparison
// fails on a wrong order as well as on a wrong relative.
std::vector<SRelation> Relations(const CHumanEntity& person)
{
    std::vector<SRelation> relations;
    for (const SFamilyMember& member : person.m_Members)
        relations.emplace_back(member.m_nRelation, member.m_nId);
    return relations;
}

// Takes the list by value, so sorting leaves the caller's own list, such as a hut's occupants, in
// its order.
std::vector<std::int32_t> Sorted(std::vector<std::int32_t> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// An open island of 16 x 10 cells with the sounds as quarter-second tones, so the world's
// positional sounds show who kisses. Every body animation plays two frames at 20 frames a second and a frame
// lasts a twentieth of a second, so each turn of a courtship takes two frames. Huts take one cell with their
// approach cell beside it.
class HumanFamilyTest : public QLMTest::CScriptedEngineTest
{
protected:
    static constexpr int kBodyFps = 20;
    static constexpr float kDt = 0.05f;
    // PlaceHut finds the hut by this number, so SetUp has to register the prototype before a test
    // places one.
    static constexpr std::int32_t kHutPrototype = 97000;
    // Three cells apart the two start courting at once.
    const CVector kSuitorCell{4.0f, 5.0f};
    const CVector kPartnerCell{7.0f, 5.0f};

    // The script is written before the boot that reads it, the prototype is registered before huts
    // are placed, and the world joins the entity manager before NewIsland builds on it.
    void SetUp() override
    {
        CScriptedEngineTest::SetUp();
        m_Session.SetDt(kDt);
        std::string script = PersonScript();
        for (const char* sex : {"Man", "Woman"})
        {
            // The name is sex, action and "Body" run together, such as ManWalkBody or
            // WomanIntercourseBody: two sexes by three actions make six sets.
            for (const char* action : {"Walk", "Stamp", "Intercourse"})
                script += BodyAnimations(std::string(sex) + action + "Body", kBodyFps);
        }
        QLMTest::WriteTextFile("data/Resource/main.res", script);
        // "Kiss" is the one tone handed to the boot. The engine is given the script's path with
        // backslashes; it has to name the same file that was written above with forward slashes.
        ASSERT_TRUE(QLMTest::BootWithTones(m_Session, {"Kiss"},
                                           [](CEngine& engine)
                                           { engine.m_sResourceScript = "data\\Resource\\main.res"; }));
        // The string is one column read downwards: the hut's own cell, then the approach cell at y
        // + 1, which is where PutSleeperIn starts its sleeper. The prototype outlives NewIsland,
        // so later cases of a test can still place huts from it.
        QLMTest::AddTestPrototype(kHutPrototype, HUT_1, {"XG"}).m_nCurrStateBuild = 1;
        m_pWorld = new CTerrainEntity();
        m_Session.Engine().m_pEntityManager->AddEntity(m_pWorld);
        NewIsland();
    }

    // Clearing before building keeps the people and huts of an earlier case out of the next one.
    // The grid is ten strings of sixteen cells, rows outside and columns inside, so valid cells
    // run from (0, 0) to (15, 9).
    void NewIsland()
    {
        m_pWorld->ClearWorld();
        QLMTest::BuildIsland(*m_pWorld, std::vector<std::string>(10, std::string(16, '.')));
        m_Session.Step();
    }

    // With the cell alone given, the person is a woman of 25, which is enough where age and sex
    // play no part.
    CHumanEntity* AddPerson(const CVector& cell, float age = 25.0f, bool man = false)
    {
        return QLMTest::AddSteppedPerson(m_Session, *m_pWorld, cell, age, man);
    }

    // The cast gives null when nothing was placed or when the object is no hut. The failure is
    // recorded but null is still returned, because a function with a return value cannot use
    // ASSERT; a caller that dereferences the hut checks it first.
    CHutEntity* PlaceHut(const CVector& cell)
    {
        auto* hut = dynamic_cast<CHutEntity*>(m_pWorld->PlaceObject(kHutPrototype, cell, false));
        EXPECT_NE(hut, nullptr);
        return hut;
    }

    // A tired person asleep in the hut for the rest of the test.
    void PutSleeperIn(CHutEntity& hut)
    {
        // One row below the hut: for the hut at (4, 8) this is (4, 9), in the last of the ten
        // rows.
        CHumanEntity* sleeper = AddPerson(CVector(hut.m_Cell.x, hut.m_Cell.y + 1.0f));
        sleeper->SetTiredness(3.0f);
        ASSERT_TRUE(
            sleeper->AddCommand(std::make_unique<SHumanCommand>(kUrgent, SLEEPING_STATE, hut.m_Cell)));
        // Entering is set up by hand instead of by a walk, and its parts belong together: the
        // sleep command counts as started, the hut lists the sleeper, and the sleeper is hidden. A
        // couple looking for a free hut must then pass this one over.
        sleeper->GetCommands().front()->SetStarted(true);
        hut.AddOccupant(*sleeper);
        sleeper->SetHidden(true);
    }

    // The suitor, a tenth short of full love, courts the partner, who is already full, until the
    // dance ends; so the suitor is the one who sees it end.
    void CourtToTheEnd(CHumanEntity& suitor, CHumanEntity& partner)
    {
        suitor.SetVivacity(6.9f);
        partner.SetVivacity(7.0f);
        // A failed ASSERT leaves this helper only; the calling test goes on to its own checks.
        ASSERT_NE(suitor.QueueIntercourse(&partner), nullptr);
        // StepUntil answers -1 when the condition is not met within 200 frames, which is 10
        // seconds at 0.05 each. Waiting for both sides matters, as the tests read the follow-up
        // command of either one.
        ASSERT_NE(m_Session.StepUntil(
                      [&] {
                          return !suitor.HasCommand(INTERCOURSE_STATE) &&
                                 !partner.HasCommand(INTERCOURSE_STATE);
                      },
                      200),
                  -1);
    }

    std::string Heard(const CEntity& emitter) const { return QLMTest::HeardAt(*m_pWorld, emitter); }

    // Handed to the entity manager in SetUp; the fixture only keeps the pointer and does not
    // delete it.
    CTerrainEntity* m_pWorld = nullptr;

private:
    // Given back as found once the test is over.
    QLMTest::CGameDataScope m_GameData;
};

// Pairing -----------------------------------------------------------------------------------------

TEST_F(HumanFamilyTest, ACourtshipPairsOnlyTwoSingleGrownUpsOfDifferentSexLessThanTwelveYearsApart)
{
    // Two ages, two sexes and the outcome. 31 - 20 = 11 years still pairs and 32 - 20 = 12 does
    // not, while 15.5 against 20 fails on the youth's own age, although only 4.5 years lie between
    // them.
    struct SCase
    {
        const char* name;
        float suitorAge;
        bool suitorMan;
        float partnerAge;
        bool partnerMan;
        bool pairs;
    };
    // The years run on while the two court, the suitor's a frame ahead: with the elder courting,
    // twelve years apart stay twelve.
    const SCase cases[] = {
        {"a man of twenty courting a woman of thirty-one", 20.0f, true, 31.0f, false, true},
        {"a woman of thirty-one courting a man of twenty", 31.0f, false, 20.0f, true, true},
        {"a woman of thirty-two courting a man of twenty", 32.0f, false, 20.0f, true, false},
        {"two men", 20.0f, true, 25.0f, true, false},
        {"a youth never marries, however near in years", 15.5f, true, 20.0f, false, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new grid for each case, so nobody from the case before can take part.
        NewIsland();
        CHumanEntity* suitor = AddPerson(kSuitorCell, c.suitorAge, c.suitorMan);
        CHumanEntity* partner = AddPerson(kPartnerCell, c.partnerAge, c.partnerMan);
        CourtToTheEnd(*suitor, *partner);

        EXPECT_EQ(suitor->HasCommand(IN_LOVE_STATE), c.pairs);
        EXPECT_EQ(partner->HasCommand(IN_LOVE_STATE), c.pairs);
        // Neither outcome sends the two to a hut; that is the course of a couple already paired
        // before it courts.
        EXPECT_FALSE(suitor->HasCommand(SEX_STATE));
        EXPECT_FALSE(partner->HasCommand(SEX_STATE));
        if (!c.pairs)
        {
            EXPECT_TRUE(suitor->m_Members.empty());
            EXPECT_TRUE(partner->m_Members.empty());
            EXPECT_EQ(suitor->GetLove(), nullptr);
            EXPECT_EQ(partner->GetLove(), nullptr);
            // The suitor who is turned down stands again instead of going on with the courting
            // animation.
            EXPECT_EQ(suitor->GetBodyAction(), NONE_STATE);
            continue;
        }
        // Each side records what the other one is to it. When a man courts a woman, his list gets
        // {WIFE, her id} and hers gets {HUSBAND, his id}.
        const std::int32_t asSuitor = c.suitorMan ? HUSBAND : WIFE;
        const std::int32_t asPartner = c.partnerMan ? HUSBAND : WIFE;
        EXPECT_EQ(Relations(*suitor), (std::vector<SRelation>{{asPartner, partner->GetId()}}));
        EXPECT_EQ(Relations(*partner), (std::vector<SRelation>{{asSuitor, suitor->GetId()}}));
    }
}

// Only the suitor's hearts show, over the middle of the two and 50 pixels up; both stay in love,
// where they stand, until the last heart has risen, 13 seconds after the kiss.
TEST_F(HumanFamilyTest, APairKissesAndFourHeartsRiseBetweenThemUntilTheirLoveEnds)
{
    // Eleven years apart, just inside the limit, so this courtship ends in a pairing.
    CHumanEntity* man = AddPerson(kSuitorCell, 20.0f, true);
    CHumanEntity* woman = AddPerson(kPartnerCell, 31.0f, false);
    CourtToTheEnd(*man, *woman);
    // The heart offsets expected below are worked out from these two cells, so they hold only if
    // nobody moved while courting.
    ASSERT_EQ(man->GetCell(), kSuitorCell);
    ASSERT_EQ(woman->GetCell(), kPartnerCell);

    // What one of the two should show. The man was the suitor, so his hearts have alpha 1; the
    // woman has hearts as well, but with alpha 0.
    struct SSide
    {
        CHumanEntity* person;
        const CHumanEntity* partner;
        float alpha;
        CVector at;
    };
    // The cells are at x 4 and x 7, so the middle lies 1.5 cells from the man; at 20 pixels a cell
    // that gives 30. The woman's unseen hearts stay at her own origin.
    const SSide sides[] = {{man, woman, 1.0f, {30.0f, -50.0f}}, {woman, man, 0.0f, {0.0f, 0.0f}}};
    for (const SSide& s : sides)
    {
        SCOPED_TRACE(s.person->IsMale() ? "the man" : "the woman");
        // The sound is looked up for each person separately, so a kiss from the suitor alone would
        // fail on the woman's turn.
        EXPECT_EQ(Heard(*s.person), "Kiss");
        ASSERT_FALSE(s.person->GetCommands().empty());
        const SHumanCommand& love = *s.person->GetCommands().front();
        EXPECT_EQ(love.humanState, IN_LOVE_STATE);
        EXPECT_EQ(love.GetTargetPoint(), s.person->GetCell());
        EXPECT_EQ(love.partnerId, s.partner->GetId());

        CLoveEntity* hearts = s.person->GetLove();
        ASSERT_NE(hearts, nullptr);
        // The hearts are a child of the person, which makes their x and y offsets from that person
        // and not places in the world.
        EXPECT_EQ(hearts->m_pParent, s.person);
        EXPECT_EQ(hearts->m_fAlpha, s.alpha);
        EXPECT_EQ(CVector(hearts->m_fX, hearts->m_fY), s.at);
        EXPECT_FLOAT_EQ(hearts->m_fDepth, 0.00101f);
        // Each heart plays 7 seconds from its start and swings first to alternate sides half a
        // second after it, give or take its 5 pixels of jitter.
        struct SHeart
        {
            float start;
            float end;
            float firstSwing;
        };
        // The starts lie two seconds apart and each end is the start plus 7, so the last is 6 + 7
        // = 13, the length of the love measured below. With the jitter a swing lies between 12.5
        // and 22.5 to its side, so left and right cannot be confused.
        const SHeart expected[] = {
            {0.0f, 7.0f, -17.5f}, {2.0f, 9.0f, 17.5f}, {4.0f, 11.0f, -17.5f}, {6.0f, 13.0f, 17.5f}};
        ASSERT_EQ(hearts->m_Children.size(), std::size(expected));
        auto heart = hearts->m_Children.begin();
        for (const SHeart& h : expected)
        {
            SCOPED_TRACE(h.start);
            // Each child of the love entity is one heart, and the effector that moves the heart is
            // that heart's first child.
            auto* effector = dynamic_cast<CAnimationEffector*>((*heart++)->m_Children.front());
            ASSERT_NE(effector, nullptr);
            // The duration counts from the start of the love, not of the heart: the third heart
            // has 11, not 7.
            EXPECT_EQ(effector->m_fDuration, h.end);
            // Key times are counted from the start of the love too, so the second heart's first
            // swing is looked up at 2.0 + 0.5 = 2.5.
            const SEffectorKey* swing = effector->FindKey(CAnimationEffector::TRACK_X, h.start + 0.5f);
            ASSERT_NE(swing, nullptr);
            EXPECT_NEAR(swing->m_fValue, h.firstSwing, 5.0f);
        }
    }

    // Longer frames from here on: 13 seconds take about 52 of them, well under the limit of 100,
    // and the half second of tolerance is two frames.
    m_Session.SetDt(0.25f);
    const int frames = m_Session.StepUntil([&] { return !man->HasCommand(IN_LOVE_STATE); }, 100);
    ASSERT_NE(frames, -1);
    EXPECT_NEAR(static_cast<float>(frames) * 0.25f, 13.0f, 0.5f);
    // The loop above watches the man only. One frame more, and the woman's command and both sets
    // of hearts have to be gone as well.
    m_Session.Step();
    for (const CHumanEntity* person : {man, woman})
    {
        EXPECT_FALSE(person->HasCommand(IN_LOVE_STATE));
        EXPECT_EQ(person->GetLove(), nullptr);
        EXPECT_EQ(person->GetCell(), person == man ? kSuitorCell : kPartnerCell);
    }
}

// Love shows at most one set of hearts, no less than unseen and no more than whole.
TEST_F(HumanFamilyTest, NewLoveReplacesTheOldHeartsAndQueuesItsCommandAtThePersonsCell)
{
    CHumanEntity* person = AddPerson(kSuitorCell);
    CHumanEntity* partner = AddPerson(kPartnerCell, 25.0f, true);
    // The alpha asked for and the one shown: -0.5 is raised to 0, 0.5 stays as it is and 1.5 is
    // cut to 1.
    struct SCase
    {
        float alpha;
        float shown;
    };
    const SCase cases[] = {{-0.5f, 0.0f}, {0.5f, 0.5f}, {1.5f, 1.0f}};
    // The hearts of the previous round; null in the first, when there is nothing to replace.
    CLoveEntity* before = nullptr;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.alpha);
        const SHumanCommand* love = person->StartLove(c.alpha, partner);
        ASSERT_NE(love, nullptr);
        // The returned pointer belongs to the queue, which holds the command in a smart pointer,
        // and the command stands at its head.
        EXPECT_EQ(love, person->GetCommands().front().get());
        EXPECT_EQ(love->humanState, IN_LOVE_STATE);
        EXPECT_EQ(love->state, kUrgent);
        EXPECT_EQ(love->GetTargetPoint(), kSuitorCell);
        EXPECT_EQ(love->partnerId, partner->GetId());
        ASSERT_NE(person->GetLove(), nullptr);
        EXPECT_EQ(person->GetLove()->m_fAlpha, c.shown);
        EXPECT_EQ(person->GetLove()->m_Children.size(), 4u);
        if (before)
        {
            // No frame runs inside this loop, so the replaced hearts are marked dead but not yet
            // deleted and can still be read.
            EXPECT_TRUE(before->m_bDead);
        }
        before = person->GetLove();
    }

    // Emptied before the death, so the empty queue at the end shows that StartLove added nothing
    // for a dying person, besides returning null.
    person->ClearCommands();
    person->Die();
    ASSERT_TRUE(person->IsDying());
    EXPECT_EQ(person->StartLove(1.0f, partner), nullptr);
    EXPECT_TRUE(person->GetCommands().empty());
}

// A couple's child ---------------------------------------------------------------------------------

// The hut nearest to the suitor, the husband, has a sleeper inside; of the two free huts he takes
// the one nearer to himself and his wife follows him there, though the other is nearer to her.
TEST_F(HumanFamilyTest, AChildlessCoupleGoesToTheSameFreeHutAndNoOtherCoupleDoes)
{
    // From the husband at (4, 5) the taken hut is 3 cells straight down, his own hut 3 across and
    // 3 down, and the wife's hut 6 across and 3 down. From the wife at (7, 5) the last two
    // distances are the other way round.
    const CVector takenHut(4.0f, 8.0f);
    const CVector husbandsHut(1.0f, 8.0f);
    const CVector wifesHut(10.0f, 8.0f);
    struct SCase
    {
        const char* name;
        bool child;
        bool freeHuts;
        bool goes;
    };
    const SCase cases[] = {
        {"childless", false, true, true},
        {"with a child", true, true, false},
        {"no free hut", false, false, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewIsland();
        // The occupied hut stands in every case, so "no free hut" still means an island with a
        // hut, only one that is in use.
        CHutEntity* taken = PlaceHut(takenHut);
        ASSERT_NE(taken, nullptr);
        PutSleeperIn(*taken);
        // Null in the case without free huts. It is dereferenced only after the check that the
        // couple goes, which is the case with free huts.
        CHutEntity* hut = c.freeHuts ? PlaceHut(husbandsHut) : nullptr;
        if (c.freeHuts)
            PlaceHut(wifesHut);
        CHumanEntity* husband = AddPerson(kSuitorCell, 25.0f, true);
        CHumanEntity* wife = AddPerson(kPartnerCell, 24.0f, false);
        // Paired before they court, so the end of the dance leads to the question of a child and
        // not to a wedding.
        husband->PairWith(*wife, false);
        if (c.child)
        {
            // The child is a bare family entry; no person with the id 999 is created, and the
            // entry alone has to keep the couple from going.
            husband->AddMember({KINDER, 999});
            wife->AddMember({KINDER, 999});
        }
        // Taken before the courtship, to show that courting one's own spouse adds no second
        // relation.
        const std::vector<SRelation> husbandFamily = Relations(*husband);
        CourtToTheEnd(*husband, *wife);

        EXPECT_EQ(Relations(*husband), husbandFamily);
        EXPECT_FALSE(husband->HasCommand(IN_LOVE_STATE));
        EXPECT_EQ(husband->GetLove(), nullptr);
        EXPECT_EQ(husband->HasCommand(SEX_STATE), c.goes);
        EXPECT_EQ(wife->HasCommand(SEX_STATE), c.goes);
        if (!c.goes)
            continue;
        // Both commands carry the same hut, (1, 8), and each names the other one as partner. A
        // wife choosing for herself would have (10, 8).
        for (const auto& [person, partner] : {std::pair{husband, wife}, std::pair{wife, husband}})
        {
            const SHumanCommand& night = *person->GetCommands().front();
            EXPECT_EQ(night.humanState, SEX_STATE);
            EXPECT_EQ(night.GetTargetPoint(), husbandsHut);
            EXPECT_EQ(night.partnerId, partner->GetId());
        }
        // Hidden means inside. Either of the two may arrive first, so the occupants are compared
        // in sorted order.
        ASSERT_NE(m_Session.StepUntil([&] { return husband->IsHidden() && wife->IsHidden(); }, 200), -1);
        EXPECT_EQ(Sorted(hut->m_Occupants), Sorted({husband->GetId(), wife->GetId()}));
    }
}

// The family record --------------------------------------------------------------------------------

// A loaded family adds to whatever the person holds; the person here starts with a wife of id 7.
TEST_F(HumanFamilyTest, OnlyTheMemberChildrenOfTheFirstFamilyElementAreRead)
{
    struct SCase
    {
        const char* name;
        const char* xml;
        std::vector<SRelation> family;
    };
    // Element names count to the letter: "kid" and the capitalised "Member" are passed over, so of
    // the four children in the second case only the ids 4 and 8 are added.
    const SCase cases[] = {
        {"no family element", "<human/>", {{WIFE, 7}}},
        {"members among other children",
         "<human><family><member MemberFamily=\"HUSBAND\" id=\"4\"/><kid MemberFamily=\"KINDER\" id=\"5\"/>"
         "<Member MemberFamily=\"PARENT\" id=\"6\"/><member MemberFamily=\"KINDER\" "
         "id=\"8\"/></family></human>",
         {{WIFE, 7}, {HUSBAND, 4}, {KINDER, 8}}},
        {"a member nested deeper",
         "<human><family><kin><member MemberFamily=\"PARENT\" id=\"2\"/></kin></family></human>",
         {{WIFE, 7}}},
        {"a member outside the family",
         "<human><member MemberFamily=\"PARENT\" id=\"2\"/></human>",
         {{WIFE, 7}}},
        {"two family elements",
         "<human><family><member MemberFamily=\"PARENT\" id=\"2\"/></family>"
         "<family><member MemberFamily=\"PARENT\" id=\"3\"/></family></human>",
         {{WIFE, 7}, {PARENT, 2}}},
    };
    CHumanEntity* person = AddPerson(kSuitorCell, 25.0f, true);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One person serves all cases. The wife is put back after each clearing, so a load that
        // replaced the family instead of adding to it would lose {WIFE, 7} and fail.
        person->Clear();
        person->AddMember({WIFE, 7});
        TiXmlDocument document;
        document.Parse(c.xml);
        ASSERT_NE(document.RootElement(), nullptr);
        // A record without a family element still loads successfully; the family simply stays as
        // it was.
        EXPECT_TRUE(person->LoadFromXml(*document.RootElement()));
        EXPECT_EQ(Relations(*person), c.family);
    }
}

TEST_F(HumanFamilyTest, TheFamilyIsSavedMemberByMemberAndAnIslandsWorthIsTheMostRead)
{
    CHumanEntity* person = AddPerson(kSuitorCell, 25.0f, true);
    CHumanEntity* copy = AddPerson(kPartnerCell);
    // The empty family is a case of its own: its element is written all the same, just without
    // children.
    for (const std::vector<SRelation>& family :
         {std::vector<SRelation>{}, std::vector<SRelation>{{WIFE, 4}, {KINDER, 9}, {PARENT, 2}}})
    {
        SCOPED_TRACE(family.size());
        person->Clear();
        for (const auto& [relation, id] : family)
            person->AddMember({static_cast<EFamilyRole>(relation), id});
        TiXmlElement saved("human");
        ASSERT_TRUE(person->SaveToXml(saved));
        const TiXmlElement* element = saved.FirstChildElement("family");
        ASSERT_NE(element, nullptr);
        std::vector<std::string> written;
        // Walks through every child element, not just those named "member", so a surplus entry
        // would show up in the list.
        for (const TiXmlElement* member = element->FirstChildElement(); member;
             member = member->NextSiblingElement())
            written.push_back(std::string(member->Value()) + " " + member->Attribute("MemberFamily") + " " +
                              member->Attribute("id"));
        const std::vector<std::string> expected =
            family.empty() ? std::vector<std::string>{}
                           : std::vector<std::string>{"member WIFE 4", "member KINDER 9", "member PARENT 2"};
        EXPECT_EQ(written, expected);
        // Loading adds to what is there, so the copy is emptied first; otherwise the second round
        // could carry something over from the first.
        copy->Clear();
        ASSERT_TRUE(copy->LoadFromXml(saved));
        EXPECT_EQ(Relations(*copy), family);
    }

    // A damaged file that lists more relatives than a life gathers fails to load.
    TiXmlElement crowded("human");
    // TinyXML stores a copy of the node it is given and returns that copy. The members must go in
    // through the returned pointer, as the temporary element is gone after this line.
    TiXmlElement* family = crowded.InsertEndChild(TiXmlElement("family"))->ToElement();
    // The test settles that 300 relatives are too many, not where the limit lies.
    for (int id = 0; id < 300; ++id)
    {
        TiXmlElement member("member");
        member.SetAttribute("MemberFamily", "KINDER");
        member.SetAttribute("id", id);
        family->InsertEndChild(member);
    }
    copy->Clear();
    EXPECT_FALSE(copy->LoadFromXml(crowded));
}

// The voice -----------------------------------------------------------------------------------------

std::string NameOf(const CSoundTrack* track)
{
    // A null track becomes an empty name, so a line without a sound can stand in the expected
    // lists as "".
    return track ? track->GetName() : "";
}

// The sounds of three speakers: every line of the first woman and the
// first man, and all of the third woman's but her second dialog line.
class HumanMusicTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QLMTest::BootWithTones(
            m_Session, {"Man_1_dialog_1", "Man_1_dialog_2", "Man_1_dialog_3", "Man_1_go_1", "Man_1_go_2",
                        "Man_1_in", "Woman_1_dialog_1", "Woman_1_dialog_2", "Woman_1_dialog_3",
                        "Woman_1_go_1", "Woman_1_go_2", "Woman_1_in", "Woman_3_dialog_1", "Woman_3_dialog_3",
                        "Woman_3_go_1", "Woman_3_go_2", "Woman_3_in"}));
    }

    QLMTest::CHeadlessSession m_Session;
};

// A package outside 2 to 5 speaks with the first speaker's lines but keeps its number; each list
// goes round again after its last line, and a line without its sound is passed over silently.
TEST_F(HumanMusicTest, EachLineComesInTurnRoundAgainAndAnUnknownPackageSpeaksAsTheFirst)
{
    // The lists are one entry longer than the lines they run through: four dialog names for three
    // lines and three go names for two. The last entry is therefore the first line again.
    struct SCase
    {
        bool man;
        std::int32_t package;
        std::vector<std::string> dialogs;
        std::vector<std::string> goes;
        const char* in;
    };
    const SCase cases[] = {
        {false,
         3,
         {"Woman_3_dialog_1", "", "Woman_3_dialog_3", "Woman_3_dialog_1"},
         {"Woman_3_go_1", "Woman_3_go_2", "Woman_3_go_1"},
         "Woman_3_in"},
        {true,
         7,
         {"Man_1_dialog_1", "Man_1_dialog_2", "Man_1_dialog_3", "Man_1_dialog_1"},
         {"Man_1_go_1", "Man_1_go_2", "Man_1_go_1"},
         "Man_1_in"},
        {false,
         0,
         {"Woman_1_dialog_1", "Woman_1_dialog_2", "Woman_1_dialog_3", "Woman_1_dialog_1"},
         {"Woman_1_go_1", "Woman_1_go_2", "Woman_1_go_1"},
         "Woman_1_in"},
        {true,
         -1,
         {"Man_1_dialog_1", "Man_1_dialog_2", "Man_1_dialog_3", "Man_1_dialog_1"},
         {"Man_1_go_1", "Man_1_go_2", "Man_1_go_1"},
         "Man_1_in"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.man ? "man " : "woman ") << c.package);
        // A new object for each case, so the turns start at the first line.
        SHumanMusic music;
        music.SetPackage(c.man, c.package);
        EXPECT_EQ(music.m_nPackage, c.package);
        std::vector<std::string> dialogs;
        // A silent line still uses up its turn: the third woman gives her first line, nothing, her
        // third, and then her first again.
        for (std::size_t line = 0; line < c.dialogs.size(); ++line)
            dialogs.push_back(NameOf(music.NextDialogTrack()));
        EXPECT_EQ(dialogs, c.dialogs);
        std::vector<std::string> goes;
        // The go lines keep a turn of their own; the four dialog calls before this do not move it,
        // and it starts at the first go line.
        for (std::size_t line = 0; line < c.goes.size(); ++line)
            goes.push_back(NameOf(music.NextGoTrack()));
        EXPECT_EQ(goes, c.goes);
        EXPECT_EQ(NameOf(music.GetInTrack()), c.in);
    }
}

} // namespace
