/*
 * Drives the shop, the payment sheet and the starter offer from a level 23 menu. Shop and Payment
 * share OpenShopFromMenu, which taps the header as a player would, and Payment then goes on to tap
 * a price inside the shop. Offer skips the taps and works through the offer and shop managers.
 * Waits on game state come first and fixed pauses after them, so the animations get time to
 * finish.
 */
#include "app/scenarios/ScenarioScripts.hpp"
#include "engine/Log.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiTree.hpp"
#include "platform/sim/SimMarket.hpp"
#include "store/ShopManager.hpp"
#include "store/SpecialOfferManager.hpp"
#include "ui/GUIManager.hpp"
#include "ui/UIWindow.hpp"

namespace scenarios {

namespace {

// A later launch at level 23, on the menu until nothing is moving, then the
// header's shop button tapped as a player would.
engine::Routine OpenShopFromMenu(engine::World& world) {
    // The instance is fetched anew at each poll and tested for null, since the script can start
    // before the manager exists.
    co_await engine::WaitUntil([] {
        auto* gui = GUIManager::Instance();
        return gui && gui->CurrentPanel() == Panels::Menu && !gui->LockOverlayShown();
    });
    co_await engine::WaitForSecondsRealtime(2.0);
    // Giving up here ends only this routine: Payment still resumes after it, and its own tap then
    // reports whether a pack could be reached.
    if (!engine::ui::EventSystem::TapPath(world, "GameUI/Header/Market")) {
        engine::Log::Error("scenario: the header's shop button could not be tapped");
        co_return;
    }
    // The current panel is not tested this time, only that the lock overlay has gone after the
    // tap.
    co_await engine::WaitUntil([] {
        auto* gui = GUIManager::Instance();
        return gui && !gui->LockOverlayShown();
    });
    co_await engine::WaitForSecondsRealtime(0.6);
}

}  // namespace

Scenario Shop() {
    return {"shop", "a later launch at level 23: the shop opened from the header, its free gift waiting at the head",
            [](engine::World& world) -> engine::Routine { co_await OpenShopFromMenu(world); },
            [] { SeedProgress(23); }};
}

Scenario Payment() {
    return {"payment",
            "the shop opened from the header and the first coin pack's price tapped: the market's payment sheet "
            "over the game",
            [](engine::World& world) -> engine::Routine {
                co_await OpenShopFromMenu(world);
                // Together with the 0.6 s at the end of OpenShopFromMenu, the list has 1.6 s to
                // settle before the tap.
                co_await engine::WaitForSecondsRealtime(1.0);
                const std::string item = "GameUI/Windows/ShopWindow/Frame/List/Content/CoinItem/Cost";
                if (!engine::ui::EventSystem::TapPath(world, item)) {
                    engine::Log::Error("scenario: no coin pack to tap in the shop");
                    co_return;
                }
                // The sheet is looked up again at each poll, so it may be created after the tap;
                // activeInHierarchy also demands that its parents are active.
                co_await engine::WaitUntil([&world] {
                    auto* sheet = engine::ui::FindPath(world, "PaymentSheet");
                    return sheet && sheet->activeInHierarchy();
                });
                co_await engine::WaitForSecondsRealtime(0.3);
            },
            [] { SeedProgress(23); }};
}

Scenario Offer() {
    return {"offer",
            "a later launch at level 23: the starter offer begins as the menu opens and its window comes up with "
            "the three days still ahead",
            [](engine::World&) -> engine::Routine {
                co_await engine::WaitUntil([] {
                    auto* gui = GUIManager::Instance();
                    return gui && gui->CurrentPanel() == Panels::Menu && !gui->LockOverlayShown();
                });
                co_await engine::WaitForSecondsRealtime(2.0);
                auto* offers = SpecialOfferManager::Instance();
                auto* shop = ShopManager::Instance();
                if (!offers || !shop) co_return;
                // The offer is started before its window is opened, so the window comes up with an
                // offer already running.
                offers->StartOffer(shop->GetSpecialPackWithType(SpecialType::Starter));
                if (auto* gui = GUIManager::Instance()) gui->OpenSpecialOfferWindow();
                co_await engine::WaitForSecondsRealtime(0.6);
            },
            [] { SeedProgress(23); }};
}

}  // namespace scenarios
