#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Event.hpp"
#include "engine/Object.hpp"
#include "engine/Singleton.hpp"
#include "store/IAPInfo.hpp"
#include "store/IAPPurchesInfo.hpp"

class MarketIAP;

// The game's one door to in-app billing: hands the shop's requests to the
// adapter of the build's market, turns the adapters' reports into the
// shop's events, and tells the player when something failed.
class IAPManager : public engine::Behaviour, public engine::Singleton<IAPManager> {
public:
    using IAPChangeCallBack = std::function<void(const std::vector<IAPInfo>& Infos)>;
    using IAPConsumeCallBack = std::function<void(const IAPPurchesInfo& info)>;
    using SubcriptionPurchesCallBack = std::function<void(const std::vector<IAPPurchesInfo>& purchases)>;
    static inline engine::Event<const std::vector<IAPInfo>&> OnIapInfoChanges;
    // A paid purchase to grant: raised once per purchase token, before the market consumes it.
    static inline engine::Event<const IAPPurchesInfo&> OnIapConsumed;
    static inline engine::Event<const std::vector<IAPPurchesInfo>&> OnSubcriptionAvailable;

    const std::vector<IAPInfo>& Infos() const { return mInfos; }
    const std::vector<IAPPurchesInfo>& SubscibtionsPurchesed() const { return mSubscibtionsPurchesed; }
    MarketIAP* CurrentMarket() const { return mCurrentMarket; }

    void Init(std::vector<IAPInfo> iAPInfos);
    void GetIapInventoryInfo();
    void BuyInApp(const IAPInfo& iap);

    // Reports of the adapters.
    void OnGetIapInfosSucceeded(std::vector<IAPInfo> infos);
    void OnGetIapInfosFailed(const std::string& obj);
    void OnIAPConsume(const IAPPurchesInfo& info);
    void OnConsumeFailed(const std::string& obj);
    void OnPurchesedFailed(const std::string& obj);
    // `quiet`: the list asked for at start-up says nothing when it is empty.
    void OnRestorSucceeded(const std::vector<IAPPurchesInfo>& purchesInfo, bool quiet = false);
    void OnRestorFailed(const std::string& obj);
    // A listed purchase in state Purchased: granted now unless the ledger holds
    // its token. True when the grant is on disk and the market may consume it.
    bool GrantListedPurchase(const IAPPurchesInfo& info);

private:
    static void Dialog(const std::string& text);
    static void EndLoading();

    std::vector<MarketIAP*> mMarketsIap;
    MarketIAP* mCurrentMarket = nullptr;
    std::vector<IAPInfo> mInfos;
    std::vector<IAPPurchesInfo> mSubscibtionsPurchesed;
};
