/*
 * Runs the window that offers the extra deck slot for coins or for a watched video. Opening fills
 * in the price, and Bind connects the two buttons to their handlers. Both routes end in
 * DeckManager's UnlockDeck and close the window; a failed purchase leaves it open.
 */
#include "core/GUIBuyGrid.hpp"

#include "ads/AdManager.hpp"

#include <string>

#include "core/DeckData.hpp"
#include "core/DeckManager.hpp"
#include "core/GameRules.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Components.hpp"
#include "ui/GUIManager.hpp"
#include "ui/Strings.hpp"
#include "ui/UIAlert.hpp"
#include "ui/UIManager.hpp"
#include "ui/ScreenNodes.hpp"

using engine::Log;

engine::Routine GUIBuyGrid::Opening() {
    const auto* data = DeckData::Instance();
    if (CoinCost) CoinCost->text = std::to_string(data ? data->LastDeckCost : GameRules::kLastDeckCost);
    // Requested before the window opens, ahead of the availability check made on the video
    // button's click.
    AdManager::PrepareAdd(AdZoneType::FreeSlot);
    co_await UIPlaceholderWindow::Opening();
}

void GUIBuyGrid::BuyOnClick() {
    auto* deck = DeckManager::Instance();
    if (deck && deck->BuyDeckWithCoin()) {
        Close();
        return;
    }
    if (!deck) Log::Warning("the extra slot cannot be bought: no DeckManager in the world");
    // Reached when the player cannot pay, and also when the world has no Player or no DeckManager.
    GUIManager::AskToVisitShop();
}

void GUIBuyGrid::WatchVideo_OnClick() {
    if (!AdManager::AdVideoAvailable(AdZoneType::FreeSlot)) {
        UIAlertManager::Show(Strings::Get("alert.no_video"));
        return;
    }
    AdManager::ShowAdd(
        AdZoneType::FreeSlot,
        [this] {
            if (auto* deck = DeckManager::Instance()) deck->UnlockDeck();
            Close();
        },
        [] {
            // An unfinished video unlocks nothing and leaves this window open.
            if (auto* ui = UIManager::Instance()) {
                ui->CreateDialogBox(DialogType::Dialog, Strings::Get("dialog.video_not_watched"), nullptr, nullptr);
            }
        });
}

void GUIBuyGrid::Bind(ScreenNodes& nodes) {
    UIPlaceholderWindow::Bind(nodes);
    CoinCost = nodes.Get<engine::ui::Text>("Frame/Buy/Price");
    nodes.OnClick("Frame/Buy", [this] { BuyOnClick(); });
    nodes.OnClick("Frame/Video", [this] { WatchVideo_OnClick(); });
}
