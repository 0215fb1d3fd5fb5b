#include "app/scenarios/ScenarioScripts.hpp"

namespace scenarios {

std::vector<Scenario> All() { return {Menu(), Map(), Win(), Tutorial(), Level()}; }

}  // namespace scenarios
