/*
 * Exercises how the world keeps its people: ids, counts, free names, lookups, adding and removing,
 * births, arriving couples and the reset for a new game. The base fixture swaps short name, dress,
 * hair and colour lists into the process-wide data manager and puts the real ones back, so
 * expected results can be worked out from lists of known length. Where the exact draw matters, a
 * test seeds the session's generator, makes the expected draws by hand, seeds it again with the
 * same number and then calls the world. People enter mostly through one helper around the world's
 * AddHuman, and results are read from the world's lists and grids. Two derived fixtures add a wide
 * island for arrivals and a played tribe with a player profile.
 */
#include "world/TerrainEntity.h"

#include "framework/sound/AudioManager.h"
#include "framework/sound/Track.h"
#include "gamedata/Enums.h"
#include "gamedata/FamilyMember.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/HumanCommand.h"
#include "gamedata/PlayerProfile.h"
#include "gamedata/UniqueObject.h"
#include "objects/Pterodactyl.h"
#include "platform/SoundFixture.h"
#include "tribe/HumanEntity.h"
#include "world/AmbientSound.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

using QLMFramework::CHumanEntity;
using QLMFramework::CNestPterodactlyEntity;
using QLMFramework::CVector;
using QLMFramework::SDress;
using QLMFramework::SFamilyMember;
using QLMFramework::SHumanLook;
using QLMFramework::SPlayerProfile;
using QLMFramework::SUniqueObject;

// What a family list should hold, in order.
struct SLink
{
    // What the other person is to the holder of the link: a mother's list holds HUSBAND with 9
    // when person 9 is her husband.
    std::int32_t relation;
    // The link is by id, not by pointer, so it can name somebody who is not in the world.
    std::int32_t id;
};

// Reduces the member list to comparable pairs and keeps its order, because the tests also fix the
// order in which links are added.
std::vector<SLink> Links(const CHumanEntity& person)
{
    std::vector<SLink> links;
    for (const SFamilyMember& member : person.m_Members)
        links.push_back({member.m_nRelation, member.m_nId});
    return links;
}

// The size check is fatal because the loop below indexes both lists by the same counter. It leaves
// only this helper, so the calling test goes on after a mismatch.
void ExpectLinks(const CHumanEntity& person, const std::vector<SLink>& expected)
{
    const std::vector<SLink> links = Links(person);
    ASSERT_EQ(links.size(), expected.size()) << person.GetName();
    for (std::size_t i = 0; i < links.size(); ++i)
    {
        EXPECT_EQ(links[i].relation, expected[i].relation) << person.GetName() << " link " << i;
        EXPECT_EQ(links[i].id, expected[i].id) << person.GetName() << " link " << i;
    }
}

// Sets the sex and leaves the rest of the look at its defaults; true stands for a man.
SHumanLook LookOfSex(bool male)
{
    SHumanLook look;
    look.m_bSex = male;
    return look;
}

// Chebyshev distance in cells.
float CellRing(const CVector& a, const CVector& b)
{
    // The larger of the two axis distances counts, so the eight neighbours of a cell all lie at 1.
    // From (151, 80) to (150, 81) it is max(1, 1) = 1, and from a cell to itself 0.
    return std::max(std::fabs(a.x - b.x), std::fabs(a.y - b.y));
}

// A world with small name and look lists in the process's manager; the real lists come back
// afterwards.
class TerrainPeopleTest : public QLMTest::CWorldFixture
{
protected:
    // The base fixture goes first, and the real lists are copied before the assignments below
    // replace them. No entry is shared between the men's and the women's lists, so a value drawn
    // from the wrong sex's list can't pass for a right one.
    void SetUp() override
    {
        QLMTest::CWorldFixture::SetUp();
        QLMFramework::GameDataManager& data = QLMFramework::GetGameDataManager();
        m_SavedNames = {data.m_ManNames, data.m_WomanNames};
        m_SavedDresses = {data.m_ManDresses, data.m_ManHairs, data.m_WomanDresses, data.m_WomanHairs};
        m_SavedColours = {data.m_ManBodyColors, data.m_WomanBodyColors};
        data.m_ManNames = {"Ugor", "Brakka", "Thargo", "Grumo"};
        data.m_WomanNames = {"Mira", "Suna", "Eska"};
        data.m_ManDresses = {SDress{1, 0xFF000001, ""}, SDress{2, 0xFF000002, ""}, SDress{3, 0xFF000003, ""}};
        data.m_ManHairs = {SDress{1, 0xFF0000A1, "bone"}, SDress{2, 0xFF0000A2, ""}};
        data.m_ManBodyColors = {0xFF111111, 0xFF222222, 0xFF333333, 0xFF444444};
        data.m_WomanDresses = {SDress{7, 0xFF000007, ""}, SDress{8, 0xFF000008, ""}};
        data.m_WomanHairs = {SDress{4, 0xFF0000B4, "flower"}, SDress{5, 0xFF0000B5, ""},
                             SDress{6, 0xFF0000B6, ""}};
        data.m_WomanBodyColors = {0xFFAAAAAA, 0xFFBBBBBB};
    }

    // The data manager is shared by the whole process, so short lists left in it would reach the
    // tests that run later. This also undoes the clearing that some tests do themselves.
    void TearDown() override
    {
        QLMFramework::GameDataManager& data = QLMFramework::GetGameDataManager();
        data.m_ManNames = m_SavedNames[0];
        data.m_WomanNames = m_SavedNames[1];
        data.m_ManDresses = m_SavedDresses[0];
        data.m_ManHairs = m_SavedDresses[1];
        data.m_WomanDresses = m_SavedDresses[2];
        data.m_WomanHairs = m_SavedDresses[3];
        data.m_ManBodyColors = m_SavedColours[0];
        data.m_WomanBodyColors = m_SavedColours[1];
    }

    // Gives access to the random generator that the world draws from, so that a test can seed it
    // and predict the result.
    QLMPlatform::CCore& Core() { return m_Session.Core(); }

