#pragma once
#include "platform/sdk/BazaarBilling.hpp"
#include "platform/sim/SimMarket.hpp"

namespace sim {

// Cafe Bazaar's payment client on the desktop. Prices are written in rial,
// in Persian digits with the Persian thousands mark, as the market does.
class SimBazaarBilling final : public SimMarket, public sdk::bazaar::IPaymentClient {
public:
    std::string PriceText(int toman) const override;
    const char* MarketName() const override { return "bazaar"; }
    bool Connected() const { return mConnected; }

    void Connect(Done onConnected) override;
    void QueryProductDetails(const std::string& productIds, sdk::bazaar::ProductKind kind, Details onDone) override;
    void GetPurchases(sdk::bazaar::ProductKind kind, Purchases onDone) override;
    void Purchase(const std::string& productId, sdk::bazaar::ProductKind kind, Done onDone) override;
    void Consume(const std::string& purchaseToken, Done onDone) override;
    void Disconnect() override { mConnected = false; }

private:
    bool mConnected = false;
};

// Thousands marked with U+066C between groups of three.
std::string GroupedPersianNumber(long long value);

}  // namespace sim
