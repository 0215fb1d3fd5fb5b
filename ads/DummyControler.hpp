#pragma once
#include "ads/AdProviderControler.hpp"

// The development editor's stand-in: rewarded videos succeed at once, the rest
// goes to the house ads.
class DummyControler : public AdProviderControler {
public:
    void Init() override { SetIsInit(true); }
    void RequestVideoAd(AdZoneType type) override;
    void ShowNativeBanner(AdZoneType type) override;
    void HideStandardBanner(AdZoneType type) override;
    void ShowStandardBanner(const StandardBannerInfo& info) override;
    void ShowVideo(VideoAdInfo adInfo) override;
    AdProviders ControlerProviderType() const override { return AdProviders::Dummy; }
    AdPlatform ControlerPlatformeType() const override { return AdPlatform::Editor; }
};
