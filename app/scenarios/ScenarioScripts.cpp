#include "app/scenarios/ScenarioScripts.hpp"

namespace scenarios {

std::vector<Scenario> All() {
    return {Menu(), Map(), Win(), Loss(), Pause(), Tutorial(), Level(), LevelStack(), BigReward()};
}

}  // namespace scenarios
