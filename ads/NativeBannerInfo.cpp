#include "ads/NativeBannerInfo.hpp"

#include <atomic>

#include "AppInfo.hpp"
#include "ads/AdManager.hpp"
#include "engine/Pictures.hpp"
#include "engine/UrlOpener.hpp"

namespace {
std::uint64_t NextId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
}  // namespace

NativeBannerInfo::NativeBannerInfo() : URL(OwnMarketPage()), mId(NextId()) {}

NativeBannerInfo::NativeBannerInfo(AdProviders provider, AdZoneType zone, std::string title, std::string description,
                                   std::string callToActionText, std::string portraitBannerImage,
                                   std::string landscapeBannerImage, std::string iconImage,
                                   std::function<void()> clickAction)
    : AdProvider(provider), ZoneType(zone), Title(std::move(title)), Description(std::move(description)),
      CallToActionText(std::move(callToActionText)), PortraitBannerImage(std::move(portraitBannerImage)),
      LandscapeBannerImage(std::move(landscapeBannerImage)), IconImage(std::move(iconImage)), URL(OwnMarketPage()),
      mNativeClickAction(std::move(clickAction)), mId(NextId()) {}

std::string NativeBannerInfo::OwnMarketPage() {
    return std::string("bazaar://details?id=") + doranik::app_info::kPackageId;
}

void NativeBannerInfo::Native_OnClick() {
    if (AdProvider == AdProviders::Brimox) {
        engine::UrlOpener::Open(URL);
    } else if (mNativeClickAction) {
        mNativeClickAction();
    }
    AdManager::DeleteNativeBanner(*this);
}
