#pragma once
#include <map>
#include <memory>

#include "ads/AdProviderControler.hpp"

namespace sdk {
class AdiveryListener;
class IAdiveryNativeAd;
class IAdiveryBanner;
}  // namespace sdk

// Carries the ad manager's requests to the Adivery client.
class AdiveryControler : public AdProviderControler {
public:
    ~AdiveryControler() override;
    void Init() override;
    void RequestVideoAd(AdZoneType type) override;
    void ShowNativeBanner(AdZoneType type) override;
    void HideStandardBanner(AdZoneType type) override;
    void ShowStandardBanner(const StandardBannerInfo& info) override;
    void ShowVideo(VideoAdInfo adInfo) override;
    AdProviders ControlerProviderType() const override { return AdProviders::Adivery; }
    AdPlatform ControlerPlatformeType() const override { return AdPlatform::AndroidOnly; }

    // Top, TopRight and TopLeft sit at the top; every other position at the bottom.
    static bool BannerOnTop(BannerPosition position);

private:
    class Listener;
    std::shared_ptr<Listener> mlistener;
    std::map<AdZoneType, std::unique_ptr<sdk::IAdiveryNativeAd>> natives;
    std::map<AdZoneType, std::unique_ptr<sdk::IAdiveryBanner>> banners;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
