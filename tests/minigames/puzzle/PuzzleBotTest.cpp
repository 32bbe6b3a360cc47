#include "minigames/puzzle/PuzzleEntity.h"
#include "minigames/puzzle/PuzzleField.h"
#include "minigames/puzzle/PuzzleScreen.h"

#include "gamedata/Enums.h"
#include "gamedata/PlayerProfile.h"
#include "kit/Geometry.h"
#include "platform/InputState.h"
#include "support/MiniGameBot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace QLMFramework;

using SPoint = std::pair<float, float>;

// Where the bot lays the picture's top-left corner: the whole picture then lies in the view.
constexpr SPoint kPictureCorner{50.0f, 51.0f};
constexpr int kMostMoves = 120;

// The piece the mouse takes at the point: of the pieces under it the one lying highest, of equal
// ones the first of the field's list.
CPuzzleEntity* PieceAt(CPuzzleField& field, float x, float y)
{
    CPuzzleEntity* best = nullptr;
    for (CPuzzleEntity* piece : field.GetPieces())
    {
        if (piece->GetBoundingBox().TestPoint(x, y) && (!best || piece->m_fDepth > best->m_fDepth))
            best = piece;
    }
    return best;
}

// A point of the piece that nothing lies over, as near its middle as there is one on the screen.
std::optional<SPoint> VisiblePoint(CPuzzleField& field, CPuzzleEntity& piece)
{
    const CRect box = piece.GetBoundingBox();
    const float middleX = (box.x1 + box.x2) / 2, middleY = (box.y1 + box.y2) / 2;
    std::optional<SPoint> best;
    float nearest = 1e9f;
    for (float y = std::max(box.y1 + 4, 2.0f); y < std::min(box.y2 - 4, 598.0f); y += 8)
    {
        for (float x = std::max(box.x1 + 4, 2.0f); x < std::min(box.x2 - 4, 798.0f); x += 8)
        {
            const float distance = std::hypot(x - middleX, y - middleY);
            if (distance < nearest && PieceAt(field, x, y) == &piece)
            {
                nearest = distance;
                best = SPoint{x, y};
            }
        }
    }
    return best;
}

// Every piece joined to the piece, directly or through others, the piece first.
std::vector<CPuzzleEntity*> GroupOf(CPuzzleEntity& piece)
{
    std::vector<CPuzzleEntity*> group{&piece};
    for (std::size_t next = 0; next < group.size(); ++next)
    {
        for (CPuzzleEntity* partner : group[next]->GetGroup())
        {
            if (std::find(group.begin(), group.end(), partner) == group.end())
                group.push_back(partner);
        }
    }
    return group;
}

SPoint CornerOf(CPuzzleEntity& piece)
{
    SPoint corner;
    piece.GetCorner(&corner.first, &corner.second);
    return corner;
}

// The jigsaw played by a bot with the mouse: it turns every turned piece upright with the right
// button, lays the first piece where the picture fits the view, and drags each other piece to its
// place beside it, a piece that joins the picture there first; a piece hidden under the growing
// picture is uncovered by pushing the picture aside, and when its place is then off the screen, the
// piece is laid at its place in the picture where it was and the picture brought back to it.
class PuzzleBotTest : public QLMTest::CMiniGameBotTest
{
protected:
    // A right click on each turned piece until it stands upright.
    void TurnUpright(CPuzzleField& field)
    {
        for (CPuzzleEntity* piece : field.GetPieces())
        {
            for (int turn = 0; turn < 4 && piece->GetWorldAngle() != 0.0f; ++turn)
            {
                const std::optional<SPoint> at = VisiblePoint(field, *piece);
                if (!at)
                    break;
                m_Bot.Note("turns piece " + Name(*piece));
                m_Bot.RightClick(at->first, at->second);
            }
        }
    }
    // Whether a lone piece can be let go with its corner at the point: the game keeps a dragged
    // piece whole on the background's mat, from (18, 20) to (782, 580).
    static bool Reaches(CPuzzleEntity& piece, SPoint corner)
    {
        const CRect box = piece.GetBoundingBox();
        return corner.first >= 18.0f && corner.first + box.x2 - box.x1 <= 782.0f && corner.second >= 20.0f &&
               corner.second + box.y2 - box.y1 <= 580.0f;
    }
    // Takes the piece where it shows and lets it go with its corner at the point.
    void DragCornerTo(CPuzzleField& field, CPuzzleEntity& piece, SPoint corner)
    {
        const std::optional<SPoint> at = VisiblePoint(field, piece);
        if (!at)
            return;
        const SPoint from = CornerOf(piece);
        m_Bot.Note("drags piece " + Name(piece) + " to " + std::to_string(static_cast<int>(corner.first)) +
                   ", " + std::to_string(static_cast<int>(corner.second)));
        m_Bot.Drag(at->first, at->second, at->first + corner.first - from.first,
                   at->second + corner.second - from.second);
    }
    // Pushes the picture taken by the first piece away from the hidden piece, as far as it goes.
    void Uncover(CPuzzleField& field, CPuzzleEntity& first, CPuzzleEntity& hidden)
    {
        const std::optional<SPoint> at = VisiblePoint(field, first);
        if (!at)
            return;
        const CRect box = hidden.GetBoundingBox();
        const float toX = (box.x1 + box.x2) / 2 < 400.0f ? 799.0f : 1.0f;
        const float toY = (box.y1 + box.y2) / 2 < 300.0f ? 599.0f : 1.0f;
        m_Bot.Note("pushes the picture aside to uncover piece " + Name(hidden));
        m_Bot.Drag(at->first, at->second, toX, toY, 12);
    }
    static std::string Name(const CPuzzleEntity& piece)
    {
        return std::to_string(piece.GetKx()) + "," + std::to_string(piece.GetKy());
    }

