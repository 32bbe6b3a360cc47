#pragma once

#include "Dsp.h"

namespace QLMSoundGen
{

// One recipe per effect: each renders its sound from the random stream it is given, so sounds that
// share a recipe (the two chops, the two fishing plops) still come out different.
using TRecipe = CSignal (*)(CRandom& rng);

namespace Recipes
{

// Island life: water, wood, stone and fire.
CSignal ClickInWater(CRandom& rng);
CSignal Chop(CRandom& rng);
CSignal TakeWithGround(CRandom& rng);
CSignal QuarryStone(CRandom& rng);
CSignal Build(CRandom& rng);
CSignal MillWork(CRandom& rng);
CSignal FireCamp(CRandom& rng);
CSignal Fishing(CRandom& rng);
CSignal FlowWater(CRandom& rng);
CSignal CloseDecoy(CRandom& rng);
CSignal BringEat(CRandom& rng);
CSignal BringSkins(CRandom& rng);
CSignal BringStone(CRandom& rng);
CSignal BringWood(CRandom& rng);

// People and animals.
CSignal Drink(CRandom& rng);
CSignal BirthBaby(CRandom& rng);
CSignal Death(CRandom& rng);
CSignal RollSwing(CRandom& rng);
CSignal DivertAdult(CRandom& rng);
CSignal SleepingMan(CRandom& rng);
CSignal SleepingWoman(CRandom& rng);
CSignal Kiss(CRandom& rng);
CSignal Yawn(CRandom& rng);
CSignal EatMan(CRandom& rng);
CSignal EatWoman(CRandom& rng);
CSignal HatchEgg(CRandom& rng);
CSignal DinoEat(CRandom& rng);
CSignal DinoRoar(CRandom& rng);
CSignal Pterodactyl(CRandom& rng);

// Signals and the interface.
CSignal TaskCreate(CRandom& rng);
CSignal WindowCreate(CRandom& rng);
CSignal Alarm(CRandom& rng);
CSignal Question(CRandom& rng);
CSignal TakeMoney(CRandom& rng);
CSignal HistoryCreate(CRandom& rng);
CSignal OnFinal(CRandom& rng);
CSignal LifeLost(CRandom& rng);
CSignal ButtonPress(CRandom& rng);
CSignal MouseOver(CRandom& rng);

// Match-three.
CSignal ItemSelect(CRandom& rng);
CSignal ItemMismatch(CRandom& rng);
CSignal ItemDead(CRandom& rng);
CSignal FieldOpen(CRandom& rng);
CSignal FieldClose(CRandom& rng);
CSignal ChestOpen(CRandom& rng);
CSignal LockOpen(CRandom& rng);
CSignal StoneDead(CRandom& rng);

// The other mini-games.
CSignal HatchEggMini(CRandom& rng);
CSignal EggsCollect(CRandom& rng);
CSignal EggsCollectHigh(CRandom& rng);
CSignal LevelComplete(CRandom& rng);
CSignal GameOver(CRandom& rng);
CSignal MoveStone(CRandom& rng);
CSignal Turn(CRandom& rng);
CSignal PuzzleCoupling(CRandom& rng);
CSignal PuzzleRotate(CRandom& rng);
CSignal BrickNoCombination(CRandom& rng);
CSignal BrickYesCombination(CRandom& rng);
CSignal BrickSelect(CRandom& rng);
CSignal BrickDestroy(CRandom& rng);
CSignal ScoreCount(CRandom& rng);

} // namespace Recipes
} // namespace QLMSoundGen