    // The defaults give a visible, nameless person of 20 with voice package 1 at the top left
    // cell. Several people may ask for that same cell; the world then looks for a free one nearby.
    // The null check isn't fatal, since a function that returns a value can't use a fatal
    // assertion, so a caller can still receive null.
    CHumanEntity* Add(std::int32_t id, bool male, float age = 20.0f, const std::string& name = "",
                      const CVector& cell = CVector(0.0f, 0.0f), std::int32_t voice = 1, bool hidden = false)
    {
        CHumanEntity* person = m_pWorld->AddHuman(cell, id, age, hidden, LookOfSex(male), name, voice);
        EXPECT_NE(person, nullptr);
        return person;
    }

    // Enters a nest by hand in each place where the world looks for an object: the entity manager,
    // the parent link, the object list, the anchor grid and the kind of the cell. The kind comes
    // from the prototype, so a nest object can be registered under a kind that isn't a nest.
    CNestPterodactlyEntity* AddNest(const SUniqueObject& prototype, int x, int y)
    {
        auto* nest = new CNestPterodactlyEntity(&prototype, 0.0f, CVector(0.0f, 0.0f));
        m_Session.Engine().m_pEntityManager->AddEntity(nest);
        nest->SetParent(m_pWorld);
        nest->SetCell(CVector(static_cast<float>(x), static_cast<float>(y)));
        m_pWorld->m_Objects.push_back(nest);
        m_pWorld->m_ObjectGrid.At(x, y) = nest;
        m_pWorld->m_CellGrid.At(x, y).kind = prototype.m_nKind;
        return nest;
    }

    std::int32_t KindAt(int x, int y) const { return m_pWorld->m_CellGrid.At(x, y).kind; }

    // Men's names at index 0, women's at 1; TearDown reads them back by index.
    std::vector<std::vector<std::string>> m_SavedNames;
    // Men's dresses, men's hair, women's dresses and women's hair, in that order. Changing the
    // order in SetUp means changing TearDown too.
    std::vector<std::vector<SDress>> m_SavedDresses;
    // Men's body colours at index 0, women's at 1.
    std::vector<std::vector<std::uint32_t>> m_SavedColours;
};

// The order of adding doesn't matter, and a repeated id counts once: {5, 5} gives 6. An empty
// world gives 1, and so does {0, -4}, whose largest id is 0.
TEST_F(TerrainPeopleTest, NextIdIsTheLargestIdPlusOne)
{
    struct SCase
    {
        std::vector<std::int32_t> ids;
        std::int32_t next;
    };
    const SCase cases[] = {
        {{1, 2, 7}, 8}, {{}, 1}, {{7, 2, 1}, 8}, {{0, -4}, 1}, {{5, 5}, 6},
    };
    for (const SCase& c : cases)
    {
        // Empties the world between cases. Removal takes the first person with the given id, which
        // is the front one itself, so each pass shortens the list by one even when ids repeat.
        while (!m_pWorld->m_Humans.empty())
            m_pWorld->RemoveHuman(m_pWorld->m_Humans.front()->GetId());
        for (std::int32_t id : c.ids)
            Add(id, true);
        EXPECT_EQ(m_pWorld->GetNextHumanId(), c.next) << c.ids.size() << " people";
    }
}

// Adding one to the largest 32-bit value would overflow, so another id has to be found. With that
// value, 1 and 3 in use, the expected answer is 2, the lowest positive id still unused.
TEST_F(TerrainPeopleTest, NextIdDoesNotOverflowPastTheLargestId)
{
    Add(std::numeric_limits<std::int32_t>::max(), true);
    Add(1, false);
    Add(3, true);
    EXPECT_EQ(m_pWorld->GetNextHumanId(), 2);
}

// A child is somebody below 10: the ages 9.99 and 0.01 count, while 10.0 and 10.01 don't. Ids 1, 2
// and 4 are men, 3 and 5 women.
TEST_F(TerrainPeopleTest, CountsBySexNameAndChildhood)
{
    Add(1, true, 9.99f, "Ugor");
    Add(2, true, 10.0f, "UGOR");
    Add(3, false, 0.01f, "Mira");
    Add(4, true, 30.0f, "Brakka");
    Add(5, false, 10.01f, "mira");

    EXPECT_EQ(m_pWorld->CountHumansOfSex(true), 3);
    EXPECT_EQ(m_pWorld->CountHumansOfSex(false), 2);
    EXPECT_EQ(m_pWorld->CountChildren(), 2);

    struct SCase
    {
        const char* name;
        int count;
    };
    // Counting by name ignores case, so "ugor" finds both "Ugor" and "UGOR". This differs from the
    // search for a free name, which compares exactly.
    const SCase cases[] = {{"ugor", 2}, {"UgOr", 2}, {"Mira", 2}, {"Brakka", 1}, {"Suna", 0}, {"", 0}};
    for (const SCase& c : cases)
        EXPECT_EQ(m_pWorld->CountHumansNamed(c.name), c.count) << c.name;
}

TEST_F(TerrainPeopleTest, FreeNameIsDrawnFromTheNamesNobodyBearsExactly)
{
    // "ugor" in lower case does not take "Ugor": the comparison is exact. A name counts as taken
    // whoever bears it.
    Add(1, true, 20.0f, "ugor");
    // Brakka is borne by a man and Thargo by a woman; both drop out of the men's list, which
    // leaves two of the four names.
    Add(2, true, 20.0f, "Brakka");
    Add(3, false, 20.0f, "Thargo");
    // The drawn index counts within the names still free, in list order, and not within the full
    // list: index 1 means Grumo, although Grumo is the fourth name.
    const std::vector<std::string> free = {"Ugor", "Grumo"};

    // The bounds of the draw are inclusive, so 0 to 1 covers the two free names. Seeding again
    // puts the generator back where it was, and the world's first draw must then give the same
    // index.
    Core().Random_Seed(41);
    const int index = Core().Random_Int(0, 1);
    Core().Random_Seed(41);
    EXPECT_EQ(m_pWorld->PickFreeHumanName(true), free[static_cast<std::size_t>(index)]);

    // Over thirty seeds both free names must turn up and no other, which a single draw couldn't
    // show.
    std::set<std::string> seen;
    for (int seed = 1; seed <= 30; ++seed)
    {
        Core().Random_Seed(seed);
        seen.insert(m_pWorld->PickFreeHumanName(true));
    }
    EXPECT_EQ(seen, std::set<std::string>(free.begin(), free.end()));
}

