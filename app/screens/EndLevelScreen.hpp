#pragma once
#include "engine/Object.hpp"
#include "engine/World.hpp"

class StarCoin;

// The windows that close a level (win, loss, pause), the praise pop-up and the
// star-coin effect, built in code from the UI kit.
namespace screens {

// The win ("EndLevel"), loss ("LossWindow") and pause ("PauseWindow") windows
// under the window layer, where the panel switcher finds them by name.
void BuildEndLevelWindows(engine::World& world, engine::GameObject& windows);

// A layer holding the praise pop-up template and the manager of its pool.
void BuildHypeLayer(engine::World& world, engine::GameObject& canvas);

// The star-coin effect template on the effects layer (hidden; the effects manager copies it).
StarCoin& BuildStarCoinEffect(engine::World& world, engine::GameObject& layer);

}  // namespace screens
