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
// Where the mouse lays a piece out of the picture's way: as far right as a loose piece goes, so a
// strip of it shows beyond the picture's right edge at 750.
constexpr float kParkX = 770.0f;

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
// button, lays the first piece where the picture fits the view, and drags a piece that borders the
// picture to its place beside it, one after another; when each such piece is hidden under the
// growing picture, it pushes the picture aside, lays one of them out of the picture's way and
// takes the picture back.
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
    // Pushes the picture taken by the first piece away from the hidden piece, as far as it goes,
    // lays the piece by the right edge of the view, beyond the picture's place, and takes the
    // picture back there.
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
        if (const std::optional<SPoint> grip = VisiblePoint(field, hidden))
        {
            m_Bot.Note("lays piece " + Name(hidden) + " by the right edge");
            m_Bot.Drag(grip->first, grip->second, kParkX, grip->second);
        }
        DragCornerTo(field, first, kPictureCorner);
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
            CPuzzleEntity* next = nullptr;
            CPuzzleEntity* hidden = nullptr;
            const auto inPicture = [&picture](const CPuzzleEntity* piece)
            { return std::find(picture.begin(), picture.end(), piece) != picture.end(); };
            for (CPuzzleEntity* piece : field.GetPieces())
            {
                // Only a piece that borders the picture finds a piece to join there.
                if (inPicture(piece) ||
                    std::none_of(piece->GetNeighbours().begin(), piece->GetNeighbours().end(), inPicture))
                    continue;
                if (piece->GetWorldAngle() == 0.0f && VisiblePoint(field, *piece))
                {
                    next = piece;
                    break;
                }
                hidden = hidden ? hidden : piece;
            }
            if (next)
                DragCornerTo(field, *next,
                             {corner.first + next->GetHomeX() - first->GetHomeX(),
                              corner.second + next->GetHomeY() - first->GetHomeY()});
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

} // namespace
