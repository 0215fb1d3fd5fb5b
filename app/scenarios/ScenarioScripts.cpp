#include "app/scenarios/ScenarioScripts.hpp"

namespace scenarios {

std::vector<Scenario> All() {
    return {Menu(), Map(), Frames(), Win(), Loss(), Pause(), Tutorial(), Level(), LevelStack(), BigReward(), DailyReward()};
}

}  // namespace scenarios
