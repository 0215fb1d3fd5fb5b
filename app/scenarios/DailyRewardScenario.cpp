/*
 * Waits for the daily gift panel to come up by itself and rests once its claim button is visible.
 * Nothing is tapped; the stored time and day number alone bring the panel to day 3.
 */
#include "app/scenarios/ScenarioScripts.hpp"
#include "engine/PreferenceStore.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/TimeStamp.hpp"
#include "progression/UIDailyReward.hpp"
#include "ui/GUIManager.hpp"

namespace scenarios {

Scenario DailyReward() {
    return {"dailyreward", "a later launch two days after the second daily gift: the gift panel opens by itself on day 3",
            [](engine::World& world) -> engine::Routine {
                co_await engine::WaitUntil([&world] {
                    auto* gui = GUIManager::Instance();
                    auto* panel = world.FindObjectOfType<UIDailyReward>(false);
                    return gui && gui->CurrentPanel() == Panels::DailyReward && panel && panel->ClaimButton &&
                           panel->ClaimButton->activeInHierarchy();
                });
                co_await engine::WaitForSecondsRealtime(0.3);
            },
            [] {
                SeedProgress(23);
                // 2 * 86400 is 172800 seconds, so the last gift lies two full days back; with day
                // 2 stored as the last one taken, day 3 is next.
                DataStore::Save("LastRewardTime", TimeStamp::NowFromEpoch() - 2 * 86400);
                engine::PlayerPrefs::SetInt("LastDayReward", 2);
            }};
}

}  // namespace scenarios
