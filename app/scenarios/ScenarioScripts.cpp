#include "app/scenarios/ScenarioScripts.hpp"

namespace scenarios {

std::vector<Scenario> All() { return {Menu(), Frames(), BigReward(), Level(), Win(), Loss(), Pause(), Tutorial(), Map(), LevelStack()}; }

}  // namespace scenarios
