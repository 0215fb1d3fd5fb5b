#include "app/scenarios/ScenarioScripts.hpp"

namespace scenarios {

std::vector<Scenario> All() { return {Menu(), Frames(), BigReward(), Level(), Win(), Loss(), Pause(), Tutorial(), Map()}; }

}  // namespace scenarios
