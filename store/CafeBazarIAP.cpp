/*
 * Takes a billing client through connecting, product queries, purchases and consumption, and
 * passes the outcomes to the purchase manager. A successful payment answer grants nothing by
 * itself: it leads to Restore, which lists what the player owns and sends each paid one-time
 * product to Consume. The same path runs after connecting. Each callback holds a weak reference to
 * mAlive and checks it before touching the object.
 */
#include "store/CafeBazarIAP.hpp"

#include "engine/Log.hpp"
#include "store/IAPManager.hpp"

using engine::Log;
using sdk::bazaar::ProductDetail;
using sdk::bazaar::ProductKind;
using sdk::bazaar::PurchaseInfo;
using sdk::bazaar::Result;
using sdk::bazaar::Status;

::PurchaseState CafeBazarIAP::MapState(sdk::bazaar::PurchaseState state) {
    switch (state) {
        case sdk::bazaar::PurchaseState::Purchased: return ::PurchaseState::Purchased;
        case sdk::bazaar::PurchaseState::Refunded: return ::PurchaseState::Refunded;
        // A state without a case of its own counts as Canceled, so it is not taken for a payment.
        default: return ::PurchaseState::Canceled;
    }
}

std::string CafeBazarIAP::JoinedSku(const std::vector<std::string>& sku) {
    std::string joined;
    for (const std::string& id : sku) joined += id + ",";
    return joined;
}

// The callbacks hold only weak references, so this reset expires them all, even those the client
// still keeps.
void CafeBazarIAP::OnDestroy() { mAlive.reset(); }

void CafeBazarIAP::Init() {
    // Cleared first so that a second Init does not list each product twice.
    mSku.clear();
    if (const auto* manager = IAPManager::Instance()) {
        for (const IAPInfo& info : manager->Infos()) mSku.push_back(info.ProductId());
    }
    if (!Client) {
        Log::Error("Cafe Bazaar billing has no client in this build; purchases stay unavailable");
        return;
    }
    Client->Connect([this, alive = std::weak_ptr<bool>(mAlive)](const Result& result) {
        if (alive.expired()) return;
        // Only a connection that succeeded can take payments.
        ChangeAvalablity(result.Ok());
        if (!result.Ok()) {
            Log::Warning("Cafe Bazaar billing did not connect: " + result.message);
            return;
        }
        // What a run killed mid-purchase left paid but unsettled is granted now.
        mQuietList = true;
        Restore();
    });
}

void CafeBazarIAP::Disconnect() {
    if (Client) Client->Disconnect();
    ChangeAvalablity(false);
}

void CafeBazarIAP::GetIapInventoryInfo() {
    if (!Client) return;
    // The query uses the identifiers gathered in Init, so Init has to run first.
    Client->QueryProductDetails(JoinedSku(mSku), ProductKind::All,
                                [this, alive = std::weak_ptr<bool>(mAlive)](const Result& result,
                                                                            const std::vector<ProductDetail>& details) {
        if (alive.expired()) return;
        auto* manager = IAPManager::Instance();
        if (!manager) return;
        if (!result.Ok()) return manager->OnGetIapInfosFailed(result.message);
        std::vector<IAPInfo> infos;
        for (const ProductDetail& d : details) {
            // Bazaar quotes rial; the game counts toman.
            infos.emplace_back(d.productId, PriceInToman(d.productId, d.price, 10), TitleAmount(d.title),
                               d.kind == ProductKind::Subscription ? IAPType::Subscription : IAPType::Consumable,
                               d.title, d.description);
        }
        manager->OnGetIapInfosSucceeded(std::move(infos));
    });
}

void CafeBazarIAP::PurchaseProduct(const IAPInfo& info) {
    if (!Client) return;
    // The kind is worked out again from the product's type; whatever is not a subscription is
    // bought as a one-time product.
    const ProductKind kind = info.Type() == IAPType::Subscription ? ProductKind::Subscription : ProductKind::InApp;
    Client->Purchase(info.ProductId(), kind, [this, alive = std::weak_ptr<bool>(mAlive)](const Result& result) {
        if (alive.expired()) return;
        if (result.Ok()) return Restore();
        // The failure is reported even when the product is already owned; the Restore below then
        // follows as a separate step.
        if (auto* manager = IAPManager::Instance()) manager->OnPurchesedFailed(result.message);
        // Owned already: an earlier payment is still unsettled; settle it now.
        if (result.status == Status::ItemAlreadyOwned) Restore();
    });
}

void CafeBazarIAP::Restore() {
    if (!Client) return;
    // Both answers arrive through callbacks that may outlive this call, so the list is shared
    // between them instead of living on the stack.
    auto list = std::make_shared<std::vector<IAPPurchesInfo>>();
    auto alive = std::weak_ptr<bool>(mAlive);
    Client->GetPurchases(ProductKind::InApp, [this, list, alive](const Result& inApp,
                                                                  const std::vector<PurchaseInfo>& purchases) {
        if (alive.expired()) return;
        if (inApp.Ok()) {
            for (const PurchaseInfo& p : purchases) {
                IAPPurchesInfo record(p.productId, IAPType::Consumable, MapState(p.state), p.purchaseToken, p.orderId,
                                      p.packageName, p.purchaseTime);
                list->push_back(record);
                // Refunded and canceled purchases are listed but not consumed. The test uses the
                // client's own state, not the mapped one.
                if (p.state == sdk::bazaar::PurchaseState::Purchased) Consume(record);
            }
        }
        // The result is only a reference that may not outlast this callback, so its message and
        // success flag are copied for the inner one. A failed first query does not stop the
        // second.
        const std::string firstError = inApp.Ok() ? "" : inApp.message;
        Client->GetPurchases(ProductKind::Subscription, [this, list, alive, firstError, inAppOk = inApp.Ok()](
                                                            const Result& subs, const std::vector<PurchaseInfo>& owned) {
            if (alive.expired()) return;
            if (subs.Ok()) {
                for (const PurchaseInfo& p : owned) {
                    // Subscriptions are only listed; consuming one is not part of this path.
                    list->emplace_back(p.productId, IAPType::Subscription, MapState(p.state), p.purchaseToken,
                                       p.orderId, p.packageName, p.purchaseTime);
                }
            }
            // One answered query is enough to report. If the one-time query failed and the other
            // succeeded, the list holds subscriptions alone.
            if (inAppOk || subs.Ok()) return ReportList(*list);
            // The flag set on connecting is cleared here because this path skips ReportList; left
            // set, it would still apply to the next Restore.
            mQuietList = false;
            if (auto* manager = IAPManager::Instance()) manager->OnRestorFailed(firstError + "; " + subs.message);
        });
    });
}

void CafeBazarIAP::Consume(const IAPPurchesInfo& record) {
    // The grant and its ledger entry are on disk before the market forgets the purchase.
    if (!SettleBeforeConsume(record)) return;
    // The record is captured by value, since the caller's copy is a loop local that may be gone
    // when the answer comes.
    Client->Consume(record.PurchaseToken(), [this, record, alive = std::weak_ptr<bool>(mAlive)](const Result& result) {
        if (alive.expired()) return;
        // Done for success and failure alike, and before the manager is looked up, so the token
        // does not stay behind when there is no manager.
        mConsuming.erase(record.PurchaseToken());
        auto* manager = IAPManager::Instance();
        if (!manager) return;
        if (result.Ok()) {
            manager->OnIAPConsume(record);
        } else {
            manager->OnConsumeFailed(result.message);
        }
    });
}
