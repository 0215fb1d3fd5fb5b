/*
 * Scripts the windows that open over the menu at level 23: settings, credits, update and rate-us.
 * Each script first lets WaitForMenu bring the menu to rest, then opens its window and pauses for
 * it to settle. Settings and credits are reached by taps through OpenSettings, while the other two
 * call their managers directly.
 */
#include <string>

#include "app/scenarios/ScenarioScripts.hpp"
#include "engine/Log.hpp"
#include "engine/ui/EventSystem.hpp"
#include "services/RateUsManager.hpp"
#include "ui/GUIManager.hpp"
#include "ui/UIManager.hpp"

namespace scenarios {
namespace {

// The menu is up and its buttons have come in.
engine::Routine WaitForMenu(engine::World& world) {
    // A shown login node also holds the script back, because the menu can be the current panel
    // while that node is still on screen.
    co_await engine::WaitUntil([&world] {
        auto* gui = GUIManager::Instance();
        return gui && gui->CurrentPanel() == Panels::Menu && !gui->LockOverlayShown() &&
               !NodeShown(world, "UIManager/Login");
    });
    co_await engine::WaitForSecondsRealtime(2.5);
}

// A failed tap is logged with the scenario's name and the script goes on, so the later waits still
// run and the scenario still ends.
void Tap(engine::World& world, const std::string& path, const char* scenario) {
    if (!engine::ui::EventSystem::TapPath(world, path)) {
        engine::Log::Error(std::string("scenario ") + scenario + ": cannot tap " + path);
    }
}

// From the menu's gear, with the sound switched off by a tap.
engine::Routine OpenSettings(engine::World& world, const char* scenario) {
    // This only opens the window; the tap on the sound switch belongs to Settings, so Credits
    // leaves the sound as it was.
    co_await WaitForMenu(world);
    Tap(world, "GameUI/Panels/Menu/Setting", scenario);
    co_await engine::WaitForSecondsRealtime(0.6);
}

}  // namespace

Scenario Settings() {
    return {"settings", "level 23: the settings window from the menu's gear, the sound switched off",
            [](engine::World& world) -> engine::Routine {
                co_await OpenSettings(world, "settings");
                Tap(world, "GameUI/Windows/SettingWindow/Frame/Sound", "settings");
                co_await engine::WaitForSecondsRealtime(0.3);
            },
            [] { SeedProgress(23); }};
}

Scenario Credits() {
    return {"credits", "the credits window, opened from the settings window",
            [](engine::World& world) -> engine::Routine {
                co_await OpenSettings(world, "credits");
                Tap(world, "GameUI/Windows/SettingWindow/Frame/Credits", "credits");
                co_await engine::WaitForSecondsRealtime(0.6);
            },
            [] { SeedProgress(23); }};
}

Scenario Update() {
    return {"update", "the update window over the menu, as a newer version in the market opens it",
            [](engine::World& world) -> engine::Routine {
                co_await WaitForMenu(world);
                // The window is opened by a direct call, so no newer version has to exist for this
                // scenario.
                if (auto* ui = UIManager::Instance()) ui->OpenUpdateWindow();
                co_await engine::WaitForSecondsRealtime(0.6);
            },
            [] { SeedProgress(23); }};
}

Scenario RateUs() {
    return {"rate-us", "the rate-us request of a player who never rated, over the menu",
            [](engine::World& world) -> engine::Routine {
                co_await WaitForMenu(world);
                // The request goes through the manager's own check; without a manager the script
                // ends with the menu on screen.
                if (auto* rate = RateUsManager::Instance()) rate->CheckRateUs();
                co_await engine::WaitForSecondsRealtime(0.6);
            },
            [] { SeedProgress(23); }};
}

}  // namespace scenarios
