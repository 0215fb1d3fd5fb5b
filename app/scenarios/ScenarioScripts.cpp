#include "app/scenarios/ScenarioScripts.hpp"

namespace scenarios {

std::vector<Scenario> All() { return {Menu(), Win(), Tutorial(), Level()}; }

}  // namespace scenarios
