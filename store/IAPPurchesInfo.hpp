#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "store/IAPInfo.hpp"

enum class PurchaseState { Purchased = 0, Canceled = 1, Refunded = 2 };

// One purchase a market reported. The token is the market's name for this
// one purchase: the game's ledger keys on it, so a purchase is granted once
// however often it is listed.
class IAPPurchesInfo {
public:
    IAPPurchesInfo(std::string productId, IAPType type, PurchaseState state, std::string purchaseToken = {},
                   std::string orderId = {}, std::string packageName = {}, std::int64_t purchaseTime = 0)
        : mProductId(std::move(productId)), mType(type), mPurchaseState(state),
          mPurchaseToken(std::move(purchaseToken)), mOrderId(std::move(orderId)), mPackageName(std::move(packageName)),
          mPurchaseTime(purchaseTime) {}

    const std::string& ProductId() const { return mProductId; }
    IAPType Type() const { return mType; }
    PurchaseState State() const { return mPurchaseState; }
    const std::string& PurchaseToken() const { return mPurchaseToken; }
    const std::string& OrderId() const { return mOrderId; }
    const std::string& PackageName() const { return mPackageName; }
    std::int64_t PurchaseTime() const { return mPurchaseTime; }

private:
    std::string mProductId;
    IAPType mType = IAPType::Consumable;
    PurchaseState mPurchaseState = PurchaseState::Purchased;
    std::string mPurchaseToken;
    std::string mOrderId;
    std::string mPackageName;
    std::int64_t mPurchaseTime = 0;
};
