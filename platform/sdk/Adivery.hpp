#pragma once
#include <functional>
#include <memory>
#include <string>

namespace sdk {

// The Adivery ad client, as the game calls it. Full-screen ads report through
// registered listeners; native ads and banners are objects of their own.
// Every answer arrives later, on the main thread.
class AdiveryListener {
public:
    virtual ~AdiveryListener() = default;
    virtual void OnError(const std::string& placementId, const std::string& reason) = 0;
    virtual void OnInterstitialAdLoaded(const std::string& placementId) = 0;
    virtual void OnRewardedAdLoaded(const std::string& placementId) = 0;
    virtual void OnRewardedAdClosed(const std::string& placementId, bool isRewarded) = 0;
};

struct AdiveryNativeAdData {
    std::string headline;
    std::string description;
    std::string callToAction;
    std::string image;  // a picture name; empty when none
    std::string icon;
    std::function<void()> recordClick;
};

class IAdiveryNativeAd {
public:
    virtual ~IAdiveryNativeAd() = default;
    // One handler; setting another replaces it.
    virtual void SetOnLoaded(std::function<void(AdiveryNativeAdData)> onLoaded) = 0;
    virtual void LoadAd() = 0;
};

class IAdiveryBanner {
public:
    enum class Placement { Top, Bottom };
    virtual ~IAdiveryBanner() = default;
    virtual void SetOnLoaded(std::function<void()> onLoaded) = 0;
    virtual void LoadAd() = 0;
    virtual void Hide() = 0;
};

class IAdivery {
public:
    virtual ~IAdivery() = default;
    virtual void Configure(const std::string& appId) = 0;
    virtual void AddListener(std::shared_ptr<AdiveryListener> listener) = 0;
    virtual void PrepareRewardedAd(const std::string& placementId) = 0;
    virtual void PrepareInterstitialAd(const std::string& placementId) = 0;
    virtual void Show(const std::string& placementId) = 0;
    virtual std::unique_ptr<IAdiveryNativeAd> CreateNativeAd(const std::string& placementId) = 0;
    virtual std::unique_ptr<IAdiveryBanner> CreateBanner(const std::string& placementId,
                                                         IAdiveryBanner::Placement placement) = 0;
};

}  // namespace sdk
