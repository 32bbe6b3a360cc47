#pragma once

#include "framework/scene/Entity.h"
#include "framework/scene/EntityRef.h"

#include <string>

namespace QLMFramework
{

class CAnimEntity;
class CAnimationEffector;

// One occupied cell of the sprout game: the seed, the flower cell or a pipe with its two ends. It
// turns a quarter at a time, keeps how far the sprout has grown through it and draws that growth.
// Its position is the centre of its cell; its angle orients the sprites it draws.
class CPieceEntity : public CEntity
{
public:
    enum : int
    {
        ROLE_SEED = 0,
        ROLE_FLOWER = 1,
        ROLE_PIPE = 2,
    };
    enum : int
    {
        TYPE_NORTH_SOUTH = 0,
        TYPE_EAST_WEST = 1,
        TYPE_NORTH_EAST = 2,
        TYPE_NORTH_WEST = 3,
        TYPE_SOUTH_EAST = 4,
        TYPE_SOUTH_WEST = 5,
        // A word the level file does not know: a piece without ends.
        TYPE_BLIND = 6,
        TYPE_STONE = 7,
    };
    // End codes; the blind piece's and the stone's never face a direction, so neither is entered.
    enum : int
    {
        END_BLIND = 6,
        END_STONE = 7,
        END_NORTH = 8,
        END_SOUTH = 9,
        END_EAST = 10,
        END_WEST = 11,
    };

    // The type counts only for a pipe. A new seed is a trace grown, so it never turns.
    CPieceEntity(int role, int type);
    ~CPieceEntity() override;

    // Forgets the turn once its effector has stopped, by itself or under a paused screen.
    void Update(float dt) override;
    void Render() override;

    // Types 0 to 6 set their ends; any other value keeps them.
    void SetType(int type);
    // A quarter turn clockwise. Refused during a turn, once grown, for a stone and the flower cell.
    // Animated, it takes 0.2 s, during which the piece neither turns nor grows.
    void Rotate(bool animated);
    // Adds growth and returns what went beyond a full piece; nothing during a turn. The first call
    // after the sprout enters starts a turn's grass, even with 0.
    float Grow(float amount);
    // A straight or a turn that a click would turn now, which shows under the mouse.
    bool IsTurnable() const;
    // Over the whole cell, whatever the type.
    bool IsMouseOver();
    // The end a neighbour must have to face this piece's exit.
    int OppositeOfExit() const;
    void SwapEnds();
    // Stores both ends and orients a turn's grass to them.
    void SetGrassDirection(int entry, int exit);
    // A hidden grass animation child, replacing any earlier one.
    void CreateTurnGrass();

    int GetRole() const { return m_nRole; }
    int GetType() const { return m_nType; }
    int GetEntryEnd() const { return m_nEntryEnd; }
    int GetExitEnd() const { return m_nExitEnd; }
    bool IsTurning() const;
    float GetProgress() const { return m_fProgress; }
    void SetProgress(float progress) { m_fProgress = progress; }
    const std::string& GetBonusKey() const { return m_sBonusKey; }
    void SetBonusKey(const std::string& key) { m_sBonusKey = key; }
    const std::string& GetFlowerSprite() const { return m_sFlowerSprite; }
    void SetFlowerSprite(const std::string& sprite) { m_sFlowerSprite = sprite; }
    CAnimEntity* GetTurnGrass() const;

private:
    void RenderSeed(float x, float y);
    void RenderFlowerCell(float x, float y);
    void RenderPipe(float x, float y);

    int m_nRole;
    int m_nType = TYPE_NORTH_SOUTH;
    int m_nEntryEnd = END_SOUTH;
    int m_nExitEnd = END_NORTH;
    std::string m_sBonusKey;
    std::string m_sBaseSprite;
    std::string m_sGrassSprite;
    std::string m_sFlowerSprite;
    float m_fProgress = 0.0f;
    // Children, owned by the entity manager.
    CEntityRef<CAnimEntity> m_pTurnGrass;
    CEntityRef<CAnimationEffector> m_pRotation;
};

} // namespace QLMFramework
