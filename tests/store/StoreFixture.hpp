/*
 * Boots the complete game over a simulated market and gives store tests the means to buy, answer
 * the payment sheet, read dialogs and inspect the market's books. StartStore must run before the
 * other helpers, which look their objects up in the running game. Game time moves only in frames,
 * so helpers that act also run enough of them for the result to arrive.
 */
#pragma once
#include <string>
#include <vector>

#include "app/GameRoot.hpp"
#include "app/bot/Taps.hpp"
#include "app/PaymentSheet.hpp"
#include "engine/ui/Components.hpp"
#include "engine/ui/UiTree.hpp"
#include "persistence/Player.hpp"
#include "platform/sim/SimBazaarBilling.hpp"
#include "platform/sim/SimMyketBilling.hpp"
#include "store/IAPManager.hpp"
#include "store/MarketIAP.hpp"
#include "store/PurchaseLedger.hpp"
#include "store/ShopManager.hpp"
#include "tests/support/RootFixture.hpp"
#include "ui/UIDialogBox.hpp"

namespace testsupport {

// The whole game over the simulated markets, their books in memory; the
// payment sheet is drawn and tapped as a player would.
class StoreTest : public RootTest {
protected:
    // Leaves the installed preferences alone, so a second call acts as a restart over the same
    // save. References taken from the earlier game are dead afterwards.
    void StartStore(Markets market, const std::string& faults = "",
                    sim::SimMarket::AutoAnswer autoAnswer = sim::SimMarket::AutoAnswer::None) {
        root.reset();
        ResetGlobals();
        root = std::make_unique<GameRoot>(clock, wallClock);
        ASSERT_TRUE(root->LoadContent(GameRoot::DefaultContentDirectory())) << root->contentError();
        GameRoot::MarketSettings settings;
        settings.market = market;
        std::string error;
        ASSERT_TRUE(sim::FaultPlan::Parse(faults, &settings.faults, &error)) << error;
        settings.answerDelay = 0.05;
        settings.autoAnswer = autoAnswer;
        // The sheet is drawn only when the market does not answer by itself; a test then has to
        // answer with TapSheet.
        settings.drawSheet = autoAnswer == sim::SimMarket::AutoAnswer::None;
        root->SetMarketSettings(settings);
        root->Boot();
        ASSERT_TRUE(RunStartup());
        Seconds(0.5);  // the market connects and settles what it holds
    }
    void Seconds(double seconds) {
        // A started frame counts in full, so the time is rounded up to whole frames: 0.5 seconds
        // takes about 30.
        for (double t = 0; t < seconds; t += 1.0 / 60.0) Frame();
    }

    sim::SimBazaarBilling& bazaar() { return *game().FindObjectOfType<sim::SimBazaarBilling>(true); }
    sim::SimMyketBilling& myket() { return *game().FindObjectOfType<sim::SimMyketBilling>(true); }
    // Any market other than Myket gets the Bazaar books.
    sim::MarketLedger& books(Markets market) {
        return market == Markets::Myket ? *myket().Books() : *bazaar().Books();
    }
    ShopManager& shop() { return *ShopManager::Instance(); }
    int Coins() { return Player::Instance()->Coin(); }

    void Buy(const std::string& key) {
        // The test product is a separate member of the shop, so its key is compared before the
        // product search.
        IAP* product = key == shop().TestIap.Key ? &shop().TestIap : shop().FindProduct(key);
        ASSERT_NE(product, nullptr) << key;
        product->Buy();
        // Longer than the 0.05 second answer delay, so an automatic answer can arrive before this
        // returns. With no automatic answer the purchase still waits for the sheet.
        Seconds(0.2);
    }
    // Taps the sheet's pay or cancel button; false when no sheet is up.
    bool TapSheet(bool pay) {
        engine::GameObject* button = engine::ui::FindPath(game(), pay ? screens::kPaymentSheetPay
                                                                       : screens::kPaymentSheetCancel);
        // A button that is missing or cannot be tapped gives false without any frame having run.
        if (!button || !bot::TapNode(game(), *button)) return false;
        Seconds(0.5);
        return true;
    }
    // The texts of the dialog boxes on screen.
    std::vector<std::string> Dialogs() {
        std::vector<std::string> texts;
        for (UIDialogBox* box : bot::Shown<UIDialogBox>(game())) {
            if (box->DialogText) texts.push_back(box->DialogText->text);
        }
        return texts;
    }
    // The whole text must match; a part of it is not enough.
    bool DialogShown(const std::string& text) {
        for (const auto& t : Dialogs()) {
            if (t == text) return true;
        }
        return false;
    }
    void CloseDialogs() {
        for (UIDialogBox* box : bot::Shown<UIDialogBox>(game())) box->Ok_OnClick();
        Seconds(0.5);
    }
    // Purchases at the market in each state.
    int Count(Markets market, sim::MarketLedger::State state) {
        int n = 0;
        // Each match adds 1. A purchase has one state at a time, so one already consumed is no
        // longer counted as purchased.
        for (const auto& p : books(market).Purchases()) n += p.state == state;
        return n;
    }
};

}  // namespace testsupport
