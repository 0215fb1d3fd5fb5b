#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace sim {

// The market's side of the books: the products registered with it and every
// purchase made, kept in the market's own SQLite file. Each change is its own
// durable transaction, so the file holds what a market's server would after
// the game is killed at any moment.
class MarketLedger {
public:
    enum class State { Purchased = 0, Consumed = 1, Refunded = 2, Canceled = 3 };

    struct Product {
        std::string id;
        std::string title;
        std::string description;
        std::string priceText;
        bool subscription = false;
    };
    struct Purchase {
        std::string token;
        std::string productId;
        std::string orderId;
        bool subscription = false;
        State state = State::Purchased;
        std::int64_t time = 0;
    };

    // An empty path keeps the books in memory (tests). Null, with *error, when the file cannot be used.
    static std::unique_ptr<MarketLedger> Open(const std::filesystem::path& file, std::string* error);
    ~MarketLedger();
    MarketLedger(const MarketLedger&) = delete;
    MarketLedger& operator=(const MarketLedger&) = delete;

    bool PutProduct(const Product& product);
    std::optional<Product> FindProduct(const std::string& id) const;
    std::vector<Product> Products() const;

    // A new purchase of the product in the given state; its token is fresh.
    std::optional<Purchase> AddPurchase(const std::string& productId, bool subscription, State state,
                                        std::int64_t time);
    bool SetState(const std::string& token, State state);
    std::optional<Purchase> FindPurchase(const std::string& token) const;
    // Every purchase ever made, oldest first.
    std::vector<Purchase> Purchases() const;

private:
    MarketLedger() = default;
    bool Exec(const char* sql);

    sqlite3* mDb = nullptr;
    std::uint64_t mTokenSalt = 0;
};

}  // namespace sim
