#include "core/GUIBuyGrid.hpp"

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
    Log::Debug("rewarded video of the zone FreeSlot not prepared: no AdManager in the world");
    co_await UIPlaceholderWindow::Opening();
}

void GUIBuyGrid::BuyOnClick() {
    auto* deck = DeckManager::Instance();
    if (deck && deck->BuyDeckWithCoin()) {
        Close();
        return;
    }
    if (!deck) Log::Warning("the extra slot cannot be bought: no DeckManager in the world");
    if (auto* ui = UIManager::Instance()) {
        ui->CreateDialogBox(DialogType::Question, Strings::Get("dialog.no_coin_shop"), [] {
            if (auto* gui = GUIManager::Instance()) gui->OpenShopWindow();
        }, nullptr);
    } else {
        Log::Debug("question \"" + Strings::Get("dialog.no_coin_shop") + "\" skipped: no UIManager in the world");
    }
}

void GUIBuyGrid::WatchVideo_OnClick() {
    // No ad manager in this build: no video is ever ready.
    Log::Debug("video of the zone FreeSlot not shown: no AdManager in the world");
    UIAlertManager::Show(Strings::Get("alert.no_video"));
}

void GUIBuyGrid::Bind(ScreenNodes& nodes) {
    UIPlaceholderWindow::Bind(nodes);
    CoinCost = nodes.Get<engine::ui::Text>("Frame/Buy/Price");
    nodes.OnClick("Frame/Buy", [this] { BuyOnClick(); });
    nodes.OnClick("Frame/Video", [this] { WatchVideo_OnClick(); });
}
