#pragma once
#include <string>
#include <vector>

#include "engine/Event.hpp"

// The Myket billing library as the game calls it: calls return at once and
// the outcome arrives later, on the main thread, as one of its ten events.
namespace sdk::myket {

struct Product {
    std::string productId;
    std::string title;
    std::string description;
    // As the market shows it: toman, in Persian digits, with the market's word for it.
    std::string price;
    // "inapp" or "subs".
    std::string type;
};

struct Purchase {
    std::string productId;
    std::string token;
    std::string orderId;
    // 0 purchased, 1 canceled, 2 refunded.
    int purchaseState = 0;
};

class IBilling {
public:
    virtual ~IBilling() = default;

    engine::Event<> BillingSupported;
    engine::Event<const std::string&> BillingNotSupported;
    engine::Event<const Purchase&> PurchaseSucceeded;
    engine::Event<const std::string&> PurchaseFailed;
    engine::Event<const Purchase&> ConsumeSucceeded;
    engine::Event<const std::string&> ConsumeFailed;
    engine::Event<const std::vector<Product>&> ProductDetailsSucceeded;
    engine::Event<const std::string&> ProductDetailsFailed;
    engine::Event<const std::vector<Purchase>&, const std::vector<Product>&> InventorySucceeded;
    engine::Event<const std::string&> InventoryFailed;

    virtual void Init() = 0;
    virtual void QueryProductDetails(const std::vector<std::string>& productIds) = 0;
    virtual void PurchaseProduct(const std::string& productId) = 0;
    virtual void QueryInventory(const std::vector<std::string>& productIds) = 0;
    virtual void Consume(const Purchase& purchase) = 0;
};

}  // namespace sdk::myket
