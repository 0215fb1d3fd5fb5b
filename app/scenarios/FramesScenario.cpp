#include "app/scenarios/ScenarioScripts.hpp"
#include "ui/GUIManager.hpp"
#include "ui/Strings.hpp"
#include "ui/UIAlert.hpp"
#include "ui/UIManager.hpp"

namespace scenarios {

// The framed pieces of the interface over the menu, to see their corners and
// edges at once: a window, a question box and a notice.
Scenario Frames() {
    return {"frames", "from the menu, open the settings window, a question box and a notice",
            [](engine::World& world) -> engine::Routine {
                co_await engine::WaitUntil([&world] {
                    auto* gui = GUIManager::Instance();
                    return gui && gui->CurrentPanel() == Panels::Menu && !gui->LockOverlayShown() &&
                           !NodeShown(world, "UIManager/Login");
                });
                GUIManager::Instance()->OpenSetting();
                co_await engine::WaitForSecondsRealtime(0.4);
                if (auto* ui = UIManager::Instance()) {
                    ui->CreateDialogBox(DialogType::Question, Strings::Get("dialog.exit_question"), nullptr, nullptr);
                }
                UIAlertManager::Show(Strings::Get("alert.no_coin"));
                co_await engine::WaitForSecondsRealtime(0.5);
            },
            // A later launch: the first one goes straight into level 1 and never shows the menu.
            [] { SeedProgress(23); }};
}

}  // namespace scenarios
