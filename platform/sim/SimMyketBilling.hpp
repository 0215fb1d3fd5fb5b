#pragma once
#include "platform/sdk/MyketBilling.hpp"
#include "platform/sim/SimMarket.hpp"

namespace sim {

// Myket's billing library on the desktop. Prices are written in toman, in
// Persian digits, as the market does.
class SimMyketBilling final : public SimMarket, public sdk::myket::IBilling {
public:
    std::string PriceText(int toman) const override;
    const char* MarketName() const override { return "myket"; }

    void Init() override;
    void QueryProductDetails(const std::vector<std::string>& productIds) override;
    void PurchaseProduct(const std::string& productId) override;
    void QueryInventory(const std::vector<std::string>& productIds) override;
    void Consume(const sdk::myket::Purchase& purchase) override;

private:
    std::vector<sdk::myket::Product> ProductsOf(const std::vector<std::string>& productIds) const;
    bool mSupported = false;
};

}  // namespace sim
