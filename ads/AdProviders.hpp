#pragma once
#include <optional>
#include <string_view>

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

std::string_view AdProviderName(AdProviders provider);
std::optional<AdProviders> AdProviderFromName(std::string_view name);
