#pragma once
#include <functional>
#include <string>

// Who supplied an ad; the values are stored and reported, so they never move.
enum class AdProviders {
    Dummy = 0,
    Tapsell = 1,
    SabaSell = 2,
    RikaAd = 3,
    Tapligh = 4,
    TapsellPlus = 5,
    Adivery = 6,
    Brimox = 7,
};

// Where an ad is shown; the member names are also preference keys.
enum class AdZoneType {
    FreeCoin = 0,
    Interstitial = 1,
    StandardBanner = 2,
    NativeBanner = 3,
    LastChance = 4,
    FreeSlot = 5,
    DailyWheel = 6,
    InterstitialBanner = 7,
    FreePerk = 8,
    QuestStar = 9,
};

// One native ad, shown in a level as the promotion button and its window.
struct NativeBannerInfo {
    AdProviders AdProvider = AdProviders::Dummy;
    AdZoneType ZoneType = AdZoneType::NativeBanner;
    std::string Title;
    std::string Description;
    std::string CallToActionText;
    // Asset names or downloaded pictures; empty when the ad has none.
    std::string PortraitBannerImage;
    std::string LandscapeBannerImage;
    std::string IconImage;
    // Opened on a click of a house ad; the ad adapter presets it to the game's own market page.
    std::string URL;
    // The network's click report, given by the adapter.
    std::function<void()> mNativeClickAction;
};
