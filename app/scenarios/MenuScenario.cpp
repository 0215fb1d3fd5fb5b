#include "app/scenarios/ScenarioScripts.hpp"
#include "ui/GUIManager.hpp"

namespace scenarios {

Scenario Menu() {
    return {"menu", "start up and wait until the menu panel has opened", [](engine::World&) -> engine::Routine {
                co_await engine::WaitUntil([] {
                    auto* gui = GUIManager::Instance();
                    return gui && gui->CurrentPanel() == Panels::Menu && !gui->LockOverlayShown();
                });
                co_await engine::WaitForSecondsRealtime(0.5);
            }};
}

}  // namespace scenarios