TEST_F(TerrainPeopleTest, NoNameWhenEveryNameOfTheSexIsTakenOrTheListIsEmpty)
{
    Add(1, false, 20.0f, "Mira");
    // A man with a woman's name also uses it up, so together the three people exhaust the women's
    // list.
    Add(2, true, 20.0f, "Suna");
    Add(3, false, 20.0f, "Eska");
    EXPECT_EQ(m_pWorld->PickFreeHumanName(false), "NoName");
    // The men's list is separate and still has free names.
    EXPECT_NE(m_pWorld->PickFreeHumanName(true), "NoName");

    // An empty list must end in the same fallback as a list whose names are all taken, without a
    // draw from an empty range.
    QLMFramework::GetGameDataManager().m_ManNames.clear();
    EXPECT_EQ(m_pWorld->PickFreeHumanName(true), "NoName");
}

TEST_F(TerrainPeopleTest, LookupsReturnTheFirstMatchInOrderOfAdding)
{
    // In an empty world each of these lookups answers null.
    EXPECT_EQ(m_pWorld->FindHumanById(1), nullptr);
    EXPECT_EQ(m_pWorld->FindShaman(), nullptr);
    EXPECT_EQ(m_pWorld->FindSelectedHuman(), nullptr);
    EXPECT_EQ(m_pWorld->FindUnselectedHuman(), nullptr);

    // The first two share id 4 and are both selected, and the last two are both shamans, so each
    // lookup below has to choose between candidates. The first unselected person is the third,
    // because the two before are selected.
    CHumanEntity* first = Add(4, true);
    CHumanEntity* twin = Add(4, false);
    CHumanEntity* third = Add(5, false);
    CHumanEntity* fourth = Add(6, true);
    first->SetSelected(true);
    twin->SetSelected(true);
    third->SetShaman(true);
    fourth->SetShaman(true);

    EXPECT_EQ(m_pWorld->FindHumanById(4), first);
    EXPECT_EQ(m_pWorld->FindHumanById(6), fourth);
    EXPECT_EQ(m_pWorld->FindHumanById(9), nullptr);
    EXPECT_EQ(m_pWorld->FindShaman(), third);
    EXPECT_EQ(m_pWorld->FindSelectedHuman(), first);
    EXPECT_EQ(m_pWorld->FindUnselectedHuman(), third);
}

TEST_F(TerrainPeopleTest, AddedPersonIsListedOnTheWorldAndMarksAVisibleFreeCell)
{
    // Each string is a row, so its index is y and the character position is x: 'p' stands at (0,
    // 1) and '#' at (2, 0).
    QLMTest::BuildIsland(*m_pWorld, {"..#", "p.."});
    CHumanEntity* person = Add(3, false, 12.0f, "Suna", CVector(0.0f, 1.0f), 4);
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->m_pParent, m_pWorld);
    EXPECT_EQ(person->m_fLayer, 10.0f);
    EXPECT_EQ(person->m_pNet, m_pWorld->m_pNet);
    EXPECT_EQ(person->GetId(), 3);
    EXPECT_EQ(person->GetName(), "Suna");
    EXPECT_FLOAT_EQ(person->GetAge(), 12.0f);
    // The life span isn't passed to AddHuman, so the test can only check its range, 43 to 50.
    EXPECT_GE(person->GetLifeSpan(), 43.0f);
    EXPECT_LE(person->GetLifeSpan(), 50.0f);
    EXPECT_EQ(person->m_Music.m_nPackage, 4);
    // The track name is made of the sex and the package number, so a woman with package 4 gets
    // this one.
    EXPECT_EQ(person->m_Music.m_sInTrack, "Woman_4_in");
    ASSERT_EQ(m_pWorld->m_Humans.size(), 1u);
    EXPECT_EQ(m_pWorld->m_Humans.front(), person);

    struct SCase
    {
        CVector cell;
        bool hidden;
        std::int32_t kind;
    };
    // The first row is the person added above. A hidden person leaves the cell as it was, and a
    // blocked cell stays blocked although somebody was added there, so the mark goes only onto
    // free cells.
    const SCase cases[] = {
        {{0.0f, 1.0f}, false, QLMFramework::HUMAN},
        {{1.0f, 0.0f}, false, QLMFramework::HUMAN},
        {{1.0f, 1.0f}, true, QLMFramework::NONE},
        {{2.0f, 0.0f}, false, QLMFramework::IMPASSABILITY},
    };
    for (const SCase& c : cases)
    {
        const int x = static_cast<int>(c.cell.x);
        const int y = static_cast<int>(c.cell.y);
        // Skips the cell of the first person. The id formula keeps the others apart: (1, 0) gives
        // 11, (2, 0) gives 12 and (1, 1) gives 14.
        if (x != 0 || y != 1)
            Add(10 + x + 3 * y, true, 20.0f, "", c.cell, 1, c.hidden);
        EXPECT_EQ(KindAt(x, y), c.kind) << x << ", " << y;
    }
    // Off the grid nothing is marked, and the person is still made.
    EXPECT_NE(Add(20, true, 20.0f, "", CVector(7.0f, 7.0f)), nullptr);
}

// A number from 1 to 5 is taken over even when somebody of the same sex already uses it, as the
// repeated 3 shows. The ids run from 1 to 5 and from 11 to 15, so they don't clash.
TEST_F(TerrainPeopleTest, GivenVoicePackageIsUsedAsGiven)
{
    for (std::int32_t package = 1; package <= 5; ++package)
    {
        EXPECT_EQ(Add(package, true, 20.0f, "", CVector(0.0f, 0.0f), package)->m_Music.m_nPackage, package);
        EXPECT_EQ(Add(10 + package, true, 20.0f, "", CVector(0.0f, 0.0f), 3)->m_Music.m_nPackage, 3);
    }
}

