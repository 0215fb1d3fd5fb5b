#pragma once
#include <functional>

#include "engine/Object.hpp"
#include "engine/World.hpp"

class GUIProgressBar;
class UIBigReward;
class UILevelChest;

// The screens of rewards: the big reward overlay of the play scene, the chest
// bar of the end-of-level window and the chests of the level map.
namespace screens {

// Its own canvas above the windows and dialogs, below alerts and the loading overlay.
inline constexpr int kBigRewardSortOrder = 60;

UIBigReward& BuildBigReward(engine::World& world);

// Fills `node` (about 780 x 180) with the bar, its count and the chest;
// showButtons is the end window's ShowButtons.
GUIProgressBar& BuildProgressBar(engine::World& world, engine::GameObject& node,
                                 std::function<void(bool asClaim)> showButtons);

// A chest button of the level map centred on (x, y) of parent, hidden until Show.
UILevelChest& BuildLevelChest(engine::World& world, engine::GameObject& parent, const char* name, float x, float y,
                              float width = 150.0f);

}  // namespace screens
