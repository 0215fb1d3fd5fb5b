#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdProviders.hpp"
#include "ads/AdZoneType.hpp"

namespace engine {
class DownloadedPicture;
}

// One native ad, shown in a level as the promotion button and its window.
// Copies stand for the same ad: they share its Id.
struct NativeBannerInfo {
    NativeBannerInfo();
    NativeBannerInfo(AdProviders provider, AdZoneType zone, std::string title, std::string description,
                     std::string callToActionText, std::string portraitBannerImage, std::string landscapeBannerImage,
                     std::string iconImage, std::function<void()> clickAction);

    AdProviders AdProvider = AdProviders::Dummy;
    AdZoneType ZoneType = AdZoneType::NativeBanner;
    std::string Title;
    std::string Description;
    std::string CallToActionText;
    // Picture names (assets or downloaded pictures); empty when the ad has none.
    std::string PortraitBannerImage;
    std::string LandscapeBannerImage;
    std::string IconImage;
    // Opened on a click of a house ad; preset to the game's own market page.
    std::string URL;
    // The network's click report, given by the adapter.
    std::function<void()> mNativeClickAction;
    // Keeps downloaded pictures alive as long as the ad is.
    std::vector<std::shared_ptr<engine::DownloadedPicture>> Pictures;

    std::uint64_t Id() const { return mId; }
    bool SameAd(const NativeBannerInfo& other) const { return mId == other.mId; }

    // A house ad opens its address, a network ad reports the click; then the ad is used up.
    void Native_OnClick();

    // The game's own page in the market.
    static std::string OwnMarketPage();

private:
    std::uint64_t mId;
};
