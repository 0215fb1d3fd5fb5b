#include "app/scenarios/ScenarioScripts.hpp"

namespace scenarios {

std::vector<Scenario> All() { return {Menu(), Level(), BigReward(), Win(), Loss(), Pause()}; }

}  // namespace scenarios