// A number outside 1 to 5, here 0, 6 or -1, makes the world choose. The newcomer is a man, so only
// the men's packages are excluded: in the first case the woman's 4 stays possible beside 5. When
// men hold all five, the whole range opens again.
TEST_F(TerrainPeopleTest, ChosenVoicePackageIsOneTheSameSexDoesNotUseYet)
{
    struct SCase
    {
        const char* what;
        std::vector<std::int32_t> menUse;
        std::vector<std::int32_t> womenUse;
        std::int32_t asked;
        std::set<std::int32_t> possible;
    };
    const SCase cases[] = {
        {"men use 1 to 3, a woman 4", {1, 2, 3}, {4}, 0, {4, 5}},
        {"package 6 does not exist", {1, 2, 3}, {}, 6, {4, 5}},
        {"one left", {5, 1, 4, 2}, {3}, -1, {3}},
        {"all taken: any", {1, 2, 3, 4, 5}, {}, 0, {1, 2, 3, 4, 5}},
        {"nobody yet", {}, {1, 2, 3, 4, 5}, -1, {1, 2, 3, 4, 5}},
    };
    for (const SCase& c : cases)
    {
        std::set<std::int32_t> seen;
        // Forty seeds collect the packages that can come up. The sets must be equal, so both a
        // forbidden package and one that is never chosen fail the case.
        for (int seed = 1; seed <= 40; ++seed)
        {
            while (!m_pWorld->m_Humans.empty())
                m_pWorld->RemoveHuman(m_pWorld->m_Humans.front()->GetId());
            // After both loops this holds the next unused id, which goes to the newcomer: three
            // men and one woman leave it at 5.
            std::int32_t id = 1;
            for (std::int32_t package : c.menUse)
                Add(id++, true, 20.0f, "", CVector(0.0f, 0.0f), package);
            for (std::int32_t package : c.womenUse)
                Add(id++, false, 20.0f, "", CVector(0.0f, 0.0f), package);
            Core().Random_Seed(seed);
            // The C library's generator is seeded as well, so the outcome repeats whichever of the
            // two the choice draws from.
            std::srand(static_cast<unsigned>(seed));
            seen.insert(Add(id, true, 20.0f, "", CVector(0.0f, 0.0f), c.asked)->m_Music.m_nPackage);
        }
        EXPECT_EQ(seen, c.possible) << c.what;
    }
}

// The order of the draws is part of the behaviour: with one seed, swapping two of them would hand
// the first random number to another part and change the look.
TEST_F(TerrainPeopleTest, AppearanceDrawsDressHairColourAndFaceOfTheSexInThatOrder)
{
    const QLMFramework::GameDataManager& data = QLMFramework::GetGameDataManager();
    struct SCase
    {
        bool male;
        int seed;
    };
    const SCase cases[] = {{true, 5}, {true, 77}, {false, 5}, {false, 1234}};
    for (const SCase& c : cases)
    {
        const auto& dresses = c.male ? data.m_ManDresses : data.m_WomanDresses;
        const auto& hairs = c.male ? data.m_ManHairs : data.m_WomanHairs;
        const auto& colours = c.male ? data.m_ManBodyColors : data.m_WomanBodyColors;
        // The expected indexes are drawn here by hand. Bounds are inclusive, hence size minus one;
        // faces run from 0 to 6 for men and from 0 to 11 for women.
        Core().Random_Seed(c.seed);
        const int dress = Core().Random_Int(0, static_cast<int>(dresses.size()) - 1);
        const int hair = Core().Random_Int(0, static_cast<int>(hairs.size()) - 1);
        const int colour = Core().Random_Int(0, static_cast<int>(colours.size()) - 1);
        const int face = Core().Random_Int(0, c.male ? 6 : 11);

        // Only the sex is set beforehand, since it selects the lists, and it must come back
        // unchanged.
        SHumanLook look = LookOfSex(c.male);
        Core().Random_Seed(c.seed);
        EXPECT_TRUE(m_pWorld->RandomizeAppearance(look));
        EXPECT_EQ(look.m_bSex, c.male);
        EXPECT_EQ(look.m_Dress, dresses[static_cast<std::size_t>(dress)]);
        EXPECT_EQ(look.m_Hair, hairs[static_cast<std::size_t>(hair)]);
        EXPECT_EQ(look.m_nBodyColor, colours[static_cast<std::size_t>(colour)]);
        EXPECT_EQ(look.m_nFace, face);
    }
}

TEST_F(TerrainPeopleTest, AppearanceWithEmptyListsKeepsThoseParts)
{
    QLMFramework::GameDataManager& data = QLMFramework::GetGameDataManager();
    data.m_WomanDresses.clear();
    data.m_WomanHairs.clear();
    data.m_WomanBodyColors.clear();
    SHumanLook look = LookOfSex(false);
    // Recognisable values that the call has to leave in place when there is nothing to draw from.
    look.m_Dress = SDress{9, 0xFF090909, ""};
    look.m_Hair = SDress{3, 0xFF030303, "flower"};
    look.m_nBodyColor = 0xFF123456;

    // An empty list must use up no random number, so the face is the very first draw after
    // seeding.
    Core().Random_Seed(99);
    const int face = Core().Random_Int(0, 11);
    Core().Random_Seed(99);
    // Empty lists aren't a failure: the call still reports success.
    EXPECT_TRUE(m_pWorld->RandomizeAppearance(look));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(look.m_Dress, (SDress{9, 0xFF090909, ""}));
    EXPECT_EQ(look.m_Hair, (SDress{3, 0xFF030303, "flower"}));
    EXPECT_EQ(look.m_nBodyColor, 0xFF123456u);
    EXPECT_EQ(look.m_nFace, face);
}

