/*
 * Holds the ad settings in one process-wide table and answers lookups from it: provider priority,
 * zone identifiers and application keys. LoadFile reads the text and passes it to LoadText, which
 * parses into a separate table and swaps it in only when the whole text is accepted. A failure at
 * either stage puts the built-in state back, so earlier settings do not survive a bad reload.
 * Rewards and daily caps do not come from the file; they are read from the constant zone table.
 */
#include "ads/AdManagerExtentions.hpp"

#include <algorithm>
#include <cctype>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/ContentFile.hpp"
#include "engine/Log.hpp"

namespace {

using Json = nlohmann::ordered_json;

// A default-constructed value is the built-in state: a priority order, but no identifiers and no
// keys. Reset relies on this.
struct Tables {
    std::vector<AdProviders> order{AdProviders::Adivery, AdProviders::TapsellPlus, AdProviders::Brimox,
                                   AdProviders::RikaAd,  AdProviders::Tapsell,     AdProviders::Dummy};
    // Per provider, the zones in file order.
    std::map<AdProviders, std::vector<std::pair<AdZoneType, std::string>>> zoneIds;
    std::map<AdProviders, std::string> keys;
};

// Created on first use, so lookups work before any settings are loaded.
Tables& Current() {
    static Tables tables;
    return tables;
}

bool AllOf(std::string_view s, int (*pred)(int)) {
    // The cast matters for character tests in the style of <cctype>, which are undefined for
    // negative char values.
    return std::all_of(s.begin(), s.end(), [&](char c) { return pred(static_cast<unsigned char>(c)) != 0; });
}
bool IsLowerHex(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}
// Accepts 36 characters with dashes at 8, 13, 18 and 23, that is, hex groups of 8, 4, 4, 4 and 12.
// Upper case passes here, unlike in IsLowerHex.
bool IsGuid(std::string_view s) {
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    }
    return true;
}

// The form each network gives its identifiers and keys.
bool ZoneIdFits(AdProviders provider, std::string_view id) {
    switch (provider) {
        case AdProviders::Tapsell:
        case AdProviders::TapsellPlus: return id.size() == 24 && IsLowerHex(id);
        case AdProviders::Adivery: return IsGuid(id);
        // A provider without a known form is refused, so a new network needs a case here and in
        // KeyFits before its settings load.
        default: return false;
    }
}
bool KeyFits(AdProviders provider, std::string_view key) {
    switch (provider) {
        case AdProviders::Tapsell:
        case AdProviders::TapsellPlus: return key.size() == 70 && AllOf(key, [](int c) { return c >= 'a' && c <= 'z' ? 1 : 0; });
        case AdProviders::Adivery: return IsGuid(key);
        default: return false;
    }
}

// Fills out as it goes, so after a failure out is half written and must be thrown away. The comma
// expressions store the reason and return false.
bool Parse(std::string_view text, Tables& out, std::string& error) {
    // With exceptions switched off, bad text gives a discarded value instead of a throw.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) return error = "not valid JSON", false;
    if (!doc.is_object()) return error = "the top level is not an object", false;
    for (auto& [key, value] : doc.items()) {
        if (key != "providerOrder" && key != "zoneIds" && key != "keys") return error = "unknown field \"" + key + "\"", false;
    }
    const auto order = doc.find("providerOrder");
    if (order == doc.end() || !order->is_array() || order->empty()) {
        return error = "\"providerOrder\" must be a non-empty list of provider names", false;
    }
    // The table arrives with the built-in order, which would otherwise stay in front of the
    // file's. Providers the file leaves out are not in the new order, and ShowAdd then does not
    // pick them.
    out.order.clear();
    for (const auto& name : *order) {
        auto provider = name.is_string() ? AdProviderFromName(name.get<std::string>()) : std::nullopt;
        if (!provider) return error = "\"providerOrder\" names an unknown provider: " + name.dump(), false;
        if (std::find(out.order.begin(), out.order.end(), *provider) != out.order.end()) {
            return error = "\"providerOrder\" names " + name.dump() + " twice", false;
        }
        out.order.push_back(*provider);
    }
    const auto zones = doc.find("zoneIds");
    // The object must be present but may be empty, which leaves the networks without zones.
    if (zones == doc.end() || !zones->is_object()) return error = "\"zoneIds\" must be an object", false;
    for (auto& [providerName, table] : zones->items()) {
        auto provider = AdProviderFromName(providerName);
        if (!provider || !(*provider == AdProviders::Tapsell || *provider == AdProviders::TapsellPlus ||
                           *provider == AdProviders::Adivery)) {
            return error = "\"zoneIds\" has a table for \"" + providerName + "\", which has no zones", false;
        }
        if (!table.is_object()) return error = "the zone table of " + providerName + " is not an object", false;
        // The ordered JSON type keeps the rows in file order; AdType depends on it when two zones
        // share an identifier.
        auto& rows = out.zoneIds[*provider];
        for (auto& [zoneName, id] : table.items()) {
            auto zone = AdZoneFromName(zoneName);
            if (!zone) return error = providerName + " names an unknown zone \"" + zoneName + "\"", false;
            if (!id.is_string() || !ZoneIdFits(*provider, id.get<std::string>())) {
                return error = providerName + " zone " + zoneName + " has an identifier of the wrong form", false;
            }
            rows.emplace_back(*zone, id.get<std::string>());
        }
        // Names outside the zone table were refused above and an object holds a key once, so a
        // full row count means no zone is missing.
        if (rows.size() != kAdZones.size()) {
            return error = providerName + " must name each of the " + std::to_string(kAdZones.size()) + " zones once", false;
        }
    }
    const auto keys = doc.find("keys");
    if (keys == doc.end() || !keys->is_object()) return error = "\"keys\" must be an object", false;
    // A provider may be left out here even if it has a zone table; Key then returns an empty
    // string for it.
    for (auto& [providerName, key] : keys->items()) {
        auto provider = AdProviderFromName(providerName);
        if (!provider) return error = "\"keys\" names an unknown provider \"" + providerName + "\"", false;
        if (!key.is_string() || !KeyFits(*provider, key.get<std::string>())) {
            return error = "the key of " + providerName + " has the wrong form", false;
        }
        out.keys[*provider] = key.get<std::string>();
    }
    return true;
}

}  // namespace

