/*
 * Serves an event-style billing client from the market's books. Calls return nothing; each result
 * is raised later as a success or failure event from a posted answer. Init has to be answered
 * first, because mSupported guards the other calls and implies that the books were open. Payments
 * run through SimMarket::Pay.
 */
#include "platform/sim/SimMyketBilling.hpp"

#include <algorithm>

#include "platform/sim/SimBazaarBilling.hpp"

namespace sim {

using sdk::myket::Product;
using sdk::myket::Purchase;

// The amount stays in toman, so 15000 shows as 15 and 000 with a mark between, where the rial
// market would show 150000.
std::string SimMyketBilling::PriceText(int toman) const { return GroupedPersianNumber(toman) + " " + PriceWord; }

void SimMyketBilling::Init() {
    if (!mBooks || Faults.Take(FaultPlan::Fault::RefuseConnect)) {
        Post([this] { BillingNotSupported.Invoke("billing is not supported"); });
        return;
    }
    Post([this] {
        // Set ahead of the event, so a handler of BillingSupported can start queries at once.
        mSupported = true;
        BillingSupported.Invoke();
    });
}

// The result follows the order of the books, not of the request. Unknown ids are left out and a
// repeated id gives one product. The books are used unchecked, so callers test mSupported first.
std::vector<Product> SimMyketBilling::ProductsOf(const std::vector<std::string>& productIds) const {
    std::vector<Product> products;
    for (const auto& p : mBooks->Products()) {
        if (std::find(productIds.begin(), productIds.end(), p.id) == productIds.end()) continue;
        products.push_back({p.id, p.title, p.description, p.priceText, p.subscription ? "subs" : "inapp"});
    }
    return products;
}

void SimMyketBilling::QueryProductDetails(const std::vector<std::string>& productIds) {
    if (!mSupported || Faults.Take(FaultPlan::Fault::FailPrices)) {
        return Post([this] { ProductDetailsFailed.Invoke("the product query failed"); });
    }
    Post([this, products = ProductsOf(productIds)] { ProductDetailsSucceeded.Invoke(products); });
}

void SimMyketBilling::PurchaseProduct(const std::string& productId) {
    if (!mSupported) return Post([this] { PurchaseFailed.Invoke("billing is not set up"); });
    Pay(productId, [this](PayOutcome outcome, const MarketLedger::Purchase* p) {
        if ((outcome == PayOutcome::Paid || outcome == PayOutcome::Refunded) && p) {
            // The last field is the purchase state, numbered as in QueryInventory: 0 for
            // purchased, 2 for refunded. A refunded payment therefore arrives as a success and has
            // to be told apart by its state.
            PurchaseSucceeded.Invoke(Purchase{p->productId, p->token, p->orderId, outcome == PayOutcome::Paid ? 0 : 2});
        } else {
            // An owned product, an unknown one and an open sheet all share the general failure
            // text; only a cancel has its own.
            PurchaseFailed.Invoke(outcome == PayOutcome::Canceled ? "the player left the payment" : "the payment failed");
        }
    });
}

void SimMyketBilling::QueryInventory(const std::vector<std::string>& productIds) {
    if (!mSupported || Faults.Take(FaultPlan::Fault::FailList)) {
        return Post([this] { InventoryFailed.Invoke("the inventory query failed"); });
    }
    std::vector<Purchase> owned;
    for (const auto& p : mBooks->Purchases()) {
        if (std::find(productIds.begin(), productIds.end(), p.productId) == productIds.end()) continue;
        if (p.state == MarketLedger::State::Consumed) continue;
        // Cancelled purchases are listed as 1 and refunded ones as 2; only consumed ones are
        // dropped, so a listed purchase is not necessarily owned.
        const int state = p.state == MarketLedger::State::Purchased ? 0 : p.state == MarketLedger::State::Canceled ? 1 : 2;
        owned.push_back({p.productId, p.token, p.orderId, state});
    }
    // The products cover the requested ids that the books know, whether or not they were bought.
    Post([this, owned, products = ProductsOf(productIds)] { InventorySucceeded.Invoke(owned, products); });
}

void SimMyketBilling::Consume(const Purchase& purchase) {
    // Testing mSupported first keeps missing books from being used. An empty result then fails
    // below like an unknown token.
    const auto held = mSupported ? mBooks->FindPurchase(purchase.token) : std::nullopt;
    if (!held || held->state != MarketLedger::State::Purchased || Faults.Take(FaultPlan::Fault::FailConsume)) {
        return Post([this] { ConsumeFailed.Invoke("the consume failed"); });
    }
    if (!mBooks->SetState(purchase.token, MarketLedger::State::Consumed)) {
        return Post([this] { ConsumeFailed.Invoke("the books refused"); });
    }
    // The event hands back the caller's own purchase value, not a fresh copy from the books.
    Post([this, purchase] { ConsumeSucceeded.Invoke(purchase); });
}

}  // namespace sim
