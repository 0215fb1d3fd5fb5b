#pragma once
#include <memory>
#include <utility>

#include "ads/AdProviderControler.hpp"

// Carries the ad manager's requests to the Tapsell Plus client.
class TapsellPlusControler : public AdProviderControler {
public:
    void Init() override;
    void RequestVideoAd(AdZoneType type) override;
    void ShowNativeBanner(AdZoneType type) override;
    void HideStandardBanner(AdZoneType type) override;
    void ShowStandardBanner(const StandardBannerInfo& info) override;
    void ShowVideo(VideoAdInfo adInfo) override;
    AdProviders ControlerProviderType() const override { return AdProviders::TapsellPlus; }
    AdPlatform ControlerPlatformeType() const override { return AdPlatform::AndroidOnly; }

    // The client's two gravity codes for a banner position.
    static std::pair<int, int> Gravity(BannerPosition position);

private:
    // Answers that arrive after this adapter is gone do nothing.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