// The parents count too, and a tie gives a boy: 2 men and 2 women give a boy, 3 and 2 a girl.
TEST_F(TerrainPeopleTest, BabyIsABoyUnlessMenOutnumberWomen)
{
    struct SCase
    {
        int men;
        int women;
        bool boy;
    };
    const SCase cases[] = {{2, 2, true}, {3, 2, false}, {1, 2, true}, {1, 1, true}, {2, 1, false}};
    for (const SCase& c : cases)
    {
        while (!m_pWorld->m_Humans.empty())
            m_pWorld->RemoveHuman(m_pWorld->m_Humans.front()->GetId());
        // Men stand in row 0 and women in row 1, which leaves row 2 free for the birth.
        QLMTest::BuildIsland(*m_pWorld, {".....", ".....", "....."});
        std::int32_t id = 1;
        for (int i = 0; i < c.men; ++i)
            Add(id++, true, 20.0f, "", CVector(static_cast<float>(i), 0.0f));
        for (int i = 0; i < c.women; ++i)
            Add(id++, false, 20.0f, "", CVector(static_cast<float>(i), 1.0f));
        // The front of the list is the first man and the back the last woman, since the men were
        // added first.
        CHumanEntity* baby = m_pWorld->AddBaby(*m_pWorld->m_Humans[0], *m_pWorld->m_Humans.back());
        ASSERT_NE(baby, nullptr);
        EXPECT_EQ(baby->IsMale(), c.boy) << c.men << " men, " << c.women << " women";
    }
}

TEST_F(TerrainPeopleTest, BabyIsBornBesideTheFirstParentAndLinkedToBothParentsInOrder)
{
    QLMTest::BuildIsland(*m_pWorld, {
                                        "#####",
                                        "#...#",
                                        "#....",
                                    });
    // The free cells around the mother are (2, 1), (1, 2) and (2, 2). She is passed first, so the
    // baby belongs beside her and not beside the father at (3, 2).
    CHumanEntity* mother = Add(4, false, 25.0f, "Mira", CVector(1.0f, 1.0f));
    CHumanEntity* father = Add(9, true, 25.0f, "Ugor", CVector(3.0f, 2.0f));
    mother->AddMember({QLMFramework::HUSBAND, 9});
    father->AddMember({QLMFramework::WIFE, 4});

    CHumanEntity* baby = m_pWorld->AddBaby(*mother, *father);
    ASSERT_NE(baby, nullptr);
    // One man and one woman: a tie gives a boy, named from the men's list.
    EXPECT_TRUE(baby->IsMale());
    // The largest id is the father's 9, so the baby gets 10.
    EXPECT_EQ(baby->GetId(), 10);
    EXPECT_FLOAT_EQ(baby->GetAge(), 0.01f);
    EXPECT_FALSE(baby->m_bHidden);
    // Of the three free neighbours this one is expected, which also fixes the order of the search.
    EXPECT_EQ(baby->GetCell(), CVector(1.0f, 2.0f));
    EXPECT_EQ(KindAt(1, 2), QLMFramework::HUMAN);
    const std::vector<std::string>& names = QLMFramework::GetGameDataManager().m_ManNames;
    EXPECT_NE(std::find(names.begin(), names.end(), baby->GetName()), names.end());
    // The father bears this name, so it isn't free for his son.
    EXPECT_NE(baby->GetName(), "Ugor");
    EXPECT_EQ(m_pWorld->m_Humans.back(), baby);

    // The baby lists the second parent before the first, while each parent gets the child appended
    // after the links already held. A change to either order breaks these checks.
    ExpectLinks(*baby, {{QLMFramework::PARENT, 9}, {QLMFramework::PARENT, 4}});
    ExpectLinks(*mother, {{QLMFramework::HUSBAND, 9}, {QLMFramework::KINDER, 10}});
    ExpectLinks(*father, {{QLMFramework::WIFE, 4}, {QLMFramework::KINDER, 10}});
}

TEST_F(TerrainPeopleTest, BabyWithoutAnEmptyCellIsBornAtTheTopLeftCell)
{
    // The whole grid is passable, so no cell is of the empty kind, and the parents stand on two of
    // the four cells. The birth must still succeed.
    QLMTest::BuildIsland(*m_pWorld, {"pp", "pp"});
    CHumanEntity* mother = Add(1, false, 25.0f, "Mira", CVector(1.0f, 1.0f));
    CHumanEntity* father = Add(2, true, 25.0f, "Ugor", CVector(1.0f, 0.0f));
    CHumanEntity* baby = m_pWorld->AddBaby(*mother, *father);
    ASSERT_NE(baby, nullptr);
    EXPECT_EQ(baby->GetCell(), CVector(0.0f, 0.0f));
}

TEST_F(TerrainPeopleTest, BabyCriesAtBirthUntilItIsRemoved)
{
    QLMFramework::AudioManager& audio = *m_Session.Engine().m_pAudioManager;
    const std::string path = m_Session.Folder() + "birth.wav";
    QLMTest::WriteTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 22050);
    // The sound must be loaded under this name before the birth, since the world's ambient sound
    // is compared with this very track.
    ASSERT_TRUE(audio.LoadSound("BirthBaby", path, 1.0f));
    QLMFramework::CSoundTrack* cry = audio.FindSound("BirthBaby");
    ASSERT_NE(cry, nullptr);
    QLMTest::BuildIsland(*m_pWorld, {"...."});
    CHumanEntity* mother = Add(1, false, 25.0f, "Mira", CVector(0.0f, 0.0f));
    CHumanEntity* father = Add(2, true, 25.0f, "Ugor", CVector(3.0f, 0.0f));

    CHumanEntity* baby = m_pWorld->AddBaby(*mother, *father);
    ASSERT_NE(baby, nullptr);
    // The birth creates one ambient sound, which has an emitter as long as the baby is there.
    ASSERT_EQ(m_pWorld->m_AmbientSounds.size(), 1u);
    EXPECT_EQ(m_pWorld->m_AmbientSounds.front()->GetTrack(), cry);
    EXPECT_TRUE(m_pWorld->m_AmbientSounds.front()->HasEmitters());

    m_pWorld->RemoveHuman(baby->GetId());
    // Removal takes the emitter away but leaves the ambient sound in the world's list, so its
    // presence there doesn't mean that it is heard.
    ASSERT_EQ(m_pWorld->m_AmbientSounds.size(), 1u);
    EXPECT_FALSE(m_pWorld->m_AmbientSounds.front()->HasEmitters());
}

