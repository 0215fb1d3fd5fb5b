#pragma once
#include <functional>

#include "engine/Event.hpp"
#include "progression/Reward.hpp"
#include "store/IAP.hpp"

// The shop's announcements. Quests, achievements and the big reward listen
// to them from the first frame on; the shop raises them as it grants.
class ShopManager {
public:
    using IAPReqCallBack = std::function<void(IAP& iap)>;
    using IAPBuyCallBack = std::function<void(IAP& iap)>;
    using FreeGiftCallBack = std::function<void(const Reward& reward)>;
    static inline engine::Event<IAP&> OnIAPRequest;
    static inline engine::Event<IAP&> OnIAPClaimed;
    static inline engine::Event<const Reward&> OnFreeGiftAvailble;
    static inline engine::Event<const Reward&> OnFreeGiftClaimed;
};
