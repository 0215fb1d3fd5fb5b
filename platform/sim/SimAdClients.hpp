/*
 * Implements two ad SDK interfaces by handing their calls to a simulated network owned by the
 * client. SimTapsellPlus reports through callbacks passed with the call and identifies loaded ads
 * by response id; SimAdivery identifies them by placement and tells registered listeners. The
 * clients hold only the setup result and, for Adivery, the listeners, while loaded ads and counts
 * live in the network. Delayed work refers back to the client, so a client has to stay alive until
 * its pending answers have run.
 */
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdk/Adivery.hpp"
#include "platform/sdk/TapsellPlus.hpp"
#include "platform/sim/SimAdNetwork.hpp"

namespace sim {

// The Tapsell Plus client on a desktop: a simulated network behind the real calls.
class SimTapsellPlus final : public sdk::ITapsellPlus {
public:
    SimTapsellPlus(AdSimSettings settings, std::filesystem::path dataDir);
    // Gives access to the network itself, for example to set the screen that ads are drawn on.
    SimAdNetwork& network() { return mNetwork; }

    void Initialize(const std::string& appKey, Message onSuccess, Message onError) override;
    void RequestRewardedVideoAd(const std::string& zoneId, Response onResponse, Message onError) override;
    void RequestInterstitialAd(const std::string& zoneId, Response onResponse, Message onError) override;
    // responseId comes from onResponse and is good for one show. An earned reward is reported
    // before the close.
    void ShowRewardedVideoAd(const std::string& responseId, Action onOpened, Action onRewarded, Action onClosed,
                             Message onError) override;
    void ShowInterstitialAd(const std::string& responseId, Action onOpened, Action onClosed,
                            Message onError) override;
    void RequestNativeBannerAd(const std::string& zoneId, Response onResponse, Message onError) override;
    void ShowNativeBannerAd(const std::string& responseId, std::function<void(sdk::TapsellPlusNativeAd)> onOpened,
                            Message onError) override;
    void RequestStandardBannerAd(const std::string& zoneId, int sizeCode, Response onResponse,
                                 Message onError) override;
    void ShowStandardBannerAd(const std::string& responseId, int gravity, int secondGravity, Action onOpened,
                              Message onError) override;
    void HideStandardBanner() override;

private:
    // False also means that onError has been scheduled, so the caller just returns.
    bool Ready(const Message& onError);
    void Request(SimAdNetwork::Kind kind, const std::string& zoneId, Response onResponse, Message onError);
    SimAdNetwork mNetwork;
    // Stays true once set; a later failed Initialize does not clear it.
    bool mInitialised = false;
};

// The Adivery client on a desktop.
class SimAdivery final : public sdk::IAdivery {
public:
    SimAdivery(AdSimSettings settings, std::filesystem::path dataDir);
    SimAdNetwork& network() { return mNetwork; }

    void Configure(const std::string& appId) override;
    void AddListener(std::shared_ptr<sdk::AdiveryListener> listener) override;
    void PrepareRewardedAd(const std::string& placementId) override;
    void PrepareInterstitialAd(const std::string& placementId) override;
    void Show(const std::string& placementId) override;
    std::unique_ptr<sdk::IAdiveryNativeAd> CreateNativeAd(const std::string& placementId) override;
    std::unique_ptr<sdk::IAdiveryBanner> CreateBanner(const std::string& placementId,
                                                      sdk::IAdiveryBanner::Placement placement) override;

    // Public because the native and banner ad objects report their failures through it.
    void ReportError(const std::string& placementId, const std::string& reason);

private:
    void Prepare(SimAdNetwork::Kind kind, const std::string& placementId);
    SimAdNetwork mNetwork;
    // Empty means not configured, and Prepare then does not ask the network.
    std::string mAppId;
    std::vector<std::shared_ptr<sdk::AdiveryListener>> mListeners;
};

}  // namespace sim
