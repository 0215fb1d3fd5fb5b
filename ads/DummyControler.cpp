#include "ads/DummyControler.hpp"

#include "ads/AdManager.hpp"
#include "ads/AdManagerExtentions.hpp"
#include "ads/BrimoxAdsControler.hpp"
#include "engine/Log.hpp"

using engine::Log;

void DummyControler::RequestVideoAd(AdZoneType type) {
    if (!AdManagerExtentions::IsRewarded(type)) {
        auto* house = BrimoxAdsControler::Instance();
        if (!house) return;
        house->GetInterstialBanners();
        if (house->InterstialBanners.empty()) return;
    }
    AdManager::VideoAdAvailable(VideoAdInfo(AdProviders::Dummy, type, ""));
}

void DummyControler::ShowVideo(VideoAdInfo adInfo) {
    if (adInfo.IsRewarded) {
        adInfo.SetReward(true);
        AdManager::ShowCallBack(adInfo);
        return;
    }
    if (auto* house = BrimoxAdsControler::Instance()) {
        house->ShowVideo(adInfo);
    } else {
        AdManager::ShowCallBack(adInfo);
    }
}

void DummyControler::ShowNativeBanner(AdZoneType type) {
    if (auto* house = BrimoxAdsControler::Instance()) house->ShowNativeBanner(type);
    Log::Debug("Dummy Native");
}

void DummyControler::ShowStandardBanner(const StandardBannerInfo& info) {
    AdManager::StandardBannerShowCallBack(StandardBannerInfo(info.Zone(), AdProviders::Dummy, info.Type(), info.Position()),
                                          true);
}

void DummyControler::HideStandardBanner(AdZoneType) { Log::Info("Dummy Add Not Support Banner Ads"); }
