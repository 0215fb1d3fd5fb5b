#include "app/scenarios/ScenarioScripts.hpp"

namespace scenarios {

std::vector<Scenario> All() {
    return {Menu(), Map(), Frames(), Win(), Loss(), Pause(), Tutorial(), PerkLesson(), Level(), LevelStack(), BigReward(),
            Customise(), CustomiseFaces(), LevelShapes(), Transfer(), TransferType(), Debug(), Quests(),
            Achievements()};
}

}  // namespace scenarios
