/*
 * Stands between the shop and the billing adapter of the current market. Init picks that adapter,
 * then requests go out through it and come back later as the On... reports, which update the
 * stored lists, raise events or show a dialog. Paid purchases pass through GrantListedPurchase,
 * where the ledger decides whether the grant event is raised and whether the market may consume.
 * Init has to run before any request, because until an adapter is chosen and available a purchase
 * request only shows a dialog.
 */
#include "store/IAPManager.hpp"

#include "engine/Log.hpp"
#include "engine/ui/UiTree.hpp"
#include "presentation/Loading.hpp"
#include "store/MarketIAP.hpp"
#include "store/MarketManager.hpp"
#include "store/PurchaseLedger.hpp"
#include "ui/Strings.hpp"
#include "ui/UIManager.hpp"

using engine::Log;

void IAPManager::Dialog(const std::string& text) {
    if (auto* ui = UIManager::Instance()) {
        ui->CreateDialogBox(DialogType::Dialog, text, nullptr, nullptr);
    } else {
        Log::Info("dialog \"" + text + "\" not shown: no UIManager in the world");
    }
}

void IAPManager::EndLoading() {
    if (auto* loading = Loading::Instance()) loading->SetActived(false);
}

void IAPManager::Init(std::vector<IAPInfo> iAPInfos) {
    // Stored before the adapter's Init runs, because the Myket adapter builds its product id list
    // from Infos() there.
    mInfos = std::move(iAPInfos);
    mMarketsIap.clear();
    engine::ui::FindAllInChildren<MarketIAP>(gameObject(), mMarketsIap);
    // Adapters switched off in the scene, by themselves or through a parent, do not count as
    // candidates.
    std::erase_if(mMarketsIap, [](MarketIAP* m) { return !m->enabled() || !m->gameObject().activeInHierarchy(); });
    const auto* markets = MarketManager::Instance();
    const Markets wanted = markets ? markets->CurrentMarket : Markets::CafeBazaar;
    mCurrentMarket = nullptr;
    // The first adapter of the wanted market wins; a second one of the same type is ignored.
    for (MarketIAP* market : mMarketsIap) {
        if (market->MarketType == wanted) {
            mCurrentMarket = market;
            break;
        }
    }
    if (!mCurrentMarket) {
        Log::Error("no billing adapter serves the market " + std::string(MarketName(wanted)) +
                   "; nothing can be bought in this build");
        return;
    }
    mCurrentMarket->Init();
}

// Without an available market nothing is asked and nothing is shown, so the prices passed to Init
// stay in use.
void IAPManager::GetIapInventoryInfo() {
    if (mCurrentMarket && mCurrentMarket->IsIAPAvailable()) mCurrentMarket->GetIapInventoryInfo();
}

// Only starts the payment. The outcome arrives later through the adapter's reports: a failure in
// OnPurchesedFailed, a success as an entry in the next purchase list.
void IAPManager::BuyInApp(const IAPInfo& iap) {
    if (mCurrentMarket && mCurrentMarket->IsIAPAvailable()) {
        mCurrentMarket->PurchaseProduct(iap);
        return;
    }
    Dialog(Strings::Get("dialog.market_unavailable"));
}

void IAPManager::OnGetIapInfosSucceeded(std::vector<IAPInfo> infos) {
    // The new list replaces the old one whole, and does so before the event, so a listener reading
    // Infos() sees the same data it was handed.
    mInfos = std::move(infos);
    OnIapInfoChanges.Invoke(mInfos);
}

void IAPManager::OnGetIapInfosFailed(const std::string& obj) {
    Log::Info("market prices not updated (" + obj + "); the configured prices stay");
}

// False means the purchase must not be consumed yet, so the market goes on listing it and a later
// list tries again.
bool IAPManager::GrantListedPurchase(const IAPPurchesInfo& info) {
    if (info.State() != PurchaseState::Purchased) return false;
    if (!PurchaseLedger::IsValidToken(info.PurchaseToken())) {
        // Without a token the grant could not be told from a second one; the purchase stays at the market.
        Log::Error("purchase of " + info.ProductId() + " has no usable token; not granted, not consumed");
        return false;
    }
    // The listener has to grant and call PurchaseLedger::Record before Invoke returns. If no entry
    // was placed, IsDurable below answers false. A token already in the ledger skips the event but
    // still gets the durability check, so a grant whose save failed earlier can be consumed later.
    if (!PurchaseLedger::Has(info.PurchaseToken())) OnIapConsumed.Invoke(info);
    return PurchaseLedger::IsDurable(info.PurchaseToken());
}

// In the usual order the token is already in the ledger and nothing happens here. The result of
// the late grant is not needed, since the market has already consumed the purchase.
void IAPManager::OnIAPConsume(const IAPPurchesInfo& info) {
    if (info.State() != PurchaseState::Purchased) return;
    // Granted before the consume was asked for; a consume of a purchase the ledger lacks
    // (another device's, say) is granted here.
    if (!PurchaseLedger::Has(info.PurchaseToken())) GrantListedPurchase(info);
}

void IAPManager::OnConsumeFailed(const std::string& obj) {
    Log::Warning("consume failed (" + obj + "); the purchase is settled at the next list");
    Dialog(Strings::Get("dialog.consume_failed"));
}

void IAPManager::OnPurchesedFailed(const std::string& obj) {
    Log::Info("purchase failed: " + obj);
    EndLoading();
    Dialog(Strings::Get("dialog.purchase_failed"));
}

void IAPManager::OnRestorSucceeded(const std::vector<IAPPurchesInfo>& purchesInfo, bool quiet) {
    EndLoading();
    if (purchesInfo.empty()) {
        if (!quiet) Dialog(Strings::Get("dialog.no_purchases"));
        return;
    }
    std::vector<IAPPurchesInfo> subscriptions;
    for (const auto& p : purchesInfo) {
        if (p.Type() == IAPType::Subscription) subscriptions.push_back(p);
    }
    // Kept before the event for the same reason as the prices: listeners may read
    // SubscibtionsPurchesed().
    mSubscibtionsPurchesed = subscriptions;
    OnSubcriptionAvailable.Invoke(subscriptions);
}

void IAPManager::OnRestorFailed(const std::string& obj) {
    Log::Info("purchase list failed: " + obj);
    EndLoading();
}