    // The bot's game, until the picture is whole: the moves it made.
    int Play(CPuzzleField& field)
    {
        TurnUpright(field);
        CPuzzleEntity* first = field.FindPiece(0, 0);
        DragCornerTo(field, *first, kPictureCorner);
        int moves = 0;
        while (!field.IsComplete() && moves < kMostMoves)
        {
            ++moves;
            TurnUpright(field);
            const std::vector<CPuzzleEntity*> picture = GroupOf(*first);
            const SPoint corner = CornerOf(*first);
            const auto placeFor = [first](CPuzzleEntity& piece, SPoint from) -> SPoint
            {
                return {from.first + piece.GetHomeX() - first->GetHomeX(),
                        from.second + piece.GetHomeY() - first->GetHomeY()};
            };
            const auto touchesPicture = [&picture](CPuzzleEntity& piece)
            {
                return std::any_of(picture.begin(), picture.end(),
                                   [&piece](CPuzzleEntity* laid) {
                                       return std::abs(laid->GetKx() - piece.GetKx()) +
                                                  std::abs(laid->GetKy() - piece.GetKy()) ==
                                              1;
                                   });
            };
            // A piece that joins the picture at its place first; else one that waits elsewhere, so
            // it is laid at its place and out of the way of others.
            CPuzzleEntity* next = nullptr;
            CPuzzleEntity* hidden = nullptr;
            for (CPuzzleEntity* piece : field.GetPieces())
            {
                if (std::find(picture.begin(), picture.end(), piece) != picture.end())
                    continue;
                if (piece->GetWorldAngle() != 0.0f || !VisiblePoint(field, *piece))
                {
                    hidden = hidden ? hidden : piece;
                    continue;
                }
                const SPoint at = CornerOf(*piece), place = placeFor(*piece, corner);
                const bool laid =
                    std::fabs(at.first - place.first) + std::fabs(at.second - place.second) < 2.0f;
                if (touchesPicture(*piece))
                {
                    next = piece;
                    break;
                }
                if (!next && !laid)
                    next = piece;
            }
            const auto placeFrom = [&](SPoint from) { return placeFor(*next, from); };
            if (next && Reaches(*next, placeFrom(corner)))
                DragCornerTo(field, *next, placeFrom(corner));
            else if (next)
            {
                // The picture was pushed so far aside that the piece's place beside it is off the
                // screen: the piece waits at its place in the picture laid where the bot lays it,
                // and the picture goes back there to join it.
                m_Bot.Note("the place of piece " + Name(*next) + " is off the screen");
                DragCornerTo(field, *next, placeFrom(kPictureCorner));
                m_Bot.Frames(2);
                DragCornerTo(field, *first, kPictureCorner);
            }
            else if (hidden)
                Uncover(field, *first, *hidden);
            m_Bot.Frames(2);
        }
        return moves;
    }
};

// From the island, opened there by hand as the shipyard's first work opens it: the rules read, every
// turned piece turned back with the right button, the picture laid together piece by piece with
// the left, the result read, and the island back with the 50 experience in the profile.
TEST_F(PuzzleBotTest, ABotLaysThePictureTogetherFromTheIslandOpenedByHandAndEarnsItsExperience)
{
    ASSERT_NO_FATAL_FAILURE(ReachTheIsland());
    const int experience = Profile().GetExperience();
    CTheGameScreenPuzzle* screen = EnterFromTheIslandByHand<CTheGameScreenPuzzle>(MAGIC_PLACE_PUZZLE);
    ASSERT_NE(screen, nullptr);
    CPuzzleField* field = screen->GetField();
    ASSERT_NE(field, nullptr);
    const int turned =
        static_cast<int>(std::count_if(field->GetPieces().begin(), field->GetPieces().end(),
                                       [](CPuzzleEntity* p) { return p->GetWorldAngle() != 0.0f; }));
    EXPECT_GT(turned, 0) << "the scatter turns some pieces";

    const int moves = Play(*field);
    ASSERT_TRUE(field->IsComplete()) << "after " << moves << " moves";
    ASSERT_TRUE(TakeTheResultBackToTheIsland(6.0f));
    EXPECT_EQ(Profile().GetExperience(), experience + 50);
}

// From the main menu's games list, where a player who has won the campaign clicks its picture: the
// rules read, the picture laid together, the result read, and the list back, the game having paid
// nothing.
TEST_F(PuzzleBotTest, APlayerWhoWonTheCampaignLaysThePictureTogetherFromTheGamesListAndComesBackToIt)
{
    const int experience = Profile().GetExperience();
    CTheGameScreenPuzzle* screen = EnterFromTheGamesList<CTheGameScreenPuzzle>("ButtonMiniGamePuzzle");
    ASSERT_NE(screen, nullptr);
    CPuzzleField* field = screen->GetField();
    ASSERT_NE(field, nullptr);
    const int moves = Play(*field);
    ASSERT_TRUE(field->IsComplete()) << "after " << moves << " moves";
    ASSERT_TRUE(TakeTheResultBackToTheGamesList(6.0f));
    EXPECT_EQ(Profile().GetExperience(), experience);
}

} // namespace
