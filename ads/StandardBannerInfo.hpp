/*
 * Describes one standard banner by zone, provider, size and position, so that a request and the
 * later report of its showing take the same form. A banner built from zone and provider alone is
 * 320x50 at the bottom.
 */
#pragma once
#include "ads/AdProviders.hpp"
#include "ads/AdZoneType.hpp"

// The Tapsell Plus adapter passes these numbers straight to its client, so renumbering them
// changes the size requested.
enum class BannerType {
    BANNER_320x50 = 1,
    BANNER_320x100 = 2,
    BANNER_250x250 = 3,
    BANNER_300x250 = 4,
    BANNER_468x60 = 5,
    BANNER_728x90 = 6,
};

enum class BannerPosition {
    Center = 0,
    Down = 1,
    Top = 2,
    Left = 3,
    Right = 4,
    TopRight = 5,
    TopLeft = 6,
    DownLeft = 7,
    DownRight = 8,
};

// A banner asked for or reported as shown; read-only once built.
class StandardBannerInfo {
public:
    StandardBannerInfo(AdZoneType zone, AdProviders provider, BannerType type = BannerType::BANNER_320x50,
                       BannerPosition position = BannerPosition::Down)
        : mZone(zone), mType(type), mPosition(position), mProviders(provider) {}

    AdZoneType Zone() const { return mZone; }
    BannerType Type() const { return mType; }
    BannerPosition Position() const { return mPosition; }
    AdProviders Providers() const { return mProviders; }

private:
    AdZoneType mZone;
    BannerType mType;
    BannerPosition mPosition;
    AdProviders mProviders;
};