// Adds a large grid and a way to close parts of it. ResizeGrids receives twenty times the cell
// counts, so 160 * 20 gives the 160 columns that blocking 0 to 159 covers in full.
class TerrainNewFamilyTest : public TerrainPeopleTest
{
protected:
    // Wide enough for the east shore at column 151 and the village around column 110.
    void SizeIslandForArrivals() { m_pWorld->ResizeGrids(160 * 20, 100 * 20); }

    // Both ends are included, and all rows are blocked. The grid must have its final size first,
    // because the loop writes straight into its cells.
    void BlockColumns(int from, int to)
    {
        for (int x = from; x <= to; ++x)
        {
            for (int y = 0; y < m_pWorld->GetRows(); ++y)
                m_pWorld->m_CellGrid.At(x, y).kind = QLMFramework::IMPASSABILITY;
        }
    }
};

TEST_F(TerrainNewFamilyTest, CoupleArrivesByTheEastShoreAndWalksInland)
{
    SizeIslandForArrivals();
    // Nine people of alternating sex stand in row 0, far from the shore. They take ids 1 to 9, so
    // the newcomers get 10 and 11 and sit at list indexes 9 and 10.
    for (int i = 0; i < 9; ++i)
        Add(i + 1, i % 2 == 0, 30.0f, "", CVector(static_cast<float>(i), 0.0f));

    m_pWorld->CreateNewFamily();

    ASSERT_EQ(m_pWorld->m_Humans.size(), 11u);
    CHumanEntity* man = m_pWorld->m_Humans[9];
    CHumanEntity* woman = m_pWorld->m_Humans[10];
    struct SCase
    {
        CHumanEntity* person;
        bool male;
        std::int32_t id;
        CVector walkTarget;
    };
    // The man comes first, and the two walk targets lie two columns apart.
    const SCase cases[] = {{man, true, 10, {110.0f, 80.0f}}, {woman, false, 11, {108.0f, 80.0f}}};
    for (const SCase& c : cases)
    {
        EXPECT_EQ(c.person->IsMale(), c.male);
        EXPECT_EQ(c.person->GetId(), c.id);
        EXPECT_FLOAT_EQ(c.person->GetAge(), 16.1f);
        EXPECT_FALSE(c.person->m_bHidden);
        // The two arrive together, yet no family link is made between them.
        EXPECT_TRUE(c.person->m_Members.empty());
        // They land on a direct neighbour of the shore cell, not on the cell itself: (150, 81)
        // would do, (151, 80) would not.
        EXPECT_EQ(CellRing(c.person->GetCell(), CVector(151.0f, 80.0f)), 1.0f);
        EXPECT_EQ(KindAt(static_cast<int>(c.person->GetCell().x), static_cast<int>(c.person->GetCell().y)),
                  QLMFramework::HUMAN);
        // Fatal, because the next line reads the front of the queue.
        ASSERT_EQ(c.person->GetCommands().size(), 1u);
        const QLMFramework::SHumanCommand& walk = *c.person->GetCommands().front();
        EXPECT_EQ(walk.state, 1);
        EXPECT_EQ(walk.humanState, QLMFramework::WALK_STATE);
        // The walk may end up to ten cells from the target on either axis, so the test checks the
        // distance and, below, that the goal is a whole cell.
        EXPECT_LE(CellRing(walk.pos, c.walkTarget), 10.0f);
        EXPECT_EQ(walk.pos.x, std::floor(walk.pos.x));
        EXPECT_EQ(walk.pos.y, std::floor(walk.pos.y));
    }
    // The man's cell is marked as taken when he is added, which keeps the woman off it.
    EXPECT_NE(man->GetCell(), woman->GetCell());
    const std::vector<std::string>& womenNames = QLMFramework::GetGameDataManager().m_WomanNames;
    EXPECT_NE(std::find(womenNames.begin(), womenNames.end(), woman->GetName()), womenNames.end());
}

TEST_F(TerrainNewFamilyTest, NewcomersStayPutWhenNoFreeCellLiesNearTheirTarget)
{
    SizeIslandForArrivals();
    // Ten cells either side of the targets 110 and 108 span columns 98 to 120, so this range shuts
    // out each possible goal but leaves the shore open. The couple arrives and gets no walk
    // command.
    BlockColumns(90, 125);
    m_pWorld->CreateNewFamily();
    ASSERT_EQ(m_pWorld->m_Humans.size(), 2u);
    for (const CHumanEntity* person : m_pWorld->m_Humans)
        EXPECT_TRUE(person->GetCommands().empty()) << person->GetName();
}

// Without a landing cell the arrival must end quietly, with no person half added.
TEST_F(TerrainNewFamilyTest, NobodyArrivesOnAnIslandWithoutAFreeCell)
{
    SizeIslandForArrivals();
    BlockColumns(0, 159);
    m_pWorld->CreateNewFamily();
    EXPECT_TRUE(m_pWorld->m_Humans.empty());
}

TEST_F(TerrainNewFamilyTest, OnlyTheManArrivesWhenOneFreeCellIsLeft)
{
    SizeIslandForArrivals();
    BlockColumns(0, 159);
    // This cell touches the shore cell (151, 80) diagonally. The man is placed first and takes it,
    // which leaves nothing for the woman.
    m_pWorld->m_CellGrid.At(150, 81).kind = QLMFramework::NONE;
    m_pWorld->CreateNewFamily();
    ASSERT_EQ(m_pWorld->m_Humans.size(), 1u);
    EXPECT_TRUE(m_pWorld->m_Humans.front()->IsMale());
    EXPECT_EQ(m_pWorld->m_Humans.front()->GetCell(), CVector(150.0f, 81.0f));
}

