/*
 * Opens the daily challenge through OpenFeature after filling the current month with results up to
 * yesterday.
 */
#include "app/scenarios/ScenarioScripts.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/DateTimeShamsi.hpp"
#include "progression/DailyChalengeManager.hpp"

namespace scenarios {

Scenario Daily() {
    return {"daily", "a later launch at level 60: open the daily challenge from the menu on today's month, the earlier days passed but every fifth",
            [](engine::World& world) -> engine::Routine {
                co_await OpenFeature(world, "Features/DailyChalenge", Panels::DailyChalenges);
            },
            [] {
                SeedProgress(60);
                const DateTimeShamsi today = DateTimeShamsi::Now();
                // Today itself is left open, and on the first of the month nothing is written. On
                // the 12th, days 1 to 4, 6 to 9 and 11 are passed while 5 and 10 stay open.
                for (int day = 1; day < today.Day(); ++day) {
                    if (day % 5 == 0) continue;
                    const auto key = [&](std::string_view what) {
                        return DailyChalengeManager::LevelKey(today.Year(), today.MonthOfYear(), day, what);
                    };
                    DataStore::Save(key("complete"), true);
                    // Gives one to three stars: day 1 gets 2, day 2 gets 3 and day 3 gets 1. The
                    // claimed count is the same.
                    DataStore::Save(key("Star"), 1 + day % 3);
                    DataStore::Save(key("claimedStar"), 1 + day % 3);
                }
            }};
}

}  // namespace scenarios
