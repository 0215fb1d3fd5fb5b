#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The Cafe Bazaar billing client as the game calls it: every call answers
// once, later, on the main thread, with a status, a message and its data.
namespace sdk::bazaar {

enum class Status {
    Success = 0,
    ServiceUnavailable = 1,
    BillingUnavailable = 3,
    ItemUnavailable = 4,
    DeveloperError = 5,
    Error = 6,
    ItemAlreadyOwned = 7,
    ItemNotOwned = 8,
    UserCanceled = 9,
};

struct Result {
    Status status = Status::Success;
    std::string message;
    bool Ok() const { return status == Status::Success; }
};

enum class ProductKind { All = 0, InApp = 1, Subscription = 2 };

struct ProductDetail {
    std::string productId;
    std::string title;
    std::string description;
    // As the market shows it: rial, in Persian digits, with the market's word for it.
    std::string price;
    ProductKind kind = ProductKind::InApp;
};

// The market's own states; a consumed purchase is no longer the player's to spend.
enum class PurchaseState { Purchased = 0, Refunded = 1, Consumed = 2, Pending = 3 };

struct PurchaseInfo {
    std::string productId;
    std::string purchaseToken;
    std::string orderId;
    std::string packageName;
    PurchaseState state = PurchaseState::Purchased;
    std::int64_t purchaseTime = 0;
};

class IPaymentClient {
public:
    using Done = std::function<void(const Result&)>;
    using Details = std::function<void(const Result&, const std::vector<ProductDetail>&)>;
    using Purchases = std::function<void(const Result&, const std::vector<PurchaseInfo>&)>;

    virtual ~IPaymentClient() = default;
    virtual void Connect(Done onConnected) = 0;
    // productIds: identifiers joined by commas.
    virtual void QueryProductDetails(const std::string& productIds, ProductKind kind, Details onDone) = 0;
    virtual void GetPurchases(ProductKind kind, Purchases onDone) = 0;
    // Opens the market's payment sheet; the answer comes once the player paid or left it.
    virtual void Purchase(const std::string& productId, ProductKind kind, Done onDone) = 0;
    virtual void Consume(const std::string& purchaseToken, Done onDone) = 0;
    virtual void Disconnect() = 0;
};

}  // namespace sdk::bazaar
