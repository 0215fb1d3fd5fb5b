#pragma once
#include "engine/Object.hpp"
#include "engine/World.hpp"

class UIPanel;
class UIWindow;

// The in-level screen in 1080 x 1920: the level name and star bar under the
// header, the board centred in the middle, the deck row below it and the perk
// buttons at the bottom. Node paths other code taps:
//   tiles   GameUI/Panels/Game/Board/PuzzlesParent/Sheet<d>/Grid/Cell_<row>_<col>/Icon
//   slots   GameUI/Panels/Game/Deck/Slot<i>            (i = 0..7; 7 is the extra slot)
//   perks   GameUI/Panels/Game/Perks/Hint, .../Shuffle, .../Undo
namespace screens {

// The Game panel, under panels (named after the panel).
UIPanel& BuildGamePanel(engine::World& world, engine::GameObject& panels);
// The extra-slot window "BuyGrid": Frame/Buy, Frame/Video, Frame/Close.
UIWindow& BuildBuyGridWindow(engine::World& world, engine::GameObject& windows);
// The layer of flying coins, stars and tiles ("Drops", above the effects) and
// the tile-destroy effect.
void BuildFlyingItems(engine::World& world, engine::GameObject& canvas);

}  // namespace screens
