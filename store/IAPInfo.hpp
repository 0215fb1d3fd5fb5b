#pragma once
#include <cstdint>
#include <string>
#include <utility>

// How a market sells a product: bought and consumed every time, or bought once.
enum class IAPType { Consumable = 0, Subscription = 1 };

// One product as the market sees it. Prices are whole toman.
class IAPInfo {
public:
    IAPInfo(std::string productId, int price, int amount, IAPType type, std::string title, std::string description)
        : mProductId(std::move(productId)), mPrice(price), mAmount(amount), mType(type), mTitle(std::move(title)),
          mDescription(std::move(description)) {}

    const std::string& ProductId() const { return mProductId; }
    int Price() const { return mPrice; }
    // Coins, from the shop, or the number in the market's title.
    int Amount() const { return mAmount; }
    IAPType Type() const { return mType; }
    const std::string& Title() const { return mTitle; }
    const std::string& Description() const { return mDescription; }

private:
    std::string mProductId;
    int mPrice = 0;
    int mAmount = 0;
    IAPType mType = IAPType::Consumable;
    std::string mTitle;
    std::string mDescription;
};
