/*
 * Drives the customisation, transfer and debug windows, and one level played with chosen looks, by
 * tapping buttons along their paths in the UI tree. Each routine starts with a shared wait for the
 * menu; small helper routines then open the customisation or transfer window and pause before they
 * hand control back. The looks are not passed to the routines but come from preferences written by
 * the seeding step. A tap that fails is logged as an error and the run goes on, so the first error
 * in the log points to the step that missed its button.
 */
#include <string>

#include "app/scenarios/ScenarioScripts.hpp"
#include "debug/DebugPanel.hpp"
#include "engine/Log.hpp"
#include "engine/PreferenceStore.hpp"
#include "engine/ui/EventSystem.hpp"
#include "progression/UIBoardBGsWindow.hpp"
#include "ui/GUIManager.hpp"
#include "ui/UICustomButton.hpp"

namespace scenarios {
namespace {

using engine::ui::EventSystem;

// The overlay check comes before the fixed pause, so the 2.5 seconds count only from the moment
// the menu is current and unlocked.
engine::Routine WaitForMenu() {
    co_await engine::WaitUntil([] {
        auto* gui = GUIManager::Instance();
        return gui && gui->CurrentPanel() == Panels::Menu && !gui->LockOverlayShown();
    });
    co_await engine::WaitForSecondsRealtime(2.5);
}

// The scenario name serves only the log, where it tells which run missed its button.
void Tap(engine::World& world, const std::string& path, const char* scenario) {
    if (!EventSystem::TapPath(world, path)) engine::Log::Error(std::string("scenario ") + scenario + ": cannot tap " + path);
}

// Both prefixes end in a slash so that a child's name can be appended directly. They are wrapped
// in std::string at each use because two C strings cannot be joined with +.
constexpr const char* kWindow = "GameUI/Windows/CustomiseWindow/Frame/";
constexpr const char* kBuyWindow = "GameUI/Windows/BuyCustome/Frame/";

// From the menu at level 23 with 740 coins: the customisation window through its button.
engine::Routine OpenCustomise(engine::World& world, const char* scenario) {
    co_await WaitForMenu();
    Tap(world, "GameUI/Panels/Menu/Customize", scenario);
    co_await engine::WaitForSecondsRealtime(1.0);
}

// The transfer window, reached as a player does: the menu's gear, then its button in the settings.
engine::Routine OpenTransfer(engine::World& world, const char* scenario) {
    co_await WaitForMenu();
    Tap(world, "GameUI/Panels/Menu/Setting", scenario);
    // The Transfer button lives inside the settings window, so that window gets time to open
    // before the next tap.
    co_await engine::WaitForSecondsRealtime(0.6);
    Tap(world, "GameUI/Windows/SettingWindow/Frame/Transfer", scenario);
    co_await engine::WaitForSecondsRealtime(1.0);
}

void SeedLooks() {
    SeedProgress(23);
    // The lagoon bought on the way, the colour-blind-safe faces worn.
    engine::PlayerPrefs::SetInt("BoardBackground2", 1);
    // The 2 matches the number in BoardBackground2, so the board worn is one that is owned; keep
    // the two in step.
    engine::PlayerPrefs::SetInt("CurrentBoard", 2);
    engine::PlayerPrefs::SetInt("CurrentBlockes", 1);
}

}  // namespace

Scenario Customise() {
    return {"customise", "level 23, 740 coins: the customisation window's boards, a buyable one selected",
            [](engine::World& world) -> engine::Routine {
                co_await OpenCustomise(world, "customise");
                Tap(world, std::string(kWindow) + "Grid/Card1", "customise");
                co_await engine::WaitForSecondsRealtime(0.6);
                // The card asks to be bought; not now, so the window shows its own price below.
                Tap(world, std::string(kBuyWindow) + "Close", "customise");
                co_await engine::WaitForSecondsRealtime(0.6);
            },
            [] { SeedLooks(); }};
}

Scenario CustomiseBuy() {
    return {"customise-buy", "the same window's buyable board touched: the question to buy it, with its picture and price",
            [](engine::World& world) -> engine::Routine {
                co_await OpenCustomise(world, "customise-buy");
                Tap(world, std::string(kWindow) + "Grid/Card1", "customise-buy");
                // The question is left open, unlike in Customise, because it is what this run
                // shows.
                co_await engine::WaitForSecondsRealtime(0.8);
            },
            [] { SeedLooks(); }};
}

Scenario CustomiseFaces() {
    return {"customise-faces", "the same window's tile faces: the colour-blind-safe set worn, one locked by level selected",
            [](engine::World& world) -> engine::Routine {
                co_await OpenCustomise(world, "customise-faces");
                Tap(world, std::string(kWindow) + "Tabs/Faces", "customise-faces");
                co_await engine::WaitForSecondsRealtime(0.6);
                // The tab has to be switched first: the cards of both tabs are looked up under the
                // same Grid node, which holds the boards when the window opens.
                Tap(world, std::string(kWindow) + "Grid/Card4", "customise-faces");
                co_await engine::WaitForSecondsRealtime(0.6);
            },
            [] { SeedLooks(); }};
}

Scenario LevelShapes() {
    return {"level-shapes", "level 23 played with the colour-blind-safe faces on the lagoon board",
            [](engine::World& world) -> engine::Routine {
                co_await WaitForMenu();
                Tap(world, "GameUI/Panels/Menu/Level", "level-shapes");
                co_await engine::WaitUntil([] {
                    auto* gui = GUIManager::Instance();
                    return gui && gui->CurrentPanel() == Panels::Game && !gui->LockOverlayShown();
                });
                co_await engine::WaitForSecondsRealtime(3.0);
            },
            [] {
                SeedLooks();
                // These keys are spelled out by hand and must match the names under which the game
                // looks up its lessons.
                for (const char* lesson : {"GamePlayTutorial", "HintTutorial", "ShuffleTutorial", "UndoTutorial"}) {
                    engine::PlayerPrefs::SetInt(lesson, 1);
                }
            }};
}

Scenario Transfer() {
    return {"transfer", "the transfer window from the settings window, showing this device's code",
            [](engine::World& world) -> engine::Routine { co_await OpenTransfer(world, "transfer"); },
            [] { SeedLooks(); }};
}

Scenario TransferType() {
    return {"transfer-type", "the transfer window's other side, a code half typed on its keys",
            [](engine::World& world) -> engine::Routine {
                co_await OpenTransfer(world, "transfer-type");
                const std::string window = "GameUI/Windows/TransferWindow/Frame/";
                Tap(world, window + "Tabs/Type", "transfer-type");
                co_await engine::WaitForSecondsRealtime(0.3);
                // Each character completes a key's node name: the first three taps go to Key0,
                // Key4 and Key0. The pauses add up to about 0.7 seconds, 14 characters times 0.05.
                for (char c : std::string("040QHPK30000A7")) {
                    Tap(world, window + "TypeSide/Keypad/Keys/Key" + c, "transfer-type");
                    co_await engine::WaitForSecondsRealtime(0.05);
                }
                co_await engine::WaitForSecondsRealtime(0.5);
            },
            [] { SeedLooks(); }};
}

Scenario Debug() {
    return {"debug", "the debug panel open over the menu (shown as a development build has it)",
            [](engine::World& world) -> engine::Routine {
                co_await WaitForMenu();
                Tap(world, "GameUI/DebugPanel/Toggle", "debug");
                co_await engine::WaitForSecondsRealtime(0.3);
                Tap(world, "GameUI/DebugPanel/List/Level/Back", "debug");
                // The digits become Key1, Key2 and Key0 and are tapped in a row without a pause
                // between them.
                for (char c : std::string("120")) Tap(world, std::string("GameUI/DebugPanel/List/Level/Keys/Key") + c, "debug");
                co_await engine::WaitForSecondsRealtime(1.0);
            },
            [] {
                SeedProgress(23);
                // A picture of the panel needs the panel: this start stands in for a development build.
                DebugPanel::sDevelopmentBuild = true;
            }};
}

}  // namespace scenarios
