#pragma once
#include <memory>
#include <vector>

#include "platform/sdk/BazaarBilling.hpp"
#include "store/MarketIAP.hpp"

// Cafe Bazaar's billing behind the purchase manager. Every step waits for
// the client's answer; the answers come on the main thread.
class CafeBazarIAP : public MarketIAP {
public:
    // Set by the composition root: the market's payment client.
    sdk::bazaar::IPaymentClient* Client = nullptr;

    void Init() override;
    void GetIapInventoryInfo() override;
    void Restore() override;
    void PurchaseProduct(const IAPInfo& info) override;
    void Disconnect();

    static PurchaseState MapState(sdk::bazaar::PurchaseState state);
    // Every identifier followed by a comma, the last one included.
    static std::string JoinedSku(const std::vector<std::string>& sku);

protected:
    void OnDestroy() override;

private:
    void Consume(const IAPPurchesInfo& record);
    // Answers that arrive after the adapter is gone are dropped.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
