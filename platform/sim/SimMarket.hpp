#pragma once
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Object.hpp"
#include "platform/sim/FaultPlan.hpp"
#include "platform/sim/MarketLedger.hpp"

namespace sim {

// What the payment sheet shows: the product and its price as the market writes it.
struct SheetRequest {
    std::string market;
    std::string productId;
    std::string title;
    std::string priceText;
};
// Draws the sheet over the game and calls back once with the player's choice.
using SheetPresenter = std::function<void(const SheetRequest& request, std::function<void(bool paid)> answer)>;

// A market's billing service on the desktop: its own books on disk, a payment
// sheet over the game, and every answer delivered on the main thread a little
// later, as the real service's are. The two markets' clients build on it.
class SimMarket : public engine::Behaviour {
public:
    // A product as the developer registers it with the market.
    struct Registration {
        std::string id;
        std::string title;
        std::string description;
        int priceToman = 0;
        bool subscription = false;
    };
    enum class AutoAnswer { None, Pay, Cancel };
    enum class PayOutcome { Paid, Refunded, Canceled, Failed, AlreadyOwned, UnknownProduct, Busy };

    // Settings, before the first frame.
    std::filesystem::path BooksFile;  // empty: the books live in memory
    FaultPlan Faults;
    double AnswerDelay = 0.3;  // seconds of real time
    // Without a presenter the sheet answers by itself as set here (a run with no one to tap).
    SheetPresenter Presenter;
    AutoAnswer SheetAutoAnswer = AutoAnswer::None;
    // The market's word after a price ("ریال", "تومان"), given by the game's string table.
    std::string PriceWord;

    // The products as the developer console holds them; each market writes the price its own way.
    void Register(const std::vector<Registration>& products);
    MarketLedger* Books() { return mBooks.get(); }
    bool SheetOpen() const { return mSheetOpen; }
    std::size_t PendingAnswers() const { return mAnswers.size(); }
    // How the market writes a price of `toman`.
    virtual std::string PriceText(int toman) const = 0;
    virtual const char* MarketName() const = 0;

    // ASCII digits as Persian digits.
    static std::string PersianDigits(const std::string& ascii);

protected:
    void Awake() override;
    void Update() override;

    // Delivers the answer after the delay, on the main thread, unless the market is gone by then.
    void Post(std::function<void()> answer);
    // The sheet, the faults and the books for one purchase; `done` is posted with the outcome.
    void Pay(const std::string& productId, std::function<void(PayOutcome, const MarketLedger::Purchase*)> done);

    std::unique_ptr<MarketLedger> mBooks;

private:
    struct Pending {
        double due;
        std::function<void()> answer;
    };
    std::deque<Pending> mAnswers;
    bool mSheetOpen = false;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

}  // namespace sim