bool AdManagerExtentions::LoadText(std::string_view text, std::string* error) {
    // Parsing into a local table keeps a half-read file out of the live settings.
    Tables parsed;
    std::string why;
    if (!Parse(text, parsed, why)) {
        if (error) *error = why;
        Reset();
        return false;
    }
    Current() = std::move(parsed);
    return true;
}

bool AdManagerExtentions::LoadFile(const std::filesystem::path& path, std::string* error) {
    // A settings file of a few kilobytes; anything larger is not this file.
    const engine::ContentFile file = engine::ReadContentFile(path, 64 * 1024);
    if (!file.ok()) {
        if (error) *error = file.error;
        // An unreadable file also drops the settings loaded before. A refused text needs no reset
        // here, since LoadText has already done it.
        Reset();
        return false;
    }
    std::string why;
    if (!LoadText(file.text, &why)) {
        // The file name goes in front of the reason, as in "ads.json: not valid JSON".
        if (error) *error = path.filename().string() + ": " + why;
        return false;
    }
    return true;
}

void AdManagerExtentions::Reset() { Current() = Tables{}; }

// The reference points into the live table, so loading or resetting while a caller loops over it
// would invalidate the loop.
const std::vector<AdProviders>& AdManagerExtentions::ProviderOrder() { return Current().order; }

std::string AdManagerExtentions::ZoneID(AdZoneType type, AdProviders provider) {
    const auto& tables = Current().zoneIds;
    auto it = tables.find(provider);
    if (it == tables.end()) return {};
    // A linear search is enough, as a loaded table has one row per zone.
    for (const auto& [zone, id] : it->second) {
        if (zone == type) return id;
    }
    return {};
}

std::optional<AdZoneType> AdManagerExtentions::AdType(std::string_view zoneId, AdProviders provider) {
    const auto& tables = Current().zoneIds;
    auto it = tables.find(provider);
    if (it == tables.end()) return std::nullopt;
    for (const auto& [zone, id] : it->second) {
        if (id == zoneId) return zone;
    }
    return std::nullopt;
}

std::string AdManagerExtentions::Key(AdProviders provider) {
    const auto& keys = Current().keys;
    auto it = keys.find(provider);
    return it == keys.end() ? std::string() : it->second;
}

bool AdManagerExtentions::IsRewarded(AdZoneType type) {
    const AdZoneRow* row = AdZoneRowOf(type);
    return row && row->rewarded;
}

int AdManagerExtentions::VideoPerDay(AdZoneType type) {
    // A value outside the zone table gets the large fallback cap, so it is limited too.
    const AdZoneRow* row = AdZoneRowOf(type);
    return row ? row->videoPerDay : kUnknownZoneVideoPerDay;
}

bool AdManagerExtentions::CompairProrty(AdProviders currentProvider, AdProviders nextProvider) {
    for (AdProviders p : ProviderOrder()) {
        // Testing nextProvider first makes equal providers give true. In the built-in order,
        // moving from TapsellPlus to Adivery gives true and the reverse gives false. A
        // nextProvider missing from the order gives false.
        if (p == nextProvider) return true;
        if (p == currentProvider) return false;
    }
    return false;
}
