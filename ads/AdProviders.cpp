/*
 * Translates between provider values and their names, in both directions, by searching one
 * constant table.
 */
#include "ads/AdProviders.hpp"

#include <array>
#include <utility>

namespace {
// Rows are matched by content, not by position, so their order is free. A provider without a row
// would read as "Unknown", which does not translate back.
constexpr std::array<std::pair<AdProviders, std::string_view>, 8> kNames{{
    {AdProviders::Dummy, "Dummy"},
    {AdProviders::Tapsell, "Tapsell"},
    {AdProviders::SabaSell, "SabaSell"},
    {AdProviders::RikaAd, "RikaAd"},
    {AdProviders::Tapligh, "Tapligh"},
    {AdProviders::TapsellPlus, "TapsellPlus"},
    {AdProviders::Adivery, "Adivery"},
    {AdProviders::Brimox, "Brimox"},
}};
}  // namespace

std::string_view AdProviderName(AdProviders provider) {
    for (auto& [p, name] : kNames) {
        if (p == provider) return name;
    }
    return "Unknown";
}

std::optional<AdProviders> AdProviderFromName(std::string_view name) {
    for (auto& [p, n] : kNames) {
        if (n == name) return p;
    }
    return std::nullopt;
}
