#pragma once

#include "framework/scene/Listeners.h"
#include "gamedata/Cargo.h"
#include "minigames/bricks/BrickEntity.h"
#include "minigames/frame/FieldScreen.h"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace QLMFramework
{

class CTimer;

// One kind of brick from the level file: the character that bricks name it by, the texture of its
// picture and a type name the game keeps but never uses.
struct SBrickUnit
{
    // Longer names are cut to this many characters and logged.
    static constexpr std::size_t kMaxNameLength = 127;

    char m_cChar = '\0';
    std::string m_sTexture;
    std::string m_sType;
};

// The board of the bricks game: its units and bricks, the two bricks turned over, the stock the
// level has paid and the hint that shakes a possible pair after a long pause. The level is won when
// no brick is left and lost when no move is.
class CBricksField : public CFieldScreen, public CBrickListener, public CTimerListener
{
public:
    // The hint timer starts running at once. The listener must outlive the field.
    CBricksField(const std::string& name, CFieldListener& listener);

    // Compares the two turned bricks once both have finished turning (two different pictures after
    // they have shown a while), then tests for the end of the level. After the end it only waits for
    // the cleared bricks to go.
    void Update(float dt) override;
    // Every brick vanishes; OnFieldClosed follows in the update after the last has gone.
    void Clear() override;
    // No brick left, or F1 while the ini's DEBUG/DebugInfo is not 0.
    bool IsComplete() const override;

    void OnBrickPressed(CBrickEntity& brick) override;
    void OnBrickRemoved(CBrickEntity& brick) override;
    // The hint timer (10): a possible pair shakes at 16 s and stops at 20 s.
    void OnTimer(int timerId, int eventId) override;

    // A new empty unit at the end of the list; the reference stays valid while the field lives.
    SBrickUnit& AddUnit();
    // The first unit of that character, or null.
    const SBrickUnit* FindUnit(int kind) const;
    // A brick of the first unit of that character, handed to the entity manager; null when no
    // unit has the character.
    CBrickEntity* AddBrick(float x, float y, float depth, char kind);
    // One unit of the named resource into the stock; other names pay nothing.
    void CollectBonus(const std::string& resource);

    // True while a brick is going, or while a pair or a bonus brick can still be taken.
    bool HasMove();
    // A random pair of free bricks of one kind that are not going and carry no bonus, into pair
    // (emptied first); false when there is none.
    bool FindRandomPair(std::vector<CBrickEntity*>& pair);

    const SCargo& GetStock() const { return m_Stock; }
    const std::deque<SBrickUnit>& GetUnits() const { return m_Units; }
    const std::vector<CBrickEntity*>& GetBricks() const { return m_Bricks; }
    CBrickEntity* GetFirst() const { return m_pFirst; }
    CBrickEntity* GetSecond() const { return m_pSecond; }
    bool IsPlaying() const { return m_bPlaying; }
    // -1 while the level is played or ended uncleared; after Clear the bricks still to go.
    int GetRemovalCount() const { return m_nRemovalCount; }
    CTimer* GetHintTimer() const { return m_pHintTimer; }

private:
    // Both turned bricks have finished turning and wait to be compared.
    bool IsPairShown() const;
    // Back to 0 s of the hint cycle, every brick still.
    void RestartHint();
    // Both have finished turning: a pair goes (paying when its picture is a resource), two
    // different pictures turn back.
    void ComparePair();

    CFieldListener& m_FieldListener;
    CBrickEntity* m_pFirst = nullptr;
    CBrickEntity* m_pSecond = nullptr;
    // How long two different pictures have shown since they turned.
    float m_fMismatchShown = 0.0f;
    bool m_bPlaying = true;
    int m_nRemovalCount = -1;
    // A child, owned by the entity manager.
    CTimer* m_pHintTimer = nullptr;
    SCargo m_Stock;
    std::deque<SBrickUnit> m_Units;
    // Not owned: each brick leaves the list when its removal ends.
    std::vector<CBrickEntity*> m_Bricks;
};

} // namespace QLMFramework
