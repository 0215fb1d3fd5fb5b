#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ads/AdProviderControler.hpp"
#include "ads/InterstialBannerInfo.hpp"
#include "ads/NativeBannerInfo.hpp"
#include "engine/Routine.hpp"
#include "engine/Singleton.hpp"

class UIBrimoxInterstialBanner;

// The maker's own ads: two lists downloaded from the maker's server (full-
// screen interstitials and native banners), without the running app itself
// and without the interstitials the player already tapped.
class BrimoxAdsControler : public AdProviderControler, public engine::Singleton<BrimoxAdsControler> {
public:
    static constexpr const char* kClickedKey = "ClickedInterstialBanner";
    static constexpr int kClickedProbe = 10000;
    // Limits of what the server may send.
    static constexpr std::size_t kMaxListBytes = std::size_t{1} << 20;
    static constexpr std::size_t kMaxPictureBytes = std::size_t{4} << 20;
    static constexpr int kMaxPictureSide = 4096;
    static constexpr double kTimeoutSeconds = 10.0;

    // Scene settings: the maker's server (ends with '/') and the app's own package identifier.
    std::string ServerBaseURL;
    std::string PackageId;

    std::vector<NativeBannerInfo> OurNativeBanners;
    std::vector<InterstialBannerInfo> InterstialBanners;

    void Init() override;
    void RequestVideoAd(AdZoneType type) override;
    void ShowNativeBanner(AdZoneType type) override;
    void HideStandardBanner(AdZoneType type) override;
    void ShowStandardBanner(const StandardBannerInfo& info) override;
    void ShowVideo(VideoAdInfo adInfo) override;
    AdProviders ControlerProviderType() const override { return AdProviders::Brimox; }
    AdPlatform ControlerPlatformeType() const override { return AdPlatform::AndroidOnly; }

    void GetInterstialBanners();
    void GetNativeBanners();
    void RemoveInterstialBanner(const InterstialBannerInfo& info);

    std::string NativeBannerURL() const;
    std::string InterstialBannerURL() const;

    bool IsNativeDownloaded() const { return mIsNatveDownloaded; }
    bool IsBannerDownloaded() const { return mIsBannerDowloaded; }
    const std::vector<std::string>& ClickedInterstialBanners() const { return mClickedInterstialBanners; }
    UIBrimoxInterstialBanner* Screen() const { return mBanner; }

private:
    void GetClickedInterstialBanners();
    engine::Routine InterstialDownloading();
    engine::Routine NativeDownloading();
    bool UsesEnglishDocuments() const;

    bool mIsNatveDownloaded = false;
    bool mIsBannerDowloaded = false;
    // One download of each list at a time: requests meanwhile wait for it.
    bool mBannerDownloading = false;
    bool mNativeDownloading = false;
    UIBrimoxInterstialBanner* mBanner = nullptr;
    std::vector<std::string> mClickedInterstialBanners;
};
