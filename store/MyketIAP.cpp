/*
 * Connects Myket's billing events to the purchase manager. Init subscribes and starts the library;
 * a supported answer makes the adapter available and asks for the inventory. Each inventory answer
 * is the one place where purchases are granted and consumed, so a successful payment merely asks
 * for a fresh inventory. Product details, alone or with an inventory, become the shop's price
 * list.
 */
#include "store/MyketIAP.hpp"

#include "engine/Log.hpp"
#include "store/IAPManager.hpp"

using engine::Log;
using sdk::myket::Product;
using sdk::myket::Purchase;

PurchaseState MyketIAP::MapState(int state) {
    switch (state) {
        case 0: return PurchaseState::Purchased;
        case 2: return PurchaseState::Refunded;
        // An unknown state counts as Canceled, so it is neither granted nor consumed.
        default: return PurchaseState::Canceled;
    }
}

// Anything but "subs" is a Consumable, an empty kind included.
IAPType MyketIAP::MapKind(const std::string& kind) { return kind == "subs" ? IAPType::Subscription : IAPType::Consumable; }

void MyketIAP::Init() {
    // The ids are copied from the manager once per Init; later price updates do not change what is
    // queried.
    mSku.clear();
    if (const auto* manager = IAPManager::Instance()) {
        for (const IAPInfo& info : manager->Infos()) mSku.push_back(info.ProductId());
    }
    if (!Billing) {
        Log::Error("Myket billing has no library in this build; purchases stay unavailable");
        return;
    }
    // Looks the manager up at each event instead of keeping a pointer, so a handler finds null
    // rather than a stale object if the manager is gone.
    auto manager = [] { return IAPManager::Instance(); };
    // Handles of an earlier Init are dropped first, so they do not pile up. All subscriptions are
    // made before Billing->Init() below, so an answer raised during that call finds its handler.
    mEvents.clear();
    mEvents.push_back(Billing->BillingSupported.Subscribe([this] {
        ChangeAvalablity(true);
        // What a run killed mid-purchase left paid but unsettled is granted now.
        mQuietList = true;
        // The flag has to be set before this call, because the answer reads it.
        Restore();
    }));
    mEvents.push_back(Billing->BillingNotSupported.Subscribe([this](const std::string& text) {
        Log::Warning("Myket billing is not supported: " + text);
        ChangeAvalablity(false);
    }));
    // The reported purchase is not granted here; the list that Restore asks for carries it through
    // the ledger check.
    mEvents.push_back(Billing->PurchaseSucceeded.Subscribe([this](const Purchase&) { Restore(); }));
    mEvents.push_back(Billing->PurchaseFailed.Subscribe([manager](const std::string& text) {
        if (auto* m = manager()) m->OnPurchesedFailed(text);
    }));
    mEvents.push_back(Billing->ConsumeSucceeded.Subscribe([this, manager](const Purchase& p) {
        // The answer is in, so the token leaves the set that blocks a second consume.
        mConsuming.erase(p.token);
        if (auto* m = manager()) m->OnIAPConsume(IAPPurchesInfo(p.productId, IAPType::Consumable, MapState(p.purchaseState), p.token, p.orderId));
    }));
    mEvents.push_back(Billing->ConsumeFailed.Subscribe([this, manager](const std::string& text) {
        // The library does not say which consume failed; the next list asks again for all of them.
        mConsuming.clear();
        if (auto* m = manager()) m->OnConsumeFailed(text);
    }));
    mEvents.push_back(Billing->ProductDetailsSucceeded.Subscribe([this](const std::vector<Product>& products) {
        OnProducts(products);
    }));
    mEvents.push_back(Billing->ProductDetailsFailed.Subscribe([manager](const std::string& text) {
        if (auto* m = manager()) m->OnGetIapInfosFailed(text);
    }));
    mEvents.push_back(Billing->InventorySucceeded.Subscribe(
        [this](const std::vector<Purchase>& purchases, const std::vector<Product>& products) {
            OnInventory(purchases, products);
        }));
    mEvents.push_back(Billing->InventoryFailed.Subscribe([this, manager](const std::string& text) {
        // No list came to use up the flag, so it is cleared here; otherwise the next list would be
        // quiet as well.
        mQuietList = false;
        if (auto* m = manager()) m->OnRestorFailed(text);
    }));
    Billing->Init();
}

void MyketIAP::GetIapInventoryInfo() {
    if (Billing) Billing->QueryProductDetails(mSku);
}

void MyketIAP::Restore() {
    if (Billing) Billing->QueryInventory(mSku);
}

void MyketIAP::PurchaseProduct(const IAPInfo& info) {
    if (Billing) Billing->PurchaseProduct(info.ProductId());
}

void MyketIAP::OnInventory(const std::vector<Purchase>& purchases, const std::vector<Product>& products) {
    std::vector<IAPPurchesInfo> list;
    // Consumes are collected and sent only after the whole list has been walked, so each grant is
    // on disk before its own consume goes out.
    std::vector<Purchase> toConsume;
    for (const Purchase& p : purchases) {
        // The kind is taken from the product with the same id. Without a match it stays empty,
        // which MapKind reads as Consumable.
        std::string kind;
        for (const Product& product : products) {
            if (product.productId == p.productId) {
                kind = product.type;
                break;
            }
        }
        const IAPType type = MapKind(kind);
        IAPPurchesInfo record(p.productId, type, MapState(p.purchaseState), p.token, p.orderId);
        list.push_back(record);
        // Only a paid consumable is the player's to spend; the ledger holds its grant before the consume.
        if (type == IAPType::Consumable && SettleBeforeConsume(record)) toConsume.push_back(p);
    }
    for (const Purchase& p : toConsume) Billing->Consume(p);
    ReportList(list);
    // The inventory brings product details along, so the prices are refreshed without a separate
    // query.
    OnProducts(products);
}

void MyketIAP::OnProducts(const std::vector<Product>& products) {
    std::vector<IAPInfo> infos;
    for (const Product& p : products) {
        // Myket quotes toman.
        infos.emplace_back(p.productId, PriceInToman(p.productId, p.price, 1), TitleAmount(p.title), MapKind(p.type),
                           p.title, p.description);
    }
    if (auto* manager = IAPManager::Instance()) manager->OnGetIapInfosSucceeded(std::move(infos));
}
