#pragma once
#include <vector>

#include "engine/Event.hpp"
#include "platform/sdk/MyketBilling.hpp"
#include "store/MarketIAP.hpp"

// Myket's billing behind the purchase manager, through the library's ten events.
class MyketIAP : public MarketIAP {
public:
    // Set by the composition root: the market's billing library.
    sdk::myket::IBilling* Billing = nullptr;

    void Init() override;
    void GetIapInventoryInfo() override;
    void Restore() override;
    void PurchaseProduct(const IAPInfo& info) override;

    static PurchaseState MapState(int state);
    static IAPType MapKind(const std::string& kind);

private:
    void OnInventory(const std::vector<sdk::myket::Purchase>& purchases, const std::vector<sdk::myket::Product>& products);
    void OnProducts(const std::vector<sdk::myket::Product>& products);

    std::vector<engine::Subscription> mEvents;
};
