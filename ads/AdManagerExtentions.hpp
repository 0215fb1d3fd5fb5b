#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdProviders.hpp"
#include "ads/AdZoneType.hpp"

// The ad tables: which network wins when several hold a video, the networks'
// zone identifiers and application keys (settings of the networks' accounts,
// read from content/ads.json), and the zone table's caps and rewards.
class AdManagerExtentions {
public:
    // Reads the settings file strictly: a file that is not exactly the expected
    // shape is refused whole (false, with the reason), which leaves the networks
    // without identifiers (they stay unready) and the built-in priority order.
    static bool LoadFile(const std::filesystem::path& path, std::string* error);
    static bool LoadText(std::string_view text, std::string* error);
    static void Reset();

    static const std::vector<AdProviders>& ProviderOrder();
    // Empty when the provider has no table or the settings were refused.
    static std::string ZoneID(AdZoneType type, AdProviders provider);
    // The first zone of the provider's table, in file order, with that identifier.
    static std::optional<AdZoneType> AdType(std::string_view zoneId, AdProviders provider);
    static std::string Key(AdProviders provider);
    static bool IsRewarded(AdZoneType type);
    static int VideoPerDay(AdZoneType type);
    // True when nextProvider ranks no lower than currentProvider in ProviderOrder.
    static bool CompairProrty(AdProviders currentProvider, AdProviders nextProvider);
};
