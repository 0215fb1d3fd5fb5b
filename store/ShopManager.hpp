#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Event.hpp"
#include "engine/Object.hpp"
#include "engine/Singleton.hpp"
#include "persistence/IDataClient.hpp"
#include "progression/Reward.hpp"
#include "store/IAP.hpp"
#include "store/IAPInfo.hpp"
#include "store/IAPPurchesInfo.hpp"
#include "store/SpeciallOfferIAP.hpp"

// The shop: its catalogue, the purchase of a product through the market,
// the grant of what a paid purchase holds (once per purchase, through the
// ledger), the money spent so far and the free gift every six hours.
class ShopManager : public engine::Behaviour, public engine::Singleton<ShopManager>, public IDataClient {
public:
    using IAPReqCallBack = std::function<void(IAP& iap)>;
    using IAPBuyCallBack = std::function<void(IAP& iap)>;
    using FreeGiftCallBack = std::function<void(const Reward& reward)>;
    static inline engine::Event<IAP&> OnIAPRequest;
    static inline engine::Event<IAP&> OnIAPClaimed;
    static inline engine::Event<const Reward&> OnFreeGiftAvailble;
    static inline engine::Event<const Reward&> OnFreeGiftClaimed;

    static constexpr std::int64_t kFreeGiftInterval = 6 * 3600;

    // Scene content (content/shop.json).
    IAP NoAds;
    IAP TestIap;
    std::vector<std::shared_ptr<IAP>> InAppPurcheses;
    std::vector<std::shared_ptr<SpeciallOfferIAP>> SpecialOffersIAPs;

    void BuyInApp(IAP& iap);
    // Grants the product a paid purchase names, once per purchase token.
    void Claim(const IAPPurchesInfo& info);
    void CheckForFreeReward();
    void ClaimFreeGift();
    float RemaningTimeForNextGift() const;
    const std::optional<Reward>& FreeGiftReward() const { return mFreeGiftReward; }
    float CurrencySpended() const { return mCurrencySpended; }
    SpeciallOfferIAP* GetSpecialPackWithType(SpecialType type) const;
    SpeciallOfferIAP* GetSpecialPackWithKey(const std::string& key) const;
    // The product with the market identifier, among the packs, offers and no-ads; null for none.
    IAP* FindProduct(const std::string& productId);

    bool Load() override;
    void Save() override;

protected:
    void Start() override;

private:
    void OnIapInfoChanges(const std::vector<IAPInfo>& infos);
    void OnSubcriptionAvailable(const std::vector<IAPPurchesInfo>& purchases);
    Reward DrawFreeGift() const;
    std::int64_t Now() const;

    std::int64_t mLastFreeGiftClaimDate = 0;
    float mCurrencySpended = 0.0f;
    std::optional<Reward> mFreeGiftReward;
    std::vector<engine::Subscription> mSubscriptions;
};
