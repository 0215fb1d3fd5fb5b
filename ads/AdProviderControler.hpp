#pragma once
#include "ads/AdPlatform.hpp"
#include "ads/AdProviders.hpp"
#include "ads/AdZoneType.hpp"
#include "ads/StandardBannerInfo.hpp"
#include "ads/VideoAdInfo.hpp"
#include "engine/Object.hpp"

// The base of every ad source the ad manager fans requests out to; one
// component per source under the ad manager's object.
class AdProviderControler : public engine::Behaviour {
public:
    bool IsInit() const { return mIsInit; }
    void SetIsInit(bool isInit) { mIsInit = isInit; }
    AdPlatform Platform() const { return ControlerPlatformeType(); }
    AdProviders ProviderType() const { return ControlerProviderType(); }

    virtual void Init() = 0;
    virtual void RequestVideoAd(AdZoneType type) = 0;
    // Requests a native ad for the zone and hands it to AdManager::SetNativeBanner.
    virtual void ShowNativeBanner(AdZoneType type) = 0;
    virtual void HideStandardBanner(AdZoneType type) = 0;
    virtual void ShowStandardBanner(const StandardBannerInfo& info) = 0;
    virtual void ShowVideo(VideoAdInfo adInfo) = 0;
    virtual AdProviders ControlerProviderType() const = 0;
    virtual AdPlatform ControlerPlatformeType() const = 0;

private:
    bool mIsInit = false;
};
