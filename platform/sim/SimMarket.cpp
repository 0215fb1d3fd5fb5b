/*
 * Holds what the market clients share: the books, a queue of delayed answers and the payment flow.
 * Awake opens the books, and Register has to come after it to have any effect. Post queues an
 * answer with its due time and Update delivers those that are due. Pay checks the request, obtains
 * the player's choice, records the purchase and posts the outcome, with mSheetOpen holding it to
 * one open sheet at a time.
 */
#include "platform/sim/SimMarket.hpp"

#include <ctime>

#include "engine/Log.hpp"
#include "engine/Time.hpp"

namespace sim {

using engine::Log;

// The digit 5 becomes the bytes DB B5. Other bytes pass unchanged, so UTF-8 marks already in the
// text survive.
std::string SimMarket::PersianDigits(const std::string& ascii) {
    std::string out;
    for (char c : ascii) {
        if (c >= '0' && c <= '9') {
            // U+06F0 + digit, as UTF-8.
            out += static_cast<char>(0xDB);
            out += static_cast<char>(0xB0 + (c - '0'));
        } else {
            out += c;
        }
    }
    return out;
}

void SimMarket::Awake() {
    std::string error;
    mBooks = MarketLedger::Open(BooksFile, &error);
    if (!mBooks) {
        // The market is then simply unreachable; the game copes with that as it would with a dead network.
        Log::Error(std::string(MarketName()) + " market: " + error + "; billing stays unavailable");
    }
    if (!Faults.Empty()) Log::Info(std::string(MarketName()) + " market faults: " + Faults.Describe());
}

void SimMarket::Register(const std::vector<Registration>& products) {
    if (!mBooks) return;
    for (const Registration& r : products) {
        mBooks->PutProduct({r.id, r.title, r.description, PriceText(r.priceToman), r.subscription});
    }
}

void SimMarket::Post(std::function<void()> answer) {
    // While AnswerDelay stays the same, due times rise along the queue, which is why Update needs
    // to look only at the front.
    mAnswers.push_back({engine::Time::RealTime() + AnswerDelay, std::move(answer)});
}

void SimMarket::Update() {
    const double now = engine::Time::RealTime();
    // Answers posted while delivering wait for their own delay.
    while (!mAnswers.empty() && mAnswers.front().due <= now) {
        // The answer leaves the queue before it runs, so it can post further answers and
        // PendingAnswers no longer counts it.
        auto answer = std::move(mAnswers.front().answer);
        mAnswers.pop_front();
        answer();
    }
}

void SimMarket::Pay(const std::string& productId,
                    std::function<void(PayOutcome, const MarketLedger::Purchase*)> done) {
    auto finish = [this, done](PayOutcome outcome, std::optional<MarketLedger::Purchase> purchase) {
        // The purchase is copied into the queued answer, so the pointer given to done is valid
        // only during that call. It is null unless the outcome is Paid or Refunded.
        Post([done, outcome, purchase] { done(outcome, purchase ? &*purchase : nullptr); });
    };
    if (mSheetOpen) return finish(PayOutcome::Busy, std::nullopt);
    const auto product = mBooks ? mBooks->FindProduct(productId) : std::nullopt;
    if (!product) return finish(PayOutcome::UnknownProduct, std::nullopt);
    // A market sells a subscription once, and a consumable again only once the last one was consumed.
    for (const auto& p : mBooks->Purchases()) {
        if (p.productId == productId && p.state == MarketLedger::State::Purchased) {
            return finish(PayOutcome::AlreadyOwned, std::nullopt);
        }
    }
    // This fault cancels before a sheet is shown; the payment and refund faults are asked only
    // once the player has paid.
    if (Faults.Take(FaultPlan::Fault::CancelPayment)) return finish(PayOutcome::Canceled, std::nullopt);

    // A presenter may keep this callback longer than the market lives. The weak pointer is tested
    // before this is touched, and the product is held by value because the local one is gone by
    // then.
    auto answered = [this, alive = std::weak_ptr<bool>(mAlive), product = *product, finish](bool paid) {
        if (alive.expired()) return;
        mSheetOpen = false;
        if (!paid) return finish(PayOutcome::Canceled, std::nullopt);
        if (Faults.Take(FaultPlan::Fault::FailPayment)) return finish(PayOutcome::Failed, std::nullopt);
        // A refund lands in the same write as the payment: the purchase is never the player's.
        const bool refunded = Faults.Take(FaultPlan::Fault::Refund);
        auto purchase = mBooks->AddPurchase(product.id, product.subscription,
                                            refunded ? MarketLedger::State::Refunded : MarketLedger::State::Purchased,
                                            static_cast<std::int64_t>(std::time(nullptr)));
        // If the books cannot record the purchase, the payment counts as failed.
        if (!purchase) return finish(PayOutcome::Failed, std::nullopt);
        finish(refunded ? PayOutcome::Refunded : PayOutcome::Paid, purchase);
    };
    // Has to be set before the choice is asked for, because the answer may come inside the call
    // below and clears the flag. Set afterwards, it would stay true and make later payments Busy.
    mSheetOpen = true;
    if (Presenter) {
        Presenter({MarketName(), product->id, product->title, product->priceText}, answered);
    } else if (SheetAutoAnswer != AutoAnswer::None) {
        answered(SheetAutoAnswer == AutoAnswer::Pay);
    } else {
        Log::Warning(std::string(MarketName()) + " market: no payment sheet can be shown; the payment is cancelled");
        answered(false);
    }
}

}  // namespace sim