TEST_F(TerrainPeopleTest, RemovedPersonLeavesEveryFamilyTheListAndItsCell)
{
    QLMTest::BuildIsland(*m_pWorld, {"....", "...."});
    CHumanEntity* father = Add(1, true, 30.0f, "Ugor", CVector(0.0f, 0.0f));
    CHumanEntity* mother = Add(2, false, 30.0f, "Mira", CVector(1.0f, 0.0f));
    CHumanEntity* child = Add(3, true, 5.0f, "Grumo", CVector(2.0f, 0.0f));
    // A person added on a taken cell stands on the nearest free one instead.
    CHumanEntity* guest = Add(4, false, 30.0f, "Suna", CVector(1.0f, 0.0f));
    EXPECT_NE(guest->GetCell(), CVector(1.0f, 0.0f));
    // Each relation is entered on both sides, so one removal has to clean up the lists of several
    // other people.
    father->AddMember({QLMFramework::WIFE, 2});
    father->AddMember({QLMFramework::KINDER, 3});
    mother->AddMember({QLMFramework::HUSBAND, 1});
    mother->AddMember({QLMFramework::KINDER, 3});
    child->AddMember({QLMFramework::PARENT, 2});
    child->AddMember({QLMFramework::PARENT, 1});

    m_pWorld->RemoveHuman(3);
    // The pointer can still be read here: removal marks the person as no longer alive and takes
    // them off the list, and the object remains for now.
    EXPECT_FALSE(child->IsAlive());
    EXPECT_EQ(m_pWorld->m_Humans, (std::vector<CHumanEntity*>{father, mother, guest}));
    EXPECT_EQ(KindAt(2, 0), QLMFramework::NONE);
    // Only the link to the removed child goes; the link between the parents stays.
    ExpectLinks(*father, {{QLMFramework::WIFE, 2}});
    ExpectLinks(*mother, {{QLMFramework::HUSBAND, 1}});

    // The guest had asked for the mother's cell. Her removal must free that cell and leave the
    // mark under the guest, who stands elsewhere.
    m_pWorld->RemoveHuman(2);
    EXPECT_EQ(KindAt(1, 0), QLMFramework::NONE);
    EXPECT_EQ(KindAt(static_cast<int>(guest->GetCell().x), static_cast<int>(guest->GetCell().y)),
              QLMFramework::HUMAN);
    EXPECT_TRUE(father->m_Members.empty());
    EXPECT_TRUE(guest->IsAlive());

    // An unknown id changes nothing.
    m_pWorld->RemoveHuman(42);
    EXPECT_EQ(m_pWorld->m_Humans, (std::vector<CHumanEntity*>{father, guest}));
}

// Removal stops at the first match. The second holder of the id lives on and is then the one found
// by it.
TEST_F(TerrainPeopleTest, RemovingOneOfTwoSameIdsTakesTheFirst)
{
    CHumanEntity* first = Add(5, true);
    CHumanEntity* second = Add(5, false);
    m_pWorld->RemoveHuman(5);
    EXPECT_FALSE(first->IsAlive());
    EXPECT_TRUE(second->IsAlive());
    EXPECT_EQ(m_pWorld->FindHumanById(5), second);
}

// Prepares a profile with known stock, look and experience, and hooks it up to the world. The
// world gets a pointer to the fixture's own member, so changes made by the reset can be read there
// directly.
class TerrainNewGameTest : public TerrainPeopleTest
{
protected:
    void SetUp() override
    {
        TerrainPeopleTest::SetUp();
        QLMTest::BuildIsland(*m_pWorld, {"......", "......"});
        m_Profile.m_Look = LookOfSex(true);
        // Neither the face nor the colour is left to chance: the colour is in none of the test
        // lists, so finding it on a person proves that it came from the profile.
        m_Profile.m_Look.m_nFace = 5;
        m_Profile.m_Look.m_nBodyColor = 0xFF556677;
        m_Profile.m_Cargo.AddWood(10);
        m_Profile.m_Cargo.AddStones(3);
        m_Profile.m_Cargo.AddSkins(1);
        m_Profile.SetExperience(7);
        m_pWorld->m_pProfile = &m_Profile;
        // One kind that counts as a nest and one that doesn't, for nest objects registered under
        // either.
        m_NestPrototype.m_nKind = QLMFramework::PTERODACTYL_NEST;
        m_OtherPrototype.m_nKind = QLMFramework::WELL;
    }

    // Two men and two women with the state of a played game: hungry, related, busy.
    void AddPlayedTribe()
    {
        // Six people in all, three of each sex; true is a man, and the id is the index plus one.
        const bool sexes[] = {false, true, true, false, true, false};
        const char* names[] = {"Old1", "Old2", "Old3", "Old4", "Old5", "Old6"};
        for (int i = 0; i < 6; ++i)
        {
            CHumanEntity* person =
                Add(i + 1, sexes[i], 20.0f, names[i], CVector(static_cast<float>(i), 0.0f));
            person->SetHunger(1.0f);
            person->SetThirst(2.0f);
            person->SetVivacity(3.0f);
            person->SetTiredness(0.5f);
            // These links point at ids 40 to 45, which nobody has, so any that survive the reset
            // are easy to spot.
            person->AddMember({QLMFramework::KINDER, 40 + i});
            // The old shaman is the last woman, so the reset has to take the role away as well as
            // give it.
            person->SetShaman(i == 5);
            // Outside the range of 43 to 50, which shows whether the life span is drawn anew.
            person->SetLifeSpan(99.0f);
            person->AddCommand(std::make_unique<QLMFramework::SHumanCommand>(1, QLMFramework::WALK_STATE,
                                                                             CVector(3.0f, 1.0f)));
        }
    }

