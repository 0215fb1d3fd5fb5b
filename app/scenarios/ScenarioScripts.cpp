#include "app/scenarios/ScenarioScripts.hpp"

namespace scenarios {

std::vector<Scenario> All() { return {Menu(), Level(), LevelStack(), Tutorial()}; }

}  // namespace scenarios
