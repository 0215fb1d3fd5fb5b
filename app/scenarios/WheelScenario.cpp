/*
 * Opens the daily wheel through OpenFeature, taps its ticket button and stops while the wheel is
 * turning. The setup function saves the tickets that this spin draws on.
 */
#include "app/scenarios/ScenarioScripts.hpp"
#include "engine/ui/EventSystem.hpp"
#include "persistence/DataStore.hpp"
#include "persistence/SecureValue.hpp"
#include "progression/UIDailyWheelWindow.hpp"
#include "ui/GUIManager.hpp"

namespace scenarios {

Scenario Wheel() {
    return {"wheel", "a later launch at level 23 with two wheel tickets: open the wheel from the menu and spin it",
            [](engine::World& world) -> engine::Routine {
                co_await OpenFeature(world, "Features/DailyWheel", Panels::DailyWheel);
                engine::ui::EventSystem::TapPath(world, "GameUI/Panels/DailyWheel/Buttons/Ticket");
                // Waiting for the spin itself makes the following second count from the turn's
                // start, not from the tap.
                co_await engine::WaitUntil([] {
                    auto* wheel = UIDailyWheelWindow::Instance();
                    return wheel && wheel->Spinning();
                });
                // A second into the turn: the wheel a blur of gifts, slowing.
                co_await engine::WaitForSecondsRealtime(1.0);
            },
            [] {
                SeedProgress(23);
                // The count is stored in encrypted form, not as a plain integer.
                DataStore::Save("WheelTicket", SecureInt::Encrypt(2));
            }};
}

}  // namespace scenarios
