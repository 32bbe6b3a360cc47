#pragma once

#include "framework/scene/Entity.h"
#include "framework/scene/EntityRef.h"

#include <array>
#include <cstdint>
#include <string>

namespace QLMFramework
{

class CAnimEntity;
class CAnimationEffector;
class CSprite;
class CSpriteEntity;

// One nest of the gomoku board: the empty nest with its egg outline, the egg laid into it, the
// dinosaur hatching from it and the coloured marks of the player's lines through it. Its pictures
// are child entities it makes, keeps references to and kills before replacing.
class CGomokuEntity : public CEntity
{
public:
    // Empty and not collected; i is the board column, j the row.
    CGomokuEntity(int i, int j);
    ~CGomokuEntity() override;

    // Forgets the ended fade-in and shows the dinosaur's still picture once the hatch has played.
    void Update(float dt) override;
    // The nest and the egg outline, lit under the mouse, only while nothing was laid or hatched.
    void Render() override;

    // The names the board hands down from the screen: hatch animations and egg sprites per side.
    void SetNames(const std::string& playerHatch, const std::string& computerHatch,
                  const std::string& playerEgg, const std::string& computerEgg);
    // Fades in from 0 to full alpha over t + 0.3 s; nothing while a fade-in exists.
    void StartAppear(float t);
    // Fades out, later for a larger x (above 1 taken as 0.95); nothing while a fade-out exists.
    void StartVanish(float x);
    // The owner's egg fades in; nothing once the cell has hatched.
    void ShowEgg();
    // The egg gives way to the owner's dinosaur hatching once, then standing still.
    void Hatch();
    // A mark of one of the player's lines in slot 0..3 (the line's direction less one), fading in
    // and staying; the cell counts as collected from now on.
    void AddLineSprite(const CSprite* sprite, float angle, std::uint32_t colour, int slot);
    // Inside the rectangle of the sprite "Dinosaur_Egg" at the cell (left and top edges inside).
    bool ContainsPoint(float x, float y);

    // 0 the player, 1 the computer, 2 empty.
    void SetOwner(int owner) { m_nOwner = owner; }
    int GetOwner() const { return m_nOwner; }
    int GetI() const { return m_nI; }
    int GetJ() const { return m_nJ; }
    bool IsCollected() const { return m_bCollected; }
    // The fade-out ran to its end.
    bool HasVanished() const;
    bool HasVanishEffector() const { return m_pVanish.IsSet(); }
    // Each null once gone.
    CSpriteEntity* GetEgg() const;
    CAnimEntity* GetHatch() const;
    CAnimEntity* GetStill() const;
    CSpriteEntity* GetLineSprite(int slot) const;

private:
    // Adopts the child and hands it to the manager; without a manager the child is deleted.
    bool Adopt(CEntity& child, float depth);
    CAnimEntity* MakeHatchEntity(const std::string& animation, bool playing);

    CEntityRef<CAnimationEffector> m_pAppear;
    CEntityRef<CAnimationEffector> m_pVanish;
    int m_nOwner = 2;
    int m_nI, m_nJ;
    std::string m_sPlayerHatch, m_sComputerHatch;
    std::string m_sPlayerEgg, m_sComputerEgg;
    CEntityRef<CSpriteEntity> m_pEgg;
    CEntityRef<CAnimEntity> m_pHatch;
    CEntityRef<CAnimEntity> m_pStill;
    std::array<CEntityRef<CSpriteEntity>, 4> m_LineSprites;
    bool m_bCollected = false;
};

} // namespace QLMFramework