    // The shaman must end up with the name given here.
    SPlayerProfile m_Profile{"Korg", SPlayerProfile::SlotSaveFileName(1)};
    SUniqueObject m_NestPrototype;
    SUniqueObject m_OtherPrototype;
};

TEST_F(TerrainNewGameTest, EveryoneStartsRestedIdleAndRenamed)
{
    AddPlayedTribe();
    m_pWorld->PrepareNewGame();
    std::set<std::string> names;
    for (const CHumanEntity* person : m_pWorld->m_Humans)
    {
        EXPECT_EQ(person->m_fHunger, 7.0f);
        EXPECT_EQ(person->m_fThirst, 7.0f);
        EXPECT_EQ(person->m_fVivacity, 7.0f);
        EXPECT_EQ(person->m_fTiredness, 7.0f);
        EXPECT_TRUE(person->GetCommands().empty());
        EXPECT_GE(person->GetLifeSpan(), 43.0f);
        EXPECT_LE(person->GetLifeSpan(), 50.0f);
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the name doesn't begin with the old prefix.
        EXPECT_EQ(person->GetName().rfind("Old", 0), std::string::npos) << person->GetName();
        // The set drops duplicates, so its size shows whether all names differ.
        names.insert(person->GetName());
    }
    // Three women for three women's names, the shaman and two men from the men's list.
    EXPECT_EQ(names.size(), 6u);
}

TEST_F(TerrainNewGameTest, FirstPersonOfThePlayersSexBecomesTheShamanWithThePlayersLookAndName)
{
    struct SCase
    {
        bool male;
        std::size_t shaman;
    };
    // The second value is an index into the list: the first man has index 1 and id 2, the first
    // woman index 0 and id 1.
    const SCase cases[] = {{true, 1}, {false, 0}};
    for (const SCase& c : cases)
    {
        while (!m_pWorld->m_Humans.empty())
            m_pWorld->RemoveHuman(m_pWorld->m_Humans.front()->GetId());
        AddPlayedTribe();
        // Only the sex changes between the cases; the face and colour from SetUp stay and are
        // expected on either shaman.
        m_Profile.m_Look.m_bSex = c.male;
        m_pWorld->PrepareNewGame();
        CHumanEntity* shaman = m_pWorld->m_Humans[c.shaman];
        EXPECT_EQ(m_pWorld->FindShaman(), shaman) << c.male;
        EXPECT_EQ(shaman->GetName(), "Korg");
        EXPECT_EQ(shaman->GetLook().m_nFace, 5);
        EXPECT_EQ(shaman->GetLook().m_nBodyColor, 0xFF556677u);
        // Counts them all, because the lookup stops at the first and would miss an old shaman who
        // kept the role.
        int shamans = 0;
        for (const CHumanEntity* person : m_pWorld->m_Humans)
            shamans += person->IsShaman() ? 1 : 0;
        EXPECT_EQ(shamans, 1);
    }
}

TEST_F(TerrainNewGameTest, LastManAndLastWomanBecomeACouple)
{
    AddPlayedTribe();
    m_pWorld->PrepareNewGame();
    const auto& humans = m_pWorld->m_Humans;
    // Men 2, 3, 5 and women 1, 4, 6: the couple is 5 and 6.
    ExpectLinks(*humans[4], {{QLMFramework::WIFE, 6}});
    ExpectLinks(*humans[5], {{QLMFramework::HUSBAND, 5}});
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(humans[i]->m_Members.empty()) << i;
}

// The stock is added to what the profile holds: 10 + 65 = 75 wood, 3 + 65 = 68 stones and 1 + 12 =
// 13 skins. Experience is set, not added: 7 becomes 50. The world has no people here, which the
// reset must also cope with.
TEST_F(TerrainNewGameTest, PlayerGetsTheStartingStockAndExperience)
{
    m_pWorld->PrepareNewGame();
    EXPECT_EQ(m_Profile.m_Cargo.GetWood(), 75);
    EXPECT_EQ(m_Profile.m_Cargo.GetStones(), 68);
    EXPECT_EQ(m_Profile.m_Cargo.GetSkins(), 13);
    EXPECT_EQ(m_Profile.GetExperience(), 50);
}

TEST_F(TerrainNewGameTest, NestsGetTheirStone)
{
    CNestPterodactlyEntity* first = AddNest(m_NestPrototype, 1, 1);
    CNestPterodactlyEntity* second = AddNest(m_NestPrototype, 4, 1);
    // A nest object whose prototype is of another kind is not a nest of the island.
    CNestPterodactlyEntity* stray = AddNest(m_OtherPrototype, 2, 1);
    // The choice goes by the kind in the prototype and not by the class of the object, as all
    // three are of the same class.
    m_pWorld->PrepareNewGame();
    EXPECT_TRUE(first->HasStone());
    EXPECT_TRUE(second->HasStone());
    EXPECT_FALSE(stray->HasStone());
}

TEST_F(TerrainNewGameTest, WithoutAProfileNobodyBecomesShamanAndTheRestStillHappens)
{
    AddPlayedTribe();
    CNestPterodactlyEntity* nest = AddNest(m_NestPrototype, 1, 1);
    // Only the steps that need the player drop out; renaming, pairing and the nests' stones must
    // still happen.
    m_pWorld->m_pProfile = nullptr;
    m_pWorld->PrepareNewGame();
    EXPECT_EQ(m_pWorld->FindShaman(), nullptr);
    EXPECT_TRUE(nest->HasStone());
    for (const CHumanEntity* person : m_pWorld->m_Humans)
        EXPECT_EQ(person->GetName().rfind("Old", 0), std::string::npos) << person->GetName();
    ExpectLinks(*m_pWorld->m_Humans[4], {{QLMFramework::WIFE, 6}});
    // The profile is no longer attached, so its stock and experience keep the values from SetUp.
    EXPECT_EQ(m_Profile.m_Cargo.GetWood(), 10);
    EXPECT_EQ(m_Profile.GetExperience(), 7);
}

} // namespace
