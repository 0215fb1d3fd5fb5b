/*
 * Serves a callback-style payment client from the market's books. Connect has to be answered
 * before the other calls work, since mConnected is set when that answer is delivered. Queries read
 * the books at once, and Purchase goes through SimMarket::Pay. Results and errors alike travel
 * through the answer queue, so a callback does not run inside the call that asked for it.
 */
#include "platform/sim/SimBazaarBilling.hpp"

namespace sim {

using namespace sdk::bazaar;

namespace {

// All accepts both sorts. Otherwise the two sides have to agree: InApp with a product that is no
// subscription compares false with false and matches.
bool KindMatches(ProductKind kind, bool subscription) {
    return kind == ProductKind::All || (kind == ProductKind::Subscription) == subscription;
}

}  // namespace

// Groups are counted from the right: 1234567 has seven digits, so marks go before index 1 and
// index 4, giving 1, 234 and 567. Grouping comes before the digit conversion because a Persian
// digit takes two bytes, which would upset the count.
std::string GroupedPersianNumber(long long value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += "\xD9\xAC";  // U+066C
        grouped += digits[i];
    }
    std::string out = value < 0 ? "-" : "";
    out += SimMarket::PersianDigits(grouped);
    return out;
}

// One toman is ten rial. The value is widened first, because 300000000 toman is 3000000000 rial,
// more than a 32-bit int holds.
std::string SimBazaarBilling::PriceText(int toman) const {
    return GroupedPersianNumber(static_cast<long long>(toman) * 10) + " " + PriceWord;
}

void SimBazaarBilling::Connect(Done onConnected) {
    // Without books the fault plan is not asked at all.
    if (!mBooks || Faults.Take(FaultPlan::Fault::RefuseConnect)) {
        Post([onConnected] { onConnected({Status::BillingUnavailable, "billing is not available"}); });
        return;
    }
    Post([this, onConnected] {
        // Set before the callback runs, so the callback can query straight away. A query made
        // between Connect and this moment is refused as not connected.
        mConnected = true;
        onConnected({Status::Success, ""});
    });
}

void SimBazaarBilling::QueryProductDetails(const std::string& productIds, ProductKind kind, Details onDone) {
    if (!mConnected) return Post([onDone] { onDone({Status::ServiceUnavailable, "not connected"}, {}); });
    if (Faults.Take(FaultPlan::Fault::FailPrices)) {
        return Post([onDone] { onDone({Status::Error, "the product query failed"}, {}); });
    }
    std::vector<ProductDetail> details;
    std::size_t start = 0;
    while (start < productIds.size()) {
        std::size_t end = productIds.find(',', start);
        if (end == std::string::npos) end = productIds.size();
        const std::string id = productIds.substr(start, end - start);
        start = end + 1;
        // Empty ids, as in "a,,b", are skipped. Ids that are unknown or of the other kind are left
        // out of a successful answer, so the caller has to compare what came back.
        if (id.empty()) continue;
        if (auto p = mBooks->FindProduct(id); p && KindMatches(kind, p->subscription)) {
            details.push_back({p->id, p->title, p->description, p->priceText,
                               p->subscription ? ProductKind::Subscription : ProductKind::InApp});
        }
    }
    Post([onDone, details] { onDone({Status::Success, ""}, details); });
}

void SimBazaarBilling::GetPurchases(ProductKind kind, Purchases onDone) {
    if (!mConnected) return Post([onDone] { onDone({Status::ServiceUnavailable, "not connected"}, {}); });
    if (Faults.Take(FaultPlan::Fault::FailList)) {
        return Post([onDone] { onDone({Status::Error, "the purchase list failed"}, {}); });
    }
    std::vector<PurchaseInfo> owned;
    for (const auto& p : mBooks->Purchases()) {
        if (!KindMatches(kind, p.subscription)) continue;
        // Refunded purchases stay in the list with their own state, so the game can learn of the
        // refund. Consumed and cancelled ones are left out.
        if (p.state != MarketLedger::State::Purchased && p.state != MarketLedger::State::Refunded) continue;
        PurchaseInfo info;
        info.productId = p.productId;
        info.purchaseToken = p.token;
        info.orderId = p.orderId;
        info.state = p.state == MarketLedger::State::Purchased ? PurchaseState::Purchased : PurchaseState::Refunded;
        info.purchaseTime = p.time;
        owned.push_back(info);
    }
    Post([onDone, owned] { onDone({Status::Success, ""}, owned); });
}

// The kind is ignored because Pay takes it from the product in the books.
void SimBazaarBilling::Purchase(const std::string& productId, ProductKind /*kind*/, Done onDone) {
    if (!mConnected) return Post([onDone] { onDone({Status::ServiceUnavailable, "not connected"}); });
    Pay(productId, [onDone](PayOutcome outcome, const MarketLedger::Purchase*) {
        switch (outcome) {
            case PayOutcome::Paid:
            // A refunded payment is reported as a success too; the refund shows in the state that
            // GetPurchases returns.
            case PayOutcome::Refunded: onDone({Status::Success, ""}); break;
            case PayOutcome::Canceled: onDone({Status::UserCanceled, "the player left the payment"}); break;
            case PayOutcome::AlreadyOwned: onDone({Status::ItemAlreadyOwned, "already owned"}); break;
            case PayOutcome::UnknownProduct: onDone({Status::ItemUnavailable, "no such product"}); break;
            case PayOutcome::Busy:
            case PayOutcome::Failed: onDone({Status::Error, "the payment failed"}); break;
        }
    });
}

void SimBazaarBilling::Consume(const std::string& purchaseToken, Done onDone) {
    if (!mConnected) return Post([onDone] { onDone({Status::ServiceUnavailable, "not connected"}); });
    const auto purchase = mBooks->FindPurchase(purchaseToken);
    // A refunded or already consumed purchase counts as not owned, so consuming the same token
    // twice fails the second time.
    if (!purchase || purchase->state != MarketLedger::State::Purchased) {
        return Post([onDone] { onDone({Status::ItemNotOwned, "nothing to consume"}); });
    }
    if (Faults.Take(FaultPlan::Fault::FailConsume)) {
        return Post([onDone] { onDone({Status::Error, "the consume failed"}); });
    }
    // The books change now and only the answer is delayed, so a GetPurchases issued before the
    // answer arrives already omits this purchase.
    const bool ok = mBooks->SetState(purchaseToken, MarketLedger::State::Consumed);
    Post([onDone, ok] { onDone(ok ? Result{Status::Success, ""} : Result{Status::Error, "the books refused"}); });
}

}  // namespace sim
