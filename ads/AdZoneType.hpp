#pragma once
#include <array>
#include <optional>
#include <string_view>

// Where an ad is shown; the member names are also preference keys and analytics names.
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

// One row of the zone table: whether a video of the zone pays a reward and how
// many of its ads a player sees in one day.
struct AdZoneRow {
    AdZoneType zone;
    std::string_view name;
    bool rewarded;
    int videoPerDay;
};

inline constexpr std::array<AdZoneRow, 10> kAdZones{{
    {AdZoneType::FreeCoin, "FreeCoin", true, 5},
    {AdZoneType::Interstitial, "Interstitial", false, 1000},
    {AdZoneType::StandardBanner, "StandardBanner", false, 1000},
    {AdZoneType::NativeBanner, "NativeBanner", false, 1000},
    {AdZoneType::LastChance, "LastChance", true, 1000},
    {AdZoneType::FreeSlot, "FreeSlot", true, 4},
    {AdZoneType::DailyWheel, "DailyWheel", true, 3},
    {AdZoneType::InterstitialBanner, "InterstitialBanner", false, 1000},
    {AdZoneType::FreePerk, "FreePerk", true, 3},
    {AdZoneType::QuestStar, "QuestStar", true, 3},
}};

// A zone outside the table is not rewarded and has the large cap.
inline constexpr int kUnknownZoneVideoPerDay = 1000;

inline const AdZoneRow* AdZoneRowOf(AdZoneType zone) {
    const int i = static_cast<int>(zone);
    return i >= 0 && i < static_cast<int>(kAdZones.size()) ? &kAdZones[static_cast<std::size_t>(i)] : nullptr;
}
// The enumerator name ("" outside the table).
inline std::string_view AdZoneName(AdZoneType zone) {
    const AdZoneRow* row = AdZoneRowOf(zone);
    return row ? row->name : std::string_view();
}
inline std::optional<AdZoneType> AdZoneFromName(std::string_view name) {
    for (const auto& row : kAdZones) {
        if (row.name == name) return row.zone;
    }
    return std::nullopt;
}
