#pragma once
#include <functional>
#include <memory>
#include <string>

namespace sdk {

// The Tapsell Plus ad client, as the game calls it. Every answer arrives
// later, on the main thread.
struct TapsellPlusNativeAd {
    std::string title;
    std::string description;
    std::string callToActionText;
    // Picture names the image parts can show; empty when the ad has none.
    std::string portraitImage;
    std::string landscapeImage;
    std::string iconImage;
    std::function<void()> reportClick;
};

class ITapsellPlus {
public:
    using Message = std::function<void(const std::string&)>;
    using Response = std::function<void(const std::string& zoneId, const std::string& responseId)>;
    using Action = std::function<void()>;

    virtual ~ITapsellPlus() = default;
    virtual void Initialize(const std::string& appKey, Message onSuccess, Message onError) = 0;

    virtual void RequestRewardedVideoAd(const std::string& zoneId, Response onResponse, Message onError) = 0;
    virtual void RequestInterstitialAd(const std::string& zoneId, Response onResponse, Message onError) = 0;
    virtual void ShowRewardedVideoAd(const std::string& responseId, Action onOpened, Action onRewarded,
                                     Action onClosed, Message onError) = 0;
    virtual void ShowInterstitialAd(const std::string& responseId, Action onOpened, Action onClosed,
                                    Message onError) = 0;

    virtual void RequestNativeBannerAd(const std::string& zoneId, Response onResponse, Message onError) = 0;
    virtual void ShowNativeBannerAd(const std::string& responseId, std::function<void(TapsellPlusNativeAd)> onOpened,
                                    Message onError) = 0;

    // sizeCode: 1 320x50, 2 320x100, 3 250x250, 4 300x250, 5 468x60, 6 728x90.
    virtual void RequestStandardBannerAd(const std::string& zoneId, int sizeCode, Response onResponse,
                                         Message onError) = 0;
    // Gravity codes: 1 top, 2 bottom, 3 left, 4 right, 5 centre.
    virtual void ShowStandardBannerAd(const std::string& responseId, int gravity, int secondGravity, Action onOpened,
                                      Message onError) = 0;
    virtual void HideStandardBanner() = 0;
};

}  // namespace sdk
