/*
 * Gathers the scenarios into one list by calling their builders; a scenario declared in the header
 * but not called here is absent from the result.
 */
#include "app/scenarios/ScenarioScripts.hpp"

namespace scenarios {

std::vector<Scenario> All() {
    return {Menu(), Map(), Frames(), Win(), Loss(), Video(), VideoWindow(), Interstitial(), Promotion(), Pause(),
            Tutorial(), PerkLesson(), Level(), LevelStack(), BigReward(), Shop(), Payment(), Offer(), Customise(), CustomiseFaces(), CustomiseBuy(),
            LevelShapes(), Transfer(), TransferType(), Debug(), Quests(), Achievements(), Settings(), Credits(), Update(),
            RateUs(), DailyReward(), Daily(), Wheel()};
}

}  // namespace scenarios
