#pragma once

#include "framework/app/Engine.h"
#include "framework/scene/EntityManager.h"
#include "framework/scene/ScreenEntity.h"
#include "minigames/frame/FieldScreen.h"
#include "minigames/match3/ReplaceField.h"

namespace QLMTest
{

// What a game screen does with its board: owns it and hears how the level ends.
class CBoardOwner : public QLMFramework::CScreenEntity, public QLMFramework::CFieldListener
{
public:
    CBoardOwner() : CScreenEntity("Match3Screen") {}

    void OnLevelComplete() override { ++m_nCompleted; }
    void OnLevelFailed() override { ++m_nFailed; }

    int m_nCompleted = 0;
    int m_nFailed = 0;
};

// An 8 x 8 board with two holes, a stone with a chained piece ('A', under (4, 3)), a plain stone
// ('B'), and the walker's path from its start down and along to the chest, on the game's own art.
constexpr int kDemoBoardSize = 8;
inline const char* const kDemoBoard[] = {
    "00000000", //
    "0-0000-0", //
    "00000000", //
    "0000A000", //
    "K0000000", //
    "00B00000", //
    "00000000", //
    "000T0000", //
};
inline const char* const kDemoPath[] = {
    "--------", //
    "--------", //
    "--------", //
    "--------", //
    "D-------", //
    "D-------", //
    "RRRD----", //
    "--------", //
};

// Built as the level reader builds a level, a child of the owner at (x, y), its cells flying in.
inline QLMFramework::CReplaceField* BuildDemoBoard(CBoardOwner& owner, float x, float y)
{
    using namespace QLMFramework;
    auto* field = new CReplaceField("ReplaceField", owner);
    field->SetParent(&owner);
    field->SetPosition(x, y);
    GetEngine()->m_pEntityManager->AddEntity(field);
    const char* const textures[] = {"ItemWood",   "ItemStone", "ItemSkin",
                                    "ItemBanana", "ItemCoco",  "ItemFish"};
    const char chars[] = {'w', 's', 'k', 'b', 'c', 'f'};
    for (int i = 0; i < 6; ++i)
    {
        SMatch3Unit& unit = field->AddUnit();
        unit.m_cChar = chars[i];
        unit.m_sTexture = textures[i];
    }
    SMatch3Stone& chained = field->AddStoneKind();
    chained.m_cChar = 'A';
    chained.m_sTexture = "StoneReplace_1";
    chained.m_cKey = 'w';
    chained.m_sContent = "wood";
    SMatch3Stone& plain = field->AddStoneKind();
    plain.m_cChar = 'B';
    plain.m_sTexture = "StoneReplace_2";
    plain.m_sContent = "fish";
    field->SetContent("banana");
    field->SetSize(kDemoBoardSize, kDemoBoardSize);
    for (int row = 0; row < kDemoBoardSize; ++row)
    {
        for (int column = 0; column < kDemoBoardSize; ++column)
        {
            const char c = kDemoBoard[row][column];
            if (c == '-')
                continue;
            field->AddCell(column, row);
            if (c == 'K')
                field->AddWalker(column, row);
            else if (c == 'T')
                field->AddChest(column, row);
            else if (c != '0')
                field->AddStone(column, row, c);
            if (kDemoPath[row][column] != '-')
                field->SetPathLetter(column, row, kDemoPath[row][column]);
        }
    }
    field->OpenCells();
    return field;
}

} // namespace QLMTest
