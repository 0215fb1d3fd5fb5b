/*
 * Goes from the menu to the level map with a single tap and rests once the map's panel is current
 * and unlocked.
 */
#include "app/scenarios/ScenarioScripts.hpp"
#include "engine/ui/EventSystem.hpp"
#include "ui/GUIManager.hpp"

namespace scenarios {

Scenario Map() {
    return {"map", "a later launch at level 23: open the level map from the menu",
            [](engine::World& world) -> engine::Routine {
                co_await engine::WaitUntil([] {
                    auto* gui = GUIManager::Instance();
                    return gui && gui->CurrentPanel() == Panels::Menu && !gui->LockOverlayShown();
                });
                // The menu can be the current panel before its Levels button is shown, so the
                // button gets a wait of its own.
                co_await engine::WaitUntil([&world] { return NodeShown(world, "GameUI/Panels/Menu/Levels"); });
                co_await engine::WaitForSecondsRealtime(0.5);
                engine::ui::EventSystem::TapPath(world, "GameUI/Panels/Menu/Levels");
                // The tap's result is not looked at; this wait tells that the map has opened.
                co_await engine::WaitUntil([] {
                    auto* gui = GUIManager::Instance();
                    return gui && gui->CurrentPanel() == Panels::StageMenu && !gui->LockOverlayShown();
                });
                co_await engine::WaitForSecondsRealtime(0.5);
            },
            [] { SeedProgress(23); }};
}

}  // namespace scenarios
