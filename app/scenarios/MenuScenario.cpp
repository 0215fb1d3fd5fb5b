#include "app/scenarios/ScenarioScripts.hpp"
#include "engine/PreferenceStore.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/TimeStamp.hpp"
#include "ui/GUIManager.hpp"

namespace scenarios {

void SeedProgress(int unlockedLevel) {
    // A player on a later launch: the first one (straight into level 1) is behind them.
    engine::PlayerPrefs::SetInt("play", 5);
    engine::PlayerPrefs::SetInt("unlock", unlockedLevel);
    engine::PlayerPrefs::SetInt("coin", 740);
    // Today's daily gift is taken: the menu opens rather than the gift.
    DataStore::Save("LastRewardTime", TimeStamp::NowFromEpoch() - 3600);
    for (int i = 0; i + 1 < unlockedLevel; ++i) {
        // Mostly three stars, now and then fewer, as a real climb leaves them.
        const int stars = i % 7 == 3 ? 1 : (i % 4 == 1 ? 2 : 3);
        engine::PlayerPrefs::SetInt("StarOfLevel" + std::to_string(i), stars);
        engine::PlayerPrefs::SetInt("ClaimedStarOfLevel" + std::to_string(i), stars);
    }
}

Scenario Menu() {
    return {"menu", "a later launch at level 23: start up and wait until the menu has opened",
            [](engine::World&) -> engine::Routine {
                co_await engine::WaitUntil([] {
                    auto* gui = GUIManager::Instance();
                    return gui && gui->CurrentPanel() == Panels::Menu && !gui->LockOverlayShown();
                });
                // The buttons come in over two seconds of the menu's opening.
                co_await engine::WaitForSecondsRealtime(2.5);
            },
            [] { SeedProgress(23); }};
}

}  // namespace scenarios
